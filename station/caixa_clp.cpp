/*
 * Decodes the whole run once, at construction.
 */
#include "caixa_clp.h"

TCaixaClp::TCaixaClp(const QString& valores)
    : FValores(valores.split(','))
{
    bool terminada = false;
    for (const QString& valor : std::as_const(FValores)) {
        const ushort codigo = valor.toUShort(&FValida);
        if (!FValida) {
            FCaixa.clear();
            return;
        }
        // "65,66,0,67" gives "AB"; the 67 is still checked but not added.
        terminada = terminada || codigo == 0;
        if (!terminada)
            FCaixa += QChar(codigo);
    }
}
