// The station's session in the core: the session module over the host's connection, the
// preselection the host asked for, and the station run without a display. The plug-in's exports
// call these for everything but the window and its dialogs; a host without a display calls them
// itself and never loads the window's libraries.
#pragma once

#include "estacao_sem_tela.h"

#include <QDateTime>
#include <functional>

// Creates the session module when it does not exist yet.
void IniciarSessao();
// Adopts the host's connection CONEXAO: the session module takes its parameters, the label jobs
// and the serial ports their settings, the operator interface whether there is a display, and
// every connection of the station runs the session's after-connect steps.
void AdotarSessao(const QString& conexao);
// Whether the host asked for a station without a display ("ESTACAO SEM TELA").
bool SessaoSemTela();
// The line, date, start and options the host asked for (--line, --date, --start, --monitorar,
// --reiniciar).
TPreSelecaoEstacao PreSelecaoSessao();
// With MODAL, whether the server's clock and the workstation's agree; when they do not the
// operator is warned and the station must not open.
bool RelogioAceito(bool modal);
// Runs the station without its window: with MODAL until the host's event loop ends or the start
// it asked for cannot happen, else alongside the host's event loop (which ends then).
void ExecutarSemTela(bool modal);
// Stops the station without a display, ends the label jobs and releases the session module.
void EncerrarSessao();

// Whether the server's clock and the local clock differ by three hours at most.
bool RelogiosCompativeis(const QDateTime& servidor, const QDateTime& local);
// The local clock the modal clock check reads (tests set their own; empty restores the real one).
void DefinirRelogioLocal(std::function<QDateTime()> relogio);
