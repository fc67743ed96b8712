// The demo's plain reader line run as a plant runs it: a barcode reader on a pseudo-terminal (COM1)
// and the scale simulator over TCP or on a pseudo-terminal (COM2). A box read and weighed is stored
// and labelled; a barcode of the wrong length is refused with ERROR_0019; a scale that never
// settles gives ERROR_0002; a scale unplugged and plugged back weighs again.
#include "estacao_falhas.h"

#include "conexao.h"
#include "query.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";

QByteArray CodigoBarras(qint64 preEtiqueta)
{
    return StringCaixa("12345", preEtiqueta, 2, "").chopped(1).toLatin1();
}

// The scale simulator: a weight that settles on 20.5 kg after a few frames, or never settles.
std::unique_ptr<TProcessoTeste> IniciarBalanca(const QStringList& destino, bool estavel = true)
{
    return std::make_unique<TProcessoTeste>(
        ProgramaVizinho("simulador_periferico"),
        QStringList({"balanca", "--intervalo", "50", "--pesagem", "600000"}) + destino
            + (estavel ? QStringList() : QStringList({"--nunca-estavel"})));
}

// Line 2 weighs for 1.5 s instead of 7 s, its scale being the network scale on PORTA or the serial
// scale COM2.
void PrepararLinha(const QString& conexao, quint16 porta)
{
    TQuery(conexao, "UPDATE verto_pcp.linha_producao SET timeout_pesagem = 1500 WHERE id_linha_producao = 2")
        .ExecSQL();
    if (porta != 0) {
        TQuery q(conexao, "UPDATE verto_pcp.parametro_balanca_item SET ip_porta = :porta");
        q.ParamByName("porta").AsInteger(porta);
        q.ExecSQL();
        return;
    }
    TQuery(conexao, "UPDATE verto_pcp.parametro_balanca_item SET comunicacao = 'S', porta = 'COM2',"
                          " ip = NULL, ip_porta = NULL")
        .ExecSQL();
    TQuery(conexao, "UPDATE verto_pcp.parametro_balanca SET bits_segundos = 9600, bits_dados = 8,"
                          " bits_parada = 1, paridade = 'NENHUM', controle_fluxo = 'NENHUM'")
        .ExecSQL();
}

// The message of the audit row of pre-label PRE once it is there (empty after 20 s).
QString AguardarAuditoria(qint64 pre)
{
    const QDeadlineTimer limite(20000);
    while (!limite.hasExpired()) {
        TQuery q(ConexaoTeste, "SELECT mensagem_erro FROM verto_pcp.producao_automatica WHERE id_pre_etiqueta = :pre"
                               " ORDER BY id_producao_automatica DESC");
        q.ParamByName("pre").AsFloat(pre);
        q.Open();
        if (!q.IsEmpty())
            return q.FieldByName("mensagem_erro").AsString();
        QTest::qWait(100);
    }
    return {};
}

int Etiquetas(const QString& pasta)
{
    return static_cast<int>(QDir(pasta).entryList({"*.zpl"}, QDir::Files).size());
}

} // namespace

class TTesteLinhaLeitor : public QObject {
    Q_OBJECT

    QTemporaryDir FDispositivos;

private slots:
    void BalancaDeRede_caixaGravadaEEtiquetada_codigoCurtoRecusado()
    {
        TPonteSerial leitor(FDispositivos.path(), "leitor-rede");
        const quint16 porta = PortaLivre();
        const auto balanca = IniciarBalanca({"--porta", QString::number(porta)});
        TPlantaEmOperacao operacao({"--line", "2"}, {{"portas/COM1", leitor.Estacao()}},
                                   [porta](TPlantaDemo& planta) { PrepararLinha(planta.conexao, porta); });
        operacao.planta.banco.Abrir(ConexaoTeste);
        leitor.Ler(CodigoBarras(2001));
        QCOMPARE(AguardarAuditoria(2001), QString("Gerado Lote Entrada"));
        leitor.Ler(CodigoBarras(2002).left(24));
        TQuery curta(ConexaoTeste, "SELECT mensagem_erro FROM verto_pcp.producao_automatica"
                                   " WHERE mensagem_erro LIKE 'ERROR_0019%'");
        QTRY_VERIFY_WITH_TIMEOUT((curta.Close(), curta.Open(), !curta.IsEmpty()), 20000);
        QCOMPARE(curta.FieldByName("mensagem_erro").AsString(),
                 "ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.: "
                     + CodigoBarras(2002).left(24));
        TQuery entrada(ConexaoTeste, "SELECT string_plc FROM verto_pcp.producao_automatica WHERE id_pre_etiqueta = 2001");
        entrada.Open();
        QCOMPARE(entrada.FieldByName("string_plc").AsString(), CodigoBarras(2001) + "20500g");
        // The box's label and the error label of the refused barcode.
        QTRY_COMPARE_WITH_TIMEOUT(Etiquetas(operacao.planta.pasta.filePath("etiquetas")), 2, 10000);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }

    void BalancaSerial_semEstabilizar_desligadaERelig()
    {
        TPonteSerial leitor(FDispositivos.path(), "leitor-serial");
        auto ponteBalanca = std::make_unique<TPonteSerial>(FDispositivos.path(), "balanca");
        auto balanca = IniciarBalanca({"--serial", ponteBalanca->Dispositivo()}, false);
        TPlantaEmOperacao operacao({"--line", "2"},
                                   {{"portas/COM1", leitor.Estacao()}, {"portas/COM2", ponteBalanca->Estacao()}},
                                   [](TPlantaDemo& planta) { PrepararLinha(planta.conexao, 0); });
        operacao.planta.banco.Abrir(ConexaoTeste);
        leitor.Ler(CodigoBarras(2003));
        QCOMPARE(AguardarAuditoria(2003), QString("ERROR_0002: Não leitura de peso na balança"));

        balanca.reset();
        ponteBalanca->Desligar();
        QVERIFY2(operacao.estacao.Aguardar("Balança (porta \"COM2\") não está aberta", 20000),
                 qPrintable(operacao.estacao.Saida()));
        leitor.Ler(CodigoBarras(2004));
        QCOMPARE(AguardarAuditoria(2004), QString("ERROR_0002: Não leitura de peso na balança"));

        ponteBalanca->Ligar();
        balanca = IniciarBalanca({"--serial", ponteBalanca->Dispositivo()});
        QVERIFY(balanca->Aguardar("E020500", 20000));
        // The station opens the scale again within a few seconds of it being back.
        QVERIFY(operacao.estacao.Aguardar("Aguardando Retorno...", 20000, 3));
        leitor.Ler(CodigoBarras(2005));
        QCOMPARE(AguardarAuditoria(2005), QString("Gerado Lote Entrada"));
        QVERIFY(operacao.estacao.Rodando());
        QVERIFY(operacao.estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteLinhaLeitor)
#include "teste_linha_leitor.moc"
