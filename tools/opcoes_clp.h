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
    // Faults of the PLC and its link, 0 for none.
    bool zeroUnico = false;          // one 0 after a box, the registers after it left as they were
    int caixaVazia = 0;              // the N-th box offered has every data register at 0
    int excecaoACada = 0;            // every N-th request is answered with a Modbus exception
    int recusarDados = 0;            // the reads of the N-th box's data registers are refused 3 times
    int fecharNaEscritaDsr = 0;      // the N-th write of DSR = 1 closes the connection
    int desligarNaCaixa = 0;         // the simulator ends when the station takes the N-th box

    // Reads the arguments (without the program name); raises EErroArgumento on bad input.
    static TOpcoesClp Ler(const QStringList& argumentos);
    static QString Ajuda();
};
