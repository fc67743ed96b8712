// Two lines pack the same export product for the same destination on the same day: a station (a
// process) on each line, each line with its own production order, the boxes first alternated one
// at a time and then sent by both lines at once. The day's lots are shared by the two orders and
// each keeps its own rule: once past its limit a lot takes one box more at most, the sample it
// still lacks; every lot takes the samples it plans (the latest one, still open, no more); and no
// label sequence repeats in a lot.
#include "estacao_falhas.h"

#include "query.h"

#include <QTest>

namespace {

const QString Ok = "200: Transação OK";
const QString Amostra = "400: ERROR_0020: Caixa selecionada para amostra.";
const QString ProdutoExportacao = "12347";
constexpr int Espera = 30000;
constexpr int PrimeiraLinha1 = 1001;
constexpr int PrimeiraLinha4 = 40001;
// Boxes of each line alternated, then sent at once; a lot of 200 kg takes 12 boxes of 19.7 kg.
constexpr int Alternadas = 12;
constexpr int Simultaneas = 24;

// Line 4, a second Torfresma line listening on :porta, packs the export product of line 1 for
// the same sales order (and destination) with an order of its own for the same day.
const QStringList LinhaQuatro = {
    "INSERT INTO verto_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa,"
    "       utiliza_esteira_automatizada, fornecedor_esteira_automat, host_automatizacao,"
    "       port_automatizacao, timeout_pesagem, tipo_processo, codigo_fabrica,"
    "       codigo_almoxarifado_producao, id_layout_pre_etq_erro, imprime_etiqueta_erro,"
    "       desativar_controle_pc_produz, permite_selecionar_op)"
    " SELECT 4, codigo_empresa, 'LINHA 4 - TORFRESMA', ativa, utiliza_esteira_automatizada,"
    "       fornecedor_esteira_automat, host_automatizacao, :porta, timeout_pesagem, tipo_processo, '6',"
    "       codigo_almoxarifado_producao, id_layout_pre_etq_erro, imprime_etiqueta_erro,"
    "       desativar_controle_pc_produz, permite_selecionar_op"
    "  FROM verto_pcp.linha_producao WHERE id_linha_producao = 1",
    "INSERT INTO verto_pcp.usuario_linha_producao (usuario, id_linha_producao)"
    " SELECT usuario, 4 FROM verto_pcp.usuario_linha_producao WHERE id_linha_producao = 1",
    "INSERT INTO verto_pcp.processo (id_processo, codigo_empresa, descricao_processo)"
    " VALUES (4, 1, 'EMBALAGEM LINHA 4')",
    "INSERT INTO verto_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao,"
    "       id_processo, sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta,"
    "       codigo_almoxarifado)"
    " SELECT 4, 4, 4, sequencia, pesagem_entrada, pesagem_saida, agrupar, imprimir_etiqueta,"
    "       codigo_almoxarifado"
    "  FROM verto_pcp.linha_producao_processo WHERE id_linha_producao_processo = 1",
    "INSERT INTO verto_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, id_linha_producao, descricao,"
    "       data_programacao, prioridade, situacao, origem, operacao)"
    " SELECT 4, codigo_empresa, 4, 'OP EXPORTACAO LINHA 4', data_programacao, prioridade, situacao,"
    "       origem, operacao"
    "  FROM verto_pcp.tabela_pcp WHERE id_tabela_pcp = 1",
    "INSERT INTO verto_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto,"
    "       situacao, prioridade_producao, id_processo, quantidade_produzir, quantidade_produzida,"
    "       tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, imprime_validade,"
    "       id_layout_exp, id_ordem_venda)"
    " SELECT 43, 4, sequencial_produto, situacao, 1, 4, quantidade_produzir, quantidade_produzida,"
    "       tolerancia, tipo_unidade_medida, qtd_minima_pecas, qtd_maxima_pecas, imprime_validade,"
    "       id_layout_exp, id_ordem_venda"
    "  FROM verto_pcp.item_tabela_pcp WHERE id_item_tabela_pcp = 13",
    "WITH RECURSIVE numero (id) AS (SELECT 40001 UNION ALL SELECT id + 1 FROM numero WHERE id < 40100)"
    " INSERT INTO verto_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, amostra)"
    " SELECT id, 'PE' || CAST(id AS varchar(10)), 4, 'N' FROM numero WHERE id > 0",
};

void PrepararLinhaQuatro(const QString& conexao, quint16 porta)
{
    for (const QString& comando : LinhaQuatro) {
        TQuery q(conexao, comando);
        if (comando.contains(":porta"))
            q.ParamByName("porta").AsInteger(porta);
        q.ExecSQL();
    }
}

QByteArray Caixa(qint64 preEtiqueta)
{
    return StringCaixa(ProdutoExportacao, preEtiqueta, 2, "20500").toLatin1();
}

// Every lot of the day with its rule's figures over its boxes.
const QString LotesDoDia =
    "SELECT ls.sequencia_lote, ls.peso_limite_lote, ls.peso_produzido, ls.total_amostras,"
    "       COUNT(pe.id_pre_etiqueta) AS caixas, SUM(pe.peso_liquido) AS peso,"
    "       SUM(CASE WHEN pe.amostra = 'S' THEN 1 ELSE 0 END) AS amostras,"
    "       COUNT(DISTINCT pe.sequencia_etiqueta) AS sequencias, MAX(pe.sequencia_etiqueta) AS ultima,"
    "       COUNT(DISTINCT pe.id_tabela_pcp) AS ordens"
    "  FROM verto_pcp.lote_separacao ls"
    "  LEFT JOIN verto_pcp.pre_etiqueta pe ON pe.id_lote_separacao = ls.id_lote_separacao"
    " GROUP BY ls.id_lote_separacao, ls.sequencia_lote, ls.peso_limite_lote, ls.peso_produzido,"
    "          ls.total_amostras"
    " ORDER BY ls.sequencia_lote";

// Every box in a lot, lot by lot in the order they were put in it.
const QString CaixasNosLotes =
    "SELECT ls.sequencia_lote, ls.peso_limite_lote, pe.sequencia_etiqueta, pe.peso_liquido, pe.amostra"
    "  FROM verto_pcp.pre_etiqueta pe"
    "  JOIN verto_pcp.lote_separacao ls ON ls.id_lote_separacao = pe.id_lote_separacao"
    " ORDER BY ls.sequencia_lote, pe.sequencia_etiqueta";

qint64 Gramas(const TQuery& q, const char* coluna)
{
    return qRound64(q.FieldByName(coluna).AsFloat() * 1000);
}

// A lot past its limit takes one box more at most, and only as the sample it still lacks.
QStringList VerificarLimites(const QString& conexao)
{
    QStringList falhas;
    TQuery q(conexao, CaixasNosLotes);
    q.Open();
    QString lote;
    qint64 peso = 0;
    int depoisDoLimite = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        if (q.FieldByName("sequencia_lote").AsString() != lote) {
            lote = q.FieldByName("sequencia_lote").AsString();
            peso = 0;
            depoisDoLimite = 0;
        }
        if (peso > Gramas(q, "peso_limite_lote")) {
            const QString caixa = QString("lote %1, caixa %2: ").arg(lote, q.FieldByName("sequencia_etiqueta").AsString());
            if (++depoisDoLimite > 1)
                falhas.append(caixa + "mais de uma caixa depois do limite");
            if (q.FieldByName("amostra").AsString() != "S")
                falhas.append(caixa + "entrou com o lote já no limite e não é amostra");
        }
        peso += Gramas(q, "peso_liquido");
    }
    return falhas;
}

// What breaks the lots' rule; CAIXAS boxes were sent and some lot must hold boxes of both orders.
QStringList VerificarLotes(const QString& conexao, int caixas)
{
    QStringList falhas = VerificarLimites(conexao);
    TQuery q(conexao, LotesDoDia);
    q.Open();
    int noLote = 0;
    int compartilhados = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        const QString lote = "lote " + q.FieldByName("sequencia_lote").AsString() + ": ";
        const int noDia = q.RecNo() + 1;
        const bool ultimo = noDia == q.RecordCount();
        noLote += q.FieldByName("caixas").AsInteger();
        compartilhados += q.FieldByName("ordens").AsInteger() > 1 ? 1 : 0;
        if (q.FieldByName("sequencia_lote").AsInteger() != noDia)
            falhas.append(lote + "fora da sequência do dia");
        if (Gramas(q, "peso") != Gramas(q, "peso_produzido"))
            falhas.append(lote + "peso produzido " + q.FieldByName("peso_produzido").AsString()
                          + " kg, caixas " + q.FieldByName("peso").AsString() + " kg");
        const qint64 amostras = q.FieldByName("amostras").AsInteger();
        const qint64 previstas = q.FieldByName("total_amostras").AsInteger();
        if (ultimo ? amostras > previstas : amostras != previstas)
            falhas.append(lote + QString("%1 amostras de %2 previstas").arg(amostras).arg(previstas));
        const qint64 n = q.FieldByName("caixas").AsInteger();
        if (q.FieldByName("sequencias").AsInteger() != n || q.FieldByName("ultima").AsInteger() != n)
            falhas.append(lote + "sequências de etiqueta repetidas ou com falhas");
    }
    if (noLote != caixas)
        falhas.append(QString("%1 caixas nos lotes de %2 enviadas").arg(noLote).arg(caixas));
    if (compartilhados == 0)
        falhas.append("nenhum lote com caixas das duas ordens");
    return falhas;
}

} // namespace

class TTesteLoteDuasLinhas : public QObject {
    Q_OBJECT

    const quint16 FPortaLinha4 = PortaLivre();
    std::unique_ptr<TPlantaEmOperacao> FOperacao;
    // The station of line 4, beside line 1's.
    std::unique_ptr<TEstacaoTeste> FEstacao4;
    TRespostas FRespostas;

    void Guardar(qint64 preEtiqueta, const QString& resposta)
    {
        FRespostas[preEtiqueta].append(resposta);
    }

    // Every box got one answer: stored, or set aside as its lot's sample.
    void ConferirRespostas()
    {
        for (auto it = FRespostas.begin(); it != FRespostas.end(); ++it)
            QVERIFY2(it.value().size() == 1 && (it.value().first() == Ok || it.value().first() == Amostra),
                     qPrintable(QString::number(it.key()) + ": " + it.value().join(" | ")));
    }

    void ConferirLotes()
    {
        const QStringList falhas = VerificarLotes(FOperacao->planta.conexao, FRespostas.size());
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
    }

private slots:
    void initTestCase()
    {
        FOperacao = std::make_unique<TPlantaEmOperacao>(
            QStringList(), QMap<QString, QString>(),
            [this](TPlantaDemo& planta) { PrepararLinhaQuatro(planta.conexao, FPortaLinha4); });
        // The options come after the runner's own "--line 1", and the last line given is taken.
        FEstacao4 = std::make_unique<TEstacaoTeste>(FOperacao->planta.ini, QStringList({"--line", "4"}));
        QVERIFY2(FEstacao4->AguardarPronta(), qPrintable(FEstacao4->Saida()));
    }

    void cleanupTestCase()
    {
        TEstacaoTeste& estacao1 = FOperacao->estacao;
        QVERIFY2(estacao1.Rodando(), qPrintable(estacao1.Saida()));
        QVERIFY2(FEstacao4->Rodando(), qPrintable(FEstacao4->Saida()));
        const QStringList falhas = VerificarInvariante(FOperacao->planta.conexao, FRespostas);
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join('\n')));
        QVERIFY(estacao1.Encerrar());
        QVERIFY(FEstacao4->Encerrar());
    }

    // Line 1's box, then line 4's, each sent once the other was answered.
    void CaixasAlternadas_lotesCompartilhados()
    {
        TEsteiraCrua linha1(FOperacao->planta.portaEsteira);
        TEsteiraCrua linha4(FPortaLinha4);
        QVERIFY(linha1.Conectar());
        QVERIFY(linha4.Conectar());
        for (int i = 0; i < Alternadas; ++i) {
            for (auto [esteira, preEtiqueta] : {std::pair{&linha1, PrimeiraLinha1 + i},
                                                std::pair{&linha4, PrimeiraLinha4 + i}}) {
                esteira->Escrever(Caixa(preEtiqueta));
                const QStringList respostas = esteira->Respostas(i + 1, Espera);
                QCOMPARE(respostas.size(), i + 1);
                Guardar(preEtiqueta, respostas.last());
            }
        }
        ConferirRespostas();
        ConferirLotes();
    }

    // Both lines' conveyors send their boxes at once, without a pause.
    void CaixasSimultaneas_lotesCompartilhados()
    {
        const QStringList produto{"--produto", ProdutoExportacao};
        std::unique_ptr<TProcessoTeste> linha1(IniciarSimulador(
            FOperacao->planta.portaEsteira, PrimeiraLinha1 + Alternadas, Simultaneas, 0, Espera, produto));
        std::unique_ptr<TProcessoTeste> linha4(IniciarSimulador(
            FPortaLinha4, PrimeiraLinha4 + Alternadas, Simultaneas, 0, Espera, produto));
        QVERIFY(linha1->AguardarFim(120000));
        QVERIFY(linha4->AguardarFim(120000));
        for (TProcessoTeste* simulador : {linha1.get(), linha4.get()}) {
            const TRespostas respostas = LerRespostas(simulador->Saida());
            QCOMPARE(respostas.size(), Simultaneas);
            for (auto it = respostas.begin(); it != respostas.end(); ++it)
                for (const QString& resposta : it.value())
                    Guardar(it.key(), resposta);
        }
        ConferirRespostas();
        ConferirLotes();
    }
};

QTEST_MAIN(TTesteLoteDuasLinhas)
#include "teste_lote_duas_linhas.moc"
