/*
 * Shows a report page by page in a maximized window, zooms it, and prints it or writes it to a PDF
 * file. Execute keeps the report's address and opens the window; when the page box first gets the
 * focus, the viewer is asked for a preview and its paintRequested signal draws the report. Buttons
 * and keys change the page or move the viewer's scroll bar, and ppViewer1PageChange writes the
 * current page back to the box and the status text. The report must stay alive while the window
 * can draw or print it.
 */
#include "f_preview.h"

#include "num_edit.h"

#include <QComboBox>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Steps of the scroll bar one Page Up or Page Down scrolls.
constexpr int PassosPagina = 10;

// fator counts only with CustomZoom; in the two fit modes the viewer works out the scale itself.
// texto is the untranslated source text.
struct TOpcaoZoom {
    const char* texto;
    QPrintPreviewWidget::ZoomMode modo;
    qreal fator;
};

// The position here is also the index in AdrockComboBox1, so the order of both must agree. The
// list is built once, so its texts are only marked for translation here and pass through tr() when
// a window fills its combo box.
const QList<TOpcaoZoom>& OpcoesZoom()
{
    static const QList<TOpcaoZoom> opcoes{
        {QT_TRANSLATE_NOOP("TF_Preview", "Largura da Página"), QPrintPreviewWidget::FitToWidth, 0},
        {QT_TRANSLATE_NOOP("TF_Preview", "Página Inteira"), QPrintPreviewWidget::FitInView, 0},
        {QT_TRANSLATE_NOOP("TF_Preview", "Tamanho Normal"), QPrintPreviewWidget::CustomZoom, 1.0},
        {"10%", QPrintPreviewWidget::CustomZoom, 0.10},
        {"25%", QPrintPreviewWidget::CustomZoom, 0.25},
        {"50%", QPrintPreviewWidget::CustomZoom, 0.50},
        {"75%", QPrintPreviewWidget::CustomZoom, 0.75},
        {"100%", QPrintPreviewWidget::CustomZoom, 1.0},
        {"150%", QPrintPreviewWidget::CustomZoom, 1.50},
    };
    return opcoes;
}

// The layouts take over ownership: the control moves from its former parent to the group, and the
// group to the bar it is added to.
QWidget* ComLegenda(const QString& legenda, QWidget* controle)
{
    auto* grupo = new QWidget;
    auto* disposicao = new QVBoxLayout(grupo);
    disposicao->setContentsMargins(0, 0, 0, 0);
    disposicao->addWidget(new QLabel(legenda));
    disposicao->addWidget(controle);
    return grupo;
}

// One step of the scroll bar, forwards or back.
void Passo(QScrollBar* barra, bool avancar)
{
    barra->triggerAction(avancar ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
}

// Switching to another window or opening a popup does not count as leaving the page box; otherwise
// it would scroll the viewer back to the top of the page. The cast holds only for focus events.
bool FocoEntreControles(const QEvent& evento)
{
    const Qt::FocusReason motivo = static_cast<const QFocusEvent&>(evento).reason();
    return motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason;
}

} // namespace

bool GravarPdf(TRelatorio& relatorio, const QString& arquivo)
{
    QPrinter impressora(QPrinter::HighResolution);
    // Set explicitly so that the file is a PDF whatever extension its name has.
    impressora.setOutputFormat(QPrinter::PdfFormat);
    impressora.setOutputFileName(arquivo);
    return relatorio.Imprimir(impressora);
}

TF_Preview::TF_Preview(QWidget* parent)
    : QDialog(parent),
      L_Status(new QLabel("...", this)),
      NumEdit1(new TNumEdit(this)),
      AdrockComboBox1(new QComboBox(this))
{
    setObjectName("F_Preview");
    setWindowTitle(tr("Visualização"));
    // A page is read at the screen's width.
    setWindowState(Qt::WindowMaximized);
    ppViewer1 = new QPrintPreviewWidget(&FImpressora, this);
    ppViewer1->setObjectName("ppViewer1");
    ppViewer1->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The viewer scrolls through the page box's keys; a click into it keeps the box's focus.
    Visao()->setFocusPolicy(Qt::NoFocus);
    L_Status->setObjectName("L_Status");
    NumEdit1->setObjectName("NumEdit1");
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    NumEdit1->Alignment(Qt::AlignHCenter);
    NumEdit1->Decimals(0);
    NumEdit1->Value(1);
    AdrockComboBox1->setObjectName("AdrockComboBox1");
    AdrockComboBox1->setToolTip(tr("Zoom"));
    for (const TOpcaoZoom& opcao : OpcoesZoom())
        AdrockComboBox1->addItem(tr(opcao.texto));

    auto* disposicao = new QVBoxLayout(this);
    disposicao->addWidget(CriarBarra());
    disposicao->addWidget(ppViewer1, 1);
    // The menu needs the layout installed above, and the events need the buttons made by
    // CriarBarra.
    CriarMenu();
    LigarEventos();
}

QWidget* TF_Preview::CriarBarra()
{
    B_Sair = CriarBotao("B_Sair", tr("&Sair"), tr("Fechar a janela"), QStyle::SP_DialogCloseButton);
    B_Imprime = CriarBotao("B_Imprime", tr("&Imprime"), tr("Imprimir o relatório"), QStyle::SP_FileIcon);
    SpeedButton3 = CriarBotao("SpeedButton3", {}, tr("Primeira página"), QStyle::SP_MediaSkipBackward);
    SpeedButton4 = CriarBotao("SpeedButton4", {}, tr("Página anterior"), QStyle::SP_MediaSeekBackward);
    SpeedButton5 = CriarBotao("SpeedButton5", {}, tr("Próxima página"), QStyle::SP_MediaSeekForward);
    SpeedButton6 = CriarBotao("SpeedButton6", {}, tr("Última página"), QStyle::SP_MediaSkipForward);

    auto* barra = new QWidget;
    auto* disposicao = new QHBoxLayout(barra);
    disposicao->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* botao : {B_Sair, B_Imprime, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6})
        disposicao->addWidget(botao, 0, Qt::AlignBottom);
    disposicao->addWidget(ComLegenda(tr("Paginação"), NumEdit1));
    disposicao->addWidget(ComLegenda(tr("Zoom"), AdrockComboBox1));
    disposicao->addWidget(L_Status, 1, Qt::AlignBottom);
    return barra;
}

QToolButton* TF_Preview::CriarBotao(const QString& nome, const QString& texto, const QString& dica,
                                    QStyle::StandardPixmap icone)
{
    auto* botao = new QToolButton(this);
    botao->setObjectName(nome);
    botao->setIcon(style()->standardIcon(icone));
    botao->setText(texto);
    botao->setToolTip(dica);
    botao->setToolButtonStyle(texto.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return botao;
}

void TF_Preview::CriarMenu()
{
    auto* menu = new QMenuBar(this);
    menu->addAction(tr("Imprime"), QKeySequence("Ctrl+P"), this, [this] { B_ImprimeClick(); });
    // The shortcut only moves the focus; the number typed next takes effect on Enter or on leaving
    // the box.
    menu->addAction(tr("Ir para página ..."), QKeySequence("Ctrl+G"), this,
                    [this] { NumEdit1->setFocus(Qt::ShortcutFocusReason); });
    menu->addAction(tr("Zoom"), QKeySequence("Ctrl+Z"), this,
                    [this] { AdrockComboBox1->setFocus(Qt::ShortcutFocusReason); });
    menu->addAction(tr("Sair"), QKeySequence(Qt::Key_Escape), this, &QDialog::reject);
    layout()->setMenuBar(menu);
}

void TF_Preview::LigarEventos()
{
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);
    connect(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { IrParaPagina(1); });
    // No test at either end: from page 1 this asks for page 0, which IrParaPagina ignores.
    connect(SpeedButton4, &QToolButton::clicked, this,
            [this] { IrParaPagina(ppViewer1->currentPage() - 1); });
    connect(SpeedButton5, &QToolButton::clicked, this,
            [this] { IrParaPagina(ppViewer1->currentPage() + 1); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { IrParaPagina(ppViewer1->pageCount()); });
    // activated comes only from the operator's choice, and also when the same item is chosen
    // again, so the focus still returns to the page box.
    connect(AdrockComboBox1, &QComboBox::activated, this, &TF_Preview::AdrockComboBox1Change);
    connect(ppViewer1, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* impressora) {
        // The viewer may ask for its pages before a report has been set.
        if (FRelatorio)
            FRelatorio->Imprimir(*impressora);
    });
    connect(ppViewer1, &QPrintPreviewWidget::previewChanged, this, &TF_Preview::ppViewer1PageChange);
    // The box keeps the focus, so its key presses are caught here to scroll the viewer.
    NumEdit1->installEventFilter(this);
}

// --- showing and the report ---------------------------------------------------------------

void TF_Preview::Execute(TRelatorio& Report)
{
    // The report must be set before exec, because showing the window leads to the first drawing.
    DefinirRelatorio(Report);
    exec();
}

void TF_Preview::DefinirRelatorio(TRelatorio& relatorio)
{
    FRelatorio = &relatorio;
    Executed = false;
}

void TF_Preview::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    FormShow();
}

void TF_Preview::FormShow()
{
    // Cleared before the focus moves: entering the page box draws the preview only while this is
    // false.
    Executed = false;
    const QSignalBlocker bloqueio(AdrockComboBox1);
    AdrockComboBox1->setCurrentIndex(0);
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::NumEdit1Enter()
{
    // The focus comes back to the box after each zoom choice, for one; the flag keeps the report
    // from being drawn again each time.
    if (Executed)
        return;
    ppViewer1->updatePreview();
    Executed = true;
}

bool TF_Preview::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != NumEdit1)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::FocusIn:
        NumEdit1Enter();
        break;
    case QEvent::FocusOut:
        // Leaving the box for another control accepts the typed number, as Enter does.
        if (FocoEntreControles(*evento))
            IrParaPagina(qRound(NumEdit1->Value()));
        break;
    case QEvent::KeyPress:
        // True stops the key here; with false the box handles it itself, which is how digits get
        // typed.
        return NumEdit1KeyDown(static_cast<const QKeyEvent&>(*evento));
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// --- pages ----------------------------------------------------------------------------------

void TF_Preview::ppViewer1PageChange()
{
    const int pagina = ppViewer1->currentPage();
    NumEdit1->Value(pagina);
    L_Status->setText(tr("Página %1 de %2").arg(pagina).arg(ppViewer1->pageCount()));
}

// A page number out of the report's pages leaves the viewer where it is.
void TF_Preview::IrParaPagina(int pagina)
{
    if (pagina >= 1 && pagina <= ppViewer1->pageCount()) {
        ppViewer1->setCurrentPage(pagina);
        MostrarTopo(pagina);
    }
    // Runs after a refused number too: 99 typed in a report of 5 pages is replaced by the page on
    // view.
    ppViewer1PageChange();
}

bool TF_Preview::NumEdit1KeyDown(const QKeyEvent& tecla)
{
    const bool ctrl = tecla.modifiers() & Qt::ControlModifier;
    QGraphicsView* visao = Visao();
    switch (tecla.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        IrParaPagina(qRound(NumEdit1->Value()));
        return true;
    case Qt::Key_PageUp:
        RolarParaCima();
        return true;
    case Qt::Key_PageDown:
        RolarParaBaixo();
        return true;
    case Qt::Key_Home:
        // Alone, Home and End stay on the current page; with Ctrl they go to the first or last
        // page of the report.
        ctrl ? IrParaPagina(1) : MostrarTopo(ppViewer1->currentPage());
        return true;
    case Qt::Key_End:
        ctrl ? IrParaPagina(ppViewer1->pageCount()) : MostrarBase(ppViewer1->currentPage());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        Passo(visao->verticalScrollBar(), tecla.key() == Qt::Key_Down);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        Passo(visao->horizontalScrollBar(), tecla.key() == Qt::Key_Right);
        return true;
    default:
        return false;
    }
}

QGraphicsView* TF_Preview::Visao() const
{
    // The viewer does not offer its inner view in its public interface, so it is found among the
    // children. Callers use the result directly and rely on its being there.
    return ppViewer1->findChild<QGraphicsView*>();
}

// The page's rectangle in viewport coordinates, so a top of 0 lies on the upper edge of the
// visible area. Each item of the scene is taken as a page and sorted by top, then left, since the
// scene's own order need not be that of the pages. A page out of range gives an empty rectangle.
QRectF TF_Preview::RetanguloPagina(int pagina) const
{
    QGraphicsView* visao = Visao();
    QList<QGraphicsItem*> paginas = visao->scene()->items();
    if (pagina < 1 || pagina > paginas.size())
        return {};
    std::sort(paginas.begin(), paginas.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        const QPointF pa = a->sceneBoundingRect().topLeft();
        const QPointF pb = b->sceneBoundingRect().topLeft();
        return pa.y() < pb.y() || (pa.y() == pb.y() && pa.x() < pb.x());
    });
    return visao->viewportTransform().mapRect(paginas[pagina - 1]->sceneBoundingRect());
}

void TF_Preview::Rolar(int passos)
{
    QScrollBar* barra = Visao()->verticalScrollBar();
    // With a single step of 20, 10 steps move 200 units, and a negative count moves up. The bar
    // itself holds the value within its range.
    barra->setValue(barra->value() + passos * barra->singleStep());
}

// At the top of a page Page Up shows the bottom of the page before; elsewhere it scrolls.
void TF_Preview::RolarParaCima()
{
    const int pagina = ppViewer1->currentPage();
    // The margin of 1 absorbs fractions, as the bar moves in whole units: a top of -0.4 counts as
    // the page's top, while -30 still scrolls. On page 1 it just scrolls.
    if (pagina > 1 && RetanguloPagina(pagina).top() > -1) {
        ppViewer1->setCurrentPage(pagina - 1);
        // IrParaPagina would show the page's top, so the change is made by hand here, and the box
        // and status are updated afterwards.
        MostrarBase(pagina - 1);
        ppViewer1PageChange();
        return;
    }
    Rolar(-PassosPagina);
}

// At the bottom of a page Page Down shows the top of the next page; elsewhere it scrolls.
void TF_Preview::RolarParaBaixo()
{
    const int pagina = ppViewer1->currentPage();
    // In a viewport 800 high, a bottom at 800.4 counts as reached and one at 1200 does not.
    const bool naBase = RetanguloPagina(pagina).bottom() < Visao()->viewport()->height() + 1;
    if (pagina < ppViewer1->pageCount() && naBase) {
        IrParaPagina(pagina + 1);
        return;
    }
    Rolar(PassosPagina);
}

void TF_Preview::MostrarTopo(int pagina)
{
    QScrollBar* barra = Visao()->verticalScrollBar();
    // The top is measured from the viewport's edge, so it is also the distance to scroll: at 300
    // with the top at -120 the bar goes to 180.
    barra->setValue(barra->value() + qRound(RetanguloPagina(pagina).top()));
}

void TF_Preview::MostrarBase(int pagina)
{
    QGraphicsView* visao = Visao();
    QScrollBar* barra = visao->verticalScrollBar();
    // At 300, with the page's bottom at 1500 and a viewport 800 high, the bar goes to 1000 and the
    // bottom meets the lower edge.
    barra->setValue(barra->value() + qRound(RetanguloPagina(pagina).bottom() - visao->viewport()->height()));
}

// --- zoom and printing ------------------------------------------------------------------------

void TF_Preview::AdrockComboBox1Change(int indice)
{
    if (indice >= 0 && indice < OpcoesZoom().size()) {
        const TOpcaoZoom& opcao = OpcoesZoom()[indice];
        if (opcao.modo == QPrintPreviewWidget::CustomZoom)
            ppViewer1->setZoomFactor(opcao.fator);
        else
            ppViewer1->setZoomMode(opcao.modo);
    }
    // Back to the page box, whose keys scroll the viewer.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::B_ImprimeClick()
{
    // A printer of its own, so that what is chosen in the dialog does not change FImpressora,
    // which the preview uses.
    QPrinter impressora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impressora, this);
    if (dialogo.exec() == QDialog::Accepted)
        ImprimirEm(impressora);
}

bool TF_Preview::ImprimirEm(QPrinter& impressora)
{
    if (!FRelatorio)
        return false;
    // A file name means the output goes to a file, which is then written as PDF. Without a report
    // nothing is printed and the result is false.
    if (!impressora.outputFileName().isEmpty())
        impressora.setOutputFormat(QPrinter::PdfFormat);
    return FRelatorio->Imprimir(impressora);
}
