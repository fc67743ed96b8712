// The Oracle functions that label field-list layouts compose into their statements, run on the
// real server through the dialect (the same text on both servers), and the column types a layout
// sees in a result.
#include "banco_teste.h"
#include "conexao.h"
#include "query.h"

#include <QtTest>

// The tests work on one small table that holds at most one row. Inserir() stores it, an expression
// built by the dialect is selected over it, and Conferir() compares the result. The expected texts
// are the same for both servers, so a difference between them shows up as a failing row.
class TTesteFuncoesLayout : public QObject {
    Q_OBJECT

private:
    static constexpr const char* CONEXAO = "principal";
    // The stored row of a column-type case.
    enum TLinha { Nenhuma, ComValores, ComNulos };
    std::unique_ptr<TBancoTeste> FBanco;

    // Stores one row; a null NUMERO (text of a number) or MOMENTO is stored as Null.
    void Inserir(const QString& numero, const QDateTime& momento, const QString& texto);
    // Checks the value of EXPRESSAO over the stored row; a null ESPERADO stands for Null.
    void Conferir(const QString& expressao, const QString& esperado);

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void formatarNumero_data();
    void formatarNumero();
    void formatarData_data();
    void formatarData();
    void preencherEAparar_data();
    void preencherEAparar();
    void comporComoOLayout();
    void informarTipoDaColuna_data();
    void informarTipoDaColuna();
};

// Creates the work table once for all tests, through the dialect's script runner, because the same
// text has to serve both servers.
void TTesteFuncoesLayout::initTestCase()
{
    FBanco = std::make_unique<TBancoTeste>();
    FBanco->Abrir(CONEXAO);
    QSqlDatabase banco = TConexao::Banco(CONEXAO);
    TConexao::Dialeto(CONEXAO)->ExecutarScript(
        banco, "CREATE TABLE verto.teste_layout (id integer, numero numeric, momento timestamp, "
               "texto varchar(40))");
}

// Emptied before every data row: Conferir() requires exactly one row, so one left over from the
// previous case would make it fail.
void TTesteFuncoesLayout::init()
{
    TQuery(CONEXAO, "DELETE FROM verto.teste_layout").ExecSQL();
}

void TTesteFuncoesLayout::cleanupTestCase()
{
    FBanco.reset();
}

void TTesteFuncoesLayout::Inserir(const QString& numero, const QDateTime& momento,
                                  const QString& texto)
{
    // The number travels as text and is cast by the server, so a value such as 1234567.891 does
    // not pass through a binary floating-point variable on its way.
    TQuery q(CONEXAO, "INSERT INTO verto.teste_layout (id, numero, momento, texto) "
                      "VALUES (1, CAST(:numero AS numeric), :momento, :texto)");
    q.ParamByName("numero").AsString(numero);
    // The parameter is cleared after being set, because a null QString has to arrive as Null and
    // not as an empty text, which cannot be cast to a number.
    if (numero.isNull())
        q.ParamByName("numero").Clear();
    q.ParamByName("momento").AsDateTime(momento);
    q.ParamByName("texto").AsString(texto);
    if (texto.isNull())
        q.ParamByName("texto").Clear();
    q.ExecSQL();
}

// EXPRESSAO is placed in the statement as it stands, so it must be valid SQL over the columns of
// the table. A failed check returns only from this helper, not from the calling test, so keep it
// as the last step there.
void TTesteFuncoesLayout::Conferir(const QString& expressao, const QString& esperado)
{
    TQuery q(CONEXAO, "SELECT " + expressao + " AS resultado FROM verto.teste_layout");
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    const TCampo resultado = q.FieldByName("resultado");
    // QString treats null and empty as equal, so without this line an empty text would pass where
    // Null is expected.
    QCOMPARE(resultado.IsNull(), esperado.isNull());
    QCOMPARE(resultado.AsString(), esperado);
}

void TTesteFuncoesLayout::formatarNumero_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");

    // G and D give the Brazilian separators, point and comma. The result has nine characters:
    // eight from the mask and one in front for the sign, blank when the number is positive.
    QTest::newRow("grupo e decimal") << "1234.5" << "9G999D99" << " 1.234,50";
    QTest::newRow("negativo") << "-1234.5" << "9G999D99" << "-1.234,50";
    // FM removes the padding. A 0 after the decimal mark still forces its digit, giving
    // "1.234,50", while a 9 lets the trailing zero go, giving "1.234,5" in the next row.
    QTest::newRow("fm com zeros") << "1234.5" << "FM9G999D00" << "1.234,50";
    QTest::newRow("fm sem zeros") << "1234.5" << "FM9G999D99" << "1.234,5";
    QTest::newRow("minusculas") << "1234.5" << "fm9g999d00" << "1.234,50";
    // A written comma or point is used literally, unlike G and D, so this result has the
    // separators the other way round.
    QTest::newRow("ponto e virgula como escritos") << "1234567.891" << "999,999,999.99"
                                                   << "   1,234,567.89";
    QTest::newRow("ponto sem grupo") << "1234.5" << "999990.00" << "   1234.50";
    QTest::newRow("zero antes da virgula") << "0.5" << "990D00" << "   0,50";
    QTest::newRow("sem zero antes da virgula") << "0.5" << "999D99" << "    ,50";
    // With no thousands digit the separator turns into a blank too: one sign place, the unused
    // digits and the separator make five blanks before the 5.
    QTest::newRow("grupo sem digito antes") << "5" << "9G999" << "     5";
    // The sign moves next to the first digit, and the width stays at four.
    QTest::newRow("sinal no lugar do digito") << "-3" << "990" << "  -3";
    QTest::newRow("zeros a esquerda") << "-5" << "FM0000" << "-0005";
    QTest::newRow("S antes") << "3" << "S999" << "  +3";
    QTest::newRow("S antes com fm") << "-3" << "FMS999" << "-3";
    QTest::newRow("S depois") << "3" << "999S" << "  3+";
    QTest::newRow("arredonda para longe do zero") << "2.345" << "0D00" << " 2,35";
    // Rounding to two decimals leaves zero, and the minus sign goes with it.
    QTest::newRow("negativo arredondado a zero") << "-0.001" << "990D00" << "   0,00";
    QTest::newRow("zero com fm") << "0" << "FM999D99" << "0,";
    // The first blank after "R$" belongs to the quoted text and the second is the sign place.
    QTest::newRow("texto entre aspas") << "1234.5" << "\"R$ \"9G990D00" << "R$  1.234,50";
    // PostgreSQL's to_char, not Oracle: the sign place stays, no decimal point without decimals,
    // no room for the 0 of a number below 1 when no digit place comes before the point.
    QTest::newRow("nao cabe") << "12345" << "999" << " ###";
    // 12345 needs five whole digits and the mask has four, so digit places become "#" while the
    // separators stay.
    QTest::newRow("nao cabe com decimais") << "12345" << "9G999D99" << " #.###,##";
    QTest::newRow("virgula sem decimais") << "1234.5" << "9999D" << " 1235";
    QTest::newRow("sem digito antes da virgula") << "0.05" << "D99" << " ,##";
    // An empty mask gives the plain number: decimal comma, no grouping, no padding, and no zero
    // before the comma for values below one.
    QTest::newRow("sem mascara") << "1234.5" << "" << "1234,5";
    QTest::newRow("sem mascara abaixo de um") << "-0.25" << "" << "-,25";
    QTest::newRow("sem mascara inteiro") << "100" << "" << "100";
    QTest::newRow("nulo") << QString() << "9G999D99" << QString();
}

void TTesteFuncoesLayout::formatarNumero()
{
    QFETCH(QString, numero);
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    Inserir(numero, {}, {});
    // The raw string passes the column name with its double quotes, as a quoted SQL identifier.
    Conferir(TConexao::Dialeto(CONEXAO)->SQLNumeroFormatado(R"("numero")", mascara), esperado);
}

void TTesteFuncoesLayout::formatarData_data()
{
    QTest::addColumn<QDateTime>("momento");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("esperado");

    // An afternoon hour tells the clocks apart: 14 with HH24, 02 with HH. The second moment covers
    // midnight, where 00:30 reads 12:30 on the twelve-hour clock.
    const QDateTime tarde(QDate(2026, 3, 7), QTime(14, 5, 9));
    const QDateTime madrugada(QDate(2026, 12, 25), QTime(0, 30, 0));
    QTest::newRow("completa") << tarde << "DD/MM/YYYY HH24:MI:SS" << "07/03/2026 14:05:09";
    QTest::newRow("ano com dois digitos") << tarde << "DD/MM/YY" << "07/03/26";
    QTest::newRow("doze horas") << tarde << "HH:MI" << "02:05";
    QTest::newRow("meia-noite em doze horas") << madrugada << "HH12:MI" << "12:30";
    QTest::newRow("minusculas") << madrugada << "yyyymmdd hh24mi" << "20261225 0030";
    // Quoted text is copied without being read as mask, so the D of "Dia" does not become a day.
    QTest::newRow("texto entre aspas") << tarde << "\"Dia\" DD \"as\" HH24\"h\"" << "Dia 07 as 14h";
    // An empty mask gives Null for a date, whereas for a number it gives the unformatted value.
    QTest::newRow("mascara vazia") << tarde << "" << QString();
    QTest::newRow("nulo") << QDateTime() << "DD/MM/YYYY" << QString();
}

void TTesteFuncoesLayout::formatarData()
{
    QFETCH(QDateTime, momento);
    QFETCH(QString, mascara);
    QFETCH(QString, esperado);
    Inserir({}, momento, {});
    Conferir(TConexao::Dialeto(CONEXAO)->SQLDataFormatada(R"("momento")", mascara), esperado);
}

void TTesteFuncoesLayout::preencherEAparar_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<int>("tamanho");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("preenche") << "ABC" << R"("texto")" << 5 << "ABC  ";
    QTest::newRow("corta") << "ABCDEF" << R"("texto")" << 3 << "ABC";
    // "ação" has four characters but six bytes in UTF-8. Filling to 5 must add one blank; a count
    // in bytes would cut the word instead.
    QTest::newRow("conta caracteres") << "ação" << R"("texto")" << 5 << "ação ";
    // The doubled quote is one character in the value: AB'C has four, so two blanks fill it to
    // six.
    QTest::newRow("literal") << "" << "'AB''C'" << 6 << "AB'C  ";
    QTest::newRow("nulo") << QString() << R"("texto")" << 5 << QString();
    // A size of zero gives Null, not an empty text.
    QTest::newRow("tamanho zero") << "ABC" << R"("texto")" << 0 << QString();
    QTest::newRow("apara") << "  a b  " << R"("texto")" << -1 << "a b";
    QTest::newRow("apara nulo") << QString() << R"("texto")" << -1 << QString();
}

// TAMANHO -1 stands for TRIM.
void TTesteFuncoesLayout::preencherEAparar()
{
    QFETCH(QString, texto);
    QFETCH(QString, expressao);
    QFETCH(int, tamanho);
    QFETCH(QString, esperado);
    Inserir({}, {}, texto);
    const auto dialeto = TConexao::Dialeto(CONEXAO);
    Conferir(tamanho < 0 ? dialeto->SQLTrim(expressao) : dialeto->SQLRpad(expressao, tamanho),
             esperado);
}

// A fixed-size number field: the formatted number without its blanks, filled to the size.
void TTesteFuncoesLayout::comporComoOLayout()
{
    // The three fields are composed into a single statement to show that the dialect's expressions
    // can be nested and can stand beside a bound parameter.
    Inserir("-1234.5", QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)), "peça");
    const auto dialeto = TConexao::Dialeto(CONEXAO);
    const QString peso = dialeto->SQLNumeroFormatado(R"("numero")", "9G999D99");
    TQuery q(CONEXAO, "SELECT " + dialeto->SQLRpad(dialeto->SQLTrim(peso), 12) + " AS peso, "
                          + dialeto->SQLRpad(dialeto->SQLDataFormatada(R"("momento")", "DD/MM/YY"), 10)
                          + " AS dia, " + dialeto->SQLRpad(R"("texto")", 6)
                          + " AS nome FROM verto.teste_layout WHERE texto = :texto");
    q.ParamByName("texto").AsString("peça");
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    // "-1.234,50" has nine characters, so three blanks complete the twelve. Trimming comes first
    // because a positive number would otherwise bring its blank sign place into the field.
    QCOMPARE(q.FieldByName("peso").AsString(), QString("-1.234,50   "));
    QCOMPARE(q.FieldByName("dia").AsString(), QString("07/03/26  "));
    QCOMPARE(q.FieldByName("nome").AsString(), QString("peça  "));
}

void TTesteFuncoesLayout::informarTipoDaColuna_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("linha");
    QTest::addColumn<QVector<int>>("tipos");

    const QString colunas = "SELECT id, numero, momento, texto FROM verto.teste_layout";
    // The types follow the order of the columns in the SELECT; the check reads them by position.
    const QVector<int> daTabela{int(TTipoDado::Inteiro), int(TTipoDado::Real),
                                int(TTipoDado::DataHora), int(TTipoDado::Texto)};
    // SQLite declares a date column as text: only its values tell.
    QVector<int> declarados = daTabela;
    // FBanco can be used here because Qt runs initTestCase() before the data functions.
    if (FBanco->Driver() == TDriverBanco::SQLite)
        declarados[2] = int(TTipoDado::Texto);
    QTest::newRow("colunas com valores") << colunas << int(ComValores) << daTabela;
    QTest::newRow("colunas sem linha") << colunas << int(Nenhuma) << declarados;
    QTest::newRow("colunas com nulos") << colunas << int(ComNulos) << declarados;
    // Computed columns have no declared type in a table, so their type has to come from the result
    // itself.
    QTest::newRow("expressoes")
        << "SELECT {agora} AS agora, 1 + 1 AS soma, texto || '!' AS frase FROM verto.teste_layout"
        << int(ComValores)
        << QVector<int>{int(TTipoDado::DataHora), int(TTipoDado::Inteiro), int(TTipoDado::Texto)};
}

void TTesteFuncoesLayout::informarTipoDaColuna()
{
    QFETCH(QString, sql);
    QFETCH(int, linha);
    QFETCH(QVector<int>, tipos);
    // Nothing is stored for Nenhuma: init() has already emptied the table, and the query must
    // still tell its column types without a row.
    if (linha == ComValores)
        Inserir("1234.5", QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)), "peça");
    else if (linha == ComNulos)
        Inserir({}, {}, {});
    TQuery q(CONEXAO, sql);
    q.Open();
    // Makes sure the intended case was really set up before the types are judged.
    QCOMPARE(q.RecordCount(), linha == Nenhuma ? 0 : 1);
    QVector<int> lidos;
    for (int c = 0; c < q.FieldCount(); ++c)
        lidos.append(int(q.TipoColuna(c)));
    QCOMPARE(lidos, tipos);
}

QTEST_GUILESS_MAIN(TTesteFuncoesLayout)
#include "teste_funcoes_layout.moc"
