// The error table report on the test plant: its fixed rows on the backend, its pages written to
// PDF and read back as text (title, headers, rows, page breaks, footer), the company logo, and the
// window's error table button with and without a display.
#include "comandos_estacao.h"
#include "f_preview.h"
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "num_edit.h"
#include "planta_teste.h"
#include "query.h"
#include "relatorio_erros.h"

#include <QApplication>
#include <QBuffer>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <numeric>

namespace {

// The page checks look for this title on the printed pages, and gravarSemTela expects the
// operator's notice to begin with it, so the report and the notice must carry the same words.
const QString TITULO = "Tabela de Erros do PLC / ERP";
// Expected first example of the ERROR_0006 and ERROR_0010 rows. It is compared whole, so its
// spacing counts too.
const QString LEITURA_PESADA = "CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 12345g";

// What the operator would have been told, without dialogs.
class TOperadorTeste : public TInterfaceOperador {
public:
    // Warnings and log texts land in one list, so a test that counts entries counts both kinds.
    // The window tests clear it after opening the window, to leave just what the click produced.
    QStringList avisos;
    void Advertir(const QString& texto) override { avisos.append(texto); }
    void Registrar(const QString& texto) override { avisos.append(texto); }
};

// Runs a program to its end and returns what it printed. A program that cannot start, takes more
// than 60 seconds or exits with a code other than 0 ends the whole test run through qFatal, so
// pdftotext and pdfimages must be installed where the tests run.
QString Executar(const QString& programa, const QStringList& argumentos)
{
    QProcess processo;
    processo.start(programa, argumentos);
    if (!processo.waitForFinished(60000) || processo.exitCode() != 0)
        qFatal("%s falhou", qPrintable(programa));
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// The text of each page of a PDF file, laid out as printed.
QStringList PaginasPdf(const QString& arquivo)
{
    // pdftotext ends each page with a form feed, so the split leaves one empty piece after the
    // last page. Two pages come as "p1\fp2\f", which gives three pieces, and dropping the last
    // leaves two.
    QStringList paginas = Executar("pdftotext", {"-layout", arquivo, "-"}).split('\f');
    paginas.removeLast();
    return paginas;
}

// The images of a PDF file, one per page where it is drawn.
int ImagensPdf(const QString& arquivo)
{
    // The listing opens with a header line and a line of dashes, hence the 2 taken off. Without
    // images the two lines give 0, and with a logo on two pages the four lines give 2. Trimming
    // first keeps the final line break from counting as a line.
    return static_cast<int>(Executar("pdfimages", {"-list", arquivo}).trimmed().split('\n').size()) - 2;
}

// SQL of as many numbered rows as asked, codes TESTE_1001 and on.
QString LinhasNumeradas(int linhas)
{
    // The first SELECT yields row 1 before the limit is tested, so asking for 0 rows would still
    // give one. The column names are those of the fixed error list, so the report can take either
    // query.
    return QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                   "SELECT 'TESTE_' || (1000 + i) AS codigo, 'Descrição da linha ' || i AS descricao, "
                   "NULL AS exemplo1, NULL AS exemplo2 FROM n ORDER BY i")
        .arg(linhas);
}

QByteArray LogotipoPng()
{
    // mostrarLogotipo expects this same 60 by 30 size back from the report. The format has no
    // alpha channel, because pdfimages lists a transparency mask as an entry of its own and that
    // would upset the count in ImagensPdf.
    QImage imagem(60, 30, QImage::Format_RGB32);
    imagem.fill(QColor(30, 90, 160));
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return dados;
}

} // namespace

class TTesteRelatorioErros : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    std::unique_ptr<QTemporaryDir> FPasta;
    // Not owned: init hands the object to DefinirInterfaceOperador and keeps this pointer to read
    // the messages. It must not be used once cleanup has replaced that interface.
    TOperadorTeste* FOperador = nullptr;

    // The files lie in FPasta, which deletes its folder when cleanup resets it, so a PDF has to be
    // read back within the same test.
    QString ArquivoPdf(const QString& nome) const { return FPasta->filePath(nome + ".pdf"); }
    QStringList GravarRelatorio(const QString& sql);
    void DefinirLogotipo(const QVariant& logotipo);
    std::unique_ptr<TF_ProducaoAutomatizada> AbrirJanela();

private slots:
    void init();
    void cleanup();

    void listarErros_data();
    void listarErros();
    void imprimirLinhas();
    void paginar_data();
    void paginar();
    void mostrarLogotipo_data();
    void mostrarLogotipo();
    void gravarSemTela();
    void mostrarNaVisualizacao();
};

void TTesteRelatorioErros::init()
{
    auto operador = std::make_unique<TOperadorTeste>();
    // The pointer has to be taken before the move below, which leaves operador empty.
    FOperador = operador.get();
    DefinirInterfaceOperador(std::move(operador));
    FPlanta = std::make_unique<TPlantaTeste>();
    FPasta = std::make_unique<QTemporaryDir>();
    // Run for its effect on the connection, as the result is never read. The report receives just
    // the rows and the connection, no company, and DefinirLogotipo writes the logo to this same
    // company.
    TQuery empresa(TPlantaTeste::Conexao, "SELECT {verto.pkg_verto.set_empresa}(:empresa)");
    empresa.ParamByName("empresa").AsFloat(TPlantaTeste::Empresa);
    empresa.Open();
}

void TTesteRelatorioErros::cleanup()
{
    FPlanta.reset();
    FPasta.reset();
    DefinirInterfaceOperador({});
    // Undoes the switch made by mostrarNaVisualizacao. QtTest calls cleanup after a failed check
    // as well, so the following tests get back the mode without a display either way.
    DefinirOperadorSemTela(true);
}

// The report of the rows of SQL, written to a PDF file and read back page by page.
QStringList TTesteRelatorioErros::GravarRelatorio(const QString& sql)
{
    TQuery linhas(TPlantaTeste::Conexao, sql);
    linhas.Open();
    TRelatorioErros relatorio(linhas, TPlantaTeste::Conexao);
    // QVERIFY cannot be used here, since it leaves with a plain return and this function returns a
    // value, so a report that was not written ends the run instead.
    if (!GravarPdf(relatorio, ArquivoPdf("relatorio")))
        qFatal("relatório não gravado");
    return PaginasPdf(ArquivoPdf("relatorio"));
}

// A null value clears the logo column, which is how the case without a logo is set up.
void TTesteRelatorioErros::DefinirLogotipo(const QVariant& logotipo)
{
    FPlanta->Atualizar("verto_fis.empresa", {{"logotipo", logotipo}},
                       QString("codigo_empresa = %1").arg(TPlantaTeste::Empresa));
}

// The caller owns the window. As a local of the test it is destroyed before cleanup drops the
// plant whose connection it uses.
std::unique_ptr<TF_ProducaoAutomatizada> TTesteRelatorioErros::AbrirJanela()
{
    auto janela = std::make_unique<TF_ProducaoAutomatizada>(TPlantaTeste::Conexao);
    janela->show();
    return janela;
}

void TTesteRelatorioErros::listarErros_data()
{
    // Row numbers count from 0, so 9 is ERROR_0010 and 29 is the last of the 30 rows. The cases
    // cover both ends, a code repeated inside its description, missing examples and an apostrophe,
    // which SQL text has to escape.
    QTest::addColumn<int>("linha");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QVariant>("exemplo1");
    QTest::addColumn<QVariant>("exemplo2");
    QTest::newRow("primeira") << 0 << "ERROR_0001" << "Não leitura de pré-etiqueta na balança"
                              << QVariant("CB1_Balanza = 0000000000000000000000 Peso = 12345g")
                              << QVariant("0000000000000000000000%12345g");
    QTest::newRow("sem ordem de produção") << 5 << "ERROR_0006" << "Código sem ordem de produção"
                                           << QVariant(LEITURA_PESADA) << QVariant("CCCCCCCCCSSSSSSSSSSTPP");
    QTest::newRow("código na descrição") << 9 << "ERROR_0010" << "ERROR_0010: Não leitura de quantidade de peças"
                                         << QVariant(LEITURA_PESADA) << QVariant("CCCCCCCCCSSSSSSSSSST00%12345g");
    QTest::newRow("sem exemplos") << 10 << "ERROR_0011" << "Quantidade de peças abaixo do permitido"
                                  << QVariant() << QVariant();
    QTest::newRow("apóstrofo") << 23 << "ERROR_9993"
                               << "Erro ao montar estrutura de leitura: Quantidade de tag's divergente"
                               << QVariant() << QVariant();
    QTest::newRow("última") << 29 << "ERROR_9999" << "Erro geral" << QVariant() << QVariant();
}

void TTesteRelatorioErros::listarErros()
{
    QFETCH(int, linha);
    QFETCH(QVariant, exemplo1);
    QFETCH(QVariant, exemplo2);
    TQuery erros(TPlantaTeste::Conexao, Comandos::ListError());
    erros.Open();
    QCOMPARE(erros.RecordCount(), 30);
    // Steps forward until the record number reaches the wanted row. For row 0 the body never runs
    // and the query stays on its first record.
    for (erros.First(); erros.RecNo() < linha; erros.Next())
        ;
    QTEST(erros.FieldByName("codigo").AsString(), "codigo");
    QTEST(erros.FieldByName("descricao").AsString(), "descricao");
    QCOMPARE(erros.FieldByName("exemplo1").IsNull(), exemplo1.isNull());
    QCOMPARE(erros.FieldByName("exemplo2").IsNull(), exemplo2.isNull());
    // The data rows have both examples or neither, so testing the first one is enough to decide
    // whether to compare the two texts.
    if (!exemplo1.isNull()) {
        QCOMPARE(erros.FieldByName("exemplo1").AsString(), exemplo1.toString());
        QCOMPARE(erros.FieldByName("exemplo2").AsString(), exemplo2.toString());
    }
}

// The fixed rows take two pages, each under the title and the column headers, with the code, the
// description and the example lines of a row side by side.
void TTesteRelatorioErros::imprimirLinhas()
{
    const QStringList paginas = GravarRelatorio(Comandos::ListError());
    QCOMPARE(paginas.size(), 2);
    for (int i = 0; i < paginas.size(); ++i) {
        QVERIFY(paginas[i].contains(TITULO));
        QVERIFY(paginas[i].contains(QRegularExpression("Código DataMatrix\\s+Descrição do Erro")));
        QVERIFY(paginas[i].contains(QString("Pag.: %1/2").arg(i + 1)));
        QVERIFY(paginas[i].contains("Emissão: " + QDate::currentDate().toString("dd/MM/yyyy")));
    }
    // The second example has to follow on the next line with nothing but blanks before it, which
    // shows that it stayed in the examples column. The \s+ between columns absorbs the padding
    // that the -layout option puts there.
    QVERIFY(paginas[0].contains(QRegularExpression(
        "ERROR_0002\\s+Não leitura de peso na balança\\s+CB1_Balanza = CCCCCCCCCSSSSSSSSSSTPP Peso = 00000g\\s*\\n"
        "\\s+CCCCCCCCCSSSSSSSSSSTPP%00000g")));
    QVERIFY(paginas[1].contains(QRegularExpression("ERROR_9999\\s+Erro geral")));
    // The pages are joined because this test does not fix on which of the two the row falls.
    QVERIFY(paginas.join('\n').contains("Quantidade de tag's divergente"));
}

void TTesteRelatorioErros::paginar_data()
{
    QTest::addColumn<int>("linhas");
    QTest::addColumn<int>("paginas");
    // The counts stay away from a full page so that a small change in row height does not move
    // them. With equal pages, 60 rows on two and 100 on three hold for anything from 34 to 49 rows
    // a page.
    QTest::newRow("uma linha") << 1 << 1;
    QTest::newRow("meia página") << 20 << 1;
    QTest::newRow("página e meia") << 60 << 2;
    QTest::newRow("duas páginas e meia") << 100 << 3;
}

// Every row is printed once, in order, on the page it fits.
void TTesteRelatorioErros::paginar()
{
    QFETCH(int, linhas);
    const QStringList paginas = GravarRelatorio(LinhasNumeradas(linhas));
    QTEST(int(paginas.size()), "paginas");
    static const QRegularExpression codigo("TESTE_(\\d+)\\s+Descrição da linha (\\d+)");
    QList<int> impressas;
    for (const QString& pagina : paginas) {
        QVERIFY(pagina.contains(TITULO));
        for (auto achado = codigo.globalMatch(pagina); achado.hasNext();) {
            const QRegularExpressionMatch linha = achado.next();
            QCOMPARE(linha.captured(1).toInt(), 1000 + linha.captured(2).toInt());
            impressas.append(linha.captured(2).toInt());
        }
    }
    // Builds 1, 2, 3 up to the number of rows. Comparing whole lists catches a row lost at a page
    // break, printed twice or out of order, which the page count alone would not show.
    QList<int> esperadas(linhas);
    std::iota(esperadas.begin(), esperadas.end(), 1);
    QCOMPARE(impressas, esperadas);
}

void TTesteRelatorioErros::mostrarLogotipo_data()
{
    QTest::addColumn<QVariant>("logotipo");
    QTest::addColumn<int>("imagens");
    // The fixed rows take two pages, so a logo on each gives two images.
    QTest::newRow("com logotipo") << QVariant(LogotipoPng()) << 2;
    QTest::newRow("sem logotipo") << QVariant() << 0;
}

// The logo heads every page.
void TTesteRelatorioErros::mostrarLogotipo()
{
    QFETCH(QVariant, logotipo);
    DefinirLogotipo(logotipo);
    TQuery erros(TPlantaTeste::Conexao, Comandos::ListError());
    erros.Open();
    TRelatorioErros relatorio(erros, TPlantaTeste::Conexao);
    QVERIFY(GravarPdf(relatorio, ArquivoPdf("logotipo")));
    QTEST(ImagensPdf(ArquivoPdf("logotipo")), "imagens");
    QCOMPARE(relatorio.Logotipo().size(), logotipo.isNull() ? QSize(0, 0) : QSize(60, 30));
}

// Without a display nothing waits for the operator: the report goes to a PDF file in the
// temporary folder and the operator is told where.
void TTesteRelatorioErros::gravarSemTela()
{
    // Qt takes the temporary folder from TMPDIR on Unix, so the report lands in the folder of this
    // test. The variable is dropped right after the click to leave later tests unaffected.
    qputenv("TMPDIR", FPasta->path().toUtf8());
    const auto janela = AbrirJanela();
    FOperador->avisos.clear();
    QTest::mouseClick(janela->findChild<QPushButton*>("btnTabelaErros"), Qt::LeftButton);
    qunsetenv("TMPDIR");
    QCOMPARE(FOperador->avisos.size(), 1);
    const QString aviso = FOperador->avisos.first();
    QVERIFY2(aviso.startsWith(TITULO + " gravada em " + FPasta->path() + "/TabelaErros_"), qPrintable(aviso));
    // The path is cut out of the notice from the folder name to the end, so the notice must finish
    // with the file name and no further punctuation.
    const QString arquivo = aviso.mid(aviso.indexOf(FPasta->path()));
    QVERIFY(arquivo.endsWith(".pdf"));
    const QStringList paginas = PaginasPdf(arquivo);
    QCOMPARE(paginas.size(), 2);
    QVERIFY(paginas[0].contains(TITULO));
    for (const char* cabecalho : {"Código DataMatrix", "Descrição do Erro", "Exemplos de Leitura"})
        QVERIFY2(paginas[0].contains(QString::fromUtf8(cabecalho)), cabecalho);
    QVERIFY(!QApplication::activeModalWidget());
}

// With a display the report opens in the modal preview, where the page box goes to its second
// page and printing into a file writes the same pages.
void TTesteRelatorioErros::mostrarNaVisualizacao()
{
    DefinirOperadorSemTela(false);
    const auto janela = AbrirJanela();
    FOperador->avisos.clear();
    int paginas = 0;
    int paginaMostrada = 0;
    bool impresso = false;
    bool maximizada = false;
    // The click below does not return while the modal preview is open, so the steps inside the
    // preview are queued beforehand and run from its own event loop. Capturing locals by reference
    // works because that loop ends before they go out of scope.
    QTimer::singleShot(0, janela.get(), [&] {
        auto* preview = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
        // Leaving here keeps the results at their initial values, so the comparisons after the
        // click fail. The checks are made out there because a failed QCOMPARE in the lambda would
        // return before the preview is closed.
        if (!preview || !QTest::qWaitForWindowActive(preview))
            return;
        maximizada = preview->isMaximized();
        paginas = preview->ppViewer1->pageCount();
        QTest::keyClicks(preview->NumEdit1, "2");
        QTest::keyClick(preview->NumEdit1, Qt::Key_Return);
        paginaMostrada = preview->ppViewer1->currentPage();
        QPrinter impressora;
        // The .pdf ending makes QPrinter write a PDF file instead of going to a printer.
        impressora.setOutputFileName(ArquivoPdf("impresso"));
        impresso = preview->ImprimirEm(impressora);
        // Closing the preview ends its event loop and lets the first click return to the test.
        QTest::mouseClick(preview->B_Sair, Qt::LeftButton);
    });
    QTest::mouseClick(janela->findChild<QPushButton*>("btnTabelaErros"), Qt::LeftButton);
    QCOMPARE(paginas, 2);
    QVERIFY(maximizada);
    QCOMPARE(paginaMostrada, 2);
    QVERIFY(impresso);
    const QStringList impressas = PaginasPdf(ArquivoPdf("impresso"));
    QCOMPARE(impressas.size(), 2);
    QVERIFY(impressas[1].contains("ERROR_9999"));
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(FOperador->avisos.isEmpty());
}

// Supplies the main function with a QApplication, which the widgets need. The .moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TTesteRelatorioErros)
#include "teste_relatorio_erros.moc"
