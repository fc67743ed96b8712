#include "dispositivo_impressora.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QTextDocument>

bool TDispositivoImpressora::Abrir()
{
    if (FImpressora.isEmpty())
        return false;
    FPrinter.setPrinterName(FImpressora);
    if (FPrinter.outputFormat() != QPrinter::NativeFormat || FPrinter.printerName() != FImpressora)
        return false;
    return FPintor.begin(&FPrinter);
}

bool TDispositivoImpressora::Escrever(const QByteArray& dados)
{
    if (!FPintor.isActive())
        return false;
    FTexto += dados;
    return true;
}

bool TDispositivoImpressora::Fechar()
{
    if (!FPintor.isActive())
        return true;
    DesenharTexto();
    return FPintor.end();
}

void TDispositivoImpressora::DesenharTexto()
{
    QTextDocument documento;
    documento.documentLayout()->setPaintDevice(&FPrinter);
    documento.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    documento.setPlainText(QString::fromUtf8(FTexto).remove('\r'));
    const QSizeF pagina = FPrinter.pageRect(QPrinter::DevicePixel).size();
    documento.setPageSize(pagina);
    for (int numero = 0; numero < documento.pageCount(); ++numero) {
        if (numero > 0)
            FPrinter.newPage();
        const QRectF recorte(QPointF(0, numero * pagina.height()), pagina);
        FPintor.save();
        FPintor.translate(0, -recorte.top());
        documento.drawContents(&FPintor, recorte);
        FPintor.restore();
    }
}
