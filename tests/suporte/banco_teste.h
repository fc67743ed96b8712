// A throwaway database for one test, on the backend chosen for the test run
// (environment ESTACAO_TESTE_BANCO = sqlite | postgresql; the PostgreSQL server is the one the
// test fixture started, found through ESTACAO_TESTE_PG_DIR).
#pragma once

#include "configuracao.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TBancoTeste {
public:
    // Creates a new empty database (a temporary folder on SQLite, a new database on the test
    // server) and, when CRIARESQUEMA, the station's schema in it with the configuration's role
    // password stored (the configuration carries one either way).
    explicit TBancoTeste(bool criarEsquema = true);
    // Closes the connections opened through Abrir and drops the database.
    ~TBancoTeste();
    TBancoTeste(const TBancoTeste&) = delete;
    TBancoTeste& operator=(const TBancoTeste&) = delete;

    TDriverBanco Driver() const { return FConfiguracao.driver; }
    const TConfiguracao& Configuracao() const { return FConfiguracao; }

    // Opens a connection on the database under NOME (closed again by the destructor).
    void Abrir(const QString& nome);
    // Writes an INI configuration file for this database into PASTA (the passwords go to files
    // beside it) and returns its path.
    QString EscreverArquivoConfiguracao(const QString& pasta) const;

private:
    TConfiguracao FConfiguracao;
    QTemporaryDir FPasta;
    QString FNomeBancoPg;
    QStringList FConexoes;
};
