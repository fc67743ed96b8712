// What differs between the two database servers the station runs on (PostgreSQL for a plant,
// SQLite as the embedded default). Statements are written once; the dialect fills in the rest.
//
// Hooks:
//  - NomeDriverQt: the Qt SQL driver.
//  - PrepararConexao: what every new connection needs before its first statement (SQLite: attach
//    the schema files, journal mode, register the stored routines; PostgreSQL: the lock wait).
//    A statement waits for a lock at most the configured espera_bloqueio, on both servers.
//  - Marcador: the markers a statement text may hold, each written between braces:
//      {agora}    the server's current date and time (seconds)
//      {hoje}     the server's current day, at 00:00:00
//      {usuario}  the user the database reports as connected
//      {schema.pacote.rotina} or {schema.rotina}  a stored routine, called with its arguments
//                 after the closing brace: {verto.pkg_verto.get_empresa}()
//      {lista_numeros :nome}  a subquery of the whole numbers of the parameter :nome, bound as
//                 their text separated by commas (TextoListaNumeros; empty for none), for
//                 "coluna IN {lista_numeros :nome}" (SQLListaNumeros)
//  - SQLProximoValor: the statement that draws the next value of a named sequence.
//  - SQLProximoValorNoComando: an expression that draws it inside another statement (PostgreSQL
//    nextval); empty where a sequence is drawn only by a statement of its own (SQLite, whose
//    sequences are rows).
//  - EscritasEncadeadas: whether one statement may chain writes, each reading what the one
//    before returned (PostgreSQL WITH ... INSERT ... RETURNING); SQLite runs them one by one.
// On PostgreSQL a parameter whose type the statement does not fix (a bare item of a select list,
// an argument of an overloaded routine) needs a CAST.
//  - ValorParametro / ValorCampo: how dates and times cross the driver (text
//    "YYYY-MM-DD HH:MM:SS" in both directions on SQLite).
//  - ExecutarScript: runs a schema script of several statements.
//  - AtivarPapel: enables a database role for the session (PostgreSQL SET ROLE; nothing on
//    SQLite, which has no roles).
//  - IniciarTransacao: starts a transaction that will write (SQLite takes the write lock at
//    once, so that a transaction that reads first never fails to write later).
//  - ViolacaoUnicidade: whether a failed statement broke a unique key.
//  - ObjetoInexistente: whether a failed statement named a table or sequence that does not exist.
//  - TipoValor: the type a label's field-list layout sees in a value read from the server (on
//    SQLite a text "YYYY-MM-DD HH:MM:SS" is a date and time).
//  - The Oracle functions that field-list layouts compose into their select list, each an
//    expression over an SQL expression given by the caller:
//      RPAD(e, n)           SQLRpad             PostgreSQL RPAD(CAST(e AS text), n), NULL when
//                                               n <= 0; SQLite verto__rpad(e, n) (characters)
//      TRIM(e)              SQLTrim             PostgreSQL TRIM(CAST(e AS text)); SQLite TRIM(e)
//      TO_CHAR(e, mask, 'NLS_NUMERIC_CHARACTERS='',.''')
//                           SQLNumeroFormatado  PostgreSQL TO_CHAR(CAST(e AS numeric), mask);
//                                               SQLite verto__to_char_numero(e, mask)
//      TO_CHAR(e)           SQLNumeroFormatado with an empty mask: the shortest text of the
//                                               number, no 0 before the decimal comma (0,5 is
//                                               ",5"); PostgreSQL from TRIM_SCALE of the numeric
//      TO_CHAR(e, mask)     SQLDataFormatada    PostgreSQL TO_CHAR(CAST(e AS timestamp), mask);
//                                               SQLite verto__to_char_data(e, mask)
//    Number masks: 9, 0, . and , (printed as written), D (a comma) and G (a full stop), S, FM.
//    PostgreSQL prints D and G after its lc_numeric, so the hook writes them into the mask as
//    '.' and ',' and swaps ',' and '.' in the result (FixarSeparadoresMascara): the result does
//    not depend on the server's locale. Where PostgreSQL's to_char differs from Oracle, SQLite
//    follows PostgreSQL: a number that does not fit shows '#' in the digit places but keeps the
//    sign place and the separators (12345 in '999' is " ###"); a mask with no digit before the
//    decimal point fits no number, not even one below 1; a decimal point with no digit after it
//    is left out. Masks with other elements are refused on SQLite.
//    Date masks: DD, MM, YYYY, YY, HH24, HH and HH12 (12-hour), MI, SS, each in capitals or in
//    small letters; punctuation, digits and spaces are printed as written, text in double quotes
//    without the quotes. Any other letter is refused on SQLite. An empty mask gives NULL.
//    NULL gives NULL everywhere.
#pragma once

#include "configuracao.h"

#include <QDateTime>
#include <QList>
#include <QSqlError>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

enum class TTipoDado;

class TDialeto {
public:
    virtual ~TDialeto() = default;

    static std::unique_ptr<TDialeto> Criar(TDriverBanco driver);

    virtual TDriverBanco Driver() const = 0;
    virtual QString NomeDriverQt() const = 0;
    virtual void DefinirParametrosConexao(QSqlDatabase& banco, const TConfiguracao& c) const = 0;
    // CRIAR: the database may be created (schema set-up); otherwise a missing one is an error.
    virtual void PrepararConexao(QSqlDatabase& banco, const TConfiguracao& c, bool criar) const = 0;
    virtual QString Marcador(const QString& nome) const = 0;
    virtual QString NomeRotina(const QStringList& partes) const = 0;
    virtual QString SQLProximoValor(const QString& sequencia, QString& valorParametro) const = 0;
    virtual QString SQLProximoValorNoComando(const QString& sequencia) const = 0;
    virtual bool EscritasEncadeadas() const = 0;
    virtual void ExecutarScript(QSqlDatabase& banco, const QString& script) const = 0;
    virtual void AtivarPapel(QSqlDatabase& banco, const QString& papel) const = 0;
    virtual void IniciarTransacao(QSqlDatabase& banco) const = 0;
    virtual bool ViolacaoUnicidade(const QSqlError& erro) const = 0;
    virtual bool ObjetoInexistente(const QSqlError& erro) const = 0;
    virtual QVariant ValorParametro(const QVariant& valor) const;
    virtual QVariant ValorCampo(const QVariant& valor) const;
    virtual TTipoDado TipoValor(const QVariant& valor) const;
    virtual QString SQLRpad(const QString& expressao, int tamanho) const = 0;
    virtual QString SQLTrim(const QString& expressao) const = 0;
    // MASCARA is the mask itself (not an SQL literal); empty for the number's plain text.
    virtual QString SQLNumeroFormatado(const QString& expressao, const QString& mascara) const = 0;
    virtual QString SQLDataFormatada(const QString& expressao, const QString& mascara) const = 0;
    // The subquery of the numbers in the text parameter PARAMETRO (":nome"), written once.
    virtual QString SQLListaNumeros(const QString& parametro) const = 0;

    // The statement text with every marker outside string literals and quoted names replaced;
    // unknown markers raise EErroBanco.
    QString TraduzirSQL(const QString& sql) const;

private:
    QString TraduzirMarcador(const QString& marcador) const;
};

// Text form of dates and times stored by the station: "YYYY-MM-DD HH:MM:SS".
QString TextoDataHora(const QDateTime& valor);
// Reads that form (also a bare "YYYY-MM-DD" or an ISO text with "T"); invalid when it is neither.
QDateTime LerDataHora(const QString& texto);
// The value of a {lista_numeros :nome} parameter: the whole numbers separated by commas.
QString TextoListaNumeros(const QList<double>& numeros);
// TEXTO as an SQL string literal.
QString LiteralSQL(const QString& texto);
// A to_char number mask with D written as '.' and G as ',' (outside double-quoted text);
// SEPARADORESLOCAIS tells whether there was any, in which case ',' and '.' of the result are to be
// swapped.
QString FixarSeparadoresMascara(const QString& mascara, bool& separadoresLocais);
