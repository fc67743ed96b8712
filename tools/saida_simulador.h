// What a simulator writes: each message and its answer on standard output, notices on standard
// error after the program's name (both UTF-8, flushed at once).
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTextStream>

inline void EscreverSaida(const QString& texto)
{
    QTextStream(stdout) << texto << Qt::endl;
}

inline void EscreverAviso(const QString& texto)
{
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << texto << Qt::endl;
}
