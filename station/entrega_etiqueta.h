// The label hand-off of a box: the box label of a stored box, filled from the box's data and
// printed by a label job the step waits for, and the error label of a refused box.
#pragma once

#include "caixa.h"
#include "dados_embalagem.h"
#include "escolha_ordem.h"
#include "etiqueta.h"
#include "gravacao_caixa.h"
#include "janela_estacao.h"
#include "opcoes_estacao.h"
#include "parametros_planta.h"
#include "query.h"

#include <QString>
#include <memory>

class TGeraEtiquetaTesteira;

class TEntregaEtiqueta {
public:
    // CONEXAO is the connection of the box's statements; LINHA the row of the box's line the
    // checks opened; GRAVACAO writes the audit row of a label that was not printed.
    TEntregaEtiqueta(const QString& conexao, TParametrosPlanta& parametros, TEscolhaOrdem& escolha,
                     TDadosEmbalagem& dados, const TQuery& linha, TJanelaEstacao& janela,
                     const TOpcoesEstacao& opcoes, TGravacaoCaixa& gravacao);
    ~TEntregaEtiqueta();

    // The box label of the stored box, after its rows were committed; a label that was not
    // printed gives ERROR_9992 in vERRO with its audit row (vIdAuditoriaErro).
    void RotinaImpressao(TCaixa& caixa, int quantidade, const QString& numeroCaixa);
    // The error label of a refused box: QTD copies of the line's error layout numbered
    // NUMEROCAIXA; false when it was not printed.
    bool ImpressaoErro(int qtd, double idiomaEtiqueta, const QString& NumeroCaixa);
    // The label record of the stored box.
    TEtiqueta MontarEtiquetaCaixa(TCaixa& caixa, int quantidade, const QString& numeroCaixa);
    // The last label job; none before the first label.
    const TGeraEtiquetaTesteira* UltimaEtiqueta() const { return v_gera_etiqueta.get(); }

private:
    // Prints ETQ through a label job and waits for it; true when a copy was printed.
    bool ImprimirEtiqueta(const TEtiqueta& etq, const QString& antes, const QString& depois);
    void DefinirMovimento(TCaixa& caixa, TEtiqueta& etq);
    void DefinirDatasProduto(const TCaixa& caixa, TEtiqueta& etq);
    // The workstation's printer port as its parameters stand now (a port changed while the
    // station runs is followed by the next label); the one chosen at start when it has none.
    QString PortaImpressora();
    void Monitoragem(const QString& mensagem) { FJanela.Monitoragem(mensagem); }

    QString FConexao;
    TParametrosPlanta& FParametros;
    TEscolhaOrdem& FEscolhaOrdem;
    TDadosEmbalagem& FDadosEmbalagem;
    const TQuery& Q_LinhaProducao;
    TJanelaEstacao& FJanela;
    const TOpcoesEstacao& FOpcoes;
    TGravacaoCaixa& FGravacao;
    TQuery Q_ParametrosProducao;
    std::shared_ptr<TGeraEtiquetaTesteira> v_gera_etiqueta;
};
