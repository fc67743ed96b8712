// The slaughter-lot shares of a printed box: the pieces of each slaughter lot the box holds,
// added up per lot in lote_entrada_lote_abate.
#pragma once

#include "etiqueta.h"

#include <QString>

// Writes the shares of ETIQUETA.listaLoteAbate for the entry idLoteEntradaGerado on the
// connection CONEXAO, inside the caller's transaction. Takes the list over: the objects and the
// list are freed and the field set to nullptr, also when a database error is raised.
void AtualizarLoteAbate(const QString& conexao, TEtiqueta& etiqueta);
