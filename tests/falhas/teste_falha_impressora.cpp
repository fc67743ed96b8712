// The label printer lost while boxes flow: boxes are still stored and answered, every label that
// could not be printed is reported to the operator, and labels print again once the printer is
// back.
#include "estacao_falhas.h"

#include <QDir>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
constexpr int Caixas = 30;

int Etiquetas(const QString& pasta)
{
    return static_cast<int>(QDir(pasta).entryList({"*.zpl"}, QDir::Files).size());
}

} // namespace

class TTesteFalhaImpressora : public QObject {
    Q_OBJECT

private slots:
    void ImpressoraPerdida_caixasSeguemEFalhasSaoAvisadas()
    {
        TPlantaDemo planta;
        const QString antes = planta.pasta.filePath("antes");
        const QString depois = planta.pasta.filePath("depois");
        auto impressora = IniciarImpressora(planta.portaImpressora, antes);
        TEstacaoTeste estacao(planta.ini);
        QVERIFY(estacao.AguardarPronta());
        std::unique_ptr<TProcessoTeste> simulador(IniciarSimulador(planta.portaEsteira, 1001, Caixas, 50, 10000));
        QVERIFY(simulador->Aguardar(" -> ", 30000, 8));
        impressora->Matar();
        QVERIFY(simulador->Aguardar(" -> ", 30000, 16));
        impressora = IniciarImpressora(planta.portaImpressora, depois);
        QVERIFY(simulador->AguardarFim(60000));

        const TRespostas respostas = LerRespostas(simulador->Saida());
        QCOMPARE(respostas.size(), Caixas);
        for (auto it = respostas.begin(); it != respostas.end(); ++it)
            QCOMPARE(it.value(), QStringList({"200: Transação OK"}));
        const int avisos = static_cast<int>(estacao.Saida().count("Mensagem: "));
        QVERIFY2(avisos > 0, qPrintable(estacao.Saida()));
        QCOMPARE(Etiquetas(antes) + Etiquetas(depois) + avisos, Caixas);
        QVERIFY2(Etiquetas(depois) >= 5, qPrintable(estacao.Saida()));
        planta.banco.Abrir(ConexaoTeste);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteFalhaImpressora)
#include "teste_falha_impressora.moc"
