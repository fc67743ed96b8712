// The operator of a station window run in a test: every warning and status line kept, in order,
// without dialogs.
#pragma once

#include "interface_operador.h"

#include <QStringList>

class TOperadorRegistro : public TInterfaceOperador {
public:
    QStringList linhas;
    void Advertir(const QString& texto) override { linhas.append(texto); }
    void Registrar(const QString& texto) override { linhas.append(texto); }
};
