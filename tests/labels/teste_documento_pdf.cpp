// The text document of the printer device, read back by poppler's own tools: the text as written
// (PDF string escapes and Latin-1 letters), pages and long lines carried on, an empty text.
#include "documento_pdf.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs a poppler tool on the document and returns its standard output.
QString LerComPoppler(const QString& programa, const QByteArray& documento, const QStringList& antes = {})
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("documento.pdf");
    QFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly) || saida.write(documento) != documento.size())
        return {};
    saida.close();
    QProcess leitor;
    QStringList argumentos = antes + QStringList{arquivo};
    if (programa == "pdftotext")
        argumentos.append("-");
    leitor.start(programa, argumentos);
    leitor.waitForFinished(10000);
    return QString::fromUtf8(leitor.readAllStandardOutput());
}

int Paginas(const QByteArray& documento)
{
    static const QRegularExpression paginas("^Pages:\\s+(\\d+)$", QRegularExpression::MultilineOption);
    return paginas.match(LerComPoppler("pdfinfo", documento)).captured(1).toInt();
}

QStringList Linhas(const QString& texto)
{
    QStringList linhas = texto.split('\n');
    for (QString& linha : linhas)
        linha = linha.trimmed();
    linhas.removeAll(QString());
    linhas.removeAll(QString("\f"));
    return linhas;
}

} // namespace

class TTesteDocumentoPdf : public QObject {
    Q_OBJECT

private slots:
    void TextoComoEscrito_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<int>("paginas");
        QTest::newRow("ZPL com CR LF") << "^XA\r\n^FDCaixa 77^FS\r\n^XZ\r\n" << QStringList{"^XA", "^FDCaixa 77^FS", "^XZ"} << 1;
        QTest::newRow("parênteses e barra invertida") << "(a) \\b\\ (c" << QStringList{"(a) \\b\\ (c"} << 1;
        QTest::newRow("acentos") << "Produção AÇÃO é ü" << QStringList{"Produção AÇÃO é ü"} << 1;
        QTest::newRow("fora do Latin-1") << "peso \u2248 20 kg" << QStringList{"peso ? 20 kg"} << 1;
        QTest::newRow("texto vazio") << QString() << QStringList() << 1;
        QTest::newRow("linha mais larga que a página") << QString(100, 'x') + "yz"
                                                       << QStringList{QString(87, 'x'), QString(13, 'x') + "yz"} << 1;
    }

    void TextoComoEscrito()
    {
        QFETCH(QString, texto);
        const QByteArray documento = DocumentoTextoPdf(texto);
        QTEST(Linhas(LerComPoppler("pdftotext", documento)), "linhas");
        QTEST(Paginas(documento), "paginas");
    }

    // 64 lines fill a page; the 65th starts the next, and every line is there in order.
    void PaginasSeguintes()
    {
        QStringList linhas;
        for (int i = 1; i <= 150; ++i)
            linhas.append(QString("linha %1").arg(i));
        const QByteArray documento = DocumentoTextoPdf(linhas.join('\n'));
        QCOMPARE(Paginas(documento), 3);
        QCOMPARE(Linhas(LerComPoppler("pdftotext", documento)), linhas);
        QCOMPARE(Linhas(LerComPoppler("pdftotext", documento, {"-f", "2", "-l", "2"})).first(), QString("linha 65"));
    }
};

QTEST_GUILESS_MAIN(TTesteDocumentoPdf)
#include "teste_documento_pdf.moc"
