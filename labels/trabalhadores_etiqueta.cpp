/*
 * Keeps a registry of label threads and hands each job to an idle thread of the same origin, or to
 * a new one. A job passes through the thread's FJob field, which stays filled while the job runs
 * and so also marks the thread as busy. Ending takes the threads out of the registry, asks them to
 * stop and waits for them.
 */
#include "trabalhadores_etiqueta.h"

#include "conexao.h"
#include "gera_etiqueta_testeira.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <vector>

namespace {

// One label thread: its own connection, one job at a time.
class TTrabalhadorEtiqueta : public QThread {
public:
    TTrabalhadorEtiqueta(const QString& origem, int numero)
        : FOrigem(origem), FConexao(QString("etiqueta_%1_%2").arg(origem).arg(numero))
    {
        setObjectName("TTrabalhadorEtiqueta");
    }

    const QString& Origem() const { return FOrigem; }

    // Hands JOB over when the thread is idle; false when it is busy or ending.
    bool Entregar(const std::shared_ptr<TGeraEtiquetaTesteira>& job)
    {
        QMutexLocker l(&FTrava);
        if (FJob || FEncerrar || isFinished())
            return false;
        FJob = job;
        FSinal.wakeOne();
        return true;
    }

    void Encerrar()
    {
        QMutexLocker l(&FTrava);
        FEncerrar = true;
        if (FJob)
            FJob->SolicitarParada();
        FSinal.wakeOne();
    }

protected:
    void run() override
    {
        Conectar();
        while (auto job = Proximo()) {
            // A job that is not finished after the first run gets one more, on a renewed
            // connection and with false as second argument; there is no third.
            job->Execute(FConexao, true);
            if (!job->processoTerminado()) {
                Reconectar();
                job->Execute(FConexao, false);
            }
            QMutexLocker l(&FTrava);
            // The local pointer still holds the job here, so its destructor cannot run under
            // FTrava.
            FJob.reset();
        }
        TConexao::Fechar(FConexao);
    }

private:
    std::shared_ptr<TGeraEtiquetaTesteira> Proximo()
    {
        QMutexLocker l(&FTrava);
        // Testing FJob under the lock means a job handed over before the thread gets here is not
        // missed. A job already handed over is returned even when ending.
        while (!FJob && !FEncerrar)
            FSinal.wait(&FTrava);
        return FJob;
    }

    void Conectar()
    {
        try {
            TConexao::Clonar(FOrigem, FConexao);
        } catch (const std::exception& e) {
            // The thread goes on without a connection; Reconectar tries the clone again if the job
            // does not finish.
            qWarning("Conexão das etiquetas não aberta: %s", e.what());
        }
    }

    void Reconectar()
    {
        if (!TConexao::Aberta(FConexao))
            Conectar();
        else if (!TConexao::Restabelecer(FConexao))
            qWarning("Conexão das etiquetas não reaberta.");
    }

    QString FOrigem;
    QString FConexao;
    QMutex FTrava;
    QWaitCondition FSinal;
    std::shared_ptr<TGeraEtiquetaTesteira> FJob;
    bool FEncerrar = false;
};

struct TRegistro {
    QMutex trava;
    std::vector<std::unique_ptr<TTrabalhadorEtiqueta>> trabalhadores;
    int criados = 0;
    QString adotada;
};

// Never destroyed: label threads still running when the process ends go with it.
TRegistro& Registro()
{
    static auto* registro = new TRegistro;
    return *registro;
}

} // namespace

void TrabalhadoresEtiqueta::Executar(const std::shared_ptr<TGeraEtiquetaTesteira>& job, const QString& origem)
{
    TRegistro& r = Registro();
    QMutexLocker l(&r.trava);
    for (auto& t : r.trabalhadores)
        if (t->Origem() == origem && t->Entregar(job))
            return;
    // The counter is shared by all origins and never goes back, so connection names stay unique:
    // the first thread, for origin "x", gets "etiqueta_x_1".
    auto novo = std::make_unique<TTrabalhadorEtiqueta>(origem, ++r.criados);
    novo->start();
    novo->Entregar(job);
    r.trabalhadores.push_back(std::move(novo));
}

void TrabalhadoresEtiqueta::Encerrar()
{
    std::vector<std::unique_ptr<TTrabalhadorEtiqueta>> trabalhadores;
    {
        TRegistro& r = Registro();
        QMutexLocker l(&r.trava);
        // Waiting happens outside the registry lock, since a running job that asks for
        // ConexaoDoAlias would otherwise block against its own waiter.
        trabalhadores.swap(r.trabalhadores);
    }
    // All threads are asked to stop before the first wait, so they wind down side by side.
    for (auto& t : trabalhadores)
        t->Encerrar();
    for (auto& t : trabalhadores)
        t->wait();
}

QString TrabalhadoresEtiqueta::ConexaoDoAlias(const QString& alias)
{
    if (TConexao::Aberta(alias))
        return alias;
    TRegistro& r = Registro();
    QMutexLocker l(&r.trava);
    if (alias.compare(QLatin1String("data_base"), Qt::CaseInsensitive) == 0 && !r.adotada.isEmpty())
        return r.adotada;
    return alias;
}

void TrabalhadoresEtiqueta::DefinirConexaoAdotada(const QString& conexao)
{
    TRegistro& r = Registro();
    QMutexLocker l(&r.trava);
    r.adotada = conexao;
}
