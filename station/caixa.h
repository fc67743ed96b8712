// One box through its registration: what the equipment sent and what each registration step found
// and decided about it (product, production order, packaging data, dates, weights, lot, box
// number, the refusal text). The steps take it and fill their part, or refuse the box in vERRO.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

struct TCaixa {
    // --- what the equipment sent and the checks of it ----------------------------------------
    QString vEsteira;                    // the line's conveyor supplier
    QString FRetorno;                    // the box string
    QString vERRO;                       // empty, or why the box is refused
    QString FCodigoProduto;
    QString FSequencialProduto;
    QString FNumeroCaixa;                // the pre-label id
    QString FTemperatura;
    QString FTipoLinha;
    QString FPecas;
    QString FPeso;
    QString FPesoUN;
    int vLinhaProducao = 0;
    double vEmpresa = 0;                 // company of the box's line
    QDateTime FDataServidor;             // the server's time, read once a box with its pre-label
    int vImprimiEtiquetaErro = 0;
    double Peso_Gravar = 0;              // kg
    double vPesoPadraoReal = 0;
    double pesopadraoMinimo = 0;
    double pesopadraoMaximo = 0;

    // --- product and production order ---------------------------------------------------------
    QString Operacao;                    // the line's process type
    QString v_origem;
    QString Origem;
    double codigo_almoxarifado = 0;
    bool producao = false;
    bool reprocessa = false;
    bool reimpressao = false;
    QString numero_op;
    double generica = 0;
    double vIdProcesso = 0;
    double idioma_padrao = 0;
    bool layout_padrao = true;

    // --- packaging data -------------------------------------------------------------------------
    double tipo_movimento = 0;
    QDateTime data_producao;             // invalid: null
    QDateTime data_abate;
    QDateTime data_impressa;
    QDateTime p_data;
    QDateTime data_Validade;
    double parametro_lote = 0;
    QString operacao_lote;
    QString numero_lote;
    double peso_maximo = 0;
    double peso_minimo = 0;
    double peca_minima = 0;
    double peca_maxima = 0;
    QVariant sexo;
    double vUtilizaEmbalagemPlastica = 0;
    double peso_embalagem_externa = 0;
    double peso_embalagem_agregado = 0;
    double taraAgregada = 0;
    double tara_embalagem = 0;
    double p_pesoCarretilha = 0;
    double p_pesoGancheira = 0;
    double p_tara = 0;
    bool utilizaControlePC = false;

    // --- the stored rows ------------------------------------------------------------------------
    double vIdLoteEntrada = 0;
    // The error audit row the box already has (the label's, ERROR_9992); 0 when none.
    double vIdAuditoriaErro = 0;
    QString v_especieMovimento;
    QString v_especieReprocessamento;
    QString v_especieReclassificacao;

    // Empties what one box found before the next box is read. The order choice's and packaging
    // values not emptied here are overwritten by the steps of every box that reaches them.
    void Zerar();
};
