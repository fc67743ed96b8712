// Label jobs that write for their box before printing, on a real database and the printer
// simulator: one stock entry per copy with its own number, a validation that stops the copy, a
// failure that takes the copy's rows back, a box that cannot be shelved (cancelled, not printed),
// the second copy marked and taken back, and the pallet label's message.
#include "bancada_etiquetas.h"
#include "gera_etiqueta_testeira.h"
#include "query.h"

#include <QTest>

namespace {

constexpr int LayoutCaixa = 80;
const QString Problemas = "Problemas ao gerar Etiqueta Testeira! \r";

} // namespace

class TTesteTarefaGravacao : public QObject, private TBancadaEtiquetas {
    Q_OBJECT

private:
    // A record that writes the box's stock entry and prints the box number.
    TEtiqueta Etiqueta(int copias, const QString& numero) const
    {
        return ComLoteEntrada(EtiquetaSimulador(copias, numero, LayoutCaixa));
    }

private slots:
    void initTestCase() { IniciarSimulador(); }
    void cleanupTestCase() { EncerrarSimulador(); }

    void init()
    {
        IniciarCaso();
        FPlanta->Inserir("verto_ven.layout_exp",
                         {{"id_layout_exp", LayoutCaixa}, {"descricao", "CAIXA"}, {"ativo", 1}, {"novo_layout", 1},
                          {"sql", "SELECT le.numero_caixa AS \"NUMERO_CAIXA\" FROM verto_pcp.lote_entrada le "
                                  "WHERE le.numero_caixa = :NUMERO_CAIXA"},
                          {"layout_etiqueta", "<<NUMERO_CAIXA>>"}});
    }

    void cleanup() { EncerrarCaso(); }

    // Each copy writes its entry under a number of its own before its label is printed.
    void TresCopias_tresEntradas()
    {
        auto job = Imprimir(Etiqueta(3, "123"));
        QVERIFY(job->processoTerminado());
        const QList<QVariantMap> entradas = FPlanta->ConsultarTodas(
            "SELECT id_lote_entrada, numero_caixa, producao FROM verto_pcp.lote_entrada ORDER BY id_lote_entrada");
        QCOMPARE(entradas.size(), 3);
        QCOMPARE(entradas[0]["numero_caixa"].toString(), QString("123"));
        QStringList numeros;
        for (const QVariantMap& e : entradas) {
            numeros.append(e["numero_caixa"].toString());
            QCOMPARE(e["producao"].toInt(), 1);
        }
        numeros.removeDuplicates();
        QCOMPARE(numeros.size(), 3);
        QTRY_COMPARE(Etiquetas(), numeros);
        QCOMPARE(FOperador->Mensagens(), QStringList());
    }

    // A copy that does not pass its checks is neither recorded nor printed, and the operator is
    // told why.
    void ValidacaoRecusa_naoGravaNemImprime()
    {
        TEtiqueta etq = Etiqueta(1, "123");
        etq.validaTesteira = true;
        etq.operacaoProcessoTela = "RE";
        etq.dataValidade = FPlanta->Hoje().addDays(-1);
        Imprimir(etq);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        QTRY_COMPARE(FOperador->Mensagens().size(), 1);
        QVERIFY2(FOperador->Mensagens().first().startsWith("Data de Validade("), qPrintable(FOperador->Mensagens().first()));
        QTest::qWait(200);
        QCOMPARE(Recebidas(), QList<QByteArray>());
    }

    // The slaughter-lot shares fail after the entry was written: neither stays, the operator is
    // told, nothing is printed.
    void FalhaNasPartesDeLote_desfazACopia()
    {
        FPlanta->ExecutarDireto("DROP TABLE verto_pcp.lote_entrada_lote_abate");
        TEtiqueta etq = Etiqueta(2, "123");
        etq.atualizaLoteAbate = 1;
        etq.listaLoteAbate = new QList<TLoteAbate*>{new TLoteAbate{5, 2}};
        Imprimir(etq);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 0);
        QTRY_COMPARE(FOperador->Mensagens().size(), 1);
        QVERIFY2(FOperador->Mensagens().first().startsWith(Problemas), qPrintable(FOperador->Mensagens().first()));
        QVERIFY(FOperador->Mensagens().first().endsWith("|12|1"));
        QTest::qWait(200);
        QCOMPARE(Recebidas(), QList<QByteArray>());
    }

    // A box number already on another entry cannot be shelved: the new entry is cancelled with
    // the reason and its label is not printed.
    void CaixaRepetidaNaPrateleira_cancelaSemImprimir()
    {
        FPlanta->Inserir("verto_pcp.lote_entrada", {{"id_lote_entrada", 900}, {"numero_caixa", "777"}});
        FPlanta->Inserir("verto_pcp.prateleira", {{"id_prateleira", 1}, {"numero_prateleira", 1}, {"corredor", 1},
                                                  {"sequencial_produto", TPlantaTeste::SequencialProduto}});
        FPlanta->Inserir("verto_pcp.item_prateleira", {{"id_item_prateleira", 1}, {"id_prateleira", 1}, {"ordem", 1}});
        TEtiqueta etq = Etiqueta(1, "777");
        etq.atualizaPrateleira = true;
        etq.tipoPrateleira = "P";
        Imprimir(etq);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada"), 1);
        QVERIFY(FPlanta->Consultar("SELECT motivo FROM verto_pcp.lote_entrada_cancelamento")["motivo"].toString().startsWith("01-"));
        QVERIFY(FPlanta->Consultar("SELECT id_lote_entrada FROM verto_pcp.item_prateleira")["id_lote_entrada"].isNull());
        QTRY_COMPARE(FOperador->Mensagens().size(), 1);
        QVERIFY(FOperador->Mensagens().first().startsWith(Problemas));
        QTest::qWait(200);
        QCOMPARE(Recebidas(), QList<QByteArray>());
    }

    // A reprint marks every entry of the box number and logs the reprint; a reprint that fails
    // takes the mark back and keeps the log row.
    void SegundaVia_marcadaEDesfeita_data()
    {
        QTest::addColumn<bool>("imprime");
        QTest::newRow("impressa") << true;
        QTest::newRow("falhou") << false;
    }

    void SegundaVia_marcadaEDesfeita()
    {
        QFETCH(bool, imprime);
        for (int id : {901, 902})
            FPlanta->Inserir("verto_pcp.lote_entrada", {{"id_lote_entrada", id}, {"numero_caixa", "555"}, {"segunda_via", 0}});
        TEtiqueta etq = Etiqueta(1, "555");
        etq.geraLoteEntrada = false;
        etq.seta2ViaImpressa = true;
        etq.idLoteEntrada = 901;
        etq.idMotivoSegundaVia = 3;
        etq.nomeTerminal = "ESTACAO01";
        if (!imprime)
            etq.portaImpressora = QString("127.0.0.1:%1").arg(PortaLivre());
        auto job = Imprimir(etq);
        QCOMPARE(job->etiquetaImpressa(), imprime);
        QTRY_COMPARE(FOperador->Mensagens().size(), imprime ? 0 : 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada", "segunda_via = 1"), imprime ? 2 : 0);
        const QVariantMap log = FPlanta->Consultar("SELECT id_lote_entrada, id_motivo_segunda_via, estacao FROM verto_pcp.segunda_via");
        QCOMPARE(log["id_lote_entrada"].toInt(), 901);
        QCOMPARE(log["id_motivo_segunda_via"].toInt(), 3);
        QCOMPARE(log["estacao"].toString(), QString("ESTACAO01"));
    }

    // A pallet query that cannot be reopened after a copy is told to the operator, once a copy;
    // the job goes on with the next copy.
    void PalletQueNaoReabre_avisa()
    {
        TQuery pallet(TPlantaTeste::Conexao, "SELECT * FROM verto_pcp.tabela_que_nao_existe");
        TEtiqueta etq = Etiqueta(2, "123");
        etq.geraLoteEntrada = false;
        etq.Q_BuscaPallet = &pallet;
        Imprimir(etq);
        QTRY_COMPARE(FOperador->Mensagens(), QStringList({"Problemas com a impressão da Etiqueta Pallet!|20|1",
                                                          "Problemas com a impressão da Etiqueta Pallet!|20|1"}));
    }
};

QTEST_MAIN(TTesteTarefaGravacao)
#include "teste_tarefa_gravacao.moc"
