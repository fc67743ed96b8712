-- Demo plant of the automated production station.
--
-- One company, three automated lines (a Torfresma conveyor, a plain serial reader with a network
-- scale and an Asuan PLC), three products with their packaging and label layout, one production
-- order per line for today, unused pre-labels and the workstation's scale and printer settings.
-- On line 1 the second product (12346) prints with a field-list layout, and the third (12347) is
-- sold to an export destination that packs it in lots of 200 kg, with the first box of each lot
-- and one more at its end taken as samples.
-- The loader binds :usuario (the session user, in capitals), :estacao (the workstation name, in
-- capitals) and :hoje (today, YYYY-MM-DD 00:00:00). Every row has a fixed key, so running the
-- script again inserts nothing and only moves the demo orders to today.

-- Company and the user's access to it.
INSERT INTO verto_fis.empresa (codigo_empresa, razao_social, sif)
VALUES (1, 'FRIGORIFICO DEMONSTRACAO LTDA', '1234')
ON CONFLICT DO NOTHING;

INSERT INTO verto.empresas_permitidas (usuario, codigo_empresa)
VALUES (:usuario, 1)
ON CONFLICT DO NOTHING;

-- Plant settings.
INSERT INTO verto.config_verto (id_config_verto, utiliza_rendimento)
VALUES (1, 0)
ON CONFLICT DO NOTHING;

-- Movement types of production, reprocessing and reclassification.
INSERT INTO verto_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie)
VALUES (1, 'PRODUCAO', 'PRD'),
       (2, 'REPROCESSAMENTO', 'REP'),
       (3, 'RECLASSIFICACAO', 'RCL')
ON CONFLICT DO NOTHING;

INSERT INTO verto_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao)
VALUES (1, 1, 'ESTOQUE DE PRODUTO ACABADO')
ON CONFLICT DO NOTHING;

INSERT INTO verto_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque)
VALUES (1, 30)
ON CONFLICT DO NOTHING;

-- Plant parameters (no day start, no default order) and box number format (eight digits).
INSERT INTO verto_pcp.parametros (codigo_empresa, producao, reprocessamento, reclassificacao, hora_inicio_dia,
                                  utiliza_controle_producao, id_tabela_pcp, informar_layout_reprocesso,
                                  tara_carretilha, tara_gancheira, habilitado_ue)
VALUES (1, 1, 2, 3, NULL, 0, NULL, 0, 0, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO verto_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa)
VALUES (1, NULL, 0)
ON CONFLICT DO NOTHING;

-- Label layouts: the box label (1) and the label of a refused box (2), ZPL for 203, 300 and 600 dpi.
INSERT INTO verto_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta,
                                  layout_etiqueta_300dpi, layout_etiqueta_600dpi, id_idioma)
VALUES (1, 'ETIQUETA DE CAIXA DEMONSTRACAO',
        'SELECT le.numero_caixa AS "NUMERO_CAIXA", p.codigo_produto AS "CODIGO_PRODUTO", p.descricao AS "DESCRICAO", le.peso AS "PESO", le.data_producao AS "DATA_PRODUCAO", le.data_validade AS "DATA_VALIDADE" FROM verto_pcp.lote_entrada le JOIN verto_ven.produto p ON p.sequencial_produto = le.sequencial_produto WHERE le.numero_caixa = :NUMERO_CAIXA',
        1, 1,
        '^XA^CI28^PW800^LL560^FO40,30^A0N,45,45^FD<<DESCRICAO>>^FS^FO40,100^A0N,35,35^FDPRODUTO <<CODIGO_PRODUTO>>^FS^FO40,150^A0N,35,35^FDPESO LIQUIDO <<PESO>> KG^FS^FO40,260^BY3^BCN,160,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ',
        '^XA^CI28^PW1200^LL840^FO60,45^A0N,68,68^FD<<DESCRICAO>>^FS^FO60,150^A0N,53,53^FDPRODUTO <<CODIGO_PRODUTO>>^FS^FO60,225^A0N,53,53^FDPESO LIQUIDO <<PESO>> KG^FS^FO60,390^BY4^BCN,240,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ',
        '^XA^CI28^PW2400^LL1680^FO120,90^A0N,135,135^FD<<DESCRICAO>>^FS^FO120,300^A0N,105,105^FDPRODUTO <<CODIGO_PRODUTO>>^FS^FO120,450^A0N,105,105^FDPESO LIQUIDO <<PESO>> KG^FS^FO120,780^BY8^BCN,480,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ',
        14)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta,
                                  layout_etiqueta_300dpi, layout_etiqueta_600dpi, id_idioma)
VALUES (2, 'ETIQUETA DE CAIXA RECUSADA',
        'SELECT pa.id_producao_automatica AS "ID_PRODUCAO_AUTOMATICA", pa.mensagem_erro AS "MENSAGEM_ERRO", pa.string_plc AS "STRING_PLC" FROM verto_pcp.producao_automatica pa WHERE CAST(pa.id_producao_automatica AS varchar(20)) = :NUMERO_CAIXA',
        1, 1,
        '^XA^CI28^PW800^LL560^FO40,30^A0N,50,50^FDCAIXA RECUSADA^FS^FO40,100^A0N,30,30^FB720,4,0,L,0^FD<<MENSAGEM_ERRO>>^FS^FO40,250^A0N,25,25^FB720,2,0,L,0^FD<<STRING_PLC>>^FS^FO40,330^BY3^BCN,120,Y,N,N^FD<<ID_PRODUCAO_AUTOMATICA>>^FS^XZ',
        '^XA^CI28^PW1200^LL840^FO60,45^A0N,75,75^FDCAIXA RECUSADA^FS^FO60,150^A0N,45,45^FB1080,4,0,L,0^FD<<MENSAGEM_ERRO>>^FS^FO60,375^A0N,38,38^FB1080,2,0,L,0^FD<<STRING_PLC>>^FS^FO60,495^BY4^BCN,180,Y,N,N^FD<<ID_PRODUCAO_AUTOMATICA>>^FS^XZ',
        '^XA^CI28^PW2400^LL1680^FO120,90^A0N,150,150^FDCAIXA RECUSADA^FS^FO120,300^A0N,90,90^FB2160,4,0,L,0^FD<<MENSAGEM_ERRO>>^FS^FO120,750^A0N,75,75^FB2160,2,0,L,0^FD<<STRING_PLC>>^FS^FO120,990^BY8^BCN,360,Y,N,N^FD<<ID_PRODUCAO_AUTOMATICA>>^FS^XZ',
        14)
ON CONFLICT DO NOTHING;

-- A field-list layout (3): one ZPL command per record, the fields evaluated by the database over
-- its data query; line 1's second product (12346) prints with it.
INSERT INTO verto_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, id_idioma)
VALUES (3, 'ETIQUETA DE CAIXA EM CAMPOS',
        'SELECT le.numero_caixa AS "NUMERO_CAIXA", p.descricao AS "DESCRICAO", le.peso AS "PESO", le.data_producao AS "DATA_PRODUCAO" FROM verto_pcp.lote_entrada le JOIN verto_ven.produto p ON p.sequencial_produto = le.sequencial_produto WHERE le.numero_caixa = :NUMERO_CAIXA',
        1, 0, 14)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)
VALUES (31, 3, 1, 0),
       (32, 3, 2, 0),
       (33, 3, 3, 0),
       (34, 3, 4, 0),
       (35, 3, 5, 0)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio)
VALUES (311, 31, 1, 'C', NULL, NULL, '^XA^PW800^LL560', 0),
       (321, 32, 1, 'C', NULL, NULL, '^FO40,30^A0N,45,45^FD', 0),
       (322, 32, 2, 'V', NULL, NULL, 'DESCRICAO', 1),
       (323, 32, 3, 'C', NULL, NULL, '^FS', 0),
       (331, 33, 1, 'C', NULL, NULL, '^FO40,100^A0N,35,35^FDPESO LIQUIDO ', 0),
       (332, 33, 2, 'V', 'FM9G990D000', NULL, 'PESO', 1),
       (333, 33, 3, 'C', NULL, NULL, ' KG^FS', 0),
       (341, 34, 1, 'C', NULL, NULL, '^FO40,150^A0N,35,35^FDPRODUZIDO EM ', 0),
       (342, 34, 2, 'V', 'DD/MM/YYYY', NULL, 'DATA_PRODUCAO', 1),
       (343, 34, 3, 'C', NULL, NULL, '^FS', 0),
       (351, 35, 1, 'C', NULL, NULL, '^FO40,260^BY3^BCN,160,Y,N,N^FD', 0),
       (352, 35, 2, 'V', NULL, NULL, 'NUMERO_CAIXA', 1),
       (353, 35, 3, 'C', NULL, NULL, '^FS^XZ', 0)
ON CONFLICT DO NOTHING;

-- Packaging, product line, material and products.
INSERT INTO verto_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (1, 'CAIXA DE PAPELAO 20 KG', 0.8, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.linha (id_linha, descricao, origem)
VALUES (1, 'CORTES BOVINOS', 'P')
ON CONFLICT DO NOTHING;

INSERT INTO verto_mat.material (id_material, codigo_empresa, descricao, codigo_almoxarifado, id_layout_exp)
VALUES (1, 1, 'CORTES BOVINOS DESOSSADOS', 1, 1)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.produto (sequencial_produto, codigo_produto, descricao, id_linha, id_material, id_embalagem,
                               unidade_medida, permite_peso_padrao, quantidade_embalagem, embalagem_individual,
                               embalagem_coletiva, peso_liquido, peso_bruto, tara_producao, utiliza_gancheira,
                               dias_validade, calcula_validade_sobre, exige_etiqueta_interna)
VALUES (1, '12345', 'CONTRA FILE BOVINO CONGELADO', 1, 1, 1, 'KG', 0, 1, 0, 0, 20, 20.8, 0, 0, 365, 'E', 0),
       (2, '12346', 'ALCATRA BOVINA CONGELADA', 1, 1, 1, 'KG', 0, 1, 0, 0, 20, 20.8, 0, 0, 365, 'E', 0),
       (3, '12347', 'PICANHA BOVINA CONGELADA', 1, 1, 1, 'KG', 0, 1, 0, 0, 20, 20.8, 0, 0, 365, 'E', 0)
ON CONFLICT DO NOTHING;

-- Automated lines, the user's access to them and their processes weighed by hand at the exit.
INSERT INTO verto_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, utiliza_esteira_automatizada,
                                      fornecedor_esteira_automat, host_automatizacao, port_automatizacao,
                                      timeout_pesagem, tipo_processo, codigo_fabrica, codigo_almoxarifado_producao,
                                      id_layout_pre_etq_erro, imprime_etiqueta_erro, desativar_controle_pc_produz,
                                      permite_selecionar_op)
VALUES (1, 1, 'LINHA 1 - TORFRESMA', 1, 1, 'Torfresma', '127.0.0.1', 9101, 7000, 'D', '7', 1, 2, 1, 0, 0),
       (2, 1, 'LINHA 2 - LEITOR SERIAL', 1, 1, 'Serial', NULL, NULL, 7000, 'D', '8', 1, 2, 1, 0, 0),
       (3, 1, 'LINHA 3 - ASUAN', 1, 1, 'Asuan', NULL, NULL, 7000, 'D', '9', 1, 2, 1, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO verto_pcp.usuario_linha_producao (usuario, id_linha_producao)
VALUES (:usuario, 1),
       (:usuario, 2),
       (:usuario, 3)
ON CONFLICT DO NOTHING;

INSERT INTO verto_pcp.processo (id_processo, codigo_empresa, descricao_processo)
VALUES (1, 1, 'EMBALAGEM LINHA 1'),
       (2, 1, 'EMBALAGEM LINHA 2'),
       (3, 1, 'EMBALAGEM LINHA 3')
ON CONFLICT DO NOTHING;

INSERT INTO verto_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia,
                                               pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta,
                                               codigo_almoxarifado)
VALUES (1, 1, 1, 1, 'M', 'M', 'EMBALAGEM', 1, 1),
       (2, 2, 2, 1, 'M', 'M', 'EMBALAGEM', 1, 1),
       (3, 3, 3, 1, 'M', 'M', 'EMBALAGEM', 1, 1)
ON CONFLICT DO NOTHING;

-- The export destination of line 1's third product: lots of 200 kg a day, a new lot after an
-- hour without boxes, the first box of each lot and the box that reaches 200 kg set aside as
-- samples.
INSERT INTO verto_pec.destino_abate (id_destino_abate, descricao, sigla, tipo_destino, mercado_interno,
                                     utiliza_separacao_lote, controle_lote_por_op, qtde_maxima_kg_lote,
                                     formatacao_lote, tempo_parada_lote, utiliza_coleta_lote,
                                     coleta_primeira_caixa_lote, coleta_ultima_caixa_lote,
                                     coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote)
VALUES (1, 'EXPORTACAO ESTADOS UNIDOS', 'EUA', 'E', 0, 1, 0, 200, NULL, 0.0416667, 1, 1, 0, 1, 1)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.ordem_venda (id_ordem_venda, codigo_empresa, codigo_cliente, id_destino_abate)
VALUES (1, 1, NULL, 1)
ON CONFLICT DO NOTHING;

-- One production order per line programmed for today, with an item for each product.
INSERT INTO verto_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, data_programacao,
                                  prioridade, situacao, origem, operacao)
VALUES (1, 1, 1, 'OP DEMONSTRACAO LINHA 1', :hoje, 1, 'A', 'P', 'P'),
       (2, 1, 2, 'OP DEMONSTRACAO LINHA 2', :hoje, 1, 'A', 'P', 'P'),
       (3, 1, 3, 'OP DEMONSTRACAO LINHA 3', :hoje, 1, 'A', 'P', 'P')
ON CONFLICT DO NOTHING;

INSERT INTO verto_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao,
                                       prioridade_producao, id_processo, quantidade_produzir, quantidade_produzida,
                                       tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas,
                                       imprime_validade, id_layout_exp, id_ordem_venda)
VALUES (11, 1, 1, 'A', 1, 1, 10000, 0, 0, 'U', 0, 99, 1, 1, NULL),
       (12, 1, 2, 'A', 2, 1, 10000, 0, 0, 'U', 0, 99, 1, 3, NULL),
       (13, 1, 3, 'A', 3, 1, 10000, 0, 0, 'U', 0, 99, 1, 1, 1),
       (21, 2, 1, 'A', 1, 2, 10000, 0, 0, 'U', 0, 99, 1, 1, NULL),
       (22, 2, 2, 'A', 2, 2, 10000, 0, 0, 'U', 0, 99, 1, 1, NULL),
       (23, 2, 3, 'A', 3, 2, 10000, 0, 0, 'U', 0, 99, 1, 1, NULL),
       (31, 3, 1, 'A', 1, 3, 10000, 0, 0, 'U', 0, 99, 1, 1, NULL),
       (32, 3, 2, 'A', 2, 3, 10000, 0, 0, 'U', 0, 99, 1, 1, NULL),
       (33, 3, 3, 'A', 3, 3, 10000, 0, 0, 'U', 0, 99, 1, 1, NULL)
ON CONFLICT DO NOTHING;

-- Unused pre-labels of the two lines.
INSERT INTO verto_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, amostra)
VALUES (1001, 'PE01001', 1, 'N'),
       (1002, 'PE01002', 1, 'N'),
       (1003, 'PE01003', 1, 'N'),
       (1004, 'PE01004', 1, 'N'),
       (1005, 'PE01005', 1, 'N'),
       (1006, 'PE01006', 1, 'N'),
       (1007, 'PE01007', 1, 'N'),
       (1008, 'PE01008', 1, 'N'),
       (1009, 'PE01009', 1, 'N'),
       (1010, 'PE01010', 1, 'N'),
       (1011, 'PE01011', 1, 'N'),
       (1012, 'PE01012', 1, 'N'),
       (1013, 'PE01013', 1, 'N'),
       (1014, 'PE01014', 1, 'N'),
       (1015, 'PE01015', 1, 'N'),
       (1016, 'PE01016', 1, 'N'),
       (1017, 'PE01017', 1, 'N'),
       (1018, 'PE01018', 1, 'N'),
       (1019, 'PE01019', 1, 'N'),
       (1020, 'PE01020', 1, 'N'),
       (2001, 'PE02001', 2, 'N'),
       (2002, 'PE02002', 2, 'N'),
       (2003, 'PE02003', 2, 'N'),
       (2004, 'PE02004', 2, 'N'),
       (2005, 'PE02005', 2, 'N'),
       (2006, 'PE02006', 2, 'N'),
       (2007, 'PE02007', 2, 'N'),
       (2008, 'PE02008', 2, 'N'),
       (2009, 'PE02009', 2, 'N'),
       (2010, 'PE02010', 2, 'N')
ON CONFLICT DO NOTHING;

-- Pre-labels of line 3, the PLC line (30001 to 30100).
WITH RECURSIVE numero (id) AS (SELECT 30001 UNION ALL SELECT id + 1 FROM numero WHERE id < 30100)
INSERT INTO verto_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, amostra)
SELECT id, 'PE' || CAST(id AS varchar(10)), 3, 'N' FROM numero WHERE id > 0
ON CONFLICT DO NOTHING;

-- More pre-labels of line 1, so that the demo conveyor can run for a good while (1021 to 9999).
WITH RECURSIVE numero (id) AS (SELECT 1021 UNION ALL SELECT id + 1 FROM numero WHERE id < 9999)
INSERT INTO verto_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, amostra)
SELECT id, 'PE0' || CAST(id AS varchar(10)), 1, 'N' FROM numero WHERE id > 0
ON CONFLICT DO NOTHING;

-- The workstation's scale model, device settings and default network scale.
INSERT INTO verto_pcp.balanca (id_balanca, descricao_balanca, nome_modelo_balanca, rotina, forma_envio_peso,
                               posicao_inicio_seq_pesagem, tamanho_seq_pesagem)
VALUES (1, 'BALANCA DE DEMONSTRACAO', 'GENERICA', 'G', 0, 0, 0)
ON CONFLICT DO NOTHING;

-- The barcode reader is the serial port COM1 (the configuration file's [portas] section names its
-- device); the scale sends <STX>, the stability character (E: stable) and the weight in grams as
-- six digits, then <ETX>, and is reached over TCP.
INSERT INTO verto_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, porta_impressora_1,
                                         resolucao_impressora_zebra, porta_leitor, bits_segundos_leitor,
                                         bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor,
                                         string_fim_leitor, sleep, inicio_string, fim_string, posicoes_estab,
                                         caracter_estab, posicoes_peso, tamanho_string, numero_decimais,
                                         utiliza_estabilizacao_balanca, quantidade_verificacao_peso,
                                         plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1,
                                         plc_tag_write_item1)
VALUES (1, 1, :estacao, 'GENERICA', '127.0.0.1:9100', '1', 'COM1', 9600, 8, 1, 'NENHUM', 'NENHUM',
        '
', 0, 2, 3, 1, 'E', 2, 6, 3, 1, 1,
        'MODBUS', '127.0.0.1:9103', 'ASUAN.DTR', 'ASUAN.DADOS', 'ASUAN.DSR')
ON CONFLICT DO NOTHING;

INSERT INTO verto_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao,
                                              comunicacao, ip, ip_porta, detectar_porta_serial, tamanho_buffer)
VALUES (1, 1, 1, 1, 'I', '127.0.0.1', 9102, 0, 7)
ON CONFLICT DO NOTHING;

-- A demo created on an earlier day still has its orders today.
UPDATE verto_pcp.tabela_pcp
   SET data_programacao = :hoje
 WHERE id_tabela_pcp IN (1, 2, 3);

-- A demo created before line 1's third product went to export sells it there too, and one made
-- before the field-list layout prints its second product with it.
UPDATE verto_pcp.item_tabela_pcp
   SET id_ordem_venda = 1
 WHERE id_item_tabela_pcp = 13;

UPDATE verto_pcp.item_tabela_pcp
   SET id_layout_exp = 3
 WHERE id_item_tabela_pcp = 12;
