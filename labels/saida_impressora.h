// Label printer output: direct send of composed text, port print and spool print of a work file,
// and the naming of work files. Ports: "GENERIC" (raw CUPS job), "TSPRN" (and "PRN" for work
// files, letter case as written) the printer device of the current printer, raw TCP printers
// ("host:port"), else files. Work files are Latin-1 text; their bytes go to ports as they are, and
// as UTF-8 to a GENERIC port.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct TTrabalhosGenericos;

// The GENERIC raw jobs a label job queues while it holds the print lock, waited for once the
// lock is released, so that other jobs do not wait behind the spooler. While an object lives on a
// thread, the GENERIC prints of that thread return as soon as their job is scheduled, and
// Aguardar waits for them in the order they were queued, each as a direct GENERIC print waits
// (a failed job is cancelled). Objects nest: an inner one takes the jobs until it ends.
class TEsperaGenerica {
public:
    TEsperaGenerica();
    // Waits for the jobs still queued.
    ~TEsperaGenerica();
    TEsperaGenerica(const TEsperaGenerica&) = delete;
    TEsperaGenerica& operator=(const TEsperaGenerica&) = delete;

    // The mark of the jobs queued from now on (the caller's copy number, 0 until set).
    void Marcar(int marca);
    // Waits for the jobs queued so far; the marks of those that did not print, each once, in
    // the order queued.
    QList<int> Aguardar();

private:
    std::unique_ptr<TTrabalhosGenericos> FTrabalhos;
    TTrabalhosGenericos* FAnterior;
};

// Makes the first CUPS printer whose name contains the fragment (any case) the process's current
// printer, then sends the text to the current printer as a raw job and waits, a few seconds at
// most, for it to print (or, while a TEsperaGenerica lives on the thread, leaves the wait to it
// and returns true once the job is scheduled). Returns false when there is no current printer, when the spooler refuses
// the job (printer not accepting jobs, no such printer), when the job ends aborted, cancelled or
// stopped, or when the wait ends with the job held or pending on a stopped printer (the job is
// then cancelled). A job still printing, or pending on a running printer, when the wait ends
// counts as printed.
bool ImprimirRawGenerica(const QString& fragmento, const QString& texto);

// Sends the text, as UTF-8 followed by CR LF, to the port; trimmed-empty text sends nothing.
// Raises EErro with the operator's message on any failure, a failed GENERIC raw job included.
void EnviarTextoImpressora(const QString& texto, const QString& porta);

// Writes the work file's lines, joined without separator, as one line to the port. Returns true
// when it failed; the reasons to show the operator are appended to mensagens (none for a
// missing file).
bool ImprimirArquivo(const QString& arquivo, const QString& porta, QStringList& mensagens);

// Hands the work file unchanged to the CUPS queue of the printer (the current printer when the
// name is empty) as a raw job. Returns 0 when it is queued, else the spooler's error code, with
// the reason to show the operator appended to mensagens.
int EnviarParaFilaImpressao(const QString& arquivo, const QString& impressora, QStringList& mensagens);

// The folder of the work files: the temporary folder followed by "VERTO" (or this user's own
// "VERTO-<uid>" when another user's folder holds the name), created when missing.
QString PastaArquivosTrabalho();

// A free work-file name for the box in pasta (created with its parents): "etiqueta_" + box
// number, or with the date-time suffix while taken. Raises EErro after 11 taken suffixes.
QString ReservarArquivoTrabalho(const QString& numeroCaixa,
                                const QString& pasta = PastaArquivosTrabalho(),
                                const std::function<QDateTime()>& agora = &QDateTime::currentDateTime);
