// The automated production station's window: the operator picks the line and the day, starts and
// stops the reading thread, and watches the status, the day's boxes and the monitoring log.
#pragma once

#include "janela_estacao.h"
#include "query.h"

#include <QDate>
#include <QMainWindow>
#include <QMutex>
#include <QPointer>
#include <atomic>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class TModeloGrade;
class TThreadLeitura;

// Line, date, start and options chosen before the window opens (the host's --line, --date,
// --start, --monitorar, --reiniciar).
struct TPreSelecaoEstacao {
    QString idLinha;     // empty: none
    QDate data;          // invalid: none
    bool iniciar = false;
    bool monitorar = false;  // the monitoring log starts checked
    bool reiniciar = false;  // "Reiniciar Processo Automaticamente" starts checked
};

class TF_ProducaoAutomatizada : public QMainWindow, public TJanelaEstacao {
    Q_OBJECT

public:
    // The monitoring log keeps its newest lines only, so that a station monitored all day does not
    // grow without end.
    static constexpr int MaximoLinhasMonitoramento = 20000;

    // CONEXAO: the database connection the window's queries run on.
    explicit TF_ProducaoAutomatizada(const QString& conexao, QWidget* parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    const QString& Conexao() const { return FConexao; }
    QString Status() const;
    void DefinirPreSelecao(const TPreSelecaoEstacao& preSelecao) { FPreSelecao = preSelecao; }
    // The restart timer's interval (1,500,000 ms unless changed).
    void DefinirIntervaloReinicio(int milissegundos);
    // The address the hidden port-test button probes on port 9095.
    void DefinirEnderecoTestePorta(const QString& endereco) { FEnderecoTestePorta = endereco; }

    void AtualizaBotaoInicio();
    void ControlaProcesso(int modo);
    void btnInicioClick();
    void btnatualizarClick();
    // Shows the error table report in the preview window; without a display it writes the
    // report into a PDF file in the temporary folder and says where.
    void btnTabelaErrosClick();
    // Reloads the grid; with SOMENTENOVAS only the rows newer than those shown are added when
    // it shows the same day and line.
    void AtualizarGradeSemAviso();
    void AtualizarGrade(bool somenteNovas);
    // Shows the chosen line's and day's rows, once the window is up.
    void RecarregarGrade();
    void ExecutarDepoisThread();
    static bool PortIsOpen(quint16 APort, const QString& AAddress);

    // TJanelaEstacao
    TLinhaSelecionada LinhaSelecionada() const override;
    TProcessoAtual ProcessoAtual() const override;
    QString NomeEstacao() const override;
    QString PortaImpressora() const override;
    void Monitoragem(const QString& FMsg) override;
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
    void Fechada();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CriarControles();
    QWidget* CriarTopo();
    void AjustarLarguraStatus();
    QWidget* CriarColunaDireita();
    QWidget* CriarLegenda();
    void CriarGrade();
    void LigarEventos();

    void FormShow();
    void FormClose();
    void AbrirListaLinhas();
    void SelecionarPreSelecao();
    void AbrirParametros();
    void Q_EmpresaAfterScroll();
    void DefinirCaption();
    void DBLookupComboBox1PropertiesEditValueChanged(int indice);
    void AbrirProcessos(double idLinha);
    void AtualizarCopiaLinha();
    void cbMonitorarClick(bool marcado);
    void edtprogressoChange(const QString& texto);
    void TimerThreadTimer();
    void Button2Click();

    bool CriarThread();
    void PrepararThread();
    void IniciarPreSelecao();
    // Why the start button cannot start the station; empty when it can.
    QString MotivoSemInicio() const;
    void TentarReinicio();
    void AgendarReinicio(const QString& motivo);
    void FecharLinks();
    void AguardarFimThread();
    bool ThreadViva() const;
    void DefinirBordas(bool executando);
    void PintarPainel(const QColor& cor);
    bool DataPreenchida() const;
    // Runs ACAO on the window's thread: now when called there, else queued in call order.
    void NaJanela(std::function<void()> acao);
    // Runs ACAO; a warning it raises is shown as one, any other failure goes to the error dialog.
    void ExecutarProtegido(const std::function<void()>& acao);

    QString FConexao;
    TPreSelecaoEstacao FPreSelecao;
    QString FEnderecoTestePorta = "127.0.0.1";
    bool FMostrada = false;
    // A restart after an error waits for the database or the set-up.
    bool FReinicioPendente = false;

    TQuery Q_Empresa;
    TQuery Q_ValidaTodasLinhasAplipack;
    TQuery Q_Processo;
    TQuery Q_Parametros;
    TQuery Q_ParametrosProducao;
    TQuery MainTable;
    TQuery Q_ListError;
    TModeloGrade* FModeloGrade = nullptr;

    QComboBox* DBLookupComboBox1 = nullptr;
    QDateEdit* cxDateEdit1 = nullptr;
    QLineEdit* edtestacao = nullptr;
    QFrame* pnInicio = nullptr;
    QPushButton* btnInicio = nullptr;
    QLineEdit* edtprogresso = nullptr;
    QPushButton* Button1 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnatualizar = nullptr;
    QPushButton* btnTabelaErros = nullptr;
    QTableView* cxGrid1 = nullptr;
    QCheckBox* cbMonitorar = nullptr;
    QCheckBox* cbReiniciaThread = nullptr;
    QPlainTextEdit* mmMonitorar = nullptr;
    QTimer* TimerThread = nullptr;

    QPointer<TThreadLeitura> FThread;
    bool FParadaSolicitada = false;
    quint64 FGeracaoThread = 0;
    int codControleConexao = 10;

    // Copies the reading thread reads from its own thread.
    mutable QMutex FTravaCopias;
    TLinhaSelecionada FLinhaAtual;
    TProcessoAtual FProcessoAtual;
    QString FNomeEstacao;
    QString FPortaImpressora;
    std::optional<TEnderecoAutomatizacao> FLinhaAplipack;
    QStringList FLinhasLog;
    std::atomic<bool> FMonitorando{false};
    std::atomic<bool> FReiniciarMarcada{false};
    std::atomic<bool> FAtualizacaoPendente{false};
    // Refreshes the grid after boxes, at most four times a second, so that a busy line never
    // waits for the grid.
    QTimer* FTemporizadorGrade = nullptr;
    // The grid follows the line and the day once the window has shown them.
    bool FGradeAtiva = false;
};
