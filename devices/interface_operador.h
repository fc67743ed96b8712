// How the station puts a warning or a message in front of the operator. With a display the
// on-screen operator (dialogs) shows them; a station without a display writes the text out and
// goes on (warnings and failures to standard error, the rest to standard output). Tests install
// their own to see what the operator would have seen.
#pragma once

#include <QString>
#include <memory>

class TInterfaceOperador {
public:
    virtual ~TInterfaceOperador() = default;
    // A modal warning with one OK button and the caption ".:: Advertência ::.".
    virtual void Advertir(const QString& texto) = 0;
    // A line of the station's monitoring or status output.
    virtual void Registrar(const QString& texto) = 0;
    // A failure of the station (why it stopped or cannot receive, an answer not delivered): the
    // window shows it in its status and log; without a display it also goes to standard error.
    virtual void RegistrarErro(const QString& texto);
    // The large message window of the label jobs (one OK button), its text trimmed, in the
    // given font size, with the error sound when asked. Called on the window's thread; returns
    // at once: a message still on screen is replaced by the new one. Without a display the text
    // is written out instead.
    virtual void MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom);
};

// The process's operator interface: the on-screen operator with a display, standard output
// without one.
TInterfaceOperador& InterfaceOperador();
// Replaces it (tests); an empty pointer restores the default.
void DefinirInterfaceOperador(std::unique_ptr<TInterfaceOperador> interface);
// The on-screen operator the default interface hands warnings and messages to when there is a
// display; installed by the window's library as it loads.
void DefinirOperadorTela(std::unique_ptr<TInterfaceOperador> tela);

// Whether the process runs without a display: as the host decided, or, until it says, when the
// application has no GUI or Qt runs on its offscreen platform.
bool OperadorSemTela();
void DefinirOperadorSemTela(bool semTela);
