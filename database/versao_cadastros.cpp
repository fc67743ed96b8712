/*
 * Keeps one version number for the whole process, -1 until the first Definir, which Ler calls with
 * the sum it reads.
 */
#include "versao_cadastros.h"

#include "conexao.h"
#include "query.h"

#include <atomic>

namespace {

std::atomic<qint64> versao{-1};

} // namespace

qint64 TVersaoCadastros::Atual()
{
    return versao.load();
}

void TVersaoCadastros::Definir(qint64 nova)
{
    versao.store(nova);
}

QString TVersaoCadastros::Expressao()
{
    QStringList partes;
    // Counters 3, 1, 0, 2 and 4 read as 10; a schema whose table has no row makes the sum null.
    for (const char* esquema : {"verto_pcp", "verto_ven", "verto_pec", "verto_fis", "verto_mat"})
        partes.append(QString("(SELECT valor FROM %1.versao_cadastro)").arg(esquema));
    return "(" + partes.join(" + ") + ")";
}

void TVersaoCadastros::Ler(const QString& conexao)
{
    TQuery& q = TConexao::ConsultaPreparada(conexao, "SELECT " + Expressao() + " AS versao_cadastros");
    q.Open();
    Definir(q.FieldByName("versao_cadastros").AsInteger());
}
