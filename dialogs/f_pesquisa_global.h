// The lookup over a caller's own query: the grid shows its rows unchanged; when WordSearch is
// set, the search text (upper-cased and trimmed, with wildcards by mode) is bound to the query's
// parameter WordSearch. A click on a column title orders the statement by that column, ascending
// and then descending. The picked row's fields stay available through GetResults.
#pragma once

#include "f_pesquisa_global_base.h"

#include <QVariant>
#include <QVector>

class QRadioButton;

class TF_PesquisaGlobal : public TF_PesquisaGlobalBase {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    // 1-based field whose value Open returns.
    int ResultField = 1;
    // The query has the parameter WordSearch and the search panel shows.
    bool WordSearch = false;

    QRadioButton* RadioConteudo;
    QRadioButton* RadioIniciado;
    QRadioButton* RadioFinalizado;

    // Shows the rows of CONSULTA, searching once with an empty text, and returns the picked
    // row's field at ResultField, or null when cancelled. CONSULTA keeps the last order.
    QVariant Open(TQuery& consulta);
    // The picked row's field at 1-based INDICE; null when there is none.
    QVariant GetResults(int indice) const;

protected:
    void Localizar() override;
    void AoMostrar() override;

private:
    void MontarModos();
    QString PadraoPesquisa() const;
    void OrdenarPelaColuna(int coluna);
    // Replaces the query's statement by SQL, keeping its parameters' values, and opens it.
    void Reabrir(const QString& sql);

    TQuery* FConsulta = nullptr;
    QVector<QVariant> FResultados;
    int FColunaOrdem = -1;
    bool FDescendente = false;
};
