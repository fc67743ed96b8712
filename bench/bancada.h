// What the station's benchmarks share: the demo plant with orders for every box, the station and
// its label printer on it, boxes sent by the Torfresma simulator with each answer timed, and the
// figures they are reported in (median, percentiles, resources of a process).
#pragma once

#include "estacao_falhas.h"

#include <QList>
#include <QMap>
#include <QTextStream>
#include <memory>

// Pre-labels 3001 on belong to line 1 of the demo plant without a gap.
constexpr int PrimeiraPreEtiqueta = 3001;
// The paced runs: this many boxes at one box a second (the simulator waits a second after each
// answer).
constexpr int CaixasRitmo = 60;
constexpr int IntervaloRitmo = 1000;
constexpr int CaixasPisoRitmo = 20;

QTextStream& Saida();
QString Ms(double microssegundos);
double Percentil(QList<double> valores, double p);
// VALOR against BASE, as "1.23 x".
QString Razao(double valor, double base);

// Counts of boxes and runs scaled down by a factor (--escala F, 0 < F <= 1) to try a mode quickly.
struct TEscala {
    double fator = 1;
    // N scaled, at least 1.
    int Caixas(int n) const;
    static TEscala Ler(const QStringList& argumentos);
};

// Processor seconds, resident memory, descriptors and threads of a process.
struct TRecursos {
    double processador = 0;
    double memoriaMb = 0;
    int descritores = 0;
    int threads = 0;
};

TRecursos LerRecursos(qint64 pid);
void Relatar(const QString& momento, const TRecursos& r);

// Runs on CONEXAO a statement the server cannot prepare (LOAD, SET, CREATE ... AS, VACUUM INTO).
void ExecutarDireto(const QString& conexao, const QString& sql);

// Adds QUANTIDADE unused pre-labels of line LINHA from PRIMEIRA, their alphanumeric ids made of
// PREFIXO and the number.
void InserirPreEtiquetas(const QString& conexao, int primeira, int quantidade, int linha, const QString& prefixo);

// The demo plant with orders large enough for every box of the run.
struct TPlantaBancada : TPlantaDemo {
    TPlantaBancada();
};

// The station started with OPCOES on the plant of INI, once it reads boxes.
// Starts the station; headless it waits until the station reads boxes (with a display the station
// writes no status: the first box's simulator waits for its port).
std::unique_ptr<TEstacaoTeste> IniciarEstacao(const QString& ini, const QStringList& opcoes = {},
                                              TEstacaoTeste::TTela tela = TEstacaoTeste::TTela::Sem);

// The station on line 1 and its printer on a fresh demo plant.
struct TBancada : TPlantaBancada {
    TBancada();
    // Stops the station (SIGTERM) when it runs and starts it again with OPCOES, headless or with a
    // display (Qt's offscreen platform, the window painted).
    void Reiniciar(const QStringList& opcoes = {}, TEstacaoTeste::TTela tela = TEstacaoTeste::TTela::Sem);

    std::unique_ptr<TProcessoTeste> impressora;
    std::unique_ptr<TEstacaoTeste> estacao;
};

// The answers of a run of boxes, each timed by the simulator from the box sent to its answer.
struct TLote {
    QList<double> latencias;   // us
    double segundos = 0;
    int respostasOk = 0;
    QMap<QString, int> outrasRespostas;
};

// The Torfresma simulator sending QUANTIDADE boxes from pre-label PRIMEIRA to the station on
// PORTA, one at a time, waiting INTERVALO ms after each answer.
std::unique_ptr<TProcessoTeste> IniciarEnvio(quint16 porta, int primeira, int quantidade, int intervalo = 0);
// Waits until a simulator started by IniciarEnvio has sent its last box.
void AguardarEnvio(TProcessoTeste& simulador);
// The answers of a simulator that has ended, QUANTIDADE of them, sent over SEGUNDOS.
TLote LerLote(TProcessoTeste& simulador, int quantidade, double segundos);
// Sends the boxes and waits for the last answer.
TLote Enviar(quint16 porta, int primeira, int quantidade, int intervalo = 0);
void Relatar(const QString& nome, const TLote& lote);
