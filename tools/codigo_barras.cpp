/*
 * Joins a box's zero-padded fields into one code.
 */
#include "codigo_barras.h"

QString MontarCodigoBarras(const QString& produto, qint64 preEtiqueta, int pecas)
{
    // Product 12, pre-label 345 and 3 pieces give 0000000120000000345R1003%; padding never cuts a
    // longer value.
    return produto.rightJustified(9, '0') + QString::number(preEtiqueta).rightJustified(10, '0') + "R"
           + "1" + "0" + QString::number(pecas).rightJustified(2, '0') + "%";
}
