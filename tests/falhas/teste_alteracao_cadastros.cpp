// What the station keeps in memory between boxes (lines, parameters, label layouts, packaging,
// destinations) never outlives a change: a change committed from another connection between two
// boxes is followed by the next box, and one made while the station is stopped by the first box
// after it starts again.
#include "estacao_falhas.h"

#include "query.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>

namespace {

// Sends box 1001 to a running station, changes the plant's data, then sends box 1002 and checks
// that it was handled under the new data. A table of changes pairs the SQL of each kind with its
// check, and a data-driven test walks it; two further tests cover a new printer port and a change
// made between two runs of the station. In each, the answer and the label of box 1001 are awaited
// before the SQL runs, so that the first box cannot see the change. Changes and checks go through
// the connection named here, which each test opens first.
const QString ConexaoTeste = "teste";

// One kind of change: the SQL that makes it and what the box after it must show.
struct TAlteracao {
    QString nome;
    QStringList preparo;    // run before the station starts
    QStringList alteracao;  // run between the two boxes
    // What the stored box PREETIQUETA shows under the change, given its label: empty when it does.
    std::function<QString(const QString& conexao, qint64 preEtiqueta, const QString& etiqueta)> verificar;
};

// Finds the stock entry through the automatic production row of the pre-label. The column name is
// joined into the SQL because a name cannot be bound as a parameter; callers pass literals. A box
// with no stored entry gives a field with a null value.
TCampo CampoDaCaixa(const QString& conexao, qint64 preEtiqueta, const QString& coluna)
{
    TQuery q(conexao, "SELECT le." + coluna + " AS valor FROM verto_pcp.lote_entrada le "
                      "  JOIN verto_pcp.producao_automatica pa ON pa.id_lote_entrada = le.id_lote_entrada "
                      " WHERE pa.id_pre_etiqueta = :pre");
    q.ParamByName("pre").AsInteger(preEtiqueta);
    q.Open();
    return q.IsEmpty() ? TCampo(coluna, QVariant()) : q.FieldByName("valor");
}

// Returns an empty text on a match, so results can be joined with + and stay empty only when all
// match. A stored 5 against 77 gives "tipo de movimento: 5, esperado 77".
QString Esperado(const QString& o_que, const QVariant& valor, const QVariant& esperado)
{
    return valor == esperado ? QString() : o_que + ": " + valor.toString() + ", esperado " + esperado.toString();
}

const QList<TAlteracao>& Alteracoes()
{
    // Entry 0 is also used on its own by the stopped-station test, which runs its change but not
    // its preparation. Whatever stands first must therefore need no preparation.
    static const QList<TAlteracao> alteracoes = {
        {"texto do layout da etiqueta", {},
         {"UPDATE verto_ven.layout_exp SET layout_etiqueta = REPLACE(layout_etiqueta, 'PESO LIQUIDO', 'PESO NETO') "
          " WHERE id_layout_exp = 1"},
         [](const QString&, qint64, const QString& etiqueta) {
             // The old text must be gone as well as the new one present. With no label file the
             // text is empty and this fails too.
             return etiqueta.contains("PESO NETO") && !etiqueta.contains("PESO LIQUIDO")
                        ? QString()
                        : "etiqueta sem o texto novo: " + etiqueta.left(200);
         }},
        {"tara da embalagem", {}, {"UPDATE verto_ven.embalagem SET peso = 1.3 WHERE id_embalagem = 1"},
         [](const QString& conexao, qint64 preEtiqueta, const QString&) {
             // The total tare must rise by 0.5 over the previous box, read as preEtiqueta - 1.
             // qFuzzyCompare is relative and unreliable near zero, so 1 is added to both sides:
             // 0.5 + 1 against 1.5.
             const double antes = CampoDaCaixa(conexao, preEtiqueta - 1, "tara_total").AsFloat();
             const double depois = CampoDaCaixa(conexao, preEtiqueta, "tara_total").AsFloat();
             return qFuzzyCompare(depois - antes + 1, 1.5) ? QString()
                                                          : QString("tara %1 depois de %2").arg(depois).arg(antes);
         }},
        {"prioridade de uma ordem",
         {"INSERT INTO verto_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao, "
          "       data_programacao, prioridade, situacao, origem, operacao) "
          "SELECT 4, codigo_empresa, id_linha_producao, 'OP 4', data_programacao, 2, situacao, origem, operacao "
          "  FROM verto_pcp.tabela_pcp WHERE id_tabela_pcp = 1",
          "INSERT INTO verto_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, "
          "       prioridade_producao, id_processo, quantidade_produzir, quantidade_produzida, tolerancia, "
          "       tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, imprime_validade, id_layout_exp) "
          "SELECT 41, 4, sequencial_produto, situacao, prioridade_producao, id_processo, quantidade_produzir, 0, "
          "       tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, imprime_validade, id_layout_exp "
          "  FROM verto_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 11"},
         {"UPDATE verto_pcp.tabela_pcp SET prioridade = 3 WHERE id_tabela_pcp = 1"},
         [](const QString& conexao, qint64 preEtiqueta, const QString&) {
             // Order 4 is a copy of order 1 with priority 2, and the change moves order 1 to 3.
             // Box 1001 must still belong to order 1 and box 1002 to order 4, as the lower number
             // goes first. The two texts are joined, so either mismatch fails.
             return Esperado("ordem da caixa", CampoDaCaixa(conexao, preEtiqueta, "id_tabela_pcp").AsInteger(), 4)
                    + Esperado("ordem da caixa anterior",
                               CampoDaCaixa(conexao, preEtiqueta - 1, "id_tabela_pcp").AsInteger(), 1);
         }},
        {"numeração da empresa e fábrica da linha", {},
         {"UPDATE verto_pcp.parametro_numero_etiqueta SET imprime_empresa = 1 WHERE codigo_empresa = 1",
          "UPDATE verto_pcp.linha_producao SET codigo_fabrica = '5' WHERE id_linha_producao = 1"},
         [](const QString& conexao, qint64 preEtiqueta, const QString&) {
             // Both updates must show in one number: 11 characters, ending in the factory code 5
             // as 005.
             const QString numero = CampoDaCaixa(conexao, preEtiqueta, "numero_caixa").AsString();
             return numero.size() == 11 && numero.endsWith("005") ? QString() : "número da caixa " + numero;
         }},
        {"tipo de movimento dos parâmetros da planta",
         {"INSERT INTO verto_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) "
          "VALUES (77, 'PRODUCAO TESTE', 'E')"},
         {"UPDATE verto_pcp.parametros SET producao = 77 WHERE codigo_empresa = 1"},
         [](const QString& conexao, qint64 preEtiqueta, const QString&) {
             return Esperado("tipo de movimento", CampoDaCaixa(conexao, preEtiqueta, "tipo_movimento").AsInteger(), 77);
         }},
    };
    return alteracoes;
}

// The newest label the printer simulator kept in PASTA (they are numbered in order).
QString UltimaEtiqueta(const QString& pasta)
{
    // The sort is by name, as text: etiqueta_10.zpl would come before etiqueta_9.zpl, so the last
    // file is the newest only while the numbers have equal width or few digits.
    const QStringList arquivos = QDir(pasta).entryList({"etiqueta_*.zpl"}, QDir::Files, QDir::Name);
    if (arquivos.isEmpty())
        return {};
    QFile f(QDir(pasta).filePath(arquivos.last()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

int QuantidadeEtiquetas(const QString& pasta)
{
    return static_cast<int>(QDir(pasta).entryList({"etiqueta_*.zpl"}, QDir::Files).size());
}

// Pads the pre-label with zeros to 10 digits and keeps product, pieces and weight fixed: 1001
// gives 0000123450000001001R1002%20500g. Boxes thus differ only in their pre-label, and a
// difference in the result comes from the change.
QByteArray Caixa(int preEtiqueta)
{
    return "000012345" + QByteArray::number(preEtiqueta).rightJustified(10, '0') + "R1002%20500g";
}

void Executar(const QString& conexao, const QStringList& comandos)
{
    for (const QString& comando : comandos)
        TQuery(conexao, comando).ExecSQL();
}

} // namespace

// Each test holds its plant and station as locals, so a failed QVERIFY, which returns at once,
// still runs their destructors.
class TTesteAlteracaoCadastros : public QObject {
    Q_OBJECT

private slots:
    void AlteracaoEntreCaixas_seguidaPelaProxima_data()
    {
        // Only the index travels in the data row; the test looks the change up again in the same
        // static list.
        QTest::addColumn<int>("indice");
        for (int i = 0; i < Alteracoes().size(); ++i)
            QTest::newRow(qPrintable(Alteracoes()[i].nome)) << i;
    }

    // Box 1001 under the plant as it was, the change from another connection, then box 1002,
    // which must follow it.
    void AlteracaoEntreCaixas_seguidaPelaProxima()
    {
        QFETCH(int, indice);
        const TAlteracao& alteracao = Alteracoes()[indice];
        // The preparation goes in as a callback because the station is already in use once this
        // object exists; run afterwards, it would be one more change under a running station.
        TPlantaEmOperacao operacao({}, {}, [&](TPlantaDemo& planta) { Executar(planta.conexao, alteracao.preparo); });
        TPlantaDemo& planta = operacao.planta;
        planta.banco.Abrir(ConexaoTeste);
        const QString etiquetas = planta.pasta.filePath("etiquetas");
        TEsteiraCrua esteira(planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        TRespostas respostas;
        const auto enviar = [&](int preEtiqueta) {
            const QString resposta = QString::fromLatin1(esteira.Enviar(Caixa(preEtiqueta), 10000));
            respostas[preEtiqueta].append(resposta);
            return resposta;
        };
        // The comparison stops before the first accented letter, so it does not depend on how the
        // answer's bytes are decoded.
        QVERIFY(enviar(1001).startsWith("200: Transa"));
        // The answer alone does not show that the label has reached the printer. Without this wait
        // the change could overtake the first label, and the count of 2 below would not mark the
        // second one.
        QTRY_COMPARE_WITH_TIMEOUT(QuantidadeEtiquetas(etiquetas), 1, 10000);
        Executar(ConexaoTeste, alteracao.alteracao);
        QVERIFY(enviar(1002).startsWith("200: Transa"));
        QTRY_COMPARE_WITH_TIMEOUT(QuantidadeEtiquetas(etiquetas), 2, 10000);
        const QString falha = alteracao.verificar(ConexaoTeste, 1002, UltimaEtiqueta(etiquetas));
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        const QStringList falhas = VerificarInvariante(ConexaoTeste, respostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(operacao.estacao.Encerrar());
    }

    // The workstation's printer changed while the station runs: the next box's label goes to the
    // new one.
    void PortaImpressoraAlterada_proximaEtiquetaNaNova()
    {
        TPlantaEmOperacao operacao;
        TPlantaDemo& planta = operacao.planta;
        planta.banco.Abrir(ConexaoTeste);
        const QString etiquetas = planta.pasta.filePath("etiquetas");
        const QString novas = planta.pasta.filePath("etiquetas_nova");
        const quint16 portaNova = PortaLivre();
        // The second printer listens before its port is written to the database, so the next label
        // finds it ready.
        const auto impressoraNova = IniciarImpressora(portaNova, novas);
        TEsteiraCrua esteira(planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        QVERIFY(QString::fromLatin1(esteira.Enviar(Caixa(1001), 10000)).startsWith("200: Transa"));
        QTRY_COMPARE_WITH_TIMEOUT(QuantidadeEtiquetas(etiquetas), 1, 10000);
        Executar(ConexaoTeste, {QString("UPDATE verto_pcp.parametro_balanca SET porta_impressora_1 = '127.0.0.1:%1'")
                                    .arg(portaNova)});
        QVERIFY(QString::fromLatin1(esteira.Enviar(Caixa(1002), 10000)).startsWith("200: Transa"));
        QTRY_COMPARE_WITH_TIMEOUT(QuantidadeEtiquetas(novas), 1, 10000);
        // Checked after the new printer has its label: the old one must still have just that of
        // box 1001, so a label sent to both would fail.
        QCOMPARE(QuantidadeEtiquetas(etiquetas), 1);
        QVERIFY(operacao.estacao.Encerrar());
    }

    // A change made while the station is stopped is there for the first box after it starts.
    void AlteracaoComEstacaoParada_seguidaAoIniciar()
    {
        TPlantaEmOperacao operacao;
        TPlantaDemo& planta = operacao.planta;
        planta.banco.Abrir(ConexaoTeste);
        const QString etiquetas = planta.pasta.filePath("etiquetas");
        TEsteiraCrua esteira(planta.portaEsteira);
        QVERIFY(esteira.Conectar());
        QVERIFY(QString::fromLatin1(esteira.Enviar(Caixa(1001), 10000)).startsWith("200: Transa"));
        QTRY_COMPARE_WITH_TIMEOUT(QuantidadeEtiquetas(etiquetas), 1, 10000);
        // The first station must end before the new one starts, since both use the same ini and so
        // the same conveyor port. The plant and its printer stay up, as they belong to operacao.
        QVERIFY(operacao.estacao.Encerrar());
        esteira.Fechar();
        Executar(ConexaoTeste, Alteracoes()[0].alteracao);
        TEstacaoTeste estacao(planta.ini);
        QVERIFY(estacao.AguardarPronta());
        QVERIFY(esteira.Conectar());
        QVERIFY(QString::fromLatin1(esteira.Enviar(Caixa(1002), 10000)).startsWith("200: Transa"));
        // The label folder is kept across the restart, so the label of box 1001 still counts and
        // the new station's first one makes 2.
        QTRY_COMPARE_WITH_TIMEOUT(QuantidadeEtiquetas(etiquetas), 2, 10000);
        const QString falha = Alteracoes()[0].verificar(ConexaoTeste, 1002, UltimaEtiqueta(etiquetas));
        QVERIFY2(falha.isEmpty(), qPrintable(falha));
        QVERIFY(estacao.Encerrar());
    }
};

QTEST_MAIN(TTesteAlteracaoCadastros)
#include "teste_alteracao_cadastros.moc"
