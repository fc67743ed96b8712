// The database held by another program, on a station with its default settings: a box that waits
// for a lock longer than the configured limit is answered and refused instead of holding the line,
// and the station goes on by itself once the lock is gone (or, with the restart setting off,
// stays stopped saying why); a SIGTERM while a box waits for the database lets that box, and the
// boxes taken behind it, finish and be answered before the station ends.
#include "estacao_falhas.h"

#include "conexao.h"
#include "query.h"

#include <QTest>
#include <csignal>

namespace {

const QString ConexaoTeste = "teste";
const QString Ok = "200: Transação OK";
const QString ErroGeral = "400: ERROR_9999: Erro geral";

QByteArray Caixa(qint64 preEtiqueta)
{
    return StringCaixa("12345", preEtiqueta, 2, "20500").toLatin1();
}

int Entradas(qint64 preEtiqueta)
{
    TQuery q(ConexaoTeste, "SELECT COUNT(*) AS n FROM verto_pcp.lote_entrada le"
                           " JOIN verto_pcp.producao_automatica pa ON pa.id_lote_entrada = le.id_lote_entrada"
                           " WHERE pa.id_pre_etiqueta = :pre");
    q.ParamByName("pre").AsFloat(preEtiqueta);
    q.Open();
    return static_cast<int>(q.FieldByName("n").AsInteger());
}

// Holds the database as another program would and sends box 1001 on the conveyor ESTEIRA; false
// when the conveyor could not connect.
bool BloquearEEnviar(TPlantaDemo& planta, TEsteiraCrua& esteira)
{
    planta.banco.Abrir(ConexaoTeste);
    BloquearEscrita(ConexaoTeste, planta.banco.Driver());
    if (!esteira.Conectar())
        return false;
    esteira.Escrever(Caixa(1001));
    return true;
}

} // namespace

class TTesteFalhaBloqueio : public QObject {
    Q_OBJECT

private slots:
    void BloqueioAlemDoLimite_caixaRecusadaEEstacaoSegue()
    {
        TPlantaEmOperacao operacao;
        TPlantaDemo& planta = operacao.planta;
        TEstacaoTeste& estacao = operacao.estacao;
        TEsteiraCrua esteira(planta.portaEsteira);
        QVERIFY(BloquearEEnviar(planta, esteira));
        const QStringList respostas = esteira.Respostas(1, 60000);
        QCOMPARE(respostas, QStringList({ErroGeral}));
        LiberarEscrita(ConexaoTeste);
        QVERIFY2(estacao.Aguardar("Aguardando Retorno...", 60000, 2), qPrintable(estacao.Saida()));
        esteira.Escrever(Caixa(1002));
        QCOMPARE(esteira.Respostas(2, 30000), QStringList({ErroGeral, Ok}));
        QVERIFY2(estacao.Saida().contains("Processo de leitura interrompido por erro"), qPrintable(estacao.Saida()));
        QCOMPARE(Entradas(1001), 0);
        QCOMPARE(Entradas(1002), 1);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {{1001, {ErroGeral}}, {1002, {Ok}}});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao.Encerrar());
    }

    void SemReinicio_ficaParadaComOMotivo()
    {
        TPlantaEmOperacao operacao({}, {{"banco/espera_bloqueio", "1"}, {"estacao/reiniciar", "0"}});
        TEsteiraCrua esteira(operacao.planta.portaEsteira);
        QVERIFY(BloquearEEnviar(operacao.planta, esteira));
        QCOMPARE(esteira.Respostas(1, 30000), QStringList({ErroGeral}));
        LiberarEscrita(ConexaoTeste);
        TEstacaoTeste& estacao = operacao.estacao;
        QVERIFY2(estacao.Aguardar("Parado: Processo de leitura interrompido por erro", 20000), qPrintable(estacao.Saida()));
        QTest::qWait(2000);
        QVERIFY2(!estacao.Saida().contains("Reiniciando"), qPrintable(estacao.Saida()));
        QCOMPARE(estacao.Saida().count("Aguardando Retorno..."), 1);
        QVERIFY(estacao.Encerrar());
    }

    void SigtermDuranteUmaCaixa_respondidasAntesDoFim_seguinteNaoLida_data()
    {
        QTest::addColumn<QList<qint64>>("naFila");
        QTest::addColumn<QList<qint64>>("depois");
        QTest::newRow("uma caixa") << QList<qint64>() << QList<qint64>();
        QTest::newRow("com caixas na fila e uma depois da parada") << QList<qint64>({1002, 1003})
                                                                   << QList<qint64>({1004});
    }

    // SIGTERM while a box waits for the database: it and the boxes taken behind it are answered
    // before the station ends; a box sent after the stop is left unread, without an answer or a
    // stock entry.
    void SigtermDuranteUmaCaixa_respondidasAntesDoFim_seguinteNaoLida()
    {
        QFETCH(QList<qint64>, naFila);
        QFETCH(QList<qint64>, depois);
        TPlantaEmOperacao operacao;
        TPlantaDemo& planta = operacao.planta;
        TEstacaoTeste& estacao = operacao.estacao;
        TEsteiraCrua esteira(planta.portaEsteira);
        QVERIFY(BloquearEEnviar(planta, esteira));
        QVERIFY(estacao.Aguardar("Processando Retorno...", 20000));
        for (const qint64 pre : naFila)
            esteira.Escrever(Caixa(pre));
        QTest::qWait(naFila.isEmpty() ? 0 : 1000);
        kill(static_cast<pid_t>(estacao.Pid()), SIGTERM);
        QTest::qWait(1500);
        for (const qint64 pre : depois)
            esteira.Escrever(Caixa(pre));
        QVERIFY(estacao.Rodando());
        LiberarEscrita(ConexaoTeste);
        const QList<qint64> respondidas = QList<qint64>({1001}) + naFila;
        TRespostas respostas;
        for (const qint64 pre : respondidas)
            respostas.insert(pre, {Ok});
        QCOMPARE(esteira.Respostas(static_cast<int>(respondidas.size() + depois.size()), 30000),
                 QStringList(respondidas.size(), Ok));
        QVERIFY(estacao.AguardarFim(30000));
        QCOMPARE(estacao.CodigoSaida(), 0);
        for (const qint64 pre : respondidas)
            QCOMPARE(Entradas(pre), 1);
        for (const qint64 pre : depois)
            QCOMPARE(Entradas(pre), 0);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    }
};

QTEST_MAIN(TTesteFalhaBloqueio)
#include "teste_falha_bloqueio.moc"
