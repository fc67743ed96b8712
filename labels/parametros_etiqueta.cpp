/*
 * Prints template layouts: reads a layout's data query and ZPL template, binds the query's
 * parameters from a list of named values, and sends one filled template per row to the printer.
 * ImprimirEtiquetaZPL drives this, first settling the resolution, then loading the layout,
 * checking and binding the parameters, and finally walking the rows. Problems found on the way are
 * raised as EErro with text meant for the operator, so the checks come before the first label goes
 * out.
 */
#include "parametros_etiqueta.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "query.h"
#include "saida_impressora.h"
#include "texto_numero.h"


namespace {

struct TModeloLayout {
    QString sql;
    QString modelo;
};

// Closes the parenthesis that the caller's text leaves open before the id.
QString Verifique(const QString& inicio, const QString& id)
{
    return inicio + id + ") está vazio. Por favor verifique.";
}

// The layout's data query and its template for the resolution, after the checks of what is empty.
TModeloLayout LerModelo(const QString& conexao, double idLayout, const QString& resolucao)
{
    TQuery& q = TConexao::ConsultaGuardada(
        conexao, "SELECT sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi "
                 "  FROM verto_ven.layout_exp "
                 " WHERE id_layout_exp = :id_layout_exp AND novo_layout = 1");
    q.ParamByName("id_layout_exp").AsFloat(idLayout);
    q.Open();
    const QString id = TextoIdLayout(idLayout);
    if (q.IsEmpty())
        throw EErro("Layout Etiqueta (" + id + ") não localizado. Por favor verifique.");
    const QString sql = q.FieldByName("sql").AsString();
    const QString colunas[] = {"layout_etiqueta", "layout_etiqueta_300dpi", "layout_etiqueta_600dpi"};
    const QString descricoes[] = {"203", "300", "600"};
    // The layout's own query is required even when the caller supplies a fixed one to run in its
    // place.
    if (sql.trimmed().isEmpty())
        throw EErro(Verifique("O campo Comando SQL do Layout Etiqueta (", id));
    TModeloLayout layout{sql, {}};
    // Resolution codes start at 1 and the arrays at 0: "2" matches at i = 1 and takes
    // layout_etiqueta_300dpi. Just the chosen template is checked for being empty, so a layout
    // need not fill the other two.
    for (int i = 0; i < 3; ++i) {
        if (resolucao != QString::number(i + 1))
            continue;
        layout.modelo = q.FieldByName(colunas[i]).AsString();
        if (layout.modelo.trimmed().isEmpty())
            throw EErro(Verifique("O campo Código ZPL " + descricoes[i] + " dpi do Layout Etiqueta (", id));
    }
    return layout;
}

QString TextoValor(const QVariant& valor)
{
    return valor.isNull() ? QString() : valor.toString();
}

// Binds the entry's value with its type; false when the value does not fit the type.
bool VincularValor(TParametro& parametro, const TParametrosEtiqueta& entrada)
{
    const QVariant& v = entrada.valor;
    // Stays true for text, which fits without conversion; "abc" as Inteiro or Real sets it to
    // false, and an invalid date does the same for DataHora.
    bool ok = true;
    switch (entrada.tipoDados) {
    case TTipoCampo::Texto: parametro.AsString(v.toString()); break;
    case TTipoCampo::Inteiro: parametro.AsInteger(v.toLongLong(&ok)); break;
    case TTipoCampo::Real: parametro.AsFloat(v.toDouble(&ok)); break;
    case TTipoCampo::DataHora:
        parametro.AsDateTime(v.toDateTime());
        ok = v.toDateTime().isValid();
        break;
    }
    // A null fits every type: the result of its conversion is ignored and the parameter is
    // cleared.
    if (!v.isNull())
        return ok;
    parametro.Clear();
    return true;
}

} // namespace

QString TextoIdLayout(double id)
{
    return TextoNumero(id);
}

QString PreencherModelo(QString modelo, const QStringList& colunas, const QStringList& valores)
{
    // Column i takes value i, so both lists need the same length and order. Columns are applied
    // one after another to the text already changed by the earlier ones.
    for (int i = 0; i < colunas.size(); ++i) {
        const QString marcador = "<<" + colunas[i] + ">>";
        if (modelo.contains(marcador))
            modelo.replace(marcador, valores[i], Qt::CaseInsensitive);
        const QString marcadorUnicode = "<<UNICODE " + colunas[i] + ">>";
        // The value of a UNICODE placeholder is held as hexadecimal text and is decoded before it
        // goes into the template.
        if (modelo.contains(marcadorUnicode))
            modelo.replace(marcadorUnicode, HexParaTexto(valores[i]), Qt::CaseInsensitive);
    }
    return modelo;
}

// Stores a copy and returns its index for Get. Entries are allocated one by one, so pointers
// handed out earlier stay valid when the list grows.
int TParametrosEtiquetaList::Add(const TParametrosEtiqueta& valor)
{
    FItens.push_back(std::make_unique<TParametrosEtiqueta>(valor));
    return Count() - 1;
}

PParametrosEtiqueta TParametrosEtiquetaList::GetParam(const QString& nome) const
{
    const QString procurado = nome.toUpper();
    for (const auto& item : FItens)
        if (item->nome.toUpper() == procurado)
            return item.get();
    return nullptr;
}

void TParametrosEtiquetaList::VincularParametros(TQuery& q) const
{
    // Goes by the query's parameters, not the list's entries, so entries the query does not use
    // are ignored.
    for (const QString& nome : q.Params()) {
        const PParametrosEtiqueta entrada = GetParam(nome);
        if (!entrada)
            q.ParamByName(nome).Clear();
        else if (!VincularValor(q.ParamByName(nome), *entrada))
            throw EErro("Atenção Problemas no parâmetro " + nome + " com valor " + TextoValor(entrada->valor)
                        + " e tipo de dados " + QString::number(static_cast<int>(entrada->tipoDados)));
    }
}

QString TParametrosEtiquetaList::ResolucaoEstacao() const
{
    TQuery& q = TConexao::ConsultaGuardada(
        FConexao, "SELECT resolucao_impressora_zebra FROM verto_pcp.parametro_balanca "
                  " WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao");
    q.ParamByName("codigo_empresa").AsInteger(EmpresaAtual(FConexao).toInt());
    q.ParamByName("estacao").AsString(NomeTerminal());
    q.Open();
    // A workstation without a settings row prints at "1", the 203 dpi template.
    return q.IsEmpty() ? QStringLiteral("1") : q.FieldByName("resolucao_impressora_zebra").AsString();
}

bool TParametrosEtiquetaList::ImprimirEtiquetaZPL(const QString& porta, const QString& sqlFixa,
                                                  QString resolucao, double idLayout)
{
    if (resolucao.isEmpty())
        resolucao = ResolucaoEstacao();
    const TModeloLayout layout = LerModelo(FConexao, idLayout, resolucao);
    TQuery& dados = TConexao::ConsultaPreparada(FConexao, sqlFixa.isEmpty() ? layout.sql : sqlFixa);
    const QString id = TextoIdLayout(idLayout);
    const QStringList nomes = dados.Params();
    // VincularParametros would make an unlisted parameter null without a word, so unknown names
    // are refused here, before the query runs.
    for (const QString& nome : nomes)
        if (!GetParam(nome))
            throw EErro("Parâmetro (" + nome + ") informado no SQL do Layout de Etiqueta (" + id
                        + ") não previsto na Rotina de Impressão");
    VincularParametros(dados);
    dados.Open();
    const QStringList colunas = dados.NomesCampos();
    // Each row is sent and the layout's use date set before the next one. A printer failure raises
    // out of the loop, leaving earlier labels printed and later rows unsent; a query without rows
    // prints nothing and still returns true.
    for (dados.First(); !dados.Eof(); dados.Next()) {
        QStringList valores;
        for (int i = 0; i < colunas.size(); ++i)
            valores.append(dados.Fields(i).AsString());
        EnviarTextoImpressora(PreencherModelo(layout.modelo, colunas, valores), porta);
        SetaDataUtilizacaoLayout(FConexao, idLayout);
    }
    return true;
}
