// Boxes of an order whose sales order goes to an export destination that separates lots: the
// lot of the day and its sequence, keeping or replacing the current lot, samples, a lot filled by
// two orders, the order's weight control, the lot view, what stays when a box fails, and two
// stations deciding lots at the same time.
#include "comandos_estacao.h"
#include "consultas_servidor.h"
#include "planta_teste.h"
#include "query.h"

#include <QLocale>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>

namespace {

// These texts are compared whole, both with what Caixa returns and with the message in the audit
// row. An empty result from Caixa means that the box was accepted.
const QString ErroAmostra = "ERROR_0020: Caixa selecionada para amostra.";
const QString PesoDaOrdem = "ERROR_0021: Esta O.P já atingiu a quantidade de peso programada para este produto!";
const QString AmostraNaoColetada = "ERROR_0018: Coleta de amostra não realizada!";
constexpr int Destino = 7;
constexpr int OrdemVenda = 70;
// The number also appears inside the ERROR_0022 text expected by ControlePorOrdem, so the two
// change together.
constexpr int OutraOrdem = 501;
// Every box weighs 20.5 kg gross and 20 kg net.
constexpr double PesoCaixa = 20;

// The box of PREETIQUETA: 20.5 kg gross, 2 pieces.
QString CaixaExportacao(qint64 preEtiqueta)
{
    // The weight goes as text in grams: 20500 g less the 0.5 kg tare leaves the 20 kg of
    // PesoCaixa.
    return StringCaixa(TPlantaTeste::CodigoProduto, preEtiqueta, 2, "20500");
}

// A lot of today already holding CAIXAS boxes of the order, the latest MINUTOS ago.
struct TLoteExistente {
    // Several tests find this lot with the literal conditions "id_lote_separacao = 900" and "<>
    // 900", so a different default would make them look at the wrong row.
    int id = 900;
    // A lot opened after this one on the same day is expected to get sequence 5.
    int sequencia = 4;
    double limite = 1000;
    double produzido = -1;      // the boxes' weight when negative
    int caixas = 5;
    int automaticas = 0;        // of them, samples chosen automatically
    int totalAmostras = 0;
    int minutos = 0;
    int ordem = TPlantaTeste::Ordem;
    // The boxes take consecutive ids from here. Those of the second order start at 6001, which
    // keeps the two groups apart, and ControlePorOrdem marks 5001 by its number.
    int primeiraPreEtiqueta = 5001;
};

} // namespace

// Each test prepares rows through FPlanta, passes boxes through FRegistro as a station would, and
// then reads the tables again. QtTest calls init and cleanup around each data row, so a case
// starts from a new plant with no separation lot in it.
class TTesteSeparacaoLote : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    // Lives as long as the test object, unlike the other two members, so init has to empty its log
    // for each case.
    TJanelaTeste FJanela;
    std::unique_ptr<TRegistroTeste> FRegistro;

    // Returns the refusal text, or an empty string for an accepted box. The tests pass pre-labels
    // 1001 and 1002 without creating them, as the plant brings them, while the test with two
    // stations creates its own.
    QString Caixa(qint64 preEtiqueta) { return ProcessarCaixa(*FRegistro, CaixaExportacao(preEtiqueta)); }

    // Changes just the columns given. The others keep the values from init: separation on,
    // sampling off and 1000 kg a lot.
    void AjustarDestino(const QVariantMap& valores)
    {
        FPlanta->Atualizar("verto_pec.destino_abate", valores, "id_destino_abate = " + QString::number(Destino));
    }

    // Both ends are included: 1101 to 1120 makes 20 pre-labels. They have no lot, order or weight
    // yet.
    void CriarPreEtiquetas(int primeira, int ultima)
    {
        for (int id = primeira; id <= ultima; ++id)
            FPlanta->Inserir("verto_pcp.pre_etiqueta", {{"id_pre_etiqueta", id}, {"id_linha_producao", TPlantaTeste::Linha}, {"amostra", "N"}});
    }

    void CriarLote(const TLoteExistente& l)
    {
        // The lot's weight can be set apart from its boxes. Left negative, 5 boxes give 100 kg;
        // set to 249, the lot stands just below a sampling mark while the average box remains 20
        // kg.
        FPlanta->Inserir("verto_pcp.lote_separacao",
                         {{"id_lote_separacao", l.id}, {"codigo_empresa", TPlantaTeste::Empresa}, {"data_lote", FPlanta->Hoje()},
                          {"sequencial_produto", TPlantaTeste::SequencialProduto}, {"sequencia_lote", l.sequencia},
                          {"peso_limite_lote", l.limite}, {"peso_produzido", l.produzido < 0 ? l.caixas * PesoCaixa : l.produzido},
                          {"total_amostras", l.totalAmostras}, {"situacao", "A"}});
        AcrescentarAoLote(l, l.ordem, l.primeiraPreEtiqueta, 1, l.caixas, l.automaticas, l.minutos);
    }

    // CAIXAS boxes of ORDEM in the lot L from pre-label PRIMEIRA and sequence SEQUENCIA, MINUTOS
    // ago, the first AUTOMATICAS of them samples chosen automatically.
    void AcrescentarAoLote(const TLoteExistente& l, int ordem, int primeira, int sequencia, int caixas,
                           int automaticas, int minutos)
    {
        // Counted back from the database clock, not the clock of the test machine: 120 minutes ago
        // is 7200 seconds less. All boxes of one call share this time, so it is also the time of
        // the latest one.
        const QDateTime criacao = DataServidor(TPlantaTeste::Conexao).addSecs(-60 * minutos);
        for (int i = 0; i < caixas; ++i) {
            // The samples come first: with 2 automatic ones among 5 boxes, the first two are
            // marked in both sample columns. With 0 boxes the loop adds nothing and the lot stays
            // empty.
            const bool amostra = i < automaticas;
            FPlanta->Inserir("verto_pcp.pre_etiqueta",
                             {{"id_pre_etiqueta", primeira + i}, {"id_linha_producao", TPlantaTeste::Linha},
                              {"id_tabela_pcp", ordem}, {"id_lote_separacao", l.id}, {"sequencia_etiqueta", sequencia + i},
                              {"peso_liquido", PesoCaixa}, {"tara", 0.5}, {"pecas", 2}, {"amostra", amostra ? "S" : "N"},
                              {"amostra_automatica", amostra ? 1 : 0}, {"data_criacao", criacao}});
        }
    }

    // The current lot (sequence 4, id 900) holds the boxes CAIXASORDEM of the box's order, then
    // CAIXASOUTRA of another order of the destination, each as (boxes, of them automatic samples
    // taken first, minutes ago); its weight is PRODUZIDO kg (the boxes' when negative).
    TLoteExistente CriarLoteDeDuasOrdens(double limite, double produzido, int totalAmostras,
                                         QList<int> caixasOrdem, QList<int> caixasOutra)
    {
        // The other order and its item are created before any box refers to it.
        CriarOutraOrdem();
        TLoteExistente l;
        l.limite = limite;
        l.caixas = caixasOrdem[0];
        l.automaticas = caixasOrdem[1];
        l.minutos = caixasOrdem[2];
        // The weight covers both orders: 3 boxes and 2 boxes without a given weight make 100 kg.
        l.produzido = produzido < 0 ? (caixasOrdem[0] + caixasOutra[0]) * PesoCaixa : produzido;
        l.totalAmostras = totalAmostras;
        CriarLote(l);
        // The labels go on where the first order stopped, so after 3 boxes the other order starts
        // at sequence 4 and the lot has no repeated number.
        AcrescentarAoLote(l, OutraOrdem, 6001, l.caixas + 1, caixasOutra[0], caixasOutra[1], caixasOutra[2]);
        return l;
    }

    void CriarOutraOrdem()
    {
        // Sharing the sales order with the box's order is what gives both the same destination.
        // The item below asks for 100 units, which at 20 kg a unit is 2000 kg.
        FPlanta->Inserir("verto_pcp.tabela_pcp",
                         {{"id_tabela_pcp", OutraOrdem}, {"codigo_empresa", TPlantaTeste::Empresa},
                          {"id_linha_producao", TPlantaTeste::Linha}, {"descricao", "OP ANTERIOR"},
                          {"data_programacao", FPlanta->Hoje()}, {"prioridade", 2}, {"situacao", "A"},
                          {"origem", "P"}, {"operacao", "P"}, {"id_ordem_venda", OrdemVenda}});
        FPlanta->Inserir("verto_pcp.item_tabela_pcp",
                         {{"id_item_tabela_pcp", 601}, {"id_tabela_pcp", OutraOrdem},
                          {"sequencial_produto", TPlantaTeste::SequencialProduto}, {"situacao", "A"},
                          {"quantidade_produzir", 100}, {"tipo_unidade_medida", "U"}});
    }

    QVariantMap PreEtiqueta(qint64 id)
    {
        return FPlanta->Consultar("SELECT * FROM verto_pcp.pre_etiqueta WHERE id_pre_etiqueta = " + QString::number(id));
    }

    // The condition is put into the SQL as it is, and should pick out a single lot, since the
    // result holds one row.
    QVariantMap Lote(const QString& condicao)
    {
        return FPlanta->Consultar("SELECT * FROM verto_pcp.lote_separacao WHERE " + condicao);
    }

    int Auditorias(qint64 preEtiqueta, const QString& mensagem)
    {
        // The message is placed between quotes in the SQL, so this works for texts without an
        // apostrophe.
        return FPlanta->Contar("verto_pcp.producao_automatica", QString("id_pre_etiqueta = %1 AND mensagem_erro = '%2'")
                                                                     .arg(preEtiqueta).arg(mensagem));
    }

    // A sample: marked on its pre-label, refused with its one audit row, not stored.
    void ConferirAmostra(qint64 preEtiqueta)
    {
        // A failed comparison in here returns from this helper alone. The calling test goes on,
        // though QtTest has already recorded the failure.
        const QVariantMap pe = PreEtiqueta(preEtiqueta);
        QCOMPARE(pe["amostra"].toString(), QString("S"));
        QCOMPARE(pe["amostra_automatica"].toInt(), 1);
        QCOMPARE(pe["user_separacao_amostra"].toString(), FPlanta->Usuario());
        QVERIFY(!pe["data_separacao_amostra"].isNull());
        QCOMPARE(Auditorias(preEtiqueta, ErroAmostra), 1);
        // Counting the audit rows without the message shows that the sample did not get a success
        // row besides its refusal.
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica", "id_pre_etiqueta = " + QString::number(preEtiqueta)), 1);
        // This counts the whole table, so the helper has to be called before the test stores any
        // other box.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
    }

private slots:
    void init()
    {
        FPlanta = std::make_unique<TPlantaTeste>();
        FJanela.log.clear();
        FPlanta->PrepararJanela(FJanela);
        // The starting destination has no sampling at all, so a test switches on just the part it
        // is about. The stop time is given in days: the tests that need one hour write 1.0 / 24.
        FPlanta->Inserir("verto_pec.destino_abate",
                         {{"id_destino_abate", Destino}, {"descricao", "EXPORTACAO EUA"}, {"sigla", "EUA"},
                          {"utiliza_separacao_lote", 1}, {"controle_lote_por_op", 0}, {"qtde_maxima_kg_lote", 1000},
                          {"tempo_parada_lote", 1}, {"utiliza_coleta_lote", 0}, {"coleta_primeira_caixa_lote", 0},
                          {"coleta_ultima_caixa_lote", 0}, {"coleta_aleatoria_caixa_lote", 0}, {"qtde_caixa_coleta_lote", 0}});
        FPlanta->Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", OrdemVenda}, {"codigo_empresa", TPlantaTeste::Empresa}, {"id_destino_abate", Destino}});
        // The lot step reaches the destination through the order's sales order. Without this link
        // the box is handled as one without lot separation, which SemSeparacao_naoTocaAPreEtiqueta
        // relies on.
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"id_ordem_venda", OrdemVenda}}, "id_tabela_pcp = 500");
        FRegistro = std::make_unique<TRegistroTeste>(FJanela, TPlantaTeste::Conexao);
    }

    void cleanup()
    {
        // The register works on the plant's connection, so it goes before the plant does.
        FRegistro.reset();
        FPlanta.reset();
        // ControlePorOrdem sets a Brazilian default locale, which would otherwise stay on for the
        // tests after it.
        QLocale::setDefault(QLocale::system());
    }

    void PrimeiraCaixaDoDia_data()
    {
        QTest::addColumn<QList<int>>("lotesOutrosProdutos");
        QTest::addColumn<int>("lotesDeOntem");
        QTest::addColumn<int>("sequenciaLote");
        // The sequence runs over all products of the day: lots 1 and 2 of another product make the
        // next one 3. It starts over each day, so seven lots from yesterday still give 1.
        QTest::newRow("nenhum lote") << QList<int>{} << 0 << 1;
        QTest::newRow("depois dos lotes de outro produto") << QList<int>{1, 2} << 0 << 3;
        QTest::newRow("lotes de ontem não contam") << QList<int>{} << 7 << 1;
    }

    void PrimeiraCaixaDoDia()
    {
        QFETCH(QList<int>, lotesOutrosProdutos);
        QFETCH(int, lotesDeOntem);
        QFETCH(int, sequenciaLote);
        // The prepared lots get ids from 801 up, which lets the condition "id_lote_separacao <
        // 800" below find the lot opened by the box even where a sequence number is repeated.
        int id = 800;
        for (int sequencia : lotesOutrosProdutos)
            FPlanta->Inserir("verto_pcp.lote_separacao", {{"id_lote_separacao", ++id}, {"data_lote", FPlanta->Hoje()}, {"sequencial_produto", 999}, {"sequencia_lote", sequencia}});
        for (int sequencia = 1; sequencia <= lotesDeOntem; ++sequencia)
            FPlanta->Inserir("verto_pcp.lote_separacao", {{"id_lote_separacao", ++id}, {"data_lote", FPlanta->Hoje().addDays(-1)}, {"sequencial_produto", TPlantaTeste::SequencialProduto}, {"sequencia_lote", sequencia}});

        QCOMPARE(Caixa(1001), QString());

        const QVariantMap lote = Lote("id_lote_separacao < 800 AND sequencia_lote = " + QString::number(sequenciaLote));
        QVERIFY(!lote.isEmpty());
        QCOMPARE(TCampo("", lote["data_lote"]).AsDateTime(), FPlanta->Hoje());
        QCOMPARE(lote["codigo_empresa"].toInt(), TPlantaTeste::Empresa);
        QCOMPARE(lote["peso_limite_lote"].toDouble(), 1000.0);
        QCOMPARE(lote["peso_produzido"].toDouble(), PesoCaixa);
        QCOMPARE(lote["total_amostras"].toInt(), 0);
        QCOMPARE(lote["situacao"].toString(), QString("A"));
        const QVariantMap pe = PreEtiqueta(1001);
        QCOMPARE(pe["id_lote_separacao"].toLongLong(), lote["id_lote_separacao"].toLongLong());
        QCOMPARE(pe["sequencia_etiqueta"].toInt(), 1);
        QCOMPARE(pe["peso_liquido"].toDouble(), PesoCaixa);
        QCOMPARE(pe["tara"].toDouble(), 0.5);
        QCOMPARE(pe["pecas"].toInt(), 2);
        QCOMPARE(pe["id_tabela_pcp"].toInt(), TPlantaTeste::Ordem);
        QCOMPARE(pe["amostra"].toString(), QString("N"));
        // The creation time has to lie within ten minutes of the database clock, in either
        // direction, to allow for a slow run.
        QVERIFY(qAbs(TCampo("", pe["data_criacao"]).AsDateTime().secsTo(DataServidor(TPlantaTeste::Conexao))) < 600);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QVERIFY(FJanela.log.contains("Fim Processo se utiliza exportação EUA"));

        // The second box joins the same lot as number 2 and brings its weight to 40 kg, so the lot
        // is kept from one box to the next.
        QCOMPARE(Caixa(1002), QString());
        QCOMPARE(PreEtiqueta(1002)["id_lote_separacao"].toLongLong(), lote["id_lote_separacao"].toLongLong());
        QCOMPARE(PreEtiqueta(1002)["sequencia_etiqueta"].toInt(), 2);
        QCOMPARE(Lote("id_lote_separacao = " + lote["id_lote_separacao"].toString())["peso_produzido"].toDouble(), 2 * PesoCaixa);
    }

    // A destination without lot separation, or an order without a sales order, leaves the
    // pre-label as it was.
    void SemSeparacao_naoTocaAPreEtiqueta_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("destino sem separação") << "destino";
        QTest::newRow("ordem sem venda") << "venda";
    }

    void SemSeparacao_naoTocaAPreEtiqueta()
    {
        QFETCH(QString, caso);
        if (caso == "destino")
            AjustarDestino({{"utiliza_separacao_lote", 0}});
        else
            FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"id_ordem_venda", QVariant()}}, "id_tabela_pcp = 500");
        // The box itself is still accepted; just the lot step is passed over.
        QCOMPARE(Caixa(1001), QString());
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_separacao"), 0);
        QVERIFY(PreEtiqueta(1001)["id_lote_separacao"].isNull());
    }

    void PrimeiraCaixaAmostra_eDepoisVoltaSemColeta()
    {
        AjustarDestino({{"utiliza_coleta_lote", 1}, {"coleta_primeira_caixa_lote", 1}, {"qtde_caixa_coleta_lote", 2}});
        QCOMPARE(Caixa(1001), ErroAmostra);
        ConferirAmostra(1001);
        const QVariantMap lote = Lote("sequencia_lote = 1");
        // The planned samples are the first box plus the count of the destination: 1 + 0 + 2 = 3.
        QCOMPARE(lote["total_amostras"].toInt(), 3);
        QCOMPARE(PreEtiqueta(1001)["sequencia_etiqueta"].toInt(), 1);

        QCOMPARE(Caixa(1002), QString());
        QCOMPARE(PreEtiqueta(1002)["amostra"].toString(), QString("N"));
        QCOMPARE(PreEtiqueta(1002)["sequencia_etiqueta"].toInt(), 2);

        // The sample comes back to the scale without having been collected and is refused for
        // another reason. The lot keeps 40 kg and the label keeps number 1, so the second pass is
        // not counted again. Those 40 kg include the sample, although 1002 is the one box stored.
        QCOMPARE(Caixa(1001), AmostraNaoColetada);
        QCOMPARE(Lote("sequencia_lote = 1")["peso_produzido"].toDouble(), 2 * PesoCaixa);
        QCOMPARE(PreEtiqueta(1001)["sequencia_etiqueta"].toInt(), 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
    }

    // The current lot holds 5 boxes of 20 kg (the average box is 20 kg) and PRODUZIDO kg in all;
    // the box is sequence 6.
    void Amostra_data()
    {
        QTest::addColumn<QList<int>>("coleta");     // first, last, count, random
        QTest::addColumn<double>("limite");
        QTest::addColumn<double>("produzido");
        QTest::addColumn<int>("automaticas");
        QTest::addColumn<int>("quantidadeItem");    // units of 20 kg
        QTest::addColumn<bool>("amostra");

        // The planned samples are 1 + 1 + 3 = 5, and the parts are one fewer, 4. The next mark is
        // the size of a part times the samples already taken: 250 kg after one, 500 kg after two.
        // It is compared with the lot's weight before this box.
        const QList<int> aleatoria{1, 1, 3, 1};    // four parts: a sample every 250 kg of 1000
        QTest::newRow("aleatória: 249 kg antes da marca de 250") << aleatoria << 1000.0 << 249.0 << 1 << 100 << false;
        QTest::newRow("aleatória: 250 kg alcança a marca") << aleatoria << 1000.0 << 250.0 << 1 << 100 << true;
        QTest::newRow("aleatória: com duas amostras a marca é 500") << aleatoria << 1000.0 << 499.0 << 2 << 100 << false;
        QTest::newRow("aleatória: 500 kg com duas amostras") << aleatoria << 1000.0 << 500.0 << 2 << 100 << true;
        // A quarter of 1002 is 250.5. Half rounds to the even number, 250, so a lot at 250 kg has
        // reached the mark; rounding up to 251 would give no sample.
        QTest::newRow("aleatória: marca 250,5 arredonda para 250") << aleatoria << 1002.0 << 250.0 << 1 << 100 << true;
        // Here the mark is exact, 1004 / 4 = 251, and the weight is the value that rounds: 250.5
        // becomes 250 and stays below it. Rounding up would make this box a sample.
        QTest::newRow("aleatória: peso 250,5 arredonda para 250") << aleatoria << 1004.0 << 250.5 << 1 << 100 << false;
        QTest::newRow("sem aleatória a caixa do meio é gravada") << QList<int>{1, 1, 3, 0} << 1000.0 << 250.0 << 1 << 100 << false;
        // The 980 kg in the lot plus an average box of 20 kg reach the 1000 kg limit, so this box
        // is taken as the last. At 960 kg the sum is 980 and it is not.
        QTest::newRow("última: a caixa média completa o lote") << QList<int>{0, 1, 0, 0} << 1000.0 << 980.0 << 0 << 100 << true;
        // The lot limit of 5000 kg is far off, but the order asks for 50 units of 20 kg, 1000 kg
        // in all, which 980 + 20 completes.
        QTest::newRow("última: a caixa média completa a ordem") << QList<int>{0, 1, 0, 0} << 5000.0 << 980.0 << 0 << 50 << true;
        QTest::newRow("última: ainda falta") << QList<int>{0, 1, 0, 0} << 1000.0 << 960.0 << 0 << 100 << false;
        // With a single planned sample there are zero parts to divide the limit by, so no random
        // mark exists and the box is stored.
        QTest::newRow("uma só amostra, sem partes para a aleatória") << QList<int>{1, 0, 0, 1} << 1000.0 << 500.0 << 1 << 100 << false;
    }

    void Amostra()
    {
        QFETCH(QList<int>, coleta);
        QFETCH(double, limite);
        QFETCH(double, produzido);
        QFETCH(int, automaticas);
        QFETCH(int, quantidadeItem);
        QFETCH(bool, amostra);
        AjustarDestino({{"utiliza_coleta_lote", 1}, {"coleta_primeira_caixa_lote", coleta[0]}, {"coleta_ultima_caixa_lote", coleta[1]},
                        {"qtde_caixa_coleta_lote", coleta[2]}, {"coleta_aleatoria_caixa_lote", coleta[3]}});
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"quantidade_produzir", quantidadeItem}}, "id_item_tabela_pcp = 600");
        TLoteExistente l;
        l.limite = limite;
        l.produzido = produzido;
        l.automaticas = automaticas;
        // The random setting, the fourth number, is a switch and not a quantity, so it stays out
        // of the total.
        l.totalAmostras = coleta[0] + coleta[1] + coleta[2];
        CriarLote(l);

        QCOMPARE(Caixa(1001), amostra ? ErroAmostra : QString());
        if (amostra)
            ConferirAmostra(1001);
        else
            QCOMPARE(PreEtiqueta(1001)["amostra"].toString(), QString("N"));
        // A sample takes its place in the lot like a stored box: it gets sequence 6 and adds its
        // 20 kg. These checks therefore hold for both outcomes.
        QCOMPARE(PreEtiqueta(1001)["id_lote_separacao"].toInt(), l.id);
        QCOMPARE(PreEtiqueta(1001)["sequencia_etiqueta"].toInt(), 6);
        QCOMPARE(Lote("id_lote_separacao = 900")["peso_produzido"].toDouble(), produzido + PesoCaixa);
    }

    // The current lot (sequence 4) holds 5 boxes of 20 kg of the order, the latest MINUTOS ago.
    void MantemOuAbreLote_data()
    {
        QTest::addColumn<double>("limite");
        QTest::addColumn<int>("amostras");          // samples taken of the lot
        QTest::addColumn<int>("totalAmostras");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("situacaoAtual");

        QTest::newRow("cabe no lote") << 1000.0 << 0 << 0 << 0 << false << "A";
        // The lot goes from 100 to 120 kg, within 130, but one more average box would make 140. It
        // takes this box and closes with it.
        QTest::newRow("cabe, e a caixa média seguinte não: fecha") << 130.0 << 0 << 0 << 0 << false << "F";
        // Here 100 + 20 already passes 110, so the box goes to a new lot and the full one is
        // closed.
        QTest::newRow("cheio abre outro") << 110.0 << 0 << 0 << 0 << true << "F";
        // Same weights as the case above, but one of the two planned samples is still to be taken,
        // which keeps the lot receiving boxes past its limit.
        QTest::newRow("fechado, com amostras por tirar, ainda recebe") << 110.0 << 1 << 2 << 0 << false << "F";
        // The latest box is 120 minutes old and the test allows 60, so the lot is closed although
        // it has plenty of room.
        QTest::newRow("tempo de parada vencido") << 1000.0 << 0 << 0 << 120 << true << "F";
        QTest::newRow("dentro do tempo de parada") << 1000.0 << 0 << 0 << 30 << false << "A";
    }

    void MantemOuAbreLote()
    {
        QFETCH(double, limite);
        QFETCH(int, amostras);
        QFETCH(int, totalAmostras);
        QFETCH(int, minutos);
        QFETCH(bool, novo);
        QFETCH(QString, situacaoAtual);
        // One day divided by 24 is one hour, which falls between the 30 and 120 minutes of the
        // cases.
        AjustarDestino({{"tempo_parada_lote", 1.0 / 24}});
        TLoteExistente l;
        l.limite = limite;
        l.automaticas = amostras;
        l.totalAmostras = totalAmostras;
        l.minutos = minutos;
        CriarLote(l);

        QCOMPARE(Caixa(1001), QString());
        const QVariantMap atual = Lote("id_lote_separacao = 900");
        QCOMPARE(atual["situacao"].toString(), situacaoAtual);
        const QVariantMap pe = PreEtiqueta(1001);
        if (!novo) {
            QCOMPARE(pe["id_lote_separacao"].toInt(), 900);
            QCOMPARE(pe["sequencia_etiqueta"].toInt(), 6);
            QCOMPARE(atual["peso_produzido"].toDouble(), 6 * PesoCaixa);
            QCOMPARE(FPlanta->Contar("verto_pcp.lote_separacao"), 1);
            // The checks from here on are about the newly opened lot, which does not exist when
            // the current one was kept.
            return;
        }
        const QVariantMap lote = Lote("id_lote_separacao <> 900");
        QCOMPARE(lote["sequencia_lote"].toInt(), 5);
        QCOMPARE(lote["peso_produzido"].toDouble(), PesoCaixa);
        // The new lot takes its limit from the destination, 1000 kg, and not from the lot it
        // follows, which has 110 in one of the cases.
        QCOMPARE(lote["peso_limite_lote"].toDouble(), 1000.0);
        QCOMPARE(lote["situacao"].toString(), QString("A"));
        QCOMPARE(pe["id_lote_separacao"].toLongLong(), lote["id_lote_separacao"].toLongLong());
        QCOMPARE(pe["sequencia_etiqueta"].toInt(), 1);
        // The box that opened the new lot must not have added its weight to the old one.
        QCOMPARE(atual["peso_produzido"].toDouble(), 5 * PesoCaixa);
    }

    // Another order of the destination (another line's) put boxes in the current lot: the lot's
    // weight, latest box and label sequence are over the boxes of both orders.
    void LoteDeDuasOrdens_decidePorTodasAsCaixas_data()
    {
        QTest::addColumn<double>("limite");
        QTest::addColumn<QList<int>>("caixasOrdem");    // boxes, samples, minutes ago
        QTest::addColumn<QList<int>>("caixasOutra");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<QString>("situacaoAtual");

        // The box's own order has nothing in the lot yet. Its label is still number 6, after the
        // five of the other order, and not 1.
        QTest::newRow("a outra ordem abriu o lote: a caixa segue a sequência dele")
            << 1000.0 << QList<int>{0, 0, 0} << QList<int>{5, 0, 0} << false << "A";
        // The lot holds 3 + 2 boxes, 100 kg, and a further 20 kg would pass 110. Counted by the
        // box's own order alone it would be 60 + 20 and would seem to fit.
        QTest::newRow("o peso do lote conta as caixas das duas ordens")
            << 110.0 << QList<int>{3, 0, 0} << QList<int>{2, 0, 0} << true << "F";
        // Four boxes make 80 kg; this one brings 100, within 110, and an average box after it
        // would make 120, so the lot closes.
        QTest::newRow("cabe, e a caixa média seguinte não cabe no lote: fecha")
            << 110.0 << QList<int>{2, 0, 0} << QList<int>{2, 0, 0} << false << "F";
        // The stop time runs from the latest box of either order. The recent boxes of the other
        // order keep the lot open here, and in the next case both orders are two hours old.
        QTest::newRow("a ordem parada há duas horas, o lote não")
            << 1000.0 << QList<int>{3, 0, 120} << QList<int>{2, 0, 0} << false << "A";
        QTest::newRow("o lote parado há duas horas")
            << 1000.0 << QList<int>{3, 0, 120} << QList<int>{2, 0, 120} << true << "F";
    }

    void LoteDeDuasOrdens_decidePorTodasAsCaixas()
    {
        QFETCH(double, limite);
        QFETCH(QList<int>, caixasOrdem);
        QFETCH(QList<int>, caixasOutra);
        QFETCH(bool, novo);
        QFETCH(QString, situacaoAtual);
        AjustarDestino({{"tempo_parada_lote", 1.0 / 24}});
        // The negative weight asks for the sum of the boxes, and with 0 planned samples nothing
        // but weight and time decides.
        const TLoteExistente l = CriarLoteDeDuasOrdens(limite, -1, 0, caixasOrdem, caixasOutra);
        const int caixas = caixasOrdem[0] + caixasOutra[0];

        QCOMPARE(Caixa(1001), QString());
        const QVariantMap atual = Lote("id_lote_separacao = 900");
        QCOMPARE(atual["situacao"].toString(), situacaoAtual);
        const QVariantMap pe = PreEtiqueta(1001);
        if (!novo) {
            QCOMPARE(pe["id_lote_separacao"].toInt(), l.id);
            QCOMPARE(pe["sequencia_etiqueta"].toInt(), caixas + 1);
            QCOMPARE(atual["peso_produzido"].toDouble(), (caixas + 1) * PesoCaixa);
            QCOMPARE(FPlanta->Contar("verto_pcp.lote_separacao"), 1);
            return;
        }
        const QVariantMap lote = Lote("id_lote_separacao <> 900");
        QCOMPARE(lote["sequencia_lote"].toInt(), 5);
        QCOMPARE(pe["id_lote_separacao"].toLongLong(), lote["id_lote_separacao"].toLongLong());
        QCOMPARE(pe["sequencia_etiqueta"].toInt(), 1);
        QCOMPARE(atual["peso_produzido"].toDouble(), caixas * PesoCaixa);
    }

    // Samples are the lot's, whichever order's boxes were taken: 5 boxes of 20 kg are in the
    // current lot, some of each order.
    void LoteDeDuasOrdens_amostrasDoLote_data()
    {
        QTest::addColumn<QList<int>>("coleta");         // first, last, count, random
        QTest::addColumn<double>("limite");
        QTest::addColumn<double>("produzido");
        QTest::addColumn<QList<int>>("caixasOrdem");    // boxes, samples, minutes ago
        QTest::addColumn<QList<int>>("caixasOutra");
        QTest::addColumn<bool>("novo");
        QTest::addColumn<bool>("amostra");

        // Two samples are planned, so there is one part: the mark after the first sample equals
        // the lot's whole limit.
        const QList<int> primeiraEUma{1, 0, 1, 1};      // the first box, and one at 1000 kg
        // This is the order's first box but the lot's sixth, so the rule for the first box does
        // not apply. One sample is taken, which puts the mark at 1000 kg, and the lot has 100.
        QTest::newRow("a primeira caixa da ordem no lote de outra não é amostra")
            << primeiraEUma << 1000.0 << 100.0 << QList<int>{0, 0, 0} << QList<int>{5, 1, 0} << false << false;
        // Each order gave one sample, so the mark is 500 kg and 250 does not reach it. Counting
        // the sample of the box's own order alone would put it at 250 and wrongly take this box.
        QTest::newRow("a marca aleatória conta as amostras das duas ordens")
            << QList<int>{1, 1, 3, 1} << 1000.0 << 250.0 << QList<int>{3, 1, 0} << QList<int>{2, 1, 0} << false << false;
        QTest::newRow("a última caixa do lote de duas ordens")
            << QList<int>{0, 1, 0, 0} << 1000.0 << 980.0 << QList<int>{2, 0, 0} << QList<int>{3, 0, 0} << false << true;
        // The lot has its 100 kg and both planned samples, so another is opened. The box is then
        // the first of the new lot, which is why it is a sample.
        QTest::newRow("cheio, com as amostras todas: abre outro")
            << primeiraEUma << 100.0 << -1.0 << QList<int>{2, 1, 0} << QList<int>{3, 1, 0} << true << true;
        // Three samples taken against two planned must also count as complete; a test for equality
        // would keep this full lot open.
        QTest::newRow("cheio, com mais amostras que as previstas: abre outro")
            << primeiraEUma << 100.0 << -1.0 << QList<int>{2, 1, 0} << QList<int>{3, 2, 0} << true << true;
        // One of two samples is missing, so the full lot stays in use. The mark is 100 kg and the
        // lot weighs 100, so this box becomes the missing sample.
        QTest::newRow("cheio, com amostras por tirar: recebe a que falta")
            << primeiraEUma << 100.0 << -1.0 << QList<int>{2, 1, 0} << QList<int>{3, 0, 0} << false << true;
    }

    void LoteDeDuasOrdens_amostrasDoLote()
    {
        QFETCH(QList<int>, coleta);
        QFETCH(double, limite);
        QFETCH(double, produzido);
        QFETCH(QList<int>, caixasOrdem);
        QFETCH(QList<int>, caixasOutra);
        QFETCH(bool, novo);
        QFETCH(bool, amostra);
        AjustarDestino({{"utiliza_coleta_lote", 1}, {"coleta_primeira_caixa_lote", coleta[0]}, {"coleta_ultima_caixa_lote", coleta[1]},
                        {"qtde_caixa_coleta_lote", coleta[2]}, {"coleta_aleatoria_caixa_lote", coleta[3]}});
        CriarLoteDeDuasOrdens(limite, produzido, coleta[0] + coleta[1] + coleta[2], caixasOrdem, caixasOutra);

        QCOMPARE(Caixa(1001), amostra ? ErroAmostra : QString());
        if (amostra)
            ConferirAmostra(1001);
        else
            QCOMPARE(PreEtiqueta(1001)["amostra"].toString(), QString("N"));
        const QVariantMap pe = PreEtiqueta(1001);
        QCOMPARE(pe["id_lote_separacao"].toInt() == 900, !novo);
        // The two orders hold 5 boxes between them in each case, so a box that stays in the lot is
        // number 6.
        QCOMPARE(pe["sequencia_etiqueta"].toInt(), novo ? 1 : 6);
    }

    // The order controls its lots: 3 of its boxes (60 kg) are in the current lot.
    void ControlePorOrdem_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("erro");
        // Three units of 20 kg allow 60 kg, which the three boxes already fill, so a fourth would
        // make 80.
        QTest::newRow("0021: a caixa passa a quantidade da ordem") << "quantidade" << PesoDaOrdem;
        // The order allows 2000 kg, but the destination's maximum is 70, and 60 + 20 passes it.
        QTest::newRow("0021: a caixa passa o que resta ao destino") << "restante" << PesoDaOrdem;
        // The amount in the message is what the destination's maximum leaves: 1500 kg less the two
        // boxes of the other order, 40 kg, is 1460. The order's own 2000 kg is the larger of the
        // two and does not set it.
        QTest::newRow("0022: outra ordem do destino por concluir")
            << "outra" << "ERROR_0022: Operação não permitida! A O.P ( 501 ), falta pesar 1.460,00 Kg, é necessário concluir a mesma!";
        QTest::newRow("outra ordem já concluída") << "outra concluida" << QString();
        QTest::newRow("outra ordem sem caixas") << "outra vazia" << QString();
    }

    void ControlePorOrdem()
    {
        QFETCH(QString, caso);
        QFETCH(QString, erro);
        // The amount in the ERROR_0022 text is written with a point for thousands and a comma for
        // decimals, as in 1.460,00, which depends on the default locale.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        AjustarDestino({{"controle_lote_por_op", 1}, {"qtde_maxima_kg_lote", caso == "restante" ? 70 : 1500}});
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"quantidade_produzir", caso == "quantidade" ? 3 : 100}}, "id_item_tabela_pcp = 600");
        TLoteExistente l;
        l.caixas = 3;
        // Well above any weight in these cases, so the refusal comes from the order control and
        // not from a full lot.
        l.limite = 2000;
        if (caso.startsWith("outra")) {
            CriarOutraOrdem();
            // The lot's boxes now belong to the other order, and the order of the box being
            // weighed has none in it.
            l.ordem = OutraOrdem;
            l.caixas = caso == "outra vazia" ? 0 : 2;
        }
        CriarLote(l);
        if (caso == "outra concluida")
            FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"ultima_etiqueta_lote", 1}}, "id_pre_etiqueta = 5001");

        QCOMPARE(Caixa(1001), erro);
        const QVariantMap pe = PreEtiqueta(1001);
        if (erro.isEmpty()) {
            QCOMPARE(pe["peso_liquido"].toDouble(), PesoCaixa);
            return;
        }
        // A refusal by weight control comes before the box enters a lot: the pre-label has neither
        // lot nor weight, the lot is unchanged and no new one exists. The audit row is the trace
        // that remains.
        QVERIFY(pe["id_lote_separacao"].isNull());
        QVERIFY(pe["peso_liquido"].isNull());
        QCOMPARE(Lote("id_lote_separacao = 900")["peso_produzido"].toDouble(), l.caixas * PesoCaixa);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_separacao"), 1);
        QCOMPARE(Auditorias(1001, erro), 1);
    }

    // Under lot control a new lot is limited to the order's quantity.
    void ControlePorOrdem_limiteDoNovoLote()
    {
        AjustarDestino({{"controle_lote_por_op", 1}});
        // With unit type P the quantity is itself in kilograms, so 40 means 40 kg and not 40 boxes
        // of 20. It is below the destination's 1000 kg and becomes the limit of the lot.
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"quantidade_produzir", 40}, {"tipo_unidade_medida", "P"}}, "id_item_tabela_pcp = 600");
        QCOMPARE(Caixa(1001), QString());
        QCOMPARE(Lote("sequencia_lote = 1")["peso_limite_lote"].toDouble(), 40.0);
    }

    void FalhaDepoisDoLote_naoDeixaNada_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("erro");
        QTest::newRow("número da caixa") << "numero" << "ERROR_0024: Não foi possível gerar o número da caixa";
        QTest::newRow("banco falha na auditoria") << "auditoria" << "excecao";
    }

    void FalhaDepoisDoLote_naoDeixaNada()
    {
        QFETCH(QString, caso);
        QFETCH(QString, erro);
        // Both cases fail after the lot has been decided. One gives the box number a factory code
        // that is a letter, the other makes the database reject the audit row of a successful box.
        if (caso == "numero") {
            FPlanta->Atualizar("verto_pcp.parametro_numero_etiqueta", {{"imprime_empresa", 1}}, "codigo_empresa = 10");
            FPlanta->Atualizar("verto_pcp.linha_producao", {{"codigo_fabrica", "X"}}, "id_linha_producao = 1");
        } else {
            FPlanta->FalharAuditoriaDeSucesso(true);
        }
        CriarLote({});
        // Just the beginning of the text is compared, as the rest of it is not laid down here.
        QVERIFY(Caixa(1001).startsWith(erro));
        // The box's lot changes are undone along with it: the lot still has its 100 kg, the
        // pre-label is free and nothing is stored, so the same box can be passed again.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_separacao"), 1);
        QCOMPARE(Lote("id_lote_separacao = 900")["peso_produzido"].toDouble(), 5 * PesoCaixa);
        QVERIFY(PreEtiqueta(1001)["id_lote_separacao"].isNull());
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
    }

    // The lot view of the order, as the lot step and the operators read it.
    void VistaDoLote()
    {
        AjustarDestino({{"utiliza_coleta_lote", 1}, {"coleta_primeira_caixa_lote", 1}, {"formatacao_lote", "AAAAMMDD/PRODUTO/SEQ"}});
        QCOMPARE(Caixa(1001), ErroAmostra);
        QCOMPARE(Caixa(1002), QString());
        TQuery q(TPlantaTeste::Conexao, Comandos::PreEtiqueta());
        q.ParamByName("SEQUENCIAL_PRODUTO").AsFloat(TPlantaTeste::SequencialProduto);
        // With 0 as pre-label the view lists both boxes of the order.
        q.ParamByName("ID_PRE_ETIQUETA").AsFloat(0);
        q.ParamByName("ID_TABELA_PCP").AsFloat(TPlantaTeste::Ordem);
        q.ParamByName("DATA_PRODUCAO").AsDateTime(FPlanta->Hoje());
        q.Open();
        QCOMPARE(q.RecordCount(), 2);
        // The latest box comes first, so the totals below are read from the row of 1002. They
        // cover the whole lot, including the sample 1001.
        QCOMPARE(q.FieldByName("id_pre_etiqueta").AsInteger(), 1002);
        QCOMPARE(q.FieldByName("TOTAL_PESO_LIQUIDO").AsFloat(), 2 * PesoCaixa);
        QCOMPARE(q.FieldByName("ULTIMA_SEQUENCIA").AsInteger(), 2);
        QCOMPARE(q.FieldByName("TOTAL_AMOSTRA_AUTOMATICA").AsInteger(), 1);
        QCOMPARE(q.FieldByName("MEDIA_PESO_LIQUIDO").AsFloat(), PesoCaixa);
        // The format of the destination is filled in with the day, the product code 12345 and the
        // lot sequence padded to three digits.
        QCOMPARE(q.FieldByName("ETIQUETA_LOTE").AsString(), FPlanta->Hoje().toString("yyyyMMdd") + "/12345/001");
        // The product code is padded to 9 digits and followed by the pre-label padded to 10:
        // 000012345 and 0000001002.
        QCOMPARE(q.FieldByName("ETIQUETA").AsString(), QString("0000123450000001002"));
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d$").match(q.FieldByName("HORA_CRIACAO").AsString()).hasMatch());
        QVERIFY(q.FieldByName("DESCRICAO_AMOSTRA").IsNull());
        q.Next();
        QCOMPARE(q.FieldByName("DESCRICAO_AMOSTRA").AsString(), QString("Pesagem Selecionada para Amostra"));
    }

    // Two stations register boxes of the same export product at the same moment, box by box.
    // Lots of 100 kg whose first box is the sample: every lot has its own sequence of the day,
    // one sample, pre-label sequences 1 to n, and no more than 100 kg.
    void DuasEstacoes_decidemOsLotesUmaDeCadaVez()
    {
        if (FPlanta->Banco().Driver() != TDriverBanco::PostgreSQL)
            QSKIP("On SQLite a box's transaction already holds the whole database.");
        // At 20 kg a box the limit allows five boxes to a lot, and the first box is the one
        // planned sample.
        AjustarDestino({{"qtde_maxima_kg_lote", 100}, {"utiliza_coleta_lote", 1}, {"coleta_primeira_caixa_lote", 1}});
        constexpr int Caixas = 20;
        CriarPreEtiquetas(1101, 1100 + Caixas);
        CriarPreEtiquetas(1201, 1200 + Caixas);
        // The register of the main thread is released first, since each station below builds its
        // own window and register on its own connection.
        FRegistro.reset();
        // Atomic because the windows of both stations, running at the same time, share this
        // counter.
        std::atomic<int> chegadas = 0;
        QStringList falhas;
        QMutex trava;
        QVERIFY(ExecutarEstacoes(2, [&](const QString& conexao, int estacao) {
            TJanelaEmPasso janela("Inicio Processo se utiliza exportação EUA", chegadas, 2);
            FPlanta->PrepararJanela(janela);
            TRegistroTeste t(janela, conexao);
            for (int i = 1; i <= Caixas; ++i) {
                // Stations count from 1, so the first box of station 1 is 1101 and that of station
                // 2 is 1201, matching the pre-labels created above.
                const QString r = ProcessarCaixa(t, CaixaExportacao(1000 + 100 * estacao + i));
                if (!r.isEmpty() && r != ErroAmostra) {
                    // Both stations may append at once, hence the lock. Failures are gathered and
                    // compared after the run because a QCOMPARE in the lambda would leave the
                    // lambda alone. A sample refusal is an expected result here.
                    QMutexLocker l(&trava);
                    falhas.append(r);
                }
            }
        }));
        QCOMPARE(falhas, QStringList());

        // Reads the totals kept on each lot beside the same figures worked out again from its
        // pre-labels, so that an update lost between the two stations shows up as a difference.
        const QList<QVariantMap> lotes = FPlanta->ConsultarTodas(
            "SELECT ls.id_lote_separacao, ls.sequencia_lote, ls.peso_produzido, ls.total_amostras,"
            "       (SELECT COUNT(*) FROM verto_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = ls.id_lote_separacao) AS caixas,"
            "       (SELECT SUM(pe.peso_liquido) FROM verto_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = ls.id_lote_separacao) AS peso,"
            "       (SELECT COUNT(*) FROM verto_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = ls.id_lote_separacao AND pe.amostra = 'S') AS amostras,"
            "       (SELECT COUNT(DISTINCT pe.sequencia_etiqueta) FROM verto_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = ls.id_lote_separacao) AS sequencias,"
            "       (SELECT MAX(pe.sequencia_etiqueta) FROM verto_pcp.pre_etiqueta pe WHERE pe.id_lote_separacao = ls.id_lote_separacao) AS ultima"
            "  FROM verto_pcp.lote_separacao ls ORDER BY ls.sequencia_lote");
        // The 40 boxes of both stations at five a lot fill exactly 8 lots. More lots would mean
        // that some were left part full.
        QCOMPARE(lotes.size(), 2 * Caixas / 5);
        int caixas = 0;
        for (int i = 0; i < lotes.size(); ++i) {
            const QVariantMap& lote = lotes[i];
            const QString nome = "lote " + lote["sequencia_lote"].toString();
            // The rows come sorted by sequence, so matching the position shows numbers 1 to 8 with
            // no gap and no repeat.
            QVERIFY2(lote["sequencia_lote"].toInt() == i + 1, qPrintable(nome));
            QVERIFY2(lote["amostras"].toInt() == 1, qPrintable(nome));
            QVERIFY2(lote["amostras"].toInt() <= lote["total_amostras"].toInt(), qPrintable(nome));
            QVERIFY2(lote["peso"].toDouble() <= 100, qPrintable(nome));
            QVERIFY2(lote["peso_produzido"].toDouble() == lote["peso"].toDouble(), qPrintable(nome));
            // As many different numbers as boxes, with the highest equal to the number of boxes,
            // leaves just 1 to n without gaps or repeats.
            QVERIFY2(lote["sequencias"].toInt() == lote["caixas"].toInt(), qPrintable(nome));
            QVERIFY2(lote["ultima"].toInt() == lote["caixas"].toInt(), qPrintable(nome));
            caixas += lote["caixas"].toInt();
        }
        QCOMPARE(caixas, 2 * Caixas);
        // The sample of each lot was refused, so 40 boxes less 8 samples leave 32 stored.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 2 * Caixas - lotes.size());
    }
};

QTEST_MAIN(TTesteSeparacaoLote)
#include "teste_separacao_lote.moc"
