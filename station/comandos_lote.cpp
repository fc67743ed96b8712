/*
 * Returns the SQL texts for separation lots and their pre-labels; no statement is run here, so
 * binding the named parameters and fetching are left to the caller. The methods work together only
 * through the tables: a lot is inserted with state A, pre-labels are updated to point at it, and
 * the sums over those labels give figures that can be written back to the lot before it is set to
 * F. Queries that append DestinoDoItem must already have joined the order as t and the item as it,
 * and get ov and da in return. Names in braces are not plain SQL and have to be replaced before a
 * server sees the text.
 */
#include "comandos_estacao.h"

namespace {

// The slaughter destination of an order item: that of the order's sales order, else the item's.
const QString DestinoDoItem =
    "  JOIN verto_ven.ordem_venda ov ON ov.id_ordem_venda = COALESCE(t.id_ordem_venda, it.id_ordem_venda)"
    "  JOIN verto_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate";

// TEXTO left-padded with zeros to TAMANHO characters (TEXTO is never longer).
QString ZerosAEsquerda(const QString& texto, int tamanho)
{
    // Prefixes the full run of zeros and then skips as many characters as the text has. With size
    // 9, '123' becomes '000000000123', and nine characters from position 4 give '000000123'. The
    // expression is repeated in the SQL, so it must be text and free of side effects.
    return QString("SUBSTR('%1' || %2, LENGTH(%2) + 1, %3)")
        .arg(QString(tamanho, '0'), texto, QString::number(tamanho));
}

} // namespace

QString Comandos::DestinoOP()
{
    // A quantity of type P is passed on as it is; other types, an empty one included, are
    // multiplied by the product's net weight, so 200 units of 12.5 give 2500. The joins are inner:
    // an item without a sales order or destination returns no row. Several items of the product
    // come in id order, which keeps the first row stable.
    return "SELECT da.id_destino_abate, da.sigla, da.utiliza_separacao_lote, da.qtde_maxima_kg_lote,"
           "       da.formatacao_lote, da.tempo_parada_lote, da.coleta_primeira_caixa_lote,"
           "       da.coleta_aleatoria_caixa_lote, da.qtde_caixa_coleta_lote,"
           "       da.coleta_ultima_caixa_lote, da.utiliza_coleta_lote, t.id_familia,"
           "       CASE WHEN it.tipo_unidade_medida = 'P' THEN it.quantidade_produzir"
           "            ELSE it.quantidade_produzir * pr.peso_liquido END AS quantidade_produzir,"
           "       da.controle_lote_por_op"
           "  FROM verto_pcp.item_tabela_pcp it"
           "  JOIN verto_pcp.tabela_pcp t ON t.id_tabela_pcp = it.id_tabela_pcp"
           "  JOIN verto_ven.produto pr ON pr.sequencial_produto = it.sequencial_produto"
           + DestinoDoItem +
           " WHERE it.id_tabela_pcp = :id_tabela_pcp"
           "   AND it.sequencial_produto = :sequencial_produto"
           " ORDER BY it.id_item_tabela_pcp";
}

QString Comandos::BloqueiaDiaLote()
{
    return "SELECT {verto_pcp.pkg_lote_separacao.bloquear_dia}(CAST(:data_lote AS timestamp)) AS bloqueio";
}

QString Comandos::LoteSeparacao()
{
    // Id 0 means the newest lot of the day and product: with lots 41 and 44 the subquery gives 44.
    // If there is none, MAX is NULL, the comparison fails and no row returns. Any other id is
    // looked up directly, without checking day or product.
    return "SELECT ls.id_lote_separacao, ls.codigo_empresa, ls.data_lote, ls.sequencial_produto,"
           "       ls.sequencia_lote, ls.peso_limite_lote, ls.peso_produzido, ls.total_amostras,"
           "       ls.situacao"
           "  FROM verto_pcp.lote_separacao ls"
           " WHERE ls.id_lote_separacao ="
           "       CASE WHEN :id_lote_separacao = 0"
           "            THEN (SELECT MAX(u.id_lote_separacao) FROM verto_pcp.lote_separacao u"
           "                   WHERE u.data_lote = :data_producao"
           "                     AND u.sequencial_produto = :sequencial_produto)"
           "            ELSE :id_lote_separacao END";
}

QString Comandos::PreEtiquetaQtdAmostra()
{
    return "SELECT COUNT(*) AS qtd_amostras FROM verto_pcp.pre_etiqueta"
           " WHERE id_lote_separacao = :id_lote_separacao AND amostra = 'S'";
}

QString Comandos::TotaisLoteSeparacao()
{
    // Without GROUP BY this returns one row even for a lot with no labels, with its columns NULL,
    // so callers must handle NULL. NULLIF keeps the average from dividing by zero. Weights 10, 12
    // and 11.5 give 33.5 / 3 = 11.17.
    return "SELECT SUM(peso_liquido) AS TOTAL_PESO_LIQUIDO,"
           "       MAX(sequencia_etiqueta) AS ULTIMA_SEQUENCIA,"
           "       SUM(amostra_automatica) AS TOTAL_AMOSTRA_AUTOMATICA,"
           "       ROUND(SUM(peso_liquido) / NULLIF(COUNT(*), 0), 2) AS MEDIA_PESO_LIQUIDO,"
           "       MAX(data_criacao) AS ULTIMA_CRIACAO"
           "  FROM verto_pcp.pre_etiqueta"
           " WHERE id_lote_separacao = :id_lote_separacao";
}

// Zero switches off the product, label and order filters, but the lot day is always required. The
// window totals are computed after WHERE, so they cover only the rows that pass the filters:
// asking for a single label gives totals of that label, not of its lot.
QString Comandos::PreEtiqueta()
{
    // The id must be text for LENGTH and concatenation, and ten characters match the padding width
    // below. Product 1234 and label 4521 give ETIQUETA '0000012340000004521', nine digits followed
    // by ten.
    const QString idPreEtiqueta = "CAST(pe.id_pre_etiqueta AS varchar(10))";
    return "SELECT pe.id_pre_etiqueta, pe.id_alfa, pe.id_linha_producao, pe.id_tabela_pcp,"
           "       pe.id_lote_separacao, pe.sequencia_etiqueta, pe.peso_liquido, pe.tara, pe.pecas,"
           "       pe.amostra, pe.amostra_automatica, pe.data_separacao_amostra,"
           "       pe.user_separacao_amostra, pe.data_coleta_amostra, pe.ultima_etiqueta_lote,"
           "       pe.data_criacao,"
           "       SUM(pe.peso_liquido) OVER lote AS TOTAL_PESO_LIQUIDO,"
           "       MAX(pe.sequencia_etiqueta) OVER lote AS ULTIMA_SEQUENCIA,"
           "       SUM(pe.amostra_automatica) OVER lote AS TOTAL_AMOSTRA_AUTOMATICA,"
           "       ROUND(SUM(pe.peso_liquido) OVER lote / COUNT(*) OVER lote, 2) AS MEDIA_PESO_LIQUIDO,"
           "       ls.data_lote AS DATA_LOTE, ls.sequencia_lote,"
           "       da.qtde_maxima_kg_lote AS QTDE_MAXIMA_KG_LOTE,"
           "       da.qtde_caixa_coleta_lote AS QTDE_CAIXA_COLETA_LOTE,"
           "       {verto_pcp.pkg_lote_separacao.etiqueta_lote}(ls.data_lote, pr.codigo_produto,"
           "                                                   ls.sequencia_lote, da.formatacao_lote)"
           "           AS ETIQUETA_LOTE,"
           "       pr.codigo_produto, pr.descricao,"
           "       SUBSTR(CAST(pe.data_criacao AS varchar(19)), 12, 5) AS HORA_CRIACAO,"
           "       CASE WHEN pe.amostra = 'S' THEN 'Pesagem Selecionada para Amostra' END"
           "           AS DESCRICAO_AMOSTRA,"
           "       " + ZerosAEsquerda("pr.codigo_produto", 9) + " || "
           + ZerosAEsquerda(idPreEtiqueta, 10) + " AS ETIQUETA"
           "  FROM verto_pcp.pre_etiqueta pe"
           "  JOIN verto_pcp.lote_separacao ls ON ls.id_lote_separacao = pe.id_lote_separacao"
           "  JOIN verto_pcp.tabela_pcp t ON t.id_tabela_pcp = pe.id_tabela_pcp"
           "  JOIN verto_pcp.item_tabela_pcp it"
           "       ON it.id_tabela_pcp = pe.id_tabela_pcp AND it.sequencial_produto = ls.sequencial_produto"
           + DestinoDoItem +
           "  JOIN verto_ven.produto pr ON pr.sequencial_produto = ls.sequencial_produto"
           " WHERE (:SEQUENCIAL_PRODUTO = 0 OR ls.sequencial_produto = :SEQUENCIAL_PRODUTO)"
           "   AND (:ID_PRE_ETIQUETA = 0 OR pe.id_pre_etiqueta = :ID_PRE_ETIQUETA)"
           "   AND (:ID_TABELA_PCP = 0 OR pe.id_tabela_pcp = :ID_TABELA_PCP)"
           "   AND ls.data_lote = :DATA_PRODUCAO"
           " WINDOW lote AS (PARTITION BY pe.id_lote_separacao)"
           " ORDER BY ls.sequencia_lote DESC, pe.sequencia_etiqueta DESC";
}

QString Comandos::BuscaOPAtiva()
{
    // Correlated with the outer t and it: sums what the order has weighed of this product over all
    // its lots, not just the current one.
    const QString pesadoNoLote =
        "SELECT SUM(pe.peso_liquido) FROM verto_pcp.pre_etiqueta pe"
        "  JOIN verto_pcp.lote_separacao ls ON ls.id_lote_separacao = pe.id_lote_separacao"
        " WHERE pe.id_tabela_pcp = t.id_tabela_pcp AND ls.sequencial_produto = it.sequencial_produto";
    // The outer SELECT exists because RESTANTE uses column aliases of the inner one. A limit of
    // 500 with 320.5 weighed leaves 179.5; an empty limit counts as 0, so the remainder is then
    // zero or negative. Days are compared on the first ten characters, ignoring the time. An order
    // drops out once one of its labels for the product has ultima_etiqueta_lote = 1, which
    // AtualizaPreEtiquetaLote can set.
    return "SELECT o.*, o.qtde_maxima_kg_lote - o.peso_liquido AS RESTANTE FROM ("
           "SELECT t.id_tabela_pcp AS ID_TABELA_PCP, t.descricao, t.prioridade, t.data_fechamento,"
           "       t.data_encerramento, t.situacao AS situacao_op, it.quantidade_produzir,"
           "       da.programado_op, COALESCE(da.qtde_maxima_kg_lote, 0) AS qtde_maxima_kg_lote,"
           "       COALESCE((" + pesadoNoLote + "), 0) AS peso_liquido"
           "  FROM verto_pcp.tabela_pcp t"
           "  JOIN verto_pcp.item_tabela_pcp it ON it.id_tabela_pcp = t.id_tabela_pcp"
           + DestinoDoItem +
           " WHERE it.sequencial_produto = :sequencial_produto"
           "   AND t.id_linha_producao = :id_linha_producao"
           "   AND da.id_destino_abate = :id_destino_abate"
           "   AND SUBSTR(CAST(t.data_programacao AS varchar(19)), 1, 10)"
           "       = SUBSTR(CAST(:data_producao AS varchar(19)), 1, 10)"
           "   AND NOT EXISTS (SELECT 1 FROM verto_pcp.pre_etiqueta pu"
           "                     JOIN verto_pcp.lote_separacao lu"
           "                          ON lu.id_lote_separacao = pu.id_lote_separacao"
           "                    WHERE pu.id_tabela_pcp = t.id_tabela_pcp"
           "                      AND lu.sequencial_produto = it.sequencial_produto"
           "                      AND pu.ultima_etiqueta_lote = 1)"
           ") o ORDER BY o.ID_TABELA_PCP";
}

QString Comandos::AtualizaLoteSeparacao()
{
    // The weight replaces the stored value instead of adding to it, so the caller must pass the
    // lot's full total: 320.5 plus a new 25 is sent as 345.5.
    return "UPDATE verto_pcp.lote_separacao SET peso_produzido = :peso_produzido, situacao = :situacao"
           " WHERE id_lote_separacao = :id_lote_separacao";
}

QString Comandos::FechaLoteSeparacao()
{
    return "UPDATE verto_pcp.lote_separacao SET situacao = 'F'"
           " WHERE id_lote_separacao = :id_lote_separacao";
}

QString Comandos::UltimaSequenciaLote()
{
    // The sequence is read per day across all products: if one product holds 1 and 2 and another
    // holds 3, the result is 3. A day without lots gives one row with NULL.
    return "SELECT MAX(sequencia_lote) AS sequencia_lote FROM verto_pcp.lote_separacao"
           " WHERE data_lote = :data_lote";
}

QString Comandos::InsereLoteSeparacao()
{
    return "INSERT INTO verto_pcp.lote_separacao (id_lote_separacao, codigo_empresa, data_lote,"
           "       sequencial_produto, sequencia_lote, peso_limite_lote, peso_produzido,"
           "       total_amostras, situacao)"
           " VALUES (:id_lote_separacao, :codigo_empresa, :data_lote, :sequencial_produto,"
           "         :sequencia_lote, :peso_limite_lote, :peso_produzido, :total_amostras, 'A')";
}

QString Comandos::AtualizaPreEtiquetaLote()
{
    // Changing id_lote_separacao moves the label, and its weight and sample counts then belong to
    // the new lot's sums. Every listed column is overwritten, so values meant to stay must be
    // bound again.
    return "UPDATE verto_pcp.pre_etiqueta"
           "   SET peso_liquido = :peso_liquido, tara = :tara, pecas = :pecas,"
           "       id_lote_separacao = :id_lote_separacao, data_criacao = :data_criacao,"
           "       sequencia_etiqueta = :sequencia_etiqueta, id_tabela_pcp = :id_tabela_pcp,"
           "       amostra = :amostra, amostra_automatica = :amostra_automatica,"
           "       data_separacao_amostra = :data_separacao_amostra,"
           "       user_separacao_amostra = :user_separacao_amostra,"
           "       ultima_etiqueta_lote = :ultima_etiqueta_lote"
           " WHERE id_pre_etiqueta = :id_pre_etiqueta";
}
