// The label job's layouts: choosing the primary or secondary layout of a copy, reading its
// header, and printing a template or field-list layout with the label parameters its data query
// uses.
#include "gera_etiqueta_testeira.h"

#include "cancelamento_impressao.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "layout_campos.h"
#include "parametros_etiqueta.h"
#include "query.h"

#include <cmath>

namespace {

constexpr int FonteErro = 20;

// An invalid date becomes a null value, so the parameter carries no date at all.
QVariant Data(const QDateTime& data)
{
    return data.isValid() ? QVariant(data) : QVariant();
}

// A label parameter the layouts offer: its name, type and how its value is found; some only to
// template layouts.
struct TParametroOferecido {
    // Written in upper case, because MontarParametros compares it with the statement's parameter
    // names after upper-casing them.
    const char* nome;
    TTipoCampo tipo;
    // A function rather than a value, so that lookups needing the database run just for parameters
    // the statement uses.
    std::function<QVariant()> valor;
    bool soModelo = false;
};

} // namespace

bool TGeraEtiquetaTesteira::ImprimirLayout(bool secundario)
{
    // The id is a floating-point number; its whole part must be positive, so 0, 0.5 and negative
    // values mean no secondary layout. That case returns true, so the caller does not take it for
    // a failed print.
    const bool temSecundario = std::trunc(FEtiqueta.idLayoutImpressaoSecundaria) > 0;
    if (secundario && !temSecundario)
        return true;
    const double id = secundario ? FEtiqueta.idLayoutImpressaoSecundaria : FEtiqueta.idLayoutImpressao;
    TQuery& cabecalho = TConexao::ConsultaGuardada(
        FConexao, "SELECT id_layout_exp, descricao, sql, ativo, novo_layout, prefixo, extensao, tipo, "
                  "       id_idioma "
                  "  FROM verto_ven.layout_exp WHERE id_layout_exp = :id_layout_exp");
    cabecalho.ParamByName("id_layout_exp").AsFloat(id);
    cabecalho.Open();
    // A missing header ends the whole job through EFimTarefa, not just this copy, after the
    // operator has been told.
    if (cabecalho.IsEmpty()) {
        MostrarMensagem("Verifique a existência do Layout Informado(" + TextoIdLayout(id) + ")!", FonteErro, true);
        throw EFimTarefa();
    }
    // The value 1 selects a template layout; other values go to the field-list path, which keeps
    // its own rule for FetiquetaImpressa.
    if (cabecalho.FieldByName("novo_layout").AsInteger() != 1)
        return ImprimirLayoutCampos(cabecalho);
    FetiquetaImpressa = ImprimirLayoutModelo(id, cabecalho.FieldByName("sql").AsString());
    return FetiquetaImpressa;
}

// A field-list layout that found no row leaves the copy's printed state as it was.
bool TGeraEtiquetaTesteira::ImprimirLayoutCampos(const TQuery& cabecalho)
{
    // The same choice ConsultaDados makes in the field-list code. Both must pick the same
    // statement, or the parameters gathered here would not match the query they are bound to.
    const QString fixa = FEtiqueta.sqlFixaImpressao.trimmed();
    const QString sql = fixa.isEmpty() ? cabecalho.FieldByName("sql").AsString() : fixa;
    TLayoutCampos layout(
        FConexao, FEtiqueta, [this](const QString& mensagem, int fonte) { MostrarMensagem(mensagem, fonte, true); },
        [this](const QString& motivo) { CancelarImpressao(FConexao, FEtiqueta, motivo); });
    // Set before the call, because Imprimir can send data or cancel the box before it returns;
    // from here on the job must not be run again.
    FEnviou = true;
    const bool impresso =
        layout.Imprimir(cabecalho, [&](TParametrosEtiquetaList& lista) { MontarParametros(lista, sql, true); });
    if (!layout.SemRegistros())
        FetiquetaImpressa = impresso;
    // With no rows this is still false, even though FetiquetaImpressa keeps its earlier value.
    return impresso;
}

bool TGeraEtiquetaTesteira::ImprimirLayoutModelo(double idLayout, const QString& sql)
{
    try {
        TParametrosEtiquetaList lista(FConexao);
        // Gathered before FEnviou is set, so a failure while reading parameter values does not by
        // itself rule out running the job again.
        MontarParametros(lista, sql, false);
        FEnviou = true;
        return lista.ImprimirEtiquetaZPL(FEtiqueta.portaImpressora, FEtiqueta.sqlFixaImpressao, {}, idLayout);
    } catch (const EErro& e) {
        MostrarMensagem(e.Mensagem(), FonteErro, true);
        return false;
    }
}

// Reads the parameter names from the prepared statement, then adds to LISTA the offered values
// whose names appear there. The value functions borrow this call's locals, so they must run before
// it returns.
void TGeraEtiquetaTesteira::MontarParametros(TParametrosEtiquetaList& lista, const QString& sql, bool campos)
{
    const TEtiqueta& e = FEtiqueta;
    // Internal-label parameters exist for template layouts alone; a field-list layout is given the
    // ordinary ones even for an internal label.
    const bool interna = e.etiquetaInterna && !campos;
    const auto empresa = [this, campos] {
        if (FEtiqueta.idLinhaProducao == 0)
            return FEtiqueta.codigoEmpresa;
        const QVariant daLinha = EmpresaLinha();
        return campos && daLinha.isNull() ? FEtiqueta.codigoEmpresa : daLinha;
    };
    // Field-list layouts get the start of the validity day, so 14:30 is dropped; templates keep
    // the time as stored.
    const auto validade = [&] {
        return campos && e.dataValidade.isValid() ? QVariant(e.dataValidade.date().startOfDay()) : Data(e.dataValidade);
    };
    const std::vector<TParametroOferecido> oferecidos = {
        {"ID_LOTE_ENTRADA", TTipoCampo::Real, [&] { return e.idLoteEntrada; }},
        {"NUMERO_CAIXA", TTipoCampo::Texto, [&] { return QVariant(e.numeroCaixa); }},
        {"ID_IDIOMA", TTipoCampo::Real, [&] { return e.idIdioma; }},
        {"MAQUINA", TTipoCampo::Texto, [this, campos] {
             // Both sides are upper-cased, so the station is found whatever its letter case. If
             // none is found, a field-list layout gets an empty text and a template gets null.
             const QVariant maquina = BuscaValor(FConexao, "VERTO_PCP.PARAMETRO_BALANCA", "ID_PARAMETRO_BALANCA",
                                                 "UPPER(ESTACAO)", NomeTerminal().toUpper());
             return campos && maquina.isNull() ? QVariant(QString("")) : maquina;
         }},
        {"DATA_IMPRESSA", TTipoCampo::DataHora, [&] { return Data(e.dataImpressa); }},
        {"DATA_PRODUCAO", TTipoCampo::DataHora, [&] { return Data(e.dataProducao); }},
        {"DATA", TTipoCampo::DataHora, [&] { return Data(e.dataProducao); }, true},
        {"PESO", TTipoCampo::Real, [&] { return QVariant(e.pesoLiquido); }},
        {"NUMERO_LOTE", TTipoCampo::Real, [&] { return QVariant(e.numeroLote); }},
        {"DATA_VALIDADE", TTipoCampo::DataHora, validade},
        {"QUANTIDADE", TTipoCampo::Real, [&] { return QVariant(e.qtdPC); }},
        {"CODIGO_PRODUTO", TTipoCampo::Texto, [&] { return QVariant(e.codigoProduto); }},
        {"TARA_CAIXA", TTipoCampo::Real, [&] { return QVariant(e.taraCaixa); }},
        {"TARA_EMBALAGEM", TTipoCampo::Real, [&] { return QVariant(e.taraEmbalagem); }},
        {"PESO_BRUTO", TTipoCampo::Real, [&] { return QVariant(e.pesoBruto); }},
        {"PESO_LIQUIDO", TTipoCampo::Real, [&] { return QVariant(e.pesoLiquido); }},
        {"SEQUENCIAL_PRODUTO", TTipoCampo::Real, [&] { return QVariant(e.sequencialProduto); }},
        {"CODIGO_EMPRESA", TTipoCampo::Real, empresa},
        {"EMPRESA", interna ? TTipoCampo::Texto : TTipoCampo::Real,
         [&] { return interna ? QVariant(e.codigoProduto) : empresa(); }},
        {"CLIENTE", TTipoCampo::Real, [&] { return e.codigoCliente; }},
        {"CODIGO_FABRICA", TTipoCampo::Texto, [&] { return QVariant(e.codigoFabricaCodBar); }},
        {"PRODUTO_SIMILAR", TTipoCampo::Texto, [&] { return e.codigoProdutoSimilar; }},
        {"SEQUENCIAL_PRODUTO_SIMILAR", TTipoCampo::Real, [&] { return e.sequencialProdutoSimilar; }},
        {"ID_CARCACA_PESAGEM", TTipoCampo::Real, [&] { return e.idCarcacaPesagem; }},
        {"CRACHA", TTipoCampo::Texto, [&] { return QVariant(e.cracha); }},
        {"DATA_ABATE", TTipoCampo::DataHora, [&] { return e.dataAbate; }},
        {"EMPRESA_CONECTADA", TTipoCampo::Real, [this] { return EmpresaAtual(FConexao); }},
        {"ID_PALLET", TTipoCampo::Real, [&] { return e.idPallet; }},
        {"ID_GANCHEIRA", TTipoCampo::Real, [&] { return e.idGancheira; }},
        {"BANDA", TTipoCampo::Inteiro, [&] { return QVariant(e.banda); }},
        {"RASTREABILIDADE", TTipoCampo::Texto, [&] { return QVariant(e.rastreabilidade); }, true},
        {"ID_TABELA_PCP", TTipoCampo::Real, [&] { return e.idTabelaPcp; }, true},
        {"ID_ITEM_TABELA_PCP", TTipoCampo::Real, [&] { return e.idItemTabelaPcp; }, true},
        {"ID_LINHA_PRODUCAO", TTipoCampo::Real, [&] { return QVariant(e.idLinhaProducao); }},
    };
    // The requested count is offered under two names, so a layout may use either.
    const std::vector<TParametroOferecido> internos = {
        {"REPRESENTANTE", TTipoCampo::Inteiro, [this] { return QVariant(FquantidadeEtiquetasInternas); }},
        {"QUANTIDADE_ETIQUETAS", TTipoCampo::Inteiro, [this] { return QVariant(FquantidadeEtiquetasInternas); }},
        {"CODIGO_BARRA", TTipoCampo::Texto, [&] { return QVariant(e.codigoBarrasEtiquetaInterna); }},
    };
    QStringList usados;
    // Upper-casing lets :peso in the statement match PESO in the table.
    for (const QString& nome : TConexao::ConsultaPreparada(FConexao, sql).Params())
        usados.append(nome.toUpper());
    // For a statement using :peso and :banda, just those two functions are called and added, in
    // table order rather than statement order. Entries marked soModelo are withheld from
    // field-list layouts.
    const auto oferecer = [&](const std::vector<TParametroOferecido>& tabela) {
        for (const TParametroOferecido& p : tabela)
            if (usados.contains(QLatin1String(p.nome)) && !(campos && p.soModelo))
                lista.Add({QString::fromLatin1(p.nome), p.valor(), p.tipo});
    };
    oferecer(oferecidos);
    if (interna)
        oferecer(internos);
    // Optional extra parameters, for template layouts. They are added as text without checking
    // that the statement uses them, and First rewinds the query so that each further copy reads
    // them from the start.
    TQuery* adicionais = campos ? nullptr : e.Q_ParametrosAdicionais;
    if (adicionais)
        for (adicionais->First(); !adicionais->Eof(); adicionais->Next())
            lista.Add({adicionais->FieldByName("parametro").AsString(),
                       adicionais->FieldByName("valor").AsString(), TTipoCampo::Texto});
}
