#include "thread_leitura.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "link_clp.h"
#include "pesagem.h"

TThreadLeitura::TThreadLeitura(TJanelaEstacao& janela, const QString& conexao,
                               const QString& origem)
    : Q_PreEtiquetaCaixa(conexao, Comandos::PreEtiquetaCaixa()),
      Q_LinhaProducao(conexao, Comandos::LinhaProducao()),
      Q_Parametros(conexao, Comandos::Parametros()),
      Q_ValidarEtiqueta(conexao, Comandos::ValidarEtiqueta()),
      Q_InsereLoteEntrada(conexao, Comandos::InsereLoteEntrada()),
      Q_InsereProducao_Automatica(conexao, Comandos::InsereProducaoAutomatica()),
      Q_OrdemProducaoDefault(conexao, Comandos::OrdemProducaoDefault()),
      Q_Prioridade_OP(conexao, Comandos::PrioridadeOP()),
      Q_OrdemProducao(conexao, Comandos::OrdemProducao()),
      Q_DetalhesProduto(conexao, Comandos::DetalhesProduto()),
      Q_SituacaoItem(conexao, Comandos::SituacaoItem()),
      Q_ProgressoItemUnidades(conexao, Comandos::ProgressoItemUnidades()),
      Q_ProgressoItemPeso(conexao, Comandos::ProgressoItemPeso()),
      Q_FechaItem(conexao, Comandos::FechaItem()),
      Q_Tara(conexao, Comandos::Tara()),
      Q_DestinoAbateOrdemVenda(conexao, Comandos::DestinoAbateOrdemVenda()),
      Q_DestinoAbateMercadoInterno(conexao, Comandos::DestinoAbateMercadoInterno()),
      Q_Layout_Ordem(conexao, Comandos::LayoutOrdem()),
      Q_Layout(conexao, Comandos::Layout()),
      Q_PreEtiquetaAlfa(conexao, Comandos::PreEtiquetaAlfa()),
      FSeparacaoLote(conexao),
      FJanela(janela),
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

void TThreadLeitura::ReabrirParametros()
{
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").AsFloat(FJanela.LinhaSelecionada().codigoEmpresa);
    Q_Parametros.Open();
}

QDateTime TThreadLeitura::DiaProducao()
{
    const QDate hoje = DataServidor(FConexao).date();
    if (!Q_Parametros.Active())
        return hoje.startOfDay();
    const QString inicioDia = Q_Parametros.FieldByName("hora_inicio_dia").AsString();
    const QString horaTransacao = Q_Parametros.FieldByName("hora_transacao").AsString();
    if (!inicioDia.isEmpty() && horaTransacao < inicioDia)
        return hoje.addDays(-1).startOfDay();
    return hoje.startOfDay();
}
