/*
 * Sends a list of strings over a TCP client connection, one at a time: pendente holds the box in
 * flight and proxima the index of the next. A box in flight is settled by an answer, a timeout, a
 * closed connection or Parar. After an answer or timeout, AgendarProxima starts the pause or ends
 * the run; after a closed connection, the run reconnects and continues with the next box, if there
 * is one. Socket and timer signals drive these steps, and every ending goes through Encerrar.
 */
#include "simulador_torfresma.h"

#include "saida_simulador.h"

namespace {

constexpr int EsperaReconexao = 1000;

QString SemFimDeLinha(QString texto)
{
    while (texto.endsWith('\n') || texto.endsWith('\r'))
        texto.chop(1);
    return texto;
}

} // namespace

TSimuladorTorfresma::TSimuladorTorfresma(const TOpcoesSimulador& opcoes, const QStringList& caixas)
    : opcoes(opcoes), caixas(caixas)
{
    for (QTimer* t : {&reconexao, &intervalo, &tempoResposta})
        t->setSingleShot(true);
    connect(&socket, &QTcpSocket::connected, this, &TSimuladorTorfresma::AoConectar);
    connect(&socket, &QTcpSocket::errorOccurred, this, &TSimuladorTorfresma::AoFalharConexao);
    connect(&socket, &QTcpSocket::disconnected, this, &TSimuladorTorfresma::AoDesconectar);
    connect(&socket, &QTcpSocket::readyRead, this, &TSimuladorTorfresma::AoReceber);
    connect(&reconexao, &QTimer::timeout, this, &TSimuladorTorfresma::Conectar);
    // If the connection dropped during the pause, nothing is sent here; AoConectar resumes the
    // sending.
    connect(&intervalo, &QTimer::timeout, this, [this] {
        if (conectado)
            EnviarProxima();
    });
    connect(&tempoResposta, &QTimer::timeout, this, &TSimuladorTorfresma::AoEsgotarResposta);
}

void TSimuladorTorfresma::Iniciar()
{
    Conectar();
}

void TSimuladorTorfresma::Parar()
{
    // A box cut off by the stop counts as unanswered, so the exit code becomes 1.
    if (HaPendente()) {
        EscreverAviso("interrompido com a caixa " + pendente + " sem resposta.");
        ++semResposta;
        pendente.clear();
    }
    Encerrar();
}

void TSimuladorTorfresma::Conectar()
{
    socket.connectToHost(opcoes.host, opcoes.porta);
}

void TSimuladorTorfresma::AoConectar()
{
    conectado = true;
    avisouEspera = false;
    EscreverAviso(QString("conectado à estação %1:%2.").arg(opcoes.host).arg(opcoes.porta));
    // When a reconnection happens during the pause, the running timer sends the next box, which
    // keeps the interval.
    if (!HaPendente() && !intervalo.isActive())
        EnviarProxima();
}

void TSimuladorTorfresma::AoFalharConexao()
{
    // Closing by the station also raises a socket error; while connected, that case is left to
    // AoDesconectar.
    if (conectado || encerrado)
        return;
    if (!avisouEspera)
        EscreverAviso(QString("aguardando a estação em %1:%2 (%3); nova tentativa a cada segundo.")
                          .arg(opcoes.host).arg(opcoes.porta).arg(socket.errorString()));
    // Limits the warning to one per wait; AoConectar clears it.
    avisouEspera = true;
    socket.abort();
    reconexao.start(EsperaReconexao);
}

void TSimuladorTorfresma::AoDesconectar()
{
    if (!conectado || encerrado)
        return;
    conectado = false;
    // The lost box is not sent again, because proxima has already moved past it. Stopping the
    // timer keeps it from being counted twice.
    if (HaPendente()) {
        tempoResposta.stop();
        EscreverSaida(pendente + " -> sem resposta (a estação fechou a conexão)");
        ++semResposta;
        pendente.clear();
    }
    if (proxima >= caixas.size()) {
        Encerrar();
        return;
    }
    EscreverAviso("a estação fechou a conexão; reconectando.");
    reconexao.start(EsperaReconexao);
}

void TSimuladorTorfresma::AoReceber()
{
    const QString resposta = SemFimDeLinha(QString::fromLatin1(socket.readAll()));
    if (!HaPendente()) {
        EscreverAviso("resposta sem caixa pendente: " + resposta);
        return;
    }
    tempoResposta.stop();
    const qint64 microssegundos = relogio.nsecsElapsed() / 1000;
    EscreverSaida(pendente + " -> " + resposta
                  + (opcoes.tempos ? QString(" [%1 us]").arg(microssegundos) : QString()));
    pendente.clear();
    AgendarProxima();
}

void TSimuladorTorfresma::AoEsgotarResposta()
{
    EscreverSaida(QString("%1 -> sem resposta em %2 ms").arg(pendente).arg(opcoes.tempoResposta));
    ++semResposta;
    pendente.clear();
    AgendarProxima();
}

void TSimuladorTorfresma::EnviarProxima()
{
    if (proxima >= caixas.size()) {
        Encerrar();
        return;
    }
    pendente = caixas[proxima++];
    // Started before the write, so the measured time includes handing over the data.
    relogio.start();
    socket.write(pendente.toLatin1());
    tempoResposta.start(opcoes.tempoResposta);
}

void TSimuladorTorfresma::AgendarProxima()
{
    // The last box ends the run without a final pause.
    if (proxima >= caixas.size())
        Encerrar();
    else
        intervalo.start(opcoes.intervalo);
}

void TSimuladorTorfresma::Encerrar()
{
    if (encerrado)
        return;
    // Set before disconnecting, so that the resulting disconnected signal doesn't start a
    // reconnection.
    encerrado = true;
    for (QTimer* t : {&reconexao, &intervalo, &tempoResposta})
        t->stop();
    socket.disconnectFromHost();
    emit Terminado(semResposta > 0 ? 1 : 0);
}
