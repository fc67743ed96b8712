// The automated production station's window: the operator picks the line and the day, starts and
// stops the station, and watches the status, the day's boxes and the monitoring log.
#pragma once

#include "estacao.h"
#include "estacao_sem_tela.h"
#include "linhas_estacao.h"
#include "query.h"

#include <QDate>
#include <QMainWindow>
#include <functional>
#include <memory>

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

class TF_ProducaoAutomatizada : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int MaximoLinhasMonitoramento = TEstacao::MaximoLinhasMonitoramento;

    // CONEXAO: the database connection the window's and the station's queries run on.
    explicit TF_ProducaoAutomatizada(const QString& conexao, QWidget* parent = nullptr);
    ~TF_ProducaoAutomatizada() override;

    const QString& Conexao() const { return FConexao; }
    // The station the window shows and drives.
    TEstacao& Estacao() { return *FEstacao; }
    QString Status() const;
    void DefinirPreSelecao(const TPreSelecaoEstacao& preSelecao) { FPreSelecao = preSelecao; }
    // The periodic replacement's interval (1,500,000 ms unless changed).
    void DefinirIntervaloReinicio(int milissegundos) { FEstacao->DefinirIntervaloReinicio(milissegundos); }
    // The address the hidden port-test button probes on port 9095.
    void DefinirEnderecoTestePorta(const QString& endereco) { FEnderecoTestePorta = endereco; }

    void AtualizaBotaoInicio();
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
    static bool PortIsOpen(quint16 APort, const QString& AAddress);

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
    void Q_EmpresaAfterScroll(int indice);
    void DefinirCaption();
    void DBLookupComboBox1PropertiesEditValueChanged(int indice);
    void cbMonitorarClick(bool marcado);
    void edtprogressoChange(const QString& texto);
    void Button2Click();

    void LigarEstacao();
    // The station started or stopped: the controls follow.
    void MostrarExecucao(bool executando);
    void MostrarStatus(const QString& texto);
    void IniciarPreSelecao();
    // Why the start button cannot start the station; empty when it can.
    QString MotivoSemInicio() const;
    void DefinirBordas(bool executando);
    void PintarPainel(const QColor& cor);
    bool DataPreenchida() const;
    // Runs ACAO; a warning it raises is shown as one, any other failure goes to the error dialog.
    void ExecutarProtegido(const std::function<void()>& acao);

    QString FConexao;
    TPreSelecaoEstacao FPreSelecao;
    QString FEnderecoTestePorta = "127.0.0.1";
    bool FMostrada = false;

    std::unique_ptr<TEstacao> FEstacao;
    TLinhasEstacao FLinhas;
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

    // Refreshes the grid after boxes, at most four times a second, so that a busy line never
    // waits for the grid.
    QTimer* FTemporizadorGrade = nullptr;
    // The grid follows the line and the day once the window has shown them.
    bool FGradeAtiva = false;
};
