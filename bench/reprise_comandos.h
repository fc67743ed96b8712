// The statements the station ran for its boxes, captured with --registrar-comandos, and their
// replay back to back on one connection of another database, each statement prepared once: the
// floor of a box, and the time of each statement at its place in the box.
#pragma once

#include "bancada.h"
#include "query.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>
#include <map>
#include <memory>

struct TComando {
    QString conexao;
    QString sql;          // empty for a transaction step
    QString transacao;
    QJsonArray parametros;
};

// Binds the logged values of PARAMETROS to Q.
void Vincular(TQuery& q, const QJsonArray& parametros);

// A captured run: the statements before the first box (each connection's session set-up) and
// those of each box, from its used-box check to the next box's; the window's left out.
struct TCaptura {
    QList<TComando> preparo;
    QList<QList<TComando>> caixas;
};

// Starts the station of B again with the statement log on, sends it QUANTIDADE boxes from
// PRIMEIRA, stops it and reads what it ran.
TCaptura Capturar(TBancada& b, int primeira, int quantidade);

// Runs logged statements on one connection, each text prepared once.
class TReprise {
public:
    explicit TReprise(const QString& conexao) : FConexao(conexao) {}
    const QString& Conexao() const { return FConexao; }
    // Runs one statement or transaction step; its time in us.
    double Repetir(const TComando& c);
    // Runs COMANDOS in order; the time of each in us.
    QList<double> Repetir(const QList<TComando>& comandos);

private:
    QString FConexao;
    std::map<QString, std::unique_ptr<TQuery>> FConsultas;
};

// The replay times of each statement of the boxes, by its place in the box: its connection, its
// text and how many equal ones came before it in the box.
class TTemposComandos {
public:
    void Adicionar(const QList<TComando>& caixa, const QList<double>& tempos);
    // In the order of the first box added.
    const QStringList& Chaves() const { return FChaves; }
    bool Contem(const QString& chave) const { return FTempos.contains(chave); }
    double Mediana(const QString& chave) const { return Percentil(FTempos.value(chave), 0.5); }
    QString Nome(const QString& chave) const { return FNomes.value(chave); }

private:
    QStringList FChaves;
    QMap<QString, QString> FNomes;
    QMap<QString, QList<double>> FTempos;
};

// The statement's text cut short on one line (or the transaction step's name), with the role of
// its connection.
QString NomeComando(const TComando& c);

// Replays CAIXAS on REPRISE, the first AQUECIMENTO of them left out of the times.
struct TReprisadas {
    QList<double> porCaixa;   // us
    TTemposComandos comandos;
};
TReprisadas Reprisar(TReprise& reprise, const QList<QList<TComando>>& caixas, int aquecimento);

struct TPiso {
    double porCaixa = 0;       // us, statements only
    double porCaixaRitmo = 0;  // us, statements only, one box a second
    double tcp = 0;            // us
    int comandos = 0;
    int passosTransacao = 0;
    int confirmacoes = 0;
    QString sincronizacoes;    // the commits of a box that wait for the disk
    TTemposComandos tempos;
    double Total() const { return porCaixa + tcp; }
    double TotalRitmo() const { return porCaixaRitmo + tcp; }
};

// The statements of 200 boxes captured from a station on a fresh plant, replayed on another fresh
// plant; the floor is the median box (the first 20 left out) plus one loopback TCP round trip.
// The floor at one box a second replays 20 more of them a second apart.
TPiso MedirPiso();
void Relatar(const TPiso& piso);
