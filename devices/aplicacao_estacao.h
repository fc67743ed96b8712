// The application object of the station's programs. An exception that an event handler lets
// through (a button's click, a timer, a key, a socket's data) stops here: it goes to the process's
// exception handler, and the event loop goes on. The station without a display runs on
// TAplicacaoSemTela; the window's programs on the same guard around Qt's GUI application.
#pragma once

#include <QCoreApplication>
#include <exception>
#include <functional>
#include <stdexcept>

// The process's handler of exceptions that reach the event loop: SENDER is the object the event
// was meant for, E the exception (one that is not a std::exception arrives as one saying so).
using TTratadorExcecao = std::function<void(QObject* Sender, const std::exception& E)>;

// Installs TRATADOR; an empty one restores the default, which writes the message to standard
// error. A handler that fails itself has both messages written there.
void DefinirTratadorExcecao(TTratadorExcecao tratador);
// Hands E to the handler as if it had reached the event loop: for the actions that catch their
// own failures, so that no exception crosses the toolkit's code.
void TratarExcecao(QObject* Sender, const std::exception& E);
// The text of an exception that is not a std::exception.
extern const char* const ExcecaoDesconhecida;

// An application object of class TBASE (QCoreApplication or one of Qt's GUI applications) whose
// events' exceptions go to the exception handler.
template <class TBase>
class TAplicacaoProtegida : public TBase {
public:
    TAplicacaoProtegida(int& argc, char** argv) : TBase(argc, argv) {}

    // Delivers the event; an exception of its handling goes to the exception handler, and the
    // event counts as handled.
    bool notify(QObject* receiver, QEvent* evento) override
    {
        try {
            return TBase::notify(receiver, evento);
        } catch (const std::exception& e) {
            TratarExcecao(receiver, e);
        } catch (...) {
            TratarExcecao(receiver, std::runtime_error(ExcecaoDesconhecida));
        }
        return true;
    }
};

using TAplicacaoSemTela = TAplicacaoProtegida<QCoreApplication>;
