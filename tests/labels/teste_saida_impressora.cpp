// Label printer output against the real things: files and device files, the printer simulator
// over loopback TCP, a port nobody listens on, a CUPS server that is not there, and work files in
// a private folder.
#include "erro.h"
#include "saida_impressora.h"
#include "simulador_teste.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Listening on port 0 makes the system pick a free port. The server is destroyed on return, so the
// number handed back is one where a connection finds nobody, unless another program takes it in
// the meantime.
quint16 PortaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Turns the exception of a send into text that a test can compare. An empty result means that
// nothing was thrown, so comparing it with a non-empty message also fails when the send wrongly
// succeeds.
QString MensagemEnvio(const QString& porta)
{
    try {
        EnviarTextoImpressora("^XA^XZ", porta);
    } catch (const EErro& e) {
        return e.Mensagem();
    }
    return {};
}

// A clock that moves one second per reading, from 15/12/2026 04:05:06.
std::function<QDateTime()> RelogioAvancando()
{
    // The count is shared by pointer because std::function may be copied: copies of the clock go
    // on from the same reading instead of starting again. The post-increment makes the first
    // reading 04:05:06 itself.
    auto leituras = std::make_shared<int>(0);
    return [leituras] {
        return QDateTime(QDate(2026, 12, 15), QTime(4, 5, 6)).addSecs((*leituras)++);
    };
}

// Suffix that the clock above gives at reading number segundos, counted from zero: Sufixo(2) is
// "151226_04_05_08". Both must start from the same instant, or the names occupied by the tests
// would not be those that the reservation tries.
QString Sufixo(int segundos)
{
    return QDateTime(QDate(2026, 12, 15), QTime(4, 5, 6)).addSecs(segundos).toString("ddMMyy_HH_mm_ss");
}

} // namespace

// Exercises direct sending of text, printing of a work file and reservation of its name. Direct
// sending reports failure by throwing EErro, while ImprimirArquivo returns true on failure and
// appends its messages to the caller's list. Most inputs come from _data slots, which Qt Test runs
// before the slot of the same name. Each test works in its own temporary folder, so a port that is
// a path can be checked by reading the file back.
class TTesteSaidaImpressora : public QObject {
    Q_OBJECT

private slots:
    // No CUPS server, so no printer: the printer device and the spooler fail.
    void initTestCase()
    {
        QVERIFY(semCups.isValid());
        // The CUPS library reads this variable when it looks for its server. It points to a socket
        // that is not created, and it is set here because initTestCase runs before the other
        // slots.
        qputenv("CUPS_SERVER", semCups.filePath("cups.sock").toUtf8());
    }

    void EnviarParaArquivo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("esperado");
        // The literal is split before "car" because C++ takes as many hexadecimal digits as it
        // finds after \x: the c and the a would become part of the escape.
        QTest::newRow("zpl") << "^XA^FDAçúcar^FS^XZ" << QByteArray("^XA^FDA\xc3\xa7\xc3\xba" "car^FS^XZ\r\n");
        QTest::newRow("espaços mantidos") << "  ^XA^XZ  " << QByteArray("  ^XA^XZ  \r\n");
        QTest::newRow("quebras internas") << "^XA\n^XZ" << QByteArray("^XA\n^XZ\r\n");
        // From here on the rows hold only white space or nothing. They expect no output at all,
        // not even the CR LF that the other rows gain at the end.
        QTest::newRow("vazio") << "" << QByteArray();
        QTest::newRow("só espaços") << "   " << QByteArray();
        QTest::newRow("só brancos") << " \r\n\t " << QByteArray();
    }

    void EnviarParaArquivo()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, esperado);
        QTemporaryDir pasta;
        const QString porta = pasta.filePath("lpt1");
        EnviarTextoImpressora(texto, porta);
        // Blank text must not even create the file, which an empty content alone would not show.
        // For those rows the next comparison relies on LerArquivo giving an empty array for an
        // absent file.
        QCOMPARE(QFile::exists(porta), !esperado.isEmpty());
        QCOMPARE(LerArquivo(porta), esperado);
    }

    void EnviarParaArquivoDeDispositivo()
    {
        // There is nothing to read back, so the test passes when the send does not throw.
        EnviarTextoImpressora("^XA^XZ", "/dev/null");
    }

    void EnviarParaSimulador_data()
    {
        QTest::addColumn<bool>("url");
        QTest::addColumn<QString>("texto");
        QTest::newRow("host:porta") << false << "^XA^FO50,50^FDCaixa 123 – Açúcar^FS^XZ";
        QTest::newRow("tcp://host:porta") << true << "^XA\n^FDlinha^FS\n^XZ";
    }

    void EnviarParaSimulador()
    {
        QFETCH(bool, url);
        QFETCH(QString, texto);
        QTemporaryDir pasta;
        TSimulador simulador(pasta.path());
        const QString porta = url ? simulador.PortaUrl() : simulador.Porta();
        // The blank send goes first on purpose: if it reached the simulator as a label it would
        // take number 000001, and the checks below would see the wrong bytes.
        EnviarTextoImpressora("   ", porta);
        EnviarTextoImpressora(texto, porta);
        const QString arquivo = pasta.filePath("etiqueta_000001.zpl");
        // Waiting for the simulator's line comes before reading the file, which might still be
        // incomplete. The size is in UTF-8 bytes plus 2 for the CR LF: the second row has 19 bytes
        // of text, so 21 are announced.
        QCOMPARE(simulador.EsperarLinha(),
                 QString("Etiqueta 000001: %1 bytes em %2").arg(texto.toUtf8().size() + 2).arg(arquivo));
        QCOMPARE(LerArquivo(arquivo), texto.toUtf8() + "\r\n");
    }

    void EnviarFalha_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::newRow("ninguém escuta") << QString("127.0.0.1:%1").arg(PortaLivre());
        QTest::newRow("ninguém escuta, tcp://") << QString("tcp://127.0.0.1:%1").arg(PortaLivre());
        QTest::newRow("pasta inexistente") << "/nao/existe/lpt1";
        // This device opens normally and refuses each write for lack of space. Direct sending
        // still reports it with the connection message, unlike ImprimirArquivo, which has a
        // separate message for a failed write.
        QTest::newRow("dispositivo cheio") << "/dev/full";
        QTest::newRow("sem impressora") << "TSPRN";
    }

    void EnviarFalha()
    {
        QFETCH(QString, porta);
        QCOMPARE(MensagemEnvio(porta), "Problemas ao abrir conexão com a porta " + porta + " da impressora !");
    }

    // A port written as a TCP address with a bad port is refused, never written as a file of the
    // current folder.
    void PortaTcpInvalida_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::newRow("porta acima de 65535") << "impressora:99999";
        QTest::newRow("porta zero") << "127.0.0.1:0";
        // The last two characters are the letter O, not zeros, so the text after the colon is not
        // a number.
        QTest::newRow("porta com letras") << "impressora:91OO";
        QTest::newRow("tcp:// sem porta") << "tcp://impressora";
    }

    void PortaTcpInvalida()
    {
        QFETCH(QString, porta);
        QTemporaryDir pasta;
        const QString anterior = QDir::currentPath();
        // The current folder becomes the temporary one so that a port mistaken for a relative file
        // name would leave its file where the last check looks.
        QDir::setCurrent(pasta.path());
        const QString esperada = "Porta da impressora inválida: \"" + porta + "\" (use host:porta, com a porta de 1 a 65535).";
        QCOMPARE(MensagemEnvio(porta), esperada);
        GravarArquivo(pasta.filePath("etiqueta"), "^XA\r\n^XZ\r\n");
        QStringList mensagens;
        // True means failure. The address that makes the direct send throw is reported here
        // through the list, with the same text and no exception.
        QCOMPARE(ImprimirArquivo(pasta.filePath("etiqueta"), porta, mensagens), true);
        QCOMPARE(mensagens, QStringList({esperada}));
        QDir::setCurrent(anterior);
        // Only the input file may remain: neither call created a file named after the port.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files), QStringList({"etiqueta"}));
    }

    void ReservarArquivo_data()
    {
        // The plain name is tried first, then names with the clock's suffix, one reading for each
        // try. With suffixes 0 to 9 occupied the eleventh try, Sufixo(10), still succeeds; with 0
        // to 10 occupied the reservation gives up. An empty expected name stands for that failure.
        QTest::addColumn<bool>("baseOcupado");
        QTest::addColumn<int>("sufixosOcupados");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("livre") << false << 0 << "etiqueta_123";
        QTest::newRow("ocupado") << true << 0 << "etiqueta_123" + Sufixo(0);
        QTest::newRow("dez sufixos ocupados") << true << 10 << "etiqueta_123" + Sufixo(10);
        QTest::newRow("onze sufixos ocupados") << true << 11 << QString();
    }

    void ReservarArquivo()
    {
        QFETCH(bool, baseOcupado);
        QFETCH(int, sufixosOcupados);
        QFETCH(QString, esperado);
        QTemporaryDir raiz;
        // The final slash matters: the folder is joined to the file names by plain concatenation.
        const QString pasta = raiz.filePath("a/b/VERTO/");
        QVERIFY(QDir().mkpath(pasta));
        if (baseOcupado)
            GravarArquivo(pasta + "etiqueta_123", "x");
        for (int i = 0; i < sufixosOcupados; ++i)
            GravarArquivo(pasta + "etiqueta_123" + Sufixo(i), "x");
        // Stays empty when the reservation throws, which is what the last row expects. In the
        // other rows an exception therefore fails the final comparison.
        QString obtido;
        try {
            obtido = QFileInfo(ReservarArquivoTrabalho("123", pasta, RelogioAvancando())).fileName();
        } catch (const EErro& e) {
            QVERIFY(!e.Mensagem().isEmpty());
        }
        QCOMPARE(obtido, esperado);
    }

    void ReservarArquivoRelogioParado()
    {
        QTemporaryDir raiz;
        const QString pasta = raiz.filePath("VERTO/");
        QVERIFY(QDir().mkpath(pasta));
        GravarArquivo(pasta + "etiqueta_9", "x");
        GravarArquivo(pasta + "etiqueta_9" + Sufixo(0), "x");
        // With a stopped clock each new try gives the same occupied name. The reservation must end
        // with an exception instead of retrying forever.
        const auto parado = [] { return QDateTime(QDate(2026, 12, 15), QTime(4, 5, 6)); };
        QVERIFY_THROWS_EXCEPTION(EErro, ReservarArquivoTrabalho("9", pasta, parado));
    }

    void ReservarArquivoNaPastaTemporaria()
    {
        QTemporaryDir raiz;
        const QByteArray anterior = qgetenv("TMPDIR");
        // Qt takes the temporary folder from TMPDIR on Unix. The old value is put back before the
        // checks, because a failed check leaves the function at once.
        qputenv("TMPDIR", raiz.path().toUtf8());
        const QString nome = ReservarArquivoTrabalho("55");
        qputenv("TMPDIR", anterior);
        QCOMPARE(nome, raiz.path() + "/VERTO/etiqueta_55");
        QVERIFY(QFileInfo(raiz.path() + "/VERTO").isDir());
        // Reserving yields a free name and creates the VERTO folder, but not the file itself.
        QVERIFY(!QFile::exists(nome));
    }

    void ImprimirArquivoJuntando_data()
    {
        // The lines of the file are sent as one: CR LF and LF endings are removed, empty lines
        // vanish and a single CR LF closes the label. A file with nothing but line breaks sends
        // nothing.
        QTest::addColumn<QByteArray>("conteudo");
        QTest::addColumn<QByteArray>("esperado");
        QTest::newRow("três linhas CR LF") << QByteArray("^XA\r\n^FDum^FS\r\n^XZ\r\n") << QByteArray("^XA^FDum^FS^XZ\r\n");
        QTest::newRow("três linhas LF") << QByteArray("^XA\n^FDum^FS\n^XZ\n") << QByteArray("^XA^FDum^FS^XZ\r\n");
        QTest::newRow("sem fim de linha") << QByteArray("^XA\r\n^XZ") << QByteArray("^XA^XZ\r\n");
        QTest::newRow("linhas vazias") << QByteArray("\r\n^XA\r\n\r\n^XZ\r\n") << QByteArray("^XA^XZ\r\n");
        QTest::newRow("utf-8") << QByteArray("A\xc3\xa7\r\nB\r\n") << QByteArray("A\xc3\xa7" "B\r\n");
        QTest::newRow("vazio") << QByteArray() << QByteArray();
        QTest::newRow("só quebras") << QByteArray("\r\n\r\n") << QByteArray();
    }

    void ImprimirArquivoJuntando()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(QByteArray, esperado);
        QTemporaryDir pasta;
        const QString arquivo = pasta.filePath("etiqueta_1");
        const QString porta = pasta.filePath("lpt1");
        GravarArquivo(arquivo, conteudo);
        QStringList mensagens;
        // False is success here, and a successful print leaves the message list untouched.
        QCOMPARE(ImprimirArquivo(arquivo, porta, mensagens), false);
        QCOMPARE(mensagens, QStringList());
        QCOMPARE(QFile::exists(porta), !esperado.isEmpty());
        QCOMPARE(LerArquivo(porta), esperado);
    }

    void ImprimirArquivoNoSimulador()
    {
        QTemporaryDir pasta;
        TSimulador simulador(pasta.path());
        const QString arquivo = pasta.filePath("etiqueta_7");
        GravarArquivo(arquivo, "^XA\r\n^FDsete^FS\r\n^XZ\r\n");
        QStringList mensagens;
        QCOMPARE(ImprimirArquivo(arquivo, simulador.Porta(), mensagens), false);
        QCOMPARE(mensagens, QStringList());
        // The line is awaited so that the label is complete before it is read. The simulator saves
        // in the same folder as the work file, under a different name.
        QVERIFY(simulador.EsperarLinha().startsWith("Etiqueta 000001: "));
        QCOMPARE(LerArquivo(pasta.filePath("etiqueta_000001.zpl")), QByteArray("^XA^FDsete^FS^XZ\r\n"));
    }

    void SimuladorParaPorSinal_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }

    void SimuladorParaPorSinal()
    {
        QFETCH(int, sinal);
        QTemporaryDir pasta;
        QProcess simulador;
        // The program is started directly, without TSimulador, because the test needs the process
        // itself to signal it and to inspect how it ended.
        simulador.start(QCoreApplication::applicationDirPath() + "/simulador_impressora",
                        {"--porta", "0", "--pasta", pasta.path()});
        // The first output shows that the program is up. A signal sent earlier could meet the
        // default action, which kills the process.
        QVERIFY(simulador.waitForReadyRead(EsperaSimulador));
        QCOMPARE(::kill(static_cast<pid_t>(simulador.processId()), sinal), 0);
        QVERIFY(simulador.waitForFinished(EsperaSimulador));
        // A process killed by a signal is reported as CrashExit, so NormalExit with code 0 shows
        // that the simulator handled the signal and finished by itself.
        QCOMPARE(simulador.exitStatus(), QProcess::NormalExit);
        QCOMPARE(simulador.exitCode(), 0);
    }

    void ImprimirArquivoFalha_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<QStringList>("esperadas");
        // Kept in a variable because each call may give another number, and the port and its
        // message must agree.
        const QString livre = QString("127.0.0.1:%1").arg(PortaLivre());
        // A missing file still counts as a failure, but adds no message.
        QTest::newRow("arquivo inexistente") << "inexistente" << "/dev/null" << QStringList();
        // The dot is the temporary folder itself. Its path is known only when the test runs, so
        // ARQUIVO marks the place where the test puts it.
        QTest::newRow("arquivo é pasta") << "." << "/dev/null"
            << QStringList{"Problemas ao acessar o arquivo de impressão \"ARQUIVO\"!"};
        QTest::newRow("porta em pasta inexistente") << "etiqueta" << "/nao/existe/lpt1"
            << QStringList{"Problemas ao abrir a porta /nao/existe/lpt1 da impressora !"};
        QTest::newRow("ninguém escuta") << "etiqueta" << livre
            << QStringList{"Problemas ao abrir a porta " + livre + " da impressora !"};
        QTest::newRow("dispositivo cheio") << "etiqueta" << "/dev/full"
            << QStringList{"Problemas ao enviar dados para a impressora !"};
        QTest::newRow("sem impressora") << "etiqueta" << "PRN"
            << QStringList{"Problemas ao abrir a porta PRN da impressora !"};
    }

    void ImprimirArquivoFalha()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, porta);
        QFETCH(QStringList, esperadas);
        QTemporaryDir pasta;
        GravarArquivo(pasta.filePath("etiqueta"), "^XA\r\n^XZ\r\n");
        const QString caminho = pasta.filePath(arquivo);
        // The earlier entry shows that messages are appended and that the caller's list is not
        // cleared.
        QStringList mensagens{"anterior"};
        QCOMPARE(ImprimirArquivo(caminho, porta, mensagens), true);
        QCOMPARE(mensagens, QStringList{"anterior"} + esperadas.replaceInStrings("ARQUIVO", caminho));
    }

    // Only "TSPRN" and "PRN" as written are the printer device; in other letter case they are
    // files in the current folder.
    void PortaDispositivoEmOutraCaixa()
    {
        QTemporaryDir pasta;
        const QString anterior = QDir::currentPath();
        QVERIFY(QDir::setCurrent(pasta.path()));
        GravarArquivo("etiqueta", "^XA\r\n^XZ\r\n");
        QStringList mensagens;
        EnviarTextoImpressora("^XA^FDdireto^FS^XZ", "tspRN");
        // The result is kept and checked only after the current folder is restored, so a failed
        // check cannot leave the later tests in a deleted folder.
        const bool falhou = ImprimirArquivo("etiqueta", "Prn", mensagens);
        QDir::setCurrent(anterior);
        QVERIFY(!falhou);
        QCOMPARE(LerArquivo(pasta.filePath("tspRN")), QByteArray("^XA^FDdireto^FS^XZ\r\n"));
        QCOMPARE(LerArquivo(pasta.filePath("Prn")), QByteArray("^XA^XZ\r\n"));
    }

    void EnviarParaFilaSemImpressora()
    {
        QTemporaryDir pasta;
        GravarArquivo(pasta.filePath("etiqueta"), "^XA^XZ\r\n");
        QStringList mensagens;
        // Here failure is a non-zero result. The empty printer name asks for the default printer,
        // as the message shows; what follows its CR is not compared.
        QVERIFY(EnviarParaFilaImpressao(pasta.filePath("etiqueta"), QString(), mensagens) != 0);
        QCOMPARE(mensagens.size(), 1);
        QVERIFY(mensagens.first().startsWith("Impressora Padrão não localizada !\r"));
    }

private:
    // A member, so that the folder lasts as long as the tests that depend on the socket path
    // inside it.
    QTemporaryDir semCups;
};

QTEST_GUILESS_MAIN(TTesteSaidaImpressora)
#include "teste_saida_impressora.moc"
