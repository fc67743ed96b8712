// What the host program does for the plug-in: opens the database, writes the session rows,
// loads the library from its own folder and calls its three exports; the schema set-up, and the
// next fresh pre-label of a line.
#pragma once

#include "opcoes.h"

// Exit status: 0 done, 2 bad input (nothing changed), 1 any other failure.
int ExecutarEstacao(const TOpcoes& opcoes);
int ExecutarIniciarBanco(const TOpcoes& opcoes);
// Prints the line's first pre-label after the highest one a box on the line has used (stored, or
// refused with an audit row) and how many pre-labels of the line follow one another from it (what
// a simulator counting up may send); nothing when the line has none left.
int ExecutarProximaPreEtiqueta(const TOpcoes& opcoes);
