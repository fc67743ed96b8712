/*
 * Finds a shelf slot for a box and stores the box's stock entry in it. AtualizarPrateleira looks
 * up the entry by box number, asks whether the shelves of the kind count as full, and uses that
 * answer to choose how the target position is computed. The slot is then picked by one query, and
 * occupied by a separate UPDATE. The shelf filter is built for a given table alias, because the
 * same condition appears in both outer queries and subqueries.
 */
#include "prateleira_etiqueta.h"

#include "conexao.h"
#include "erro.h"
#include "query.h"

namespace {

// The condition that keeps the shelves of the kind, on shelf ALIAS; empty for another kind.
QString FiltroPrateleiras(const QString& tipo, const QString& alias)
{
    if (tipo == "P")
        return alias + ".sequencial_produto = :sequencial_produto";
    if (tipo == "A")
        return alias + ".sequencial_produto IS NULL";
    return {};
}

// A number found on no entry or on several is refused, since the slot must point to one definite
// entry.
QVariant LoteEntradaDaCaixa(const QString& conexao, const QString& numeroCaixa)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "SELECT id_lote_entrada FROM verto_pcp.lote_entrada WHERE numero_caixa = :numero_caixa");
    q.ParamByName("numero_caixa").AsString(numeroCaixa);
    q.Open();
    if (q.RecordCount() != 1)
        throw EErro(QString("A caixa %1 deveria ter um lote de entrada e tem %2.")
                        .arg(numeroCaixa).arg(q.RecordCount()));
    return q.FieldByName("id_lote_entrada").Value();
}

TQuery& Preparar(const QString& conexao, const QString& sql, const TEtiqueta& etiqueta)
{
    TQuery& q = TConexao::ConsultaPreparada(conexao, sql);
    // The filter of kind "A" has no product parameter, so it is bound just where the SQL names it.
    if (q.TemParametro("sequencial_produto"))
        q.ParamByName("sequencial_produto").AsFloat(etiqueta.sequencialProduto);
    return q;
}

// Full: the last slot (highest id) of some shelf number holds a box.
bool PrateleirasCheias(const QString& conexao, const TEtiqueta& etiqueta)
{
    // Gives one slot id per shelf number. With slots 1 to 3 on shelf 1 and 4 to 6 on shelf 2 it
    // yields 3 and 6, and a box in slot 3 alone is enough to count as full.
    const QString ultimos = "SELECT MAX(ip.id_item_prateleira) FROM verto_pcp.item_prateleira ip"
                            "  JOIN verto_pcp.prateleira p ON p.id_prateleira = ip.id_prateleira"
                            " WHERE " + FiltroPrateleiras(etiqueta.tipoPrateleira, "p")
                            + " GROUP BY p.numero_prateleira";
    TQuery& q = Preparar(conexao,
                         "SELECT COUNT(*) AS cheias FROM verto_pcp.item_prateleira i"
                         " WHERE i.id_lote_entrada IS NOT NULL AND i.id_item_prateleira IN (" + ultimos + ")",
                         etiqueta);
    q.Open();
    return q.FieldByName("cheias").AsInteger() > 0;
}

// Full shelves fill up from the lowest free position of each shelf number; otherwise the boxes
// go to the position after the highest one taken.
QString PosicaoCandidata(const QString& filtro, bool cheias)
{
    const QString itens = " FROM verto_pcp.item_prateleira i2"
                          " JOIN verto_pcp.prateleira p2 ON p2.id_prateleira = i2.id_prateleira"
                          " WHERE " + filtro;
    // The lowest free position is taken per shelf number, tied to the outer query's p: with 1 and
    // 3 taken, the result is 2.
    if (cheias)
        return "SELECT MIN(i2.ordem)" + itens
               + " AND i2.id_lote_entrada IS NULL AND p2.numero_prateleira = p.numero_prateleira";
    // This maximum spans all shelves of the kind: if the highest position taken is 4, the
    // candidate is 5 on every shelf. With nothing taken, COALESCE gives 0 and the first position
    // is 1.
    return "SELECT COALESCE(MAX(i2.ordem), 0) + 1" + itens + " AND i2.id_lote_entrada IS NOT NULL";
}

// The free slot for the box: at the candidate position, first by corridor and shelf number.
QVariant ItemLivre(const QString& conexao, const TEtiqueta& etiqueta, bool cheias)
{
    const QString& tipo = etiqueta.tipoPrateleira;
    // The outer filter uses alias p and the inner one p2, so the subquery can refer to the outer
    // shelf. The slot id ends the sort so that ties in corridor and number always resolve the same
    // way.
    TQuery& q = Preparar(
        conexao,
        "SELECT i.id_item_prateleira FROM verto_pcp.item_prateleira i"
        "  JOIN verto_pcp.prateleira p ON p.id_prateleira = i.id_prateleira"
        " WHERE " + FiltroPrateleiras(tipo, "p") + " AND i.id_lote_entrada IS NULL"
        "   AND i.ordem = (" + PosicaoCandidata(FiltroPrateleiras(tipo, "p2"), cheias) + ")"
        " ORDER BY p.corredor, p.numero_prateleira, i.id_item_prateleira",
        etiqueta);
    q.Open();
    return q.IsEmpty() ? QVariant() : q.FieldByName("id_item_prateleira").Value();
}

void OcuparItem(const QString& conexao, const QVariant& idItem, const QVariant& idLoteEntrada)
{
    TQuery& q = TConexao::ConsultaPreparada(
        conexao, "UPDATE verto_pcp.item_prateleira SET id_lote_entrada = :id_lote_entrada"
                 " WHERE id_item_prateleira = :id_item_prateleira");
    q.ParamByName("id_lote_entrada").Value(idLoteEntrada);
    q.ParamByName("id_item_prateleira").Value(idItem);
    q.ExecSQL();
}

} // namespace

void AtualizarPrateleira(const QString& conexao, const TEtiqueta& etiqueta)
{
    // Leaves before any SQL is built, as an empty filter would leave the WHERE clauses without a
    // condition; the box number is not looked up either.
    if (FiltroPrateleiras(etiqueta.tipoPrateleira, "p").isEmpty())
        return;
    const QVariant idLoteEntrada = LoteEntradaDaCaixa(conexao, etiqueta.numeroCaixa);
    const QVariant idItem = ItemLivre(conexao, etiqueta, PrateleirasCheias(conexao, etiqueta));
    if (!idItem.isNull())
        OcuparItem(conexao, idItem, idLoteEntrada);
}
