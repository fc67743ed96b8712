// Whole boxes through the registration on a real database: every refusal with its error text and
// audit row, the stored box column by column, and that a box is stored all or nothing, once.
#include "conexao.h"
#include "erro.h"
#include "planta_teste.h"
#include "query.h"

#include <QMutex>
#include <QRegularExpression>
#include <QTest>

namespace {

// Text that mensagem_erro holds for a stored box: the column is filled on success too, so an empty
// value there does not mean success.
const QString Ok = "Gerado Lote Entrada";

} // namespace

// Each test changes the plant's tables where its case needs it, runs box strings through
// ProcessarCaixa on a TRegistroTeste, then reads lote_entrada and producao_automatica back.
// ProcessarCaixa gives an empty string for a stored box and the error text for a refused one, so
// both outcomes are compared as plain strings. The single-station tests share FJanela and the
// plant's own connection; the two-station tests make a window and a registration for each station.
class TTesteRegistroCaixa : public QObject {
    Q_OBJECT

private:
    // Owned here and replaced for every test, so row numbers such as 1001 or 600 can be reused
    // without one test seeing the rows of another.
    std::unique_ptr<TPlantaTeste> FPlanta;
    // One object for the life of the class, unlike the plant: what a test writes into it stays
    // until something sets it again.
    TJanelaTeste FJanela;

    // Finds the audit row by the exact string the box was processed with. The newest comes first,
    // so after a second attempt with the same string the caller sees the later outcome.
    QVariantMap Auditoria(const QString& caixa)
    {
        return FPlanta->Consultar("SELECT * FROM verto_pcp.producao_automatica WHERE string_plc = '"
                                  + caixa + "' ORDER BY id_producao_automatica DESC");
    }

private slots:
    // Qt Test calls this before every test function and again before every data row, so each
    // refusal starts from a new plant. The plant has to exist before PrepararJanela is called on
    // it.
    void init()
    {
        FPlanta = std::make_unique<TPlantaTeste>();
        FJanela.log.clear();
        FJanela.estacao = "ESTACAO01";
        FPlanta->PrepararJanela(FJanela);
    }

    // Runs even when a test has failed and returned early. Emptying the pointer here matters: the
    // assignment in init builds the new plant before it drops the old one, and two plants would
    // otherwise overlap on the one connection name. The registration is a local of the test, so it
    // is gone before the plant.
    void cleanup() { FPlanta.reset(); }

    void CaixaGravada_colunaPorColuna()
    {
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        // Product 12345, pre-label 1001, 2 pieces and 20500 g on the scale, the box most of the
        // other cases vary in one value.
        const QString caixa = StringCaixa("12345", 1001, 2, "20500");
        QCOMPARE(ProcessarCaixa(t, caixa), QString());

        // No WHERE is needed: a new plant holds no lot entry, so the only row is the one of this
        // box.
        const QVariantMap le = FPlanta->Consultar("SELECT * FROM verto_pcp.lote_entrada");
        const QDateTime hoje = FPlanta->Hoje();
        QVERIFY(QRegularExpression("^\\d{8}$").match(le["numero_caixa"].toString()).hasMatch());
        // The weight stored is net: 20500 g are 20.5 kg, less the 0.5 kg in tara_caixa gives 20.0.
        // The dates are counted from the plant's own day, FPlanta->Hoje(), and not from the clock
        // of the machine running the test.
        const QList<std::pair<const char*, QVariant>> esperado{
            {"data_producao", hoje}, {"sequencial_produto", 100}, {"peso", 20.0},
            {"tipo_movimento", 11}, {"especie_movimento", "PRD"}, {"data_validade", hoje.addDays(30)},
            {"quantidade", 2}, {"tipo_embalagem", 1}, {"tara_total", 0.5}, {"estorno", 0},
            {"segunda_via", 0}, {"reprocessamento", 0}, {"reimpressao", 0}, {"producao", 1},
            {"liberado", 0}, {"codigo_almoxarifado", 3}, {"tara_embalagem", 0.0}, {"tara_caixa", 0.5},
            {"usuario_criacao", FPlanta->Usuario()}, {"id_idioma", 14}, {"data_impressa", hoje},
            {"origem", "P"}, {"nome_terminal", "ESTACAO01"}, {"id_tabela_pcp", 500},
            {"id_item_tabela_pcp", 600}, {"id_parametro_lote", 0}, {"id_linha_producao", 1},
            {"codigo_sif", "4321"}, {"utiliza_processo_producao", 0}, {"peso_recipiente", 0},
            {"qtde_vara", 0}, {"tara_total_vara", 0}};
        for (const auto& [coluna, valor] : esperado) {
            const QVariant lido = le[coluna];
            // The expected value's type picks the comparison: dates go through TCampo, text is
            // compared as text, and everything else as a number. qFuzzyCompare is of no use when
            // one side is 0, hence the 1 added to both sides for the many columns expected to be
            // 0.
            const bool igual = valor.typeId() == QMetaType::QDateTime
                                   ? TCampo(coluna, lido).AsDateTime() == valor.toDateTime()
                               : valor.typeId() == QMetaType::QString ? lido.toString() == valor.toString()
                                                                       : qFuzzyCompare(1 + lido.toDouble(), 1 + valor.toDouble());
            QVERIFY2(igual, qPrintable(QString("%1: %2 em vez de %3").arg(coluna, lido.toString(), valor.toString())));
        }
        // These have to be NULL in the database; a stored 0 or empty text would fail here.
        for (const char* nula : {"sexo", "id_ordem_venda", "peso_padrao_real", "id_processo"})
            QVERIFY2(le[nula].isNull(), nula);
        const QDateTime agora = QDateTime::currentDateTime();
        // The two moments come from the time of registration, so they cannot be matched exactly;
        // 600 s leaves room for a slow run, in either direction.
        QVERIFY(qAbs(TCampo("", le["data_etiqueta"]).AsDateTime().secsTo(agora)) < 600);
        QVERIFY(qAbs(TCampo("", le["data_abate"]).AsDateTime().secsTo(agora)) < 600);

        const QVariantMap pa = Auditoria(caixa);
        QCOMPARE(pa["id_linha_producao"].toInt(), 1);
        QCOMPARE(pa["id_pre_etiqueta"].toLongLong(), 1001);
        // The audit row must point at the very entry stored for the box, which is what ties the
        // two tables together.
        QCOMPARE(pa["id_lote_entrada"].toLongLong(), le["id_lote_entrada"].toLongLong());
        QCOMPARE(TCampo("", pa["data_producao"]).AsDateTime(), hoje);
        QCOMPARE(pa["mensagem_erro"].toString(), Ok);
        QCOMPARE(pa["id_tabela_pcp"].toInt(), 500);
        QCOMPARE(pa["origem_automatica"].toInt(), 1);
        QCOMPARE(pa["usuario_criacao"].toString(), FPlanta->Usuario());
        QVERIFY(FJanela.log.contains("Gerado Numero Caixa:" + le["numero_caixa"].toString()));
        QVERIFY(FJanela.log.contains("Producao Automatizada Gerado"));
    }

    // Each row gives the box string, the changes Preparar makes first, the expected error and the
    // pre-label number expected in the audit row. Rows with an empty preparo are refused for the
    // string alone, on the plain plant.
    void CaixaRecusada_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<QVariant>("preEtiquetaAuditada");

        // An invalid QVariant stands for an audit row whose id_pre_etiqueta is NULL, which is
        // different from QVariant(0), a zero that was read and recorded.
        const QVariant nulo;
        // Pre-label 1001 is readable in this string, yet the audit row is expected without it: a
        // bad product code leaves the number out.
        QTest::newRow("0001 produto zerado") << StringCaixa("0", 1001, 2, "20500") << "" << "ERROR_0001: Não leitura de pré-etiqueta na balança" << nulo;
        // The zero is a valid number that was read, so the audit row keeps 0 instead of NULL.
        QTest::newRow("0001 pré-etiqueta zerada") << StringCaixa("12345", 0, 2, "20500") << "" << "ERROR_0001: Não leitura de pré-etiqueta na balança" << QVariant(0);
        // The layout shows in the literal: 9 characters of product, 10 of pre-label, R1 and a 0,
        // two digits of pieces, then % and the grams up to the g.
        QTest::newRow("0001 produto com letras") << "ABCDEFGHI0000001001R1002%20500g" << "" << "ERROR_0001: Não leitura de pré-etiqueta na balança" << nulo;
        QTest::newRow("0001 produto em UTF-8") << QString::fromLatin1("000012\xC3\xA3" "0000001001R1002%20500g") << "" << "ERROR_0001: Não leitura de pré-etiqueta na balança" << nulo;
        QTest::newRow("0001 pré-etiqueta com letras") << "000012345ABCDEFGHIJR1002%20500g" << "" << "ERROR_0001: Não leitura de pré-etiqueta na balança" << nulo;
        QTest::newRow("0002 peso zero") << StringCaixa("12345", 1001, 2, "0") << "" << "ERROR_0002: Não leitura de peso na balança" << QVariant(1001);
        // The middle character is the letter O, not a zero, so the weight is no number although it
        // looks like 205.
        QTest::newRow("0002 peso não numérico") << StringCaixa("12345", 1001, 2, "2O5") << "" << "ERROR_0002: Não leitura de peso na balança" << QVariant(1001);
        // The number 9999 is well formed but has no pre-label row, and the audit row is expected
        // with NULL in its place.
        QTest::newRow("0004 pré-etiqueta inexistente") << StringCaixa("12345", 9999, 2, "20500") << "" << "ERROR_0004: Código não gerado no encaixotamento (Caixa não existe)" << nulo;
        QTest::newRow("0005 caixa já utilizada") << StringCaixa("12345", 1001, 2, "20500") << "usada" << "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)" << QVariant(1001);
        // The preparation adds product 777 without an order item, so what is missing is the order
        // and not the product.
        QTest::newRow("0006 sem ordem") << StringCaixa("777", 1001, 2, "20500") << "sem_ordem" << "ERROR_0006: Código sem ordem de produção" << QVariant(1001);
        QTest::newRow("0008 peso baixo") << StringCaixa("12345", 1001, 2, "5000") << "" << "ERROR_0008: Peso abaixo do permitido" << QVariant(1001);
        QTest::newRow("0009 peso alto") << StringCaixa("12345", 1001, 2, "40000") << "" << "ERROR_0009: Peso acima do permitido" << QVariant(1001);
        QTest::newRow("0010 sem peças (Asuan)") << StringCaixa("12345", 1001, 0, "20500") << "asuan" << "ERROR_0010: Não leitura de quantidade de peças" << QVariant(1001);
        // The blank takes the place of a leading zero, so the length is right and only the strict
        // reading of digits refuses it.
        QTest::newRow("0001 produto com branco") << " 000123450000001001R1002%20500g" << "" << "ERROR_0001: Não leitura de pré-etiqueta na balança" << nulo;
        QTest::newRow("0002 gramas com decimais") << "0000123450000001001R1002%20500.7g" << "" << "ERROR_0002: Não leitura de peso na balança" << QVariant(1001);
        QTest::newRow("0002 gramas com vírgula") << "0000123450000001001R1002%20,500g" << "" << "ERROR_0002: Não leitura de peso na balança" << QVariant(1001);
        // A sign is refused even though +2 would convert to 2. This row and the next use the plain
        // conveyor, which accepts a count of 0, so unreadable pieces are an error apart from the
        // Asuan rule.
        QTest::newRow("0010 peças com sinal") << "0000123450000001001R10+2%20500g" << "" << "ERROR_0010: Não leitura de quantidade de peças" << QVariant(1001);
        QTest::newRow("0010 peças com letras") << "0000123450000001001R10XY%20500g" << "" << "ERROR_0010: Não leitura de quantidade de peças" << QVariant(1001);
        QTest::newRow("0011 peças abaixo") << StringCaixa("12345", 1001, 2, "20500") << "minimo" << "ERROR_0011: Quantidade de peças abaixo do permitido" << QVariant(1001);
        QTest::newRow("0012 peças acima") << StringCaixa("12345", 1001, 2, "20500") << "maximo" << "ERROR_0012: Quantidade de peças acima do permitido" << QVariant(1001);
        QTest::newRow("0014 linha inativa") << StringCaixa("12345", 1001, 2, "20500") << "inativa" << "ERROR_0014: Linha de produção não está ativa ou não pertence a linha automática" << QVariant(1001);
        // 10810 g less the 0.5 kg tare is 10.31 kg, just over the upper limit of 10 + 0.3 = 10.3
        // kg.
        QTest::newRow("0015 peso padrão") << StringCaixa("12345", 1001, 2, "10810") << "padrao" << "ERROR_0015: Utilização de peso padrão fora do limite mínimo e máximo permitidos" << QVariant(1001);
        // Tracing is switched on but the preparation adds no deboning weighings, so even the first
        // box asks for more pieces than came in.
        QTest::newRow("0017 peças além da matéria-prima") << StringCaixa("12345", 1001, 2, "20500") << "rastreio" << "ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!" << QVariant(1001);
        QTest::newRow("0006 produto sem detalhes") << StringCaixa("12345", 1001, 2, "20500") << "sem_detalhes" << "ERROR_0006: Código sem ordem de produção" << QVariant(1001);
        QTest::newRow("0024 número de caixa") << StringCaixa("12345", 1001, 2, "20500") << "sem_numero" << "ERROR_0024: Não foi possível gerar o número da caixa" << QVariant(1001);
        QTest::newRow("0018 amostra não coletada") << StringCaixa("12345", 1001, 2, "20500") << "amostra" << "ERROR_0018: Coleta de amostra não realizada!" << QVariant(1001);
        // Two faults at once fix the order of the checks: the sample is looked at before the
        // line's state, so swapping them would change the error reported.
        QTest::newRow("0018 vence a linha inativa") << StringCaixa("12345", 1001, 2, "20500") << "amostra,inativa" << "ERROR_0018: Coleta de amostra não realizada!" << QVariant(1001);
    }

    // A refusal must leave two traces in step: no lot entry at all, and an audit row with the same
    // text that was returned.
    void CaixaRecusada()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, preparo);
        QFETCH(QString, erro);
        QFETCH(QVariant, preEtiquetaAuditada);
        Preparar(preparo.split(',', Qt::SkipEmptyParts));
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        QCOMPARE(ProcessarCaixa(t, caixa), erro);
        // Holds for the used box as well, because its preparation writes only an audit row that
        // names entry 77, not the entry itself.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        const QVariantMap pa = Auditoria(caixa);
        QCOMPARE(pa["mensagem_erro"].toString(), erro);
        // NULL is compared first, since toLongLong turns a NULL into 0 and would hide the
        // difference from a recorded zero.
        QCOMPARE(pa["id_pre_etiqueta"].isNull(), preEtiquetaAuditada.isNull());
        if (!preEtiquetaAuditada.isNull())
            QCOMPARE(pa["id_pre_etiqueta"].toLongLong(), preEtiquetaAuditada.toLongLong());
        QVERIFY(pa["id_lote_entrada"].isNull());
        QCOMPARE(pa["origem_automatica"].toInt(), 1);
    }

    // A box of 0 pieces off a conveyor other than Asuan is read like any count and checked only
    // against the item's piece limits: an item without limits (or with a minimum of 0) stores it.
    void CaixaSemPecas_data()
    {
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("erro");
        QTest::newRow("item sem limites de peças") << "sem_limite_pecas" << "";
        // No preparation: the plain plant's item is the one with a minimum of 0, and 0 pieces are
        // not below it.
        QTest::newRow("mínimo 0") << "" << "";
        QTest::newRow("mínimo 1") << "minimo_1" << "ERROR_0011: Quantidade de peças abaixo do permitido";
        QTest::newRow("Asuan") << "asuan" << "ERROR_0010: Não leitura de quantidade de peças";
    }

    void CaixaSemPecas()
    {
        QFETCH(QString, preparo);
        QFETCH(QString, erro);
        Preparar(preparo.split(',', Qt::SkipEmptyParts));
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        const QString caixa = StringCaixa("12345", 1001, 0, "20500");
        QCOMPARE(ProcessarCaixa(t, caixa), erro);
        QCOMPARE(Auditoria(caixa)["mensagem_erro"].toString(), erro.isEmpty() ? Ok : erro);
        // Counting on quantidade = 0 shows that the zero itself was stored, not merely that some
        // entry exists.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada", "quantidade = 0"), erro.isEmpty() ? 1 : 0);
    }

    // 10000 g less the 0.5 kg tare is 9.5 kg, exactly the lower limit of 10 - 0.5, which is still
    // accepted. The entry then gets the product's 10 kg as peso and keeps the weighed 9.5 in
    // peso_padrao_real.
    void PesoPadrao_gravaOPesoDoProduto()
    {
        Preparar({"padrao"});
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        QCOMPARE(ProcessarCaixa(t, StringCaixa("12345", 1001, 2, "10000")), QString());
        const QVariantMap le = FPlanta->Consultar("SELECT peso, peso_padrao_real FROM verto_pcp.lote_entrada");
        QCOMPARE(le["peso"].toDouble(), 10.0);
        QCOMPARE(le["peso_padrao_real"].toDouble(), 9.5);
    }

    void RastreioComMateriaPrima_aceitaAsPecas()
    {
        // With a factor of 1, the three weighings inserted below leave room for the first box's 2
        // pieces but not for the 4 that both boxes would make.
        Preparar({"rastreio"});
        FPlanta->Inserir("verto_pcp.ordem_producao", {{"id_ordem_producao", 1}, {"id_tabela_pcp", 500}, {"id_linha_producao", 1}});
        for (int i = 1; i <= 3; ++i)
            FPlanta->Inserir("verto_pec.pesagem_desossa", {{"id_pesagem_desossa", i}, {"id_ordem_producao", 1}, {"sequencial_produto", 100}});
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        QCOMPARE(ProcessarCaixa(t, StringCaixa("12345", 1001, 2, "20500")), QString());
        QCOMPARE(ProcessarCaixa(t, StringCaixa("12345", 1002, 2, "20500")),
                 QString("ERROR_0017: Quantidade de peça informada ultrapassou a quantidade restante possível em relação a matéria prima que entrou na produção!"));
    }

    // A reprocessing line makes no order search: it keeps the order of the box before, whose
    // item that box concluded.
    void ItemConcluidoPelaCaixaAnterior_0016()
    {
        // One box is enough to complete the item, so the first box below moves its situacao to C.
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"quantidade_produzir", 1}}, "id_item_tabela_pcp = 600");
        FPlanta->Inserir("verto_pcp.linha_producao",
                         {{"id_linha_producao", 2}, {"codigo_empresa", 10}, {"descricao", "REPROCESSO"},
                          {"ativa", 1}, {"utiliza_esteira_automatizada", 1}, {"tipo_processo", "RE"},
                          {"imprime_etiqueta_erro", 0}});
        FPlanta->Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", 2001}, {"id_linha_producao", 2}, {"amostra", "N"}});
        // Both boxes must go through this same object: the second one relies on the order the
        // first left in it.
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        QCOMPARE(ProcessarCaixa(t, StringCaixa("12345", 1001, 2, "20500")), QString());
        QCOMPARE(FPlanta->Consultar("SELECT situacao FROM verto_pcp.item_tabela_pcp")["situacao"].toString(), QString("C"));
        const QString caixa = StringCaixa("12345", 2001, 2, "20500");
        QCOMPARE(ProcessarCaixa(t, caixa), QString("ERROR_0016: Item já concluído!"));
        QCOMPARE(Auditoria(caixa)["id_linha_producao"].toInt(), 2);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
    }

    // A NUL the equipment sent in an unused position is kept in the audit row, written out.
    void CaractereNulo_guardadoEscritoNaAuditoria()
    {
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        QString caixa = StringCaixa("12345", 1001, 2, "20500");
        // Index 21 is the 0 between R1 and the two digits of pieces, so product, pre-label, pieces
        // and weight all still read correctly and the box is stored.
        caixa[21] = QChar(0);
        QCOMPARE(ProcessarCaixa(t, caixa), QString());
        QString escrita = caixa;
        // The stored text has four visible characters in place of the NUL, so the audit row is
        // searched for with this form and not with the string that was sent.
        escrita.replace(QChar(0), "\\x00");
        QCOMPARE(Auditoria(escrita)["string_plc"].toString(), escrita);
    }

    // The lot parameter of the box before is not carried into a box whose item has none.
    void ParametroDeLote_naoPassaParaACaixaSeguinte()
    {
        FPlanta->Inserir("verto_pcp.parametro_lote", {{"id_parametro_lote", 7}, {"numero_lote", "15"}, {"operacao", "RP"}});
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"id_parametro_lote", 7}}, "id_item_tabela_pcp = 600");
        // The object is kept for both boxes on purpose; a new one for the second box could not
        // show a value left over from the first.
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        QCOMPARE(ProcessarCaixa(t, StringCaixa("12345", 1001, 2, "20500")), QString());
        QCOMPARE(t.caixa.operacao_lote, QString("RP"));
        // A default QVariant writes NULL, taking the parameter off the item between the two boxes.
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"id_parametro_lote", QVariant()}}, "id_item_tabela_pcp = 600");
        QCOMPARE(ProcessarCaixa(t, StringCaixa("12345", 1002, 2, "20500")), QString());
        QCOMPARE(t.caixa.operacao_lote, QString());
        QCOMPARE(t.caixa.numero_lote, QString());
        const QList<QVariantMap> entradas = FPlanta->ConsultarTodas(
            "SELECT id_parametro_lote FROM verto_pcp.lote_entrada ORDER BY id_lote_entrada");
        QCOMPARE(entradas.size(), 2);
        QCOMPARE(entradas[0]["id_parametro_lote"].toInt(), 7);
        QCOMPARE(entradas[1]["id_parametro_lote"].toInt(), 0);
    }

    // The failure is set at the audit row of success, which comes after the lot entry, so the
    // entry has to be undone with it. What remains is one audit row without an entry, and the same
    // box must then pass: a leftover link to the pre-label would refuse it as already used.
    void FalhaDepoisDoLoteEntrada_naoDeixaNadaDaCaixa()
    {
        TRegistroTeste t(FJanela, TPlantaTeste::Conexao);
        FPlanta->FalharAuditoriaDeSucesso(true);
        const QString caixa = StringCaixa("12345", 1003, 2, "20500");
        QVERIFY(ProcessarCaixa(t, caixa).startsWith("excecao"));
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 1);
        QVERIFY(Auditoria(caixa)["id_lote_entrada"].isNull());
        FPlanta->FalharAuditoriaDeSucesso(false);
        QCOMPARE(ProcessarCaixa(t, caixa), QString());
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
    }

    // Passing the used-box check is not enough to store a box: of two stations that both passed
    // it, one must store and the other must still get ERROR_0005 when it comes to storing.
    void MesmaCaixaEmDuasEstacoes_gravaUmaSo()
    {
        std::atomic<int> chegadas = 0;
        QStringList resultados;
        QMutex trava;
        // Both stations pass the used-box check before either stores the box.
        QVERIFY(ExecutarEstacoes(2, [&](const QString& conexao, int) {
            // The counter is shared by both windows, and each waits at this log text for 2
            // arrivals. The text must match the one the registration logs, or the stations would
            // not be held together.
            TJanelaEmPasso janela("Inicio procedure BuscaProduto", chegadas, 2);
            FPlanta->PrepararJanela(janela);
            TRegistroTeste t(janela, conexao);
            const QString r = ProcessarCaixa(t, StringCaixa("12345", 1004, 2, "20500"));
            // Taken only after the box is processed: the lock guards the list, and holding it
            // earlier would make the stations run one after the other.
            QMutexLocker l(&trava);
            resultados.append(r);
        }));
        // Either station may win, so the results come in no fixed order; sorting puts the empty
        // string of the stored box first.
        resultados.sort();
        QCOMPARE(resultados, QStringList({QString(), "ERROR_0005: Código com etiqueta de caixa gerada (Caixa já utilizada)"}));
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica", "id_lote_entrada IS NOT NULL"), 1);
    }

    // Two lines store boxes of the same order item at once: the item's progress counts every box
    // and its weight, and follows entries removed or changed by anyone.
    void DuasEstacoesMesmoItem_progressoConta()
    {
        constexpr int Caixas = 8;
        // Creates 1101 to 1116, one pre-label for each of the 16 boxes, so no box is refused as
        // already used.
        for (int id = 1101; id <= 1100 + 2 * Caixas; ++id)
            FPlanta->Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", id}, {"id_linha_producao", 1}, {"amostra", "N"}});
        QStringList falhas;
        QMutex trava;
        QVERIFY(ExecutarEstacoes(2, [&](const QString& conexao, int estacao) {
            TJanelaTeste janela;
            FPlanta->PrepararJanela(janela);
            TRegistroTeste t(janela, conexao);
            for (int i = 0; i < Caixas; ++i) {
                // Station 1 takes the odd numbers 1101 to 1115 and station 2 the even ones 1102 to
                // 1116, so the two never share a pre-label and compete only for the item's
                // progress.
                const QString r = ProcessarCaixa(t, StringCaixa("12345", 1100 + estacao + 2 * i, 2, "20500"));
                if (!r.isEmpty()) {
                    // Errors are gathered and compared after both stations end, because a failed
                    // QCOMPARE in here would return from the lambda and not from the test.
                    QMutexLocker l(&trava);
                    falhas.append(r);
                }
            }
        }));
        QCOMPARE(falhas, QStringList());
        // Queries again at each call, so the checks after the changes below see the new figures.
        const auto progresso = [&] {
            return FPlanta->Consultar("SELECT quantidade, peso FROM verto_pcp.progresso_item WHERE id_item_tabela_pcp = 600");
        };
        QCOMPARE(progresso()["quantidade"].toInt(), 2 * Caixas);
        // 16 boxes of 20 kg net make 320 kg; an update lost between the stations would show as a
        // lower figure.
        QCOMPARE(progresso()["peso"].toDouble(), 2 * Caixas * 20.0);
        const QString primeira = FPlanta->Consultar("SELECT MIN(id_lote_entrada) AS id FROM verto_pcp.lote_entrada")["id"].toString();
        // The entry is deleted and the next one changed directly in the table, not through the
        // registration, and the progress must follow all the same.
        FPlanta->Apagar("verto_pcp.lote_entrada", "id_lote_entrada = " + primeira);
        FPlanta->Atualizar("verto_pcp.lote_entrada", {{"peso", 25}}, "id_lote_entrada = (SELECT MAX(id_lote_entrada) FROM verto_pcp.lote_entrada)");
        QCOMPARE(progresso()["quantidade"].toInt(), 2 * Caixas - 1);
        // 15 boxes of 20 kg are 300 kg, and the last one raised from 20 to 25 kg makes 305.
        QCOMPARE(progresso()["peso"].toDouble(), (2 * Caixas - 1) * 20.0 + 5);
    }

private:
    // Applies the named changes in the order given, so names can be combined. They are written to
    // the database, except asuan, which sets the line data of FJanela and so reaches only
    // registrations made on that window. A name that matches no branch changes nothing.
    void Preparar(const QStringList& preparos)
    {
        for (const QString& p : preparos) {
            if (p == "usada")
                FPlanta->Inserir("verto_pcp.producao_automatica", {{"id_producao_automatica", 900}, {"id_pre_etiqueta", 1001}, {"id_lote_entrada", 77}, {"mensagem_erro", Ok}});
            else if (p == "sem_ordem")
                FPlanta->Inserir("verto_ven.produto", {{"sequencial_produto", 101}, {"codigo_produto", "777"}, {"descricao", "SEM OP"}, {"id_linha", 2}, {"id_material", 40}, {"peso_bruto", 20}});
            else if (p == "asuan")
                FJanela.linha.fornecedorEsteiraAutomat = "Asuan";
            else if (p == "minimo")
                FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"qtd_minima_pecas", 5}}, "id_item_tabela_pcp = 600");
            else if (p == "minimo_1")
                FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"qtd_minima_pecas", 1}}, "id_item_tabela_pcp = 600");
            else if (p == "sem_limite_pecas")
                FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"qtd_minima_pecas", QVariant()}, {"qtd_maxima_pecas", QVariant()}}, "id_item_tabela_pcp = 600");
            else if (p == "maximo")
                FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"qtd_maxima_pecas", 1}}, "id_item_tabela_pcp = 600");
            else if (p == "inativa")
                FPlanta->Atualizar("verto_pcp.linha_producao", {{"ativa", 0}}, "id_linha_producao = 1");
            else if (p == "padrao")
                FPlanta->Atualizar("verto_ven.produto", {{"permite_peso_padrao", 1}, {"tipo_peso_padrao", "V"}, {"peso_liquido", 10}, {"variacao_peso_padrao_minimo", 0.5}, {"variacao_peso_padrao_maximo", 0.3}}, "sequencial_produto = 100");
            else if (p == "rastreio")
                PrepararRastreio();
            else if (p == "sem_detalhes")
                FPlanta->Atualizar("verto_ven.produto", {{"id_material", 999}}, "sequencial_produto = 100");
            else if (p == "sem_numero") {
                // With imprime_empresa on, the letter in codigo_fabrica makes the box number
                // impossible to generate; the plain plant gives eight digits.
                FPlanta->Atualizar("verto_pcp.parametro_numero_etiqueta", {{"imprime_empresa", 1}}, "codigo_empresa = 10");
                FPlanta->Atualizar("verto_pcp.linha_producao", {{"codigo_fabrica", "X"}}, "id_linha_producao = 1");
            } else if (p == "amostra")
                FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"amostra", "S"}}, "id_pre_etiqueta = 1001");
        }
    }

    // The order's pieces are traced: a sales order whose destination controls pieces.
    void PrepararRastreio()
    {
        // The rows form a chain: order 500 points to the sales order, which points to the
        // destination with piece control. Each is written before the one that refers to it. No
        // weighings are added, so a test that wants boxes accepted must insert its own.
        FPlanta->Inserir("verto_pec.destino_abate", {{"id_destino_abate", 1}, {"descricao", "UE"}, {"utiliza_controle_peca", 1}, {"modelo_rastreabilidade", "N"}});
        FPlanta->Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", 1}, {"codigo_empresa", 10}, {"id_destino_abate", 1}});
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"id_ordem_venda", 1}}, "id_tabela_pcp = 500");
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"fator_rastreabilidade_desossa", 1}}, "id_item_tabela_pcp = 600");
        // The line has a switch of its own that turns piece control off; it must be 0 for the
        // destination's setting to count.
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"desativar_controle_pc_produz", 0}}, "id_linha_producao = 1");
    }
};

// Supplies main with a Qt application and runs the private slots. The moc file has to be included
// after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TTesteRegistroCaixa)
#include "teste_registro_caixa.moc"
