// The Torfresma conveyor: connects to the station, sends one box string at a time and waits for
// the station's answer before the next, optionally timing each answer.
#pragma once

#include "opcoes_simulador.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

class TSimuladorTorfresma : public QObject {
    Q_OBJECT

public:
    TSimuladorTorfresma(const TOpcoesSimulador& opcoes, const QStringList& caixas);
    void Iniciar();
    void Parar();

signals:
    // 0 when every box sent got an answer, 1 otherwise.
    void Terminado(int saida);

private:
    void Conectar();
    void AoConectar();
    void AoFalharConexao();
    void AoDesconectar();
    void AoReceber();
    void AoEsgotarResposta();
    void EnviarProxima();
    void AgendarProxima();
    void Encerrar();
    bool HaPendente() const { return !pendente.isEmpty(); }

    TOpcoesSimulador opcoes;
    QStringList caixas;
    qsizetype proxima = 0;
    QString pendente;
    int semResposta = 0;
    bool conectado = false;
    bool avisouEspera = false;
    bool encerrado = false;
    QElapsedTimer relogio;
    QTcpSocket socket;
    QTimer reconexao;
    QTimer intervalo;
    QTimer tempoResposta;
};
