// The scale and barcode reader simulator run as a program: what it writes on a pseudo-terminal
// pair made by socat or to the clients of its TCP port, what it prints, its signals and its exit
// status.
#include "programa_teste.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// A short interval between frames keeps the tests quick. Tests put it before the arguments of the
// data row.
const QStringList ArgumentosRapidos{"--intervalo", "10"};

// The simulator must be in the same directory as the test executable.
QString Programa()
{
    return QCoreApplication::applicationDirPath() + "/simulador_periferico";
}

// The bytes of a frame written as the simulator prints it, with <NUL>, <STX>, <ETX>, <CR> and <LF>.
QByteArray Bytes(QString texto)
{
    // NUL goes in as a QChar because a "\0" literal would be taken as an empty string and the byte
    // would vanish. toLatin1() then gives one byte for each character, control codes included.
    return texto.replace("<NUL>", QString(QChar(0)))
        .replace("<STX>", "\x02")
        .replace("<ETX>", "\x03")
        .replace("<CR>", "\r")
        .replace("<LF>", "\n")
        .toLatin1();
}

// Joined with nothing between them, since the line ends of the printed list are not part of what
// goes over the wire.
QByteArray Bytes(const QStringList& quadros)
{
    return Bytes(quadros.join(""));
}

// Two pseudo-terminals linked by socat: the simulator writes on one end, the test reads the other
// as the station would.
class TParSerial {
public:
    // Leaves pronto false when socat is not installed, the links don't appear in time or the port
    // doesn't open, so that the test can skip instead of failing.
    TParSerial()
    {
        const QString socat = QStandardPaths::findExecutable("socat");
        if (socat.isEmpty())
            return;
        // raw stops the terminal from translating control bytes such as CR, and echo=0 stops it
        // from sending bytes back to the writer. link= gives each end a fixed name in the
        // temporary folder, since the system picks the real device names.
        processo.start(socat, {"-d", "-d", "pty,raw,echo=0,link=" + pasta.filePath("simulador"),
                               "pty,raw,echo=0,link=" + pasta.filePath("estacao")});
        // socat creates the links some time after it starts. The loop also ends if socat exits
        // early, and qWait() runs the event loop so that the process state is kept up to date.
        const QDeadlineTimer prazo(Espera);
        while (!(QFileInfo::exists(Dispositivo()) && QFileInfo::exists(pasta.filePath("estacao")))
               && processo.state() != QProcess::NotRunning && !prazo.hasExpired())
            QTest::qWait(20);
        estacao.setPortName(pasta.filePath("estacao"));
        // Connected before the port opens, so the first bytes are not missed. This handler drains
        // the port, so tests must read recebido and not the port. It runs while the event loop
        // does, as in the QTRY macros.
        QObject::connect(&estacao, &QSerialPort::readyRead, &estacao, [this] { recebido += estacao.readAll(); });
        pronto = QFileInfo::exists(Dispositivo()) && estacao.open(QIODevice::ReadOnly);
    }

    ~TParSerial()
    {
        // The station's end closes before socat stops, so the port isn't still open when its other
        // end disappears.
        estacao.close();
        processo.terminate();
        processo.waitForFinished(Espera);
    }

    // The end the simulator opens.
    QString Dispositivo() const { return pasta.filePath("simulador"); }

    // Tests must check this before using the pair.
    bool pronto = false;
    // Holds everything since construction and is compared whole, so each pair serves a single run
    // of the simulator.
    QByteArray recebido;

private:
    // Declared first so that it is destroyed last, after the port and socat have finished with the
    // links inside it.
    QTemporaryDir pasta;
    QProcess processo;
    QSerialPort estacao;
};

// Runs the simulator with ARGUMENTOS: it ends with 0 after printing ENVIADOS, and the station's end
// of PAR receives their bytes.
void ConferirEnvioSerial(TParSerial& par, const QStringList& argumentos, const QStringList& enviados)
{
    // A failed check returns from this function alone and not from the calling test, so callers
    // make this their last step.
    QProcess p;
    p.start(Programa(), argumentos);
    QVERIFY(EsperarFim(p));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(Linhas(p.readAllStandardOutput()), enviados);
    // Bytes still pass through socat after the simulator has ended, so their arrival is waited
    // for. The wait accepts more bytes than expected, and the exact comparison below then rejects
    // the excess.
    QTRY_VERIFY_WITH_TIMEOUT(par.recebido.size() >= Bytes(enviados).size(), Espera);
    QCOMPARE(par.recebido, Bytes(enviados));
}

// The port the simulator says it listens on, read from its standard error.
quint16 LerPortaEscutada(QProcess& p)
{
    static const QRegularExpression escutando("escutando em 127\\.0\\.0\\.1:([0-9]+)");
    QString erros;
    const QDeadlineTimer prazo(Espera);
    // Matches against all the text so far, since the message may be split between reads. An early
    // exit of the simulator ends the loop without using up the whole wait.
    while (!escutando.match(erros).hasMatch() && p.state() != QProcess::NotRunning && !prazo.hasExpired()) {
        QTest::qWait(20);
        erros += QString::fromUtf8(p.readAllStandardError());
    }
    // Without a match the capture is empty and converts to 0, which callers test for. The port
    // comes on standard error, which leaves standard output with nothing but frames to compare.
    return static_cast<quint16>(escutando.match(erros).captured(1).toUInt());
}

QStringList Repetir(const QString& quadro, int vezes)
{
    return QStringList(vezes, quadro);
}

QStringList CodigosGerados(qint64 primeira, int quantidade)
{
    QStringList codigos;
    // Pads the number to ten digits: 1001 becomes 0000001001, and the code
    // 0000123450000001001R1002%. The last % has no digit after it, so arg() leaves it alone.
    for (int i = 0; i < quantidade; ++i)
        codigos.append(QString("000012345%1R1002%<CR><LF>").arg(primeira + i, 10, 10, QChar('0')));
    return codigos;
}

} // namespace

// The tests fall into three groups: arguments refused with status 2, a channel that can't be
// opened with status 1, and normal runs that end with 0. Normal runs check both what is printed
// and what is received, which must be the same frames in the same order. Serial tests skip when
// TParSerial is not ready; those over TCP need no outside program.
class TTesteSimuladorPeriferico : public QObject {
    Q_OBJECT

private slots:
    void Ajuda_contaAVerdade()
    {
        ConferirAjuda(Programa(),
                      {"balanca", "leitor", "--serial", "--porta", "--baud", "--protocolo", "posicional",
                       "sequencia", "colchetes", "--intervalo", "--pesagem", "--gramas", "--oscilar",
                       "--nunca-estavel", "--inicio", "--fim", "--decimais", "--tamanho-peso", "--caractere-estavel",
                       "--caractere-instavel", "--quadro", "--quantidade", "--arquivo", "--gerar", "--pre-etiqueta-inicial",
                       "--produto", "--pecas", "<STX>E020500<ETX>", "posição 1", "posições 2 a 7", "INICIO_STRING 2",
                       "FIM_STRING 3", "POSICOES_ESTAB 1", "CARACTER_ESTAB E", "POSICOES_PESO 2", "TAMANHO_STRING 6",
                       "NUMERO_DECIMAIS 3", "<STX>001 020500<ETX>", "[U  1.25]", "0000123450000001001R1002%"});
    }

    void ArgumentosInvalidos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        // b, l and g are valid starts for the rows below, so the argument each row adds or lacks
        // is the one at fault. /dev/null stands for the device, so no hardware is needed.
        const QStringList b{"balanca", "--serial", "/dev/null"};
        const QStringList l{"leitor", "--serial", "/dev/null"};
        const QStringList g = l + QStringList{"--gerar"};
        QTest::newRow("sem modo") << QStringList() << "Informe o modo";
        QTest::newRow("modo desconhecido") << QStringList({"pesadora"}) << "Modo desconhecido";
        // Giving neither channel and giving both are refused with the same message, since exactly
        // one is needed.
        QTest::newRow("balança sem saída") << QStringList({"balanca"}) << "--serial DISPOSITIVO ou --porta P";
        QTest::newRow("serial e porta") << b + QStringList({"--porta", "9103"}) << "--serial DISPOSITIVO ou --porta P";
        // The highest TCP port is 65535.
        QTest::newRow("porta inválida") << QStringList({"balanca", "--porta", "70000"})
                                        << "Valor inválido para --porta";
        QTest::newRow("baud com porta") << QStringList({"balanca", "--porta", "9103", "--baud", "4800"})
                                        << "só vale com --serial";
        QTest::newRow("protocolo desconhecido") << b + QStringList({"--protocolo", "toledo"})
                                                << "Protocolo desconhecido";
        QTest::newRow("intervalo zero") << b + QStringList({"--intervalo", "0"}) << "Valor inválido para --intervalo";
        QTest::newRow("opção sem valor") << b + QStringList({"--gramas"}) << "exige um valor";
        QTest::newRow("gramas negativas") << b + QStringList({"--gramas", "-1"}) << "Valor inválido para --gramas";
        QTest::newRow("decimais demais") << b + QStringList({"--decimais", "7"}) << "Valor inválido para --decimais";
        // The code stands for one byte, so 255 is the largest that fits.
        QTest::newRow("código de início") << b + QStringList({"--inicio", "256"}) << "Valor inválido para --inicio";
        // With the default three decimals, 1000000 grams needs seven digits and the field has six.
        QTest::newRow("peso não cabe") << b + QStringList({"--gramas", "1000000"}) << "não cabe em 6 caracteres";
        // In brackets the point takes up a character too: with two decimals the weight is 1000.00,
        // seven characters against six.
        QTest::newRow("peso não cabe nos colchetes")
            << b + QStringList({"--protocolo", "colchetes", "--gramas", "1000000"}) << "não cabe em 6 caracteres";
        // Frames of this protocol carry no stable or unstable mark, so this option and
        // --nunca-estavel are refused instead of being ignored.
        QTest::newRow("oscilar na sequência") << b + QStringList({"--protocolo", "sequencia", "--oscilar", "2"})
                                              << "não vale no protocolo sequencia";
        QTest::newRow("nunca estável na sequência")
            << b + QStringList({"--protocolo", "sequencia", "--nunca-estavel"}) << "não vale no protocolo sequencia";
        QTest::newRow("caractere nos colchetes")
            << b + QStringList({"--protocolo", "colchetes", "--caractere-estavel", "S"})
            << "não vale no protocolo colchetes";
        QTest::newRow("caractere longo") << b + QStringList({"--caractere-estavel", "ES"})
                                         << "Valor inválido para --caractere-estavel";
        // Just the unstable character is given, and it equals the default stable one, E. With both
        // the same, a reader couldn't tell the two states apart.
        QTest::newRow("caracteres iguais") << b + QStringList({"--caractere-instavel", "E"})
                                           << "precisam ser diferentes";
        // A fixed frame has its content spelled out, so a weight would have no effect on it.
        QTest::newRow("quadro com peso") << b + QStringList({"--quadro", "E-00300", "--gramas", "100"})
                                         << "A opção --gramas não vale com --quadro";
        QTest::newRow("opção do leitor na balança") << b + QStringList({"--gerar"}) << "só vale no modo leitor";
        QTest::newRow("opção desconhecida") << b + QStringList({"--rapido"}) << "Opção desconhecida";
        QTest::newRow("leitor sem serial") << QStringList({"leitor", "--gerar"}) << "--serial DISPOSITIVO";
        // Starts from g, which already names a source of codes, so that --porta is the one thing
        // wrong.
        QTest::newRow("opção da balança no leitor") << g + QStringList({"--porta", "9103"})
                                                    << "só vale no modo balanca";
        QTest::newRow("nem arquivo nem gerar") << l << "--arquivo ARQUIVO ou --gerar";
        QTest::newRow("arquivo e gerar") << g + QStringList({"--arquivo", "x"}) << "--arquivo ARQUIVO ou --gerar";
        QTest::newRow("geração com arquivo") << l + QStringList({"--arquivo", "x", "--pecas", "3"})
                                             << "só vale com --gerar";
        // Ten digits, one more than the product's nine places in the code.
        QTest::newRow("produto longo") << g + QStringList({"--produto", "1234567890"})
                                       << "Valor inválido para --produto";
        // The code has two places for the pieces, so 99 is the most that fits.
        QTest::newRow("peças demais") << g + QStringList({"--pecas", "100"}) << "Valor inválido para --pecas";
        // The first number alone is valid, with ten digits. The second would be 10000000000, with
        // eleven, so the whole range has to be checked before sending starts.
        QTest::newRow("pré-etiquetas esgotadas")
            << g + QStringList({"--pre-etiqueta-inicial", "9999999999", "--quantidade", "2"})
            << "passariam de 10 dígitos";
        QTest::newRow("texto de fim sem valor") << g + QStringList({"--fim"}) << "exige um valor";
        QTest::newRow("arquivo ausente") << l + QStringList({"--arquivo", "/nao/existe.txt"})
                                         << "Não foi possível ler o arquivo";
    }

    void ArgumentosInvalidos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        // Status 2 means that the arguments were refused, as opposed to 1 for a channel that can't
        // be opened.
        ConferirRecusa(Programa(), argumentos, 2, mensagem);
    }

    void SemCanal_saiComUm_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("balança") << QStringList({"balanca", "--serial", "/nao/existe/tty"})
                                 << "não foi possível abrir a porta serial /nao/existe/tty";
        QTest::newRow("leitor") << QStringList({"leitor", "--serial", "/nao/existe/tty", "--gerar"})
                                << "não foi possível abrir a porta serial /nao/existe/tty";
        // The port is missing here because it is known only at run time; the test adds it.
        QTest::newRow("porta ocupada") << QStringList({"balanca", "--porta"}) << "não foi possível escutar";
    }

    void SemCanal_saiComUm()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        // Holds a free port chosen by the system for the length of the test, on the local address
        // the simulator uses. It listens in the other rows too, where it has no effect.
        QTcpServer ocupante;
        QVERIFY(ocupante.listen(QHostAddress::LocalHost));
        if (argumentos.endsWith("--porta"))
            argumentos.append(QString::number(ocupante.serverPort()));
        ConferirRecusa(Programa(), argumentos, 1, mensagem);
    }

    void Balanca_serial_enviaQuadros_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QStringList>("quadros");
        // Unstable values climb towards the weight: frame n shows 20500 less 20500 / (n + 1), with
        // the fraction of the division dropped. The first is 20500 - 10250 = 10250 and the fifth
        // 20500 - 3416 = 17084. After five of them the full weight repeats as stable.
        QTest::newRow("padrão: cinco instáveis e o peso estável")
            << QStringList({"--quantidade", "7"})
            << QStringList({"<STX>O010250<ETX>", "<STX>O013667<ETX>", "<STX>O015375<ETX>", "<STX>O016400<ETX>",
                            "<STX>O017084<ETX>", "<STX>E020500<ETX>", "<STX>E020500<ETX>"});
        QTest::newRow("sem oscilação") << QStringList({"--oscilar", "0", "--quantidade", "2"})
                                       << Repetir("<STX>E020500<ETX>", 2);
        // --nunca-estavel outweighs --oscilar 1: the values keep climbing past the first frame and
        // stay marked as unstable.
        QTest::newRow("nunca estável") << QStringList({"--nunca-estavel", "--oscilar", "1", "--quantidade", "4"})
                                       << QStringList({"<STX>O010250<ETX>", "<STX>O013667<ETX>",
                                                       "<STX>O015375<ETX>", "<STX>O016400<ETX>"});
        // Each frame opens a new weighing and the climb starts over, so the first value, half the
        // weight, repeats and the stable one isn't reached. This row's --pesagem comes after the
        // one the test gives, and the later one counts.
        QTest::newRow("pesagem nova a cada quadro")
            << QStringList({"--pesagem", "0", "--oscilar", "2", "--quantidade", "3"})
            << Repetir("<STX>O010250<ETX>", 3);
        // Half of 9990 grams is 4995, which with two decimals rounds to 5.00 and fills five places
        // as 00500; cutting the digits off would give 00499. Code 0 for the start means no start
        // byte at all, and 13 ends the frame with CR.
        QTest::newRow("layout do quadro")
            << QStringList({"--gramas", "9990", "--oscilar", "1", "--decimais", "2", "--tamanho-peso", "5",
                            "--caractere-estavel", "S", "--caractere-instavel", "U", "--inicio", "0", "--fim",
                            "13", "--quantidade", "3", "--baud", "4800"})
            << QStringList({"U00500<CR>", "S00999<CR>", "S00999<CR>"});
        // The number at the front counts weighings, not frames, so it stays at 001 while the same
        // weighing lasts.
        QTest::newRow("sequência numa pesagem") << QStringList({"--protocolo", "sequencia", "--quantidade", "3"})
                                                << Repetir("<STX>001 020500<ETX>", 3);
        // With a new weighing for each frame the number goes up every time.
        QTest::newRow("sequência com pesagens novas")
            << QStringList({"--protocolo", "sequencia", "--pesagem", "0", "--gramas", "1250", "--quantidade", "3"})
            << QStringList({"<STX>001 001250<ETX>", "<STX>002 001250<ETX>", "<STX>003 001250<ETX>"});
        // Unstable weights have a U in front and are padded with spaces, stable ones are padded
        // with zeros. Here 13667 grams shows as 13.67.
        QTest::newRow("colchetes") << QStringList({"--protocolo", "colchetes", "--oscilar", "2", "--quantidade", "4"})
                                   << QStringList({"<STX>[U 10.25]<ETX>", "<STX>[U 13.67]<ETX>",
                                                   "<STX>[0020.50]<ETX>", "<STX>[0020.50]<ETX>"});
        // NUL is written as <NUL> because a program argument can't contain that byte. The start
        // and end bytes are still added around the given content.
        QTest::newRow("quadro fixo") << QStringList({"--quadro", "E<NUL>X 05", "--quantidade", "2"})
                                     << Repetir("<STX>E<NUL>X 05<ETX>", 2);
        // Half of 1250 grams is 0.625 with three decimals. The width of 7 covers the padding and
        // the point but not the U: two spaces and five characters.
        QTest::newRow("colchetes com outro layout")
            << QStringList({"--protocolo", "colchetes", "--gramas", "1250", "--oscilar", "1", "--decimais", "3",
                            "--tamanho-peso", "7", "--inicio", "0", "--fim", "13", "--quantidade", "2"})
            << QStringList({"[U  0.625]<CR>", "[0001.250]<CR>"});
    }

    void Balanca_serial_enviaQuadros()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QStringList, quadros);
        TParSerial par;
        // QSKIP returns from the current function only, so the check stays in the test itself.
        if (!par.pronto)
            QSKIP("socat não criou o par de pseudoterminais");
        // The long --pesagem keeps all the frames in one weighing however slow the machine is. The
        // row's arguments come last so that they can replace it.
        ConferirEnvioSerial(par,
                            QStringList({"balanca", "--serial", par.Dispositivo(), "--pesagem", "600000"})
                                + ArgumentosRapidos + argumentos,
                            quadros);
    }

    void Balanca_sinal_encerraComZero_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void Balanca_sinal_encerraComZero()
    {
        QFETCH(int, sinal);
        TParSerial par;
        if (!par.pronto)
            QSKIP("socat não criou o par de pseudoterminais");
        QProcess p;
        // No --quantidade, so the scale keeps sending until the signal arrives.
        p.start(Programa(), QStringList({"balanca", "--serial", par.Dispositivo()}) + ArgumentosRapidos);
        QString saida;
        // The macro evaluates its expression again and again. Each time, the comma operator first
        // adds the new output and then looks for the stable frame, so the signal goes out after
        // the first six frames have been printed.
        QTRY_VERIFY_WITH_TIMEOUT((saida += QString::fromUtf8(p.readAllStandardOutput()),
                                  saida.contains("<STX>E020500<ETX>")),
                                 Espera);
        ::kill(static_cast<pid_t>(p.processId()), sinal);
        QVERIFY(EsperarFim(p));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // Adds what was printed between the last read and the exit. Without it the list would be
        // shorter than the bytes received.
        const QStringList quadros = Linhas((saida + QString::fromUtf8(p.readAllStandardOutput())).toUtf8());
        // The signal may come several frames late, so the total isn't fixed; only the first six
        // are compared by value.
        QVERIFY(quadros.size() > 5);
        QCOMPARE(quadros.mid(0, 6), QStringList({"<STX>O010250<ETX>", "<STX>O013667<ETX>", "<STX>O015375<ETX>",
                                                 "<STX>O016400<ETX>", "<STX>O017084<ETX>", "<STX>E020500<ETX>"}));
        QTRY_VERIFY_WITH_TIMEOUT(par.recebido.size() >= Bytes(quadros).size(), Espera);
        QCOMPARE(par.recebido, Bytes(quadros));
    }

    void Balanca_rede_enviaATodoCliente()
    {
        QProcess p;
        // With the long --pesagem, the frames after the two unstable ones are all the same stable
        // frame, which the checks on the second client rely on.
        p.start(Programa(), QStringList({"balanca", "--porta", "0", "--oscilar", "2", "--pesagem", "600000"})
                                + ArgumentosRapidos);
        const quint16 porta = LerPortaEscutada(p);
        QVERIFY(porta != 0);
        QTcpSocket primeiro;
        QTcpSocket segundo;
        QByteArray recebidoPrimeiro;
        QByteArray recebidoSegundo;
        connect(&primeiro, &QTcpSocket::readyRead, this, [&] { recebidoPrimeiro += primeiro.readAll(); });
        connect(&segundo, &QTcpSocket::readyRead, this, [&] { recebidoSegundo += segundo.readAll(); });
        primeiro.connectToHost(QHostAddress::LocalHost, porta);
        const QByteArray inicio = Bytes({"<STX>O010250<ETX>", "<STX>O013667<ETX>", "<STX>E020500<ETX>"});
        // Waiting for the stable frame before the second client connects means that client should
        // see stable frames alone.
        QTRY_VERIFY_WITH_TIMEOUT(recebidoPrimeiro.size() >= inicio.size(), Espera);
        QCOMPARE(recebidoPrimeiro.left(inicio.size()), inicio);
        segundo.connectToHost(QHostAddress::LocalHost, porta);
        const QByteArray estavel = Bytes("<STX>E020500<ETX>");
        QTRY_VERIFY_WITH_TIMEOUT(recebidoSegundo.size() >= 2 * estavel.size(), Espera);
        // Stops the scale while both clients are still connected, so the closing of their
        // connections is tested as well.
        p.terminate();
        QVERIFY(EsperarFim(p));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        // A socket becomes unconnected after the other side's data has arrived, so from here on
        // nothing more can come in.
        QTRY_VERIFY_WITH_TIMEOUT(primeiro.state() == QAbstractSocket::UnconnectedState
                                     && segundo.state() == QAbstractSocket::UnconnectedState,
                                 Espera);
        // Picks up bytes that were left in the socket without a readyRead of their own.
        recebidoPrimeiro += primeiro.readAll();
        recebidoSegundo += segundo.readAll();
        const QStringList impressos = Linhas(p.readAllStandardOutput());
        // The first client must have everything that was printed, so the scale may not send or
        // print a frame before somebody connects.
        QCOMPARE(recebidoPrimeiro, Bytes(impressos));
        QVERIFY(recebidoSegundo.startsWith(estavel));
        // The second client's bytes must be the tail of the first one's: same frames, none skipped
        // after it joined.
        QVERIFY(recebidoPrimeiro.endsWith(recebidoSegundo));
        // A stable frame is nine bytes long, so a remainder would mean that a frame was cut.
        QCOMPARE(recebidoSegundo.size() % estavel.size(), 0);
    }

    void Balanca_rede_quantidade_encerraAsConexoes()
    {
        QProcess p;
        p.start(Programa(), QStringList({"balanca", "--porta", "0", "--protocolo", "colchetes", "--oscilar", "1",
                                         "--quantidade", "3"})
                                + ArgumentosRapidos);
        const quint16 porta = LerPortaEscutada(p);
        QVERIFY(porta != 0);
        QTcpSocket estacao;
        QByteArray recebido;
        connect(&estacao, &QTcpSocket::readyRead, this, [&] { recebido += estacao.readAll(); });
        estacao.connectToHost(QHostAddress::LocalHost, porta);
        // The scale ends by itself after three frames. The client must still get all of them, so
        // they have to be sent before the process closes the connection.
        QVERIFY(EsperarFim(p));
        QCOMPARE(p.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(estacao.state() == QAbstractSocket::UnconnectedState, Espera);
        recebido += estacao.readAll();
        const QStringList quadros{"<STX>[U 10.25]<ETX>", "<STX>[0020.50]<ETX>", "<STX>[0020.50]<ETX>"};
        QCOMPARE(recebido, Bytes(quadros));
        QCOMPARE(Linhas(p.readAllStandardOutput()), quadros);
    }

    void Leitor_enviaCodigos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("codigos");
        // An empty second column means that the test creates no file and passes no --arquivo.
        QTest::newRow("gerados") << QStringList({"--gerar", "--quantidade", "3"}) << QString()
                                 << CodigosGerados(1001, 3);
        QTest::newRow("vinte gerados por padrão") << QStringList({"--gerar"}) << QString() << CodigosGerados(1001, 20);
        // Short values are padded with zeros to their places: 77 becomes 0000000077 and 7 pieces
        // become 07. In this mode --inicio and --fim take text with markers, while the scale takes
        // byte codes.
        QTest::newRow("gerados com opções")
            << QStringList({"--gerar", "--quantidade", "2", "--pre-etiqueta-inicial", "77", "--produto", "987654321",
                            "--pecas", "7", "--inicio", "<STX>", "--fim", "<ETX>", "--baud", "19200"})
            << QString()
            << QStringList({"<STX>9876543210000000077R1007%<ETX>", "<STX>9876543210000000078R1007%<ETX>"});
        // The line ends of the file, CR LF or LF, are dropped and the default CR LF is sent
        // instead, and the blank line is skipped. The second code has 24 characters, one fewer
        // than a generated one, and goes out unchanged: codes from a file are not checked for
        // length.
        QTest::newRow("arquivo") << QStringList() << "0000123450000001005R1002%\r\n\n000012345000000100R1002%\n"
                                 << QStringList({"0000123450000001005R1002%<CR><LF>",
                                                 "000012345000000100R1002%<CR><LF>"});
        // --quantidade 1 stops after the first of the two lines.
        QTest::newRow("arquivo sem fim, com quantidade") << QStringList({"--quantidade", "1", "--fim", ""})
                                                         << "codigo A\ncodigo B\n" << QStringList({"codigo A"});
    }

    void Leitor_enviaCodigos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, arquivo);
        QFETCH(QStringList, codigos);
        QTemporaryDir pasta;
        // The file lives in pasta, which belongs to the test function and so outlasts the
        // simulator's run.
        if (!arquivo.isEmpty())
            argumentos += QStringList({"--arquivo", EscreverArquivo(pasta, "codigos.txt", arquivo)});
        TParSerial par;
        if (!par.pronto)
            QSKIP("socat não criou o par de pseudoterminais");
        ConferirEnvioSerial(par, QStringList({"leitor", "--serial", par.Dispositivo()}) + ArgumentosRapidos + argumentos,
                            codigos);
    }

    void Leitor_codigoGeradoTemVinteECincoCaracteres()
    {
        TParSerial par;
        if (!par.pronto)
            QSKIP("socat não criou o par de pseudoterminais");
        QProcess p;
        p.start(Programa(), QStringList({"leitor", "--serial", par.Dispositivo(), "--gerar", "--quantidade", "1",
                                         "--pre-etiqueta-inicial", "4321", "--produto", "5", "--pecas", "12"}));
        QVERIFY(EsperarFim(p));
        QCOMPARE(p.exitCode(), 0);
        // Waits for the default line end, so the code before it is complete and chopped(2) has two
        // bytes to remove.
        QTRY_VERIFY_WITH_TIMEOUT(par.recebido.endsWith("\r\n"), Espera);
        const QByteArray codigo = par.recebido.chopped(2);
        // The whole code here is 0000000050000004321R1012%: nine digits of product, ten of the
        // pre-label number, R1, one more character, two digits of pieces and the percent sign. The
        // character at index 21 is covered by the length alone.
        QCOMPARE(codigo.size(), 25);
        QCOMPARE(codigo.mid(0, 9), QByteArray("000000005"));
        QCOMPARE(codigo.mid(9, 10), QByteArray("0000004321"));
        QCOMPARE(codigo.mid(19, 2), QByteArray("R1"));
        QCOMPARE(codigo.mid(22, 2), QByteArray("12"));
        QCOMPARE(codigo.mid(24, 1), QByteArray("%"));
    }
};

// As the test class is defined in this .cpp file, its moc output has to be included at the end.
QTEST_MAIN(TTesteSimuladorPeriferico)
#include "teste_simulador_periferico.moc"
