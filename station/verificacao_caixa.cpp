#include "verificacao_caixa.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "erros_caixa.h"
#include "string_caixa.h"
#include "texto_numero.h"
#include "versao_cadastros.h"

using namespace ErrosCaixa;

TVerificacaoCaixa::TVerificacaoCaixa(const QString& conexao, TQuery& linha, TJanelaEstacao& janela)
    : Q_LinhaProducao(linha),
      FJanela(janela),
      Q_PreEtiquetaCaixa(conexao, Comandos::PreEtiquetaCaixa())
{
    Q_LinhaProducao.ManterResultado();
}

void TVerificacaoCaixa::Verificar(TCaixa& caixa)
{
    if (caixa.vERRO.isEmpty())
        LerCaixa(caixa);
    if (caixa.vERRO.isEmpty())
        VerificarPreEtiqueta(caixa);
    if (caixa.vERRO.isEmpty())
        VerificarPesoEPecas(caixa);
}

bool TVerificacaoCaixa::VerificarPreEtiquetaLeitor(TCaixa& caixa, const QString& codigoBarras, int& limite)
{
    const QString preEtiqueta = codigoBarras.mid(9, 10);
    caixa.FNumeroCaixa = preEtiqueta;
    double id = 0;
    if (preEtiqueta.isEmpty() || preEtiqueta == "0000000000" || !LerNumero(preEtiqueta, id)) {
        caixa.vERRO = ERRO_0001;
        return false;
    }
    caixa.vLinhaProducao = 0;
    if (!AbrirPreEtiqueta(caixa, id)) {
        caixa.vERRO = ERRO_0004;
        return false;
    }
    caixa.vLinhaProducao = static_cast<int>(Q_PreEtiquetaCaixa.FieldByName("id_linha_producao").AsInteger());
    if (!AbrirLinhaCaixa(caixa))
        return false;
    limite = static_cast<int>(Q_LinhaProducao.FieldByName("timeout_pesagem").AsInteger());
    return true;
}

bool TVerificacaoCaixa::AbrirLinhaCaixa(TCaixa& caixa)
{
    Q_LinhaProducao.Close();
    Q_LinhaProducao.ParamByName("id_linha_producao").AsFloat(caixa.vLinhaProducao);
    Q_LinhaProducao.Open();
    if (Q_LinhaProducao.IsEmpty()) {
        caixa.vERRO = ERRO_0014;
        return false;
    }
    caixa.vImprimiEtiquetaErro = static_cast<int>(Q_LinhaProducao.FieldByName("imprime_etiqueta_erro").AsInteger());
    return true;
}

void TVerificacaoCaixa::Desconectar()
{
    Q_PreEtiquetaCaixa.Desconectar();
}

// The box's first statement; whether its pre-label exists. The version of the rarely-changing
// tables it reads is the one the box's other reads are kept under.
bool TVerificacaoCaixa::AbrirPreEtiqueta(TCaixa& caixa, double id)
{
    Q_PreEtiquetaCaixa.ParamByName("id_pre_etiqueta").AsFloat(id);
    Q_PreEtiquetaCaixa.Open();
    TVersaoCadastros::Definir(Q_PreEtiquetaCaixa.FieldByName("versao_cadastros").AsInteger());
    caixa.FDataServidor = Q_PreEtiquetaCaixa.FieldByName("data_servidor").AsDateTime();
    return !Q_PreEtiquetaCaixa.FieldByName("id_pre_etiqueta").IsNull();
}

// Product code and pre-label id of the box string (positions 1-9 and 10-19); either one empty,
// zero or not a number refuses the box.
void TVerificacaoCaixa::LerCaixa(TCaixa& caixa)
{
    const std::optional<double> produto = StringCaixa::NumeroProduto(caixa.FRetorno);
    if (!produto) {
        caixa.vERRO = ERRO_0001;
        return;
    }
    caixa.FCodigoProduto = TextoNumero(*produto);
    caixa.FNumeroCaixa = StringCaixa::PreEtiqueta(caixa.FRetorno);
    if (!StringCaixa::NumeroPreEtiqueta(caixa.FRetorno))
        caixa.vERRO = ERRO_0001;
}

// The pre-label must be unused and exist, its line usable, and a sample it was chosen for
// collected.
void TVerificacaoCaixa::VerificarPreEtiqueta(TCaixa& caixa)
{
    double id = 0;
    LerNumero(caixa.FNumeroCaixa, id);
    caixa.vLinhaProducao = 0;
    caixa.vEmpresa = 0;
    const bool existe = AbrirPreEtiqueta(caixa, id);
    if (Q_PreEtiquetaCaixa.FieldByName("qtde_utilizada").AsInteger() > 0) {
        caixa.vERRO = ERRO_0005;
        return;
    }
    FJanela.Monitoragem("Valida se existe a pré etiqueta e adiquire a linha de produção");
    FJanela.Monitoragem("FNumeroCaixa: " + caixa.FNumeroCaixa);
    if (!existe) {
        caixa.vERRO = ERRO_0004;
        return;
    }
    caixa.vLinhaProducao = static_cast<int>(Q_PreEtiquetaCaixa.FieldByName("id_linha_producao").AsInteger());
    caixa.vEmpresa = Q_PreEtiquetaCaixa.FieldByName("codigo_empresa").AsFloat();
    FJanela.Monitoragem("vLinhaProducao: " + TextoNumero(caixa.vLinhaProducao));
    FJanela.Monitoragem("vEmpresa: " + TextoNumero(caixa.vEmpresa));
    AbrirLinhaCaixa(caixa);
    if (Q_PreEtiquetaCaixa.FieldByName("amostra").AsString() == "S"
        && Q_PreEtiquetaCaixa.FieldByName("data_coleta_amostra").IsNull())
        caixa.vERRO = ERRO_0018;
}

// Weight (position 26 on, grams) and piece count (positions 23-24) of the box string; a piece
// count that is not a number refuses the box as unread.
void TVerificacaoCaixa::VerificarPesoEPecas(TCaixa& caixa)
{
    caixa.FTemperatura = StringCaixa::Temperatura(caixa.FRetorno);
    caixa.FTipoLinha = StringCaixa::TipoLinha(caixa.FRetorno);
    caixa.FPeso = StringCaixa::Gramas(caixa.FRetorno);
    caixa.Peso_Gravar = StringCaixa::PesoBruto(caixa.FRetorno).value_or(0);
    if (caixa.Peso_Gravar <= 0) {
        caixa.vERRO = ERRO_0002;
        return;
    }
    caixa.FPecas = StringCaixa::Pecas(caixa.FRetorno);
    if (!StringCaixa::NumeroPecas(caixa.FRetorno))
        caixa.vERRO = ERRO_0010;
    else if (caixa.vEsteira == "Asuan" && (caixa.FPecas.trimmed().isEmpty() || caixa.FPecas == "00"))
        caixa.vERRO = ERRO_0010;
}
