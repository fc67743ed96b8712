// Two connections at work at the same time: sequences drawn from two threads, and the IN-list and
// the host's session rows kept private to each database session.
#include "banco_teste.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "query.h"

#include <QSet>
#include <QThread>
#include <QtTest>

namespace {

constexpr int VALORES_POR_FIO = 200;

// Draws VALORES_POR_FIO values of the box-number sequence on a clone of ORIGEM made inside the
// thread; ERRO receives the failure, if any.
QThread* CriarFioSequencia(const QString& origem, const QString& nome, QVector<double>* valores,
                           QString* erro)
{
    return QThread::create([=] {
        try {
            TConexao::Clonar(origem, nome);
            for (int i = 0; i < VALORES_POR_FIO; ++i)
                valores->append(ProximoValorSequencia(nome, "verto_pcp.sq_numero_caixa"));
        } catch (const std::exception& e) {
            *erro = QString::fromUtf8(e.what());
        }
        TConexao::Fechar(nome);
    });
}

QList<double> LerClausulaIn(const QString& conexao)
{
    TQuery q(conexao, "select numero from verto.clausula_in where chave = 9 order by numero");
    q.Open();
    QList<double> numeros;
    for (; !q.Eof(); q.Next())
        numeros.append(q.FieldByName("numero").AsFloat());
    return numeros;
}

void GravarSessao(const QString& conexao, const QString& nome, const QString& valor)
{
    TQuery q(conexao, "INSERT INTO verto.verto_session (name, c_value, n_value) VALUES (:name, :valor, 1)");
    q.ParamByName("name").AsString(nome);
    q.ParamByName("valor").AsString(valor);
    q.ExecSQL();
}

QStringList LerSessao(const QString& conexao)
{
    TQuery q(conexao, "SELECT name, c_value FROM verto.verto_session ORDER BY name");
    q.Open();
    QStringList linhas;
    for (; !q.Eof(); q.Next())
        linhas.append(q.FieldByName("name").AsString() + "=" + q.FieldByName("c_value").AsString());
    return linhas;
}

} // namespace

class TTesteConcorrencia : public QObject {
    Q_OBJECT

private slots:
    void sortearSequenciaEmDoisFios();
    void separarClausulaInPorSessao();
    void separarLinhasDeSessaoPorConexao();
};

void TTesteConcorrencia::sortearSequenciaEmDoisFios()
{
    TBancoTeste banco;
    banco.Abrir("principal");

    QVector<double> valores[2];
    QString erros[2];
    std::unique_ptr<QThread> fios[2];
    for (int i = 0; i < 2; ++i)
        fios[i].reset(CriarFioSequencia("principal", QString("fio_%1").arg(i), &valores[i],
                                        &erros[i]));
    for (auto& fio : fios)
        fio->start();
    for (auto& fio : fios)
        QVERIFY(fio->wait());

    QSet<double> todos;
    for (int i = 0; i < 2; ++i) {
        QVERIFY2(erros[i].isEmpty(), qPrintable(erros[i]));
        QCOMPARE(valores[i].size(), VALORES_POR_FIO);
        for (int j = 1; j < valores[i].size(); ++j)
            QVERIFY2(valores[i][j] > valores[i][j - 1], qPrintable(QString::number(valores[i][j])));
        for (double v : std::as_const(valores[i]))
            todos.insert(v);
    }
    QCOMPARE(todos.size(), 2 * VALORES_POR_FIO);
    const double seguinte = ProximoValorSequencia("principal", "verto_pcp.sq_numero_caixa");
    for (double v : std::as_const(todos))
        QVERIFY(seguinte > v);
}

void TTesteConcorrencia::separarClausulaInPorSessao()
{
    TBancoTeste banco;
    banco.Abrir("sessao_a");
    banco.Abrir("sessao_b");

    InsereClausulaIn("sessao_a", 9, 101);
    InsereClausulaIn("sessao_a", 9, 102.0);
    InsereClausulaIn("sessao_b", 9, 201);
    InsereClausulaIn("sessao_b", 10, 301);

    QCOMPARE(LerClausulaIn("sessao_a"), (QList<double>{101, 102}));
    QCOMPARE(LerClausulaIn("sessao_b"), (QList<double>{201}));

    LimpaClausulaIn("sessao_a", 9);
    QCOMPARE(LerClausulaIn("sessao_a"), QList<double>{});
    QCOMPARE(LerClausulaIn("sessao_b"), (QList<double>{201}));
}

// Two stations starting on one database (one SQLite folder, one PostgreSQL server) never take
// each other's line and options.
void TTesteConcorrencia::separarLinhasDeSessaoPorConexao()
{
    TBancoTeste banco;
    banco.Abrir("estacao_a");
    banco.Abrir("estacao_b");
    GravarSessao("estacao_a", "*BDE*ESTACAO LINHA", "1");
    GravarSessao("estacao_b", "*BDE*ESTACAO LINHA", "2");
    GravarSessao("estacao_b", "*BDE*ESTACAO INICIAR", "1");

    QCOMPARE(LerSessao("estacao_a"), QStringList({"*BDE*ESTACAO LINHA=1"}));
    QCOMPARE(LerSessao("estacao_b"), QStringList({"*BDE*ESTACAO INICIAR=1", "*BDE*ESTACAO LINHA=2"}));

    TQuery("estacao_a", "DELETE FROM verto.verto_session WHERE name LIKE '*BDE*%'").ExecSQL();
    QCOMPARE(LerSessao("estacao_a"), QStringList());
    QCOMPARE(LerSessao("estacao_b").size(), 2);
}

QTEST_GUILESS_MAIN(TTesteConcorrencia)
#include "teste_concorrencia.moc"
