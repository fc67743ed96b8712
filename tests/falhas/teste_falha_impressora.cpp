// The label printer lost while boxes flow, on a station with a display (Qt's offscreen platform)
// where the operator's messages are windows nobody closes: no box waits for the operator, every
// box is stored and answered once, a box whose label did not print is answered with ERROR_9992 so
// that the line sends it off, and labels print again once the printer is back; a label the
// plant's layout makes too large or would cut is not printed, and answered the same way.
#include "estacao_falhas.h"

#include "query.h"

#include <QDir>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QString RespostaOk = "200: Transação OK";
const QString SemEtiqueta = "400: ERROR_9992: Erro na impressão da etiqueta testeira";
constexpr int Caixas = 30;

int Etiquetas(const QString& pasta)
{
    return static_cast<int>(QDir(pasta).entryList({"*.zpl"}, QDir::Files).size());
}

} // namespace

class TTesteFalhaImpressora : public QObject {
    Q_OBJECT

private slots:
    void ImpressoraPerdida_nenhumaCaixaEsperaPeloOperador()
    {
        TPlantaDemo planta;
        const QString antes = planta.pasta.filePath("antes");
        const QString depois = planta.pasta.filePath("depois");
        auto impressora = IniciarImpressora(planta.portaImpressora, antes);
        TEstacaoTeste estacao(planta.ini, {}, TEstacaoTeste::TTela::Com);
        std::unique_ptr<TProcessoTeste> simulador(IniciarSimulador(planta.portaEsteira, 1001, Caixas, 50, 10000));
        QVERIFY(simulador->Aguardar(" -> ", 60000, 8));
        impressora->Matar();
        QVERIFY(simulador->Aguardar(" -> ", 30000, 16));
        impressora = IniciarImpressora(planta.portaImpressora, depois);
        QVERIFY(simulador->AguardarFim(60000));

        const TRespostas respostas = LerRespostas(simulador->Saida());
        QCOMPARE(respostas.size(), Caixas);
        int semEtiqueta = 0;
        for (auto it = respostas.begin(); it != respostas.end(); ++it) {
            QCOMPARE(it.value().size(), 1);
            QVERIFY2(it.value().first() == RespostaOk || it.value().first() == SemEtiqueta,
                     qPrintable(it.value().first()));
            semEtiqueta += it.value().first() == SemEtiqueta ? 1 : 0;
        }
        QVERIFY2(semEtiqueta > 0, qPrintable(simulador->Saida()));
        QCOMPARE(Etiquetas(antes) + Etiquetas(depois), Caixas - semEtiqueta);
        QVERIFY2(Etiquetas(depois) >= 5, qPrintable(estacao.Saida()));
        planta.banco.Abrir(ConexaoTeste);
        TQuery entradas(ConexaoTeste, "SELECT COUNT(*) AS n FROM verto_pcp.lote_entrada");
        entradas.Open();
        QCOMPARE(entradas.FieldByName("n").AsInteger(), qint64(Caixas));
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao.Encerrar());
    }

    // A field-list label the plant's layout makes too large, or whose number does not fit its
    // width, is not printed at all (never a megabyte label nor a cut weight): the box stays in
    // stock and is answered ERROR_9992, so that the line sends it off for a label.
    void LayoutPorCamposQueNaoCabe_nadaImpressoERespostaSemEtiqueta_data()
    {
        QTest::addColumn<QStringList>("ajustes");
        QTest::newRow("campo de 999999 posições")
            << QStringList{"UPDATE verto_ven.layout_exp_registro SET fixo = 1 WHERE id_layout_exp_registro = 31",
                           "UPDATE verto_ven.layout_exp_campo SET tamanho = 999999 WHERE id_layout_exp_campo = 311"};
        QTest::newRow("peso mais largo que o campo")
            << QStringList{"UPDATE verto_ven.layout_exp_registro SET fixo = 1 WHERE id_layout_exp_registro = 33",
                           "UPDATE verto_ven.layout_exp_campo SET tamanho = 3, elimina_espaco_vazio = 0"
                           " WHERE id_layout_exp_campo = 332"};
    }

    void LayoutPorCamposQueNaoCabe_nadaImpressoERespostaSemEtiqueta()
    {
        QFETCH(QStringList, ajustes);
        TPlantaEmOperacao operacao({}, {}, [&](TPlantaDemo& planta) {
            for (const QString& ajuste : ajustes)
                TQuery(planta.conexao, ajuste).ExecSQL();
        });
        TEsteiraCrua esteira(operacao.planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        const QString resposta = QString::fromLatin1(esteira.Enviar("0000123460000001001R1002%20500g", 20000));
        QCOMPARE(resposta, SemEtiqueta);
        const QDir etiquetas(operacao.planta.pasta.filePath("etiquetas"));
        for (const QString& arquivo : etiquetas.entryList({"*.zpl"}, QDir::Files)) {
            QFile f(etiquetas.filePath(arquivo));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains("PESO LIQUIDO"), qPrintable(arquivo));
        }
        operacao.planta.banco.Abrir(ConexaoTeste);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {{1001, {resposta}}});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteFalhaImpressora)
#include "teste_falha_impressora.moc"
