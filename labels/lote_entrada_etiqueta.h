// The stock entry of a printed box: its lote_entrada row, the retirement of the entry a
// reprocessed box replaces, the internal labels packed in it and the production audit row.
#pragma once

#include "etiqueta.h"

#include <QString>

// Writes on the connection CONEXAO inside the caller's transaction and stores the new entry's id
// in ETIQUETA.idLoteEntradaGerado; database errors are raised as they come.
void GerarLoteEntrada(const QString& conexao, TEtiqueta& etiqueta);
