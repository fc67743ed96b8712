// The demo's Asuan line (line 3) run as a plant runs it, with the PLC simulator over loopback
// Modbus TCP: every box is taken once and DSR comes back to 1 after it, stored or refused (a box
// without pieces); the PLC restarting between boxes and in the middle of one; the link dropping
// as DSR = 1 is written; a PLC refusing one request in seven, or a box's data; a box shorter than
// the one before ended by a single 0; a box without data; and the set-up errors: the tag client
// missing, the PLC not answering, a tag the PLC does not know. A PLC that cannot be reached is said with the cause.
#include "estacao_falhas.h"

#include "conexao.h"
#include "query.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QString SemPecas = "ERROR_0010: Não leitura de quantidade de peças";
const QString Gravada = "Gerado Lote Entrada";
const QString SemDados = "ERROR_9997: Tag referente aos dados da balança divergente ou não parametrizada";
// A box without data as its audit row keeps it.
const QString CaixaVazia = "\\x00";
const QString FalhaDSR = "Falha ao escrever DSR = 1 no CLP";

// The PLC simulator on PORTA sending the boxes of the file CAIXAS, with the options EXTRAS.
std::unique_ptr<TProcessoTeste> IniciarClp(quint16 porta, const QString& caixas, const QStringList& extras = {})
{
    auto clp = std::make_unique<TProcessoTeste>(
        ProgramaVizinho("simulador_clp"),
        QStringList({"--porta", QString::number(porta), "--arquivo", caixas, "--intervalo", "200"}) + extras);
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

// The audit rows in the order they were written, each as "string_plc -> mensagem_erro".
QStringList Auditoria()
{
    TQuery q(ConexaoTeste, "SELECT string_plc, mensagem_erro FROM verto_pcp.producao_automatica"
                           " ORDER BY id_producao_automatica");
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next())
        linhas.append(q.FieldByName("string_plc").AsString() + " -> " + q.FieldByName("mensagem_erro").AsString());
    return linhas;
}

// The audit rows, in the order written, each starting with its line of ESPERADAS (an empty
// message in ESPERADAS stands for any outcome).
void ConferirAuditoria(const QStringList& esperadas)
{
    const QStringList gravadas = Auditoria();
    QCOMPARE(gravadas.size(), esperadas.size());
    for (qsizetype i = 0; i < gravadas.size(); ++i)
        QVERIFY2(gravadas[i].startsWith(esperadas[i]), qPrintable(gravadas.join('\n')));
}

// What must hold after any run of the PLC line: the rule of every station (the PLC's answer, DSR
// back at 1, tells nothing of the box's outcome, so no answers are given to it) and one audit row
// for each box whose DSR came back.
void ConferirLinha(const QString& saidaClp)
{
    const QStringList falhas = VerificarInvariante(ConexaoTeste, {});
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    static const QRegularExpression atendida("^(\\S+) -> DSR 1 ", QRegularExpression::MultilineOption);
    for (auto it = atendida.globalMatch(saidaClp); it.hasNext();) {
        const QString caixa = it.next().captured(1);
        const QString texto = caixa == "(vazia)" ? CaixaVazia : caixa;
        QVERIFY2(Contar("string_plc = '" + texto + "'") == 1, qPrintable(caixa + "\n" + Auditoria().join('\n')));
    }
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

        // The PLC goes away and comes back on the same port: one audit row records the failure
        // with its cause, the status says it until the PLC answers again, and the next box is
        // taken.
        const QString seguinte = EscreverCaixas(FPasta.path(), {StringCaixa("12345", 30004, 2, "20500")});
        const QString causa = QString("sem conexão com 127.0.0.1:%1: conexão recusada").arg(porta);
        const QString situacao = QString("Leitura do CLP 127.0.0.1:%1 falhou: ").arg(porta) + causa;
        QVERIFY2(operacao.estacao.Aguardar(situacao, 10000), qPrintable(operacao.estacao.Saida()));
        QTest::qWait(1500);
        QCOMPARE(Contar("mensagem_erro LIKE 'ERROR_9996%'"), 1);
        QCOMPARE(Contar("mensagem_erro = 'ERROR_9996: Tag referente ao identificador de leitura divergente ou não"
                        " parametrizada (" + causa + ")'"), 1);
        clp = IniciarClp(porta, seguinte);
        QVERIFY2(clp->AguardarFim(60000), qPrintable(clp->Saida() + operacao.estacao.Saida()));
        QCOMPARE(clp->Saida().count("-> DSR 1"), 1);
        const QString saida = operacao.estacao.Saida();
        QVERIFY(saida.indexOf("ERP Disponível - Aguardando Retorno...", saida.indexOf(situacao)) > 0);
        QCOMPARE(Contar("id_lote_entrada IS NOT NULL"), 3);
        QCOMPARE(Contar("mensagem_erro LIKE 'ERROR_9996%'"), 1);

        // A box got through since: the PLC going away again is a new failure, recorded once.
        QVERIFY2(operacao.estacao.Aguardar("Leitura do CLP falhou", 10000, 2), qPrintable(operacao.estacao.Saida()));
        QTest::qWait(1500);
        QCOMPARE(Contar("mensagem_erro LIKE 'ERROR_9996%'"), 2);
        QVERIFY(operacao.estacao.Encerrar());
    }

    void DSRPerdida_escritaDeNovo_data()
    {
        QTest::addColumn<QStringList>("falha");
        QTest::addColumn<bool>("reinicia");
        QTest::newRow("conexão fechada na escrita de DSR = 1") << QStringList({"--fechar-na-escrita-dsr", "2"})
                                                              << false;
        QTest::newRow("CLP reiniciado no meio de uma caixa") << QStringList({"--desligar-na-caixa", "2"}) << true;
    }

    // DSR = 1 written after a box does not reach the PLC: the station writes it again until the
    // PLC takes it, saying so in its status meanwhile, and the PLC goes on with its boxes.
    void DSRPerdida_escritaDeNovo()
    {
        QFETCH(QStringList, falha);
        QFETCH(bool, reinicia);
        const quint16 porta = PortaLivre();
        const QStringList caixas{StringCaixa("12345", 30001, 2, "20500"), StringCaixa("12345", 30002, 2, "20500"),
                                 StringCaixa("12345", 30003, 2, "20500")};
        auto clp = IniciarClp(porta, EscreverCaixas(FPasta.path(), reinicia ? caixas.mid(0, 2) : caixas), falha);
        TPlantaEmOperacao operacao({"--line", "3"}, {}, PrepararLinha(porta));
        QVERIFY2(clp->AguardarFim(60000), qPrintable(clp->Saida() + operacao.estacao.Saida()));
        QString saidaClp = clp->Saida();
        if (reinicia) {
            QCOMPARE(clp->CodigoSaida(), 1);
            QVERIFY2(operacao.estacao.Aguardar(FalhaDSR, 30000), qPrintable(operacao.estacao.Saida()));
            clp = IniciarClp(porta, EscreverCaixas(FPasta.path(), caixas.mid(2)));
            QVERIFY2(clp->AguardarFim(60000), qPrintable(clp->Saida() + operacao.estacao.Saida()));
            saidaClp += clp->Saida();
            const QString saida = operacao.estacao.Saida();
            QVERIFY(saida.lastIndexOf("Aguardando Retorno...") > saida.lastIndexOf(FalhaDSR));
        } else {
            QVERIFY2(saidaClp.contains("conexão fechada na escrita 2 de DSR = 1"), qPrintable(saidaClp));
        }
        QCOMPARE(clp->CodigoSaida(), 0);
        QCOMPARE(saidaClp.count("-> DSR 1"), reinicia ? 2 : 3);
        operacao.planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(Contar("id_lote_entrada IS NOT NULL"), 3);
        ConferirLinha(saidaClp);
        QVERIFY(operacao.estacao.Encerrar());
    }

    void CaixasEFalhasDoCLP_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::addColumn<QStringList>("caixas");
        QTest::addColumn<QStringList>("auditoria");
        const QString longa = StringCaixa("12345", 30001, 2, "020509");
        const QString curta = StringCaixa("12345", 30002, 2, "2050");
        const QString normal = StringCaixa("12345", 30003, 2, "20500");
        QTest::newRow("caixa curta depois de uma longa, terminada por um só 0")
            << QStringList({"--zero-unico"}) << QStringList({longa, curta, normal})
            << QStringList({longa + " -> " + Gravada, curta + " -> ", normal + " -> " + Gravada});
        QTest::newRow("caixa sem dados entre duas")
            << QStringList({"--caixa-vazia", "2"}) << QStringList({longa, normal})
            << QStringList({longa + " -> " + Gravada, CaixaVazia + " -> " + SemDados, normal + " -> " + Gravada});
        QStringList cinco;
        for (int pre = 30001; pre <= 30005; ++pre)
            cinco.append(StringCaixa("12345", pre, 2, "20500"));
        QStringList gravadas;
        for (const QString& caixa : cinco)
            gravadas.append(caixa + " -> " + Gravada);
        QTest::newRow("CLP que recusa um pedido em sete") << QStringList({"--excecao-a-cada", "7"}) << cinco
                                                         << gravadas;
    }

    // Each box is what the data tags hold up to the first 0, a box without data is refused, and a
    // request the PLC refuses is tried again (no failure recorded): every box gets its DSR back and
    // one audit row keeping what the PLC sent (an empty message stands for any outcome).
    void CaixasEFalhasDoCLP()
    {
        QFETCH(QStringList, opcoes);
        QFETCH(QStringList, caixas);
        QFETCH(QStringList, auditoria);
        const quint16 porta = PortaLivre();
        auto clp = IniciarClp(porta, EscreverCaixas(FPasta.path(), caixas), opcoes);
        TPlantaEmOperacao operacao({"--line", "3"}, {}, PrepararLinha(porta));
        QVERIFY2(clp->AguardarFim(60000), qPrintable(clp->Saida() + operacao.estacao.Saida()));
        QCOMPARE(clp->CodigoSaida(), 0);
        QCOMPARE(clp->Saida().count("-> DSR 1"), auditoria.size());
        operacao.planta.banco.Abrir(ConexaoTeste);
        ConferirAuditoria(auditoria);
        ConferirLinha(clp->Saida());
        QVERIFY(operacao.estacao.Encerrar());
    }

    // A PLC that refuses to read a box's data registers (all three tries of a poll): one audit row
    // with ERROR_9997 and its cause, and the box is taken at the next poll.
    void LeituraDosDadosRecusada_ERROR_9997EACaixaDepois()
    {
        const quint16 porta = PortaLivre();
        const QStringList caixas{StringCaixa("12345", 30001, 2, "20500"), StringCaixa("12345", 30002, 2, "20500")};
        auto clp = IniciarClp(porta, EscreverCaixas(FPasta.path(), caixas), {"--recusar-dados", "2"});
        TPlantaEmOperacao operacao({"--line", "3"}, {}, PrepararLinha(porta));
        QVERIFY2(clp->AguardarFim(60000), qPrintable(clp->Saida() + operacao.estacao.Saida()));
        QCOMPARE(clp->CodigoSaida(), 0);
        QCOMPARE(clp->Saida().count("dos dados da caixa 2 recusada"), 3);
        operacao.planta.banco.Abrir(ConexaoTeste);
        const QString causa = QString("o CLP 127.0.0.1:%1 aceita conexões, mas não atendeu o pedido").arg(porta);
        ConferirAuditoria({caixas[0] + " -> " + Gravada, " -> " + SemDados + " (" + causa + ")",
                           caixas[1] + " -> " + Gravada});
        ConferirLinha(clp->Saida());
        QVERIFY(operacao.estacao.Encerrar());
    }

    void ErrosDeMontagem_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<int>("auditorias");
        QTest::newRow("sem o cliente de tags") << "biblioteca" << "ERROR_9994: Erro ao buscar nomes da tag's na tabela de parâmetros" << 1;
        QTest::newRow("CLP não responde") << "servidor" << "ERROR_9995: Tag referente ao servidor divergente ou não parametrizada (sem conexão com 127.0.0.1:%1: conexão recusada)" << 0;
        QTest::newRow("tag desconhecida") << "tag" << "ERROR_9996: Tag referente ao identificador de leitura divergente ou não parametrizada" << 1;
    }

    // The station does not start: it says why (standard error, headless, exit 2; the cause of a
    // PLC that cannot be reached) and, but for a PLC that does not answer, records it in a set-up
    // audit row.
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
        erro.replace("%1", QString::number(porta));
        QVERIFY2(estacao.Saida().contains(erro), qPrintable(estacao.Saida()));
        planta.banco.Abrir(ConexaoTeste);
        QCOMPARE(Contar("mensagem_erro = '" + erro.replace("'", "''") + "'"), auditorias);
    }
};

QTEST_MAIN(TTesteLinhaClp)
#include "teste_linha_clp.moc"
