// The box number step on the test plant: the company's number format, the line's
// factory code, the shared box sequence, and the failures that yield no number.
#include "consultas_servidor.h"
#include "planta_teste.h"
#include "numeracao_caixa.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Checks the box number made for a production line against a real sequence in the test plant's
// database. Each test gets a new plant, sets the company's mask, the line's factory code and the
// last sequence value through the Definir helpers, and then calls GerarNumero. The result is
// compared with the expected text, where an empty text means that no number was made. Some tests
// then draw from the sequence themselves to learn how many values the call used up.
const QString SEQUENCIA = "VERTO_PCP.SQ_NUMERO_CAIXA";

} // namespace

class TTesteNumeroCaixa : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TPlantaTeste> FPlanta;

    // The next value the box sequence gives is ULTIMO + 1.
    void DefinirUltimoValor(qint64 ultimo);
    void DefinirParametros(const QVariant& formato, int imprimeEmpresa);
    void DefinirCodigoFabrica(const QVariant& codigo);
    QString GerarNumero(int linha = TPlantaTeste::Linha);

private slots:
    void init();
    void cleanup();

    void formatarNumero_data();
    void formatarNumero();
    void usarMascaraVaziaSemParametrosDaEmpresa();
    void seguirSeparadorRegional();
    void recusarLinhaSemEmpresa();
    void absorverSequenciaInexistente();
};

void TTesteNumeroCaixa::init()
{
    FPlanta = std::make_unique<TPlantaTeste>();
}

void TTesteNumeroCaixa::cleanup()
{
    FPlanta.reset();
    // The default locale belongs to the whole process. Restoring it here covers
    // seguirSeparadorRegional even when one of its comparisons fails and leaves the test early.
    QLocale::setDefault(QLocale::system());
}

void TTesteNumeroCaixa::DefinirUltimoValor(qint64 ultimo)
{
    // In PostgreSQL setval marks the value as already used, so the next draw gives the one after
    // it. The other driver keeps the last value in a row of a table, which is written directly.
    if (FPlanta->Banco().Driver() == TDriverBanco::PostgreSQL)
        FPlanta->Consultar(QString("SELECT setval('verto_pcp.sq_numero_caixa', %1)").arg(ultimo));
    else
        FPlanta->Atualizar("verto_pcp.sequencia", {{"valor", ultimo}}, "nome = 'sq_numero_caixa'");
}

void TTesteNumeroCaixa::DefinirParametros(const QVariant& formato, int imprimeEmpresa)
{
    FPlanta->Atualizar("verto_pcp.parametro_numero_etiqueta",
                       {{"formato_numero_caixa", formato}, {"imprime_empresa", imprimeEmpresa}},
                       QString("codigo_empresa = %1").arg(TPlantaTeste::Empresa));
}

void TTesteNumeroCaixa::DefinirCodigoFabrica(const QVariant& codigo)
{
    FPlanta->Atualizar("verto_pcp.linha_producao", {{"codigo_fabrica", codigo}},
                       QString("id_linha_producao = %1").arg(TPlantaTeste::Linha));
}

QString TTesteNumeroCaixa::GerarNumero(int linha)
{
    // Each call builds a new numbering object and a new box, so parameters changed between two
    // calls are met by a fresh object. The line is the one field of the box that is set.
    TNumeracaoCaixa numeracao(TPlantaTeste::Conexao);
    TCaixa caixa;
    caixa.vLinhaProducao = linha;
    return numeracao.GeraNumeroCaixa(caixa);
}

void TTesteNumeroCaixa::formatarNumero_data()
{
    QTest::addColumn<QVariant>("formato");
    QTest::addColumn<int>("imprimeEmpresa");
    QTest::addColumn<QVariant>("codigoFabrica");
    QTest::addColumn<qint64>("ultimo");
    QTest::addColumn<QString>("esperado");

    // An invalid QVariant is written to the database as NULL.
    const QVariant nulo;
    // The draw after 122 gives 123, and a missing mask pads it to eight digits.
    QTest::newRow("mascara nula") << nulo << 0 << QVariant("7") << qint64(122) << "00000123";
    QTest::newRow("mascara vazia") << QVariant("") << 0 << QVariant("7") << qint64(122) << "00000123";
    QTest::newRow("imprime_empresa diferente de 1") << nulo << 2 << QVariant("7") << qint64(122) << "00000123";
    // The padding is a minimum width: 123456789 has nine digits and comes out whole.
    QTest::newRow("valor mais largo que a mascara")
        << nulo << 0 << QVariant("7") << qint64(123456788) << "123456789";
    // With imprime_empresa at 1 the factory code follows the number, padded to three digits:
    // 00000123 and 007.
    QTest::newRow("codigo de fabrica 7") << nulo << 1 << QVariant("7") << qint64(122) << "00000123007";
    QTest::newRow("codigo de fabrica com brancos") << nulo << 1 << QVariant(" 7 ") << qint64(122) << "00000123007";
    // A code longer than three digits is not cut, so 1234 follows 00000123 unchanged.
    QTest::newRow("codigo de fabrica 1234") << nulo << 1 << QVariant("1234") << qint64(122) << "000001231234";
    // The quoted part of the mask is copied as it stands and the six zeros set the width of the
    // number: 42 becomes 000042.
    QTest::newRow("mascara CX") << QVariant("'CX'000000") << 0 << QVariant("7") << qint64(41) << "CX000042";
    QTest::newRow("mascara CX com fabrica")
        << QVariant("'CX'000000") << 1 << QVariant("7") << qint64(41) << "CX000042007";
    // When the factory code is to be printed but gives no number, the whole box number is refused,
    // not just its ending.
    QTest::newRow("fabrica vazia, sem numero") << nulo << 1 << QVariant("") << qint64(122) << "";
    QTest::newRow("fabrica nula, sem numero") << nulo << 1 << nulo << qint64(122) << "";
    QTest::newRow("fabrica nao numerica, sem numero") << nulo << 1 << QVariant("A7") << qint64(122) << "";
    // The same unusable kind of code does no harm while imprime_empresa is 0.
    QTest::newRow("fabrica nao numerica ignorada") << nulo << 0 << QVariant("A7") << qint64(122) << "00000123";
}

// Every call draws exactly one value of the box sequence, also when it yields no number.
void TTesteNumeroCaixa::formatarNumero()
{
    QFETCH(QVariant, formato);
    QFETCH(int, imprimeEmpresa);
    QFETCH(QVariant, codigoFabrica);
    QFETCH(qint64, ultimo);
    QFETCH(QString, esperado);
    DefinirParametros(formato, imprimeEmpresa);
    DefinirCodigoFabrica(codigoFabrica);
    DefinirUltimoValor(ultimo);

    QCOMPARE(GerarNumero(), esperado);
    // This check draws a value itself. After 122 the call under test takes 123, so 124 must come
    // here; 123 would mean that the call drew nothing.
    QCOMPARE(ProximoValorSequencia(TPlantaTeste::Conexao, SEQUENCIA), double(ultimo + 2));
}

void TTesteNumeroCaixa::usarMascaraVaziaSemParametrosDaEmpresa()
{
    // These settings would give a CX prefix and a factory ending. Deleting the row afterwards
    // shows that neither survives: the result is the plain eight digits.
    DefinirParametros("'CX'000000", 1);
    FPlanta->Apagar("verto_pcp.parametro_numero_etiqueta",
                    QString("codigo_empresa = %1").arg(TPlantaTeste::Empresa));
    DefinirUltimoValor(122);

    QCOMPARE(GerarNumero(), QString("00000123"));
}

// A mask with grouping follows the workstation's separators; the plain masks do not change.
void TTesteNumeroCaixa::seguirSeparadorRegional()
{
    DefinirParametros("#,##0", 1);
    // The two calls draw 1234 and then 1235, which is why the expected numbers differ in their
    // last digit as well as in the separator.
    DefinirUltimoValor(1233);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QCOMPARE(GerarNumero(), QString("1.234007"));
    QLocale::setDefault(QLocale::c());
    QCOMPARE(GerarNumero(), QString("1,235007"));
}

// Without the line's company no number is made and no sequence value is drawn.
void TTesteNumeroCaixa::recusarLinhaSemEmpresa()
{
    DefinirUltimoValor(122);
    // Two ways to have no company are tried: a line number other than the plant's, and the plant's
    // own line with its company set to null. The closing check expects 123, the first value after
    // 122, so neither call drew one.
    QCOMPARE(GerarNumero(99), QString());
    FPlanta->Atualizar("verto_pcp.linha_producao", {{"codigo_empresa", QVariant()}},
                       QString("id_linha_producao = %1").arg(TPlantaTeste::Linha));
    QCOMPARE(GerarNumero(), QString());
    QCOMPARE(ProximoValorSequencia(TPlantaTeste::Conexao, SEQUENCIA), 123.0);
}

void TTesteNumeroCaixa::absorverSequenciaInexistente()
{
    // The sequence is removed in the form each driver keeps it, as a database object or as a table
    // row. The failed draw must then end as an empty number and not as an exception leaving
    // GerarNumero.
    if (FPlanta->Banco().Driver() == TDriverBanco::PostgreSQL) {
        QSqlQuery q(QSqlDatabase::database(TPlantaTeste::Conexao));
        QVERIFY2(q.exec("DROP SEQUENCE verto_pcp.sq_numero_caixa"), qPrintable(q.lastError().text()));
    } else {
        FPlanta->Apagar("verto_pcp.sequencia", "nome = 'sq_numero_caixa'");
    }
    QCOMPARE(GerarNumero(), QString());
}

QTEST_GUILESS_MAIN(TTesteNumeroCaixa)
#include "teste_numero_caixa.moc"
