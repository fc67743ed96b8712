/*
 * Splits the server name once, then makes a short trial connection each time a description is
 * asked for. The trial only finds the cause and carries no request.
 */
#include "causa_clp.h"

#include "link_automatizacao.h"

#include <QTcpSocket>

namespace {

// How long the PLC's address is tried.
constexpr int EsperaConexaoClp = 1000;

const TNomesPar NomesClp{"pelo CLP", "do CLP", "o CLP"};

} // namespace

TCausaClp::TCausaClp(const QString& servidor)
{
    const QString texto = servidor.trimmed();
    const qsizetype separador = texto.lastIndexOf(':');
    FHost = separador < 0 ? texto : texto.left(separador);
    bool numero = false;
    const uint porta = separador < 0 ? 0 : texto.mid(separador + 1).toUInt(&numero);
    // "plc:70000" or "plc:abc" still yields the host "plc", with the default port kept.
    if (numero && porta > 0 && porta <= 65535)
        FPorta = static_cast<quint16>(porta);
}

QString TCausaClp::Descrever() const
{
    const QString endereco = QString("%1:%2").arg(FHost).arg(FPorta);
    QTcpSocket socket;
    socket.connectToHost(FHost, FPorta);
    // Blocks the calling thread for up to EsperaConexaoClp milliseconds.
    if (socket.waitForConnected(EsperaConexaoClp)) {
        socket.abort();
        return "o CLP " + endereco + " aceita conexões, mas não atendeu o pedido";
    }
    // A wait that ends with no specific error recorded is described as a timeout.
    const QAbstractSocket::SocketError erro = socket.error() == QAbstractSocket::UnknownSocketError
                                                  ? QAbstractSocket::SocketTimeoutError
                                                  : socket.error();
    return "sem conexão com " + endereco + ": " + DescreverErroSocket(erro, socket.errorString(), NomesClp);
}
