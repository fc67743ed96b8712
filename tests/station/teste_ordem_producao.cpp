// The production order choice step on a real database, without a reading thread: default and programmed orders, the production
// day, shifts, production control, process and line rules, the product's details with the item,
// the concluded-item and no-order refusals, and the item's closing by count and by weight.
#include "conexao.h"
#include "consultas_servidor.h"
#include "planta_teste.h"
#include "query.h"
#include "escolha_ordem.h"
#include "gravacao_caixa.h"

#include <QTest>
#include <algorithm>

namespace {

// Runs the order choice step on the test plant's database and checks the order, item, product
// details and error text it leaves behind. One plant serves the whole class, while each test works
// in its own transaction with a new TEscolhaTeste and a reset box. Tests usually change rows
// through FPlanta, call BuscaProduto or BuscaOrdemProducao, and read both the box and the step's
// queries: OrdemPadrao, Prioridade, Ordem and Detalhes. The tests of the details open that query
// directly with parameters of their own, and the last test passes the chosen item on to the
// storing step. Order 500 with item 600 is the starting data they build on.
const QString SemOrdem = "ERROR_0006: Código sem ordem de produção";
const QString ItemConcluido = "ERROR_0016: Item já concluído!";

constexpr int OrdemPadrao = 900;
constexpr int ItemPadrao = 901;
// No order inserted by these tests has this id, so finding it alone in the candidate list shows
// that no search has replaced the list.
constexpr int SentinelaLista = 42;

QDateTime DataHora(const QString& texto)
{
    // An empty text gives an invalid date, which the data rows use to mean that no date is
    // expected.
    return texto.isEmpty() ? QDateTime() : LerDataHora(texto);
}

// The server's clock, at least five seconds before its minute ends (waits when needed), so that
// a few statements run now see the same minute.
QDateTime MinutoFolgado()
{
    QDateTime agora = DataServidor(TPlantaTeste::Conexao);
    if (agora.time().second() >= 55) {
        // The wait ends about one second into the next minute: at second 57 it sleeps 61 - 57 = 4
        // seconds. The clock is then read again, because the first reading belongs to the minute
        // that has passed.
        QTest::qSleep((61 - agora.time().second()) * 1000);
        agora = DataServidor(TPlantaTeste::Conexao);
    }
    return agora;
}

// The order choice step with the plant parameters it reads, and the storing step that closes the
// chosen item.
struct TEscolhaTeste {
    explicit TEscolhaTeste(TJanelaEstacao& janela)
        : parametros(TPlantaTeste::Conexao, janela),
          escolha(TPlantaTeste::Conexao, parametros, janela),
          gravacao(TPlantaTeste::Conexao, parametros, escolha, janela, opcoes)
    {
    }

    // Members are built in the order they are declared here. The choice step receives parametros,
    // and the storing step receives parametros, escolha and opcoes, so gravacao must stay last.
    TParametrosPlanta parametros;
    TEscolhaOrdem escolha;
    TOpcoesEstacao opcoes;
    TGravacaoCaixa gravacao;
};

} // namespace

class TTesteOrdemProducao : public QObject {
    Q_OBJECT

private:
    // Created once for the whole class. Changes made to it by a test go away with the rollback in
    // cleanup, not with a new plant.
    std::unique_ptr<TPlantaTeste> FPlanta;
    // This window outlives the single test, so init has to clear or prepare again what a test may
    // have changed in it.
    TJanelaTeste FJanela;
    // Built anew for each test, so that queries start closed; several tests check Active() and
    // depend on this.
    std::unique_ptr<TEscolhaTeste> FEscolha;
    TCaixa FCaixa;

    TEscolhaOrdem& Escolha() { return FEscolha->escolha; }

    // An invalid programacao is stored as null, which makes a generic order without a programmed
    // day. Entries in extras replace the defaults of the same name, as QVariantMap::insert
    // overwrites existing keys.
    void InserirOrdem(int id, const QDateTime& programacao, const QVariant& prioridade,
                      const QVariantMap& extras = {})
    {
        QVariantMap valores{{"id_tabela_pcp", id}, {"codigo_empresa", TPlantaTeste::Empresa},
                            {"id_linha_producao", TPlantaTeste::Linha}, {"descricao", "OP " + QString::number(id)},
                            {"data_programacao", programacao.isValid() ? QVariant(programacao) : QVariant()},
                            {"prioridade", prioridade}, {"situacao", "A"}, {"origem", "P"}, {"operacao", "P"}};
        valores.insert(extras);
        FPlanta->Inserir("verto_pcp.tabela_pcp", valores);
    }

    // Without extras the item is open, belongs to the plant's product and plans 100 units. A null
    // prioridade is allowed and is used to test the ordering.
    void InserirItem(int id, int ordem, const QVariant& prioridade, const QVariantMap& extras = {})
    {
        QVariantMap valores{{"id_item_tabela_pcp", id}, {"id_tabela_pcp", ordem},
                            {"sequencial_produto", TPlantaTeste::SequencialProduto}, {"situacao", "A"},
                            {"prioridade_producao", prioridade}, {"quantidade_produzir", 100},
                            {"tipo_unidade_medida", "U"}};
        valores.insert(extras);
        FPlanta->Inserir("verto_pcp.item_tabela_pcp", valores);
    }

    // The plant's default order: generic (no programmed day), priority 5, one item of the product.
    void CriarOrdemPadrao()
    {
        // The order comes first, then its item, then the parameter that names it, so each id
        // exists before something refers to it.
        InserirOrdem(OrdemPadrao, {}, 5);
        InserirItem(ItemPadrao, OrdemPadrao, 1);
        FPlanta->Atualizar("verto_pcp.parametros", {{"id_tabela_pcp", OrdemPadrao}}, {});
    }

    void InserirHistorico(int ordem, const QString& letras)
    {
        // Entries are one minute apart, so the last letter is the latest state: "AP" stores A and,
        // a minute later, P. An empty text stores no history at all.
        const QDateTime inicio = FPlanta->Hoje().addSecs(3600);
        for (int i = 0; i < letras.size(); ++i)
            FPlanta->Inserir("verto_pcp.historico_horas_tabela_pcp",
                             {{"id_tabela_pcp", ordem}, {"data_hora", inicio.addSecs(60 * i)},
                              {"situacao", QString(letras[i])}});
    }

    // The candidate order list the order query was last given, in ascending order.
    QList<int> OrdensCandidatas()
    {
        // The ids are read back from the query's parameter and not from its rows, so an order that
        // the query itself leaves out still shows here. Repeated ids are kept, and an empty
        // parameter gives an empty list.
        QList<int> ordens;
        const QString lista = Escolha().Ordem().ParamByName("ordens").Valor().toString();
        for (const QString& numero : lista.split(',', Qt::SkipEmptyParts))
            ordens.append(numero.toInt());
        std::sort(ordens.begin(), ordens.end());
        return ordens;
    }

    // A list left by an earlier box, which a choice that makes no search keeps.
    void DeixarListaSentinela()
    {
        Escolha().Ordem().ParamByName("ordens").AsString(QString::number(SentinelaLista));
    }

    // The rows of the order query as "order/item" ("-" for no item), its current row kept.
    QStringList LinhasOrdemProducao()
    {
        TQuery& q = Escolha().Ordem();
        QStringList linhas;
        // The walk ends on the first row whichever row was current before, and the first row is
        // the one compared with the chosen order.
        for (q.First(); !q.Eof(); q.Next()) {
            const TCampo item = q.FieldByName("id_item_tabela_pcp");
            linhas.append(q.FieldByName("id_tabela_pcp").AsString() + "/"
                          + (item.IsNull() ? QString("-") : item.AsString()));
        }
        q.First();
        return linhas;
    }

    void AbrirDetalhes(double ordem, const QVariant& item, const QString& origem)
    {
        TQuery& q = Escolha().Detalhes();
        // The query is closed before its parameters change, so Open runs it again with the new
        // values. A null item asks for the product alone, without an order item.
        q.Close();
        q.ParamByName("ordem_producao").AsFloat(ordem);
        q.ParamByName("id_item_tabela_pcp").Value(item);
        q.ParamByName("codigo_produto").AsString(TPlantaTeste::CodigoProduto);
        q.ParamByName("origem").AsString(origem);
        q.Open();
    }

    TCampo Detalhe(const QString& coluna) { return Escolha().Detalhes().FieldByName(coluna); }

private slots:
    void initTestCase() { FPlanta = std::make_unique<TPlantaTeste>(); }

    void cleanupTestCase() { FPlanta.reset(); }

    // Every test works inside a transaction that is undone afterwards, so that each one starts
    // from the plant as created.
    void init()
    {
        // The transaction is opened on the connection that the plant and the choice step share,
        // before the first change, so that the rollback covers the writes of both.
        TConexao::IniciarTransacao(TPlantaTeste::Conexao);
        FJanela.log.clear();
        FJanela.estacao = "ESTACAO01";
        FPlanta->PrepararJanela(FJanela);
        FEscolha = std::make_unique<TEscolhaTeste>(FJanela);
        // The box is the input as well as the output of the choice step, so it starts from a new
        // TCaixa with just the line, process type, origin and product code filled in. Tests of
        // other process types overwrite Operacao afterwards.
        FCaixa = TCaixa();
        FCaixa.vLinhaProducao = TPlantaTeste::Linha;
        FCaixa.Operacao = "D";
        FCaixa.Origem = "P";
        FCaixa.FCodigoProduto = TPlantaTeste::CodigoProduto;
    }

    void cleanup()
    {
        // The choice step and its queries are destroyed before the rollback, so none of them is
        // still open on the connection when its transaction ends.
        FEscolha.reset();
        TConexao::Desfazer(TPlantaTeste::Conexao);
    }

    void codigoSemValorNadaMuda_data()
    {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("vazio") << QString();
        QTest::newRow("zero") << QString("0");
    }

    void codigoSemValorNadaMuda()
    {
        QFETCH(QString, codigo);
        DeixarListaSentinela();
        FCaixa.FCodigoProduto = codigo;
        // These values differ from those of a new box, so a search that reset or replaced any of
        // them would show in the comparisons below.
        FCaixa.numero_op = "77";
        FCaixa.generica = 5;
        FCaixa.FSequencialProduto = "9";
        FCaixa.idioma_padrao = 3;
        FCaixa.vIdProcesso = 4;

        Escolha().BuscaProduto(FCaixa, codigo);

        QCOMPARE(FCaixa.vERRO, QString());
        QCOMPARE(FCaixa.numero_op, QString("77"));
        QCOMPARE(FCaixa.generica, 5.0);
        QCOMPARE(FCaixa.FSequencialProduto, QString("9"));
        QCOMPARE(FCaixa.idioma_padrao, 3.0);
        QCOMPARE(FCaixa.vIdProcesso, 4.0);
        // Closed queries prove that the step left before touching the database, not merely that it
        // found nothing.
        QVERIFY(!Escolha().OrdemPadrao().Active());
        QVERIFY(!Escolha().Ordem().Active());
        QVERIFY(!Escolha().Detalhes().Active());
        QCOMPARE(OrdensCandidatas(), QList<int>{SentinelaLista});
    }

    // The default order joins the day's programmed orders as candidates; the chosen order is the
    // candidate of smallest priority while generica comes from the default order.
    void ordemPadraoEProgramadas_data()
    {
        QTest::addColumn<QString>("tipoProcesso");
        QTest::addColumn<QVariant>("utilizaControle");
        QTest::addColumn<QString>("primeiraPadrao");
        QTest::addColumn<double>("generica");
        QTest::addColumn<QList<int>>("candidatas");
        // Order 502 is programmed for tomorrow and stays out, leaving 500 and the default 900.
        // generica is 1 because 900 heads the default query and has no programmed day, although
        // 500 is the order chosen.
        QTest::newRow("ordem padrão e programadas do dia")
            << "D" << QVariant(0) << "000000900" << 1.0 << QList<int>{500, 900};
        // Process "I" does not limit the list to today's orders, so 502 comes in. generica is 0
        // here even though 900 still heads the default-order query.
        QTest::newRow("processo I decide pela prioridade")
            << "I" << QVariant(0) << "000000900" << 0.0 << QList<int>{500, 502, 900};
        // A null control setting is not the same as 0: it drops the default order, so 500 heads
        // the query and generica follows it to 0.
        QTest::newRow("controle de produção vazio exclui a padrão")
            << "D" << QVariant() << "000000500" << 0.0 << QList<int>{500};
    }

    void ordemPadraoEProgramadas()
    {
        QFETCH(QString, tipoProcesso);
        QFETCH(QVariant, utilizaControle);
        QFETCH(QString, primeiraPadrao);
        QFETCH(double, generica);
        QFETCH(QList<int>, candidatas);
        CriarOrdemPadrao();
        InserirOrdem(502, FPlanta->Hoje().addDays(1), 3);
        InserirItem(512, 502, 1);
        FPlanta->Atualizar("verto_pcp.parametros", {{"utiliza_controle_producao", utilizaControle}}, {});
        FCaixa.Operacao = tipoProcesso;

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        // The query returns the order id as text padded with zeros to nine digits, so 900 reads
        // 000000900.
        QCOMPARE(Escolha().OrdemPadrao().FieldByName("id_tabela_pcp").AsString(), primeiraPadrao);
        QCOMPARE(FCaixa.generica, generica);
        QCOMPARE(OrdensCandidatas(), candidatas);
        QCOMPARE(FCaixa.vERRO, QString());
        QCOMPARE(FCaixa.numero_op, QString("500"));
        QCOMPARE(Detalhe("id_item_tabela_pcp").AsInteger(), qint64(600));
        QCOMPARE(FCaixa.FSequencialProduto, QString("100"));
        QCOMPARE(FCaixa.idioma_padrao, 14.0);
    }

    // With the day starting one minute after the server's clock the orders of yesterday are
    // searched; from the minute the day starts, those of today.
    void inicioDoDia_data()
    {
        QTest::addColumn<bool>("comInicio");
        QTest::addColumn<int>("minutos");
        QTest::addColumn<bool>("ontem");
        // At 10:15 on the server with a day start of 10:16 the production day is still yesterday's
        // and order 501 is found. With a start of 10:15 or 10:14 the new day has begun and 500 is
        // found.
        QTest::newRow("dia começa daqui a um minuto") << true << 1 << true;
        QTest::newRow("dia começa neste minuto") << true << 0 << false;
        QTest::newRow("dia começou há um minuto") << true << -1 << false;
        // Without a day start the calendar day counts, and minutos has no effect.
        QTest::newRow("sem início do dia") << false << 1 << false;
    }

    void inicioDoDia()
    {
        QFETCH(bool, comInicio);
        QFETCH(int, minutos);
        QFETCH(bool, ontem);
        CriarOrdemPadrao();
        InserirOrdem(501, {}, 2);
        InserirItem(611, 501, 1);
        QString horaServidor;
        QDateTime agora;
        // The minute can still change between writing the rows and the search. Each attempt
        // therefore rewrites the dates and the day start from a new clock reading, and is accepted
        // when the step worked in that same minute.
        for (int tentativa = 0; tentativa < 3; ++tentativa) {
            agora = MinutoFolgado();
            // Near midnight the shifted start would fall on another date: at 23:59 one minute more
            // is 00:00 of the next day, and the comparison of hours would no longer mean what the
            // row says.
            if (comInicio && agora.addSecs(60 * minutos).date() != agora.date())
                QSKIP("O início do dia cairia em outro dia do relógio do servidor.");
            const QDate hoje = agora.date();
            FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"data_programacao", hoje.startOfDay()}}, "id_tabela_pcp = 500");
            FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"data_programacao", hoje.addDays(-1).startOfDay()}},
                               "id_tabela_pcp = 501");
            FPlanta->Atualizar("verto_pcp.parametros",
                               {{"hora_inicio_dia", comInicio ? QVariant(agora.addSecs(60 * minutos).toString("HH:mm"))
                                                              : QVariant()}},
                               {});
            Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);
            horaServidor = FEscolha->parametros.HoraTransacao();
            if (horaServidor == agora.toString("HH:mm"))
                break;
        }
        // Reports a failure when all three attempts missed their minute, so that the results below
        // are not compared against the wrong day.
        QCOMPARE(horaServidor, agora.toString("HH:mm"));

        // The default order 900 has no programmed day and is a candidate on either side of the day
        // start.
        QCOMPARE(OrdensCandidatas(), (ontem ? QList<int>{501, 900} : QList<int>{500, 900}));
        QCOMPARE(FCaixa.numero_op, QString(ontem ? "501" : "500"));
        QCOMPARE(FCaixa.generica, 1.0);
    }

    void codigoComBrancosBuscadoSemEles()
    {
        // Without a programmed day order 500 becomes generic, which is what turns generica from
        // the preset 7 into 1 below.
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"data_programacao", QVariant()}}, "id_tabela_pcp = 500");
        FCaixa.FCodigoProduto = "12345  ";
        FCaixa.generica = 7;

        // The priority search is called directly here, without BuscaProduto, so this checks its
        // own handling of the blanks.
        Escolha().BuscaOrdemProducao(FCaixa, "12345  ");

        QCOMPARE(Escolha().Prioridade().ParamByName("codigo_produto").Valor().toString(), QString("12345"));
        QCOMPARE(Escolha().Prioridade().FieldByName("id_tabela_pcp").AsString(), QString("000000500"));
        QCOMPARE(FCaixa.generica, 1.0);
        QCOMPARE(OrdensCandidatas(), QList<int>{500});
    }

    void permiteSelecionarOp_data()
    {
        QTest::addColumn<QVariant>("permite");
        QTest::addColumn<QString>("situacaoPrimeiro");
        QTest::addColumn<QStringList>("linhas");
        // Without the permission just one item is shown, the first one of the leading order. Order
        // 501 keeps its row but loses its item, shown as "-".
        QTest::newRow("só o primeiro item") << QVariant(0) << "A" << QStringList{"500/600", "501/-"};
        QTest::newRow("permissão vazia conta como 0") << QVariant() << "A" << QStringList{"500/600", "501/-"};
        QTest::newRow("todos os itens") << QVariant(1) << "A" << QStringList{"500/600", "500/601", "501/611"};
        // Concluding item 600 moves the choice on to 601 of the same order; order 501 does not
        // take over.
        QTest::newRow("primeiro concluído, só o seguinte") << QVariant(0) << "C" << QStringList{"500/601", "501/-"};
        QTest::newRow("primeiro concluído, todos os outros")
            << QVariant(1) << "C" << QStringList{"500/601", "501/611"};
    }

    void permiteSelecionarOp()
    {
        QFETCH(QVariant, permite);
        QFETCH(QString, situacaoPrimeiro);
        QFETCH(QStringList, linhas);
        // Item 601 has priority 2 and so stands behind 600; order 501 likewise stands behind 500.
        // The expected row order rests on these two values.
        InserirItem(601, 500, 2);
        InserirOrdem(501, FPlanta->Hoje(), 2);
        InserirItem(611, 501, 1);
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"permite_selecionar_op", permite}}, {});
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"situacao", situacaoPrimeiro}},
                           "id_item_tabela_pcp = 600");

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        QCOMPARE(LinhasOrdemProducao(), linhas);
        QCOMPARE(FCaixa.numero_op, QString("500"));
        // The part after the slash in the first row is the item, so the details must show the same
        // item that the order query put first.
        QCOMPARE(Detalhe("id_item_tabela_pcp").AsString(), linhas.first().section('/', 1));
    }

    // The highest-priority candidate without an item of the product is still the chosen order;
    // the product's details then come without the order's columns.
    void ordemEscolhidaSemItem()
    {
        FPlanta->Inserir("verto_ven.produto", {{"sequencial_produto", 200}, {"codigo_produto", "99999"},
                                               {"id_linha", 2}, {"id_material", TPlantaTeste::Material}});
        // Priority 0 puts this order ahead of 500, but its one item is of product 200. It
        // therefore leads the list with no item for the product being read.
        InserirOrdem(OrdemPadrao, {}, 0);
        InserirItem(ItemPadrao, OrdemPadrao, 1, {{"sequencial_produto", 200}});
        FPlanta->Atualizar("verto_pcp.parametros", {{"id_tabela_pcp", OrdemPadrao}}, {});
        // The code in the box is emptied, so the product found below can come only from the
        // argument of BuscaProduto.
        FCaixa.FCodigoProduto.clear();
        FCaixa.vIdProcesso = 4;

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        QCOMPARE(OrdensCandidatas(), (QList<int>{500, 900}));
        QCOMPARE(LinhasOrdemProducao(), (QStringList{"900/-", "500/-"}));
        QCOMPARE(FCaixa.vERRO, QString());
        QCOMPARE(FCaixa.numero_op, QString("900"));
        QCOMPARE(Escolha().Detalhes().RecordCount(), 1);
        QCOMPARE(Detalhe("sequencial_produto").AsInteger(), qint64(100));
        QVERIFY(Detalhe("id_item_tabela_pcp").IsNull());
        QVERIFY(Detalhe("id_tabela_pcp").IsNull());
        QVERIFY(Detalhe("operacao").IsNull());
        // The preset 4 must not survive: the details carry no item, so the process in the box goes
        // back to 0.
        QCOMPARE(FCaixa.vIdProcesso, 0.0);
        QCOMPARE(FCaixa.FSequencialProduto, QString("100"));
    }

    void semOrdemDeProducao_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QVariant>("valor");
        // Each row spoils one condition of an otherwise valid order: its state, its line, or the
        // state of its item.
        QTest::newRow("ordem encerrada") << "verto_pcp.tabela_pcp" << "situacao" << QVariant("F");
        QTest::newRow("ordem de outra linha") << "verto_pcp.tabela_pcp" << "id_linha_producao" << QVariant(2);
        QTest::newRow("item concluído") << "verto_pcp.item_tabela_pcp" << "situacao" << QVariant("C");
        QTest::newRow("item pausado") << "verto_pcp.item_tabela_pcp" << "situacao" << QVariant("P");
    }

    void semOrdemDeProducao()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, coluna);
        QFETCH(QVariant, valor);
        // No row condition is given, so the change reaches the whole table and no second order or
        // item is left to be chosen.
        FPlanta->Atualizar(tabela, {{coluna, valor}}, {});

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        QCOMPARE(FCaixa.vERRO, SemOrdem);
        QCOMPARE(FCaixa.numero_op, QString());
        // The order query ran and came back empty, while the details were not opened. This differs
        // from a box without a code, where neither query is run.
        QVERIFY(Escolha().Ordem().Active());
        QVERIFY(Escolha().Ordem().IsEmpty());
        QVERIFY(!Escolha().Detalhes().Active());
        QCOMPARE(Escolha().Detalhes().ParamByName("ordem_producao").Valor().toDouble(), 0.0);
    }

    void regraDoProcesso_data()
    {
        QTest::addColumn<QString>("tipoProcesso");
        QTest::addColumn<double>("processoJanela");
        QTest::addColumn<QVariant>("processoItem");
        QTest::addColumn<bool>("encontra");
        // The same five rules run for process types "D" and "I", which take their candidates by
        // different routes, giving ten rows in all.
        for (const char* tipo : {"D", "I"}) {
            QTest::addRow("%s, janela sem processo, item sem processo", tipo) << tipo << 0.0 << QVariant() << true;
            // A window process of 0 sets no restriction, so even an item with process 8 is
            // accepted.
            QTest::addRow("%s, janela sem processo, item com processo", tipo) << tipo << 0.0 << QVariant(8) << true;
            QTest::addRow("%s, mesmo processo", tipo) << tipo << 7.0 << QVariant(7) << true;
            QTest::addRow("%s, outro processo", tipo) << tipo << 7.0 << QVariant(8) << false;
            // The reverse does not hold: an item without a process counts as 0, and 0 differs from
            // the window's 7.
            QTest::addRow("%s, item sem processo conta como 0", tipo) << tipo << 7.0 << QVariant() << false;
        }
    }

    void regraDoProcesso()
    {
        QFETCH(QString, tipoProcesso);
        QFETCH(double, processoJanela);
        QFETCH(QVariant, processoItem);
        QFETCH(bool, encontra);
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"id_processo", processoItem}}, {});
        FJanela.processo.idProcesso = processoJanela;
        FCaixa.Operacao = tipoProcesso;

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        QCOMPARE(FCaixa.vERRO, encontra ? QString() : SemOrdem);
        // A null process converts to 0, so an accepted item without a process leaves 0 in the box.
        QCOMPARE(FCaixa.vIdProcesso, encontra ? processoItem.toDouble() : 0.0);
    }

    // Orders outside the current shift are not candidates of the priority query, and not chosen
    // by the order query when the default-order query lists them.
    void turnoAtual_data()
    {
        QTest::addColumn<QString>("tipoProcesso");
        QTest::addColumn<bool>("comPadrao");
        QTest::addColumn<QList<int>>("candidatas");
        QTest::newRow("por prioridade") << "I" << false << QList<int>{501};
        // Order 500 is listed but belongs to the shift that has not begun. The order query leaves
        // it out, so 501 is still chosen despite its lower rank.
        QTest::newRow("programadas do dia") << "D" << false << QList<int>{500, 501};
        QTest::newRow("com ordem padrão") << "D" << true << QList<int>{500, 501, 900};
    }

    void turnoAtual()
    {
        QFETCH(QString, tipoProcesso);
        QFETCH(bool, comPadrao);
        QFETCH(QList<int>, candidatas);
        FCaixa.Operacao = tipoProcesso;
        const QDateTime agora = DataServidor(TPlantaTeste::Conexao);
        // The shifts are placed around the server's clock: at 10:00 the first runs from 12:00 to
        // 13:00 and the second from 09:00 to 11:00. The hours wrap at midnight, so at 23:30 the
        // second runs from 22:30 to 00:30.
        FPlanta->Inserir("verto_pcp.turno", {{"id_turno", 1}, {"descricao", "FORA"},
                                             {"hora_inicio", agora.addSecs(2 * 3600).toString("HH:mm")},
                                             {"hora_fim", agora.addSecs(3 * 3600).toString("HH:mm")}});
        FPlanta->Inserir("verto_pcp.turno", {{"id_turno", 2}, {"descricao", "ATUAL"},
                                             {"hora_inicio", agora.addSecs(-3600).toString("HH:mm")},
                                             {"hora_fim", agora.addSecs(3600).toString("HH:mm")}});
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"id_turno", 1}}, "id_tabela_pcp = 500");
        // The new order carries the current shift through extras, while 500 was moved to the other
        // one just before.
        InserirOrdem(501, FPlanta->Hoje(), 2, {{"id_turno", 2}});
        InserirItem(611, 501, 1);
        if (comPadrao)
            CriarOrdemPadrao();

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        QCOMPARE(OrdensCandidatas(), candidatas);
        QCOMPARE(FCaixa.numero_op, QString("501"));
        QCOMPARE(LinhasOrdemProducao().first(), QString("501/611"));
    }

    void controleDeProducao_data()
    {
        QTest::addColumn<QVariant>("utiliza");
        QTest::addColumn<QString>("historico");
        QTest::addColumn<QString>("historicoPadrao");
        QTest::addColumn<QString>("ordem");
        QTest::addColumn<QList<int>>("candidatas");
        // A "-" in historicoPadrao means that no default order is created, while an empty text
        // means a default order without history. An empty ordem stands for the refusal without an
        // order.
        QTest::newRow("desligado, sem histórico") << QVariant(0) << "" << "-" << "500" << QList<int>{500};
        QTest::newRow("ligado, sem histórico") << QVariant(1) << "" << "-" << "" << QList<int>{};
        QTest::newRow("ligado, iniciada A") << QVariant(1) << "A" << "-" << "500" << QList<int>{500};
        // The latest entry decides: P followed by S counts as started, while A followed by P in
        // the next row does not.
        QTest::newRow("ligado, iniciada S") << QVariant(1) << "PS" << "-" << "500" << QList<int>{500};
        QTest::newRow("ligado, pausada") << QVariant(1) << "AP" << "-" << "" << QList<int>{};
        QTest::newRow("ligado, finalizada") << QVariant(1) << "SF" << "-" << "" << QList<int>{};
        // The default order is judged by another rule than programmed ones: S lets it in, but A,
        // which is enough for order 500, leaves it out.
        QTest::newRow("padrão com letra S") << QVariant(1) << "A" << "S" << "500" << QList<int>{500, 900};
        QTest::newRow("padrão com letra A fica de fora") << QVariant(1) << "A" << "A" << "500" << QList<int>{500};
        // With the control switched off the history is not asked for, so both orders are
        // candidates without a single entry.
        QTest::newRow("padrão sem histórico, desligado") << QVariant(0) << "" << "" << "500" << QList<int>{500, 900};
    }

    void controleDeProducao()
    {
        QFETCH(QVariant, utiliza);
        QFETCH(QString, historico);
        QFETCH(QString, historicoPadrao);
        QFETCH(QString, ordem);
        QFETCH(QList<int>, candidatas);
        FPlanta->Atualizar("verto_pcp.parametros", {{"utiliza_controle_producao", utiliza}}, {});
        InserirHistorico(500, historico);
        if (historicoPadrao != "-") {
            CriarOrdemPadrao();
            InserirHistorico(OrdemPadrao, historicoPadrao);
        }

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        QCOMPARE(FCaixa.numero_op, ordem);
        // The expected error is derived from the expected order, so a row cannot ask for an order
        // and a refusal together.
        QCOMPARE(FCaixa.vERRO, ordem.isEmpty() ? SemOrdem : QString());
        QCOMPARE(OrdensCandidatas(), candidatas);
    }

    // A concluded chosen item refuses the box; a line of process "RE" makes no search and keeps
    // the previous box's order.
    void itemConcluidoNaLinhaSemBusca()
    {
        // This first box runs a normal search and leaves the order query open on order 500. The
        // second box depends on that state.
        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);
        QCOMPARE(FCaixa.vERRO, QString());
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"situacao", "C"}}, "id_item_tabela_pcp = 600");
        DeixarListaSentinela();
        // Only the box is cleared. The choice step keeps its queries, and this is where the second
        // box gets order 500 from.
        FCaixa.Zerar();
        FCaixa.FCodigoProduto = TPlantaTeste::CodigoProduto;
        FCaixa.Operacao = "RE";
        FCaixa.vIdProcesso = 55;
        FCaixa.idioma_padrao = 3;

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        // The item was concluded after the first box, so the refusal shows that its state is read
        // again and not remembered. The order number is set all the same, but the process and
        // language of the box stay untouched.
        QCOMPARE(FCaixa.vERRO, ItemConcluido);
        QCOMPARE(FCaixa.numero_op, QString("500"));
        QCOMPARE(FCaixa.vIdProcesso, 55.0);
        QCOMPARE(FCaixa.idioma_padrao, 3.0);
        QCOMPARE(OrdensCandidatas(), QList<int>{SentinelaLista});
    }

    // The first box of a reading thread on a line of process "RE": no search, and no order.
    void linhaSemBuscaPrimeiraCaixa()
    {
        DeixarListaSentinela();
        FCaixa.Operacao = "RE";

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        // No earlier box has opened the order query, so there is no order to keep. The same kind
        // of line that reuses order 500 in the test above ends here with the no-order error.
        QCOMPARE(FCaixa.vERRO, SemOrdem);
        QVERIFY(!Escolha().OrdemPadrao().Active());
        QVERIFY(!Escolha().Prioridade().Active());
        QVERIFY(!Escolha().Detalhes().Active());
        QCOMPARE(OrdensCandidatas(), QList<int>{SentinelaLista});
    }

    void ordenacaoPorPrioridade()
    {
        const QDateTime amanha = FPlanta->Hoje().addDays(1);
        // Item 600 gets a label date of tomorrow at 10:00. The query reduces it to the day, and
        // items without a label date are given today.
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"data_etiqueta", amanha.addSecs(10 * 3600)}},
                           "id_item_tabela_pcp = 600");
        InserirItem(601, 500, 1);
        // A null item priority is placed after the numbered ones, so 602 closes the list of order
        // 500.
        InserirItem(602, 500, QVariant());
        // An id of nine digits fills the padded width exactly and so appears without leading
        // zeros.
        InserirOrdem(123456789, {}, 3);
        InserirItem(700, 123456789, 1);
        // A null order priority goes last, behind priority 3, although 501 is a smaller id than
        // 123456789.
        InserirOrdem(501, {}, QVariant());
        InserirItem(611, 501, 1);
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"data_programacao", QVariant()}}, "id_tabela_pcp = 500");

        Escolha().BuscaOrdemProducao(FCaixa, TPlantaTeste::CodigoProduto);

        TQuery& q = Escolha().Prioridade();
        QStringList linhas;
        for (q.First(); !q.Eof(); q.Next())
            linhas.append(q.FieldByName("id_tabela_pcp").AsString() + "/"
                          + q.FieldByName("id_item_tabela_pcp").AsString() + " "
                          + q.FieldByName("data_etiqueta_dia").AsDateTime().toString("yyyy-MM-dd HH:mm:ss"));
        const QString hoje = FPlanta->Hoje().toString("yyyy-MM-dd HH:mm:ss");
        // Items 601 and 600 share priority 1, so the earlier label day puts 601 first.
        QCOMPARE(linhas, (QStringList{"000000500/601 " + hoje, "000000500/600 " + amanha.toString("yyyy-MM-dd HH:mm:ss"),
                                      "000000500/602 " + hoje, "123456789/700 " + hoje, "000000501/611 " + hoje}));
        // The list has one entry for each row of the priority query, so order 500 with its three
        // items appears three times.
        QCOMPARE(OrdensCandidatas(), (QList<int>{500, 500, 500, 501, 123456789}));
        // The two queries can show different items for one order: the priority query leads with
        // 601, but the order query presents 600.
        QCOMPARE(LinhasOrdemProducao(), (QStringList{"500/600", "123456789/-", "501/-"}));
    }

    void colunasDaOrdemProducao()
    {
        // The internal label flag is reached in steps: item 600 names sale order 80, which names
        // destination 3, which has the flag set.
        FPlanta->Inserir("verto_pec.destino_abate", {{"id_destino_abate", 3}, {"exige_etiqueta_interna", 1}});
        FPlanta->Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", 80}, {"id_destino_abate", 3}});
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp",
                           {{"id_ordem_venda", 80}, {"unidade_produzida_pallet", "C"}, {"imprime_etiqueta_pallet", 1},
                            {"quantidade_produzida_pallet", 40}, {"pallet_distinto", 1}},
                           "id_item_tabela_pcp = 600");

        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);

        // This is a reference to the step's own query, so the second BuscaProduto below is seen
        // through it without fetching it again.
        TQuery& q = Escolha().Ordem();
        QCOMPARE(q.FieldByName("descricao").AsString(), QString("500 - OP TESTE"));
        QCOMPARE(q.FieldByName("operacao").AsString(), QString("P"));
        QCOMPARE(q.FieldByName("situacao").AsString(), QString("A"));
        QCOMPARE(q.FieldByName("codigo_produto").AsString(), TPlantaTeste::CodigoProduto);
        QCOMPARE(q.FieldByName("prioridade_producao").AsInteger(), qint64(1));
        QCOMPARE(q.FieldByName("id_tabela_pcp_1").AsInteger(), qint64(500));
        QCOMPARE(q.FieldByName("codigo_almoxarifado").AsInteger(), qint64(3));
        QCOMPARE(q.FieldByName("imprime_etiqueta_pallet").AsInteger(), qint64(1));
        QCOMPARE(q.FieldByName("quantidade_produzida_pallet").AsFloat(), 40.0);
        // The query turns the stored letter C into the text "Cx"; when the column is null, as
        // tested at the end, it gives "Kg".
        QCOMPARE(q.FieldByName("unidade_produzida_pallet").AsString(), QString("Cx"));
        QCOMPARE(q.FieldByName("enderecar_automaticamente").AsInteger(), qint64(0));
        QCOMPARE(q.FieldByName("pallet_distinto").AsInteger(), qint64(1));
        QCOMPARE(q.FieldByName("exige_etiqueta_interna").AsInteger(), qint64(1));
        QVERIFY(q.FieldByName("id_endereco_almoxarifado").IsNull());

        FPlanta->Atualizar("verto_pcp.item_tabela_pcp", {{"unidade_produzida_pallet", QVariant()}}, {});
        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);
        QCOMPARE(q.FieldByName("unidade_produzida_pallet").AsString(), QString("Kg"));
    }

    void colunasDoItemNosDetalhes()
    {
        FPlanta->Inserir("verto_pcp.parametro_lote", {{"id_parametro_lote", 9}, {"numero_lote", "L-77"},
                                                      {"operacao", "X"}});
        FPlanta->Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", 81}});
        // Unit, language and minimum pieces are set to null on purpose, to test the values that
        // the query puts in their place.
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp",
                           {{"tolerancia", 10}, {"tipo_unidade_medida", QVariant()}, {"id_idioma", QVariant()},
                            {"id_parametro_lote", 9}, {"id_ordem_venda", 81}, {"qtd_minima_pecas", QVariant()},
                            {"tara_embalagem", 0.25}, {"sexo", "M"}, {"dias_congelamento", 4}},
                           {});

        AbrirDetalhes(500, 600, "P");

        QCOMPARE(Escolha().Detalhes().RecordCount(), 1);
        // The quantity read from the details already includes the tolerance: 100 planned with a
        // tolerance of 10 gives 110.
        QCOMPARE(Detalhe("quantidade_produzir").AsFloat(), 110.0);
        QCOMPARE(Detalhe("tipo_unidade_medida").AsString(), QString("U"));
        QCOMPARE(Detalhe("imprime_validade").AsInteger(), qint64(1));
        QCOMPARE(Detalhe("id_idioma").AsInteger(), qint64(14));
        QCOMPARE(Detalhe("dias_validade").AsInteger(), qint64(30));
        QCOMPARE(Detalhe("id_ordem_venda").AsInteger(), qint64(81));
        QCOMPARE(Detalhe("numero_lote").AsString(), QString("L-77"));
        QCOMPARE(Detalhe("operacao_lote").AsString(), QString("X"));
        QCOMPARE(Detalhe("id_parametro_lote").AsInteger(), qint64(9));
        QCOMPARE(Detalhe("qtd_minima_pecas").AsFloat(), 0.0);
        // Separates a real 0 supplied by the query from a null field that merely reads as 0.
        QVERIFY(!Detalhe("qtd_minima_pecas").IsNull());
        QCOMPARE(Detalhe("qtd_maxima_pecas").AsFloat(), 99.0);
        QCOMPARE(Detalhe("tara_embalagem_Ordem").AsFloat(), 0.25);
        QCOMPARE(Detalhe("sexo").AsString(), QString("M"));
        QCOMPARE(Detalhe("dias_congelamento").AsInteger(), qint64(4));
        QCOMPARE(Detalhe("LOTE_ABATE_ETIQUETA").AsInteger(), qint64(0));
        QCOMPARE(Detalhe("operacao").AsString(), QString("P"));
        QCOMPARE(Detalhe("ativo").AsInteger(), qint64(1));
        QCOMPARE(Detalhe("id_layout_exp").AsInteger(), qint64(TPlantaTeste::Layout));
        QCOMPARE(Detalhe("origem").AsString(), QString("P"));
        QCOMPARE(Detalhe("peso_bruto").AsFloat(), 20.0);

        FPlanta->Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", 82}});
        // With a sale order on both levels, the order's 82 takes precedence over the item's 81,
        // which was read while the order had none.
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"id_ordem_venda", 82}, {"lote_abate_etiqueta", 1}}, {});
        AbrirDetalhes(500, 600, "P");
        QCOMPARE(Detalhe("id_ordem_venda").AsInteger(), qint64(82));
        QCOMPARE(Detalhe("LOTE_ABATE_ETIQUETA").AsInteger(), qint64(1));
    }

    // The item part is outer-joined and the origin is the order's with an item, else the product
    // line's.
    void detalhesComESemItem_data()
    {
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<QString>("origem");
        QTest::addColumn<QString>("origemOrdem");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<bool>("comItem");
        QTest::newRow("item da ordem") << QVariant(600) << "P" << "P" << 1 << true;
        // Without an item the order's origin E plays no part. The product line's P matches the
        // origin asked for, so the product row is returned.
        QTest::newRow("sem item: origem da linha do produto") << QVariant() << "P" << "E" << 1 << false;
        // Item 611 belongs to order 501 but is asked for together with order 500. The item part
        // finds no match, and the product row remains with empty order columns.
        QTest::newRow("item de outra ordem") << QVariant(611) << "P" << "P" << 1 << false;
        // When the item does join, the order's origin is compared. E against the P asked for
        // removes the row altogether, so not even the product remains.
        QTest::newRow("origem da ordem difere") << QVariant(600) << "P" << "E" << 0 << false;
        QTest::newRow("origem da ordem confere") << QVariant(600) << "E" << "E" << 1 << true;
        QTest::newRow("sem item, origem da linha difere") << QVariant() << "E" << "E" << 0 << false;
    }

    void detalhesComESemItem()
    {
        QFETCH(QVariant, item);
        QFETCH(QString, origem);
        QFETCH(QString, origemOrdem);
        QFETCH(int, linhas);
        QFETCH(bool, comItem);
        InserirOrdem(501, FPlanta->Hoje(), 2);
        InserirItem(611, 501, 1);
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"origem", origemOrdem}}, "id_tabela_pcp = 500");

        AbrirDetalhes(500, item, origem);

        QCOMPARE(Escolha().Detalhes().RecordCount(), linhas);
        // With no row there are no fields to compare; the row count was the whole test.
        if (linhas == 0)
            return;
        QCOMPARE(Detalhe("sequencial_produto").AsInteger(), qint64(100));
        QCOMPARE(Detalhe("descricao").AsString(), QString("PICANHA"));
        QCOMPARE(Detalhe("id_item_tabela_pcp").IsNull(), !comItem);
        QCOMPARE(Detalhe("id_tabela_pcp").IsNull(), !comItem);
        QCOMPARE(Detalhe("data_validade").IsNull(), true);
    }

    void dataDeValidade_data()
    {
        QTest::addColumn<QVariant>("calculaSobre");
        QTest::addColumn<QString>("etiqueta");
        QTest::addColumn<QString>("abate");
        QTest::addColumn<QVariant>("diasItem");
        QTest::addColumn<QVariant>("diasProduto");
        QTest::addColumn<QString>("validade");
        // With no setting the label date is the base. The item's 10 days take precedence over the
        // product's 30: 25 January plus 10 is 4 February, and the time of day is kept.
        QTest::newRow("etiqueta, virada do mês")
            << QVariant() << "2024-01-25 08:30:00" << "" << QVariant(10) << QVariant(30) << "2024-02-04 08:30:00";
        // Ten days from 20 February give 1 March in 2024, which has a 29 February, and 2 March in
        // 2023, the next row.
        QTest::newRow("fevereiro bissexto")
            << QVariant("E") << "2024-02-20 00:00:00" << "" << QVariant(10) << QVariant() << "2024-03-01 00:00:00";
        QTest::newRow("fevereiro comum")
            << QVariant("E") << "2023-02-20 00:00:00" << "" << QVariant(10) << QVariant() << "2023-03-02 00:00:00";
        QTest::newRow("virada do ano")
            << QVariant("E") << "2023-12-25 06:00:00" << "" << QVariant(10) << QVariant() << "2024-01-04 06:00:00";
        QTest::newRow("2000 é bissexto")
            << QVariant("E") << "2000-02-28 00:00:00" << "" << QVariant(1) << QVariant() << "2000-02-29 00:00:00";
        // 2100 is divisible by 100 but not by 400, so 28 February is followed by 1 March, unlike
        // in 2000.
        QTest::newRow("2100 não é bissexto")
            << QVariant("E") << "2100-02-28 00:00:00" << "" << QVariant(1) << QVariant() << "2100-03-01 00:00:00";
        // An item without its own days falls back on the product's 365. The span starts after 29
        // February 2024, so it ends on the same date a year later.
        QTest::newRow("dias do produto")
            << QVariant("E") << "2024-03-01 00:00:00" << "" << QVariant() << QVariant(365) << "2025-03-01 00:00:00";
        // Zero is a value of its own and does not fall back on the product's 30 days, so the label
        // date is returned unchanged.
        QTest::newRow("zero dias") << QVariant("E") << "2024-06-30 00:00:00" << "" << QVariant(0) << QVariant(30)
                                   << "2024-06-30 00:00:00";
        // With "A" the slaughter date is the base: 1 April 12:00 plus 30 days is 1 May 12:00. The
        // noon hour shows that the result does not come from the label date, which is at midnight.
        QTest::newRow("sobre o abate")
            << QVariant("A") << "2024-05-01 00:00:00" << "2024-04-01 12:00:00" << QVariant(30) << QVariant()
            << "2024-05-01 12:00:00";
        // A missing slaughter date is not replaced by the label date; the validity stays empty.
        QTest::newRow("sobre o abate, sem abate")
            << QVariant("A") << "2024-05-01 00:00:00" << "" << QVariant(30) << QVariant() << "";
        QTest::newRow("sem dias") << QVariant("E") << "2024-05-01 00:00:00" << "" << QVariant() << QVariant() << "";
        QTest::newRow("sem data de etiqueta") << QVariant() << "" << "" << QVariant(10) << QVariant() << "";
    }

    void dataDeValidade()
    {
        QFETCH(QVariant, calculaSobre);
        QFETCH(QString, etiqueta);
        QFETCH(QString, abate);
        QFETCH(QVariant, diasItem);
        QFETCH(QVariant, diasProduto);
        QFETCH(QString, validade);
        const auto data = [](const QString& texto) { return texto.isEmpty() ? QVariant() : QVariant(DataHora(texto)); };
        FPlanta->Atualizar("verto_ven.produto", {{"calcula_validade_sobre", calculaSobre}, {"dias_validade", diasProduto}}, {});
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp",
                           {{"data_etiqueta", data(etiqueta)}, {"data_abate", data(abate)}, {"dias_validade", diasItem}},
                           {});

        AbrirDetalhes(500, 600, "P");

        // The value and the null state are both checked, so an empty expectation needs a field
        // that is really null.
        QCOMPARE(Detalhe("data_validade").AsDateTime(), DataHora(validade));
        QCOMPARE(Detalhe("data_validade").IsNull(), validade.isEmpty());
    }

    void limiteDePeso_data()
    {
        QTest::addColumn<double>("pesoBruto");
        QTest::addColumn<QString>("origemLinha");
        QTest::addColumn<QVariant>("item");
        QTest::addColumn<QVariant>("limiteMinimo");
        QTest::addColumn<double>("limite");
        // A gross weight of 0 gives a limit of 0, ahead of the item's minimum of 15.
        QTest::newRow("sem peso bruto") << 0.0 << "P" << QVariant(600) << QVariant(15) << 0.0;
        // For origin T the item's minimum of 15 is passed over as well, and a gross weight of 20
        // gives 2.
        QTest::newRow("origem T") << 20.0 << "T" << QVariant(600) << QVariant(15) << 2.0;
        QTest::newRow("limite mínimo do item") << 20.0 << "P" << QVariant(600) << QVariant(15) << 15.0;
        // With no minimum on the item, the limit is the gross weight less the 10 percent set on
        // it: 20 - 2 = 18.
        QTest::newRow("variação da embalagem") << 20.0 << "P" << QVariant(600) << QVariant() << 18.0;
        // Without an item neither its minimum nor its percentage is joined, so the minimum of 15
        // does not count.
        QTest::newRow("sem item") << 20.0 << "P" << QVariant() << QVariant(15) << 6.0;
    }

    void limiteDePeso()
    {
        QFETCH(double, pesoBruto);
        QFETCH(QString, origemLinha);
        QFETCH(QVariant, item);
        QFETCH(QVariant, limiteMinimo);
        QFETCH(double, limite);
        FPlanta->Atualizar("verto_ven.produto", {{"peso_bruto", pesoBruto}}, {});
        // The origin is changed on the product line and on the order alike, because the details
        // compare one or the other depending on whether an item is joined. Changing just one would
        // make some rows disappear.
        FPlanta->Atualizar("verto_ven.linha", {{"origem", origemLinha}}, {});
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"origem", origemLinha}}, {});
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp",
                           {{"limite_minimo_peso", limiteMinimo}, {"percentual_variacao_embalagem", 10}}, {});

        AbrirDetalhes(500, item, origemLinha);

        QCOMPARE(Escolha().Detalhes().RecordCount(), 1);
        // qFuzzyCompare cannot compare against 0, which the first row expects, so 1 is added to
        // both sides.
        QVERIFY(qFuzzyCompare(1 + Detalhe("limite_peso").AsFloat(), 1 + limite));
    }

    void exigeEtiquetaInterna_data()
    {
        QTest::addColumn<QString>("operacao");
        QTest::addColumn<QVariant>("exigeProduto");
        QTest::addColumn<QVariant>("exigeDestino");
        QTest::addColumn<bool>("vendaNaOrdem");
        QTest::addColumn<int>("exige");
        QTest::newRow("produção, produto exige") << "P" << QVariant(1) << QVariant(0) << true << 1;
        // Either source is enough: a null flag on the product does not hide the one on the
        // destination.
        QTest::newRow("produção, destino da ordem exige") << "P" << QVariant() << QVariant(1) << true << 1;
        QTest::newRow("produção, destino do item exige") << "P" << QVariant(0) << QVariant(1) << false << 1;
        QTest::newRow("produção, ninguém exige") << "P" << QVariant(0) << QVariant(0) << true << 0;
        // For an operation other than P the answer is 0 even when both the product and the
        // destination ask for the label.
        QTest::newRow("outra operação") << "E" << QVariant(1) << QVariant(1) << true << 0;
    }

    void exigeEtiquetaInterna()
    {
        QFETCH(QString, operacao);
        QFETCH(QVariant, exigeProduto);
        QFETCH(QVariant, exigeDestino);
        QFETCH(bool, vendaNaOrdem);
        QFETCH(int, exige);
        FPlanta->Inserir("verto_pec.destino_abate", {{"id_destino_abate", 3}, {"exige_etiqueta_interna", exigeDestino}});
        FPlanta->Inserir("verto_ven.ordem_venda", {{"id_ordem_venda", 80}, {"id_destino_abate", 3}});
        FPlanta->Atualizar("verto_ven.produto", {{"exige_etiqueta_interna", exigeProduto}}, {});
        FPlanta->Atualizar("verto_pcp.tabela_pcp", {{"operacao", operacao}}, {});
        // Sale order 80 is attached to the order or to the item, so that both routes to the
        // destination are tested.
        FPlanta->Atualizar(vendaNaOrdem ? "verto_pcp.tabela_pcp" : "verto_pcp.item_tabela_pcp",
                           {{"id_ordem_venda", 80}}, {});

        AbrirDetalhes(500, 600, "P");

        QCOMPARE(Detalhe("EXIGE_ETIQUETA_INTERNA").AsInteger(), qint64(exige));
    }

    // The item is closed once its production stock entries reach the planned quantity: by count
    // for unit "U" (also when empty), by weight otherwise; the tolerance does not apply.
    void fechamentoDoItem_data()
    {
        QTest::addColumn<QVariant>("unidade");
        QTest::addColumn<QVariant>("planejado");
        QTest::addColumn<QVariantList>("pesos");
        QTest::addColumn<QVariantList>("foraDaProducao");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("situacao");
        const QVariantList noveCaixas(9, 1.0);
        const QVariantList dezCaixas(10, 1.0);
        // Nine production boxes and two entries outside production make eleven, above the 10
        // planned. The item stays open because the two are not counted.
        QTest::newRow("unidades: nona caixa") << QVariant("U") << QVariant(10) << noveCaixas
                                              << QVariantList{1.0, 1.0} << "12345" << "A";
        QTest::newRow("unidades: décima caixa") << QVariant("U") << QVariant(10) << dezCaixas << QVariantList{}
                                                << "12345" << "C";
        // Two boxes weighing 30 each would pass a plan of 3 by weight. The item stays open because
        // an empty unit counts boxes, and two is below three.
        QTest::newRow("unidade vazia conta caixas") << QVariant() << QVariant(3) << QVariantList{30.0, 30.0}
                                                    << QVariantList{} << "12345" << "A";
        // An empty plan counts as 0, so the first box already reaches it.
        QTest::newRow("planejado vazio: primeira caixa") << QVariant("U") << QVariant() << QVariantList{1.0}
                                                         << QVariantList{} << "12345" << "C";
        QTest::newRow("planejado zero: primeira caixa") << QVariant("U") << QVariant(0) << QVariantList{1.0}
                                                        << QVariantList{} << "12345" << "C";
        // The production weight is 20 + 20 = 40, below 50. Adding the 30 from outside production
        // would wrongly reach the plan.
        QTest::newRow("peso abaixo do planejado") << QVariant("KG") << QVariant(50) << QVariantList{20.0, 20.0}
                                                  << QVariantList{30.0} << "12345" << "A";
        // 20 + 20 + 10 gives exactly 50, so reaching the plan is enough and it need not be passed.
        QTest::newRow("peso atinge o planejado") << QVariant("KG") << QVariant(50)
                                                 << QVariantList{20.0, 20.0, 10.0} << QVariantList{} << "12345" << "C";
        // The code in the box ends with a blank and so differs from the chosen product's code. The
        // item stays open although its count is reached.
        QTest::newRow("produto divergente não fecha") << QVariant("U") << QVariant(1) << QVariantList{1.0}
                                                      << QVariantList{} << "12345 " << "A";
    }

    void fechamentoDoItem()
    {
        QFETCH(QVariant, unidade);
        QFETCH(QVariant, planejado);
        QFETCH(QVariantList, pesos);
        QFETCH(QVariantList, foraDaProducao);
        QFETCH(QString, codigo);
        QFETCH(QString, situacao);
        // The tolerance of 50 is there to be ignored: if it raised the plan of 10, the tenth box
        // would not close the item.
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp",
                           {{"tipo_unidade_medida", unidade}, {"quantidade_produzir", planejado}, {"tolerancia", 50}},
                           {});
        InserirItem(601, 500, 2);
        // The storing step works with the item held by the choice step, so the choice has to
        // succeed before the item can be closed.
        Escolha().BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto);
        QCOMPARE(FCaixa.vERRO, QString());
        int id = 1;
        // The id counter is captured by reference, so the three loops below share it and no two
        // entries get the same id.
        const auto inserir = [&](int item, const QVariant& peso, int producao) {
            FPlanta->Inserir("verto_pcp.lote_entrada",
                             {{"id_lote_entrada", id++}, {"sequencial_produto", TPlantaTeste::SequencialProduto},
                              {"id_tabela_pcp", 500}, {"id_item_tabela_pcp", item}, {"peso", peso},
                              {"producao", producao}});
        };
        for (const QVariant& peso : pesos)
            inserir(600, peso, 1);
        for (const QVariant& peso : foraDaProducao)
            inserir(600, peso, 0);
        // Three production entries for item 601 of the same order and product. Counted for 600 by
        // mistake, they would close it too early, for example 9 + 3 boxes against a plan of 10.
        for (int i = 0; i < 3; ++i)
            inserir(601, 40.0, 1);
        // The code is changed after the choice, so the mismatch row still chooses an item normally
        // and differs only when it is closed.
        FCaixa.FCodigoProduto = codigo;

        FEscolha->gravacao.FecharItemProduzido(FCaixa);

        QCOMPARE(FPlanta->Consultar("SELECT situacao FROM verto_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 600")
                     ["situacao"].toString(),
                 situacao);
        // Counts over all items, so closing 601 together with 600, or in its place, would also be
        // noticed.
        QCOMPARE(FPlanta->Contar("verto_pcp.item_tabela_pcp", "situacao = 'C'"), situacao == "C" ? 1 : 0);
    }
};

QTEST_MAIN(TTesteOrdemProducao)
#include "teste_ordem_producao.moc"
