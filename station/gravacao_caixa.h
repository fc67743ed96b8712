// The stored rows of a box: its weight and piece limits, then, in one transaction, the lot step,
// the box number, the stock entry, the item closing and the success audit row (on a server that
// chains writes, and without a lot step, the last three in one statement); and the audit rows of
// refused boxes.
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
    // Concludes the box's item once its stored entries make its planned quantity (the write
    // statement of PostgreSQL does it for its own box); none for the Asuan conveyor.
    void FecharItemProduzido(const TCaixa& caixa);

private:
    TCaixaLote LoteDaCaixa(const TCaixa& caixa) const;
    // The box's rows with the lot step, in a transaction of several statements.
    QString GravarEmTransacao(TCaixa& caixa, const TCaixaLote& lote);
    // The box's stock entry, success audit row and item closing in one statement, which commits
    // by itself; the box number is drawn before it.
    QString GravarNumComando(TCaixa& caixa);
    // The lot step of export destinations; true when it wrote the box's lot and pre-label.
    bool SepararLote(TCaixa& caixa, const TCaixaLote& lote);
    // NUMEROREPETIDO: the box number drawn was already stored on the line that day.
    QString GravarLoteEntradaEAuditoria(TCaixa& caixa, bool& numeroRepetido);
    // The movement kind and the box number; empty (with ERROR_0024) when no number could be made.
    QString PrepararNumeroCaixa(TCaixa& caixa);
    void RecusarNumeroRepetido(TCaixa& caixa, const QString& numeroCaixa);
    // Whether the box's pre-label was stored with a stock entry (by another station meanwhile).
    bool PreEtiquetaGravada(const TCaixa& caixa);
    void LigarLoteEntrada(TQuery& q, const TCaixa& caixa, const QString& numeroCaixa);
    void LigarFechamentoItem(TQuery& q, const TCaixa& caixa);
    // One audit row; returns its id.
    double InserirAuditoria(const TCaixa& caixa, const QVariant& idLinha, const QVariant& idPreEtiqueta,
                            const QVariant& idLoteEntrada, const QString& mensagem);
    // An audit row that carries another line than the station's, or none, is shown in the
    // station's grid all the same.
    void MostrarAuditoria(const QVariant& idLinha, double id);
    void Monitoragem(const QString& mensagem) { FJanela.Monitoragem(mensagem); }

    QString FConexao;
    TParametrosPlanta& FParametros;
    TEscolhaOrdem& FEscolhaOrdem;
    TJanelaEstacao& FJanela;
    const TOpcoesEstacao& FOpcoes;
    TQuery Q_ValidarEtiqueta;
    TQuery Q_InsereLoteEntrada;
    TQuery Q_FechaItemProduzido;
    TSeparacaoLote FSeparacaoLote;
    TNumeracaoCaixa FNumeracaoCaixa;
};
