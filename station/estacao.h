// The running station without its window: the equipment links, the reading thread with its
// periodic replacement, the restart policy, the status text and the monitoring log. What it does
// it reports through signals to whoever shows it (the window, the headless run).
#pragma once

#include "janela_estacao.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>

class QTimer;
class TThreadLeitura;

class TEstacao : public QObject, public TJanelaEstacao {
    Q_OBJECT

public:
    // The monitoring log keeps its newest lines only, so that a station monitored all day does not
    // grow without end.
    static constexpr int MaximoLinhasMonitoramento = 20000;

    // CONEXAO: the database connection the station's set-up runs on (the reading thread clones it).
    explicit TEstacao(const QString& conexao, QObject* parent = nullptr);
    // Stops the reading thread, waits for the box in hand, and closes the equipment links.
    ~TEstacao() override;

    // What the operator chose: the line's and process's rows, the workstation and its printer,
    // the user's Aplipack line.
    void DefinirLinha(const TLinhaSelecionada& linha);
    void DefinirProcesso(const TProcessoAtual& processo);
    void DefinirNomeEstacao(const QString& nome);
    void DefinirPortaImpressora(const QString& porta);
    void DefinirLinhaAplipack(const std::optional<TEnderecoAutomatizacao>& linha);
    // "Monitorar": the log starts empty each time it is turned on.
    void DefinirMonitorar(bool monitorar);
    // "Reiniciar Processo Automaticamente".
    void DefinirReiniciar(bool reiniciar);
    // The periodic replacement's interval (1,500,000 ms unless changed).
    void DefinirIntervaloReinicio(int milissegundos);

    // Starts a stopped station, stops a running one (the start button).
    void AlternarExecucao();
    // Asks the reading thread to end after its box, when it still runs and was not asked yet.
    void EncerrarLeitura();
    bool Executando() const { return FExecutando; }
    // A restart after an error waits for the database or the set-up.
    bool ReinicioPendente() const { return FReinicioPendente; }
    bool ThreadViva() const;
    QString Status() const;
    // Runs ACAO; a warning it raises is shown as one, any other failure is reported through
    // FalhaInesperada.
    void ExecutarProtegido(const std::function<void()>& acao);

    // TJanelaEstacao
    TLinhaSelecionada LinhaSelecionada() const override;
    TProcessoAtual ProcessoAtual() const override;
    QString NomeEstacao() const override;
    QString PortaImpressora() const override;
    void Monitoragem(const QString& mensagem) override;
    void LimparMonitoramento() override;
    QStringList LinhasMonitoramento() const override;
    QString ConexaoJanela() const override { return FConexao; }
    std::optional<TEnderecoAutomatizacao> LinhaAplipack() const override;
    void DefinirStatus(const QString& texto) override;
    void ExecutaBotaoAtualizar() override;
    void IncluirAuditoriaNaGrade(qint64 linha, qint64 id) override;
    bool OpcaoReiniciarMarcada() const override { return FReiniciarMarcada; }
    void SituacaoLink(const QString& situacao) override;

signals:
    void StatusAlterado(const QString& texto);
    void LinhaMonitoramento(const QString& linha);
    void MonitoramentoLimpo();
    // The station started (true) or stopped (false).
    void ExecucaoAlterada(bool executando);
    // Boxes were registered: the day's grid is behind.
    void GradeDesatualizada();
    // Audit row ID of line LINHA belongs in the grid although it carries another line or none.
    void AuditoriaParaGrade(qint64 linha, qint64 id);
    // A failure none of the station's own steps expected (shown as the error dialog shows it).
    void FalhaInesperada(std::exception_ptr falha);

private:
    void ControlaProcesso(bool iniciar);
    bool CriarThread();
    void PrepararThread();
    void ExecutarDepoisThread();
    void TentarReinicio();
    void AgendarReinicio(const QString& motivo);
    void FecharLinks();
    void AguardarFimThreads();
    // Runs ACAO on the station's thread: now when called there, else queued in call order.
    void NaEstacao(std::function<void()> acao);

    QString FConexao;
    QTimer* TimerThread = nullptr;
    QPointer<TThreadLeitura> FThread;
    // Every thread started, the replaced ones until they have finished their boxes.
    QList<QPointer<TThreadLeitura>> FThreads;
    bool FExecutando = false;
    bool FParadaSolicitada = false;
    bool FReinicioPendente = false;
    bool FEncerrando = false;
    quint64 FGeracaoThread = 0;

    // Copies the reading thread reads from its own thread.
    mutable QMutex FTravaCopias;
    TLinhaSelecionada FLinhaAtual;
    TProcessoAtual FProcessoAtual;
    QString FNomeEstacao;
    QString FPortaImpressora;
    std::optional<TEnderecoAutomatizacao> FLinhaAplipack;
    QStringList FLinhasLog;
    QString FStatus;
    std::atomic<bool> FMonitorando{false};
    std::atomic<bool> FReiniciarMarcada{false};
    std::atomic<bool> FAtualizacaoPendente{false};
};
