// The GUI application of the station's window and of the programs that show dialogs, with the
// exception guard of every application object of the station. A host that does not link Qt's GUI
// libraries (so that a station without a display never loads them) loads this library at run
// time and calls its two functions.
#pragma once

#include "aplicacao_estacao.h"

#include <QApplication>

using TAplicacaoEstacao = TAplicacaoProtegida<QApplication>;

extern "C" {
// Makes the process's GUI application on ARGC and ARGV (which must outlive it).
QCoreApplication* CriarAplicacaoTela(int* argc, char** argv);
// Shows TEXTO (UTF-8) in a critical message box captioned TITULO, on a real display only (on Qt's
// offscreen platform nobody could close it).
void AvisarNaTela(const char* titulo, const char* texto);
}
