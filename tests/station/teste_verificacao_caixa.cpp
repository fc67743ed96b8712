// The checks of a box on their own, without a reading thread: each refusal with its text, the
// checks stopping at the first refusal, and what an accepted box carries to the next steps.
#include "comandos_estacao.h"
#include "erros_caixa.h"
#include "planta_teste.h"
#include "query.h"
#include "verificacao_caixa.h"

#include <QTest>

using namespace ErrosCaixa;

// Each data row gets a fresh plant from init, is altered by the preparation it names, and goes
// through Verificar; the test then reads the outcome from the TCaixa, where an empty vERRO means
// accepted.
class TTesteVerificacaoCaixa : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;
    TJanelaTeste FJanela;

    // The box of CAIXA through the checks, off the conveyor ESTEIRA.
    TCaixa Verificar(const QString& caixa, const QString& esteira = {})
    {
        // Query, checks and box are new on every call, so nothing carries over from an earlier
        // box. The conveyor and the received text must be in the box before the checks run, as
        // these fill in the same object.
        TQuery linha(TPlantaTeste::Conexao, Comandos::LinhaProducao());
        TVerificacaoCaixa verificacao(TPlantaTeste::Conexao, linha, FJanela);
        TCaixa c;
        c.vEsteira = esteira;
        c.FRetorno = caixa;
        verificacao.Verificar(c);
        return c;
    }

private slots:
    void init()
    {
        // The window outlives the plant, so its log is emptied here; otherwise a text logged by an
        // earlier row could satisfy a later search.
        FPlanta = std::make_unique<TPlantaTeste>();
        FJanela.log.clear();
        FPlanta->PrepararJanela(FJanela);
    }

    // Assigning in init would build the new plant before destroying the old one; releasing it here
    // keeps two from existing at once.
    void cleanup() { FPlanta.reset(); }

    void Recusa_data()
    {
        QTest::addColumn<QString>("caixa");
        // A keyword that Recusa turns into a database change. An unknown word changes nothing,
        // just like the empty one, so a typo shows up merely as a wrong outcome.
        QTest::addColumn<QString>("preparo");
        QTest::addColumn<QString>("esteira");
        QTest::addColumn<QString>("erro");
        // Shows how far the checks got: 0 when the box is refused before its production line is
        // known, 1 when the refusal comes later.
        QTest::addColumn<int>("linha");

        QTest::newRow("produto zerado") << StringCaixa("0", 1001, 2, "20500") << "" << "" << ERRO_0001 << 0;
        // Written out by hand because the letters take the ten places of the pre-label number,
        // which StringCaixa is given as a number.
        QTest::newRow("pré-etiqueta com letras") << "000012345ABCDEFGHIJR1002%20500g" << "" << "" << ERRO_0001 << 0;
        QTest::newRow("pré-etiqueta inexistente") << StringCaixa("12345", 9999, 2, "20500") << "" << "" << ERRO_0004 << 0;
        QTest::newRow("caixa já utilizada") << StringCaixa("12345", 1001, 2, "20500") << "usada" << "" << ERRO_0005 << 0;
        QTest::newRow("linha inativa") << StringCaixa("12345", 1001, 2, "20500") << "inativa" << "" << ERRO_0014 << 1;
        QTest::newRow("amostra não coletada") << StringCaixa("12345", 1001, 2, "20500") << "amostra" << "" << ERRO_0018 << 1;
        QTest::newRow("peso zero") << StringCaixa("12345", 1001, 2, "0") << "" << "" << ERRO_0002 << 1;
        QTest::newRow("peças com letras") << "0000123450000001001R10XY%20500g" << "" << "" << ERRO_0010 << 1;
        QTest::newRow("sem peças (Asuan)") << StringCaixa("12345", 1001, 0, "20500") << "" << "Asuan" << ERRO_0010 << 1;
        // The same box without pieces that Asuan refuses passes here, so this row expects an empty
        // error.
        QTest::newRow("sem peças (Torfresma)") << StringCaixa("12345", 1001, 0, "20500") << "" << "Torfresma" << "" << 1;
    }

    void Recusa()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, preparo);
        QFETCH(QString, esteira);
        QFETCH(QString, erro);
        QFETCH(int, linha);
        if (preparo == "usada")
            FPlanta->Inserir("verto_pcp.producao_automatica",
                             {{"id_producao_automatica", 900}, {"id_pre_etiqueta", 1001}, {"id_lote_entrada", 77},
                              {"mensagem_erro", "Gerado Lote Entrada"}});
        else if (preparo == "inativa")
            FPlanta->Atualizar("verto_pcp.linha_producao", {{"ativa", 0}}, "id_linha_producao = 1");
        else if (preparo == "amostra")
            FPlanta->Atualizar("verto_pcp.pre_etiqueta", {{"amostra", "S"}}, "id_pre_etiqueta = 1001");
        // The plant must be altered before this call, since the checks run inside it.
        const TCaixa c = Verificar(caixa, esteira);
        QCOMPARE(c.vERRO, erro);
        QCOMPARE(c.vLinhaProducao, linha);
    }

    void CaixaAceita_levaOQueLeu()
    {
        // Set before the check so that the 1 expected in vImprimiEtiquetaErro has a row to come
        // from.
        FPlanta->Atualizar("verto_pcp.linha_producao", {{"imprime_etiqueta_erro", 1}}, "id_linha_producao = 1");
        const TCaixa c = Verificar(StringCaixa("12345", 1001, 3, "20500"));
        QCOMPARE(c.vERRO, QString());
        QCOMPARE(c.FCodigoProduto, QString("12345"));
        QCOMPARE(c.FNumeroCaixa, QString("0000001001"));
        QCOMPARE(c.vLinhaProducao, TPlantaTeste::Linha);
        QCOMPARE(c.vEmpresa, double(TPlantaTeste::Empresa));
        QCOMPARE(c.vImprimiEtiquetaErro, 1);
        // The weight is carried twice: 20500 grams become 20.5 kg for storing, while FPeso keeps
        // the digits as read.
        QCOMPARE(c.Peso_Gravar, 20.5);
        QCOMPARE(c.FPeso, QString("20500"));
        QCOMPARE(c.FPecas, QString("03"));
        QVERIFY(FJanela.log.contains("vLinhaProducao: 1"));
    }
};

QTEST_MAIN(TTesteVerificacaoCaixa)
#include "teste_verificacao_caixa.moc"
