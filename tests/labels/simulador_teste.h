// The printer simulator run as a program for the tests, and the file helpers they share.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

inline constexpr int EsperaSimulador = 60000;

inline QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void GravarArquivo(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size())
        qFatal("não foi possível escrever %s", qPrintable(caminho));
}

// simulador_impressora listening on a free loopback port, saving labels in pasta.
class TSimulador {
public:
    explicit TSimulador(const QString& pasta)
    {
        FProcesso.start(QCoreApplication::applicationDirPath() + "/simulador_impressora",
                        {"--porta", "0", "--pasta", pasta});
        FPorta = EsperarLinha().section(':', -1).toUShort();
    }

    ~TSimulador()
    {
        FProcesso.terminate();
        FProcesso.waitForFinished(EsperaSimulador);
    }

    quint16 Numero() const { return FPorta; }
    QString Porta() const { return QString("127.0.0.1:%1").arg(FPorta); }
    QString PortaUrl() const { return QString("tcp://localhost:%1").arg(FPorta); }

    // The next line the simulator prints (empty when it prints none).
    QString EsperarLinha()
    {
        const QDeadlineTimer prazo(EsperaSimulador);
        while (!FProcesso.canReadLine() && !prazo.hasExpired()
               && FProcesso.state() != QProcess::NotRunning)
            FProcesso.waitForReadyRead(100);
        return QString::fromUtf8(FProcesso.readLine()).trimmed();
    }

private:
    QProcess FProcesso;
    quint16 FPorta = 0;
};
