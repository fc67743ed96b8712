// The PLC tag client library against a PLC played by a libmodbus TCP server on a loopback port:
// connecting and disconnecting, server names and tag maps refused, the tags the map offers,
// registering items, integer and text tags in both directions, runs of tags read together, a
// request the PLC refuses, reads while the PLC is down and again once it is back on its port, and file times as OLE dates.
#include "wtclient.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <modbus.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Holding registers of the test PLC: 0 to 999. "Fora" lies beyond them.
constexpr int REGISTROS_CLP = 1000;

// The map mixes the accepted forms on purpose: comments, an empty line, blanks around fields, a
// CRLF ending and "texto" in either case. A text entry gives first register and length in
// characters, so "Produto" takes registers 200 to 204 and "Lote" 220 and 221. "Dados[3]" has its
// own register, 300, instead of 103, which "Dados" at 100 would give it.
constexpr const char* MAPA = "# Tags of the test PLC\n"
                             "DSR = 10\n"
                             "\n"
                             "  DTR = 11      # identifier of a box\r\n"
                             "Dados = 100\n"
                             "Produto = 200, texto, 9\n"
                             "Lote = 220 , TEXTO , 4\n"
                             "Dados[3] = 300\n"
                             "Fora = 5000\n";
// Same names in the same order as MAPA: itensOferecidos() compares them by position and other
// tests compare the count. A tag added to one has to be added to the other.
const QList<QByteArray> NOMES_MAPA = {"DSR", "DTR", "Dados", "Produto", "Lote", "Dados[3]", "Fora"};

constexpr std::int64_t UNIDADES_POR_SEGUNDO = 10000000;
// The 134774 days between the two epochs times 86400 seconds.
constexpr std::int64_t SEGUNDOS_1601_A_1970 = 11644473600;

// A Windows file time of SEGUNDOS since 1970-01-01 UTC plus UNIDADES of 100 ns.
qint64 HorarioArquivo(qint64 segundos, qint64 unidades = 0)
{
    // For 2000-01-01, 946684800 plus the epoch distance is 12591158400 seconds, which gives
    // 125911584000000000 units. The addition comes before the multiplication because both terms
    // are in seconds.
    return (segundos + SEGUNDOS_1601_A_1970) * UNIDADES_POR_SEGUNDO + unidades;
}

std::int64_t HorarioAgora()
{
    // The whole time since 1970 goes in as units of 100 ns with zero seconds, which keeps the
    // fraction of a second that lerInteiro() needs for its bounds.
    return HorarioArquivo(0, std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                     .count()
                                 / 100);
}

TValorOPC ValorTexto(const QByteArray& texto)
{
    // The struct starts zeroed, so a shorter text ends in a NUL without one being copied. At most
    // 255 bytes are taken. Type 2 marks a text, type 1 an integer and type 0 an empty value.
    TValorOPC valor{};
    valor.tipo = 2;
    std::memcpy(valor.texto, texto.constData(), static_cast<std::size_t>(std::min<qsizetype>(texto.size(), 255)));
    return valor;
}

TValorOPC ValorInteiro(std::int32_t inteiro)
{
    TValorOPC valor{};
    valor.tipo = 1;
    valor.inteiro = inteiro;
    return valor;
}

// The test's PLC: a libmodbus TCP server on 127.0.0.1 answering one client at a time from its
// holding registers, in a thread of its own until it is destroyed.
class TServidorModbus {
public:
    // PORTA 0 takes a free port.
    explicit TServidorModbus(int porta = 0)
        : FContexto(modbus_new_tcp("127.0.0.1", porta)), FMapa(modbus_mapping_new(0, 0, REGISTROS_CLP, 0))
    {
        // Clients queue while another is served: each test connects anew.
        FEscuta = modbus_tcp_listen(FContexto, 16);
        // When listening fails no thread starts and the port stays 0. Tests see this through
        // Escutando() and have to check it before using the server.
        if (FEscuta < 0)
            return;
        sockaddr_in endereco{};
        socklen_t tamanho = sizeof endereco;
        // With port 0 the system picks the port at bind time, so the real number has to be asked
        // back from the socket; it comes in network byte order.
        getsockname(FEscuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        FPorta = ntohs(endereco.sin_port);
        // Started last, once the socket and the port are set, because the thread uses the members
        // at once.
        FAtendimento = std::thread([this] { Atender(); });
    }

    ~TServidorModbus()
    {
        // The order matters: the thread uses the socket, the context and the registers until it
        // ends, so it is stopped and joined before they are closed and freed. It notices the flag
        // within one wait of Pronto(), unless it is busy with a request.
        FParar = true;
        if (FAtendimento.joinable())
            FAtendimento.join();
        if (FEscuta >= 0)
            close(FEscuta);
        modbus_mapping_free(FMapa);
        modbus_free(FContexto);
    }

    bool Escutando() const { return FEscuta >= 0; }
    // Requests received so far.
    int Pedidos() const { return FPedidos; }
    int Porta() const { return FPorta; }
    QByteArray Endereco() const { return "127.0.0.1:" + QByteArray::number(FPorta); }

    std::uint16_t Registro(int registro) const
    {
        // The serving thread answers from the same array while the test reads it. The index is
        // used as it comes, so it has to be within 0 to 999.
        std::lock_guard trava(FTrava);
        return FMapa->tab_registers[registro];
    }

    void DefinirRegistro(int registro, std::uint16_t valor)
    {
        std::lock_guard trava(FTrava);
        FMapa->tab_registers[registro] = valor;
    }

    QList<std::uint16_t> Registros(int registro, int quantidade) const
    {
        // The range is copied under a single lock, so a write of several registers by a client is
        // seen either whole or not at all.
        std::lock_guard trava(FTrava);
        return QList<std::uint16_t>(FMapa->tab_registers + registro, FMapa->tab_registers + registro + quantidade);
    }

    void DefinirRegistros(int registro, const QList<std::uint16_t>& valores)
    {
        // One lock for the whole list keeps a client from reading a half-written text. The list
        // has to end within the register bank.
        std::lock_guard trava(FTrava);
        std::copy(valores.begin(), valores.end(), FMapa->tab_registers + registro);
    }

private:
    // Whether SOCKET has something to read within a short wait, so a stop is seen in time.
    static bool Pronto(int socket)
    {
        // select() changes both the set and, on Linux, the timeout, so they are built anew on each
        // call. The wait is 20 ms; a timeout and an error both come back as false, and the
        // caller's loop then looks at the stop flag again.
        fd_set leitura;
        FD_ZERO(&leitura);
        FD_SET(socket, &leitura);
        timeval espera{0, 20000};
        return select(socket + 1, &leitura, nullptr, nullptr, &espera) > 0;
    }

    void Atender()
    {
        int cliente = -1;
        while (!FParar) {
            // One socket is watched at a time: the listening one while no client is connected,
            // otherwise the client's. Further clients stay in the listen queue until the current
            // one leaves.
            if (!Pronto(cliente >= 0 ? cliente : FEscuta))
                continue;
            if (cliente < 0) {
                // A failed accept returns -1, which leaves the loop waiting for the next client.
                cliente = modbus_tcp_accept(FContexto, &FEscuta);
                continue;
            }
            std::uint8_t pedido[MODBUS_TCP_MAX_ADU_LENGTH];
            const int tamanho = modbus_receive(FContexto, pedido);
            if (tamanho > 0) {
                // Counted before the reply goes out, so a client that already has its answer finds
                // its own request in Pedidos(). lerSequencia() relies on this when it takes the
                // difference right after a read.
                ++FPedidos;
                // modbus_reply() reads or changes the registers, so it needs the lock the test's
                // accessors use. For an address outside the bank it sends an exception reply,
                // which is how "Fora" fails.
                std::lock_guard trava(FTrava);
                modbus_reply(FContexto, pedido, tamanho, FMapa);
            } else if (tamanho < 0) {
                // A negative length means the client closed the connection or the reception
                // failed. The connection is dropped and the loop goes back to the listening
                // socket. A length of zero is a request to ignore and keeps the client.
                modbus_close(FContexto);
                cliente = -1;
            }
        }
        // Drops a client still connected at the stop, so for it the PLC really goes away, as
        // reconectarDepoisDeQueda() needs.
        modbus_close(FContexto);
    }

    modbus_t* FContexto;
    modbus_mapping_t* FMapa;
    int FEscuta = -1;
    int FPorta = 0;
    // Atomic because the destructor sets it in one thread while Atender() polls it in another.
    std::atomic_bool FParar{false};
    std::atomic_int FPedidos{0};
    // Guards the registers in FMapa; mutable so the const readers can lock it.
    mutable std::mutex FTrava;
    std::thread FAtendimento;
};

// A connection with its group, closed at the end of the test.
struct TConexaoTeste {
    // -1 is what the library returns on failure, so it doubles as "none" here. A failed connection
    // leaves both handles at -1 and the constructor reports nothing: the test has to check them.
    std::int32_t conexao = -1;
    std::int32_t grupo = -1;

    explicit TConexaoTeste(const QByteArray& servidor)
    {
        conexao = ConnectOPC("", servidor.constData(), -1);
        std::int32_t taxa = 0;
        float bandaMorta = 0.0f;
        if (conexao != -1)
            grupo = AddOPCGroup(conexao, "", &taxa, &bandaMorta);
    }
    ~TConexaoTeste()
    {
        // In a destructor because a failed QVERIFY or QCOMPARE returns from the test function at
        // once. A connection left open would keep the server busy and block the tests that follow.
        if (conexao != -1)
            DisconnectOPC(conexao);
    }

    std::int32_t Item(const char* nome) const { return AddOPCItem(conexao, grupo, nome); }

    // Drops the time of the reading, for tests that look at value and quality alone; lerInteiro()
    // calls ReadOPCItem directly to get it.
    std::int32_t Ler(std::int32_t item, TValorOPC& valor, std::int16_t& qualidade) const
    {
        std::int64_t horario = 0;
        return ReadOPCItem(conexao, grupo, item, &valor, &horario, &qualidade);
    }

    std::int32_t Escrever(std::int32_t item, const TValorOPC& valor) const
    {
        return WriteOPCItem(conexao, grupo, item, &valor, 0);
    }
};

// Runs the rest of the scope with TZ set to a zone, and restores the previous one afterwards.
class TFusoHorario {
public:
    // The old value is saved in the initializers, before the body changes it. qgetenv() gives an
    // empty array both for an unset and for an empty variable, hence the separate flag that tells
    // the destructor whether to restore or to unset.
    explicit TFusoHorario(const QByteArray& fuso) : FAnterior(qgetenv("TZ")), FTinha(qEnvironmentVariableIsSet("TZ"))
    {
        // An empty zone leaves the process's own setting in force.
        if (!fuso.isEmpty())
            qputenv("TZ", fuso);
        // Makes the C library read TZ again; changing the environment alone does not guarantee
        // that local time conversions follow.
        tzset();
    }
    ~TFusoHorario()
    {
        if (FTinha)
            qputenv("TZ", FAnterior);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray FAnterior;
    bool FTinha;
};

// The registers PRIMEIRO to ULTIMO.
QList<int> Faixa(int primeiro, int ultimo)
{
    // Both ends are included: 104 to 135 gives 32 registers, and 109 to 109 gives one.
    QList<int> registros;
    for (int r = primeiro; r <= ultimo; ++r)
        registros.append(r);
    return registros;
}

} // namespace

// One PLC server serves the whole suite, while the tag map is written anew before each test.
// Registers keep their content from test to test, so a test sets those it is going to check.
class TTesteWTClient : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void conectarDesconectar();
    void servidorRecusado_data();
    void servidorRecusado();
    void servidorInalcancavel();
    void mapaRecusado_data();
    void mapaRecusado();
    void mapaAoLadoDaBiblioteca();
    void itensOferecidos();
    void adicionarItem_data();
    void adicionarItem();
    void itensRemovidos();
    void escreverInteiro_data();
    void escreverInteiro();
    void lerInteiro();
    void escreverTexto_data();
    void escreverTexto();
    void lerTexto_data();
    void lerTexto();
    void lerSequencia_data();
    void lerSequencia();
    void sequenciaNaoEscrita();
    void pedidoRecusadoPeloClp();
    void reconectarDepoisDeQueda();
    void converterHorario_data();
    void converterHorario();

private:
    // Writes TEXTO as the tag map and points the library to it.
    void UsarMapa(const QByteArray& texto);

    QTemporaryDir FPasta;
    std::unique_ptr<TServidorModbus> FClp;
};

void TTesteWTClient::initTestCase()
{
    QVERIFY(FPasta.isValid());
    FClp = std::make_unique<TServidorModbus>();
    QVERIFY(FClp->Escutando());
}

void TTesteWTClient::init()
{
    // Runs before every test and every data row, so a bad map left by mapaRecusado(), or the
    // variable removed by mapaAoLadoDaBiblioteca(), does not reach the next one.
    UsarMapa(MAPA);
}

void TTesteWTClient::UsarMapa(const QByteArray& texto)
{
    const QString caminho = FPasta.filePath("wtclient.tags");
    QFile arquivo(caminho);
    QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    arquivo.write(texto);
    // Flushes the text to disk before the library opens the file.
    arquivo.close();
    // The same process goes through many maps, so the tests count on ConnectOPC reading the
    // variable and the file at each connection.
    qputenv("WTCLIENT_MAPA_TAGS", QFile::encodeName(caminho));
}

void TTesteWTClient::conectarDesconectar()
{
    const std::int32_t primeira = ConnectOPC("", FClp->Endereco().constData(), -1);
    // Blanks around the server name are ignored. The server is still occupied with the first
    // client, but this TCP connection can be completed from its listen queue.
    const std::int32_t segunda = ConnectOPC("", ("  " + FClp->Endereco() + " ").constData(), 0);
    QVERIFY(primeira != -1);
    QVERIFY(segunda != -1);
    QVERIFY(primeira != segunda);
    std::int32_t taxa = 0;
    float bandaMorta = 0.0f;
    const std::int32_t grupo = AddOPCGroup(primeira, "", &taxa, &bandaMorta);
    QVERIFY(grupo != -1);
    QCOMPARE(NumberOfOPCItems(primeira), NOMES_MAPA.size());

    DisconnectOPC(primeira);
    // A closed handle is refused from here on: no items, no new group and no item in the old
    // group. The second connection has to stay usable, which shows that the two share no state
    // that a disconnect destroys.
    QCOMPARE(NumberOfOPCItems(primeira), 0);
    QCOMPARE(AddOPCGroup(primeira, "", &taxa, &bandaMorta), -1);
    QCOMPARE(AddOPCItem(primeira, grupo, "DSR"), -1);
    QCOMPARE(NumberOfOPCItems(segunda), NOMES_MAPA.size());
    DisconnectOPC(segunda);
    QCOMPARE(NumberOfOPCItems(segunda), 0);
}

void TTesteWTClient::servidorRecusado_data()
{
    QTest::addColumn<QByteArray>("servidor");
    QTest::newRow("vazio") << QByteArray("");
    QTest::newRow("so brancos") << QByteArray("   ");
    QTest::newRow("sem host") << QByteArray(":502");
    QTest::newRow("porta vazia") << QByteArray("127.0.0.1:");
    QTest::newRow("porta zero") << QByteArray("127.0.0.1:0");
    // One past 65535, the highest TCP port.
    QTest::newRow("porta alta demais") << QByteArray("127.0.0.1:65536");
    QTest::newRow("porta com letras") << QByteArray("127.0.0.1:50a");
    QTest::newRow("porta negativa") << QByteArray("127.0.0.1:-502");
    // An IPv6 address goes in brackets, which set its own colons apart from the one before the
    // port. Here the bracket stays open; in the next row the colon after it is missing.
    QTest::newRow("IPv6 sem fechar") << QByteArray("[::1:502");
    QTest::newRow("IPv6 com resto") << QByteArray("[::1]502");
}

void TTesteWTClient::servidorRecusado()
{
    QFETCH(QByteArray, servidor);
    QCOMPARE(ConnectOPC("", servidor.constData(), -1), -1);
}

void TTesteWTClient::servidorInalcancavel()
{
    int portaLivre = 0;
    {
        // A short-lived server obtains a port that was free a moment ago. Once the block ends
        // nothing listens there, so the well-formed name fails at connecting and not at parsing.
        TServidorModbus efemero;
        QVERIFY(efemero.Escutando());
        portaLivre = efemero.Porta();
    }
    const QByteArray servidor = "127.0.0.1:" + QByteArray::number(portaLivre);
    QCOMPARE(ConnectOPC("", servidor.constData(), -1), -1);
    // A null server name is refused like an empty one.
    QCOMPARE(ConnectOPC("", nullptr, -1), -1);
}

void TTesteWTClient::mapaRecusado_data()
{
    QTest::addColumn<QByteArray>("mapa");
    QTest::newRow("sem sinal de igual") << QByteArray("DSR 10\n");
    QTest::newRow("sem nome") << QByteArray(" = 10\n");
    QTest::newRow("sem registro") << QByteArray("DSR =\n");
    QTest::newRow("registro alto demais") << QByteArray("DSR = 65536\n");
    QTest::newRow("registro negativo") << QByteArray("DSR = -1\n");
    // The last character is the letter O, so a parser that stops at the first non-digit would
    // wrongly take register 1.
    QTest::newRow("registro com letras") << QByteArray("DSR = 1O\n");
    QTest::newRow("tipo desconhecido") << QByteArray("Peso = 10, real, 2\n");
    QTest::newRow("texto sem comprimento") << QByteArray("Produto = 10, texto\n");
    QTest::newRow("texto de comprimento zero") << QByteArray("Produto = 10, texto, 0\n");
    QTest::newRow("texto longo demais") << QByteArray("Produto = 10, texto, 256\n");
    // Five characters need three registers, 65534 to 65536, and the last Modbus address is 65535.
    // Four characters would still fit.
    QTest::newRow("texto alem do ultimo registro") << QByteArray("Produto = 65534, texto, 5\n");
    QTest::newRow("campos demais") << QByteArray("Produto = 10, texto, 4, 1\n");
    // Names are looked up without regard to case, so these two would be the same tag.
    QTest::newRow("nome repetido em outra caixa") << QByteArray("DSR = 10\ndsr = 11\n");
    // One bad line refuses the whole map; the good lines before it are not kept.
    QTest::newRow("erro depois de linhas boas") << QByteArray("DSR = 10\nDTR = 11\nDados = x\n");
}

void TTesteWTClient::mapaRecusado()
{
    QFETCH(QByteArray, mapa);
    UsarMapa(mapa);
    // The server is up and its name is good, so the refusal can be put down to the map.
    QCOMPARE(ConnectOPC("", FClp->Endereco().constData(), -1), -1);
}

// Without WTCLIENT_MAPA_TAGS the map is wtclient.tags in the library's own folder: a copy of the
// library loaded from a folder of the test's finds the map there and nowhere else.
void TTesteWTClient::mapaAoLadoDaBiblioteca()
{
    // The address of a library function leads to the file it was loaded from, which is then copied
    // to a folder under the test's control.
    Dl_info biblioteca{};
    QVERIFY(dladdr(reinterpret_cast<void*>(&ConnectOPC), &biblioteca) && biblioteca.dli_fname);
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString copia = pasta.filePath("libwtclient.so");
    QVERIFY(QFile::copy(QFile::decodeName(biblioteca.dli_fname), copia));
    // The copy is a different file, so the loader maps it as a second instance with its own data.
    // Plain calls would still reach the first instance; that is why the four functions are fetched
    // with dlsym and called through pointers.
    void* carregada = dlopen(QFile::encodeName(copia).constData(), RTLD_NOW | RTLD_LOCAL);
    QVERIFY2(carregada, dlerror());
    const auto conectar = reinterpret_cast<decltype(&ConnectOPC)>(dlsym(carregada, "ConnectOPC"));
    const auto quantidade = reinterpret_cast<decltype(&NumberOfOPCItems)>(dlsym(carregada, "NumberOfOPCItems"));
    const auto nomeItem = reinterpret_cast<decltype(&GetOPCItemName)>(dlsym(carregada, "GetOPCItemName"));
    const auto desconectar = reinterpret_cast<decltype(&DisconnectOPC)>(dlsym(carregada, "DisconnectOPC"));
    QVERIFY(conectar && quantidade && nomeItem && desconectar);

    // While set, the variable decides where the map is, and the folder would not be searched.
    qunsetenv("WTCLIENT_MAPA_TAGS");
    // No map exists in the folder yet, so this has to fail; it also shows that the library does
    // not fall back on a map elsewhere.
    const std::int32_t semMapa = conectar("", FClp->Endereco().constData(), -1);
    QFile arquivo(pasta.filePath("wtclient.tags"));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("Unica = 1\n");
    arquivo.close();
    const std::int32_t conexao = conectar("", FClp->Endereco().constData(), -1);
    std::int32_t oferecidos = 0;
    char nome[100] = "";
    if (conexao != -1) {
        oferecidos = quantidade(conexao);
        nomeItem(conexao, 0, nome, sizeof nome);
        desconectar(conexao);
    }
    // The results are kept in locals and compared after this call, since a failed comparison
    // returns at once and would skip the disconnect and the unload.
    dlclose(carregada);
    QCOMPARE(semMapa, -1);
    QVERIFY(conexao != -1);
    QCOMPARE(oferecidos, 1);
    QCOMPARE(QByteArray(nome), QByteArray("Unica"));
}

void TTesteWTClient::itensOferecidos()
{
    TConexaoTeste clp(FClp->Endereco());
    QVERIFY(clp.conexao != -1);
    QCOMPARE(NumberOfOPCItems(clp.conexao), NOMES_MAPA.size());
    char nome[100];
    for (int i = 0; i < NOMES_MAPA.size(); ++i) {
        GetOPCItemName(clp.conexao, i, nome, sizeof nome);
        QCOMPARE(QByteArray(nome), NOMES_MAPA[i]);
    }
    // Old content that must be replaced: an index past the end, or a negative one, gives an empty
    // name and does not leave the buffer as it was.
    std::strcpy(nome, "resto");
    GetOPCItemName(clp.conexao, static_cast<std::int32_t>(NOMES_MAPA.size()), nome, sizeof nome);
    QCOMPARE(QByteArray(nome), QByteArray());
    std::strcpy(nome, "resto");
    GetOPCItemName(clp.conexao, -1, nome, sizeof nome);
    QCOMPARE(QByteArray(nome), QByteArray());
    // Index 3 is "Produto". A buffer of 4 bytes holds three characters and the closing NUL, so the
    // name is cut to "Pro".
    GetOPCItemName(clp.conexao, 3, nome, 4);
    QCOMPARE(QByteArray(nome), QByteArray("Pro"));
}

void TTesteWTClient::adicionarItem_data()
{
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<int>("registro");
    QTest::newRow("nome do mapa") << QByteArray("DSR") << 10;
    QTest::newRow("nome em outra caixa") << QByteArray("dtr") << 11;
    QTest::newRow("base do indice") << QByteArray("Dados") << 100;
    QTest::newRow("indice zero") << QByteArray("Dados[0]") << 100;
    // An index is added to the base register: 100 + 31 = 131.
    QTest::newRow("indice da base em outra caixa") << QByteArray("DADOS[31]") << 131;
    // An exact name in the map wins over the computed address, which would be 103.
    QTest::newRow("indice que o mapa nomeia") << QByteArray("Dados[3]") << 300;
    // Indexing a text tag addresses the register itself, 200 + 2, and reads it as an integer.
    QTest::newRow("indice de um texto") << QByteArray("Produto[2]") << 202;
    QTest::newRow("desconhecido") << QByteArray("Desconhecida") << -1;
    QTest::newRow("vazio") << QByteArray("") << -1;
    QTest::newRow("indice vazio") << QByteArray("Dados[]") << -1;
    QTest::newRow("indice com letras") << QByteArray("Dados[x]") << -1;
    QTest::newRow("indice negativo") << QByteArray("Dados[-1]") << -1;
    QTest::newRow("indice sem fechar") << QByteArray("Dados[1") << -1;
    QTest::newRow("indice de base desconhecida") << QByteArray("Outra[1]") << -1;
    // 100 + 65436 is 65536, one past the last register address.
    QTest::newRow("indice alem do ultimo registro") << QByteArray("Dados[65436]") << -1;
}

void TTesteWTClient::adicionarItem()
{
    QFETCH(QByteArray, nome);
    QFETCH(int, registro);
    TConexaoTeste clp(FClp->Endereco());
    QVERIFY(clp.conexao != -1);
    const std::int32_t item = clp.Item(nome.constData());
    if (registro < 0) {
        QCOMPARE(item, -1);
        return;
    }
    QVERIFY(item != -1);
    // The value depends on the register, so reading a neighbour by mistake shows up: DSR at 10 has
    // to give 17.
    FClp->DefinirRegistro(registro, static_cast<std::uint16_t>(registro + 7));
    TValorOPC valor{};
    std::int16_t qualidade = QualidadeOPCRuim;
    QCOMPARE(clp.Ler(item, valor, qualidade), 0);
    QCOMPARE(valor.inteiro, registro + 7);
}

void TTesteWTClient::itensRemovidos()
{
    TConexaoTeste clp(FClp->Endereco());
    QVERIFY(clp.conexao != -1);
    // A group handle the connection did not give out is refused, and so is a null item name.
    QCOMPARE(AddOPCItem(clp.conexao, clp.grupo + 1, "DSR"), -1);
    QCOMPARE(AddOPCItem(clp.conexao, clp.grupo, nullptr), -1);
    const std::int32_t dsr = clp.Item("DSR");
    const std::int32_t dtr = clp.Item("DTR");
    QVERIFY(dsr != -1 && dtr != -1 && dsr != dtr);

    TValorOPC valor{};
    std::int16_t qualidade = QualidadeOPCBoa;
    // The pointer for the time may be null. Quality starts as good to show that a refused read
    // still sets it to bad.
    QVERIFY(ReadOPCItem(clp.conexao, clp.grupo + 1, dsr, &valor, nullptr, &qualidade) != 0);
    QCOMPARE(qualidade, QualidadeOPCRuim);
    QVERIFY(clp.Escrever(dtr + 1, ValorTexto("1")) != 0);

    // Removing an item ends its handle alone; DTR in the same group still reads.
    RemoveOPCItem(clp.conexao, clp.grupo, dsr);
    QVERIFY(clp.Ler(dsr, valor, qualidade) != 0);
    QCOMPARE(clp.Ler(dtr, valor, qualidade), 0);

    // Removing the group ends the items in it as well, and its handle takes no new ones. The
    // failed read also empties the value left by the successful one before.
    RemoveOPCGroup(clp.conexao, clp.grupo);
    QVERIFY(clp.Ler(dtr, valor, qualidade) != 0);
    QCOMPARE(valor.tipo, 0);
    QVERIFY(clp.Escrever(dtr, ValorTexto("1")) != 0);
    QCOMPARE(AddOPCItem(clp.conexao, clp.grupo, "DSR"), -1);
}

void TTesteWTClient::escreverInteiro_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("inteiro");
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("aceito");
    // The number expected in the register after an accepted write; refused rows do not use it.
    QTest::addColumn<int>("registro");
    QTest::newRow("texto 1") << 2 << 0 << QByteArray("1") << true << 1;
    QTest::newRow("texto 0") << 2 << 0 << QByteArray("0") << true << 0;
    QTest::newRow("texto com brancos") << 2 << 0 << QByteArray(" 42 ") << true << 42;
    QTest::newRow("texto com zeros a esquerda") << 2 << 0 << QByteArray("0048") << true << 48;
    QTest::newRow("texto do maior valor") << 2 << 0 << QByteArray("65535") << true << 65535;
    QTest::newRow("inteiro") << 1 << 49 << QByteArray() << true << 49;
    QTest::newRow("inteiro maior valor") << 1 << 65535 << QByteArray() << true << 65535;
    QTest::newRow("texto vazio") << 2 << 0 << QByteArray("") << false << 0;
    QTest::newRow("texto com letras") << 2 << 0 << QByteArray("abc") << false << 0;
    QTest::newRow("texto com fracao") << 2 << 0 << QByteArray("1.5") << false << 0;
    QTest::newRow("texto negativo") << 2 << 0 << QByteArray("-1") << false << 0;
    // One past what a 16-bit register holds. Cutting it to 16 bits would store 0, so it has to be
    // refused.
    QTest::newRow("texto alto demais") << 2 << 0 << QByteArray("65536") << false << 0;
    QTest::newRow("inteiro negativo") << 1 << -1 << QByteArray() << false << 0;
    QTest::newRow("inteiro alto demais") << 1 << 65536 << QByteArray() << false << 0;
    QTest::newRow("valor vazio") << 0 << 0 << QByteArray() << false << 0;
}

// Text "1" written to an integer tag is stored as the number 1; values that are not whole numbers
// from 0 to 65535 are refused and leave the register as it was.
void TTesteWTClient::escreverInteiro()
{
    QFETCH(int, tipo);
    QFETCH(int, inteiro);
    QFETCH(QByteArray, texto);
    QFETCH(bool, aceito);
    QFETCH(int, registro);
    TConexaoTeste clp(FClp->Endereco());
    const std::int32_t item = clp.Item("DSR");
    QVERIFY(item != -1);
    // No accepted row writes 777, so a refused write that still changed the register, for example
    // to 0, is noticed.
    constexpr std::uint16_t anterior = 777;
    FClp->DefinirRegistro(10, anterior);

    TValorOPC valor = ValorTexto(texto);
    // Type and number are set over the text value. Integer rows carry an empty text, so their
    // number has to come from "inteiro"; text rows carry 0 there, so theirs has to come from the
    // text.
    valor.tipo = tipo;
    valor.inteiro = inteiro;
    const std::int32_t resultado = clp.Escrever(item, valor);
    QCOMPARE(resultado == 0, aceito);
    QCOMPARE(FClp->Registro(10), aceito ? static_cast<std::uint16_t>(registro) : anterior);
}

// An integer tag reads as the number and as its decimal text, with good quality and the time of
// the reading.
void TTesteWTClient::lerInteiro()
{
    TConexaoTeste clp(FClp->Endereco());
    const std::int32_t item = clp.Item("DTR");
    QVERIFY(item != -1);
    QCOMPARE(clp.Escrever(item, ValorTexto("1")), 0);

    // Starts as a text with other content, to show that type, number and text are all replaced.
    TValorOPC valor = ValorTexto("lixo");
    std::int64_t horario = 0;
    std::int16_t qualidade = QualidadeOPCRuim;
    // Clock readings before and after the call enclose the time reported for the reading, so no
    // tolerance has to be chosen.
    const std::int64_t antes = HorarioAgora();
    QCOMPARE(ReadOPCItem(clp.conexao, clp.grupo, item, &valor, &horario, &qualidade), 0);
    const std::int64_t depois = HorarioAgora();
    QCOMPARE(valor.tipo, 1);
    QCOMPARE(valor.inteiro, 1);
    QCOMPARE(QByteArray(valor.texto), QByteArray("1"));
    QCOMPARE(qualidade, QualidadeOPCBoa);
    QVERIFY(horario >= antes && horario <= depois);

    // The highest value has to come back as 65535 and not as -1: registers are read as unsigned.
    FClp->DefinirRegistro(11, 65535);
    QCOMPARE(clp.Ler(item, valor, qualidade), 0);
    QCOMPARE(valor.inteiro, 65535);
    QCOMPARE(QByteArray(valor.texto), QByteArray("65535"));
}

void TTesteWTClient::escreverTexto_data()
{
    QTest::addColumn<QByteArray>("tag");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<bool>("aceito");
    QTest::addColumn<QList<std::uint16_t>>("registros");
    using R = QList<std::uint16_t>;
    // Nine characters take five registers. The last, "I", is 0x49 in the high byte, with a zero
    // low byte as padding: 0x4900.
    QTest::newRow("comprimento impar cheio") << QByteArray("Produto") << 2 << QByteArray("ABCDEFGHI") << true
                                             << R{0x4142, 0x4344, 0x4546, 0x4748, 0x4900};
    QTest::newRow("comprimento par cheio") << QByteArray("Lote") << 2 << QByteArray("WXYZ") << true
                                           << R{0x5758, 0x595A};
    QTest::newRow("impar mais curto") << QByteArray("Produto") << 2 << QByteArray("ABC") << true
                                      << R{0x4142, 0x4300, 0, 0, 0};
    QTest::newRow("par mais curto") << QByteArray("Produto") << 2 << QByteArray("AB") << true << R{0x4142, 0, 0, 0, 0};
    QTest::newRow("vazio") << QByteArray("Produto") << 2 << QByteArray("") << true << R{0, 0, 0, 0, 0};
    // One byte per character: "A" and 0xE7 make 0x41E7, 0xE3 and "o" make 0xE36F. In UTF-8 the
    // same word would need six bytes and not fit in four.
    QTest::newRow("Latin-1") << QByteArray("Lote") << 2 << QByteArray("A\xE7\xE3o") << true << R{0x41E7, 0xE36F};
    QTest::newRow("inteiro vira texto") << QByteArray("Produto") << 1 << QByteArray("123") << true
                                        << R{0x3132, 0x3300, 0, 0, 0};
    // Ten characters would fit in the five registers, but the tag's length is nine. The text is
    // refused whole and not cut.
    QTest::newRow("longo demais") << QByteArray("Produto") << 2 << QByteArray("ABCDEFGHIJ") << false
                                  << R{0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA};
    QTest::newRow("valor vazio") << QByteArray("Lote") << 0 << QByteArray() << false << R{0xAAAA, 0xAAAA};
}

// Two characters a register, the first in the high byte, NUL-padded to the tag's length.
void TTesteWTClient::escreverTexto()
{
    QFETCH(QByteArray, tag);
    QFETCH(int, tipo);
    QFETCH(QByteArray, texto);
    QFETCH(bool, aceito);
    QFETCH(QList<std::uint16_t>, registros);
    // These first registers repeat the ones in MAPA and have to change with it.
    const int primeiro = tag == "Produto" ? 200 : 220;
    // A fill different from zero makes the padding visible after an accepted write, and shows an
    // untouched area after a refused one.
    FClp->DefinirRegistros(primeiro, QList<std::uint16_t>(registros.size(), 0xAAAA));
    TConexaoTeste clp(FClp->Endereco());
    const std::int32_t item = clp.Item(tag.constData());
    QVERIFY(item != -1);

    TValorOPC valor = tipo == 1 ? ValorInteiro(texto.toInt()) : ValorTexto(texto);
    // Needed for the row with type 0, since ValorTexto() marks its value as a text.
    valor.tipo = tipo;
    QCOMPARE(clp.Escrever(item, valor) == 0, aceito);
    QCOMPARE(FClp->Registros(primeiro, static_cast<int>(registros.size())), registros);
    if (!aceito)
        return;

    // Reading back through the same item has to return the text without its padding, also when it
    // was written as an integer.
    TValorOPC lido{};
    std::int16_t qualidade = QualidadeOPCRuim;
    QCOMPARE(clp.Ler(item, lido, qualidade), 0);
    QCOMPARE(lido.tipo, 2);
    QCOMPARE(QByteArray(lido.texto), texto);
    QCOMPARE(qualidade, QualidadeOPCBoa);
}

void TTesteWTClient::lerTexto_data()
{
    QTest::addColumn<QList<std::uint16_t>>("registros");
    QTest::addColumn<QByteArray>("texto");
    using R = QList<std::uint16_t>;
    QTest::newRow("cheio") << R{0x3030, 0x3031, 0x3233, 0x3435, 0x3600} << QByteArray("000123456");
    // The tenth byte, 0xFF, lies in the last register but beyond the nine characters, so it is not
    // part of the text.
    QTest::newRow("byte baixo alem do comprimento") << R{0x4142, 0x4344, 0x4546, 0x4748, 0x49FF}
                                                    << QByteArray("ABCDEFGHI");
    QTest::newRow("ate o primeiro NUL no byte baixo") << R{0x4142, 0x4300, 0x4445, 0x4647, 0x4800}
                                                      << QByteArray("ABC");
    // The zero is in the high byte, so the text ends before the "C" in the low byte of that same
    // register and the later registers do not count.
    QTest::newRow("ate o primeiro NUL no byte alto") << R{0x4142, 0x0043, 0x4445, 0x4647, 0x4800}
                                                     << QByteArray("AB");
    QTest::newRow("vazio") << R{0, 0, 0, 0, 0} << QByteArray("");
    QTest::newRow("Latin-1") << R{0xC7E3, 0x4F00, 0, 0, 0} << QByteArray("\xC7\xE3O");
}

void TTesteWTClient::lerTexto()
{
    QFETCH(QList<std::uint16_t>, registros);
    QFETCH(QByteArray, texto);
    FClp->DefinirRegistros(200, registros);
    TConexaoTeste clp(FClp->Endereco());
    const std::int32_t item = clp.Item("Produto");
    QVERIFY(item != -1);
    // Starts as an integer so the test can see that a text read changes the type and sets the
    // number to 0.
    TValorOPC valor = ValorInteiro(99);
    std::int16_t qualidade = QualidadeOPCRuim;
    QCOMPARE(clp.Ler(item, valor, qualidade), 0);
    QCOMPARE(valor.tipo, 2);
    QCOMPARE(valor.inteiro, 0);
    QCOMPARE(QByteArray(valor.texto), texto);
    QCOMPARE(qualidade, QualidadeOPCBoa);
}

void TTesteWTClient::lerSequencia_data()
{
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<QList<int>>("registros");
    QTest::addColumn<int>("pedidos");
    // Indices 4 to 35 are registers 104 to 135, 32 in a row, so one request is enough.
    QTest::newRow("32 tags consecutivas") << QByteArray("Dados[4..35]") << Faixa(104, 135) << 1;
    QTest::newRow("do meio, em outra caixa") << QByteArray("dados[5..7]") << Faixa(105, 107) << 1;
    QTest::newRow("uma tag") << QByteArray("Dados[9..9]") << Faixa(109, 109) << 1;
    // 42 tags of up to five digits with 41 commas take at most 251 characters. With 43, as in
    // "longa demais" below, it could be 257, more than the 255 that fit in a value's text.
    QTest::newRow("a maior sequência") << QByteArray("Dados[10..51]") << Faixa(110, 151) << 1;
    QTest::newRow("sobre os registros de um texto") << QByteArray("Produto[0..3]") << Faixa(200, 203) << 1;
    // "Dados[3]" lives in register 300 and splits the run into 100 to 102, 300, and 104 to 105:
    // three requests, with the values still in index order.
    QTest::newRow("com uma tag que o mapa põe noutro registro")
        << QByteArray("Dados[0..5]") << QList<int>{100, 101, 102, 300, 104, 105} << 3;
    QTest::newRow("longa demais") << QByteArray("Dados[0..42]") << QList<int>() << 0;
    QTest::newRow("de trás para a frente") << QByteArray("Dados[3..2]") << QList<int>() << 0;
    QTest::newRow("sem o fim") << QByteArray("Dados[1..]") << QList<int>() << 0;
    QTest::newRow("sem o início") << QByteArray("Dados[..1]") << QList<int>() << 0;
    QTest::newRow("com letras") << QByteArray("Dados[0..x]") << QList<int>() << 0;
    QTest::newRow("de base desconhecida") << QByteArray("Outra[0..3]") << QList<int>() << 0;
    // 100 + 65436 is register 65536. The run starts at a good address, 65530, but its end is past
    // the last one, so it is refused as a whole.
    QTest::newRow("além do último registro") << QByteArray("Dados[65430..65436]") << QList<int>() << 0;
}

// A run "BASE[a..b]": the values of its tags in decimal separated by commas, read in one request
// for each stretch of consecutive registers; a run the map cannot give is not registered.
void TTesteWTClient::lerSequencia()
{
    QFETCH(QByteArray, nome);
    QFETCH(QList<int>, registros);
    QFETCH(int, pedidos);
    TConexaoTeste clp(FClp->Endereco());
    const std::int32_t item = clp.Item(nome.constData());
    if (registros.isEmpty()) {
        QCOMPARE(item, -1);
        return;
    }
    QVERIFY(item != -1);
    QStringList esperados;
    for (int i = 0; i < registros.size(); ++i) {
        // Gives 0, 65534, 65533, 0, 65531 and so on: the shortest and the longest numbers mixed,
        // with different neighbours, so a lost or swapped value changes the text.
        const std::uint16_t valor = i % 3 == 0 ? 0 : static_cast<std::uint16_t>(65535 - i);
        FClp->DefinirRegistro(registros[i], valor);
        esperados.append(QString::number(valor));
    }
    // Taken after the item was registered, so the difference counts the requests of the read
    // alone.
    const int antes = FClp->Pedidos();
    TValorOPC valor = ValorInteiro(7);
    std::int16_t qualidade = QualidadeOPCRuim;
    QCOMPARE(clp.Ler(item, valor, qualidade), 0);
    QCOMPARE(FClp->Pedidos() - antes, pedidos);
    QCOMPARE(qualidade, QualidadeOPCBoa);
    QCOMPARE(valor.tipo, 2);
    QCOMPARE(QString::fromLatin1(valor.texto), esperados.join(','));
}

// A run is only read: a write is refused and sends nothing; a run the PLC refuses reads as nothing.
void TTesteWTClient::sequenciaNaoEscrita()
{
    TConexaoTeste clp(FClp->Endereco());
    const std::int32_t dados = clp.Item("Dados[0..1]");
    // Registers 5000 and 5001 are within what a map may name, so the item is registered; the
    // refusal comes from the PLC, which has 1000 registers.
    const std::int32_t fora = clp.Item("Fora[0..1]");
    QVERIFY(dados != -1 && fora != -1);
    FClp->DefinirRegistros(100, {4, 5});
    const int antes = FClp->Pedidos();
    // The result 2 tells a write refused by the library from the 3 given below for a read the PLC
    // refused.
    QCOMPARE(clp.Escrever(dados, ValorTexto("1,2")), 2);
    QCOMPARE(FClp->Pedidos(), antes);
    QCOMPARE(FClp->Registros(100, 2), QList<std::uint16_t>({4, 5}));

    TValorOPC valor = ValorTexto("lixo");
    std::int16_t qualidade = QualidadeOPCBoa;
    QCOMPARE(clp.Ler(fora, valor, qualidade), 3);
    QCOMPARE(qualidade, QualidadeOPCRuim);
    QCOMPARE(valor.tipo, 0);
    QCOMPARE(QByteArray(valor.texto), QByteArray());
}

// A register the PLC does not have: the PLC answers with an exception, the read fails, and the
// next request goes through on a new connection.
void TTesteWTClient::pedidoRecusadoPeloClp()
{
    TConexaoTeste clp(FClp->Endereco());
    const std::int32_t fora = clp.Item("Fora");
    const std::int32_t dsr = clp.Item("DSR");
    QVERIFY(fora != -1 && dsr != -1);
    TValorOPC valor{};
    std::int16_t qualidade = QualidadeOPCBoa;
    // The map accepts register 5000, so the request really travels to the PLC and comes back as an
    // exception.
    QVERIFY(clp.Ler(fora, valor, qualidade) != 0);
    QCOMPARE(qualidade, QualidadeOPCRuim);
    QCOMPARE(valor.tipo, 0);
    QVERIFY(clp.Escrever(fora, ValorTexto("1")) != 0);

    FClp->DefinirRegistro(10, 5);
    // Neither the failed read nor the failed write may leave the connection unusable for the next
    // request.
    QCOMPARE(clp.Ler(dsr, valor, qualidade), 0);
    QCOMPARE(valor.inteiro, 5);
}

// The PLC goes away and comes back on the same port: reads and writes fail meanwhile, with bad
// quality and an empty value, and work again with the same handles once it is back.
void TTesteWTClient::reconectarDepoisDeQueda()
{
    // A server of its own, since stopping the shared one would break the tests that follow.
    auto clpProprio = std::make_unique<TServidorModbus>();
    QVERIFY(clpProprio->Escutando());
    const int porta = clpProprio->Porta();
    TConexaoTeste clp(clpProprio->Endereco());
    const std::int32_t item = clp.Item("DTR");
    QVERIFY(item != -1);
    clpProprio->DefinirRegistro(11, 1);
    TValorOPC valor{};
    std::int16_t qualidade = QualidadeOPCRuim;
    QCOMPARE(clp.Ler(item, valor, qualidade), 0);
    QCOMPARE(valor.inteiro, 1);

    // Ends the serving thread and closes both the client's connection and the listening socket.
    clpProprio.reset();
    // Twice, because the cases differ: the first read finds its connection broken, the second has
    // nothing listening to connect to. Both have to end alike.
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        // Filled again in each round, so the empty value and bad quality cannot be left over from
        // the round before.
        valor = ValorInteiro(1);
        qualidade = QualidadeOPCBoa;
        QVERIFY(clp.Ler(item, valor, qualidade) != 0);
        QCOMPARE(qualidade, QualidadeOPCRuim);
        QCOMPARE(valor.tipo, 0);
        QCOMPARE(QByteArray(valor.texto), QByteArray());
    }
    QVERIFY(clp.Escrever(item, ValorTexto("0")) != 0);

    // The new server takes the old port but has a fresh register bank. Register 11 gets 2 where it
    // held 1 before, so a remembered old value would not pass.
    clpProprio = std::make_unique<TServidorModbus>(porta);
    QVERIFY(clpProprio->Escutando());
    clpProprio->DefinirRegistro(11, 2);
    QCOMPARE(clp.Ler(item, valor, qualidade), 0);
    QCOMPARE(qualidade, QualidadeOPCBoa);
    QCOMPARE(valor.inteiro, 2);
    QCOMPARE(clp.Escrever(item, ValorTexto("0")), 0);
    QCOMPARE(clpProprio->Registro(11), std::uint16_t(0));
}

void TTesteWTClient::converterHorario_data()
{
    QTest::addColumn<QByteArray>("fuso");
    QTest::addColumn<qint64>("horario");
    QTest::addColumn<double>("data");
    // 2000-01-01 UTC is 10957 days after 1970. OLE dates count days from 1899-12-30, another 25569
    // days earlier, which gives 36526.
    constexpr std::int64_t ano2000 = 946684800;
    constexpr double dia2000 = 36526.0;
    // The zone of the process: the offset as Qt sees it at that instant.
    const double deslocamento = QDateTime::fromSecsSinceEpoch(ano2000).offsetFromUtc() / 86400.0;
    QTest::newRow("fuso do processo") << QByteArray() << HorarioArquivo(ano2000) << dia2000 + deslocamento;
    QTest::newRow("UTC") << QByteArray("UTC0") << HorarioArquivo(ano2000) << dia2000;
    QTest::newRow("UTC meio-dia e meio segundo")
        << QByteArray("UTC0") << HorarioArquivo(ano2000 + 43200, 5000000) << dia2000 + 0.5 + 0.5 / 86400;
    // POSIX zone strings count hours west of Greenwich, so "BRT3" is UTC-3 and "CET-1" is UTC+1.
    QTest::newRow("tres horas a oeste") << QByteArray("BRT3") << HorarioArquivo(ano2000) << dia2000 - 3.0 / 24;
    QTest::newRow("inverno da Europa central")
        << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3") << HorarioArquivo(ano2000) << dia2000 + 1.0 / 24;
    // Day 182 after January 1 of the leap year 2000 is July 1, in summer time: the offset is two
    // hours, not one. It has to be the offset in force at the converted instant.
    QTest::newRow("verao da Europa central") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                             << HorarioArquivo(ano2000 + 182 * 86400) << dia2000 + 182 + 2.0 / 24;
    QTest::newRow("inicio da contagem OLE") << QByteArray("UTC0") << HorarioArquivo(-25569LL * 86400) << 0.0;
    // 6:00 on 1899-12-29. In an OLE date before day zero the fraction still counts forward from
    // midnight, so this is day -1 with 0.25 of a day, written -1.25. Plain subtraction would give
    // -0.75.
    QTest::newRow("antes da contagem OLE")
        << QByteArray("UTC0") << HorarioArquivo(-25570LL * 86400 + 6 * 3600) << -1.25;
}

void TTesteWTClient::converterHorario()
{
    QFETCH(QByteArray, fuso);
    QFETCH(qint64, horario);
    QFETCH(double, data);
    // Lives to the end of the function, so TZ is put back even when the check below fails and
    // returns early.
    TFusoHorario zona(fuso);
    // qint64 and std::int64_t can be different types of the same width, so the address of a
    // std::int64_t copy is passed.
    const std::int64_t entrada = horario;
    double convertida = -99999.0;
    ConvertFileTimeToVBDate(&entrada, &convertida);
    // The tolerance of 1e-9 day is about 86 microseconds, enough for the rounding of a double and
    // far below the half second tested above.
    QVERIFY2(qAbs(convertida - data) < 1e-9, qPrintable(QString::number(convertida, 'f', 10)));
}

QTEST_GUILESS_MAIN(TTesteWTClient)
#include "teste_wtclient.moc"
