// The plug-in's process-wide objects: created when the library is loaded (or, when the host had
// no application object yet at that moment, when the host's session is adopted) and released by
// LibExit, each held in a global reference.
#pragma once

#include <QPointer>

class TDataModule_Library;
class TF_ProducaoAutomatizada;

extern TDataModule_Library* DataModule_Library;
// The station window of the last Ex_F_ProducaoAutomatizada call; empty once it is freed.
extern QPointer<TF_ProducaoAutomatizada> F_ProducaoAutomatizada;

// Creates the process-wide objects when they do not exist yet.
void IniciarBiblioteca();
// Releases them in creation order, clearing each global reference before its object is freed.
void LiberarBiblioteca();
