// Where a simulated peripheral writes: a serial device, or every client connected to a TCP port on
// loopback, as a network scale does.
#pragma once

#include "opcoes_periferico.h"

#include <QList>
#include <QObject>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

class TCanalPeriferico : public QObject {
    Q_OBJECT

public:
    // Opens the serial device, or listens on the TCP port, of OPCOES; false with the reason in ERRO.
    bool Abrir(const TOpcoesPeriferico& opcoes, QString& erro);
    // Whether what is written now reaches someone: the serial device, or at least one client.
    bool Pronto() const;
    void Escrever(const QByteArray& bytes);
    // Sends what is still queued, waiting at most a second per connection, and closes.
    void Fechar();
    // The TCP port listened on (the one chosen when 0 was asked for).
    quint16 PortaEscutada() const { return servidor.serverPort(); }

signals:
    void ClienteConectado();
    // The serial device stopped working; MOTIVO tells why.
    void Falhou(const QString& motivo);

private:
    void AceitarClientes();
    void AoFalharSerial(QSerialPort::SerialPortError erro);

    QSerialPort serial;
    QTcpServer servidor;
    QList<QTcpSocket*> clientes;
};
