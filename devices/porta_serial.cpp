/*
 * Opens, closes and searches the ports through which scales and readers are reached, serial or
 * TCP. Settings come from a TParametrizacaoPeriferico or, when it is not parametrised, from the
 * port file that FecharPorta writes as it closes an open serial port. A port's name stays as
 * configured; DispositivoDaPorta turns it into a device at each opening, using the shared name map
 * behind travaMapa and the sorted list of PortasDaMaquina. For a serial port the opening functions
 * close it first, then test it with PortaExiste, open it and empty its buffers. Warnings to the
 * operator go through InterfaceOperador.
 */
#include "porta_serial.h"

#include "divisor_pacotes.h"
#include "interface_operador.h"
#include "consultas_servidor.h"
#include "pasta_trabalho.h"
#include "query.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <span>

namespace {

const QString ArquivoPortas = "PORT.INI";

// Baud rates a port file names; any other rate is stored as "Custom".
constexpr qint32 TaxasPadrao[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};
// The rates a reader's parameters may set.
constexpr qint32 TaxasLeitor[] = {2400, 4800, 9600, 14400, 19200, 38400};

const QString TextoDispositivoDesconhecido = "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!";
const QString TextoBalancaNaoLocalizada =
    "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de Trabalho!!";

QString TextoPortaIndisponivel(const QString& porta)
{
    return "Porta de Comunicação parametrizada \"" + porta + "\" não existe ou está indisponível.";
}

QString TextoFalhaAbertura(const QString& endereco, const QString& falha)
{
    return "Não foi possível abrir a porta de comunicação \"" + endereco + "\r" + falha;
}

// Where a client was asked to connect: a socket that is still connecting, or that failed, no longer
// tells its port.
const char* const PropriedadeHost = "hostConexao";
const char* const PropriedadePorta = "portaConexao";

QMutex travaMapa;
// Keys are trimmed and upper-cased when stored and when looked up, so " com3" and "COM3" are one
// entry. The lock is not recursive: no function may call PortasDaMaquina, or another that locks
// it, while holding it.
QMap<QString, QString> mapaPortas;

QSerialPort::StopBits ParadaDispositivo(TParadaSerial parada)
{
    // One and a half stop bits are opened as two, since Qt supports that setting on Windows only;
    // FBitsParada still remembers the original choice for the port file.
    return parada == TParadaSerial::Um ? QSerialPort::OneStop : QSerialPort::TwoStop;
}

QSerialPort::Parity ParidadeDispositivo(TParidadeSerial paridade)
{
    switch (paridade) {
    case TParidadeSerial::Impar: return QSerialPort::OddParity;
    case TParidadeSerial::Par: return QSerialPort::EvenParity;
    case TParidadeSerial::Marca: return QSerialPort::MarkParity;
    case TParidadeSerial::Espaco: return QSerialPort::SpaceParity;
    case TParidadeSerial::Nenhuma: break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl FluxoDispositivo(TFluxoSerial fluxo)
{
    switch (fluxo) {
    case TFluxoSerial::Hardware: return QSerialPort::HardwareControl;
    case TFluxoSerial::Software: return QSerialPort::SoftwareControl;
    case TFluxoSerial::Nenhum: break;
    }
    return QSerialPort::NoFlowControl;
}

// The words of the port file, in the order of the enumerations.
const QStringList TextosParada = {"1", "1.5", "2"};
const QStringList TextosParidade = {"None", "Odd", "Even", "Mark", "Space"};
const QStringList TextosFluxo = {"None", "Hardware", "Software"};

// A before B with the digits in both compared as numbers (ttyS2 before ttyS10).
bool AntesNaturalmente(const QString& a, const QString& b)
{
    static const QRegularExpression partes("\\d+|\\D+");
    auto pa = partes.globalMatch(a);
    auto pb = partes.globalMatch(b);
    while (pa.hasNext() && pb.hasNext()) {
        const QString ta = pa.next().captured();
        const QString tb = pb.next().captured();
        if (ta == tb)
            continue;
        // 2 against 10 is decided as numbers. Runs equal in value but not in text, such as "07"
        // and "7", drop to the text comparison, so two different names are not taken as equal.
        if (ta.front().isDigit() && tb.front().isDigit() && ta.toULongLong() != tb.toULongLong())
            return ta.toULongLong() < tb.toULongLong();
        return ta < tb;
    }
    return pb.hasNext();
}

// Sets the port from one device's parameters; a rate outside TAXAS keeps the port's rate.
void AplicarParametros(TPortaSerial& porta, std::span<const qint32> taxas, qint32 bitsSegundos, qint32 bitsDados,
                       double bitsParada, TParidadePeriferico paridade, TControleFluxo fluxo)
{
    // With TaxasLeitor a rate of 115200 is not in the list, so the port stays at the rate it had,
    // with no error reported.
    if (std::ranges::find(taxas, bitsSegundos) != taxas.end())
        porta.BitsSegundos(bitsSegundos);
    porta.BitsDados(bitsDados);
    // 1.0 and 1.5 are exact in binary, so comparing with == holds; every other value, 0 included,
    // becomes two stop bits.
    porta.BitsParada(bitsParada == 1.0   ? TParadaSerial::Um
                     : bitsParada == 1.5 ? TParadaSerial::UmEMeio
                                         : TParadaSerial::Dois);
    switch (paridade) {
    case TParidadePeriferico::ppNenhum: porta.Paridade(TParidadeSerial::Nenhuma); break;
    case TParidadePeriferico::ppPar: porta.Paridade(TParidadeSerial::Par); break;
    case TParidadePeriferico::ppImpar: porta.Paridade(TParidadeSerial::Impar); break;
    case TParidadePeriferico::ppMarca: porta.Paridade(TParidadeSerial::Marca); break;
    case TParidadePeriferico::ppEspaco: porta.Paridade(TParidadeSerial::Espaco); break;
    }
    switch (fluxo) {
    case TControleFluxo::cfNenhum: porta.ControleFluxo(TFluxoSerial::Nenhum); break;
    case TControleFluxo::cfHardware: porta.ControleFluxo(TFluxoSerial::Hardware); break;
    case TControleFluxo::cfSoftware: porta.ControleFluxo(TFluxoSerial::Software); break;
    }
}

// Runs the thread's events for MILISSEGUNDOS.
void ProcessarEventos(int milissegundos)
{
    // The thread stays responsive during the wait, so other slots, including those of the socket
    // or port being waited for, can run before this returns.
    QEventLoop laco;
    QTimer::singleShot(milissegundos, &laco, &QEventLoop::quit);
    laco.exec();
}

} // namespace

TPortaSerial::TPortaSerial(QObject* parent) : QObject(parent)
{
    connect(&FDispositivo, &QSerialPort::readyRead, this, &TPortaSerial::DadosRecebidos);
    // A device unplugged (its reads fail) is closed, so that opening it again is possible once it
    // is back.
    connect(&FDispositivo, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError erro) {
        if (erro != QSerialPort::ResourceError && erro != QSerialPort::ReadError)
            return;
        // The text is copied before closing, because closing resets the device's error text.
        FErro = FDispositivo.errorString();
        FDispositivo.close();
    });
}

void TPortaSerial::BitsSegundos(qint32 bitsSegundos)
{
    if (bitsSegundos <= 0)
        return;
    FBitsSegundos = bitsSegundos;
    FDispositivo.setBaudRate(bitsSegundos);
}

void TPortaSerial::BitsDados(int bitsDados)
{
    // The cast below needs 5 to 8, the values of Qt's enumeration; anything else keeps the earlier
    // setting.
    if (bitsDados < 5 || bitsDados > 8)
        return;
    FBitsDados = bitsDados;
    FDispositivo.setDataBits(QSerialPort::DataBits(bitsDados));
}

void TPortaSerial::BitsParada(TParadaSerial bitsParada)
{
    FBitsParada = bitsParada;
    FDispositivo.setStopBits(ParadaDispositivo(bitsParada));
}

void TPortaSerial::Paridade(TParidadeSerial paridade)
{
    FParidade = paridade;
    FDispositivo.setParity(ParidadeDispositivo(paridade));
}

void TPortaSerial::ControleFluxo(TFluxoSerial controleFluxo)
{
    FControleFluxo = controleFluxo;
    FDispositivo.setFlowControl(FluxoDispositivo(controleFluxo));
}

bool TPortaSerial::Abrir()
{
    Fechar();
    FErro.clear();
    if (FNome.trimmed().isEmpty()) {
        FErro = "Porta não informada.";
        return false;
    }
    // The device is worked out anew at each opening, so a changed map or a newly plugged port
    // counts, while FNome keeps the configured name.
    FDispositivo.setPortName(DispositivoDaPorta(FNome));
    FDispositivo.setBaudRate(FBitsSegundos);
    FDispositivo.setDataBits(QSerialPort::DataBits(FBitsDados));
    FDispositivo.setStopBits(ParadaDispositivo(FBitsParada));
    FDispositivo.setParity(ParidadeDispositivo(FParidade));
    FDispositivo.setFlowControl(FluxoDispositivo(FControleFluxo));
    if (FDispositivo.open(QIODevice::ReadWrite))
        return true;
    FErro = FDispositivo.errorString();
    return false;
}

void TPortaSerial::Fechar()
{
    if (FDispositivo.isOpen())
        FDispositivo.close();
}

void TPortaSerial::LimparBuffers()
{
    if (FDispositivo.isOpen())
        FDispositivo.clear(QSerialPort::AllDirections);
}

QString TPortaSerial::Ler(int maximo)
{
    if (!FDispositivo.isOpen() || maximo <= 0)
        return {};
    // Without the event loop, characters reach the port's buffer only when asked for.
    if (FDispositivo.bytesAvailable() == 0)
        FDispositivo.waitForReadyRead(0);
    // Latin-1 turns each byte into one character, 0xE9 into U+00E9 for instance, so positions and
    // lengths in the text equal those in the received bytes.
    return QString::fromLatin1(FDispositivo.read(maximo));
}

bool TPortaSerial::GravarConfiguracao(const QString& arquivo, const QString& secao) const
{
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(secao);
    ini.setValue("Port", FNome);
    // 9600 is written as BaudRate=9600 and an old CustomBaudRate is removed; 250000 is written as
    // BaudRate=Custom with CustomBaudRate=250000.
    if (std::ranges::find(TaxasPadrao, FBitsSegundos) != std::end(TaxasPadrao)) {
        ini.setValue("BaudRate", QString::number(FBitsSegundos));
        ini.remove("CustomBaudRate");
    } else {
        ini.setValue("BaudRate", "Custom");
        ini.setValue("CustomBaudRate", QString::number(FBitsSegundos));
    }
    ini.setValue("StopBits", TextosParada[int(FBitsParada)]);
    ini.setValue("DataBits", QString::number(FBitsDados));
    ini.setValue("Parity", TextosParidade[int(FParidade)]);
    ini.setValue("FlowControl", TextosFluxo[int(FControleFluxo)]);
    ini.endGroup();
    // Writes the file now, so that the status returned covers the writing and not just the values
    // set in memory.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void TPortaSerial::CarregarConfiguracao(const QString& arquivo, const QString& secao)
{
    QSettings ini(arquivo, QSettings::IniFormat);
    ini.beginGroup(secao);
    // A key missing from the file leaves the port's present value alone, so a missing file changes
    // nothing.
    if (ini.contains("Port"))
        FNome = ini.value("Port").toString();
    if (ini.contains("BaudRate")) {
        const QString taxa = ini.value("BaudRate").toString();
        if (taxa.compare("Custom", Qt::CaseInsensitive) == 0)
            BitsSegundos(ini.value("CustomBaudRate", 9600).toInt());
        else if (std::ranges::find(TaxasPadrao, taxa.toInt()) != std::end(TaxasPadrao))
            BitsSegundos(taxa.toInt());
    }
    // A missing or unknown text gives -1 and is skipped, which keeps the cast to the enumeration
    // within its values.
    if (const int parada = TextosParada.indexOf(ini.value("StopBits").toString()); parada >= 0)
        BitsParada(TParadaSerial(parada));
    if (ini.contains("DataBits"))
        BitsDados(ini.value("DataBits").toInt());
    const auto indice = [&](const QStringList& textos, const QString& chave) {
        const QString valor = ini.value(chave).toString();
        const auto achado = std::ranges::find_if(
            textos, [&](const QString& texto) { return texto.compare(valor, Qt::CaseInsensitive) == 0; });
        return achado == textos.end() ? -1 : int(achado - textos.begin());
    };
    if (const int paridade = indice(TextosParidade, "Parity"); paridade >= 0)
        Paridade(TParidadeSerial(paridade));
    if (const int fluxo = indice(TextosFluxo, "FlowControl"); fluxo >= 0)
        ControleFluxo(TFluxoSerial(fluxo));
}

void DefinirMapaPortas(const QMap<QString, QString>& portas)
{
    // Built outside the lock and swapped in whole, so other threads see the old map or the new
    // one, not a mixture. Of two names that become equal, the later in the given map's order wins.
    QMap<QString, QString> mapa;
    for (auto porta = portas.begin(); porta != portas.end(); ++porta)
        mapa.insert(porta.key().trimmed().toUpper(), porta.value());
    const QMutexLocker trava(&travaMapa);
    mapaPortas = mapa;
}

namespace {

// The number n of a Windows port name "COMn" (any case); 0 for any other name.
int NumeroPortaCom(const QString& nome)
{
    // "COM12" gives 12. "COM0" and a number too large for an int both give 0, the same as no
    // match.
    static const QRegularExpression com("^COM([0-9]+)$", QRegularExpression::CaseInsensitiveOption);
    const auto numero = com.match(nome.trimmed());
    return numero.hasMatch() ? numero.captured(1).toInt() : 0;
}

} // namespace

QString DispositivoDaPorta(const QString& nome)
{
    {
        // The block ends the lock before PortasDaMaquina is called, which takes the same lock and
        // would otherwise wait forever.
        const QMutexLocker trava(&travaMapa);
        const auto mapeada = mapaPortas.constFind(nome.trimmed().toUpper());
        if (mapeada != mapaPortas.constEnd())
            return mapeada.value();
    }
    // COMn without a map entry is the nth port of the sorted list, counted from 1: with ttyS0,
    // ttyS1 and ttyUSB0 present, COM3 is /dev/ttyUSB0.
    if (const int indice = NumeroPortaCom(nome); indice > 0) {
        const QStringList portas = PortasDaMaquina();
        if (indice <= portas.size())
            return portas[indice - 1];
    }
    const QString caminho = nome.contains('/') ? nome : "/dev/" + nome;
    // Meant for names that do not exist as written, such as "TTYUSB0" after upper-casing; a search
    // without regard to case finds /dev/ttyUSB0.
    if (!nome.isEmpty() && !QFileInfo::exists(caminho))
        for (const QString& porta : PortasDaMaquina())
            if (porta.compare(caminho, Qt::CaseInsensitive) == 0)
                return porta;
    return nome;
}

QString NomeDaPorta(const QString& dispositivo)
{
    // The map runs in key order, so when two names lead to one device the first in that order is
    // returned. An unmapped device keeps its path as its name.
    const QMutexLocker trava(&travaMapa);
    for (auto porta = mapaPortas.constBegin(); porta != mapaPortas.constEnd(); ++porta)
        if (porta.value() == dispositivo)
            return porta.key();
    return dispositivo;
}

QStringList PortasDaMaquina()
{
    QStringList portas;
    const QDir dispositivos("/dev");
    // Qt lists device files as System entries; without that filter the serial ports would be left
    // out.
    for (const QString& nome : dispositivos.entryList({"ttyS*", "ttyUSB*", "ttyACM*"}, QDir::System | QDir::Files))
        portas.append(dispositivos.filePath(nome));
    {
        const QMutexLocker trava(&travaMapa);
        portas.append(mapaPortas.values());
    }
    // A mapped device may be in /dev as well, and a duplicate would shift the numbers that
    // DispositivoDaPorta counts for COMn.
    portas.removeDuplicates();
    std::ranges::sort(portas, AntesNaturalmente);
    return portas;
}

QString PastaTrabalho()
{
    const QString pasta = CriarPastaTrabalho("TAVARELO");
    return pasta.isEmpty() ? PastaTemporaria() + "TAVARELO/" : pasta;
}

bool PortaExiste(const QString& Porta)
{
    if (Porta.trimmed().isEmpty())
        return false;
    QSerialPort prova;
    prova.setPortName(DispositivoDaPorta(Porta));
    // Only a real opening counts, so a port in use elsewhere is reported as not existing. The
    // caller's own TPortaSerial must be closed before this is asked.
    if (!prova.open(QIODevice::ReadWrite))
        return false;
    prova.close();
    return true;
}

void GravarConfiguracaoPorta(TPortaSerial& Porta, const QString& Pasta, const QString& Arquivo)
{
    const QString pasta = Pasta.trimmed().isEmpty() ? PastaTrabalho() : Pasta;
    Porta.GravarConfiguracao(pasta + Arquivo, Porta.objectName());
}

void FecharPorta(QObject* Dispositivo)
{
    if (auto* porta = qobject_cast<TPortaSerial*>(Dispositivo)) {
        if (!porta->Aberta())
            return;
        // Saved while closing so that an opening without parameters can load the last settings
        // used. A port that is already closed writes nothing.
        GravarConfiguracaoPorta(*porta, PastaTrabalho(), ArquivoPortas);
        porta->LimparBuffers();
        porta->Fechar();
    } else if (auto* cliente = qobject_cast<QTcpSocket*>(Dispositivo)) {
        // abort also ends an attempt still connecting and discards unsent data, leaving the socket
        // ready for a new connection at once.
        if (cliente->state() != QAbstractSocket::UnconnectedState)
            cliente->abort();
    } else if (auto* servidor = qobject_cast<QTcpServer*>(Dispositivo)) {
        if (servidor->isListening())
            servidor->close();
    }
}

bool AbrirPortaBalanca(QObject* Dispositivo, const TParametrizacaoPeriferico& Parametros)
{
    const QString pasta = PastaTrabalho();
    // Closing comes before loading: it may write the port's current settings to the very file read
    // below.
    FecharPorta(Dispositivo);
    if (auto* porta = qobject_cast<TPortaSerial*>(Dispositivo)) {
        if (!Parametros.Parametrizado) {
            porta->CarregarConfiguracao(pasta + ArquivoPortas, porta->objectName());
        } else {
            porta->Nome(Parametros.PortaComunicacao);
            AplicarParametros(*porta, TaxasPadrao, Parametros.BitsSegundos, Parametros.BitsDados,
                              Parametros.BitsParada, Parametros.Paridade, Parametros.ControleFluxo);
        }
        if (Parametros.PortaComunicacao.trimmed().isEmpty())
            return false;
        if (!PortaExiste(Parametros.PortaComunicacao)) {
            InterfaceOperador().Advertir(TextoPortaIndisponivel(Parametros.PortaComunicacao));
            return false;
        }
        if (!porta->Abrir())
            return false;
        porta->LimparBuffers();
        return true;
    }
    if (auto* cliente = qobject_cast<QTcpSocket*>(Dispositivo)) {
        cliente->abort();
        QThread::msleep(250);
        const QString endereco = Parametros.balancaIP + ":" + QString::number(Parametros.balancaIpPorta);
        if (Parametros.balancaIP.trimmed().isEmpty())
            InterfaceOperador().Advertir(TextoFalhaAbertura(endereco, "Endereço da balança não informado."));
        else if (Parametros.balancaIpPorta < 1 || Parametros.balancaIpPorta > 65535)
            InterfaceOperador().Advertir(TextoFalhaAbertura(endereco, "Porta TCP fora do intervalo de 1 a 65535."));
        else
            ConectarSocket(*cliente, Parametros.balancaIP.trimmed(), quint16(Parametros.balancaIpPorta));
        // False even when the address was good: the connection has only been started, and
        // VerificarConexaoSocket or the socket's signals tell how it ended.
        return false;
    }
    InterfaceOperador().Advertir(TextoDispositivoDesconhecido);
    return false;
}

bool AbrirPortaLeitor(TPortaSerial& Porta, TDivisorPacotes& Pacote, const TParametrizacaoPeriferico& Parametros)
{
    const QString pasta = PastaTrabalho();
    FecharPorta(&Porta);
    QString portaLeitor = Parametros.PortaComunicacaoLeitor;
    if (!Parametros.Parametrizado) {
        Porta.CarregarConfiguracao(pasta + ArquivoPortas, Porta.objectName());
        portaLeitor = Porta.Nome();
    }
    if (Parametros.Parametrizado) {
        Porta.Nome(Parametros.PortaComunicacaoLeitor);
        AplicarParametros(Porta, TaxasLeitor, Parametros.BitsSegundosLeitor, Parametros.BitsDadosLeitor,
                          Parametros.BitsParadaLeitor, Parametros.ParidadeLeitor, Parametros.ControleFluxoLeitor);
    }
    // The divider gets its port and delimiters before the opening, so it is set up when the first
    // characters arrive.
    Pacote.Anexar(&Porta);
    Pacote.StringInicio(Parametros.StringInicioLeitor);
    Pacote.StringFim(Parametros.StringFimLeitor);
    if (!PortaExiste(portaLeitor)) {
        InterfaceOperador().Advertir(TextoPortaIndisponivel(portaLeitor));
        return false;
    }
    if (!Porta.Abrir())
        return false;
    Porta.LimparBuffers();
    return true;
}

void ConectarSocket(QTcpSocket& Socket, const QString& host, quint16 porta)
{
    Socket.setProperty(PropriedadeHost, host);
    Socket.setProperty(PropriedadePorta, porta);
    Socket.connectToHost(host, porta);
}

void ReconectarSocket(QTcpSocket& Socket)
{
    const QString host = Socket.property(PropriedadeHost).toString();
    // Does nothing for a socket that never went through ConectarSocket, or while one is connected
    // or still connecting.
    if (!host.isEmpty() && Socket.state() == QAbstractSocket::UnconnectedState)
        Socket.connectToHost(host, static_cast<quint16>(Socket.property(PropriedadePorta).toUInt()));
}

bool VerificarConexaoSocket(QTcpSocket& Socket)
{
    // About 600 ms of event processing in total, time for a pending connection to finish; it is
    // spent even when the socket is already connected.
    ProcessarEventos(300);
    ProcessarEventos(300);
    if (Socket.state() == QAbstractSocket::ConnectedState)
        return true;
    const QVariant host = Socket.property(PropriedadeHost);
    const QVariant porta = Socket.property(PropriedadePorta);
    const QString endereco = (host.isValid() ? host.toString() : Socket.peerName()) + ":" +
                             QString::number(porta.isValid() ? porta.toUInt() : Socket.peerPort());
    InterfaceOperador().Advertir(TextoPortaIndisponivel(endereco));
    return false;
}

// Leaves Porta renamed to NomePorta and open, whether or not text arrived; it stays closed only
// when the opening fails.
QString LerPorta(TPortaSerial& Porta, const QString& NomePorta)
{
    Porta.Fechar();
    Porta.Nome(NomePorta);
    if (!Porta.Abrir())
        return {};
    // 31 waits of 4 ms give about 124 ms for a device to send something by itself; the first
    // non-empty read, up to 1024 characters, ends the loop.
    for (int tentativa = 0; tentativa < 31; ++tentativa) {
        QThread::msleep(4);
        const QString texto = Porta.Ler(1024);
        if (!texto.isEmpty())
            return texto;
    }
    return {};
}

void DetectarPortaBalanca(const QString& conexao, const TParametrizacaoPeriferico& Parametros, TPortaSerial& Porta)
{
    if (Parametros.detectar_porta_serial != 1)
        return;
    if (!LerPorta(Porta, Porta.Nome()).isEmpty())
        return;
    for (const QString& dispositivo : PortasDaMaquina()) {
        const QString nome = NomeDaPorta(dispositivo);
        if (LerPorta(Porta, nome).isEmpty())
            continue;
        // Only a COMn name different from the parametrised one goes to the server, so a device
        // path is not stored there. With "COM1" configured and text on "COM3", "COM3" is sent;
        // Porta stays open on it.
        if (NumeroPortaCom(nome) > 0 && nome.compare(Parametros.PortaComunicacao, Qt::CaseInsensitive) != 0)
            AtualizarPortaServidor(conexao, Parametros, nome);
        return;
    }
    InterfaceOperador().Advertir(TextoBalancaNaoLocalizada);
}

void AtualizarPortaServidor(const QString& conexao, const TParametrizacaoPeriferico& Parametros,
                            const QString& NomePorta)
{
    if (NomePorta.trimmed().isEmpty())
        return;
    TQuery q(conexao, "SELECT {verto_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca}"
                      "(:p_id_parametro_balanca_item, :p_porta)");
    q.ParamByName("p_id_parametro_balanca_item").AsFloat(Parametros.id_parametro_balanca_item.toDouble());
    q.ParamByName("p_porta").AsString(NomePorta);
    // The SELECT calls a function of the server, so opening the query is what carries out the
    // change; its result is not read.
    q.Open();
}
