// Helpers that answer without a database: the workstation's name, the temporary folder, the
// hexadecimal conversion and the name of "all companies".
#include "consultas_servidor.h"

#include <QSysInfo>
#include <QtTest>

// Qt Test pairs each test slot with the slot of the same name plus "_data" and runs it once per
// row. No connection is opened here, so a helper that started to need a database would fail these
// tests.
class TTesteConsultasLocais : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void escolherNomeTerminal_data();
    void escolherNomeTerminal();
    void converterHexParaTexto_data();
    void converterHexParaTexto();
    void nomearTodasEmpresasSemConsulta_data();
    void nomearTodasEmpresasSemConsulta();
    void informarPastaTemporaria();
};

void TTesteConsultasLocais::cleanup()
{
    // Runs after each row, also after a failed one, so a name set by one row cannot decide the
    // next.
    qunsetenv("ClientName");
}

void TTesteConsultasLocais::escolherNomeTerminal_data()
{
    QTest::addColumn<bool>("definido");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("esperado");

    // The fallback is the host name cut to 15 characters and upper-cased, so the expected value
    // follows the machine that runs the test.
    const QString computador = QSysInfo::machineHostName().left(15).toUpper();
    QTest::newRow("sem sessao remota") << false << QString() << computador;
    QTest::newRow("vazio") << true << "" << computador;
    QTest::newRow("somente brancos") << true << "    " << computador;
    QTest::newRow("console") << true << "Console" << computador;
    QTest::newRow("fonte no lugar do nome") << true << "MS Sans Serif" << computador;
    QTest::newRow("tres caracteres") << true << "ab1" << computador;
    // Seven characters with the blanks but three without: the length counts after trimming.
    QTest::newRow("tres caracteres entre brancos") << true << "  ab1  " << computador;
    QTest::newRow("quatro caracteres") << true << "ab1c" << "AB1C";
    QTest::newRow("letras e digitos") << true << "ab12cd3" << "AB12CD3";
    QTest::newRow("brancos em volta") << true << "  term01 " << "TERM01";
    QTest::newRow("interrogacao") << true << "term?01" << computador;
    QTest::newRow("y com trema") << true << QString("term%101").arg(QChar(0x00FF)) << computador;
}

void TTesteConsultasLocais::escolherNomeTerminal()
{
    QFETCH(bool, definido);
    QFETCH(QString, cliente);
    QFETCH(QString, esperado);
    if (definido)
        qputenv("ClientName", cliente.toUtf8());
    else
        qunsetenv("ClientName");
    const QString nome = NomeTerminal();
    QCOMPARE(nome, esperado);
    QVERIFY(nome.size() <= 15);
}

void TTesteConsultasLocais::converterHexParaTexto_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QString>("texto");

    // Each character is two bytes, low byte first: 41 00 gives U+0041 and 42 00 gives U+0042.
    QTest::newRow("dois caracteres") << "41004200" << "AB";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("byte sobrando") << "410042" << "A";
    // Seven digits hold three whole bytes, 41 00 42. The odd digit is dropped, then the byte
    // without a partner, which leaves "A".
    QTest::newRow("digito sobrando") << "4100420" << "A";
    QTest::newRow("um byte") << "41" << "";
    QTest::newRow("minusculas") << "6100e900" << "aé";
    QTest::newRow("byte alto") << "ac20" << QString(QChar(0x20AC));
    // The bad pair "4G" ends the conversion, and what was read before it is kept.
    QTest::newRow("digito invalido para a conversao") << "41004G00" << "A";
    QTest::newRow("primeiro digito invalido") << "zz004200" << "";
}

void TTesteConsultasLocais::converterHexParaTexto()
{
    QFETCH(QString, hex);
    QFETCH(QString, texto);
    QCOMPARE(HexParaTexto(hex), texto);
}

void TTesteConsultasLocais::nomearTodasEmpresasSemConsulta_data()
{
    QTest::addColumn<double>("codigo");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negativo") << -3.0;
}

void TTesteConsultasLocais::nomearTodasEmpresasSemConsulta()
{
    QFETCH(double, codigo);
    // No connection of this name exists: any statement would raise.
    QCOMPARE(NomeEmpresa("conexao_que_nao_existe", codigo), QString("<Todas>"));
}

void TTesteConsultasLocais::informarPastaTemporaria()
{
    const QString pasta = PastaTemporaria();
    QVERIFY(pasta.endsWith('/'));
    // Both sides go through QDir because the helper's result ends in a slash, which a plain text
    // comparison would count as a difference.
    QCOMPARE(QDir(pasta).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    QVERIFY(QFileInfo(pasta).isDir());

    // A TMPDIR that names no folder leaves the system's temporary folder, never the root folder.
    const QByteArray antes = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/pasta/que/nao/existe");
    const QString semPasta = PastaTemporaria();
    // Put back before the comparison: a failing QCOMPARE leaves the method at once and would keep
    // the false folder for the rest of the process.
    qputenv("TMPDIR", antes);
    QCOMPARE(semPasta, QString("/tmp/"));
}

QTEST_GUILESS_MAIN(TTesteConsultasLocais)
#include "teste_consultas_locais.moc"
