// The plug-in's exports, called by the host in this order: DBSync once with the name of its open
// database connection, Ex_F_ProducaoAutomatizada as often as the station window is to be opened,
// LibExit once before unloading. Failures reach the host as exceptions (EErro).
#pragma once

#include "sessao_estacao.h"

extern "C" {
// Adopts the host's connection named CONEXAO (the other two arguments are not used).
void DBSync(void* reservado, const char* conexao, void* reservado2);
// Creates and shows a station window; with MODAL non-zero, only when the server's clock and the
// workstation's agree within three hours, returning when the window is closed.
void Ex_F_ProducaoAutomatizada(void* reservado, unsigned char modal);
// Releases the process-wide objects.
void LibExit();
}
