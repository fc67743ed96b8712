// What the simulator writes: each message and its answer on standard output, connection notices
// on standard error (both UTF-8, flushed at once).
#pragma once

#include <QString>
#include <QTextStream>

inline void EscreverSaida(const QString& texto)
{
    QTextStream(stdout) << texto << Qt::endl;
}

inline void EscreverAviso(const QString& texto)
{
    QTextStream(stderr) << "simulador_esteira: " << texto << Qt::endl;
}
