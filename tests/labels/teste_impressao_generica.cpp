// Printing through a private cupsd to raw queues that feed printer simulators: "GENERIC" ports,
// the process's current printer chosen by a name fragment, spool prints of work files, the
// printer device ("TSPRN", "PRN") rendering text as a document, and GENERIC prints to a queue
// that refuses or fails the job.
#include "erro.h"
#include "cups_teste.h"
#include "saida_impressora.h"
#include "simulador_teste.h"

#include <QDir>
#include <QRegularExpression>
#include <QThread>
#include <QTest>
#include <memory>

namespace {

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
        if (!cups.Iniciar())
            QSKIP("o cupsd privado precisa de root");
        outra = std::make_unique<TSimulador>(cups.Caminho("outra"));
        generica = std::make_unique<TSimulador>(cups.Caminho("generica"));
        QVERIFY(cups.AdicionarFila("Aaa_Outra", outra->Numero()));
        QVERIFY(cups.AdicionarFila("ZEBRA_GENERIC_1", generica->Numero()));
        QVERIFY(cups.DefinirPadrao("Aaa_Outra"));
    }

    void cleanupTestCase()
    {
        outra.reset();
        generica.reset();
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
        const QString trabalho = cups.Caminho("etiqueta_1");
        GravarArquivo(trabalho, "^XA\r\n^FDum^FS\r\n^XZ\r\n");
        QStringList mensagens;
        const QList<TPasso> passos{
            {[] { QVERIFY(ImprimirRawGenerica("inexistente", "padrão")); }, outra.get(), "outra/etiqueta_000001.zpl", "padr\xc3\xa3o"},
            {[] { EnviarTextoImpressora("^XA^XZ", "GeNeRiC"); }, generica.get(), "generica/etiqueta_000001.zpl", "^XA^XZ"},
            {[] { QVERIFY(ImprimirRawGenerica("inexistente", "fica")); }, generica.get(), "generica/etiqueta_000002.zpl", "fica"},
            {[&] { QVERIFY(!ImprimirArquivo(trabalho, "generic", mensagens)); }, generica.get(),
             "generica/etiqueta_000003.zpl", "^XA^FDum^FS^XZ"},
            {[] { QVERIFY(ImprimirRawGenerica("aaa_", "outra")); }, outra.get(), "outra/etiqueta_000002.zpl", "outra"},
        };
        for (const TPasso& passo : passos) {
            passo.imprimir();
            QVERIFY(passo.destino->EsperarLinha().startsWith("Etiqueta "));
            QCOMPARE(LerArquivo(cups.Caminho(passo.arquivo)), passo.esperado);
        }
        QCOMPARE(mensagens, QStringList());
    }

    void EnviarGenericoVazio()
    {
        EnviarTextoImpressora("  ", "GENERIC");
        EnviarTextoImpressora("depois do vazio", "GENERIC");
        QVERIFY(generica->EsperarLinha().startsWith("Etiqueta 000004:"));
        QCOMPARE(LerArquivo(cups.Caminho("generica/etiqueta_000004.zpl")), QByteArray("depois do vazio"));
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
        const QString trabalho = cups.Caminho("etiqueta_fila");
        GravarArquivo(trabalho, conteudo);
        QStringList mensagens;
        QCOMPARE(::EnviarParaFilaImpressao(trabalho, impressora, mensagens), 0);
        QCOMPARE(mensagens, QStringList());
        QCOMPARE(ProximaEtiqueta(naGenerica ? *generica : *outra), conteudo);
    }

    void EnviarParaFilaImpressoraDesconhecida()
    {
        const QString trabalho = cups.Caminho("etiqueta_fila");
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
        QVERIFY(::EnviarParaFilaImpressao(cups.Raiz(), QString(), mensagens) != 0);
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
        const QString trabalho = cups.Caminho("etiqueta_dispositivo");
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
        QCOMPARE(TextoPdf(cups.Raiz(), documento).simplified(), QString("^XA^FDCaixa 77^FS^XZ"));
    }

    // A queue named before ZEBRA_GENERIC_1, so GENERIC prints choose it, whose device is missing:
    // it refuses jobs, is disabled, or fails them by the error policy. The failure reaches the
    // operator and the job is not left queued to print later; once the queue is removed, the
    // current printer it was is no printer at all.
    void FalharImpressaoGenerica_data()
    {
        QTest::addColumn<QString>("politicaErro");
        QTest::addColumn<QString>("comando");
        QTest::newRow("fila que não aceita trabalhos") << "stop-printer" << "cupsreject";
        QTest::newRow("impressora desabilitada") << "stop-printer" << "cupsdisable";
        QTest::newRow("dispositivo ausente, trabalho abortado") << "abort-job" << QString();
        QTest::newRow("dispositivo ausente, impressora parada") << "stop-printer" << QString();
    }

    void FalharImpressaoGenerica()
    {
        QFETCH(QString, politicaErro);
        QFETCH(QString, comando);
        const QString soquete = cups.Soquete();
        const QString fila = "A_GENERIC_FALHA";
        QCOMPARE(QProcess::execute("lpadmin", {"-h", soquete, "-p", fila, "-v",
                                               "serial:" + cups.Caminho("sem_dispositivo"), "-E", "-o",
                                               "printer-error-policy=" + politicaErro}), 0);
        if (!comando.isEmpty())
            QCOMPARE(QProcess::execute(comando, {"-h", soquete, fila}), 0);
        const QString trabalho = cups.Caminho("etiqueta_falha");
        GravarArquivo(trabalho, "^XA\r\n^FDfalha^FS\r\n^XZ\r\n");
        QStringList mensagens{"anterior"};

        try {
            EnviarTextoImpressora("^XA^FDfalha^FS^XZ", "generic");
            QFAIL("o envio direto não avisou o operador");
        } catch (const EErro& e) {
            QCOMPARE(e.Mensagem(),
                     QString("Problemas ao abrir conexão com a porta generic da impressora !"));
        }
        QVERIFY(ImprimirArquivo(trabalho, "GENERIC", mensagens));
        QCOMPARE(mensagens, QStringList({"anterior", "Problemas ao enviar dados para a impressora !"}));

        QProcess trabalhosNaFila;
        trabalhosNaFila.start("lpstat", {"-h", soquete, "-o", fila});
        QVERIFY(trabalhosNaFila.waitForFinished(EsperaSimulador));
        QCOMPARE(trabalhosNaFila.readAllStandardOutput(), QByteArray());
        QCOMPARE(QProcess::execute("lpadmin", {"-h", soquete, "-x", fila}), 0);
        QVERIFY(!ImprimirRawGenerica("inexistente", "sem impressora"));
    }

private:
    TCupsPrivado cups;
    std::unique_ptr<TSimulador> outra;
    std::unique_ptr<TSimulador> generica;
};

QTEST_MAIN(TTesteImpressaoGenerica)
#include "teste_impressao_generica.moc"
