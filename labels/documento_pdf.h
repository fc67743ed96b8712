// A plain text as a PDF document: A4 pages, the text in the standard Courier font at 10 points,
// lines longer than a page is wide carried on to the next line. What the printer device of a
// printer hands to the spooler, made without any display or font library.
#pragma once

#include <QByteArray>
#include <QString>

// The document of TEXTO (lines end at LF; CR is dropped). Characters outside Latin-1 print as
// "?". An empty text gives one empty page.
QByteArray DocumentoTextoPdf(const QString& texto);
