// The shelf slot of a printed box: the box goes to the next free position of the shelves of its
// product (kind "P") or of the shelves without product (kind "A").
#pragma once

#include "etiqueta.h"

#include <QString>

// Puts the stock entry of box ETIQUETA.numeroCaixa in a slot, on the connection CONEXAO inside
// the caller's transaction. Another shelf kind, or no free slot at the position, changes
// nothing. Raises EErro when the box number is not on exactly one stock entry.
void AtualizarPrateleira(const QString& conexao, const TEtiqueta& etiqueta);
