// Statement texts of the station's queries. The window and the reading thread prepare the same
// texts, each on its own connection. Parameters and result columns are named in each comment.
#pragma once

#include <QList>
#include <QString>

namespace Comandos {

// --- box registration ---------------------------------------------------------------------
// :id_pre_etiqueta -> QTDE: success audit rows with a stock entry of that pre-label.
QString CaixaUtilizada();
// :id_pre_etiqueta -> one row: id_pre_etiqueta, id_linha_producao, amostra, data_coleta_amostra,
// codigo_empresa (of the pre-label's line; null when the pre-label or its line is missing),
// qtde_utilizada (as CaixaUtilizada), versao_cadastros, data_servidor.
QString PreEtiquetaCaixa();
// :id_alfa -> id_pre_etiqueta, id_linha_producao, amostra, data_coleta_amostra of the pre-label
// with that alphanumeric code.
QString PreEtiquetaAlfa();
// :id_linha_producao -> the line when active, automated, of a permitted company and the
// connected user is linked to a line: id_linha_producao, codigo_empresa, descricao,
// codigo_almoxarifado_producao, fornecedor_esteira_automat, utiliza_esteira_automatizada,
// id_layout_pre_etq_produto, id_layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
// desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino,
// informar_qtde_pecas, possui_etapas_producao, localiza_op_said_prod_codbarra,
// identifica_produto_produzir, permite_alt_dt_impres_sd_prd, id_layout_etq_entrada_desossa,
// id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
// port_automatizacao.
QString LinhaProducao();
// :codigo_empresa -> the plant parameters joined with the company's box-number parameters and
// company: producao, reprocessamento, reclassificacao, hora_inicio_dia, informar_layout_reprocesso, tara_carretilha, tara_gancheira,
// utiliza_controle_producao, id_tabela_pcp, habilitado_ue, imprime_empresa, sif,
// formato_numero_caixa.
QString Parametros();
// :ID_ITEM_TABELA_PCP, :CODIGO_PRODUTO -> QUANTIDADE_PC_RESTANTE, the pieces the raw material
// that entered the order still allows.
QString ValidarEtiqueta();
// Stock entry row of a stored box; parameters named after the columns.
QString InsereLoteEntrada();
// Audit row; :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,
// :string_plc, :mensagem_erro, :id_tabela_pcp (data_criacao and usuario_criacao set by the
// statement); returns id_producao_automatica, which is PROXIMOID (an expression drawing it) or,
// when that is empty, :id_producao_automatica.
QString InsereProducaoAutomatica(const QString& proximoId);
// A stored box in one statement: its stock entry (the parameters of InsereLoteEntrada, the id
// drawn by PROXIMOLOTE), its success audit row (id drawn by PROXIMAAUDITORIA; :id_pre_etiqueta,
// :string_plc, :mensagem_erro, :id_tabela_pcp_auditoria; line and production day of the entry)
// and, when :fecha_item is 1, the closing of item :id_item_fechar of product
// :sequencial_produto_fechar (:codigo_produto) once the entries, this one included, make its
// planned quantity (:por_unidade 1: counted in boxes, 0: in weight). Returns id_lote_entrada and
// id_producao_automatica.
QString GravaCaixa(const QString& proximoLote, const QString& proximaAuditoria);

// --- production order choice ---------------------------------------------------------------
// :codigo_produto, :id_linha_producao, :codigo_empresa, :data, :id_processo -> id_tabela_pcp
// (nine-digit text), id_item_tabela_pcp, generica, id_linha_producao, data_etiqueta.
QString OrdemProducaoDefault();
// :codigo_produto, :id_linha_producao, :id_processo -> id_tabela_pcp (nine-digit text),
// prioridade, data_etiqueta_dia, id_item_tabela_pcp, generica, data_etiqueta, descricao.
QString PrioridadeOP();
// :ordens (TextoListaNumeros), :codigo_produto, :id_linha_producao (for permite_selecionar_op)
// -> the candidate orders :ordens with their items (columns in the order choice).
QString OrdemProducao();
// :ordem_producao, :id_item_tabela_pcp, :codigo_produto, :origem -> the product with the item,
// its state (situacao_item, id_processo_item) and the order's label layouts
// (id_layout_exp_ordem, id_layout_exp_reprocesso_ordem; the material's is id_layout_exp, with
// ativo).
QString DetalhesProduto();
// The item's closing once the box stored makes its planned quantity: with :fecha_item = 1, the
// item :id_item_fechar (:sequencial_produto_fechar) of product :codigo_produto is concluded when
// what it produced, in boxes (:por_unidade = 1) or in weight, from its running totals plus
// ACRESCIMO (an SQL term), reaches the quantity planned; CONDICAO narrows it further.
QString FechaItemProduzido(const QString& acrescimo = {}, const QString& condicao = {});

// --- separation lots of export destinations -------------------------------------------------
// :id_tabela_pcp, :sequencial_produto -> the slaughter destination of the order's item of that
// product (no row without a sales order): id_destino_abate, sigla, utiliza_separacao_lote,
// qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote (days), coleta_primeira_caixa_lote,
// coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote, coleta_ultima_caixa_lote,
// utiliza_coleta_lote, id_familia, quantidade_produzir (kg: the item's quantity, times the
// product's net weight unless the item counts weight "P"), controle_lote_por_op.
QString DestinoOP();
// :data_lote: holds the lot decisions of that production day until the transaction ends.
QString BloqueiaDiaLote();
// :id_lote_separacao (0: the latest lot of :data_producao and :sequencial_produto) -> the lot:
// id_lote_separacao, codigo_empresa, data_lote, sequencial_produto, sequencia_lote,
// peso_limite_lote, peso_produzido, total_amostras, situacao.
QString LoteSeparacao();
// :id_lote_separacao -> qtd_amostras, the lot's pre-labels taken as samples.
QString PreEtiquetaQtdAmostra();
// :id_lote_separacao -> over every pre-label of the lot, whatever order or line put it there:
// TOTAL_PESO_LIQUIDO, ULTIMA_SEQUENCIA, TOTAL_AMOSTRA_AUTOMATICA, MEDIA_PESO_LIQUIDO (2 decimals)
// and ULTIMA_CRIACAO (the latest data_criacao); nulls when the lot has none.
QString TotaisLoteSeparacao();
// :SEQUENCIAL_PRODUTO, :ID_PRE_ETIQUETA, :ID_TABELA_PCP (0 matches every value), :DATA_PRODUCAO
// -> the pre-labels in the lots of that production day whose order has an item of the lot's
// product with a destination, latest lot and latest pre-label first: every pre-label column, per
// lot over those rows TOTAL_PESO_LIQUIDO, ULTIMA_SEQUENCIA, TOTAL_AMOSTRA_AUTOMATICA and
// MEDIA_PESO_LIQUIDO (2 decimals); DATA_LOTE, sequencia_lote, QTDE_MAXIMA_KG_LOTE,
// QTDE_CAIXA_COLETA_LOTE, ETIQUETA_LOTE (the lot's label text), codigo_produto, descricao,
// HORA_CRIACAO ("HH:MM"), DESCRICAO_AMOSTRA, ETIQUETA (product code in 9 and pre-label in 10
// digits).
QString PreEtiqueta();
// :sequencial_produto, :id_linha_producao, :id_destino_abate, :data_producao -> the line's orders
// programmed for that day with an item of the product for that destination, none of whose
// pre-labels of the product closed its lots: ID_TABELA_PCP, descricao, prioridade,
// data_fechamento, data_encerramento, situacao_op, quantidade_produzir, programado_op,
// qtde_maxima_kg_lote, peso_liquido (weighed into lots), RESTANTE.
QString BuscaOPAtiva();
// :id_lote_separacao, :peso_produzido, :situacao.
QString AtualizaLoteSeparacao();
// :id_lote_separacao: the lot is closed ("F").
QString FechaLoteSeparacao();
// :data_lote -> sequencia_lote, the highest of that day's lots (any product); null when none.
QString UltimaSequenciaLote();
// A new open lot; parameters named after the columns.
QString InsereLoteSeparacao();
// :id_pre_etiqueta: weight, lot, sequence and sample marks of the pre-label; parameters named
// after the columns.
QString AtualizaPreEtiquetaLote();

// --- box numbers ---------------------------------------------------------------------------
// :id_linha_producao -> codigo_fabrica.
QString FabricaLinha();
// :codigo_empresa -> every column of the company's box-number parameters, sif, imprime_empresa.
QString ParametroNumeroEtiqueta();

// --- packaging data ------------------------------------------------------------------------
// :p_qtd_pc, :id_item_tabela_pcp, :codigo_produto -> utiliza_embalagem_plastica,
// peso_embalagem_plastica, PESO_EMBALAGEM, quantidade_embalagem, embalagem_individual,
// embalagem_coletiva, tara_embalagem_prg, tara_embalagem, TARA_TOTAL.
QString Tara();
// :id_ordem_venda -> UTILIZA_CONTROLE_PECA of the sales order's slaughter destination.
QString DestinoAbateOrdemVenda();
// -> UTILIZA_CONTROLE_PECA of the domestic-market slaughter destinations.
QString DestinoAbateMercadoInterno();

// --- scales of the plain reader line --------------------------------------------------------
// :NOME_ESTACAO, :CODIGO_EMPRESA -> the workstation's default scale item: DESCRICAO_BALANCA,
// ID_BALANCA, ID_PARAMETRO_BALANCA_ITEM, PORTA, ID_PARAMETRO_BALANCA, PADRAO, CODIGO_EMPRESA,
// NOME_MODELO_BALANCA.
QString Balanca();
// :NOME_ESTACAO, :CODIGO_EMPRESA -> one row per distinct PORTA of the workstation's scale items,
// by PORTA, the network scales (no PORTA) last: PORTA, ID_PARAMETRO_BALANCA_ITEM (the smallest).
QString ListaBalanca();

// --- the Asuan PLC ---------------------------------------------------------------------------
// :codigo_empresa, :estacao -> plc_comunicacao, plc_tag_server, plc_tag_identificador,
// plc_tag_read_item1, plc_tag_write_item1 of the workstation's scale parameters.
QString ParametrosPLC();

// --- station window --------------------------------------------------------------------------
// -> the fixed row "TODAS" (id 0) and the connected user's active automated lines of permitted
// companies, by description: id_linha_producao, codigo_empresa, descricao,
// codigo_almoxarifado_producao, fornecedor_esteira_automat, utiliza_esteira_automatizada,
// id_layout_pre_etq_produto, layout_pre_etq_quantidade, tipo_processo, codigo_fabrica,
// desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino,
// informar_qtde_pecas, possui_etapas_producao, localiza_op_said_prod_codbarra,
// identifica_produto_produzir, permite_alt_dt_impres_sd_prd, id_layout_etq_entrada_desossa,
// id_layout_pre_etq_erro, imprime_etiqueta_erro, timeout_pesagem, host_automatizacao,
// port_automatizacao.
QString Empresa();
// -> the user's Aplipack lines: id_linha_producao, codigo_empresa, descricao, timeout_pesagem,
// host_automatizacao, port_automatizacao.
QString ValidaTodasLinhasAplipack();
// :ID_LINHA_PRODUCAO -> the line's processes weighed manually at the output, by sequence.
QString Processo();
// :NOME_ESTACAO, :CODIGO_EMPRESA -> the workstation scale parameters.
QString ParametrosProducao();
// :data_criacao (the day at 00:00), :data_seguinte (the next day), :id_linha_producao (0: all),
// :id_posterior_a and :id_anterior_a (only the audit rows between those two ids), :limite
// -> the newest :limite of the day's audit rows, newest first: id_producao_automatica,
// id_pre_etiqueta (text), id_linha_producao, data_criacao, mensagem, data_etiqueta, op,
// numero_caixa, tara, peso, peso_liquido, codigo_produto, descproduto, qtd_pecas, string_plc.
// The rows PROPRIAS (ids of rows this station wrote that carry another line) are the line's too.
QString MainTable(const QList<qint64>& proprias = {});
// -> the fixed rows of the error table report, by code: codigo, descricao, exemplo1 and
// exemplo2 (null when the code has no example reading).
QString ListError();

} // namespace Comandos
