// The label job: prints the copies of one label record on a label thread of its own, so that
// the caller never blocks on a printer. Jobs that write to printer ports (all but spool jobs)
// take the process-wide print lock while they print their copies; the wait for their GENERIC
// (CUPS) jobs comes after, outside the lock. The caller polls processoTerminado.
#pragma once

#include "etiqueta.h"

#include <QMutex>
#include <QWaitCondition>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class TEsperaGenerica;
class TParametrosEtiquetaList;
class TQuery;

// The print lock of the process: one job at a time writes to printer ports.
QMutex& SecaoImpressao();

class TGeraEtiquetaTesteira : public std::enable_shared_from_this<TGeraEtiquetaTesteira> {
public:
    // Copies ETQ and starts the job at once. ETQINTERNA: an internal label, printed once with
    // the requested count as a layout parameter.
    static std::shared_ptr<TGeraEtiquetaTesteira> CriarEtq(const TEtiqueta& etq, bool etqInterna);

    // True once the job has ended (printed, stopped or failed); stays readable while the caller
    // holds the job.
    bool processoTerminado() const { return FprocessoTerminado.load(); }
    // Waits up to MILISSEGUNDOS for the end of the job; returns processoTerminado.
    bool AguardarTermino(int milissegundos);
    // Asks the job to stop before its next copy; a message waiting for the operator is dropped.
    void SolicitarParada() { FParadaSolicitada.store(true); }
    bool ParadaSolicitada() const { return FParadaSolicitada.load(); }

    const TEtiqueta& etiqueta() const { return FEtiqueta; }
    const QString& dataBaseNameThread() const { return FdataBaseNameThread; }
    bool etiquetaImpressa() const { return FetiquetaImpressa; }

    // The job body, run by a label thread whose statements use CONEXAO. When a database error
    // ends it before anything was sent and REPETIVEL is set, the job is left unfinished with its
    // record as it came, to be run again on a new connection.
    void Execute(const QString& conexao, bool repetivel);

    // A fresh box number for a further copy; empty when none could be made.
    QString NumeroCaixaCopia();
    // Prints the primary or secondary layout of the current copy; true when printed (or when no
    // secondary layout is set).
    bool ImprimirLayout(bool secundario);

private:
    // Ends the job body at once, after its message has been shown.
    class EFimTarefa : public std::exception {};

    TGeraEtiquetaTesteira(const TEtiqueta& etq, bool etqInterna);

    bool ImprimirCopias(TEsperaGenerica& espera);
    void ConferirImpressoesGenericas(TEsperaGenerica& espera);
    void PrepararJob();
    void MostrarNaBarraStatus(const QString& texto);
    void Avisar(const std::exception& erro) const;
    void ImprimirCopia();
    void GravarCopia();
    void OcuparPrateleira();
    void AtualizarJanela();
    void ConfirmarPesagem();
    bool ImprimirLayoutModelo(double idLayout, const QString& sql);
    bool ImprimirLayoutCampos(const TQuery& cabecalho);
    // The label parameters the data query SQL uses; CAMPOS: as a field-list layout offers them.
    void MontarParametros(TParametrosEtiquetaList& lista, const QString& sql, bool campos);
    QVariant EmpresaLinha();
    // Shows the message to the operator on the window's thread, without waiting for it.
    void MostrarMensagem(const QString& mensagem, int tamanhoFonte, bool disparaSom);
    // Runs ACAO on the window's thread and waits for it (or for a stop request).
    void NaThreadPrincipal(const std::function<void()>& acao);

    TEtiqueta FEtiqueta;
    QString FdataBaseNameThread;
    QString FConexao;
    bool FvalidouEtq = false;
    bool FetiquetaImpressa = false;
    // Something was sent to a printer or written for good: the job is not run again.
    bool FEnviou = false;
    int FquantidadeEtiquetasInternas = 0;
    // Each copy's record as it was printed, for a GENERIC job found failed after the copies.
    QList<TEtiqueta> FCopias;
    std::atomic<bool> FprocessoTerminado{false};
    QMutex FTravaTermino;
    QWaitCondition FTermino;
    std::atomic<bool> FParadaSolicitada{false};
};
