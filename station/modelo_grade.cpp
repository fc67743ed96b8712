// The station grid's model: columns over the day's audit rows, weight formats and row colours.
#include "modelo_grade.h"

#include "comandos_estacao.h"
#include "query.h"
#include "string_caixa.h"
#include "texto_numero.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <limits>

namespace {

enum class TFormato { Texto, DataHora, Peso };

struct TColunaGrade {
    const char* caption;
    const char* campo;
    TFormato formato;
};

// The position here is both the view's column number and the index into a row's valores, which
// LerLinha fills in this same order. Reordering entries is harmless for lookups made through
// Coluna, but not for a column number written out by hand.
const TColunaGrade COLUNAS[] = {
    {QT_TRANSLATE_NOOP("TModeloGrade", "Registro"), "data_criacao", TFormato::DataHora},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Serial"), "id_pre_etiqueta", TFormato::Texto},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Produto"), "codigo_produto", TFormato::Texto},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Descrição"), "descproduto", TFormato::Texto},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Peso Bruto"), "peso", TFormato::Peso},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Tara"), "tara", TFormato::Peso},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Peso Liquido"), "peso_liquido", TFormato::Peso},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Qtd"), "qtd_pecas", TFormato::Texto},
    {QT_TRANSLATE_NOOP("TModeloGrade", "OP"), "op", TFormato::Texto},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Número"), "numero_caixa", TFormato::Texto},
    {QT_TRANSLATE_NOOP("TModeloGrade", "Mensagem"), "mensagem", TFormato::Texto},
};
constexpr int QUANTIDADE_COLUNAS = sizeof(COLUNAS) / sizeof(COLUNAS[0]);

// A number without a fraction as an integer text, else as it reads.
QString TextoSimples(const QVariant& valor)
{
    bool numero = false;
    const double d = valor.toDouble(&numero);
    // Text values are left out, so a code such as "007" keeps its zeros. A numeric 12.0 becomes
    // "12", while 12.5 falls through to toString.
    if (numero && valor.typeId() != QMetaType::QString && d == static_cast<qint64>(d))
        return QString::number(static_cast<qint64>(d));
    return valor.toString();
}

} // namespace

std::optional<QColor> CorMensagem(const QString& mensagem)
{
    const QString texto = mensagem.trimmed();
    if (!texto.contains("ERROR"))
        return std::nullopt;
    bool numero = false;
    // The code is taken at a fixed place in the trimmed text: in "ERROR 0005", the four characters
    // from index 6 are "0005", giving 5. Text there that is not a number counts as 0, which gets
    // no colour.
    int codigo = texto.mid(6, 4).toInt(&numero);
    if (!numero)
        codigo = 0;
    if (codigo == 5)
        return CorCaixaUtilizada;
    if ((codigo >= 1 && codigo <= 4) || (codigo >= 6 && codigo <= 9999))
        return CorErrosGerais;
    return std::nullopt;
}

QString FormatarPeso(double valor)
{
    QLocale local;
    // Clearing the omit flag forces the grouping on: 1234.5 reads "1,234.500" in a US English
    // locale.
    local.setNumberOptions(local.numberOptions() & ~QLocale::OmitGroupSeparator);
    return local.toString(valor, 'f', 3);
}

TModeloGrade::TModeloGrade(TQuery& consulta, QObject* parent)
    : QAbstractTableModel(parent), FConsulta(consulta)
{
}

// A refused box has no stock entry: its product and the weight read come from its box string.
TModeloGrade::TLinhaGrade TModeloGrade::LerLinha(const TQuery& consulta)
{
    TLinhaGrade linha;
    linha.id = consulta.FieldByName("id_producao_automatica").AsInteger();
    for (const TColunaGrade& coluna : COLUNAS) {
        const TCampo campo = consulta.FieldByName(coluna.campo);
        // A null date goes through Value() like the other fields, so it stays null and Texto shows
        // an empty cell.
        linha.valores.append(coluna.formato == TFormato::DataHora && !campo.IsNull()
                                 ? QVariant(campo.AsDateTime()) : campo.Value());
    }
    // This is a reference into the row, so assigning to it below changes the cell itself. The box
    // string is consulted only when the product is null, and each of the two cells is replaced
    // only if its own part of the string could be read.
    QVariant& produto = linha.valores[Coluna("Produto")];
    if (produto.isNull()) {
        const QString caixa = consulta.FieldByName("string_plc").AsString();
        if (const auto numero = StringCaixa::NumeroProduto(caixa))
            produto = TextoNumero(*numero);
        if (const auto peso = StringCaixa::PesoBruto(caixa))
            linha.valores[Coluna("Peso Bruto")] = *peso;
    }
    return linha;
}

QVector<TModeloGrade::TLinhaGrade> TModeloGrade::Ler(qint64 posteriorA, qint64 anteriorA, int limite)
{
    // The query is shared by every read, so it is closed before rebinding and again once the rows
    // have been copied out.
    FConsulta.Close();
    // startOfDay gives the first valid moment of the day, even where a clock change skips
    // midnight.
    FConsulta.ParamByName("data_criacao").AsDateTime(FDia.startOfDay());
    FConsulta.ParamByName("data_seguinte").AsDateTime(FDia.addDays(1).startOfDay());
    FConsulta.ParamByName("id_linha_producao").AsInteger(FLinha);
    FConsulta.ParamByName("id_posterior_a").AsInteger(posteriorA);
    FConsulta.ParamByName("id_anterior_a").AsInteger(anteriorA);
    FConsulta.ParamByName("limite").AsInteger(limite);
    FConsulta.Open();
    QVector<TLinhaGrade> linhas;
    for (FConsulta.First(); !FConsulta.Eof(); FConsulta.Next())
        linhas.append(LerLinha(FConsulta));
    FConsulta.Close();
    return linhas;
}

// The statement changes only with the line shown and the station's own rows of it, not at every
// refresh.
void TModeloGrade::DefinirComando()
{
    FConsulta.Close();
    FConsulta.SetSQL(Comandos::MainTable(FLinha == 0 ? QList<qint64>() : FProprias.value(FLinha)));
}

void TModeloGrade::IncluirPropria(qint64 linha, qint64 id)
{
    if (linha == 0)
        return;
    QList<qint64>& ids = FProprias[linha];
    ids.append(id);
    // Ids are appended as they come, so the first is the one recorded longest ago.
    if (ids.size() > MaximoProprias)
        ids.removeFirst();
    // Another line's list waits until Abrir shows that line. Nothing is read here: the new
    // statement takes effect at the next Ler.
    if (linha == FLinha)
        DefinirComando();
}

void TModeloGrade::Abrir(const QDate& dia, qint64 linha)
{
    beginResetModel();
    FDia = dia;
    FLinha = linha;
    // Must follow the two assignments above, because the statement depends on FLinha, and precede
    // Ler, which runs it.
    DefinirComando();
    FLimite = TamanhoPagina;
    FLinhas = Ler(0, std::numeric_limits<qint64>::max(), TamanhoPagina);
    // A full page means older rows may follow. A day of exactly 200 rows costs one more read,
    // which comes back empty and clears the flag in fetchMore.
    FMaisAntigas = FLinhas.size() == TamanhoPagina;
    endResetModel();
}

// Rows are committed out of id order (two stations on a line, every line shown), so the newest
// page is read again and each of its rows not yet held comes in at its place. When the page does
// not reach the rows held, more new rows than a page came: the newest page is shown, as when the
// day is opened.
void TModeloGrade::AcrescentarNovas()
{
    const QVector<TLinhaGrade> pagina = Ler(0, std::numeric_limits<qint64>::max(), TamanhoPagina);
    const qint64 maisNova = FLinhas.isEmpty() ? 0 : FLinhas.first().id;
    // With 500 as the newest id held, a full page ending at 650 may hide unread rows between the
    // two, so the grid starts over. A page ending at 480 overlaps the rows held and can be merged.
    // An empty grid counts as 0, so a full page opens it afresh.
    if (pagina.size() == TamanhoPagina && pagina.last().id > maisNova) {
        Abrir(FDia, FLinha);
        return;
    }
    for (const TLinhaGrade& linha : pagina)
        InserirEmOrdem(linha);
    DescartarExcedentes();
}

// A row older than every row held while older ones are still unread is left to scrolling down.
void TModeloGrade::InserirEmOrdem(const TLinhaGrade& linha)
{
    // Rows are in descending id order, hence the reversed comparison: among 90, 70 and 50, id 60
    // stops at 50 and goes in at position 2.
    const auto lugar = std::lower_bound(FLinhas.cbegin(), FLinhas.cend(), linha.id,
                                        [](const TLinhaGrade& l, qint64 id) { return l.id > id; });
    // Appending past the end while older rows are unread would move the id from which fetchMore
    // continues, and the rows in between would be skipped.
    if ((lugar != FLinhas.cend() && lugar->id == linha.id) || (lugar == FLinhas.cend() && FMaisAntigas))
        return;
    // The index is worked out before the insertion, which may invalidate the iterator.
    const int posicao = static_cast<int>(lugar - FLinhas.cbegin());
    beginInsertRows({}, posicao, posicao);
    FLinhas.insert(posicao, linha);
    endInsertRows();
}

// The oldest rows beyond the limit are let go; scrolling down reads them again.
void TModeloGrade::DescartarExcedentes()
{
    if (FLinhas.size() <= FLimite)
        return;
    // Both ends are inclusive: 203 rows with a limit of 200 remove rows 200 to 202.
    beginRemoveRows({}, FLimite, static_cast<int>(FLinhas.size()) - 1);
    FLinhas.resize(FLimite);
    FMaisAntigas = true;
    endRemoveRows();
}

bool TModeloGrade::canFetchMore(const QModelIndex& pai) const
{
    return !pai.isValid() && FMaisAntigas;
}

void TModeloGrade::fetchMore(const QModelIndex& pai)
{
    if (pai.isValid() || !FMaisAntigas)
        return;
    // Paging continues from the last id held rather than from a row count, so rows added on top
    // meanwhile do not shift the next page.
    const qint64 maisAntiga = FLinhas.isEmpty() ? std::numeric_limits<qint64>::max() : FLinhas.last().id;
    QVector<TLinhaGrade> antigas = Ler(0, maisAntiga, TamanhoPagina);
    // Updated before the empty check, so an empty page also ends the fetching.
    FMaisAntigas = antigas.size() == TamanhoPagina;
    if (antigas.isEmpty())
        return;
    const int primeira = static_cast<int>(FLinhas.size());
    beginInsertRows({}, primeira, primeira + static_cast<int>(antigas.size()) - 1);
    FLinhas.append(std::move(antigas));
    endInsertRows();
    // Raises the limit with the rows scrolled to, so the next refresh does not drop them: 200 held
    // plus 150 read gives 350.
    FLimite = std::max(FLimite, static_cast<int>(FLinhas.size()));
}

int TModeloGrade::rowCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : FLinhas.size();
}

int TModeloGrade::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : QUANTIDADE_COLUNAS;
}

QVariant TModeloGrade::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid())
        return {};
    switch (papel) {
    case Qt::DisplayRole:
        return Texto(indice.row(), indice.column());
    case Qt::TextAlignmentRole:
        return Alinhamento(indice.column());
    case Qt::BackgroundRole:
        return Fundo(indice.row());
    // An invalid value leaves the other roles to the view's defaults.
    default:
        return {};
    }
}

QVariant TModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || secao < 0 || secao >= QUANTIDADE_COLUNAS)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    if (papel == Qt::DisplayRole)
        return QCoreApplication::translate("TModeloGrade", COLUNAS[secao].caption);
    if (papel == Qt::TextAlignmentRole && secao == Coluna("Peso Bruto"))
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TModeloGrade::flags(const QModelIndex& indice) const
{
    return indice.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Compares with the untranslated captions, so callers pass the source text whatever language is
// shown.
int TModeloGrade::Coluna(const QString& caption)
{
    for (int c = 0; c < QUANTIDADE_COLUNAS; ++c)
        if (caption == COLUNAS[c].caption)
            return c;
    return -1;
}

QVariant TModeloGrade::Texto(int linha, int coluna) const
{
    const QVariant& valor = FLinhas[linha].valores[coluna];
    if (valor.isNull())
        return QString();
    switch (COLUNAS[coluna].formato) {
    case TFormato::Peso:
        return FormatarPeso(valor.toDouble());
    case TFormato::DataHora:
        return valor.toDateTime().toString("dd/MM/yyyy hh:mm:ss");
    case TFormato::Texto:
        break;
    }
    return TextoSimples(valor);
}

QVariant TModeloGrade::Alinhamento(int coluna) const
{
    if (COLUNAS[coluna].formato == TFormato::Peso)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TModeloGrade::Fundo(int linha) const
{
    // The colour depends on the row alone, so every cell of the row gets the same background.
    const QVariant& mensagem = FLinhas[linha].valores[Coluna("Mensagem")];
    if (mensagem.isNull())
        return {};
    const std::optional<QColor> cor = CorMensagem(mensagem.toString());
    return cor ? QVariant(*cor) : QVariant();
}
