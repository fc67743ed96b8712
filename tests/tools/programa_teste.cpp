/*
 * Starts the simulators as child processes for the tests and checks how they end and what they
 * print. The two Conferir helpers use QtTest macros, which on failure return from the helper
 * alone, so a caller with more steps must look at QTest::currentTestFailed.
 */
#include "programa_teste.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTest>

bool EsperarFim(QProcess& p)
{
    const QDeadlineTimer prazo(Espera);
    // qWait keeps the event loop running, so sockets served by the test itself go on answering the
    // program. A process that failed to start is NotRunning too and also gives true.
    while (p.state() != QProcess::NotRunning && !prazo.hasExpired())
        QTest::qWait(20);
    return p.state() == QProcess::NotRunning;
}

QStringList Linhas(const QByteArray& saida)
{
    return QString::fromUtf8(saida).split('\n', Qt::SkipEmptyParts);
}

QString EscreverArquivo(const QTemporaryDir& pasta, const QString& nome, const QString& conteudo)
{
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("não foi possível escrever %s", qPrintable(caminho));
    // Written without text translation, so "\r\n" in a test's content reaches the program
    // unchanged.
    f.write(conteudo.toUtf8());
    return caminho;
}

void ConferirAjuda(const QString& programa, const QStringList& textos)
{
    QProcess p;
    p.start(programa, {"--help"});
    QVERIFY(p.waitForFinished(Espera));
    QCOMPARE(p.exitCode(), 0);
    const QString ajuda = QString::fromUtf8(p.readAllStandardOutput());
    for (const QString& texto : textos)
        QVERIFY2(ajuda.contains(texto), qPrintable(texto));
}

void ConferirRecusa(const QString& programa, const QStringList& argumentos, int saida, const QString& mensagem)
{
    QProcess p;
    p.start(programa, argumentos);
    QVERIFY(EsperarFim(p));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), saida);
    const QString erros = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(erros.contains(mensagem), qPrintable(erros));
    QVERIFY(p.readAllStandardOutput().isEmpty());
}
