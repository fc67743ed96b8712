// The registration of one box: its registration steps in turn (checks, order choice with its
// packaging data, limits, stored rows) and, once its rows are committed, its label hand-off.
// Every statement runs on one connection through the steps' prepared queries, reused for every box.
#pragma once

#include "caixa.h"
#include "dados_embalagem.h"
#include "entrega_etiqueta.h"
#include "escolha_ordem.h"
#include "gravacao_caixa.h"
#include "janela_estacao.h"
#include "opcoes_estacao.h"
#include "parametros_planta.h"
#include "query.h"
#include "verificacao_caixa.h"

#include <QString>

class TRegistroCaixa {
public:
    // The statements run on the connection CONEXAO; JANELA is the station's line; OPCOES what the
    // station chose for its boxes (utiliza_rendimento is read here before the first box when unset).
    TRegistroCaixa(const QString& conexao, TJanelaEstacao& janela, TOpcoesEstacao& opcoes);

    // Checks and stores the box of FRetorno, then hands its label over; true when it was stored.
    // A failing check leaves its text in vERRO; the box's rows are then not written. Database
    // errors raise EErroBanco. A stored box whose label was not printed leaves ERROR_9992 in vERRO.
    bool Registrar(TCaixa& caixa);
    void Desconectar();
    // For a box refused before its first statement: the version of the rarely-changing tables
    // read now and the line's row read again under it, so that its error label sees every
    // change made before it came.
    void AtualizarCadastros(const TCaixa& caixa);

    TVerificacaoCaixa& Verificacao() { return FVerificacaoCaixa; }
    TGravacaoCaixa& Gravacao() { return FGravacao; }
    TEntregaEtiqueta& Entrega() { return FEntrega; }

private:
    // Process type and origin of the line, the order choice with its packaging data, and the
    // store of the box.
    void EscolherOrdemProducao(TCaixa& caixa);

    QString FConexao;
    TJanelaEstacao& FJanela;
    TOpcoesEstacao& FOpcoes;
    TQuery Q_LinhaProducao;
    TParametrosPlanta FParametros;
    TEscolhaOrdem FEscolhaOrdem;
    TDadosEmbalagem FDadosEmbalagem;
    TVerificacaoCaixa FVerificacaoCaixa;
    TGravacaoCaixa FGravacao;
    TEntregaEtiqueta FEntrega;
};
