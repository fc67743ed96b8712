// The stored rows step on a real database, without a reading thread: the weight and piece limits
// of a box whose order was chosen, its stock entry, item progress and closing and success audit
// row written together and committed, or nothing of it (also when the pre-label or the box number
// turn out used as it is written), and the audit row of a refused box.
#include "conexao.h"
#include "erro.h"
#include "erros_caixa.h"
#include "escolha_ordem.h"
#include "gravacao_caixa.h"
#include "parametros_planta.h"
#include "planta_teste.h"
#include "query.h"

#include <QTest>

using namespace ErrosCaixa;

namespace {

// Every test starts from a newly built plant, an emptied window log and one ready box: init makes
// them, fills FCaixa with pre-label 1001 and runs the order choice on it. A test then changes a
// few fields of that box, calls VerificarLimites, Gravar or GravarAuditoriaErro, and reads the
// verdict from vERRO and the outcome from the tables. Gravar leans on the earlier product search,
// so a test that changes the planned item has to search again before storing. The helpers put the
// box number sequence back and count rows over a second connection.
const QString OutraConexao = "gravacao_outra";

// The stored rows step with the order choice and plant parameters it reads.
struct TGravacaoTeste {
    // All three parts are built on the plant's connection, so a TPlantaTeste must exist before
    // this object and outlive it.
    explicit TGravacaoTeste(TJanelaEstacao& janela)
        : parametros(TPlantaTeste::Conexao, janela),
          escolha(TPlantaTeste::Conexao, parametros, janela),
          gravacao(TPlantaTeste::Conexao, parametros, escolha, janela, opcoes)
    {
    }

    // The declaration order matters: members are initialised in this order, escolha takes
    // parametros, and gravacao takes opcoes, parametros and escolha.
    TOpcoesEstacao opcoes;
    TParametrosPlanta parametros;
    TEscolhaOrdem escolha;
    TGravacaoCaixa gravacao;
};

// The last value drawn from the box number sequence.
qint64 UltimoNumeroCaixa(TPlantaTeste& planta)
{
    // PostgreSQL has a real sequence, whose state is read as a relation with last_value; with the
    // other driver the sequence is a row of verto_pcp.sequencia holding the last number used.
    const bool postgresql = planta.Banco().Driver() == TDriverBanco::PostgreSQL;
    return planta.Consultar(postgresql ? "SELECT last_value AS valor FROM verto_pcp.sq_numero_caixa"
                                       : "SELECT valor FROM verto_pcp.sequencia WHERE nome = 'sq_numero_caixa'")
        ["valor"].toLongLong();
}

// The next box number drawn is VALOR again.
void RepetirNumeroCaixa(TPlantaTeste& planta, qint64 valor)
{
    // The third argument of setval, false, marks the value as not yet used, so the next draw
    // returns it unchanged. The table keeps the last number used, so it needs one less: for 7 the
    // sequence is set to 7 and the row to 6.
    if (planta.Banco().Driver() == TDriverBanco::PostgreSQL)
        planta.Consultar(QString("SELECT setval('verto_pcp.sq_numero_caixa', %1, false)").arg(valor));
    else
        planta.Atualizar("verto_pcp.sequencia", {{"valor", valor - 1}}, "nome = 'sq_numero_caixa'");
}

// Takes the connection by name so that a test can count from outside the transaction that wrote
// the rows. The table name is joined into the SQL because it cannot be a bound parameter.
int ContarEm(const QString& conexao, const QString& tabela)
{
    TQuery q(conexao, "SELECT COUNT(*) AS n FROM " + tabela);
    q.Open();
    return static_cast<int>(q.FieldByName("n").AsInteger());
}

} // namespace

// Qt Test calls init and cleanup around every test function and again around every data row, so no
// row of a table sees what the one before it stored.
class TTesteGravacaoCaixa : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    TJanelaTeste FJanela;
    std::unique_ptr<TGravacaoTeste> FPasso;
    // The box under test, passed by reference: the step writes vERRO, vIdLoteEntrada and
    // Peso_Gravar back into it, and the tests read them there.
    TCaixa FCaixa;

    // Valid between init and cleanup, while FPasso is set.
    TGravacaoCaixa& Gravacao() { return FPasso->gravacao; }

private slots:
    void init()
    {
        FPlanta = std::make_unique<TPlantaTeste>();
        // The window object lives as long as the test class, unlike the plant and the step, so its
        // log has to be emptied by hand.
        FJanela.log.clear();
        FPlanta->PrepararJanela(FJanela);
        FPasso = std::make_unique<TGravacaoTeste>(FJanela);
        FCaixa = TCaixa();
        // The string and the fields below describe one box, pre-label 1001 with 2 pieces. The
        // string itself must reach string_plc of the audit row unchanged.
        FCaixa.FRetorno = StringCaixa(TPlantaTeste::CodigoProduto, 1001, 2, "20500");
        FCaixa.vLinhaProducao = TPlantaTeste::Linha;
        FCaixa.vEmpresa = TPlantaTeste::Empresa;
        FCaixa.Operacao = "D";
        FCaixa.Origem = "P";
        FCaixa.FCodigoProduto = TPlantaTeste::CodigoProduto;
        // Despite its name this field carries the pre-label, which is stored in id_pre_etiqueta.
        // The number of the stored box is another value, drawn while storing and returned by
        // Gravar.
        FCaixa.FNumeroCaixa = "1001";
        FCaixa.FPecas = "2";
        FCaixa.data_producao = FPlanta->Hoje();
        // When this check fails Qt Test skips the test function, so Gravar is not tried with a box
        // that has no order.
        QVERIFY(FPasso->escolha.BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto));
    }

    void cleanup()
    {
        // The step goes before the plant whose connection it was built on.
        FPasso.reset();
        FPlanta.reset();
    }

    // The column liquido is what Peso_Gravar must hold afterwards, with a tare of 0.5, 2 to 5
    // pieces and a net weight of 8 to 12. A piece error leaves the gross 10.5 untouched, so pieces
    // are checked before the tare is taken off. A weight error leaves the net weight: 8.4 becomes
    // 7.9, below 8. The minimum itself passes: 8.5 gives 8.0.
    void Limites_data()
    {
        QTest::addColumn<QString>("pecas");
        QTest::addColumn<double>("bruto");
        QTest::addColumn<QString>("erro");
        QTest::addColumn<double>("liquido");
        QTest::newRow("dentro dos limites") << "3" << 10.5 << QString() << 10.0;
        QTest::newRow("peças abaixo") << "1" << 10.5 << ERRO_0011 << 10.5;
        QTest::newRow("peças acima") << "6" << 10.5 << ERRO_0012 << 10.5;
        QTest::newRow("peças ilegíveis contam zero") << "x" << 10.5 << ERRO_0011 << 10.5;
        QTest::newRow("líquido abaixo") << "3" << 8.4 << ERRO_0008 << 7.9;
        QTest::newRow("líquido acima") << "3" << 12.6 << ERRO_0009 << 12.1;
        QTest::newRow("líquido no mínimo") << "3" << 8.5 << QString() << 8.0;
    }

    void Limites()
    {
        QFETCH(QString, pecas);
        QFETCH(double, bruto);
        QFETCH(QString, erro);
        QFETCH(double, liquido);
        FCaixa.FPecas = pecas;
        FCaixa.peca_minima = 2;
        FCaixa.peca_maxima = 5;
        FCaixa.peso_minimo = 8;
        FCaixa.peso_maximo = 12;
        FCaixa.p_tara = 0.5;
        FCaixa.Peso_Gravar = bruto;
        Gravacao().VerificarLimites(FCaixa);
        QCOMPARE(FCaixa.vERRO, erro);
        QCOMPARE(FCaixa.Peso_Gravar, liquido);
    }

    // The first Gravar fails at the success audit row and must leave both tables empty and
    // vIdLoteEntrada at 0. The second one, with the same box, must then work as if nothing had
    // happened.
    void Gravar_tudoOuNadaEConfirmado()
    {
        FCaixa.Peso_Gravar = 20;
        TConexao::Clonar(TPlantaTeste::Conexao, OutraConexao);
        FPlanta->FalharAuditoriaDeSucesso(true);
        QVERIFY_THROWS_EXCEPTION(EErroBanco, Gravacao().Gravar(FCaixa));
        QCOMPARE(FCaixa.vIdLoteEntrada, 0.0);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 0);

        FPlanta->FalharAuditoriaDeSucesso(false);
        // Cleared so that the check below sees what the second call sets, not something left by
        // the failed one.
        FCaixa.vERRO.clear();
        const QString numero = Gravacao().Gravar(FCaixa);
        QVERIFY(!numero.isEmpty());
        QVERIFY(FCaixa.vERRO.isEmpty());
        // The second connection sees committed rows only. The plant's own connection would also
        // count rows of a transaction still open, and so could not prove the commit.
        QCOMPARE(ContarEm(OutraConexao, "verto_pcp.lote_entrada"), 1);
        QCOMPARE(ContarEm(OutraConexao, "verto_pcp.producao_automatica"), 1);
        TConexao::Fechar(OutraConexao);
        const QVariantMap le = FPlanta->Consultar("SELECT * FROM verto_pcp.lote_entrada");
        QCOMPARE(le["numero_caixa"].toString(), numero);
        QCOMPARE(le["id_lote_entrada"].toDouble(), FCaixa.vIdLoteEntrada);
        QCOMPARE(le["peso"].toDouble(), 20.0);
        const QVariantMap pa = FPlanta->Consultar("SELECT * FROM verto_pcp.producao_automatica");
        QCOMPARE(pa["mensagem_erro"].toString(), QString("Gerado Lote Entrada"));
        // The audit row and the stock entry are tied by this id, which is also the one handed back
        // in the box.
        QCOMPARE(pa["id_lote_entrada"].toDouble(), FCaixa.vIdLoteEntrada);
        QCOMPARE(pa["id_pre_etiqueta"].toLongLong(), 1001);
        QCOMPARE(pa["string_plc"].toString(), FCaixa.FRetorno);
    }

    // The item closes when the stored box, counted in boxes or in weight with the entries before
    // it, makes the planned quantity; a box of the Asuan conveyor never closes it.
    void Gravar_fechaOItem_data()
    {
        // With the entry inserted beforehand, the new box brings the item to 2 boxes and to a
        // weight of 10 + 20 = 30. So 2 boxes or 30.0 planned closes it (C), while 3 boxes or 30.5
        // leaves it open (A). In the Asuan row 2 boxes already pass the planned 1, and the item
        // still stays open.
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<double>("planejado");
        QTest::addColumn<QString>("esteira");
        QTest::addColumn<QString>("situacao");
        QTest::newRow("caixas: esta completa") << "U" << 2.0 << QString() << "C";
        QTest::newRow("caixas: falta uma") << "U" << 3.0 << QString() << "A";
        QTest::newRow("peso: esta completa") << "P" << 30.0 << QString() << "C";
        QTest::newRow("peso: falta pouco") << "P" << 30.5 << QString() << "A";
        QTest::newRow("Asuan não fecha") << "U" << 1.0 << "Asuan" << "A";
    }

    void Gravar_fechaOItem()
    {
        QFETCH(QString, unidade);
        QFETCH(double, planejado);
        QFETCH(QString, esteira);
        QFETCH(QString, situacao);
        FPlanta->Atualizar("verto_pcp.item_tabela_pcp",
                           {{"tipo_unidade_medida", unidade}, {"quantidade_produzir", planejado}},
                           "id_item_tabela_pcp = 600");
        FPlanta->Inserir("verto_pcp.lote_entrada",
                         {{"id_lote_entrada", 900}, {"sequencial_produto", TPlantaTeste::SequencialProduto},
                          {"id_tabela_pcp", 500}, {"id_item_tabela_pcp", 600}, {"peso", 10.0}, {"producao", 1}});
        // The search in init ran before the item was changed, so it is repeated for the box to
        // follow the new unit and quantity.
        QVERIFY(FPasso->escolha.BuscaProduto(FCaixa, TPlantaTeste::CodigoProduto));
        FCaixa.vEsteira = esteira;
        FCaixa.Peso_Gravar = 20;
        QVERIFY(!Gravacao().Gravar(FCaixa).isEmpty());
        QCOMPARE(FCaixa.vERRO, QString());
        QCOMPARE(FPlanta->Consultar("SELECT situacao FROM verto_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 600")
                     ["situacao"].toString(),
                 situacao);
    }

    // A pre-label stored by another station meanwhile, or a box number already stored on the line
    // that day (its sequence set back), refuses the box with nothing of it written; the repeated
    // number stays used.
    void Gravar_preEtiquetaOuNumeroUsados()
    {
        FCaixa.Peso_Gravar = 20;
        const QString primeiro = Gravacao().Gravar(FCaixa);
        QVERIFY(!primeiro.isEmpty());
        // Read before the refused attempts below, so that it is the value that gave the first box
        // its number.
        const qint64 valorPrimeiro = UltimoNumeroCaixa(*FPlanta);

        FCaixa.vERRO.clear();
        QCOMPARE(Gravacao().Gravar(FCaixa), QString());
        QCOMPARE(FCaixa.vERRO, ERRO_0005);
        // The box still carried the id of its first entry; a refusal must set it back to 0, or the
        // caller would take the box for stored.
        QCOMPARE(FCaixa.vIdLoteEntrada, 0.0);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 1);

        RepetirNumeroCaixa(*FPlanta, valorPrimeiro);
        FCaixa.vERRO.clear();
        // A new pre-label leaves the repeated box number as the one reason for refusal; with 1001
        // the answer would be ERRO_0005 again.
        FCaixa.FNumeroCaixa = "1002";
        QCOMPARE(Gravacao().Gravar(FCaixa), QString());
        QCOMPARE(FCaixa.vERRO, ERRO_0024);
        QCOMPARE(FCaixa.vIdLoteEntrada, 0.0);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 1);

        // The refused attempt used up the repeated number, so the same box goes through on the
        // next draw. If the draw were undone with the rows, the station would meet the same number
        // for ever.
        FCaixa.vERRO.clear();
        const QString seguinte = Gravacao().Gravar(FCaixa);
        QVERIFY(!seguinte.isEmpty());
        QVERIFY(seguinte != primeiro);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 2);
        QCOMPARE(FPlanta->Consultar("SELECT id_lote_entrada FROM verto_pcp.producao_automatica"
                                    " WHERE id_pre_etiqueta = 1002")["id_lote_entrada"].toDouble(),
                 FCaixa.vIdLoteEntrada);
    }

    // The error is set by hand, because this method records whatever vERRO holds. It returns the
    // key of the new row, numero_op ends up in id_tabela_pcp, and id_lote_entrada stays null
    // because no stock entry exists.
    void AuditoriaErro_daCaixaRecusada()
    {
        FCaixa.vERRO = ERRO_0009;
        FCaixa.numero_op = "500";
        const double id = Gravacao().GravarAuditoriaErro(FCaixa);
        const QVariantMap pa = FPlanta->Consultar("SELECT * FROM verto_pcp.producao_automatica");
        QCOMPARE(pa["id_producao_automatica"].toDouble(), id);
        QCOMPARE(pa["mensagem_erro"].toString(), ERRO_0009);
        QCOMPARE(pa["id_pre_etiqueta"].toLongLong(), 1001);
        QCOMPARE(pa["id_linha_producao"].toInt(), TPlantaTeste::Linha);
        QCOMPARE(pa["id_tabela_pcp"].toInt(), 500);
        QVERIFY(pa["id_lote_entrada"].isNull());
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
    }
};

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TTesteGravacaoCaixa)
#include "teste_gravacao_caixa.moc"
