// The station window: layout, line and process lists, start and stop of the reading thread with
// its periodic restart, the day's grid, the status box and the monitoring log.
#include "f_producao_automatizada.h"

#include "aplicacao_estacao.h"
#include "codigo_saida.h"
#include "comandos_estacao.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "interface_operador.h"
#include "modelo_grade.h"
#include "relatorio_erros.h"
#include "thread_leitura.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>

namespace {

const QColor COR_VERDE(0, 128, 0);
const QColor COR_EXECUTANDO(204, 0, 0);
const QColor COR_CINZA_MEDIO(160, 160, 164);
constexpr int INTERVALO_REINICIO = 1500000;
// Milliseconds between two refreshes of the grid after boxes.
constexpr int INTERVALO_GRADE = 250;
constexpr quint16 PORTA_TESTE = 9095;
constexpr int ESPERA_REINICIO = 1000;
// How long a closing window waits for the box in hand to be finished and answered.
constexpr int ESPERA_FIM_THREAD = 30000;
const QDate DATA_VAZIA(1900, 1, 1);

QLabel* CriarRotulo(const QString& texto, bool negrito = false)
{
    auto* rotulo = new QLabel(texto);
    if (negrito) {
        QFont fonte = rotulo->font();
        fonte.setBold(true);
        rotulo->setFont(fonte);
    }
    return rotulo;
}

QLabel* CriarQuadrado(const QColor& cor)
{
    auto* quadrado = new QLabel;
    quadrado->setFixedSize(16, 16);
    quadrado->setAutoFillBackground(true);
    QPalette paleta = quadrado->palette();
    paleta.setColor(QPalette::Window, cor);
    quadrado->setPalette(paleta);
    return quadrado;
}

void AumentarFonte(QWidget* controle, int pontos)
{
    QFont fonte = controle->font();
    fonte.setPointSize(pontos);
    controle->setFont(fonte);
}

// Makes the box CAIXA at least as wide as the widest of TEXTOS in its font.
void AjustarLargura(QLineEdit* caixa, const QStringList& textos)
{
    const QFontMetrics medidas(caixa->font());
    int largura = 0;
    for (const QString& texto : textos)
        largura = std::max(largura, medidas.horizontalAdvance(texto));
    QStyleOptionFrame opcao;
    opcao.initFrom(caixa);
    opcao.lineWidth = caixa->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, caixa);
    const QSize conteudo(largura + 2 * medidas.averageCharWidth(), medidas.height());
    caixa->setMinimumWidth(caixa->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, conteudo, caixa).width());
}

} // namespace

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(const QString& conexao, QWidget* parent)
    : QMainWindow(parent),
      FConexao(conexao),
      Q_Empresa(conexao, Comandos::Empresa()),
      Q_ValidaTodasLinhasAplipack(conexao, Comandos::ValidaTodasLinhasAplipack()),
      Q_Processo(conexao, Comandos::Processo()),
      Q_Parametros(conexao, Comandos::Parametros()),
      Q_ParametrosProducao(conexao, Comandos::ParametrosProducao()),
      MainTable(conexao, Comandos::MainTable()),
      Q_ListError(conexao, Comandos::ListError())
{
    setObjectName("F_ProducaoAutomatizada");
    setWindowTitle(tr("Produção Automática"));
    CriarControles();
    LigarEventos();
    DefinirBordas(false);
    setWindowState(Qt::WindowMaximized);
    qApp->installEventFilter(this);
}

TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    qApp->removeEventFilter(this);
    if (FThread) {
        disconnect(FThread, nullptr, this, nullptr);
        AguardarFimThread();
    }
    FecharDispositivos();
}

// The box in hand is finished and answered before the links close (its answer leaves through the
// window's thread, which goes on running meanwhile). A thread that does not end in time is stuck
// beyond repair: the process ends rather than close the window under it.
void TF_ProducaoAutomatizada::AguardarFimThread()
{
    if (!FThread->isFinished())
        FThread->SolicitarParada();
    const QDeadlineTimer limite(ESPERA_FIM_THREAD);
    while (!FThread->wait(10)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (limite.hasExpired()) {
            InterfaceOperador().RegistrarErro(
                tr("O processo de leitura não terminou a caixa em andamento: a estação é encerrada sem ela."));
            std::_Exit(1);
        }
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- layout ---------------------------------------------------------------------------------

void TF_ProducaoAutomatizada::CriarControles()
{
    auto* centro = new QWidget(this);
    auto* corpo = new QVBoxLayout(centro);
    corpo->addWidget(CriarTopo());
    edtprogresso = new QLineEdit;
    edtprogresso->setObjectName("edtprogresso");
    edtprogresso->setReadOnly(true);
    AumentarFonte(edtprogresso, 28);
    AjustarLarguraStatus();
    corpo->addWidget(edtprogresso);
    CriarGrade();
    auto* meio = new QHBoxLayout;
    meio->addWidget(cxGrid1, 1);
    meio->addWidget(CriarColunaDireita());
    corpo->addLayout(meio, 1);
    corpo->addWidget(CriarLegenda());
    mmMonitorar = new QPlainTextEdit;
    mmMonitorar->setObjectName("mmMonitorar");
    mmMonitorar->setReadOnly(true);
    mmMonitorar->setMaximumBlockCount(MaximoLinhasMonitoramento);
    mmMonitorar->setVisible(false);
    corpo->addWidget(mmMonitorar, 1);
    setCentralWidget(centro);
    TimerThread = new QTimer(this);
    TimerThread->setInterval(INTERVALO_REINICIO);
    FTemporizadorGrade = new QTimer(this);
    FTemporizadorGrade->setSingleShot(true);
    FTemporizadorGrade->setInterval(INTERVALO_GRADE);
    connect(FTemporizadorGrade, &QTimer::timeout, this, [this] {
        FAtualizacaoPendente = false;
        AtualizarGradeSemAviso();
    });
}

// The status box is wide enough for the station's own statuses to read whole, which sets the
// window's least width.
void TF_ProducaoAutomatizada::AjustarLarguraStatus()
{
    AjustarLargura(edtprogresso, {tr(StatusEstacaoPronta.toUtf8().constData()),
                                  tr(StatusProcessando.toUtf8().constData()),
                                  tr("Aguardando iniciar o processo..."), tr("Aguardando a pesagem...")});
}

QWidget* TF_ProducaoAutomatizada::CriarTopo()
{
    auto* topo = new QWidget;
    auto* grade = new QGridLayout(topo);
    DBLookupComboBox1 = new QComboBox;
    DBLookupComboBox1->setObjectName("DBLookupComboBox1");
    AumentarFonte(DBLookupComboBox1, 16);
    DBLookupComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cxDateEdit1 = new QDateEdit;
    cxDateEdit1->setObjectName("cxDateEdit1");
    cxDateEdit1->setDisplayFormat("dd/MM/yyyy");
    cxDateEdit1->setCalendarPopup(true);
    cxDateEdit1->setMinimumDate(DATA_VAZIA);
    cxDateEdit1->setSpecialValueText(" ");
    cxDateEdit1->setDate(DATA_VAZIA);
    edtestacao = new QLineEdit;
    edtestacao->setObjectName("edtestacao");
    edtestacao->setEnabled(false);
    grade->addWidget(CriarRotulo(tr("Linha de Produção")), 0, 0);
    grade->addWidget(DBLookupComboBox1, 1, 0);
    grade->addWidget(CriarRotulo(tr("Data de Produção")), 0, 1);
    grade->addWidget(cxDateEdit1, 1, 1);
    grade->addWidget(CriarRotulo(tr("Estação de Trabalho")), 0, 2);
    grade->addWidget(edtestacao, 1, 2);
    grade->setColumnStretch(0, 1);

    Button1 = new QPushButton("Ping");
    Button1->setObjectName("Button1");
    Button1->setVisible(false);
    SpinEdit1 = new QSpinBox;
    SpinEdit1->setObjectName("SpinEdit1");
    SpinEdit1->setVisible(false);
    Button2 = new QPushButton("Button2");
    Button2->setObjectName("Button2");
    Button2->setVisible(false);
    grade->addWidget(Button1, 1, 3);
    grade->addWidget(SpinEdit1, 1, 4);
    grade->addWidget(Button2, 1, 5);

    pnInicio = new QFrame;
    pnInicio->setObjectName("pnInicio");
    pnInicio->setAutoFillBackground(true);
    auto* painel = new QVBoxLayout(pnInicio);
    btnInicio = new QPushButton(tr("Iniciar"));
    btnInicio->setObjectName("btnInicio");
    btnInicio->setFlat(true);
    btnInicio->setMinimumSize(160, 48);
    QFont fonte = btnInicio->font();
    fonte.setBold(true);
    fonte.setPointSize(16);
    btnInicio->setFont(fonte);
    QPalette paleta = btnInicio->palette();
    paleta.setColor(QPalette::ButtonText, Qt::white);
    btnInicio->setPalette(paleta);
    painel->addWidget(btnInicio);
    grade->addWidget(pnInicio, 0, 6, 2, 1);
    PintarPainel(COR_CINZA_MEDIO);
    pnInicio->setEnabled(false);
    return topo;
}

QWidget* TF_ProducaoAutomatizada::CriarColunaDireita()
{
    auto* coluna = new QWidget;
    auto* disposicao = new QVBoxLayout(coluna);
    btnatualizar = new QPushButton(style()->standardIcon(QStyle::SP_BrowserReload), QString());
    btnatualizar->setObjectName("btnatualizar");
    btnatualizar->setToolTip(tr("Atualiza Informações"));
    btnTabelaErros = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString());
    btnTabelaErros->setObjectName("btnTabelaErros");
    btnTabelaErros->setToolTip(tr("Tabela de Erros PLC/ERP"));
    disposicao->addWidget(btnatualizar);
    disposicao->addWidget(btnTabelaErros);
    disposicao->addStretch();
    return coluna;
}

QWidget* TF_ProducaoAutomatizada::CriarLegenda()
{
    auto* legenda = new QWidget;
    auto* disposicao = new QHBoxLayout(legenda);
    disposicao->addWidget(CriarRotulo(tr("Legendas:"), true));
    disposicao->addWidget(CriarQuadrado(CorErrosGerais));
    disposicao->addWidget(CriarRotulo(tr("Erros gerais")));
    disposicao->addWidget(CriarQuadrado(CorCaixaUtilizada));
    disposicao->addWidget(CriarRotulo(tr("Caixa já utilizada")));
    disposicao->addWidget(CriarRotulo("F10", true));
    disposicao->addWidget(CriarRotulo(tr("- Iniciar / Parar o processo")));
    disposicao->addStretch();
    cbMonitorar = new QCheckBox(tr("Monitorar"));
    cbMonitorar->setObjectName("cbMonitorar");
    cbReiniciaThread = new QCheckBox(tr("Reiniciar Processo Automaticamente"));
    cbReiniciaThread->setObjectName("cbReiniciaThread");
    cbReiniciaThread->setVisible(false);
    disposicao->addWidget(cbMonitorar);
    disposicao->addWidget(cbReiniciaThread);
    return legenda;
}

void TF_ProducaoAutomatizada::CriarGrade()
{
    FModeloGrade = new TModeloGrade(MainTable, this);
    cxGrid1 = new QTableView;
    cxGrid1->setObjectName("cxGrid1");
    cxGrid1->setModel(FModeloGrade);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->verticalHeader()->setVisible(false);
    QHeaderView* cabecalho = cxGrid1->horizontalHeader();
    cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    cabecalho->setSectionResizeMode(TModeloGrade::Coluna("Mensagem"), QHeaderView::Stretch);
    // The header sizes its columns when it lays itself out, which rows added to a grid that
    // started empty do not cause: it is asked to once the view has laid the rows out.
    const auto ajustarColunas = [cabecalho] {
        QMetaObject::invokeMethod(cabecalho, "resizeSections", Qt::QueuedConnection);
    };
    connect(FModeloGrade, &QAbstractItemModel::rowsInserted, cabecalho, ajustarColunas);
    connect(FModeloGrade, &QAbstractItemModel::modelReset, cabecalho, ajustarColunas);
}

void TF_ProducaoAutomatizada::LigarEventos()
{
    connect(btnInicio, &QPushButton::clicked, this, [this] { ExecutarProtegido([this] { btnInicioClick(); }); });
    connect(btnatualizar, &QPushButton::clicked, this,
            [this] { ExecutarProtegido([this] { btnatualizarClick(); }); });
    connect(btnTabelaErros, &QPushButton::clicked, this,
            [this] { ExecutarProtegido([this] { btnTabelaErrosClick(); }); });
    connect(Button2, &QPushButton::clicked, this, &TF_ProducaoAutomatizada::Button2Click);
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TF_ProducaoAutomatizada::AtualizaBotaoInicio);
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
            &TF_ProducaoAutomatizada::DBLookupComboBox1PropertiesEditValueChanged);
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, &TF_ProducaoAutomatizada::AtualizaBotaoInicio);
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, &TF_ProducaoAutomatizada::RecarregarGrade);
    connect(cbMonitorar, &QCheckBox::toggled, this, &TF_ProducaoAutomatizada::cbMonitorarClick);
    connect(cbReiniciaThread, &QCheckBox::toggled, this,
            [this](bool marcado) { FReiniciarMarcada = marcado; });
    connect(edtprogresso, &QLineEdit::textChanged, this, &TF_ProducaoAutomatizada::edtprogressoChange);
    connect(TimerThread, &QTimer::timeout, this, [this] { ExecutarProtegido([this] { TimerThreadTimer(); }); });
}

// --- showing and closing ------------------------------------------------------------------

void TF_ProducaoAutomatizada::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    if (FMostrada)
        return;
    FMostrada = true;
    // Without a display nobody sees the window: it is never painted again.
    if (OperadorSemTela())
        setUpdatesEnabled(false);
    ExecutarProtegido([this] { FormShow(); });
    if (FPreSelecao.monitorar)
        cbMonitorar->setChecked(true);
    if (FPreSelecao.reiniciar)
        cbReiniciaThread->setChecked(true);
    if (FPreSelecao.iniciar)
        QTimer::singleShot(0, this, [this] { ExecutarProtegido([this] { IniciarPreSelecao(); }); });
}

// The start the host asked for (--start). When the station cannot start, the operator is told
// why; without a display nobody can choose otherwise, and the window closes with exit status 2.
void TF_ProducaoAutomatizada::IniciarPreSelecao()
{
    if (btnInicio->text() != tr("Iniciar"))
        return;
    const QString motivo = MotivoSemInicio();
    if (motivo.isEmpty()) {
        btnInicioClick();
        if (btnInicio->text() == tr("Parar") || FReinicioPendente)
            return;
    } else {
        InterfaceOperador().Advertir(tr("A estação não pode ser iniciada: ") + motivo);
        DefinirStatus(tr("Parado: ") + motivo);
    }
    if (OperadorSemTela()) {
        qApp->setProperty(PropriedadeCodigoSaida, 2);
        close();
    }
}

QString TF_ProducaoAutomatizada::MotivoSemInicio() const
{
    if (edtestacao->text().isEmpty())
        return tr("o nome da estação de trabalho não foi encontrado.");
    if (DBLookupComboBox1->currentText().isEmpty())
        return tr("nenhuma linha de produção está selecionada.");
    if (!DataPreenchida())
        return tr("a data de produção não foi informada.");
    return {};
}

void TF_ProducaoAutomatizada::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    AbrirListaLinhas();
    SelecionarPreSelecao();
    DefinirCaption();
    AtualizaBotaoInicio();
    const QDate hoje = DataServidor(FConexao).date();
    cxDateEdit1->setDate(FPreSelecao.data.isValid() ? FPreSelecao.data : hoje);
    edtestacao->setText(NomeTerminal());
    AjustarLargura(edtestacao, {edtestacao->text()});
    {
        QMutexLocker trava(&FTravaCopias);
        FNomeEstacao = edtestacao->text();
    }
    AbrirParametros();
    DefinirStatus(tr("Aguardando iniciar o processo..."));
    TimerThread->stop();
    codControleConexao = 10;
    AtualizaBotaoInicio();
    FGradeAtiva = true;
    AtualizarGrade(false);
}

void TF_ProducaoAutomatizada::AbrirListaLinhas()
{
    Q_Empresa.Close();
    Q_Empresa.Open();
    Q_ValidaTodasLinhasAplipack.Close();
    Q_ValidaTodasLinhasAplipack.Open();
    std::optional<TEnderecoAutomatizacao> aplipack;
    if (!Q_ValidaTodasLinhasAplipack.IsEmpty())
        aplipack = TEnderecoAutomatizacao{
            Q_ValidaTodasLinhasAplipack.FieldByName("host_automatizacao").AsString(),
            static_cast<int>(Q_ValidaTodasLinhasAplipack.FieldByName("port_automatizacao").AsInteger())};
    {
        QMutexLocker trava(&FTravaCopias);
        FLinhaAplipack = aplipack;
    }
    const QSignalBlocker bloqueio(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next()) {
        const double id = Q_Empresa.FieldByName("id_linha_producao").AsFloat();
        DBLookupComboBox1->addItem(id == 0 ? tr("TODAS") : Q_Empresa.FieldByName("descricao").AsString(), id);
    }
    DBLookupComboBox1->setCurrentIndex(-1);
    DBLookupComboBox1->setMinimumWidth(DBLookupComboBox1->sizeHint().width());
    Q_Empresa.First();
    Q_EmpresaAfterScroll();
    // The list always holds the row "TODAS".
    if (DBLookupComboBox1->count() <= 1)
        InterfaceOperador().Advertir(
            tr("O usuário %1 não tem linhas de produção automatizadas: verifique as empresas permitidas "
                    "e as linhas de produção do usuário.")
                .arg(UsuarioAtual(FConexao).trimmed()));
}

void TF_ProducaoAutomatizada::SelecionarPreSelecao()
{
    if (FPreSelecao.idLinha.isEmpty())
        return;
    const int indice = DBLookupComboBox1->findData(FPreSelecao.idLinha.toDouble());
    if (indice >= 0) {
        DBLookupComboBox1->setCurrentIndex(indice);
        return;
    }
    InterfaceOperador().Advertir(
        tr("Linha de produção %1 não encontrada: ela não existe, não está ativa, não usa a esteira "
                "automatizada ou não é permitida ao usuário %2.")
            .arg(FPreSelecao.idLinha, UsuarioAtual(FConexao).trimmed()));
}

void TF_ProducaoAutomatizada::AbrirParametros()
{
    const double empresa = LinhaSelecionada().codigoEmpresa;
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").AsFloat(empresa);
    Q_Parametros.Open();
    Q_ParametrosProducao.Close();
    Q_ParametrosProducao.ParamByName("NOME_ESTACAO").AsString(edtestacao->text());
    Q_ParametrosProducao.ParamByName("CODIGO_EMPRESA").AsFloat(empresa);
    Q_ParametrosProducao.Open();
    QMutexLocker trava(&FTravaCopias);
    FPortaImpressora = Q_ParametrosProducao.FieldByName("porta_impressora_1").AsString();
}

QString TF_ProducaoAutomatizada::PortaImpressora() const
{
    QMutexLocker trava(&FTravaCopias);
    return FPortaImpressora;
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* evento)
{
    if (btnInicio->text() == tr("Parar")) {
        // The operator cannot close a running station, and is told so where the window manager
        // still offers to; the program (on SIGTERM) stops it first.
        if (evento->spontaneous()) {
            evento->ignore();
            InterfaceOperador().Advertir(
                tr("A estação está em execução: clique em Parar (F10) antes de fechar a janela."));
            return;
        }
        btnInicioClick();
    }
    FormClose();
    QMainWindow::closeEvent(evento);
}

void TF_ProducaoAutomatizada::FormClose()
{
    if (ThreadViva() && !FParadaSolicitada) {
        FThread->SolicitarParada();
        FParadaSolicitada = true;
    }
    emit Fechada();
}

bool TF_ProducaoAutomatizada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F10) {
        auto* controle = qobject_cast<QWidget*>(objeto);
        if (controle && controle->window() == this) {
            // F10 held down starts or stops once, not at every repeat of the key.
            if (pnInicio->isEnabled() && !static_cast<QKeyEvent*>(evento)->isAutoRepeat())
                ExecutarProtegido([this] { btnInicioClick(); });
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// --- line and process lists -----------------------------------------------------------------

void TF_ProducaoAutomatizada::DBLookupComboBox1PropertiesEditValueChanged(int indice)
{
    if (indice >= 0) {
        Q_Empresa.First();
        for (int i = 0; i < indice && !Q_Empresa.Eof(); ++i)
            Q_Empresa.Next();
        ExecutarProtegido([this] { Q_EmpresaAfterScroll(); });
    }
    AtualizaBotaoInicio();
    // What the previous line's stop said is not this line's.
    if (btnInicio->text() == tr("Iniciar") && !FReinicioPendente && !ThreadViva())
        DefinirStatus(tr("Aguardando iniciar o processo..."));
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll()
{
    AtualizarCopiaLinha();
    AbrirProcessos(LinhaSelecionada().idLinhaProducao);
    AtualizaBotaoInicio();
    DefinirCaption();
    RecarregarGrade();
}

// The caption names the line's equipment: the Asuan PLC, a conveyor (the Aplipack one also for
// "TODAS" when the user has an Aplipack line), or the barcode reader and scale of a plain line.
void TF_ProducaoAutomatizada::DefinirCaption()
{
    const TLinhaSelecionada linha = LinhaSelecionada();
    QString fornecedor = linha.fornecedorEsteiraAutomat;
    if (linha.descricao == "TODAS" && LinhaAplipack())
        fornecedor = "Aplipack";
    if (fornecedor == "Asuan")
        setWindowTitle(tr("Produção Automática - Asuan"));
    else if (fornecedor == "Torfresma")
        setWindowTitle(tr("Produção Automática - Esteira Torfresma"));
    else if (fornecedor == "Aplipack")
        setWindowTitle(tr("Produção Automática - Esteira Aplipack"));
    else
        setWindowTitle(tr("Produção Automática - Conexão Balança/Leitor Serial"));
}

void TF_ProducaoAutomatizada::AtualizarCopiaLinha()
{
    TLinhaSelecionada linha;
    if (!Q_Empresa.Eof()) {
        linha.idLinhaProducao = Q_Empresa.FieldByName("id_linha_producao").AsFloat();
        linha.codigoEmpresa = Q_Empresa.FieldByName("codigo_empresa").AsFloat();
        linha.descricao = Q_Empresa.FieldByName("descricao").AsString();
        linha.fornecedorEsteiraAutomat = Q_Empresa.FieldByName("fornecedor_esteira_automat").AsString();
        linha.imprimeEtiquetaErro =
            static_cast<int>(Q_Empresa.FieldByName("imprime_etiqueta_erro").AsInteger());
    }
    QMutexLocker trava(&FTravaCopias);
    FLinhaAtual = linha;
}

void TF_ProducaoAutomatizada::AbrirProcessos(double idLinha)
{
    Q_Processo.Close();
    Q_Processo.ParamByName("ID_LINHA_PRODUCAO").AsFloat(idLinha);
    Q_Processo.Open();
    TProcessoAtual processo;
    if (!Q_Processo.IsEmpty()) {
        processo.idProcesso = Q_Processo.FieldByName("id_processo").AsFloat();
        processo.codigoAlmoxarifado = Q_Processo.FieldByName("codigo_almoxarifado").AsFloat();
        processo.agrupar = Q_Processo.FieldByName("agrupar").AsString();
        processo.possuiProcessoIrmao = Q_Processo.FieldByName("possui_processo_irmao").AsFloat();
    }
    QMutexLocker trava(&FTravaCopias);
    FProcessoAtual = processo;
}

TLinhaSelecionada TF_ProducaoAutomatizada::LinhaSelecionada() const
{
    QMutexLocker trava(&FTravaCopias);
    return FLinhaAtual;
}

TProcessoAtual TF_ProducaoAutomatizada::ProcessoAtual() const
{
    QMutexLocker trava(&FTravaCopias);
    return FProcessoAtual;
}

QString TF_ProducaoAutomatizada::NomeEstacao() const
{
    QMutexLocker trava(&FTravaCopias);
    return FNomeEstacao;
}

std::optional<TEnderecoAutomatizacao> TF_ProducaoAutomatizada::LinhaAplipack() const
{
    QMutexLocker trava(&FTravaCopias);
    return FLinhaAplipack;
}

// --- start button, start and stop -----------------------------------------------------------

bool TF_ProducaoAutomatizada::DataPreenchida() const
{
    return cxDateEdit1->date() != cxDateEdit1->minimumDate();
}

void TF_ProducaoAutomatizada::PintarPainel(const QColor& cor)
{
    QPalette paleta = pnInicio->palette();
    paleta.setColor(QPalette::Window, cor);
    paleta.setColor(QPalette::Button, cor);
    pnInicio->setPalette(paleta);
}

void TF_ProducaoAutomatizada::AtualizaBotaoInicio()
{
    const bool preenchido = !edtestacao->text().isEmpty()
                            && !DBLookupComboBox1->currentText().isEmpty() && DataPreenchida();
    if (!preenchido) {
        PintarPainel(COR_CINZA_MEDIO);
        pnInicio->setEnabled(false);
        return;
    }
    if (btnInicio->text() != tr("Parar")) {
        PintarPainel(COR_VERDE);
        pnInicio->setEnabled(true);
        return;
    }
    btnInicio->setText(tr("Parar"));
    PintarPainel(COR_EXECUTANDO);
}

void TF_ProducaoAutomatizada::btnInicioClick()
{
    if (btnInicio->text() == tr("Iniciar")) {
        FReinicioPendente = false;
        if (CriarThread())
            ControlaProcesso(1);
        return;
    }
    FReinicioPendente = false;
    DefinirFimThread(ErroThread(), false);
    ControlaProcesso(0);
}

void TF_ProducaoAutomatizada::ControlaProcesso(int modo)
{
    if (modo == 1) {
        if (!(ThreadViva() && !FParadaSolicitada) && !CriarThread())
            return;
        DefinirBordas(true);
        DefinirFimThread(false, cbReiniciaThread->isChecked());
        DefinirStatus(tr("Aguardando a pesagem..."));
        btnInicio->setText(tr("Parar"));
        PintarPainel(COR_EXECUTANDO);
        TimerThread->start();
        PrepararThread();
        DBLookupComboBox1->setEnabled(false);
        cxDateEdit1->setEnabled(false);
        return;
    }
    DefinirBordas(false);
    DefinirStatus(tr("Parado"));
    btnInicio->setText(tr("Iniciar"));
    PintarPainel(COR_VERDE);
    TimerThread->stop();
    if (ThreadViva()) {
        if (!FParadaSolicitada) {
            FThread->SolicitarParada();
            FParadaSolicitada = true;
        }
        Monitoragem("Finalizando Processo");
    } else if (!ReiniciaThread()) {
        FecharLinks();
    }
    DBLookupComboBox1->setEnabled(true);
    cxDateEdit1->setEnabled(true);
}

// The station has stopped: the equipment's connections close and what they sent and nobody took
// is dropped (its senders are gone with them).
void TF_ProducaoAutomatizada::FecharLinks()
{
    FecharDispositivos();
    Slots().Limpar();
}

// A set-up that failed leaves the station stopped with the reason; one the database failed comes
// back by itself when the restart option is on.
bool TF_ProducaoAutomatizada::CriarThread()
{
    static std::atomic<quint64> sequencia{0};
    const QString nome = QString("estacao_leitura_%1").arg(++sequencia);
    auto* thread = new TThreadLeitura(*this, nome, ConexaoJanela());
    if (thread->ErroMontagem()) {
        const QString motivo = thread->TextoErroMontagem();
        const bool reiniciar = thread->ErroMontagemBanco() && cbReiniciaThread->isChecked();
        delete thread;
        if (reiniciar) {
            DefinirFimThread(true, true, motivo);
            AgendarReinicio(motivo);
        } else {
            FReinicioPendente = false;
            InterfaceOperador().Advertir(motivo);
            RegistrarFalha(tr("A estação não foi iniciada: ") + motivo);
            DefinirStatus(tr("Parado: ") + motivo);
        }
        return false;
    }
    const quint64 geracao = ++FGeracaoThread;
    connect(thread, &QThread::finished, this, [this, geracao] {
        if (geracao == FGeracaoThread)
            ExecutarProtegido([this] { ExecutarDepoisThread(); });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    FThread = thread;
    FParadaSolicitada = false;
    return true;
}

void TF_ProducaoAutomatizada::PrepararThread()
{
    if (!ThreadViva())
        return;
    FThread->ZeraVariaveisThread();
    try {
        FThread->utiliza_rendimento = ValorConfiguracao(FConexao, "utiliza_rendimento").toDouble();
    } catch (const EErroBanco&) {
        // The thread reads the setting itself before its first box.
        FThread->utiliza_rendimento.reset();
    }
    FThread->idioma = 0;
    if (!FThread->isRunning())
        FThread->start();
}

bool TF_ProducaoAutomatizada::ThreadViva() const
{
    return FThread && !FThread->isFinished();
}

void TF_ProducaoAutomatizada::DefinirBordas(bool executando)
{
    Qt::WindowFlags bordas = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                             | Qt::WindowMaximizeButtonHint;
    if (!executando)
        bordas |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (bordas == windowFlags())
        return;
    const bool visivel = isVisible();
    setWindowFlags(bordas);
    if (visivel)
        show();
}

// Replaces the reading thread; the equipment links stay open for the new one, which starts reading
// once the old one has answered its box.
void TF_ProducaoAutomatizada::TimerThreadTimer()
{
    btnInicioClick();
    btnInicioClick();
}

void TF_ProducaoAutomatizada::DefinirIntervaloReinicio(int milissegundos)
{
    TimerThread->setInterval(milissegundos);
}

void TF_ProducaoAutomatizada::ExecutarDepoisThread()
{
    const QString motivo = MotivoFimThread();
    if (ErroThread())
        ControlaProcesso(0);
    DefinirStatus(motivo.isEmpty() ? tr("Parado") : tr("Parado: ") + motivo);
    if (ReiniciaThread())
        TentarReinicio();
    else if (btnInicio->text() == tr("Iniciar"))
        FecharLinks();
}

// The station starts again once the window's connection answers (opened again when the server
// was restarted) and the set-up succeeds; meanwhile it tries again every second, without holding
// the window, for as long as the restart option is on and nobody has started the station.
void TF_ProducaoAutomatizada::TentarReinicio()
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
    ControlaProcesso(1);
}

void TF_ProducaoAutomatizada::AgendarReinicio(const QString& motivo)
{
    FReinicioPendente = true;
    DefinirStatus(tr("Reiniciando: ") + motivo);
    QTimer::singleShot(ESPERA_REINICIO, this, [this] {
        if (FReinicioPendente && cbReiniciaThread->isChecked() && !ThreadViva())
            ExecutarProtegido([this] { TentarReinicio(); });
    });
}

void TF_ProducaoAutomatizada::SituacaoLink(const QString& situacao)
{
    NaJanela([this, situacao] {
        if (btnInicio->text() == tr("Parar") && ThreadViva())
            DefinirStatus(situacao.isEmpty() ? StatusEstacaoPronta : situacao);
    });
}

// --- status, grid and log -------------------------------------------------------------------

QString TF_ProducaoAutomatizada::Status() const
{
    return edtprogresso->text();
}

void TF_ProducaoAutomatizada::DefinirStatus(const QString& texto)
{
    NaJanela([this, texto] {
        edtprogresso->setText(tr(texto.toUtf8().constData()));
        edtprogresso->setCursorPosition(0);
        edtprogresso->setToolTip(edtprogresso->text());
        InterfaceOperador().Registrar(texto);
    });
}

void TF_ProducaoAutomatizada::edtprogressoChange(const QString& texto)
{
    QPalette paleta = edtprogresso->palette();
    paleta.setColor(QPalette::Text, texto.startsWith(tr("Parado")) ? QColor(Qt::red) : QColor(Qt::black));
    edtprogresso->setPalette(paleta);
}

// The reading thread's refresh after each box: the grid already shows the day and line, so only
// the rows written since its newest one are read, and a refresh asked for while another is still
// waiting is the same refresh. Reading the whole day for every box would make each box slower
// than the one before, and the window's thread also relays the equipment's answers.
void TF_ProducaoAutomatizada::ExecutaBotaoAtualizar()
{
    if (FAtualizacaoPendente.exchange(true))
        return;
    NaJanela([this] {
        if (!FTemporizadorGrade->isActive())
            FTemporizadorGrade->start();
    });
}

void TF_ProducaoAutomatizada::IncluirAuditoriaNaGrade(qint64 linha, qint64 id)
{
    NaJanela([this, linha, id] { FModeloGrade->IncluirPropria(linha, id); });
}

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    AtualizarGrade(false);
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick()
{
    Q_ListError.Close();
    Q_ListError.Open();
    TRelatorioErros relatorio(Q_ListError, FConexao);
    if (OperadorSemTela()) {
        const QString arquivo = GravarTabelaErros(relatorio);
        InterfaceOperador().Registrar(tr("Tabela de Erros do PLC / ERP gravada em %1").arg(arquivo));
        return;
    }
    TF_Preview preview(this);
    preview.Execute(relatorio);
}

void TF_ProducaoAutomatizada::AtualizarGrade(bool somenteNovas)
{
    const QDate dia = cxDateEdit1->date();
    const qint64 linha = static_cast<qint64>(LinhaSelecionada().idLinhaProducao);
    if (somenteNovas && FModeloGrade->Mostra(dia, linha))
        FModeloGrade->AcrescentarNovas();
    else
        FModeloGrade->Abrir(dia, linha);
}

// The refresh after boxes runs by itself: while the database is away (the station then restarts
// by itself and says so in its status) its failure is logged, with no window for nobody to close.
void TF_ProducaoAutomatizada::AtualizarGradeSemAviso()
{
    try {
        AtualizarGrade(true);
    } catch (const EErro& erro) {
        RegistrarFalha(tr("A grade não foi atualizada: ") + erro.Mensagem());
    } catch (const std::exception& erro) {
        RegistrarFalha(tr("A grade não foi atualizada: ") + QString::fromUtf8(erro.what()));
    }
}

void TF_ProducaoAutomatizada::RecarregarGrade()
{
    if (FGradeAtiva)
        ExecutarProtegido([this] { AtualizarGrade(false); });
}

void TF_ProducaoAutomatizada::cbMonitorarClick(bool marcado)
{
    if (marcado)
        LimparMonitoramento();
    FMonitorando = marcado;
    mmMonitorar->setVisible(marcado);
}

void TF_ProducaoAutomatizada::Monitoragem(const QString& FMsg)
{
    if (!FMonitorando)
        return;
    const QString linha =
        QDateTime::currentDateTime().toString("dd/MM/yyyy hh:mm:ss:zzz") + ": " + FMsg;
    {
        QMutexLocker trava(&FTravaCopias);
        FLinhasLog.append(linha);
        if (FLinhasLog.size() > MaximoLinhasMonitoramento)
            FLinhasLog.removeFirst();
    }
    NaJanela([this, linha] {
        mmMonitorar->appendPlainText(linha);
        InterfaceOperador().Registrar(linha);
    });
}

void TF_ProducaoAutomatizada::LimparMonitoramento()
{
    {
        QMutexLocker trava(&FTravaCopias);
        FLinhasLog.clear();
    }
    NaJanela([this] { mmMonitorar->clear(); });
}

QStringList TF_ProducaoAutomatizada::LinhasMonitoramento() const
{
    QMutexLocker trava(&FTravaCopias);
    return FLinhasLog;
}

void TF_ProducaoAutomatizada::NaJanela(std::function<void()> acao)
{
    if (QThread::currentThread() == thread())
        acao();
    else
        QMetaObject::invokeMethod(this, std::move(acao), Qt::QueuedConnection);
}

void TF_ProducaoAutomatizada::ExecutarProtegido(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const EAdvertencia& aviso) {
        InterfaceOperador().Advertir(aviso.Mensagem());
    } catch (const std::exception& erro) {
        TratarExcecao(this, erro);
    }
}

// --- diagnostics ----------------------------------------------------------------------------

bool TF_ProducaoAutomatizada::PortIsOpen(quint16 APort, const QString& AAddress)
{
    QTcpSocket conexao;
    conexao.connectToHost(AAddress, APort);
    const bool aberta = conexao.waitForConnected(200);
    conexao.abort();
    return aberta;
}

void TF_ProducaoAutomatizada::Button2Click()
{
    InterfaceOperador().Advertir(PortIsOpen(PORTA_TESTE, FEnderecoTestePorta) ? "OPEN" : "NOT OPEN");
}
