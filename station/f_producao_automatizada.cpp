// The station window: layout, line and process lists, the start button driving the station, the
// day's grid, the status box and the monitoring log.
#include "f_producao_automatizada.h"

#include "aplicacao_estacao.h"
#include "codigo_saida.h"
#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "interface_operador.h"
#include "modelo_grade.h"
#include "relatorio_erros.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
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

namespace {

// The start panel's colours follow its state: grey while the line, the date or the station name is
// missing, green when the station is stopped and red while it runs. Grey goes with a disabled
// panel, which also makes F10 do nothing.
const QColor COR_VERDE(0, 128, 0);
const QColor COR_EXECUTANDO(204, 0, 0);
const QColor COR_CINZA_MEDIO(160, 160, 164);
// Milliseconds between two refreshes of the grid after boxes.
constexpr int INTERVALO_GRADE = 250;
constexpr quint16 PORTA_TESTE = 9095;
// A QDateEdit cannot hold an empty date, so this day stands for "no date". It is the edit's
// minimum, shown as a blank, and DataPreenchida compares against it, so it cannot serve as a real
// production day.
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
    // A label does not paint its own background by default; without this the Window colour set
    // below would not show.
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
    // The measures come from the font the box has now, so its font must be set before this call,
    // as CriarControles does with the status box.
    const QFontMetrics medidas(caixa->font());
    int largura = 0;
    for (const QString& texto : textos)
        largura = std::max(largura, medidas.horizontalAdvance(texto));
    QStyleOptionFrame opcao;
    opcao.initFrom(caixa);
    opcao.lineWidth = caixa->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, caixa);
    // Two average characters of slack go beside the text, and the style then adds its frame. With
    // a widest text of 400 pixels and an average character of 12, the content is 424 pixels wide
    // before the frame.
    const QSize conteudo(largura + 2 * medidas.averageCharWidth(), medidas.height());
    caixa->setMinimumWidth(caixa->style()->sizeFromContents(QStyle::CT_LineEdit, &opcao, conteudo, caixa).width());
}

} // namespace

// The station exists before LigarEventos and LigarEstacao connect to it, and the controls exist
// before both. No list or grid is loaded here: that waits for the first showEvent. The event
// filter sits on the application so that F10 works whichever control has the focus.
TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(const QString& conexao, QWidget* parent)
    : QMainWindow(parent),
      FConexao(conexao),
      FEstacao(std::make_unique<TEstacao>(conexao)),
      FLinhas(conexao),
      MainTable(conexao, Comandos::MainTable()),
      Q_ListError(conexao, Comandos::ListError())
{
    setObjectName("F_ProducaoAutomatizada");
    setWindowTitle(tr("Produção Automática"));
    CriarControles();
    LigarEventos();
    LigarEstacao();
    DefinirBordas(false);
    setWindowState(Qt::WindowMaximized);
    qApp->installEventFilter(this);
}

// The station finishes the box in hand and closes its links before the controls go; the view no
// longer follows it meanwhile.
TF_ProducaoAutomatizada::~TF_ProducaoAutomatizada()
{
    // After the reset below FEstacao is null, so whatever could still call a handler that uses it
    // goes first: the F10 filter and the grid timer. The station's signals are then cut, so what
    // it reports while finishing does not reach the controls.
    qApp->removeEventFilter(this);
    FTemporizadorGrade->stop();
    disconnect(FEstacao.get(), nullptr, nullptr, nullptr);
    FEstacao.reset();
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
    // The font is enlarged before AjustarLarguraStatus measures the texts; in the other order the
    // box would be sized for the small font and cut them.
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
    // The oldest lines drop out once the limit is reached, so a long run with monitoring on does
    // not grow the log without end.
    mmMonitorar->setMaximumBlockCount(MaximoLinhasMonitoramento);
    mmMonitorar->setVisible(false);
    corpo->addWidget(mmMonitorar, 1);
    setCentralWidget(centro);
    FTemporizadorGrade = new QTimer(this);
    // Single shot, so a refresh is due only after the station has reported something new;
    // LigarEstacao starts it again for the next one.
    FTemporizadorGrade->setSingleShot(true);
    FTemporizadorGrade->setInterval(INTERVALO_GRADE);
    connect(FTemporizadorGrade, &QTimer::timeout, this, &TF_ProducaoAutomatizada::AtualizarGradeSemAviso);
}

// The status box is wide enough for the station's own statuses to read whole, which sets the
// window's least width.
void TF_ProducaoAutomatizada::AjustarLarguraStatus()
{
    // The texts pass through the same translation as in MostrarStatus, so the widths measured are
    // those of the words the operator reads, not of the untranslated constants.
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
    // The special text appears only while the date equals the minimum, so the three settings below
    // work together: minimum, blank text and starting value. FormShow later puts in the
    // preselected day or the server's.
    cxDateEdit1->setMinimumDate(DATA_VAZIA);
    cxDateEdit1->setSpecialValueText(" ");
    cxDateEdit1->setDate(DATA_VAZIA);
    edtestacao = new QLineEdit;
    edtestacao->setObjectName("edtestacao");
    // The operator cannot type here: FormShow fills the name from the terminal, and both the
    // printer port lookup and the start button depend on it.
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
    // A flat button lets the panel's colour show behind the white text, so PintarPainel can signal
    // the state by colouring the panel.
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
    // Nothing is filled in yet, so the panel starts grey and disabled; AtualizaBotaoInicio enables
    // it once the line, the date and the station name are all there.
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
    // The box stays hidden, yet it still carries the setting: showEvent checks it when the
    // preselection asks for automatic restart, and its toggled signal passes that to the station.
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
    // This must follow both setModel, since the section has to exist, and the general mode above,
    // which would otherwise overwrite it. The message column takes the width the other columns
    // leave.
    cabecalho->setSectionResizeMode(TModeloGrade::Coluna("Mensagem"), QHeaderView::Stretch);
    // The header sizes its columns when it lays itself out, which rows added to a grid that
    // started empty do not cause: it is asked to once the view has laid the rows out.
    const auto ajustarColunas = [cabecalho] {
        // The slot is protected in QHeaderView, so it is invoked by its name.
        QMetaObject::invokeMethod(cabecalho, "resizeSections", Qt::QueuedConnection);
    };
    connect(FModeloGrade, &QAbstractItemModel::rowsInserted, cabecalho, ajustarColunas);
    connect(FModeloGrade, &QAbstractItemModel::modelReset, cabecalho, ajustarColunas);
}

void TF_ProducaoAutomatizada::LigarEventos()
{
    // The handlers that can fail run inside ExecutarProtegido, because an exception must not
    // travel out through Qt's event delivery.
    connect(btnInicio, &QPushButton::clicked, this, [this] { ExecutarProtegido([this] { btnInicioClick(); }); });
    connect(btnatualizar, &QPushButton::clicked, this,
            [this] { ExecutarProtegido([this] { btnatualizarClick(); }); });
    connect(btnTabelaErros, &QPushButton::clicked, this,
            [this] { ExecutarProtegido([this] { btnTabelaErrosClick(); }); });
    connect(Button2, &QPushButton::clicked, this, &TF_ProducaoAutomatizada::Button2Click);
    connect(DBLookupComboBox1, &QComboBox::activated, this, &TF_ProducaoAutomatizada::AtualizaBotaoInicio);
    // Unlike activated, this signal also comes when the program changes the index, so a line
    // chosen by SelecionarPreSelecao reaches the station the same way as one picked by the
    // operator.
    connect(DBLookupComboBox1, &QComboBox::currentIndexChanged, this,
            &TF_ProducaoAutomatizada::DBLookupComboBox1PropertiesEditValueChanged);
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, &TF_ProducaoAutomatizada::AtualizaBotaoInicio);
    // FormShow also changes the date, before the grid is active; RecarregarGrade ignores that
    // change, so opening the window does not load the grid twice.
    connect(cxDateEdit1, &QDateEdit::dateChanged, this, &TF_ProducaoAutomatizada::RecarregarGrade);
    connect(cbMonitorar, &QCheckBox::toggled, this, &TF_ProducaoAutomatizada::cbMonitorarClick);
    connect(cbReiniciaThread, &QCheckBox::toggled, FEstacao.get(), &TEstacao::DefinirReiniciar);
    connect(edtprogresso, &QLineEdit::textChanged, this, &TF_ProducaoAutomatizada::edtprogressoChange);
}

void TF_ProducaoAutomatizada::LigarEstacao()
{
    TEstacao* estacao = FEstacao.get();
    connect(estacao, &TEstacao::StatusAlterado, this, &TF_ProducaoAutomatizada::MostrarStatus);
    connect(estacao, &TEstacao::ExecucaoAlterada, this, &TF_ProducaoAutomatizada::MostrarExecucao);
    connect(estacao, &TEstacao::LinhaMonitoramento, mmMonitorar, &QPlainTextEdit::appendPlainText);
    connect(estacao, &TEstacao::MonitoramentoLimpo, mmMonitorar, &QPlainTextEdit::clear);
    connect(estacao, &TEstacao::GradeDesatualizada, this, [this] {
        // A running timer is left alone rather than restarted, so a steady flow of boxes cannot
        // put the refresh off for ever. Reports at 0, 80 and 200 ms lead to one refresh at about
        // 250 ms, and a report at 300 ms starts the next wait.
        if (!FTemporizadorGrade->isActive())
            FTemporizadorGrade->start();
    });
    connect(estacao, &TEstacao::AuditoriaParaGrade, FModeloGrade, &TModeloGrade::IncluirPropria);
    connect(estacao, &TEstacao::FalhaInesperada, this, [this](std::exception_ptr falha) {
        // Rethrowing here gives a failure from the station the same treatment as one from a
        // button: a warning is shown as such and other errors go to the error dialog.
        ExecutarProtegido([falha] { std::rethrow_exception(falha); });
    });
}

// --- showing and closing ------------------------------------------------------------------

void TF_ProducaoAutomatizada::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    // DefinirBordas hides and shows the window again at each start and stop, so this event comes
    // many times. Without the flag each of them would run FormShow again, resetting the line list
    // and the date.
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
    // The zero timer puts the start off until control is back in the event loop, after this show
    // event has been handled.
    if (FPreSelecao.iniciar)
        QTimer::singleShot(0, this, [this] { ExecutarProtegido([this] { IniciarPreSelecao(); }); });
}

// The start the host asked for (--start). When the station cannot start, the operator is told
// why; without a display nobody can choose otherwise, and the window closes with exit status 2.
void TF_ProducaoAutomatizada::IniciarPreSelecao()
{
    // btnInicioClick toggles, so calling it with the station already running, for example after an
    // early F10, would stop it instead of starting it.
    if (FEstacao->Executando())
        return;
    const QString motivo = MotivoSemInicio();
    if (motivo.isEmpty()) {
        btnInicioClick();
        // A pending restart counts as started, because the station will try again by itself. If
        // neither holds, the start failed, and without a display the code below ends the run.
        if (FEstacao->Executando() || FEstacao->ReinicioPendente())
            return;
    } else {
        InterfaceOperador().Advertir(TLinhasEstacao::SemInicio(motivo));
        FEstacao->DefinirStatus(tr("Parado: ") + motivo);
    }
    if (OperadorSemTela()) {
        // The status is stored before close, because closing emits Fechada and whoever reacts to
        // it must already find the 2.
        qApp->setProperty(PropriedadeCodigoSaida, 2);
        close();
    }
}

QString TF_ProducaoAutomatizada::MotivoSemInicio() const
{
    return TLinhasEstacao::MotivoSemInicio(edtestacao->text(), !DBLookupComboBox1->currentText().isEmpty(),
                                           DataPreenchida());
}

// The order matters. The list must be filled before the preselected line is looked up, and the
// station name and the line must be set before AbrirParametros reads them. FGradeAtiva turns on
// last, so the changes of line and date above load nothing and the grid is read once, at the end.
void TF_ProducaoAutomatizada::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    AbrirListaLinhas();
    SelecionarPreSelecao();
    DefinirCaption();
    AtualizaBotaoInicio();
    // The day comes from the database server, so a wrong clock on this machine does not change the
    // production date proposed.
    const QDate hoje = DataServidor(FConexao).date();
    cxDateEdit1->setDate(FPreSelecao.data.isValid() ? FPreSelecao.data : hoje);
    edtestacao->setText(NomeTerminal());
    AjustarLargura(edtestacao, {edtestacao->text()});
    FEstacao->DefinirNomeEstacao(edtestacao->text());
    AbrirParametros();
    FEstacao->DefinirStatus(tr("Aguardando iniciar o processo..."));
    AtualizaBotaoInicio();
    FGradeAtiva = true;
    AtualizarGrade(false);
}

// The list shows the user's lines; the station holds the first row until one is chosen.
void TF_ProducaoAutomatizada::AbrirListaLinhas()
{
    FLinhas.Abrir();
    FEstacao->DefinirLinhaAplipack(FLinhas.LinhaAplipack());
    // Filling an empty combo box selects its first item and emits currentIndexChanged. With the
    // signals blocked, the box ends with no choice and the station receives the first row once,
    // through the direct call below. The start button stays grey because the box's text is empty.
    const QSignalBlocker bloqueio(DBLookupComboBox1);
    DBLookupComboBox1->clear();
    for (const TItemLinha& item : FLinhas.Itens())
        DBLookupComboBox1->addItem(item.idLinha == 0 ? tr("TODAS") : item.descricao, item.idLinha);
    DBLookupComboBox1->setCurrentIndex(-1);
    DBLookupComboBox1->setMinimumWidth(DBLookupComboBox1->sizeHint().width());
    Q_EmpresaAfterScroll(0);
}

void TF_ProducaoAutomatizada::SelecionarPreSelecao()
{
    if (FPreSelecao.idLinha.isEmpty())
        return;
    // The id arrives as text and is stored as a number in AbrirListaLinhas, so "12" is converted
    // to 12 before the search. A result of -1 means the line is not in this user's list; the box
    // then stays blank and a warning is given.
    const int indice = DBLookupComboBox1->findData(FPreSelecao.idLinha.toDouble());
    if (indice >= 0) {
        DBLookupComboBox1->setCurrentIndex(indice);
        return;
    }
    InterfaceOperador().Advertir(FLinhas.LinhaNaoEncontrada(FPreSelecao.idLinha));
}

void TF_ProducaoAutomatizada::AbrirParametros()
{
    FEstacao->DefinirPortaImpressora(
        FLinhas.PortaImpressora(edtestacao->text(), FEstacao->LinhaSelecionada().codigoEmpresa));
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent* evento)
{
    if (FEstacao->Executando()) {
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
    // Reading ends before Fechada is emitted, so whoever receives the signal finds it already
    // closed down.
    FEstacao->EncerrarLeitura();
    emit Fechada();
}

bool TF_ProducaoAutomatizada::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F10) {
        // The application filter also sees the press when it reaches the native window object,
        // which is not a QWidget, so the cast keeps one press from counting twice. The window test
        // leaves F10 in other windows, such as the report preview, alone.
        auto* controle = qobject_cast<QWidget*>(objeto);
        if (controle && controle->window() == this) {
            // F10 held down starts or stops once, not at every repeat of the key.
            if (pnInicio->isEnabled() && !static_cast<QKeyEvent*>(evento)->isAutoRepeat())
                ExecutarProtegido([this] { btnInicioClick(); });
            // The key is consumed even when the panel is disabled or the press is a repeat, so F10
            // has no other effect in this window.
            return true;
        }
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// --- line and process lists -----------------------------------------------------------------

void TF_ProducaoAutomatizada::DBLookupComboBox1PropertiesEditValueChanged(int indice)
{
    // An index of -1 means nothing is selected; the station then keeps the line it had and only
    // the button is updated.
    if (indice >= 0)
        ExecutarProtegido([this, indice] { Q_EmpresaAfterScroll(indice); });
    AtualizaBotaoInicio();
    // What the previous line's stop said is not this line's.
    if (!FEstacao->Executando() && !FEstacao->ReinicioPendente() && !FEstacao->ThreadViva())
        FEstacao->DefinirStatus(tr("Aguardando iniciar o processo..."));
}

void TF_ProducaoAutomatizada::Q_EmpresaAfterScroll(int indice)
{
    const TLinhaSelecionada linha = FLinhas.Linha(indice);
    // The station must hold the new line first: DefinirCaption and the grid reload below read the
    // line back from it, not from the combo box.
    FEstacao->DefinirLinha(linha);
    FEstacao->DefinirProcesso(FLinhas.Processo(linha.idLinhaProducao));
    AtualizaBotaoInicio();
    DefinirCaption();
    RecarregarGrade();
}

// The caption names the line's equipment: the Asuan PLC, a conveyor (the Aplipack one also for
// "TODAS" when the user has an Aplipack line), or the barcode reader and scale of a plain line.
void TF_ProducaoAutomatizada::DefinirCaption()
{
    const TLinhaSelecionada linha = FEstacao->LinhaSelecionada();
    QString fornecedor = linha.fornecedorEsteiraAutomat;
    if (linha.descricao == "TODAS" && FEstacao->LinhaAplipack())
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

// --- start button, start and stop -----------------------------------------------------------

bool TF_ProducaoAutomatizada::DataPreenchida() const
{
    return cxDateEdit1->date() != cxDateEdit1->minimumDate();
}

void TF_ProducaoAutomatizada::PintarPainel(const QColor& cor)
{
    QPalette paleta = pnInicio->palette();
    paleta.setColor(QPalette::Window, cor);
    // The frame paints the Window role, and the button inside inherits the Button role from the
    // panel, so both are set to keep one even colour.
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
    // The panel is enabled here, but the caption is left to MostrarExecucao, which puts "Iniciar"
    // back when the station stops.
    if (!FEstacao->Executando()) {
        PintarPainel(COR_VERDE);
        pnInicio->setEnabled(true);
        return;
    }
    btnInicio->setText(tr("Parar"));
    PintarPainel(COR_EXECUTANDO);
}

void TF_ProducaoAutomatizada::btnInicioClick()
{
    // One call both starts and stops, depending on the present state. Callers that want only one
    // of the two, such as closeEvent and IniciarPreSelecao, check Executando first.
    FEstacao->AlternarExecucao();
}

void TF_ProducaoAutomatizada::MostrarExecucao(bool executando)
{
    DefinirBordas(executando);
    btnInicio->setText(executando ? tr("Parar") : tr("Iniciar"));
    PintarPainel(executando ? COR_EXECUTANDO : COR_VERDE);
    // The line and the date are locked during a run, so the grid and the station keep to the same
    // choice until it stops.
    DBLookupComboBox1->setEnabled(!executando);
    cxDateEdit1->setEnabled(!executando);
}

void TF_ProducaoAutomatizada::DefinirBordas(bool executando)
{
    // CustomizeWindowHint lets the title bar buttons be chosen one by one; while the station runs,
    // the close button and the system menu are left out.
    Qt::WindowFlags bordas = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                             | Qt::WindowMaximizeButtonHint;
    if (!executando)
        bordas |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (bordas == windowFlags())
        return;
    // Qt hides a window when its flags change, so its visibility is read beforehand and restored
    // after. In the constructor the window is not visible yet, and it stays hidden.
    const bool visivel = isVisible();
    setWindowFlags(bordas);
    if (visivel)
        show();
}

// --- status, grid and log -------------------------------------------------------------------

QString TF_ProducaoAutomatizada::Status() const
{
    return edtprogresso->text();
}

void TF_ProducaoAutomatizada::MostrarStatus(const QString& texto)
{
    // The station sends untranslated text, which serves as the translation key; a text with no
    // translation is shown as it came. A long one is scrolled to its start, and the tooltip holds
    // the whole of it.
    edtprogresso->setText(tr(texto.toUtf8().constData()));
    edtprogresso->setCursorPosition(0);
    edtprogresso->setToolTip(edtprogresso->text());
}

void TF_ProducaoAutomatizada::edtprogressoChange(const QString& texto)
{
    QPalette paleta = edtprogresso->palette();
    // The text in the box is already translated, so the prefix is translated too before the
    // comparison; "Parado: " followed by a reason turns red.
    paleta.setColor(QPalette::Text, texto.startsWith(tr("Parado")) ? QColor(Qt::red) : QColor(Qt::black));
    edtprogresso->setPalette(paleta);
}

void TF_ProducaoAutomatizada::btnatualizarClick()
{
    AtualizarGrade(false);
}

void TF_ProducaoAutomatizada::btnTabelaErrosClick()
{
    // Closing before opening makes the query run again, so the report shows the error table as it
    // is now rather than as last read.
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
    const qint64 linha = static_cast<qint64>(FEstacao->LinhaSelecionada().idLinhaProducao);
    if (somenteNovas && FModeloGrade->Mostra(dia, linha))
        FModeloGrade->AcrescentarNovas();
    else
        FModeloGrade->Abrir(dia, linha);
}

// The refresh after boxes runs by itself, at most four times a second, and reads only the rows
// written since the newest one shown, so that each box does not make the next refresh slower: while
// the database is away (the station then restarts by itself and says so in its status) its failure
// is logged, with no window for nobody to close.
void TF_ProducaoAutomatizada::AtualizarGradeSemAviso()
{
    try {
        AtualizarGrade(true);
    } catch (const EErro& erro) {
        FEstacao->RegistrarFalha(tr("A grade não foi atualizada: ") + erro.Mensagem());
    } catch (const std::exception& erro) {
        FEstacao->RegistrarFalha(tr("A grade não foi atualizada: ") + QString::fromUtf8(erro.what()));
    }
}

void TF_ProducaoAutomatizada::RecarregarGrade()
{
    if (FGradeAtiva)
        ExecutarProtegido([this] { AtualizarGrade(false); });
}

void TF_ProducaoAutomatizada::cbMonitorarClick(bool marcado)
{
    FEstacao->DefinirMonitorar(marcado);
    mmMonitorar->setVisible(marcado);
}

void TF_ProducaoAutomatizada::ExecutarProtegido(const std::function<void()>& acao)
{
    // Warnings are caught before the general case, so they reach the operator as a plain notice
    // instead of the error dialog. The action stops where it threw, and the steps after it do not
    // run.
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
    // The call blocks the window for up to 200 ms. A refused connection and one that does not
    // answer in time both give false, and abort then drops the socket at once.
    const bool aberta = conexao.waitForConnected(200);
    conexao.abort();
    return aberta;
}

void TF_ProducaoAutomatizada::Button2Click()
{
    InterfaceOperador().Advertir(PortIsOpen(PORTA_TESTE, FEnderecoTestePorta) ? "OPEN" : "NOT OPEN");
}
