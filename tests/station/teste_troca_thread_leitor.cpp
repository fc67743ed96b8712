// The station window on the demo's plain reader line (reader and serial scale on socat
// pseudo-terminals, the scale simulator settling on 20.5 kg) with its reading thread replaced
// every half second, so that replacements land in the middle of the weighings: every box read is
// weighed, stored and labelled once, and the ports stay open across the replacements.
#include "consultas_servidor.h"
#include "estacao_falhas.h"
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "operador_registro.h"
#include "porta_serial.h"
#include "query.h"
#include "trabalhadores_etiqueta.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

namespace {

const QString Pronto = "ERP Disponível - Aguardando Retorno...";
const QString Reinicio = "Aguardando a pesagem...";

// The messages of every audit row of pre-label PRE once there is one (none after 20 s).
QStringList AguardarAuditorias(const QString& conexao, qint64 pre)
{
    QStringList mensagens;
    const QDeadlineTimer limite(20000);
    while (mensagens.isEmpty() && !limite.hasExpired()) {
        QTest::qWait(100);
        TQuery q(conexao, "SELECT mensagem_erro FROM verto_pcp.producao_automatica WHERE id_pre_etiqueta = :pre"
                          " ORDER BY id_producao_automatica");
        q.ParamByName("pre").AsFloat(pre);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            mensagens << q.FieldByName("mensagem_erro").AsString();
    }
    return mensagens;
}

} // namespace

class TTesteTrocaThreadLeitor : public QObject {
    Q_OBJECT

private slots:
    void TrocaDuranteAPesagem_caixaTerminadaPortasAbertas()
    {
        QTemporaryDir dispositivos;
        TPonteSerial leitor(dispositivos.path(), "leitor");
        TPonteSerial ponteBalanca(dispositivos.path(), "balanca");
        TProcessoTeste balanca(ProgramaVizinho("simulador_periferico"),
                               {"balanca", "--serial", ponteBalanca.Dispositivo(), "--intervalo", "50",
                                "--pesagem", "600000"});
        TPlantaDemo planta;
        PrepararLinhaLeitor(planta.conexao, 0, 3000);
        const auto impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
        DefinirMapaPortas({{"COM1", leitor.Estacao()}, {"COM2", ponteBalanca.Estacao()}});
        TrabalhadoresEtiqueta::DefinirConexaoAdotada(planta.conexao);
        auto operadorProprio = std::make_unique<TOperadorRegistro>();
        TOperadorRegistro& operador = *operadorProprio;
        DefinirInterfaceOperador(std::move(operadorProprio));
        {
            TF_ProducaoAutomatizada janela(planta.conexao);
            janela.DefinirPreSelecao({"2", DataServidor(planta.conexao).date(), false});
            janela.DefinirIntervaloReinicio(500);
            janela.show();
            QTRY_COMPARE_WITH_TIMEOUT(janela.Status(), QString("Aguardando iniciar o processo..."), 20000);
            janela.btnInicioClick();
            QTRY_COMPARE_WITH_TIMEOUT(janela.Status(), Pronto, 20000);
            for (const qint64 pre : {2001, 2002, 2003}) {
                const qsizetype trocas = operador.linhas.count(Reinicio);
                leitor.Ler(CodigoBarras(pre));
                QCOMPARE(AguardarAuditorias(planta.conexao, pre), QStringList({"Gerado Lote Entrada"}));
                // The thread was replaced while the box was weighed.
                QVERIFY(operador.linhas.count(Reinicio) > trocas + 1);
            }
            TQuery caixa(planta.conexao, "SELECT string_plc FROM verto_pcp.producao_automatica"
                                         " WHERE id_pre_etiqueta = 2003");
            caixa.Open();
            QCOMPARE(caixa.FieldByName("string_plc").AsString(), CodigoBarras(2003) + "20500g");
            QVERIFY2(!operador.linhas.join('\n').contains("não está aberta"), qPrintable(operador.linhas.join('\n')));
            janela.btnInicioClick();
            QTRY_COMPARE_WITH_TIMEOUT(janela.Status(), QString("Parado"), 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(QDir(planta.pasta.filePath("etiquetas")).entryList({"*.zpl"}, QDir::Files).size(),
                                  qsizetype(3), 10000);
        const QStringList falhas = VerificarInvariante(planta.conexao, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        TrabalhadoresEtiqueta::Encerrar();
        DefinirInterfaceOperador(nullptr);
    }
};

QTEST_MAIN(TTesteTrocaThreadLeitor)
#include "teste_troca_thread_leitor.moc"
