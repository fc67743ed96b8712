// The station's work folders under the temporary folder (label files in "VERTO", the port
// settings PORT.INI in "TAVARELO"), made so that another user's leftovers cannot break them.
#pragma once

#include <QString>

// The folder NOME under the temporary folder, ending with "/": created 0700 when missing. When
// a folder of that name already exists but is not a real folder of this user (a folder left by
// another user, such as root during commissioning, or a link), the station uses "NOME-<uid>"
// beside it instead. Returns an empty text when neither can be made.
QString CriarPastaTrabalho(const QString& nome);
