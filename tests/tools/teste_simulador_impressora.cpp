// The label printer simulator run as a program: each label it receives goes to the file numbered
// after the highest label already in its folder, and leaves every file that was there unchanged.
#include "programa_teste.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Looks for the simulator beside the test executable, so both must be built into the same
// directory. applicationDirPath() needs the application object, which QTEST_MAIN creates before
// the tests run.
QString Programa()
{
    return QCoreApplication::applicationDirPath() + "/simulador_impressora";
}

// A file that can't be opened gives the same empty result as a file with nothing in it.
QByteArray LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files of PASTA (its subfolders too, by relative path) with what each holds.
QMap<QString, QByteArray> Conteudo(const QString& pasta)
{
    // The map is keyed by relative path and compared as a whole, so the order in which the folder
    // lists its files doesn't matter.
    QMap<QString, QByteArray> conteudo;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList(QDir::Files))
        conteudo.insert(nome, LerArquivo(dir.filePath(nome)));
    // Goes down one level, which is as deep as the test rows nest. Without NoDotAndDotDot the
    // folder and its parent would be read as subfolders too.
    for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& nome : QDir(dir.filePath(sub)).entryList(QDir::Files))
            conteudo.insert(sub + "/" + nome, LerArquivo(dir.filePath(sub + "/" + nome)));
    return conteudo;
}

// The simulator listening on a free port, its standard output read as it goes.
class TImpressora {
public:
    explicit TImpressora(const QString& pasta)
    {
        // Port 0 lets the system choose a free port, so runs side by side don't collide. start()
        // returns at once; Porta() does the waiting.
        FProcesso.start(Programa(), {"--porta", "0", "--pasta", pasta});
    }
    ~TImpressora()
    {
        // Waits for the process to end so that it no longer holds the folder when the caller's
        // QTemporaryDir removes it.
        FProcesso.terminate();
        FProcesso.waitForFinished(Espera);
    }

    // The port it says it listens on; 0 when it said nothing in time.
    quint16 Porta()
    {
        static const QString inicio = "Escutando em 127.0.0.1:";
        // The line may come in pieces, so the whole text gathered so far is searched again after
        // each read.
        if (!QTest::qWaitFor([this] { return Ler().contains(inicio); }, Espera))
            return 0;
        const QString linha = FSaida.mid(FSaida.indexOf(inicio) + inicio.size()).section('\n', 0, 0);
        // With "40123" after the prefix this gives 40123. Text that isn't a number gives 0, the
        // same value as a timeout.
        return static_cast<quint16>(linha.trimmed().toUInt());
    }

    // Prints LABEL on a connection of its own and returns the line the simulator says it saved it
    // with; empty when it said nothing in time.
    QString Imprimir(const QByteArray& etiqueta, quint16 porta)
    {
        // Counted before sending, so the wait below ends on a new line and not on that of an
        // earlier label. For the second label this is 1 and the wait needs 2.
        const qsizetype ditas = FSaida.count("Etiqueta ");
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, porta);
        if (!s.waitForConnected(Espera))
            return {};
        s.write(etiqueta);
        s.waitForBytesWritten(Espera);
        // disconnectFromHost() sends what is still queued before it closes, so the label isn't cut
        // short.
        s.disconnectFromHost();
        if (!QTest::qWaitFor([this, ditas] { return Ler().count("Etiqueta ") > ditas; }, Espera))
            return {};
        return Linhas(FSaida.toUtf8()).constLast();
    }

private:
    // Reading drains the process's output, so other methods must go through here or text would be
    // lost to the rest.
    const QString& Ler()
    {
        FSaida += QString::fromUtf8(FProcesso.readAllStandardOutput());
        return FSaida;
    }

    QProcess FProcesso;
    // Everything printed since the start. It is not cleared, because Imprimir compares counts over
    // the whole text.
    QString FSaida;
};

} // namespace

// Each data row fills a folder, takes a snapshot of it, starts the simulator there and prints two
// labels, then compares the folder with the snapshot plus those labels. Printing two shows that
// the count goes on within a run as well as from the files found.
class TTesteSimuladorImpressora : public QObject {
    Q_OBJECT

private slots:
    void Ajuda_contaAVerdade()
    {
        ConferirAjuda(Programa(), {"--porta", "--pasta", "etiqueta_NNNNNN.zpl", "maior número já gravado"});
    }

    void Etiquetas_continuamONumeroDaPasta_data()
    {
        QTest::addColumn<QStringList>("presentes");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("pasta vazia") << QStringList()
                                     << QStringList({"etiqueta_000001.zpl", "etiqueta_000002.zpl"});
        QTest::newRow("etiquetas de uma execução anterior")
            << QStringList({"etiqueta_000001.zpl", "etiqueta_000002.zpl", "etiqueta_000003.zpl"})
            << QStringList({"etiqueta_000004.zpl", "etiqueta_000005.zpl"});
        // The highest number is 12, so the next is 13. Filling the first gap would give 1,
        // counting the files would give 4, and following the last one listed would give 8.
        QTest::newRow("números com lacunas, fora de ordem")
            << QStringList({"etiqueta_000012.zpl", "etiqueta_000003.zpl", "etiqueta_000007.zpl"})
            << QStringList({"etiqueta_000013.zpl", "etiqueta_000014.zpl"});
        // Just etiqueta_000002.zpl counts here. The others carry higher numbers, so taking one of
        // them by mistake would show: the .txt file would lead to 91, and the folder named like a
        // label to 41.
        QTest::newRow("outros arquivos e pastas ignorados")
            << QStringList({"etiqueta_000002.zpl", "etiqueta_000090.txt", "etiqueta_000080.zpl.bak",
                            "rotulo_000070.zpl", "etiqueta_x000060.zpl", "000050.zpl", "etiqueta_.zpl",
                            "etiqueta_000040.zpl/etiqueta_000030.zpl"})
            << QStringList({"etiqueta_000003.zpl", "etiqueta_000004.zpl"});
        // Six digits are a minimum width, not a limit. The numbers must be compared as numbers: as
        // text, 1000000 sorts before 999999 and the next label would overwrite an existing file.
        QTest::newRow("além de seis algarismos")
            << QStringList({"etiqueta_999999.zpl", "etiqueta_1000000.zpl"})
            << QStringList({"etiqueta_1000001.zpl", "etiqueta_1000002.zpl"});
    }

    void Etiquetas_continuamONumeroDaPasta()
    {
        QFETCH(QStringList, presentes);
        QFETCH(QStringList, esperados);
        QTemporaryDir pasta;
        for (const QString& nome : presentes) {
            // Creates the parent folder for a name with a slash in it. For a plain name the path
            // is the temporary folder itself, which already exists, and mkpath() still succeeds.
            QVERIFY(QDir(pasta.path()).mkpath(QFileInfo(pasta.filePath(nome)).path()));
            // Each file holds its own name, so an overwritten or swapped file differs from the
            // snapshot.
            EscreverArquivo(pasta, nome, "^XA^FDanterior " + nome + "^FS^XZ");
        }
        // Taken before the simulator starts, so a change made during its startup is caught too.
        const QMap<QString, QByteArray> antes = Conteudo(pasta.path());
        TImpressora impressora(pasta.path());
        const quint16 porta = impressora.Porta();
        QVERIFY(porta != 0);
        // Starts as a copy of the snapshot and gains just the expected labels. The final
        // comparison therefore fails on a changed file, a missing one or an extra one.
        QMap<QString, QByteArray> depois = antes;
        for (const QString& nome : esperados) {
            const QByteArray etiqueta = "^XA^FDnova " + nome.toUtf8() + "^FS^XZ";
            const QString linha = impressora.Imprimir(etiqueta, porta);
            // For etiqueta_000013.zpl the first section leaves "000013.zpl" and the second
            // "000013", with the zeros that the printed line must show.
            const QString numero = nome.section('_', 1).section('.', 0, 0);
            QCOMPARE(linha, QString("Etiqueta %1: %2 bytes em %3")
                                .arg(numero).arg(etiqueta.size()).arg(QDir(pasta.path()).absoluteFilePath(nome)));
            depois.insert(nome, etiqueta);
        }
        QCOMPARE(Conteudo(pasta.path()), depois);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TTesteSimuladorImpressora)
#include "teste_simulador_impressora.moc"
