// The query wrapper on a real database: named parameters, Null, dates and times, reuse of the
// prepared statement, fields by name, errors, and the markers of the dialects.
#include "banco_teste.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "dialeto.h"
#include "erro.h"
#include "query.h"

#include <QtTest>

// Runs each query against the table verto.teste_query, which is created once when the class starts
// and emptied before every test function and data row, so rows can reuse ids such as 1. A typical
// test writes through one TQuery, reads back through a second one on the same named connection and
// compares the fields. Functions ending in _data supply the rows that the function of the same
// name fetches. Where the servers differ in syntax or error text, the driver of the opened
// database selects the expected form.
class TTesteQuery : public QObject {
    Q_OBJECT

private:
    static constexpr const char* CONEXAO = "principal";
    std::unique_ptr<TBancoTeste> FBanco;

    bool PostgreSQL() const { return FBanco->Driver() == TDriverBanco::PostgreSQL; }
    void Inserir(int id, const QString& texto);

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void listarParametros_data();
    void listarParametros();
    void ligarParametrosPorNome();
    void ignorarMarcasEmLiteraisEConversoes();
    void manterNulo_data();
    void manterNulo();
    void gravarDataHoraAteOSegundo();
    void gravarDiaComoMeiaNoite();
    void reutilizarComandoPreparado();
    void lerCamposPorNome();
    void recusarCampoEParametroDesconhecidos();
    void informarMotivoDoServidor_data();
    void informarMotivoDoServidor();
    void traduzirMarcadoresDeTempoEUsuario();
    void chamarRotinaArmazenada();
    void filtrarPorListaDeNumeros_data();
    void filtrarPorListaDeNumeros();
};

// The test database has to be open under the connection name before TConexao can hand out its
// handle and dialect, so the order of these steps matters. The table leaves every column but id
// nullable, which the Null tests and Inserir rely on.
void TTesteQuery::initTestCase()
{
    FBanco = std::make_unique<TBancoTeste>();
    FBanco->Abrir(CONEXAO);
    QSqlDatabase banco = TConexao::Banco(CONEXAO);
    TConexao::Dialeto(CONEXAO)->ExecutarScript(
        banco, "CREATE TABLE verto.teste_query (id integer PRIMARY KEY, texto varchar(60), "
               "valor numeric(15, 4), momento timestamp)");
}

// Qt Test calls this before every test function and again before each data row, so no row sees
// what an earlier one inserted and id 1 never collides by accident.
void TTesteQuery::init()
{
    TQuery(CONEXAO, "DELETE FROM verto.teste_query").ExecSQL();
}

void TTesteQuery::cleanupTestCase()
{
    FBanco.reset();
}

// Fills only id and texto; valor and momento stay Null in rows made here.
void TTesteQuery::Inserir(int id, const QString& texto)
{
    TQuery q(CONEXAO, "INSERT INTO verto.teste_query (id, texto) VALUES (:id, :texto)");
    q.ParamByName("id").AsInteger(id);
    q.ParamByName("texto").AsString(texto);
    q.ExecSQL();
}

void TTesteQuery::listarParametros_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("parametros");

    // A name that differs only in case is the same parameter: it is listed once, at its first
    // position and in its first spelling, so :CODIGO and :Nome add nothing after Codigo and nome.
    QTest::newRow("repetido e com caixas diferentes")
        << "SELECT :Codigo, :nome FROM t WHERE codigo = :CODIGO OR nome = :Nome"
        << QStringList{"Codigo", "nome"};
    // The doubled quote in 'a '':b' stands for a quote inside the literal and does not close it,
    // so :b is still text and only x is listed.
    QTest::newRow("dentro de literal") << "SELECT ':falso', 'a '':b' FROM t WHERE x = :x"
                                       << QStringList{"x"};
    QTest::newRow("identificador entre aspas") << R"(SELECT "a:b" FROM t WHERE y = :y)"
                                               << QStringList{"y"};
    // The two colons of a cast start no parameter. In :valor::numeric the name ends at the cast,
    // and x::text yields none.
    QTest::newRow("conversao com dois pontos") << "SELECT :valor::numeric, x::text FROM t"
                                               << QStringList{"valor"};
    // The colon of := is followed by an equals sign, not a name, so the assignment lists nothing.
    QTest::newRow("atribuicao em bloco") << "BEGIN v := :entrada; END;"
                                         << QStringList{"entrada"};
    // The line break ends the -- comment, so the scan has to resume there, skip the block comment
    // and still find :z.
    QTest::newRow("comentarios") << "SELECT 1 -- :linha\n/* :bloco */ FROM t WHERE z = :z"
                                 << QStringList{"z"};
    QTest::newRow("hora em literal") << "SELECT '10:30:00' WHERE 1 = :um" << QStringList{"um"};
    QTest::newRow("posicional com digito") << "SELECT a FROM t WHERE b = :1" << QStringList{"1"};
}

// Building the query is enough to list its names; it is never opened, so the table t in these
// statements need not exist.
void TTesteQuery::listarParametros()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, parametros);
    const TQuery q(CONEXAO, sql);
    QCOMPARE(q.Params(), parametros);
}

void TTesteQuery::ligarParametrosPorNome()
{
    // The parameter id stands twice in different cases and is bound once as ID, which must fill
    // both places: valor becomes 7 * 10 + 3 = 73. The binding order also differs from the order in
    // the text.
    TQuery insercao(CONEXAO, "INSERT INTO verto.teste_query (id, texto, valor) "
                             "VALUES (:Id, :TEXTO, :id * 10 + :Extra)");
    insercao.ParamByName("extra").AsInteger(3);
    insercao.ParamByName("texto").AsString("ação");
    insercao.ParamByName("ID").AsInteger(7);
    // For an insert, ExecSQL gives the number of rows written.
    QCOMPARE(insercao.ExecSQL(), 1);

    TQuery q(CONEXAO, "SELECT id, texto, valor FROM verto.teste_query WHERE id = :id");
    q.ParamByName("Id").AsInteger(7);
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName("texto").AsString(), QString("ação"));
    QCOMPARE(q.FieldByName("valor").AsFloat(), 73.0);
}

void TTesteQuery::ignorarMarcasEmLiteraisEConversoes()
{
    // The :: cast is PostgreSQL syntax, so any other driver gets the standard CAST. Either way the
    // text "41" is converted by the server before 1 is added, giving 42.
    const QString conversao = PostgreSQL() ? ":numero::integer + 1" : "CAST(:numero AS integer) + 1";
    // Both ':nome' and '{agora}' are inside quotes and must reach the server as plain text, while
    // the unquoted :nome in the same statement is replaced by its value.
    TQuery q(CONEXAO, "SELECT ':nome' AS literal, '{agora}' AS chaves, "
                      "CAST(:nome AS varchar(10)) AS valor, " + conversao + " AS soma");
    QCOMPARE(q.Params(), (QStringList{"nome", "numero"}));
    q.ParamByName("nome").AsString("real");
    q.ParamByName("numero").AsString("41");
    q.Open();
    QCOMPARE(q.FieldByName("literal").AsString(), QString(":nome"));
    QCOMPARE(q.FieldByName("chaves").AsString(), QString("{agora}"));
    QCOMPARE(q.FieldByName("valor").AsString(), QString("real"));
    QCOMPARE(q.FieldByName("soma").AsInteger(), 42);
}

void TTesteQuery::manterNulo_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<int>("tipo");

    QTest::newRow("texto") << "texto" << int(TTipoDado::Texto);
    QTest::newRow("numero") << "valor" << int(TTipoDado::Real);
    QTest::newRow("data e hora") << "momento" << int(TTipoDado::DataHora);
    QTest::newRow("sem tipo") << "valor" << int(TTipoDado::Desconhecido);
}

void TTesteQuery::manterNulo()
{
    QFETCH(QString, coluna);
    QFETCH(int, tipo);

    // A column name cannot be a bound parameter, so it is joined into the text; the names come
    // from the fixed rows above.
    TQuery insercao(CONEXAO, "INSERT INTO verto.teste_query (id, " + coluna + ") VALUES (1, :v)");
    TParametro& p = insercao.ParamByName("v");
    // A value is given first and then cleared, so the parameter has been through its typed setter
    // before it becomes Null. The default branch binds an invalid QVariant with no such setter
    // called.
    switch (TTipoDado(tipo)) {
    case TTipoDado::Texto: p.AsString("x").Clear(); break;
    case TTipoDado::Real: p.AsFloat(1.5).Clear(); break;
    case TTipoDado::DataHora: p.AsDateTime(QDateTime::currentDateTime()).Clear(); break;
    default: p.Value(QVariant()); break;
    }
    QVERIFY(p.IsNull());
    insercao.ExecSQL();

    // The IS NULL condition makes the server itself confirm the Null; an empty string or a zero
    // stored in its place would return no row.
    TQuery q(CONEXAO, "SELECT " + coluna + " AS campo FROM verto.teste_query "
                          "WHERE id = 1 AND " + coluna + " IS NULL");
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    const TCampo campo = q.FieldByName("campo");
    QVERIFY(campo.IsNull());
    // The conversions of a Null field give zero, empty text or an invalid date instead of
    // throwing, so only IsNull tells a Null from a real 0.
    QCOMPARE(campo.AsFloat(), 0.0);
    QCOMPARE(campo.AsInteger(), 0);
    QCOMPARE(campo.AsString(), QString());
    QVERIFY(!campo.AsDateTime().isValid());
}

void TTesteQuery::gravarDataHoraAteOSegundo()
{
    // The 765 milliseconds must be cut, not rounded: rounding 23:59:58.765 up would give 23:59:59.
    // The day is a leap day, the last of February 2024.
    const QDateTime momento(QDate(2024, 2, 29), QTime(23, 59, 58, 765));
    TQuery insercao(CONEXAO, "INSERT INTO verto.teste_query (id, momento) VALUES (1, :momento)");
    insercao.ParamByName("momento").AsDateTime(momento);
    insercao.ExecSQL();

    TQuery q(CONEXAO, "SELECT momento FROM verto.teste_query WHERE momento = :momento");
    // The same value, milliseconds included, is bound in the condition. It matches the stored row
    // only if both bindings are cut to the second alike.
    q.ParamByName("momento").AsDateTime(momento);
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName("momento").AsDateTime(),
             QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    QCOMPARE(q.FieldByName("momento").AsString(), QString("2024-02-29 23:59:58"));
}

void TTesteQuery::gravarDiaComoMeiaNoite()
{
    TQuery insercao(CONEXAO, "INSERT INTO verto.teste_query (id, momento) VALUES (1, :dia)");
    insercao.ParamByName("dia").AsDate(QDate(2025, 12, 31));
    insercao.ExecSQL();

    // The literal checks the stored midnight without going through a date parameter. The upper
    // bound goes through Value with a plain QDate, so that path must also compare as the start of
    // 2026-01-01.
    TQuery q(CONEXAO, "SELECT momento FROM verto.teste_query "
                      "WHERE momento = '2025-12-31 00:00:00' AND momento < :seguinte");
    q.ParamByName("seguinte").Value(QDate(2026, 1, 1));
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    QCOMPARE(q.FieldByName("momento").AsDateTime(), QDate(2025, 12, 31).startOfDay());
}

void TTesteQuery::reutilizarComandoPreparado()
{
    TQuery insercao(CONEXAO, "INSERT INTO verto.teste_query (id, texto) VALUES (:id, :texto)");
    // One TQuery runs three times with new values; each run must report a single inserted row.
    for (int id = 1; id <= 3; ++id) {
        insercao.ParamByName("id").AsInteger(id);
        insercao.ParamByName("texto").AsString(QString("caixa %1").arg(id));
        QCOMPARE(insercao.ExecSQL(), 1);
    }
    TQuery q(CONEXAO, "SELECT texto FROM verto.teste_query WHERE id = :id");
    // The ids are out of order so that each Open must drop the earlier result and use the new
    // value: a stale binding would return the text of another id.
    for (int id : {3, 1, 2}) {
        q.ParamByName("id").AsInteger(id);
        q.Open();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.FieldByName("texto").AsString(), QString("caixa %1").arg(id));
    }
    // After results with rows, a search with no match must leave the query empty and already at
    // its end.
    q.ParamByName("id").AsInteger(99);
    q.Open();
    QVERIFY(q.IsEmpty());
    QVERIFY(q.Eof());
}

void TTesteQuery::lerCamposPorNome()
{
    Inserir(1, "um");
    Inserir(2, "dois");
    // One alias is quoted and one is not. PostgreSQL keeps the case of "Codigo" but folds
    // NOME_CAIXA to lower case, so the lookups below work only because names are compared without
    // regard to case.
    TQuery q(CONEXAO, R"(SELECT id AS "Codigo", texto AS NOME_CAIXA FROM verto.teste_query
                          ORDER BY id)");
    q.Open();
    QCOMPARE(q.RecordCount(), 2);
    QCOMPARE(q.FieldByName("CODIGO").AsInteger(), 1);
    QCOMPARE(q.FieldByName("codigo").AsFloat(), 1.0);
    QCOMPARE(q.FieldByName("nome_caixa").AsString(), QString("um"));
    QCOMPARE(q.FieldByName("Nome_Caixa").AsString(), QString("um"));
    // Open stands on the first row, so the first Next reaches "dois" and the second passes the
    // last of the two rows.
    q.Next();
    QCOMPARE(q.FieldByName("NOME_CAIXA").AsString(), QString("dois"));
    q.Next();
    QVERIFY(q.Eof());
}

void TTesteQuery::recusarCampoEParametroDesconhecidos()
{
    Inserir(1, "um");
    TQuery q(CONEXAO, "SELECT texto FROM verto.teste_query WHERE id = :id");
    // An unknown name throws at the lookup, before anything is sent, and the same query can still
    // be bound and opened afterwards.
    QVERIFY_THROWS_EXCEPTION(EErroBanco, q.ParamByName("codigo"));
    q.ParamByName("id").AsInteger(1);
    q.Open();
    // A failed field lookup leaves the open result and its current row as they were, as the next
    // read shows.
    QVERIFY_THROWS_EXCEPTION(EErroBanco, q.FieldByName("inexistente"));
    QCOMPARE(q.FieldByName("texto").AsString(), QString("um"));
}

void TTesteQuery::informarMotivoDoServidor_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("motivo");

    QTest::newRow("tabela inexistente") << "SELECT * FROM verto.tabela_que_nao_existe"
                                        << "tabela_que_nao_existe";
    // The test inserts id 1 before running this statement, so the key is already taken. The
    // wording of the refusal depends on the server.
    QTest::newRow("chave repetida")
        << "INSERT INTO verto.teste_query (id, texto) VALUES (1, 'de novo')"
        << (PostgreSQL() ? "duplicate key" : "UNIQUE constraint");
    QTest::newRow("coluna inexistente") << "SELECT coluna_fantasma FROM verto.teste_query"
                                        << "coluna_fantasma";
}

void TTesteQuery::informarMotivoDoServidor()
{
    QFETCH(QString, sql);
    QFETCH(QString, motivo);
    Inserir(1, "primeiro");
    try {
        // Construction stands inside the try along with Open, so a refusal raised at either point
        // is caught.
        TQuery q(CONEXAO, sql);
        q.Open();
        QFAIL("o comando deveria ter falhado");
    } catch (const EErroBanco& e) {
        QVERIFY2(e.Mensagem().contains(motivo, Qt::CaseInsensitive), qPrintable(e.Mensagem()));
        // The message must begin with the reason itself, without the severity word in front.
        QVERIFY2(!e.Mensagem().startsWith("ERROR"), qPrintable(e.Mensagem()));
    }
    // The connection goes on working after the refusal.
    TQuery q(CONEXAO, "SELECT texto FROM verto.teste_query");
    q.Open();
    QCOMPARE(q.FieldByName("texto").AsString(), QString("primeiro"));
}

void TTesteQuery::traduzirMarcadoresDeTempoEUsuario()
{
    // The day is taken before and after the query, because midnight may pass while it runs; {hoje}
    // may match either one.
    const QDate antes = QDate::currentDate();
    TQuery q(CONEXAO, "SELECT {agora} AS agora, {hoje} AS hoje, {usuario} AS usuario");
    q.Open();
    const QDate depois = QDate::currentDate();

    const QDateTime agora = q.FieldByName("agora").AsDateTime();
    QVERIFY(agora.isValid());
    // Allows up to five minutes between the server's clock and the local one.
    QVERIFY2(qAbs(agora.secsTo(QDateTime::currentDateTime())) < 5 * 60,
             qPrintable(agora.toString(Qt::ISODate)));
    QCOMPARE(agora.time().msec(), 0);

    const QDateTime hoje = q.FieldByName("hoje").AsDateTime();
    QVERIFY2(hoje == antes.startOfDay() || hoje == depois.startOfDay(),
             qPrintable(hoje.toString(Qt::ISODate)));
    // The connected user, in capitals as the plant's server gives it.
    const QString usuario = FBanco->Configuracao().UsuarioConectado().toUpper();
    QCOMPARE(q.FieldByName("usuario").AsString(), usuario);
    QCOMPARE(UsuarioAtual(CONEXAO), usuario);
}

void TTesteQuery::chamarRotinaArmazenada()
{
    // The braces hold a routine name instead of a fixed marker, and the dialect turns it into a
    // call. Reading the company back on the same connection shows that the call took effect, first
    // 12 and then 3 with the statement reused.
    TQuery q(CONEXAO, "SELECT {verto.pkg_verto.set_empresa}(:empresa)");
    q.ParamByName("empresa").AsFloat(12);
    q.Open();
    QCOMPARE(EmpresaAtual(CONEXAO), QVariant(12));
    q.ParamByName("empresa").AsFloat(3);
    q.Open();
    QCOMPARE(EmpresaAtual(CONEXAO).toInt(), 3);
}

void TTesteQuery::filtrarPorListaDeNumeros_data()
{
    QTest::addColumn<QList<double>>("lista");
    QTest::addColumn<QList<int>>("encontrados");
    // An empty list must still make a valid statement, one that finds no row.
    QTest::newRow("vazia") << QList<double>{} << QList<int>{};
    QTest::newRow("um") << QList<double>{2} << QList<int>{2};
    // The list is a set of keys: the repeated 3 gives its row once, 99 matches nothing, and ORDER
    // BY returns 1 before 3.
    QTest::newRow("vários, repetidos e ausentes")
        << QList<double>{3, 1, 3, 99} << QList<int>{1, 3};
    // Guards the number's text form: with six significant digits 123456789 would become
    // 1.23457e+08 and lose its row.
    QTest::newRow("nove dígitos") << QList<double>{123456789, 2} << QList<int>{2, 123456789};
    // The 500 numbers from 1000 to 1499 match no row; the four real keys come last, so a list cut
    // short would lose them.
    QList<double> muitos;
    QList<int> todos{1, 2, 3, 123456789};
    for (int i = 1000; i < 1500; ++i)
        muitos.append(i);
    muitos.append({1, 2, 3, 123456789});
    QTest::newRow("quinhentos e quatro") << muitos << todos;
}

// The list parameter gives the rows whose key is one of its numbers, used twice in one statement.
void TTesteQuery::filtrarPorListaDeNumeros()
{
    QFETCH(QList<double>, lista);
    QFETCH(QList<int>, encontrados);
    for (int id : {1, 2, 3, 123456789})
        Inserir(id, "linha " + QString::number(id));
    // Both markers name the same parameter, so the one text bound below must serve the two places.
    // The count is above zero whenever the list holds an existing key, so it does not change which
    // rows are expected.
    TQuery q(CONEXAO, "SELECT id FROM verto.teste_query"
                      " WHERE id IN {lista_numeros :ids}"
                      "   AND (SELECT COUNT(*) FROM verto.teste_query t2 WHERE t2.id IN {lista_numeros :ids}) > 0"
                      " ORDER BY id");
    q.ParamByName("ids").AsString(TextoListaNumeros(lista));
    q.Open();
    QList<int> lidos;
    for (q.First(); !q.Eof(); q.Next())
        lidos.append(static_cast<int>(q.FieldByName("id").AsInteger()));
    QCOMPARE(lidos, encontrados);
}

QTEST_GUILESS_MAIN(TTesteQuery)
#include "teste_query.moc"
