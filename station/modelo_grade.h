// The station grid's rows (the day's audit rows) as a table model: captions, formats and the
// colour of a row by the error code of its message.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QVariant>
#include <QVector>
#include <optional>

class TQuery;

// Colour of the "Erros gerais" square (7697919) and of the "Caixa já utilizada" square (8454143).
inline const QColor CorErrosGerais(255, 117, 117);
inline const QColor CorCaixaUtilizada(255, 255, 128);

// The background of a row with message MENSAGEM: code 5 of an "ERROR" text yellow, codes 1 to 4
// and 6 to 9999 light red, none otherwise.
std::optional<QColor> CorMensagem(const QString& mensagem);
// A weight as ",0.000;-,0.000": three decimals with the locale's thousands separator.
QString FormatarPeso(double valor);

class TModeloGrade : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the rows with every row of the open query CONSULTA.
    void Carregar(TQuery& consulta);
    // Puts every row of the open query CONSULTA (rows newer than those shown) above the others.
    void AcrescentarNoTopo(TQuery& consulta);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

    // The column shown under CAPTION; -1 when there is none.
    static int Coluna(const QString& caption);
    // The raw value of the grid column COLUNA of row LINHA.
    QVariant Valor(int linha, int coluna) const { return FLinhas[linha][coluna]; }

private:
    static QVector<QVariant> LerLinha(const TQuery& consulta);
    QVariant Texto(int linha, int coluna) const;
    QVariant Alinhamento(int coluna) const;
    QVariant Fundo(int linha) const;

    QVector<QVector<QVariant>> FLinhas;
};
