// Packaging data of the box being registered: production, slaughter, printed and validity dates,
// lot parameter, weight and piece limits, tare and its parts, piece control and label layout.
#include "thread_leitura.h"

#include "consultas_servidor.h"
#include "erro.h"
#include "texto_numero.h"

#include <cmath>

namespace {

// Weight range of an item without its own limits, as fractions of the product's gross weight.
constexpr double FATOR_PESO_MAXIMO = 1.7;
constexpr double FATOR_PESO_MINIMO = 0.7;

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

void TThreadLeitura::CalculaDatasProducao()
{
    FCaixa.tipo_movimento = CampoParametro("producao").AsFloat();
    FCaixa.data_producao = DiaProducao();
    const TCampo producaoItem = CampoDetalhe("data_producao");
    if (!producaoItem.IsNull())
        FCaixa.data_producao = producaoItem.AsDateTime();
    const TCampo abate = CampoDetalhe("data_abate");
    FCaixa.data_abate = abate.IsNull() ? DataServidor(FConexao) : abate.AsDateTime();
    const TCampo etiqueta = CampoDetalhe("data_etiqueta");
    FCaixa.data_impressa = etiqueta.IsNull() ? FCaixa.data_producao : etiqueta.AsDateTime();
    FCaixa.p_data = FCaixa.data_producao;
}

void TThreadLeitura::CalculaValoresProduto()
{
    if (!Q_DetalhesProduto.Active() || Q_DetalhesProduto.IsEmpty())
        return;
    const TCampo parametroLote = CampoDetalhe("id_parametro_lote");
    if (FCaixa.Operacao != "RE" && FCaixa.Operacao != "T" && !parametroLote.IsNull()) {
        FCaixa.parametro_lote = parametroLote.AsFloat();
        FCaixa.operacao_lote = CampoDetalhe("operacao_lote").AsString();
        FCaixa.numero_lote = CampoDetalhe("numero_lote").AsString();
    }
    const double pesoBruto = CampoDetalhe("peso_bruto").AsFloat();
    const double limiteMaximo = CampoDetalhe("limite_maximo_peso").AsFloat();
    const double limiteMinimo = CampoDetalhe("limite_minimo_peso").AsFloat();
    FCaixa.peso_maximo = limiteMaximo > 0 ? limiteMaximo : pesoBruto * FATOR_PESO_MAXIMO;
    FCaixa.peso_minimo = limiteMinimo > 0 ? limiteMinimo : pesoBruto * FATOR_PESO_MINIMO;
    FCaixa.peca_minima = CampoDetalhe("qtd_minima_pecas").AsFloat();
    FCaixa.peca_maxima = CampoDetalhe("qtd_maxima_pecas").AsFloat();
    CalculaDatasProducao();
    FCaixa.data_Validade = CalculaDataValidade();
    FCaixa.sexo = CampoDetalhe("sexo").Value();
}

QDateTime TThreadLeitura::CalculaDataValidade()
{
    const double dias = CampoDetalhe("dias_validade").AsFloat();
    if (FCaixa.Operacao == "RE" || FCaixa.Origem == "T")
        return SomarDias(FCaixa.p_data, dias);
    const TCampo validade = CampoDetalhe("data_validade");
    if (!validade.IsNull())
        return validade.AsDateTime();
    if (dias > 0)
        return SomarDias(FCaixa.p_data, dias);
    const QVariant diasProduto = BuscaValor(FConexao, "VERTO_VEN.PRODUTO", "DIAS_VALIDADE",
                                            "CODIGO_PRODUTO", CampoDetalhe("codigo_produto").AsString());
    if (diasProduto.isNull())
        return {};
    return SomarDias(FCaixa.p_data, diasProduto.toDouble());
}

void TThreadLeitura::CalculaTara()
{
    FCaixa.p_pesoCarretilha = 0;
    FCaixa.p_pesoGancheira = 0;
    FCaixa.peso_embalagem_externa = 0;
    FCaixa.tara_embalagem = 0;
    FCaixa.taraAgregada = 0;
    FCaixa.peso_embalagem_agregado = 0;
    FCaixa.p_tara = 0;
    double reducaoPlastica = 0;
    Q_Tara.Close();
    if (!Q_DetalhesProduto.Active())
        return;
    if (!FCaixa.FPecas.isEmpty() && FCaixa.FPecas != "0") {
        double pecas = 0;
        if (!LerNumero(FCaixa.FPecas, pecas))
            throw EErro(QString("'%1' não é uma quantidade de peças válida.").arg(FCaixa.FPecas));
        Q_Tara.ParamByName("p_qtd_pc").AsFloat(pecas);
    }
    Q_Tara.ParamByName("codigo_produto").AsString(CampoDetalhe("codigo_produto").AsString());
    const TCampo item = Q_OrdemProducao.Active() ? Q_OrdemProducao.FieldByName("id_item_tabela_pcp")
                                                 : TCampo("id_item_tabela_pcp", QVariant());
    LigarNumero(Q_Tara.ParamByName("id_item_tabela_pcp"), item);
    Q_Tara.Open();

    FCaixa.vUtilizaEmbalagemPlastica = Q_Tara.FieldByName("utiliza_embalagem_plastica").AsFloat();
    FCaixa.peso_embalagem_externa = Q_Tara.FieldByName("PESO_EMBALAGEM").AsFloat();
    FCaixa.tara_embalagem = Q_Tara.FieldByName("tara_embalagem").AsFloat();
    if (FCaixa.vUtilizaEmbalagemPlastica == 1) {
        FCaixa.peso_embalagem_agregado = Q_Tara.FieldByName("peso_embalagem_plastica").AsFloat();
        FCaixa.taraAgregada = FCaixa.peso_embalagem_externa;
        reducaoPlastica = FCaixa.peso_embalagem_externa - FCaixa.peso_embalagem_agregado;
    }
    const double taraPrograma = Q_Tara.FieldByName("tara_embalagem_prg").AsFloat();
    FCaixa.p_tara = (taraPrograma > 0 ? taraPrograma : Q_Tara.FieldByName("TARA_TOTAL").AsFloat()) - reducaoPlastica;

    if (CampoDetalhe("tipo_classificacao").AsString() == "CCO") {
        const double carretilhaProduto = CampoDetalhe("tara_carretilha").AsFloat();
        FCaixa.p_pesoCarretilha = carretilhaProduto > 0 ? carretilhaProduto
                                                 : CampoParametro("tara_carretilha").AsFloat();
        if (CampoDetalhe("utiliza_gancheira").AsFloat() == 1) {
            const double gancheiraProduto = CampoDetalhe("tara_gancheira").AsFloat();
            FCaixa.p_pesoGancheira = gancheiraProduto > 0 ? gancheiraProduto
                                                   : CampoParametro("tara_gancheira").AsFloat();
        }
    }
    FCaixa.p_tara = FCaixa.p_tara + FCaixa.p_pesoCarretilha + FCaixa.p_pesoGancheira;
}

void TThreadLeitura::CalculaControlePecas()
{
    FCaixa.utilizaControlePC = false;
    try {
        if (CampoDetalhe("operacao").AsString() != "P")
            return;
        const TCampo ordemVenda = CampoDetalhe("id_ordem_venda");
        if (ordemVenda.IsNull()) {
            FCaixa.utilizaControlePC = DestinoControlaPecas(Q_DestinoAbateMercadoInterno);
        } else {
            Q_DestinoAbateOrdemVenda.ParamByName("id_ordem_venda").AsFloat(ordemVenda.AsFloat());
            FCaixa.utilizaControlePC = DestinoControlaPecas(Q_DestinoAbateOrdemVenda);
        }
    } catch (const std::exception&) {
        FCaixa.utilizaControlePC = false;
    }
}

double TThreadLeitura::BuscaLayoutImpressao()
{
    Q_Layout_Ordem.Close();
    Q_Layout.Close();
    if (FCaixa.Operacao != "RE") {
        const bool reprocesso = CampoParametro("informar_layout_reprocesso").AsFloat() == 1
                                && FCaixa.Operacao == "RP";
        Q_Layout_Ordem.ParamByName("layout_reprocesso").AsString(reprocesso ? "S" : "N");
        LigarTexto(Q_Layout_Ordem.ParamByName("codigo_produto"), CampoDetalhe("codigo_produto"));
        LigarNumero(Q_Layout_Ordem.ParamByName("id_tabela_pcp"), CampoDetalhe("id_tabela_pcp"));
        Q_Layout_Ordem.Open();
        if (!Q_Layout_Ordem.IsEmpty())
            return Q_Layout_Ordem.FieldByName("id_layout_exp").AsFloat();
    }
    return LayoutMaterial();
}

double TThreadLeitura::LayoutMaterial()
{
    LigarTexto(Q_Layout.ParamByName("CODIGO_PRODUTO"), CampoDetalhe("codigo_produto"));
    Q_Layout.Open();
    if (Q_Layout.IsEmpty() || Q_Layout.FieldByName("ATIVO").AsFloat() == 0)
        return 0;
    return Q_Layout.FieldByName("ID_LAYOUT_EXP").AsFloat();
}

bool TThreadLeitura::DestinoControlaPecas(TQuery& q)
{
    q.Close();
    q.Open();
    if (q.IsEmpty())
        return false;
    return q.FieldByName("UTILIZA_CONTROLE_PECA").AsFloat() == 1
           && Q_LinhaProducao.FieldByName("desativar_controle_pc_produz").AsFloat() == 0;
}

TCampo TThreadLeitura::CampoDetalhe(const QString& coluna) const
{
    if (!Q_DetalhesProduto.Active())
        return TCampo(coluna, QVariant());
    return Q_DetalhesProduto.FieldByName(coluna);
}

TCampo TThreadLeitura::CampoParametro(const QString& coluna)
{
    if (!Q_Parametros.Active())
        ReabrirParametros();
    return Q_Parametros.FieldByName(coluna);
}
