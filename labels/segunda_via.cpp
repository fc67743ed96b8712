/*
 * Sets or clears the second-copy mark with one UPDATE keyed by box number, so entries that share
 * the number change together, and marking then inserts the log row.
 */
#include "segunda_via.h"

#include "conexao.h"
#include "query.h"

namespace {

void MarcarEntradas(const QString& conexao, const QString& numeroCaixa, int marca)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "UPDATE verto_pcp.lote_entrada SET segunda_via = :segunda_via WHERE numero_caixa = :numero_caixa");
    // The mark is the number 1 or 0, passed by the two public functions.
    q.ParamByName("segunda_via").AsInteger(marca);
    q.ParamByName("numero_caixa").AsString(numeroCaixa);
    q.ExecSQL();
}

} // namespace

void MarcarSegundaVia(const QString& conexao, const TEtiqueta& etiqueta)
{
    MarcarEntradas(conexao, etiqueta.numeroCaixa, 1);
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "INSERT INTO verto_pcp.segunda_via (id_lote_entrada, id_motivo_segunda_via, estacao)"
                 " VALUES (:id_lote_entrada, :id_motivo_segunda_via, :estacao)");
    q.ParamByName("id_lote_entrada").Value(etiqueta.idLoteEntrada);
    q.ParamByName("id_motivo_segunda_via").Value(etiqueta.idMotivoSegundaVia);
    q.ParamByName("estacao").AsString(etiqueta.nomeTerminal);
    q.ExecSQL();
}

// Reaches the same entries as the marking, because it uses the same box-number key.
void DesmarcarSegundaVia(const QString& conexao, const TEtiqueta& etiqueta)
{
    MarcarEntradas(conexao, etiqueta.numeroCaixa, 0);
}
