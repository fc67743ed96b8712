// The lookup grid's rows: fields as columns, the selection check box and the status colour.
#include "f_pesquisa_global_modelo.h"

#include "query.h"

#include <QColor>

// Copies every row, so the grid no longer depends on the query's position; the query is left on
// its first record. The special columns are looked up again by name because another result may
// place them elsewhere.
void TModeloPesquisa::Carregar(TQuery& consulta)
{
    beginResetModel();
    FCampos = consulta.NomesCampos();
    FLinhas.clear();
    for (consulta.First(); !consulta.Eof(); consulta.Next()) {
        QVector<QVariant> linha;
        for (int c = 0; c < FCampos.size(); ++c)
            linha.append(consulta.Fields(c).Value());
        FLinhas.append(linha);
    }
    consulta.First();
    FColunaSelecao = IndiceCampo(FCampoSelecao);
    FColunaSituacao = IndiceCampo(FCampoSituacao);
    endResetModel();
}

void TModeloPesquisa::Limpar()
{
    beginResetModel();
    FCampos.clear();
    FLinhas.clear();
    // Only the column numbers are forgotten; the field names stay, and the next Carregar finds
    // their columns again.
    FColunaSelecao = FColunaSituacao = -1;
    endResetModel();
}

int TModeloPesquisa::IndiceCampo(const QString& nome) const
{
    // An empty name means that no such field is wanted. Among fields whose names differ only in
    // case, the first one wins.
    if (nome.isEmpty())
        return -1;
    for (int c = 0; c < FCampos.size(); ++c)
        if (FCampos[c].compare(nome, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString TModeloPesquisa::NomeNoResultado(const QString& nome) const
{
    const int c = IndiceCampo(nome);
    return c < 0 ? nome : FCampos[c];
}

void TModeloPesquisa::DefinirCampoSelecao(const QString& nome)
{
    // A reset, since the column's text, title and flags change together. The name may be set
    // before or after Carregar, as both look the column up.
    beginResetModel();
    FCampoSelecao = nome;
    FColunaSelecao = IndiceCampo(nome);
    endResetModel();
}

void TModeloPesquisa::DefinirCampoSituacao(const QString& nome)
{
    beginResetModel();
    FCampoSituacao = nome;
    FColunaSituacao = IndiceCampo(nome);
    endResetModel();
}

bool TModeloPesquisa::Selecionada(int linha) const
{
    // A Null or a text that is not a number reads as 0, so the row counts as not ticked.
    return FColunaSelecao >= 0 && FLinhas[linha][FColunaSelecao].toInt() == 1;
}

void TModeloPesquisa::Selecionar(int linha, bool selecionada)
{
    if (FColunaSelecao < 0)
        return;
    // The tick is written into the row itself, where Linha and Qt::UserRole read it as 1 or 0.
    // Without a selection column the call does nothing.
    FLinhas[linha][FColunaSelecao] = selecionada ? 1 : 0;
    const QModelIndex celula = index(linha, FColunaSelecao);
    emit dataChanged(celula, celula, {Qt::CheckStateRole});
}

int TModeloPesquisa::rowCount(const QModelIndex& pai) const
{
    // A table has no rows below its cells, so a valid parent has none; the same goes for columns.
    return pai.isValid() ? 0 : FLinhas.size();
}

int TModeloPesquisa::columnCount(const QModelIndex& pai) const
{
    return pai.isValid() ? 0 : FCampos.size();
}

QVariant TModeloPesquisa::data(const QModelIndex& indice, int papel) const
{
    if (!indice.isValid())
        return {};
    const bool selecao = indice.column() == FColunaSelecao;
    switch (papel) {
    case Qt::DisplayRole: return selecao ? QVariant() : Texto(indice);
    // The value as loaded, with its type, where DisplayRole may give a date already formatted as
    // text.
    case Qt::UserRole: return FLinhas[indice.row()][indice.column()];
    case Qt::CheckStateRole:
        if (!selecao)
            return {};
        return Selecionada(indice.row()) ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole: return CorTexto(indice.row());
    default: return {};
    }
}

bool TModeloPesquisa::setData(const QModelIndex& indice, const QVariant& valor, int papel)
{
    if (!indice.isValid() || indice.column() != FColunaSelecao || papel != Qt::CheckStateRole)
        return false;
    // Only a full tick stores 1; any other state stores 0. Cells outside the check-box column are
    // refused, which keeps the rest of the row read-only.
    Selecionar(indice.row(), valor.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

QVariant TModeloPesquisa::headerData(int secao, Qt::Orientation orientacao, int papel) const
{
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao >= FCampos.size())
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    return secao == FColunaSelecao ? QString() : FCampos[secao];
}

Qt::ItemFlags TModeloPesquisa::flags(const QModelIndex& indice) const
{
    const Qt::ItemFlags comuns = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return indice.column() == FColunaSelecao ? comuns | Qt::ItemIsUserCheckable : comuns;
}

// Dates and times as the station writes them; everything else as it came.
QVariant TModeloPesquisa::Texto(const QModelIndex& indice) const
{
    const QVariant& valor = FLinhas[indice.row()][indice.column()];
    if (valor.typeId() == QMetaType::QDateTime)
        return TCampo(FCampos[indice.column()], valor).AsString();
    return valor;
}

QVariant TModeloPesquisa::CorTexto(int linha) const
{
    // Without a status field the view uses its own colour. With one, a Null status reads as 0 and
    // is drawn in red.
    if (FColunaSituacao < 0)
        return {};
    return FLinhas[linha][FColunaSituacao].toInt() == 1 ? QColor(Qt::black) : QColor(Qt::red);
}
