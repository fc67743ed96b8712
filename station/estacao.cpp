// The station: start and stop of the reading thread with its periodic replacement and restart,
// the copies the thread reads, the status and the monitoring log.
#include "estacao.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "interface_operador.h"
#include "thread_leitura.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int INTERVALO_REINICIO = 1500000;
constexpr int ESPERA_REINICIO = 1000;
// How long a closing station waits for the box in hand to be finished and answered.
constexpr int ESPERA_FIM_THREAD = 30000;

} // namespace

TEstacao::TEstacao(const QString& conexao, QObject* parent)
    : QObject(parent),
      FConexao(conexao)
{
    TimerThread = new QTimer(this);
    TimerThread->setInterval(INTERVALO_REINICIO);
    connect(TimerThread, &QTimer::timeout, this, [this] {
        // Replaces the reading thread; the equipment links stay open for the new one, which
        // starts reading once the old one has answered its box.
        ExecutarProtegido([this] {
            AlternarExecucao();
            AlternarExecucao();
        });
    });
}

TEstacao::~TEstacao()
{
    FEncerrando = true;
    TimerThread->stop();
    AguardarFimThreads();
    FecharDispositivos();
}

// The boxes in hand are finished and answered before the links close (their answers leave through
// the station's thread, which goes on running meanwhile): the current thread's and those of the
// threads it replaced that are still finishing theirs. A thread that does not end in time is stuck
// beyond repair: the process ends rather than close the links under it.
void TEstacao::AguardarFimThreads()
{
    for (const QPointer<TThreadLeitura>& thread : std::as_const(FThreads)) {
        if (!thread)
            continue;
        disconnect(thread, nullptr, this, nullptr);
        if (!thread->isFinished())
            thread->SolicitarParada();
    }
    const QDeadlineTimer limite(ESPERA_FIM_THREAD);
    while (std::any_of(FThreads.cbegin(), FThreads.cend(), [](const QPointer<TThreadLeitura>& thread) {
        return thread && !thread->wait(10);
    })) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (limite.hasExpired()) {
            InterfaceOperador().RegistrarErro(
                QCoreApplication::translate("TF_ProducaoAutomatizada", "O processo de leitura não terminou a caixa em andamento: a estação é encerrada sem ela."));
            std::_Exit(1);
        }
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- what the operator chose ----------------------------------------------------------------

void TEstacao::DefinirLinha(const TLinhaSelecionada& linha)
{
    QMutexLocker trava(&FTravaCopias);
    FLinhaAtual = linha;
}

void TEstacao::DefinirProcesso(const TProcessoAtual& processo)
{
    QMutexLocker trava(&FTravaCopias);
    FProcessoAtual = processo;
}

void TEstacao::DefinirNomeEstacao(const QString& nome)
{
    QMutexLocker trava(&FTravaCopias);
    FNomeEstacao = nome;
}

void TEstacao::DefinirPortaImpressora(const QString& porta)
{
    QMutexLocker trava(&FTravaCopias);
    FPortaImpressora = porta;
}

void TEstacao::DefinirLinhaAplipack(const std::optional<TEnderecoAutomatizacao>& linha)
{
    QMutexLocker trava(&FTravaCopias);
    FLinhaAplipack = linha;
}

void TEstacao::DefinirMonitorar(bool monitorar)
{
    if (monitorar)
        LimparMonitoramento();
    FMonitorando = monitorar;
}

void TEstacao::DefinirReiniciar(bool reiniciar)
{
    FReiniciarMarcada = reiniciar;
}

void TEstacao::DefinirIntervaloReinicio(int milissegundos)
{
    TimerThread->setInterval(milissegundos);
}

TLinhaSelecionada TEstacao::LinhaSelecionada() const
{
    QMutexLocker trava(&FTravaCopias);
    return FLinhaAtual;
}

TProcessoAtual TEstacao::ProcessoAtual() const
{
    QMutexLocker trava(&FTravaCopias);
    return FProcessoAtual;
}

QString TEstacao::NomeEstacao() const
{
    QMutexLocker trava(&FTravaCopias);
    return FNomeEstacao;
}

QString TEstacao::PortaImpressora() const
{
    QMutexLocker trava(&FTravaCopias);
    return FPortaImpressora;
}

std::optional<TEnderecoAutomatizacao> TEstacao::LinhaAplipack() const
{
    QMutexLocker trava(&FTravaCopias);
    return FLinhaAplipack;
}

// --- start and stop -------------------------------------------------------------------------

void TEstacao::AlternarExecucao()
{
    FReinicioPendente = false;
    if (!FExecutando) {
        if (CriarThread())
            ControlaProcesso(true);
        return;
    }
    DefinirFimThread(ErroThread(), false);
    ControlaProcesso(false);
}

void TEstacao::EncerrarLeitura()
{
    if (ThreadViva() && !FParadaSolicitada) {
        FThread->SolicitarParada();
        FParadaSolicitada = true;
    }
}

void TEstacao::ControlaProcesso(bool iniciar)
{
    if (iniciar) {
        if (!(ThreadViva() && !FParadaSolicitada) && !CriarThread())
            return;
        FExecutando = true;
        emit ExecucaoAlterada(true);
        DefinirFimThread(false, FReiniciarMarcada);
        DefinirStatus(QCoreApplication::translate("TF_ProducaoAutomatizada", "Aguardando a pesagem..."));
        TimerThread->start();
        PrepararThread();
        return;
    }
    FExecutando = false;
    emit ExecucaoAlterada(false);
    DefinirStatus(QCoreApplication::translate("TF_ProducaoAutomatizada", "Parado"));
    TimerThread->stop();
    if (ThreadViva()) {
        EncerrarLeitura();
        Monitoragem("Finalizando Processo");
    } else if (!ReiniciaThread()) {
        FecharLinks();
    }
}

// The station has stopped: the equipment's connections close and what they sent and nobody took
// is dropped (its senders are gone with them).
void TEstacao::FecharLinks()
{
    FecharDispositivos();
    Slots().Limpar();
}

// A set-up that failed leaves the station stopped with the reason; one the database failed comes
// back by itself when the restart option is on. A closing station starts no thread: a replacement
// or restart due while it waits for the box in hand would leave one that nobody stops.
bool TEstacao::CriarThread()
{
    if (FEncerrando)
        return false;
    static std::atomic<quint64> sequencia{0};
    const QString nome = QString("estacao_leitura_%1").arg(++sequencia);
    auto* thread = new TThreadLeitura(*this, nome, ConexaoJanela());
    if (thread->ErroMontagem()) {
        const QString motivo = thread->TextoErroMontagem();
        const bool reiniciar = thread->ErroMontagemBanco() && FReiniciarMarcada;
        delete thread;
        if (reiniciar) {
            DefinirFimThread(true, true, motivo);
            AgendarReinicio(motivo);
        } else {
            FReinicioPendente = false;
            InterfaceOperador().Advertir(motivo);
            RegistrarFalha(QCoreApplication::translate("TF_ProducaoAutomatizada", "A estação não foi iniciada: ") + motivo);
            DefinirStatus(QCoreApplication::translate("TF_ProducaoAutomatizada", "Parado: ") + motivo);
        }
        return false;
    }
    const quint64 geracao = ++FGeracaoThread;
    connect(thread, &QThread::finished, this, [this, geracao] {
        if (geracao == FGeracaoThread)
            ExecutarProtegido([this] { ExecutarDepoisThread(); });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    FThreads.removeIf([](const QPointer<TThreadLeitura>& anterior) { return anterior.isNull(); });
    FThreads.append(thread);
    FThread = thread;
    FParadaSolicitada = false;
    return true;
}

void TEstacao::PrepararThread()
{
    if (!ThreadViva())
        return;
    FThread->ZeraVariaveisThread();
    TOpcoesEstacao opcoes;
    try {
        opcoes.utiliza_rendimento = ValorConfiguracao(FConexao, "utiliza_rendimento").toDouble();
    } catch (const EErroBanco&) {
        // The thread reads the setting itself before its first box.
    }
    FThread->DefinirOpcoes(opcoes);
    if (!FThread->isRunning())
        FThread->start();
}

bool TEstacao::ThreadViva() const
{
    return FThread && !FThread->isFinished();
}

void TEstacao::ExecutarDepoisThread()
{
    const QString motivo = MotivoFimThread();
    if (ErroThread())
        ControlaProcesso(false);
    DefinirStatus(motivo.isEmpty() ? QCoreApplication::translate("TF_ProducaoAutomatizada", "Parado") : QCoreApplication::translate("TF_ProducaoAutomatizada", "Parado: ") + motivo);
    if (ReiniciaThread())
        TentarReinicio();
    else if (!FExecutando)
        FecharLinks();
}

// The station starts again once its connection answers (opened again when the server was
// restarted) and the set-up succeeds; meanwhile it tries again every second, without holding its
// thread, for as long as the restart option is on and nobody has started the station.
void TEstacao::TentarReinicio()
{
    try {
        if (!TConexao::Restabelecer(FConexao)) {
            AgendarReinicio(MotivoFimThread());
            return;
        }
    } catch (const std::exception& erro) {
        AgendarReinicio(QString::fromUtf8(erro.what()));
        return;
    }
    FReinicioPendente = false;
    ControlaProcesso(true);
}

void TEstacao::AgendarReinicio(const QString& motivo)
{
    FReinicioPendente = true;
    DefinirStatus(QCoreApplication::translate("TF_ProducaoAutomatizada", "Reiniciando: ") + motivo);
    QTimer::singleShot(ESPERA_REINICIO, this, [this] {
        if (FReinicioPendente && FReiniciarMarcada && !ThreadViva())
            ExecutarProtegido([this] { TentarReinicio(); });
    });
}

void TEstacao::SituacaoLink(const QString& situacao)
{
    NaEstacao([this, situacao] {
        if (FExecutando && ThreadViva())
            DefinirStatus(situacao.isEmpty() ? StatusEstacaoPronta : situacao);
    });
}

// --- status, grid and log -------------------------------------------------------------------

QString TEstacao::Status() const
{
    QMutexLocker trava(&FTravaCopias);
    return FStatus;
}

void TEstacao::DefinirStatus(const QString& texto)
{
    NaEstacao([this, texto] {
        {
            QMutexLocker trava(&FTravaCopias);
            FStatus = texto;
        }
        emit StatusAlterado(texto);
        InterfaceOperador().Registrar(texto);
    });
}

// The reading thread's refresh after each box: a refresh asked for while another is still on its
// way is the same refresh, so that a busy line never waits for the grid.
void TEstacao::ExecutaBotaoAtualizar()
{
    if (FAtualizacaoPendente.exchange(true))
        return;
    NaEstacao([this] {
        FAtualizacaoPendente = false;
        emit GradeDesatualizada();
    });
}

void TEstacao::IncluirAuditoriaNaGrade(qint64 linha, qint64 id)
{
    NaEstacao([this, linha, id] { emit AuditoriaParaGrade(linha, id); });
}

void TEstacao::Monitoragem(const QString& mensagem)
{
    if (!FMonitorando)
        return;
    const QString linha =
        QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm:ss:zzz") + ": " + mensagem;
    {
        QMutexLocker trava(&FTravaCopias);
        FLinhasLog.append(linha);
        if (FLinhasLog.size() > MaximoLinhasMonitoramento)
            FLinhasLog.removeFirst();
    }
    NaEstacao([this, linha] {
        emit LinhaMonitoramento(linha);
        InterfaceOperador().Registrar(linha);
    });
}

void TEstacao::LimparMonitoramento()
{
    {
        QMutexLocker trava(&FTravaCopias);
        FLinhasLog.clear();
    }
    NaEstacao([this] { emit MonitoramentoLimpo(); });
}

QStringList TEstacao::LinhasMonitoramento() const
{
    QMutexLocker trava(&FTravaCopias);
    return FLinhasLog;
}

void TEstacao::NaEstacao(std::function<void()> acao)
{
    if (QThread::currentThread() == thread())
        acao();
    else
        QMetaObject::invokeMethod(this, std::move(acao), Qt::QueuedConnection);
}

void TEstacao::ExecutarProtegido(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const EAdvertencia& aviso) {
        InterfaceOperador().Advertir(aviso.Mensagem());
    } catch (const std::exception&) {
        emit FalhaInesperada(std::current_exception());
    }
}
