// The station window on the demo's plain reader line (reader and serial scale on socat
// pseudo-terminals): the barcodes it refuses before weighing, a workstation without scales, and a
// scale of Toledo framing.
#include "consultas_servidor.h"
#include "estacao_falhas.h"
#include "f_producao_automatizada.h"
#include "interface_operador.h"
#include "operador_registro.h"
#include "porta_serial.h"
#include "query.h"
#include "trabalhadores_etiqueta.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

namespace {

const QString Pronto = "ERP Disponível - Aguardando Retorno...";

// The message of the audit row of BARCODE once there is one (empty after 20 s).
QString AguardarAuditoria(const QString& conexao, const QByteArray& codigo)
{
    const QDeadlineTimer limite(20000);
    while (!limite.hasExpired()) {
        QTest::qWait(100);
        TQuery q(conexao, "SELECT mensagem_erro FROM verto_pcp.producao_automatica WHERE string_plc LIKE :codigo");
        q.ParamByName("codigo").AsString(QString::fromLatin1(codigo) + "%");
        q.Open();
        if (!q.IsEmpty())
            return q.FieldByName("mensagem_erro").AsString();
    }
    return {};
}

// Line 2 of the demo plant, weighing each box for 3 s on the serial scale COM2, with the reader on
// COM1; the window is made by Abrir.
struct TLinhaLeitor {
    QTemporaryDir dispositivos;
    TPonteSerial leitor{dispositivos.path(), "leitor"};
    TPonteSerial balanca{dispositivos.path(), "balanca"};
    TPlantaDemo planta;
    std::unique_ptr<TProcessoTeste> impressora;
    TOperadorRegistro* operador = nullptr;
    std::unique_ptr<TF_ProducaoAutomatizada> janela;

    TLinhaLeitor()
    {
        PrepararLinhaLeitor(planta.conexao, 0, 3000);
        impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
        DefinirMapaPortas({{"COM1", leitor.Estacao()}, {"COM2", balanca.Estacao()}});
        TrabalhadoresEtiqueta::DefinirConexaoAdotada(planta.conexao);
        auto proprio = std::make_unique<TOperadorRegistro>();
        operador = proprio.get();
        DefinirInterfaceOperador(std::move(proprio));
    }

    ~TLinhaLeitor()
    {
        janela.reset();
        TrabalhadoresEtiqueta::Encerrar();
        DefinirInterfaceOperador(nullptr);
    }

    void Executar(const QString& sql) const { TQuery(planta.conexao, sql).ExecSQL(); }

    // The window on line 2, its process started.
    void Iniciar()
    {
        janela = std::make_unique<TF_ProducaoAutomatizada>(planta.conexao);
        janela->DefinirPreSelecao({"2", DataServidor(planta.conexao).date(), false});
        janela->show();
        QTRY_COMPARE_WITH_TIMEOUT(janela->Status(), QString("Aguardando iniciar o processo..."), 20000);
        janela->btnInicioClick();
    }
};

} // namespace

class TTestePesagemLeitor : public QObject {
    Q_OBJECT

private slots:
    // A barcode without a pre-label, of a pre-label that does not exist, or of a line that is not
    // active is refused before the scale is read, and the next box is weighed as usual.
    void Recusas_antesDaPesagem()
    {
        TLinhaLeitor linha;
        linha.Executar("UPDATE verto_pcp.linha_producao SET ativa = 0 WHERE id_linha_producao = 3");
        linha.Iniciar();
        QTRY_COMPARE_WITH_TIMEOUT(linha.janela->Status(), Pronto, 20000);
        const struct {
            qint64 preEtiqueta;
            QString mensagem;
        } casos[] = {
            {0, "ERROR_0001: Não leitura de pré-etiqueta na balança"},
            {99998, "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)"},
            {30001, "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática"},
        };
        for (const auto& caso : casos) {
            linha.leitor.Ler(CodigoBarras(caso.preEtiqueta));
            QCOMPARE(AguardarAuditoria(linha.planta.conexao, CodigoBarras(caso.preEtiqueta)), caso.mensagem);
        }
        QTimer escala;
        QObject::connect(&escala, &QTimer::timeout, [&] { linha.balanca.Escrever("\x02" "E020500\x03"); });
        escala.start(100);
        linha.leitor.Ler(CodigoBarras(2001));
        QCOMPARE(AguardarAuditoria(linha.planta.conexao, CodigoBarras(2001)), QString("Gerado Lote Entrada"));
        const QStringList falhas = VerificarInvariante(linha.planta.conexao, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    }

    // A workstation without scales of its own is told so and does not run.
    void SemBalancas_naoInicia()
    {
        TLinhaLeitor linha;
        linha.Executar("DELETE FROM verto_pcp.parametro_balanca_item");
        linha.Executar("DELETE FROM verto_pcp.parametro_balanca");
        linha.Iniciar();
        QTRY_VERIFY2_WITH_TIMEOUT(
            linha.operador->linhas.contains(QString("ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique.")),
            qPrintable(linha.operador->linhas.join('\n')), 20000);
        QCOMPARE(linha.janela->Status(), QString("Parado: ATENÇÃO! Não existem balanças parametrizadas. Por favor verifique."));
    }

    // A scale of Toledo framing: <STX>, one character, then the stable character and the weight
    // two positions after it, <ETX>. Only stable frames weigh the box.
    void Toledo_pesaQuadrosEstaveis_data()
    {
        QTest::addColumn<QByteArray>("quadro");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("peso");
        QTest::newRow("estável") << QByteArray("\x02" "xE 020500\x03") << "Gerado Lote Entrada" << "20500g";
        QTest::newRow("oscilando") << QByteArray("\x02" "xM 020500\x03")
                                   << "ERROR_0002: Não leitura de peso na balança" << "";
    }

    void Toledo_pesaQuadrosEstaveis()
    {
        QFETCH(QByteArray, quadro);
        QFETCH(QString, mensagem);
        QFETCH(QString, peso);
        TLinhaLeitor linha;
        linha.Executar("UPDATE verto_pcp.balanca SET rotina = 'T'");
        linha.Executar("UPDATE verto_pcp.parametro_balanca SET inicio_string = 2, fim_string = 3,"
                       " caracter_estab = 'E', numero_decimais = 3");
        linha.Iniciar();
        QTRY_COMPARE_WITH_TIMEOUT(linha.janela->Status(), Pronto, 20000);
        QTimer escala;
        QObject::connect(&escala, &QTimer::timeout, [&] { linha.balanca.Escrever(quadro); });
        escala.start(100);
        linha.leitor.Ler(CodigoBarras(2001));
        QCOMPARE(AguardarAuditoria(linha.planta.conexao, CodigoBarras(2001)), mensagem);
        TQuery caixa(linha.planta.conexao, "SELECT string_plc FROM verto_pcp.producao_automatica");
        caixa.Open();
        QCOMPARE(caixa.FieldByName("string_plc").AsString(), QString::fromLatin1(CodigoBarras(2001)) + peso);
    }
};

QTEST_MAIN(TTestePesagemLeitor)
#include "teste_pesagem_leitor.moc"
