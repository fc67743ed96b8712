// The slaughter records of the animal whose label a field-list layout printed: marked as printed,
// or, for a second copy, as reprinted by the connected user.
#pragma once

#include "etiqueta.h"

#include <QString>

// The records whose badge starts with the same four characters as the record's cracha, of its
// slaughter day and company. Database errors are raised.
void AtualizarRegistroAbate(const QString& conexao, const TEtiqueta& etiqueta);
