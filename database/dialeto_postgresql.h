// PostgreSQL, the plant's server: schemas, sequences and PL/pgSQL routines of the schema script.
#pragma once

#include "dialeto.h"

// Implements the dialect hooks for PostgreSQL without fields of its own: each method works from
// its arguments, and the ones that touch the server receive the connection to use. ValorParametro,
// ValorCampo and TipoValor are not overridden, so the base class versions apply.
class TDialetoPostgreSQL : public TDialeto {
public:
    TDriverBanco Driver() const override { return TDriverBanco::PostgreSQL; }
    QString NomeDriverQt() const override { return "QPSQL"; }
    void DefinirParametrosConexao(QSqlDatabase& banco, const TConfiguracao& c) const override;
    // Needs a connection that is already open, since it executes statements at once.
    void PrepararConexao(QSqlDatabase& banco, const TConfiguracao& c, bool criar) const override;
    QString Marcador(const QString& nome) const override;
    QString NomeRotina(const QStringList& partes) const override;
    QString SQLProximoValor(const QString& sequencia, QString& valorParametro) const override;
    // Never empty here, unlike on SQLite, so a sequence can be drawn inside the INSERT that uses
    // it.
    QString SQLProximoValorNoComando(const QString& sequencia) const override;
    bool EscritasEncadeadas() const override;
    void ExecutarScript(QSqlDatabase& banco, const QString& script) const override;
    void AtivarPapel(QSqlDatabase& banco, const QString& papel) const override;
    void IniciarTransacao(QSqlDatabase& banco) const override;
    // Takes the error of the failed statement itself; only its native code is looked at.
    bool ViolacaoUnicidade(const QSqlError& erro) const override;
    bool ObjetoInexistente(const QSqlError& erro) const override;
    QString SQLRpad(const QString& expressao, int tamanho) const override;
    QString SQLTrim(const QString& expressao) const override;
    QString SQLNumeroFormatado(const QString& expressao, const QString& mascara) const override;
    QString SQLDataFormatada(const QString& expressao, const QString& mascara) const override;
    QString SQLListaNumeros(const QString& parametro) const override;
};
