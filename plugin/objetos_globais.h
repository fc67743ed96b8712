// The plug-in's process-wide objects: created when the library is loaded (or, when the host had
// no application object yet at that moment, when the host's session is adopted) and released by
// LibExit, each held in a global reference.
#pragma once

#include "datamodule_library.h"

#include <QPointer>

class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
class TF_ProducaoAutomatizada;

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
extern TF_Erro* F_Erro;
// The station window of the last Ex_F_ProducaoAutomatizada call; empty once it is freed.
extern QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

// Creates the process-wide objects when they do not exist yet.
void IniciarBiblioteca();
// Releases them in creation order, clearing each global reference before its object is freed.
void LiberarBiblioteca();
