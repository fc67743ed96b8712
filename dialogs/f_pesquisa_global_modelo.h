// The rows of a lookup dialog's query as its grid shows them: one column per field, in order.
// The selection field, when there is one, is a check box the operator ticks (1) or clears (0);
// with a status field, rows whose status is not 1 are drawn in red. Edits stay in these rows:
// nothing goes back to the database.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>

class TQuery;

class TModeloPesquisa : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the fields and rows with those of the open query CONSULTA.
    void Carregar(TQuery& consulta);
    void Limpar();

    const QStringList& Campos() const { return FCampos; }
    // The column of the field NOME (letter case aside); -1 when there is none.
    int IndiceCampo(const QString& nome) const;
    // The field's name as the result spells it, or NOME itself when the result has no such field.
    QString NomeNoResultado(const QString& nome) const;
    const QVector<QVariant>& Linha(int linha) const { return FLinhas[linha]; }

    // The check-box column (the field NOME); empty for none.
    void DefinirCampoSelecao(const QString& nome);
    // The field that marks a row active (1); empty for none.
    void DefinirCampoSituacao(const QString& nome);
    bool Selecionada(int linha) const;
    void Selecionar(int linha, bool selecionada);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

private:
    QVariant Texto(const QModelIndex& indice) const;
    QVariant CorTexto(int linha) const;

    QStringList FCampos;
    QVector<QVector<QVariant>> FLinhas;
    QString FCampoSelecao;
    QString FCampoSituacao;
    int FColunaSelecao = -1;
    int FColunaSituacao = -1;
};
