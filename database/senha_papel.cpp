/*
 * Checks, looks up and stores one database role's password with SQL on the connection the caller
 * names. Comparing and storing are left to database functions; both texts travel as bound
 * parameters, and the queries all take the role name from Papel.
 */
#include "senha_papel.h"

#include "query.h"

const QString TSenhaPapel::Papel = "VERTO_USER";

bool TSenhaPapel::Confere(const QString& conexao, const QString& senha)
{
    TQuery q(conexao, "SELECT {verto.verificar_senha_papel}(:papel, :senha) AS OK");
    q.ParamByName("papel").AsString(Papel);
    q.ParamByName("senha").AsString(senha);
    q.Open();
    return q.FieldByName("OK").AsInteger() == 1;
}

bool TSenhaPapel::Existe(const QString& conexao)
{
    TQuery q(conexao, "SELECT COUNT(*) AS N FROM verto.senha_papel WHERE papel = :papel");
    q.ParamByName("papel").AsString(Papel);
    q.Open();
    return q.FieldByName("N").AsInteger() > 0;
}

void TSenhaPapel::Definir(const QString& conexao, const QString& senha)
{
    TQuery q(conexao, "SELECT {verto.definir_senha_papel}(:papel, :senha)");
    q.ParamByName("papel").AsString(Papel);
    q.ParamByName("senha").AsString(senha);
    // The storing happens inside the selected function, so Open is what runs it; the result is not
    // read.
    q.Open();
}

QString TSenhaPapel::MensagemRecusada()
{
    return "Senha do papel " + Papel + " recusada pelo banco de dados. A senha do papel fica no "
           "arquivo indicado em [sessao] arquivo_senha_papel da configuração (ou na variável "
           "ESTACAO_SENHA_PAPEL); \"estacao db init\" grava a senha configurada no banco que ainda não "
           "tem uma.";
}
