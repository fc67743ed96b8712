/*
 * Resets a box in place so that no refusal text, date or lot passes to the next one, while line
 * data such as the conveyor supplier stays.
 */
#include "caixa.h"

void TCaixa::Zerar()
{
    vERRO.clear();
    FCodigoProduto.clear();
    FNumeroCaixa.clear();
    FTemperatura.clear();
    FTipoLinha.clear();
    FPecas.clear();
    FPeso.clear();
    FPesoUN.clear();
    FSequencialProduto.clear();
    FRetorno.clear();
    numero_op.clear();
    parametro_lote = 0;
    operacao_lote.clear();
    numero_lote.clear();
    vIdAuditoriaErro = 0;
    layout_padrao = true;
    data_producao = {};
    data_Validade = {};
    data_abate = {};
    vIdLoteEntrada = 0;
    vPesoPadraoReal = 0;
    vIdProcesso = 0;
    FDataServidor = {};
}
