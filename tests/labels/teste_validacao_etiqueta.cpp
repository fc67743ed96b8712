// The checks of a label record on a real database: each check at its boundary values with the
// operator's exact message and font, the checks a line's origin and operation leave out, the
// pieces the raw material still allows, the product's language bound as a value, the closing of
// a generic order's item, the yield parameter, the balance of a traced reception, and the errors
// that refuse a copy silently, are shown, or end the job.
#include "consultas_servidor.h"
#include "erro.h"
#include "planta_teste.h"
#include "validacao_etiqueta.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// Changes the plant and the record of a case before the record is checked.
using TAjuste = std::function<void(TEtiqueta&, TPlantaTeste&)>;

// init stores this number as text in parametro_lote and Etiqueta() puts it on the record. The two
// must agree, or the base record is refused for its lot; the cases use 8 as the lot with no row.
constexpr int Lote = 7;
// The language of the base record. The Idioma case gives it a description, gives 16 a blank one
// and leaves 15 without a row.
constexpr int IdiomaProduto = 14;
constexpr int Recepcao = 300;
constexpr int Rastreio = 310;
constexpr int ProdutoRecepcao = 200;
const QString CR = "\r";
// The day shows up in the balance message as 02/03/2026, and BuscarRastreioOrigem_somasDaRecepcao
// compares the hour as well, so a change here also changes the text expected in SaldoRastreio.
const QDateTime DataRecepcao(QDate(2026, 3, 2), QTime(8, 0));

// Joins a message and its font into one string, so that one comparison covers both: "Informe o
// Lote!" at 35 becomes "Informe o Lote!|35". Validar builds the shown messages with the same
// function as the expected ones.
QString Aviso(const QString& mensagem, int fonte)
{
    return mensagem + "|" + QString::number(fonte);
}

// The day as the messages write it, without the hour; Preencher relies on this format holding no
// braces.
QString Dia(const QDate& data)
{
    return data.toString("dd/MM/yyyy");
}

void AtualizarItem(TPlantaTeste& p, const QVariantMap& valores)
{
    p.Atualizar("verto_pcp.item_tabela_pcp", valores, "id_item_tabela_pcp = " + QString::number(TPlantaTeste::Item));
}

// The production control's latest letter for the plant's order.
void RegistrarControle(TPlantaTeste& p, const QString& situacao)
{
    // Dated with the plant's today. The cases expect "P", or no row at all, to be refused as not
    // started, and "A" and "S" to pass.
    p.Inserir("verto_pcp.historico_horas_tabela_pcp",
              {{"id_tabela_pcp", TPlantaTeste::Ordem}, {"data_hora", p.Hoje()}, {"situacao", situacao}});
}

// A null DIAS still inserts the row, which is not the same as having no row: a blank number counts
// as zero future days, while a company without the row has no limit on the production date.
void DefinirDiasFuturos(TPlantaTeste& p, const QVariant& dias)
{
    p.Inserir("verto_mat.parametro_materiais", {{"codigo_empresa", TPlantaTeste::Empresa}, {"dias_futuros_estoque", dias}});
}

// QTDPC pieces against a minimum and a maximum of 10, only the minimum or only the maximum checked.
TAjuste LimitePecas(bool minimo, int qtdPC)
{
    // Captured by value, because the function is stored in a data row and runs long after this
    // call has returned. Both limits are 10, so 9 fails the minimum, 11 fails the maximum and 10
    // passes either one.
    return [=](TEtiqueta& e, TPlantaTeste&) {
        e.validaQtdMinima = minimo;
        e.validaQtdMaxima = !minimo;
        e.qtdPcMinima = 10;
        e.qtdPcMaxima = 10;
        e.qtdPC = qtdPC;
    };
}

// A net weight PESO against the range of 10 to 20 kg.
TAjuste FaixaPeso(double peso)
{
    // The rows built on this show that both ends belong to the range: 10 and 20 pass, 9.999 and
    // 20.001 are refused.
    return [=](TEtiqueta& e, TPlantaTeste&) {
        e.validaPesoMinimoMaximo = true;
        e.pesoMinimo = 10;
        e.pesoMaximo = 20;
        e.pesoLiquido = peso;
    };
}

// Production at the last second of the day DIASPRODUCAO days after today, with DIAS of future
// stock; CONFERIR: the days are checked.
TAjuste DiasFuturos(const QVariant& dias, int diasProducao, bool conferir)
{
    return [=](TEtiqueta& e, TPlantaTeste& p) {
        DefinirDiasFuturos(p, dias);
        e.validarDataValidade = conferir;
        // 86399 seconds take midnight to 23:59:59. With two future days, production at that second
        // of the second day must still pass, so the check has to compare days and not moments.
        e.dataProducao = p.Hoje().addDays(diasProducao).addSecs(86399);
    };
}

// The stock entry ID with the columns of VALORES.
void InserirEntrada(TPlantaTeste& p, int id, QVariantMap valores)
{
    // VALORES is a copy, so adding the key leaves the caller's map as it was; an id already in the
    // map would be replaced by ID.
    valores.insert("id_lote_entrada", id);
    p.Inserir("verto_pcp.lote_entrada", valores);
}

// A product with no group, besides the columns of EXTRAS.
void InserirProduto(TPlantaTeste& p, int sequencial, const QVariantMap& extras)
{
    // The code is the sequence number times one hundred, so product 200 gets the code "20000",
    // which the case of an item of another product writes out by hand.
    QVariantMap valores{{"sequencial_produto", sequencial}, {"codigo_produto", QString::number(sequencial * 100)},
                        {"descricao", "MATERIA PRIMA"}};
    // Inserted last, so a column given in EXTRAS replaces the default of the same name.
    valores.insert(extras);
    p.Inserir("verto_ven.produto", valores);
}

} // namespace

// Makes the function type usable as a data column and in QFETCH. The macro specialises a Qt
// template, so it has to stay outside the anonymous namespace and come before the first use of the
// type as a column.
Q_DECLARE_METATYPE(TAjuste)

class TTesteValidacaoEtiqueta : public QObject {
    Q_OBJECT

private:
    // Built by init and destroyed by cleanup around each data row, which is why a case may drop
    // tables or rewrite the item. It is null while a _data function runs.
    std::unique_ptr<TPlantaTeste> FPlanta;
    // What the validation showed, in order, in the format of Aviso; init empties it, so a case
    // sees just its own messages.
    QStringList FAvisos;

    // A record of the plant's order item on a deboning line that passes every check.
    TEtiqueta Etiqueta() const
    {
        TEtiqueta etq;
        // Origin "D" with operation "P" brings in the box and production control checks. The cases
        // switch to "T", "M", "RE" or "RP" to show which of them fall away.
        etq.origemProcessoLinha = "D";
        etq.operacaoProcessoTela = "P";
        etq.idLinhaProducao = TPlantaTeste::Linha;
        etq.idTabelaPcp = TPlantaTeste::Ordem;
        etq.idItemTabelaPcp = TPlantaTeste::Item;
        etq.sequencialProduto = TPlantaTeste::SequencialProduto;
        etq.codigoProduto = TPlantaTeste::CodigoProduto;
        // Must match the row that init puts in parametro_lote.
        etq.numeroLote = Lote;
        etq.qtdPC = 10;
        etq.pesoLiquido = 20;
        etq.idIdioma = IdiomaProduto;
        // Reads the plant's clock, so the record can be made only after init has built the plant.
        // The optional checks (tare, weight, limits, language, yield) are not switched on here; a
        // case that wants one sets its flag in its adjustment.
        etq.dataProducao = FPlanta->Hoje();
        etq.dataValidade = FPlanta->Hoje().addDays(30);
        return etq;
    }

    bool Validar(const TEtiqueta& etq)
    {
        // The callback collects the messages in place of the operator's screen. A case can
        // therefore tell a silent refusal, false with an empty list, from one that is explained.
        return ValidarEtiqueta(TPlantaTeste::Conexao, etq,
                               [this](const QString& mensagem, int fonte) { FAvisos.append(Aviso(mensagem, fonte)); });
    }

    // The record after AJUSTE is valid exactly when AVISO is empty, and AVISO is all it shows.
    void ConferirAviso(const TAjuste& ajuste, const QString& aviso)
    {
        TEtiqueta etq = Etiqueta();
        // The adjustment changes the record and the database, so it has to run before the
        // validation, and Preencher must get the record as adjusted because the expiry day is read
        // from it.
        ajuste(etq, *FPlanta);
        const bool valida = Validar(etq);
        // The whole list is compared, so a second message fails the case even if the first is
        // right. Coming before the result, it also makes a failure show the text and not just a
        // wrong bool.
        QCOMPARE(FAvisos, aviso.isEmpty() ? QStringList() : QStringList{Preencher(aviso, etq)});
        QCOMPARE(valida, aviso.isEmpty());
    }

    // AVISO with "{hoje+N}" as today plus N days and "{validade}" as the record's expiry day.
    QString Preencher(QString aviso, const TEtiqueta& etq) const
    {
        // Group 1 is the number of days: with today at 10/03/2026, "{hoje+3}" becomes 13/03/2026.
        static const QRegularExpression hoje(R"(\{hoje\+(\d+)\})");
        // Matches again after each replacement, because the date differs in length from its mark
        // and would shift later positions. The loop ends because a date written by Dia contains no
        // new mark.
        for (auto m = hoje.match(aviso); m.hasMatch(); m = hoje.match(aviso))
            aviso.replace(m.capturedStart(), m.capturedLength(),
                          Dia(FPlanta->Hoje().date().addDays(m.captured(1).toInt())));
        // Taken from the record and not from today: an expiry one minute ago falls on the previous
        // day when the case runs just after midnight.
        return aviso.replace("{validade}", Dia(etq.dataValidade.date()));
    }

    // Reception RECEPCAO of 100 kg and 90 kg produced from its traced item RASTREIO, besides a
    // returned box and an entry of no order, which do not count.
    void CriarRastreio(const QString& unidade, const QVariant& ignorar)
    {
        // The unit belongs to the received product, not to the product of the label, and decides
        // whether the balance is checked at all: kilograms in either case of letters are, UN is
        // not.
        InserirProduto(*FPlanta, ProdutoRecepcao, {{"unidade_medida", unidade}});
        FPlanta->Inserir("verto_ven.recepcao_produto",
                         {{"id_recepcao_produto", Recepcao}, {"codigo_empresa", TPlantaTeste::Empresa},
                          {"data_recepcao", DataRecepcao}});
        // IGNORAR may be null, 0 or 1. The cases treat null and 0 alike, and 1 takes the reception
        // out of the balance.
        FPlanta->Inserir("verto_pcp.recepcao_item_rastreado",
                         {{"id_recepcao_item_rastreado", Rastreio}, {"id_recepcao_produto", Recepcao},
                          {"sequencial_produto", ProdutoRecepcao}, {"peso", 100}, {"ignorar_recepcao", ignorar}});
        // Produced is 60 + 30 = 90, which leaves 100 - 90 = 10 to produce. Counting the returned
        // box would give 140 and counting the 40 kg entry of no order 130, so the figure of 90
        // shows that both are left out.
        const QList<QVariantMap> entradas{
            {{"id_item_recepcao_produto", 1}, {"peso", 100}},
            {{"id_tabela_pcp", TPlantaTeste::Ordem}, {"peso", 60}},
            {{"id_tabela_pcp", TPlantaTeste::Ordem}, {"peso", 30}},
            {{"id_tabela_pcp", TPlantaTeste::Ordem}, {"id_item_lote_devolucao", 1}, {"peso", 50}},
            {{"peso", 40}}};
        // Incremented before use, so the entries get ids 901 to 905.
        int id = 900;
        // Each map is copied, because the traced item is added to it before the insert while the
        // list is const.
        for (QVariantMap entrada : entradas) {
            entrada.insert("id_rastreio_origem", Rastreio);
            InserirEntrada(*FPlanta, ++id, entrada);
        }
    }

    // The product's group, its family, the family's raw material and a product of that material.
    void CriarCaminhoRendimento()
    {
        // The links run product to group 1, group to family 2, family to material 41, and material
        // 41 to product 200. Rendimento first builds the whole chain and then deletes one link, so
        // a row added here needs a matching case there.
        FPlanta->Atualizar("verto_ven.produto", {{"id_grupo", 1}},
                           "sequencial_produto = " + QString::number(TPlantaTeste::SequencialProduto));
        FPlanta->Inserir("verto_pcp.grupo", {{"id_grupo", 1}, {"id_familia", 2}, {"descricao", "CORTES"}});
        FPlanta->Inserir("verto_pcp.familia", {{"id_familia", 2}, {"descricao", "TRASEIRO"}});
        FPlanta->Inserir("verto_pcp.familia_materia_prima", {{"id_familia_materia_prima", 3}, {"id_familia", 2}, {"id_material", 41}});
        FPlanta->Inserir("verto_mat.material", {{"id_material", 41}, {"descricao", "TRASEIRO"}});
        // This row ends the path. It is the product that carries material 41, which lets
        // Rendimento delete it by that column without naming the label's own product.
        InserirProduto(*FPlanta, ProdutoRecepcao, {{"id_material", 41}});
    }

private slots:
    void init()
    {
        // Qt Test calls this before each data row but after the _data function, so rows cannot use
        // the plant while they are being built. They hold functions that receive it later and date
        // marks that Preencher fills in.
        FPlanta = std::make_unique<TPlantaTeste>();
        FPlanta->Inserir("verto_pcp.parametro_lote", {{"id_parametro_lote", 1}, {"codigo_empresa", TPlantaTeste::Empresa},
                                                      {"numero_lote", QString::number(Lote)}});
        FAvisos.clear();
    }

    // Destroys the plant before the next init builds another. Left to the assignment in init, the
    // new one would be constructed while the old one still existed.
    void cleanup() { FPlanta.reset(); }

    void Regras_data()
    {
        // Each row holds a change and the message expected from it, empty when the record must
        // pass. Regras runs the change through ConferirAviso, once the plant exists.
        QTest::addColumn<TAjuste>("ajuste");
        QTest::addColumn<QString>("aviso");
        const QString codigoFabrica = "É necessário parametrizar o Código de Fábrica no Cadastro de Linhas de Produção! "
                                      "Linha código => 1";
        const QString semOrdem = Aviso("Ordem de Produção não informada!" + CR + "É necessário Informar!", 24);
        const QString minimo = Aviso("Quantidade inferior à quantidade mínima exigida para cada caixa!" + CR + "( Mínimo: 10 )", 20);
        const QString maximo = Aviso("Quantidade superior à quantidade máxima permitida para cada caixa! ( Máximo: 10 )", 20);
        const QString faixa = Aviso("Peso inválido!" + CR + "Deve estar entre 10.000 Kg e 20.000 Kg", 23);
        // Filled in two steps: arg(3).arg(2) turns the marks into {hoje+3} and {hoje+2}, and
        // Preencher turns those into dates when the case runs. The first is the production day,
        // the second the last day allowed.
        const QString dataProducao = "Data de Produção({hoje+%1}) inválida!!" + CR
                                     + "A maior data possível setada nos parâmetros de Materiais (parâmetro "
                                       "\"Dias Futuro Estoque\") é {hoje+%2}." + CR
                                     + "Altere o parâmetro ou modifique a data de produção na Ordem de Produção.";
        const QString naoIniciada = Aviso("Ordem de Produção não Iniciada pelo Controle de Produção!", 25);
        const QString rendimento = Aviso("Rendimento ativado!!!" + CR + "Produto 12345 não possui \"parâmetro de rendimento\" "
                                         "cadastrado." + CR + "Processo abortado!", 25);

        // The control row: it proves that the base record passes untouched, so a refusal in
        // another row comes from that row's change.
        QTest::newRow("válida") << TAjuste([](TEtiqueta&, TPlantaTeste&) {}) << QString();
        QTest::newRow("formação sem código de fábrica") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.origemProcessoLinha = "T";
            e.imprimeCodigoFabricaCodBar = true;
        }) << Aviso(codigoFabrica, 20);
        // Order 999 and zero pieces would each be refused on a deboning line. Passing here shows
        // that origin "T" skips the box checks once the factory code is filled in.
        QTest::newRow("formação com código de fábrica deixa a caixa") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.origemProcessoLinha = "T";
            e.imprimeCodigoFabricaCodBar = true;
            e.codigoFabricaCodBar = "7";
            e.idTabelaPcp = 999;
            e.qtdPC = 0;
        }) << QString();
        // The factory code is blank here too, but the barcode does not print it, so nothing is
        // demanded.
        QTest::newRow("formação sem código no código de barras") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.origemProcessoLinha = "T";
        }) << QString();
        QTest::newRow("formação ainda confere a validade") << TAjuste([](TEtiqueta& e, TPlantaTeste& p) {
            e.origemProcessoLinha = "T";
            e.dataValidade = p.Hoje().addDays(-1);
        }) << Aviso("Data de Validade({validade}) inválida!!", 20);
        // With operation "P", an order that has no control row is refused as not started as soon
        // as the yield is used; here it passes. producao is left alone, and the next row sets it
        // to 1 to bring the yield parameter back.
        QTest::newRow("operação RE deixa a caixa e o controle") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.operacaoProcessoTela = "RE";
            e.idTabelaPcp = 999;
            e.qtdPC = 0;
            e.utilizaRendimento = true;
        }) << QString();
        QTest::newRow("operação RE ainda exige o rendimento") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.operacaoProcessoTela = "RE";
            // The blanks are deliberate: the message expected shows 12345 without them, so the
            // code has to be trimmed before it is shown.
            e.codigoProduto = " 12345 ";
            e.utilizaRendimento = true;
            e.producao = 1;
        }) << rendimento;
        QTest::newRow("operação RP deixa a caixa") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.operacaoProcessoTela = "RP";
            e.qtdPC = 0;
        }) << QString();
        QTest::newRow("ordem inexistente") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.idTabelaPcp = 999; }) << semOrdem;
        QTest::newRow("ordem nula") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.idTabelaPcp = QVariant(); }) << semOrdem;
        // Both the order and the lot are wrong, and the order's message must be the single one
        // shown. This fixes the order of the checks and that the first failure ends them.
        QTest::newRow("ordem antes do lote") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.idTabelaPcp = 999;
            e.numeroLote = 8;
        }) << semOrdem;
        QTest::newRow("lote inexistente") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.numeroLote = 8; })
                                          << Aviso("Informe o Lote!", 35);
        // Two blanks and not an empty text, so that a code made of spaces counts as missing.
        QTest::newRow("produto em branco") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.codigoProduto = "  "; })
                                           << Aviso("Informe o Produto!", 35);
        QTest::newRow("sem peças") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.qtdPC = 0; })
                                   << Aviso("Informe a Quantidade de Peças!", 35);
        // Fixes the order of two checks again: the missing pieces are reported and the expired
        // date is not.
        QTest::newRow("sem peças antes da validade") << TAjuste([](TEtiqueta& e, TPlantaTeste& p) {
            e.qtdPC = 0;
            e.dataValidade = p.Hoje().addDays(-1);
        }) << Aviso("Informe a Quantidade de Peças!", 35);
        // The smallest step below zero in grams; the row after it shows that zero itself is
        // accepted.
        QTest::newRow("tara negativa") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.validaTara = true;
            e.tara = -0.001;
        }) << Aviso("Tara inválida, não pode ser negativa!", 30);
        QTest::newRow("tara zero") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.validaTara = true; }) << QString();
        QTest::newRow("tara negativa sem conferir") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.tara = -1; }) << QString();
        QTest::newRow("peso zerado") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.validaPeso = true;
            e.pesoLiquido = 0;
        }) << Aviso("Peso inválido!" + CR + "Peso 0(zerado)!", 30);
        QTest::newRow("peso zerado sem conferir") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.pesoLiquido = 0; }) << QString();
        QTest::newRow("abaixo do mínimo") << LimitePecas(true, 9) << minimo;
        QTest::newRow("no mínimo") << LimitePecas(true, 10) << QString();
        QTest::newRow("acima do máximo") << LimitePecas(false, 11) << maximo;
        QTest::newRow("no máximo") << LimitePecas(false, 10) << QString();
        QTest::newRow("item em pausa") << TAjuste([](TEtiqueta&, TPlantaTeste& p) { AtualizarItem(p, {{"situacao", "P"}}); })
                                       << Aviso("Item em Pausa!", 35);
        QTest::newRow("item concluído") << TAjuste([](TEtiqueta&, TPlantaTeste& p) { AtualizarItem(p, {{"situacao", "C"}}); })
                                        << Aviso("Item já concluído!", 35);
        // Half a unit is enough: the row shows that a fraction of manual production already blocks
        // the box. The message names the product and the order.
        QTest::newRow("produção manual") << TAjuste([](TEtiqueta&, TPlantaTeste& p) {
            AtualizarItem(p, {{"quantidade_produzida", 0.5}});
        }) << Aviso("Operação não permitida! Já existe lançamento de produção manual para este produto 12345 e OP 500 !", 18);
        // The item is paused, yet the box passes, because the code belongs to another product. The
        // record keeps the plant's sequencialProduto, so it is the code typed that decides whether
        // the item is found.
        QTest::newRow("item de outro produto") << TAjuste([](TEtiqueta& e, TPlantaTeste& p) {
            AtualizarItem(p, {{"situacao", "P"}});
            InserirProduto(p, ProdutoRecepcao, {});
            e.codigoProduto = "20000";
        }) << QString();
        QTest::newRow("peso acima da faixa") << FaixaPeso(20.001) << faixa;
        QTest::newRow("peso no máximo") << FaixaPeso(20) << QString();
        QTest::newRow("peso abaixo da faixa") << FaixaPeso(9.999) << faixa;
        QTest::newRow("peso no mínimo") << FaixaPeso(10) << QString();
        // Two future days make today plus 2 the last day, so today plus 3 is refused. The next row
        // sits on that last day, at its last second, and passes.
        QTest::newRow("produção além dos dias futuros") << DiasFuturos(2, 3, true) << Aviso(dataProducao.arg(3).arg(2), 20);
        QTest::newRow("produção no último dia futuro") << DiasFuturos(2, 2, true) << QString();
        // The parameter row exists with a null number: the limit becomes today, tomorrow is
        // refused, and the message gives today as the last day.
        QTest::newRow("dias futuros em branco valem zero")
            << DiasFuturos(QVariant(), 1, true) << Aviso(dataProducao.arg(1).arg(0), 20);
        QTest::newRow("dias futuros sem conferir") << DiasFuturos(2, 3, false) << QString();
        // No parameter row is inserted, so 300 days ahead passes although the check is on; compare
        // the blank number above, which does set a limit.
        QTest::newRow("sem parâmetros de materiais") << TAjuste([](TEtiqueta& e, TPlantaTeste& p) {
            e.validarDataValidade = true;
            e.dataProducao = p.Hoje().addDays(300);
        }) << QString();
        // The expiry is compared with the server's moment and not just its day, so one minute ago
        // is already expired. The clock is read inside the function, when the case runs, or the
        // minute would be counted from the time the rows were built.
        QTest::newRow("validade um minuto atrás") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.dataValidade = DataServidor(TPlantaTeste::Conexao).addSecs(-60);
        }) << Aviso("Data de Validade({validade}) inválida!!", 20);
        QTest::newRow("validade daqui a uma hora") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.dataValidade = DataServidor(TPlantaTeste::Conexao).addSecs(3600);
        }) << QString();
        // No control row at all is treated like a pause.
        QTest::newRow("ordem não iniciada") << TAjuste([](TEtiqueta& e, TPlantaTeste&) { e.utilizaRendimento = true; })
                                            << naoIniciada;
        QTest::newRow("ordem em pausa") << TAjuste([](TEtiqueta& e, TPlantaTeste& p) {
            RegistrarControle(p, "P");
            e.utilizaRendimento = true;
        }) << naoIniciada;
        QTest::newRow("ordem iniciada") << TAjuste([](TEtiqueta& e, TPlantaTeste& p) {
            RegistrarControle(p, "A");
            e.utilizaRendimento = true;
        }) << QString();
        // Nothing was registered by the control and no yield path exists, and the box still
        // passes: with origin "M" neither the start of the order nor the yield parameter is
        // demanded.
        QTest::newRow("controle só na desossa") << TAjuste([](TEtiqueta& e, TPlantaTeste&) {
            e.origemProcessoLinha = "M";
            e.utilizaRendimento = true;
            e.producao = 1;
        }) << QString();
    }

    void Regras()
    {
        QFETCH(TAjuste, ajuste);
        QFETCH(QString, aviso);
        ConferirAviso(ajuste, aviso);
    }

    // Factor 2 over three deboning weighings, four pieces already boxed: two pieces left.
    void PecasRastreaveis_data()
    {
        QTest::addColumn<double>("fator");
        QTest::addColumn<int>("pesagens");
        QTest::addColumn<int>("pecas");
        QTest::addColumn<bool>("conferir");
        // The pieces left as the message prints them; empty means the record must pass.
        QTest::addColumn<QString>("restante");
        QTest::newRow("as peças que restam") << 2.0 << 3 << 2 << true << QString();
        QTest::newRow("uma peça além") << 2.0 << 3 << 3 << true << "2";
        // 1.5 x 3 - 4 = 0.5, so even one piece is too many, and the fraction is shown as it is and
        // not rounded.
        QTest::newRow("restam frações") << 1.5 << 3 << 1 << true << "0.5";
        // 2 x 0 - 4 = -4: with no weighing the boxed pieces push the remainder below zero, and the
        // message shows the negative number. The next row has the same numbers with the check off.
        QTest::newRow("nada entrou") << 2.0 << 0 << 1 << true << "-4";
        QTest::newRow("sem conferir") << 2.0 << 0 << 1 << false << QString();
    }

    void PecasRastreaveis()
    {
        QFETCH(double, fator);
        QFETCH(int, pesagens);
        QFETCH(int, pecas);
        QFETCH(bool, conferir);
        QFETCH(QString, restante);
        // Capturing by reference is sound here, unlike in the functions kept in data rows, because
        // ConferirAviso runs the function before these locals go away.
        const TAjuste ajuste = [&](TEtiqueta& e, TPlantaTeste& p) {
            AtualizarItem(p, {{"fator_rastreabilidade_desossa", fator}});
            // Ties the weighings to the order: a weighing holds just the id of this production
            // order, which in turn names the plant's order and line.
            p.Inserir("verto_pcp.ordem_producao", {{"id_ordem_producao", 1}, {"id_tabela_pcp", TPlantaTeste::Ordem},
                                                   {"id_linha_producao", TPlantaTeste::Linha}});
            for (int i = 1; i <= pesagens; ++i)
                p.Inserir("verto_pec.pesagem_desossa", {{"id_pesagem_desossa", i}, {"id_ordem_producao", 1}});
            // The four pieces already boxed, which are taken off what the weighings allow.
            InserirEntrada(p, 1, {{"id_tabela_pcp", TPlantaTeste::Ordem},
                                  {"sequencial_produto", TPlantaTeste::SequencialProduto}, {"quantidade", 4}});
            e.validaPcPrdRastreabilidade = conferir;
            e.qtdPC = pecas;
        };
        const QString aviso = "Rastreabilidade Ativada para esta OP!" + CR + CR + "Quantidade de Peças informada ("
                              + QString::number(pecas) + ") ultrapassou a quantidade restante possível(" + restante
                              + ") em Relação a Matéria Prima que Entrou na Produção!";
        ConferirAviso(ajuste, restante.isEmpty() ? QString() : Aviso(aviso, 18));
    }

    void PecasRastreaveis_erroRecusaSemAviso()
    {
        // Makes the query of the traced pieces fail. The copy must be refused with no message and
        // no exception, unlike the two other error cases, where the text is shown or the error
        // goes up to the caller.
        FPlanta->ExecutarDireto("DROP TABLE verto_pec.pesagem_desossa");
        TEtiqueta etq = Etiqueta();
        etq.validaPcPrdRastreabilidade = true;
        QVERIFY(!Validar(etq));
        QCOMPARE(FAvisos, QStringList());
    }

    void SituacaoItem_erroMostraOTexto()
    {
        // Here the database error itself reaches the operator, in font 12. The text is checked by
        // the table's name alone, since the rest of it is the database's own wording.
        FPlanta->ExecutarDireto("DROP TABLE verto_pcp.item_tabela_pcp");
        QVERIFY(!Validar(Etiqueta()));
        QCOMPARE(FAvisos.size(), 1);
        QVERIFY2(FAvisos[0].contains("item_tabela_pcp") && FAvisos[0].endsWith("|12"), qPrintable(FAvisos[0]));
    }

    // The language is a value of the statement: a text that would widen it as SQL finds nothing.
    void Idioma_data()
    {
        QTest::addColumn<bool>("conferir");
        QTest::addColumn<QVariant>("idioma");
        QTest::addColumn<bool>("valida");
        QTest::newRow("cadastrado") << true << QVariant(IdiomaProduto) << true;
        // The same language as a text must match too, since idIdioma is a QVariant and may arrive
        // in either form.
        QTest::newRow("cadastrado, como texto") << true << QVariant(QString::number(IdiomaProduto)) << true;
        QTest::newRow("outro idioma") << true << QVariant(15) << false;
        // A row exists for language 16, but with no description, and that counts as not
        // registered.
        QTest::newRow("descrição em branco") << true << QVariant(16) << false;
        QTest::newRow("em branco") << true << QVariant() << false;
        QTest::newRow("texto que seria SQL") << true << QVariant("15 OR 1 = 1") << false;
        QTest::newRow("sem conferir") << false << QVariant(15) << true;
    }

    void Idioma()
    {
        QFETCH(bool, conferir);
        QFETCH(QVariant, idioma);
        QFETCH(bool, valida);
        const TAjuste ajuste = [&](TEtiqueta& e, TPlantaTeste& p) {
            // Inserts two rows, "PICANHA" under language 14 and a null description under 16.
            // Language 15 gets none, so it stands for one that was not registered.
            for (const QVariant& descricao : {QVariant("PICANHA"), QVariant()})
                p.Inserir("verto_ven.produto_pcp", {{"sequencial_produto", TPlantaTeste::SequencialProduto},
                                                    {"id_idioma", descricao.isNull() ? 16 : IdiomaProduto},
                                                    {"descricao", descricao}});
            e.validaIdiomaProduto = conferir;
            e.idIdioma = idioma;
        };
        ConferirAviso(ajuste, valida ? QString() : Aviso("Idioma não cadastrado para o produto selecionado!", 20));
    }

    // Boxes of one kilogram each; the item is to produce PRODUZIR with TOLERANCIA percent more.
    void ItemGenerico_data()
    {
        QTest::addColumn<QVariant>("tolerancia");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<int>("caixas");
        QTest::addColumn<double>("pesoLiquido");
        QTest::addColumn<bool>("generica");
        QTest::addColumn<QString>("situacao");
        // Two to produce plus 50 percent gives a limit of 3. Two boxes and this one make 3, which
        // keeps the item open; in the next row three and this one make 4, which closes it.
        QTest::newRow("peças no limite") << QVariant(50) << "U" << 2 << 20.0 << true << "A";
        QTest::newRow("peças além") << QVariant(50) << "U" << 3 << 20.0 << true << "C";
        // For KG the weights are summed: 1 + 2.0 = 3 stays within the limit of 3, and 1 + 2.5 =
        // 3.5 in the next row goes beyond it.
        QTest::newRow("peso no limite") << QVariant(50) << "KG" << 1 << 2.0 << true << "A";
        QTest::newRow("peso além") << QVariant(50) << "KG" << 1 << 2.5 << true << "C";
        // A null tolerance counts as zero, so the limit is 2: one box and this one reach it, two
        // and this one pass it.
        QTest::newRow("sem tolerância, no limite") << QVariant() << "U" << 1 << 20.0 << true << "A";
        QTest::newRow("sem tolerância, além") << QVariant() << "U" << 2 << 20.0 << true << "C";
        // 20 kg is far beyond the limit of 2, yet the item stays open: with no earlier entry there
        // is nothing to close.
        QTest::newRow("nenhuma caixa") << QVariant() << "KG" << 0 << 20.0 << true << "A";
        QTest::newRow("ordem não genérica") << QVariant(50) << "U" << 3 << 20.0 << false << "A";
    }

    void ItemGenerico()
    {
        QFETCH(QVariant, tolerancia);
        QFETCH(QString, unidade);
        QFETCH(int, caixas);
        QFETCH(double, pesoLiquido);
        QFETCH(bool, generica);
        QFETCH(QString, situacao);
        const TAjuste ajuste = [&](TEtiqueta& e, TPlantaTeste& p) {
            AtualizarItem(p, {{"quantidade_produzir", 2}, {"tolerancia", tolerancia}});
            for (int i = 1; i <= caixas; ++i)
                InserirEntrada(p, i, {{"id_tabela_pcp", TPlantaTeste::Ordem}, {"id_item_tabela_pcp", TPlantaTeste::Item},
                                      {"sequencial_produto", TPlantaTeste::SequencialProduto}, {"peso", 1}});
            e.OrdemProducaoGenerica = generica;
            e.unidadeMedidaProduto = unidade;
            e.pesoLiquido = pesoLiquido;
        };
        // The box is accepted without a message even in the rows that close the item, so the
        // closing is a side effect of the validation and not a refusal.
        ConferirAviso(ajuste, QString());
        // Read back from the database, because the validation writes the new state there and not
        // to the record.
        QCOMPARE(FPlanta->Consultar("SELECT situacao FROM verto_pcp.item_tabela_pcp")["situacao"].toString(), situacao);
    }

    // The path from the product to a product of its family's raw material, with one link taken away.
    void Rendimento_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<int>("producao");
        QTest::addColumn<bool>("valida");
        // An empty table name means that no link is removed.
        QTest::newRow("caminho inteiro") << QString() << QString() << 1 << true;
        QTest::newRow("sem grupo") << "verto_pcp.grupo" << QString() << 1 << false;
        QTest::newRow("grupo sem família") << "verto_pcp.familia" << QString() << 1 << false;
        QTest::newRow("família sem matéria-prima") << "verto_pcp.familia_materia_prima" << QString() << 1 << false;
        QTest::newRow("matéria-prima sem material") << "verto_mat.material" << "id_material = 41" << 1 << false;
        // The condition spares the label's own product, which CriarCaminhoRendimento does not give
        // that material; just the end of the path goes.
        QTest::newRow("material sem produto") << "verto_ven.produto" << "id_material = 41" << 1 << false;
        // The path is broken as in the second row, but producao is 0, so the parameter is not
        // demanded.
        QTest::newRow("fora da produção") << "verto_pcp.grupo" << QString() << 0 << true;
    }

    void Rendimento()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, condicao);
        QFETCH(int, producao);
        QFETCH(bool, valida);
        const TAjuste ajuste = [&](TEtiqueta& e, TPlantaTeste& p) {
            CriarCaminhoRendimento();
            if (!tabela.isEmpty())
                p.Apagar(tabela, condicao);
            // Marks the order as started. Without it the box would be refused as not started, and
            // the case would no longer be about the yield path.
            RegistrarControle(p, "S");
            e.utilizaRendimento = true;
            e.producao = producao;
        };
        ConferirAviso(ajuste, valida ? QString()
                                     : Aviso("Rendimento ativado!!!" + CR + "Produto 12345 não possui \"parâmetro de "
                                             "rendimento\" cadastrado." + CR + "Processo abortado!", 25));
    }

    void SaldoRastreio_data()
    {
        QTest::addColumn<QVariant>("rastreio");
        QTest::addColumn<QString>("unidade");
        QTest::addColumn<QVariant>("ignorar");
        QTest::addColumn<double>("pesoLiquido");
        QTest::addColumn<bool>("valida");
        // The balance is 100 - 90 = 10 kg: a box of exactly 10 passes, and 10.01 in the next row
        // does not. Both use the unit in small letters, the row after them in capitals.
        QTest::newRow("kg, o saldo") << QVariant(Rastreio) << "kg" << QVariant() << 10.0 << true;
        QTest::newRow("kg, além do saldo") << QVariant(Rastreio) << "kg" << QVariant() << 10.01 << false;
        QTest::newRow("KG, além do saldo") << QVariant(Rastreio) << "KG" << QVariant(0) << 10.5 << false;
        QTest::newRow("UN nunca") << QVariant(Rastreio) << "UN" << QVariant() << 500.0 << true;
        QTest::newRow("recepção ignorada") << QVariant(Rastreio) << "KG" << QVariant(1) << 500.0 << true;
        // No entry traces back to item 999, so there is no balance to exceed and even 500 kg
        // passes.
        QTest::newRow("item sem entradas") << QVariant(999) << "KG" << QVariant() << 500.0 << true;
        QTest::newRow("sem rastreio") << QVariant() << "KG" << QVariant() << 500.0 << true;
    }

    void SaldoRastreio()
    {
        QFETCH(QVariant, rastreio);
        QFETCH(QString, unidade);
        QFETCH(QVariant, ignorar);
        QFETCH(double, pesoLiquido);
        QFETCH(bool, valida);
        const TAjuste ajuste = [&](TEtiqueta& e, TPlantaTeste&) {
            CriarRastreio(unidade, ignorar);
            e.idRastreioOrigem = rastreio;
            e.pesoLiquido = pesoLiquido;
        };
        // The figures come from CriarRastreio: 100 received, 60 + 30 produced, reception 300 and
        // traced item 310. Weights are printed with two decimals and the reception day without its
        // hour.
        const QString aviso = "Atenção! Saldo a produzir insuficiente! Quantidade recepcionada: 100.00 Kg, Quantidade "
                              "Produzida 90.00 Kg. Ordem de Recebimento 300 de 02/03/2026 ID. Rastreio: 310";
        ConferirAviso(ajuste, valida ? QString() : Aviso(aviso, 18));
    }

    void SaldoRastreio_erroEncerraATarefa()
    {
        CriarRastreio("KG", {});
        // Dropped after CriarRastreio, which still has to insert into it. The query then fails,
        // and EErroBanco must leave the validation instead of becoming a refusal.
        FPlanta->ExecutarDireto("DROP TABLE verto_pcp.recepcao_item_rastreado");
        TEtiqueta etq = Etiqueta();
        etq.idRastreioOrigem = Rastreio;
        QVERIFY_THROWS_EXCEPTION(EErroBanco, Validar(etq));
    }

    void BuscarRastreioOrigem_somasDaRecepcao()
    {
        CriarRastreio("kg", {});
        TRastreioOrigem r;
        BuscarRastreioOrigem(TPlantaTeste::Conexao, r, Rastreio);
        // The ids are compared as doubles because the structure's fields hold them so; QCOMPARE
        // needs the same type on both sides.
        QCOMPARE(r.idOrdemRecebimento, double(Recepcao));
        QCOMPARE(r.dataRecebimento, DataRecepcao);
        QCOMPARE(r.idRastreioOrigem, double(Rastreio));
        QCOMPARE(r.pesoRecepcionado, 100.0);
        QCOMPARE(r.pesoProduzido, 90.0);
        QCOMPARE(r.saldoProduzir, 10.0);
        // The unit comes back as it was stored, in small letters, so code that compares it must
        // accept both forms.
        QCOMPARE(r.unidadeMedida, QString("kg"));
    }

    void BuscarRastreioOrigem_semEntradas_data()
    {
        QTest::addColumn<QVariant>("ignorar");
        QTest::addColumn<int>("rastreio");
        // The entries are there, but the reception is flagged as ignored, and the result must look
        // the same as for an item that does not exist.
        QTest::newRow("recepção ignorada") << QVariant(1) << Rastreio;
        QTest::newRow("item inexistente") << QVariant() << 999;
    }

    void BuscarRastreioOrigem_semEntradas()
    {
        QFETCH(QVariant, ignorar);
        QFETCH(int, rastreio);
        CriarRastreio("KG", ignorar);
        TRastreioOrigem r;
        BuscarRastreioOrigem(TPlantaTeste::Conexao, r, rastreio);
        // Nothing found is reported by zeros, an invalid date and an empty unit, not by an
        // exception, so a caller has to test the fields before using the balance.
        QCOMPARE(r.idOrdemRecebimento, 0.0);
        QVERIFY(!r.dataRecebimento.isValid());
        QCOMPARE(r.idRastreioOrigem, 0.0);
        QCOMPARE(r.pesoRecepcionado + r.pesoProduzido + r.saldoProduzir, 0.0);
        QVERIFY(r.unidadeMedida.isEmpty());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the code moc generates for it has to be
// included below, after the class is complete.
QTEST_MAIN(TTesteValidacaoEtiqueta)
#include "teste_validacao_etiqueta.moc"
