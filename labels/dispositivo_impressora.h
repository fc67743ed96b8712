// The printer device of a CUPS printer: the text written to it is printed as a text document in
// a monospace font (a PDF made here), handed to the spooler as one job when the device is closed.
#pragma once

#include <QByteArray>
#include <QString>

class TDispositivoImpressora {
public:
    explicit TDispositivoImpressora(const QString& impressora) : FImpressora(impressora.toUtf8()) {}

    // Starts the job; fails when there is no such printer.
    bool Abrir();
    // Keeps the UTF-8 text for the document.
    bool Escrever(const QByteArray& dados);
    // Hands the document to the printer; fails when the spooler refuses it.
    bool Fechar();

private:
    QByteArray FImpressora;
    QByteArray FTexto;
    bool FAberto = false;
};
