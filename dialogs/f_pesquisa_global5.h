// The lookup of one value by a field of a statement, with an order field, a ROWID field kept out
// of sight, and a search that finds one row confirming it at once.
#pragma once

#include "f_pesquisa_global_campo.h"

class TF_PesquisaGlobal5 : public TF_PesquisaPorCampo {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // Shows the rows of the statement SQL, every search ordered by ORDERFIELD when given, and
    // returns the picked row's field at 1-based RESULTFIELD, or null when cancelled.
    // DEFAULTOPERATOR and DEFAULTFIELD are 1-based items of the comparison and field lists.
    // Raises EErroBanco when the statement fails to open.
    QVariant Open(const QString& sql, int resultField, const QString& orderField = {},
                  pgStyle style = pgWordSearch, int defaultOperator = 3, int defaultField = 2);

protected:
    bool CampoPesquisavel(const QString& nome) const override;
    bool ColunaVisivel(const QString& nome) const override;
};
