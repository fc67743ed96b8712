// The PLC simulator run as a program against a station played by the test as a Modbus TCP client
// over loopback: the DSR and DTR handshake, the box in the data tags, what it prints, the tag map
// it reads or writes, its waits, its signals and its exit status.
#include "programa_teste.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <modbus.h>

namespace {

// One register per character, which makes 32 the longest box. A nine-digit product, a ten-digit
// number and six digits of grams reach it exactly: 9 + 10 + 5 + 1 + 6 + 1.
constexpr int QuantidadeDados = 32;
// A valid map with the default registers, for the rows whose fault lies elsewhere or is added to
// it.
const QString MapaPadrao = "ASUAN.DSR = 0\nASUAN.DTR = 1\nASUAN.DADOS = 10\n";

QString Programa()
{
    return QCoreApplication::applicationDirPath() + "/simulador_clp";
}

// The port is free again once the server closes on return, so the simulator can listen on it.
quint16 PortaLivre()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

// Consecutivos(10) gives registers 10 to 41.
QList<int> Consecutivos(int primeiro)
{
    QList<int> registradores;
    for (int i = 0; i < QuantidadeDados; ++i)
        registradores.append(primeiro + i);
    return registradores;
}

// The registers where the station finds the PLC's tags.
struct TTags {
    // The defaults are the registers the simulator uses when no map is given, so TTags() serves
    // the tests that run without one. Tests with a map of their own fill in other numbers.
    int dsr = 0;
    int dtr = 1;
    QList<int> dados = Consecutivos(10);
};

QStringList Caixas(qint64 primeira, int quantidade)
{
    QStringList caixas;
    // 1001 gives 0000123450000001001R1002%20500g. The number is padded to ten digits, and "%20"
    // stays as text because arg fills only the lowest-numbered marker.
    for (int i = 0; i < quantidade; ++i)
        caixas.append(QString("000012345%1R1002%20500g").arg(primeira + i, 10, 10, QChar('0')));
    return caixas;
}

// The lines printed for a box the station took and finished; "[N us]" stands for its time.
QStringList LinhasAtendida(const QString& caixa)
{
    // The first line is printed as the box is offered, the second once DSR has gone to 0 and back
    // to 1.
    return {caixa + " -> DTR 1", caixa + " -> DSR 1 [N us]"};
}

QStringList LinhasAtendidas(const QStringList& caixas)
{
    QStringList linhas;
    for (const QString& caixa : caixas)
        linhas += LinhasAtendida(caixa);
    return linhas;
}

// LINHAS are ESPERADAS, each "[N us]" in them matching any time.
void ConferirLinhas(const QStringList& linhas, const QStringList& esperadas)
{
    // Ends the check on different sizes, so the index below stays within both lists.
    QCOMPARE(linhas.size(), esperadas.size());
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        const QString padrao = QRegularExpression::escape(esperadas[i]).replace("N\\ us", "[0-9]+\\ us");
        QVERIFY2(QRegularExpression("^" + padrao + "$").match(linhas[i]).hasMatch(),
                 qPrintable(linhas[i] + " <> " + esperadas[i]));
    }
}

// Waits until CONDICAO holds, running the event loop meanwhile, at most Espera; whether it held.
bool Aguardar(const std::function<bool()>& condicao)
{
    const QDeadlineTimer prazo(Espera);
    // The condition is tried before the deadline is looked at, so it is tested at least once, and
    // once more after the last pause.
    while (!condicao()) {
        if (prazo.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// The simulator running on a free port, with what it has printed so far.
class TSimulador {
public:
    // porta is declared before processo and so has its value when the program starts. The short
    // interval of 10 ms keeps runs quick. If a test stops early, destroying processo kills the
    // program.
    explicit TSimulador(const QStringList& argumentos) : porta(PortaLivre())
    {
        processo.start(Programa(), QStringList({"--porta", QString::number(porta), "--intervalo", "10"})
                                       + argumentos);
    }

    // Waits until it has printed LINHA; whether it did.
    bool AguardarLinha(const QString& linha)
    {
        // Looks for a whole line; one that has arrived only in part does not match until a later
        // call has the rest.
        return Aguardar([&] { return Impressas().contains(linha); });
    }

    // Waits for its end: its exit status, or -1 when it did not end normally.
    int AguardarFim()
    {
        // No exit status is negative, so -1 cannot be mistaken for one a test expects.
        if (!EsperarFim(processo) || processo.exitStatus() != QProcess::NormalExit)
            return -1;
        return processo.exitCode();
    }

    QStringList Impressas()
    {
        // Each read empties the process buffer, so all output is kept in saida and split anew on
        // each call. This way a line or a character cut between two reads is joined again.
        saida += processo.readAllStandardOutput();
        return Linhas(saida);
    }

    const quint16 porta;
    // Open to the tests, which send signals to the program and read its standard error.
    QProcess processo;

private:
    QByteArray saida;
};

// The station's end of the link, a Modbus TCP client of the simulator as the station's tag library
// is: each tag read or written by itself.
class TEstacao {
public:
    // Only creates the context; no connection exists until Conectar succeeds.
    explicit TEstacao(quint16 porta) : contexto(modbus_new_tcp("127.0.0.1", porta)) {}

    ~TEstacao()
    {
        // Closes before freeing, as modbus_free releases the context without closing its
        // connection.
        modbus_close(contexto);
        modbus_free(contexto);
    }

    // Connects, trying again while the simulator does not listen yet; whether it connected.
    bool Conectar()
    {
        // The simulator may still be starting, so a refused connection is tried again until Espera
        // runs out.
        return Aguardar([this] { return modbus_connect(contexto) == 0; });
    }

    // The tag's value; -1 when it could not be read.
    int Ler(int registrador)
    {
        uint16_t valor = 0;
        // The call returns the number of registers read. A register holds 0 to 65535, so -1 stands
        // apart from any value.
        return modbus_read_registers(contexto, registrador, 1, &valor) == 1 ? valor : -1;
    }

    bool Escrever(int registrador, int valor)
    {
        return modbus_write_register(contexto, registrador, valor) == 1;
    }

    // The box as the station joins it: the character of each data tag's code, a 0 adding nothing.
    QString LerCaixa(const TTags& tags)
    {
        QString caixa;
        for (const int registrador : tags.dados) {
            // Skips zeros instead of stopping at the first, so characters left behind after a 0
            // still show up in the result. A failed read, -1, adds nothing either.
            if (const int codigo = Ler(registrador); codigo > 0)
                caixa += QChar(codigo);
        }
        return caixa;
    }

    // Says it is ready and waits until the PLC offers CAIXA: DTR 1 with the box in the data tags.
    bool AguardarCaixa(const TTags& tags, const QString& caixa)
    {
        // The data is read only once DTR is 1, and the whole box must match, so a box that is
        // still the previous one keeps the wait going.
        return Escrever(tags.dsr, 1)
               && Aguardar([&] { return Ler(tags.dtr) == 1 && LerCaixa(tags) == caixa; });
    }

    // Takes the box offered as the station does (DSR 0, DTR 0); whether the writes went through.
    bool Retirar(const TTags& tags)
    {
        // DSR 0 tells the simulator the box was taken; DTR 0 then clears the offer, so the next
        // DTR 1 can only come from a new box.
        return Escrever(tags.dsr, 0) && Escrever(tags.dtr, 0);
    }

    // Takes CAIXA once offered and finishes it (DSR 1).
    void Atender(const TTags& tags, const QString& caixa)
    {
        // A failed check returns from this method alone, so a caller that loops has to ask
        // QTest::currentTestFailed before going on.
        QVERIFY2(AguardarCaixa(tags, caixa), qPrintable(caixa + " não veio; veio " + LerCaixa(tags)));
        QVERIFY(Retirar(tags));
        QVERIFY(Escrever(tags.dsr, 1));
    }

private:
    modbus_t* contexto;
};

// Runs the simulator with ARGUMENTOS and plays the station on TAGS: it offers CAIXAS in order,
// each taken and finished, prints their lines and ends with 0 after the last.
void ConferirCiclo(const QStringList& argumentos, const TTags& tags, const QStringList& caixas)
{
    // The simulator is declared first and so destroyed last, after the station has closed its
    // connection.
    TSimulador simulador(argumentos);
    TEstacao estacao(simulador.porta);
    QVERIFY(estacao.Conectar());
    for (const QString& caixa : caixas) {
        estacao.Atender(tags, caixa);
        // Stops at the first box that went wrong; otherwise each later one would wait its full
        // time too.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(simulador.AguardarFim(), 0);
    ConferirLinhas(simulador.Impressas(), LinhasAtendidas(caixas));
}

// The lines of the map file at CAMINHO that are not comments.
QStringList LinhasMapa(const QString& caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    QStringList linhas = Linhas(arquivo.readAll());
    linhas.removeIf([](const QString& linha) { return linha.startsWith('#'); });
    return linhas;
}

} // namespace

// Lets TTags be the type of a column in the data tables.
Q_DECLARE_METATYPE(TTags)

class TTesteSimuladorClp : public QObject {
    Q_OBJECT

private slots:
    // The help must state the defaults the tests rely on, among them the registers: 32 data tags
    // from 10 end at 41.
    void Ajuda_contaAVerdade()
    {
        ConferirAjuda(Programa(),
                      {"--porta", "--arquivo", "--gerar", "--mapa", "--tag-dsr", "--tag-dtr", "--tag-dados",
                       "--intervalo", "--quantidade", "--espera-dsr", "--pre-etiqueta-inicial", "--produto",
                       "--pecas", "--gramas", "127.0.0.1:P", "Modbus TCP", "ASUAN.DSR = 0", "ASUAN.DTR = 1",
                       "ASUAN.DADOS = 10", "ASUAN.DADOS[0] a ASUAN.DADOS[31], registradores 10 a 41",
                       "\"<caixa> -> DTR 1\"", "\"<caixa> -> DSR 1 [N us]\"", "\"<caixa> -> sem resposta\"",
                       "0000123450000001001R1002%20500g", "padrão 30000", "padrão 1000", "BASE[i]",
                       "--zero-unico", "--caixa-vazia", "--excecao-a-cada", "--fechar-na-escrita-dsr",
                       "--desligar-na-caixa", "\"(vazia)\""});
    }

    void ArgumentosInvalidos_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("mapa");
        QTest::addColumn<QString>("mensagem");
        // p has only the port and g also the source of the boxes, so each row adds a single fault.
        // An empty arquivo or mapa means no such file is written.
        const QStringList p{"--porta", "9105"};
        const QStringList g = p + QStringList{"--gerar"};
        const QString nada;
        QTest::newRow("sem porta") << QStringList({"--gerar"}) << nada << nada << "Informe a porta";
        QTest::newRow("porta zero") << QStringList({"--porta", "0", "--gerar"}) << nada << nada
                                    << "Valor inválido para --porta";
        QTest::newRow("nem arquivo nem gerar") << p << nada << nada << "--arquivo ARQUIVO ou --gerar";
        QTest::newRow("arquivo e gerar") << g << "caixa\n" << nada << "--arquivo ARQUIVO ou --gerar";
        QTest::newRow("opção sem valor") << g + QStringList({"--espera-dsr"}) << nada << nada << "exige um valor";
        QTest::newRow("espera zero") << g + QStringList({"--espera-dsr", "0"}) << nada << nada
                                     << "Valor inválido para --espera-dsr";
        QTest::newRow("intervalo negativo") << g + QStringList({"--intervalo", "-1"}) << nada << nada
                                            << "Valor inválido para --intervalo";
        QTest::newRow("quantidade zero") << g + QStringList({"--quantidade", "0"}) << nada << nada
                                         << "Valor inválido para --quantidade";
        QTest::newRow("produto longo") << g + QStringList({"--produto", "1234567890"}) << nada << nada
                                       << "Valor inválido para --produto";
        QTest::newRow("peças demais") << g + QStringList({"--pecas", "100"}) << nada << nada
                                      << "Valor inválido para --pecas";
        // Seven digits of grams would make the box 9 + 10 + 5 + 1 + 7 + 1 = 33 characters, one
        // more than there are data tags.
        QTest::newRow("gramas demais para 32 caracteres") << g + QStringList({"--gramas", "1000000"}) << nada
                                                          << nada << "Valor inválido para --gramas";
        // 9999999999 is the last number with ten digits; the second box would need eleven.
        QTest::newRow("pré-etiquetas esgotadas")
            << g + QStringList({"--pre-etiqueta-inicial", "9999999999", "--quantidade", "2"}) << nada << nada
            << "passariam de 10 dígitos";
        QTest::newRow("geração com arquivo") << p + QStringList({"--pecas", "3"}) << "caixa\n" << nada
                                             << "só vale com --gerar";
        QTest::newRow("tag sem mapa") << g + QStringList({"--tag-dsr", "L2.DSR"}) << nada << nada
                                      << "só vale com --mapa";
        // A valid map is given here because without one the option would already be refused, with
        // the message of the row above.
        QTest::newRow("nome de tag com igual") << g + QStringList({"--tag-dtr", "A=B"}) << nada << MapaPadrao
                                               << "Valor inválido para --tag-dtr";
        QTest::newRow("opção desconhecida") << g + QStringList({"--rapido"}) << nada << nada << "Opção desconhecida";
        QTest::newRow("arquivo ausente") << p + QStringList({"--arquivo", "/nao/existe.txt"}) << nada << nada
                                         << "Não foi possível ler o arquivo";
        // This line has 33 characters, one too many for the tags.
        QTest::newRow("caixa longa no arquivo") << p << "000012345000000100100R1002%20500g\n" << nada
                                                << "não cabe nas tags de dados";
        // The euro sign has no code in Latin-1, so this short line is refused for its content and
        // not for its length.
        QTest::newRow("caixa fora do Latin-1") << p << "CAIXA €\n" << nada << "não cabe nas tags de dados";
        // The file has one box, so the empty one could come second at the latest; place 3 would
        // leave a gap.
        QTest::newRow("caixa vazia depois das outras") << p + QStringList({"--caixa-vazia", "3"}) << "A\n" << nada
                                                       << "Valor inválido para --caixa-vazia: 3 (há 1 caixas)";
        QTest::newRow("exceção a cada zero") << g + QStringList({"--excecao-a-cada", "0"}) << nada << nada
                                             << "Valor inválido para --excecao-a-cada";
        QTest::newRow("mapa que é uma pasta") << g + QStringList({"--mapa", "/"}) << nada << nada
                                              << "O mapa de tags \"/\" não é um arquivo";
        // The map does not exist, so the simulator tries to write it and fails for want of the
        // folder.
        QTest::newRow("mapa sem pasta") << g + QStringList({"--mapa", "/nao/existe/clp.tags"}) << nada << nada
                                        << "Não foi possível escrever o mapa de tags";
        QTest::newRow("linha sem igual") << g << nada << "# mapa\nASUAN.DSR 0\n" << "linha 2: falta \"=\"";
        // 65536 is one above the highest register, 65535.
        QTest::newRow("registrador grande") << g << nada << "ASUAN.DSR = 65536\n" << "linha 1: registro \"65536\"";
        // The added line differs from the first tag only in case, so names are compared without
        // regard to it.
        QTest::newRow("tag repetida") << g << nada << MapaPadrao + "asuan.dsr = 5\n" << "já foi dada";
        QTest::newRow("tag ausente") << g << nada << "ASUAN.DSR = 0\nASUAN.DADOS = 10\n"
                                     << "A tag ASUAN.DTR não está no mapa";
        QTest::newRow("tag de texto") << g << nada << "ASUAN.DSR = 0\nASUAN.DTR = 1, texto, 2\nASUAN.DADOS = 10\n"
                                      << "A tag ASUAN.DTR do mapa";
        // The data tags follow on from 65530: DADOS[5] gets 65535, the last register, and DADOS[6]
        // has none left.
        QTest::newRow("dados depois do último registrador")
            << g << nada << "ASUAN.DSR = 0\nASUAN.DTR = 1\nASUAN.DADOS = 65530\n"
            << "A tag ASUAN.DADOS[6] não está no mapa";
        // DADOS[0] would share register 1 with DTR.
        QTest::newRow("dados sobre o DTR") << g << nada << "ASUAN.DSR = 0\nASUAN.DTR = 1\nASUAN.DADOS = 1\n"
                                           << "no mesmo registrador";
    }

    void ArgumentosInvalidos()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, arquivo);
        QFETCH(QString, mapa);
        QFETCH(QString, mensagem);
        // Lives until the program has ended, as its files are removed with it.
        QTemporaryDir pasta;
        if (!arquivo.isEmpty())
            argumentos += QStringList({"--arquivo", EscreverArquivo(pasta, "caixas.txt", arquivo)});
        if (!mapa.isEmpty())
            argumentos += QStringList({"--mapa", EscreverArquivo(pasta, "clp.tags", mapa)});
        ConferirRecusa(Programa(), argumentos, 2, mensagem);
    }

    // The test holds the port itself while the simulator starts. The arguments are right, so the
    // status is 1, not the 2 of a bad command line.
    void PortaOcupada_saiComUm()
    {
        QTcpServer ocupante;
        QVERIFY(ocupante.listen(QHostAddress::LocalHost));
        ConferirRecusa(Programa(), {"--porta", QString::number(ocupante.serverPort()), "--gerar"}, 1,
                       QString("não foi possível escutar na porta %1").arg(ocupante.serverPort()));
    }

    void Ciclo_entregaCadaCaixa_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QStringList>("caixas");
        QTest::newRow("vinte geradas por padrão") << QStringList({"--gerar"}) << QString() << Caixas(1001, 20);
        // The largest values allowed make a box of exactly 32 characters, which fills every data
        // tag.
        QTest::newRow("geradas com opções, 32 caracteres")
            << QStringList({"--gerar", "--quantidade", "2", "--pre-etiqueta-inicial", "77", "--produto",
                            "987654321", "--pecas", "7", "--gramas", "999999"})
            << QString()
            << QStringList({"9876543210000000077R1007%999999g", "9876543210000000078R1007%999999g"});
        // Ç and Ã are single Latin-1 codes and take one register each. The "\r" is cut off and the
        // empty line is not offered.
        QTest::newRow("arquivo") << QStringList() << "0000123450000001005R1002%20500g\r\n\nCAIXA ÇÃO 1\n"
                                 << QStringList({"0000123450000001005R1002%20500g", "CAIXA ÇÃO 1"});
        // The quantity ends the run after the first box although the file has a second.
        QTest::newRow("arquivo com quantidade") << QStringList({"--quantidade", "1"}) << "A\nB\n"
                                                << QStringList({"A"});
    }

    void Ciclo_entregaCadaCaixa()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, arquivo);
        QFETCH(QStringList, caixas);
        QTemporaryDir pasta;
        if (!arquivo.isEmpty())
            argumentos += QStringList({"--arquivo", EscreverArquivo(pasta, "caixas.txt", arquivo)});
        // Without a map option the simulator uses its default registers, the ones TTags() holds.
        ConferirCiclo(argumentos, TTags(), caixas);
    }

    // Shows that an offer belongs to the simulator and not to a connection: it survives a repeated
    // DSR 1 and the loss of its client, and ends only when DSR goes to 0 and then to 1.
    void Caixa_ficaAteADsrZero_eOutroClienteAVe()
    {
        const QStringList caixas = Caixas(1001, 2);
        const TTags tags;
        TSimulador simulador({"--gerar", "--quantidade", "2"});
        {
            TEstacao primeira(simulador.porta);
            QVERIFY(primeira.Conectar());
            QVERIFY(primeira.AguardarCaixa(tags, caixas[0]));
            // DSR is already 1, so writing it again is no sign that the box was taken.
            QVERIFY(primeira.Escrever(tags.dsr, 1));
            // Thirty times the 10 ms interval, long enough for the simulator to have moved on if
            // it took that write for an answer.
            QTest::qWait(300);
            QCOMPARE(primeira.Ler(tags.dtr), 1);
            QCOMPARE(primeira.LerCaixa(tags), caixas[0]);
        }
        // The first connection was closed at the end of the block, so this client finds the offer
        // as the other left it.
        TEstacao segunda(simulador.porta);
        QVERIFY(segunda.Conectar());
        QCOMPARE(segunda.Ler(tags.dtr), 1);
        QCOMPARE(segunda.LerCaixa(tags), caixas[0]);
        QVERIFY(segunda.Retirar(tags));
        // The data stays in the registers after the box is taken, until the station has finished
        // with it.
        QCOMPARE(segunda.LerCaixa(tags), caixas[0]);
        QVERIFY(segunda.Escrever(tags.dsr, 1));
        segunda.Atender(tags, caixas[1]);
        QCOMPARE(simulador.AguardarFim(), 0);
        ConferirLinhas(simulador.Impressas(), LinhasAtendidas(caixas));
    }

    void SemResposta_seguenteVem_data()
    {
        QTest::addColumn<bool>("retira");
        QTest::newRow("a estação nunca pega a caixa") << false;
        QTest::newRow("a estação pega a caixa e não termina") << true;
    }

    // The simulator gives up after 1000 ms in both rows: waiting for DSR 0 when the box is never
    // taken, or for DSR 1 when it is taken but not finished.
    void SemResposta_seguenteVem()
    {
        QFETCH(bool, retira);
        const QStringList caixas = Caixas(1001, 2);
        const TTags tags;
        TSimulador simulador({"--gerar", "--quantidade", "2", "--espera-dsr", "1000"});
        TEstacao estacao(simulador.porta);
        QVERIFY(estacao.Conectar());
        QVERIFY(estacao.AguardarCaixa(tags, caixas[0]));
        if (retira)
            QVERIFY(estacao.Retirar(tags));
        // Waits for the line before serving the next box, so that the late box is surely closed.
        QVERIFY(simulador.AguardarLinha(caixas[0] + " -> sem resposta"));
        estacao.Atender(tags, caixas[1]);
        // One unanswered box is enough for status 1, even though the last one was finished.
        QCOMPARE(simulador.AguardarFim(), 1);
        ConferirLinhas(simulador.Impressas(), QStringList({caixas[0] + " -> DTR 1", caixas[0] + " -> sem resposta"})
                                                  + LinhasAtendida(caixas[1]));
    }

    // --zero-unico: a shorter box after a longer one ends with one 0, the registers after it left
    // as the longer box had them. --caixa-vazia: the empty box, every data register 0.
    void DadosDasCaixas_zeroUnicoECaixaVazia()
    {
        const QString longa = "0000123450000001001R1002%205009g";
        const QString curta = "0000123450000001002R1002%2050g";
        const TTags tags;
        QTemporaryDir pasta;
        // The file has two boxes, so the empty one comes third, after them.
        TSimulador simulador({"--arquivo", EscreverArquivo(pasta, "caixas.txt", longa + "\n" + curta + "\n"),
                              "--zero-unico", "--caixa-vazia", "3"});
        TEstacao estacao(simulador.porta);
        QVERIFY(estacao.Conectar());
        estacao.Atender(tags, longa);
        // The short box has 30 characters in tags 0 to 29 and its closing 0 in tag 30. Tag 31
        // keeps the "g" that ended the 32-character box, and LerCaixa passes over the 0, so the
        // text reads as the short box plus "g".
        QVERIFY(estacao.AguardarCaixa(tags, curta + "g"));
        QCOMPARE(estacao.Ler(tags.dados[30]), 0);
        QVERIFY(estacao.Retirar(tags));
        QVERIFY(estacao.Escrever(tags.dsr, 1));
        QVERIFY(Aguardar([&] { return estacao.Ler(tags.dtr) == 1; }));
        // Each register is compared with 0 because LerCaixa would also give an empty text for
        // failed reads, which return -1.
        for (const int registrador : tags.dados)
            QCOMPARE(estacao.Ler(registrador), 0);
        QVERIFY(estacao.Retirar(tags));
        QVERIFY(estacao.Escrever(tags.dsr, 1));
        QCOMPARE(simulador.AguardarFim(), 0);
        ConferirLinhas(simulador.Impressas(),
                       LinhasAtendida(longa) + LinhasAtendida(curta) + LinhasAtendida("(vazia)"));
    }

    // --excecao-a-cada: every N-th request is refused and changes nothing. --fechar-na-escrita-dsr:
    // the N-th write of DSR = 1 closes the connection unwritten.
    void Pedidos_recusadosOuConexaoFechada()
    {
        const TTags tags;
        {
            // The first two reads go through, the third request is the refused write, and the
            // fourth reads DTR as still 0 and not 5.
            TSimulador simulador({"--gerar", "--excecao-a-cada", "3"});
            TEstacao estacao(simulador.porta);
            QVERIFY(estacao.Conectar());
            QCOMPARE(estacao.Ler(tags.dtr), 0);
            QCOMPARE(estacao.Ler(tags.dtr), 0);
            QVERIFY(!estacao.Escrever(tags.dtr, 5));
            QCOMPARE(estacao.Ler(tags.dtr), 0);
            // The generated boxes are never served, so the program has to be ended by signal.
            simulador.processo.terminate();
            QVERIFY(EsperarFim(simulador.processo));
        }
        TSimulador simulador({"--gerar", "--fechar-na-escrita-dsr", "2"});
        {
            TEstacao estacao(simulador.porta);
            QVERIFY(estacao.Conectar());
            // Only writes of 1 count: this 0 does not, the next line is the first, and the second
            // one closes the connection.
            QVERIFY(estacao.Escrever(tags.dsr, 0));
            QVERIFY(estacao.Escrever(tags.dsr, 1));
            QVERIFY(estacao.Escrever(tags.dsr, 0));
            QVERIFY(!estacao.Escrever(tags.dsr, 1));
            // The connection is gone, so the read fails as well.
            QCOMPARE(estacao.Ler(tags.dsr), -1);
        }
        TEstacao outra(simulador.porta);
        QVERIFY(outra.Conectar());
        // Still the 0 written before, which shows that the write that closed the connection did
        // not reach the register.
        QCOMPARE(outra.Ler(tags.dsr), 0);
        // The third write of 1 goes through: the connection is closed on the second one only, not
        // on every second one.
        QVERIFY(outra.Escrever(tags.dsr, 1));
        QCOMPARE(outra.Ler(tags.dsr), 1);
        simulador.processo.terminate();
        QVERIFY(EsperarFim(simulador.processo));
        QVERIFY(QString::fromUtf8(simulador.processo.readAllStandardError())
                    .contains("conexão fechada na escrita 2 de DSR = 1, sem escrevê-la."));
    }

    // --desligar-na-caixa: the simulator ends as the station takes that box, which got no answer.
    void DesligarNaCaixa_terminaComUm()
    {
        const QStringList caixas = Caixas(1001, 2);
        const TTags tags;
        TSimulador simulador({"--gerar", "--quantidade", "2", "--desligar-na-caixa", "2"});
        TEstacao estacao(simulador.porta);
        QVERIFY(estacao.Conectar());
        estacao.Atender(tags, caixas[0]);
        QVERIFY(estacao.AguardarCaixa(tags, caixas[1]));
        // Writes DSR alone instead of calling Retirar, because the simulator ends on this write
        // and one to DTR could fail.
        QVERIFY(estacao.Escrever(tags.dsr, 0));
        QCOMPARE(simulador.AguardarFim(), 1);
        QVERIFY(QString::fromUtf8(simulador.processo.readAllStandardError())
                    .contains("desligado com a caixa " + caixas[1] + " sem resposta."));
        // The second box has its offer line and no line for its outcome, as it was neither
        // finished nor given up.
        ConferirLinhas(simulador.Impressas(), LinhasAtendida(caixas[0]) + QStringList({caixas[1] + " -> DTR 1"}));
    }

    void Mapa_lido_data()
    {
        QTest::addColumn<QString>("mapa");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<TTags>("tags");
        QTest::newRow("nomes padrão") << "ASUAN.DSR = 7\nASUAN.DTR = 8\nASUAN.DADOS = 100\n" << QStringList()
                                      << TTags{7, 8, Consecutivos(100)};
        // The base 300 gives DADOS[5] register 305; the map's own line for that tag moves it to
        // 500, and the other tags stay in sequence.
        TTags outras{200, 201, Consecutivos(300)};
        outras.dados[5] = 500;
        // The names differ in case between map and options, a comment follows a value, and a text
        // tag outside the three in use is accepted.
        QTest::newRow("outros nomes, comentários, tag de dados própria e tag de texto")
            << "# linha 2\nPLC.PRONTO = 200   # DSR\n\nplc.caixa=201\nPLC.DADOS = 300\nPLC.DADOS[5] = 500\n"
               "PLC.LOTE = 400, texto, 20\n"
            << QStringList({"--tag-dsr", "PLC.PRONTO", "--tag-dtr", "PLC.CAIXA", "--tag-dados", "plc.dados"})
            << outras;
    }

    void Mapa_lido()
    {
        QFETCH(QString, mapa);
        QFETCH(QStringList, argumentos);
        QFETCH(TTags, tags);
        QTemporaryDir pasta;
        const QString caminho = EscreverArquivo(pasta, "clp.tags", mapa);
        // The station uses the registers of the row, so the cycle succeeds only if the simulator
        // took them from the map.
        ConferirCiclo(QStringList({"--gerar", "--quantidade", "1", "--mapa", caminho}) + argumentos, tags,
                      Caixas(1001, 1));
        QFile arquivo(caminho);
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // The map was given by the user of the program, so it must come out unchanged, comments
        // and spacing included.
        QCOMPARE(QString::fromUtf8(arquivo.readAll()), mapa);
    }

    void Mapa_escrito_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("nomes padrão") << QStringList()
                                      << QStringList({"ASUAN.DSR = 0", "ASUAN.DTR = 1", "ASUAN.DADOS = 10"});
        // New names change only the names written; the registers stay 0, 1 and 10, so the same
        // TTags() serves both rows.
        QTest::newRow("outros nomes")
            << QStringList({"--tag-dsr", "L2.DSR", "--tag-dtr", "L2.DTR", "--tag-dados", "L2.DADOS"})
            << QStringList({"L2.DSR = 0", "L2.DTR = 1", "L2.DADOS = 10"});
    }

    void Mapa_escrito()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QStringList, linhas);
        QTemporaryDir pasta;
        // Only the path is made here, not the file, which is what leads the simulator to write the
        // map.
        const QString caminho = pasta.filePath("clp.tags");
        ConferirCiclo(QStringList({"--gerar", "--quantidade", "1", "--mapa", caminho}) + argumentos, TTags(),
                      Caixas(1001, 1));
        QCOMPARE(LinhasMapa(caminho), linhas);
    }

    void Sinal_encerra_data()
    {
        QTest::addColumn<int>("sinal");
        QTest::addColumn<bool>("oferecida");
        QTest::addColumn<int>("saida");
        // With no box on offer nothing is left unanswered, so the status is 0; the other row
        // leaves one box open and expects 1.
        QTest::newRow("SIGTERM à espera da estação") << int(SIGTERM) << false << 0;
        QTest::newRow("SIGINT com a caixa oferecida") << int(SIGINT) << true << 1;
    }

    void Sinal_encerra()
    {
        QFETCH(int, sinal);
        QFETCH(bool, oferecida);
        QFETCH(int, saida);
        const QString caixa = Caixas(1001, 1).first();
        TSimulador simulador({"--gerar"});
        TEstacao estacao(simulador.porta);
        // Connecting first makes sure the program is up before the signal is sent. The signal goes
        // through kill because QProcess::terminate offers only SIGTERM.
        QVERIFY(estacao.Conectar());
        if (oferecida)
            QVERIFY(estacao.AguardarCaixa(TTags(), caixa));
        ::kill(static_cast<pid_t>(simulador.processo.processId()), sinal);
        QCOMPARE(simulador.AguardarFim(), saida);
        const QString erros = QString::fromUtf8(simulador.processo.readAllStandardError());
        // The message must be there exactly when a box was on offer, so its absence is checked in
        // the other row.
        QCOMPARE(erros.contains("interrompido com a caixa " + caixa + " sem resposta."), oferecida);
        QCOMPARE(simulador.Impressas(), oferecida ? QStringList({caixa + " -> DTR 1"}) : QStringList());
    }
};

// Provides main and runs the private slots, each once for every row of its _data slot where it has
// one.
QTEST_MAIN(TTesteSimuladorClp)
#include "teste_simulador_clp.moc"
