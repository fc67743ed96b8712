// Label jobs on a real database and the printer simulator: template filling, layouts and their
// failures, copies and box numbers (with the factory code), internal labels, the print lock, a stop before the first copy, a printer that
// does not answer, and the operator's messages.
#include "gera_etiqueta_testeira.h"
#include "interface_operador.h"
#include "bancada_etiquetas.h"
#include "parametros_etiqueta.h"
#include "planta_teste.h"
#include "simulador_teste.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "query.h"

#include <QDir>
#include <QMutex>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The number is also written out in the SQL conditions and in the expected messages below, so a
// change here must be made there too.
constexpr int LayoutTeste = 80;
// The bar separates the box number from the product, and the tests cut the number out of a printed
// label at that character.
const QString Modelo203 = "^XA^FD<<NUMERO_CAIXA>>|<<PRODUTO>>^FS^XZ";

} // namespace

// Runs label jobs and the template printing beneath them against a test database, and compares
// what the simulator received. The simulator is started once for the class, while init writes
// layout 80 again before each test, so a test may replace the layout freely. Labels arrive from
// another process: expected ones are awaited with QTRY_COMPARE, and unwanted ones are ruled out by
// a fixed wait followed by a count.
class TTesteTarefaEtiqueta : public QObject, private TBancadaEtiquetas {
    Q_OBJECT

private:

    // Deletes before inserting, so that a test can call it again over the layout written by init.
    // Without a third argument the layout has no 300 dpi template.
    void GravarLayout(const QString& sql, const QString& modelo203, const QString& modelo300 = {})
    {
        FPlanta->Apagar("verto_ven.layout_exp", "id_layout_exp = 80");
        FPlanta->Inserir("verto_ven.layout_exp",
                         {{"id_layout_exp", LayoutTeste}, {"descricao", "TESTE"}, {"ativo", 1}, {"novo_layout", 1},
                          {"sql", sql}, {"layout_etiqueta", modelo203}, {"layout_etiqueta_300dpi", modelo300}});
    }

    // The product code feeds the :codigo_produto parameter of the default query, hence the 12345
    // in the expected labels.
    TEtiqueta Etiqueta(int copias, const QString& numero) const
    {
        TEtiqueta etq = EtiquetaSimulador(copias, numero, LayoutTeste);
        etq.codigoProduto = "12345";
        return etq;
    }

private slots:
    void initTestCase() { IniciarSimulador(); }

    void cleanupTestCase() { EncerrarSimulador(); }

    void init()
    {
        IniciarCaso();
        // This query reads no table and only echoes its parameters, so it returns one row and each
        // copy prints one label showing the values it was given.
        GravarLayout("SELECT CAST(:NUMERO_CAIXA AS varchar(30)) AS \"NUMERO_CAIXA\", "
                     "CAST(:codigo_produto AS varchar(30)) AS \"PRODUTO\"",
                     Modelo203);
    }

    void cleanup() { EncerrarCaso(); }

    void PreencherModelo_colunaPorColuna_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<QStringList>("colunas");
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QString>("esperado");
        // A column is applied only if its mark appears in exactly the same letter case. Once it
        // does, as in the next row, the marks in other case are replaced too.
        QTest::newRow("caixa diferente sozinha não é preenchida")
            << "<<numero>>" << QStringList{"NUMERO"} << QStringList{"7"} << "<<numero>>";
        QTest::newRow("com a exata, todas as caixas")
            << "<<NUMERO>> <<numero>> <<Numero>>" << QStringList{"NUMERO"} << QStringList{"7"} << "7 7 7";
        // Columns are applied in order over the text already filled. A becomes "x<<B>>", and then
        // B turns that into "xy". In the next row A has already passed when its mark appears, so
        // the mark stays.
        QTest::newRow("valor com marcador de coluna seguinte")
            << "<<A>>" << QStringList{"A", "B"} << QStringList{"x<<B>>", "y"} << "xy";
        QTest::newRow("valor com marcador de coluna anterior")
            << "<<B>>" << QStringList{"A", "B"} << QStringList{"x", "<<A>>"} << "<<A>>";
        // The value comes as groups of four hexadecimal digits, low byte first: 4300 is C and e700
        // is ç.
        QTest::newRow("unicode") << "^FD<<UNICODE NOME>>^FS" << QStringList{"NOME"}
                                 << QStringList{"4300e700e3006f00"} << QString::fromUtf8("^FDCção^FS");
        QTest::newRow("unicode em minúsculas depois da exata")
            << "<<UNICODE NOME>><<unicode nome>>" << QStringList{"NOME"} << QStringList{"41004200"} << "ABAB";
    }

    void PreencherModelo_colunaPorColuna()
    {
        QFETCH(QString, modelo);
        QFETCH(QStringList, colunas);
        QFETCH(QStringList, valores);
        QFETCH(QString, esperado);
        QCOMPARE(PreencherModelo(modelo, colunas, valores), esperado);
    }

    // Layout ids in the operator's messages are whole numbers as written, never in exponent form.
    void TextoIdLayout_data()
    {
        QTest::addColumn<double>("id");
        QTest::addColumn<QString>("texto");
        QTest::newRow("pequeno") << 12.0 << "12";
        QTest::newRow("cem mil") << 100000.0 << "100000";
        // The usual conversion of a double to text keeps six significant digits and would write
        // 1e+07 here.
        QTest::newRow("dez milhões") << 10000000.0 << "10000000";
    }

    void TextoIdLayout()
    {
        QFETCH(double, id);
        QFETCH(QString, texto);
        // The leading :: is needed because this slot has the same name as the function under test
        // and hides it.
        QCOMPARE(::TextoIdLayout(id), texto);
    }

    void ModeloZPL_linhasEResolucao()
    {
        TParametrosEtiquetaList lista(TPlantaTeste::Conexao);
        lista.Add({"NUMERO_CAIXA", "9", TTipoCampo::Texto});
        lista.Add({"codigo_produto", "12345", TTipoCampo::Texto});
        // One label is printed for each row of the query, and ORDER BY fixes their order for the
        // comparison. NUMERO_CAIXA is in the list but not in this query, which shows that a spare
        // parameter is accepted.
        GravarLayout("SELECT CAST(p.id_pre_etiqueta AS varchar(10)) AS \"NUMERO_CAIXA\", "
                     "CAST(:codigo_produto AS varchar(10)) AS \"PRODUTO\" FROM verto_pcp.pre_etiqueta p "
                     "WHERE p.id_pre_etiqueta BETWEEN 1001 AND 1003 ORDER BY 1",
                     Modelo203);
        QVERIFY(lista.ImprimirEtiquetaZPL(FSimulador->Porta(), {}, "1", LayoutTeste));
        // A label file appears before the simulator has written all of it.
        QTRY_COMPARE(Etiquetas(), QStringList({"^XA^FD1001|12345^FS^XZ", "^XA^FD1002|12345^FS^XZ",
                                               "^XA^FD1003|12345^FS^XZ"}));

        // A command passed by the caller takes the place of the layout's own, which would have
        // printed three more labels. No rows means no label, yet the result is still true.
        QVERIFY(lista.ImprimirEtiquetaZPL(FSimulador->Porta(), "SELECT 1 AS UM FROM verto_pcp.pre_etiqueta WHERE 1 = 0",
                                          "1", LayoutTeste));
        // Gives a label printed by mistake the time to arrive; counting at once would pass too
        // early.
        QTest::qWait(300);
        QCOMPARE(Etiquetas().size(), 3);
        // GravarLayout gives this column no value, so a date in it comes from the printing.
        QVERIFY(!FPlanta->Consultar("SELECT data_ultima_utilizacao FROM verto_ven.layout_exp WHERE id_layout_exp = 80")
                     .value("data_ultima_utilizacao").isNull());
    }

    void ModeloZPL_falhas_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<QString>("mensagem");
        // The list below offers only NUMERO_CAIXA, so the parameter OUTRO has no value to receive.
        QTest::newRow("parâmetro não previsto")
            << "SELECT :OUTRO AS \"NUMERO_CAIXA\"" << "1"
            << "Parâmetro (OUTRO) informado no SQL do Layout de Etiqueta (80) não previsto na Rotina de Impressão";
        // Resolution "2" asks for the 300 dpi template, which GravarLayout leaves empty here. The
        // filled 203 dpi one is not used in its place.
        QTest::newRow("300 dpi vazio com 203 preenchido")
            << "SELECT 1 AS UM" << "2" << "O campo Código ZPL 300 dpi do Layout Etiqueta (80) está vazio. Por favor verifique.";
        // A command made only of spaces counts as empty.
        QTest::newRow("comando vazio") << "  " << "1" << "O campo Comando SQL do Layout Etiqueta (80) está vazio. Por favor verifique.";
    }

    void ModeloZPL_falhas()
    {
        QFETCH(QString, sql);
        QFETCH(QString, resolucao);
        QFETCH(QString, mensagem);
        GravarLayout(sql, Modelo203);
        TParametrosEtiquetaList lista(TPlantaTeste::Conexao);
        lista.Add({"NUMERO_CAIXA", "9", TTipoCampo::Texto});
        try {
            lista.ImprimirEtiquetaZPL(FSimulador->Porta(), {}, resolucao, LayoutTeste);
            // QFAIL returns from the function instead of throwing EErro, so the catch below cannot
            // take it for the expected failure.
            QFAIL("devia falhar");
        } catch (const EErro& e) {
            QCOMPARE(e.Mensagem(), mensagem);
        }
        try {
            // The layout id is a double and is looked up as given: 12.5 is not cut to 12, and the
            // message shows the fraction.
            lista.ImprimirEtiquetaZPL(FSimulador->Porta(), {}, "1", 12.5);
            QFAIL("devia falhar");
        } catch (const EErro& e) {
            QCOMPARE(e.Mensagem(), QString("Layout Etiqueta (12.5) não localizado. Por favor verifique."));
        }
        QTest::qWait(200);
        QVERIFY(Etiquetas().isEmpty());
    }

    void ModeloZPL_resolucaoDaEstacao()
    {
        // The row is tied to this terminal's name and company. Since the print call below passes
        // an empty resolution, the "2" stored here is what selects the 300 dpi template.
        FPlanta->Inserir("verto_pcp.parametro_balanca", {{"id_parametro_balanca", 5}, {"codigo_empresa", EmpresaAtual(TPlantaTeste::Conexao)},
                                                        {"estacao", NomeTerminal()}, {"resolucao_impressora_zebra", "2"}});
        // The two templates differ in more than the number, so the printed text tells which one
        // was used.
        GravarLayout("SELECT CAST(:NUMERO_CAIXA AS varchar(30)) AS \"NUMERO_CAIXA\"", Modelo203, "^XA300 <<NUMERO_CAIXA>>^XZ");
        TParametrosEtiquetaList lista(TPlantaTeste::Conexao);
        lista.Add({"NUMERO_CAIXA", "42", TTipoCampo::Texto});
        QVERIFY(lista.ImprimirEtiquetaZPL(FSimulador->Porta(), {}, {}, LayoutTeste));
        QTRY_COMPARE(Etiquetas(), QStringList({"^XA300 42^XZ"}));
    }

    void Copias_numeroDaCaixa_data()
    {
        QTest::addColumn<int>("copias");
        QTest::addColumn<QString>("numero");
        // How many labels carry the number asked for. With 123 only the first copy does, and the
        // others get new numbers; "Isento" is repeated on all three; an empty number is replaced
        // even on the first copy, hence 0.
        QTest::addColumn<int>("iguais");
        QTest::newRow("três copias de 123") << 3 << "123" << 1;
        QTest::newRow("isento em qualquer caixa") << 3 << "Isento" << 3;
        QTest::newRow("sem número") << 1 << "" << 0;
        QTest::newRow("zero copias é uma") << 0 << "55" << 1;
    }

    void Copias_numeroDaCaixa()
    {
        QFETCH(int, copias);
        QFETCH(QString, numero);
        QFETCH(int, iguais);
        const auto job = Imprimir(Etiqueta(copias, numero));
        // A request for zero copies prints one.
        const int impressas = qMax(copias, 1);
        QTRY_COMPARE(Etiquetas().size(), impressas);
        QStringList numeros;
        for (const QString& e : Etiquetas())
            numeros.append(e.section("^FD", 1).section('|', 0, 0));
        QCOMPARE(numeros.count(numero), iguais);
        // The set removes repeats: three copies of 123 must give three different numbers, three of
        // "Isento" just one.
        QCOMPARE(QSet<QString>(numeros.begin(), numeros.end()).size(), iguais > 1 ? 1 : impressas);
        for (const QString& n : numeros)
            QVERIFY(n == numero || QRegularExpression("^\\d{8}$").match(n).hasMatch());
        QCOMPARE(job->etiqueta().iteracaoEtiquetas, impressas);
        QCOMPARE(job->dataBaseNameThread(), QString("data_base"));
        QVERIFY(job->etiquetaImpressa());
        QVERIFY(FOperador->Mensagens().isEmpty());
    }

    // Further copies get numbers of the plant's format, followed by the line's factory code as
    // three digits when the plant prints it; the code read from the line replaces the record's.
    void Copias_numeroComCodigoDaFabrica_data()
    {
        QTest::addColumn<QVariant>("formato");
        QTest::addColumn<int>("imprimeEmpresa");
        QTest::addColumn<QString>("padrao");
        QTest::newRow("oito dígitos, sem fábrica") << QVariant() << 0 << "^\\d{8}$";
        // The line's code 7 is padded to three digits after the box number, whose length follows
        // the plant's format: eight digits when there is none, six for "000000".
        QTest::newRow("oito dígitos e a fábrica") << QVariant() << 1 << "^\\d{8}007$";
        QTest::newRow("formato da planta e a fábrica") << QVariant("000000") << 1 << "^\\d{6}007$";
    }

    void Copias_numeroComCodigoDaFabrica()
    {
        QFETCH(QVariant, formato);
        QFETCH(int, imprimeEmpresa);
        QFETCH(QString, padrao);
        FPlanta->Atualizar("verto_pcp.parametro_numero_etiqueta",
                           {{"formato_numero_caixa", formato}, {"imprime_empresa", imprimeEmpresa}}, {});
        TEtiqueta etq = Etiqueta(3, "123");
        // Deliberately different from the line's code: if the record's value were used, the
        // numbers would not end in 007.
        etq.codigoFabricaCodBar = "99";
        const auto job = Imprimir(etq);
        QTRY_COMPARE(Etiquetas().size(), 3);
        QStringList numeros;
        for (const QString& e : Etiquetas())
            numeros.append(e.section("^FD", 1).section('|', 0, 0));
        // The first copy keeps the number given, without the factory code; only the generated ones
        // carry it.
        QCOMPARE(numeros.first(), QString("123"));
        for (const QString& n : numeros.mid(1))
            QVERIFY2(QRegularExpression(padrao).match(n).hasMatch(), qPrintable(n));
        QVERIFY(numeros[1] != numeros[2]);
        // The record keeps the code as read, without the zeros added for printing.
        QCOMPARE(job->etiqueta().codigoFabricaCodBar, QString("7"));
    }

    // An internal label prints once, with the requested count, its barcode and the caller's
    // additional parameters offered to the layout's query.
    void EtiquetaInterna_umaVezComAQuantidade()
    {
        // The query joins the offered parameters into the two printed fields, so a single label
        // shows whether each one arrived.
        GravarLayout("SELECT CAST(:QUANTIDADE_ETIQUETAS AS varchar(10)) || '-' || CAST(:REPRESENTANTE AS varchar(10))"
                     " AS \"NUMERO_CAIXA\", CAST(:CODIGO_BARRA AS varchar(30)) || '-' || CAST(:EXTRA AS varchar(30))"
                     " AS \"PRODUTO\"",
                     Modelo203);
        // Each row of this query is one extra parameter, its name in the first column and its
        // value in the second.
        TQuery adicionais(TPlantaTeste::Conexao, "SELECT 'EXTRA' AS parametro, 'x' AS valor");
        adicionais.Open();
        TEtiqueta etq = Etiqueta(3, "1");
        etq.codigoBarrasEtiquetaInterna = "7891";
        // Only the address of the query is handed over, so the query must stay open and alive
        // until the job has finished.
        etq.Q_ParametrosAdicionais = &adicionais;
        const auto job = TGeraEtiquetaTesteira::CriarEtq(etq, true);
        Aguardar(job);
        // The first 3 is the number of labels asked for, 7891 the barcode and x the value of
        // EXTRA.
        QTRY_COMPARE(Etiquetas(), QStringList({"^XA^FD3-3|7891-x^FS^XZ"}));
        QVERIFY(job->etiqueta().etiquetaInterna);
        // The three requested labels become a value for the query, while the job's own count falls
        // to one.
        QCOMPARE(job->etiqueta().qtdEtiquetas, 1);
        QCOMPARE(job->etiqueta().iteracaoEtiquetas, 1);
        QVERIFY(job->etiquetaImpressa());
    }

    // A job that is not an internal label drops what belongs to one: the record's internal mark,
    // its additional parameters and the count update; it prints each copy.
    void EtiquetaComum_descartaOQueEDaInterna()
    {
        TQuery adicionais(TPlantaTeste::Conexao, "SELECT 'EXTRA' AS parametro, 'x' AS valor");
        adicionais.Open();
        // "ISENTO" keeps the same text on both copies, so the labels can be compared exactly,
        // without generated numbers.
        TEtiqueta etq = Etiqueta(2, "ISENTO");
        etq.etiquetaInterna = true;
        etq.atualizarQuantidadeEtiquetasInternasImpressas = true;
        etq.Q_ParametrosAdicionais = &adicionais;
        const auto job = Imprimir(etq);
        QTRY_COMPARE(Etiquetas(), QStringList({"^XA^FDISENTO|12345^FS^XZ", "^XA^FDISENTO|12345^FS^XZ"}));
        QVERIFY(!job->etiqueta().etiquetaInterna);
        QVERIFY(!job->etiqueta().atualizarQuantidadeEtiquetasInternasImpressas);
        QCOMPARE(job->etiqueta().Q_ParametrosAdicionais, nullptr);
        QCOMPARE(job->etiqueta().qtdEtiquetas, 2);
    }

    void TravaDeImpressao_esperaASpoolNao()
    {
        // The test holds the print lock itself. The job that prints straight to the port has to
        // wait for it, while the one marked for the spool runs to its end.
        QMutexLocker trava(&SecaoImpressao());
        auto porta = TGeraEtiquetaTesteira::CriarEtq(Etiqueta(2, "1"), false);
        TEtiqueta spool = Etiqueta(1, "ISENTO");
        spool.usaSpoolImpressora = true;
        Aguardar(TGeraEtiquetaTesteira::CriarEtq(spool, false));
        QTRY_COMPARE(Etiquetas().size(), 1);
        // Time for the first job to print if it ignored the lock; it must be neither finished nor
        // visible among the labels.
        QTest::qWait(300);
        QVERIFY(!porta->processoTerminado());
        QCOMPARE(Etiquetas().size(), 1);
        // Must come before waiting for the first job, which cannot end while the test holds the
        // lock. Its two copies and the spool's one make three.
        trava.unlock();
        Aguardar(porta);
        QTRY_COMPARE(Etiquetas().size(), 3);
    }

    void DuasTarefas_naoSeIntercalam()
    {
        ImprimirDuasCaixasJuntas(Etiqueta(5, "ISENTO"));
        const QString ordem = OrdemDasCaixas(10);
        // Five copies of each box must come out together, in either order. A lock taken for each
        // copy instead of for the whole job would allow the letters to mix.
        QVERIFY2(ordem == "AAAAABBBBB" || ordem == "BBBBBAAAAA", qPrintable(ordem));
    }

    void Parada_antesDaPrimeiraCopia()
    {
        // Holding the lock keeps the job from its first copy until the stop has been requested.
        // Without it the job could print before the request came.
        SecaoImpressao().lock();
        auto job = TGeraEtiquetaTesteira::CriarEtq(Etiqueta(3, "1"), false);
        job->SolicitarParada();
        SecaoImpressao().unlock();
        Aguardar(job);
        QCOMPARE(job->etiqueta().iteracaoEtiquetas, 0);
        // Shows that a stopped job gives the lock back. A successful tryLock takes it, so it is
        // released again at once for the next tests.
        QVERIFY(SecaoImpressao().tryLock());
        SecaoImpressao().unlock();
        QTest::qWait(200);
        QVERIFY(Etiquetas().isEmpty());
    }

    void Falhas_mensagensAoOperador()
    {
        TEtiqueta semLayout = Etiqueta(2, "1");
        semLayout.idLayoutImpressao = 999;
        const auto job = Imprimir(semLayout);
        // A missing layout ends the job on the first of its two copies, with a single message.
        QCOMPARE(job->etiqueta().iteracaoEtiquetas, 1);
        QTRY_COMPARE(FOperador->Mensagens(), QStringList({"Verifique a existência do Layout Informado(999)!|20|1"}));

        TEtiqueta semImpressora = Etiqueta(2, "1");
        const QString porta = QString("127.0.0.1:%1").arg(PortaLivre());
        semImpressora.portaImpressora = porta;
        // This layout does not exist either, but no message about it is expected: when the main
        // label fails, the secondary one is not attempted.
        semImpressora.idLayoutImpressaoSecundaria = 999;
        const auto falhou = Imprimir(semImpressora);
        QVERIFY(!falhou->etiquetaImpressa());
        // Unlike a missing layout, a failed connection does not end the job: both copies are tried
        // and each gives its own message.
        QCOMPARE(falhou->etiqueta().iteracaoEtiquetas, 2);
        const QString esperada = "Problemas ao abrir conexão com a porta " + porta + " da impressora !|20|1";
        // The first message belongs to the job above and is skipped.
        QTRY_COMPARE(FOperador->Mensagens().mid(1), QStringList({esperada, esperada}));
    }

    void Secundario_fracaoNaoConta()
    {
        TEtiqueta etq = Etiqueta(1, "7");
        // Only the whole part of the id counts, so 0.9 is taken as 0, which means no secondary
        // layout.
        etq.idLayoutImpressaoSecundaria = 0.9;
        Imprimir(etq);
        QTRY_COMPARE(Etiquetas(), QStringList({"^XA^FD7|12345^FS^XZ"}));
        etq.idLayoutImpressaoSecundaria = LayoutTeste;
        Imprimir(etq);
        // The second job adds a main and a secondary label to the one already there: 1 + 2 = 3.
        QTRY_COMPARE(Etiquetas().size(), 3);
    }
};

QTEST_MAIN(TTesteTarefaEtiqueta)
#include "teste_tarefa_etiqueta.moc"
