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
-- script again inserts nothing: it only moves the demo orders to today and brings the box labels,
-- the field-list layout and the products' GTINs up to date.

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
-- The box label is the plant's shipping label (100 x 100 mm): the company and its inspection (SIF)
-- number, product code and description, net weight, tare and gross weight, pieces, the lot (for a
-- box of an export destination its separation lot in the destination's format and its sequence in
-- the lot, found through the box's success audit row and pre-label; for any other box the day's lot
-- of the product on the line), production and expiry dates, the box number, and a GS1-128 barcode (FNC1
-- and the Application Identifiers (01) GTIN-14, (3103) net weight in kg with 3 decimals, (11)
-- production date, (17) expiry date and (21) the box number as serial) with its text under it. The
-- refused box's label shows the error, the gross weight the box string held, the string itself and
-- the line that read the box, with the pre-label's line beside it when that is another.
-- Their data queries compose every text the label prints in SQL that both databases run. Running
-- the script again brings both layouts up to date.
INSERT INTO verto_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta,
                                  layout_etiqueta_300dpi, layout_etiqueta_600dpi, id_idioma)
VALUES (1, 'ETIQUETA DE CAIXA DEMONSTRACAO',
        'SELECT c.numero_caixa AS "NUMERO_CAIXA", c.codigo_produto AS "CODIGO_PRODUTO", c.descricao AS "DESCRICAO", c.gtin AS "GTIN", c.empresa AS "EMPRESA", c.sif AS "SIF", c.lote AS "LOTE", c.pecas AS "PECAS", CAST(c.liquido / 1000 AS varchar(10)) || '','' || SUBSTR(CAST(1000 + c.liquido % 1000 AS varchar(10)), 2, 3) AS "PESO_LIQUIDO", CAST(c.tara / 1000 AS varchar(10)) || '','' || SUBSTR(CAST(1000 + c.tara % 1000 AS varchar(10)), 2, 3) AS "TARA", CAST((c.liquido + c.tara) / 1000 AS varchar(10)) || '','' || SUBSTR(CAST(1000 + (c.liquido + c.tara) % 1000 AS varchar(10)), 2, 3) AS "PESO_BRUTO", SUBSTR(CAST(1000000 + c.liquido AS varchar(10)), 2, 6) AS "PESO_GS1", SUBSTR(c.producao, 9, 2) || ''/'' || SUBSTR(c.producao, 6, 2) || ''/'' || SUBSTR(c.producao, 1, 4) AS "PRODUCAO", SUBSTR(c.validade, 9, 2) || ''/'' || SUBSTR(c.validade, 6, 2) || ''/'' || SUBSTR(c.validade, 1, 4) AS "VALIDADE", SUBSTR(c.producao, 3, 2) || SUBSTR(c.producao, 6, 2) || SUBSTR(c.producao, 9, 2) AS "PRODUCAO_GS1", SUBSTR(c.validade, 3, 2) || SUBSTR(c.validade, 6, 2) || SUBSTR(c.validade, 9, 2) AS "VALIDADE_GS1" FROM (SELECT le.numero_caixa, p.codigo_produto, p.descricao, p.codigo_barra AS gtin, e.razao_social AS empresa, le.codigo_sif AS sif, COALESCE({verto_pcp.pkg_lote_separacao.etiqueta_lote}(ls.data_lote, p.codigo_produto, ls.sequencia_lote, da.formatacao_lote) || '' SEQ '' || CAST(pe.sequencia_etiqueta AS varchar(10)), {verto_pcp.pkg_lote_separacao.etiqueta_lote}(le.data_producao, p.codigo_produto, le.id_linha_producao, CAST(NULL AS varchar(1)))) AS lote, CAST(le.quantidade AS integer) AS pecas, CAST(ROUND(le.peso * 1000) AS integer) AS liquido, CAST(ROUND(COALESCE(le.tara_total, 0) * 1000) AS integer) AS tara, CAST(le.data_producao AS varchar(19)) AS producao, CAST(le.data_validade AS varchar(19)) AS validade FROM verto_pcp.lote_entrada le JOIN verto_ven.produto p ON p.sequencial_produto = le.sequencial_produto LEFT JOIN verto_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao LEFT JOIN verto_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa LEFT JOIN verto_pcp.producao_automatica pa ON pa.id_lote_entrada = le.id_lote_entrada AND pa.mensagem_erro = ''Gerado Lote Entrada'' LEFT JOIN verto_pcp.pre_etiqueta pe ON pe.id_pre_etiqueta = pa.id_pre_etiqueta LEFT JOIN verto_pcp.lote_separacao ls ON ls.id_lote_separacao = pe.id_lote_separacao LEFT JOIN verto_pcp.item_tabela_pcp it ON it.id_item_tabela_pcp = le.id_item_tabela_pcp LEFT JOIN verto_ven.ordem_venda ov ON ov.id_ordem_venda = it.id_ordem_venda LEFT JOIN verto_pec.destino_abate da ON da.id_destino_abate = ov.id_destino_abate WHERE le.numero_caixa = :NUMERO_CAIXA) c',
        1, 1,
        '^XA^CI28^PW800^LL800^FO30,25^A0N,28,28^FB560,1,0,L,0^FD<<EMPRESA>>^FS^FO30,60^A0N,24,24^FDPRODUTO <<CODIGO_PRODUTO>>^FS^FO610,15^GB160,90,3^FS^FO610,28^A0N,26,26^FB160,1,0,C,0^FDS.I.F.^FS^FO610,60^A0N,34,34^FB160,1,0,C,0^FD<<SIF>>^FS^FO30,120^A0N,42,42^FB740,2,0,L,0^FD<<DESCRICAO>>^FS^FO30,220^GB740,3,3^FS^FO30,240^A0N,30,30^FDPESO LIQUIDO^FS^FO300,232^A0N,44,44^FD<<PESO_LIQUIDO>> KG^FS^FO30,290^A0N,26,26^FDTARA <<TARA>> KG^FS^FO400,290^A0N,26,26^FDPESO BRUTO <<PESO_BRUTO>> KG^FS^FO30,330^A0N,26,26^FDPECAS <<PECAS>>^FS^FO400,330^A0N,26,26^FDLOTE <<LOTE>>^FS^FO30,370^A0N,26,26^FDPRODUCAO <<PRODUCAO>>^FS^FO400,370^A0N,26,26^FDVALIDADE <<VALIDADE>>^FS^FO30,410^A0N,26,26^FDCAIXA <<NUMERO_CAIXA>>^FS^FO30,450^GB740,3,3^FS^FO48,480^BY2^BCN,210,N,N,N^FD>;>801<<GTIN>>3103<<PESO_GS1>>11<<PRODUCAO_GS1>>17<<VALIDADE_GS1>>21<<NUMERO_CAIXA>>^FS^FO30,710^A0N,24,20^FB740,1,0,C,0^FD(01)<<GTIN>>(3103)<<PESO_GS1>>(11)<<PRODUCAO_GS1>>(17)<<VALIDADE_GS1>>(21)<<NUMERO_CAIXA>>^FS^XZ',
        '^XA^CI28^PW1200^LL1200^FO45,38^A0N,42,42^FB840,1,0,L,0^FD<<EMPRESA>>^FS^FO45,90^A0N,36,36^FDPRODUTO <<CODIGO_PRODUTO>>^FS^FO915,22^GB240,135,4^FS^FO915,42^A0N,39,39^FB240,1,0,C,0^FDS.I.F.^FS^FO915,90^A0N,51,51^FB240,1,0,C,0^FD<<SIF>>^FS^FO45,180^A0N,63,63^FB1110,2,0,L,0^FD<<DESCRICAO>>^FS^FO45,330^GB1110,4,4^FS^FO45,360^A0N,45,45^FDPESO LIQUIDO^FS^FO450,348^A0N,66,66^FD<<PESO_LIQUIDO>> KG^FS^FO45,435^A0N,39,39^FDTARA <<TARA>> KG^FS^FO600,435^A0N,39,39^FDPESO BRUTO <<PESO_BRUTO>> KG^FS^FO45,495^A0N,39,39^FDPECAS <<PECAS>>^FS^FO600,495^A0N,39,39^FDLOTE <<LOTE>>^FS^FO45,555^A0N,39,39^FDPRODUCAO <<PRODUCAO>>^FS^FO600,555^A0N,39,39^FDVALIDADE <<VALIDADE>>^FS^FO45,615^A0N,39,39^FDCAIXA <<NUMERO_CAIXA>>^FS^FO45,675^GB1110,4,4^FS^FO72,720^BY3^BCN,315,N,N,N^FD>;>801<<GTIN>>3103<<PESO_GS1>>11<<PRODUCAO_GS1>>17<<VALIDADE_GS1>>21<<NUMERO_CAIXA>>^FS^FO45,1065^A0N,36,30^FB1110,1,0,C,0^FD(01)<<GTIN>>(3103)<<PESO_GS1>>(11)<<PRODUCAO_GS1>>(17)<<VALIDADE_GS1>>(21)<<NUMERO_CAIXA>>^FS^XZ',
        '^XA^CI28^PW2400^LL2400^FO90,75^A0N,84,84^FB1680,1,0,L,0^FD<<EMPRESA>>^FS^FO90,180^A0N,72,72^FDPRODUTO <<CODIGO_PRODUTO>>^FS^FO1830,45^GB480,270,9^FS^FO1830,84^A0N,78,78^FB480,1,0,C,0^FDS.I.F.^FS^FO1830,180^A0N,102,102^FB480,1,0,C,0^FD<<SIF>>^FS^FO90,360^A0N,126,126^FB2220,2,0,L,0^FD<<DESCRICAO>>^FS^FO90,660^GB2220,9,9^FS^FO90,720^A0N,90,90^FDPESO LIQUIDO^FS^FO900,696^A0N,132,132^FD<<PESO_LIQUIDO>> KG^FS^FO90,870^A0N,78,78^FDTARA <<TARA>> KG^FS^FO1200,870^A0N,78,78^FDPESO BRUTO <<PESO_BRUTO>> KG^FS^FO90,990^A0N,78,78^FDPECAS <<PECAS>>^FS^FO1200,990^A0N,78,78^FDLOTE <<LOTE>>^FS^FO90,1110^A0N,78,78^FDPRODUCAO <<PRODUCAO>>^FS^FO1200,1110^A0N,78,78^FDVALIDADE <<VALIDADE>>^FS^FO90,1230^A0N,78,78^FDCAIXA <<NUMERO_CAIXA>>^FS^FO90,1350^GB2220,9,9^FS^FO144,1440^BY6^BCN,630,N,N,N^FD>;>801<<GTIN>>3103<<PESO_GS1>>11<<PRODUCAO_GS1>>17<<VALIDADE_GS1>>21<<NUMERO_CAIXA>>^FS^FO90,2130^A0N,72,60^FB2220,1,0,C,0^FD(01)<<GTIN>>(3103)<<PESO_GS1>>(11)<<PRODUCAO_GS1>>(17)<<VALIDADE_GS1>>(21)<<NUMERO_CAIXA>>^FS^XZ',
        14),
       (2, 'ETIQUETA DE CAIXA RECUSADA',
        'SELECT pa.id_producao_automatica AS "ID_PRODUCAO_AUTOMATICA", pa.mensagem_erro AS "MENSAGEM_ERRO", pa.string_plc AS "STRING_PLC", COALESCE(lr.descricao, lp.descricao) || CASE WHEN lr.id_linha_producao <> lp.id_linha_producao THEN '' (PRÉ-ETIQUETA DA '' || lp.descricao || '')'' ELSE '''' END AS "LINHA", SUBSTR(CAST(pa.data_criacao AS varchar(19)), 9, 2) || ''/'' || SUBSTR(CAST(pa.data_criacao AS varchar(19)), 6, 2) || ''/'' || SUBSTR(CAST(pa.data_criacao AS varchar(19)), 1, 4) || '' '' || SUBSTR(CAST(pa.data_criacao AS varchar(19)), 12, 5) AS "DATA_HORA", CASE WHEN LENGTH(pa.string_plc) > 25 THEN REPLACE(SUBSTR(pa.string_plc, 26), ''g'', '''') || '' g'' ELSE ''-'' END AS "PESO_LIDO" FROM verto_pcp.producao_automatica pa LEFT JOIN verto_pcp.linha_producao lp ON lp.id_linha_producao = pa.id_linha_producao LEFT JOIN verto_pcp.linha_producao lr ON lr.id_linha_producao = :ID_LINHA_PRODUCAO WHERE CAST(pa.id_producao_automatica AS varchar(20)) = :NUMERO_CAIXA',
        1, 1,
        '^XA^CI28^PW800^LL560^FO40,30^A0N,50,50^FDCAIXA RECUSADA^FS^FO40,95^A0N,26,26^FD<<LINHA>> - <<DATA_HORA>>^FS^FO40,140^A0N,30,30^FB720,3,0,L,0^FD<<MENSAGEM_ERRO>>^FS^FO40,250^A0N,30,30^FDPESO BRUTO LIDO <<PESO_LIDO>>^FS^FO40,295^A0N,25,25^FB720,2,0,L,0^FD<<STRING_PLC>>^FS^FO40,370^BY3^BCN,120,Y,N,N^FD<<ID_PRODUCAO_AUTOMATICA>>^FS^XZ',
        '^XA^CI28^PW1200^LL840^FO60,45^A0N,75,75^FDCAIXA RECUSADA^FS^FO60,142^A0N,39,39^FD<<LINHA>> - <<DATA_HORA>>^FS^FO60,210^A0N,45,45^FB1080,3,0,L,0^FD<<MENSAGEM_ERRO>>^FS^FO60,375^A0N,45,45^FDPESO BRUTO LIDO <<PESO_LIDO>>^FS^FO60,442^A0N,38,38^FB1080,2,0,L,0^FD<<STRING_PLC>>^FS^FO60,555^BY4^BCN,180,Y,N,N^FD<<ID_PRODUCAO_AUTOMATICA>>^FS^XZ',
        '^XA^CI28^PW2400^LL1680^FO120,90^A0N,150,150^FDCAIXA RECUSADA^FS^FO120,285^A0N,78,78^FD<<LINHA>> - <<DATA_HORA>>^FS^FO120,420^A0N,90,90^FB2160,3,0,L,0^FD<<MENSAGEM_ERRO>>^FS^FO120,750^A0N,90,90^FDPESO BRUTO LIDO <<PESO_LIDO>>^FS^FO120,885^A0N,75,75^FB2160,2,0,L,0^FD<<STRING_PLC>>^FS^FO120,1110^BY9^BCN,360,Y,N,N^FD<<ID_PRODUCAO_AUTOMATICA>>^FS^XZ',
        14)
ON CONFLICT (id_layout_exp) DO UPDATE
   SET descricao = excluded.descricao, sql = excluded.sql, ativo = excluded.ativo, novo_layout = excluded.novo_layout,
       layout_etiqueta = excluded.layout_etiqueta, layout_etiqueta_300dpi = excluded.layout_etiqueta_300dpi,
       layout_etiqueta_600dpi = excluded.layout_etiqueta_600dpi, id_idioma = excluded.id_idioma;

-- A field-list layout (3): one ZPL command per record, the fields evaluated by the database over
-- its data query; line 1's second product (12346) prints with it. Like the box label it carries the
-- company and its SIF number, the description, net weight, production and expiry dates, the
-- product's GTIN-14 and the box number as a barcode. Running the script again brings it up to date.
INSERT INTO verto_ven.layout_exp (id_layout_exp, descricao, sql, ativo, novo_layout, id_idioma)
VALUES (3, 'ETIQUETA DE CAIXA EM CAMPOS',
        'SELECT le.numero_caixa AS "NUMERO_CAIXA", p.descricao AS "DESCRICAO", le.peso AS "PESO", le.data_producao AS "DATA_PRODUCAO", le.data_validade AS "DATA_VALIDADE", p.codigo_barra AS "GTIN", le.codigo_sif AS "SIF", e.razao_social AS "EMPRESA" FROM verto_pcp.lote_entrada le JOIN verto_ven.produto p ON p.sequencial_produto = le.sequencial_produto LEFT JOIN verto_pcp.linha_producao lp ON lp.id_linha_producao = le.id_linha_producao LEFT JOIN verto_fis.empresa e ON e.codigo_empresa = lp.codigo_empresa WHERE le.numero_caixa = :NUMERO_CAIXA',
        1, 0, 14)
ON CONFLICT (id_layout_exp) DO UPDATE
   SET descricao = excluded.descricao, sql = excluded.sql, ativo = excluded.ativo, novo_layout = excluded.novo_layout,
       id_idioma = excluded.id_idioma;

INSERT INTO verto_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo)
VALUES (31, 3, 1, 0),
       (36, 3, 2, 0),
       (37, 3, 3, 0),
       (32, 3, 4, 0),
       (33, 3, 5, 0),
       (34, 3, 6, 0),
       (38, 3, 7, 0),
       (39, 3, 8, 0),
       (35, 3, 9, 0)
ON CONFLICT (id_layout_exp_registro) DO UPDATE
   SET id_layout_exp = excluded.id_layout_exp, ordem = excluded.ordem, fixo = excluded.fixo;

INSERT INTO verto_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho,
                                        conteudo, elimina_espaco_vazio)
VALUES (311, 31, 1, 'C', NULL, NULL, '^XA^CI28^PW800^LL800', 0),
       (361, 36, 1, 'C', NULL, NULL, '^FO30,25^A0N,28,28^FB560,1,0,L,0^FD', 0),
       (362, 36, 2, 'V', NULL, NULL, 'EMPRESA', 1),
       (363, 36, 3, 'C', NULL, NULL, '^FS', 0),
       (371, 37, 1, 'C', NULL, NULL, '^FO610,15^GB160,90,3^FS^FO610,28^A0N,26,26^FB160,1,0,C,0^FDS.I.F.^FS^FO610,60^A0N,34,34^FB160,1,0,C,0^FD', 0),
       (372, 37, 2, 'V', NULL, NULL, 'SIF', 1),
       (373, 37, 3, 'C', NULL, NULL, '^FS', 0),
       (321, 32, 1, 'C', NULL, NULL, '^FO30,120^A0N,42,42^FB740,2,0,L,0^FD', 0),
       (322, 32, 2, 'V', NULL, NULL, 'DESCRICAO', 1),
       (323, 32, 3, 'C', NULL, NULL, '^FS', 0),
       (331, 33, 1, 'C', NULL, NULL, '^FO30,240^A0N,35,35^FDPESO LIQUIDO ', 0),
       (332, 33, 2, 'V', 'FM9G990D000', NULL, 'PESO', 1),
       (333, 33, 3, 'C', NULL, NULL, ' KG^FS', 0),
       (341, 34, 1, 'C', NULL, NULL, '^FO30,300^A0N,30,30^FDPRODUZIDO EM ', 0),
       (342, 34, 2, 'V', 'DD/MM/YYYY', NULL, 'DATA_PRODUCAO', 1),
       (343, 34, 3, 'C', NULL, NULL, '^FS', 0),
       (381, 38, 1, 'C', NULL, NULL, '^FO400,300^A0N,30,30^FDVALIDADE ', 0),
       (382, 38, 2, 'V', 'DD/MM/YYYY', NULL, 'DATA_VALIDADE', 1),
       (383, 38, 3, 'C', NULL, NULL, '^FS', 0),
       (391, 39, 1, 'C', NULL, NULL, '^FO30,360^A0N,30,30^FDGTIN ', 0),
       (392, 39, 2, 'V', NULL, NULL, 'GTIN', 1),
       (393, 39, 3, 'C', NULL, NULL, '^FS', 0),
       (351, 35, 1, 'C', NULL, NULL, '^FO30,420^GB740,3,3^FS^FO60,460^BY3^BCN,200,Y,N,N^FD', 0),
       (352, 35, 2, 'V', NULL, NULL, 'NUMERO_CAIXA', 1),
       (353, 35, 3, 'C', NULL, NULL, '^FS^XZ', 0)
ON CONFLICT (id_layout_exp_campo) DO UPDATE
   SET id_layout_exp_registro = excluded.id_layout_exp_registro, ordem = excluded.ordem, tipo = excluded.tipo,
       formato = excluded.formato, tamanho = excluded.tamanho, conteudo = excluded.conteudo,
       elimina_espaco_vazio = excluded.elimina_espaco_vazio;

-- Packaging, product line, material and products; each product's GTIN-14 (codigo_barra) is that of
-- a variable-measure trade item (indicator digit 9), which the box label's barcode carries.
INSERT INTO verto_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica)
VALUES (1, 'CAIXA DE PAPELAO 20 KG', 0.8, 0, 0)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.linha (id_linha, descricao, origem)
VALUES (1, 'CORTES BOVINOS', 'P')
ON CONFLICT DO NOTHING;

INSERT INTO verto_mat.material (id_material, codigo_empresa, descricao, codigo_almoxarifado, id_layout_exp)
VALUES (1, 1, 'CORTES BOVINOS DESOSSADOS', 1, 1)
ON CONFLICT DO NOTHING;

INSERT INTO verto_ven.produto (sequencial_produto, codigo_produto, descricao, codigo_barra, id_linha, id_material,
                               id_embalagem, unidade_medida, permite_peso_padrao, quantidade_embalagem,
                               embalagem_individual, embalagem_coletiva, peso_liquido, peso_bruto, tara_producao,
                               utiliza_gancheira, dias_validade, calcula_validade_sobre, exige_etiqueta_interna)
VALUES (1, '12345', 'CONTRA FILE BOVINO CONGELADO', '97891234123452', 1, 1, 1, 'KG', 0, 1, 0, 0, 20, 20.8, 0, 0, 365, 'E', 0),
       (2, '12346', 'ALCATRA BOVINA CONGELADA', '97891234123469', 1, 1, 1, 'KG', 0, 1, 0, 0, 20, 20.8, 0, 0, 365, 'E', 0),
       (3, '12347', 'PICANHA BOVINA CONGELADA', '97891234123476', 1, 1, 1, 'KG', 0, 1, 0, 0, 20, 20.8, 0, 0, 365, 'E', 0)
ON CONFLICT (sequencial_produto) DO UPDATE
   SET codigo_barra = excluded.codigo_barra;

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
