// Printing through a private cupsd to raw queues that feed printer simulators: "GENERIC" ports,
// the process's current printer chosen by a name fragment, spool prints of work files, and the
// printer device ("TSPRN", "PRN") rendering text as a document.
#include "saida_impressora.h"
#include "simulador_teste.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <memory>
#include <unistd.h>

namespace {

QString ConfiguracaoCupsd(const QString& raiz)
{
    return "Listen " + raiz + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
           "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
}

QString ArquivosCupsd(const QString& raiz)
{
    return "ServerRoot " + raiz + "/conf\nRequestRoot " + raiz + "/spool\nTempDir " + raiz
           + "/tmp\nCacheDir " + raiz + "/cache\nStateDir " + raiz + "/state\nErrorLog " + raiz
           + "/log/error_log\nAccessLog " + raiz + "/log/access_log\nPageLog " + raiz + "/log/page_log\n";
}

// Folders cupsd needs, readable by the backends that run as lp.
void PrepararPastas(const QString& raiz)
{
    const auto leitura = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                         | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(raiz, leitura);
    for (const char* pasta : {"conf", "spool", "cache", "state", "log", "tmp"}) {
        QDir().mkpath(raiz + "/" + pasta);
        QFile::setPermissions(raiz + "/" + pasta, leitura);
    }
    QFile::setPermissions(raiz + "/tmp", leitura | QFile::WriteGroup | QFile::WriteOther);
    GravarArquivo(raiz + "/conf/cupsd.conf", ConfiguracaoCupsd(raiz).toUtf8());
    GravarArquivo(raiz + "/conf/cups-files.conf", ArquivosCupsd(raiz).toUtf8());
}

// Adds a raw queue to the simulator, retrying while cupsd is still starting.
bool AdicionarFila(const QString& soquete, const QString& nome, quint16 porta)
{
    const QStringList argumentos{"-h", soquete, "-p", nome, "-v",
                                 QString("socket://127.0.0.1:%1").arg(porta), "-E"};
    const QDeadlineTimer prazo(EsperaSimulador);
    while (!prazo.hasExpired()) {
        if (QProcess::execute("lpadmin", argumentos) == 0)
            return true;
        QTest::qWait(200);
    }
    return false;
}

// The bytes of the next label the simulator saves.
QByteArray ProximaEtiqueta(TSimulador& simulador)
{
    const QString linha = simulador.EsperarLinha();
    return LerArquivo(linha.section(" em ", 1));
}

// The text of a PDF document, as pdftotext reads it.
QString TextoPdf(const QString& pasta, const QByteArray& pdf)
{
    const QString arquivo = pasta + "/documento.pdf";
    GravarArquivo(arquivo, pdf);
    QProcess leitor;
    leitor.start("pdftotext", {arquivo, "-"});
    leitor.waitForFinished(EsperaSimulador);
    return QString::fromUtf8(leitor.readAllStandardOutput());
}

} // namespace

class TTesteImpressaoGenerica : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::getuid() != 0)
            QSKIP("o cupsd privado precisa de root");
        QVERIFY(raiz.isValid());
        PrepararPastas(raiz.path());
        const QString soquete = raiz.path() + "/cups.sock";
        qputenv("CUPS_SERVER", soquete.toUtf8());
        cupsd.start("/usr/sbin/cupsd", {"-f", "-c", raiz.path() + "/conf/cupsd.conf", "-s",
                                        raiz.path() + "/conf/cups-files.conf"});
        QVERIFY(cupsd.waitForStarted());
        outra = std::make_unique<TSimulador>(raiz.filePath("outra"));
        generica = std::make_unique<TSimulador>(raiz.filePath("generica"));
        QVERIFY(AdicionarFila(soquete, "Aaa_Outra", outra->Numero()));
        QVERIFY(AdicionarFila(soquete, "ZEBRA_GENERIC_1", generica->Numero()));
        QCOMPARE(QProcess::execute("lpadmin", {"-h", soquete, "-d", "Aaa_Outra"}), 0);
    }

    void cleanupTestCase()
    {
        outra.reset();
        generica.reset();
        cupsd.terminate();
        cupsd.waitForFinished(EsperaSimulador);
    }

    // One sequence, as the current printer chosen by one print stays for the next.
    void EscolherImpressoraAtual()
    {
        struct TPasso {
            std::function<void()> imprimir;
            TSimulador* destino;
            QString arquivo;
            QByteArray esperado;
        };
        const QString trabalho = raiz.filePath("etiqueta_1");
        GravarArquivo(trabalho, "^XA\r\n^FDum^FS\r\n^XZ\r\n");
        QStringList mensagens;
        const QList<TPasso> passos{
            {[] { ImprimirRawGenerica("inexistente", "padrão"); }, outra.get(), "outra/etiqueta_000001.zpl", "padr\xc3\xa3o"},
            {[] { EnviarTextoImpressora("^XA^XZ", "GeNeRiC"); }, generica.get(), "generica/etiqueta_000001.zpl", "^XA^XZ"},
            {[] { ImprimirRawGenerica("inexistente", "fica"); }, generica.get(), "generica/etiqueta_000002.zpl", "fica"},
            {[&] { QVERIFY(!ImprimirArquivo(trabalho, "generic", mensagens)); }, generica.get(),
             "generica/etiqueta_000003.zpl", "^XA^FDum^FS^XZ"},
            {[] { ImprimirRawGenerica("aaa_", "outra"); }, outra.get(), "outra/etiqueta_000002.zpl", "outra"},
        };
        for (const TPasso& passo : passos) {
            passo.imprimir();
            QVERIFY(passo.destino->EsperarLinha().startsWith("Etiqueta "));
            QCOMPARE(LerArquivo(raiz.filePath(passo.arquivo)), passo.esperado);
        }
        QCOMPARE(mensagens, QStringList());
    }

    void EnviarGenericoVazio()
    {
        EnviarTextoImpressora("  ", "GENERIC");
        EnviarTextoImpressora("depois do vazio", "GENERIC");
        QVERIFY(generica->EsperarLinha().startsWith("Etiqueta 000004:"));
        QCOMPARE(LerArquivo(raiz.filePath("generica/etiqueta_000004.zpl")), QByteArray("depois do vazio"));
    }

    // The work file goes unchanged, line breaks kept, to the named printer or the current one
    // (ZEBRA_GENERIC_1, chosen by the GENERIC prints above).
    void EnviarParaFilaImpressao_data()
    {
        QTest::addColumn<QString>("impressora");
        QTest::addColumn<bool>("naGenerica");
        QTest::newRow("impressora atual") << QString() << true;
        QTest::newRow("impressora informada") << "Aaa_Outra" << false;
    }

    void EnviarParaFilaImpressao()
    {
        QFETCH(QString, impressora);
        QFETCH(bool, naGenerica);
        const QByteArray conteudo("^XA\r\n^FDfila^FS\r\n^XZ\r\n");
        const QString trabalho = raiz.filePath("etiqueta_fila");
        GravarArquivo(trabalho, conteudo);
        QStringList mensagens;
        QCOMPARE(::EnviarParaFilaImpressao(trabalho, impressora, mensagens), 0);
        QCOMPARE(mensagens, QStringList());
        QCOMPARE(ProximaEtiqueta(naGenerica ? *generica : *outra), conteudo);
    }

    void EnviarParaFilaImpressoraDesconhecida()
    {
        const QString trabalho = raiz.filePath("etiqueta_fila");
        GravarArquivo(trabalho, "^XA^XZ\r\n");
        QStringList mensagens{"anterior"};
        QVERIFY(::EnviarParaFilaImpressao(trabalho, "NAO_EXISTE", mensagens) != 0);
        QCOMPARE(mensagens, QStringList({"anterior",
            "Impressora Padrão não localizada !\rCaso não exista impressora Padrão Instale uma ou use "
            "impressão diretamente para porta da Impressora selecionando por exemplo a porta \"LPT1\"!"}));
    }

    // An unreadable work file fails the transfer, with the spooler's code after the reason.
    void EnviarParaFilaArquivoIlegivel()
    {
        QStringList mensagens;
        QVERIFY(::EnviarParaFilaImpressao(raiz.path(), QString(), mensagens) != 0);
        QCOMPARE(mensagens.size(), 1);
        static const QRegularExpression formato(
            "^Problemas ao transferir dados da impressão para fila de Impressão!\r\r"
            "Código Técnico do Erro => [1-9][0-9]*$");
        QVERIFY2(formato.match(mensagens.first()).hasMatch(), qPrintable(mensagens.first()));
    }

    // The printer device of the current printer gets a document with the text, not the bytes,
    // also from a thread of its own as label jobs print.
    void DispositivoImpressora_data()
    {
        QTest::addColumn<QString>("porta");
        QTest::addColumn<bool>("arquivoTrabalho");
        QTest::addColumn<bool>("outraThread");
        QTest::newRow("envio direto TSPRN") << "TSPRN" << false << false;
        QTest::newRow("arquivo em TSPRN") << "TSPRN" << true << false;
        QTest::newRow("arquivo em PRN") << "PRN" << true << false;
        QTest::newRow("arquivo em PRN, outra thread") << "PRN" << true << true;
    }

    void DispositivoImpressora()
    {
        QFETCH(QString, porta);
        QFETCH(bool, arquivoTrabalho);
        QFETCH(bool, outraThread);
        const QString trabalho = raiz.filePath("etiqueta_dispositivo");
        GravarArquivo(trabalho, "^XA\r\n^FDCaixa 77^FS\r\n^XZ\r\n");
        QStringList mensagens;
        bool falhou = false;
        const auto imprimir = [&] {
            if (arquivoTrabalho)
                falhou = ImprimirArquivo(trabalho, porta, mensagens);
            else
                EnviarTextoImpressora("^XA^FDCaixa 77^FS^XZ", porta);
        };
        std::unique_ptr<QThread> thread(QThread::create(imprimir));
        if (outraThread) {
            thread->start();
            QVERIFY(thread->wait(EsperaSimulador));
        } else {
            imprimir();
        }
        QVERIFY(!falhou);
        QCOMPARE(mensagens, QStringList());
        const QByteArray documento = ProximaEtiqueta(*generica);
        QVERIFY2(documento.startsWith("%PDF"), documento.left(16).constData());
        QCOMPARE(TextoPdf(raiz.path(), documento).simplified(), QString("^XA^FDCaixa 77^FS^XZ"));
    }

private:
    QTemporaryDir raiz;
    QProcess cupsd;
    std::unique_ptr<TSimulador> outra;
    std::unique_ptr<TSimulador> generica;
};

QTEST_MAIN(TTesteImpressaoGenerica)
#include "teste_impressao_generica.moc"
