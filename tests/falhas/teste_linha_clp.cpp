// The demo's Asuan line (line 3) run as a plant runs it, with the PLC simulator over loopback
// Modbus TCP: every box is taken once and DSR comes back to 1 after it, stored or refused (a box
// without pieces); the PLC restarting in the middle of a run; and the set-up errors: the tag client
// missing, the PLC not answering, a tag the PLC does not know.
#include "estacao_falhas.h"

#include "conexao.h"
#include "query.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QString SemPecas = "ERROR_0010: Não leitura de quantidade de peças";

// The PLC simulator on PORTA sending the boxes of the file CAIXAS.
std::unique_ptr<TProcessoTeste> IniciarClp(quint16 porta, const QString& caixas)
{
    auto clp = std::make_unique<TProcessoTeste>(
        ProgramaVizinho("simulador_clp"),
        QStringList({"--porta", QString::number(porta), "--arquivo", caixas, "--intervalo", "200"}));
    return clp;
}

QString EscreverCaixas(const QString& pasta, const QStringList& caixas)
{
    const QString arquivo = pasta + "/caixas.txt";
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("não foi possível escrever %s", qPrintable(arquivo));
    f.write((caixas.join('\n') + '\n').toLatin1());
    return arquivo;
}

// The PLC line's server on PORTA, and the tags as DTR, DADOS and DSR name them.
std::function<void(TPlantaDemo&)> PrepararLinha(quint16 porta, const QString& dtr = "ASUAN.DTR")
{
    return [porta, dtr](TPlantaDemo& planta) {
        TQuery q(planta.conexao, "UPDATE verto_pcp.parametro_balanca SET plc_tag_server = :servidor,"
                                " plc_tag_identificador = :dtr");
        q.ParamByName("servidor").AsString(QString("127.0.0.1:%1").arg(porta));
        q.ParamByName("dtr").AsString(dtr);
        q.ExecSQL();
    };
}

int Contar(const QString& condicao)
{
    TQuery q(ConexaoTeste, "SELECT COUNT(*) AS n FROM verto_pcp.producao_automatica WHERE " + condicao);
    q.Open();
    return static_cast<int>(q.FieldByName("n").AsInteger());
}

} // namespace

class TTesteLinhaClp : public QObject {
    Q_OBJECT

    QTemporaryDir FPasta;

private slots:
    void initTestCase()
    {
        qputenv("WTCLIENT_MAPA_TAGS", (QCoreApplication::applicationDirPath() + "/wtclient.tags").toUtf8());
    }

    void CaixasTomadasUmaVez_DSRDeVoltaDepoisDeCada_CLPReiniciado()
    {
        const quint16 porta = PortaLivre();
        const QString caixas = EscreverCaixas(FPasta.path(), {StringCaixa("12345", 30001, 2, "20500"),
                                                               StringCaixa("12345", 30002, 0, "20500"),
                                                               StringCaixa("12345", 30003, 2, "20500")});
        auto clp = IniciarClp(porta, caixas);
        TPlantaEmOperacao operacao({"--line", "3"}, {}, PrepararLinha(porta));
        QVERIFY2(clp->AguardarFim(60000), qPrintable(clp->Saida() + operacao.estacao.Saida()));
        QCOMPARE(clp->Saida().count("-> DSR 1"), 3);
        operacao.planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(Contar("id_lote_entrada IS NOT NULL"), 2);
        QCOMPARE(Contar("id_pre_etiqueta = 30002 AND mensagem_erro = '" + SemPecas + "'"), 1);

        // The PLC goes away and comes back on the same port: one audit row records the failure,
        // and the next box is taken.
        const QString seguinte = EscreverCaixas(FPasta.path(), {StringCaixa("12345", 30004, 2, "20500")});
        QTest::qWait(1500);
        QCOMPARE(Contar("mensagem_erro LIKE 'ERROR_9996%'"), 1);
        clp = IniciarClp(porta, seguinte);
        QVERIFY2(clp->AguardarFim(60000), qPrintable(clp->Saida() + operacao.estacao.Saida()));
        QCOMPARE(clp->Saida().count("-> DSR 1"), 1);
        QCOMPARE(Contar("id_lote_entrada IS NOT NULL"), 3);
        QCOMPARE(Contar("mensagem_erro LIKE 'ERROR_9996%'"), 1);
        QVERIFY(operacao.estacao.Encerrar());
    }

    void ErrosDeMontagem_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<int>("auditorias");
        QTest::newRow("sem o cliente de tags") << "biblioteca" << "ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros" << 1;
        QTest::newRow("CLP não responde") << "servidor" << "ERROR_9995: Tag referente ao servidor divergente ou não parametrizada" << 0;
        QTest::newRow("tag desconhecida") << "tag" << "ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada" << 1;
    }

    // The station does not start: it says why (standard error, headless, exit 2) and, but for a
    // PLC that does not answer, records it in a set-up audit row.
    void ErrosDeMontagem()
    {
        QFETCH(QString, caso);
        QFETCH(int, auditorias);
        const quint16 porta = PortaLivre();
        std::unique_ptr<TProcessoTeste> clp;
        if (caso != "servidor")
            clp = IniciarClp(porta, EscreverCaixas(FPasta.path(), {StringCaixa("12345", 30001, 2, "20500")}));
        TPlantaDemo planta;
        PrepararLinha(porta, caso == "tag" ? "ASUAN.NAO_EXISTE" : "ASUAN.DTR")(planta);
        QString programa = ProgramaVizinho("estacao");
        QTemporaryDir semBiblioteca;
        if (caso == "biblioteca") {
            for (const QString& arquivo : {QString("estacao"), QString("libproducao_automatizada.so")})
                QVERIFY(QFile::copy(ProgramaVizinho(arquivo), semBiblioteca.filePath(arquivo)));
            programa = semBiblioteca.filePath("estacao");
        }
        TProcessoTeste estacao(programa, {"--config", planta.ini, "--headless", "--line", "3", "--start"});
        QVERIFY(estacao.AguardarFim(60000));
        QCOMPARE(estacao.CodigoSaida(), 2);
        QFETCH(QString, erro);
        QVERIFY2(estacao.Saida().contains(erro), qPrintable(estacao.Saida()));
        planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(Contar("mensagem_erro = '" + erro.replace("'", "''") + "'"), auditorias);
    }
};

QTEST_MAIN(TTesteLinhaClp)
#include "teste_linha_clp.moc"
