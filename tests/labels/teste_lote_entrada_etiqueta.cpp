// What a label job writes for a printed box, on a real database: the stock entry column by
// column, the production audit row, the internal labels linked to the box, a reprocessed box's
// replaced entry retired (and given back by the cancellation), the slaughter-lot shares, and
// the shelf slot the box goes to.
#include "cancelamento_impressao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "lote_abate_etiqueta.h"
#include "lote_entrada_etiqueta.h"
#include "planta_teste.h"
#include "prateleira_etiqueta.h"
#include "query.h"

#include <QTest>

namespace {

// The time of day is not midnight on purpose: the stock entry is expected to keep the day alone,
// while the audit row is expected to keep 14:05:09, so the two can be told apart.
const QDateTime Producao(QDate(2026, 3, 7), QTime(14, 5, 9));
// The SQL conditions further down spell this id as the literal 900, so both have to change
// together.
constexpr int LoteAnterior = 900;
// Also written as the literal 800 in the queries on slots and slaughter-lot shares. It differs
// from entry 1, which stands for another box in the occupied slots.
constexpr int Caixa = 800;

// Pieces of a slaughter lot: (lot, pieces).
using TParticipacoes = QList<QPair<int, int>>;

// A value read from the server in the form of ESPERADO (numbers as numbers, dates as dates), so
// that both servers compare alike; Null stays Null.
QVariant ComoEsperado(const QVariant& lido, const QVariant& esperado)
{
    const TCampo campo({}, lido);
    // A Null from the database can still carry a column type and would then differ from an empty
    // QVariant. Returning an untyped one makes an expected QVariant() match every Null.
    if (campo.IsNull())
        return {};
    // The expected value picks the conversion: 20.0 asks for a double, 20 for an int, a
    // startOfDay() for a date and time. An expected QVariant() has no type and reaches the
    // default, so a value that is not Null comes back unchanged and fails the comparison.
    switch (esperado.typeId()) {
    case QMetaType::QDateTime: return campo.AsDateTime();
    case QMetaType::QString: return campo.AsString();
    case QMetaType::Double: return campo.AsFloat();
    case QMetaType::Int: return static_cast<int>(campo.AsInteger());
    default: return lido;
    }
}

// The base label of the entry tests, which change just the fields they are about. Its values are
// paired by hand with ColunasEsperadas, so a field changed here needs its column changed there.
// Reprocessing, the previous entry, the audit row and the internal labels stay at the defaults of
// TEtiqueta.
TEtiqueta EtiquetaCompleta()
{
    TEtiqueta etq;
    etq.numeroCaixa = "CX100";
    etq.dataProducao = Producao;
    etq.sequencialProduto = TPlantaTeste::SequencialProduto;
    etq.pesoLiquido = 20.5;
    etq.tipoMovimento = 11;
    etq.especieMovimento = "PRD";
    etq.idParametroLote = 3;
    // Two seconds before midnight: the column must still give 6 April, so rounding to the nearest
    // day instead of cutting the time would show up as 7 April.
    etq.dataValidade = QDateTime(QDate(2026, 4, 6), QTime(23, 59, 58));
    etq.qtdPC = 2;
    // The packaging type is given as text and expected back as the number 2.
    etq.tipoEmbalagem = QString("2");
    etq.tara = 1.25;
    etq.reimpressao = 1;
    etq.producao = 1;
    etq.taraEmbalagem = 0.5;
    etq.taraCaixa = 0.75;
    etq.idTabelaPcp = TPlantaTeste::Ordem;
    etq.idIdioma = 14;
    etq.idItemTabelaPcp = TPlantaTeste::Item;
    // One second after midnight, the other edge of the day from the expiry date: it must stay 8
    // March and not slip to the 7th.
    etq.dataImpressa = QDateTime(QDate(2026, 3, 8), QTime(0, 0, 1));
    etq.dataAbate = QDateTime(QDate(2026, 3, 5), QTime(8, 30));
    etq.dataCongelamento = QDate(2026, 3, 6);
    etq.sexo = "M";
    etq.codigoSif = "4321";
    etq.idLocalProducao = 7;
    etq.idLinhaProducao = TPlantaTeste::Linha;
    etq.idPallet = 9;
    etq.nomeTerminal = "ESTACAO01";
    etq.pesoPadraoReal = 20;
    etq.idProcesso = 4;
    etq.agruparProcesso = "GRUPO";
    // A boolean in the label, expected as the number 1 in its column.
    etq.utilizaProcessoProducao = true;
    etq.qtdeVara = 3;
    etq.idRecipienteIndustrial = 8;
    etq.taraTotalVara = 1.5;
    etq.pesoRecipiente = 2.5;
    etq.idRecepcaoOrigem = 12;
    etq.idRastreioOrigem = 13;
    return etq;
}

// The columns EtiquetaCompleta gives the stock entry; dates to the day.
QList<QPair<QString, QVariant>> ColunasEsperadas()
{
    const QDateTime dia = Producao.date().startOfDay();
    // The ids 100, 500, 600 and 1 are literals here but come from the TPlantaTeste constants in
    // EtiquetaCompleta, so changing a constant breaks this list. The previous entry and the sales
    // order are expected Null because the label sets neither, and the reprocessing and cancelled
    // flags are expected as 0, not Null.
    return {{"numero_caixa", "CX100"}, {"data_producao", dia}, {"sequencial_produto", 100},
            {"peso", 20.5}, {"tipo_movimento", 11}, {"especie_movimento", "PRD"},
            {"id_parametro_lote", 3}, {"data_validade", QDate(2026, 4, 6).startOfDay()},
            {"quantidade", 2}, {"tipo_embalagem", 2}, {"tara_total", 1.25}, {"reimpressao", 1},
            {"producao", 1}, {"reprocessamento", 0}, {"tara_embalagem", 0.5}, {"tara_caixa", 0.75},
            {"id_tabela_pcp", 500}, {"id_idioma", 14}, {"id_item_tabela_pcp", 600},
            {"data_impressa", QDate(2026, 3, 8).startOfDay()}, {"data_abate", QDate(2026, 3, 5).startOfDay()},
            {"id_lote_anterior", QVariant()}, {"data_congelamento", QDate(2026, 3, 6).startOfDay()},
            {"sexo", "M"}, {"codigo_sif", "4321"}, {"id_local_producao", 7}, {"id_linha_producao", 1},
            {"id_ordem_venda", QVariant()}, {"id_pallet", 9}, {"nome_terminal", "ESTACAO01"},
            {"peso_padrao_real", 20.0}, {"id_processo", 4}, {"agruparprocesso", "GRUPO"},
            {"utiliza_processo_producao", 1}, {"qtde_vara", 3.0}, {"id_recipiente_industrial", 8},
            {"tara_total_vara", 1.5}, {"peso_recipiente", 2.5}, {"id_recepcao_origem", 12},
            {"id_rastreio_origem", 13}, {"cancelado", 0}};
}

} // namespace

// Test tables carry their values through Qt's meta types. The macro specialises a global template,
// so it has to stand outside the unnamed namespace; the alias keeps the comma of QPair<int, int>
// out of the macro arguments here and in QFETCH.
Q_DECLARE_METATYPE(TParticipacoes)

class TTesteLoteEntradaEtiqueta : public QObject {
    Q_OBJECT

private:
    // Owned for one test row at a time: init builds it and cleanup destroys it, so nothing taken
    // from it may be kept between rows.
    std::unique_ptr<TPlantaTeste> FPlanta;

    // Reads the entry back by the id that GerarLoteEntrada leaves in the label, so it has to be
    // called after it. An empty map means that no such entry exists, which is how the cancellation
    // test sees the deletion.
    QVariantMap LoteGerado(const TEtiqueta& etq)
    {
        return FPlanta->Consultar("SELECT * FROM verto_pcp.lote_entrada WHERE id_lote_entrada = "
                                  + QString::number(etq.idLoteEntradaGerado.toLongLong()));
    }

    // Stores the entry that a reprocessed box replaces, in stock and not cancelled. A Null store
    // makes the withdrawal fall back on the material's store. Box number, production time and
    // weight are compared again in the expected posting, so they must stay equal to the values
    // there.
    void GravarLoteAnterior(const QVariant& almoxarifado)
    {
        FPlanta->Inserir("verto_pcp.lote_entrada",
                         {{"id_lote_entrada", LoteAnterior}, {"numero_caixa", "CX900"},
                          {"sequencial_produto", TPlantaTeste::SequencialProduto},
                          {"codigo_almoxarifado", almoxarifado},
                          {"data_producao", QDateTime(QDate(2026, 3, 1), QTime(10, 11, 12))},
                          {"peso", 19.5}, {"tipo_movimento", 11}, {"especie_movimento", "PRD"},
                          {"reprocessamento", 0}, {"cancelado", 0}});
    }

    // Shelves 1 and 3 are number 1 of corridors B and A, shelf 2 number 2 of corridor A, all of
    // the plant's product; shelf 4 has no product, shelf 5 another one. Shelf N has slots N1, N2,
    // N3 at positions 1 to 3; the slots OCUPADOS hold another box.
    void GravarPrateleiras(const QList<int>& ocupados)
    {
        // Each row is shelf id, shelf number, corridor and product. Id and number differ on
        // purpose: shelf 3 is number 1 of corridor A, so a choice made by id instead of by
        // corridor and number would give another slot.
        const QList<QList<QVariant>> prateleiras{{1, 1, "B", TPlantaTeste::SequencialProduto},
                                                 {2, 2, "A", TPlantaTeste::SequencialProduto},
                                                 {3, 1, "A", TPlantaTeste::SequencialProduto},
                                                 {4, 1, "A", QVariant()},
                                                 {5, 1, "A", 200}};
        for (const QList<QVariant>& p : prateleiras) {
            FPlanta->Inserir("verto_pcp.prateleira", {{"id_prateleira", p[0]}, {"numero_prateleira", p[1]},
                                                      {"corredor", p[2]}, {"sequencial_produto", p[3]}});
            for (int ordem = 1; ordem <= 3; ++ordem) {
                // The slot id tells shelf and position: shelf 3, position 1 gives 3 * 10 + 1 = 31.
                // The expected slots of the shelf tests are read this way, and it holds while a
                // shelf has fewer than ten positions.
                const int item = p[0].toInt() * 10 + ordem;
                FPlanta->Inserir("verto_pcp.item_prateleira",
                                 {{"id_item_prateleira", item}, {"id_prateleira", p[0]}, {"ordem", ordem},
                                  {"id_lote_entrada", ocupados.contains(item) ? QVariant(1) : QVariant()}});
            }
        }
    }

    // Returns a list and not a single id, so that a box put into two slots would be noticed. The
    // query sets no order, which is enough while at most one slot is expected.
    QList<int> ItensDaCaixa()
    {
        QList<int> itens;
        for (const QVariantMap& l : FPlanta->ConsultarTodas(
                 "SELECT id_item_prateleira FROM verto_pcp.item_prateleira WHERE id_lote_entrada = 800"))
            itens.append(l["id_item_prateleira"].toInt());
        return itens;
    }

private slots:
    // Qt Test calls this before each data row, not just each test function. The tests count whole
    // tables and expect exact totals, so rows left by an earlier case would break them.
    void init() { FPlanta = std::make_unique<TPlantaTeste>(); }
    // Destroys the plant before the next init; otherwise the assignment there would build the new
    // one while the old one still existed.
    void cleanup() { FPlanta.reset(); }

    // Every column of the new entry, under the id drawn from the entry sequence; no audit row
    // unless asked for.
    void LoteEntrada_gravaCadaColuna()
    {
        TEtiqueta etq = EtiquetaCompleta();
        GerarLoteEntrada(TPlantaTeste::Conexao, etq);
        QVERIFY(etq.idLoteEntradaGerado.toLongLong() > 0);
        // Asking for the next value draws one itself. If the entry got id 50, the answer must be
        // 51, which shows that the id came from this sequence and that no further value was drawn
        // after it.
        QCOMPARE(ProximoValorSequencia(TPlantaTeste::Conexao, "verto_pcp.sq_lote_entrada"),
                 etq.idLoteEntradaGerado.toDouble() + 1);
        const QVariantMap linha = LoteGerado(etq);
        // Checked first because a missing row would otherwise show up as a wrong first column.
        QVERIFY(!linha.isEmpty());
        for (const auto& [coluna, esperado] : ColunasEsperadas())
            QVERIFY2(ComoEsperado(linha[coluna], esperado) == esperado,
                     qPrintable(coluna + ": " + linha[coluna].toString()));
        QCOMPARE(FPlanta->Contar("verto_pcp.producao_automatica"), 0);
    }

    // Zero means none for the standard weight, the process and the container; zero or Null for
    // the origins.
    void LoteEntrada_zeroENuloGravamNulo_data()
    {
        // The origins vary between zero and Null by row; the weight, process and container are
        // zero in both rows.
        QTest::addColumn<QVariant>("origem");
        QTest::newRow("zero") << QVariant(0);
        QTest::newRow("nulo") << QVariant();
    }

    void LoteEntrada_zeroENuloGravamNulo()
    {
        QFETCH(QVariant, origem);
        TEtiqueta etq = EtiquetaCompleta();
        etq.pesoPadraoReal = 0;
        etq.idProcesso = 0;
        etq.idRecipienteIndustrial = 0;
        etq.idRecepcaoOrigem = origem;
        etq.idRastreioOrigem = origem;
        GerarLoteEntrada(TPlantaTeste::Conexao, etq);
        const QVariantMap linha = LoteGerado(etq);
        for (const QString coluna : {"peso_padrao_real", "id_processo", "id_recipiente_industrial",
                                     "id_recepcao_origem", "id_rastreio_origem"})
            QVERIFY2(linha[coluna].isNull(), qPrintable(coluna + ": " + linha[coluna].toString()));
    }

    // The audit row of a box from production: the reading, two-digit pieces and grams; it stands
    // beside the station's own success row of the same pre-label.
    void Auditoria_textoPlcEMensagem_data()
    {
        QTest::addColumn<double>("pecas");
        QTest::addColumn<double>("peso");
        QTest::addColumn<QString>("stringPlc");
        // The text is the reading, the pieces padded to two digits and the weight in grams, parted
        // by percent signs: 2 pieces give 02, and 20.5 kg * 1000 gives 20500g.
        QTest::newRow("2 peças, 20,5 kg") << 2.0 << 20.5 << "0000123450000001001%02%20500g";
        // Twelve pieces need no padding, and 0.1234 kg gives 123.4g: the fraction of a gram is
        // kept, with a point as the decimal sign.
        QTest::newRow("12 peças, 0,1234 kg") << 12.0 << 0.1234 << "0000123450000001001%12%123.4g";
    }

    void Auditoria_textoPlcEMensagem()
    {
        QFETCH(double, pecas);
        QFETCH(double, peso);
        QFETCH(QString, stringPlc);
        // The station's row takes its id from the same sequence as the audit row, so the two
        // cannot collide. The id is also what leaves this row out when the audit row is read back.
        const double daEstacao = ProximoValorSequencia(TPlantaTeste::Conexao, "verto_pcp.sq_producao_automatica");
        FPlanta->Inserir("verto_pcp.producao_automatica",
                         {{"id_producao_automatica", daEstacao}, {"id_pre_etiqueta", 1001}, {"id_lote_entrada", 1},
                          {"mensagem_erro", "Gerado Lote Entrada"}});
        TEtiqueta etq = EtiquetaCompleta();
        // Asks for the audit row; without it the entry alone is written, as the column test
        // checks.
        etq.geraProducaoAutomatica = true;
        etq.PreEtiquetaID = 1001;
        etq.PreEtiquetasLeitura = "0000123450000001001";
        etq.PreEtiquetaQtdePecas = pecas;
        etq.pesoLiquido = peso;
        GerarLoteEntrada(TPlantaTeste::Conexao, etq);
        // Both rows have pre-label 1001, so that number cannot single out the new one; excluding
        // the station's id does.
        const QVariantMap a = FPlanta->Consultar(
            "SELECT * FROM verto_pcp.producao_automatica WHERE id_producao_automatica <> " + QString::number(daEstacao));
        QCOMPARE(a["string_plc"].toString(), stringPlc);
        QCOMPARE(a["mensagem_erro"].toString(), QString("Gerado Lote Entrada (Saída de Produção)"));
        QCOMPARE(a["id_lote_entrada"].toLongLong(), etq.idLoteEntradaGerado.toLongLong());
        QCOMPARE(a["id_pre_etiqueta"].toInt(), 1001);
        QCOMPARE(a["id_linha_producao"].toInt(), TPlantaTeste::Linha);
        QCOMPARE(a["id_tabela_pcp"].toInt(), TPlantaTeste::Ordem);
        // Compared with its time of day, unlike the production date of the stock entry, which is
        // cut to the day.
        QCOMPARE(TCampo({}, a["data_producao"]).AsDateTime(), Producao);
        QVERIFY(TCampo({}, a["data_criacao"]).AsDateTime() >= FPlanta->Hoje());
        QCOMPARE(a["usuario_criacao"].toString(), FPlanta->Usuario());
        QCOMPARE(a["origem_automatica"].toInt(), 0);
    }

    // The internal labels of an open query, from its first row whatever its position, go to the
    // new entry and the query is read again; a closed query links none.
    void EtiquetasInternas_vinculadasAoNovoLote_data()
    {
        QTest::addColumn<bool>("aberta");
        QTest::addColumn<int>("vinculadas");
        QTest::newRow("consulta aberta") << true << 2;
        QTest::newRow("consulta fechada") << false << 0;
    }

    void EtiquetasInternas_vinculadasAoNovoLote()
    {
        QFETCH(bool, aberta);
        QFETCH(int, vinculadas);
        // Labels 1 and 2 are free; label 3 already belongs to entry 77 and must stay there.
        for (int id = 1; id <= 3; ++id)
            FPlanta->Inserir("verto_pcp.etiqueta_interna",
                             {{"id_etiqueta_interna", id}, {"id_lote_entrada", id == 3 ? QVariant(77) : QVariant()}});
        // Selects unlinked labels only, so its own rows vanish once they are linked. That makes a
        // second reading visible in the record count.
        TQuery internas(TPlantaTeste::Conexao, "SELECT id_etiqueta_interna AS \"ID\" FROM verto_pcp.etiqueta_interna"
                                               " WHERE id_lote_entrada IS NULL ORDER BY 1");
        if (aberta) {
            internas.Open();
            // Moves to the second label. Linking from the current position would reach label 2
            // alone and give 1 instead of the expected 2.
            internas.Next();
        }
        TEtiqueta etq = EtiquetaCompleta();
        // The label holds a plain pointer to this local query, which must outlive the call.
        etq.Q_EtiquetaInterna = &internas;
        GerarLoteEntrada(TPlantaTeste::Conexao, etq);
        const QString novo = QString::number(etq.idLoteEntradaGerado.toLongLong());
        QCOMPARE(FPlanta->Contar("verto_pcp.etiqueta_interna", "id_lote_entrada = " + novo), vinculadas);
        QCOMPARE(FPlanta->Contar("verto_pcp.etiqueta_interna", "id_lote_entrada = 77"), 1);
        QCOMPARE(internas.Active(), aberta);
        // An open query held two rows before the call. Zero now means that it was read again after
        // both labels were linked, not merely left open. The closed query has no rows in either
        // case.
        QCOMPARE(internas.RecordCount(), 0);
    }

    // The replaced entry is marked and leaves the stock from its own store or its material's;
    // the cancellation of the print gives it back and deletes the new entry.
    void Reprocessada_retiradaEDevolvidaPeloCancelamento_data()
    {
        QTest::addColumn<QVariant>("almoxarifado");
        QTest::addColumn<int>("almoxarifadoSaida");
        // The store stored with the entry wins over the one of the material.
        QTest::newRow("almoxarifado do lote") << QVariant(8) << 8;
        // With no store in the entry, the posting is expected in store 3, taken from the material
        // of the plant's product.
        QTest::newRow("almoxarifado do material") << QVariant() << 3;
    }

    void Reprocessada_retiradaEDevolvidaPeloCancelamento()
    {
        QFETCH(QVariant, almoxarifado);
        QFETCH(int, almoxarifadoSaida);
        GravarLoteAnterior(almoxarifado);
        TEtiqueta etq = EtiquetaCompleta();
        etq.geraLoteEntrada = true;
        etq.reprocessamento = 1;
        etq.idLoteAnteriorRep = LoteAnterior;
        // Writes the new entry, marks entry 900 as reprocessed and cancelled, and posts its
        // withdrawal, as the checks below show.
        GerarLoteEntrada(TPlantaTeste::Conexao, etq);

        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada", "id_lote_entrada = 900 AND reprocessamento = 1 AND cancelado = 1"), 1);
        const QList<QVariantMap> lancamentos = FPlanta->ConsultarTodas("SELECT * FROM verto_pcp.conta_corrente_lote");
        QCOMPARE(lancamentos.size(), 1);
        // The posting repeats the data of the replaced entry, not of the new label: box CX900 and
        // 19.5 kg instead of CX100 and 20.5. The production date keeps its time here, and entry
        // and origin are both 900. Document, customer and supplier stay Null because no movement
        // lies behind it.
        const QList<QPair<QString, QVariant>> saida{
            {"id_lote_entrada", LoteAnterior}, {"id_movimento", QVariant()}, {"id_documento", QVariant()},
            {"id_item_documento", QVariant()}, {"id_cliente", QVariant()}, {"id_fornecedor", QVariant()},
            {"sequencial_produto", TPlantaTeste::SequencialProduto}, {"codigo_almoxarifado", almoxarifadoSaida},
            {"numero_caixa", "CX900"}, {"data_producao", QDateTime(QDate(2026, 3, 1), QTime(10, 11, 12))},
            {"peso", 19.5}, {"id_lote_entrada_origem", LoteAnterior}, {"tipo_movimento", 11},
            {"especie_movimento", "PRD"}, {"observacao", QVariant()}, {"entrada_saida", "S"}, {"estorno", 0}};
        for (const auto& [coluna, esperado] : saida)
            QVERIFY2(ComoEsperado(lancamentos[0][coluna], esperado) == esperado,
                     qPrintable(coluna + ": " + lancamentos[0][coluna].toString()));

        // Must get the same label object, which by now carries the id of the generated entry. The
        // withdrawal is expected to be removed and not balanced by a second posting, so the
        // account ends with no rows.
        CancelarImpressao(TPlantaTeste::Conexao, etq, "05-Reprocesso cancelado");
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada", "id_lote_entrada = 900 AND reprocessamento = 0 AND cancelado = 0"), 1);
        QCOMPARE(FPlanta->Contar("verto_pcp.conta_corrente_lote"), 0);
        QVERIFY(LoteGerado(etq).isEmpty());
    }

    // The label names entry 900, but no such entry is stored, and geraLoteEntrada is left unset.
    // The new entry must still be written, with no posting to the account.
    void Reprocessada_semLoteAnteriorNadaRetira()
    {
        TEtiqueta etq = EtiquetaCompleta();
        etq.reprocessamento = 1;
        etq.idLoteAnteriorRep = LoteAnterior;
        GerarLoteEntrada(TPlantaTeste::Conexao, etq);
        QVERIFY(!LoteGerado(etq).isEmpty());
        QCOMPARE(FPlanta->Contar("verto_pcp.conta_corrente_lote"), 0);
    }

    // Each object draws an id; pieces of one lot add up in one row; the list is freed.
    void LoteAbate_participacoesPorLote_data()
    {
        QTest::addColumn<TParticipacoes>("lista");
        QTest::addColumn<TParticipacoes>("linhas");
        QTest::newRow("dois lotes") << TParticipacoes{{31, 3}, {32, 4}} << TParticipacoes{{31, 3}, {32, 4}};
        // Two objects of lot 31 end as one row with 3 + 4 = 7 pieces, yet both still draw an id.
        QTest::newRow("mesmo lote duas vezes") << TParticipacoes{{31, 3}, {31, 4}} << TParticipacoes{{31, 7}};
        QTest::newRow("sem lista") << TParticipacoes{} << TParticipacoes{};
    }

    void LoteAbate_participacoesPorLote()
    {
        QFETCH(TParticipacoes, lista);
        QFETCH(TParticipacoes, linhas);
        const char* sequencia = "verto_pcp.sq_lote_entrada_lote_abate";
        TEtiqueta etq;
        // The id is set by hand, since these tests skip GerarLoteEntrada, which would normally
        // fill it in.
        etq.idLoteEntradaGerado = Caixa;
        // For an empty table row the label keeps its default, so the case covers a label without a
        // list, not one with an empty list.
        if (!lista.isEmpty())
            etq.listaLoteAbate = new QList<TLoteAbate*>;
        // The list and its objects pass to AtualizarLoteAbate, which frees them and clears the
        // pointer. The test must not delete them or use them after the call.
        for (const auto& [lote, pecas] : lista)
            etq.listaLoteAbate->append(new TLoteAbate{lote, pecas});
        // Draws a value to know where the sequence stands. If it is 10, two objects take 11 and
        // 12, and the draw after the call gives 13 = 10 + 2 + 1.
        const double antes = ProximoValorSequencia(TPlantaTeste::Conexao, sequencia);

        AtualizarLoteAbate(TPlantaTeste::Conexao, etq);
        QVERIFY(!etq.listaLoteAbate);
        QCOMPARE(ProximoValorSequencia(TPlantaTeste::Conexao, sequencia), antes + lista.size() + 1);
        TParticipacoes gravadas;
        for (const QVariantMap& l : FPlanta->ConsultarTodas(
                 "SELECT id_lote_entrada_lote_abate, id_lote_abate, quantidade_peca"
                 "  FROM verto_pcp.lote_entrada_lote_abate WHERE id_lote_entrada = 800 ORDER BY 1")) {
            // Ids must follow the order of the list: the first row has antes + 1, the second antes
            // + 2. When two objects share a lot, the one row keeps the id of the first.
            QCOMPARE(l["id_lote_entrada_lote_abate"].toDouble(), antes + gravadas.size() + 1);
            gravadas.append({l["id_lote_abate"].toInt(), static_cast<int>(TCampo({}, l["quantidade_peca"]).AsInteger())});
        }
        QCOMPARE(gravadas, linhas);
    }

    // A refused share raises the database error; the list is freed all the same.
    void LoteAbate_erroLiberaALista()
    {
        // The id that the first share will draw. Storing a row under it beforehand makes that
        // insert collide, which is how the database error is provoked. Another draw in between
        // would spoil the prediction.
        const double proximo = ProximoValorSequencia(TPlantaTeste::Conexao, "verto_pcp.sq_lote_entrada_lote_abate") + 1;
        FPlanta->Inserir("verto_pcp.lote_entrada_lote_abate",
                         {{"id_lote_entrada_lote_abate", proximo}, {"id_lote_entrada", 1}, {"id_lote_abate", 30}});
        TEtiqueta etq;
        etq.idLoteEntradaGerado = Caixa;
        etq.listaLoteAbate = new QList<TLoteAbate*>{new TLoteAbate{31, 3}, new TLoteAbate{32, 4}};
        QVERIFY_THROWS_EXCEPTION(EErroBanco, AtualizarLoteAbate(TPlantaTeste::Conexao, etq));
        QVERIFY(!etq.listaLoteAbate);
        // The second share had a free id, so a count of zero also shows that it was not written
        // after the first one failed.
        QCOMPARE(FPlanta->Contar("verto_pcp.lote_entrada_lote_abate", "id_lote_entrada = 800"), 0);
    }

    // The slot the box goes to (0: none) for the occupied slots and the shelf kind.
    void Prateleira_escolheItem_data()
    {
        QTest::addColumn<QList<int>>("ocupados");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("item");
        // Position 1 is free on shelves 1, 2 and 3. Corridor A comes before B, which leaves 2 and
        // 3, and number 1 before number 2, which gives shelf 3 and slot 31.
        QTest::newRow("primeira caixa: posição 1, corredor A, prateleira 1") << QList<int>{} << "P" << 31;
        // The highest occupied position is 2, so the box goes to position 3, even though 21 and 31
        // are still free. Of 13, 23 and 33, corridor A and number 1 give 33.
        QTest::newRow("posição seguinte à mais alta ocupada") << QList<int>{11, 12} << "P" << 33;
        // Slots 11, 12, 13, 22 and 23 are free. The lowest free position is 1 for shelf number 1,
        // slot 11, and 2 for number 2, slot 22. Corridor A comes before B, so 22 is expected
        // although 11 has the lower position.
        QTest::newRow("cheias: menor posição livre de cada número") << QList<int>{31, 32, 33, 21} << "P" << 22;
        // Shelf 4 is the one without a product; with 41 taken, the next position is 42.
        QTest::newRow("tipo A: prateleiras sem produto") << QList<int>{41} << "A" << 42;
        QTest::newRow("outro tipo não muda nada") << QList<int>{} << "X" << 0;
        // The highest occupied position is 3 and no shelf has a fourth, so the box gets no slot,
        // although shelves 2 and 3 are empty. This is not an error: the call returns normally.
        QTest::newRow("sem item livre na posição") << QList<int>{11, 12, 13} << "P" << 0;
    }

    void Prateleira_escolheItem()
    {
        QFETCH(QList<int>, ocupados);
        QFETCH(QString, tipo);
        QFETCH(int, item);
        GravarPrateleiras(ocupados);
        // The shelf update gets just the box number from the label and has to find entry 800
        // through it.
        FPlanta->Inserir("verto_pcp.lote_entrada", {{"id_lote_entrada", Caixa}, {"numero_caixa", "CX800"}});
        TEtiqueta etq;
        etq.numeroCaixa = "CX800";
        etq.sequencialProduto = TPlantaTeste::SequencialProduto;
        etq.tipoPrateleira = tipo;
        AtualizarPrateleira(TPlantaTeste::Conexao, etq);
        // Comparing the whole list requires exactly the expected slot, or none when the item is 0.
        QCOMPARE(ItensDaCaixa(), item ? QList<int>{item} : QList<int>{});
        // The slots of the other box must remain as they were, neither overwritten nor cleared.
        QCOMPARE(FPlanta->Contar("verto_pcp.item_prateleira", "id_lote_entrada = 1"), ocupados.size());
    }

    void Prateleira_caixaSemLoteUnicoFalha_data()
    {
        QTest::addColumn<int>("lotes");
        QTest::newRow("nenhum lote") << 0;
        QTest::newRow("dois lotes") << 2;
    }

    void Prateleira_caixaSemLoteUnicoFalha()
    {
        QFETCH(int, lotes);
        GravarPrateleiras({});
        // Stores no entry, or entries 800 and 801 with the same box number. Either way the number
        // does not lead to one entry, and the call must throw instead of picking one.
        for (int l = 0; l < lotes; ++l)
            FPlanta->Inserir("verto_pcp.lote_entrada", {{"id_lote_entrada", Caixa + l}, {"numero_caixa", "CX800"}});
        TEtiqueta etq;
        etq.numeroCaixa = "CX800";
        etq.sequencialProduto = TPlantaTeste::SequencialProduto;
        etq.tipoPrateleira = "P";
        QVERIFY_THROWS_EXCEPTION(EErro, AtualizarPrateleira(TPlantaTeste::Conexao, etq));
        // The shelves start out empty, so a filled slot could come only from the call that failed.
        QCOMPARE(FPlanta->Contar("verto_pcp.item_prateleira", "id_lote_entrada IS NOT NULL"), 0);
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for its signals and slots to link.
QTEST_MAIN(TTesteLoteEntradaEtiqueta)
#include "teste_lote_entrada_etiqueta.moc"
