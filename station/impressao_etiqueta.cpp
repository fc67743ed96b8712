// The labels of the reading thread: the box label of a stored box, filled from the box's data
// and printed by a label job the thread waits for, and the error label of a refused box.
#include "thread_leitura.h"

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
    // For example, 1.2346 becomes 1234.6, rounds to 1235 and returns as 1.235.
    return std::round(valor * 1000.0) / 1000.0;
}

} // namespace

// A box whose label did not print is still in stock: it is recorded with ERROR_9992, so that its
// one answer sends it off the line.
void TThreadLeitura::RotinaImpressao(int quantidade, const QString& numeroCaixa)
{
    // Without a product code there is nothing to label; this is not a failure, so neither an error
    // nor an audit row results.
    if (FCaixa.FCodigoProduto.trimmed().isEmpty())
        return;
    // Stays false unless the job confirms the print, so an exception while filling the label and a
    // job that did not print end in the same way.
    bool impressa = false;
    try {
        const TEtiqueta etq = MontarEtiquetaCaixa(quantidade, numeroCaixa);
        impressa = ImprimirEtiqueta(etq, "Inicio TGeraEtiquetaTesteira.CriarEtq(etq)",
                                    "Fim TGeraEtiquetaTesteira.CriarEtq(etq)");
    } catch (const std::exception&) {
    }
    if (impressa)
        return;
    // The error goes into the box first, because the audit call takes no argument and has to find
    // it there.
    FCaixa.vERRO = ERRO_9992;
    FCaixa.vIdAuditoriaErro = GravarAuditoriaErro();
}

// The error label names the line that read the box (ID_LINHA_PRODUCAO of its layout's statement),
// whichever line the pre-label belongs to.
bool TThreadLeitura::ImpressaoErro(int qtd, double idiomaEtiqueta, const QString& NumeroCaixa)
{
    // Failures are returned as false and not thrown, so an error label that cannot be made does
    // not interrupt the handling of the refused box.
    try {
        TEtiqueta etq;
        etq.imprimeTesteira = true;
        etq.usaSpoolImpressora = true;
        etq.portaImpressora = Janela().PortaImpressora().trimmed();
        // The error label may be wanted before the line's query is open; the layout is then 0.
        etq.idLayoutImpressao = Q_LinhaProducao.Active()
                                    ? Q_LinhaProducao.FieldByName("id_layout_pre_etq_erro").AsFloat()
                                    : 0;
        etq.codigoEmpresa = EmpresaAtual(Conexao());
        etq.idIdioma = idiomaEtiqueta != 0 ? idiomaEtiqueta : 14;
        etq.qtdEtiquetas = qtd;
        etq.numeroCaixa = NumeroCaixa;
        etq.dataBaseName = QStringLiteral("data_base");
        etq.nomeTerminal = Janela().NomeEstacao();
        etq.idLinhaProducao = Janela().LinhaSelecionada().idLinhaProducao;
        // The two empty texts suppress the log lines that the box label writes around its
        // creation.
        return ImprimirEtiqueta(etq, {}, {});
    } catch (const std::exception&) {
        return false;
    }
}

bool TThreadLeitura::ImprimirEtiqueta(const TEtiqueta& etq, const QString& antes, const QString& depois)
{
    if (!antes.isEmpty())
        Monitoragem(antes);
    // The previous job is released first, so that after a failed creation the pointer is null and
    // the old job's result cannot be taken for this label's.
    v_gera_etiqueta.reset();
    try {
        v_gera_etiqueta = TGeraEtiquetaTesteira::CriarEtq(etq, false);
    } catch (const std::exception&) {
    }
    // Written even when the creation failed, so the log shows the start and end lines in pairs.
    if (!depois.isEmpty())
        Monitoragem(depois);
    if (!v_gera_etiqueta)
        return false;
    // The wait has no overall limit: each call waits a short while and tells whether the job has
    // ended, and the reading thread does nothing else until it has.
    while (!v_gera_etiqueta->AguardarTermino(10)) {
    }
    return v_gera_etiqueta->etiquetaImpressa();
}

TEtiqueta TThreadLeitura::MontarEtiquetaCaixa(int quantidade, const QString& numeroCaixa)
{
    TEtiqueta etq;
    etq.imprimeTesteira = true;
    etq.qtdEtiquetas = quantidade;
    etq.numeroCaixa = numeroCaixa;
    etq.imprimeCodigoFabricaCodBar = FParametros.Campo("imprime_empresa").AsFloat() == 1;
    etq.codigoFabricaCodBar = Q_LinhaProducao.FieldByName("codigo_fabrica").AsString();
    etq.dataProducao = FCaixa.data_producao;
    etq.dataImpressa = FCaixa.p_data;
    etq.OrdemProducaoGenerica = FCaixa.generica == 0;
    // An option that was not loaded counts as off; only a value of 1 turns it on.
    etq.utilizaRendimento = utiliza_rendimento && *utiliza_rendimento == 1;
    etq.origemProcessoLinha = FCaixa.v_origem;
    etq.operacaoProcessoTela = FCaixa.Operacao;
    double lote = 0;
    // A lot text that is not a number gives 0 on the label.
    etq.numeroLote = LerNumero(FCaixa.numero_lote, lote) ? lote : 0;
    etq.pesoLiquido = FCaixa.Peso_Gravar;
    // Peso_Gravar is the stored weight, possibly replaced by the standard one, and only the
    // aggregated tare is added: 20 with a taraAgregada of 0.4 prints 20.4 as gross.
    etq.pesoBruto = FCaixa.Peso_Gravar + FCaixa.taraAgregada;
    etq.pesoPadraoReal = FCaixa.vPesoPadraoReal;
    etq.qtdPcMinima = static_cast<qint32>(CampoAberto(FEscolhaOrdem.Detalhes(), "qtd_minima_pecas").AsInteger());
    etq.qtdPcMaxima = static_cast<qint32>(CampoAberto(FEscolhaOrdem.Detalhes(), "qtd_maxima_pecas").AsInteger());
    etq.unidadeMedidaProduto = CampoAberto(FEscolhaOrdem.Detalhes(), "tipo_unidade_medida").AsString();
    etq.idIdioma = idioma != 0 ? idioma : FCaixa.idioma_padrao;
    etq.idLayoutImpressao = FDadosEmbalagem.BuscaLayoutImpressao(FCaixa);
    etq.portaImpressora = Janela().PortaImpressora();
    etq.pesoMinimo = FCaixa.peso_minimo;
    etq.pesoMaximo = FCaixa.peso_maximo;
    etq.codigoSif = FParametros.Campo("sif").AsString();
    etq.idParametroLote = FCaixa.parametro_lote;
    etq.tipoEmbalagem = 1;
    // Trolley, hook and aggregated packaging weights come off the tare, with rounding after each
    // step so that floating-point remainders do not build up, and the aggregated tare is added
    // last. With 1.25, 0.3, 0.2, 0.15 and 0.1 the steps give 0.95, 0.75, 0.6 and then 0.7.
    etq.tara = R3(R3(R3(R3(FCaixa.p_tara) - R3(FCaixa.p_pesoCarretilha)) - R3(FCaixa.p_pesoGancheira)) - R3(FCaixa.peso_embalagem_agregado))
               + R3(FCaixa.taraAgregada);
    etq.taraEmbalagem = FCaixa.tara_embalagem;
    etq.taraCaixa = FCaixa.peso_embalagem_externa;
    etq.idLinhaProducao = FCaixa.vLinhaProducao;
    DefinirMovimento(etq);
    DefinirDatasProduto(etq);
    // Copies the raw value, so a null stays null; with the query closed or the column absent, the
    // label's field keeps its initial value.
    const auto copiarDetalhe = [this](const char* coluna, QVariant& destino) {
        if (FEscolhaOrdem.Detalhes().Active() && FEscolhaOrdem.Detalhes().TemCampo(coluna))
            destino = FEscolhaOrdem.Detalhes().FieldByName(coluna).Value();
    };
    copiarDetalhe("ID_ORDEM_VENDA", etq.idOrdemVenda);
    copiarDetalhe("ID_TABELA_PCP", etq.idTabelaPcp);
    copiarDetalhe("ID_ITEM_TABELA_PCP", etq.idItemTabelaPcp);
    etq.sequencialProduto = CampoAberto(FEscolhaOrdem.Detalhes(), "sequencial_produto").AsFloat();
    etq.codigoProduto = CampoAberto(FEscolhaOrdem.Detalhes(), "codigo_produto").AsString();
    etq.validaPcPrdRastreabilidade = FCaixa.utilizaControlePC;
    etq.nomeTerminal = Janela().NomeEstacao();
    const TProcessoAtual processo = Janela().ProcessoAtual();
    etq.idProcesso = processo.idProcesso;
    etq.agruparProcesso = processo.agrupar;
    // One related process or none gives false; from 2 on it is true.
    etq.utilizaProcessoProducao = processo.possuiProcessoIrmao > 1;
    return etq;
}

// Movement type and kind: reprocessed and reclassified lots move with the plant's own types.
void TThreadLeitura::DefinirMovimento(TEtiqueta& etq)
{
    // The defaults are written into the box itself and not just into the label, so later uses of
    // the box see them as well.
    if (FCaixa.v_especieReprocessamento.isEmpty())
        FCaixa.v_especieReprocessamento = QStringLiteral("REP");
    if (FCaixa.v_especieReclassificacao.isEmpty())
        FCaixa.v_especieReclassificacao = QStringLiteral("RCL");
    // The box's own type and kind apply unless the lot operation below replaces them.
    etq.tipoMovimento = FCaixa.tipo_movimento;
    etq.especieMovimento = FCaixa.v_especieMovimento;
    if (FCaixa.operacao_lote == "RP") {
        etq.especieMovimento = FCaixa.v_especieReprocessamento;
        // A plant without its own reprocessing type keeps the box's type, while the kind has
        // already changed; reclassification below works alike.
        if (!FParametros.Campo("reprocessamento").IsNull())
            etq.tipoMovimento = FParametros.Campo("reprocessamento").AsFloat();
    } else if (FCaixa.operacao_lote == "RC") {
        etq.especieMovimento = FCaixa.v_especieReclassificacao;
        if (!FParametros.Campo("reclassificacao").IsNull())
            etq.tipoMovimento = FParametros.Campo("reclassificacao").AsFloat();
    }
}

// Validity, slaughter and freezing dates and sex; the last three only for production of a line
// that is not a reprocessing one nor of origin "T".
void TThreadLeitura::DefinirDatasProduto(TEtiqueta& etq)
{
    const QDateTime validade = FDadosEmbalagem.CalculaDataValidade(FCaixa);
    etq.dataValidade = validade;
    // The validity date is already set at this point; the other dates and the sex keep the label's
    // initial values.
    if (FCaixa.Operacao == "RE" || FCaixa.Origem == "T")
        return;
    const TCampo abate = CampoAberto(FEscolhaOrdem.Detalhes(), "data_abate");
    if (!abate.IsNull())
        etq.dataAbate = abate.AsDateTime();
    const qint64 diasCongelamento = CampoAberto(FEscolhaOrdem.Detalhes(), "dias_congelamento").AsInteger();
    // Counted from p_data: 10 March with 30 days gives 9 April. With 0 days or fewer, no freezing
    // date is set.
    if (diasCongelamento > 0)
        etq.dataCongelamento = FCaixa.p_data.addDays(diasCongelamento);
    etq.sexo = CampoAberto(FEscolhaOrdem.Detalhes(), "sexo").Value();
}
