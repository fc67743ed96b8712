// The code of a box as its barcode carries it, which the reader sends and the Torfresma conveyor
// sends before the box's weight.
#pragma once

#include <QString>

// Product code padded to 9, pre-label id padded to 10, "R", "1", "0", pieces in 2 digits, "%".
QString MontarCodigoBarras(const QString& produto, qint64 preEtiqueta, int pecas);
