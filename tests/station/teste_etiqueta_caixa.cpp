// The label hand-off of a stored box: the record the label step fills from the box (weights, movement
// kind, lot number, order kind, dates) and the label that reaches the printer, matching the
// stored stock entry.
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "gera_etiqueta_testeira.h"
#include "planta_teste.h"
#include "query.h"

#include "../labels/simulador_teste.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Registers boxes against a test database, or calls the label step directly, and compares the
// label record left behind with the box, the database rows and the window's settings. Each test
// has a new plant from init and builds its own TRegistroTeste over the shared FJanela, so database
// changes a box depends on are made before that box is registered. UltimaEtiqueta is the meeting
// point: it holds the last label job, or nothing when none was made. One test follows the label
// further, to the bytes that reach a simulated printer.
class TTesteEtiquetaCaixa : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    TJanelaTeste FJanela;

    // Registers the box of pre-label PREETIQUETA and returns the record its label job printed.
    TEtiqueta Registrar(TRegistroTeste& t, int preEtiqueta)
    {
        t.caixa.Zerar();
        t.caixa.FRetorno = StringCaixa("12345", preEtiqueta, 2, "20500");
        // A box can fail to be stored, or be stored without a label job. Either way the caller
        // gets a default record and its own comparisons fail, because QCOMPARE returns without a
        // value on failure and cannot be used in a function that returns one.
        if (!t.registro.Registrar(t.caixa) || !t.registro.Entrega().UltimaEtiqueta()) {
            qWarning("caixa não gravada: %s", qPrintable(t.caixa.vERRO));
            return {};
        }
        return t.registro.Entrega().UltimaEtiqueta()->etiqueta();
    }

private slots:
    void init()
    {
        FPlanta = std::make_unique<TPlantaTeste>();
        // FJanela outlives the single test, unlike the plant. Log lines kept from an earlier data
        // row would satisfy the contains checks even if the label step never ran.
        FJanela.log.clear();
        FPlanta->PrepararJanela(FJanela);
        // Set after PrepararJanela so that this process stands whatever that call filled in. Its
        // text is the agruparProcesso expected on the label.
        FJanela.processo = {0, 0, "EMBALAGEM", 2};
    }

    // The plant is dropped here and not by the assignment in init, which would build the new plant
    // before destroying the old one.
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
        // The lot number is text in the database and a number on the label: "L-9" is not numeric
        // and gives 0, while "12" in the next row gives 12.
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
        // Either value alone is enough to need the parameter row: the plastic packaging case has
        // lot 77 and no operation, and keeps the kind PRD.
        if (!operacaoLote.isEmpty() || !numeroLote.isEmpty()) {
            FPlanta->Inserir("verto_pcp.parametro_lote", {{"id_parametro_lote", 8}, {"codigo_empresa", TPlantaTeste::Empresa},
                                                          {"numero_lote", numeroLote}, {"operacao", operacaoLote}});
            FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"id_parametro_lote", 8}}, "id_item_tabela_pcp = 600");
        }
        // A null QVariant clears the order's programming date. OrdemProducaoGenerica is then
        // expected false, and true for an order that keeps its date.
        if (generica)
            FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"data_programacao", QVariant()}}, "id_tabela_pcp = 500");

        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        const TEtiqueta etq = Registrar(t, 1001);
        // The message carries the weight in thousandths, so "20500" is 20.5, and the tare is read
        // from the box after it was registered.
        QCOMPARE(etq.pesoLiquido, 20.5 - t.caixa.p_tara);
        // Without plastic packaging the expected difference is 0.0, which the fuzzy comparison of
        // doubles accepts only when gross and net are exactly equal.
        QCOMPARE(etq.pesoBruto - etq.pesoLiquido, plastica ? t.caixa.peso_embalagem_externa : 0.0);
        // Guards the line above, which would also pass with plastic packaging if the external
        // packaging weight had stayed at zero.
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
        // TCampo converts the raw column value to the date type the label holds, so the two can be
        // compared.
        QCOMPARE(TCampo("", le["data_validade"]).AsDateTime(), etq.dataValidade);
        QVERIFY(!etq.geraLoteEntrada && !etq.validaTesteira && !etq.usaSpoolImpressora && etq.imprimeTesteira);
        QCOMPARE(etq.dataBaseName, QString());
        QVERIFY(FJanela.log.contains("Inicio TGeraEtiquetaTesteira.CriarEtq(etq)"));
        QVERIFY(FJanela.log.contains("Fim TGeraEtiquetaTesteira.CriarEtq(etq)"));
        QVERIFY(t.caixa.vERRO.isEmpty());
    }

    void Registro_tara_arredondada()
    {
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        Registrar(t, 1001);
        // The weights are overwritten after the registration, which fills the box itself, and
        // MontarEtiquetaCaixa is then called directly. They have up to five decimals, while the
        // tare expected on the label has three.
        t.caixa.p_tara = 1.23456;
        t.caixa.p_pesoCarretilha = 0.1004;
        t.caixa.p_pesoGancheira = 0.0005;
        t.caixa.peso_embalagem_agregado = 0.2;
        t.caixa.taraAgregada = 0.0116;
        QCOMPARE(t.registro.Entrega().MontarEtiquetaCaixa(t.caixa, 1, "1").tara, 0.946);
    }

    void ProdutoEmBranco_naoImprimeNemRegistra()
    {
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        // Counted beforehand, so the check is that the call adds no audit row, whatever the table
        // already holds.
        const int auditorias = FPlanta->Contar("verto_pcp.producao_automatica");
        // Spaces alone count as no product: the label step leaves quietly, with no label and no
        // error text.
        t.caixa.FCodigoProduto = "   ";
        t.registro.Entrega().RotinaImpressao(t.caixa, 1, "1");
        QVERIFY(!t.registro.Entrega().UltimaEtiqueta());
        QVERIFY(t.caixa.vERRO.isEmpty());
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), auditorias);
    }

    void FalhaAoMontarAEtiqueta_9992ComSuaAuditoria()
    {
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        // The box is filled by hand and never registered. The product is present, so the blank
        // product exit does not apply, but lot entry 0 has no stored row behind it and the label
        // cannot be built.
        t.caixa.FCodigoProduto = "12345";
        t.caixa.FNumeroCaixa = "1005";
        // This text is the key by which the audit row is found below, so it must differ from every
        // other message in the table.
        t.caixa.FRetorno = "CAIXA 1005";
        t.caixa.vLinhaProducao = 1;
        t.caixa.vIdLoteEntrada = 0;
        t.caixa.numero_op = "500";
        t.registro.Entrega().RotinaImpressao(t.caixa, 1, "1");
        QCOMPARE(t.caixa.vERRO, QString("ERROR_9992: Erro na impressão da etiqueta testeira"));
        QVERIFY(!t.registro.Entrega().UltimaEtiqueta());
        const QVariantMap pa = FPlanta->Consultar("SELECT * FROM verto_pcp.producao_automatica WHERE string_plc = 'CAIXA 1005'");
        QCOMPARE(pa["mensagem_erro"].toString(), t.caixa.vERRO);
        // The audit row takes its pre-label from the box number and its order from numero_op, both
        // texts on the box. The missing lot entry is stored as null, not as 0.
        QCOMPARE(pa["id_pre_etiqueta"].toLongLong(), 1005);
        QCOMPARE(pa["id_linha_producao"].toInt(), 1);
        QCOMPARE(pa["id_tabela_pcp"].toInt(), 500);
        QVERIFY(pa["id_lote_entrada"].isNull());
    }

    void EtiquetaDeErro_registro_data()
    {
        QTest::addColumn<bool>("linhaAberta");
        QTest::addColumn<double>("idioma");
        QTest::addColumn<double>("layout");
        QTest::addColumn<double>("idiomaEtiqueta");
        // Language 0 means none was given and becomes 14, while 3 is kept. Layout 71 is expected
        // only when a box was registered first; otherwise the layout is 0.
        QTest::newRow("linha da caixa, idioma padrão") << true << 0.0 << 71.0 << 14.0;
        QTest::newRow("linha da caixa, idioma do item") << true << 3.0 << 71.0 << 3.0;
        QTest::newRow("sem linha lida") << false << 0.0 << 0.0 << 14.0;
    }

    void EtiquetaDeErro_registro()
    {
        QFETCH(bool, linhaAberta);
        QFETCH(double, idioma);
        QFETCH(double, layout);
        QFETCH(double, idiomaEtiqueta);
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"id_layout_pre_etq_erro", 71}}, "id_linha_producao = 1");
        // The spaces around the port are deliberate: the label must carry it trimmed.
        FJanela.porta = " /dev/null ";
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        // Called only so that the line has been read; its label is ignored. The two copies and
        // number 77 checked below show that ImpressaoErro replaced that label as the last one.
        if (linhaAberta)
            Registrar(t, 1001);
        t.registro.Entrega().ImpressaoErro(2, idioma, "77");
        QVERIFY(t.registro.Entrega().UltimaEtiqueta());
        const TEtiqueta etq = t.registro.Entrega().UltimaEtiqueta()->etiqueta();
        QCOMPARE(etq.idLayoutImpressao, layout);
        QCOMPARE(etq.idIdioma.toDouble(), idiomaEtiqueta);
        QCOMPARE(etq.qtdEtiquetas, 2);
        QCOMPARE(etq.numeroCaixa, QString("77"));
        QCOMPARE(etq.portaImpressora, QString("/dev/null"));
        QCOMPARE(etq.codigoEmpresa.toInt(), EmpresaAtual(TPlantaTeste::Conexao).toInt());
        QCOMPARE(etq.nomeTerminal, QString("ESTACAO01"));
        QCOMPARE(etq.idLinhaProducao, double(TPlantaTeste::Linha));
        QCOMPARE(etq.dataBaseName, QString("data_base"));
        QVERIFY(etq.imprimeTesteira && etq.usaSpoolImpressora);
    }

    void EtiquetaImpressa_confereComOLoteDeEntrada()
    {
        // Declared before the simulator, so the folder is removed only after the simulator that
        // uses it is gone.
        QTemporaryDir pasta;
        TSimulador impressora(pasta.path());
        FJanela.porta = impressora.Porta();
        // The query's aliases are the names between << and >> in the layout. The three values
        // share one field, separated by semicolons, so the test can split them again.
        FPlanta->Atualizar("verto_ven.layout_exp",
                           {{"sql", "SELECT le.numero_caixa AS \"NUMERO_CAIXA\", le.peso AS \"PESO\", "
                                    "le.id_lote_entrada AS \"ID\" FROM verto_pcp.lote_entrada le "
                                    "WHERE le.numero_caixa = :NUMERO_CAIXA"},
                            {"layout_etiqueta", "^XA^FD<<NUMERO_CAIXA>>;<<PESO>>;<<ID>>^FS^XZ"}},
                           "id_layout_exp = 70");
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        Registrar(t, 1001);
        const QVariantMap le = FPlanta->Consultar("SELECT * FROM verto_pcp.lote_entrada");
        // The printed job may reach the folder after Registrar has returned, so the test waits for
        // its file.
        QTRY_COMPARE(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
        const QString arquivo = pasta.filePath(QDir(pasta.path()).entryList(QDir::Files).first());
        // From "^XA^FDa;b;c^FS^XZ" the first section leaves "a;b;c^FS^XZ", the second "a;b;c", and
        // the split gives three fields.
        const QStringList campos = QString::fromUtf8(LerArquivo(arquivo)).section("^FD", 1).section("^FS", 0, 0).split(';');
        QCOMPARE(campos.size(), 3);
        QCOMPARE(campos[0], le["numero_caixa"].toString());
        QCOMPARE(campos[1].toDouble(), le["peso"].toDouble());
        QCOMPARE(campos[2].toLongLong(), le["id_lote_entrada"].toLongLong());
    }
};

QTEST_MAIN(TTesteEtiquetaCaixa)
#include "teste_etiqueta_caixa.moc"
