// The command line of simulador_esteira, the conveyor simulator (Torfresma and Aplipack).
#pragma once

#include "leitura_opcoes.h"

struct TOpcoesSimulador {
    enum class TModo { Torfresma, Aplipack, Ajuda };

    TModo modo = TModo::Ajuda;
    QString host;
    quint16 porta = 0;
    QString arquivo;                 // empty: --gerar
    int intervalo = 1000;            // ms between messages
    int quantidade = 0;              // 0: all lines of the file / 20 generated
    QString preEtiquetaInicial;      // Torfresma: pre-label id; Aplipack: alphanumeric code
    QStringList produtos{"12345"};   // generated messages take them in turn
    int pecas = 2;
    qint64 gramas = 20500;
    int tempoResposta = 30000;       // ms to wait for the station's answer (Torfresma)
    bool tempos = false;             // each answer line also gives its time (Torfresma)

    // Reads the arguments (without the program name); raises EErroArgumento on bad input.
    static TOpcoesSimulador Ler(const QStringList& argumentos);
    static QString Ajuda();
};
