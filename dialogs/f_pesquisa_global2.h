// The lookup of one value by a field of a statement, "Contendo" first in the comparison list;
// a search never confirms by itself.
#pragma once

#include "f_pesquisa_global_campo.h"

class TF_PesquisaGlobal2 : public TF_PesquisaPorCampo {
    Q_OBJECT

public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    // Shows the rows of the statement SQL and returns the picked row's field at 1-based
    // RESULTFIELD, or null when cancelled. DEFAULTOPERATOR and DEFAULTFIELD are 1-based items of
    // the comparison and field lists. Raises EErroBanco when the statement fails to open.
    QVariant Open(const QString& sql, int resultField, pgStyle style = pgWordSearch,
                  int defaultOperator = 1, int defaultField = 2);
};
