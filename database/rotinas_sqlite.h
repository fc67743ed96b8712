// Stored routines of the production database on SQLite: the packages and functions the station's
// statements call, offered as application functions of each connection.
#pragma once

#include <QString>

struct sqlite3;

// Registers the station's stored routines on one SQLite connection.
void RegistrarRotinasSQLite(sqlite3* banco, const QString& usuarioSessao);
