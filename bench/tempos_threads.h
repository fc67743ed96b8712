// Processor time of each thread of a process, from /proc/PID/task: utime + stime by thread, named
// as the kernel shows it (comm: Qt names a QThread's system thread after its objectName, else
// after its class; at most 15 characters).
#pragma once

#include <QMap>
#include <QString>

class TTemposThreads {
public:
    static TTemposThreads Ler(qint64 pid);
    // Processor seconds of each thread name from ANTES to this reading, summed over the threads of
    // that name ("name (N threads)" when there are several); threads started in between count
    // from zero.
    QMap<QString, double> Desde(const TTemposThreads& antes) const;

private:
    struct TThread {
        QString nome;
        double segundos = 0;
    };
    QMap<qint64, TThread> FThreads;
};
