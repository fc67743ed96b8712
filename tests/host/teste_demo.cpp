// The demo plant as the demo script runs it: the next fresh pre-labels of a line as
// "estacao db proxima-pre-etiqueta" reports them, and the labels the station prints for the demo's
// boxes through the printer simulator (the shipping label with its GS1-128 barcode at each printer
// resolution, an export box's lot on it, the field-list label and the refused box's label).
#include "conexao.h"
#include "estacao_falhas.h"
#include "query.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

const QString ConexaoTeste = "teste";
const QString RespostaOk = "200: Transação OK";

struct TResultado {
    int saida = -1;
    QString saidaPadrao;
    QString erros;
};

TResultado Executar(const QStringList& argumentos)
{
    QProcess p;
    p.start(ProgramaVizinho("estacao"), argumentos);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// What the program prints for LINHA, without the line end.
QString ProximaPreEtiqueta(const QString& ini, int linha)
{
    const TResultado r = Executar({"db", "proxima-pre-etiqueta", "--config", ini, "--line", QString::number(linha)});
    if (r.saida != 0)
        qFatal("db proxima-pre-etiqueta: %s", qPrintable(r.erros));
    return r.saidaPadrao.trimmed();
}

// An audit row of a box on LINHA with PREETIQUETA: stored when MENSAGEM is that of a stored box.
void GravarAuditoria(const QString& conexao, int id, int linha, int preEtiqueta, const QString& mensagem)
{
    TQuery q(conexao, "INSERT INTO verto_pcp.producao_automatica (id_producao_automatica, id_linha_producao,"
                      " id_pre_etiqueta, id_lote_entrada, mensagem_erro, string_plc)"
                      " VALUES (:id, :linha, :pre_etiqueta, :lote_entrada, :mensagem, 'caixa')");
    q.ParamByName("id").AsInteger(id);
    q.ParamByName("linha").AsInteger(linha);
    q.ParamByName("pre_etiqueta").AsInteger(preEtiqueta);
    q.ParamByName("lote_entrada").Value(mensagem == "Gerado Lote Entrada" ? QVariant(id) : QVariant());
    q.ParamByName("mensagem").AsString(mensagem);
    q.ExecSQL();
}

// The labels the printer simulator has written whole (an empty file is still being received).
QStringList LerEtiquetas(const QString& pasta)
{
    QStringList etiquetas;
    for (const QFileInfo& arquivo : QDir(pasta).entryInfoList(QDir::Files, QDir::Name)) {
        QFile f(arquivo.filePath());
        if (f.open(QIODevice::ReadOnly) && f.size() > 0)
            etiquetas.append(QString::fromUtf8(f.readAll()));
    }
    return etiquetas;
}

// The one label holding TEXTO; empty when none or several do.
QString EtiquetaCom(const QStringList& etiquetas, const QString& texto)
{
    const QStringList encontradas = etiquetas.filter(texto);
    return encontradas.size() == 1 ? encontradas.first() : QString();
}

// A stored box of product 12345: its number and production and expiry dates.
struct TCaixaGravada {
    QString numero;
    QDate producao;
    QDate validade;
};

QList<TCaixaGravada> CaixasDoProduto(const QString& conexao, const QString& codigoProduto)
{
    TQuery q(conexao, "SELECT le.numero_caixa, le.data_producao, le.data_validade FROM verto_pcp.lote_entrada le"
                      " JOIN verto_ven.produto p ON p.sequencial_produto = le.sequencial_produto"
                      " WHERE p.codigo_produto = :codigo ORDER BY le.id_lote_entrada");
    q.ParamByName("codigo").AsString(codigoProduto);
    q.Open();
    QList<TCaixaGravada> caixas;
    for (q.First(); !q.Eof(); q.Next())
        caixas.append({q.FieldByName("numero_caixa").AsString(), q.FieldByName("data_producao").AsDateTime().date(),
                       q.FieldByName("data_validade").AsDateTime().date()});
    return caixas;
}

// What the shipping label of a box of product 12345 prints: the conveyor's 20.5 kg less the box's
// 0.8 kg, 2 pieces, kept 365 days, the company's SIF 1234 and the product's GTIN-14.
QStringList TextosEtiquetaCaixa(const TCaixaGravada& c)
{
    const QString gtin = "97891234123452";
    const QString producao = c.producao.toString("yyMMdd");
    const QString validade = c.validade.toString("yyMMdd");
    return {"^FD>;>801" + gtin + "3103019700" "11" + producao + "17" + validade + "21" + c.numero + "^FS",
            "^FD(01)" + gtin + "(3103)019700(11)" + producao + "(17)" + validade + "(21)" + c.numero + "^FS",
            "^FDFRIGORIFICO DEMONSTRACAO LTDA^FS", "^FDS.I.F.^FS", "^FD1234^FS", "^FDPRODUTO 12345^FS",
            "^FDCONTRA FILE BOVINO CONGELADO^FS", "^FDPESO LIQUIDO^FS", "^FD19,700 KG^FS", "^FDTARA 0,800 KG^FS",
            "^FDPESO BRUTO 20,500 KG^FS", "^FDPECAS 2^FS", "^FDLOTE " + c.producao.toString("ddMMyy") + "-12345-001^FS",
            "^FDPRODUCAO " + c.producao.toString("dd/MM/yyyy") + "^FS",
            "^FDVALIDADE " + c.validade.toString("dd/MM/yyyy") + "^FS", "^FDCAIXA " + c.numero + "^FS"};
}

void ConferirTextos(const QString& etiqueta, const QStringList& textos)
{
    for (const QString& texto : textos)
        QVERIFY2(etiqueta.contains(texto), qPrintable(texto + " ausente de " + etiqueta));
}

} // namespace

class TTesteDemo : public QObject {
    Q_OBJECT

private slots:
    void ProximaPreEtiqueta_depoisDaMaiorUsadaNaLinha_data()
    {
        QTest::addColumn<QStringList>("auditoria");
        QTest::addColumn<QStringList>("esperadas");
        QTest::newRow("planta nova") << QStringList() << QStringList({"1001 1000", "2001 10", "30001 100", ""});
        QTest::newRow("caixa gravada e recusada depois")
            << QStringList({"1 1003 Gerado Lote Entrada", "1 1007 ERROR_0003: Peso fora do range"})
            << QStringList({"1008 993", "2001 10", "30001 100", ""});
        QTest::newRow("recusada antes de uma gravada")
            << QStringList({"1 1009 ERROR_0020: Caixa selecionada para amostra.", "1 1004 Gerado Lote Entrada"})
            << QStringList({"1010 991", "2001 10", "30001 100", ""});
        QTest::newRow("pré-etiqueta de outra linha recusada não é usada")
            << QStringList({"1 2005 ERROR_0015: Linha de produção diferente", "1 30007 ERROR_0015: Linha"})
            << QStringList({"1001 1000", "2001 10", "30001 100", ""});
        QTest::newRow("linha 1 depois das pré-etiquetas da linha 2")
            << QStringList({"1 2000 Gerado Lote Entrada"}) << QStringList({"2011 7989", "2001 10", "30001 100", ""});
        QTest::newRow("linha esgotada")
            << QStringList({"2 2010 Gerado Lote Entrada", "3 30042 Gerado Lote Entrada"})
            << QStringList({"1001 1000", "", "30043 58", ""});
    }

    void ProximaPreEtiqueta_depoisDaMaiorUsadaNaLinha()
    {
        QFETCH(QStringList, auditoria);
        QFETCH(QStringList, esperadas);
        TPlantaDemo planta;
        for (int i = 0; i < auditoria.size(); ++i) {
            const QStringList campos = auditoria[i].split(' ');
            GravarAuditoria(planta.conexao, 900000 + i, campos[0].toInt(), campos[1].toInt(),
                            campos.mid(2).join(' '));
        }
        QStringList obtidas;
        for (int linha = 1; linha <= esperadas.size(); ++linha)
            obtidas.append(ProximaPreEtiqueta(planta.ini, linha));
        QCOMPARE(obtidas, esperadas);
    }

    void ProximaPreEtiqueta_entradaInvalida_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("esquema");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem linha") << QStringList({"db", "proxima-pre-etiqueta", "--config", "@"}) << true
                                   << "Informe a linha de produção (--line ID).";
        QTest::newRow("com opção da estação")
            << QStringList({"db", "proxima-pre-etiqueta", "--config", "@", "--line", "1", "--start"}) << true
            << "Opção desconhecida";
        QTest::newRow("com --demo") << QStringList({"db", "proxima-pre-etiqueta", "--config", "@", "--line", "1",
                                                    "--demo"})
                                    << true << "Opção desconhecida";
        QTest::newRow("subcomando desconhecido") << QStringList({"db", "proxima", "--config", "@"}) << true
                                                 << "db proxima-pre-etiqueta --config ARQUIVO --line ID";
        QTest::newRow("banco sem esquema") << QStringList({"db", "proxima-pre-etiqueta", "--config", "@", "--line",
                                                           "1"})
                                           << false << "db init";
    }

    void ProximaPreEtiqueta_entradaInvalida()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(bool, esquema);
        QFETCH(QString, mensagem);
        TBancoTeste banco(esquema);
        QTemporaryDir pasta;
        argumentos.replace(argumentos.indexOf("@"), banco.EscreverArquivoConfiguracao(pasta.path()));
        const TResultado r = Executar(argumentos);
        QCOMPARE(r.saida, 2);
        QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
        QVERIFY(r.saidaPadrao.isEmpty());
    }

    void Ajuda_nomeiaOSubcomando()
    {
        const TResultado r = Executar({"--help"});
        QCOMPARE(r.saida, 0);
        QVERIFY(r.saidaPadrao.contains("estacao db proxima-pre-etiqueta --config ARQUIVO --line ID"));
    }

    // Products 12345, 12346 and 12347 in turn from the line's next pre-label: the shipping labels
    // of the two boxes of 12345 at the workstation's resolution, the field-list labels of 12346,
    // the refused box's label of the sample that opens the export lot of 12347 and the shipping
    // label of the lot's next box, with its own lot (the day's second: another product's lot came
    // first) and sequence; the next run starts after the last box.
    void EtiquetasDaDemo_data()
    {
        QTest::addColumn<QString>("resolucao");
        QTest::addColumn<QString>("largura");
        QTest::newRow("203 dpi") << "1" << "^PW800^LL800";
        QTest::newRow("300 dpi") << "2" << "^PW1200^LL1200";
        QTest::newRow("600 dpi") << "3" << "^PW2400^LL2400";
    }

    void EtiquetasDaDemo()
    {
        QFETCH(QString, resolucao);
        QFETCH(QString, largura);
        TPlantaEmOperacao operacao({}, {}, [&resolucao](TPlantaDemo& planta) {
            TQuery q(planta.conexao, "UPDATE verto_pcp.parametro_balanca SET resolucao_impressora_zebra = :resolucao");
            q.ParamByName("resolucao").AsString(resolucao);
            q.ExecSQL();
            TQuery lote(planta.conexao, "INSERT INTO verto_pcp.lote_separacao (id_lote_separacao, codigo_empresa,"
                                        " data_lote, sequencial_produto, sequencia_lote, situacao)"
                                        " VALUES (900001, 1, :hoje, 1, 1, 'A')");
            lote.ParamByName("hoje").AsDateTime(QDate::currentDate().startOfDay());
            lote.ExecSQL();
        });
        const TPlantaDemo& planta = operacao.planta;
        QCOMPARE(ProximaPreEtiqueta(planta.ini, 1), QString("1001 1000"));
        std::unique_ptr<TProcessoTeste> simulador(
            IniciarSimulador(planta.portaEsteira, 1001, 6, 0, 30000, {"--produto", "12345,12346,12347"}));
        QVERIFY(simulador->AguardarFim(60000));
        const TRespostas respostas = LerRespostas(simulador->Saida());
        QCOMPARE(respostas.value(1001), QStringList({RespostaOk}));
        QCOMPARE(respostas.value(1002), QStringList({RespostaOk}));
        QCOMPARE(respostas.value(1003), QStringList({"400: ERROR_0020: Caixa selecionada para amostra."}));
        QCOMPARE(respostas.value(1004), QStringList({RespostaOk}));
        QCOMPARE(respostas.value(1005), QStringList({RespostaOk}));
        QCOMPARE(respostas.value(1006), QStringList({RespostaOk}));

        const QString etiquetas = planta.pasta.filePath("etiquetas");
        // The refused box's label is printed after its answer, so the labels may come in another
        // order than the boxes, and a file is written once the printer's connection closes.
        QTRY_COMPARE_WITH_TIMEOUT(LerEtiquetas(etiquetas).size(), 6, 10000);
        const QStringList impressas = LerEtiquetas(etiquetas);
        const QList<TCaixaGravada> caixas = CaixasDoProduto(planta.conexao, "12345");
        QCOMPARE(caixas.size(), 2);
        for (const TCaixaGravada& caixa : caixas) {
            QCOMPARE(caixa.validade, caixa.producao.addDays(365));
            const QString etiqueta = EtiquetaCom(impressas, "(21)" + caixa.numero);
            QVERIFY2(etiqueta.startsWith("^XA^CI28" + largura), qPrintable(etiqueta));
            ConferirTextos(etiqueta, TextosEtiquetaCaixa(caixa));
        }
        const QList<TCaixaGravada> emCampos = CaixasDoProduto(planta.conexao, "12346");
        QCOMPARE(emCampos.size(), 2);
        for (const TCaixaGravada& caixa : emCampos)
            ConferirTextos(EtiquetaCom(impressas, "^FD" + caixa.numero + "^FS^XZ"),
                           {"^FDFRIGORIFICO DEMONSTRACAO LTDA^FS", "^FD1234^FS", "^FDALCATRA BOVINA CONGELADA^FS",
                            "^FDPESO LIQUIDO 19,700 KG^FS",
                            "^FDPRODUZIDO EM " + caixa.producao.toString("dd/MM/yyyy") + "^FS",
                            "^FDVALIDADE " + caixa.validade.toString("dd/MM/yyyy") + "^FS",
                            "^FDGTIN 97891234123469^FS"});
        const QList<TCaixaGravada> exportadas = CaixasDoProduto(planta.conexao, "12347");
        QCOMPARE(exportadas.size(), 1);
        const TCaixaGravada& exportada = exportadas.first();
        ConferirTextos(EtiquetaCom(impressas, "(21)" + exportada.numero),
                       {"^FDPRODUTO 12347^FS",
                        "^FDLOTE " + exportada.producao.toString("ddMMyy") + "-12347-002 SEQ 2^FS"});
        ConferirTextos(EtiquetaCom(impressas, "CAIXA RECUSADA"),
                       {"^FDCAIXA RECUSADA^FS", "^FDERROR_0020: Caixa selecionada para amostra.^FS",
                        "^FDPESO BRUTO LIDO 20500 g^FS", "^FD0000123470000001003R1002%20500g^FS",
                        "^FDLINHA 1 - TORFRESMA - "});
        QCOMPARE(ProximaPreEtiqueta(planta.ini, 1), QString("1007 994"));
    }
};

QTEST_MAIN(TTesteDemo)
#include "teste_demo.moc"
