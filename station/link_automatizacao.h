// TCP links to the conveyor equipment. The station is the server of Torfresma equipment (each
// text received is one message, answered on the connection that sent it) and the client of
// Aplipack equipment. Both live on the window's thread and store what they receive in a hand-over
// slot. Texts cross the wire in the Latin-1 code page the equipment speaks.
#pragma once

#include "slot_entrega.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

class TServidorAutomatizacao : public QObject {
    Q_OBJECT

public:
    explicit TServidorAutomatizacao(TSlotEntrega& destino, QObject* parent = nullptr);

    // Listens on PORTA; when HOSTPERMITIDO is set, connections from any other address are
    // refused. False with Erro() when the port cannot be opened.
    bool Abrir(quint16 porta, const QString& hostPermitido);
    QString Erro() const { return FErro; }
    bool Ativo() const { return FServidor.isListening(); }
    quint16 Porta() const { return FServidor.serverPort(); }
    void Fechar();
    // Sends TEXTO on the connection ORIGEM from any thread, waiting for the window's thread up to
    // a few seconds; false when it could not be sent.
    bool Responder(quint64 origem, const QString& texto);

private:
    void AceitarConexoes();
    void LerMensagem(quint64 origem);
    bool Enviar(quint64 origem, const QByteArray& dados);

    TSlotEntrega& FDestino;
    QTcpServer FServidor;
    QHostAddress FHostPermitido;
    QHash<quint64, QPointer<QTcpSocket>> FConexoes;
    quint64 FProximaOrigem = 1;
    QString FErro;
};

class TClienteAutomatizacao : public QObject {
    Q_OBJECT

public:
    explicit TClienteAutomatizacao(TSlotEntrega& destino, QObject* parent = nullptr);

    // Starts connecting to HOST:PORTA without waiting.
    void Abrir(const QString& host, quint16 porta);
    bool Ativo() const { return FSocket.state() == QAbstractSocket::ConnectedState; }
    QString Host() const { return FHost; }
    quint16 Porta() const { return FPorta; }
    void Fechar();

private:
    TSlotEntrega& FDestino;
    QTcpSocket FSocket;
    QString FHost;
    quint16 FPorta = 0;
};

// The window's automation links: at most one server and one client, each reused by the next
// reading thread when it asks for the same port (and host).
struct TLinksAutomatizacao {
    std::unique_ptr<TServidorAutomatizacao> servidor;
    std::unique_ptr<TClienteAutomatizacao> cliente;

    // Closes both (the station stops).
    void Fechar();
};
