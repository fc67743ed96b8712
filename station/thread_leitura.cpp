#include "thread_leitura.h"

#include "comandos_estacao.h"
#include "erro.h"
#include "link_clp.h"
#include "pesagem.h"

TThreadLeitura::TThreadLeitura(TJanelaEstacao& janela, const QString& conexao,
                               const QString& origem)
    : Q_PreEtiquetaAlfa(conexao, Comandos::PreEtiquetaAlfa()),
      FJanela(janela),
      FRegistro(conexao, janela, FOpcoes),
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
