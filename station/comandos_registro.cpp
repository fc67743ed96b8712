/*
 * Builds the SQL that identifies a box by its pre-label, reads the line and plant parameters
 * behind it, and records the box in stock and in the audit table. Marks in braces such as {agora}
 * and {usuario} are not SQL and must be replaced before the text reaches the server. GravaCaixa
 * joins the stock entry, its audit row and the closing of the order item in one statement, while
 * InsereLoteEntrada and InsereProducaoAutomatica give the two inserts separately. Both ways share
 * the same column lists and insert builder, so a column change has to keep the lists and their
 * values in step.
 */
#include "comandos_estacao.h"
#include "versao_cadastros.h"

#include "validacao_etiqueta.h"

QString Comandos::CaixaUtilizada()
{
    // Only audit rows tied to a stock entry count as use. A row without id_lote_entrada leaves the
    // pre-label free, and the count comes back as 0 rather than as an empty result.
    return "SELECT COUNT(*) AS QTDE FROM verto_pcp.producao_automatica "
           "WHERE id_pre_etiqueta = :id_pre_etiqueta AND id_lote_entrada IS NOT NULL";
}

// The box's first statement: one row whether its pre-label exists or not, with the pre-label and
// its line's company (null when either is missing), whether the pre-label is already in stock,
// the version of the rarely-changing tables and the server's time.
QString Comandos::PreEtiquetaCaixa()
{
    // The one-row table u on the left of the join is what guarantees the single row. The pre-label
    // filter must stay inside the joined subquery: moved to an outer WHERE, it would remove that
    // row for an unknown pre-label, and the version and server time with it. The same
    // :id_pre_etiqueta appears in two places and both need the value.
    return "SELECT p.id_pre_etiqueta, p.id_linha_producao, p.amostra, p.data_coleta_amostra, "
           "       p.codigo_empresa, "
           "       (SELECT COUNT(*) FROM verto_pcp.producao_automatica "
           "         WHERE id_pre_etiqueta = :id_pre_etiqueta AND id_lote_entrada IS NOT NULL) AS qtde_utilizada, "
           "       " + TVersaoCadastros::Expressao() + " AS versao_cadastros, "
           "       {agora} AS data_servidor "
           "  FROM (SELECT 1 AS um) u "
           "  LEFT JOIN (SELECT pe.id_pre_etiqueta, pe.id_linha_producao, pe.amostra, "
           "                    pe.data_coleta_amostra, lp.codigo_empresa "
           "               FROM verto_pcp.pre_etiqueta pe "
           "               JOIN verto_pcp.linha_producao lp ON lp.id_linha_producao = pe.id_linha_producao "
           "              WHERE pe.id_pre_etiqueta = :id_pre_etiqueta) p ON 1 = 1";
}

QString Comandos::PreEtiquetaAlfa()
{
    // Unlike PreEtiquetaCaixa, an unknown id_alfa gives no row at all, and the line's company is
    // not read here.
    return "SELECT id_pre_etiqueta, id_linha_producao, amostra, data_coleta_amostra "
           "  FROM verto_pcp.pre_etiqueta WHERE id_alfa = :id_alfa";
}

QString Comandos::LinhaProducao()
{
    // The filters decide whether the line may be used: it must be active, automated and of a
    // company permitted to the user. An empty result doesn't tell which condition failed. The join
    // to empresa supplies no column, but it drops a line whose company has no row there.
    return "SELECT lp.id_linha_producao, lp.codigo_empresa, lp.descricao, "
           "       lp.codigo_almoxarifado_producao, lp.fornecedor_esteira_automat, "
           "       lp.utiliza_esteira_automatizada, lp.id_layout_pre_etq_produto, "
           "       lp.id_layout_pre_etq_quantidade, lp.tipo_processo, lp.codigo_fabrica, "
           "       lp.desativar_controle_pc_produz, lp.permite_selecionar_op, "
           "       lp.lote_abate_etiqueta_op_destino, lp.informar_qtde_pecas, "
           "       lp.possui_etapas_producao, lp.localiza_op_said_prod_codbarra, "
           "       lp.identifica_produto_produzir, lp.permite_alt_dt_impres_sd_prd, "
           "       lp.id_layout_etq_entrada_desossa, lp.id_layout_pre_etq_erro, "
           "       lp.imprime_etiqueta_erro, lp.timeout_pesagem, lp.host_automatizacao, "
           "       lp.port_automatizacao "
           "  FROM verto_pcp.linha_producao lp "
           "  JOIN verto_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa "
           " WHERE lp.id_linha_producao = :id_linha_producao "
           "   AND lp.ativa = 1 "
           "   AND lp.utiliza_esteira_automatizada = 1 "
           "   AND lp.codigo_empresa IN (SELECT ep.codigo_empresa FROM verto.empresas_permitidas ep "
           "                              WHERE ep.usuario = TRIM({usuario})) "
           "   AND EXISTS (SELECT 1 FROM verto_pcp.usuario_linha_producao ul "
           "                WHERE ul.usuario = TRIM({usuario}))";
}

QString Comandos::Parametros()
{
    // Both joins are inner, so a company with parameters but no label numbering row, or no empresa
    // row, gives an empty result rather than null columns.
    return "SELECT p.codigo_empresa, p.producao, p.reprocessamento, p.reclassificacao, "
           "       p.hora_inicio_dia, "
           "       p.informar_layout_reprocesso, p.tara_carretilha, p.tara_gancheira, "
           "       p.utiliza_controle_producao, p.id_tabela_pcp, p.habilitado_ue, "
           "       pne.imprime_empresa, pne.formato_numero_caixa, e.sif "
           "  FROM verto_pcp.parametros p "
           "  JOIN verto_pcp.parametro_numero_etiqueta pne ON pne.codigo_empresa = p.codigo_empresa "
           "  JOIN verto_fis.empresa e ON e.codigo_empresa = p.codigo_empresa "
           " WHERE p.codigo_empresa = :codigo_empresa";
}

// The label's check of the item's traceable pieces asks the same.
QString Comandos::ValidarEtiqueta()
{
    return SQLPecasRestantes();
}

namespace {

// The order here is matched by position in the VALUES list of InserirLoteEntrada. A column added,
// removed or moved must change at the same position there, or values land in the wrong columns.
const QString ColunasLoteEntrada =
    " id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, tipo_movimento,"
    " especie_movimento, data_validade, quantidade, tipo_embalagem, tara_total, estorno,"
    " segunda_via, reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado,"
    " tara_embalagem, tara_caixa, data_etiqueta, usuario_criacao, id_idioma, data_impressa,"
    " sexo, origem, nome_terminal, id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote,"
    " id_linha_producao, codigo_sif, utiliza_processo_producao, peso_recipiente, qtde_vara,"
    " tara_total_vara, id_ordem_venda, data_abate, peso_padrao_real, id_processo";

// Two inserts follow this order by position: the VALUES list of InsereProducaoAutomatica and the
// SELECT list inside GravaCaixa. Change all three together.
const QString ColunasProducaoAutomatica =
    " id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada,"
    " data_producao, string_plc, mensagem_erro, id_tabela_pcp, data_criacao, usuario_criacao";

// ID is pasted in as SQL text, so it must be a placeholder or an expression, not a plain value to
// be quoted. The literals between the binds are fixed for every box stored this way, for example 1
// for tipo_embalagem and producao, and 0 for estorno, segunda_via and liberado.
QString InserirLoteEntrada(const QString& id)
{
    return "INSERT INTO verto_pcp.lote_entrada (" + ColunasLoteEntrada + ") VALUES ("
           " " + id + ", :numero_caixa, :data_producao, :sequencial_produto, :peso,"
           " :tipo_movimento, :especie_movimento, :data_validade, :quantidade, 1, :tara_total, 0,"
           " 0, :reprocessamento, :reimpressao, 1, 0, :codigo_almoxarifado,"
           " :tara_embalagem, :tara_caixa, {agora}, {usuario}, :id_idioma, :data_impressa,"
           " :sexo, :origem, :nome_terminal, :id_tabela_pcp, :id_item_tabela_pcp, :id_parametro_lote,"
           " :id_linha_producao, :codigo_sif, 0, 0, 0,"
           " 0, :id_ordem_venda, :data_abate, :peso_padrao_real, :id_processo)";
}

// The entries of the write statement's own "lote", counted as the item's progress counts them (the
// progress counts them only once the statement ends).
const QString ProduzidoNaCaixa =
    " + (SELECT CASE WHEN CAST(:por_unidade AS integer) = 1 THEN COUNT(*) ELSE COALESCE(SUM(l.peso), 0) END"
    "      FROM lote l WHERE l.id_item_tabela_pcp = i.id_item_tabela_pcp)";

} // namespace

// Sets the item to 'C' once its planned amount is reached, measured in units or in weight
// according to :por_unidade. CONDICAO lands between two conditions and must be empty or start with
// " AND". ACRESCIMO follows the progress figure and must be empty or start with " + ". With 100
// units planned and 99 in progresso_item, an increment of 1 gives 100 <= 100 and the item closes;
// without it, 100 <= 99 leaves it open. A null plan counts as 0, so it closes at once, and missing
// progress also counts as 0.
QString Comandos::FechaItemProduzido(const QString& acrescimo, const QString& condicao)
{
    return "UPDATE verto_pcp.item_tabela_pcp AS i SET situacao = 'C'"
           " WHERE CAST(:fecha_item AS integer) = 1"
           "   AND i.id_item_tabela_pcp = :id_item_fechar"
           "   AND i.sequencial_produto = :sequencial_produto_fechar"
           + condicao +
           "   AND EXISTS (SELECT 1 FROM verto_ven.produto pr"
           "                WHERE pr.sequencial_produto = i.sequencial_produto"
           "                  AND pr.codigo_produto = CAST(:codigo_produto AS varchar(20)))"
           "   AND COALESCE(i.quantidade_produzir, 0)"
           "       <= COALESCE((SELECT CASE WHEN CAST(:por_unidade AS integer) = 1 THEN p.quantidade ELSE p.peso END"
           "                      FROM verto_pcp.progresso_item p"
           "                     WHERE p.id_item_tabela_pcp = i.id_item_tabela_pcp), 0)"
           + acrescimo;
}

QString Comandos::InsereLoteEntrada()
{
    return InserirLoteEntrada(":id_lote_entrada");
}

// With an empty PROXIMOID the caller must bind :id_producao_automatica; otherwise the given
// expression produces the id and that bind does not exist in the text. RETURNING hands the id back
// in both cases.
QString Comandos::InsereProducaoAutomatica(const QString& proximoId)
{
    return "INSERT INTO verto_pcp.producao_automatica (" + ColunasProducaoAutomatica + ") VALUES ("
           " " + (proximoId.isEmpty() ? QStringLiteral(":id_producao_automatica") : proximoId) + ","
           " :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada,"
           " :data_producao, :string_plc, :mensagem_erro, :id_tabela_pcp, {agora}, {usuario})"
           " RETURNING id_producao_automatica";
}

QString Comandos::GravaCaixa(const QString& proximoLote, const QString& proximaAuditoria)
{
    // The audit row takes its lot id, line and date from the rows "lote" returns, so it cannot
    // disagree with the entry just inserted. All parts of the statement see the same snapshot, so
    // progresso_item does not yet include this box and ProduzidoNaCaixa adds it. "fechamento" runs
    // although the final SELECT never reads it, as data-modifying WITH parts do. The audit's table
    // id has its own bind name, so it can differ from the lot's.
    return "WITH lote AS (" + InserirLoteEntrada(proximoLote)
           + " RETURNING id_lote_entrada, id_linha_producao, data_producao, peso, id_item_tabela_pcp),"
             " auditoria AS ("
             "INSERT INTO verto_pcp.producao_automatica (" + ColunasProducaoAutomatica + ")"
             " SELECT " + proximaAuditoria + ", l.id_linha_producao, CAST(:id_pre_etiqueta AS numeric),"
             "        l.id_lote_entrada, l.data_producao, CAST(:string_plc AS varchar),"
             "        CAST(:mensagem_erro AS varchar), CAST(:id_tabela_pcp_auditoria AS numeric),"
             "        {agora}, {usuario}"
             "   FROM lote l"
             " RETURNING id_producao_automatica),"
             " fechamento AS (" + FechaItemProduzido(ProduzidoNaCaixa, " AND EXISTS (SELECT 1 FROM lote)") + ")"
             " SELECT l.id_lote_entrada, a.id_producao_automatica FROM lote l CROSS JOIN auditoria a";
}
