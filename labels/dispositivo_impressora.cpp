/*
 * Collects text while the device is open and, on closing, turns it into a PDF that goes to CUPS as
 * a single job. Abrir must succeed first: without it Escrever refuses text and Fechar sends
 * nothing.
 */
#include "dispositivo_impressora.h"

#include "documento_pdf.h"

#include <cups/cups.h>

namespace {

constexpr const char* NomeDocumento = "Spooler Document Name";

bool ImpressoraConhecida(const QByteArray& impressora)
{
    // The destination is a copy the caller must free; the count is 0 when none was found.
    cups_dest_t* destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, impressora.constData(), nullptr);
    cupsFreeDests(destino ? 1 : 0, destino);
    return destino != nullptr;
}

// One job with the PDF document on the printer; false when the spooler refused it.
bool EnviarDocumento(const QByteArray& impressora, const QByteArray& documento)
{
    const int id = cupsCreateJob(CUPS_HTTP_DEFAULT, impressora.constData(), NomeDocumento, 0, nullptr);
    if (id == 0)
        return false;
    const bool transferido =
        cupsStartDocument(CUPS_HTTP_DEFAULT, impressora.constData(), id, NomeDocumento, CUPS_FORMAT_PDF, 1)
            == HTTP_STATUS_CONTINUE
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, documento.constData(), documento.size()) == HTTP_STATUS_CONTINUE;
    if (transferido && cupsFinishDocument(CUPS_HTTP_DEFAULT, impressora.constData()) == IPP_STATUS_OK)
        return true;
    // The job already exists in the spooler, so a failed transfer cancels it.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, impressora.constData(), id, 0);
    return false;
}

} // namespace

bool TDispositivoImpressora::Abrir()
{
    FAberto = !FImpressora.isEmpty() && ImpressoraConhecida(FImpressora);
    return FAberto;
}

bool TDispositivoImpressora::Escrever(const QByteArray& dados)
{
    if (!FAberto)
        return false;
    FTexto += dados;
    return true;
}

bool TDispositivoImpressora::Fechar()
{
    if (!FAberto)
        return true;
    // Cleared before sending, so a second call does not send the document again, even after a
    // failure.
    FAberto = false;
    return EnviarDocumento(FImpressora, DocumentoTextoPdf(QString::fromUtf8(FTexto)));
}
