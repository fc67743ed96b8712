#include "thread_leitura.h"

#include "comandos_estacao.h"
#include "erro.h"
#include "link_clp.h"
#include "pesagem.h"

TThreadLeitura::TThreadLeitura(TJanelaEstacao& janela, const QString& conexao,
                               const QString& origem)
    : Q_PreEtiquetaCaixa(conexao, Comandos::PreEtiquetaCaixa()),
      Q_LinhaProducao(conexao, Comandos::LinhaProducao()),
      Q_ValidarEtiqueta(conexao, Comandos::ValidarEtiqueta()),
      Q_InsereLoteEntrada(conexao, Comandos::InsereLoteEntrada()),
      Q_InsereProducao_Automatica(conexao, Comandos::InsereProducaoAutomatica()),
      Q_PreEtiquetaAlfa(conexao, Comandos::PreEtiquetaAlfa()),
      FSeparacaoLote(conexao),
      FJanela(janela),
      FParametros(conexao, janela),
      FEscolhaOrdem(conexao, FParametros, janela),
      FDadosEmbalagem(conexao, FParametros, FEscolhaOrdem.Detalhes(), FEscolhaOrdem.Ordem(), Q_LinhaProducao),
      FVerificacaoCaixa(conexao, Q_LinhaProducao, janela),
      FNumeracaoCaixa(conexao),
      FConexao(conexao),
      FConexaoOrigem(origem)
{
    FCaixa.vEsteira = janela.LinhaSelecionada().fornecedorEsteiraAutomat;
    FCaixa.vImprimiEtiquetaErro = janela.LinhaSelecionada().imprimeEtiquetaErro;
    if (origem.isEmpty())
        return;
    try {
        if (FCaixa.vEsteira == "Asuan")
            MontarClp();
        else
            VerificarPerifericos();
    } catch (const EErro& e) {
        FTextoErroMontagem = e.Mensagem();
        FErroMontagemBanco = dynamic_cast<const EErroBanco*>(&e) != nullptr;
    }
}

TThreadLeitura::~TThreadLeitura() = default;

void TThreadLeitura::ZeraVariaveisThread()
{
    FCaixa.Zerar();
    FAguardaResposta = false;
}
