// The demo's plain reader line run as a plant runs it: a barcode reader on a pseudo-terminal (COM1)
// and the scale simulator over TCP or on a pseudo-terminal (COM2). A box read and weighed is stored
// and labelled; a barcode of the wrong length is refused with ERROR_0019, its text kept escaped
// and cut to the column's size; a scale that never settles, or whose stable frames carry no
// number or have the wrong length, gives ERROR_0002 and never the weight of a box before; a scale
// unplugged and plugged back weighs again; a network scale that goes away is said to have gone. A
// SIGTERM during a weighing still finishes that box; a barcode read twice while its box is in hand
// is one box, and another barcode read meanwhile waits its turn. A reader missing at the start is
// said by its port and opened once it appears.
#include "estacao_falhas.h"

#include "conexao.h"
#include "query.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QSettings>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QString SemPeso = "ERROR_0002: Não leitura de peso na balança";
const QString TamanhoErrado = "ERROR_0019: Layout de etiqueta com diferença no tamanho de caracteres permitidos.: ";

// The scale simulator: by default a weight that settles on 20.5 kg after a few frames; EXTRAS
// change its frames.
std::unique_ptr<TProcessoTeste> IniciarBalanca(const QStringList& destino, const QStringList& extras = {})
{
    return std::make_unique<TProcessoTeste>(ProgramaVizinho("simulador_periferico"),
                                            QStringList({"balanca", "--intervalo", "50", "--pesagem", "600000"})
                                                + destino + extras);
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

// The messages of the first QUANTIDADE audit rows refused for the barcode's length, in order, once
// they are there (fewer after 20 s).
QStringList AguardarRecusasTamanho(int quantidade)
{
    QStringList mensagens;
    const QDeadlineTimer limite(20000);
    while (mensagens.size() < quantidade && !limite.hasExpired()) {
        QTest::qWait(100);
        TQuery q(ConexaoTeste, "SELECT mensagem_erro FROM verto_pcp.producao_automatica"
                               " WHERE mensagem_erro LIKE 'ERROR_0019%' ORDER BY id_producao_automatica");
        q.Open();
        mensagens.clear();
        for (q.First(); !q.Eof(); q.Next())
            mensagens << q.FieldByName("mensagem_erro").AsString();
    }
    return mensagens;
}

// The messages of every audit row of pre-label PRE, in order.
QStringList Auditorias(qint64 pre)
{
    TQuery q(ConexaoTeste, "SELECT mensagem_erro FROM verto_pcp.producao_automatica WHERE id_pre_etiqueta = :pre"
                           " ORDER BY id_producao_automatica");
    q.ParamByName("pre").AsFloat(pre);
    q.Open();
    QStringList mensagens;
    for (q.First(); !q.Eof(); q.Next())
        mensagens << q.FieldByName("mensagem_erro").AsString();
    return mensagens;
}

// Line 2 running with its reader on the pseudo-terminal NOME (COM1) and its network scale, the
// simulator settling on 20.5 kg, on a free port; each box weighed for PESAGEM ms.
struct TLinhaRede {
    TLinhaRede(const QString& pasta, const QString& nome, int pesagem = 1500)
        : leitor(pasta, nome),
          balanca(IniciarBalanca(Destino())),
          operacao({"--line", "2"}, {{"portas/COM1", leitor.Estacao()}},
                   [porta = porta, pesagem](TPlantaDemo& planta) { PrepararLinhaLeitor(planta.conexao, porta, pesagem); })
    {
        operacao.planta.banco.Abrir(ConexaoTeste);
    }

    QStringList Destino() const { return {"--porta", QString::number(porta)}; }

    TPonteSerial leitor;
    const quint16 porta = PortaLivre();
    std::unique_ptr<TProcessoTeste> balanca;
    TPlantaEmOperacao operacao;
};

int Etiquetas(const QString& pasta)
{
    return static_cast<int>(QDir(pasta).entryList({"*.zpl"}, QDir::Files).size());
}

} // namespace

class TTesteLinhaLeitor : public QObject {
    Q_OBJECT

    QTemporaryDir FDispositivos;

private slots:
    // A reader that is not there when the line starts is said by its port and why, and is opened
    // once it appears: the box it reads then is stored.
    void LeitorAusenteNaPartida_ditoEAbertoQuandoAparece()
    {
        TPonteSerial leitor(FDispositivos.path(), "leitor-ausente");
        leitor.Desligar();
        const quint16 porta = PortaLivre();
        auto balanca = IniciarBalanca({"--porta", QString::number(porta)});
        TPlantaDemo planta;
        QSettings(planta.ini, QSettings::IniFormat).setValue("portas/COM1", leitor.Estacao());
        PrepararLinhaLeitor(planta.conexao, porta, 1500);
        auto impressora = IniciarImpressora(planta.portaImpressora, planta.pasta.filePath("etiquetas"));
        TEstacaoTeste estacao(planta.ini, {"--line", "2"});
        QVERIFY2(estacao.Aguardar("Leitor de código de barras (porta \"COM1\") não está aberto: porta não encontrada."
                                  " Nova tentativa a cada 5 segundos.", 20000),
                 qPrintable(estacao.Saida()));
        const int prontas = static_cast<int>(estacao.Saida().count("Aguardando Retorno..."));
        leitor.Ligar();
        QVERIFY2(estacao.Aguardar("Aguardando Retorno...", 20000, prontas + 1), qPrintable(estacao.Saida()));
        leitor.Ler(CodigoBarras(2001));
        planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(AguardarAuditoria(2001), QString("Gerado Lote Entrada"));
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao.Encerrar());
    }

    void BalancaDeRede_caixaGravadaEEtiquetada_codigoCurtoRecusado()
    {
        TLinhaRede linha(FDispositivos.path(), "leitor-rede");
        const TPonteSerial& leitor = linha.leitor;
        TPlantaEmOperacao& operacao = linha.operacao;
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
        auto balanca = IniciarBalanca({"--serial", ponteBalanca->Dispositivo()}, {"--nunca-estavel"});
        TPlantaEmOperacao operacao({"--line", "2"},
                                   {{"portas/COM1", leitor.Estacao()}, {"portas/COM2", ponteBalanca->Estacao()}},
                                   [](TPlantaDemo& planta) { PrepararLinhaLeitor(planta.conexao, 0, 1500); });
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

    // A frame one digit too long and a stable frame whose weight is not a number give no weight,
    // neither theirs nor the box before's; the scale going away is said as such.
    void BalancaDeRede_quadrosSemPeso_semPesoAnterior_quedaDita()
    {
        TLinhaRede linha(FDispositivos.path(), "leitor-quadros-rede");
        const TPonteSerial& leitor = linha.leitor;
        TPlantaEmOperacao& operacao = linha.operacao;
        auto& balanca = linha.balanca;
        leitor.Ler(CodigoBarras(2001));
        QCOMPARE(AguardarAuditoria(2001), QString("Gerado Lote Entrada"));

        balanca.reset();
        QVERIFY2(operacao.estacao.Aguardar("Balança de rede sem conexão: conexão encerrada pela balança.", 20000),
                 qPrintable(operacao.estacao.Saida()));
        const struct {
            qint64 preEtiqueta;
            QString quadro;
        } casos[] = {{2002, "E0205001"}, {2003, "E-00300"}};
        for (const auto& caso : casos) {
            balanca = IniciarBalanca(linha.Destino(), {"--quadro", caso.quadro});
            QVERIFY(balanca->Aguardar(caso.quadro, 20000));
            leitor.Ler(CodigoBarras(caso.preEtiqueta));
            QCOMPARE(AguardarAuditoria(caso.preEtiqueta), SemPeso);
            balanca.reset();
        }
        QVERIFY2(!operacao.estacao.Saida().contains("Unknown error"), qPrintable(operacao.estacao.Saida()));
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }

    // Nothing of one weighing reaches the next: after a box whose weight never settled, stable
    // frames that carry no number give no weight; a good scale weighs again.
    void BalancaSerial_quadrosSemPeso_nadaDaPesagemAnterior()
    {
        TPonteSerial leitor(FDispositivos.path(), "leitor-quadros-serial");
        TPonteSerial ponteBalanca(FDispositivos.path(), "balanca-quadros");
        const QStringList destino{"--serial", ponteBalanca.Dispositivo()};
        auto balanca = IniciarBalanca(destino, {"--nunca-estavel"});
        TPlantaEmOperacao operacao({"--line", "2"},
                                   {{"portas/COM1", leitor.Estacao()}, {"portas/COM2", ponteBalanca.Estacao()}},
                                   [](TPlantaDemo& planta) { PrepararLinhaLeitor(planta.conexao, 0, 1500); });
        operacao.planta.banco.Abrir(ConexaoTeste);
        leitor.Ler(CodigoBarras(2003));
        QCOMPARE(AguardarAuditoria(2003), SemPeso);
        const struct {
            qint64 preEtiqueta;
            QStringList extras;
            QString esperado;
        } casos[] = {{2004, {"--quadro", "EXXXXXX"}, SemPeso},
                     {2005, {"--quadro", "E02X500"}, SemPeso},
                     {2006, {"--quadro", "E      "}, SemPeso},
                     {2007, {}, "Gerado Lote Entrada"}};
        for (const auto& caso : casos) {
            balanca.reset();
            balanca = IniciarBalanca(destino, caso.extras);
            QVERIFY(balanca->Aguardar("<ETX>", 20000));
            leitor.Ler(CodigoBarras(caso.preEtiqueta));
            QCOMPARE(AguardarAuditoria(caso.preEtiqueta), caso.esperado);
        }
        TQuery caixa(ConexaoTeste, "SELECT string_plc FROM verto_pcp.producao_automatica WHERE id_pre_etiqueta = 2007");
        caixa.Open();
        QCOMPARE(caixa.FieldByName("string_plc").AsString(), CodigoBarras(2007) + "20500g");
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }

    // A barcode with a NUL and a line of thousands of characters without its end are refused, their
    // text escaped and cut to the column's size, without stopping the reading; the barcode after
    // the long line's end is read on its own.
    void Leitor_nulELinhaLonga_recusadosSemParar()
    {
        TLinhaRede linha(FDispositivos.path(), "leitor-lixo");
        const TPonteSerial& leitor = linha.leitor;
        TPlantaEmOperacao& operacao = linha.operacao;
        leitor.Ler(QByteArray("00001234500\0" "000002008", 21));
        QCOMPARE(AguardarRecusasTamanho(1), QStringList({TamanhoErrado + "00001234500\\x00000002008"}));
        leitor.Escrever(QByteArray(5000, 'x'));
        leitor.Ler(CodigoBarras(2009));
        leitor.Ler(CodigoBarras(2010));
        QCOMPARE(AguardarAuditoria(2010), QString("Gerado Lote Entrada"));
        const QStringList recusas = AguardarRecusasTamanho(2);
        QCOMPARE(recusas.size(), 2);
        QCOMPARE(recusas[1], (TamanhoErrado + QString(5000, 'x')).left(4000));
        QVERIFY2(!operacao.estacao.Saida().contains("Processo de leitura interrompido"),
                 qPrintable(operacao.estacao.Saida()));
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }

    // The station asked to end while a box is on the scale weighs it, stores it with its audit row
    // and its label, and only then ends.
    void Sigterm_duranteAPesagem_caixaGravadaAntesDoFim()
    {
        TLinhaRede linha(FDispositivos.path(), "leitor-sigterm", 5000);
        TPlantaEmOperacao& operacao = linha.operacao;
        linha.leitor.Ler(CodigoBarras(2001));
        QVERIFY2(operacao.estacao.Aguardar("Lendo Peso...", 20000), qPrintable(operacao.estacao.Saida()));
        QVERIFY2(operacao.estacao.Encerrar(), qPrintable(operacao.estacao.Saida()));
        QCOMPARE(Auditorias(2001), QStringList({"Gerado Lote Entrada"}));
        TQuery caixa(ConexaoTeste, "SELECT string_plc FROM verto_pcp.producao_automatica WHERE id_pre_etiqueta = 2001");
        caixa.Open();
        QCOMPARE(caixa.FieldByName("string_plc").AsString(), CodigoBarras(2001) + "20500g");
        QTRY_COMPARE_WITH_TIMEOUT(Etiquetas(operacao.planta.pasta.filePath("etiquetas")), 1, 10000);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    }

    // A barcode read again while its box is weighed is dropped, not refused as a box already used;
    // a different barcode read meanwhile is weighed after it.
    void LeituraDupla_duranteAPesagem_umaSoCaixa_outroCodigoEspera()
    {
        TLinhaRede linha(FDispositivos.path(), "leitor-duplo");
        const TPonteSerial& leitor = linha.leitor;
        TPlantaEmOperacao& operacao = linha.operacao;
        leitor.Ler(CodigoBarras(2001));
        QVERIFY2(operacao.estacao.Aguardar("Lendo Peso...", 20000), qPrintable(operacao.estacao.Saida()));
        leitor.Ler(CodigoBarras(2001));
        leitor.Ler(CodigoBarras(2002));
        leitor.Ler(CodigoBarras(2001));
        QCOMPARE(AguardarAuditoria(2002), QString("Gerado Lote Entrada"));
        // Barcodes are taken in order: once the next one is stored, a repeated read kept would
        // have had its row.
        leitor.Ler(CodigoBarras(2003));
        QCOMPARE(AguardarAuditoria(2003), QString("Gerado Lote Entrada"));
        for (const qint64 pre : {2001, 2002, 2003})
            QCOMPARE(Auditorias(pre), QStringList({"Gerado Lote Entrada"}));
        QTRY_COMPARE_WITH_TIMEOUT(Etiquetas(operacao.planta.pasta.filePath("etiquetas")), 3, 10000);
        const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteLinhaLeitor)
#include "teste_linha_leitor.moc"
