// The session module: the one database connection every query of the station reaches the plant's
// database through (adopted from the host), the connection parameters taken from the host's
// session rows, the language, and the steps every connection of its own runs after connecting.
#pragma once

#include "despachante_idioma.h"

#include <QString>
#include <QStringList>
#include <QTranslator>

class TDataModule_Library {
public:
    // The module's creation: installs Qt's own Portuguese texts for standard buttons and dialogs
    // when they are present on the workstation.
    TDataModule_Library();
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    // The name of the adopted connection (empty before the host's session is adopted).
    const QString& Database1() const { return FConexao; }
    // The connection parameters, as "NAME=value" lines, from the host's session rows.
    const QStringList& Parametros() const { return FParametros; }
    // The value of a parameter (name compared without regard to case); empty when missing.
    QString Parametro(const QString& nome) const;
    TDespachanteIdioma& siLangDispatcher_Main() { return FDespachante; }

    // Adopts the host's connection CONEXAO: reads and deletes the host's session rows, takes
    // them as the connection parameters, runs the after-connect steps and sets the language.
    // A failure while reading or deleting the rows keeps the former parameters.
    void AdotarConexao(const QString& conexao);
    // After-connect steps of connection CONEXAO: the role VERTO_USER with the configured role
    // password, the session formats, and the company of the parameter DEFAULT COMPANY (1 when
    // missing or not a number).
    void Database1AfterConnect(const QString& conexao);
    // Makes CODIGOEMPRESA the current company of the adopted connection.
    void SetEmpresa(double codigoEmpresa);

private:
    QStringList LerLinhasSessao(const QString& conexao);

    QString FConexao;
    QStringList FParametros;
    TDespachanteIdioma FDespachante;
    QTranslator FTraducaoQt;
};

// The process's session module: created before the host's session is adopted, released when the
// session ends.
extern TDataModule_Library* DataModule_Library;
