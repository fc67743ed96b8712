// The printer device of a CUPS printer: the text written to it is printed as a text document in
// a monospace font, rendered by Qt's print support, as one job when the device is closed.
#pragma once

#include <QByteArray>
#include <QPainter>
#include <QPrinter>
#include <QString>

class TDispositivoImpressora {
public:
    explicit TDispositivoImpressora(const QString& impressora) : FImpressora(impressora) {}

    // Starts the job; fails when the printer does not exist or refuses the job.
    bool Abrir();
    // Keeps the UTF-8 text for the document.
    bool Escrever(const QByteArray& dados);
    // Renders the text, page by page, and hands the job to the printer.
    bool Fechar();

private:
    void DesenharTexto();

    QString FImpressora;
    QPrinter FPrinter;
    QPainter FPintor;
    QByteArray FTexto;
};
