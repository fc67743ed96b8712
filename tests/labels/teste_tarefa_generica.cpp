// Label jobs printing to a GENERIC port through a private cupsd: a box's copies queued together,
// and the wait for the spooler made outside the print lock, so that another box's label does not
// wait behind a job the spooler holds; a job the spooler does not print is told to the operator.
#include "bancada_etiquetas.h"
#include "cups_teste.h"
#include "gera_etiqueta_testeira.h"

#include <QProcess>
#include <QTest>

namespace {

constexpr int LayoutTeste = 80;

} // namespace

class TTesteTarefaGenerica : public QObject, private TBancadaEtiquetas {
    Q_OBJECT

private:
    TCupsPrivado cups;

    // A record of COPIAS copies of box NUMERO whose label is "^XA^FD<box>^FS^XZ", on PORTA.
    TEtiqueta Etiqueta(int copias, const QString& numero, const QString& porta) const
    {
        TEtiqueta etq = EtiquetaSimulador(copias, numero, LayoutTeste);
        etq.portaImpressora = porta;
        return etq;
    }

    // The jobs still queued on FILA, as lpstat lists them.
    QByteArray TrabalhosNaFila(const QString& fila) const
    {
        QProcess lpstat;
        lpstat.start("lpstat", {"-h", cups.Soquete(), "-o", fila});
        lpstat.waitForFinished(EsperaSimulador);
        return lpstat.readAllStandardOutput();
    }

private slots:
    void initTestCase()
    {
        if (!cups.Iniciar())
            QSKIP("o cupsd privado precisa de root");
        IniciarSimulador();
        QVERIFY(cups.AdicionarFila("ZEBRA_GENERIC_1", FSimulador->Numero()));
    }

    void cleanupTestCase() { EncerrarSimulador(); }

    void init()
    {
        IniciarCaso();
        FPlanta->Apagar("verto_ven.layout_exp", "id_layout_exp = 80");
        FPlanta->Inserir("verto_ven.layout_exp",
                         {{"id_layout_exp", LayoutTeste}, {"descricao", "TESTE"}, {"ativo", 1}, {"novo_layout", 1},
                          {"sql", "SELECT CAST(:NUMERO_CAIXA AS varchar(30)) AS \"NUMERO_CAIXA\""},
                          {"layout_etiqueta", "^XA^FD<<NUMERO_CAIXA>>^FS^XZ"}});
    }

    void cleanup() { EncerrarCaso(); }

    // Two boxes of three copies each, started together: each box's labels come out together.
    void CopiasDaCaixa_juntasNaFila()
    {
        const auto [ja, jb] = ImprimirDuasCaixasJuntas(Etiqueta(3, "ISENTO", "GENERIC"));
        const QString ordem = OrdemDasCaixas(6);
        QVERIFY2(ordem == "AAABBB" || ordem == "BBBAAA", qPrintable(ordem));
        QVERIFY(ja->etiquetaImpressa());
        QVERIFY(jb->etiquetaImpressa());
        QVERIFY(FOperador->Mensagens().isEmpty());
    }

    // A disabled queue, chosen by GENERIC prints before ZEBRA_GENERIC_1, holds the first box's
    // job until its wait gives up: the second box's label, on a port of its own, is printed and
    // its job ended meanwhile. The held job is then cancelled, the operator told and the box's
    // stock entry cancelled with the print failure as its reason.
    void EsperaDaFila_naoPrendeOutraCaixa()
    {
        const QString fila = "A_GENERIC_PARADA";
        QCOMPARE(QProcess::execute("lpadmin", {"-h", cups.Soquete(), "-p", fila, "-v",
                                               QString("socket://127.0.0.1:%1").arg(FSimulador->Numero()), "-E"}),
                 0);
        QCOMPARE(QProcess::execute("cupsdisable", {"-h", cups.Soquete(), fila}), 0);

        auto retida = TGeraEtiquetaTesteira::CriarEtq(ComLoteEntrada(Etiqueta(1, "1", "GENERIC")), false);
        QTRY_VERIFY_WITH_TIMEOUT(!TrabalhosNaFila(fila).isEmpty(), 10000);
        auto outra = TGeraEtiquetaTesteira::CriarEtq(Etiqueta(1, "2", FSimulador->Porta()), false);
        Aguardar(outra);
        QVERIFY(!retida->processoTerminado());
        QVERIFY(outra->etiquetaImpressa());
        QTRY_COMPARE(Etiquetas(), QStringList({"^XA^FD2^FS^XZ"}));

        Aguardar(retida);
        QVERIFY(!retida->etiquetaImpressa());
        QTRY_COMPARE(FOperador->Mensagens(), QStringList({"Problemas ao enviar dados para a impressora !|20|1"}));
        QCOMPARE(TrabalhosNaFila(fila), QByteArray());
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada", "numero_caixa = '1'"), 0);
        QCOMPARE(FPlanta->Consultar("SELECT motivo FROM verto_pcp.lote_entrada_cancelamento")["motivo"].toString(),
                 QString("04-Falha na impressão"));
        QCOMPARE(QProcess::execute("lpadmin", {"-h", cups.Soquete(), "-x", fila}), 0);
    }
};

QTEST_MAIN(TTesteTarefaGenerica)
#include "teste_tarefa_generica.moc"
