/*
 * Works out the packaging data of a box: lot, weight and piece limits, dates, tare and piece
 * control, written into the TCaixa that the caller passes along. The product details, chosen order
 * and line are rows opened elsewhere and only read here, so they must be open and current before
 * Calcular runs. Within the product values the dates come first, because the validity date is
 * counted from p_data. The tare and the destination checks use queries of this class, and the
 * label layout is asked for separately.
 */
#include "dados_embalagem.h"

#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "texto_numero.h"

#include <cmath>

namespace {

// Weight range of an item without its own limits, as fractions of the product's gross weight.
constexpr double FATOR_PESO_MAXIMO = 1.7;
constexpr double FATOR_PESO_MINIMO = 0.7;

// Rounds instead of truncating, because day counts arrive as doubles: 29.9999 becomes 30 days, not
// 29.
QDateTime SomarDias(const QDateTime& data, double dias)
{
    return data.addDays(std::llround(dias));
}

// Binds the text of CAMPO, or Null when it is Null.
void LigarTexto(TParametro& parametro, const TCampo& campo)
{
    if (campo.IsNull())
        parametro.Clear();
    else
        parametro.AsString(campo.AsString());
}

// Binds the number of CAMPO, or Null when it is Null.
void LigarNumero(TParametro& parametro, const TCampo& campo)
{
    if (campo.IsNull())
        parametro.Clear();
    else
        parametro.AsFloat(campo.AsFloat());
}

} // namespace

// Details, order and line are kept as references, so their owner must keep them alive as long as
// this object. What they hold may change from box to box, and each calculation reads their current
// row.
TDadosEmbalagem::TDadosEmbalagem(const QString& conexao, TParametrosPlanta& parametros,
                                 const TQuery& detalhes, const TQuery& ordem, const TQuery& linha)
    : FConexao(conexao),
      FParametros(parametros),
      FDetalhes(detalhes),
      FOrdem(ordem),
      FLinha(linha),
      Q_Tara(conexao, Comandos::Tara()),
      Q_DestinoAbateOrdemVenda(conexao, Comandos::DestinoAbateOrdemVenda()),
      Q_DestinoAbateMercadoInterno(conexao, Comandos::DestinoAbateMercadoInterno())
{
    Q_Tara.ManterResultado();
    Q_DestinoAbateOrdemVenda.ManterResultado();
    Q_DestinoAbateMercadoInterno.ManterResultado();
}

void TDadosEmbalagem::Calcular(TCaixa& caixa)
{
    CalculaValoresProduto(caixa);
    CalculaTara(caixa);
    CalculaControlePecas(caixa);
}

void TDadosEmbalagem::Desconectar()
{
    // Only the three queries owned here are disconnected; the borrowed rows stay with their
    // owners.
    for (TQuery* q : {&Q_Tara, &Q_DestinoAbateOrdemVenda, &Q_DestinoAbateMercadoInterno})
        q->Desconectar();
}

void TDadosEmbalagem::CalculaDatasProducao(TCaixa& caixa)
{
    caixa.tipo_movimento = FParametros.Campo("producao").AsFloat();
    caixa.data_producao = FParametros.DiaProducao();
    const TCampo producaoItem = CampoDetalhe("data_producao");
    // The item's own production date replaces the plant's production day. This has to be settled
    // before the lines below, since the printed date falls back on it and p_data copies it.
    if (!producaoItem.IsNull())
        caixa.data_producao = producaoItem.AsDateTime();
    const TCampo abate = CampoDetalhe("data_abate");
    caixa.data_abate = abate.IsNull() ? FParametros.DataServidorCaixa() : abate.AsDateTime();
    const TCampo etiqueta = CampoDetalhe("data_etiqueta");
    caixa.data_impressa = etiqueta.IsNull() ? caixa.data_producao : etiqueta.AsDateTime();
    caixa.p_data = caixa.data_producao;
}

void TDadosEmbalagem::CalculaValoresProduto(TCaixa& caixa)
{
    // Without a details row the box keeps whatever values it already had; nothing is reset here.
    if (!FDetalhes.Active() || FDetalhes.IsEmpty())
        return;
    const TCampo parametroLote = CampoDetalhe("id_parametro_lote");
    // For operations "RE" and "T", or an item without a lot parameter, the three lot fields are
    // left untouched. DefinirMovimento later reads operacao_lote to choose the movement of the
    // label.
    if (caixa.Operacao != "RE" && caixa.Operacao != "T" && !parametroLote.IsNull()) {
        caixa.parametro_lote = parametroLote.AsFloat();
        caixa.operacao_lote = CampoDetalhe("operacao_lote").AsString();
        caixa.numero_lote = CampoDetalhe("numero_lote").AsString();
    }
    const double pesoBruto = CampoDetalhe("peso_bruto").AsFloat();
    const double limiteMaximo = CampoDetalhe("limite_maximo_peso").AsFloat();
    const double limiteMinimo = CampoDetalhe("limite_minimo_peso").AsFloat();
    // Each limit falls back on its own, so one may come from the item and the other from the gross
    // weight. With a gross weight of 20 and no limits, the range is 14 to 34.
    caixa.peso_maximo = limiteMaximo > 0 ? limiteMaximo : pesoBruto * FATOR_PESO_MAXIMO;
    caixa.peso_minimo = limiteMinimo > 0 ? limiteMinimo : pesoBruto * FATOR_PESO_MINIMO;
    caixa.peca_minima = CampoDetalhe("qtd_minima_pecas").AsFloat();
    caixa.peca_maxima = CampoDetalhe("qtd_maxima_pecas").AsFloat();
    // Must run before the validity date, which counts from the p_data set here.
    CalculaDatasProducao(caixa);
    caixa.data_Validade = CalculaDataValidade(caixa);
    caixa.sexo = CampoDetalhe("sexo").Value();
}

QDateTime TDadosEmbalagem::CalculaDataValidade(const TCaixa& caixa) const
{
    // The sources are tried in order: the item's date, the item's days when above 0, then the days
    // of the product's own record. Operation "RE" or origin "T" skips that order and adds the
    // item's days even when they are 0. From 10 March, 30 days give 9 April. With no source left,
    // the result is an invalid date.
    const double dias = CampoDetalhe("dias_validade").AsFloat();
    if (caixa.Operacao == "RE" || caixa.Origem == "T")
        return SomarDias(caixa.p_data, dias);
    const TCampo validade = CampoDetalhe("data_validade");
    if (!validade.IsNull())
        return validade.AsDateTime();
    if (dias > 0)
        return SomarDias(caixa.p_data, dias);
    const QVariant diasProduto = BuscaValorGuardado(FConexao, "VERTO_VEN.PRODUTO", "DIAS_VALIDADE",
                                                    "CODIGO_PRODUTO", CampoDetalhe("codigo_produto").AsString());
    if (diasProduto.isNull())
        return {};
    return SomarDias(caixa.p_data, diasProduto.toDouble());
}

void TDadosEmbalagem::CalculaTara(TCaixa& caixa)
{
    // Everything is zeroed before the early return, so a box without open details cannot inherit
    // the tare of an earlier use of the same record.
    caixa.p_pesoCarretilha = 0;
    caixa.p_pesoGancheira = 0;
    caixa.peso_embalagem_externa = 0;
    caixa.tara_embalagem = 0;
    caixa.taraAgregada = 0;
    caixa.peso_embalagem_agregado = 0;
    caixa.p_tara = 0;
    double reducaoPlastica = 0;
    // Closed before the details are checked, so that TaraLida answers false when no tare was read
    // for this box.
    Q_Tara.Close();
    if (!FDetalhes.Active())
        return;
    if (!caixa.FPecas.isEmpty() && caixa.FPecas != "0") {
        double pecas = 0;
        // Piece text that can't be read as a number stops the calculation with an error instead of
        // weighing with a wrong tare.
        if (!LerNumero(caixa.FPecas, pecas))
            throw EErro(QString("'%1' não é uma quantidade de peças válida.").arg(caixa.FPecas));
        Q_Tara.ParamByName("p_qtd_pc").AsFloat(pecas);
    }
    Q_Tara.ParamByName("codigo_produto").AsString(CampoDetalhe("codigo_produto").AsString());
    // Without an open order a null field stands in, so LigarNumero binds null and the product is
    // looked up without an item.
    const TCampo item = FOrdem.Active() ? FOrdem.FieldByName("id_item_tabela_pcp")
                                                 : TCampo("id_item_tabela_pcp", QVariant());
    LigarNumero(Q_Tara.ParamByName("id_item_tabela_pcp"), item);
    Q_Tara.Open();

    caixa.vUtilizaEmbalagemPlastica = Q_Tara.FieldByName("utiliza_embalagem_plastica").AsFloat();
    caixa.peso_embalagem_externa = Q_Tara.FieldByName("PESO_EMBALAGEM").AsFloat();
    caixa.tara_embalagem = Q_Tara.FieldByName("tara_embalagem").AsFloat();
    // Here the plastic packaging's weight takes the place of the external one in the tare, and the
    // external weight moves to taraAgregada. With 0.8 external, 0.1 plastic and a TARA_TOTAL of
    // 1.2, the reduction is 0.7 and p_tara becomes 0.5.
    if (caixa.vUtilizaEmbalagemPlastica == 1) {
        caixa.peso_embalagem_agregado = Q_Tara.FieldByName("peso_embalagem_plastica").AsFloat();
        caixa.taraAgregada = caixa.peso_embalagem_externa;
        reducaoPlastica = caixa.peso_embalagem_externa - caixa.peso_embalagem_agregado;
    }
    const double taraPrograma = Q_Tara.FieldByName("tara_embalagem_prg").AsFloat();
    // A program tare above 0 replaces TARA_TOTAL entirely, and the plastic reduction comes off
    // whichever was chosen.
    caixa.p_tara = (taraPrograma > 0 ? taraPrograma : Q_Tara.FieldByName("TARA_TOTAL").AsFloat()) - reducaoPlastica;

    if (CampoDetalhe("tipo_classificacao").AsString() == "CCO") {
        // The product's own figure wins when above 0; otherwise the plant's parameter applies. The
        // same rule holds for p_pesoGancheira below.
        const double carretilhaProduto = CampoDetalhe("tara_carretilha").AsFloat();
        caixa.p_pesoCarretilha = carretilhaProduto > 0 ? carretilhaProduto
                                                 : FParametros.Campo("tara_carretilha").AsFloat();
        if (CampoDetalhe("utiliza_gancheira").AsFloat() == 1) {
            const double gancheiraProduto = CampoDetalhe("tara_gancheira").AsFloat();
            caixa.p_pesoGancheira = gancheiraProduto > 0 ? gancheiraProduto
                                                   : FParametros.Campo("tara_gancheira").AsFloat();
        }
    }
    // The two parts are kept in their own fields as well as in the total, because
    // MontarEtiquetaCaixa subtracts them again for the label.
    caixa.p_tara = caixa.p_tara + caixa.p_pesoCarretilha + caixa.p_pesoGancheira;
}

void TDadosEmbalagem::CalculaControlePecas(TCaixa& caixa)
{
    caixa.utilizaControlePC = false;
    // Any standard exception here ends as "no piece control", so a failed destination query lets
    // the box go on unchecked rather than stopping it.
    try {
        if (CampoDetalhe("operacao").AsString() != "P")
            return;
        const TCampo ordemVenda = CampoDetalhe("id_ordem_venda");
        if (ordemVenda.IsNull()) {
            caixa.utilizaControlePC = DestinoControlaPecas(Q_DestinoAbateMercadoInterno);
        } else {
            Q_DestinoAbateOrdemVenda.ParamByName("id_ordem_venda").AsFloat(ordemVenda.AsFloat());
            caixa.utilizaControlePC = DestinoControlaPecas(Q_DestinoAbateOrdemVenda);
        }
    } catch (const std::exception&) {
        caixa.utilizaControlePC = false;
    }
}

double TDadosEmbalagem::BuscaLayoutImpressao(const TCaixa& caixa) const
{
    // Once an order table is present the answer comes from the order's item, and the material's
    // layout is not tried afterwards. The reprocessing layout needs both the plant parameter at 1
    // and operation "RP".
    if (caixa.Operacao != "RE" && !CampoDetalhe("id_tabela_pcp").IsNull()) {
        const bool reprocesso = FParametros.Campo("informar_layout_reprocesso").AsFloat() == 1
                                && caixa.Operacao == "RP";
        return CampoDetalhe(reprocesso ? "id_layout_exp_reprocesso_ordem" : "id_layout_exp_ordem").AsFloat();
    }
    return LayoutMaterial();
}

double TDadosEmbalagem::LayoutMaterial() const
{
    if (CampoDetalhe("ativo").AsFloat() == 0)
        return 0;
    return CampoDetalhe("id_layout_exp").AsFloat();
}

bool TDadosEmbalagem::DestinoControlaPecas(TQuery& q) const
{
    // Closed and reopened for each box, so that the rows belong to the value bound just before and
    // not to the last box. A destination that isn't found means no control.
    q.Close();
    q.Open();
    if (q.IsEmpty())
        return false;
    return q.FieldByName("UTILIZA_CONTROLE_PECA").AsFloat() == 1
           && FLinha.FieldByName("desativar_controle_pc_produz").AsFloat() == 0;
}
