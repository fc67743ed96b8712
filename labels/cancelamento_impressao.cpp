/*
 * Undoes in one transaction what a label job wrote for a box: the shelf slot, the stock entry and
 * the reprocessing of the replaced entry, each only when the record asks for it. The statements
 * are prepared queries on the job's connection. The cancelling flag brackets the deletion, and the
 * error path clears it again before the error goes on to the caller.
 */
#include "cancelamento_impressao.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "query.h"

namespace {

void Executar(const QString& conexao, const QString& sql, const QString& parametro, const QVariant& valor)
{
    TQuery& q = TConexao::ConsultaPreparada(conexao, sql);
    q.ParamByName(parametro).Value(valor);
    q.ExecSQL();
}

void DefinirCancelando(const QString& conexao, int valor)
{
    Executar(conexao, "SELECT {verto_pcp.pkg_lote_entrada.set_cancelando_impressao}(CAST(:valor AS numeric))",
             "valor", valor);
}

void LiberarPrateleira(const QString& conexao, const TEtiqueta& etiqueta)
{
    Executar(conexao, "UPDATE verto_pcp.item_prateleira SET id_lote_entrada = NULL"
                      " WHERE id_lote_entrada = :id_lote_entrada",
             "id_lote_entrada", etiqueta.idLoteEntradaGerado);
}

// The entry goes while the session says why, so that the database records the reason with it.
void ExcluirLoteEntrada(const QString& conexao, const TEtiqueta& etiqueta, const QString& motivo)
{
    DefinirCancelando(conexao, 1);
    Executar(conexao, "SELECT {verto_pcp.pkg_lote_entrada.set_motivo_nao_impressao}(CAST(:motivo AS text))",
             "motivo", motivo);
    Executar(conexao, "DELETE FROM verto_pcp.lote_entrada WHERE id_lote_entrada = :id_lote_entrada",
             "id_lote_entrada", etiqueta.idLoteEntradaGerado);
    DefinirCancelando(conexao, 0);
}

// The replaced entry is back in stock, without the account posting the reprocessing made today.
void DevolverReprocessada(const QString& conexao, const TEtiqueta& etiqueta)
{
    Executar(conexao, "UPDATE verto_pcp.lote_entrada SET reprocessamento = 0, cancelado = 0"
                      " WHERE id_lote_entrada = :id_lote_entrada",
             "id_lote_entrada", etiqueta.idLoteAnteriorRep);
    // Only the newest posting of the day goes: the range runs from midnight of the date
    // DataServidor gives to 86399 seconds later, 23:59:59 on a 24-hour day. With none in it, MAX
    // gives NULL and nothing is deleted.
    const QDateTime hoje = DataServidor(conexao).date().startOfDay();
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "DELETE FROM verto_pcp.conta_corrente_lote"
                 " WHERE id_conta_corrente_lote ="
                 "       (SELECT MAX(c.id_conta_corrente_lote) FROM verto_pcp.conta_corrente_lote c"
                 "         WHERE c.id_lote_entrada = :id_lote_entrada"
                 "           AND c.data_criacao >= :inicio AND c.data_criacao <= :fim)");
    q.ParamByName("id_lote_entrada").Value(etiqueta.idLoteAnteriorRep);
    q.ParamByName("inicio").AsDateTime(hoje);
    q.ParamByName("fim").AsDateTime(hoje.addSecs(86399));
    q.ExecSQL();
}

} // namespace

void CancelarImpressao(const QString& conexao, const TEtiqueta& etiqueta, const QString& motivo)
{
    const bool reprocessada = etiqueta.reprocessamento == 1;
    if (!etiqueta.atualizaPrateleira && !etiqueta.geraLoteEntrada && !reprocessada)
        return;
    try {
        // The slots are freed before the entry is deleted, so no slot is left holding the id of an
        // entry that is gone.
        TConexao::ExecutarEmTransacao(conexao, [&] {
            if (etiqueta.atualizaPrateleira)
                LiberarPrateleira(conexao, etiqueta);
            if (etiqueta.geraLoteEntrada)
                ExcluirLoteEntrada(conexao, etiqueta, motivo);
            if (reprocessada)
                DevolverReprocessada(conexao, etiqueta);
        });
    } catch (...) {
        // An error inside ExcluirLoteEntrada skips the line that sets the flag back to 0, so it is
        // done here. A failure of this call is dropped so that the caller gets the first error.
        try {
            DefinirCancelando(conexao, 0);
        } catch (const std::exception&) {
        }
        throw;
    }
}
