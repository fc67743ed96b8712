// The station grid's model: columns over the day's audit rows, weight formats and row colours.
#include "modelo_grade.h"

#include "query.h"

#include <QCoreApplication>

#include <QLocale>

namespace {

enum class TFormato { Texto, DataHora, Peso };

struct TColunaGrade {
    const char* caption;
    const char* campo;
    TFormato formato;
};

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
    local.setNumberOptions(local.numberOptions() & ~QLocale::OmitGroupSeparator);
    return local.toString(valor, 'f', 3);
}

QVector<QVariant> TModeloGrade::LerLinha(const TQuery& consulta)
{
    QVector<QVariant> valores;
    for (const TColunaGrade& coluna : COLUNAS) {
        const TCampo campo = consulta.FieldByName(coluna.campo);
        valores.append(coluna.formato == TFormato::DataHora && !campo.IsNull()
                           ? QVariant(campo.AsDateTime()) : campo.Value());
    }
    return valores;
}

void TModeloGrade::Carregar(TQuery& consulta)
{
    beginResetModel();
    FLinhas.clear();
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        FLinhas.append(LerLinha(consulta));
    endResetModel();
}

void TModeloGrade::AcrescentarNoTopo(TQuery& consulta)
{
    if (consulta.IsEmpty())
        return;
    QVector<QVector<QVariant>> novas;
    for (consulta.First(); !consulta.Eof(); consulta.Next())
        novas.append(LerLinha(consulta));
    beginInsertRows({}, 0, static_cast<int>(novas.size()) - 1);
    for (auto linha = novas.rbegin(); linha != novas.rend(); ++linha)
        FLinhas.prepend(std::move(*linha));
    endInsertRows();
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

int TModeloGrade::Coluna(const QString& caption)
{
    for (int c = 0; c < QUANTIDADE_COLUNAS; ++c)
        if (caption == COLUNAS[c].caption)
            return c;
    return -1;
}

QVariant TModeloGrade::Texto(int linha, int coluna) const
{
    const QVariant& valor = FLinhas[linha][coluna];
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
    const QVariant& mensagem = FLinhas[linha][Coluna("Mensagem")];
    if (mensagem.isNull())
        return {};
    const std::optional<QColor> cor = CorMensagem(mensagem.toString());
    return cor ? QVariant(*cor) : QVariant();
}
