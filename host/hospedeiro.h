// What the host program does for the plug-in: opens the database, writes the session rows,
// loads the library from its own folder and calls its three exports; and the schema set-up.
#pragma once

#include "opcoes.h"

// Exit status: 0 done, 2 bad input (nothing changed), 1 any other failure.
int ExecutarEstacao(const TOpcoes& opcoes);
int ExecutarIniciarBanco(const TOpcoes& opcoes);
