// The packaging data step on the test plant, without a reading thread: production, slaughter and
// printed dates, validity, weight, piece and lot values of the chosen item, tare, piece control
// and label layout.
#include "consultas_servidor.h"
#include "dialeto.h"
#include "erro.h"
#include "planta_teste.h"
#include "comandos_estacao.h"
#include "dados_embalagem.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// These ids belong to rows that the tests insert themselves, so they have to differ from the ids
// of the rows the plant brings, such as the material's layout, which the layout test expects as
// 70. ITEM_INEXISTENTE must match no item at all.
constexpr int ORDEM_VENDA = 700;
constexpr int DESTINO_ORDEM_VENDA = 81;
constexpr int DESTINO_MERCADO_INTERNO = 82;
constexpr int LAYOUT_ITEM = 71;
constexpr int LAYOUT_REPROCESSO = 72;
constexpr int PARAMETRO_LOTE = 90;
constexpr int ITEM_INEXISTENTE = 999;

// How the product details are open for a test.
enum class TDetalhes { ComItem, SemItem, SemLinha, Fechados };

// The four condition helpers build the WHERE text for TPlantaTeste::Atualizar from the plant's own
// ids, so an update touches the row the test reads back and no other.
QString CondicaoEmpresa()
{
    return QString("codigo_empresa = %1").arg(TPlantaTeste::Empresa);
}

QString CondicaoItem()
{
    return QString("id_item_tabela_pcp = %1").arg(TPlantaTeste::Item);
}

QString CondicaoOrdem()
{
    return QString("id_tabela_pcp = %1").arg(TPlantaTeste::Ordem);
}

QString CondicaoProduto()
{
    return QString("sequencial_produto = %1").arg(TPlantaTeste::SequencialProduto);
}

// "HH:MM" plus MINUTOS.
QString SomarMinutos(const QString& hora, int minutos)
{
    // QTime wraps at midnight, so "23:59" plus 2 gives "00:01", which compares as earlier than the
    // start. Callers must keep away from the end of the day.
    return QTime::fromString(hora, "HH:mm").addSecs(minutos * 60).toString("HH:mm");
}

// The packaging data step with the rows it reads, as the checks and the order choice leave them.
struct TEmbalagem {
    // Members are built in the order they are declared, not in the order of this list. dados has
    // to stay declared after parametros and the three queries, since it is constructed from them.
    // The queries are still closed here and are opened later by the test, because the parameters
    // and conditions differ from test to test.
    explicit TEmbalagem(const TJanelaEstacao& janela)
        : parametros(TPlantaTeste::Conexao, janela),
          Q_OrdemProducao(TPlantaTeste::Conexao, Comandos::OrdemProducao()),
          Q_DetalhesProduto(TPlantaTeste::Conexao, Comandos::DetalhesProduto()),
          Q_LinhaProducao(TPlantaTeste::Conexao, Comandos::LinhaProducao()),
          dados(TPlantaTeste::Conexao, parametros, Q_DetalhesProduto, Q_OrdemProducao, Q_LinhaProducao)
    {
    }

    TParametrosPlanta parametros;
    TQuery Q_OrdemProducao;
    TQuery Q_DetalhesProduto;
    TQuery Q_LinhaProducao;
    TDadosEmbalagem dados;
    // Starts with default values. A test presets the fields whose clearing or keeping it wants to
    // see.
    TCaixa caixa;
};

} // namespace

// Lets the enum travel through QTest::addColumn and QFETCH, which store values as QVariant. The
// macro specialises a Qt template, so it must stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TDetalhes)

class TTesteDadosEmbalagem : public QObject {
    Q_OBJECT

private:
    // Owned for the length of one data row: init creates it and cleanup destroys it.
    std::unique_ptr<TPlantaTeste> FPlanta;
    // Lives as long as the test object, unlike the plant, so init has to prepare it again for each
    // new plant.
    TJanelaTeste FJanela;

    // The order and item the order choice would pick for the plant's product, opened for T.
    void AbrirDetalhes(TEmbalagem& t, TDetalhes detalhes = TDetalhes::ComItem);
    void AtualizarItem(const QVariantMap& valores);
    void AtualizarProduto(const QVariantMap& valores);
    void AtualizarParametros(const QVariantMap& valores);
    // The global function is called with "::" because this member hides it by having the same
    // name. It drops the time of day.
    QDate DataServidor() const { return ::DataServidor(TPlantaTeste::Conexao).date(); }

private slots:
    // Qt Test runs init and cleanup around each data row, not just once per test function, so rows
    // can change or even drop tables without affecting the next one.
    void init();
    void cleanup();

    // Qt Test pairs a slot with its table by name: the "_data" function must keep exactly the name
    // of the test it feeds.
    void calcularDataProducao_data();
    void calcularDataProducao();
    void usarDatasDoItem();
    void usarHoraInformadaDoServidor_data();
    void usarHoraInformadaDoServidor();
    void calcularDataValidade_data();
    void calcularDataValidade();
    void calcularLimitesDoItem_data();
    void calcularLimitesDoItem();
    void tomarParametroLote_data();
    void tomarParametroLote();
    void manterValoresSemLinhaDoItem();
    void calcularTara_data();
    void calcularTara();
    void zerarTaraSemProduto_data();
    void zerarTaraSemProduto();
    void manterPecasDaCaixaAnterior();
    void recusarPecasNaoNumericas();
    void calcularControlePecas_data();
    void calcularControlePecas();
    void absorverFalhaDoControlePecas();
    void buscarLayoutImpressao_data();
    void buscarLayoutImpressao();
};

void TTesteDadosEmbalagem::init()
{
    FPlanta = std::make_unique<TPlantaTeste>();
    // Needs the plant built on the line above, and must run before any TEmbalagem is constructed
    // from FJanela.
    FPlanta->PrepararJanela(FJanela);
}

void TTesteDadosEmbalagem::cleanup()
{
    // Without this reset the next init would construct its new plant while the old one still
    // existed, since make_unique runs before the assignment releases the previous object.
    FPlanta.reset();
}

void TTesteDadosEmbalagem::AbrirDetalhes(TEmbalagem& t, TDetalhes detalhes)
{
    // Closing first lets the parameters be set and the query run anew, whatever state it was in.
    // The order query is opened in all four cases, even when the details stay closed.
    t.Q_OrdemProducao.Close();
    t.Q_OrdemProducao.ParamByName("ordens").AsString(TextoListaNumeros({double(TPlantaTeste::Ordem)}));
    t.Q_OrdemProducao.ParamByName("codigo_produto").AsString(TPlantaTeste::CodigoProduto);
    t.Q_OrdemProducao.ParamByName("id_linha_producao").AsFloat(TPlantaTeste::Linha);
    t.Q_OrdemProducao.Open();
    // Closed before the early return, so that Fechados leaves the order open and the details
    // closed. That differs from SemLinha, where the details are open but hold no row.
    t.Q_DetalhesProduto.Close();
    if (detalhes == TDetalhes::Fechados)
        return;
    // SemItem changes nothing but the item id. The order, product and origin stay valid, so the
    // layout test can tell a missing item from missing details.
    const int item = detalhes == TDetalhes::SemItem ? ITEM_INEXISTENTE : TPlantaTeste::Item;
    t.Q_DetalhesProduto.ParamByName("ordem_producao").AsFloat(TPlantaTeste::Ordem);
    t.Q_DetalhesProduto.ParamByName("id_item_tabela_pcp").AsFloat(item);
    t.Q_DetalhesProduto.ParamByName("codigo_produto").AsString(TPlantaTeste::CodigoProduto);
    // An origin of "X" matches no row, which manterValoresSemLinhaDoItem confirms with IsEmpty.
    // This is the query's origin and is independent of caixa.Origem, which tests set on their own.
    t.Q_DetalhesProduto.ParamByName("origem").AsString(detalhes == TDetalhes::SemLinha ? "X" : "P");
    t.Q_DetalhesProduto.Open();
}

void TTesteDadosEmbalagem::AtualizarItem(const QVariantMap& valores)
{
    // Must be called before AbrirDetalhes, which reads the item. A QVariant() in the map is how
    // the tests empty a column.
    FPlanta->Atualizar("verto_pcp.item_tabela_pcp", valores, CondicaoItem());
}

void TTesteDadosEmbalagem::AtualizarProduto(const QVariantMap& valores)
{
    FPlanta->Atualizar("verto_ven.produto", valores, CondicaoProduto());
}

void TTesteDadosEmbalagem::AtualizarParametros(const QVariantMap& valores)
{
    FPlanta->Atualizar("verto_pcp.parametros", valores, CondicaoEmpresa());
}

// --- dates ---------------------------------------------------------------------------------

void TTesteDadosEmbalagem::calcularDataProducao_data()
{
    // inicioDia: "" none, "+2" two minutes after the server's clock, "0" the server's minute.
    QTest::addColumn<QString>("inicioDia");
    // The value 99 cannot be confused with a real offset, because the rows use small ones such as
    // -5 and 3.
    QTest::addColumn<int>("producaoItem");   // days from today; 99: none
    QTest::addColumn<TDetalhes>("detalhes");
    QTest::addColumn<int>("esperado");       // days from the server's day
    QTest::newRow("sem inicio do dia") << "" << 99 << TDetalhes::ComItem << 0;
    // With the server at 10:00 and the day starting at 10:02, production still belongs to the day
    // before, hence -1.
    QTest::newRow("antes do inicio do dia") << "+2" << 99 << TDetalhes::ComItem << -1;
    // The boundary belongs to the new day: at exactly the start time the date is today's, so the
    // comparison must be strictly "earlier than".
    QTest::newRow("no inicio do dia") << "0" << 99 << TDetalhes::ComItem << 0;
    // The start-of-day rule depends on the parameters alone and applies even when no details are
    // open.
    QTest::newRow("detalhes fechados, antes do inicio") << "+2" << 99 << TDetalhes::Fechados << -1;
    QTest::newRow("data do item, sem inicio do dia") << "" << -5 << TDetalhes::ComItem << -5;
    // A production date on the item is taken as it stands. The start-of-day rule must not move it
    // a further day back, to -6.
    QTest::newRow("data do item, antes do inicio") << "+2" << -5 << TDetalhes::ComItem << -5;
    // A future production date on the item is accepted too.
    QTest::newRow("data do item, no inicio") << "0" << 3 << TDetalhes::ComItem << 3;
}

void TTesteDadosEmbalagem::calcularDataProducao()
{
    QFETCH(QString, inicioDia);
    QFETCH(int, producaoItem);
    QFETCH(TDetalhes, detalhes);
    QFETCH(int, esperado);
    TEmbalagem t(FJanela);
    // Opened once to get the server's time, from which the start of the day is derived, and again
    // further down after that start is written.
    t.parametros.ReabrirParametros();
    const QString agora = t.parametros.HoraTransacao();
    // The texts compare correctly because the hours are zero-padded. Near midnight, adding two
    // minutes would wrap: 23:58 becomes 00:00, which is no longer later than now, and the row
    // expecting -1 would fail.
    if (agora >= "23:57")
        QSKIP("Perto da meia-noite do servidor o dia pode mudar durante o teste.");
    // Two minutes leave room for the clock to tick during the test: if 10:00 turns into 10:01, the
    // time is still before 10:02. For "0" a tick does no harm, since 10:01 is still at or after
    // 10:00.
    const QString inicio = inicioDia.isEmpty() ? QString()
                           : SomarMinutos(agora, inicioDia == "+2" ? 2 : 0);
    AtualizarParametros({{"hora_inicio_dia", inicio.isEmpty() ? QVariant() : QVariant(inicio)}});
    if (producaoItem != 99)
        AtualizarItem({{"data_producao", FPlanta->Hoje().addDays(producaoItem)}});
    // The parameters were already open with the old row, so they have to be read again for the new
    // start of the day to count.
    t.parametros.ReabrirParametros();
    AbrirDetalhes(t, detalhes);

    // The item has no slaughter date here, so the step takes the server's clock. Its exact value
    // can't be known beforehand, so a reading before and one after the call bracket it.
    const QDateTime antes = ::DataServidor(TPlantaTeste::Conexao);
    t.dados.CalculaDatasProducao(t.caixa);
    const QDateTime depois = ::DataServidor(TPlantaTeste::Conexao);

    // Item dates were written relative to the plant's day, so they are checked against it. Without
    // one, the result derives from the server's day.
    const QDate base = producaoItem != 99 ? FPlanta->Hoje().date() : DataServidor();
    // The production date carries no time of day, even when it derives from the server's clock.
    QCOMPARE(t.caixa.data_producao, base.addDays(esperado).startOfDay());
    QCOMPARE(t.caixa.p_data, t.caixa.data_producao);
    // The item has no label date in these rows, so the printed date falls back to the production
    // date.
    QCOMPARE(t.caixa.data_impressa, t.caixa.data_producao);
    QCOMPARE(t.caixa.tipo_movimento, 11.0);
    QVERIFY2(t.caixa.data_abate >= antes && t.caixa.data_abate <= depois, qPrintable(t.caixa.data_abate.toString()));
}

void TTesteDadosEmbalagem::usarDatasDoItem()
{
    // The three dates lie on different days, so a field filled from the wrong column fails the
    // test. The slaughter date also has a time, 08:15, which must survive.
    const QDateTime producao = FPlanta->Hoje().addDays(-2);
    const QDateTime etiqueta = FPlanta->Hoje().addDays(-1);
    const QDateTime abate = FPlanta->Hoje().addDays(-4).addSecs(8 * 3600 + 15 * 60);
    AtualizarItem({{"data_producao", producao}, {"data_etiqueta", etiqueta}, {"data_abate", abate}});
    TEmbalagem t(FJanela);
    AbrirDetalhes(t);

    t.dados.CalculaDatasProducao(t.caixa);

    QCOMPARE(t.caixa.data_producao, producao);
    QCOMPARE(t.caixa.data_impressa, etiqueta);
    QCOMPARE(t.caixa.data_abate, abate);
    // p_data follows the production date and not the label date, even when both are set.
    QCOMPARE(t.caixa.p_data, producao);
}

void TTesteDadosEmbalagem::usarHoraInformadaDoServidor_data()
{
    QTest::addColumn<bool>("abateNoItem");
    QTest::newRow("item sem abate: a hora informada") << false;
    QTest::newRow("abate do item") << true;
}

// The box's server time, as the plant parameters hold it, stands for the server's clock.
void TTesteDadosEmbalagem::usarHoraInformadaDoServidor()
{
    QFETCH(bool, abateNoItem);
    const QDateTime abate = FPlanta->Hoje().addDays(-4).addSecs(8 * 3600);
    // Nine days back at 03:25:07 can't be mistaken for the real clock or for the item's slaughter
    // date, so the source of the result is certain.
    const QDateTime informada = FPlanta->Hoje().addDays(-9).addSecs(3 * 3600 + 25 * 60 + 7);
    AtualizarItem({{"data_abate", abateNoItem ? QVariant(abate) : QVariant()}});
    TEmbalagem t(FJanela);
    t.parametros.ReabrirParametros();
    AbrirDetalhes(t);

    // Set after the parameters are opened and right before the calculation that consumes it. It
    // replaces the clock as the fallback, but a slaughter date on the item still comes first.
    t.parametros.DefinirDataServidor(informada);
    t.dados.CalculaDatasProducao(t.caixa);

    QCOMPARE(t.caixa.data_abate, abateNoItem ? abate : informada);
}

void TTesteDadosEmbalagem::calcularDataValidade_data()
{
    // Dates are days from today: the item's production day is -10, its label day -3 and its
    // slaughter day -20 when set. base: "P" production, "E" label, "A" slaughter, "" none.
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("origem");
    QTest::addColumn<QVariant>("diasItem");
    QTest::addColumn<QVariant>("diasProduto");
    QTest::addColumn<QVariant>("calculaSobre");
    QTest::addColumn<bool>("comEtiqueta");
    QTest::addColumn<bool>("comAbate");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("dias");
    const QVariant nulo;
    // Zero days on the item counts as not given, so the product's 30 apply: day -10 plus 30 is day
    // +20.
    QTest::newRow("item 0 dias, produto 30")
        << "D" << "P" << QVariant(0) << QVariant(30) << nulo << false << false << "P" << 30;
    QTest::newRow("dias do item") << "D" << "P" << QVariant(12) << QVariant(30) << nulo << false << false << "P" << 12;
    QTest::newRow("dias do produto pelo item vazio")
        << "D" << "P" << nulo << QVariant(30) << nulo << false << false << "P" << 30;
    // With neither item nor product giving days, the validity stays an invalid QDateTime and not
    // the base date plus zero.
    QTest::newRow("sem validade") << "D" << "P" << QVariant(0) << nulo << nulo << false << false << "" << 0;
    // Label day -3 plus 12 gives day +9. From production it would be +2, and from slaughter -8, so
    // the three bases can't be confused.
    QTest::newRow("sobre a etiqueta")
        << "D" << "P" << QVariant(12) << QVariant(30) << QVariant("E") << true << true << "E" << 12;
    // An empty setting behaves like "E" and uses the label date.
    QTest::newRow("sobre a etiqueta quando vazio")
        << "D" << "P" << QVariant(12) << QVariant(30) << nulo << true << true << "E" << 12;
    QTest::newRow("sobre o abate")
        << "D" << "P" << QVariant(12) << QVariant(30) << QVariant("A") << true << true << "A" << 12;
    // When the slaughter base has no date on the item, the fallback is the production date,
    // although a label date is present.
    QTest::newRow("sobre o abate sem data de abate")
        << "D" << "P" << QVariant(12) << QVariant(30) << QVariant("A") << true << false << "P" << 12;
    // For this operation the result counts from production, giving day +2, although the item's
    // label date would give +9.
    QTest::newRow("reprocesso ignora a data calculada")
        << "RE" << "P" << QVariant(12) << QVariant(30) << nulo << true << true << "P" << 12;
    // The item gives no days, so this row covers two rules at once: the product's 30 days and the
    // production base, from day -10 to +20.
    QTest::newRow("origem T ignora a data calculada")
        << "T" << "T" << nulo << QVariant(30) << nulo << true << true << "P" << 30;
}

void TTesteDadosEmbalagem::calcularDataValidade()
{
    QFETCH(QString, operacao);
    QFETCH(QString, origem);
    QFETCH(QVariant, diasItem);
    QFETCH(QVariant, diasProduto);
    QFETCH(QVariant, calculaSobre);
    QFETCH(bool, comEtiqueta);
    QFETCH(bool, comAbate);
    QFETCH(QString, base);
    QFETCH(int, dias);
    const QDateTime hoje = FPlanta->Hoje();
    // The slaughter base carries 06:00, which shows that adding days keeps the time of day.
    const QHash<QString, QDateTime> bases{
        {"P", hoje.addDays(-10)}, {"E", hoje.addDays(-3)}, {"A", hoje.addDays(-20).addSecs(6 * 3600)}};
    AtualizarProduto({{"dias_validade", diasProduto}, {"calcula_validade_sobre", calculaSobre}});
    AtualizarItem({{"dias_validade", diasItem}, {"data_producao", bases["P"]},
                   {"data_etiqueta", comEtiqueta ? QVariant(bases["E"]) : QVariant()},
                   {"data_abate", comAbate ? QVariant(bases["A"]) : QVariant()}});
    TEmbalagem t(FJanela);
    // Both fields are set on the box because the calculation chooses the base by them.
    // AbrirDetalhes still opens the details with origin "P", even in the row for origin T.
    t.caixa.Operacao = operacao;
    t.caixa.Origem = origem;
    AbrirDetalhes(t);

    t.dados.CalculaValoresProduto(t.caixa);

    const QDateTime esperado = base.isEmpty() ? QDateTime() : bases[base].addDays(dias);
    QCOMPARE(t.caixa.data_Validade, esperado);
    // Calling the calculation again must give the same date. It has to start from the base date
    // and never from the validity already stored, or the days would be added twice.
    QCOMPARE(t.dados.CalculaDataValidade(t.caixa), esperado);
}

// --- limits, lot and sex of the item --------------------------------------------------------

void TTesteDadosEmbalagem::calcularLimitesDoItem_data()
{
    QTest::addColumn<double>("limiteMinimo");
    QTest::addColumn<double>("limiteMaximo");
    QTest::addColumn<double>("pesoMinimo");
    QTest::addColumn<double>("pesoMaximo");
    // A limit of 0 means none is given. The step then derives both limits from the gross weight:
    // for 20 it gives 14 and 34.
    QTest::newRow("limites 0, peso bruto 20") << 0.0 << 0.0 << 14.0 << 34.0;
    QTest::newRow("limites do item") << 18.5 << 22.0 << 18.5 << 22.0;
    // Each limit falls back separately: the minimum is derived as 14 while the item's own maximum
    // of 25 is kept.
    QTest::newRow("so o maximo do item") << 0.0 << 25.0 << 14.0 << 25.0;
    // Negative limits are treated like 0, so a limit must be positive to count.
    QTest::newRow("limites negativos") << -1.0 << -1.0 << 14.0 << 34.0;
}

void TTesteDadosEmbalagem::calcularLimitesDoItem()
{
    QFETCH(double, limiteMinimo);
    QFETCH(double, limiteMaximo);
    QFETCH(double, pesoMinimo);
    QFETCH(double, pesoMaximo);
    AtualizarItem({{"limite_minimo_peso", limiteMinimo}, {"limite_maximo_peso", limiteMaximo},
                   {"qtd_minima_pecas", 2}, {"qtd_maxima_pecas", 9}, {"sexo", "F"}});
    TEmbalagem t(FJanela);
    t.caixa.Operacao = "D";
    t.caixa.Origem = "P";
    AbrirDetalhes(t);

    t.dados.CalculaValoresProduto(t.caixa);

    QCOMPARE(t.caixa.peso_minimo, pesoMinimo);
    QCOMPARE(t.caixa.peso_maximo, pesoMaximo);
    QCOMPARE(t.caixa.peca_minima, 2.0);
    QCOMPARE(t.caixa.peca_maxima, 9.0);
    QCOMPARE(t.caixa.sexo.toString(), QString("F"));
    // CalculaValoresProduto also fills the production dates, so no separate call to
    // CalculaDatasProducao is needed. The item has no production date here, which leaves the
    // server's day.
    QCOMPARE(t.caixa.p_data, DataServidor().startOfDay());
}

void TTesteDadosEmbalagem::tomarParametroLote_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<bool>("itemComLote");
    QTest::addColumn<bool>("tomado");
    QTest::newRow("desossa") << "D" << true << true;
    // The item does have a lot in this row and the next, so the operation alone prevents it from
    // being taken.
    QTest::newRow("reprocesso") << "RE" << true << false;
    QTest::newRow("tipo T") << "T" << true << false;
    QTest::newRow("item sem lote") << "D" << false << false;
}

// A box whose lot parameter is not taken keeps the previous box's values.
void TTesteDadosEmbalagem::tomarParametroLote()
{
    QFETCH(QString, operacao);
    QFETCH(bool, itemComLote);
    QFETCH(bool, tomado);
    // The lot is inserted for all rows, so in "item sem lote" the missing link on the item is the
    // cause and not a missing lot.
    FPlanta->Inserir("verto_pcp.parametro_lote",
                     {{"id_parametro_lote", PARAMETRO_LOTE}, {"codigo_empresa", TPlantaTeste::Empresa},
                      {"numero_lote", "L-77"}, {"operacao", "EXP"}});
    if (itemComLote)
        AtualizarItem({{"id_parametro_lote", PARAMETRO_LOTE}});
    TEmbalagem t(FJanela);
    t.caixa.Operacao = operacao;
    t.caixa.Origem = "P";
    // These stand for what the previous box left behind. They differ from the new lot's 90, "EXP"
    // and "L-77" in all three fields, so a partial update would show.
    t.caixa.parametro_lote = 5;
    t.caixa.operacao_lote = "ANT";
    t.caixa.numero_lote = "L-01";
    AbrirDetalhes(t);

    t.dados.CalculaValoresProduto(t.caixa);

    QCOMPARE(t.caixa.parametro_lote, tomado ? double(PARAMETRO_LOTE) : 5.0);
    QCOMPARE(t.caixa.operacao_lote, tomado ? QString("EXP") : QString("ANT"));
    QCOMPARE(t.caixa.numero_lote, tomado ? QString("L-77") : QString("L-01"));
}

void TTesteDadosEmbalagem::manterValoresSemLinhaDoItem()
{
    TEmbalagem t(FJanela);
    t.caixa.Operacao = "D";
    // Values that an empty details query must leave alone. This is the opposite of CalculaTara,
    // which clears its fields when there is no product.
    t.caixa.peso_maximo = 50;
    t.caixa.peca_maxima = 7;
    t.caixa.sexo = "M";
    const QDateTime validade = FPlanta->Hoje().addDays(9);
    t.caixa.data_Validade = validade;
    AbrirDetalhes(t, TDetalhes::SemLinha);
    // Makes sure the case is really "open without a row". Otherwise the checks below would be
    // testing something else.
    QVERIFY(t.Q_DetalhesProduto.IsEmpty());

    t.dados.CalculaValoresProduto(t.caixa);

    QCOMPARE(t.caixa.peso_maximo, 50.0);
    QCOMPARE(t.caixa.peca_maxima, 7.0);
    QCOMPARE(t.caixa.sexo.toString(), QString("M"));
    QCOMPARE(t.caixa.data_Validade, validade);
    // The production date was never preset, so its staying invalid shows that the step leaves
    // before it calculates any dates.
    QVERIFY(!t.caixa.data_producao.isValid());
}

// --- tare ----------------------------------------------------------------------------------

void TTesteDadosEmbalagem::calcularTara_data()
{
    QTest::addColumn<QString>("classificacao");
    QTest::addColumn<double>("carretilhaProduto");
    QTest::addColumn<int>("usaGancheira");
    QTest::addColumn<double>("gancheiraProduto");
    QTest::addColumn<bool>("plastico");
    QTest::addColumn<QVariant>("taraItem");
    QTest::addColumn<QVariant>("taraOrdem");
    QTest::addColumn<double>("taraTotal");
    QTest::addColumn<double>("carretilha");
    QTest::addColumn<double>("gancheira");
    QTest::addColumn<double>("agregada");
    QTest::addColumn<double>("embalagemExterna");
    QTest::addColumn<double>("taraEmbalagem");
    // The plant's trolley weighs 1.50 and its hook 0.30; the packaging 0.80, its plastic 0.05.
    const QVariant nulo;
    // The item's 0.90 plus the trolley's 1.50 make 2.40. With plastic in use, the packaging weight
    // without its plastic, 0.80 - 0.05 = 0.75, is taken off, giving 1.65.
    QTest::newRow("exemplo com plastico e carretilha da planta")
        << "CCO" << 0.0 << 0 << 0.0 << true << QVariant(0.9) << nulo << 1.65 << 1.5 << 0.0 << 0.8 << 0.8 << 0.9;
    // Weights on the product come before the plant's: 0.9 + 2.0 + 0.4 = 3.3. Without plastic
    // nothing is subtracted and the aggregated tare stays 0.
    QTest::newRow("carretilha e gancheira do produto")
        << "CCO" << 2.0 << 1 << 0.4 << false << QVariant(0.9) << nulo << 3.3 << 2.0 << 0.4 << 0.0 << 0.8 << 0.9;
    // A product weight of 0 means not given, so the plant's trolley and hook are used: 0.9 + 1.5 +
    // 0.3 = 2.7.
    QTest::newRow("gancheira da planta")
        << "CCO" << 0.0 << 1 << 0.0 << false << QVariant(0.9) << nulo << 2.7 << 1.5 << 0.3 << 0.0 << 0.8 << 0.9;
    // Trolley and hook are added for "CCO". Under this classification the product's weights are
    // ignored and reported as 0.
    QTest::newRow("outra classificacao nunca soma")
        << "CSO" << 2.0 << 1 << 0.4 << false << QVariant(0.9) << nulo << 0.9 << 0.0 << 0.0 << 0.0 << 0.8 << 0.9;
    QTest::newRow("sem classificacao nunca soma")
        << "" << 2.0 << 1 << 0.4 << false << QVariant(0.9) << nulo << 0.9 << 0.0 << 0.0 << 0.0 << 0.8 << 0.9;
    // The total falls back to the packaging weight of 0.8, but tara_embalagem still reports 0, so
    // the two fields must not be treated as one value.
    QTest::newRow("sem tara do item, tara total da embalagem")
        << "CSO" << 0.0 << 0 << 0.0 << false << nulo << nulo << 0.8 << 0.0 << 0.0 << 0.0 << 0.8 << 0.0;
    // The order's 0.6 takes the place of the packaging weight as external packaging and becomes
    // the total, while tara_embalagem now holds the packaging's 0.8.
    QTest::newRow("tara da ordem de producao")
        << "CSO" << 0.0 << 0 << 0.0 << false << nulo << QVariant(0.6) << 0.6 << 0.0 << 0.0 << 0.0 << 0.6 << 0.8;
    // Here 1.5 is the item's 0.9 plus the order's 0.6, not the trolley, which is 0 for this
    // classification. Less 0.6 - 0.05 = 0.55, the total is 0.95.
    QTest::newRow("tara do item e da ordem, com plastico")
        << "CSO" << 0.0 << 0 << 0.0 << true << QVariant(0.9) << QVariant(0.6)
        << 1.5 - (0.6 - 0.05) << 0.0 << 0.0 << 0.6 << 0.6 << 0.9;
}

void TTesteDadosEmbalagem::calcularTara()
{
    QFETCH(QString, classificacao);
    QFETCH(double, carretilhaProduto);
    QFETCH(int, usaGancheira);
    QFETCH(double, gancheiraProduto);
    QFETCH(bool, plastico);
    QFETCH(QVariant, taraItem);
    QFETCH(QVariant, taraOrdem);
    QFETCH(double, taraTotal);
    QFETCH(double, carretilha);
    QFETCH(double, gancheira);
    QFETCH(double, agregada);
    QFETCH(double, embalagemExterna);
    QFETCH(double, taraEmbalagem);
    FPlanta->Atualizar("verto_ven.embalagem",
                       {{"peso", 0.8}, {"utiliza_embalagem_plastica", plastico ? 1 : 0},
                        {"peso_embalagem_plastica", 0.05}},
                       QString("id_embalagem = %1").arg(TPlantaTeste::Embalagem));
    // An empty text in the table stands for a null classification, which is a different case from
    // an unknown one such as "CSO".
    AtualizarProduto({{"tipo_classificacao", classificacao.isEmpty() ? QVariant() : QVariant(classificacao)},
                      {"tara_carretilha", carretilhaProduto}, {"utiliza_gancheira", usaGancheira},
                      {"tara_gancheira", gancheiraProduto}});
    AtualizarItem({{"tara_embalagem", taraItem}, {"tara_ordem_producao", taraOrdem}});
    AtualizarParametros({{"tara_carretilha", 1.5}, {"tara_gancheira", 0.3}});
    TEmbalagem t(FJanela);
    // CalculaTara reads the piece count from this text and refuses one that isn't a number. The
    // totals in the table do not scale with it.
    t.caixa.FPecas = "04";
    AbrirDetalhes(t);

    t.dados.CalculaTara(t.caixa);

    // QCOMPARE allows a tiny relative difference between doubles, which absorbs rounding in sums
    // such as 1.5 - (0.6 - 0.05). Against 0.0 the match must be exact.
    QCOMPARE(t.caixa.p_tara, taraTotal);
    QCOMPARE(t.caixa.p_pesoCarretilha, carretilha);
    QCOMPARE(t.caixa.p_pesoGancheira, gancheira);
    QCOMPARE(t.caixa.taraAgregada, agregada);
    QCOMPARE(t.caixa.peso_embalagem_agregado, plastico ? 0.05 : 0.0);
    QCOMPARE(t.caixa.vUtilizaEmbalagemPlastica, plastico ? 1.0 : 0.0);
    QCOMPARE(t.caixa.peso_embalagem_externa, embalagemExterna);
    QCOMPARE(t.caixa.tara_embalagem, taraEmbalagem);
}

void TTesteDadosEmbalagem::zerarTaraSemProduto_data()
{
    QTest::addColumn<TDetalhes>("detalhes");
    QTest::newRow("detalhes sem linha") << TDetalhes::SemLinha;
    QTest::newRow("detalhes fechados") << TDetalhes::Fechados;
}

void TTesteDadosEmbalagem::zerarTaraSemProduto()
{
    QFETCH(TDetalhes, detalhes);
    // With "CCO" and a plant trolley of 1.5 there would be weight to add, so the zeros below come
    // from the missing product and not from a lack of weights.
    AtualizarProduto({{"tipo_classificacao", "CCO"}});
    AtualizarParametros({{"tara_carretilha", 1.5}});
    TEmbalagem t(FJanela);
    t.caixa.FPecas = "04";
    // All the fields start non-zero, so a field that the step forgot to clear would keep the tare
    // of the previous box.
    t.caixa.p_tara = 3;
    t.caixa.p_pesoCarretilha = 1;
    t.caixa.p_pesoGancheira = 1;
    t.caixa.peso_embalagem_externa = 1;
    t.caixa.tara_embalagem = 1;
    t.caixa.taraAgregada = 1;
    t.caixa.peso_embalagem_agregado = 1;
    AbrirDetalhes(t, detalhes);

    t.dados.CalculaTara(t.caixa);

    QCOMPARE(t.caixa.p_tara, 0.0);
    QCOMPARE(t.caixa.p_pesoCarretilha, 0.0);
    QCOMPARE(t.caixa.p_pesoGancheira, 0.0);
    QCOMPARE(t.caixa.peso_embalagem_externa, 0.0);
    QCOMPARE(t.caixa.tara_embalagem, 0.0);
    QCOMPARE(t.caixa.taraAgregada, 0.0);
    QCOMPARE(t.caixa.peso_embalagem_agregado, 0.0);
}

void TTesteDadosEmbalagem::manterPecasDaCaixaAnterior()
{
    TEmbalagem t(FJanela);
    AbrirDetalhes(t);
    t.caixa.FPecas = "05";
    t.dados.CalculaTara(t.caixa);
    QCOMPARE(t.dados.PecasTara().toDouble(), 5.0);

    // An empty or zero count does not overwrite the last valid one. The 5 is held in dados and not
    // in the box, whose text has just been replaced, so the same TDadosEmbalagem must serve
    // successive boxes.
    for (const QString& pecas : {QString(), QString("0")}) {
        t.caixa.FPecas = pecas;
        t.dados.CalculaTara(t.caixa);
        QCOMPARE(t.dados.PecasTara().toDouble(), 5.0);
        QVERIFY(t.dados.TaraLida());
        // No table is changed in this test, so 0.5 is the tare that the plant's own rows give.
        QCOMPARE(t.caixa.p_tara, 0.5);
    }
}

void TTesteDadosEmbalagem::recusarPecasNaoNumericas()
{
    TEmbalagem t(FJanela);
    AbrirDetalhes(t);
    t.caixa.FPecas = "x4";
    // Text such as "x4" must raise an error and not be read as 4 or as 0, since 0 would silently
    // keep the previous count.
    QVERIFY_THROWS_EXCEPTION(EErro, t.dados.CalculaTara(t.caixa));
}

// --- piece control -------------------------------------------------------------------------

void TTesteDadosEmbalagem::calcularControlePecas_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<bool>("comOrdemVenda");
    QTest::addColumn<QVariant>("controleOrdemVenda");
    QTest::addColumn<QVariant>("controleMercadoInterno");   // invalid: no domestic destination
    QTest::addColumn<QVariant>("desativarLinha");
    QTest::addColumn<bool>("esperado");
    const QVariant nulo;
    const QVariant um(1);
    const QVariant zero(0);
    // With a sales order, the destination of that order decides. The domestic destination says 0
    // here and is not consulted.
    QTest::newRow("ordem de venda com controle") << "P" << true << um << zero << zero << true;
    // The line can switch the control off even when the destination asks for it.
    QTest::newRow("linha desativa o controle") << "P" << true << um << zero << um << false;
    // An empty indicator on the line counts as not disabled.
    QTest::newRow("linha sem indicador") << "P" << true << um << zero << nulo << true;
    // A sales order whose destination has no control does not fall back to the domestic
    // destination, although that one has it.
    QTest::newRow("destino da ordem sem controle") << "P" << true << zero << um << zero << false;
    // The flag must be exactly 1. A value of 2 is not taken as true.
    QTest::newRow("controle diferente de 1") << "P" << true << QVariant(2) << um << zero << false;
    QTest::newRow("mercado interno com controle") << "P" << false << zero << um << zero << true;
    QTest::newRow("mercado interno sem controle") << "P" << false << um << zero << zero << false;
    // The invalid value keeps the domestic destination from being inserted at all, and finding
    // none means no control.
    QTest::newRow("sem destino de mercado interno") << "P" << false << um << nulo << zero << false;
    // Both destinations ask for control and the line allows it, so the operation alone turns it
    // off.
    QTest::newRow("operacao diferente de P") << "E" << true << um << um << zero << false;
}

void TTesteDadosEmbalagem::calcularControlePecas()
{
    QFETCH(QString, operacao);
    QFETCH(bool, comOrdemVenda);
    QFETCH(QVariant, controleOrdemVenda);
    QFETCH(QVariant, controleMercadoInterno);
    QFETCH(QVariant, desativarLinha);
    QFETCH(bool, esperado);
    FPlanta->Inserir("verto_pec.destino_abate",
                     {{"id_destino_abate", DESTINO_ORDEM_VENDA}, {"descricao", "EXPORTACAO"},
                      {"tipo_destino", "E"}, {"mercado_interno", 0},
                      {"utiliza_controle_peca", controleOrdemVenda}});
    if (controleMercadoInterno.isValid())
        FPlanta->Inserir("verto_pec.destino_abate",
                         {{"id_destino_abate", DESTINO_MERCADO_INTERNO}, {"descricao", "MERCADO INTERNO"},
                          {"tipo_destino", "D"}, {"mercado_interno", 1},
                          {"utiliza_controle_peca", controleMercadoInterno}});
    // The sales order exists in all rows. What varies is whether the production order points to
    // it, so the rows without one test the link and not an empty table.
    FPlanta->Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", ORDEM_VENDA},
                                               {"codigo_empresa", TPlantaTeste::Empresa},
                                               {"id_destino_abate", DESTINO_ORDEM_VENDA}});
    FPlanta->Atualizar("verto_pcp.tabela_pcp",
                       {{"operacao", operacao},
                        {"id_ordem_venda", comOrdemVenda ? QVariant(ORDEM_VENDA) : QVariant()}},
                       CondicaoOrdem());
    FPlanta->Atualizar("verto_pcp.linha_producao", {{"desativar_controle_pc_produz", desativarLinha}},
                       QString("id_linha_producao = %1").arg(TPlantaTeste::Linha));
    TEmbalagem t(FJanela);
    // The line query is not opened by AbrirDetalhes. A test that depends on the line's indicator
    // has to open it itself.
    t.Q_LinhaProducao.ParamByName("id_linha_producao").AsFloat(TPlantaTeste::Linha);
    t.Q_LinhaProducao.Open();
    QVERIFY(!t.Q_LinhaProducao.IsEmpty());
    // Preset to the opposite of the expected result, so the test fails if the step leaves the
    // field untouched.
    t.caixa.utilizaControlePC = !esperado;
    AbrirDetalhes(t);

    t.dados.CalculaControlePecas(t.caixa);

    QCOMPARE(t.caixa.utilizaControlePC, esperado);
}

void TTesteDadosEmbalagem::absorverFalhaDoControlePecas()
{
    TEmbalagem t(FJanela);
    t.Q_LinhaProducao.ParamByName("id_linha_producao").AsFloat(TPlantaTeste::Linha);
    t.Q_LinhaProducao.Open();
    AbrirDetalhes(t);
    QSqlQuery q(QSqlDatabase::database(TPlantaTeste::Conexao));
    // The queries above are opened before the drop, so the piece control is what meets the missing
    // table. The step must absorb the database error and let no exception out.
    QVERIFY2(q.exec("DROP TABLE verto_pec.destino_abate"), qPrintable(q.lastError().text()));
    // Starts true, so the false below shows that a failure switches the control off and does not
    // keep the previous box's setting.
    t.caixa.utilizaControlePC = true;

    t.dados.CalculaControlePecas(t.caixa);

    QCOMPARE(t.caixa.utilizaControlePC, false);
}

// --- label layout --------------------------------------------------------------------------

void TTesteDadosEmbalagem::buscarLayoutImpressao_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<int>("informarReprocesso");
    QTest::addColumn<QVariant>("layoutItem");
    QTest::addColumn<QVariant>("layoutReprocessoItem");
    QTest::addColumn<int>("itemAtivo");
    QTest::addColumn<QVariant>("layoutMaterial");
    QTest::addColumn<int>("materialAtivo");
    QTest::addColumn<TDetalhes>("detalhes");
    QTest::addColumn<double>("esperado");
    const QVariant item(LAYOUT_ITEM);
    const QVariant reprocesso(LAYOUT_REPROCESSO);
    const QVariant material(TPlantaTeste::Layout);
    const QVariant nulo;
    const TDetalhes comItem = TDetalhes::ComItem;
    const TDetalhes semItem = TDetalhes::SemItem;
    QTest::newRow("layout do item") << "D" << 0 << item << reprocesso << 1 << material << 1 << comItem << 71.0;
    // The item's own layout is used even when it is inactive. The material's layout follows a
    // different rule: there an inactive one gives 0.
    QTest::newRow("layout inativo do item") << "D" << 0 << item << reprocesso << 0 << material << 1 << comItem << 71.0;
    // The reprocessing layout needs both operation "RP" and the plant parameter. The next two rows
    // meet one condition each and get the normal layout, 71.
    QTest::newRow("reprocesso informado") << "RP" << 1 << item << reprocesso << 1 << material << 1 << comItem << 72.0;
    QTest::newRow("reprocesso sem informar") << "RP" << 0 << item << reprocesso << 1 << material << 1 << comItem << 71.0;
    QTest::newRow("informar sem linha RP") << "D" << 1 << item << reprocesso << 1 << material << 1 << comItem << 71.0;
    // An item that is present but has no layout gives 0. The material's layout 70 is not used to
    // fill the gap.
    QTest::newRow("item sem layout") << "D" << 0 << nulo << nulo << 1 << material << 1 << comItem << 0.0;
    // The choice between the two item columns comes first, so an empty reprocessing layout does
    // not fall back to the item's 71.
    QTest::newRow("reprocesso sem layout no item") << "RP" << 1 << item << nulo << 1 << material << 1 << comItem << 0.0;
    // The material's layout serves when no item is found.
    QTest::newRow("sem item usa o material") << "D" << 0 << item << reprocesso << 1 << material << 1 << semItem << 70.0;
    QTest::newRow("material inativo") << "D" << 0 << item << reprocesso << 1 << material << 0 << semItem << 0.0;
    QTest::newRow("material sem layout") << "D" << 0 << item << reprocesso << 1 << nulo << 1 << semItem << 0.0;
    // Operation "RE" goes to the material even though the item is present with both layouts and
    // the parameter is on.
    QTest::newRow("linha RE usa o material") << "RE" << 1 << item << reprocesso << 1 << material << 1 << comItem << 70.0;
    // Closed details give 0, unlike details without an item, which still lead to the material.
    QTest::newRow("detalhes fechados") << "D" << 0 << item << reprocesso << 1 << material << 1
                                       << TDetalhes::Fechados << 0.0;
}

void TTesteDadosEmbalagem::buscarLayoutImpressao()
{
    QFETCH(QString, operacao);
    QFETCH(int, informarReprocesso);
    QFETCH(QVariant, layoutItem);
    QFETCH(QVariant, layoutReprocessoItem);
    QFETCH(int, itemAtivo);
    QFETCH(QVariant, layoutMaterial);
    QFETCH(int, materialAtivo);
    QFETCH(TDetalhes, detalhes);
    QFETCH(double, esperado);
    // Both item layouts share one active flag, while the plant's own layout, used by the material,
    // is switched separately below.
    for (int layout : {LAYOUT_ITEM, LAYOUT_REPROCESSO})
        FPlanta->Inserir("verto_ven.layout_exp", {{"id_layout_exp", layout}, {"descricao", "ITEM"},
                                                  {"ativo", itemAtivo}, {"id_idioma", 14}});
    FPlanta->Atualizar("verto_ven.layout_exp", {{"ativo", materialAtivo}},
                       QString("id_layout_exp = %1").arg(TPlantaTeste::Layout));
    FPlanta->Atualizar("verto_mat.material", {{"id_layout_exp", layoutMaterial}},
                       QString("id_material = %1").arg(TPlantaTeste::Material));
    AtualizarItem({{"id_layout_exp", layoutItem}, {"id_layout_exp_reprocesso", layoutReprocessoItem}});
    AtualizarParametros({{"informar_layout_reprocesso", informarReprocesso}});
    TEmbalagem t(FJanela);
    t.caixa.Operacao = operacao;
    AbrirDetalhes(t, detalhes);

    // The result is the layout's id as a double, with 0 meaning that no layout was found.
    QCOMPARE(t.dados.BuscaLayoutImpressao(t.caixa), esperado);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TTesteDadosEmbalagem)
#include "teste_dados_embalagem.moc"
