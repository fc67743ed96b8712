// The cancellation of a label job whose labels failed: frees the shelf slots of the box's new
// stock entry, deletes that entry with the reason (the database keeps the reason with the deleted
// entry), and gives a reprocessed box's replaced entry back its place. Reasons are a two-digit
// code, a hyphen and a text ("04-Falha na impressão").
#pragma once

#include "etiqueta.h"

#include <QString>

// Runs on the job's connection and commits what it wrote; writes nothing when the record asks
// for none of the three. Database errors are raised after taking back what it wrote.
void CancelarImpressao(const QString& conexao, const TEtiqueta& etiqueta, const QString& motivo);
