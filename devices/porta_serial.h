// The serial ports of the workstation's scale and barcode reader, and the routines that open,
// probe and close them (and the scale's TCP client): settings taken from the parameter record or
// from the workstation's port file PORT.INI, the search of the scale's port, the found port
// recorded on the server.
//
// Port names. The database holds Windows names such as COM3. On this machine such a name stands
// for a serial device: the one the station's configuration maps it to ([portas] COM3 = device,
// handed over with DefinirMapaPortas), else the n-th serial device of PortasDaMaquina for COMn;
// any other name is a device path itself ("ttyS0" meaning /dev/ttyS0).
//
// Every failure the operator must act on ends in a warning through InterfaceOperador().Advertir.
// All routines run on the caller's thread; VerificarConexaoSocket processes the thread's events
// and belongs on the window's thread.
#pragma once

#include "parametrizacao_periferico.h"

#include <QMap>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

class QTcpSocket;
class TDivisorPacotes;

enum class TParadaSerial { Um, UmEMeio, Dois };
enum class TParidadeSerial { Nenhuma, Impar, Par, Marca, Espaco };
enum class TFluxoSerial { Nenhum, Hardware, Software };

// One serial port: a name, its line settings, open and close, what has arrived. Settings changed
// while the port is open apply at once; a new name applies at the next Abrir. One and a half stop
// bits is kept as the setting (and stored so); the device runs with two stop bits, which a UART
// sends as one and a half at five data bits. Signals are delivered on the thread that created the
// port; the port is used from one thread at a time.
class TPortaSerial : public QObject {
    Q_OBJECT

public:
    explicit TPortaSerial(QObject* parent = nullptr);

    QString Nome() const { return FNome; }
    void Nome(const QString& nome) { FNome = nome; }
    qint32 BitsSegundos() const { return FBitsSegundos; }
    // Any positive rate; rates outside the usual list are custom rates. Others are ignored.
    void BitsSegundos(qint32 bitsSegundos);
    int BitsDados() const { return FBitsDados; }
    // 5 to 8; other values are ignored.
    void BitsDados(int bitsDados);
    TParadaSerial BitsParada() const { return FBitsParada; }
    void BitsParada(TParadaSerial bitsParada);
    TParidadeSerial Paridade() const { return FParidade; }
    void Paridade(TParidadeSerial paridade);
    TFluxoSerial ControleFluxo() const { return FControleFluxo; }
    void ControleFluxo(TFluxoSerial controleFluxo);

    // Opens (closing it first when open) the device the name stands for, exclusively, with the
    // settings; false with the reason in Erro when it cannot.
    bool Abrir();
    void Fechar();
    bool Aberta() const { return FDispositivo.isOpen(); }
    QString Erro() const { return FErro; }
    // Drops what was received and not read, and what was written and not sent.
    void LimparBuffers();
    // Characters received and not read yet.
    qint64 Disponiveis() const { return FDispositivo.bytesAvailable(); }
    // Up to MAXIMO of the characters that have arrived (one byte, one Latin-1 character), without
    // waiting; empty when nothing has arrived or the port is closed.
    QString Ler(int maximo);

    // Stores the settings in section SECAO of the INI file ARQUIVO (keys Port, BaudRate,
    // CustomBaudRate, StopBits, DataBits, Parity, FlowControl); false when the file cannot be
    // written. An empty section is the file's [General] section.
    bool GravarConfiguracao(const QString& arquivo, const QString& secao) const;
    // Loads them back; a missing file, section or key, or a value not understood, keeps the
    // current setting; BaudRate "Custom" without CustomBaudRate reads 9600.
    void CarregarConfiguracao(const QString& arquivo, const QString& secao);

signals:
    // Characters have arrived.
    void DadosRecebidos();

private:
    QSerialPort FDispositivo;
    QString FNome;
    qint32 FBitsSegundos = 9600;
    int FBitsDados = 8;
    TParadaSerial FBitsParada = TParadaSerial::Um;
    TParidadeSerial FParidade = TParidadeSerial::Nenhuma;
    TFluxoSerial FControleFluxo = TFluxoSerial::Nenhum;
    QString FErro;
};

// The Windows port names of this station: keys "COMn" (any case, kept in capitals), values device
// paths. Replaces the previous map; process-wide.
void DefinirMapaPortas(const QMap<QString, QString>& portas);
// The device NOME stands for: the mapped device; else for "COMn" the n-th (from 1) device of
// PortasDaMaquina; else NOME itself, or, when no file has that name, the device of
// PortasDaMaquina that it names apart from case (port names come from the database upper-cased).
QString DispositivoDaPorta(const QString& nome);
// The name under which a found device is reported: its "COMn" in the map, else its path.
QString NomeDaPorta(const QString& dispositivo);
// The serial devices of this machine: /dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM* that exist and the
// devices of the map, each once, in name order (numbers in names compared as numbers).
QStringList PortasDaMaquina();

// The folder of PORT.INI: the system's temporary folder followed by "TAVARELO/" (or this user's
// own "TAVARELO-<uid>/" when another user's folder holds the name), created when missing; always
// ends with "/".
QString PastaTrabalho();
// Whether the port's device can be opened now, exclusively; a port that another program or
// another object of this station holds open counts as missing, as does an empty name.
bool PortaExiste(const QString& Porta);
// Stores the port's settings in PASTA + ARQUIVO (a blank PASTA means the working folder), in the
// section named after the port object; failures are ignored.
void GravarConfiguracaoPorta(TPortaSerial& Porta, const QString& Pasta, const QString& Arquivo);
// Closes a device: an open serial port stores its settings in PORT.INI of the working folder,
// then drops its buffers and closes; a connected or connecting QTcpSocket and a listening
// QTcpServer close. Anything else, a closed device and nullptr: nothing.
void FecharPorta(QObject* Dispositivo);
// Opens the scale's device: a TPortaSerial with the record's scale settings (from PORT.INI when
// the station has no parameters) on PortaComunicacao, or a QTcpSocket connecting to balancaIP:
// balancaIpPorta without waiting for the connection (see VerificarConexaoSocket). True only when
// a serial port was opened; a missing port, a client that cannot start connecting and an unknown
// device are warned.
bool AbrirPortaBalanca(QObject* Dispositivo, const TParametrizacaoPeriferico& Parametros);
// Opens the reader's serial port with the record's reader settings (settings and port name from
// PORT.INI when the station has no parameters) and attaches PACOTE to it with the reader's start
// and stop strings. True when the port was opened; a missing port is warned, and keeps its name
// and settings, so that it is opened once it appears.
bool AbrirPortaLeitor(TPortaSerial& Porta, TDivisorPacotes& Pacote, const TParametrizacaoPeriferico& Parametros);
// Starts connecting SOCKET to HOST:PORTA without waiting, remembering both for the warning of
// VerificarConexaoSocket.
void ConectarSocket(QTcpSocket& Socket, const QString& host, quint16 porta);
// Connects SOCKET again to the host and port it was last given by ConectarSocket, when it is not
// connected nor connecting.
void ReconectarSocket(QTcpSocket& Socket);
// Lets a connecting client finish (about 600 ms processing the thread's events); true when it is
// connected, else a warning naming its host and port (as given to ConectarSocket; for a client
// connected otherwise, the host and port it reports) and false.
bool VerificarConexaoSocket(QTcpSocket& Socket);
// Moves the closed-then-reopened port to NOMEPORTA and returns the first characters it delivers
// within 31 short waits of 4 ms; empty when nothing came or the port cannot be opened. The port
// stays on NOMEPORTA, open when it could be opened.
QString LerPorta(TPortaSerial& Porta, const QString& NomePorta);
// When the record asks for it (detectar_porta_serial = 1): probes the port's current name and,
// when it is silent, each device of PortasDaMaquina in order, stopping at the first that
// delivers characters; the port stays open there. A port found by the search under another
// "COMn" name than PortaComunicacao is recorded on the server through connection CONEXAO, since
// other workstations read that row; a device without a "COMn" name in the map stays this
// workstation's own and the row is left as it is. None found is warned. Database failures raise EErroBanco.
void DetectarPortaBalanca(const QString& conexao, const TParametrizacaoPeriferico& Parametros, TPortaSerial& Porta);
// Records NOMEPORTA (when not blank) as the port of the record's scale item, through connection
// CONEXAO. Database failures raise EErroBanco.
void AtualizarPortaServidor(const QString& conexao, const TParametrizacaoPeriferico& Parametros,
                            const QString& NomePorta);
