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
//  - SQLProximoValor: the statement that draws the next value of a named sequence.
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
#pragma once

#include "configuracao.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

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
    virtual void ExecutarScript(QSqlDatabase& banco, const QString& script) const = 0;
    virtual void AtivarPapel(QSqlDatabase& banco, const QString& papel) const = 0;
    virtual void IniciarTransacao(QSqlDatabase& banco) const = 0;
    virtual bool ViolacaoUnicidade(const QSqlError& erro) const = 0;
    virtual QVariant ValorParametro(const QVariant& valor) const;
    virtual QVariant ValorCampo(const QVariant& valor) const;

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
