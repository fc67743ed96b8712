/*
 * Sends a list of messages to one station at a time, spaced by a one-shot timer that each send
 * starts again. The position in the list outlives a connection, so a station that reconnects gets
 * the next message. Encerrar is the common way out, whether the list has ended, the port could not
 * be opened or Parar was called.
 */
#include "simulador_aplipack.h"

#include "saida_simulador.h"

TSimuladorAplipack::TSimuladorAplipack(const TOpcoesSimulador& opcoes, const QStringList& mensagens)
    : opcoes(opcoes), mensagens(mensagens)
{
    intervalo.setSingleShot(true);
    connect(&servidor, &QTcpServer::newConnection, this, &TSimuladorAplipack::AoConectarEstacao);
    connect(&intervalo, &QTimer::timeout, this, &TSimuladorAplipack::EnviarProxima);
}

void TSimuladorAplipack::Iniciar()
{
    if (!servidor.listen(QHostAddress::Any, opcoes.porta)) {
        EscreverAviso(QString("não foi possível escutar na porta %1: %2.")
                          .arg(opcoes.porta).arg(servidor.errorString()));
        Encerrar(1);
        return;
    }
    EscreverAviso(QString("aguardando a estação na porta %1.").arg(opcoes.porta));
}

void TSimuladorAplipack::Parar()
{
    Encerrar(0);
}

void TSimuladorAplipack::AoConectarEstacao()
{
    while (QTcpSocket* nova = servidor.nextPendingConnection()) {
        if (estacao) {
            EscreverAviso("outra conexão recusada: a estação já está conectada.");
            nova->abort();
            nova->deleteLater();
            continue;
        }
        estacao = nova;
        connect(nova, &QTcpSocket::disconnected, this, &TSimuladorAplipack::AoDesconectarEstacao);
        EscreverAviso("estação conectada.");
        // A pause left over from the previous connection is respected: its timer sends the next
        // message.
        if (!intervalo.isActive())
            EnviarProxima();
    }
}

void TSimuladorAplipack::AoDesconectarEstacao()
{
    // Deleted later because the socket is still emitting the signal that led here.
    if (estacao)
        estacao->deleteLater();
    estacao = nullptr;
    if (!encerrado)
        EscreverAviso("a estação desconectou; aguardando nova conexão.");
}

void TSimuladorAplipack::EnviarProxima()
{
    // Returns without restarting the timer or using up a message; the next connection resumes the
    // sending.
    if (!estacao)
        return;
    // The list must have at least one message.
    const QString mensagem = mensagens[proxima++];
    estacao->write(mensagem.toLatin1());
    EscreverSaida(mensagem);
    if (proxima >= mensagens.size())
        Encerrar(0);
    else
        intervalo.start(opcoes.intervalo);
}

// Closes the station's connection after the bytes still queued have gone out, then reports.
void TSimuladorAplipack::Encerrar(int saida)
{
    if (encerrado)
        return;
    encerrado = true;
    intervalo.stop();
    servidor.close();
    // An unconnected socket will not emit disconnected, so the end is reported at once.
    if (!estacao || estacao->state() == QAbstractSocket::UnconnectedState) {
        emit Terminado(saida);
        return;
    }
    // Connected before the call below, which can disconnect immediately when nothing is queued.
    connect(estacao, &QTcpSocket::disconnected, this, [this, saida] { emit Terminado(saida); });
    estacao->disconnectFromHost();
}
