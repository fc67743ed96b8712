// SQLite, the embedded default: one file per schema attached under the schema's name, sequences
// as rows, stored routines as application functions of each connection.
#pragma once

#include "dialeto.h"

// Implements the dialect hooks for SQLite, where one connection spans several attached files and
// the stored routines are functions of the program. The object has no fields; the shared list of
// schemas drives both the attaching of files and the check of sequence names. PrepararConexao must
// have run before statements that name a schema or call a routine.
class TDialetoSQLite : public TDialeto {
public:
    static const QStringList& Esquemas();

    TDriverBanco Driver() const override { return TDriverBanco::SQLite; }
    QString NomeDriverQt() const override { return "QSQLITE"; }
    void DefinirParametrosConexao(QSqlDatabase& banco, const TConfiguracao& c) const override;
    void PrepararConexao(QSqlDatabase& banco, const TConfiguracao& c, bool criar) const override;
    QString Marcador(const QString& nome) const override;
    QString NomeRotina(const QStringList& partes) const override;
    // Besides the text, it hands back in valorParametro the name without its schema, to be bound
    // to :sequencia.
    QString SQLProximoValor(const QString& sequencia, QString& valorParametro) const override;
    QString SQLProximoValorNoComando(const QString& sequencia) const override;
    bool EscritasEncadeadas() const override;
    void ExecutarScript(QSqlDatabase& banco, const QString& script) const override;
    void AtivarPapel(QSqlDatabase& banco, const QString& papel) const override;
    void IniciarTransacao(QSqlDatabase& banco) const override;
    bool ViolacaoUnicidade(const QSqlError& erro) const override;
    bool ObjetoInexistente(const QSqlError& erro) const override;
    // SQLite has no date type, so dates come back as text and must be recognised by their form.
    TTipoDado TipoValor(const QVariant& valor) const override;
    QString SQLRpad(const QString& expressao, int tamanho) const override;
    QString SQLTrim(const QString& expressao) const override;
    QString SQLNumeroFormatado(const QString& expressao, const QString& mascara) const override;
    QString SQLDataFormatada(const QString& expressao, const QString& mascara) const override;
    QString SQLListaNumeros(const QString& parametro) const override;
};
