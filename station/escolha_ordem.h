// The production order choice of a box: which order and item of the line and production day the
// box counts against, the product's details with that item, and the item's closing once its
// planned quantity has been produced.
#pragma once

#include "caixa.h"
#include "janela_estacao.h"
#include "parametros_planta.h"
#include "query.h"

#include <QString>

class TEscolhaOrdem {
public:
    // The statements run on the connection CONEXAO, prepared once for every box; the company and
    // process are those of JANELA's line.
    TEscolhaOrdem(const QString& conexao, TParametrosPlanta& parametros, const TJanelaEstacao& janela);

    // Chooses the order and item of product CODIGO for the box and opens the product's details
    // with them (numero_op, generica, idioma_padrao, FSequencialProduto, vIdProcesso); true when
    // the item was chosen and is open, false with vERRO set when none was (or CODIGO is empty or
    // "0", when nothing changes).
    bool BuscaProduto(TCaixa& caixa, const QString& codigo);
    void BuscaOrdemProducao(TCaixa& caixa, const QString& codigo);
    void BuscaOrdemPrioridade(TCaixa& caixa);
    void Desconectar();

    // The statements as the last choice left them, for the steps after it: the candidate orders
    // with their items on the chosen one, the product's details with the chosen item, the plant's
    // default order and the line's prioritised orders.
    TQuery& Ordem() { return Q_OrdemProducao; }
    TQuery& Detalhes() { return Q_DetalhesProduto; }
    TQuery& OrdemPadrao() { return Q_OrdemProducaoDefault; }
    TQuery& Prioridade() { return Q_Prioridade_OP; }

private:
    // The order of the current row of Q_OrdemProducao; 0 when it is closed or has no row.
    double OrdemEscolhida() const;
    void AbrirOrdemProducaoDefault(const TCaixa& caixa, const QString& codigo);
    // The plant's default order decides (it qualifies and the line's process type is not "I").
    bool UsaOrdemPadrao(const TCaixa& caixa) const;
    void AbrirPrioridadeOP(const TCaixa& caixa);
    // The candidate order list of Q_OrdemProducao: the order of every row of CONSULTA.
    void PreencherOrdensCandidatas(TQuery& consulta);
    void AbrirOrdemProducao(const TCaixa& caixa);
    void AbrirDetalhesProduto(const TCaixa& caixa, double ordem, const QString& codigo);
    // The chosen item's state from the product's details; false (with ERROR_0016) when it is
    // concluded.
    bool VerificarSituacaoItem(TCaixa& caixa);

    QString FConexao;
    TParametrosPlanta& FParametros;
    const TJanelaEstacao& FJanela;
    TQuery Q_OrdemProducaoDefault;
    TQuery Q_Prioridade_OP;
    TQuery Q_OrdemProducao;
    TQuery Q_DetalhesProduto;
};
