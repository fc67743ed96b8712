// The standard message window on real widgets: what the operator sees, how it closes, the error
// sound with and without its file, and the default operator interface without a display.
#include "f_mensagem_padrao.h"
#include "interface_operador.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <unistd.h>

namespace {

// What the operator saw in the message window while it was open.
struct TJanelaVista {
    // Stays false when no window was seen, which a test can then tell apart from a window with
    // empty texts.
    bool vista = false;
    QString titulo;
    QString texto;
    QFont fonte;
    QColor cor;
    QSize tamanho;
    QPoint centro;
    bool okPadrao = false;
    QList<bool> botoesVisiveis;
    Qt::WindowFlags bandeiras;
    QString somTocado;    // the sound file the window's player was given; empty: the beep
};

// Lists hidden message windows as well as open ones, so an empty list means they were destroyed,
// not just closed.
QList<TF_MensagemPadrao*> JanelasMensagem()
{
    QList<TF_MensagemPadrao*> janelas;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* mensagem = qobject_cast<TF_MensagemPadrao*>(janela))
            janelas.append(mensagem);
    return janelas;
}

// Returns null while none is open, so a timer can call it repeatedly until the window appears.
TF_MensagemPadrao* JanelaAberta()
{
    for (TF_MensagemPadrao* janela : JanelasMensagem())
        if (janela->isVisible())
            return janela;
    return nullptr;
}

QString SomTocado(const TF_MensagemPadrao& janela)
{
    // The player is found by object name and read through its "source" property, so no multimedia
    // type is needed here; without such a child the result is empty.
    const QObject* player = janela.findChild<QObject*>("PlayerErro");
    return player ? player->property("source").toUrl().toLocalFile() : QString();
}

TJanelaVista Observar(const TF_MensagemPadrao& janela)
{
    // The values follow the order in which TJanelaVista declares its fields, so the two must
    // change together. They are copies, since the window may be gone when a test checks them.
    return {true, janela.windowTitle(), janela.lblMsg->text(), janela.lblMsg->font(),
            janela.lblMsg->palette().color(QPalette::WindowText), janela.size(),
            janela.frameGeometry().center(), janela.btnOk->isDefault(),
            {janela.btnOk->isVisible(), janela.btnSim->isVisible(), janela.btnNao->isVisible()},
            janela.windowFlags(), SomTocado(janela)};
}

// Runs mostrar while a timer looks at the message window once it is open and presses a button.
TJanelaVista ObservarEFechar(const std::function<void()>& mostrar, const char* botao = "btnOk")
{
    TJanelaVista vista;
    QTimer procura;
    QObject::connect(&procura, &QTimer::timeout, [&] {
        if (TF_MensagemPadrao* janela = JanelaAberta()) {
            // Stopped first so that no second tick presses the button again; the snapshot comes
            // before the click because the click closes the window.
            procura.stop();
            vista = Observar(*janela);
            QTest::mouseClick(janela->findChild<QPushButton*>(botao), Qt::LeftButton);
        }
    });
    // Started before mostrar, which may block in the window's own event loop: the timer fires
    // inside that loop, and its click is what lets mostrar return.
    procura.start(10);
    mostrar();
    return vista;
}

// What the call wrote to standard output.
QByteArray SaidaPadrao(const std::function<void()>& executar)
{
    QTemporaryFile arquivo;
    if (!arquivo.open())
        qFatal("sem arquivo temporário");
    // Empties what earlier code left in the buffer, which would otherwise end up in the file as
    // part of the captured text.
    std::fflush(stdout);
    const int original = ::dup(STDOUT_FILENO);
    ::dup2(arquivo.handle(), STDOUT_FILENO);
    executar();
    // The text must leave the buffer while the descriptor still points to the file; flushed after
    // the next line, it would go to the real output.
    std::fflush(stdout);
    ::dup2(original, STDOUT_FILENO);
    ::close(original);
    // The duplicated descriptor shares its position with the file, so the writing left it at the
    // end.
    arquivo.seek(0);
    return arquivo.readAll();
}

} // namespace

class TTesteMensagemPadrao : public QObject {
    Q_OBJECT

private slots:
    // Runs after each data row too: the sound file is set outside the window, and one row's path
    // would otherwise carry over to the next.
    void cleanup() { DefinirArquivoSomErro({}); }

    void MostrarMensagemPadrao_data()
    {
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("tamanhoFonte");
        QTest::addColumn<bool>("disparaSom");
        QTest::addColumn<QString>("som");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<QString>("tocado");
        const QString somEntregue = QCoreApplication::applicationDirPath() + "/erro.wav";
        // Only the ends are trimmed; the \r between the two sentences stays. The player is
        // expected to hold the file only where a sound output exists.
        QTest::newRow("brancos e quebras nas pontas")
            << " \r\n\tImpressora Padrão não localizada !\rCaso não exista\r\n  " << 9 << true
            << somEntregue << "Impressora Padrão não localizada !\rCaso não exista"
            << (SaidaSomPresente() ? somEntregue : QString());
        // The file is configured here, so the empty expectation shows that the flag alone keeps
        // the player from getting it.
        QTest::newRow("sem som") << "Problemas ao enviar dados para a impressora !" << 20 << false
                                 << somEntregue << "Problemas ao enviar dados para a impressora !" << QString();
        QTest::newRow("arquivo de som ausente") << "  <b>Falha</b>  " << 20 << true
                                                << somEntregue + ".ausente" << "<b>Falha</b>" << QString();
        QTest::newRow("som não configurado") << "Falha" << 14 << true << QString() << "Falha" << QString();
    }

    void MostrarMensagemPadrao()
    {
        QFETCH(QString, mensagem);
        QFETCH(int, tamanhoFonte);
        QFETCH(bool, disparaSom);
        QFETCH(QString, som);
        DefinirArquivoSomErro(som);
        // The leading :: is needed because this slot has the same name and hides the global
        // function.
        const TJanelaVista vista =
            ObservarEFechar([&] { ::MostrarMensagemPadrao(mensagem, tamanhoFonte, disparaSom); });
        QVERIFY(vista.vista);
        QTEST(vista.texto, "esperado");
        QTEST(vista.somTocado, "tocado");
        QCOMPARE(vista.titulo, QString("Mensagem"));
        QCOMPARE(vista.fonte.pointSize(), tamanhoFonte);
        QCOMPARE(vista.fonte.family(), QString("Verdana"));
        QVERIFY(vista.fonte.bold());
        QCOMPARE(vista.cor, QColor(Qt::red));
        QCOMPARE(vista.tamanho, QSize(710, 295));
        const QPoint centroTela = QGuiApplication::primaryScreen()->availableGeometry().center();
        // Allows two pixels in x and y together, as halving an odd size such as the height of 295
        // rounds.
        QVERIFY((vista.centro - centroTela).manhattanLength() <= 2);
        QCOMPARE(vista.botoesVisiveis, QList<bool>({true, false, false}));
        QVERIFY(vista.okPadrao);
        QVERIFY(vista.bandeiras & Qt::WindowStaysOnTopHint);
        QVERIFY(!(vista.bandeiras & Qt::WindowCloseButtonHint));
        // The window must already be destroyed when the call returns, not left hidden.
        QVERIFY(JanelasMensagem().isEmpty());
    }

    void Botoes_data()
    {
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("resultado");
        QTest::newRow("Ok") << "btnOk" << "Ok" << int(QDialog::Accepted);
        QTest::newRow("Sim") << "btnSim" << "&Sim" << int(QMessageBox::Yes);
        QTest::newRow("Não") << "btnNao" << "&Não" << int(QMessageBox::No);
    }

    void Botoes()
    {
        QFETCH(QString, botao);
        TF_MensagemPadrao janela;
        // None of the expected results is -1, so a window that ends without delivering its
        // button's code fails the row.
        int resultado = -1;
        // The pointer from qPrintable lives until the end of this statement, which covers the
        // whole run of the modal window.
        ObservarEFechar([&] { resultado = janela.exec(); }, qPrintable(botao));
        QTEST(resultado, "resultado");
        QTEST(janela.findChild<QPushButton*>(botao)->text(), "texto");
    }

    // The label jobs' message window, shown without waiting over a window that is modal itself
    // (the station shown modally): the operator closes it with Ok, a newer message replaces it,
    // and it stays above the windows under it.
    void ExibirMensagemPadrao_sobreJanelaModal()
    {
        QWidget estacao;
        estacao.setWindowModality(Qt::ApplicationModal);
        estacao.show();
        QVERIFY(QTest::qWaitForWindowExposed(&estacao));
        ::ExibirMensagemPadrao("Impressora sem papel", 20, false);
        ::ExibirMensagemPadrao("  Layout inativo.  ", 20, false);
        // Two messages were shown but one window may remain; the check retries because the
        // replaced one may need the event loop to disappear.
        QTRY_COMPARE(JanelasMensagem().size(), 1);
        TF_MensagemPadrao* janela = JanelaAberta();
        QVERIFY(janela);
        QVERIFY(QTest::qWaitForWindowExposed(janela));
        QCOMPARE(janela->lblMsg->text(), QString("Layout inativo."));
        QVERIFY(janela->windowFlags() & Qt::WindowStaysOnTopHint);
        // The message has to be the active modal window, or the modal station would block the
        // click on Ok below.
        QCOMPARE(QApplication::activeModalWidget(), janela);
        QTest::mouseClick(janela->btnOk, Qt::LeftButton);
        QTRY_VERIFY(JanelasMensagem().isEmpty());
        QCOMPARE(QApplication::activeModalWidget(), &estacao);
    }

    // Without a display the operator's message is written out and the station goes on.
    void InterfacePadraoSemTela()
    {
        // Checked first, since the text output expected below depends on running without a
        // display.
        QCOMPARE(QGuiApplication::platformName(), QString("offscreen"));
        const QByteArray saida = SaidaPadrao(
            [] { InterfaceOperador().MostrarMensagem("\r\n  Impressora sem papel  \r\n", 20, true); });
        QCOMPARE(saida, QByteArray("Mensagem: Impressora sem papel\n"));
        QVERIFY(JanelasMensagem().isEmpty());
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included here, after
// the declaration.
QTEST_MAIN(TTesteMensagemPadrao)
#include "teste_mensagem_padrao.moc"
