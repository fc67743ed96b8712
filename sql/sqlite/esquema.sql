-- Production database of the automated production station, SQLite 3.
--
-- Each schema is a database file of its own, attached under the schema's name (verto,
-- verto_pcp, verto_ven, verto_fis, verto_mat, verto_pec) on every connection before this script
-- runs. Indexes and triggers live in the schema of their table. The stored routines are
-- application functions registered on each connection (database/rotinas_sqlite.cpp), which the
-- defaults and triggers below rely on. Running the script again changes nothing.
-- Dates and times are text in the form YYYY-MM-DD HH:MM:SS (a day is YYYY-MM-DD 00:00:00),
-- flags are the integers 0 and 1, sequences are rows of verto_pcp.sequencia.

-- ============================================================================================
-- Schema verto: session rows of the host, plant configuration, temporary lists, messages
-- ============================================================================================
-- Connection parameters written by the host before it hands over its session, kept per
-- connection: the view verto.verto_session shows and changes only the rows of the current
-- connection (verto__sessao()), so that two stations on one database folder never take each
-- other's parameters. Rows a connection left behind are removed a day later by the next one.
CREATE TABLE IF NOT EXISTS verto.verto_session_dados (
    id_verto_session                   INTEGER PRIMARY KEY,
    sessao                             INTEGER NOT NULL,
    name                               TEXT,
    c_value                            TEXT,
    n_value                            REAL,
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE INDEX IF NOT EXISTS verto.ix_verto_session_dados_sessao ON verto_session_dados (sessao);

CREATE VIEW IF NOT EXISTS verto.verto_session AS
SELECT id_verto_session, name, c_value, n_value
  FROM verto_session_dados
 WHERE sessao = verto__sessao();

CREATE TRIGGER IF NOT EXISTS verto.tg_verto_session_inclusao INSTEAD OF INSERT ON verto_session
BEGIN
    INSERT INTO verto_session_dados (sessao, name, c_value, n_value)
    VALUES (verto__sessao(), NEW.name, NEW.c_value, NEW.n_value);
END;

CREATE TRIGGER IF NOT EXISTS verto.tg_verto_session_exclusao INSTEAD OF DELETE ON verto_session
BEGIN
    DELETE FROM verto_session_dados WHERE id_verto_session = OLD.id_verto_session;
END;

-- The plant's configuration row, one column per setting.
CREATE TABLE IF NOT EXISTS verto.config_verto (
    id_config_verto                    INTEGER NOT NULL PRIMARY KEY,
    utiliza_rendimento                 INTEGER
);

-- Companies each database user may work with.
CREATE TABLE IF NOT EXISTS verto.empresas_permitidas (
    usuario                            TEXT NOT NULL,
    codigo_empresa                     INTEGER NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- The plant's wording of server errors: the first pattern found in an error text gives its message.
CREATE TABLE IF NOT EXISTS verto.mensagem_erro (
    id                                 INTEGER NOT NULL PRIMARY KEY,
    padrao                             TEXT,
    mensagem                           TEXT
);

-- Salted hash of the password that enables each database role.
CREATE TABLE IF NOT EXISTS verto.senha_papel (
    papel                              TEXT NOT NULL PRIMARY KEY,
    sal                                TEXT,
    hash                               TEXT
);

-- Versions of this schema applied to the database.
CREATE TABLE IF NOT EXISTS verto.versao_esquema (
    versao                             INTEGER NOT NULL PRIMARY KEY,
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Temporary IN-lists (rows of one key form a list), kept per connection: the view
-- verto.clausula_in shows and changes only the rows of the current connection (verto__sessao()),
-- so that two connections filling the same key never see each other's rows. Rows a connection
-- left behind are removed a day later by the next connection.
CREATE TABLE IF NOT EXISTS verto.clausula_in_dados (
    sessao                             INTEGER NOT NULL,
    chave                              INTEGER,
    numero                             REAL,
    data                               TEXT,
    caracter                           TEXT,
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

CREATE INDEX IF NOT EXISTS verto.ix_clausula_in_dados_sessao_chave ON clausula_in_dados (sessao, chave);

CREATE VIEW IF NOT EXISTS verto.clausula_in AS
SELECT chave, numero, data, caracter
  FROM clausula_in_dados
 WHERE sessao = verto__sessao();

CREATE TRIGGER IF NOT EXISTS verto.tg_clausula_in_inclusao INSTEAD OF INSERT ON clausula_in
BEGIN
    INSERT INTO clausula_in_dados (sessao, chave, numero, data, caracter)
    VALUES (verto__sessao(), NEW.chave, NEW.numero, NEW.data, NEW.caracter);
END;

CREATE TRIGGER IF NOT EXISTS verto.tg_clausula_in_exclusao INSTEAD OF DELETE ON clausula_in
BEGIN
    DELETE FROM clausula_in_dados
     WHERE sessao = verto__sessao() AND chave IS OLD.chave AND numero IS OLD.numero
       AND data IS OLD.data AND caracter IS OLD.caracter;
END;

-- ============================================================================================
-- Schema verto_fis: companies and accounting
-- ============================================================================================
-- Companies of the plant, with their inspection-service registration and logo.
CREATE TABLE IF NOT EXISTS verto_fis.empresa (
    codigo_empresa                     INTEGER NOT NULL PRIMARY KEY,
    razao_social                       TEXT,
    sif                                TEXT,
    logotipo                           BLOB
);

-- Accounting inconsistencies recorded for the operator's list.
CREATE TABLE IF NOT EXISTS verto_fis.inconsistencia_contabilizacao (
    id_inconsistencia_contabilizacao   INTEGER PRIMARY KEY,
    codigo_empresa                     INTEGER,
    data                               TEXT,
    chave                              TEXT,
    especie                            TEXT,
    documento                          TEXT,
    descricao_erro                     TEXT
);

-- Accounting inconsistencies found by a session and not yet recorded.
CREATE TABLE IF NOT EXISTS verto_fis.inconsistencia_pendente (
    id_inconsistencia_pendente         INTEGER PRIMARY KEY,
    sessao                             INTEGER,
    codigo_empresa                     INTEGER,
    data                               TEXT,
    chave                              TEXT,
    especie                            TEXT,
    documento                          TEXT,
    descricao_erro                     TEXT
);

-- ============================================================================================
-- Schema verto_mat: materials, stores and movement types
-- ============================================================================================
-- Stock movement types and their species (PRD production, REP reprocessing, RCL reclassification).
CREATE TABLE IF NOT EXISTS verto_mat.tipo_movimentacao (
    codigo_tipo_movimentacao           INTEGER NOT NULL PRIMARY KEY,
    descricao                          TEXT,
    codigo_especie                     TEXT
);

-- Stores (warehouses) of the companies.
CREATE TABLE IF NOT EXISTS verto_mat.almoxarifado (
    codigo_almoxarifado                INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    descricao                          TEXT
);

-- Materials: store and default label layout of the products made of them.
CREATE TABLE IF NOT EXISTS verto_mat.material (
    id_material                        INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    descricao                          TEXT,
    codigo_almoxarifado                INTEGER,
    id_layout_exp                      INTEGER
);

-- Material parameters per company.
CREATE TABLE IF NOT EXISTS verto_mat.parametro_materiais (
    codigo_empresa                     INTEGER NOT NULL PRIMARY KEY,
    dias_futuros_estoque               INTEGER
);

-- ============================================================================================
-- Schema verto_ven: products, packaging, sales orders and label layouts
-- ============================================================================================
-- Product lines and the origin of their products.
CREATE TABLE IF NOT EXISTS verto_ven.linha (
    id_linha                           INTEGER NOT NULL PRIMARY KEY,
    descricao                          TEXT,
    origem                             TEXT
);

-- Packagings: weight of the box and of a plastic inner pack.
CREATE TABLE IF NOT EXISTS verto_ven.embalagem (
    id_embalagem                       INTEGER NOT NULL PRIMARY KEY,
    descricao                          TEXT,
    peso                               REAL,
    utiliza_embalagem_plastica         INTEGER,
    peso_embalagem_plastica            REAL
);

-- Products: code, weights, tares, validity and standard-weight rules.
CREATE TABLE IF NOT EXISTS verto_ven.produto (
    sequencial_produto                 INTEGER NOT NULL PRIMARY KEY,
    codigo_produto                     TEXT,
    descricao                          TEXT,
    codigo_barra                       TEXT,
    id_linha                           INTEGER,
    id_material                        INTEGER,
    id_grupo                           INTEGER,
    id_embalagem                       INTEGER,
    unidade_medida                     TEXT,
    permite_peso_padrao                INTEGER,
    tipo_peso_padrao                   TEXT,
    valida_producao_peso_padrao        INTEGER,
    variacao_peso_padrao_minimo        REAL,
    variacao_peso_padrao_maximo        REAL,
    quantidade_embalagem               REAL,
    embalagem_individual               REAL,
    embalagem_coletiva                 REAL,
    especie_volume                     TEXT,
    peso_liquido                       REAL,
    peso_bruto                         REAL,
    tara_producao                      REAL,
    tipo_classificacao                 TEXT,
    utiliza_gancheira                  INTEGER,
    tara_gancheira                     REAL,
    tara_carretilha                    REAL,
    dias_validade                      INTEGER,
    calcula_validade_sobre             TEXT,
    exige_etiqueta_interna             INTEGER
);

-- Product descriptions per label language.
CREATE TABLE IF NOT EXISTS verto_ven.produto_pcp (
    sequencial_produto                 INTEGER NOT NULL,
    id_idioma                          INTEGER NOT NULL,
    descricao                          TEXT,
    PRIMARY KEY (sequencial_produto, id_idioma)
);

-- Sales orders and their slaughter destination.
CREATE TABLE IF NOT EXISTS verto_ven.ordem_venda (
    id_ordem_venda                     INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    codigo_cliente                     INTEGER,
    id_destino_abate                   INTEGER
);

-- Receptions of raw material.
CREATE TABLE IF NOT EXISTS verto_ven.recepcao_produto (
    id_recepcao_produto                INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    data_recepcao                      TEXT
);

-- Label layouts: data query and ZPL templates per printer resolution, or a field list.
CREATE TABLE IF NOT EXISTS verto_ven.layout_exp (
    id_layout_exp                      INTEGER NOT NULL PRIMARY KEY,
    descricao                          TEXT,
    sql                                TEXT,
    ativo                              INTEGER DEFAULT 1,
    novo_layout                        INTEGER,
    layout_etiqueta                    TEXT,
    layout_etiqueta_300dpi             TEXT,
    layout_etiqueta_600dpi             TEXT,
    prefixo                            TEXT,
    extensao                           TEXT,
    tipo                               TEXT,
    id_idioma                          INTEGER,
    data_ultima_utilizacao             TEXT
);

-- Records (lines) of a field-list layout.
CREATE TABLE IF NOT EXISTS verto_ven.layout_exp_registro (
    id_layout_exp_registro             INTEGER NOT NULL PRIMARY KEY,
    id_layout_exp                      INTEGER,
    ordem                              INTEGER,
    fixo                               INTEGER
);

-- Fields of a field-list layout record.
CREATE TABLE IF NOT EXISTS verto_ven.layout_exp_campo (
    id_layout_exp_campo                INTEGER NOT NULL PRIMARY KEY,
    id_layout_exp_registro             INTEGER,
    ordem                              INTEGER,
    tipo                               TEXT,
    formato                            TEXT,
    tamanho                            INTEGER,
    conteudo                           TEXT,
    nome                               TEXT,
    elimina_espaco_vazio               INTEGER
);

-- ============================================================================================
-- Schema verto_pec: slaughter
-- ============================================================================================
-- Slaughter destinations: lot separation, sampling and traceability rules.
CREATE TABLE IF NOT EXISTS verto_pec.destino_abate (
    id_destino_abate                   INTEGER NOT NULL PRIMARY KEY,
    descricao                          TEXT,
    sigla                              TEXT,
    tipo_destino                       TEXT,
    mercado_interno                    INTEGER,
    modelo_rastreabilidade             TEXT,
    utiliza_controle_peca              INTEGER,
    exige_etiqueta_interna             INTEGER,
    utiliza_separacao_lote             INTEGER,
    controle_lote_por_op               INTEGER,
    programado_op                      REAL,
    qtde_maxima_kg_lote                REAL,
    formatacao_lote                    TEXT,
    tempo_parada_lote                  REAL,
    utiliza_coleta_lote                INTEGER,
    coleta_primeira_caixa_lote         INTEGER,
    coleta_ultima_caixa_lote           INTEGER,
    coleta_aleatoria_caixa_lote        INTEGER,
    qtde_caixa_coleta_lote             INTEGER
);

-- Cattle purchase orders and their slaughter day.
CREATE TABLE IF NOT EXISTS verto_pec.ordem_compra_gado (
    id_ordem_compra_gado               INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    data_abate                         TEXT
);

-- Slaughter lots.
CREATE TABLE IF NOT EXISTS verto_pec.lote_abate (
    id_lote_abate                      INTEGER NOT NULL PRIMARY KEY,
    id_ordem_compra_gado               INTEGER,
    codigo_empresa                     INTEGER,
    numero_lote                        TEXT,
    data_abate                         TEXT
);

-- Carcass weighings of the slaughter lots.
CREATE TABLE IF NOT EXISTS verto_pec.carcaca_pesagem (
    id_carcaca_pesagem                 INTEGER NOT NULL PRIMARY KEY,
    id_lote_abate                      INTEGER,
    peso                               REAL,
    data_pesagem                       TEXT
);

-- Slaughter registrations: carcass, classification result, order item and label marks.
CREATE TABLE IF NOT EXISTS verto_pec.registro_abate (
    id_registro_abate                  INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    data_abate                         TEXT,
    cracha                             TEXT,
    id_carcaca_pesagem                 INTEGER,
    id_linha_producao                  INTEGER,
    id_item_tabela_pcp                 INTEGER,
    resultado_classificacao            TEXT,
    imprimiu                           INTEGER DEFAULT 0,
    segunda_via                        INTEGER DEFAULT 0,
    usuario_segunda_via                TEXT
);

-- Deboning weighings of the production orders.
CREATE TABLE IF NOT EXISTS verto_pec.pesagem_desossa (
    id_pesagem_desossa                 INTEGER NOT NULL PRIMARY KEY,
    id_ordem_producao                  INTEGER,
    sequencial_produto                 INTEGER,
    peso                               REAL,
    data_pesagem                       TEXT
);

-- ============================================================================================
-- Schema verto_pcp: production planning, lines, scales, stock entries and audit rows
-- ============================================================================================
-- Plant parameters per company: movement types, day start, default order, tares.
CREATE TABLE IF NOT EXISTS verto_pcp.parametros (
    codigo_empresa                     INTEGER NOT NULL PRIMARY KEY,
    producao                           INTEGER,
    reprocessamento                    INTEGER,
    reclassificacao                    INTEGER,
    hora_inicio_dia                    TEXT,
    utiliza_controle_producao          INTEGER,
    id_tabela_pcp                      INTEGER,
    informar_layout_reprocesso         INTEGER,
    tara_carretilha                    REAL,
    tara_gancheira                     REAL,
    habilitado_ue                      INTEGER
);

-- Box number format per company.
CREATE TABLE IF NOT EXISTS verto_pcp.parametro_numero_etiqueta (
    codigo_empresa                     INTEGER NOT NULL PRIMARY KEY,
    formato_numero_caixa               TEXT,
    imprime_empresa                    INTEGER
);

-- Production lines: conveyor supplier and link, store, layouts and checks.
CREATE TABLE IF NOT EXISTS verto_pcp.linha_producao (
    id_linha_producao                  INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    descricao                          TEXT,
    ativa                              INTEGER DEFAULT 1,
    utiliza_esteira_automatizada       INTEGER,
    fornecedor_esteira_automat         TEXT,
    host_automatizacao                 TEXT,
    port_automatizacao                 INTEGER,
    timeout_pesagem                    INTEGER,
    tipo_processo                      TEXT,
    codigo_fabrica                     TEXT,
    codigo_almoxarifado_producao       INTEGER,
    id_layout_pre_etq_produto          INTEGER,
    id_layout_pre_etq_quantidade       INTEGER,
    layout_pre_etq_quantidade          INTEGER,
    id_layout_etq_entrada_desossa      INTEGER,
    id_layout_pre_etq_erro             INTEGER,
    imprime_etiqueta_erro              INTEGER,
    desativar_controle_pc_produz       INTEGER,
    permite_selecionar_op              INTEGER,
    lote_abate_etiqueta_op_destino     INTEGER,
    informar_qtde_pecas                INTEGER,
    possui_etapas_producao             INTEGER,
    localiza_op_said_prod_codbarra     INTEGER,
    identifica_produto_produzir        INTEGER,
    permite_alt_dt_impres_sd_prd       INTEGER
);

-- Production lines each database user may work on.
CREATE TABLE IF NOT EXISTS verto_pcp.usuario_linha_producao (
    usuario                            TEXT NOT NULL,
    id_linha_producao                  INTEGER NOT NULL,
    PRIMARY KEY (usuario, id_linha_producao)
);

-- Production processes.
CREATE TABLE IF NOT EXISTS verto_pcp.processo (
    id_processo                        INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    descricao_processo                 TEXT
);

-- Processes of each line: order, weighings, grouping and store.
CREATE TABLE IF NOT EXISTS verto_pcp.linha_producao_processo (
    id_linha_producao_processo         INTEGER NOT NULL PRIMARY KEY,
    id_linha_producao                  INTEGER,
    id_processo                        INTEGER,
    sequencia                          INTEGER,
    pesagem_entrada                    TEXT,
    pesagem_saida                      TEXT,
    agrupar                            TEXT,
    imprimir_etiqueta                  INTEGER,
    codigo_almoxarifado                INTEGER
);

-- Work shifts as start and end times (HH:MM).
CREATE TABLE IF NOT EXISTS verto_pcp.turno (
    id_turno                           INTEGER NOT NULL PRIMARY KEY,
    descricao                          TEXT,
    hora_inicio                        TEXT,
    hora_fim                           TEXT
);

-- Lot parameters of order items.
CREATE TABLE IF NOT EXISTS verto_pcp.parametro_lote (
    id_parametro_lote                  INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    descricao                          TEXT,
    numero_lote                        TEXT,
    operacao                           TEXT
);

-- Product families.
CREATE TABLE IF NOT EXISTS verto_pcp.familia (
    id_familia                         INTEGER NOT NULL PRIMARY KEY,
    descricao                          TEXT
);

-- Product groups and their family.
CREATE TABLE IF NOT EXISTS verto_pcp.grupo (
    id_grupo                           INTEGER NOT NULL PRIMARY KEY,
    id_familia                         INTEGER,
    descricao                          TEXT
);

-- Raw materials of each family (yield parameters).
CREATE TABLE IF NOT EXISTS verto_pcp.familia_materia_prima (
    id_familia_materia_prima           INTEGER NOT NULL PRIMARY KEY,
    id_familia                         INTEGER,
    id_material                        INTEGER
);

-- Products that are raw material of each group.
CREATE TABLE IF NOT EXISTS verto_pcp.grupo_materia_prima (
    id_grupo_materia_prima             INTEGER NOT NULL PRIMARY KEY,
    id_grupo                           INTEGER,
    sequencial_produto                 INTEGER
);

-- Groups that compose a product (piece traceability).
CREATE TABLE IF NOT EXISTS verto_pcp.familia_composicao_produto (
    id_familia_composicao_produto      INTEGER NOT NULL PRIMARY KEY,
    sequencial_produto                 INTEGER,
    id_grupo                           INTEGER
);

-- Production orders (OP): line, programmed day, priority, state, shift.
CREATE TABLE IF NOT EXISTS verto_pcp.tabela_pcp (
    id_tabela_pcp                      INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    id_linha_producao                  INTEGER,
    descricao                          TEXT,
    data_programacao                   TEXT,
    prioridade                         INTEGER,
    situacao                           TEXT,
    origem                             TEXT,
    operacao                           TEXT,
    id_turno                           INTEGER,
    id_ordem_venda                     INTEGER,
    id_familia                         INTEGER,
    lote_abate_etiqueta                INTEGER,
    data_fechamento                    TEXT,
    data_encerramento                  TEXT,
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Items of the production orders: product, quantities, limits, dates, layouts.
CREATE TABLE IF NOT EXISTS verto_pcp.item_tabela_pcp (
    id_item_tabela_pcp                 INTEGER NOT NULL PRIMARY KEY,
    id_tabela_pcp                      INTEGER,
    sequencial_produto                 INTEGER,
    situacao                           TEXT,
    prioridade_producao                INTEGER,
    id_processo                        INTEGER,
    quantidade_produzir                REAL,
    quantidade_produzida               REAL,
    tolerancia                         REAL,
    tipo_unidade_medida                TEXT,
    qtd_minima_pecas                   REAL,
    qtd_maxima_pecas                   REAL,
    limite_minimo_peso                 REAL,
    limite_maximo_peso                 REAL,
    percentual_variacao_embalagem      REAL,
    tara_ordem_producao                REAL,
    tara_embalagem                     REAL,
    data_producao                      TEXT,
    data_etiqueta                      TEXT,
    data_abate                         TEXT,
    dias_validade                      INTEGER,
    dias_congelamento                  INTEGER,
    imprime_validade                   INTEGER,
    sexo                               TEXT,
    id_ordem_venda                     INTEGER,
    id_parametro_lote                  INTEGER,
    id_idioma                          INTEGER,
    id_layout_exp                      INTEGER,
    id_layout_exp_reprocesso           INTEGER,
    fator_rastreabilidade_desossa      REAL,
    imprime_etiqueta_pallet            INTEGER,
    id_layout_etiqueta_pallet          INTEGER,
    quantidade_produzida_pallet        REAL,
    unidade_produzida_pallet           TEXT,
    enderecar_automaticamente          INTEGER,
    id_endereco_almoxarifado           INTEGER,
    pallet_distinto                    INTEGER
);

-- Production-control history of the orders (A or S running, P paused, F finished).
CREATE TABLE IF NOT EXISTS verto_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp      INTEGER PRIMARY KEY,
    id_tabela_pcp                      INTEGER,
    data_hora                          TEXT,
    situacao                           TEXT
);

-- Production orders of the lines under an OP (deboning, slaughter).
CREATE TABLE IF NOT EXISTS verto_pcp.ordem_producao (
    id_ordem_producao                  INTEGER NOT NULL PRIMARY KEY,
    id_tabela_pcp                      INTEGER,
    id_linha_producao                  INTEGER,
    codigo_empresa                     INTEGER,
    data_producao                      TEXT
);

-- Pre-printed pre-labels: line, alphanumeric code, lot and sample marks.
CREATE TABLE IF NOT EXISTS verto_pcp.pre_etiqueta (
    id_pre_etiqueta                    INTEGER NOT NULL PRIMARY KEY,
    id_alfa                            TEXT,
    id_linha_producao                  INTEGER,
    id_tabela_pcp                      INTEGER,
    id_lote_separacao                  INTEGER,
    sequencia_etiqueta                 INTEGER,
    peso_liquido                       REAL,
    tara                               REAL,
    pecas                              REAL,
    amostra                            TEXT DEFAULT 'N',
    amostra_automatica                 INTEGER,
    data_separacao_amostra             TEXT,
    user_separacao_amostra             TEXT,
    data_coleta_amostra                TEXT,
    ultima_etiqueta_lote               INTEGER,
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Separation lots of export destinations.
CREATE TABLE IF NOT EXISTS verto_pcp.lote_separacao (
    id_lote_separacao                  INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    data_lote                          TEXT,
    sequencial_produto                 INTEGER,
    sequencia_lote                     INTEGER,
    peso_limite_lote                   REAL,
    peso_produzido                     REAL,
    total_amostras                     INTEGER,
    situacao                           TEXT
);

-- Stock entries: one row per registered box.
CREATE TABLE IF NOT EXISTS verto_pcp.lote_entrada (
    id_lote_entrada                    INTEGER NOT NULL PRIMARY KEY,
    numero_caixa                       TEXT,
    sequencial_produto                 INTEGER,
    codigo_almoxarifado                INTEGER,
    id_linha_producao                  INTEGER,
    id_tabela_pcp                      INTEGER,
    id_item_tabela_pcp                 INTEGER,
    id_ordem_venda                     INTEGER,
    id_parametro_lote                  INTEGER,
    id_idioma                          INTEGER,
    id_processo                        INTEGER,
    id_local_producao                  INTEGER,
    id_pallet                          INTEGER,
    id_lote_anterior                   INTEGER,
    id_recipiente_industrial           INTEGER,
    id_recepcao_origem                 INTEGER,
    id_rastreio_origem                 INTEGER,
    id_item_recepcao_produto           INTEGER,
    id_item_lote_devolucao             INTEGER,
    data_producao                      TEXT,
    data_validade                      TEXT,
    data_impressa                      TEXT,
    data_abate                         TEXT,
    data_congelamento                  TEXT,
    data_etiqueta                      TEXT,
    peso                               REAL,
    peso_padrao_real                   REAL,
    quantidade                         REAL,
    tipo_movimento                     INTEGER,
    especie_movimento                  TEXT,
    tipo_embalagem                     INTEGER,
    tara_total                         REAL,
    tara_embalagem                     REAL,
    tara_caixa                         REAL,
    estorno                            INTEGER DEFAULT 0,
    segunda_via                        INTEGER DEFAULT 0,
    reprocessamento                    INTEGER DEFAULT 0,
    reimpressao                        INTEGER DEFAULT 0,
    producao                           INTEGER DEFAULT 0,
    liberado                           INTEGER DEFAULT 0,
    cancelado                          INTEGER DEFAULT 0,
    origem                             TEXT,
    sexo                               TEXT,
    codigo_sif                         TEXT,
    nome_terminal                      TEXT,
    agruparprocesso                    TEXT,
    utiliza_processo_producao          INTEGER DEFAULT 0,
    qtde_vara                          REAL,
    tara_total_vara                    REAL,
    peso_recipiente                    REAL,
    usuario_criacao                    TEXT DEFAULT (verto__usuario()),
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Stock entries deleted because their label could not be printed, with the reason.
CREATE TABLE IF NOT EXISTS verto_pcp.lote_entrada_cancelamento (
    id_lote_entrada_cancelamento       INTEGER PRIMARY KEY,
    id_lote_entrada                    INTEGER,
    numero_caixa                       TEXT,
    motivo                             TEXT,
    data_exclusao                      TEXT,
    usuario                            TEXT
);

-- Shares of slaughter lots in a box (pieces per lot).
CREATE TABLE IF NOT EXISTS verto_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate         INTEGER NOT NULL PRIMARY KEY,
    id_lote_entrada                    INTEGER,
    id_lote_abate                      INTEGER,
    quantidade_peca                    REAL
);

-- Audit rows of the automated station: one per registered, refused or failed box.
CREATE TABLE IF NOT EXISTS verto_pcp.producao_automatica (
    id_producao_automatica             INTEGER NOT NULL PRIMARY KEY,
    id_linha_producao                  INTEGER,
    id_pre_etiqueta                    INTEGER,
    id_lote_entrada                    INTEGER,
    id_tabela_pcp                      INTEGER,
    data_producao                      TEXT,
    string_plc                         TEXT,
    mensagem_erro                      TEXT,
    origem_automatica                  INTEGER DEFAULT 1,
    usuario_criacao                    TEXT DEFAULT (verto__usuario()),
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Stock account postings of the stock entries (E entry, S exit).
CREATE TABLE IF NOT EXISTS verto_pcp.conta_corrente_lote (
    id_conta_corrente_lote             INTEGER PRIMARY KEY AUTOINCREMENT,
    id_lote_entrada                    INTEGER,
    id_movimento                       INTEGER,
    id_documento                       INTEGER,
    id_item_documento                  INTEGER,
    id_cliente                         INTEGER,
    id_fornecedor                      INTEGER,
    sequencial_produto                 INTEGER,
    codigo_almoxarifado                INTEGER,
    numero_caixa                       TEXT,
    data_producao                      TEXT,
    peso                               REAL,
    id_lote_entrada_origem             INTEGER,
    tipo_movimento                     INTEGER,
    especie_movimento                  TEXT,
    observacao                         TEXT,
    entrada_saida                      TEXT,
    estorno                            INTEGER DEFAULT 0,
    usuario_criacao                    TEXT DEFAULT (verto__usuario()),
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Reprints of box labels with their reason and workstation.
CREATE TABLE IF NOT EXISTS verto_pcp.segunda_via (
    id_segunda_via                     INTEGER PRIMARY KEY,
    id_lote_entrada                    INTEGER,
    id_motivo_segunda_via              INTEGER,
    estacao                            TEXT,
    usuario_criacao                    TEXT DEFAULT (verto__usuario()),
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Internal labels and the stock entry they were linked to.
CREATE TABLE IF NOT EXISTS verto_pcp.etiqueta_interna (
    id_etiqueta_interna                INTEGER NOT NULL PRIMARY KEY,
    id_lote_entrada                    INTEGER,
    codigo_barras                      TEXT,
    data_criacao                       TEXT DEFAULT (datetime('now', 'localtime'))
);

-- Shelves by corridor and number (with a product, or none).
CREATE TABLE IF NOT EXISTS verto_pcp.prateleira (
    id_prateleira                      INTEGER NOT NULL PRIMARY KEY,
    numero_prateleira                  INTEGER,
    corredor                           TEXT,
    sequencial_produto                 INTEGER
);

-- Slots of the shelves and the box each holds.
CREATE TABLE IF NOT EXISTS verto_pcp.item_prateleira (
    id_item_prateleira                 INTEGER NOT NULL PRIMARY KEY,
    id_prateleira                      INTEGER,
    ordem                              INTEGER,
    id_lote_entrada                    INTEGER
);

-- Traced items of the raw-material receptions.
CREATE TABLE IF NOT EXISTS verto_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado         INTEGER NOT NULL PRIMARY KEY,
    id_recepcao_produto                INTEGER,
    sequencial_produto                 INTEGER,
    peso                               REAL,
    ignorar_recepcao                   INTEGER
);

-- Scale models: decoding routine and weighing-sequence defaults.
CREATE TABLE IF NOT EXISTS verto_pcp.balanca (
    id_balanca                         INTEGER NOT NULL PRIMARY KEY,
    descricao_balanca                  TEXT,
    nome_modelo_balanca                TEXT,
    rotina                             TEXT,
    forma_envio_peso                   INTEGER,
    posicao_inicio_seq_pesagem         INTEGER,
    tamanho_seq_pesagem                INTEGER
);

-- Devices of a workstation per company: scale defaults, readers, printers, PLC tags.
CREATE TABLE IF NOT EXISTS verto_pcp.parametro_balanca (
    id_parametro_balanca               INTEGER NOT NULL PRIMARY KEY,
    codigo_empresa                     INTEGER,
    estacao                            TEXT,
    balanca                            TEXT,
    armazena_buffer                    INTEGER,
    porta                              TEXT,
    sleep                              INTEGER,
    caracter_estab                     TEXT,
    caracter_zerada                    TEXT,
    mascara_string_peso                TEXT,
    utiliza_estabilizacao_balanca      INTEGER,
    tamanho_string                     INTEGER,
    numero_decimais                    INTEGER,
    inicio_string                      INTEGER,
    fim_string                         INTEGER,
    posicoes_peso                      INTEGER,
    posicoes_estab                     INTEGER,
    quantidade_verificacao_peso        INTEGER,
    variacao_verificacao_peso          REAL,
    bits_segundos                      INTEGER,
    bits_dados                         INTEGER,
    bits_parada                        REAL,
    paridade                           TEXT,
    controle_fluxo                     TEXT,
    intervalo_peso                     INTEGER,
    utiliza_estabilizacao_balancao     INTEGER,
    porta_leitor                       TEXT,
    tipo_leitor                        TEXT,
    string_inicio_leitor               TEXT,
    string_fim_leitor                  TEXT,
    bits_segundos_leitor               INTEGER,
    bits_dados_leitor                  INTEGER,
    bits_parada_leitor                 REAL,
    paridade_leitor                    TEXT,
    controle_fluxo_leitor              TEXT,
    enviar_feedback_leitor_serial      INTEGER,
    ativa_leitor_2                     INTEGER,
    porta_leitor_2                     TEXT,
    tipo_leitor_2                      TEXT,
    string_inicio_leitor_2             TEXT,
    string_fim_leitor_2                TEXT,
    bits_segundos_leitor_2             INTEGER,
    bits_dados_leitor_2                INTEGER,
    bits_parada_leitor_2               REAL,
    paridade_leitor_2                  TEXT,
    controle_fluxo_leitor_2            TEXT,
    env_feedback_leitor_serial_2       INTEGER,
    utiliza_leitor_ph                  INTEGER,
    porta_leitor_ph                    TEXT,
    tipo_leitor_ph                     TEXT,
    string_inicio_leitor_ph            TEXT,
    string_fim_leitor_ph               TEXT,
    bits_segundos_leitor_ph            INTEGER,
    bits_dados_leitor_ph               INTEGER,
    bits_parada_leitor_ph              REAL,
    paridade_leitor_ph                 TEXT,
    controle_fluxo_leitor_ph           TEXT,
    tamanho_medicao_ph                 INTEGER,
    posicao_inicio_medicao_ph          INTEGER,
    numero_decimais_medicao_ph         INTEGER,
    usa_spool_impressao_etiqueta       INTEGER,
    terminal_sem_porta_serial          INTEGER,
    utiliza_rfid                       INTEGER,
    equip_clas_confirmacao_auto        INTEGER,
    equip_clas_carc_ini_str            TEXT,
    equip_clas_carc_fim_str            TEXT,
    equip_clas_porta                   TEXT,
    equip_clas_bits_segundos           INTEGER,
    equip_clas_bits_dados              INTEGER,
    equip_clas_bits_parada             REAL,
    equip_clas_paridade                TEXT,
    equip_clas_controle_fluxo          TEXT,
    equip_clas_inicio_toucinho         INTEGER,
    equip_clas_tamanho_toucinho        INTEGER,
    equip_clas_inicio_lombo            INTEGER,
    equip_clas_tamanho_lombo           INTEGER,
    equip_clas_inicio_pcm              INTEGER,
    equip_clas_tamanho_pcm             INTEGER,
    trocar_prod_balanca_zerada         INTEGER,
    terminal_dif                       INTEGER,
    porta_impressora_1                 TEXT,
    porta_impressora_2                 TEXT,
    resolucao_impressora_zebra         TEXT,
    plc_comunicacao                    TEXT,
    plc_tag_server                     TEXT,
    plc_tag_identificador              TEXT,
    plc_tag_read_item1                 TEXT,
    plc_tag_write_item1                TEXT
);

-- Scales of a workstation: model, port or address, and settings that override the workstation's.
CREATE TABLE IF NOT EXISTS verto_pcp.parametro_balanca_item (
    id_parametro_balanca_item          INTEGER NOT NULL PRIMARY KEY,
    id_parametro_balanca               INTEGER,
    id_balanca                         INTEGER,
    padrao                             INTEGER,
    comunicacao                        TEXT,
    ip                                 TEXT,
    ip_porta                           INTEGER,
    detectar_porta_serial              INTEGER,
    tamanho_buffer                     INTEGER,
    protocolo_captura_peso             INTEGER,
    comando_leitura_balanca            INTEGER,
    forma_envio_peso                   INTEGER,
    posicao_inicio_seq_pesagem         INTEGER,
    tamanho_seq_pesagem                INTEGER,
    armazena_buffer                    INTEGER,
    porta                              TEXT,
    sleep                              INTEGER,
    caracter_estab                     TEXT,
    caracter_zerada                    TEXT,
    mascara_string_peso                TEXT,
    utiliza_estabilizacao_balanca      INTEGER,
    tamanho_string                     INTEGER,
    numero_decimais                    INTEGER,
    inicio_string                      INTEGER,
    fim_string                         INTEGER,
    posicoes_peso                      INTEGER,
    posicoes_estab                     INTEGER,
    quantidade_verificacao_peso        INTEGER,
    variacao_verificacao_peso          REAL,
    bits_segundos                      INTEGER,
    bits_dados                         INTEGER,
    bits_parada                        REAL,
    paridade                           TEXT,
    controle_fluxo                     TEXT,
    intervalo_peso                     INTEGER
);

-- Sequences of the schema: the next value is drawn by adding incremento to valor.
CREATE TABLE IF NOT EXISTS verto_pcp.sequencia (
    nome                               TEXT PRIMARY KEY,
    valor                              INTEGER NOT NULL DEFAULT 0,
    incremento                         INTEGER NOT NULL DEFAULT 1
);

INSERT OR IGNORE INTO verto_pcp.sequencia (nome)
VALUES ('sq_numero_caixa'),
       ('sq_lote_entrada'),
       ('sq_producao_automatica'),
       ('sq_lote_separacao'),
       ('sq_lote_entrada_lote_abate');

-- ============================================================================================
-- Indexes
-- ============================================================================================
CREATE INDEX IF NOT EXISTS verto_fis.ix_inconsistencia_pendente_sessao ON inconsistencia_pendente (sessao);
CREATE INDEX IF NOT EXISTS verto_ven.ix_produto_codigo ON produto (codigo_produto);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_linha_producao_processo_linha ON linha_producao_processo (id_linha_producao);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_tabela_pcp_linha_programacao ON tabela_pcp (id_linha_producao, data_programacao);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_item_tabela_pcp_ordem ON item_tabela_pcp (id_tabela_pcp, sequencial_produto);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_historico_horas_tabela_pcp_ordem ON historico_horas_tabela_pcp (id_tabela_pcp, data_hora);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_pre_etiqueta_alfa ON pre_etiqueta (id_alfa);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_pre_etiqueta_lote_separacao ON pre_etiqueta (id_lote_separacao);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_pre_etiqueta_tabela_pcp ON pre_etiqueta (id_tabela_pcp);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_lote_separacao_data_produto ON lote_separacao (data_lote, sequencial_produto);
-- One lot of each sequence a day.
CREATE UNIQUE INDEX IF NOT EXISTS verto_pcp.ux_lote_separacao_sequencia ON lote_separacao (data_lote, sequencia_lote);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_lote_entrada_numero_caixa ON lote_entrada (numero_caixa);
-- A box number is stored once a line and production day, even when its sequence was set back:
-- a repeated number refuses the box instead of labelling two boxes alike.
CREATE UNIQUE INDEX IF NOT EXISTS verto_pcp.ux_lote_entrada_caixa_linha_dia
    ON lote_entrada (numero_caixa, id_linha_producao, data_producao) WHERE cancelado = 0;
CREATE INDEX IF NOT EXISTS verto_pcp.ix_lote_entrada_item ON lote_entrada (id_item_tabela_pcp);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_lote_entrada_ordem ON lote_entrada (id_tabela_pcp);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_producao_automatica_pre_etiqueta ON producao_automatica (id_pre_etiqueta);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_producao_automatica_linha_data ON producao_automatica (id_linha_producao, data_criacao);
-- A pre-label is stored once: a second success audit row with a stock entry is refused, also
-- when two stations register the same pre-label at the same moment.
CREATE UNIQUE INDEX IF NOT EXISTS verto_pcp.ux_producao_automatica_caixa_gerada ON producao_automatica (id_pre_etiqueta)
    WHERE id_lote_entrada IS NOT NULL AND mensagem_erro = 'Gerado Lote Entrada';
CREATE INDEX IF NOT EXISTS verto_pcp.ix_conta_corrente_lote_entrada ON conta_corrente_lote (id_lote_entrada);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_item_prateleira_prateleira ON item_prateleira (id_prateleira);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_parametro_balanca_estacao ON parametro_balanca (codigo_empresa, estacao);
CREATE INDEX IF NOT EXISTS verto_pcp.ix_parametro_balanca_item_estacao ON parametro_balanca_item (id_parametro_balanca);

-- ============================================================================================
-- Stored routines
--
-- The routines are application functions registered on every connection before any statement
-- runs. A routine schema.package.routine is called as schema__package__routine, a routine
-- schema.routine as schema__routine. Where the callers leave the inner working open, this is
-- what each one does:
--
-- verto__pkg_verto__set_empresa(codigo)      keeps the code as the connection's current company.
-- verto__pkg_verto__get_empresa()            that code, or null when the connection never set one.
-- verto__set_nls_parameters()                nothing (dates are text here), returns null.
-- verto__pkg_erro__mensagem_erro(texto)      the message of the first verto.mensagem_erro row
--                                            (lowest id) whose non-empty pattern occurs in the
--                                            text (letter case counts), else the text without
--                                            surrounding blanks (spaces, tabs, line breaks).
-- verto_fis__pkg_inconsistencia_contabil__grava_inconsistencia()
--                                            copies every row of inconsistencia_pendente into
--                                            inconsistencia_contabilizacao.
-- verto_fis__pkg_inconsistencia_contabil__zera_inconsistencia()
--                                            deletes every row of inconsistencia_pendente.
-- verto_pcp__pkg_historico_horas_tabela_pcp__situacao_historico(id_tabela_pcp)
--                                            letter of the order's latest history row (highest
--                                            data_hora, then highest id), or null.
-- verto_pcp__pkg_historico_horas_tabela_pcp__situacao_tabela_pcp(id_tabela_pcp)
--                                            Iniciada for A or S, Pausada for P, Finalizada
--                                            for F, Não Iniciada without history (and for any
--                                            other letter).
-- verto_pcp__pkg_linha_producao__visualizaopturno(id_tabela_pcp, id_linha_producao, tipo)
--                                            1 when the order has no shift (id_turno null, or
--                                            a shift that does not exist) or when its shift
--                                            holds the current local time, 0 when it does not,
--                                            null when the order does not exist. A shift runs
--                                            from hora_inicio (included) to hora_fim (excluded),
--                                            crosses midnight when it ends before it starts, and
--                                            lasts the whole day when both are equal. The line
--                                            and the kind are not consulted.
-- verto_ven__peso_bruto_produto(sequencial_produto, peso_liquido, quantidade_pecas,
--                               quantidade_caixas, tara)
--                                            peso_liquido + quantidade_caixas x the weight of
--                                            the product's packaging (0 without packaging)
--                                            + tara. Null numbers count as 0. The piece count
--                                            does not change the weight.
-- verto_pcp__pkg_lote_separacao__etiqueta_lote(data_lote, codigo_produto, sequencia_lote,
--                                              formato)
--                                            without a format: the lot day as DDMMYY, a hyphen,
--                                            the product code, a hyphen, the sequence with at
--                                            least three digits. With a format: the format with
--                                            DD, MM, AAAA, AA, PRODUTO and SEQ replaced in this
--                                            order (SEQ with at least three digits). Null when
--                                            the day is null. A null sequence counts as 0.
-- verto_pcp__pkg_lote_separacao__bloquear_dia(data_lote)
--                                            returns 1: the box's write transaction already
--                                            holds the database against every other station.
-- verto_pcp__pkg_parametro_balanca_item__setar_porta_serial_balanca(id_parametro_balanca_item,
--                                                                   porta)
--                                            stores the port as the scale item's porta.
-- verto_ven__pkg_layout_exp__setar_data_utilizacao(id_layout_exp)
--                                            stamps the layout's data_ultima_utilizacao with
--                                            the current local time (no write when it already
--                                            holds that second).
-- verto_pcp__pkg_conta_corrente_lote__incluir(17 arguments)
--                                            writes one posting of conta_corrente_lote (own
--                                            generated id, data_criacao now) and returns its id.
-- verto_pcp__pkg_lote_entrada__set_cancelando_impressao(n), __set_motivo_nao_impressao(texto),
-- __get_cancelando_impressao(), __get_motivo_nao_impressao()
--                                            the two package variables of the connection.
--                                            Unset, the first reads 0 and the second null.
--                                            While cancelando_impressao is 1, a deleted stock
--                                            entry leaves a row in lote_entrada_cancelamento
--                                            with the reason (trigger below).
-- verto__verificar_senha_papel(papel, senha) 1 when the salted hash of the password matches
--                                            the role's stored one, else 0 (also when the
--                                            role has no stored password).
-- verto__definir_senha_papel(papel, senha)   stores a fresh random salt and the hash of the
--                                            password for the role (names in capitals).
-- verto__usuario()                           the session user the connection was prepared with.
-- ============================================================================================

-- A stock entry deleted while a label print is being cancelled leaves its reason behind.
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_lote_entrada_cancelamento
AFTER DELETE ON lote_entrada
FOR EACH ROW
WHEN verto_pcp__pkg_lote_entrada__get_cancelando_impressao() = 1
BEGIN
    INSERT INTO lote_entrada_cancelamento (id_lote_entrada, numero_caixa, motivo, data_exclusao, usuario)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa,
            verto_pcp__pkg_lote_entrada__get_motivo_nao_impressao(),
            datetime('now', 'localtime'), verto__usuario()); END;

-- Running totals of each order item's production stock entries (boxes and net weight), kept by
-- the database itself whoever writes or removes the entries; nothing else writes them. A database
-- made before them gets the totals of the entries it already holds.
CREATE TABLE IF NOT EXISTS verto_pcp.progresso_item (
    id_item_tabela_pcp                 INTEGER NOT NULL PRIMARY KEY,
    quantidade                         REAL NOT NULL DEFAULT 0,
    peso                               REAL NOT NULL DEFAULT 0
);

INSERT OR IGNORE INTO verto_pcp.progresso_item (id_item_tabela_pcp, quantidade, peso)
SELECT id_item_tabela_pcp, COUNT(*), COALESCE(SUM(peso), 0)
  FROM verto_pcp.lote_entrada
 WHERE producao = 1 AND id_item_tabela_pcp IS NOT NULL
 GROUP BY id_item_tabela_pcp;

CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_lote_entrada_progresso_inclusao
AFTER INSERT ON lote_entrada
FOR EACH ROW
WHEN NEW.producao = 1 AND NEW.id_item_tabela_pcp IS NOT NULL
BEGIN
    INSERT OR IGNORE INTO progresso_item (id_item_tabela_pcp) VALUES (NEW.id_item_tabela_pcp);
    UPDATE progresso_item SET quantidade = quantidade + 1, peso = peso + COALESCE(NEW.peso, 0)
     WHERE id_item_tabela_pcp = NEW.id_item_tabela_pcp;
END;

CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_lote_entrada_progresso_exclusao
AFTER DELETE ON lote_entrada
FOR EACH ROW
WHEN OLD.producao = 1 AND OLD.id_item_tabela_pcp IS NOT NULL
BEGIN
    UPDATE progresso_item SET quantidade = quantidade - 1, peso = peso - COALESCE(OLD.peso, 0)
     WHERE id_item_tabela_pcp = OLD.id_item_tabela_pcp;
END;

CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_lote_entrada_progresso_alteracao
AFTER UPDATE OF producao, peso, id_item_tabela_pcp ON lote_entrada
FOR EACH ROW
BEGIN
    UPDATE progresso_item SET quantidade = quantidade - 1, peso = peso - COALESCE(OLD.peso, 0)
     WHERE OLD.producao = 1 AND id_item_tabela_pcp = OLD.id_item_tabela_pcp;
    INSERT OR IGNORE INTO progresso_item (id_item_tabela_pcp)
    SELECT NEW.id_item_tabela_pcp WHERE NEW.producao = 1 AND NEW.id_item_tabela_pcp IS NOT NULL;
    UPDATE progresso_item SET quantidade = quantidade + 1, peso = peso + COALESCE(NEW.peso, 0)
     WHERE NEW.producao = 1 AND id_item_tabela_pcp = NEW.id_item_tabela_pcp;
END;

-- ============================================================================================
-- Version of the rarely-changing tables
--
-- One counter per schema, raised by every change of the tables the stations keep in memory
-- (lines, plant and workstation parameters, orders, their items and their production history,
-- products and packaging, label layouts but their last use, destinations, companies, movement kinds). A box reads the counters with its
-- first statement; a station drops what it kept the moment they moved.
-- ============================================================================================
CREATE TABLE IF NOT EXISTS verto_pcp.versao_cadastro (
    id                                 INTEGER PRIMARY KEY CHECK (id = 1),
    valor                              INTEGER NOT NULL
);
INSERT OR IGNORE INTO verto_pcp.versao_cadastro (id, valor) VALUES (1, 0);

CREATE TABLE IF NOT EXISTS verto_ven.versao_cadastro (
    id                                 INTEGER PRIMARY KEY CHECK (id = 1),
    valor                              INTEGER NOT NULL
);
INSERT OR IGNORE INTO verto_ven.versao_cadastro (id, valor) VALUES (1, 0);

CREATE TABLE IF NOT EXISTS verto_pec.versao_cadastro (
    id                                 INTEGER PRIMARY KEY CHECK (id = 1),
    valor                              INTEGER NOT NULL
);
INSERT OR IGNORE INTO verto_pec.versao_cadastro (id, valor) VALUES (1, 0);

CREATE TABLE IF NOT EXISTS verto_fis.versao_cadastro (
    id                                 INTEGER PRIMARY KEY CHECK (id = 1),
    valor                              INTEGER NOT NULL
);
INSERT OR IGNORE INTO verto_fis.versao_cadastro (id, valor) VALUES (1, 0);

CREATE TABLE IF NOT EXISTS verto_mat.versao_cadastro (
    id                                 INTEGER PRIMARY KEY CHECK (id = 1),
    valor                              INTEGER NOT NULL
);
INSERT OR IGNORE INTO verto_mat.versao_cadastro (id, valor) VALUES (1, 0);

CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_linha_producao_versao_i AFTER INSERT ON linha_producao
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_linha_producao_versao_e AFTER DELETE ON linha_producao
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_linha_producao_versao_a AFTER UPDATE ON linha_producao
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametros_versao_i AFTER INSERT ON parametros
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametros_versao_e AFTER DELETE ON parametros
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametros_versao_a AFTER UPDATE ON parametros
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametro_balanca_versao_i AFTER INSERT ON parametro_balanca
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametro_balanca_versao_e AFTER DELETE ON parametro_balanca
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametro_balanca_versao_a AFTER UPDATE ON parametro_balanca
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametro_numero_etiqueta_versao_i AFTER INSERT ON parametro_numero_etiqueta
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametro_numero_etiqueta_versao_e AFTER DELETE ON parametro_numero_etiqueta
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_parametro_numero_etiqueta_versao_a AFTER UPDATE ON parametro_numero_etiqueta
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_tabela_pcp_versao_i AFTER INSERT ON tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_tabela_pcp_versao_e AFTER DELETE ON tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_tabela_pcp_versao_a AFTER UPDATE ON tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_item_tabela_pcp_versao_i AFTER INSERT ON item_tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_item_tabela_pcp_versao_e AFTER DELETE ON item_tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_item_tabela_pcp_versao_a AFTER UPDATE ON item_tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_historico_horas_tabela_pcp_versao_i AFTER INSERT ON historico_horas_tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_historico_horas_tabela_pcp_versao_e AFTER DELETE ON historico_horas_tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pcp.tg_historico_horas_tabela_pcp_versao_a AFTER UPDATE ON historico_horas_tabela_pcp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_layout_exp_versao_i AFTER INSERT ON layout_exp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_layout_exp_versao_e AFTER DELETE ON layout_exp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_layout_exp_versao_a AFTER UPDATE OF id_layout_exp, descricao, sql, ativo, novo_layout, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, prefixo, extensao, tipo, id_idioma ON layout_exp
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_produto_versao_i AFTER INSERT ON produto
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_produto_versao_e AFTER DELETE ON produto
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_produto_versao_a AFTER UPDATE ON produto
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_embalagem_versao_i AFTER INSERT ON embalagem
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_embalagem_versao_e AFTER DELETE ON embalagem
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_embalagem_versao_a AFTER UPDATE ON embalagem
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_ordem_venda_versao_i AFTER INSERT ON ordem_venda
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_ordem_venda_versao_e AFTER DELETE ON ordem_venda
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_ven.tg_ordem_venda_versao_a AFTER UPDATE ON ordem_venda
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pec.tg_destino_abate_versao_i AFTER INSERT ON destino_abate
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pec.tg_destino_abate_versao_e AFTER DELETE ON destino_abate
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_pec.tg_destino_abate_versao_a AFTER UPDATE ON destino_abate
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_fis.tg_empresa_versao_i AFTER INSERT ON empresa
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_fis.tg_empresa_versao_e AFTER DELETE ON empresa
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_fis.tg_empresa_versao_a AFTER UPDATE ON empresa
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_mat.tg_tipo_movimentacao_versao_i AFTER INSERT ON tipo_movimentacao
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_mat.tg_tipo_movimentacao_versao_e AFTER DELETE ON tipo_movimentacao
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;
CREATE TRIGGER IF NOT EXISTS verto_mat.tg_tipo_movimentacao_versao_a AFTER UPDATE ON tipo_movimentacao
BEGIN
    UPDATE versao_cadastro SET valor = valor + 1;
END;

-- ============================================================================================
-- Schema version
-- ============================================================================================
INSERT OR IGNORE INTO verto.versao_esquema (versao, data_criacao)
VALUES (1, datetime('now', 'localtime'));
