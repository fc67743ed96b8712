// The one-line server questions of the station on a real database: clock, company, sequences,
// settings, single-value lookups, the IN-list, the company logo and the layout stamp.
#include "banco_teste.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "query.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

constexpr const char* CONEXAO = "principal";
// List key of the insertion and refusal tests. The clearing test uses keys 9 and 10 instead, and
// init() empties the table between them.
constexpr int CHAVE_LISTA = 31;

// Encodes in memory. PNG loses no pixel data, so the image read back from the database can be
// compared exactly with the one stored.
QByteArray ImagemPng(const QImage& imagem)
{
    QByteArray dados;
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    return dados;
}

// One pixel in the last column and last row differs from the fill, so a mirrored or truncated
// image would not compare equal.
QImage ImagemExemplo()
{
    QImage imagem(5, 3, QImage::Format_RGB32);
    imagem.fill(QColor(200, 30, 60));
    imagem.setPixelColor(4, 2, QColor(10, 220, 90));
    return imagem;
}

// An invalid QVariant as the logo stands for a company without one. The logo is passed as a value
// of its own type, so a QByteArray keeps its bytes, readable as an image or not.
void InserirEmpresa(int codigo, const QString& razaoSocial, const QString& sif,
                    const QVariant& logotipo)
{
    TQuery q(CONEXAO, "INSERT INTO verto_fis.empresa (codigo_empresa, razao_social, sif, logotipo) "
                      "VALUES (:codigo, :razao, :sif, :logotipo)");
    q.ParamByName("codigo").AsInteger(codigo);
    q.ParamByName("razao").AsString(razaoSocial);
    q.ParamByName("sif").AsString(sif);
    q.ParamByName("logotipo").Value(logotipo);
    q.ExecSQL();
}

// Makes a company the current one of the connection. Opening the SELECT is what runs the function.
// LogotipoEmpresa receives only the connection, so this call has to come before it.
void DefinirEmpresa(int codigo)
{
    TQuery q(CONEXAO, "SELECT {verto.pkg_verto.set_empresa}(:empresa)");
    q.ParamByName("empresa").AsFloat(codigo);
    q.Open();
}

// Counts the rows of one list key, which tells a refused insertion (0) from a stored one.
int ContarClausulaIn(int chave)
{
    TQuery q(CONEXAO, "SELECT count(*) AS total FROM verto.clausula_in WHERE chave = :chave");
    q.ParamByName("chave").AsInteger(chave);
    q.Open();
    return int(q.FieldByName("total").AsInteger());
}

} // namespace

// All tests share one database, opened once in initTestCase(). Only the IN-list table is emptied
// between tests. Companies, settings and sequence positions carry over, so a test must not count
// on a sequence starting at a given number.
class TTesteConsultasServidor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TBancoTeste> FBanco;

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void informarDataServidor();
    void nomearEmpresa_data();
    void nomearEmpresa();
    void buscarValor_data();
    void buscarValor();
    void lerValorConfiguracao();
    void sortearProximoValor_data();
    void sortearProximoValor();
    void recusarSequenciaInexistente_data();
    void recusarSequenciaInexistente();
    void inserirNaClausulaIn_data();
    void inserirNaClausulaIn();
    void recusarTipoNaClausulaIn_data();
    void recusarTipoNaClausulaIn();
    void limparSomenteAChave();
    void lerLogotipo_data();
    void lerLogotipo();
    void carimbarUtilizacaoLayout();
};

// Prepares three companies that later tests refer to by code: 77 has a SIF and no logo, 78 a valid
// PNG, and 79 bytes that no image reader accepts. Changing a name or code here means changing the
// expected rows of the name, lookup and logo tests.
void TTesteConsultasServidor::initTestCase()
{
    FBanco = std::make_unique<TBancoTeste>();
    FBanco->Abrir(CONEXAO);
    InserirEmpresa(77, "Frigorífico Boa Carne Ltda", "1234", QVariant());
    InserirEmpresa(78, "Empresa com logotipo", "", ImagemPng(ImagemExemplo()));
    InserirEmpresa(79, "Empresa com logotipo estragado", "", QByteArray("não é uma imagem"));
}

// Qt calls this before each data row, not just before each test, so every row of the IN-list tests
// starts with an empty table.
void TTesteConsultasServidor::init()
{
    TQuery(CONEXAO, "DELETE FROM verto.clausula_in").ExecSQL();
}

void TTesteConsultasServidor::cleanupTestCase()
{
    FBanco.reset();
}

void TTesteConsultasServidor::informarDataServidor()
{
    const QDateTime servidor = DataServidor(CONEXAO);
    QVERIFY(servidor.isValid());
    // The server's time is expected in whole seconds. A fraction would make a value differ from
    // the same moment stored without one.
    QCOMPARE(servidor.time().msec(), 0);
    // The difference may have either sign, hence qAbs. Up to 300 seconds are tolerated, so the
    // database server's clock and time zone must agree with those of the machine running the test.
    QVERIFY2(qAbs(servidor.secsTo(QDateTime::currentDateTime())) < 5 * 60,
             qPrintable(servidor.toString(Qt::ISODate)));
}

void TTesteConsultasServidor::nomearEmpresa_data()
{
    QTest::addColumn<double>("codigo");
    QTest::addColumn<QString>("nome");
    // The accented letter must be converted too: "Frigorífico" becomes "FRIGORÍFICO", which a
    // conversion limited to ASCII would miss.
    QTest::newRow("existente, em maiusculas") << 77.0 << "FRIGORÍFICO BOA CARNE LTDA";
    // A code without a row gives an empty name rather than an exception.
    QTest::newRow("inexistente") << 5.0 << "";
    QTest::newRow("todas") << 0.0 << "<Todas>";
}

void TTesteConsultasServidor::nomearEmpresa()
{
    QFETCH(double, codigo);
    QFETCH(QString, nome);
    QCOMPARE(NomeEmpresa(CONEXAO, codigo), nome);
}

void TTesteConsultasServidor::buscarValor_data()
{
    QTest::addColumn<QVariant>("chave");
    QTest::addColumn<QString>("condicao");
    QTest::addColumn<QVariant>("esperado");

    const QVariant nome("Frigorífico Boa Carne Ltda");
    QTest::newRow("chave inteira") << QVariant(77) << "" << nome;
    QTest::newRow("chave real") << QVariant(77.0) << "" << nome;
    // The key column is an integer, yet a whole number, a real and a text holding 77 must all find
    // the same row.
    QTest::newRow("chave em texto") << QVariant("77") << "" << nome;
    QTest::newRow("chave sem linha") << QVariant(999) << "" << QVariant();
    QTest::newRow("condicao atendida") << QVariant(77) << "sif = '1234'" << nome;
    // The OR checks that the extra condition is kept together as one term. Since AND binds more
    // tightly, an unbracketed "key = 77 AND sif = '9999' OR sif IS NULL" could return the row of
    // another company.
    QTest::newRow("condicao nao atendida") << QVariant(77) << "sif = '9999' OR sif IS NULL"
                                           << QVariant();
}

void TTesteConsultasServidor::buscarValor()
{
    QFETCH(QVariant, chave);
    QFETCH(QString, condicao);
    QFETCH(QVariant, esperado);
    const QVariant valor =
        BuscaValor(CONEXAO, "VERTO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", chave, condicao);
    // Compared apart from the text because a null QVariant and an empty string both convert to "",
    // so the text alone would not tell a missing row from an empty value.
    QCOMPARE(valor.isNull(), esperado.isNull());
    QCOMPARE(valor.toString(), esperado.toString());
}

void TTesteConsultasServidor::lerValorConfiguracao()
{
    // The settings table is emptied first to show that a missing row gives a null value, not an
    // error.
    TQuery(CONEXAO, "DELETE FROM verto.config_verto").ExecSQL();
    QVERIFY(ValorConfiguracao(CONEXAO, "UTILIZA_RENDIMENTO").isNull());

    TQuery(CONEXAO, "INSERT INTO verto.config_verto (id_config_verto, utiliza_rendimento) "
                    "VALUES (1, 1)")
        .ExecSQL();
    // The column is asked for in lower case here and in upper case above; both spellings are
    // accepted.
    const QVariant valor = ValorConfiguracao(CONEXAO, "utiliza_rendimento");
    QVERIFY(!valor.isNull());
    QCOMPARE(valor.toInt(), 1);
    // A column that does not exist raises the database error, so a mistyped setting name cannot
    // pass for a setting without a value.
    QVERIFY_THROWS_EXCEPTION(EErroBanco, ValorConfiguracao(CONEXAO, "coluna_que_nao_existe"));
}

void TTesteConsultasServidor::sortearProximoValor_data()
{
    QTest::addColumn<QString>("sequencia");
    QTest::addColumn<QString>("grafia");
    QTest::newRow("caixa com brancos") << "verto_pcp.sq_numero_caixa"
                                       << "  verto_pcp.sq_numero_caixa \t";
    QTest::newRow("entrada em maiusculas") << "verto_pcp.sq_lote_entrada"
                                           << "VERTO_PCP.SQ_LOTE_ENTRADA";
    QTest::newRow("auditoria") << "verto_pcp.sq_producao_automatica"
                               << " verto_pcp.sq_producao_automatica";
    QTest::newRow("lote de separacao") << "verto_pcp.sq_lote_separacao"
                                       << "verto_pcp.sq_lote_separacao ";
    QTest::newRow("lote de abate") << "verto_pcp.sq_lote_entrada_lote_abate"
                                   << " Verto_Pcp.Sq_Lote_Entrada_Lote_Abate ";
}

// Draws from one sequence three times, with the other spelling in the middle. If the first draw
// gives 8, the next two must give 9 and 10, which proves that blanks and letter case lead to the
// same sequence. Nothing else may draw from it meanwhile.
void TTesteConsultasServidor::sortearProximoValor()
{
    QFETCH(QString, sequencia);
    QFETCH(QString, grafia);
    const double primeiro = ProximoValorSequencia(CONEXAO, sequencia);
    const double segundo = ProximoValorSequencia(CONEXAO, grafia);
    const double terceiro = ProximoValorSequencia(CONEXAO, sequencia);
    QVERIFY(primeiro >= 1);
    QCOMPARE(segundo, primeiro + 1);
    QCOMPARE(terceiro, segundo + 1);
}

void TTesteConsultasServidor::recusarSequenciaInexistente_data()
{
    QTest::addColumn<QString>("sequencia");
    QTest::addColumn<QString>("mensagem");
    // The name enters with blanks around it but appears trimmed in the message.
    QTest::newRow("inexistente com brancos") << "  verto_pcp.sq_nao_existe "
                                             << "Sequence verto_pcp.sq_nao_existe não existe!";
    QTest::newRow("esquema inexistente") << "outro.sq_numero_caixa"
                                         << "Sequence outro.sq_numero_caixa não existe!";
    QTest::newRow("sem esquema") << "sq_numero_caixa" << "Sequence sq_numero_caixa não existe!";
}

void TTesteConsultasServidor::recusarSequenciaInexistente()
{
    QFETCH(QString, sequencia);
    QFETCH(QString, mensagem);
    try {
        ProximoValorSequencia(CONEXAO, sequencia);
        // Reached only when no exception came. QFAIL records the failure and returns, so the draws
        // below are not run.
        QFAIL("a sequência não deveria existir");
    } catch (const EErro& e) {
        QCOMPARE(e.Mensagem(), mensagem);
    }
    // The connection goes on drawing after the refusal.
    const double valor = ProximoValorSequencia(CONEXAO, "verto_pcp.sq_numero_caixa");
    QCOMPARE(ProximoValorSequencia(CONEXAO, "verto_pcp.sq_numero_caixa"), valor + 1);
}

// Each row names the one column that must receive the value, chosen by the type of the QVariant:
// numbers go to "numero", dates to "data" and text to "caracter".
void TTesteConsultasServidor::inserirNaClausulaIn_data()
{
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("lido");

    QTest::newRow("inteiro") << QVariant(42) << "numero" << QVariant(42.0);
    QTest::newRow("inteiro curto") << QVariant::fromValue<short>(-5) << "numero" << QVariant(-5.0);
    // 200 does not fit a signed byte, where the same bits would read as -56, so the row also
    // proves that the byte is taken as unsigned.
    QTest::newRow("byte") << QVariant::fromValue<uchar>(200) << "numero" << QVariant(200.0);
    QTest::newRow("real") << QVariant(2.75) << "numero" << QVariant(2.75);
    // 1.5 has an exact form in both float and double, so widening it adds no rounding error to the
    // comparison.
    QTest::newRow("real simples") << QVariant(1.5f) << "numero" << QVariant(1.5);
    // A date without a time is stored as midnight at the start of that day.
    QTest::newRow("data") << QVariant(QDate(2024, 5, 17)) << "data"
                          << QVariant(QDate(2024, 5, 17).startOfDay());
    QTest::newRow("data e hora") << QVariant(QDateTime(QDate(2024, 5, 17), QTime(8, 30, 15)))
                                 << "data"
                                 << QVariant(QDateTime(QDate(2024, 5, 17), QTime(8, 30, 15)));
    QTest::newRow("texto") << QVariant("lote ABC") << "caracter" << QVariant("lote ABC");
}

void TTesteConsultasServidor::inserirNaClausulaIn()
{
    QFETCH(QVariant, valor);
    QFETCH(QString, coluna);
    QFETCH(QVariant, lido);
    InsereClausulaIn(CONEXAO, CHAVE_LISTA, valor);

    TQuery q(CONEXAO, "SELECT numero, data, caracter FROM verto.clausula_in WHERE chave = :chave");
    q.ParamByName("chave").AsInteger(CHAVE_LISTA);
    q.Open();
    QCOMPARE(q.RecordCount(), 1);
    // Exactly one of the three columns may be filled. For a date, "numero" and "caracter" must
    // both be Null.
    for (const QString outra : {"numero", "data", "caracter"})
        QCOMPARE(q.FieldByName(outra).IsNull(), outra != coluna);
    const TCampo campo = q.FieldByName(coluna);
    if (coluna == "numero")
        QCOMPARE(campo.AsFloat(), lido.toDouble());
    else if (coluna == "data")
        QCOMPARE(campo.AsDateTime(), lido.toDateTime());
    else
        QCOMPARE(campo.AsString(), lido.toString());
}

void TTesteConsultasServidor::recusarTipoNaClausulaIn_data()
{
    QTest::addColumn<QVariant>("valor");
    // The number 7 would fit a plain integer: it is the 64-bit type that is refused, not the size
    // of the value.
    QTest::newRow("inteiro de 64 bits") << QVariant(qint64(7));
    QTest::newRow("logico") << QVariant(true);
    QTest::newRow("nulo") << QVariant();
}

void TTesteConsultasServidor::recusarTipoNaClausulaIn()
{
    QFETCH(QVariant, valor);
    try {
        InsereClausulaIn(CONEXAO, CHAVE_LISTA, valor);
        QFAIL("o tipo deveria ser recusado");
    } catch (const EErro& e) {
        QCOMPARE(e.Mensagem(), QString("Tipo de dado inválido!"));
    }
    // The refusal must leave nothing behind, not even a row with the key and three Null columns.
    QCOMPARE(ContarClausulaIn(CHAVE_LISTA), 0);
}

void TTesteConsultasServidor::limparSomenteAChave()
{
    InsereClausulaIn(CONEXAO, 9, 1);
    // Key 9 gets a number and a text, so clearing it must remove rows whatever column they use.
    InsereClausulaIn(CONEXAO, 9, QString("x"));
    InsereClausulaIn(CONEXAO, 10, 2);
    LimpaClausulaIn(CONEXAO, 9);
    QCOMPARE(ContarClausulaIn(9), 0);
    QCOMPARE(ContarClausulaIn(10), 1);
    // Clearing a key that no longer has rows is allowed and still leaves key 10 alone.
    LimpaClausulaIn(CONEXAO, 9);
    QCOMPARE(ContarClausulaIn(10), 1);
}

void TTesteConsultasServidor::lerLogotipo_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QImage>("imagem");
    QTest::newRow("sem logotipo") << 77 << QImage();
    QTest::newRow("com logotipo") << 78 << ImagemExemplo();
    QTest::newRow("logotipo ilegivel") << 79 << QImage();
    QTest::newRow("empresa inexistente") << 999 << QImage();
}

void TTesteConsultasServidor::lerLogotipo()
{
    QFETCH(int, empresa);
    QFETCH(QImage, imagem);
    DefinirEmpresa(empresa);
    // QImage::fromData gives a null image for empty data and for bytes it cannot decode, so a
    // missing logo, a damaged one and an unknown company are all checked the same way.
    const QImage logotipo = QImage::fromData(LogotipoEmpresa(CONEXAO));
    QCOMPARE(logotipo.isNull(), imagem.isNull());
    // The PNG reader may choose another pixel format than Format_RGB32. Images of different
    // formats do not compare equal, hence the conversion before comparing.
    if (!imagem.isNull())
        QCOMPARE(logotipo.convertToFormat(QImage::Format_RGB32), imagem);
}

void TTesteConsultasServidor::carimbarUtilizacaoLayout()
{
    TQuery insercao(CONEXAO, "INSERT INTO verto_ven.layout_exp (id_layout_exp, descricao) "
                             "VALUES (:id, :descricao)");
    // One prepared statement serves both layouts: only the parameters change between runs. Layout
    // 6 exists to show that stamping 5 touches no other row.
    for (int id : {5, 6}) {
        insercao.ParamByName("id").AsInteger(id);
        insercao.ParamByName("descricao").AsString(QString("Layout %1").arg(id));
        insercao.ExecSQL();
    }
    SetaDataUtilizacaoLayout(CONEXAO, 5);

    TQuery q(CONEXAO, "SELECT id_layout_exp, data_ultima_utilizacao FROM verto_ven.layout_exp "
                      "ORDER BY id_layout_exp");
    q.Open();
    QCOMPARE(q.RecordCount(), 2);
    // The ordering by id puts layout 5 first, so this reads the stamped row and the check after
    // Next() reads layout 6.
    const QDateTime carimbo = q.FieldByName("data_ultima_utilizacao").AsDateTime();
    QVERIFY(carimbo.isValid());
    QVERIFY(qAbs(carimbo.secsTo(DataServidor(CONEXAO))) < 5 * 60);
    q.Next();
    QVERIFY(q.FieldByName("data_ultima_utilizacao").IsNull());
}

QTEST_GUILESS_MAIN(TTesteConsultasServidor)
#include "teste_consultas_servidor.moc"
