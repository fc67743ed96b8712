// Statement texts of the station window: the line list with its fixed row "TODAS", the user's
// Aplipack lines, the line's processes, the workstation scale parameters and the day's grid rows.
#include "comandos_estacao.h"

namespace {

// Lines the connected user may work on: active, automated, of a permitted company, assigned.
QString FiltroLinhasUsuario()
{
    return " WHERE lp.ativa = 1 "
           "   AND lp.utiliza_esteira_automatizada = 1 "
           "   AND lp.codigo_empresa IN (SELECT ep.codigo_empresa FROM verto.empresas_permitidas ep "
           "                              WHERE ep.usuario = TRIM({usuario})) "
           "   AND lp.id_linha_producao IN (SELECT ul.id_linha_producao "
           "                                  FROM verto_pcp.usuario_linha_producao ul "
           "                                 WHERE ul.usuario = TRIM({usuario}))";
}

// Stock-entry, tare and weight columns of an audit row joined with pre-label, product and entry.
QString ColunasGradeComPreEtiqueta()
{
    return "CAST(pa.id_pre_etiqueta AS varchar(20)) AS id_pre_etiqueta, pa.id_linha_producao, "
           "pa.data_criacao, pa.mensagem_erro AS mensagem, le.data_etiqueta, "
           "COALESCE(le.id_tabela_pcp, pa.id_tabela_pcp) AS op, le.numero_caixa, "
           "CASE WHEN COALESCE(pr.tara_producao, 0) <> 0 THEN pr.tara_producao "
           "     ELSE le.tara_total END AS tara, "
           "le.peso + CASE WHEN COALESCE(pr.tara_producao, 0) <> 0 THEN pr.tara_producao "
           "               ELSE le.tara_total END AS peso, "
           "COALESCE(le.peso, pe.peso_liquido) AS peso_liquido, pr.codigo_produto, "
           "pr.descricao AS descproduto, le.quantidade AS qtd_pecas ";
}

// The day (from :data_criacao up to :data_seguinte) and the line (all lines for 0).
QString FiltroDiaLinha()
{
    return "pa.data_criacao >= :data_criacao AND pa.data_criacao < :data_seguinte "
           "AND (pa.id_linha_producao = :id_linha_producao OR :id_linha_producao = 0) "
           "AND pa.id_producao_automatica > :id_posterior_a ";
}

} // namespace

QString Comandos::Empresa()
{
    return "SELECT 0 AS id_linha_producao, 1 AS codigo_empresa, 'TODAS' AS descricao, "
           "       NULL AS codigo_almoxarifado_producao, NULL AS fornecedor_esteira_automat, "
           "       1 AS utiliza_esteira_automatizada, NULL AS id_layout_pre_etq_produto, "
           "       NULL AS layout_pre_etq_quantidade, NULL AS tipo_processo, NULL AS codigo_fabrica, "
           "       NULL AS desativar_controle_pc_produz, NULL AS permite_selecionar_op, "
           "       NULL AS lote_abate_etiqueta_op_destino, NULL AS informar_qtde_pecas, "
           "       NULL AS possui_etapas_producao, NULL AS localiza_op_said_prod_codbarra, "
           "       NULL AS identifica_produto_produzir, NULL AS permite_alt_dt_impres_sd_prd, "
           "       NULL AS id_layout_etq_entrada_desossa, NULL AS id_layout_pre_etq_erro, "
           "       1 AS imprime_etiqueta_erro, 7000 AS timeout_pesagem, "
           "       NULL AS host_automatizacao, NULL AS port_automatizacao "
           "UNION ALL "
           "SELECT lp.id_linha_producao, lp.codigo_empresa, lp.descricao, "
           "       lp.codigo_almoxarifado_producao, lp.fornecedor_esteira_automat, "
           "       lp.utiliza_esteira_automatizada, lp.id_layout_pre_etq_produto, "
           "       lp.layout_pre_etq_quantidade, lp.tipo_processo, lp.codigo_fabrica, "
           "       lp.desativar_controle_pc_produz, lp.permite_selecionar_op, "
           "       lp.lote_abate_etiqueta_op_destino, lp.informar_qtde_pecas, "
           "       lp.possui_etapas_producao, lp.localiza_op_said_prod_codbarra, "
           "       lp.identifica_produto_produzir, lp.permite_alt_dt_impres_sd_prd, "
           "       lp.id_layout_etq_entrada_desossa, lp.id_layout_pre_etq_erro, "
           "       lp.imprime_etiqueta_erro, lp.timeout_pesagem, "
           "       lp.host_automatizacao, lp.port_automatizacao "
           "  FROM verto_pcp.linha_producao lp"
           + FiltroLinhasUsuario() + " ORDER BY 3";
}

QString Comandos::ValidaTodasLinhasAplipack()
{
    return "SELECT lp.id_linha_producao, lp.codigo_empresa, lp.descricao, lp.timeout_pesagem, "
           "       lp.host_automatizacao, lp.port_automatizacao "
           "  FROM verto_pcp.linha_producao lp"
           + FiltroLinhasUsuario() + " AND lp.fornecedor_esteira_automat = 'Aplipack' "
           " ORDER BY lp.descricao";
}

QString Comandos::Processo()
{
    return "SELECT lpp.id_linha_producao_processo, lpp.id_linha_producao, lpp.id_processo, "
           "       p.descricao_processo, lpp.sequencia, lpp.pesagem_entrada, "
           "       CASE WHEN lpp.pesagem_entrada = 'A' THEN 'Automática' ELSE 'Manual' END "
           "         AS descricao_pesagem_entrada, "
           "       lpp.pesagem_saida, "
           "       CASE WHEN lpp.pesagem_saida = 'A' THEN 'Automática' ELSE 'Manual' END "
           "         AS descricao_pesagem_saida, "
           "       lpp.agrupar, lpp.imprimir_etiqueta, lpp.codigo_almoxarifado, "
           "       (SELECT COUNT(*) FROM verto_pcp.linha_producao_processo irmao "
           "         WHERE irmao.id_linha_producao = lpp.id_linha_producao "
           "           AND irmao.agrupar = lpp.agrupar) AS possui_processo_irmao "
           "  FROM verto_pcp.linha_producao_processo lpp "
           "  JOIN verto_pcp.processo p ON p.id_processo = lpp.id_processo "
           " WHERE lpp.id_linha_producao = :ID_LINHA_PRODUCAO "
           "   AND lpp.pesagem_saida = 'M' "
           " ORDER BY lpp.sequencia";
}

QString Comandos::ParametrosProducao()
{
    return "SELECT * FROM verto_pcp.parametro_balanca "
           " WHERE estacao = :NOME_ESTACAO AND codigo_empresa = :CODIGO_EMPRESA";
}

QString Comandos::MainTable()
{
    return "SELECT pa.id_producao_automatica, " + ColunasGradeComPreEtiqueta()
           + "  FROM verto_pcp.producao_automatica pa "
             "  JOIN verto_pcp.pre_etiqueta pe ON pe.id_pre_etiqueta = pa.id_pre_etiqueta "
             "  LEFT JOIN verto_pcp.lote_entrada le ON le.id_lote_entrada = pa.id_lote_entrada "
             "  LEFT JOIN verto_ven.produto pr ON pr.sequencial_produto = le.sequencial_produto "
             " WHERE pa.origem_automatica = 1 AND "
           + FiltroDiaLinha()
           + "UNION ALL "
             "SELECT pa.id_producao_automatica, "
             "       CAST(pa.id_pre_etiqueta AS varchar(20)) AS id_pre_etiqueta, "
             "       pa.id_linha_producao, pa.data_criacao, pa.mensagem_erro AS mensagem, "
             "       NULL AS data_etiqueta, pa.id_tabela_pcp AS op, NULL AS numero_caixa, "
             "       NULL AS tara, NULL AS peso, NULL AS peso_liquido, NULL AS codigo_produto, "
             "       NULL AS descproduto, NULL AS qtd_pecas "
             "  FROM verto_pcp.producao_automatica pa "
             " WHERE NOT EXISTS (SELECT 1 FROM verto_pcp.pre_etiqueta pe "
             "                    WHERE pe.id_pre_etiqueta = pa.id_pre_etiqueta) AND "
           + FiltroDiaLinha() + " ORDER BY 1 DESC";
}
