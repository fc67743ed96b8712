// Creation of the production database: a second run changes nothing (objects, rows, sequences),
// the schema is recognised, and the demo plant is added once, with today's orders.
#include "banco_teste.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "dialeto_sqlite.h"
#include "esquema.h"
#include "query.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// The sequences whose positions must survive a second creation of the schema.
const QStringList SEQUENCIAS{"verto_pcp.sq_numero_caixa", "verto_pcp.sq_lote_entrada",
                             "verto_pcp.sq_producao_automatica", "verto_pcp.sq_lote_separacao",
                             "verto_pcp.sq_lote_entrada_lote_abate"};

// Reads the first column of a statement as text, in the order the server returns the rows. A
// statement without rows gives an empty list.
QStringList LerColuna(const QString& conexao, const QString& sql)
{
    TQuery q(conexao, sql);
    q.Open();
    QStringList valores;
    for (; !q.Eof(); q.Next())
        valores.append(q.Fields(0).AsString());
    return valores;
}

// The table name is joined into the text because SQL accepts no parameter in its place. Pass only
// names known to the test or read from the catalog.
int ContarLinhas(const QString& conexao, const QString& tabela)
{
    TQuery q(conexao, "SELECT count(*) AS total FROM " + tabela);
    q.Open();
    return int(q.FieldByName("total").AsInteger());
}

// Tables with their row counts, columns, views, indexes, triggers, sequences and routines.
QStringList ListarObjetosPostgreSQL(const QString& conexao)
{
    // The word at the start of each line keeps objects of different kinds apart. coalesce is
    // needed because a column without a default has Null there, and joining Null to text would
    // turn the whole line into Null. ORDER BY 1 sorts the complete union, so two listings can be
    // compared line by line.
    QStringList objetos = LerColuna(conexao, R"(
        SELECT 'coluna ' || table_schema || '.' || table_name || '.' || column_name || ' '
               || data_type || ' ' || coalesce(column_default, '') || ' ' || is_nullable
          FROM information_schema.columns WHERE table_schema LIKE 'verto%'
        UNION ALL
        SELECT 'sequencia ' || sequence_schema || '.' || sequence_name
          FROM information_schema.sequences WHERE sequence_schema LIKE 'verto%'
        UNION ALL
        SELECT 'rotina ' || n.nspname || '.' || p.proname || '(' || pg_get_function_arguments(p.oid) || ')'
          FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname LIKE 'verto%'
        UNION ALL
        SELECT 'indice ' || schemaname || '.' || indexname || ' ' || indexdef
          FROM pg_indexes WHERE schemaname LIKE 'verto%'
        UNION ALL
        SELECT 'gatilho ' || event_object_schema || '.' || trigger_name || ' ' || event_manipulation
          FROM information_schema.triggers WHERE event_object_schema LIKE 'verto%'
        ORDER BY 1)");
    const QStringList tabelas = LerColuna(conexao, R"(
        SELECT table_schema || '.' || table_name FROM information_schema.tables
         WHERE table_schema LIKE 'verto%' AND table_type = 'BASE TABLE' ORDER BY 1)");
    // Row counts come from one query per table, since the table name differs in each. They reveal
    // rows that a second creation would add twice.
    for (const QString& tabela : tabelas)
        objetos.append(QString("linhas %1 %2").arg(tabela).arg(ContarLinhas(conexao, tabela)));
    return objetos;
}

// Every SQLite schema has its own sqlite_master, so they are read one by one and the names
// prefixed with the schema. The creation text goes into the line as well, so a changed definition
// shows even when the name stays the same.
QStringList ListarObjetosSQLite(const QString& conexao)
{
    QStringList objetos;
    for (const QString& esquema : TDialetoSQLite::Esquemas()) {
        TQuery mestre(conexao, "SELECT type, name, sql FROM " + esquema
                                   + ".sqlite_master ORDER BY type, name");
        mestre.Open();
        for (; !mestre.Eof(); mestre.Next()) {
            const QString tipo = mestre.FieldByName("type").AsString();
            const QString nome = esquema + "." + mestre.FieldByName("name").AsString();
            objetos.append(tipo + " " + nome + " " + mestre.FieldByName("sql").AsString());
            if (tipo == "table")
                objetos.append(QString("linhas %1 %2").arg(nome).arg(ContarLinhas(conexao, nome)));
        }
    }
    return objetos;
}

// The two listings have different forms, so a result is only comparable with another one from the
// same kind of server.
QStringList ListarObjetos(const QString& conexao)
{
    return TConexao::Dialeto(conexao)->Driver() == TDriverBanco::PostgreSQL
               ? ListarObjetosPostgreSQL(conexao)
               : ListarObjetosSQLite(conexao);
}

// Tables that the demo plant must fill. The test asks for at least one row in each.
QStringList TabelasDemo()
{
    return {"verto_fis.empresa", "verto_pcp.linha_producao", "verto_pcp.tabela_pcp",
            "verto_pcp.item_tabela_pcp", "verto_pcp.pre_etiqueta", "verto_ven.produto",
            "verto_ven.layout_exp"};
}

} // namespace

// Each test opens its own TBancoTeste under its own connection name, since these tests drop, alter
// or fill objects that another test would rely on.
class TTesteEsquema : public QObject {
    Q_OBJECT

private slots:
    void criarDuasVezesSemMudar();
    void reconhecerEsquema();
    void criarDemoUmaVez();
    void listasInSemEsperarDisco();
};

void TTesteEsquema::criarDuasVezesSemMudar()
{
    TBancoTeste banco;
    banco.Abrir("esquema");
    QMap<QString, double> sorteados;
    // Draws three times and keeps the last value, to move each sequence away from its start. If
    // the draws give 1, 2 and 3, the draw after the second creation must give 4; a sequence
    // created anew would give 1 again.
    for (const QString& sequencia : SEQUENCIAS)
        for (int i = 0; i < 3; ++i)
            sorteados[sequencia] = ProximoValorSequencia("esquema", sequencia);
    const QStringList antes = ListarObjetos("esquema");
    // Guards the comparison below: two empty listings would be equal and prove nothing.
    QVERIFY(antes.filter("verto_fis.empresa").size() > 0);
    QVERIFY(antes.filter("logotipo").size() > 0);

    TEsquema::Criar("esquema");

    QCOMPARE(ListarObjetos("esquema"), antes);
    for (const QString& sequencia : SEQUENCIAS)
        QCOMPARE(ProximoValorSequencia("esquema", sequencia), sorteados[sequencia] + 1);
}

void TTesteEsquema::reconhecerEsquema()
{
    // With false the database opens without the schema, which the first check confirms.
    TBancoTeste banco(false);
    banco.Abrir("vazio");
    QVERIFY(!TEsquema::Existe("vazio"));
    TEsquema::Criar("vazio");
    QVERIFY(TEsquema::Existe("vazio"));
    // A database made before the change counters is not the station's schema until db init.
    QVERIFY(QSqlQuery(TConexao::Banco("vazio")).exec("DROP TABLE verto_mat.versao_cadastro"));
    QVERIFY(!TEsquema::Existe("vazio"));
    // Creating again over the incomplete schema must add the missing table, after which the schema
    // is recognised.
    TEsquema::Criar("vazio");
    QVERIFY(TEsquema::Existe("vazio"));
}

void TTesteEsquema::criarDemoUmaVez()
{
    TBancoTeste banco;
    banco.Abrir("demo");
    TEsquema::CriarDemo("demo");
    QMap<QString, int> linhas;
    for (const QString& tabela : TabelasDemo()) {
        linhas[tabela] = ContarLinhas("demo", tabela);
        QVERIFY2(linhas[tabela] > 0, qPrintable(tabela));
    }
    // The listing holds definitions and row counts but no row values, so the change of dates that
    // follows does not affect the later comparison.
    const QStringList antes = ListarObjetos("demo");
    // Orders of a demo created on an earlier day move to today.
    TQuery("demo", "UPDATE verto_pcp.tabela_pcp SET data_programacao = '2020-01-01 00:00:00'").ExecSQL();

    TEsquema::CriarDemo("demo");

    // The listing below also covers these counts, but comparing them table by table first points
    // to the table that gained or lost rows.
    for (const QString& tabela : TabelasDemo())
        QCOMPARE(ContarLinhas("demo", tabela), linhas[tabela]);
    QCOMPARE(ListarObjetos("demo"), antes);

    // "Today" is taken from the database server rather than from the local clock.
    const QDate hoje = DataServidor("demo").date();
    const QStringList programacoes =
        LerColuna("demo", "SELECT data_programacao FROM verto_pcp.tabela_pcp");
    // Without this check an empty table would pass, because the loop would have nothing to
    // compare.
    QVERIFY(!programacoes.isEmpty());
    for (const QString& programacao : programacoes)
        QCOMPARE(QDateTime::fromString(programacao, "yyyy-MM-dd HH:mm:ss").date(), hoje);
}

// On PostgreSQL the connections' IN-lists are not written to the server's log, also in a database
// created before they were.
void TTesteEsquema::listasInSemEsperarDisco()
{
    TBancoTeste banco;
    banco.Abrir("listas");
    if (TConexao::Dialeto("listas")->Driver() != TDriverBanco::PostgreSQL)
        QSKIP("PostgreSQL only");
    // In relpersistence "u" marks an unlogged table and "p" a permanent, logged one.
    const QString persistencia =
        "SELECT relpersistence FROM pg_class WHERE oid = 'verto.clausula_in_dados'::regclass";
    QCOMPARE(LerColuna("listas", persistencia), QStringList({"u"}));
    QSqlQuery alterar(TConexao::Banco("listas"));
    // Puts the table in the state of an older database. The check that follows confirms the change
    // took effect, so the final "u" can only come from Criar.
    QVERIFY(alterar.exec("ALTER TABLE verto.clausula_in_dados SET LOGGED"));
    QCOMPARE(LerColuna("listas", persistencia), QStringList({"p"}));
    TEsquema::Criar("listas");
    QCOMPARE(LerColuna("listas", persistencia), QStringList({"u"}));
}

QTEST_GUILESS_MAIN(TTesteEsquema)
#include "teste_esquema.moc"
