// The second copy of a box's labels: every stock entry of the box number marked as having a
// second copy, with a row of the reprint log (entry, reason, workstation); the mark is taken back
// when the reprint fails, the log row stays.
#pragma once

#include "etiqueta.h"

#include <QString>

void MarcarSegundaVia(const QString& conexao, const TEtiqueta& etiqueta);
void DesmarcarSegundaVia(const QString& conexao, const TEtiqueta& etiqueta);
