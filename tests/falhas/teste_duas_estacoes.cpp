// Two stations (two processes) on one PostgreSQL database receive the same pre-labels at the same
// time: each pre-label is stored once, by one of them, and answered "200" by that one only.
#include "estacao_falhas.h"

#include "query.h"

#include <QTest>

namespace {

// Sends the same 40 pre-labels to two stations that share one database, one ini and one printer
// simulator, and checks what each answered. A station takes its conveyor port from the production
// line's row, so the second port is written there between the two starts. The answers of both
// conveyors are then merged by pre-label and checked against the database.
const QString ConexaoTeste = "teste";
constexpr int Caixas = 40;

void MudarPortaLinha(const QString& conexao, quint16 porta)
{
    TQuery q(conexao, "UPDATE verto_pcp.linha_producao SET port_automatizacao = :porta"
                      " WHERE id_linha_producao = 1");
    q.ParamByName("porta").AsInteger(porta);
    q.ExecSQL();
}

} // namespace

class TTesteDuasEstacoes : public QObject {
    Q_OBJECT

private slots:
    void MesmasPreEtiquetas_cadaUmaGravadaUmaVez()
    {
        TPlantaDemo planta;
        const auto impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
        const quint16 portaA = planta.portaEsteira;
        planta.banco.Abrir(ConexaoTeste);
        TEstacaoTeste estacaoA(planta.ini);
        QVERIFY(estacaoA.AguardarPronta());
        const quint16 portaB = PortaLivre();
        // Station A must be ready before the row changes: both start from the same ini, and with
        // an earlier update both would find port B.
        MudarPortaLinha(ConexaoTeste, portaB);
        TEstacaoTeste estacaoB(planta.ini);
        QVERIFY(estacaoB.AguardarPronta());

        // Both simulators are started before either is awaited, so that the two stations compete
        // for the same pre-labels.
        std::unique_ptr<TProcessoTeste> simuladorA(IniciarSimulador(portaA, 1001, Caixas, 0, 30000));
        std::unique_ptr<TProcessoTeste> simuladorB(IniciarSimulador(portaB, 1001, Caixas, 0, 30000));
        QVERIFY(simuladorA->AguardarFim(90000));
        QVERIFY(simuladorB->AguardarFim(90000));

        TRespostas respostas = LerRespostas(simuladorA->Saida());
        const TRespostas deB = LerRespostas(simuladorB->Saida());
        for (auto it = deB.begin(); it != deB.end(); ++it)
            respostas[it.key()] += it.value();
        QCOMPARE(respostas.size(), Caixas);
        for (auto it = respostas.begin(); it != respostas.end(); ++it) {
            // Pre-labels 1001 to 1040 give 40 keys, each with one answer per station. Exactly one
            // must be the 200, whichever station won.
            QCOMPARE(it.value().size(), 2);
            QCOMPARE(it.value().count("200: Transação OK"), 1);
        }
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacaoA.Encerrar());
        QVERIFY(estacaoB.Encerrar());
    }
};

QTEST_MAIN(TTesteDuasEstacoes)
#include "teste_duas_estacoes.moc"
