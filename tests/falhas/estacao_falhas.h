// What the fault tests share: the demo plant in a throwaway database, the headless station and
// the simulators run as processes of their own on free loopback ports, the conveyor's answers as
// the simulator printed them, and the rule the rows must keep after any fault.
#pragma once

#include "banco_teste.h"
#include "planta_teste.h"

#include <QMap>
#include <functional>
#include <QProcess>
#include <QStringList>
#include <QTcpSocket>
#include <QTemporaryDir>

// A program built beside the test.
QString ProgramaVizinho(const QString& nome);

// The demo plant in a throwaway database, its line 1 listening on a free port and its labels going
// to the TCP printer on another; the station's configuration file is in the folder PASTA.
struct TPlantaDemo {
    TPlantaDemo();

    TBancoTeste banco;
    // The connection open on the plant's database, a name of its own for each plant.
    QString conexao;
    QTemporaryDir pasta;
    quint16 portaEsteira = PortaLivre();
    quint16 portaImpressora = PortaLivre();
    QString ini;
};

// A program run in the background whose standard output and error go to a file read as it grows
// (a pipe left unread would hold the program once full).
class TProcessoTeste {
public:
    TProcessoTeste(const QString& programa, const QStringList& argumentos);
    ~TProcessoTeste();
    // Waits until the output holds TEXTO (counted from the start) at least VEZES times.
    bool Aguardar(const QString& texto, int milissegundos, int vezes = 1);
    bool AguardarFim(int milissegundos);
    const QString& Saida();
    bool Rodando() const { return FProcesso.state() == QProcess::Running; }
    qint64 Pid() const { return FProcesso.processId(); }
    int CodigoSaida() const { return FProcesso.exitCode(); }
    // SIGTERM, then the end of the program; true when it ended normally with status 0.
    bool Encerrar();
    // SIGKILL.
    void Matar();

private:
    QTemporaryDir FPasta;
    QProcess FProcesso;
    QString FSaida;
    qint64 FLido = 0;
};

// The station on line 1 of the demo plant, started at once (--start), with OPCOES: headless, or
// with a display (Qt's offscreen platform) where the operator's messages are windows nobody
// closes.
class TEstacaoTeste : public TProcessoTeste {
public:
    enum class TTela { Sem, Com };
    TEstacaoTeste(const QString& ini, const QStringList& opcoes = {}, TTela tela = TTela::Sem);
    // Waits until the station reads boxes.
    bool AguardarPronta(int milissegundos = 30000);
};

// The demo plant with its label printer simulator running (labels in PASTA/etiquetas) and the
// station started on it with OPCOES and the configuration keys AJUSTES ("section/key" -> value),
// once PREPARAR has changed the plant; the station is ready for boxes once built.
struct TPlantaEmOperacao {
    explicit TPlantaEmOperacao(const QStringList& opcoes = {}, const QMap<QString, QString>& ajustes = {},
                               const std::function<void(TPlantaDemo&)>& preparar = {});

    TPlantaDemo planta;
    std::unique_ptr<TProcessoTeste> impressora;
    TEstacaoTeste estacao;
};

// The Torfresma simulator sending QUANTIDADE boxes from pre-label PRIMEIRA to the station on PORTA,
// with EXTRAS added to its arguments.
TProcessoTeste* IniciarSimulador(quint16 porta, int primeira, int quantidade, int intervalo,
                                 int tempoResposta, const QStringList& extras = {});
// The TCP printer simulator on PORTA keeping its labels in PASTA, once it listens.
std::unique_ptr<TProcessoTeste> IniciarImpressora(quint16 porta, const QString& pasta);

// The answers the simulator printed: pre-label id -> answers, in order ("sem resposta ..." for
// none).
using TRespostas = QMap<qint64, QStringList>;
TRespostas LerRespostas(const QString& saidaSimulador);
qint64 PreEtiquetaDaCaixa(const QString& caixa);
// The answers the station wrote on one connection, one by one (they have no line end).
QStringList SepararRespostas(const QByteArray& recebido);

// The rule after any fault: every "200" has exactly one stock entry with its success audit row;
// every stock entry was answered "200" or "400: ERROR_9992" (stored without its label), or its box
// got no answer at all (the equipment was gone); no pre-label has two stock entries; no box number
// repeats; every audit row keeps the message it was written for and says how its box ended.
// Returns what is broken.
QStringList VerificarInvariante(const QString& conexao, const TRespostas& respostas);

// The conveyor's side of a raw connection, for messages the simulator would never send: it
// writes bytes as given and reads the station's answers.
class TEsteiraCrua {
public:
    explicit TEsteiraCrua(quint16 porta) : FPorta(porta) {}
    // Connects (again when the station closed the connection), trying for up to 30 s.
    bool Conectar();
    void Escrever(const QByteArray& bytes);
    // Sends MENSAGEM and returns what the station answered until it went quiet for 300 ms or
    // closed the connection (at most ESPERA ms).
    QByteArray Enviar(const QByteArray& mensagem, int espera);
    // Waits until QUANTIDADE answers have come (at most ESPERA ms) and returns every answer read.
    QStringList Respostas(int quantidade, int espera);
    void Fechar() { FSocket.abort(); }

private:
    quint16 FPorta;
    QTcpSocket FSocket;
    QByteArray FRecebido;
};

// A pseudo-terminal pair made by socat: the station opens PASTA/NOME, the device writes to
// PASTA/NOME-dispositivo. Closing it is unplugging the device.
class TPonteSerial {
public:
    TPonteSerial(const QString& pasta, const QString& nome);
    ~TPonteSerial() { Desligar(); }

    const QString& Estacao() const { return FEstacao; }
    const QString& Dispositivo() const { return FDispositivo; }
    void Ligar();
    void Desligar();
    // Writes a barcode line as a reader does.
    void Ler(const QByteArray& codigo) const { Escrever(codigo + "\r\n"); }
    // Writes BYTES as they are.
    void Escrever(const QByteArray& bytes) const;

private:
    QString FEstacao;
    QString FDispositivo;
    std::unique_ptr<QProcess> FSocat;
};

// A barcode of the demo's product 12345 and pre-label PREETIQUETA, as a reader sends it.
QByteArray CodigoBarras(qint64 preEtiqueta);
// The demo's reader line 2 weighs for PESAGEM ms instead of 7 s, its scale being the network scale
// on PORTA or, with PORTA 0, the serial scale COM2 at 9600 bits/s.
void PrepararLinhaLeitor(const QString& conexao, quint16 porta, int pesagem);

// Holds the database's write lock (SQLite) or the stock entries' table (PostgreSQL) on the
// connection CONEXAO until Liberar, as another program holding a long transaction would.
void BloquearEscrita(const QString& conexao, TDriverBanco driver);
void LiberarEscrita(const QString& conexao);
