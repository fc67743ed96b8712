// The bytes the simulated peripherals send: the scale's frames by protocol and the reader's
// barcodes, and the readable form of control characters used on the command line and in what the
// simulator prints.
#pragma once

#include "opcoes_periferico.h"

#include <QElapsedTimer>
#include <QList>

constexpr int QuantidadeCodigosPadrao = 20;

// The weight of GRAMAS as the frames carry it, without padding: the digits of the weight with
// OPCOES.decimais implied decimals, or, in the bracket protocol, the weight in kg with a full stop.
QString FormatarPeso(const TOpcoesBalanca& opcoes, qint64 gramas);

// The frames of the simulated scale, one weighing after another: each weighing starts with
// unsettled weights climbing towards the weight and then repeats the settled weight; a new
// weighing starts with the first frame after the current one's time is up.
class TPesagemSimulada {
public:
    explicit TPesagemSimulada(const TOpcoesBalanca& opcoes);
    // The next frame with its start and end characters.
    QByteArray ProximoQuadro();

private:
    void IniciarPesagem();
    QString MontarConteudo() const;

    TOpcoesBalanca opcoes;
    int quadro = 0;                  // frames already sent in the current weighing
    int sequencia = 0;               // number of the current weighing, 1 to 999
    QElapsedTimer relogio;
};

// The reader's messages (generated, or the lines of the file), at most QUANTIDADE of them when it
// is not 0, each between the start and end texts; raises EErroArgumento when the file cannot
// be read or has no lines.
QList<QByteArray> PrepararCodigos(const TOpcoesLeitor& opcoes, int quantidade);

// BYTES as text, each control character written as its name between angle brackets (<STX>, <CR>).
QString DescreverBytes(const QByteArray& bytes);

// The reverse of DescreverBytes: TEXTO in Latin-1 with each <NAME> of a control character turned
// into that character; other text between angle brackets stays as it is.
QByteArray LerBytes(const QString& texto);
