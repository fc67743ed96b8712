// The stored rows of a box: its weight and piece limits, then, in one transaction, the lot step,
// the box number, the stock entry, the item closing and the success audit row; and the audit
// rows of refused boxes.
#pragma once

#include "caixa.h"
#include "escolha_ordem.h"
#include "janela_estacao.h"
#include "numeracao_caixa.h"
#include "opcoes_estacao.h"
#include "parametros_planta.h"
#include "query.h"
#include "separacao_lote.h"

#include <QString>
#include <QVariant>

class TGravacaoCaixa {
public:
    // The statements run on the connection CONEXAO, prepared once for every box. ESCOLHA holds
    // the order and item the box's order choice opened; JANELA is the station's line.
    TGravacaoCaixa(const QString& conexao, TParametrosPlanta& parametros, TEscolhaOrdem& escolha,
                   TJanelaEstacao& janela, const TOpcoesEstacao& opcoes);

    // Piece limits, net weight (Peso_Gravar less the tare), weight rule and the pieces the raw
    // material still allows; a failing check leaves its text in vERRO.
    void VerificarLimites(TCaixa& caixa);
    // Lot step, stock entry, item closing and success audit row written together or not at all;
    // returns the box number, empty when the box was not stored (vERRO says why). A refused
    // sample keeps its lot and pre-label with its error audit row (vIdAuditoriaErro). Database
    // errors raise EErroBanco with nothing of the box written.
    QString Gravar(TCaixa& caixa);
    // The audit row of a refused box (vERRO); returns its id.
    double GravarAuditoriaErro(const TCaixa& caixa);
    // The audit row of a box whose handling raised an unexpected error.
    void GravarAuditoriaExcecao(const TCaixa& caixa);
    void Desconectar();

private:
    // The lot step of export destinations; true when it wrote the box's lot and pre-label.
    bool SepararLote(TCaixa& caixa);
    // NUMEROREPETIDO: the box number drawn was already stored on the line that day.
    QString GravarLoteEntradaEAuditoria(TCaixa& caixa, bool& numeroRepetido);
    void InserirLoteEntrada(const TCaixa& caixa, const QString& numeroCaixa);
    // One audit row; one that carries another line than the station's, or none, is shown in the
    // station's grid all the same.
    void InserirAuditoria(const TCaixa& caixa, const QVariant& id, const QVariant& idLinha,
                          const QVariant& idPreEtiqueta, const QVariant& idLoteEntrada,
                          const QString& mensagem);
    void Monitoragem(const QString& mensagem) { FJanela.Monitoragem(mensagem); }

    QString FConexao;
    TParametrosPlanta& FParametros;
    TEscolhaOrdem& FEscolhaOrdem;
    TJanelaEstacao& FJanela;
    const TOpcoesEstacao& FOpcoes;
    TQuery Q_ValidarEtiqueta;
    TQuery Q_InsereLoteEntrada;
    TQuery Q_InsereProducao_Automatica;
    TSeparacaoLote FSeparacaoLote;
    TNumeracaoCaixa FNumeracaoCaixa;
};
