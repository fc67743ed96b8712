// The application object of the station's programs. An exception that an event handler lets
// through (a button's click, a timer, a key) stops here: it goes to the process's exception
// handler, and the event loop goes on.
#pragma once

#include <QApplication>
#include <exception>
#include <functional>

// The process's handler of exceptions that reach the event loop: SENDER is the object the event
// was meant for, E the exception (one that is not a std::exception arrives as one saying so).
using TTratadorExcecao = std::function<void(QObject* Sender, const std::exception& E)>;

// Installs TRATADOR; an empty one restores the default, which writes the message to standard
// error. A handler that fails itself has both messages written there.
void DefinirTratadorExcecao(TTratadorExcecao tratador);
// Hands E to the handler as if it had reached the event loop: for the actions that catch their
// own failures, so that no exception crosses the toolkit's code.
void TratarExcecao(QObject* Sender, const std::exception& E);

class TAplicacaoEstacao : public QApplication {
public:
    TAplicacaoEstacao(int& argc, char** argv);

    // Delivers the event; an exception of its handling goes to the exception handler, and the
    // event counts as handled.
    bool notify(QObject* receiver, QEvent* evento) override;
};
