// Why the PLC's tag client cannot reach the PLC, as the operator reads it: the tag client only
// says that a call failed, so the PLC's server address is tried over TCP to learn the cause
// (connection refused, no answer in time, address not found).
#pragma once

#include <QString>

class TCausaClp {
public:
    // SERVIDOR is the tag client's server name, "HOST:PORT" (port 502 when left out).
    explicit TCausaClp(const QString& servidor);

    // "sem conexão com HOST:PORT: <cause>", or, when the PLC takes connections, that it did not
    // serve the request.
    QString Descrever() const;

private:
    QString FHost;
    quint16 FPorta = 502;
};
