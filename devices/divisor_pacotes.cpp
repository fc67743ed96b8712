/*
 * Collects received text in FRetido and emits a packet for each stretch its delimiters close. Port
 * data enters through LerPorta, which feeds Receber; Receber first finishes any pending discard,
 * then cuts packets until none is complete, and last checks the length of what waits.
 */
#include "divisor_pacotes.h"

#include "porta_serial.h"

#include <algorithm>

TDivisorPacotes::TDivisorPacotes(QObject* parent) : QObject(parent) {}

void TDivisorPacotes::Anexar(TPortaSerial* porta)
{
    disconnect(FConexao);
    FPorta = porta;
    Limpar();
    if (porta)
        FConexao = connect(porta, &TPortaSerial::DadosRecebidos, this, &TDivisorPacotes::LerPorta);
}

void TDivisorPacotes::StringInicio(const QString& inicio)
{
    FInicio = inicio;
    Limpar();
}

void TDivisorPacotes::StringFim(const QString& fim)
{
    FFim = fim;
    Limpar();
}

void TDivisorPacotes::LerPorta()
{
    // The port is tested on each pass because a receiver of Pacote may detach or destroy it in
    // between.
    while (FPorta && FPorta->Disponiveis() > 0)
        Receber(FPorta->Ler(MaximoRetido));
}

void TDivisorPacotes::Receber(const QString& texto)
{
    if (FInicio.isEmpty() && FFim.isEmpty()) {
        if (!texto.isEmpty())
            emit Pacote(texto);
        return;
    }
    FRetido += texto;
    // Until the stop string of an overlong packet arrives nothing may be cut, or its remainder
    // would go out as a packet.
    if (FDescartando && !DescartarResto())
        return;
    QString pacote;
    while (CortarPacote(pacote))
        if (!pacote.isEmpty())
            emit Pacote(pacote);
    if (FRetido.size() > MaximoRetido)
        EntregarPacoteLongo();
}

void TDivisorPacotes::EntregarPacoteLongo()
{
    const QString pacote = FRetido.mid(FInicio.size(), MaximoRetido);
    FDescartando = !FFim.isEmpty();
    // Only the tail that may be the beginning of a stop string split over two reads.
    FRetido = FDescartando ? FRetido.right(FFim.size() - 1) : QString();
    // Emitted last, so a receiver that changes the strings or feeds more text finds the state
    // already settled.
    emit Pacote(pacote);
}

bool TDivisorPacotes::DescartarResto()
{
    const qsizetype fim = FRetido.indexOf(FFim);
    if (fim < 0) {
        FRetido = FRetido.right(FFim.size() - 1);
        return false;
    }
    FRetido.remove(0, fim + FFim.size());
    FDescartando = false;
    return true;
}

bool TDivisorPacotes::CortarPacote(QString& pacote)
{
    qsizetype corpo = 0;
    if (!FInicio.isEmpty()) {
        const qsizetype inicio = FRetido.indexOf(FInicio);
        if (inicio < 0) {
            // Only the tail that may be the beginning of a start string split over two reads.
            FRetido = FRetido.right(FInicio.size() - 1);
            return false;
        }
        FRetido.remove(0, inicio);
        corpo = FInicio.size();
    }
    const QString& delimitador = FFim.isEmpty() ? FInicio : FFim;
    // Searching from corpo keeps the start string from closing its own packet when it is also the
    // delimiter: with start "<" and no stop, "<ab<cd" yields "ab" and leaves "<cd".
    const qsizetype fim = FRetido.indexOf(delimitador, corpo);
    if (fim < 0)
        return false;
    pacote = FRetido.mid(corpo, std::min<qsizetype>(fim - corpo, MaximoRetido));
    // Without a stop string the next packet's start stays in place.
    FRetido.remove(0, FFim.isEmpty() ? fim : fim + FFim.size());
    return true;
}
