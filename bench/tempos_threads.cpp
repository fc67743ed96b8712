/*
 * Measures processor time per thread name from /proc: Ler takes a snapshot of a process's threads,
 * and Desde subtracts an earlier one from it. A file that can't be read, as when a thread has just
 * ended, counts as empty text and zero seconds.
 */
#include "tempos_threads.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace {

QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double SegundosProcessador(const QString& pastaThread)
{
    const QString stat = QString::fromLatin1(LerArquivo(pastaThread + "/stat"));
    // The thread's name may itself hold spaces or brackets, so splitting starts after the last
    // bracket. Index 0 is then the state, and 11 and 12 are the user and system ticks; at 100
    // ticks a second, 200 and 50 give 2.5 s.
    const QStringList campos = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (campos.value(11).toDouble() + campos.value(12).toDouble()) / sysconf(_SC_CLK_TCK);
}

} // namespace

TTemposThreads TTemposThreads::Ler(qint64 pid)
{
    TTemposThreads t;
    const QDir tarefas(QString("/proc/%1/task").arg(pid));
    for (const QString& tid : tarefas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString pasta = tarefas.filePath(tid);
        t.FThreads.insert(tid.toLongLong(), {QString::fromLatin1(LerArquivo(pasta + "/comm")).trimmed(),
                                             SegundosProcessador(pasta)});
    }
    return t;
}

QMap<QString, double> TTemposThreads::Desde(const TTemposThreads& antes) const
{
    QMap<QString, double> segundos;
    QMap<QString, int> quantas;
    for (auto it = FThreads.begin(); it != FThreads.end(); ++it) {
        // Threads are matched by id; one absent from the earlier snapshot counts from zero.
        segundos[it->nome] += it->segundos - antes.FThreads.value(it.key()).segundos;
        ++quantas[it->nome];
    }
    QMap<QString, double> porNome;
    for (auto it = segundos.begin(); it != segundos.end(); ++it)
        porNome.insert(quantas[it.key()] > 1 ? QString("%1 (%2 threads)").arg(it.key()).arg(quantas[it.key()])
                                             : it.key(),
                       it.value());
    return porNome;
}
