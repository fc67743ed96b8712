/*
 * Takes one box through its registration: checks, order choice with packaging data, limits,
 * storing and label. The steps share the line's row, the plant parameters and the box itself,
 * whose vERRO carries a refusal forward: once it holds text, the later steps are skipped.
 */
#include "registro_caixa.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "versao_cadastros.h"

// Members are built in the order the header declares them, not in the order written here. That
// order matters: FDadosEmbalagem calls into FEscolhaOrdem while it is being built.
TRegistroCaixa::TRegistroCaixa(const QString& conexao, TJanelaEstacao& janela, TOpcoesEstacao& opcoes)
    : FConexao(conexao),
      FJanela(janela),
      FOpcoes(opcoes),
      Q_LinhaProducao(conexao, Comandos::LinhaProducao()),
      FParametros(conexao, janela),
      FEscolhaOrdem(conexao, FParametros, janela),
      FDadosEmbalagem(conexao, FParametros, FEscolhaOrdem.Detalhes(), FEscolhaOrdem.Ordem(), Q_LinhaProducao),
      FVerificacaoCaixa(conexao, Q_LinhaProducao, janela),
      FGravacao(conexao, FParametros, FEscolhaOrdem, janela, opcoes),
      FEntrega(conexao, FParametros, FEscolhaOrdem, FDadosEmbalagem, Q_LinhaProducao, janela, opcoes, FGravacao)
{
}

bool TRegistroCaixa::Registrar(TCaixa& caixa)
{
    FVerificacaoCaixa.Verificar(caixa);
    // Set for every box, refused or not, so the previous box's time never carries over.
    FParametros.DefinirDataServidor(caixa.FDataServidor);
    if (caixa.vERRO.isEmpty())
        EscolherOrdemProducao(caixa);
    if (caixa.vERRO.isEmpty())
        FGravacao.VerificarLimites(caixa);
    if (!caixa.vERRO.isEmpty())
        return false;
    const QString numeroCaixa = FGravacao.Gravar(caixa);
    if (numeroCaixa.isEmpty())
        return false;
    FJanela.Monitoragem("Entrando na Rotina Impressão");
    FEntrega.RotinaImpressao(caixa, 1, numeroCaixa);
    FJanela.Monitoragem("Saiu da Rotina Impressão");
    return true;
}

void TRegistroCaixa::Desconectar()
{
    Q_LinhaProducao.Desconectar();
    FVerificacaoCaixa.Desconectar();
    FParametros.Desconectar();
    FEscolhaOrdem.Desconectar();
    FDadosEmbalagem.Desconectar();
    FGravacao.Desconectar();
}

void TRegistroCaixa::AtualizarCadastros(const TCaixa& caixa)
{
    if (caixa.FDataServidor.isValid())
        return;
    TVersaoCadastros::Ler(FConexao);
    if (Q_LinhaProducao.Active())
        Q_LinhaProducao.Open();
}

void TRegistroCaixa::EscolherOrdemProducao(TCaixa& caixa)
{
    caixa.Operacao = Q_LinhaProducao.FieldByName("tipo_processo").AsString();
    caixa.v_origem = caixa.Operacao;
    if (caixa.Operacao == "D")
        caixa.Origem = "P";
    else if (QStringList{"E", "M", "I", "T"}.contains(caixa.Operacao))
        caixa.Origem = caixa.Operacao;

    const double almoxarifadoProcesso = FJanela.ProcessoAtual().codigoAlmoxarifado;
    const TCampo almoxarifadoLinha = Q_LinhaProducao.FieldByName("codigo_almoxarifado_producao");
    caixa.producao = caixa.reprocessa = caixa.reimpressao = false;
    if (!FOpcoes.utiliza_rendimento)
        FOpcoes.utiliza_rendimento = ValorConfiguracao(FConexao, "utiliza_rendimento").toDouble();

    FJanela.Monitoragem("Inicio procedure BuscaProduto - CodigoProduto: " + caixa.FCodigoProduto);
    if (FEscolhaOrdem.BuscaProduto(caixa, caixa.FCodigoProduto))
        FDadosEmbalagem.Calcular(caixa);
    FJanela.Monitoragem("Fim procedure BuscaProduto - CodigoProduto: " + caixa.FCodigoProduto);

    // Runs after the order choice, since the last fallback reads the order's row. The process's
    // warehouse wins when above zero, then the line's unless null, so a line value of 0 still
    // beats the order's. With process 0, line null and order 7 the box gets 7; with no order row
    // it gets 0.
    if (almoxarifadoProcesso > 0)
        caixa.codigo_almoxarifado = almoxarifadoProcesso;
    else if (!almoxarifadoLinha.IsNull())
        caixa.codigo_almoxarifado = almoxarifadoLinha.AsFloat();
    else
        caixa.codigo_almoxarifado = FEscolhaOrdem.Ordem().Active() && !FEscolhaOrdem.Ordem().IsEmpty()
                                         ? FEscolhaOrdem.Ordem().FieldByName("codigo_almoxarifado").AsFloat()
                                         : 0;
}
