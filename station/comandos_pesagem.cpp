// Statements of the workstation's devices: the plain reader line's default scale and scale ports,
// and the tag names of an Asuan PLC.
#include "comandos_estacao.h"

// Both joins are inner, so a default item whose balanca row or parameter header is missing yields
// no row, just like a station without a default scale.
QString Comandos::Balanca()
{
    return "SELECT b.descricao_balanca AS \"DESCRICAO_BALANCA\", b.id_balanca AS \"ID_BALANCA\","
           "       pb.id_parametro_balanca_item AS \"ID_PARAMETRO_BALANCA_ITEM\", pb.porta AS \"PORTA\","
           "       pb.id_parametro_balanca AS \"ID_PARAMETRO_BALANCA\", pb.padrao AS \"PADRAO\","
           "       p.codigo_empresa AS \"CODIGO_EMPRESA\", b.nome_modelo_balanca AS \"NOME_MODELO_BALANCA\""
           "  FROM verto_pcp.parametro_balanca_item pb"
           "  JOIN verto_pcp.balanca b ON b.id_balanca = pb.id_balanca"
           "  JOIN verto_pcp.parametro_balanca p ON p.id_parametro_balanca = pb.id_parametro_balanca"
           " WHERE pb.padrao = 1 AND p.codigo_empresa = :CODIGO_EMPRESA AND p.estacao = :NOME_ESTACAO"
           " ORDER BY pb.padrao DESC";
}

QString Comandos::ListaBalanca()
{
    // Grouping by port folds several items on one port into a single row that carries the lowest
    // item id: items 7 and 9 on the same port come back once, with 7. Items with a null port form
    // one group, which the CASE puts last.
    return "SELECT pb.porta AS \"PORTA\", MIN(pb.id_parametro_balanca_item) AS \"ID_PARAMETRO_BALANCA_ITEM\""
           "  FROM verto_pcp.parametro_balanca_item pb"
           "  JOIN verto_pcp.parametro_balanca p ON p.id_parametro_balanca = pb.id_parametro_balanca"
           " WHERE p.codigo_empresa = :CODIGO_EMPRESA AND p.estacao = :NOME_ESTACAO"
           " GROUP BY pb.porta"
           " ORDER BY CASE WHEN pb.porta IS NULL THEN 1 ELSE 0 END, pb.porta";
}

QString Comandos::ParametrosPLC()
{
    // The station is bound here as :estacao, while the two scale statements call it :NOME_ESTACAO,
    // so binding code can't be shared unchanged.
    return "SELECT plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1"
           "  FROM verto_pcp.parametro_balanca"
           " WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao";
}
