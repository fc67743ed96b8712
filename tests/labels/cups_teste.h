// A private CUPS daemon for the printing tests (it needs root): its own folders under a
// temporary root, listening on a socket file that CUPS_SERVER names, with raw queues that feed
// printer simulators.
#pragma once

#include "simulador_teste.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

class TCupsPrivado {
public:
    // False when the process is not root or cupsd does not start.
    bool Iniciar()
    {
        if (::getuid() != 0 || !FRaiz.isValid())
            return false;
        PrepararPastas();
        qputenv("CUPS_SERVER", Soquete().toUtf8());
        FCupsd.start("/usr/sbin/cupsd", {"-f", "-c", FRaiz.path() + "/conf/cupsd.conf", "-s",
                                         FRaiz.path() + "/conf/cups-files.conf"});
        return FCupsd.waitForStarted();
    }

    ~TCupsPrivado()
    {
        FCupsd.terminate();
        FCupsd.waitForFinished(EsperaSimulador);
    }

    QString Soquete() const { return FRaiz.path() + "/cups.sock"; }
    QString Raiz() const { return FRaiz.path(); }
    QString Caminho(const QString& nome) const { return FRaiz.filePath(nome); }

    // Adds a raw queue sending to 127.0.0.1:PORTA (with the lpadmin options EXTRAS), retrying
    // while cupsd is still starting.
    bool AdicionarFila(const QString& nome, quint16 porta, const QStringList& extras = {}) const
    {
        const QStringList argumentos = QStringList{"-h", Soquete(), "-p", nome, "-v",
                                                   QString("socket://127.0.0.1:%1").arg(porta), "-E"}
                                       + extras;
        const QDeadlineTimer prazo(EsperaSimulador);
        while (!prazo.hasExpired()) {
            if (QProcess::execute("lpadmin", argumentos) == 0)
                return true;
            QTest::qWait(200);
        }
        return false;
    }

    bool DefinirPadrao(const QString& nome) const
    {
        return QProcess::execute("lpadmin", {"-h", Soquete(), "-d", nome}) == 0;
    }

private:
    // Folders cupsd needs, readable by the backends that run as lp.
    void PrepararPastas()
    {
        const QString raiz = FRaiz.path();
        const auto leitura = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QFile::setPermissions(raiz, leitura);
        for (const char* pasta : {"conf", "spool", "cache", "state", "log", "tmp"}) {
            QDir().mkpath(raiz + "/" + pasta);
            QFile::setPermissions(raiz + "/" + pasta, leitura);
        }
        QFile::setPermissions(raiz + "/tmp", leitura | QFile::WriteGroup | QFile::WriteOther);
        GravarArquivo(raiz + "/conf/cupsd.conf",
                      ("Listen " + raiz + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                       "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                          .toUtf8());
        GravarArquivo(raiz + "/conf/cups-files.conf",
                      ("ServerRoot " + raiz + "/conf\nRequestRoot " + raiz + "/spool\nTempDir " + raiz
                       + "/tmp\nCacheDir " + raiz + "/cache\nStateDir " + raiz + "/state\nErrorLog " + raiz
                       + "/log/error_log\nAccessLog " + raiz + "/log/access_log\nPageLog " + raiz
                       + "/log/page_log\n")
                          .toUtf8());
    }

    QTemporaryDir FRaiz;
    QProcess FCupsd;
};
