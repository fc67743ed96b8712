// The label of a stored box: the record the reading thread fills from the box (weights, movement
// kind, lot number, order kind, dates) and the label that reaches the printer, matching the
// stored stock entry.
#include "conexao.h"
#include "erro.h"
#include "gera_etiqueta_testeira.h"
#include "planta_teste.h"
#include "query.h"
#include "thread_leitura.h"

#include "../labels/simulador_teste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The reading thread with its box label step at hand.
class TThreadExposta : public TThreadLeitura {
public:
    using TThreadLeitura::RotinaImpressao;
    using TThreadLeitura::TThreadLeitura;
};

class TTesteEtiquetaCaixa : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    TJanelaTeste FJanela;

    // Registers the box of pre-label PREETIQUETA and returns the record its label job printed.
    TEtiqueta Registrar(TThreadLeitura& t, int preEtiqueta)
    {
        t.ZeraVariaveisThread();
        t.Caixa().FRetorno = StringCaixa("12345", preEtiqueta, 2, "20500");
        if (!t.RegistrarCaixa() || !t.UltimaEtiqueta()) {
            qWarning("caixa não gravada: %s", qPrintable(t.Caixa().vERRO));
            return {};
        }
        return t.UltimaEtiqueta()->etiqueta();
    }

private slots:
    void init()
    {
        FPlanta = std::make_unique<TPlantaTeste>();
        FJanela.log.clear();
        FPlanta->PrepararJanela(FJanela);
        FJanela.processo = {0, 0, "EMBALAGEM", 2};
    }

    void cleanup() { FPlanta.reset(); }

    void Registro_camposDaCaixa_data()
    {
        QTest::addColumn<bool>("plastica");
        QTest::addColumn<QString>("operacaoLote");
        QTest::addColumn<QString>("numeroLote");
        QTest::addColumn<bool>("generica");
        QTest::addColumn<QString>("especie");
        QTest::addColumn<double>("lote");
        QTest::newRow("produção") << false << "" << "" << false << "PRD" << 0.0;
        QTest::newRow("embalagem plástica") << true << "" << "77" << false << "PRD" << 77.0;
        QTest::newRow("reprocesso sem tipo da planta") << false << "RP" << "L-9" << false << "REP" << 0.0;
        QTest::newRow("reclassificação") << false << "RC" << "12" << false << "RCL" << 12.0;
        QTest::newRow("ordem genérica") << false << "" << "" << true << "PRD" << 0.0;
    }

    void Registro_camposDaCaixa()
    {
        QFETCH(bool, plastica);
        QFETCH(QString, operacaoLote);
        QFETCH(QString, numeroLote);
        QFETCH(bool, generica);
        QFETCH(QString, especie);
        QFETCH(double, lote);
        if (plastica)
            FPlanta->Atualizar("verto_ven.embalagem", {{"utiliza_embalagem_plastica", 1}, {"peso_embalagem_plastica", 0.2}},
                               "id_embalagem = 5");
        if (!operacaoLote.isEmpty() || !numeroLote.isEmpty()) {
            FPlanta->Inserir("verto_pcp.parametro_lote", {{"id_parametro_lote", 8}, {"codigo_empresa", TPlantaTeste::Empresa},
                                                          {"numero_lote", numeroLote}, {"operacao", operacaoLote}});
            FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"id_parametro_lote", 8}}, "id_item_tabela_pcp = 600");
        }
        if (generica)
            FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"data_programacao", QVariant()}}, "id_tabela_pcp = 500");

        TThreadLeitura t(FJanela, TPlantaTeste::Conexao);
        const TEtiqueta etq = Registrar(t, 1001);
        QCOMPARE(etq.pesoLiquido, 20.5 - t.Caixa().p_tara);
        QCOMPARE(etq.pesoBruto - etq.pesoLiquido, plastica ? t.Caixa().peso_embalagem_externa : 0.0);
        QVERIFY(!plastica || etq.pesoBruto > etq.pesoLiquido);
        QCOMPARE(etq.especieMovimento, especie);
        QCOMPARE(etq.numeroLote, lote);
        QCOMPARE(etq.OrdemProducaoGenerica, !generica);
        QCOMPARE(etq.tipoMovimento, 11.0);

        const QVariantMap le = FPlanta->Consultar("SELECT * FROM verto_pcp.lote_entrada");
        QCOMPARE(etq.numeroCaixa, le["numero_caixa"].toString());
        QCOMPARE(etq.qtdEtiquetas, 1);
        QCOMPARE(etq.idLinhaProducao, 1.0);
        QCOMPARE(etq.idLayoutImpressao, double(TPlantaTeste::Layout));
        QCOMPARE(etq.portaImpressora, QString("/dev/null"));
        QCOMPARE(etq.codigoProduto, QString("12345"));
        QCOMPARE(etq.sequencialProduto, 100.0);
        QCOMPARE(etq.idTabelaPcp.toInt(), 500);
        QCOMPARE(etq.idItemTabelaPcp.toInt(), 600);
        QCOMPARE(etq.tipoEmbalagem.toInt(), 1);
        QCOMPARE(etq.nomeTerminal, QString("ESTACAO01"));
        QCOMPARE(etq.idProcesso, 0.0);
        QCOMPARE(etq.agruparProcesso, QString("EMBALAGEM"));
        QVERIFY(etq.utilizaProcessoProducao);
        QCOMPARE(TCampo("", le["data_validade"]).AsDateTime(), etq.dataValidade);
        QVERIFY(!etq.geraLoteEntrada && !etq.validaTesteira && !etq.usaSpoolImpressora && etq.imprimeTesteira);
        QCOMPARE(etq.dataBaseName, QString());
        QVERIFY(FJanela.log.contains("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        QVERIFY(FJanela.log.contains("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        QVERIFY(t.Caixa().vERRO.isEmpty());
    }

    void Registro_tara_arredondada()
    {
        TThreadLeitura t(FJanela, TPlantaTeste::Conexao);
        Registrar(t, 1001);
        t.Caixa().p_tara = 1.23456;
        t.Caixa().p_pesoCarretilha = 0.1004;
        t.Caixa().p_pesoGancheira = 0.0005;
        t.Caixa().peso_embalagem_agregado = 0.2;
        t.Caixa().taraAgregada = 0.0116;
        QCOMPARE(t.MontarEtiquetaCaixa(1, "1").tara, 0.946);
    }

    void ProdutoEmBranco_naoImprimeNemRegistra()
    {
        TThreadExposta t(FJanela, TPlantaTeste::Conexao);
        const int auditorias = FPlanta->Contar("verto_pcp.producao_automatica");
        t.Caixa().FCodigoProduto = "   ";
        t.RotinaImpressao(1, "1");
        QVERIFY(!t.UltimaEtiqueta());
        QVERIFY(t.Caixa().vERRO.isEmpty());
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), auditorias);
    }

    void FalhaAoMontarAEtiqueta_9992ComSuaAuditoria()
    {
        TThreadExposta t(FJanela, TPlantaTeste::Conexao);
        t.Caixa().FCodigoProduto = "12345";
        t.Caixa().FNumeroCaixa = "1005";
        t.Caixa().FRetorno = "CAIXA 1005";
        t.Caixa().vLinhaProducao = 1;
        t.Caixa().vIdLoteEntrada = 0;
        t.Caixa().numero_op = "500";
        t.RotinaImpressao(1, "1");
        QCOMPARE(t.Caixa().vERRO, QString("ERROR_9992: Erro na impressão da etiqueta testeira"));
        QVERIFY(!t.UltimaEtiqueta());
        const QVariantMap pa = FPlanta->Consultar("SELECT * FROM verto_pcp.producao_automatica WHERE string_plc = 'CAIXA 1005'");
        QCOMPARE(pa["mensagem_erro"].toString(), t.Caixa().vERRO);
        QCOMPARE(pa["id_pre_etiqueta"].toLongLong(), 1005);
        QCOMPARE(pa["id_linha_producao"].toInt(), 1);
        QCOMPARE(pa["id_tabela_pcp"].toInt(), 500);
        QVERIFY(pa["id_lote_entrada"].isNull());
    }

    void EtiquetaImpressa_confereComOLoteDeEntrada()
    {
        QTemporaryDir pasta;
        TSimulador impressora(pasta.path());
        FJanela.porta = impressora.Porta();
        FPlanta->Atualizar("verto_ven.layout_exp",
                           {{"sql", "SELECT le.numero_caixa AS \"NUMERO_CAIXA\", le.peso AS \"PESO\", "
                                    "le.id_lote_entrada AS \"ID\" FROM verto_pcp.lote_entrada le "
                                    "WHERE le.numero_caixa = :NUMERO_CAIXA"},
                            {"layout_etiqueta", "^XA^FD<<NUMERO_CAIXA>>;<<PESO>>;<<ID>>^FS^XZ"}},
                           "id_layout_exp = 70");
        TThreadLeitura t(FJanela, TPlantaTeste::Conexao);
        Registrar(t, 1001);
        const QVariantMap le = FPlanta->Consultar("SELECT * FROM verto_pcp.lote_entrada");
        QTRY_COMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
        const QString arquivo = pasta.filePath(QDir(pasta.path()).entryList(QDir::Files).first());
        const QStringList campos = QString::fromUtf8(LerArquivo(arquivo)).section("^FD", 1).section("^FS", 0, 0).split(';');
        QCOMPARE(campos.size(), 3);
        QCOMPARE(campos[0], le["numero_caixa"].toString());
        QCOMPARE(campos[1].toDouble(), le["peso"].toDouble());
        QCOMPARE(campos[2].toLongLong(), le["id_lote_entrada"].toLongLong());
    }
};

QTEST_MAIN(TTesteEtiquetaCaixa)
#include "teste_etiqueta_caixa.moc"
