/*
 * Adds the slaughter-lot shares of a box to its stock entry, one row per pair of entry and lot.
 * The list is detached from the label first, then each share is tried as an UPDATE and inserted
 * when no row matched. The entry's id must already be in idLoteEntradaGerado, since both
 * statements bind it.
 */
#include "lote_abate_etiqueta.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "query.h"

#include <memory>
#include <utility>

namespace {

// Returns false when the pair has no row yet, which sends the caller to the INSERT. A stored NULL
// counts as 0: NULL plus 3 pieces gives 3, and a later share of 2 gives 5.
bool SomarParticipacao(const QString& conexao, const QVariant& idLoteEntrada, const TLoteAbate& lote)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "UPDATE verto_pcp.lote_entrada_lote_abate"
                 "   SET quantidade_peca = COALESCE(quantidade_peca, 0) + :quantidade_peca"
                 " WHERE id_lote_entrada = :id_lote_entrada AND id_lote_abate = :id_lote_abate");
    q.ParamByName("quantidade_peca").Value(lote.quantidadePeca);
    q.ParamByName("id_lote_entrada").Value(idLoteEntrada);
    q.ParamByName("id_lote_abate").Value(lote.idLoteAbate);
    return q.ExecSQL() > 0;
}

void InserirParticipacao(const QString& conexao, double id, const QVariant& idLoteEntrada,
                         const TLoteAbate& lote)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "INSERT INTO verto_pcp.lote_entrada_lote_abate"
                 " (id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate, quantidade_peca)"
                 " VALUES (:id_lote_entrada_lote_abate, :id_lote_entrada, :id_lote_abate, :quantidade_peca)");
    q.ParamByName("id_lote_entrada_lote_abate").AsFloat(id);
    q.ParamByName("id_lote_entrada").Value(idLoteEntrada);
    q.ParamByName("id_lote_abate").Value(lote.idLoteAbate);
    q.ParamByName("quantidade_peca").Value(lote.quantidadePeca);
    q.ExecSQL();
}

// Every share draws its id, also one added to a row the box already has.
void GravarParticipacao(const QString& conexao, const QVariant& idLoteEntrada, const TLoteAbate& lote)
{
    const double id = ProximoValorSequencia(conexao, "verto_pcp.sq_lote_entrada_lote_abate");
    if (!SomarParticipacao(conexao, idLoteEntrada, lote))
        InserirParticipacao(conexao, id, idLoteEntrada, lote);
}

} // namespace

void AtualizarLoteAbate(const QString& conexao, TEtiqueta& etiqueta)
{
    const std::unique_ptr<QList<TLoteAbate*>> lista(std::exchange(etiqueta.listaLoteAbate, nullptr));
    if (!lista)
        return;
    try {
        // The share leaves the list only after its write, so one whose write raises is still there
        // for the cleanup below.
        while (!lista->isEmpty()) {
            GravarParticipacao(conexao, etiqueta.idLoteEntradaGerado, *lista->first());
            delete lista->takeFirst();
        }
    } catch (...) {
        // Frees the remaining objects; the list itself is freed by its unique_ptr.
        qDeleteAll(*lista);
        throw;
    }
}
