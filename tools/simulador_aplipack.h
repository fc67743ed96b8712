// The Aplipack conveyor: listens for the station and sends it one message per interval.
#pragma once

#include "opcoes_simulador.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

class TSimuladorAplipack : public QObject {
    Q_OBJECT

public:
    TSimuladorAplipack(const TOpcoesSimulador& opcoes, const QStringList& mensagens);
    void Iniciar();
    void Parar();

signals:
    // 0 when it ended normally, 1 when the port could not be listened on.
    void Terminado(int saida);

private:
    void AoConectarEstacao();
    void AoDesconectarEstacao();
    void EnviarProxima();
    void Encerrar(int saida);

    TOpcoesSimulador opcoes;
    QStringList mensagens;
    qsizetype proxima = 0;
    bool encerrado = false;
    QTcpServer servidor;
    QPointer<QTcpSocket> estacao;
    QTimer intervalo;
};
