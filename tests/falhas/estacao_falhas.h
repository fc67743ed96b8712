// What the fault tests share: the demo plant in a throwaway database, the headless station and
// the simulators run as processes of their own on free loopback ports, the conveyor's answers as
// the simulator printed them, and the rule the rows must keep after any fault.
#pragma once

#include "banco_teste.h"
#include "planta_teste.h"

#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A program built beside the test.
QString ProgramaVizinho(const QString& nome);

// The demo plant in a throwaway database, its line 1 listening on a free port and its labels going
// to the TCP printer on another; the station's configuration file is in the folder PASTA.
struct TPlantaDemo {
    TPlantaDemo();

    TBancoTeste banco;
    QTemporaryDir pasta;
    quint16 portaEsteira = PortaLivre();
    quint16 portaImpressora = PortaLivre();
    QString ini;
};

// A program run in the background whose standard output goes to a file read as it grows (a pipe
// left unread would hold the program once full).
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

// The headless station on line 1 of the demo plant, started at once (--start), with OPCOES.
class TEstacaoTeste : public TProcessoTeste {
public:
    TEstacaoTeste(const QString& ini, const QStringList& opcoes = {});
    // Waits until the station reads boxes.
    bool AguardarPronta(int milissegundos = 30000);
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

// The rule after any fault: every "200" has exactly one stock entry with its success audit row;
// every stock entry was answered "200" or its box got no answer at all (the thread ended first);
// no pre-label has two stock entries; no box number repeats. Returns what is broken.
QStringList VerificarInvariante(const QString& conexao, const TRespostas& respostas);
