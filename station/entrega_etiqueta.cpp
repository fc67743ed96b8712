/*
 * Turns a stored or refused box into a printed label and reports whether it came out. For a stored
 * box the record is filled from the box, the product details, the line, the plant parameters and
 * the window, then handed to a label job that is waited for. If that fails, the box is marked and
 * an audit row is written, as its stock entry already exists. Error labels use the same print step
 * with a much smaller record and only return true or false. Both paths ask for the printer port
 * anew and share v_gera_etiqueta, which holds the latest job.
 */
#include "entrega_etiqueta.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "erros_caixa.h"
#include "gera_etiqueta_testeira.h"
#include "texto_numero.h"

#include <cmath>

using namespace ErrosCaixa;

namespace {

// Rounded to 3 decimal places, halves away from zero.
double R3(double valor)
{
    return std::round(valor * 1000.0) / 1000.0;
}

} // namespace

// Apart from the connection name and its own printer query, the object keeps references only, so
// the window, options, line row and the other steps must outlive it.
TEntregaEtiqueta::TEntregaEtiqueta(const QString& conexao, TParametrosPlanta& parametros, TEscolhaOrdem& escolha,
                                   TDadosEmbalagem& dados, const TQuery& linha, TJanelaEstacao& janela,
                                   const TOpcoesEstacao& opcoes, TGravacaoCaixa& gravacao)
    : FConexao(conexao),
      FParametros(parametros),
      FEscolhaOrdem(escolha),
      FDadosEmbalagem(dados),
      Q_LinhaProducao(linha),
      FJanela(janela),
      FOpcoes(opcoes),
      FGravacao(gravacao),
      Q_ParametrosProducao(conexao, Comandos::ParametrosProducao())
{
    Q_ParametrosProducao.ManterResultado();
}

QString TEntregaEtiqueta::PortaImpressora()
{
    Q_ParametrosProducao.ParamByName("NOME_ESTACAO").AsString(FJanela.NomeEstacao());
    Q_ParametrosProducao.ParamByName("CODIGO_EMPRESA").AsFloat(FJanela.LinhaSelecionada().codigoEmpresa);
    Q_ParametrosProducao.Open();
    // The fallback depends on the row being absent, not on its content: when the station has a
    // row, its porta_impressora_1 is returned as it stands.
    if (Q_ParametrosProducao.IsEmpty())
        return FJanela.PortaImpressora();
    return Q_ParametrosProducao.FieldByName("porta_impressora_1").AsString();
}

TEntregaEtiqueta::~TEntregaEtiqueta() = default;

// A box whose label did not print is still in stock: it is recorded with ERROR_9992, so that its
// one answer sends it off the line.
void TEntregaEtiqueta::RotinaImpressao(TCaixa& caixa, int quantidade, const QString& numeroCaixa)
{
    // A box without a product code is left alone: no label, no error and no audit row.
    if (caixa.FCodigoProduto.trimmed().isEmpty())
        return;
    bool impressa = false;
    // An exception while filling the record counts the same as a failed print, because the box is
    // already stored and still needs an answer.
    try {
        const TEtiqueta etq = MontarEtiquetaCaixa(caixa, quantidade, numeroCaixa);
        impressa = ImprimirEtiqueta(etq, "Inicio TGeraEtiquetaTesteira.CriarEtq(etq)",
                                    "Fim TGeraEtiquetaTesteira.CriarEtq(etq)");
    } catch (const std::exception&) {
    }
    if (impressa)
        return;
    // The error goes onto the box before the box is passed to the audit writer; keep this order so
    // that the row can carry it.
    caixa.vERRO = ERRO_9992;
    caixa.vIdAuditoriaErro = FGravacao.GravarAuditoriaErro(caixa);
}

// The error label names the line that read the box (ID_LINHA_PRODUCAO of its layout's statement),
// whichever line the pre-label belongs to.
bool TEntregaEtiqueta::ImpressaoErro(int qtd, double idiomaEtiqueta, const QString& NumeroCaixa)
{
    // Nothing thrown while preparing the label gets out. The caller only sees false, so a printer
    // problem cannot interrupt the refusal itself.
    try {
        TEtiqueta etq;
        etq.imprimeTesteira = true;
        etq.usaSpoolImpressora = true;
        etq.portaImpressora = PortaImpressora().trimmed();
        // Without an open line row the layout is 0, and the label is still handed to the print
        // step.
        etq.idLayoutImpressao = Q_LinhaProducao.Active()
                                    ? Q_LinhaProducao.FieldByName("id_layout_pre_etq_erro").AsFloat()
                                    : 0;
        etq.codigoEmpresa = EmpresaAtual(FConexao);
        // A language of 0 means none was given, and 14 is used in its place.
        etq.idIdioma = idiomaEtiqueta != 0 ? idiomaEtiqueta : 14;
        etq.qtdEtiquetas = qtd;
        etq.numeroCaixa = NumeroCaixa;
        etq.dataBaseName = QStringLiteral("data_base");
        etq.nomeTerminal = FJanela.NomeEstacao();
        etq.idLinhaProducao = FJanela.LinhaSelecionada().idLinhaProducao;
        return ImprimirEtiqueta(etq, {}, {});
    } catch (const std::exception&) {
        return false;
    }
}

bool TEntregaEtiqueta::ImprimirEtiqueta(const TEtiqueta& etq, const QString& antes, const QString& depois)
{
    if (!antes.isEmpty())
        Monitoragem(antes);
    // The previous job is dropped first. If creating the new one throws, the pointer stays empty
    // and the method returns false, instead of reporting the result of the last label as this
    // one's.
    v_gera_etiqueta.reset();
    try {
        v_gera_etiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
    } catch (const std::exception&) {
    }
    if (!depois.isEmpty())
        Monitoragem(depois);
    if (!v_gera_etiqueta)
        return false;
    // Waits in short steps with no overall limit, so the calling thread stays here until the job
    // ends. Only then is etiquetaImpressa read.
    while (!v_gera_etiqueta->AguardarTermino(10)) {
    }
    return v_gera_etiqueta->etiquetaImpressa();
}

TEtiqueta TEntregaEtiqueta::MontarEtiquetaCaixa(TCaixa& caixa, int quantidade, const QString& numeroCaixa)
{
    TEtiqueta etq;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = quantidade;
    etq.numeroCaixa = numeroCaixa;
    etq.imprimeCodigoFabricaCodBar = FParametros.Campo("imprime_empresa").AsFloat() == 1;
    etq.codigoFabricaCodBar = Q_LinhaProducao.FieldByName("codigo_fabrica").AsString();
    etq.dataProducao = caixa.data_producao;
    etq.dataImpressa = caixa.p_data;
    etq.OrdemProducaoGenerica = caixa.generica == 0;
    etq.utilizaRendimento = FOpcoes.utiliza_rendimento && *FOpcoes.utiliza_rendimento == 1;
    etq.origemProcessoLinha = caixa.v_origem;
    etq.operacaoProcessoTela = caixa.Operacao;
    double lote = 0;
    // Lot numbers are text in the box but a number on the label; text that can't be read as one
    // goes out as 0.
    etq.numeroLote = LerNumero(caixa.numero_lote, lote) ? lote : 0;
    etq.pesoLiquido = caixa.Peso_Gravar;
    // taraAgregada is 0 unless plastic packaging is used, so the gross weight normally equals the
    // net weight here. With 20 net and 0.8 aggregated, it is 20.8.
    etq.pesoBruto = caixa.Peso_Gravar + caixa.taraAgregada;
    etq.pesoPadraoReal = caixa.vPesoPadraoReal;
    etq.qtdPcMinima = static_cast<qint32>(CampoAberto(FEscolhaOrdem.Detalhes(), "qtd_minima_pecas").AsInteger());
    etq.qtdPcMaxima = static_cast<qint32>(CampoAberto(FEscolhaOrdem.Detalhes(), "qtd_maxima_pecas").AsInteger());
    etq.unidadeMedidaProduto = CampoAberto(FEscolhaOrdem.Detalhes(), "tipo_unidade_medida").AsString();
    // A language set in the station's options overrides the box's default; 0 leaves the box's.
    etq.idIdioma = FOpcoes.idioma != 0 ? FOpcoes.idioma : caixa.idioma_padrao;
    etq.idLayoutImpressao = FDadosEmbalagem.BuscaLayoutImpressao(caixa);
    etq.portaImpressora = PortaImpressora();
    etq.pesoMinimo = caixa.peso_minimo;
    etq.pesoMaximo = caixa.peso_maximo;
    etq.codigoSif = FParametros.Campo("sif").AsString();
    etq.idParametroLote = caixa.parametro_lote;
    etq.tipoEmbalagem = 1;
    // Undoes what CalculaTara added and swapped, leaving the packaging's own tare. For a p_tara of
    // 3.5 with 3 of carretilha, 0.1 of plastic and 0.8 aggregated: 3.5 - 3 - 0 - 0.1 + 0.8 = 1.2,
    // the TARA_TOTAL it started from. Rounding after each subtraction keeps binary remainders from
    // building up.
    etq.tara = R3(R3(R3(R3(caixa.p_tara) - R3(caixa.p_pesoCarretilha)) - R3(caixa.p_pesoGancheira)) - R3(caixa.peso_embalagem_agregado))
               + R3(caixa.taraAgregada);
    etq.taraEmbalagem = caixa.tara_embalagem;
    etq.taraCaixa = caixa.peso_embalagem_externa;
    etq.idLinhaProducao = caixa.vLinhaProducao;
    DefinirMovimento(caixa, etq);
    DefinirDatasProduto(caixa, etq);
    // The destination keeps its initial value when the details are closed or their statement lacks
    // the column, so the order's ids stay unset instead of failing.
    const auto copiarDetalhe = [this](const char* coluna, QVariant& destino) {
        if (FEscolhaOrdem.Detalhes().Active() && FEscolhaOrdem.Detalhes().TemCampo(coluna))
            destino = FEscolhaOrdem.Detalhes().FieldByName(coluna).Value();
    };
    copiarDetalhe("ID_ORDEM_VENDA", etq.idOrdemVenda);
    copiarDetalhe("ID_TABELA_PCP", etq.idTabelaPcp);
    copiarDetalhe("ID_ITEM_TABELA_PCP", etq.idItemTabelaPcp);
    etq.sequencialProduto = CampoAberto(FEscolhaOrdem.Detalhes(), "sequencial_produto").AsFloat();
    etq.codigoProduto = CampoAberto(FEscolhaOrdem.Detalhes(), "codigo_produto").AsString();
    etq.validaPcPrdRastreabilidade = caixa.utilizaControlePC;
    etq.nomeTerminal = FJanela.NomeEstacao();
    const TProcessoAtual processo = FJanela.ProcessoAtual();
    etq.idProcesso = processo.idProcesso;
    etq.agruparProcesso = processo.agrupar;
    etq.utilizaProcessoProducao = processo.possuiProcessoIrmao > 1;
    return etq;
}

// Movement type and kind: reprocessed and reclassified lots move with the plant's own types.
void TEntregaEtiqueta::DefinirMovimento(TCaixa& caixa, TEtiqueta& etq)
{
    // The default kinds are written back to the box, which is why it is not const here or in
    // MontarEtiquetaCaixa.
    if (caixa.v_especieReprocessamento.isEmpty())
        caixa.v_especieReprocessamento = QStringLiteral("REP");
    if (caixa.v_especieReclassificacao.isEmpty())
        caixa.v_especieReclassificacao = QStringLiteral("RCL");
    etq.tipoMovimento = caixa.tipo_movimento;
    etq.especieMovimento = caixa.v_especieMovimento;
    // The kind always changes for these lots, but the type only when the plant defines one. With a
    // null parameter, the type set from "producao" in CalculaDatasProducao remains.
    if (caixa.operacao_lote == "RP") {
        etq.especieMovimento = caixa.v_especieReprocessamento;
        if (!FParametros.Campo("reprocessamento").IsNull())
            etq.tipoMovimento = FParametros.Campo("reprocessamento").AsFloat();
    } else if (caixa.operacao_lote == "RC") {
        etq.especieMovimento = caixa.v_especieReclassificacao;
        if (!FParametros.Campo("reclassificacao").IsNull())
            etq.tipoMovimento = FParametros.Campo("reclassificacao").AsFloat();
    }
}

// Validity, slaughter and freezing dates and sex; the last three only for production of a line
// that is not a reprocessing one nor of origin "T".
void TEntregaEtiqueta::DefinirDatasProduto(const TCaixa& caixa, TEtiqueta& etq)
{
    // Set before the early return, so every label gets a validity date, even an invalid one when
    // no source gives any.
    const QDateTime validade = FDadosEmbalagem.CalculaDataValidade(caixa);
    etq.dataValidade = validade;
    if (caixa.Operacao == "RE" || caixa.Origem == "T")
        return;
    const TCampo abate = CampoAberto(FEscolhaOrdem.Detalhes(), "data_abate");
    if (!abate.IsNull())
        etq.dataAbate = abate.AsDateTime();
    const qint64 diasCongelamento = CampoAberto(FEscolhaOrdem.Detalhes(), "dias_congelamento").AsInteger();
    // Counted from p_data like the validity date. With 0 days or fewer, the freezing date stays
    // unset instead of repeating p_data.
    if (diasCongelamento > 0)
        etq.dataCongelamento = caixa.p_data.addDays(diasCongelamento);
    etq.sexo = CampoAberto(FEscolhaOrdem.Detalhes(), "sexo").Value();
}
