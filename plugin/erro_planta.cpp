/*
 * Turns an error's text into what the operator reads. RegistrarErroPlanta takes one of two paths
 * by the marker in the message: an ordinary error is reworded by the database, while a marked one
 * goes through ProcessarInconsistencias, which has the rows recorded, runs a callback that lists
 * them, and then clears them. The callback must finish reading before it returns, since the table
 * is emptied right after it.
 */
#include "erro_planta.h"

#include "conexao.h"
#include "interface_operador.h"

const QString SQLInconsistencias =
    "SELECT codigo_empresa, data, chave, especie, documento, descricao_erro,"
    " SUBSTR(descricao_erro, 1, 250) AS descricao"
    " FROM verto_fis.inconsistencia_contabilizacao ORDER BY data, especie";

namespace {

const QString MarcadorInconsistencia = "CTB_ONLINE";
const QString FormatoData = "dd/MM/yyyy";

void GravarInconsistencias(const QString& conexao)
{
    TQuery q(conexao, "SELECT {verto_fis.pkg_inconsistencia_contabil.grava_inconsistencia}()");
    q.Open();
}

// The session's pending inconsistencies and the recorded list go together.
void ZerarInconsistencias(const QString& conexao)
{
    TConexao::ExecutarEmTransacao(conexao, [&] {
        TQuery zerar(conexao, "SELECT {verto_fis.pkg_inconsistencia_contabil.zera_inconsistencia}()");
        zerar.Open();
        TQuery apagar(conexao, "DELETE FROM verto_fis.inconsistencia_contabilizacao");
        apagar.ExecSQL();
    });
}

} // namespace

TInconsistencia LerInconsistencia(const TQuery& q)
{
    // The values follow the field order of TInconsistencia. All are QString, so two swapped
    // entries would still compile and put text in the wrong column.
    return {q.FieldByName("codigo_empresa").AsString(),
            q.FieldByName("data").AsDateTime().toString(FormatoData),
            q.FieldByName("chave").AsString(),
            q.FieldByName("especie").AsString(),
            q.FieldByName("documento").AsString(),
            q.FieldByName("descricao").AsString(),
            q.FieldByName("descricao_erro").AsString()};
}

bool ErroInconsistencia(const QString& mensagem)
{
    return mensagem.contains(MarcadorInconsistencia);
}

QString MensagemPlanta(const QString& conexao, const QString& mensagem)
{
    try {
        TQuery q(conexao, "SELECT {verto.pkg_erro.mensagem_erro}(:mensagem) AS mensagem");
        q.ParamByName("mensagem").AsString(mensagem);
        q.Open();
        return q.FieldByName("mensagem").AsString();
    } catch (const std::exception&) {
        // The rewording is optional: when the query fails, for instance on a lost connection, the
        // original message must still reach the operator instead of this second error.
        return mensagem;
    }
}

void ProcessarInconsistencias(const QString& conexao, const std::function<void()>& exibir)
{
    // This stays outside the try, so when recording fails, neither the listing nor the clearing
    // runs and the error goes straight to the caller.
    GravarInconsistencias(conexao);
    try {
        exibir();
    } catch (...) {
        // A failed listing still clears the records before its own error goes on to the caller.
        ZerarInconsistencias(conexao);
        throw;
    }
    ZerarInconsistencias(conexao);
}

QString TextoInconsistencias(const QList<TInconsistencia>& inconsistencias)
{
    QStringList linhas{"Inconsistências Contábeis:"};
    // The line carries the whole descricaoErro, not the shortened descricao. An empty field keeps
    // its separators, so the columns stay in place.
    for (const TInconsistencia& i : inconsistencias)
        linhas.append(QStringList{i.empresa, i.data, i.chave, i.especie, i.documento, i.descricaoErro}
                          .join(" | "));
    return linhas.join('\n');
}

void RegistrarErroPlanta(const QString& conexao, const std::exception& E)
{
    const QString mensagem = QString::fromUtf8(E.what());
    if (!ErroInconsistencia(mensagem)) {
        InterfaceOperador().RegistrarErro(MensagemPlanta(conexao, mensagem));
        return;
    }
    ProcessarInconsistencias(conexao, [&conexao] {
        TQuery q(conexao, SQLInconsistencias);
        q.Open();
        QList<TInconsistencia> inconsistencias;
        for (q.First(); !q.Eof(); q.Next())
            inconsistencias.append(LerInconsistencia(q));
        // With no rows nothing is written, not even the title line, but the clearing still
        // follows.
        if (!inconsistencias.isEmpty())
            InterfaceOperador().RegistrarErro(TextoInconsistencias(inconsistencias));
    });
}
