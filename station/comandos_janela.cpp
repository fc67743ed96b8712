// Statement texts of the station window: the line list with its fixed row "TODAS", the user's
// Aplipack lines, the line's processes, the workstation scale parameters, the day's grid rows and
// the error table.
#include "comandos_estacao.h"

#include <QStringList>

namespace {

// Lines the connected user may work on: active, automated, of a permitted company, assigned.
QString FiltroLinhasUsuario()
{
    // The fragment brings its own WHERE and the alias lp, so a statement that appends it must name
    // linha_producao lp, have no WHERE yet, and add further conditions with AND. Company
    // permission and line assignment must both hold: a line assigned to the user in a company not
    // permitted stays out, and so does an unassigned line of a permitted company.
    return " WHERE lp.ativa = 1 "
           "   AND lp.utiliza_esteira_automatizada = 1 "
           "   AND lp.codigo_empresa IN (SELECT ep.codigo_empresa FROM verto.empresas_permitidas ep "
           "                              WHERE ep.usuario = TRIM({usuario})) "
           "   AND lp.id_linha_producao IN (SELECT ul.id_linha_producao "
           "                                  FROM verto_pcp.usuario_linha_producao ul "
           "                                 WHERE ul.usuario = TRIM({usuario}))";
}

// Stock-entry, tare and weight columns of an audit row joined with pre-label, product and entry;
// the box string the row was written for.
QString ColunasGrade()
{
    // Relies on the aliases pa, pe, le and pr that MainTable joins. A product tare other than 0
    // wins over the entry's tara_total, and the same CASE stands in tara and in peso, so the two
    // must change together. The entry's peso is net: with le.peso 20, no product tare and
    // tara_total 1.5, the row shows tara 1.5, peso 21.5 and peso_liquido 20. Without an entry,
    // tara and peso are null, while peso_liquido falls back to the pre-label's weight and op to
    // the audit row's order.
    return "CAST(pa.id_pre_etiqueta AS varchar(20)) AS id_pre_etiqueta, pa.id_linha_producao, "
           "pa.data_criacao, pa.mensagem_erro AS mensagem, le.data_etiqueta, "
           "COALESCE(le.id_tabela_pcp, pa.id_tabela_pcp) AS op, le.numero_caixa, "
           "CASE WHEN COALESCE(pr.tara_producao, 0) <> 0 THEN pr.tara_producao "
           "     ELSE le.tara_total END AS tara, "
           "le.peso + CASE WHEN COALESCE(pr.tara_producao, 0) <> 0 THEN pr.tara_producao "
           "               ELSE le.tara_total END AS peso, "
           "COALESCE(le.peso, pe.peso_liquido) AS peso_liquido, pr.codigo_produto, "
           "pr.descricao AS descproduto, le.quantidade AS qtd_pecas, pa.string_plc ";
}

// The rows PROPRIAS as a condition; none when there are none.
QString CondicaoProprias(const QList<qint64>& proprias)
{
    // An empty list must add nothing, since IN () with no values is not valid SQL.
    if (proprias.isEmpty())
        return {};
    // The ids go into the text as digits, not as parameters, so the statement's text changes with
    // the list.
    QStringList ids;
    for (const qint64 id : proprias)
        ids.append(QString::number(id));
    // Starts with OR because it extends the line condition inside the parentheses of
    // AuditoriaDiaLinha. The ids 12 and 15 give OR pa.id_producao_automatica IN (12, 15).
    return "        OR pa.id_producao_automatica IN (" + ids.join(", ") + ") ";
}

// The rows the grid shows: automatic rows of an existing pre-label and rows whose pre-label does
// not exist, of the day (from :data_criacao up to :data_seguinte) and the line (all lines for
// 0), and the rows PROPRIAS, between the ids :id_posterior_a and :id_anterior_a, the newest
// :limite of them.
QString AuditoriaDiaLinha(const QList<qint64>& proprias)
{
    // The outer parentheses around the line condition and the OR of CondicaoProprias keep the day
    // and the id bounds in force for the station's own rows too; without them an own row of
    // another day would show. The day is half open, so a row at 00:00 of the next day belongs to
    // that day, and both id bounds are exclusive. NOT EXISTS also holds for a null
    // id_pre_etiqueta, so audit rows without a pre-label are shown. LIMIT follows the descending
    // order, which makes it keep the newest rows.
    return "SELECT pa.* FROM verto_pcp.producao_automatica pa "
           " WHERE pa.data_criacao >= :data_criacao AND pa.data_criacao < :data_seguinte "
           "   AND pa.id_producao_automatica > :id_posterior_a "
           "   AND pa.id_producao_automatica < :id_anterior_a "
           "   AND (((pa.id_linha_producao = :id_linha_producao OR :id_linha_producao = 0) "
           "         AND (pa.origem_automatica = 1 "
           "              OR NOT EXISTS (SELECT 1 FROM verto_pcp.pre_etiqueta pe "
           "                              WHERE pe.id_pre_etiqueta = pa.id_pre_etiqueta))) "
           + CondicaoProprias(proprias) +
           "       ) "
           " ORDER BY pa.id_producao_automatica DESC LIMIT :limite";
}

// One code of the error table with its description and up to two example readings.
struct TErroTabela {
    // Also the sort key of ListError. The codes share a prefix and have four digits, so sorting
    // them as text gives the numeric order.
    const char* codigo;
    const char* descricao;
    // A null pointer here or in exemplo2 becomes an SQL NULL through Literal, not an empty text.
    const char* exemplo1;
    const char* exemplo2;
};

// Letters mark the places of the fields, so this is a pattern shared by several codes and not the
// reading of a real box.
const char* const LEITURA_PESADA = "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g";
const char* const STRING_PESADA = "CCCCCCCCCSSSSSSSSSSTPP%12345g";

// The position of an entry does not matter, as ListError sorts by code. Texts are written plainly,
// apostrophes included, because Literal does the quoting.
const TErroTabela TABELA_ERROS[] = {
    {"ERROR_0001", "Não leitura de pré-etiqueta na balança",
     "CB1_Balanza = 0000000000000000000000 Peso = 12345g", "0000000000000000000000%12345g"},
    {"ERROR_0002", "Não leitura de peso na balança", "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g",
     "CCCCCCCCCSSSSSSSSSSTPP%00000g"},
    {"ERROR_0003", "Peso fora do range ou diferente com o primário", LEITURA_PESADA, STRING_PESADA},
    {"ERROR_0004", "Código não gerado no encaixotamento (Caixa não existe)", LEITURA_PESADA, STRING_PESADA},
    {"ERROR_0005", "Código com etiqueta de caixa gerada (Caixa já utilizada)", LEITURA_PESADA, STRING_PESADA},
    {"ERROR_0006", "Código sem ordem de produção", LEITURA_PESADA, "CCCCCCCCCSSSSSSSSSSTPP"},
    {"ERROR_0007", "Peso médio não coincide com pesagem", LEITURA_PESADA, STRING_PESADA},
    {"ERROR_0008", "Peso abaixo do permitido", LEITURA_PESADA, STRING_PESADA},
    {"ERROR_0009", "Peso acima do permitido", LEITURA_PESADA, STRING_PESADA},
    {"ERROR_0010", "ERROR_0010: Não leitura de quantidade de peças", LEITURA_PESADA,
     "CCCCCCCCCSSSSSSSSSST00%12345g"},
    {"ERROR_0011", "Quantidade de peças abaixo do permitido", nullptr, nullptr},
    {"ERROR_0012", "Quantidade de peças acima do permitido", nullptr, nullptr},
    {"ERROR_0013", "Quantidade de OP acima do permitido", nullptr, nullptr},
    {"ERROR_0014", "Linha de produção não está ativa ou não pertence a linha automática", nullptr, nullptr},
    {"ERROR_0015", "Utilização de peso padrão fora do limite mínimo e máximo permitidos", nullptr, nullptr},
    {"ERROR_0016", "Item já concluído!", nullptr, nullptr},
    {"ERROR_0017",
     "Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria "
     "prima que entrou na produção!",
     nullptr, nullptr},
    {"ERROR_0018", "Coleta de amostra não realizada!", nullptr, nullptr},
    {"ERROR_0019", "Layout de etiqueta com diferença no tamanho de caracteres permitidos.", nullptr, nullptr},
    {"ERROR_0020", "Caixa selecionada para Coleta de Amostra.", nullptr, nullptr},
    {"ERROR_0021", "O.P já atingiu a quantidade de peso programada para este produto.", nullptr, nullptr},
    {"ERROR_0022", "Falta pesar o restante da O.P", nullptr, nullptr},
    {"ERROR_9992", "Erro na impressão da etiqueta testeira", nullptr, nullptr},
    {"ERROR_9993", "Erro ao montar estrutura de leitura: Quantidade de tag's divergente", nullptr, nullptr},
    {"ERROR_9994", "Erro ao buscar nomes da tag's na tabela de parâmetros", nullptr, nullptr},
    {"ERROR_9995", "Tag referente ao servidor divergente ou não parametrizada", nullptr, nullptr},
    {"ERROR_9996", "Tag referente ao identificador de leitura divergente ou não parametrizada", nullptr, nullptr},
    {"ERROR_9997", "Tag referente aos dados da balança divergente ou não parametrizada", nullptr, nullptr},
    {"ERROR_9998", "Tag referente a confirmação de leitura divergente ou não parametrizada", nullptr, nullptr},
    {"ERROR_9999", "Erro geral", nullptr, nullptr},
};

// A text literal of the statement; null for none.
QString Literal(const char* texto)
{
    // Doubles each apostrophe so that it does not end the SQL literal: the description with
    // "tag's" goes out as tag''s. A null pointer gives the bare word NULL, without quotes, so the
    // column is null.
    return texto ? "'" + QString(texto).replace("'", "''") + "'" : QString("NULL");
}

} // namespace

// The fixed row is returned even to a user without lines, so a non-empty result does not prove
// that the user has one. Its id 0 is the value that MainTable takes as every line.
QString Comandos::Empresa()
{
    // UNION ALL pairs the columns by position and takes the names from this first SELECT, so a
    // column added or moved must change at the same place in both halves. ORDER BY 3 is descricao
    // and sorts the whole union, which puts TODAS at its alphabetical place among the lines and
    // not necessarily first.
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
    // The supplier condition can start with AND because the filter before it already opened the
    // WHERE. There is no fixed row here, so an empty result means that the user has no such line.
    return "SELECT lp.id_linha_producao, lp.codigo_empresa, lp.descricao, lp.timeout_pesagem, "
           "       lp.host_automatizacao, lp.port_automatizacao "
           "  FROM verto_pcp.linha_producao lp"
           + FiltroLinhasUsuario() + " AND lp.fornecedor_esteira_automat = 'Aplipack' "
           " ORDER BY lp.descricao";
}

QString Comandos::Processo()
{
    // Any pesagem_entrada other than 'A', null included, is described as Manual. The final filter
    // admits only 'M', so descricao_pesagem_saida is Manual in every row returned. The subquery
    // counts the process itself and also processes of the line that the filter leaves out: a
    // process alone in its group gives 1, two that share a group give 2 each, and a null agrupar
    // gives 0, since null equals nothing. A sibling therefore exists from 2 upwards.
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
    // Nothing limits or orders the result, so a station with more than one row in the company gets
    // them in no fixed order.
    return "SELECT * FROM verto_pcp.parametro_balanca "
           " WHERE estacao = :NOME_ESTACAO AND codigo_empresa = :CODIGO_EMPRESA";
}

// The ids in PROPRIAS widen only the line condition; an empty list leaves the plain choice by day
// and line.
QString Comandos::MainTable(const QList<qint64>& proprias)
{
    // The limit is applied inside the subquery, so the joins work on the chosen audit rows only,
    // and LEFT JOIN keeps those that have no pre-label, entry or product. The entry is joined only
    // when the pre-label exists: a row whose pre-label is gone shows no entry data even if it
    // carries an id_lote_entrada, and no product either, as that is reached through the entry. The
    // order is repeated here because a join does not promise to keep the order of its subquery.
    return "SELECT pa.id_producao_automatica, " + ColunasGrade()
           + "  FROM (" + AuditoriaDiaLinha(proprias) + ") pa "
             "  LEFT JOIN verto_pcp.pre_etiqueta pe ON pe.id_pre_etiqueta = pa.id_pre_etiqueta "
             "  LEFT JOIN verto_pcp.lote_entrada le ON le.id_lote_entrada = pa.id_lote_entrada "
             "        AND pe.id_pre_etiqueta IS NOT NULL "
             "  LEFT JOIN verto_ven.produto pr ON pr.sequencial_produto = le.sequencial_produto "
             " ORDER BY pa.id_producao_automatica DESC";
}

// Builds the rows from TABELA_ERROS as literals, so the statement reads no table and takes no
// parameters.
QString Comandos::ListError()
{
    QStringList linhas;
    // Each entry becomes a SELECT of its own with the same four columns in the same order, as the
    // union needs.
    for (const TErroTabela& erro : TABELA_ERROS)
        linhas.append("SELECT " + Literal(erro.codigo) + " AS codigo, " + Literal(erro.descricao)
                      + " AS descricao, " + Literal(erro.exemplo1) + " AS exemplo1, "
                      + Literal(erro.exemplo2) + " AS exemplo2");
    // The separator stands only between the SELECTs, and the single ORDER BY after the last one
    // sorts the whole union by codigo, so ERROR_0022 comes right before ERROR_9992.
    return linhas.join(" UNION ALL ") + " ORDER BY 1";
}
