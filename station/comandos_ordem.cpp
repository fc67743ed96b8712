// Statement texts of the production order choice: the plant's default order, the orders by
// priority, the candidate orders with their items, the product with the chosen item, and the
// item's state, progress and closing. One text serves PostgreSQL and SQLite.
#include "comandos_estacao.h"

namespace {

// The order id of ALIAS as nine-digit zero-padded text.
QString IdNoveDigitos(const QString& alias)
{
    const QString id = "CAST(" + alias + ".id_tabela_pcp AS varchar(20))";
    return "SUBSTR('000000000' || " + id + ", LENGTH(" + id + ") + 1, 9)";
}

// Sort keys that put empty values after the others on both servers (SQLite sorts them first).
QString NulosPorUltimo(const QString& coluna)
{
    return "CASE WHEN " + coluna + " IS NULL THEN 1 ELSE 0 END, " + coluna;
}

// The order of ALIAS is visible in the current shift (the shift routine gives 1 or nothing).
QString VisivelNoTurno(const QString& alias, const QString& linha)
{
    return "COALESCE({verto_pcp.pkg_linha_producao.visualizaOpTurno}(" + alias + ".id_tabela_pcp, "
           + linha + ", 'I'), 1) = 1";
}

// The production-control rule for the order of ALIAS: with control switched on (UTILIZA = 1)
// the order must be started and its latest history letter one of LETRAS. An empty UTILIZA
// fails the rule.
QString ControleProducao(const QString& utiliza, const QString& alias, const QString& letras)
{
    return "(" + utiliza + " <> 1 OR (" + utiliza + " = 1 AND "
           "{verto_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp}("
           + alias + ".id_tabela_pcp) = 'Iniciada' AND "
           "{verto_pcp.pkg_historico_horas_tabela_pcp.situacao_historico}(" + alias
           + ".id_tabela_pcp) IN (" + letras + ")))";
}

// The item of ALIAS belongs to the process :id_processo (0 matches every item; an item without
// process counts as 0).
QString RegraProcesso(const QString& alias)
{
    return "(CAST(:id_processo AS numeric) = 0 OR COALESCE(" + alias
           + ".id_processo, 0) = CAST(:id_processo AS numeric))";
}

const QString ProdutoInformado = "CAST(:codigo_produto AS varchar(20))";

// The candidate orders, the list parameter :ordens.
const QString OrdensCandidatas = "{lista_numeros :ordens}";

// The validity date of the item :id_item_tabela_pcp, from its label date (product's
// calcula_validade_sobre "E" or empty) or its slaughter date, plus its validity days (else the
// product's). The day arithmetic is done on whole numbers (days counted from 1 March of year 0)
// so that both servers compute it the same way; the result is "YYYY-MM-DD HH:MM:SS" text. Each
// step is materialised: expanded into one expression the steps take PostgreSQL long to plan.
QString ValidadeItem()
{
    return "WITH v_base AS MATERIALIZED ("
           " SELECT i.id_item_tabela_pcp,"
           "        CAST(CASE WHEN COALESCE(p.calcula_validade_sobre, 'E') = 'E'"
           "                  THEN i.data_etiqueta ELSE i.data_abate END AS varchar(19)) AS base,"
           "        CAST(COALESCE(i.dias_validade, p.dias_validade) AS integer) AS dias"
           "   FROM verto_pcp.item_tabela_pcp i"
           "   JOIN verto_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
           "  WHERE i.id_item_tabela_pcp = :id_item_tabela_pcp),"
           " v_partes AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp, base, dias,"
           "        CAST(SUBSTR(base, 6, 2) AS integer) AS mes,"
           "        CAST(SUBSTR(base, 9, 2) AS integer) AS dia,"
           "        CAST(SUBSTR(base, 1, 4) AS integer)"
           "        - CASE WHEN CAST(SUBSTR(base, 6, 2) AS integer) <= 2 THEN 1 ELSE 0 END AS ano"
           "   FROM v_base WHERE base IS NOT NULL AND dias IS NOT NULL),"
           " v_dias AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp, base,"
           "        ano / 400 * 146097 + (ano - ano / 400 * 400) * 365 + (ano - ano / 400 * 400) / 4"
           "        - (ano - ano / 400 * 400) / 100 + (153 * ((mes + 9) % 12) + 2) / 5 + dia - 1"
           "        + dias AS numero"
           "   FROM v_partes),"
           " v_era AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp, base, numero / 146097 AS era,"
           "        numero - numero / 146097 * 146097 AS dia_era"
           "   FROM v_dias),"
           " v_ano_era AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp, base, era, dia_era,"
           "        (dia_era - dia_era / 1460 + dia_era / 36524 - dia_era / 146096) / 365 AS ano_era"
           "   FROM v_era),"
           " v_dia_ano AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp, base, era, ano_era,"
           "        dia_era - (365 * ano_era + ano_era / 4 - ano_era / 100) AS dia_ano"
           "   FROM v_ano_era),"
           " v_mes AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp, base, era, ano_era, dia_ano, (5 * dia_ano + 2) / 153 AS mes_marco"
           "   FROM v_dia_ano),"
           " v_data AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp, base,"
           "        CAST(ano_era + era * 400 + CASE WHEN mes_marco >= 10 THEN 1 ELSE 0 END AS varchar(10)) AS ano,"
           "        CAST(CASE WHEN mes_marco < 10 THEN mes_marco + 3 ELSE mes_marco - 9 END AS varchar(2)) AS mes,"
           "        CAST(dia_ano - (153 * mes_marco + 2) / 5 + 1 AS varchar(2)) AS dia"
           "   FROM v_mes),"
           " v_validade AS MATERIALIZED ("
           " SELECT id_item_tabela_pcp,"
           "        SUBSTR('0000' || ano, LENGTH(ano) + 1, 4) || '-' || SUBSTR('00' || mes, LENGTH(mes) + 1, 2)"
           "        || '-' || SUBSTR('00' || dia, LENGTH(dia) + 1, 2) || SUBSTR(base, 11, 9) AS data_validade"
           "   FROM v_data) ";
}

// The label layout COLUNA of the first item (by id) of the chosen item's order with the product.
QString LayoutItemOrdem(const QString& coluna)
{
    return "(SELECT il." + coluna +
           "   FROM verto_pcp.item_tabela_pcp il"
           "   JOIN verto_ven.produto pl2 ON pl2.sequencial_produto = il.sequencial_produto"
           "  WHERE il.id_tabela_pcp = it.id_tabela_pcp AND pl2.codigo_produto = pr.codigo_produto"
           "  ORDER BY il.id_item_tabela_pcp LIMIT 1)";
}

} // namespace

// The plant's default order (first) and the orders programmed for the day :data, each with its
// active items for the product (:codigo_produto "0" matches every product) and the process
// :id_processo; the default order only when the plant's production control is off (an empty
// setting excludes it) or the order is started with history letter "S"; the programmed ones with
// letter "A" or "S" (an empty setting counts as off). Programmed orders by order priority, then
// item priority.
QString Comandos::OrdemProducaoDefault()
{
    const QString produto = "(" + ProdutoInformado + " = '0' OR pr.codigo_produto = " + ProdutoInformado + ")";
    const QString colunas = IdNoveDigitos("t") + " AS id_tabela_pcp, i.id_item_tabela_pcp,"
                            " CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END AS generica,"
                            " t.id_linha_producao, i.data_etiqueta, t.prioridade, i.prioridade_producao";
    const QString itens = " FROM verto_pcp.tabela_pcp t"
                          " JOIN verto_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp"
                          " JOIN verto_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto";
    const QString condicoes = " AND t.id_linha_producao = :id_linha_producao"
                              " AND t.situacao = 'A' AND i.situacao = 'A'"
                              " AND " + produto + " AND " + RegraProcesso("i");
    return "SELECT o.id_tabela_pcp, o.id_item_tabela_pcp, o.generica, o.id_linha_producao,"
           "       o.data_etiqueta"
           "  FROM ("
           " SELECT 1 AS parte, " + colunas + itens +
           "   JOIN verto_pcp.parametros p ON p.id_tabela_pcp = t.id_tabela_pcp"
           "  WHERE p.codigo_empresa = :codigo_empresa" + condicoes +
           "    AND " + ControleProducao("p.utiliza_controle_producao", "t", "'S'") +
           " UNION ALL"
           " SELECT 2 AS parte, " + colunas + itens +
           "  WHERE SUBSTR(CAST(t.data_programacao AS varchar(19)), 1, 10)"
           "        = SUBSTR(CAST(:data AS varchar(19)), 1, 10)" + condicoes +
           "    AND " + ControleProducao("COALESCE((SELECT pc.utiliza_controle_producao"
                                        " FROM verto_pcp.parametros pc"
                                        " WHERE pc.codigo_empresa = :codigo_empresa), 0)",
                                        "t", "'A', 'S'") +
           "  ) o"
           " ORDER BY o.parte, " + NulosPorUltimo("o.prioridade") + ", "
           + NulosPorUltimo("o.prioridade_producao") + ", o.id_tabela_pcp, o.id_item_tabela_pcp";
}

// Every active item for the product of every active order of the line, of the process, visible
// in the current shift and allowed by the production control of the line's company (letter "A"
// or "S"); by order priority, item priority and label day (today when empty). No date condition.
QString Comandos::PrioridadeOP()
{
    return "SELECT " + IdNoveDigitos("t") + " AS id_tabela_pcp, t.prioridade,"
           "       SUBSTR(CAST(COALESCE(i.data_etiqueta, {hoje}) AS varchar(19)), 1, 10) || ' 00:00:00'"
           "       AS data_etiqueta_dia,"
           "       i.id_item_tabela_pcp,"
           "       CASE WHEN t.data_programacao IS NULL THEN 1 ELSE 0 END AS generica,"
           "       i.data_etiqueta, t.descricao"
           "  FROM verto_pcp.tabela_pcp t"
           "  JOIN verto_pcp.item_tabela_pcp i ON i.id_tabela_pcp = t.id_tabela_pcp"
           "  JOIN verto_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
           "  LEFT JOIN verto_pcp.linha_producao lp ON lp.id_linha_producao = t.id_linha_producao"
           "  LEFT JOIN verto_pcp.parametros p ON p.codigo_empresa = lp.codigo_empresa"
           " WHERE t.id_linha_producao = :id_linha_producao"
           "   AND t.situacao = 'A' AND i.situacao = 'A'"
           "   AND pr.codigo_produto = " + ProdutoInformado +
           "   AND " + RegraProcesso("i") +
           "   AND " + VisivelNoTurno("t", ":id_linha_producao") +
           "   AND " + ControleProducao("COALESCE(p.utiliza_controle_producao, 0)", "t", "'A', 'S'") +
           " ORDER BY " + NulosPorUltimo("t.prioridade") + ", " + NulosPorUltimo("i.prioridade_producao")
           + ", data_etiqueta_dia, t.id_tabela_pcp, i.id_item_tabela_pcp";
}

// The candidate orders (:ordens) visible in the current shift, by order priority, each
// outer-joined with its items for :codigo_produto that are not concluded. When the line
// :id_linha_producao allows choosing the order (permite_selecionar_op = 1) every such item is
// joined; otherwise only the first one by order priority, then item priority, so that the other
// orders come without item. The item's own order id is the column id_tabela_pcp_1.
QString Comandos::OrdemProducao()
{
    const QString primeiroItem =
        "(SELECT i2.id_item_tabela_pcp"
        "   FROM verto_pcp.item_tabela_pcp i2"
        "   JOIN verto_pcp.tabela_pcp t2 ON t2.id_tabela_pcp = i2.id_tabela_pcp"
        "   JOIN verto_ven.produto p2 ON p2.sequencial_produto = i2.sequencial_produto"
        "  WHERE t2.id_tabela_pcp IN " + OrdensCandidatas +
        "    AND " + VisivelNoTurno("t2", "t2.id_linha_producao") +
        "    AND p2.codigo_produto = " + ProdutoInformado +
        "    AND i2.situacao <> 'C'"
        "  ORDER BY " + NulosPorUltimo("t2.prioridade") + ", t2.id_tabela_pcp, "
        + NulosPorUltimo("i2.prioridade_producao") + ", i2.id_item_tabela_pcp"
        "  LIMIT 1)";
    return "SELECT t.id_tabela_pcp,"
           "       CAST(t.id_tabela_pcp AS varchar(20)) || ' - ' || COALESCE(t.descricao, '') AS descricao,"
           "       t.operacao, it.id_item_tabela_pcp, it.situacao, it.codigo_produto,"
           "       it.prioridade_producao, it.id_tabela_pcp AS id_tabela_pcp_1, it.codigo_almoxarifado,"
           "       it.imprime_etiqueta_pallet, it.id_layout_etiqueta_pallet,"
           "       it.quantidade_produzida_pallet, it.unidade_produzida_pallet,"
           "       it.enderecar_automaticamente, it.id_endereco_almoxarifado, it.pallet_distinto,"
           "       it.exige_etiqueta_interna"
           "  FROM verto_pcp.tabela_pcp t"
           "  LEFT JOIN ("
           "   SELECT i.id_item_tabela_pcp, i.situacao, pr.codigo_produto, i.prioridade_producao,"
           "          i.id_tabela_pcp, m.codigo_almoxarifado, i.imprime_etiqueta_pallet,"
           "          i.id_layout_etiqueta_pallet, i.quantidade_produzida_pallet,"
           "          CASE WHEN i.unidade_produzida_pallet = 'C' THEN 'Cx' ELSE 'Kg' END"
           "          AS unidade_produzida_pallet,"
           "          COALESCE(i.enderecar_automaticamente, 0) AS enderecar_automaticamente,"
           "          i.id_endereco_almoxarifado, i.pallet_distinto, da.exige_etiqueta_interna"
           "     FROM verto_pcp.item_tabela_pcp i"
           "     JOIN verto_pcp.tabela_pcp o ON o.id_tabela_pcp = i.id_tabela_pcp"
           "     JOIN verto_ven.produto pr ON pr.sequencial_produto = i.sequencial_produto"
           "     LEFT JOIN verto_mat.material m ON m.id_material = pr.id_material"
           "     LEFT JOIN verto_ven.ordem_venda ov"
           "            ON ov.id_ordem_venda = COALESCE(o.id_ordem_venda, i.id_ordem_venda)"
           "     LEFT JOIN verto_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate"
           "    WHERE pr.codigo_produto = " + ProdutoInformado +
           "      AND i.situacao <> 'C'"
           "  ) it ON it.id_tabela_pcp = t.id_tabela_pcp"
           "     AND (COALESCE((SELECT lp.permite_selecionar_op FROM verto_pcp.linha_producao lp"
           "                     WHERE lp.id_linha_producao = :id_linha_producao), 0) = 1"
           "          OR it.id_item_tabela_pcp = " + primeiroItem + ")"
           " WHERE t.id_tabela_pcp IN " + OrdensCandidatas +
           "   AND " + VisivelNoTurno("t", "t.id_linha_producao") +
           " ORDER BY " + NulosPorUltimo("t.prioridade") + ", t.id_tabela_pcp, "
           + NulosPorUltimo("it.prioridade_producao") + ", it.id_item_tabela_pcp";
}

// The product :codigo_produto with its line, material and the material's layout, outer-joined
// with the item :id_item_tabela_pcp of the order :ordem_producao (lot parameter, sales order and
// slaughter destination outer-joined too), the item's state and process, and the label layouts
// (normal and reprocessing) of the first item of the order with the product; the row only when
// its origin (the order's with an item, else the product line's) is :origem.
QString Comandos::DetalhesProduto()
{
    return ValidadeItem() +
           "SELECT pr.sequencial_produto, pr.codigo_produto, pr.descricao, pr.codigo_barra,"
           "       pr.id_embalagem, pr.permite_peso_padrao, pr.tipo_peso_padrao,"
           "       COALESCE(pr.quantidade_embalagem, 0) AS quantidade_embalagem,"
           "       COALESCE(pr.embalagem_individual, 0) AS embalagem_individual,"
           "       COALESCE(pr.embalagem_coletiva, 0) AS embalagem_coletiva,"
           "       pr.especie_volume, COALESCE(pr.peso_liquido, 0) AS peso_liquido,"
           "       COALESCE(pr.peso_bruto, 0) AS peso_bruto, pr.tipo_classificacao,"
           "       pr.utiliza_gancheira, pr.tara_gancheira, pr.tara_carretilha,"
           "       pr.valida_producao_peso_padrao, pr.variacao_peso_padrao_minimo,"
           "       pr.variacao_peso_padrao_maximo, m.id_layout_exp, l.origem,"
           "       it.id_tabela_pcp, it.id_item_tabela_pcp,"
           "       COALESCE(t.id_ordem_venda, it.id_ordem_venda) AS id_ordem_venda,"
           "       it.data_producao, t.operacao,"
           "       COALESCE(it.qtd_minima_pecas, 0) AS qtd_minima_pecas,"
           "       COALESCE(it.qtd_maxima_pecas, 0) AS qtd_maxima_pecas,"
           "       it.quantidade_produzir * (1 + COALESCE(it.tolerancia, 0) / 100.0) AS quantidade_produzir,"
           "       COALESCE(it.dias_validade, pr.dias_validade) AS dias_validade,"
           "       COALESCE(it.tipo_unidade_medida, 'U') AS tipo_unidade_medida,"
           "       COALESCE(it.limite_minimo_peso, 0) AS limite_minimo_peso,"
           "       COALESCE(it.limite_maximo_peso, 0) AS limite_maximo_peso,"
           "       pl.numero_lote, pl.operacao AS operacao_lote, it.id_parametro_lote,"
           "       COALESCE(it.tara_ordem_producao, 0) AS tara_ordem_producao,"
           "       COALESCE(it.id_idioma, le.id_idioma) AS id_idioma,"
           "       vv.data_validade, it.data_etiqueta,"
           "       COALESCE(it.imprime_validade, 1) AS imprime_validade,"
           "       it.tara_embalagem AS tara_embalagem_Ordem, it.data_abate, it.dias_congelamento,"
           "       it.sexo, le.ativo,"
           "       it.situacao AS situacao_item, it.id_processo AS id_processo_item,"
           "       " + LayoutItemOrdem("id_layout_exp") + " AS id_layout_exp_ordem,"
           "       " + LayoutItemOrdem("id_layout_exp_reprocesso") + " AS id_layout_exp_reprocesso_ordem,"
           "       COALESCE(t.lote_abate_etiqueta, 0) AS LOTE_ABATE_ETIQUETA,"
           "       CASE WHEN t.operacao = 'P'"
           "             AND (pr.exige_etiqueta_interna = 1 OR da.exige_etiqueta_interna = 1)"
           "            THEN 1 ELSE 0 END AS EXIGE_ETIQUETA_INTERNA,"
           "       CASE WHEN COALESCE(pr.peso_bruto, 0) = 0 THEN 0"
           "            WHEN l.origem = 'T' THEN pr.peso_bruto * 0.1"
           "            WHEN it.id_item_tabela_pcp IS NOT NULL"
           "            THEN COALESCE(it.limite_minimo_peso, pr.peso_bruto"
           "                          - pr.peso_bruto * COALESCE(it.percentual_variacao_embalagem, 0) / 100.0)"
           "            ELSE pr.peso_bruto * 0.3 END AS limite_peso"
           "  FROM verto_ven.produto pr"
           "  JOIN verto_ven.linha l ON l.id_linha = pr.id_linha"
           "  JOIN verto_mat.material m ON m.id_material = pr.id_material"
           "  LEFT JOIN verto_ven.layout_exp le ON le.id_layout_exp = m.id_layout_exp"
           "  LEFT JOIN verto_pcp.item_tabela_pcp it"
           "         ON it.sequencial_produto = pr.sequencial_produto"
           "        AND it.id_tabela_pcp = :ordem_producao"
           "        AND it.id_item_tabela_pcp = :id_item_tabela_pcp"
           "  LEFT JOIN verto_pcp.tabela_pcp t ON t.id_tabela_pcp = it.id_tabela_pcp"
           "  LEFT JOIN verto_pcp.parametro_lote pl ON pl.id_parametro_lote = it.id_parametro_lote"
           "  LEFT JOIN verto_ven.ordem_venda ov"
           "         ON ov.id_ordem_venda = COALESCE(t.id_ordem_venda, it.id_ordem_venda)"
           "  LEFT JOIN verto_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate"
           "  LEFT JOIN v_validade vv ON vv.id_item_tabela_pcp = it.id_item_tabela_pcp"
           " WHERE pr.codigo_produto = " + ProdutoInformado +
           "   AND CASE WHEN it.id_item_tabela_pcp IS NULL THEN l.origem ELSE t.origem END"
           "       = CAST(:origem AS varchar(1))";
}

