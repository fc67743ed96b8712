// The text and number helpers under a decimal-comma locale (pt_BR) and a decimal-point locale
// (C): digits of a text, numbers read from texts, shortest decimal form and picture masks.
#include "texto_numero.h"

#include <QLocale>
#include <QtTest>

namespace {

// The two locales swap the roles of the separators: pt_BR takes the comma as decimal and the dot
// for thousands, C the reverse. They travel as row data, and each test function installs its row's
// locale itself.
const QLocale VIRGULA(QLocale::Portuguese, QLocale::Brazil);
const QLocale PONTO = QLocale::c();

// Adds a row for LOCAL, named after the row and the locale's decimal separator.
template <typename... Valores>
void LinhaDoLocal(const char* nome, const QLocale& local, Valores... valores)
{
    // The suffix keeps row names distinct when one name runs under both locales, as in "milhar
    // [virgula]" and "milhar [ponto]". The values are streamed after the locale in argument order,
    // so the data functions declare "local" as their first column. Qt Test checks the types too: a
    // double column needs 67890.0, not 67890.
    const QString sufixo = local.decimalPoint() == QLatin1String(",") ? " [virgula]" : " [ponto]";
    ((QTest::newRow(qPrintable(QString::fromUtf8(nome) + sufixo)) << local) << ... << valores);
}

} // namespace

class TTesteTextoNumero : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void manterSomenteNumeros_data();
    void manterSomenteNumeros();
    void converterNumero_data();
    void converterNumero();
    void lerNumero_data();
    void lerNumero();
    void escreverTextoNumero_data();
    void escreverTextoNumero();
    void formatarNumero_data();
    void formatarNumero();
};

void TTesteTextoNumero::cleanup()
{
    // Runs after every row, so the default locale set by one row does not leak into the next.
    QLocale::setDefault(QLocale::system());
}

void TTesteTextoNumero::manterSomenteNumeros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("sinal, virgula e unidade") << "-12,5 kg" << "125";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("sem digitos") << "abc-.,/ " << "";
    // The result is text, so leading zeros survive; a passage through a number would lose them.
    QTest::newRow("identificador com zeros") << "0000067890" << "0000067890";
    // The middle character is a digit in Unicode but not one of 0 to 9, and it is expected to be
    // dropped. A filter built on QChar::isDigit would keep it.
    QTest::newRow("digitos de outra escrita") << QString::fromUtf8("1٢3") << "13";
}

void TTesteTextoNumero::manterSomenteNumeros()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(SomenteNumeros(texto), esperado);
}

void TTesteTextoNumero::converterNumero_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("esperado");
    // Texts without a separator must give the same number under both locales. An expected -1.0
    // stands for "unreadable", as it is the fallback passed by converterNumero(); the negative row
    // uses -7 so the two cannot be confused.
    for (const QLocale& local : {VIRGULA, PONTO}) {
        LinhaDoLocal("identificador com zeros", local, QString("0000067890"), 67890.0);
        LinhaDoLocal("vazio", local, QString(""), -1.0);
        LinhaDoLocal("letra depois dos digitos", local, QString("12a"), -1.0);
        LinhaDoLocal("brancos em volta", local, QString("  42 "), 42.0);
        LinhaDoLocal("negativo", local, QString("-7"), -7.0);
        LinhaDoLocal("so um sinal", local, QString("-"), -1.0);
        LinhaDoLocal("branco no meio", local, QString("1 2"), -1.0);
    }
    LinhaDoLocal("milhar e decimal", VIRGULA, QString("1.234,5"), 1234.5);
    LinhaDoLocal("decimal", VIRGULA, QString("20,5"), 20.5);
    // The thousands separator is dropped wherever it stands, even without three digits after it:
    // "20.5" under pt_BR becomes 205. The C locale does the same with "20,5".
    LinhaDoLocal("ponto de milhar", VIRGULA, QString("20.5"), 205.0);
    LinhaDoLocal("duas virgulas", VIRGULA, QString("1,2,3"), -1.0);
    LinhaDoLocal("milhar e decimal", PONTO, QString("1,234.5"), 1234.5);
    LinhaDoLocal("decimal", PONTO, QString("20.5"), 20.5);
    LinhaDoLocal("virgula de milhar", PONTO, QString("20,5"), 205.0);
    LinhaDoLocal("dois pontos", PONTO, QString("1.2.3"), -1.0);
}

void TTesteTextoNumero::converterNumero()
{
    QFETCH(QLocale, local);
    QFETCH(QString, texto);
    QFETCH(double, esperado);
    QLocale::setDefault(local);
    QCOMPARE(ConverterNumero(texto, -1), esperado);
}

void TTesteTextoNumero::lerNumero_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("numero");
    QTest::addColumn<double>("esperado");
    // Unlike ConverterNumero, LerNumero takes either separator as the decimal one under both
    // locales, and at most one of them. So "1.234,5" is refused here although ConverterNumero
    // reads it as 1234.5 under pt_BR.
    for (const QLocale& local : {VIRGULA, PONTO}) {
        LinhaDoLocal("inteiro", local, QString("05"), true, 5.0);
        LinhaDoLocal("virgula decimal", local, QString("20,5"), true, 20.5);
        LinhaDoLocal("ponto decimal", local, QString("20.5"), true, 20.5);
        LinhaDoLocal("sinais e brancos", local, QString(" -3.25 "), true, -3.25);
        LinhaDoLocal("mais", local, QString("+8"), true, 8.0);
        LinhaDoLocal("milhar e decimal", local, QString("1.234,5"), false, 0.0);
        LinhaDoLocal("dois separadores", local, QString("1.2.3"), false, 0.0);
        LinhaDoLocal("vazio", local, QString(""), false, 0.0);
        LinhaDoLocal("so brancos", local, QString("   "), false, 0.0);
        LinhaDoLocal("letra", local, QString("7a"), false, 0.0);
        LinhaDoLocal("expoente", local, QString("1e3"), false, 0.0);
        LinhaDoLocal("sinal apos digitos", local, QString("3-"), false, 0.0);
    }
}

void TTesteTextoNumero::lerNumero()
{
    QFETCH(QLocale, local);
    QFETCH(QString, texto);
    QFETCH(bool, numero);
    QFETCH(double, esperado);
    QLocale::setDefault(local);
    // A start value that no row expects, so a successful read that leaves the variable untouched
    // fails. After a refusal the content is not checked.
    double valor = -99;
    QCOMPARE(LerNumero(texto, valor), numero);
    if (numero)
        QCOMPARE(valor, esperado);
}

void TTesteTextoNumero::escreverTextoNumero_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    // The expected text is the same under both locales: a decimal point, no grouping and no
    // exponent.
    for (const QLocale& local : {VIRGULA, PONTO}) {
        LinhaDoLocal("inteiro", local, 12345.0, QString("12345"));
        LinhaDoLocal("fracao", local, 20.5, QString("20.5"));
        LinhaDoLocal("decimo", local, 0.1, QString("0.1"));
        LinhaDoLocal("zeros a direita", local, 12500.0, QString("12500"));
        // The sum is 0.30000000000000004 as a double, so 17 significant digits would show the
        // error. The 14-digit identifier below sets the lower bound: precision has to lie between
        // 14 and 16 digits.
        LinhaDoLocal("soma imprecisa", local, 0.1 + 0.2, QString("0.3"));
        LinhaDoLocal("negativo", local, -0.05, QString("-0.05"));
        LinhaDoLocal("zero negativo", local, -0.0, QString("0"));
        // Plain "%g" style output would give 1e-05 here, and 1e+06 for the million at its default
        // precision.
        LinhaDoLocal("pequeno", local, 0.00001, QString("0.00001"));
        LinhaDoLocal("identificador grande", local, 12345678901234.0, QString("12345678901234"));
        LinhaDoLocal("milhao", local, 1e6, QString("1000000"));
    }
}

void TTesteTextoNumero::escreverTextoNumero()
{
    QFETCH(QLocale, local);
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QLocale::setDefault(local);
    QCOMPARE(TextoNumero(valor), esperado);
}

void TTesteTextoNumero::formatarNumero_data()
{
    QTest::addColumn<QLocale>("local");
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    for (const QLocale& local : {VIRGULA, PONTO}) {
        LinhaDoLocal("oito digitos", local, QString("00000000"), 123.0, QString("00000123"));
        LinhaDoLocal("texto entre aspas simples", local, QString("'CX'000000"), 42.0, QString("CX000042"));
        LinhaDoLocal("texto entre aspas duplas", local, QString("\"CX\"000000"), 42.0, QString("CX000042"));
        LinhaDoLocal("mais largo que a mascara", local, QString("00000000"), 123456789.0, QString("123456789"));
        LinhaDoLocal("fabrica larga", local, QString("000"), 1234.0, QString("1234"));
        LinhaDoLocal("fabrica curta", local, QString("000"), 7.0, QString("007"));
        // Halves round away from zero: 6.5 gives 7 and -2.5 gives -3, where rounding to even would
        // give 6 and -2. A negative that rounds to zero loses its sign.
        LinhaDoLocal("inteiro arredondado", local, QString("000"), 6.5, QString("007"));
        LinhaDoLocal("negativo arredondado", local, QString("0"), -2.5, QString("-3"));
        LinhaDoLocal("negativo que vira zero", local, QString("0"), -0.4, QString("0"));
        LinhaDoLocal("cerquilha sem valor", local, QString("#"), 0.0, QString(""));
        LinhaDoLocal("literal entre digitos", local, QString("00-00"), 1234.0, QString("12-34"));
        // Digits fill the mask from the right, and those left over go in front of the first digit
        // position: 1234 in "0-0" puts 4 after the dash and 123 before it.
        LinhaDoLocal("literal antes dos digitos largos", local, QString("0-0"), 1234.0, QString("123-4"));
        LinhaDoLocal("sem posicoes de digito", local, QString("'N'"), 15.0, QString("N15"));
    }
    // In a mask the comma is the grouping mark and the point the decimal mark under both locales;
    // the locale decides just what is written out.
    LinhaDoLocal("milhar", VIRGULA, QString("#,##0.00"), 1234.5, QString("1.234,50"));
    LinhaDoLocal("milhoes", VIRGULA, QString("#,##0.00"), 1234567.891, QString("1.234.567,89"));
    LinhaDoLocal("abaixo do milhar", VIRGULA, QString("#,##0.00"), 0.5, QString("0,50"));
    LinhaDoLocal("negativo com milhar", VIRGULA, QString("#,##0.00"), -1234.5, QString("-1.234,50"));
    LinhaDoLocal("quilos", VIRGULA, QString("0.000 Kg"), 12.3456, QString("12,346 Kg"));
    LinhaDoLocal("zero com decimais", VIRGULA, QString("#####0.00"), 0.0, QString("0,00"));
    // The double nearest to 1.005 lies slightly below it, so rounding the binary value would give
    // 1,00. The expected 1,01 requires rounding on the decimal form.
    LinhaDoLocal("meio arredonda para cima", VIRGULA, QString("0.00"), 1.005, QString("1,01"));
    LinhaDoLocal("meio exato", VIRGULA, QString("0.00"), 0.125, QString("0,13"));
    LinhaDoLocal("vai um", VIRGULA, QString("0.00"), 9.999, QString("10,00"));
    LinhaDoLocal("decimais opcionais", VIRGULA, QString("0.##"), 2.5, QString("2,5"));
    LinhaDoLocal("decimais opcionais vazios", VIRGULA, QString("0.##"), 2.0, QString("2"));
    // The mask has no integer position, yet the integer part 12 is still written.
    LinhaDoLocal("so decimais", VIRGULA, QString(".00"), 12.5, QString("12,50"));
    LinhaDoLocal("milhar", PONTO, QString("#,##0.00"), 1234.5, QString("1,234.50"));
    LinhaDoLocal("quilos", PONTO, QString("0.000 Kg"), 12.3456, QString("12.346 Kg"));
    LinhaDoLocal("zero com decimais", PONTO, QString("#####0.00"), 0.0, QString("0.00"));
    LinhaDoLocal("pequeno", PONTO, QString("0.0000"), 0.00005, QString("0.0001"));
}

void TTesteTextoNumero::formatarNumero()
{
    QFETCH(QLocale, local);
    QFETCH(QString, mascara);
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QLocale::setDefault(local);
    QCOMPARE(FormatarNumero(mascara, valor), esperado);
}

// No window system is needed, so the main function creates a QCoreApplication. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TTesteTextoNumero)
#include "teste_texto_numero.moc"
