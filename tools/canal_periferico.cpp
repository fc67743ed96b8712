/*
 * Sends a simulated peripheral's bytes to one of two outputs, a serial port or the TCP clients on
 * loopback, chosen in Abrir by whether a serial name is given. The list of clients is filled as
 * connections arrive and emptied by their disconnected handlers, so Escrever and Pronto see only
 * those still listed. Whatever the other side sends is read and thrown away.
 */
#include "canal_periferico.h"

#include "saida_simulador.h"

namespace {

constexpr int EsperaEnvio = 1000;

} // namespace

bool TCanalPeriferico::Abrir(const TOpcoesPeriferico& opcoes, QString& erro)
{
    if (opcoes.serial.isEmpty()) {
        connect(&servidor, &QTcpServer::newConnection, this, &TCanalPeriferico::AceitarClientes);
        if (servidor.listen(QHostAddress::LocalHost, static_cast<quint16>(opcoes.porta)))
            return true;
        erro = QString("não foi possível escutar na porta %1: %2.").arg(opcoes.porta).arg(servidor.errorString());
        return false;
    }
    serial.setPortName(opcoes.serial);
    serial.setBaudRate(opcoes.baud);
    serial.setDataBits(QSerialPort::Data8);
    serial.setParity(QSerialPort::NoParity);
    serial.setStopBits(QSerialPort::OneStop);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    if (!serial.open(QIODevice::ReadWrite)) {
        erro = QString("não foi possível abrir a porta serial %1: %2.").arg(opcoes.serial, serial.errorString());
        return false;
    }
    connect(&serial, &QSerialPort::readyRead, this, [this] { serial.readAll(); });
    // Connected only after open succeeds, so a failure to open is told through ERRO alone and not
    // by Falhou as well.
    connect(&serial, &QSerialPort::errorOccurred, this, &TCanalPeriferico::AoFalharSerial);
    return true;
}

bool TCanalPeriferico::Pronto() const
{
    return serial.isOpen() || !clientes.isEmpty();
}

void TCanalPeriferico::Escrever(const QByteArray& bytes)
{
    // Writing only queues the bytes, for the event loop or Fechar to send; with no serial port
    // open and no client, they are dropped.
    if (serial.isOpen())
        serial.write(bytes);
    for (QTcpSocket* cliente : clientes)
        cliente->write(bytes);
}

void TCanalPeriferico::Fechar()
{
    servidor.close();
    // Works on a copy because the disconnected handler removes the socket from the list while this
    // loop runs.
    const QList<QTcpSocket*> abertos = clientes;
    for (QTcpSocket* cliente : abertos) {
        cliente->disconnectFromHost();
        // With nothing queued the socket is already unconnected here and there is nothing to wait
        // for. It is still valid to ask, since deleteLater acts only back in the event loop.
        if (cliente->state() != QAbstractSocket::UnconnectedState)
            cliente->waitForDisconnected(EsperaEnvio);
    }
    if (!serial.isOpen())
        return;
    // A wait may return with only part of the queue sent, hence the loop; a timeout or an error
    // ends it, and what is left is lost on closing.
    while (serial.bytesToWrite() > 0 && serial.waitForBytesWritten(EsperaEnvio)) {
    }
    serial.close();
}

void TCanalPeriferico::AceitarClientes()
{
    // One signal may stand for several waiting connections, so this takes them until none is left.
    while (QTcpSocket* cliente = servidor.nextPendingConnection()) {
        clientes.append(cliente);
        connect(cliente, &QTcpSocket::readyRead, cliente, [cliente] { cliente->readAll(); });
        connect(cliente, &QTcpSocket::disconnected, this, [this, cliente] {
            clientes.removeOne(cliente);
            // Not a plain delete, as the socket is still emitting the signal that runs this
            // handler.
            cliente->deleteLater();
            EscreverAviso(QString("cliente desconectado; %1 conectado(s).").arg(clientes.size()));
        });
        EscreverAviso(QString("cliente conectado; %1 conectado(s).").arg(clientes.size()));
        // Emitted after the append, so Pronto is already true for whoever handles it.
        emit ClienteConectado();
    }
}

void TCanalPeriferico::AoFalharSerial(QSerialPort::SerialPortError erro)
{
    // A wait in Fechar that runs out of time reports TimeoutError, which does not mean that the
    // device failed.
    if (erro != QSerialPort::NoError && erro != QSerialPort::TimeoutError)
        emit Falhou(QString("a porta serial %1 falhou: %2.").arg(serial.portName(), serial.errorString()));
}
