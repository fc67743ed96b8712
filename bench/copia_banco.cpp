/*
 * Duplicates a plant's database and keeps the duplicate open under a second connection for the
 * object's lifetime. The configuration begins as the plant's and is pointed at the copy, by folder
 * or by name, before that connection opens.
 */
#include "copia_banco.h"

#include "bancada.h"
#include "conexao.h"
#include "dialeto_sqlite.h"

namespace {

const QString ConexaoServidor = "copia_servidor";

} // namespace

TCopiaBanco::TCopiaBanco(TPlantaDemo& planta, const QString& conexao)
    : FConexao(conexao), FConfiguracao(planta.banco.Configuracao())
{
    if (FConfiguracao.driver == TDriverBanco::SQLite)
        CopiarSQLite(planta);
    else
        CopiarPostgreSQL(planta);
    TConexao::Abrir(FConexao, FConfiguracao);
}

TCopiaBanco::~TCopiaBanco()
{
    TConexao::Fechar(FConexao);
    // The copy's own connection is closed first, and FORCE ends other sessions still on it. SQLite
    // needs no step here, as its files go with the temporary folder.
    if (FConfiguracao.driver == TDriverBanco::PostgreSQL)
        ExecutarNoServidor("DROP DATABASE IF EXISTS " + FConfiguracao.nome + " WITH (FORCE)");
}

void TCopiaBanco::CopiarSQLite(const TPlantaDemo& planta)
{
    for (const QString& esquema : TDialetoSQLite::Esquemas())
        ExecutarDireto(planta.conexao,
                       QString("VACUUM %1 INTO '%2'").arg(esquema, FPasta.filePath(esquema + ".db")));
    FConfiguracao.caminho = FPasta.path();
}

// The plant's own connection is closed while the server copies its database, which no session may
// use then.
void TCopiaBanco::CopiarPostgreSQL(TPlantaDemo& planta)
{
    const QString original = FConfiguracao.nome;
    FConfiguracao.nome = original + "_copia";
    TConexao::Fechar(planta.conexao);
    ExecutarNoServidor("CREATE DATABASE " + FConfiguracao.nome + " TEMPLATE " + original);
    TConexao::Abrir(planta.conexao, planta.banco.Configuracao());
}

void TCopiaBanco::ExecutarNoServidor(const QString& sql) const
{
    TConfiguracao servidor = FConfiguracao;
    // A session cannot drop the database it is connected to, so these commands run from another
    // one.
    servidor.nome = "postgres";
    TConexao::Abrir(ConexaoServidor, servidor);
    ExecutarDireto(ConexaoServidor, sql);
    TConexao::Fechar(ConexaoServidor);
}
