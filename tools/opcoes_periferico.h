// The command line of simulador_periferico, the scale and barcode reader simulator.
#pragma once

#include "leitura_opcoes.h"

#include <QByteArray>

enum class TProtocoloBalanca { Posicional, Sequencia, Colchetes };

// How the simulated scale builds its frames and paces its weighings.
struct TOpcoesBalanca {
    TProtocoloBalanca protocolo = TProtocoloBalanca::Posicional;
    qint64 gramas = 20500;
    int oscilar = 5;                 // unsettled frames at the start of each weighing
    bool nuncaEstavel = false;
    int pesagem = 3000;              // ms each weighing lasts; 0: every frame is a new one
    int inicio = 2;                  // character code before each frame; 0: none
    int fim = 3;                     // character code after each frame; 0: none
    int decimais = 3;                // implied decimals (positional, sequence) or decimals in kg (brackets)
    int tamanhoPeso = 6;
    char caractereEstavel = 'E';
    char caractereInstavel = 'O';
    QByteArray quadro;               // the content of every frame as given; empty: by the protocol
};

// What the simulated reader sends: generated barcodes or the lines of a file, each framed.
struct TOpcoesLeitor {
    QString arquivo;                 // empty: --gerar
    qint64 preEtiquetaInicial = 1001;
    QString produto = "12345";
    int pecas = 2;
    QByteArray inicio;
    QByteArray fim = "\r\n";
};

struct TOpcoesPeriferico {
    enum class TModo { Balanca, Leitor, Ajuda };

    TModo modo = TModo::Ajuda;
    QString serial;                  // serial device; empty when the scale listens on --porta
    int porta = -1;                  // TCP port on loopback (scale); -1 with --serial
    qint32 baud = 9600;
    int intervalo = 0;               // ms between frames; by default 100 (scale), 3000 (reader)
    int quantidade = 0;              // 0: scale without end; reader, every message prepared
    TOpcoesBalanca balanca;
    TOpcoesLeitor leitor;

    // Reads the arguments (without the program name); raises EErroArgumento on bad input.
    static TOpcoesPeriferico Ler(const QStringList& argumentos);
    static QString Ajuda();
};
