// The conveyor simulator run as a program against a station played by the test over loopback TCP:
// the texts it sends, what it prints, its waits and its exit status.
#include "programa_teste.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds letters outside ASCII on purpose of the comparison: it travels as Latin-1 and is expected
// back on standard output as UTF-8.
const QString Ok = "200: Transação OK";
const QString CaixaNaoExiste = "400: ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)";
QString Programa()
{
    return QCoreApplication::applicationDirPath() + "/simulador_esteira";
}

// The station's side of a Torfresma line: takes each received text whole and answers it with the
// answer of its position; an empty answer (or none) leaves the box unanswered.
class TEstacaoFalsa : public QObject {
public:
    // The answers are fixed at construction and chosen by the count of texts received, across all
    // connections.
    explicit TEstacaoFalsa(const QStringList& respostas) : respostas(respostas)
    {
        connect(&servidor, &QTcpServer::newConnection, this, &TEstacaoFalsa::AoConectar);
    }

    // Port 0 lets the system pick a free port, which Porta then returns. A test that must know the
    // port beforehand passes its own.
    bool Escutar(quint16 porta = 0) { return servidor.listen(QHostAddress::LocalHost, porta); }
    quint16 Porta() const { return servidor.serverPort(); }

    QStringList recebidas;

private:
    void AoConectar()
    {
        // The socket is a child of the server, so it is deleted with it and needs no deletion
        // here.
        QTcpSocket* s = servidor.nextPendingConnection();
        connect(s, &QTcpSocket::readyRead, this, [this, s] { Responder(s); });
    }

    void Responder(QTcpSocket* s)
    {
        // Counts each readyRead as one text, which suits a simulator that waits for the answer
        // before sending the next one. The text is recorded before its position is taken: the
        // second text gives i = 1 and is answered with respostas[1].
        recebidas.append(QString::fromLatin1(s->readAll()));
        const qsizetype i = recebidas.size() - 1;
        if (i < respostas.size() && !respostas[i].isEmpty())
            s->write(respostas[i].toLatin1());
    }

    QStringList respostas;
    QTcpServer servidor;
};

// The server closes on return, which frees the port for the caller. Another process may take it in
// between, so the tests that use it skip when that happens.
quint16 PortaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QStringList Caixas(qint64 primeira, int quantidade)
{
    QStringList caixas;
    for (int i = 0; i < quantidade; ++i)
        caixas.append(QString("000012345%1R1002%20500g").arg(primeira + i, 10, 10, QChar('0')));
    return caixas;
}

// The second answer is an error whenever there is more than one box, so these runs also show that
// a refused box neither stops the program nor changes its exit status. Three boxes get OK, error,
// OK.
QStringList RespostasDaEstacao(qsizetype quantidade)
{
    QStringList respostas(quantidade, Ok);
    if (quantidade > 1)
        respostas[1] = CaixaNaoExiste;
    return respostas;
}

} // namespace

class TTesteSimulador : public QObject {
    Q_OBJECT

private slots:
    // Checks that the help names both modes and the options used by the tests below.
    void Ajuda_contaAVerdade()
    {
        ConferirAjuda(Programa(), {"torfresma", "aplipack", "--host", "--porta", "--arquivo", "--gerar",
                                   "--intervalo", "--quantidade", "--tempo-resposta", "--pre-etiqueta-inicial",
                                   "--produto", "--pecas", "--gramas"});
    }

    void ArgumentosInvalidos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("mensagem");
        // Complete arguments for torfresma except for the source of the boxes; most rows add one
        // fault to them, so the message can come only from that fault.
        const QStringList t{"torfresma", "--host", "127.0.0.1", "--porta", "9101"};
        const QStringList a{"aplipack", "--porta", "9102"};
        QTest::newRow("sem modo") << QStringList() << "Informe o modo";
        QTest::newRow("modo desconhecido") << QStringList({"asuan", "--gerar"}) << "Modo desconhecido";
        QTest::newRow("sem porta") << QStringList({"torfresma", "--host", "h", "--gerar"}) << "--porta";
        // 70000 is above 65535, the highest TCP port.
        QTest::newRow("porta inválida") << QStringList({"aplipack", "--porta", "70000", "--gerar"})
                                        << "Valor inválido para --porta";
        QTest::newRow("sem host") << QStringList({"torfresma", "--porta", "9101", "--gerar"}) << "--host";
        QTest::newRow("nem arquivo nem gerar") << t << "--arquivo ARQUIVO ou --gerar";
        QTest::newRow("arquivo e gerar") << t + QStringList({"--arquivo", "x", "--gerar"})
                                         << "--arquivo ARQUIVO ou --gerar";
        QTest::newRow("opção sem valor") << t + QStringList({"--gerar", "--intervalo"}) << "exige um valor";
        QTest::newRow("intervalo negativo") << t + QStringList({"--gerar", "--intervalo", "-1"})
                                            << "Valor inválido para --intervalo";
        QTest::newRow("quantidade zero") << t + QStringList({"--gerar", "--quantidade", "0"})
                                         << "Valor inválido para --quantidade";
        // The piece count takes two digits in the text, so 99 is the most that fits.
        QTest::newRow("peças demais") << t + QStringList({"--gerar", "--pecas", "100"})
                                      << "Valor inválido para --pecas";
        QTest::newRow("produto com letra") << t + QStringList({"--gerar", "--produto", "12A45"})
                                           << "Valor inválido para --produto";
        // The comma announces a second product that is empty; the whole list is refused, not just
        // its last item.
        QTest::newRow("lista com produto vazio") << t + QStringList({"--gerar", "--produto", "12345,"})
                                                 << "Valor inválido para --produto";
        // Eleven digits, one more than the ten the number takes in the text.
        QTest::newRow("pré-etiqueta longa")
            << t + QStringList({"--gerar", "--pre-etiqueta-inicial", "12345678901"})
            << "Valor inválido para --pre-etiqueta-inicial";
        QTest::newRow("opção desconhecida") << t + QStringList({"--gerar", "--rapido"}) << "Opção desconhecida";
        QTest::newRow("geração com arquivo") << t + QStringList({"--arquivo", "x", "--pecas", "3"})
                                             << "só vale com --gerar";
        QTest::newRow("arquivo ausente") << t + QStringList({"--arquivo", "/nao/existe.txt"})
                                         << "Não foi possível ler o arquivo";
        QTest::newRow("aplipack com host") << a + QStringList({"--gerar", "--host", "h"})
                                           << "só vale no modo torfresma";
        QTest::newRow("aplipack produto longo") << a + QStringList({"--gerar", "--produto", "1234567"})
                                                << "Valor inválido para --produto";
        // 100000 g would be 100.00 kg, which no longer fits the two digits before the point, as in
        // Y20.50.
        QTest::newRow("aplipack peso grande") << a + QStringList({"--gerar", "--gramas", "100000"})
                                              << "até 99.99 kg";
        QTest::newRow("aplipack código curto")
            << a + QStringList({"--gerar", "--pre-etiqueta-inicial", "PE101"})
            << "Valor inválido para --pre-etiqueta-inicial";
        // The first code, PE99999, is valid, but the second would be PE100000, one character
        // longer. The run is refused before anything is sent.
        QTest::newRow("aplipack códigos esgotados")
            << a + QStringList({"--gerar", "--pre-etiqueta-inicial", "PE99999", "--quantidade", "2"})
            << "passariam do tamanho";
    }

    // Every refused command line must end with 2, which sets it apart from the 1 of a run with
    // unanswered boxes.
    void ArgumentosInvalidos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, mensagem);
        ConferirRecusa(Programa(), argumentos, 2, mensagem);
    }

    void Torfresma_enviaCaixasEEscreveRespostas_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("esperadas");
        // Without other options the numbers start at 1001.
        QTest::newRow("geradas") << QStringList({"--gerar", "--quantidade", "3"}) << QString()
                                 << Caixas(1001, 3);
        QTest::newRow("vinte geradas por padrão") << QStringList({"--gerar"}) << QString() << Caixas(1001, 20);
        // Short values are filled with zeros: 77 becomes 0000000077 and 7 pieces become 07 after
        // R10. The weight is written in grams as given.
        QTest::newRow("geradas com opções")
            << QStringList({"--gerar", "--quantidade", "2", "--pre-etiqueta-inicial", "77", "--produto",
                            "987654321", "--pecas", "7", "--gramas", "9990"})
            << QString()
            << QStringList({"9876543210000000077R1007%9990g", "9876543210000000078R1007%9990g"});
        // With two products the third box returns to the first one, while the number goes on
        // counting.
        QTest::newRow("produtos em rodízio")
            << QStringList({"--gerar", "--quantidade", "3", "--produto", "12345,12347"}) << QString()
            << QStringList({"0000123450000001001R1002%20500g", "0000123470000001002R1002%20500g",
                            "0000123450000001003R1002%20500g"});
        // The content mixes "\r\n", an empty line and "\n"; the line ends are cut off and the
        // empty line is not sent.
        QTest::newRow("arquivo") << QStringList() << "0000123450000001005R1002%20500g\r\n\n0000123450000001006R1001%19000g\n"
                                 << QStringList({"0000123450000001005R1002%20500g", "0000123450000001006R1001%19000g"});
        // The quantity also limits a file: the third line is never sent.
        QTest::newRow("arquivo com quantidade") << QStringList({"--quantidade", "2"})
                                                << "caixa A\ncaixa B\ncaixa C\n"
                                                << QStringList({"caixa A", "caixa B"});
    }

    // The station listens before the program starts, so the run goes straight to sending. The same
    // list of answers feeds the station and builds the expected lines, which ties each printed
    // answer to its box.
    void Torfresma_enviaCaixasEEscreveRespostas()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, arquivo);
        QFETCH(QStringList, esperadas);
        QTemporaryDir pasta;
        if (!arquivo.isEmpty())
            argumentos += QStringList({"--arquivo", EscreverArquivo(pasta, "mensagens.txt", arquivo)});
        const QStringList respostas = RespostasDaEstacao(esperadas.size());
        TEstacaoFalsa estacao(respostas);
        QVERIFY(estacao.Escutar());
        QProcess p;
        // The row's own options come last, after the address and a zero interval that keeps the
        // run short.
        p.start(Programa(), QStringList({"torfresma", "--host", "127.0.0.1", "--porta",
                                         QString::number(estacao.Porta()), "--intervalo", "0"})
                                + argumentos);
        // The station lives in this thread, so the wait has to keep the event loop running;
        // QProcess::waitForFinished would block it and no box would be answered.
        QVERIFY(EsperarFim(p));
        QCOMPARE(estacao.recebidas, esperadas);
        QStringList linhas;
        for (qsizetype i = 0; i < esperadas.size(); ++i)
            linhas.append(esperadas[i] + " -> " + respostas[i]);
        QCOMPARE(Linhas(p.readAllStandardOutput()), linhas);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // The status is 0 even though the second box got an error: an answer of any content counts
        // as answered.
        QCOMPARE(p.exitCode(), 0);
    }

    // Starts the program while nobody listens on the port and opens the station only after the
    // program says it is waiting, so the connection must come from a later attempt.
    void Torfresma_esperaAEstacaoEscutar()
    {
        const quint16 porta = PortaLivre();
        QProcess p;
        p.start(Programa(), {"torfresma", "--host", "127.0.0.1", "--porta", QString::number(porta),
                             "--gerar", "--quantidade", "1"});
        QString erros;
        // The macro evaluates its expression again and again, and each read empties the process
        // buffer, so the pieces are gathered in erros. The extra parentheses keep the comma from
        // splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT((erros += QString::fromUtf8(p.readAllStandardError()),
                                  erros.contains("aguardando a estação")),
                                 Espera);
        TEstacaoFalsa estacao({Ok});
        // On a skip the destructor of QProcess kills the program, which is still waiting for its
        // station.
        if (!estacao.Escutar(porta))
            QSKIP("outro processo tomou a porta livre");
        QVERIFY(EsperarFim(p));
        QCOMPARE(estacao.recebidas, Caixas(1001, 1));
        QCOMPARE(Linhas(p.readAllStandardOutput()), QStringList({Caixas(1001, 1)[0] + " -> " + Ok}));
        QCOMPARE(p.exitCode(), 0);
    }

    void Torfresma_semResposta_avisaESegue()
    {
        // An empty list of answers leaves all boxes unanswered.
        TEstacaoFalsa estacao({});
        QVERIFY(estacao.Escutar());
        QProcess p;
        p.start(Programa(), {"torfresma", "--host", "127.0.0.1", "--porta", QString::number(estacao.Porta()),
                             "--gerar", "--quantidade", "2", "--intervalo", "0", "--tempo-resposta", "300"});
        QVERIFY(EsperarFim(p));
        // Compared joined, because without answers between them two texts may be read at once and
        // count as one.
        QCOMPARE(estacao.recebidas.join(""), Caixas(1001, 2).join(""));
        QCOMPARE(Linhas(p.readAllStandardOutput()),
                 QStringList({Caixas(1001, 2)[0] + " -> sem resposta em 300 ms",
                              Caixas(1001, 2)[1] + " -> sem resposta em 300 ms"}));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Unanswered boxes make the status 1, yet the program goes on to the second box and ends
        // normally.
        QCOMPARE(p.exitCode(), 1);
    }

    void Torfresma_sigterm_encerraComAsCaixasRespondidas()
    {
        TEstacaoFalsa estacao({Ok});
        QVERIFY(estacao.Escutar());
        QProcess p;
        // The pause of 600000 ms is ten times Espera, so after the first answer the program is
        // surely between boxes, and only the signal can end it in time.
        p.start(Programa(), {"torfresma", "--host", "127.0.0.1", "--porta", QString::number(estacao.Porta()),
                             "--gerar", "--intervalo", "600000"});
        QString saida;
        QTRY_VERIFY_WITH_TIMEOUT((saida += QString::fromUtf8(p.readAllStandardOutput()),
                                  saida.contains(" -> " + Ok)),
                                 Espera);
        // On Unix terminate sends SIGTERM.
        p.terminate();
        QVERIFY(EsperarFim(p));
        QCOMPARE(estacao.recebidas, Caixas(1001, 1));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // The boxes never sent do not count as failures; the one sent was answered, so the status
        // is 0.
        QCOMPARE(p.exitCode(), 0);
    }

    void Aplipack_enviaMensagensAEstacaoConectada_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("esperadas");
        // The product is filled to six digits and the weight given in kilograms with two decimals:
        // 12345 and 20500 g become 012345 and 20.50. The digits of the code go up while its
        // letters stay.
        QTest::newRow("geradas") << QStringList({"--gerar", "--quantidade", "3"}) << QString()
                                 << QStringList({"ABPE01001X012345R02Y20.50", "ABPE01002X012345R02Y20.50",
                                                 "ABPE01003X012345R02Y20.50"});
        // An all-digit code counts the same way, from 1234569 to 1234570, and 9500 g gets a
        // leading zero as 09.50.
        QTest::newRow("geradas com opções")
            << QStringList({"--gerar", "--quantidade", "2", "--pre-etiqueta-inicial", "1234569", "--produto",
                            "123456", "--pecas", "12", "--gramas", "9500"})
            << QString() << QStringList({"AB1234569X123456R12Y09.50", "AB1234570X123456R12Y09.50"});
        // Lines from a file go out as they are, even one without the layout of a box.
        QTest::newRow("arquivo") << QStringList() << "AB1234567X123456R02Y12.50\nNO LEIDO\n"
                                 << QStringList({"AB1234567X123456R02Y12.50", "NO LEIDO"});
    }

    // The roles are turned round from torfresma: here the program listens and the test connects as
    // the station, so the port must be chosen beforehand.
    void Aplipack_enviaMensagensAEstacaoConectada()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, arquivo);
        QFETCH(QStringList, esperadas);
        QTemporaryDir pasta;
        if (!arquivo.isEmpty())
            argumentos += QStringList({"--arquivo", EscreverArquivo(pasta, "mensagens.txt", arquivo)});
        const quint16 porta = PortaLivre();
        QProcess p;
        p.start(Programa(), QStringList({"aplipack", "--porta", QString::number(porta), "--intervalo", "50"})
                                + argumentos);
        QString erros;
        // Also stops waiting when the program has ended, which is what happens if it cannot
        // listen; the next check then tells a taken port from a real failure.
        QTRY_VERIFY_WITH_TIMEOUT((erros += QString::fromUtf8(p.readAllStandardError()),
                                  erros.contains("aguardando a estação") || p.state() == QProcess::NotRunning),
                                 Espera);
        if (erros.contains("não foi possível escutar"))
            QSKIP("outro processo tomou a porta livre");
        QTcpSocket estacao;
        QByteArray recebido;
        connect(&estacao, &QTcpSocket::readyRead, this, [&] { recebido += estacao.readAll(); });
        estacao.connectToHost(QHostAddress::LocalHost, porta);
        QVERIFY(EsperarFim(p));
        // The far side closing the connection marks the end of the data, so the last read below
        // finds whatever no readyRead has delivered.
        QTRY_VERIFY_WITH_TIMEOUT(estacao.state() == QAbstractSocket::UnconnectedState, Espera);
        recebido += estacao.readAll();
        // Compared joined, since TCP keeps no borders between messages and nothing separates them
        // on the wire.
        QCOMPARE(QString::fromLatin1(recebido), esperadas.join(""));
        QCOMPARE(Linhas(p.readAllStandardOutput()), esperadas);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }
};

// Supplies main, with the application object and event loop that sockets and processes need. The
// class is declared in a .cpp file, so the code moc generates for it has to be included here.
QTEST_MAIN(TTesteSimulador)
#include "teste_simulador.moc"
