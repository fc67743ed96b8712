// The numeric edit box and the report preview window on real widgets: the keys the box takes and
// refuses, reading and writing its value, its range check; the preview's page box, keys, buttons,
// shortcuts and zoom list over a report of several pages.
#include "f_preview.h"
#include "num_edit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A report of as many pages as asked, each with its number.
class TRelatorioNumerado : public TRelatorio {
public:
    // FPaginas fixes how many sheets Imprimir draws, so a test can tell from the page count which
    // report the preview is showing.
    explicit TRelatorioNumerado(int paginas) : FPaginas(paginas) {}

    // Counts the calls to Imprimir, also those that fail at begin(). mostrarRelatorio compares it
    // before and after a second show to prove that the report was rendered again.
    int impressoes = 0;

    bool Imprimir(QPrinter& impressora) override
    {
        ++impressoes;
        // The layout is set before the painter begins so that it already holds for the first
        // sheet; once painting has started, a change would only reach a later page.
        impressora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                             QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter pintor;
        if (!pintor.begin(&impressora))
            return false;
        for (int pagina = 1; pagina <= FPaginas; ++pagina) {
            // begin() already opens the first sheet, so newPage() is called only between sheets.
            // Calling it for page 1 too would give 6 pages for a report of 5.
            if (pagina > 1)
                impressora.newPage();
            pintor.drawText(QPointF(100, 100), QString("Folha %1").arg(pagina));
        }
        return pintor.end();
    }

private:
    int FPaginas;
};

// A numeric edit in a window of its own, beside a plain edit that takes the focus from it.
struct TCaixaNumerica {
    QWidget janela;
    // Both edits are created without a parent. The layout in the constructor hands them to janela,
    // which deletes them when it is destroyed.
    TNumEdit* caixa = new TNumEdit;
    QLineEdit* vizinho = new QLineEdit;
    int bipes = 0;

    TCaixaNumerica()
    {
        // lerValor has a row whose text is exactly this name and expects 0, where reading the
        // digit alone would give 1. Renaming the box here means changing that row too.
        caixa->setObjectName("NumEdit1");
        auto* disposicao = new QVBoxLayout(&janela);
        disposicao->addWidget(caixa);
        disposicao->addWidget(vizinho);
        QObject::connect(caixa, &TNumEdit::Bipe, [this] { ++bipes; });
        janela.show();
    }

    // Returns a bool instead of checking by itself, because a failed QVERIFY would leave only this
    // helper and the test would carry on. A widget gets the focus only in an active window, hence
    // the wait before setFocus().
    bool Ativar()
    {
        janela.activateWindow();
        if (!QTest::qWaitForWindowActive(&janela))
            return false;
        caixa->setFocus(Qt::TabFocusReason);
        return caixa->hasFocus();
    }

    // TEXTO in the box with the caret at CURSOR (-1: the whole text selected).
    void Preparar(const QString& texto, int cursor)
    {
        // Call this after Ativar(): entering the box rewrites its text with the set number of
        // decimals and selects it, which would undo both the text and the caret prepared here. The
        // caret comes last because setText() moves it to the end.
        caixa->setText(texto);
        if (cursor < 0)
            caixa->selectAll();
        else
            caixa->setCursorPosition(cursor);
    }
};

// The expected texts and rows hold this number literally, as in "Página 1 de 5" or the row for
// Ctrl+End, so they must change together with it.
const int PAGINAS = 5;

} // namespace

// Qt Test runs each slot once for each row of the _data slot of the same name, and cleanup() after
// each run. The numeric edit tests build a local TCaixaNumerica; most preview tests open the
// shared window through AbrirPreview(), while executarModal() makes its own.
class TTestePreview : public QObject {
    Q_OBJECT

private:
    // Declared before FPreview so that it is destroyed after it: the preview renders the report
    // again whenever it is shown anew, so it goes on using the object it was given.
    std::unique_ptr<TRelatorioNumerado> FRelatorio;
    std::unique_ptr<TF_Preview> FPreview;

    TF_Preview& AbrirPreview();
    QScrollBar* BarraVertical() const;
    void Teclar(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
    void EscolherZoom(const QString& item);

private slots:
    void initTestCase();
    void cleanup();

    void digitarTeclas_data();
    void digitarTeclas();
    void teclasDeControle_data();
    void teclasDeControle();
    void lerValor_data();
    void lerValor();
    void escreverValor_data();
    void escreverValor();
    void entrarSelecionaTudo();
    void clicarSelecionaTudo();
    void sairForaDaFaixa_data();
    void sairForaDaFaixa();

    void mostrarRelatorio();
    void irParaPagina_data();
    void irParaPagina();
    void rolarComTeclas();
    void escolherZoom_data();
    void escolherZoom();
    void usarAtalhos();
    void executarModal();
    void imprimirEmArquivo();
};

void TTestePreview::initTestCase()
{
    // The expected texts are written as this locale does it, with a comma before the decimals and
    // a dot between thousands. It is set once, before the first widget exists, because it only
    // affects default QLocale objects created later.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TTestePreview::cleanup()
{
    // The preview goes first, as it still refers to the report. After a numeric edit test both
    // pointers are null and the resets do nothing.
    FPreview.reset();
    FRelatorio.reset();
}

// --- numeric edit ---------------------------------------------------------------------------

void TTestePreview::digitarTeclas_data()
{
    // "cursor" is the caret before typing, with -1 for the whole text selected, and "bipes" is the
    // number of refused keys. A "\b" in "teclas" stands for Backspace.
    QTest::addColumn<int>("decimais");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("teclas");
    QTest::addColumn<QString>("final");
    QTest::addColumn<int>("cursorFinal");
    QTest::addColumn<int>("bipes");
    // The first five keys give "12,34" with the caret at 5. The last "5" would be a third decimal
    // at the end of the text, so it is refused with one beep.
    QTest::newRow("quinta tecla além das decimais") << 2 << "" << 0 << "12,345" << "12,34" << 5 << 1;
    QTest::newRow("ponto é o separador decimal") << 2 << "" << 0 << "3.5" << "3,5" << 3 << 0;
    QTest::newRow("letra e espaço recusados") << 2 << "" << 0 << "1a 2" << "12" << 2 << 2;
    QTest::newRow("separador sem decimais") << 0 << "" << 0 << "1,5" << "15" << 2 << 1;
    QTest::newRow("menos põe o sinal") << 2 << "12" << 2 << "-" << "-12" << 3 << 0;
    QTest::newRow("menos tira o sinal") << 2 << "-12" << 3 << "-" << "12" << 2 << 0;
    // With the whole text selected the minus replaces it, instead of toggling the sign of 12 as in
    // the two rows above.
    QTest::newRow("menos com tudo selecionado") << 2 << "12" << -1 << "-" << "-" << 1 << 0;
    // Nothing may stand before the sign: accepting the digit would give "5-12". The minus key
    // itself still works at this position and removes the sign, as a later row shows.
    QTest::newRow("dígito na frente do sinal") << 2 << "-12" << 0 << "5" << "-12" << 0 << 1;
    QTest::newRow("backspace na frente do sinal") << 2 << "-12" << 0 << "\b" << "-12" << 0 << 1;
    QTest::newRow("menos na frente do sinal") << 2 << "-12" << 0 << "-" << "12" << 0 << 0;
    // A number holds one separator. Typing it again leaves the text alone and puts the caret just
    // after the existing one, at position 3.
    QTest::newRow("separador existente move o cursor") << 2 << "12,34" << 1 << "," << "12,34" << 3 << 0;
    // A comma after the "1" would give "1,2345"; the decimals beyond two are cut, which leaves
    // "1,23" with the caret after the comma.
    QTest::newRow("separador corta as decimais a mais") << 2 << "12345" << 1 << "," << "1,23" << 2 << 0;
    QTest::newRow("separador com tudo selecionado") << 2 << "12,34" << -1 << "." << "," << 1 << 0;
    // The digit is inserted and the last decimal falls off: "12,34" becomes "12,934" and then
    // "12,93". Overwriting the 3 would give "12,94" instead. At the end of the text there is
    // nothing to push out, so the next row expects a beep.
    QTest::newRow("decimais completas antes do fim") << 2 << "12,34" << 3 << "9" << "12,93" << 4 << 0;
    QTest::newRow("decimais completas no fim") << 2 << "12,34" << 5 << "9" << "12,34" << 5 << 1;
    QTest::newRow("backspace no fim das decimais") << 2 << "12,34" << 5 << "\b" << "12,3" << 4 << 0;
    QTest::newRow("parte inteira sem limite") << 2 << "12,34" << 2 << "99" << "1299,34" << 4 << 0;
}

void TTestePreview::digitarTeclas()
{
    QFETCH(int, decimais);
    QFETCH(QString, texto);
    QFETCH(int, cursor);
    QFETCH(QString, teclas);
    TCaixaNumerica caixa;
    caixa.caixa->Decimals(decimais);
    QVERIFY(caixa.Ativar());
    caixa.Preparar(texto, cursor);
    // The keys go in one at a time, since each one acts on the text and caret left by the one
    // before. QTest turns the character "\b" into the Backspace key.
    for (const QChar tecla : teclas)
        QTest::keyClick(caixa.caixa, tecla.toLatin1());
    // QTEST compares with the column of the given name in the current row, which is why the
    // expected values are not fetched above.
    QTEST(caixa.caixa->text(), "final");
    QTEST(caixa.caixa->cursorPosition(), "cursorFinal");
    QTEST(caixa.bipes, "bipes");
}

void TTestePreview::teclasDeControle_data()
{
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("final");
    QTest::addColumn<QString>("areaTransferencia");
    QTest::addColumn<int>("bipes");
    QTest::newRow("Ctrl+C copia") << int(Qt::Key_C) << "12,50" << "12,50" << 0;
    QTest::newRow("Ctrl+X recorta") << int(Qt::Key_X) << "" << "12,50" << 0;
    QTest::newRow("Ctrl+V cola") << int(Qt::Key_V) << "7" << "7" << 0;
    // The text is already selected, so the beep is what tells a refused Ctrl+A from an accepted
    // one. The clipboard keeps its "7".
    QTest::newRow("Ctrl+A recusado") << int(Qt::Key_A) << "12,50" << "7" << 1;
}

// The whole text "12,50" is selected and the clipboard holds "7".
void TTestePreview::teclasDeControle()
{
    QFETCH(int, tecla);
    TCaixaNumerica caixa;
    QVERIFY(caixa.Ativar());
    // The clipboard starts with something other than the box's text, so that copying and cutting
    // visibly change it and pasting has a known result.
    QApplication::clipboard()->setText("7");
    caixa.Preparar("12,50", -1);
    QTest::keyClick(caixa.caixa, Qt::Key(tecla), Qt::ControlModifier);
    QTEST(caixa.caixa->text(), "final");
    QTEST(QApplication::clipboard()->text(), "areaTransferencia");
    QTEST(caixa.bipes, "bipes");
}

void TTestePreview::lerValor_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("valor");
    QTest::newRow("milhares e decimais") << "1.234,56" << 1234.56;
    QTest::newRow("negativo") << "-12,5" << -12.5;
    // Reads as plain zero; the sign must not survive as a negative zero.
    QTest::newRow("menos zero") << "-0" << 0.0;
    QTest::newRow("só o sinal") << "-" << 0.0;
    QTest::newRow("vazio") << "" << 0.0;
    // Letters are skipped and so is the second comma, which leaves "1,23".
    QTest::newRow("só o primeiro separador") << "abc1,2,3" << 1.23;
    QTest::newRow("o nome do controle") << "NumEdit1" << 0.0;
}

void TTestePreview::lerValor()
{
    QFETCH(QString, texto);
    QFETCH(double, valor);
    TCaixaNumerica caixa;
    // Ativar() is left out on purpose: entering the box would reformat the text, and Value() has
    // to cope with the row's text as it stands.
    caixa.caixa->setText(texto);
    QCOMPARE(caixa.caixa->Value(), valor);
    // QCOMPARE takes -0.0 and 0.0 as equal, so the sign bit is checked apart. Only a row that
    // expects a negative value may have it set.
    QVERIFY(!std::signbit(caixa.caixa->Value()) || valor < 0);
}

void TTestePreview::escreverValor_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<bool>("separador");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("exibido");
    // The thousands separator belongs to the displayed text only: for 1234.5 text() holds
    // "1234,50" while TextoExibido() gives "1.234,50".
    QTest::newRow("com separador de milhar") << 1234.5 << 2 << true << "1234,50" << "1.234,50";
    QTest::newRow("sem separador de milhar") << 1234.5 << 2 << false << "1234,50" << "1234,50";
    QTest::newRow("sem decimais") << -7.0 << 0 << true << "-7" << "-7";
    QTest::newRow("milhões") << 1234567.891 << 3 << true << "1234567,891" << "1.234.567,891";
}

void TTestePreview::escreverValor()
{
    QFETCH(double, valor);
    QFETCH(int, decimais);
    QFETCH(bool, separador);
    TCaixaNumerica caixa;
    caixa.caixa->Decimals(decimais);
    caixa.caixa->ShowSeparator(separador);
    caixa.caixa->Value(valor);
    QTEST(caixa.caixa->text(), "texto");
    QTEST(caixa.caixa->TextoExibido(), "exibido");
}

void TTestePreview::entrarSelecionaTudo()
{
    TCaixaNumerica caixa;
    caixa.caixa->setText("7,5");
    // Decimals() is not called here, so entering completes "7,5" to the box's default of two
    // decimals before selecting it. The text must be set before the focus arrives for this to be
    // seen.
    QVERIFY(caixa.Ativar());
    QCOMPARE(caixa.caixa->text(), QString("7,50"));
    QCOMPARE(caixa.caixa->selectedText(), QString("7,50"));
}

void TTestePreview::clicarSelecionaTudo()
{
    TCaixaNumerica caixa;
    caixa.caixa->Value(3);
    QVERIFY(caixa.Ativar());
    // The focus is sent to the neighbour first so that the click itself brings it back. A click
    // normally places the caret and drops the selection; here the whole text must end up selected.
    caixa.vizinho->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(caixa.caixa, Qt::LeftButton, {}, QPoint(5, caixa.caixa->height() / 2));
    QVERIFY(caixa.caixa->hasFocus());
    QCOMPARE(caixa.caixa->selectedText(), QString("3,00"));
}

void TTestePreview::sairForaDaFaixa_data()
{
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("minimo");
    QTest::addColumn<double>("maximo");
    QTest::addColumn<bool>("comEvento");
    QTest::addColumn<int>("bipes");
    QTest::addColumn<int>("chamadas");
    QTest::addColumn<bool>("ficaNaCaixa");
    QTest::newRow("acima sem evento") << 11.0 << 1.0 << 10.0 << false << 1 << 0 << true;
    QTest::newRow("abaixo sem evento") << 0.0 << 1.0 << 10.0 << false << 1 << 0 << true;
    // With a handler set, the handler is called in place of the beep, yet the focus still stays in
    // the box.
    QTest::newRow("acima com evento") << 11.0 << 1.0 << 10.0 << true << 0 << 1 << true;
    // The limits belong to the range: 10 with a maximum of 10 may leave.
    QTest::newRow("dentro da faixa") << 10.0 << 1.0 << 10.0 << false << 0 << 0 << false;
    // A minimum and maximum both of 0 mean that there is no range, so 11 leaves without a beep or
    // a call.
    QTest::newRow("sem faixa") << 11.0 << 0.0 << 0.0 << true << 0 << 0 << false;
}

void TTestePreview::sairForaDaFaixa()
{
    QFETCH(double, valor);
    QFETCH(double, minimo);
    QFETCH(double, maximo);
    QFETCH(bool, comEvento);
    QFETCH(bool, ficaNaCaixa);
    TCaixaNumerica caixa;
    caixa.caixa->MinValue(minimo);
    caixa.caixa->MaxValue(maximo);
    int chamadas = 0;
    if (comEvento)
        caixa.caixa->OnOutOfRange = [&](TNumEdit& controle) {
            // A failed QCOMPARE returns from the lambda before the count goes up, and Qt Test
            // still records the failure.
            QCOMPARE(&controle, caixa.caixa);
            ++chamadas;
        };
    QVERIFY(caixa.Ativar());
    caixa.caixa->Value(valor);
    // Drops the selection, so that the selected text found at the end can only come from the
    // refused exit.
    caixa.caixa->setCursorPosition(0);
    // The check runs as the focus leaves. No events are processed between this call and the
    // comparisons, so the box must have taken the focus back by the time setFocus() returns.
    caixa.vizinho->setFocus(Qt::TabFocusReason);
    QTEST(caixa.bipes, "bipes");
    QTEST(chamadas, "chamadas");
    QCOMPARE(caixa.caixa->hasFocus(), ficaNaCaixa);
    if (ficaNaCaixa)
        QCOMPARE(caixa.caixa->selectedText(), caixa.caixa->text());
}

// --- preview window ---------------------------------------------------------------------------

TF_Preview& TTestePreview::AbrirPreview()
{
    FRelatorio = std::make_unique<TRelatorioNumerado>(PAGINAS);
    FPreview = std::make_unique<TF_Preview>();
    // The report is handed over before show(), because showing the window is what renders it.
    FPreview->DefinirRelatorio(*FRelatorio);
    // A fixed size keeps the fit-to-width zoom, and with it the scrolling distances, from
    // depending on the desktop. rolarComTeclas also needs a page taller than the view.
    FPreview->resize(800, 600);
    FPreview->show();
    FPreview->activateWindow();
    if (!QTest::qWaitForWindowActive(FPreview.get()))
        qFatal("a janela de visualização não ficou ativa");
    return *FPreview;
}

QScrollBar* TTestePreview::BarraVertical() const
{
    // QPrintPreviewWidget offers no access to its scroll bar, so it is taken from the graphics
    // view inside it. The pointer belongs to the preview and dies with it in cleanup().
    return FPreview->ppViewer1->findChild<QGraphicsView*>()->verticalScrollBar();
}

void TTestePreview::Teclar(Qt::Key tecla, Qt::KeyboardModifiers modificadores)
{
    // Keys are sent to the page box, which has the focus when the window opens, so the tests also
    // prove that the navigation keys work from there.
    QTest::keyClick(FPreview->NumEdit1, tecla, modificadores);
}

// Chooses ITEM in the zoom list's drop-down, as the operator does with the mouse.
void TTestePreview::EscolherZoom(const QString& item)
{
    QComboBox* lista = FPreview->AdrockComboBox1;
    // The popup is opened first, so that the view is laid out and visualRect() gives a place that
    // can be clicked. Calling setCurrentIndex() instead would not emit activated() as a choice by
    // the user does. A text not in the list gives an empty rectangle, and no item is chosen.
    lista->showPopup();
    QAbstractItemView* itens = lista->view();
    const QRect area = itens->visualRect(itens->model()->index(lista->findText(item), 0));
    QTest::mouseClick(itens->viewport(), Qt::LeftButton, {}, area.center());
}

void TTestePreview::mostrarRelatorio()
{
    TF_Preview& preview = AbrirPreview();
    QCOMPARE(preview.windowTitle(), QString("Visualização"));
    QVERIFY(preview.Executed);
    QVERIFY(preview.NumEdit1->hasFocus());
    QCOMPARE(preview.ppViewer1->pageCount(), PAGINAS);
    QCOMPARE(preview.ppViewer1->zoomMode(), QPrintPreviewWidget::FitToWidth);
    QCOMPARE(preview.NumEdit1->text(), QString("1"));
    QCOMPARE(preview.NumEdit1->toolTip(), QString("Ir para a página ..."));
    QCOMPARE(preview.L_Status->text(), QString("Página 1 de 5"));
    QCOMPARE(preview.AdrockComboBox1->currentText(), QString("Largura da Página"));
    QCOMPARE(preview.AdrockComboBox1->count(), 9);
    QCOMPARE(preview.AdrockComboBox1->itemText(8), QString("150%"));
    preview.hide();
    // The count is taken just before the second show, so the test does not depend on how many
    // renderings the first opening took.
    const int impressoes = FRelatorio->impressoes;
    preview.show();
    preview.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&preview));
    QVERIFY(preview.Executed);
    QCOMPARE(FRelatorio->impressoes, impressoes + 1);
}

void TTestePreview::irParaPagina_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("pagina");
    QTest::newRow("3 e Enter") << "3 Enter" << 3;
    QTest::newRow("4 e sair da caixa") << "4 Tab" << 4;
    // The report has 5 pages, so the 9 is turned down: the view stays on page 2 and the box goes
    // back to 2.
    QTest::newRow("página que não existe") << "9 Enter" << 2;
    QTest::newRow("Ctrl+End") << "Ctrl+End" << 5;
    QTest::newRow("Ctrl+Home") << "Ctrl+Home" << 1;
    // These actions are the buttons' object names, which the test passes straight to findChild().
    QTest::newRow("Primeira página") << "SpeedButton3" << 1;
    QTest::newRow("Página anterior") << "SpeedButton4" << 1;
    QTest::newRow("Próxima página") << "SpeedButton5" << 3;
    QTest::newRow("Última página") << "SpeedButton6" << 5;
}

// Each action starts on page 2.
void TTestePreview::irParaPagina()
{
    QFETCH(QString, acao);
    TF_Preview& preview = AbrirPreview();
    // The typed 2 has to replace the 1 that the box shows on opening; added to it, it would ask
    // for page 12 or 21.
    QTest::keyClicks(preview.NumEdit1, "2");
    Teclar(Qt::Key_Return);
    QCOMPARE(preview.ppViewer1->currentPage(), 2);
    // "4 Tab" splits into the number to type and the key that confirms it. The button and Ctrl+
    // actions have a single part and do not use the list.
    const QStringList partes = acao.split(' ');
    if (acao.startsWith("SpeedButton")) {
        QTest::mouseClick(preview.findChild<QToolButton*>(acao), Qt::LeftButton);
    } else if (acao.startsWith("Ctrl+")) {
        Teclar(acao.endsWith("End") ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
    } else {
        preview.NumEdit1->selectAll();
        QTest::keyClicks(preview.NumEdit1, partes[0]);
        Teclar(partes[1] == "Tab" ? Qt::Key_Tab : Qt::Key_Return);
    }
    QTEST(preview.ppViewer1->currentPage(), "pagina");
    // Whatever moved the page, the box must show the new number. Value() is a double, and QTEST
    // needs the same type as the int column, hence qRound().
    QTEST(qRound(preview.NumEdit1->Value()), "pagina");
    QCOMPARE(preview.L_Status->text(), QString("Página %1 de 5").arg(preview.ppViewer1->currentPage()));
}

// Page Down scrolls through a page and, at its bottom, shows the next one; Page Up at the top of
// a page shows the one before; the arrows scroll one step.
void TTestePreview::rolarComTeclas()
{
    TF_Preview& preview = AbrirPreview();
    QScrollBar* barra = BarraVertical();
    // Positions are measured from here, as the top of page 1 need not lie at scroll value 0.
    const int inicio = barra->value();
    Teclar(Qt::Key_PageDown);
    // Page Down moves ten arrow steps, so the Down key after it reaches 11 and Up returns to 10.
    QCOMPARE(barra->value(), inicio + 10 * barra->singleStep());
    QCOMPARE(preview.ppViewer1->currentPage(), 1);
    Teclar(Qt::Key_Down);
    QCOMPARE(barra->value(), inicio + 11 * barra->singleStep());
    Teclar(Qt::Key_Up);
    QCOMPARE(barra->value(), inicio + 10 * barra->singleStep());
    // End without Ctrl goes to the bottom of the current page, not of the report, and sets up the
    // position from which Page Down turns the page.
    Teclar(Qt::Key_End);
    const int base = barra->value();
    QCOMPARE(preview.ppViewer1->currentPage(), 1);
    Teclar(Qt::Key_PageDown);
    QCOMPARE(preview.ppViewer1->currentPage(), 2);
    QCOMPARE(preview.NumEdit1->text(), QString("2"));
    const int topo2 = barra->value();
    // The pages lie one below the other in a single scroll range, so the top of page 2 has a
    // larger value than the bottom stop of page 1.
    QVERIFY(topo2 > base);
    Teclar(Qt::Key_PageUp);
    QCOMPARE(preview.ppViewer1->currentPage(), 1);
    // Going back from the top of page 2 lands at the bottom of page 1, at the very position End
    // had reached, so reading upwards skips nothing.
    QCOMPARE(barra->value(), base);
    Teclar(Qt::Key_Home);
    QCOMPARE(barra->value(), inicio);
}

void TTestePreview::escolherZoom_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("modo");
    QTest::addColumn<double>("fator");
    // A factor of 0 means that it is not compared: in the two fit modes it follows from the window
    // size.
    QTest::newRow("Largura da Página") << "Largura da Página" << int(QPrintPreviewWidget::FitToWidth) << 0.0;
    QTest::newRow("Página Inteira") << "Página Inteira" << int(QPrintPreviewWidget::FitInView) << 0.0;
    QTest::newRow("Tamanho Normal") << "Tamanho Normal" << int(QPrintPreviewWidget::CustomZoom) << 1.0;
    QTest::newRow("10%") << "10%" << int(QPrintPreviewWidget::CustomZoom) << 0.10;
    QTest::newRow("75%") << "75%" << int(QPrintPreviewWidget::CustomZoom) << 0.75;
    QTest::newRow("150%") << "150%" << int(QPrintPreviewWidget::CustomZoom) << 1.50;
}

// Each item is chosen after "50%", with the focus in the zoom list.
void TTestePreview::escolherZoom()
{
    QFETCH(QString, item);
    QFETCH(double, fator);
    TF_Preview& preview = AbrirPreview();
    // Starting from 50% makes each row a real change. Otherwise "Largura da Página", which is
    // current on opening, would pass without doing anything.
    EscolherZoom("50%");
    QCOMPARE(preview.ppViewer1->zoomFactor(), 0.5);
    // Puts the focus in the list, so that the last check proves that choosing an item sends it
    // back to the page box.
    preview.AdrockComboBox1->setFocus(Qt::TabFocusReason);
    EscolherZoom(item);
    QTEST(int(preview.ppViewer1->zoomMode()), "modo");
    if (fator > 0)
        QCOMPARE(preview.ppViewer1->zoomFactor(), fator);
    QCOMPARE(preview.AdrockComboBox1->currentText(), item);
    QVERIFY(preview.NumEdit1->hasFocus());
}

void TTestePreview::usarAtalhos()
{
    TF_Preview& preview = AbrirPreview();
    // Ctrl+Z is commonly the undo key of a line edit, but here it has to move the focus from the
    // page box to the zoom list. Ctrl+G, sent to the list, brings it back.
    QTest::keyClick(preview.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(preview.AdrockComboBox1->hasFocus());
    QTest::keyClick(preview.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(preview.NumEdit1->hasFocus());
    QTest::keyClick(preview.NumEdit1, Qt::Key_Escape);
    QVERIFY(!preview.isVisible());
    QCOMPARE(preview.result(), int(QDialog::Rejected));
}

void TTestePreview::executarModal()
{
    // Declared before the preview so that it outlives it.
    TRelatorioNumerado relatorio(2);
    TF_Preview preview;
    bool vista = false;
    // Execute() holds the test until the window closes, so the checks are queued beforehand and
    // run inside its event loop. The result is kept in vista for after the return, and the click
    // on B_Sair is what ends the loop.
    QTimer::singleShot(0, &preview, [&] {
        vista = preview.isVisible() && preview.isModal() && preview.ppViewer1->pageCount() == 2;
        QTest::mouseClick(preview.B_Sair, Qt::LeftButton);
    });
    preview.Execute(relatorio);
    QVERIFY(vista);
    QVERIFY(!preview.isVisible());
    QCOMPARE(preview.B_Sair->text(), QString("&Sair"));
    QCOMPARE(preview.B_Imprime->toolTip(), QString("Imprimir o relatório"));
}

// The operator picks the print dialog's file destination (its last printer item) and a file name:
// the report's pages go into that PDF file.
void TTestePreview::imprimirEmArquivo()
{
    TF_Preview& preview = AbrirPreview();
    // The folder and the PDF in it are deleted when the test ends; the QFile, declared later, is
    // closed before that.
    const QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("relatorio.pdf");
    bool escolhido = false;
    // The click on B_Imprime returns only after the print dialog has closed, so the choice is
    // queued first and made from within the dialog's own loop.
    QTimer::singleShot(0, &preview, [&] {
        auto* dialogo = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        // "printers" and "filename" are object names inside Qt's print dialog, not public
        // interface. If either is not found, the dialog is rejected, so that the click returns and
        // the test fails at escolhido instead of hanging.
        auto* destinos = dialogo ? dialogo->findChild<QComboBox*>("printers") : nullptr;
        auto* nome = dialogo ? dialogo->findChild<QLineEdit*>("filename") : nullptr;
        escolhido = destinos && nome;
        if (escolhido) {
            destinos->setCurrentIndex(destinos->count() - 1);
            nome->setText(arquivo);
            dialogo->accept();
        } else if (dialogo) {
            dialogo->reject();
        }
    });
    QTest::mouseClick(preview.B_Imprime, Qt::LeftButton);
    QVERIFY(escolhido);
    QFile pdf(arquivo);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray conteudo = pdf.readAll();
    QVERIFY(conteudo.startsWith("%PDF"));
    // Each sheet has an object of type /Page, while the node that groups them is of type /Pages;
    // the [^s] keeps that one out of the count.
    static const QRegularExpression pagina("/Type\\s*/Page[^s]");
    // Latin-1 maps each byte to one character, so the binary parts of the PDF pass through the
    // conversion without disturbing the search.
    QCOMPARE(QString::fromLatin1(conteudo).count(pagina), PAGINAS);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TTestePreview)
#include "teste_preview.moc"
