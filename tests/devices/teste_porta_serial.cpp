// Serial ports over socat pseudo-terminal pairs and the scale's TCP client over loopback: port
// names and devices, the existence probe, settings from the parameters and from PORT.INI, the
// packet splitter, the opening warnings, reading a port, the scale port search and the found
// port recorded on the server. The far end of each pair plays the scale or the reader.
#include "banco_teste.h"
#include "divisor_pacotes.h"
#include "interface_operador.h"
#include "pasta_alheia.h"
#include "porta_serial.h"
#include "query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

// A serial port's name and line settings, as a test row gives them.
struct TAjustesPorta {
    // Braced rows fill these members in the order they stand here, name first, so moving one
    // changes the meaning of the test tables. A row that gives a name alone would get 9600 8N1
    // without flow control.
    QString nome;
    qint32 taxa = 9600;
    int dados = 8;
    TParadaSerial parada = TParadaSerial::Um;
    TParidadeSerial paridade = TParidadeSerial::Nenhuma;
    TFluxoSerial fluxo = TFluxoSerial::Nenhum;
};

// A device's line settings as the station's parameters give them.
struct TAjustesParametros {
    qint32 bitsSegundos = 0;
    qint32 bitsDados = 0;
    // A double, because the parameters express one and a half stop bits as 1.5. The tables also
    // use 2.5 and 0 here, which have no counterpart in TParadaSerial.
    double bitsParada = 0;
    TParidadePeriferico paridade = TParidadePeriferico::ppNenhum;
    TControleFluxo fluxo = TControleFluxo::cfNenhum;
};

// QTest::addColumn and QFETCH carry these types inside a QVariant, which needs them registered.
// The macro has to stand at global scope, so these lines and the two structs stay outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(TAjustesPorta)
Q_DECLARE_METATYPE(TAjustesParametros)
Q_DECLARE_METATYPE(TParadaSerial)
Q_DECLARE_METATYPE(TParidadeSerial)
Q_DECLARE_METATYPE(TFluxoSerial)
Q_DECLARE_METATYPE(TParidadePeriferico)
Q_DECLARE_METATYPE(TControleFluxo)

namespace {

// The connection name that the test database is opened under. The queries here and the calls under
// test find the database by it.
constexpr const char* CONEXAO = "porta_serial";
// Key of the single row that initTestCase inserts. The parameters carry it as a double, hence the
// conversions in the tests that write to the server.
constexpr int ITEM_BALANCA = 7;
// In no port map used here and far above the number of ports expected on a machine, so
// DispositivoDaPorta hands it back unchanged and opening it fails.
const QString PORTA_AUSENTE = "COM99";
// One complete line as the far end sends it. Tests that read it accept any leading part, since a
// serial read may return before the whole line has come.
const QString LEITURA_BALANCA = "ST,GS,+001.250kg\r\n";

// What the operator would have seen, without dialogs.
class TOperadorTeste : public TInterfaceOperador {
public:
    // Keeps the warnings in the order given. Tests compare the whole list, so a warning too many
    // fails as surely as one missing.
    QStringList advertencias;
    void Advertir(const QString& texto) override { advertencias.append(texto); }
    void Registrar(const QString&) override {}
};

// Two pseudo-terminals joined by socat: what is written on one end arrives on the other.
class TParTerminais {
public:
    // A and B are declared before FSocat, so both paths exist by the time the body builds the
    // command line from them.
    TParTerminais(const QString& pasta, const QString& nome)
        : A(pasta + "/" + nome + "a"), B(pasta + "/" + nome + "b")
    {
        // Raw mode without echo passes bytes through unchanged: no carriage return is translated
        // and nothing written comes back to its sender. The link option gives each terminal a
        // fixed path in place of the number the system assigns. The two -d raise the detail on
        // standard error, which the failure message below quotes.
        FSocat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + A, "pty,raw,echo=0,link=" + B});
        if (!FSocat.waitForStarted())
            qFatal("socat não iniciou: %s", qPrintable(FSocat.errorString()));
        // A started process does not yet mean that the terminals exist, so the constructor polls
        // for both links every 10 ms and gives up after 10 seconds. Without the wait, the first
        // test to open a port could run ahead of socat.
        QDeadlineTimer prazo(10000);
        while (!QFileInfo::exists(A) || !QFileInfo::exists(B)) {
            if (prazo.hasExpired())
                qFatal("socat não criou os terminais em %s: %s", qPrintable(pasta),
                       FSocat.readAllStandardError().constData());
            QThread::msleep(10);
        }
    }
    ~TParTerminais()
    {
        // A polite termination lets socat clear up its links, and waiting for the end keeps the
        // process from outliving the folder they stand in.
        FSocat.terminate();
        FSocat.waitForFinished();
    }

    const QString A;
    const QString B;

private:
    QProcess FSocat;
};

// Writes DADOS on a terminal, as the device on that end would send them.
void Escrever(const QString& terminal, const QByteArray& dados)
{
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal. A short write
    // counts as a failure too, because the tests rely on the whole text having been sent. The
    // bytes wait in the terminal until the other end reads them, so a test may write before it
    // opens its port.
    const int descritor = ::open(QFile::encodeName(terminal).constData(), O_WRONLY | O_NOCTTY);
    if (descritor < 0 || ::write(descritor, dados.constData(), dados.size()) != dados.size())
        qFatal("não foi possível escrever em %s", qPrintable(terminal));
    ::close(descritor);
}

// Drops what waits to be read on a terminal.
void Drenar(const QString& terminal)
{
    // Goes through TPortaSerial because it has the call that empties the buffers. A port that does
    // not open is passed over without complaint.
    TPortaSerial porta;
    porta.Nome(terminal);
    if (porta.Abrir())
        porta.LimparBuffers();
}

TParametrizacaoPeriferico Parametrizado()
{
    // Gives scale and reader the same 9600 baud, 8 data bits and 1 stop bit. No port name is set,
    // so each test names the port it means. The station without parameters is tested with a
    // default-constructed object instead, see semParametros.
    TParametrizacaoPeriferico parametros;
    parametros.Parametrizado = true;
    parametros.BitsSegundos = 9600;
    parametros.BitsDados = 8;
    parametros.BitsParada = 1;
    parametros.BitsSegundosLeitor = 9600;
    parametros.BitsDadosLeitor = 8;
    parametros.BitsParadaLeitor = 1;
    return parametros;
}

QString PortaIndisponivel(const QString& porta)
{
    // The same sentence serves scale, reader and TCP client; for the client the quoted part is
    // address and port joined by a colon.
    return "Porta de Comunicação parametrizada \"" + porta + "\" não existe ou está indisponível.";
}

const QString DISPOSITIVO_DESCONHECIDO = "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!";

QString PortaDoServidor()
{
    // Reads the column straight from the table, so that what DetectarPortaBalanca and
    // AtualizarPortaServidor stored is checked without their help.
    TQuery q(CONEXAO, "SELECT porta FROM verto_pcp.parametro_balanca_item WHERE id_parametro_balanca_item = :id");
    q.ParamByName("id").AsInteger(ITEM_BALANCA);
    q.Open();
    return q.FieldByName("porta").AsString();
}

void GravarArquivo(const QString& caminho, const QByteArray& conteudo)
{
    // Opening for writing truncates, so keys from an earlier PORT.INI do not survive. The file is
    // flushed and closed when it goes out of scope on return, and only then may a caller have it
    // read.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        qFatal("não foi possível gravar %s", qPrintable(caminho));
}

// What a port is set to before it reads a port file that lacks keys.
const TAjustesPorta AJUSTES_ANTERIORES{"COM8", 19200, 7, TParadaSerial::Um, TParidadeSerial::Nenhuma,
                                       TFluxoSerial::Hardware};

void Configurar(TPortaSerial& porta, const TAjustesPorta& ajustes)
{
    // The setters share their names with the getters used in ConferirAjustes; the argument makes
    // the difference. The port is only configured here, not opened.
    porta.Nome(ajustes.nome);
    porta.BitsSegundos(ajustes.taxa);
    porta.BitsDados(ajustes.dados);
    porta.BitsParada(ajustes.parada);
    porta.Paridade(ajustes.paridade);
    porta.ControleFluxo(ajustes.fluxo);
}

// Checks that PORTA has the name and the settings of ESPERADOS.
void ConferirAjustes(const TPortaSerial& porta, const TAjustesPorta& esperados)
{
    // A failed QCOMPARE returns from this helper alone. The calling test is marked as failed but
    // goes on with its next line, so code after the call must not depend on the settings having
    // matched.
    QCOMPARE(porta.Nome(), esperados.nome);
    QCOMPARE(porta.BitsSegundos(), esperados.taxa);
    QCOMPARE(porta.BitsDados(), esperados.dados);
    QCOMPARE(porta.BitsParada(), esperados.parada);
    QCOMPARE(porta.Paridade(), esperados.paridade);
    QCOMPARE(porta.ControleFluxo(), esperados.fluxo);
}

// The columns of a test of the settings a device takes from the parameters: the parameters'
// settings and the port's name and settings afterwards.
void AdicionarColunasAjustes()
{
    // The column names have to match the variable names given to QFETCH in the tests, and each row
    // must supply the parameters first and the expected port second.
    QTest::addColumn<TAjustesParametros>("ajustes");
    QTest::addColumn<TAjustesPorta>("esperados");
}

} // namespace

// Qt Test runs initTestCase once, then for each function its _data slot, and for each row init,
// the test and cleanup. Folder, terminal pairs and database are therefore shared by the whole run,
// while the operator, the port map and empty input are renewed for each row. The far ends, B, are
// written to by the tests; the ends named A are the ones opened as ports.
class TTestePortaSerial : public QObject {
    Q_OBJECT

private:
    // Holds the terminal links, the temporary folder that TMPDIR is pointed at and the files the
    // tests make. Declared first, so it is destroyed after the members that use it.
    QTemporaryDir FPasta;
    std::unique_ptr<TParTerminais> FPar1;  // COM3
    std::unique_ptr<TParTerminais> FPar2;  // COM4
    std::unique_ptr<TBancoTeste> FBanco;
    // Not owned: the object belongs to whoever received it in DefinirInterfaceOperador. Valid from
    // init to cleanup only.
    TOperadorTeste* FOperador = nullptr;

    // The second key is in lower case on purpose: the tests ask for "COM4" and expect NomeDaPorta
    // to answer in capitals. The B ends stay out of the map, which makes them examples of a device
    // known by its path alone.
    void MapearPortas() { DefinirMapaPortas({{"COM3", FPar1->A}, {"com4", FPar2->A}}); }

private slots:
    void initTestCase()
    {
        QVERIFY(FPasta.isValid());
        // QDir::tempPath follows TMPDIR, so the work folder that PastaTrabalho makes falls inside
        // FPasta and not in the machine's real temporary folder. This has to be done before
        // anything asks for the work folder, and the directory must exist by then.
        const QString temporaria = FPasta.filePath("tmp");
        QVERIFY(QDir().mkpath(temporaria));
        qputenv("TMPDIR", QFile::encodeName(temporaria));
        FPar1 = std::make_unique<TParTerminais>(FPasta.path(), "p1");
        FPar2 = std::make_unique<TParTerminais>(FPasta.path(), "p2");
        MapearPortas();
        FBanco = std::make_unique<TBancoTeste>();
        FBanco->Abrir(CONEXAO);
        // The value 'XYZ' is the name of no port in these tests, so finding it afterwards proves
        // that the column was not written.
        TQuery q(CONEXAO, "INSERT INTO verto_pcp.parametro_balanca_item (id_parametro_balanca_item, porta) "
                          "VALUES (:id, 'XYZ')");
        q.ParamByName("id").AsInteger(ITEM_BALANCA);
        q.ExecSQL();
    }

    void cleanupTestCase()
    {
        // Ends both socat processes here, while FPasta still exists, instead of leaving it to the
        // destruction of the test object.
        FBanco.reset();
        FPar2.reset();
        FPar1.reset();
    }

    void init()
    {
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        auto operador = std::make_unique<TOperadorTeste>();
        FOperador = operador.get();
        DefinirInterfaceOperador(std::move(operador));
        // Some tests define a map of their own, so the usual one is put back before each row.
        MapearPortas();
        // A row may send bytes that nobody reads: in lerPorta, "porta ausente" writes a scale line
        // to the second pair and never opens COM4. Left there, it would look like a scale to a
        // later row that expects silence.
        Drenar(FPar1->A);
        Drenar(FPar2->A);
    }

    void cleanup()
    {
        // Withdraws the operator and clears the pointer with it, so that nothing is read through
        // it between rows.
        DefinirInterfaceOperador({});
        FOperador = nullptr;
    }

    void pastaTrabalho()
    {
        const QString esperada = QDir::tempPath() + "/TAVARELO/";
        // Guards the next line: the folder is deleted only once it is known to lie inside the
        // test's own temporary folder.
        QVERIFY(esperada.startsWith(FPasta.path()));
        // The folder has to be gone at this point, so that its presence at the end shows that
        // PastaTrabalho created it.
        QVERIFY(QDir(esperada).removeRecursively() || !QFileInfo::exists(esperada));
        QCOMPARE(PastaTrabalho(), esperada);
        QVERIFY(QFileInfo(esperada).isDir());
    }

    // PORT.INI's folder name taken by another user's run or by something that is not this user's
    // folder: the settings go to this user's own folder and what was there is left as it was.
    void pastaTrabalhoOcupada_data()
    {
        AdicionarOcupacoesPasta();
    }

    void pastaTrabalhoOcupada()
    {
        // The rows and the type of this column come from pasta_alheia.h, along with the two
        // helpers that occupy the folder and later check it.
        QFETCH(TOcupacaoPasta, ocupacao);
        const QString ocupada = QDir::tempPath() + "/TAVARELO";
        // The fallback is the usual name with the effective user id added: for user 1000 it is
        // TAVARELO-1000.
        const QString propria = ocupada + "-" + QString::number(geteuid()) + "/";
        const QString alvo = FPasta.filePath("alvo");
        // All three paths are cleared first, so the result depends on this row's occupation and
        // not on what the previous one left.
        QVERIFY(QDir(ocupada).removeRecursively() && QDir(propria).removeRecursively() && QDir(alvo).removeRecursively());
        if (!OcuparPasta(ocupada, ocupacao, alvo))
            QSKIP("a pasta de outro usuário só pode ser feita como root");
        TPortaSerial porta;
        // The empty folder name stands for the work folder, which is how the file is expected to
        // end up in the user's own folder below.
        GravarConfiguracaoPorta(porta, "", "PORT.INI");
        const QString obtida = PastaTrabalho();
        // The results are taken first, then the occupation is cleared, and only then come the
        // checks. A failing check leaves the function at once, and with the old order of things
        // the occupied name would stay behind for the tests that follow. QFile::remove deals with
        // a file or a link, removeRecursively with a folder.
        const bool intacta = PastaOcupadaIntacta(ocupada, ocupacao, alvo);
        QFile::remove(ocupada);
        QDir(ocupada).removeRecursively();
        QCOMPARE(obtida, propria);
        QVERIFY(QFileInfo(propria + "PORT.INI").isFile());
        QVERIFY(intacta);
        QDir(propria).removeRecursively();
    }

    void dispositivoDaPorta_data()
    {
        // A _data slot runs before init, possibly after a test with another map. The expected
        // device for COM1 is worked out here by PortasDaMaquina, so the map must already be the
        // one the rows will run with.
        MapearPortas();
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("dispositivo");
        QTest::newRow("mapeada") << "COM3" << FPar1->A;
        QTest::newRow("mapeada com chave em minúsculas") << "COM4" << FPar2->A;
        QTest::newRow("nome em minúsculas") << "com3" << FPar1->A;
        QTest::newRow("COMn sem mapa: n-ésima da máquina") << "COM1" << PortasDaMaquina().value(0);
        // With neither a map entry nor a ninety-ninth port on the machine, the name itself is the
        // answer, not an empty string.
        QTest::newRow("COMn além das portas da máquina") << PORTA_AUSENTE << PORTA_AUSENTE;
        QTest::newRow("caminho") << FPar1->B << FPar1->B;
        // The path is compared without regard to case, but the answer must have the spelling of
        // the map: on a case-sensitive file system the path in capitals would open nothing.
        QTest::newRow("caminho em maiúsculas") << FPar2->A.toUpper() << FPar2->A;
        QTest::newRow("vazio") << QString() << QString();
    }

    void dispositivoDaPorta()
    {
        QFETCH(QString, nome);
        QTEST(DispositivoDaPorta(nome), "dispositivo");
    }

    void nomeDaPorta()
    {
        QCOMPARE(NomeDaPorta(FPar1->A), QString("COM3"));
        QCOMPARE(NomeDaPorta(FPar2->A), QString("COM4"));
        // A device that the map lacks has no COM name, so its path is returned as it is.
        QCOMPARE(NomeDaPorta(FPar1->B), FPar1->B);
    }

    void portasDaMaquina()
    {
        const QString pasta = FPasta.path();
        // One device under two names must be listed once. The tty10 and tty9 paths name no
        // existing files, so mapped devices are listed without a look at the disk, and they check
        // the order: by number 9 comes before 10, though as text "tty10" would sort first.
        DefinirMapaPortas({{"COM3", FPar1->A}, {"COM5", FPar1->A}, {"COM7", pasta + "/tty10"}, {"COM8", pasta + "/tty9"}});
        QStringList daMaquina;
        // QDir::System is needed because device files are not listed as ordinary files.
        for (const QString& nome : QDir("/dev").entryList({"ttyS*", "ttyUSB*", "ttyACM*"}, QDir::System))
            daMaquina.append("/dev/" + nome);
        const QStringList portas = PortasDaMaquina();
        // The machine's own ports come first and are compared as sets, since their order is not
        // part of this check. The rest must match exactly, in order.
        const QStringList primeiras = portas.mid(0, daMaquina.size());
        QCOMPARE(QSet<QString>(primeiras.begin(), primeiras.end()), QSet<QString>(daMaquina.begin(), daMaquina.end()));
        QCOMPARE(portas.mid(daMaquina.size()), (QStringList{FPar1->A, pasta + "/tty9", pasta + "/tty10"}));
    }

    void portaExiste_data()
    {
        MapearPortas();
        QTest::addColumn<QString>("porta");
        QTest::addColumn<bool>("existe");
        QTest::newRow("vazia") << QString() << false;
        QTest::newRow("ausente") << PORTA_AUSENTE << false;
        QTest::newRow("caminho ausente") << FPasta.filePath("nenhum") << false;
        QTest::newRow("livre pelo nome") << "COM3" << true;
        QTest::newRow("livre pelo caminho") << FPar2->A << true;
    }

    void portaExiste()
    {
        QFETCH(QString, porta);
        QTEST(PortaExiste(porta), "existe");
    }

    void portaOcupadaNaoExiste()
    {
        // An open port is held exclusively. The probe then answers no for the name and for the
        // path of the same device, while the other pair stays available, and a second port object
        // fails to open with an error text. Closing makes the port available again.
        TPortaSerial ocupante;
        ocupante.Nome("COM3");
        QVERIFY2(ocupante.Abrir(), qPrintable(ocupante.Erro()));
        QVERIFY(!PortaExiste("COM3"));
        QVERIFY(!PortaExiste(FPar1->A));
        QVERIFY(PortaExiste("COM4"));
        TPortaSerial outra;
        outra.Nome(FPar1->A);
        QVERIFY(!outra.Abrir());
        QVERIFY(!outra.Erro().isEmpty());
        ocupante.Fechar();
        QVERIFY(PortaExiste("COM3"));
    }

    // The scale's settings from the parameters, on a port that does not exist: the settings are
    // taken, the port is not opened and the operator is told.
    void configuracaoBalanca_data()
    {
        AdicionarColunasAjustes();
        QTest::newRow("1200 8N1")
            << TAjustesParametros{1200, 8, 1.0, TParidadePeriferico::ppNenhum, TControleFluxo::cfNenhum}
            << TAjustesPorta{PORTA_AUSENTE, 1200, 8, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Nenhum};
        // The stop bits arrive as a number: 1 gives one, 1.5 gives one and a half, and the other
        // values tried in these rows (2, 2.5 and 0) give two.
        QTest::newRow("256000 7 par 1.5 hardware")
            << TAjustesParametros{256000, 7, 1.5, TParidadePeriferico::ppPar, TControleFluxo::cfHardware}
            << TAjustesPorta{PORTA_AUSENTE, 256000, 7, TParadaSerial::UmEMeio, TParidadeSerial::Par,
                             TFluxoSerial::Hardware};
        QTest::newRow("14400 5 marca 2 software")
            << TAjustesParametros{14400, 5, 2.0, TParidadePeriferico::ppMarca, TControleFluxo::cfSoftware}
            << TAjustesPorta{PORTA_AUSENTE, 14400, 5, TParadaSerial::Dois, TParidadeSerial::Marca,
                             TFluxoSerial::Software};
        // A rate of 1000 is not accepted, so the port keeps the 19200 that the test set
        // beforehand. The data bits, 6, are the same before and after.
        QTest::newRow("taxa fora da lista mantém; 2.5 dá dois")
            << TAjustesParametros{1000, 6, 2.5, TParidadePeriferico::ppImpar, TControleFluxo::cfNenhum}
            << TAjustesPorta{PORTA_AUSENTE, 19200, 6, TParadaSerial::Dois, TParidadeSerial::Impar,
                             TFluxoSerial::Nenhum};
        // Nine data bits are refused and the earlier 6 stays, while the rate of 110 from the same
        // row is taken: one refused value does not hold back the others.
        QTest::newRow("9 bits de dados mantém; 0 de parada dá dois")
            << TAjustesParametros{110, 9, 0.0, TParidadePeriferico::ppEspaco, TControleFluxo::cfNenhum}
            << TAjustesPorta{PORTA_AUSENTE, 110, 6, TParadaSerial::Dois, TParidadeSerial::Espaco, TFluxoSerial::Nenhum};
    }

    void configuracaoBalanca()
    {
        QFETCH(TAjustesParametros, ajustes);
        QFETCH(TAjustesPorta, esperados);
        TPortaSerial porta;
        // The starting name, rate and flow control differ from most expected results, so a setting
        // that was not applied shows up, and one that must be kept can be recognised.
        Configurar(porta, {"COM3", 19200, 6, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Hardware});
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.PortaComunicacao = PORTA_AUSENTE;
        parametros.BitsSegundos = ajustes.bitsSegundos;
        parametros.BitsDados = ajustes.bitsDados;
        parametros.BitsParada = ajustes.bitsParada;
        parametros.Paridade = ajustes.paridade;
        parametros.ControleFluxo = ajustes.fluxo;
        QVERIFY(!AbrirPortaBalanca(&porta, parametros));
        QVERIFY(!porta.Aberta());
        ConferirAjustes(porta, esperados);
        QCOMPARE(FOperador->advertencias, QStringList{PortaIndisponivel(PORTA_AUSENTE)});
    }

    // The scale opens on an existing port with the settings a pseudo-terminal accepts.
    void abrirBalancaSerial()
    {
        TPortaSerial porta;
        TParametrizacaoPeriferico parametros = Parametrizado();
        // The map holds this name as "com4", so opening it also goes through the lookup without
        // regard to case.
        parametros.PortaComunicacao = "COM4";
        parametros.BitsSegundos = 57600;
        parametros.Paridade = TParidadePeriferico::ppImpar;
        parametros.BitsParada = 2;
        QVERIFY(AbrirPortaBalanca(&porta, parametros));
        QVERIFY(porta.Aberta());
        QCOMPARE(porta.Nome(), QString("COM4"));
        QCOMPARE(porta.BitsSegundos(), 57600);
        QVERIFY(FOperador->advertencias.isEmpty());
    }

    // The reader's settings from the parameters on an existing port: only the reader's rates are
    // applied. Whether the port opens with settings a pseudo-terminal may refuse (even parity,
    // 7 bits) depends on the machine; the answer says whether it did, and nothing is warned.
    void configuracaoLeitor_data()
    {
        AdicionarColunasAjustes();
        // The scale takes 1200 in its own table, but the reader does not: its rate stays at the
        // 19200 set before the call. In the rows below, 38400 and 14400 are taken and 115200 is
        // not.
        QTest::newRow("1200 mantém a taxa anterior")
            << TAjustesParametros{1200, 8, 1.0, TParidadePeriferico::ppNenhum, TControleFluxo::cfNenhum}
            << TAjustesPorta{"COM3", 19200, 8, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Nenhum};
        QTest::newRow("38400 ímpar 2 software")
            << TAjustesParametros{38400, 8, 2.0, TParidadePeriferico::ppImpar, TControleFluxo::cfSoftware}
            << TAjustesPorta{"COM3", 38400, 8, TParadaSerial::Dois, TParidadeSerial::Impar, TFluxoSerial::Software};
        QTest::newRow("115200 mantém; 2.5 dá dois")
            << TAjustesParametros{115200, 8, 2.5, TParidadePeriferico::ppNenhum, TControleFluxo::cfHardware}
            << TAjustesPorta{"COM3", 19200, 8, TParadaSerial::Dois, TParidadeSerial::Nenhuma, TFluxoSerial::Hardware};
        QTest::newRow("14400 7 par 1.5")
            << TAjustesParametros{14400, 7, 1.5, TParidadePeriferico::ppPar, TControleFluxo::cfNenhum}
            << TAjustesPorta{"COM3", 14400, 7, TParadaSerial::UmEMeio, TParidadeSerial::Par, TFluxoSerial::Nenhum};
    }

    void configuracaoLeitor()
    {
        QFETCH(TAjustesParametros, ajustes);
        QFETCH(TAjustesPorta, esperados);
        TPortaSerial porta;
        TDivisorPacotes divisor;
        // Starts under the other port's name, so that COM3 in the result can only come from the
        // parameters.
        Configurar(porta, {"COM4", 19200, 8, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Nenhum});
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.PortaComunicacaoLeitor = "COM3";
        parametros.BitsSegundosLeitor = ajustes.bitsSegundos;
        parametros.BitsDadosLeitor = ajustes.bitsDados;
        parametros.BitsParadaLeitor = ajustes.bitsParada;
        parametros.ParidadeLeitor = ajustes.paridade;
        parametros.ControleFluxoLeitor = ajustes.fluxo;
        parametros.StringInicioLeitor = "\x02";
        parametros.StringFimLeitor = "\r";
        const bool aberta = AbrirPortaLeitor(porta, divisor, parametros);
        // The returned value must agree with the port's real state, whichever it is on this
        // machine.
        QCOMPARE(aberta, porta.Aberta());
        ConferirAjustes(porta, esperados);
        // The splitter gets its port and its delimiters whether or not the port opened.
        QCOMPARE(divisor.Porta(), &porta);
        QCOMPARE(divisor.StringInicio(), QString("\x02"));
        QCOMPARE(divisor.StringFim(), QString("\r"));
        QVERIFY(FOperador->advertencias.isEmpty());
    }

    void advertenciasAbertura_data()
    {
        QTest::addColumn<QString>("rotina");
        QTest::addColumn<QString>("dispositivo");
        QTest::addColumn<QString>("porta");
        QTest::addColumn<bool>("ocupada");
        QTest::addColumn<QStringList>("advertencias");
        // A scale without a port name is passed over in silence, whereas a reader without one is
        // reported, with nothing between the quotes.
        QTest::newRow("balança sem porta") << "balanca" << "serial" << QString() << false << QStringList();
        QTest::newRow("balança em porta ausente")
            << "balanca" << "serial" << PORTA_AUSENTE << false << QStringList{PortaIndisponivel(PORTA_AUSENTE)};
        QTest::newRow("balança em porta ocupada")
            << "balanca" << "serial" << "COM3" << true << QStringList{PortaIndisponivel("COM3")};
        QTest::newRow("leitor sem porta") << "leitor" << "serial" << QString() << false
                                          << QStringList{PortaIndisponivel("")};
        QTest::newRow("leitor em porta ausente")
            << "leitor" << "serial" << PORTA_AUSENTE << false << QStringList{PortaIndisponivel(PORTA_AUSENTE)};
        QTest::newRow("leitor em porta ocupada")
            << "leitor" << "serial" << "COM3" << true << QStringList{PortaIndisponivel("COM3")};
        // In the scale routine the kind of object decides: anything it does not handle, a null
        // pointer included, gets the unknown-device text even though COM3 exists and is free.
        QTest::newRow("balança num servidor TCP")
            << "balanca" << "servidor" << "COM3" << false << QStringList{DISPOSITIVO_DESCONHECIDO};
        QTest::newRow("balança num objeto qualquer")
            << "balanca" << "objeto" << "COM3" << false << QStringList{DISPOSITIVO_DESCONHECIDO};
        QTest::newRow("balança sem objeto")
            << "balanca" << "nenhum" << "COM3" << false << QStringList{DISPOSITIVO_DESCONHECIDO};
    }

    void advertenciasAbertura()
    {
        QFETCH(QString, rotina);
        QFETCH(QString, dispositivo);
        QFETCH(QString, porta);
        QFETCH(bool, ocupada);
        TPortaSerial ocupante;
        // The occupant must hold the port before the routine runs. It is a local of the test, so
        // it lasts until the checks are done.
        if (ocupada) {
            ocupante.Nome(porta);
            QVERIFY(ocupante.Abrir());
        }
        TPortaSerial serial;
        QTcpServer servidor;
        QObject objeto;
        // The branches of a conditional need a common type, and TPortaSerial and QTcpServer
        // pointers do not convert to one another; hence the casts to QObject. An unlisted word
        // such as "nenhum" gives a null pointer.
        QObject* alvo = dispositivo == "serial"     ? static_cast<QObject*>(&serial)
                        : dispositivo == "servidor" ? static_cast<QObject*>(&servidor)
                        : dispositivo == "objeto"   ? &objeto
                                                    : nullptr;
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.PortaComunicacao = porta;
        parametros.PortaComunicacaoLeitor = porta;
        TDivisorPacotes divisor;
        // The reader routine takes a serial port by reference, so ALVO matters to the scale rows
        // only.
        const bool aberta = rotina == "balanca" ? AbrirPortaBalanca(alvo, parametros)
                                                : AbrirPortaLeitor(serial, divisor, parametros);
        QVERIFY(!aberta);
        QVERIFY(!serial.Aberta());
        QTEST(FOperador->advertencias, "advertencias");
    }

    // A station without parameters: the scale takes its settings from PORT.INI and stays closed;
    // the reader takes settings and port name from the file and opens.
    void semParametros()
    {
        // The file uses the words that PORT.INI stores, for example Odd for
        // TParidadeSerial::Impar, and goes to the work folder, where both routines look for it.
        GravarArquivo(PastaTrabalho() + "PORT.INI", "[General]\nPort=COM3\nBaudRate=4800\nStopBits=2\nDataBits=8\n"
                                                    "Parity=Odd\nFlowControl=Software\n");
        const TParametrizacaoPeriferico parametros;
        TPortaSerial balanca;
        QVERIFY(!AbrirPortaBalanca(&balanca, parametros));
        QVERIFY(!balanca.Aberta());
        QCOMPARE(balanca.Nome(), QString("COM3"));
        QCOMPARE(balanca.BitsSegundos(), 4800);
        QCOMPARE(balanca.Paridade(), TParidadeSerial::Impar);
        TPortaSerial leitor;
        TDivisorPacotes divisor;
        QVERIFY(AbrirPortaLeitor(leitor, divisor, parametros));
        QVERIFY(leitor.Aberta());
        QCOMPARE(leitor.Nome(), QString("COM3"));
        QCOMPARE(leitor.BitsSegundos(), 4800);
        QCOMPARE(leitor.BitsParada(), TParadaSerial::Dois);
        QCOMPARE(leitor.Paridade(), TParidadeSerial::Impar);
        QCOMPARE(leitor.ControleFluxo(), TFluxoSerial::Software);
        QVERIFY(FOperador->advertencias.isEmpty());
        // Frees COM3 and lets the second half begin with a closed port, so that the final refusal
        // is not masked by the earlier opening.
        leitor.Fechar();

        // The rewritten file holds the port name alone. That name leads nowhere, so the reader
        // stays closed and the operator is told, just as with a name from the parameters.
        GravarArquivo(PastaTrabalho() + "PORT.INI", "[General]\nPort=" + PORTA_AUSENTE.toLatin1() + "\n");
        QVERIFY(!AbrirPortaLeitor(leitor, divisor, parametros));
        QCOMPARE(FOperador->advertencias, QStringList{PortaIndisponivel(PORTA_AUSENTE)});
        // Removed so that later tests do not find these settings in the work folder.
        QFile::remove(PastaTrabalho() + "PORT.INI");
    }

    // Settings written to a port file read back the same, with the file's words.
    void arquivoPortas_data()
    {
        QTest::addColumn<QString>("secao");
        QTest::addColumn<TAjustesPorta>("ajustes");
        QTest::addColumn<QStringList>("chaves");  // BaudRate, CustomBaudRate, StopBits, DataBits, Parity, FlowControl
        QTest::newRow("9600 8N1 sem seção")
            << QString()
            << TAjustesPorta{"COM3", 9600, 8, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Nenhum}
            << QStringList{"9600", "", "1", "8", "None", "None"};
        // A rate outside the file's list is stored as the word Custom with the number in a key of
        // its own: 250000 becomes BaudRate=Custom and CustomBaudRate=250000. The 256000 of the
        // next row is in the list and is written directly.
        QTest::newRow("taxa personalizada")
            << "ComPortBalanca"
            << TAjustesPorta{"COM4", 250000, 7, TParadaSerial::UmEMeio, TParidadeSerial::Par, TFluxoSerial::Hardware}
            << QStringList{"Custom", "250000", "1.5", "7", "Even", "Hardware"};
        QTest::newRow("256000 marca software")
            << "ComPortLeitor"
            << TAjustesPorta{"/dev/ttyUSB0", 256000, 5, TParadaSerial::Dois, TParidadeSerial::Marca,
                             TFluxoSerial::Software}
            << QStringList{"256000", "", "2", "5", "Mark", "Software"};
        QTest::newRow("110 espaço")
            << QString()
            << TAjustesPorta{"COM12", 110, 6, TParadaSerial::Um, TParidadeSerial::Espaco, TFluxoSerial::Nenhum}
            << QStringList{"110", "", "1", "6", "Space", "None"};
        QTest::newRow("ímpar")
            << QString()
            << TAjustesPorta{"COM1", 56000, 8, TParadaSerial::Dois, TParidadeSerial::Impar, TFluxoSerial::Nenhum}
            << QStringList{"56000", "", "2", "8", "Odd", "None"};
    }

    void arquivoPortas()
    {
        QFETCH(QString, secao);
        QFETCH(TAjustesPorta, ajustes);
        QFETCH(QStringList, chaves);
        // Each row has a folder named after its tag, so no row reads a file written by another.
        const QString pasta = FPasta.filePath(QTest::currentDataTag()) + "/";
        QVERIFY(QDir().mkpath(pasta));
        TPortaSerial porta;
        // The object name chooses the section of the file; a port without one writes to General.
        porta.setObjectName(secao);
        Configurar(porta, ajustes);
        GravarConfiguracaoPorta(porta, pasta, "PORT.INI");

        QFile arquivo(pasta + "PORT.INI");
        QVERIFY(arquivo.open(QIODevice::ReadOnly));
        // The section header is checked in the raw bytes because QSettings treats General as the
        // section for keys without a group, so reading the keys back would not show which header
        // was written.
        QVERIFY(arquivo.readAll().startsWith("[" + (secao.isEmpty() ? QString("General") : secao).toUtf8() + "]"));
        QSettings ini(pasta + "PORT.INI", QSettings::IniFormat);
        ini.beginGroup(secao);
        QCOMPARE(ini.value("Port").toString(), ajustes.nome);
        const QStringList nomesChaves{"BaudRate", "CustomBaudRate", "StopBits", "DataBits", "Parity", "FlowControl"};
        for (int i = 0; i < nomesChaves.size(); ++i)
            QCOMPARE(ini.value(nomesChaves[i]).toString(), chaves[i]);
        // A missing key and an empty one both read as an empty string in the loop above. This
        // check tells them apart: the key must be absent when the rate is in the list.
        QCOMPARE(ini.contains("CustomBaudRate"), !chaves[1].isEmpty());

        TPortaSerial lida;
        lida.setObjectName(secao);
        // COM9 and 19200 occur in no row, so a name or rate that was not loaded cannot pass
        // unnoticed.
        Configurar(lida, {"COM9", 19200, 8, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Hardware});
        lida.CarregarConfiguracao(pasta + "PORT.INI", secao);
        ConferirAjustes(lida, ajustes);
    }

    // A file that lacks keys, or holds values not understood, leaves those settings as they were.
    void arquivoPortasIncompleto_data()
    {
        QTest::addColumn<QByteArray>("conteudo");  // null: no file
        QTest::addColumn<TAjustesPorta>("esperados");
        QTest::newRow("arquivo ausente") << QByteArray() << AJUSTES_ANTERIORES;
        // The word Custom without its number falls back to 9600 rather than keeping the earlier
        // 19200; this is the one incomplete case that changes a setting.
        QTest::newRow("Custom sem CustomBaudRate")
            << QByteArray("[General]\nBaudRate=Custom\n")
            << TAjustesPorta{"COM8", 9600, 7, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Hardware};
        QTest::newRow("Custom com CustomBaudRate")
            << QByteArray("[General]\nBaudRate=Custom\nCustomBaudRate=31250\n")
            << TAjustesPorta{"COM8", 31250, 7, TParadaSerial::Um, TParidadeSerial::Nenhuma, TFluxoSerial::Hardware};
        QTest::newRow("só porta e paridade")
            << QByteArray("[General]\nPort=COM5\nParity=Odd\n")
            << TAjustesPorta{"COM5", 19200, 7, TParadaSerial::Um, TParidadeSerial::Impar, TFluxoSerial::Hardware};
        // Every key is present but holds a value outside its list, so all five settings stay as
        // they were. For flow control even the word Custom, which the rate understands, is not
        // taken.
        QTest::newRow("valores desconhecidos")
            << QByteArray("[General]\nBaudRate=12345\nDataBits=9\nStopBits=3\nParity=Xyz\nFlowControl=Custom\n")
            << AJUSTES_ANTERIORES;
        // Only the requested section is read. The empty section name asks for General, so keys
        // under ComPortLeitor have no effect.
        QTest::newRow("outra seção")
            << QByteArray("[ComPortLeitor]\nPort=COM6\nBaudRate=4800\n") << AJUSTES_ANTERIORES;
    }

    void arquivoPortasIncompleto()
    {
        QFETCH(QByteArray, conteudo);
        QFETCH(TAjustesPorta, esperados);
        const QString arquivo = FPasta.filePath(QString(QTest::currentDataTag()) + ".ini");
        // A null array means that no file is made. The last check of the test then also shows that
        // loading from a missing file does not create one.
        if (!conteudo.isNull())
            GravarArquivo(arquivo, conteudo);
        TPortaSerial porta;
        Configurar(porta, AJUSTES_ANTERIORES);
        porta.CarregarConfiguracao(arquivo, QString());
        ConferirAjustes(porta, esperados);
        QCOMPARE(QFileInfo::exists(arquivo), !conteudo.isNull());
    }

    void gravarConfiguracaoPorta()
    {
        TPortaSerial porta;
        porta.setObjectName("ComPortBalanca");
        porta.Nome("COM3");
        QFile::remove(PastaTrabalho() + "PORT.INI");
        // A folder name of blanks counts as none, so the file goes to the work folder.
        GravarConfiguracaoPorta(porta, "  ", "PORT.INI");
        QSettings ini(PastaTrabalho() + "PORT.INI", QSettings::IniFormat);
        QCOMPARE(ini.value("ComPortBalanca/Port").toString(), QString("COM3"));
        // A folder that cannot be made (a file stands in its way): nothing stored, nothing raised.
        GravarArquivo(FPasta.filePath("arquivo"), "x");
        GravarConfiguracaoPorta(porta, FPasta.filePath("arquivo") + "/", "PORT.INI");
        QVERIFY(QFileInfo(FPasta.filePath("arquivo")).isFile());
    }

    // Closing an open port stores the settings it ran with; a closed port stores nothing.
    void fecharPortaSerial()
    {
        const QString arquivo = PastaTrabalho() + "PORT.INI";
        QFile::remove(arquivo);
        TPortaSerial porta;
        porta.setObjectName("ComPortBalanca");
        Configurar(porta, {"COM3", 38400, 8, TParadaSerial::Dois, TParidadeSerial::Impar, TFluxoSerial::Software});
        QVERIFY2(porta.Abrir(), qPrintable(porta.Erro()));
        FecharPorta(&porta);
        QVERIFY(!porta.Aberta());
        QVERIFY(PortaExiste("COM3"));
        {
            // The block ends the QSettings object before the file is deleted, so it has no part in
            // the later check that the file has not come back.
            QSettings ini(arquivo, QSettings::IniFormat);
            ini.beginGroup("ComPortBalanca");
            QCOMPARE(ini.value("Port").toString(), QString("COM3"));
            QCOMPARE(ini.value("BaudRate").toString(), QString("38400"));
            QCOMPARE(ini.value("StopBits").toString(), QString("2"));
            QCOMPARE(ini.value("Parity").toString(), QString("Odd"));
            QCOMPARE(ini.value("FlowControl").toString(), QString("Software"));
        }
        QVERIFY(QFile::remove(arquivo));
        // The second call finds the port already closed. With the file just deleted, any storing
        // would recreate it.
        FecharPorta(&porta);
        QVERIFY(!QFileInfo::exists(arquivo));
        // Closing ignores an object of another kind and a null pointer without a warning, unlike
        // opening, which reports them as unknown devices.
        QObject objeto;
        FecharPorta(&objeto);
        FecharPorta(nullptr);
        QVERIFY(FOperador->advertencias.isEmpty());
    }

    void divisorPacotes_data()
    {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::addColumn<QStringList>("pedacos");
        QTest::addColumn<QStringList>("pacotes");
        const QString stx = "\x02";
        // Has to be longer than TDivisorPacotes::MaximoRetido, or the rows for long packets would
        // cut nothing. If that limit is raised to 5000 or more, raise this too.
        const QString muitos(5000, 'x');
        QTest::newRow("início e fim") << stx << "\r" << QStringList{stx + "123\r"} << QStringList{"123"};
        QTest::newRow("pacote partido em leituras")
            << stx << "\r" << QStringList{stx + "12", "34", "5\r"} << QStringList{"12345"};
        // Joined, the pieces read <<abc>>. Neither delimiter is complete within one reading, so
        // the splitter must keep what it has while it waits for the rest.
        QTest::newRow("delimitadores partidos em leituras")
            << "<<" << ">>" << QStringList{"<", "<abc>", ">"} << QStringList{"abc"};
        QTest::newRow("vários pacotes numa leitura")
            << stx << "\r" << QStringList{stx + "1\r" + stx + "2\r" + stx + "3\r"} << QStringList{"1", "2", "3"};
        // The first reading has an end but no start and yields nothing; in the second, the y
        // before the start is dropped and only 7 remains.
        QTest::newRow("lixo antes do início")
            << stx << "\r" << QStringList{"xx\r", "y" + stx + "7\r"} << QStringList{"7"};
        // Once a packet has begun, another start is ordinary text: <a<b> gives a<b.
        QTest::newRow("início dentro do pacote")
            << "<" << ">" << QStringList{"<a<b>"} << QStringList{"a<b"};
        QTest::newRow("pacote vazio não é entregue")
            << stx << "\r" << QStringList{stx + "\r" + stx + "9\r"} << QStringList{"9"};
        // The readings join to A, B, an empty stretch and C, divided by line ends. A and B are
        // delivered, the empty one is skipped, and C is held back because its end has not come.
        QTest::newRow("sem início: do fim anterior ao próximo fim")
            << QString() << "\r\n" << QStringList{"A\r\nB", "\r\n", "\r\nC"} << QStringList{"A", "B"};
        // The start also closes the packet before it. In x#1#2# the x precedes any start and is
        // dropped, 1 is closed by the second mark and 2 by the third.
        QTest::newRow("sem fim: de um início ao próximo")
            << "#" << QString() << QStringList{"x#1#2", "#"} << QStringList{"1", "2"};
        // With no delimiters there is nothing to wait for, so each reading is passed on whole,
        // line end included. An empty reading delivers nothing.
        QTest::newRow("sem início nem fim: cada leitura")
            << QString() << QString() << QStringList{"ab", "c\r\n", ""} << QStringList{"ab", "c\r\n"};
        const QString longo = muitos.left(TDivisorPacotes::MaximoRetido);
        // The packet is delivered once, cut to the limit. What follows, up to and including the
        // end in "yy>", is thrown away, and "<ok>" is then split as usual.
        QTest::newRow("pacote longo entregue cortado, o resto até o fim descartado")
            << "<" << ">" << QStringList{"<" + muitos, "yy>", "<ok>"} << QStringList{longo, "ok"};
        QTest::newRow("pacote longo sem início")
            << QString() << ">" << QStringList{muitos, ">"} << QStringList{longo};
        // The first code follows the long line without an end between them, so it counts as the
        // remainder of that line and is lost. The next code, after the line end, is complete
        // again.
        QTest::newRow("código colado a uma linha longa vai com ela; o seguinte vem sozinho")
            << QString() << "\r\n" << QStringList{muitos, "0000123450000002009R1002%\r\n0000123450000002010R1002%\r\n"}
            << QStringList{longo, "0000123450000002010R1002%"};
        // The discarding must still remember the \r at the end of one reading, or the \n that
        // opens the next would not complete the line end and "ok" would be thrown away as well.
        QTest::newRow("fim partido entre leituras depois de uma linha longa")
            << QString() << "\r\n" << QStringList{muitos + "\r", "\nok\r\n"} << QStringList{longo, "ok"};
        QTest::newRow("linha longa numa só leitura cortada")
            << QString() << "\r\n" << QStringList{muitos + "\r\nok\r\n"} << QStringList{longo, "ok"};
        // Here the discarding stops at the next start mark. In "#a#" the first mark closes the
        // long packet and opens a new one, and the second closes that with the text a.
        QTest::newRow("sem fim: pacote longo entregue, o próximo início começa outro")
            << "#" << QString() << QStringList{"#" + muitos, "#a#"} << QStringList{longo, "a"};
    }

    void divisorPacotes()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        QFETCH(QStringList, pedacos);
        TDivisorPacotes divisor;
        divisor.StringInicio(inicio);
        divisor.StringFim(fim);
        QStringList pacotes;
        connect(&divisor, &TDivisorPacotes::Pacote, [&](const QString& pacote) { pacotes.append(pacote); });
        for (const QString& pedaco : pedacos)
            divisor.Receber(pedaco);
        QTEST(pacotes, "pacotes");
    }

    // The reader's packets as they come through the pseudo-terminal, in pieces, Latin-1.
    void divisorNaPorta()
    {
        TPortaSerial porta;
        TDivisorPacotes divisor;
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.PortaComunicacaoLeitor = "COM3";
        parametros.StringInicioLeitor = "\x02";
        parametros.StringFimLeitor = "\r";
        QVERIFY(AbrirPortaLeitor(porta, divisor, parametros));
        QSignalSpy pacotes(&divisor, &TDivisorPacotes::Pacote);
        QSignalSpy recebidos(&porta, &TPortaSerial::DadosRecebidos);
        // The literals are separated because a hexadecimal escape takes in every hex digit after
        // it: written as one, \x02 would swallow the 7891.
        Escrever(FPar1->B, "lixo\x02" "7891");
        // Runs the event loop until something has been read. No end has been sent yet, so the
        // count of zero below shows that the text is being held and not delivered early.
        QVERIFY(recebidos.wait());
        QCOMPARE(pacotes.count(), 0);
        // The 23 completes the 7891 already held and makes 789123. The byte E9 is an é in Latin-1,
        // though on its own it would not be valid UTF-8.
        Escrever(FPar1->B, "23\r\x02" "456\r\x02" "\xE9t\r");
        // The bytes may come in several readings, so the check is repeated with the event loop
        // running until three packets are there.
        QTRY_COMPARE(pacotes.count(), 3);
        QCOMPARE(pacotes[0][0].toString(), QString("789123"));
        QCOMPARE(pacotes[1][0].toString(), QString("456"));
        QCOMPARE(pacotes[2][0].toString(), QString("ét"));
    }

    void clienteTcpBalanca()
    {
        QTcpServer servidor;
        // With no port number given, the system picks a free one; the parameters below take it
        // from the server.
        QVERIFY(servidor.listen(QHostAddress::LocalHost));
        QTcpSocket cliente;
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.balancaComunicacao = "I";
        parametros.balancaIP = "127.0.0.1";
        parametros.balancaIpPorta = servidor.serverPort();
        // For a TCP client the answer is false even when all goes well, so success has to be
        // learnt from VerificarConexaoSocket.
        QVERIFY(!AbrirPortaBalanca(&cliente, parametros));
        QVERIFY(VerificarConexaoSocket(cliente));
        // The connection may already be queued by now, in which case there would be no new one to
        // wait for; hence the first half of the condition.
        QVERIFY(servidor.hasPendingConnections() || servidor.waitForNewConnection(5000));
        QVERIFY(FOperador->advertencias.isEmpty());

        // Opening a client that is already connected must leave it connected and give no warning.
        QVERIFY(!AbrirPortaBalanca(&cliente, parametros));
        QVERIFY(VerificarConexaoSocket(cliente));
        FecharPorta(&cliente);
        QCOMPARE(cliente.state(), QAbstractSocket::UnconnectedState);
        FecharPorta(&servidor);
        QVERIFY(!servidor.isListening());
        QVERIFY(FOperador->advertencias.isEmpty());
    }

    void clienteTcpSemServidor()
    {
        // The port number is borrowed from a server that closes at the end of the block, so that
        // nothing should be listening there when the client tries.
        quint16 porta = 0;
        {
            QTcpServer livre;
            QVERIFY(livre.listen(QHostAddress::LocalHost));
            porta = livre.serverPort();
        }
        QTcpSocket cliente;
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.balancaIP = "127.0.0.1";
        parametros.balancaIpPorta = porta;
        QVERIFY(!AbrirPortaBalanca(&cliente, parametros));
        QVERIFY(FOperador->advertencias.isEmpty());
        // The refusal is reported here and not at the opening, which is why the list of warnings
        // is still empty one line earlier.
        QVERIFY(!VerificarConexaoSocket(cliente));
        QCOMPARE(FOperador->advertencias, QStringList{PortaIndisponivel("127.0.0.1:" + QString::number(porta))});
    }

    void clienteTcpEnderecoInvalido_data()
    {
        QTest::addColumn<QString>("ip");
        // A 32-bit column, so that 70000 reaches the check as it stands; in 16 bits it would wrap
        // to 4464, a valid port.
        QTest::addColumn<qint32>("porta");
        QTest::addColumn<QString>("advertencia");
        const QString prefixo = "Não foi possível abrir a porta de comunicação \"";
        QTest::newRow("sem endereço") << QString() << 9100
                                      << prefixo + ":9100\rEndereço da balança não informado.";
        QTest::newRow("porta 0") << "127.0.0.1" << 0
                                 << prefixo + "127.0.0.1:0\rPorta TCP fora do intervalo de 1 a 65535.";
        QTest::newRow("porta 70000") << "127.0.0.1" << 70000
                                     << prefixo + "127.0.0.1:70000\rPorta TCP fora do intervalo de 1 a 65535.";
    }

    void clienteTcpEnderecoInvalido()
    {
        QFETCH(QString, ip);
        QFETCH(qint32, porta);
        QFETCH(QString, advertencia);
        QTcpSocket cliente;
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.balancaIP = ip;
        parametros.balancaIpPorta = porta;
        QVERIFY(!AbrirPortaBalanca(&cliente, parametros));
        // A bad address or port is refused before any connection is tried, and the warning comes
        // from the opening itself.
        QCOMPARE(cliente.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(FOperador->advertencias, QStringList{advertencia});
    }

    void lerPorta_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("escrever");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<bool>("texto");
        QTest::newRow("balança enviando") << "COM4" << true << true << true;
        QTest::newRow("porta calada") << "COM4" << false << true << false;
        QTest::newRow("porta ausente") << PORTA_AUSENTE << true << false << false;
    }

    void lerPorta()
    {
        QFETCH(QString, nome);
        QFETCH(bool, escrever);
        // Sent before any port is opened, as by a scale that transmits all the time; the line
        // waits at the COM4 end until LerPorta gets there.
        if (escrever)
            Escrever(FPar2->B, LEITURA_BALANCA.toLatin1());
        TPortaSerial porta;
        // The port starts out open on COM3, so LerPorta has to leave that port and move to the
        // named one. With an absent port the new name stays and the port ends up closed.
        porta.Nome("COM3");
        QVERIFY(porta.Abrir());
        const QString lido = LerPorta(porta, nome);
        QCOMPARE(porta.Nome(), nome);
        QTEST(porta.Aberta(), "aberta");
        QTEST(!lido.isEmpty(), "texto");
        // Accepts a partial reading. For the rows without text, the empty string passes as a
        // beginning of any text.
        QVERIFY(LEITURA_BALANCA.startsWith(lido));
    }

    // The search of the scale's port: the configured port first, then every port of the
    // machine; a port found elsewhere goes to the server.
    void detectarPortaBalanca_data()
    {
        QTest::addColumn<qint16>("detectar");
        QTest::addColumn<QString>("portaParametro");
        QTest::addColumn<bool>("balancaEnviando");
        QTest::addColumn<QString>("portaFinal");
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<QString>("portaServidor");
        QTest::addColumn<QStringList>("advertencias");
        QTest::newRow("balança na porta configurada")
            << qint16(1) << "COM4" << true << "COM4" << true << "XYZ" << QStringList();
        QTest::newRow("balança em outra porta")
            << qint16(1) << "COM3" << true << "COM4" << true << "COM4" << QStringList();
        // When nothing answers, the port is left open on COM4 rather than going back to the
        // configured COM3. The server keeps its value, because no scale was found there.
        QTest::newRow("nenhuma balança")
            << qint16(1) << "COM3" << false << "COM4" << true << "XYZ"
            << QStringList{"Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na "
                           "Estação de Trabalho!!"};
        // With detection off nothing is opened or searched, although the scale is sending on the
        // other pair.
        QTest::newRow("detecção desligada")
            << qint16(0) << "COM3" << true << "COM3" << false << "XYZ" << QStringList();
    }

    void detectarPortaBalanca()
    {
        QFETCH(qint16, detectar);
        QFETCH(QString, portaParametro);
        QFETCH(bool, balancaEnviando);
        // An earlier row may have stored COM4, so the marker is put back before the call.
        TQuery restaurar(CONEXAO, "UPDATE verto_pcp.parametro_balanca_item SET porta = 'XYZ'");
        restaurar.ExecSQL();
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.PortaComunicacao = portaParametro;
        parametros.detectar_porta_serial = detectar;
        parametros.id_parametro_balanca_item = double(ITEM_BALANCA);
        TPortaSerial porta;
        porta.Nome(portaParametro);
        if (balancaEnviando)
            Escrever(FPar2->B, LEITURA_BALANCA.toLatin1());
        DetectarPortaBalanca(CONEXAO, parametros, porta);
        QTEST(porta.Nome(), "portaFinal");
        QTEST(porta.Aberta(), "aberta");
        QTEST(PortaDoServidor(), "portaServidor");
        QTEST(FOperador->advertencias, "advertencias");
    }

    // Other workstations read the row: a device this one knows under no "COMn" name is used here
    // and never written there.
    void detectarPortaSemNomeCom()
    {
        // BALANCA is a valid name on this station and the port opens under it, but it does not
        // have the COMn form. The server's row must therefore still hold XYZ at the end.
        DefinirMapaPortas({{"COM3", FPar1->A}, {"BALANCA", FPar2->A}});
        TQuery restaurar(CONEXAO, "UPDATE verto_pcp.parametro_balanca_item SET porta = 'XYZ'");
        restaurar.ExecSQL();
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.PortaComunicacao = "COM3";
        parametros.detectar_porta_serial = 1;
        parametros.id_parametro_balanca_item = double(ITEM_BALANCA);
        TPortaSerial porta;
        porta.Nome("COM3");
        Escrever(FPar2->B, LEITURA_BALANCA.toLatin1());
        DetectarPortaBalanca(CONEXAO, parametros, porta);
        QCOMPARE(porta.Nome(), QString("BALANCA"));
        QVERIFY(porta.Aberta());
        QCOMPARE(PortaDoServidor(), QString("XYZ"));
        QCOMPARE(FOperador->advertencias, QStringList());
    }

    void atualizarPortaServidor_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("portaServidor");
        QTest::newRow("porta") << "COM5" << "COM5";
        // AtualizarPortaServidor itself stores a path as readily as a COM name; the rule tested
        // above, about names without the COMn form, belongs to the search. Blank and empty names
        // are not stored.
        QTest::newRow("caminho") << "/dev/ttyUSB1" << "/dev/ttyUSB1";
        QTest::newRow("em branco") << "  " << "XYZ";
        QTest::newRow("vazio") << QString() << "XYZ";
    }

    void atualizarPortaServidor()
    {
        QFETCH(QString, nome);
        TQuery restaurar(CONEXAO, "UPDATE verto_pcp.parametro_balanca_item SET porta = 'XYZ'");
        restaurar.ExecSQL();
        TParametrizacaoPeriferico parametros = Parametrizado();
        parametros.id_parametro_balanca_item = double(ITEM_BALANCA);
        AtualizarPortaServidor(CONEXAO, parametros, nome);
        QTEST(PortaDoServidor(), "portaServidor");
    }
};

// Runs with a core application only: the event loop that the signals and sockets need is there,
// and no display is required.
QTEST_GUILESS_MAIN(TTestePortaSerial)
#include "teste_porta_serial.moc"
