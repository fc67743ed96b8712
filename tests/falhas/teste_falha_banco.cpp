// The PostgreSQL server stopped and started again while boxes flow, on a station with its default
// settings: it comes back by itself and goes on, says what happened without a warning nobody
// closes, and no box is half stored. The test runs its own server, since it stops it.
#include "estacao_falhas.h"

#include <QTest>

namespace {

const QString ConexaoTeste = "teste";

void ServidorPg(const QString& acao, const QString& pasta)
{
    QProcess p;
    p.start("bash", {qEnvironmentVariable("ESTACAO_PG_SERVIDOR"), acao, pasta});
    if (!p.waitForFinished(90000) || p.exitCode() != 0)
        qFatal("pg_servidor %s: %s", qPrintable(acao), p.readAllStandardError().constData());
}

} // namespace

class TTesteFalhaBanco : public QObject {
    Q_OBJECT

    QTemporaryDir FPastaServidor;

private slots:
    void initTestCase()
    {
        ServidorPg("iniciar", FPastaServidor.path());
        qputenv("ESTACAO_TESTE_BANCO", "postgresql");
        qputenv("ESTACAO_TESTE_PG_DIR", FPastaServidor.path().toUtf8());
    }

    void cleanupTestCase() { ServidorPg("parar", FPastaServidor.path()); }

    void ServidorReiniciado_estacaoVoltaSozinhaESegue()
    {
        constexpr int Caixas = 60;
        TPlantaEmOperacao operacao;
        TPlantaDemo& planta = operacao.planta;
        TEstacaoTeste& estacao = operacao.estacao;
        std::unique_ptr<TProcessoTeste> simulador(IniciarSimulador(planta.portaEsteira, 1001, Caixas, 50, 3000));
        QVERIFY(simulador->Aguardar(" -> ", 30000, 15));
        ServidorPg("interromper", FPastaServidor.path());
        QTest::qWait(1500);
        ServidorPg("retomar", FPastaServidor.path());
        QVERIFY(simulador->AguardarFim(60000));

        const TRespostas respostas = LerRespostas(simulador->Saida());
        QCOMPARE(respostas.size(), Caixas);
        for (int pre = 1001 + Caixas - 10; pre < 1001 + Caixas; ++pre)
            QCOMPARE(respostas.value(pre), QStringList({"200: Transação OK"}));
        QVERIFY2(estacao.Rodando(), qPrintable(estacao.Saida()));
        // The station restarts by itself and says why in its status and log: no warning for
        // nobody to close, and no lost connection reported as something else.
        QVERIFY2(!estacao.Saida().contains("Advertência"), qPrintable(estacao.Saida()));
        QVERIFY2(!estacao.Saida().contains("não existe!"), qPrintable(estacao.Saida()));
        planta.banco.Abrir(ConexaoTeste);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteFalhaBanco)
#include "teste_falha_banco.moc"
