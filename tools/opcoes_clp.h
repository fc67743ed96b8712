// The command line of simulador_clp, the simulator of an Asuan conveyor's PLC.
#pragma once

#include "leitura_opcoes.h"

struct TOpcoesClp {
    enum class TModo { Simular, Ajuda };

    TModo modo = TModo::Ajuda;
    quint16 porta = 0;
    QString arquivo;                 // empty: --gerar
    QString mapa;                    // tag map file; empty: the default registers
    QString tagDsr = "ASUAN.DSR";
    QString tagDtr = "ASUAN.DTR";
    QString tagDados = "ASUAN.DADOS";
    int intervalo = 1000;            // ms after a box before the next
    int quantidade = 0;              // 0: all lines of the file / 20 generated
    qint64 preEtiquetaInicial = 1001;
    QString produto = "12345";
    int pecas = 2;
    qint64 gramas = 20500;
    int esperaDsr = 30000;           // ms from DTR raised to DSR back at 1

    // Reads the arguments (without the program name); raises EErroArgumento on bad input.
    static TOpcoesClp Ler(const QStringList& argumentos);
    static QString Ajuda();
};
