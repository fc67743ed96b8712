// Label printer output: direct send of composed text, port print and spool print of a work file,
// and the naming of work files. Ports: "GENERIC" (raw CUPS job), "TSPRN" (and "PRN" for work
// files, letter case as written) the printer device of the current printer, raw TCP printers
// ("host:port"), else files.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Makes the first CUPS printer whose name contains the fragment (any case) the process's current
// printer, then sends the text to the current printer as a raw job. Failures end silently.
void ImprimirRawGenerica(const QString& fragmento, const QString& texto);

// Sends the text, as UTF-8 followed by CR LF, to the port; trimmed-empty text sends nothing.
// Raises EErro with the operator's message on any failure.
void EnviarTextoImpressora(const QString& texto, const QString& porta);

// Writes the work file's lines, joined without separator, as one line to the port. Returns true
// when it failed; the reasons to show the operator are appended to mensagens (none for a
// missing file).
bool ImprimirArquivo(const QString& arquivo, const QString& porta, QStringList& mensagens);

// Hands the work file unchanged to the CUPS queue of the printer (the current printer when the
// name is empty) as a raw job. Returns 0 when it is queued, else the spooler's error code, with
// the reason to show the operator appended to mensagens.
int EnviarParaFilaImpressao(const QString& arquivo, const QString& impressora, QStringList& mensagens);

// The folder of the work files: the temporary folder followed by "VERTO".
QString PastaArquivosTrabalho();

// A free work-file name for the box in pasta (created with its parents): "etiqueta_" + box
// number, or with the date-time suffix while taken. Raises EErro after 11 taken suffixes.
QString ReservarArquivoTrabalho(const QString& numeroCaixa,
                                const QString& pasta = PastaArquivosTrabalho(),
                                const std::function<QDateTime()>& agora = &QDateTime::currentDateTime);
