// Statements of box numbers and packaging data: factory code and number format, tare of the
// product and its packaging, piece control of slaughter destinations.
#include "comandos_estacao.h"

QString Comandos::FabricaLinha()
{
    // No row comes back for an unknown line, and a null code for a line that has none, so the
    // caller has to tell the two apart.
    return "SELECT codigo_fabrica FROM verto_pcp.linha_producao "
           " WHERE id_linha_producao = :id_linha_producao";
}

QString Comandos::ParametroNumeroEtiqueta()
{
    // The LEFT JOIN keeps the parameter row when the company is missing; only sif is null then.
    return "SELECT pne.*, e.sif "
           "  FROM verto_pcp.parametro_numero_etiqueta pne "
           "  LEFT JOIN verto_fis.empresa e ON e.codigo_empresa = pne.codigo_empresa "
           " WHERE pne.codigo_empresa = :codigo_empresa";
}

QString Comandos::Tara()
{
    // Zero counts as not set here: an order tare of 0 or null gives way to the packaging's weight,
    // and that to 0. With order tare 0 and e.peso 0.5 the result is 0.5; with order tare 0.3 it is
    // 0.3. The term is spliced in twice below, so PESO_EMBALAGEM and the amount subtracted in
    // tara_embalagem stay equal.
    const QString pesoEmbalagem = "CASE WHEN COALESCE(i.tara_ordem_producao, 0) <> 0 "
                                  "     THEN i.tara_ordem_producao ELSE COALESCE(e.peso, 0) END";
    // Both LEFT JOINs keep the product's row when it has no packaging or the item id matches
    // nothing. Unlike the order tare, an item's tara_embalagem of 0 is used as it is; only null
    // leads to the calculated tare.
    return "SELECT COALESCE(e.utiliza_embalagem_plastica, 0) AS utiliza_embalagem_plastica, "
           "       COALESCE(e.peso_embalagem_plastica, 0) AS peso_embalagem_plastica, "
           "       " + pesoEmbalagem + " AS PESO_EMBALAGEM, "
           "       COALESCE(p.quantidade_embalagem, 0) AS quantidade_embalagem, "
           "       COALESCE(p.embalagem_individual, 0) AS embalagem_individual, "
           "       COALESCE(p.embalagem_coletiva, 0) AS embalagem_coletiva, "
           "       COALESCE(i.tara_embalagem, 0) + COALESCE(i.tara_ordem_producao, 0) AS tara_embalagem_prg, "
           "       COALESCE(i.tara_embalagem, "
           "                {verto_ven.peso_bruto_produto}(p.sequencial_produto, 0, CAST(:p_qtd_pc AS numeric), 1, "
           "                                               i.tara_ordem_producao) - " + pesoEmbalagem + ") "
           "         AS tara_embalagem, "
           "       {verto_ven.peso_bruto_produto}(p.sequencial_produto, 0, CAST(:p_qtd_pc AS numeric), 1, 0) "
           "         AS TARA_TOTAL "
           "  FROM verto_ven.produto p "
           "  LEFT JOIN verto_ven.embalagem e ON e.id_embalagem = p.id_embalagem "
           "  LEFT JOIN verto_pcp.item_tabela_pcp i ON i.id_item_tabela_pcp = :id_item_tabela_pcp "
           " WHERE p.codigo_produto = :codigo_produto";
}

QString Comandos::DestinoAbateOrdemVenda()
{
    // Inner join: a sales order without a destination gives no row, not a null flag.
    return "SELECT d.utiliza_controle_peca AS UTILIZA_CONTROLE_PECA "
           "  FROM verto_ven.ordem_venda ov "
           "  JOIN verto_pec.destino_abate d ON d.id_destino_abate = ov.id_destino_abate "
           " WHERE ov.id_ordem_venda = :id_ordem_venda";
}

QString Comandos::DestinoAbateMercadoInterno()
{
    // Several destinations can match; the order by id keeps the first row the same from call to
    // call.
    return "SELECT d.utiliza_controle_peca AS UTILIZA_CONTROLE_PECA "
           "  FROM verto_pec.destino_abate d "
           " WHERE d.mercado_interno = 1 AND d.tipo_destino = 'D' "
           " ORDER BY d.id_destino_abate";
}
