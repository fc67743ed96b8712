// The host program estacao run as a plant would run it: bad input refused with exit status 2 and
// nothing changed, the schema set-up, and a headless station that adopts the session and ends on
// SIGTERM.
#include "banco_teste.h"
#include "conexao.h"
#include "query.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the built estacao executable as a child process and judges it by its exit code, its two
// output streams and what it leaves in a folder or database. The database tests take a database
// from TBancoTeste, have it write an ini into a temporary folder and pass that path on the command
// line. Runs that should end by themselves go through Executar, which blocks; tests of a station
// that keeps running hold their own QProcess, poll its output for a known message and then
// terminate it. The connection named here must be opened with banco.Abrir before ExecutarComando
// or a TQuery uses it.
const QString ConexaoTeste = "teste";

QString Programa()
{
    // The program is looked for beside the test binary, so both must be built into the same
    // directory. applicationDirPath needs the application object, which exists once QTEST_MAIN has
    // started the tests.
    return QCoreApplication::applicationDirPath() + "/estacao";
}

struct TResultado {
    // Stays -1 unless the program ended normally, so a crash cannot match the 0, 1 or 2 that the
    // tests expect.
    int saida = -1;
    QString saidaPadrao;
    QString erros;
};

TResultado Executar(const QStringList& argumentos, const QProcessEnvironment& ambiente = {})
{
    QProcess p;
    // An empty environment means the child inherits the test's own. A given one replaces it
    // entirely, so callers start from systemEnvironment() and change single variables.
    if (!ambiente.isEmpty())
        p.setProcessEnvironment(ambiente);
    p.start(Programa(), argumentos);
    p.waitForFinished(60000);
    // After a crash exitCode() is not meaningful, hence the test of exitStatus() first.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Writes the ini as UTF-8 and returns its path, which takes the place of "@" in a row's arguments.
// The file is closed when f goes out of scope, so its content is on disk before the caller starts
// the program. A failure aborts the whole run through qFatal, since a QVERIFY here could not stop
// the calling test.
QString EscreverIni(const QString& pasta, const QString& conteudo)
{
    const QString arquivo = pasta + "/estacao.ini";
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("não foi possível escrever %s", qPrintable(arquivo));
    f.write(conteudo.toUtf8());
    return arquivo;
}

// Runs a statement as the test server's superuser, unprepared (roles and grants cannot be
// prepared); the server's error, empty when it ran.
QString ExecutarComando(const QString& comando)
{
    // exec() with the text runs it directly, without a prepare step. Callers compare the result
    // with QString(), so a failing statement shows the server's message in the test report.
    QSqlQuery q(TConexao::Banco(ConexaoTeste));
    return q.exec(comando) ? QString() : q.lastError().text();
}

// The statements db init printed for the database administrator: its indented lines.
QStringList ComandosImpressos(const QString& erros)
{
    QStringList comandos;
    // Four leading spaces are what tells a statement from the prose around it: "    GRANT
    // verto_user TO x;" gives "GRANT verto_user TO x;", and an unindented line is dropped. A
    // change of that indentation in the program's output would leave this list empty.
    for (const QString& linha : erros.split('\n'))
        if (linha.startsWith("    "))
            comandos.append(linha.trimmed());
    return comandos;
}

// Whether LOGIN, on its own connection, takes the role verto_user and reads a table of the schema
// through it.
bool PapelUsaOEsquema(TConfiguracao configuracao, const QString& login)
{
    // The configuration is a copy, so the caller's keeps its own user. The password must equal the
    // one in the test's CREATE ROLE statement.
    configuracao.usuario = login;
    configuracao.senha = "senha-do-login";
    // A name other than ConexaoTeste leaves the superuser's connection open and untouched.
    const QString nome = "login_sem_papel";
    bool usa = false;
    {
        TConexao::Abrir(nome, configuracao);
        QSqlQuery q(TConexao::Banco(nome));
        // SET ROLE lasts for the session, so the SELECT on the same connection is checked against
        // the rights of verto_user. If the role cannot be taken, && skips the SELECT and the
        // answer is false.
        usa = q.exec("SET ROLE verto_user") && q.exec("SELECT COUNT(*) FROM verto_pcp.linha_producao");
    }
    // The query lives in the inner block so that it is destroyed before its connection is closed.
    TConexao::Fechar(nome);
    return usa;
}

} // namespace

// Qt Test calls the private slots one by one and runs a slot once for each row of its _data
// companion. Every test builds its own folder and database as needed, so none relies on what an
// earlier one left.
class TTesteHospedeiro : public QObject {
    Q_OBJECT

private slots:
    void Ajuda_contaAVerdade()
    {
        const TResultado r = Executar({"--help"});
        QCOMPARE(r.saida, 0);
        // The option is also the failure message, so the report names the one missing from the
        // help.
        for (const char* opcao : {"--config", "--line", "--date", "--start", "--headless",
                                  "--monitorar", "--reiniciar", "--registrar-comandos", "--no-modal", "db init",
                                  "--demo"})
            QVERIFY2(r.saidaPadrao.contains(opcao), opcao);
    }

    // In the arguments "@" stands for the path of the ini written from the second column. A null
    // ini means that no file is written, and such rows must not contain "@".
    void EntradaInvalida_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem configuração") << QStringList() << QString()
                                          << "Informe o arquivo de configuração";
        QTest::newRow("arquivo ausente") << QStringList({"--config", "/nao/existe.ini"}) << QString()
                                         << "não encontrado";
        QTest::newRow("driver desconhecido") << QStringList({"--config", "@"})
                                             << "[banco]\ndriver=oracle\n" << "Driver de banco desconhecido";
        // The ini is well formed but its database does not exist, so this row also requires the
        // option error to be reported in spite of the missing database.
        QTest::newRow("opção desconhecida") << QStringList({"--config", "@", "--rapido"})
                                            << "[banco]\ndriver=sqlite\ncaminho=banco\n"
                                            << "Opção desconhecida";
        QTest::newRow("data inválida") << QStringList({"--config", "@", "--date", "15/12/2026"})
                                       << "[banco]\ndriver=sqlite\ncaminho=banco\n" << "Data inválida";
        QTest::newRow("linha inválida") << QStringList({"--config", "@", "--line", "L1"})
                                        << "[banco]\ndriver=sqlite\ncaminho=banco\n"
                                        << "Linha de produção inválida";
        QTest::newRow("banco sqlite ausente") << QStringList({"--config", "@", "--headless"})
                                              << "[banco]\ndriver=sqlite\ncaminho=banco\n" << "db init";
        // The sample configuration's login password file means nothing to a database of its own.
        QTest::newRow("sqlite ausente, sem o arquivo de senha do login")
            << QStringList({"--config", "@", "--headless"})
            << "[banco]\ndriver=sqlite\ncaminho=banco\narquivo_senha=senha_banco\n" << "db init";
        // Nothing normally listens on port 1 of the loopback address, so the connection is refused
        // at once instead of waiting for a network timeout.
        QTest::newRow("servidor inalcançável")
            << QStringList({"--config", "@", "--headless"})
            << "[banco]\ndriver=postgresql\nhost=127.0.0.1\nporta=1\nnome=x\nusuario=y\n"
            << "Não foi possível conectar ao banco de dados";
        // --monitorar is valid for the station, as the help test shows, but db init must refuse
        // it.
        QTest::newRow("db init com opção da estação")
            << QStringList({"db", "init", "--config", "@", "--monitorar"})
            << "[banco]\ndriver=sqlite\ncaminho=banco\n" << "Opção desconhecida";
        QTest::newRow("db init sem configuração") << QStringList({"db", "init"}) << QString()
                                                  << "Informe o arquivo de configuração";
        // Zero is outside the accepted range, and the message has to name the key so that the user
        // can find it in the ini.
        QTest::newRow("espera de bloqueio inválida") << QStringList({"--config", "@"})
                                                     << "[banco]\ndriver=sqlite\ncaminho=banco\nespera_bloqueio=0\n"
                                                     << "espera_bloqueio";
        QTest::newRow("reinício inválido") << QStringList({"--config", "@"})
                                           << "[banco]\ndriver=sqlite\ncaminho=banco\n[estacao]\nreiniciar=talvez\n"
                                           << "estacao/reiniciar";
    }

    void EntradaInvalida()
    {
        QFETCH(QStringList, argumentos);
        QFETCH(QString, ini);
        QFETCH(QString, mensagem);
        QTemporaryDir pasta;
        // Without this test a row lacking "@" would pass the -1 of indexOf to replace, which is
        // out of range.
        if (!ini.isNull())
            argumentos.replace(argumentos.indexOf("@"), EscreverIni(pasta.path(), ini));
        // Listed after the ini is written, so the ini is in both lists. A refused run that created
        // something in the folder, such as the missing SQLite database, fails the last comparison.
        const QStringList antes = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const TResultado r = Executar(argumentos);
        QCOMPARE(r.saida, 2);
        QVERIFY2(r.erros.contains(mensagem), qPrintable(r.erros));
        QCOMPARE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
    }

    void EntradaInvalida_bancoSemEsquema()
    {
        // false asks for a database without the station's schema; the default argument gives one
        // that has it.
        TBancoTeste banco(false);
        QTemporaryDir pasta;
        const TResultado r =
            Executar({"--config", banco.EscreverArquivoConfiguracao(pasta.path()), "--headless"});
        QCOMPARE(r.saida, 2);
        QVERIFY2(r.erros.contains("db init"), qPrintable(r.erros));
    }

    // One of the schema files emptied (SQLite keeps a file per schema).
    void EntradaInvalida_arquivoDeEsquemaVazio()
    {
        TBancoTeste banco(false);
        if (banco.Driver() != TDriverBanco::SQLite)
            QSKIP("só o SQLite guarda um arquivo por esquema");
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        // The full set-up runs first, so the file emptied below is the sole thing wrong with the
        // database.
        QCOMPARE(Executar({"db", "init", "--config", ini}).saida, 0);
        QFile arquivo(banco.Configuracao().caminho + "/verto_pcp.db");
        // Truncating leaves a file of zero bytes, which SQLite opens as a valid empty database.
        // Opening it therefore gives no error, and the station has to notice the missing tables
        // itself.
        QVERIFY(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.close();
        const TResultado r = Executar({"--config", ini, "--headless", "--line", "1", "--start"});
        QCOMPARE(r.saida, 2);
        QVERIFY2(r.erros.contains("db init"), qPrintable(r.erros));
    }

    // Without a display nobody can pick another line: the station says why and ends.
    void LinhaInexistente_ditaOMotivoESai()
    {
        TBancoTeste banco;
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        // Creates the demo's production lines; 77 is not among them.
        QCOMPARE(Executar({"db", "init", "--config", ini, "--demo"}).saida, 0);
        const TResultado r = Executar({"--config", ini, "--headless", "--line", "77", "--start"});
        QCOMPARE(r.saida, 2);
        // Two messages are required: one names the line that was not found, the other says why the
        // station cannot start.
        QVERIFY2(r.erros.contains("Linha de produção 77 não encontrada"), qPrintable(r.erros));
        QVERIFY2(r.erros.contains("A estação não pode ser iniciada: nenhuma linha de produção está selecionada."),
                 qPrintable(r.erros));
    }

    void EntradaInvalida_senhaErrada()
    {
        TBancoTeste banco;
        if (banco.Driver() != TDriverBanco::PostgreSQL)
            QSKIP("o SQLite não tem senha");
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        // A copy of the current environment keeps what the child needs to run, such as library
        // paths. The variable set below must prevail over the password the ini leads to, or the
        // connection would succeed.
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("ESTACAO_SENHA_BANCO", "senha-errada-123");
        const TResultado r = Executar({"--config", ini, "--headless"}, ambiente);
        QCOMPARE(r.saida, 2);
        QVERIFY2(r.erros.contains("Não foi possível conectar"), qPrintable(r.erros));
        // The rejected password may appear in neither stream; its unusual text rules out a chance
        // match.
        QVERIFY(!r.erros.contains("senha-errada-123"));
        QVERIFY(!r.saidaPadrao.contains("senha-errada-123"));
    }

    void IniciarBanco_duasVezesComDemo()
    {
        TBancoTeste banco(false);
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        // The second pass meets a schema and demo data that already exist and must end just as the
        // first did.
        for (int vez = 0; vez < 2; ++vez) {
            const TResultado r = Executar({"db", "init", "--config", ini, "--demo"});
            QVERIFY2(r.saida == 0, qPrintable(r.erros));
            QVERIFY(r.saidaPadrao.contains("Planta de demonstração pronta."));
        }
        banco.Abrir(ConexaoTeste);
        TQuery q(ConexaoTeste, "SELECT COUNT(*) AS N FROM verto_pcp.linha_producao");
        q.Open();
        // Three lines after two runs shows that the second added none; inserting them again would
        // have given 6.
        QCOMPARE(q.FieldByName("N").AsInteger(), 3);
    }

    // db init stores the configured role password in a database without one; with none
    // configured, or with another one than the stored, it fails saying what to do.
    void IniciarBanco_senhaDoPapel()
    {
        TBancoTeste banco(false);
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        // The temporary QSettings is destroyed at the end of the statement, which writes the
        // change to the ini before the program reads it.
        QSettings(ini, QSettings::IniFormat).remove("sessao/arquivo_senha_papel");
        const TResultado semSenha = Executar({"db", "init", "--config", ini});
        // Status 1 marks a set-up that could not be completed, as opposed to 2 for refused input.
        QCOMPARE(semSenha.saida, 1);
        QVERIFY2(semSenha.erros.contains("o banco não tem a senha do papel VERTO_USER"), qPrintable(semSenha.erros));
        QVERIFY2(semSenha.erros.contains("[sessao] arquivo_senha_papel de " + ini), qPrintable(semSenha.erros));

        // The bare name refers to the file in the ini's own folder, the same one that is rewritten
        // further down.
        QSettings(ini, QSettings::IniFormat).setValue("sessao/arquivo_senha_papel", "senha_papel");
        const TResultado comSenha = Executar({"db", "init", "--config", ini});
        QVERIFY2(comSenha.saida == 0 && comSenha.erros.isEmpty(), qPrintable(comSenha.erros));
        QVERIFY(comSenha.saidaPadrao.contains("Senha do papel VERTO_USER gravada no banco."));
        // The password is stored by now and equals the configured one, so this run succeeds
        // without reporting that it stored anything.
        const TResultado denovo = Executar({"db", "init", "--config", ini});
        QVERIFY2(denovo.saida == 0 && !denovo.saidaPadrao.contains("gravada"), qPrintable(denovo.saidaPadrao));

        // Changes the configured password while the database keeps the earlier one. db init must
        // report the mismatch, not overwrite what is stored.
        QFile outra(QDir(pasta.path()).filePath("senha_papel"));
        QVERIFY(outra.open(QIODevice::WriteOnly | QIODevice::Truncate));
        outra.write("outra senha");
        outra.close();
        const TResultado outraSenha = Executar({"db", "init", "--config", ini});
        QCOMPARE(outraSenha.saida, 1);
        QVERIFY2(outraSenha.erros.contains("não é a gravada no banco"), qPrintable(outraSenha.erros));
    }

    // A login that may not create roles nor grant verto_user: db init makes the schema, says what
    // it could not do and prints the statements; run by the superuser, they let db init finish
    // and the login take the role with the use of the schema.
    void IniciarBanco_semPoderSobreOPapel_dizOQueOAdministradorExecuta()
    {
        TBancoTeste banco(false);
        if (banco.Driver() != TDriverBanco::PostgreSQL)
            QSKIP("o SQLite não tem papéis");
        // ExecutarComando works on this connection, so it has to be open before the first role is
        // created.
        banco.Abrir(ConexaoTeste);
        // PostgreSQL roles belong to the whole server, not to one database. The process id keeps
        // concurrent runs apart: process 4321 uses estacao_sem_papel_4321.
        const QString login = QString("estacao_sem_papel_%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(ExecutarComando("CREATE ROLE " + login + " LOGIN NOCREATEROLE PASSWORD 'senha-do-login'"), QString());
        // CREATE on the database lets the login make the schemas, so what remains out of its reach
        // is the role.
        QCOMPARE(ExecutarComando("GRANT CREATE ON DATABASE " + banco.Configuracao().nome + " TO " + login), QString());
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        // Replaces the user alone; the matching password reaches the program through the
        // environment variable.
        QSettings(ini, QSettings::IniFormat).setValue("banco/usuario", login);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("ESTACAO_SENHA_BANCO", "senha-do-login");

        const TResultado antes = Executar({"db", "init", "--config", ini}, ambiente);
        // Status 1 although the schema is ready: the part that concerns the role is still open.
        QCOMPARE(antes.saida, 1);
        QVERIFY(antes.saidaPadrao.contains("Esquema da estação pronto."));
        const QStringList comandos = ComandosImpressos(antes.erros);
        QVERIFY2(comandos.contains("GRANT verto_user TO " + login + ";"), qPrintable(antes.erros));
        QVERIFY2(antes.erros.contains("estacao db init --config " + ini), qPrintable(antes.erros));
        // Runs the statements in the order printed, since a later one may need an earlier one. An
        // error from the server fails the test with its text.
        for (const QString& comando : comandos)
            QCOMPARE(ExecutarComando(comando), QString());

        const TResultado depois = Executar({"db", "init", "--config", ini}, ambiente);
        QVERIFY2(depois.saida == 0 && depois.erros.isEmpty(), qPrintable(depois.erros));
        QVERIFY(PapelUsaOEsquema(banco.Configuracao(), login));
        // DROP ROLE is refused while the role owns objects or holds privileges, so those go first.
        // This also removes the tables the login created, hence the check through PapelUsaOEsquema
        // comes before it.
        QCOMPARE(ExecutarComando("DROP OWNED BY " + login), QString());
        QCOMPARE(ExecutarComando("DROP ROLE " + login), QString());
    }

    void Estacao_semTela_adotaASessaoEEncerraComSigterm_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::newRow("modal") << QStringList();
        QTest::newRow("não modal") << QStringList({"--no-modal"});
        QTest::newRow("monitorada") << QStringList({"--monitorar"});
    }

    void Estacao_semTela_adotaASessaoEEncerraComSigterm()
    {
        QFETCH(QStringList, opcoes);
        TBancoTeste banco;
        QTemporaryDir pasta;
        QProcess p;
        p.start(Programa(), QStringList({"--config", banco.EscreverArquivoConfiguracao(pasta.path()),
                                         "--headless", "--line", "1"})
                                + opcoes);
        QString saida;
        // Each poll reads what is new and adds it to saida before looking for the message.
        // readAllStandardOutput hands out each byte once, so a message split over two reads would
        // be missed without the accumulation.
        QTRY_VERIFY_WITH_TIMEOUT(
            (saida += QString::fromUtf8(p.readAllStandardOutput()),
             saida.contains("Aguardando iniciar o processo...")),
            30000);
        banco.Abrir(ConexaoTeste);
        // Each connection sees only its own session rows: count them all.
        TQuery q(ConexaoTeste, "SELECT COUNT(*) AS N FROM verto.verto_session_dados");
        q.Open();
        // Counted while the station is still running; after its end, rows that it cleared on exit
        // would go unnoticed.
        QCOMPARE(q.FieldByName("N").AsInteger(), 0);
        p.terminate();
        QVERIFY(p.waitForFinished(30000));
        // A process killed by an unhandled SIGTERM reports CrashExit, so NormalExit shows that the
        // program caught the signal and shut down itself.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    void Estacao_iniciadaNaPlantaDemo_encerraComSigterm_data()
    {
        QTest::addColumn<QStringList>("opcoes");
        QTest::newRow("modal") << QStringList();
        QTest::newRow("não modal") << QStringList({"--no-modal"});
    }

    // A running station refuses to close its window; SIGTERM still stops it and ends the program.
    void Estacao_iniciadaNaPlantaDemo_encerraComSigterm()
    {
        QFETCH(QStringList, opcoes);
        TBancoTeste banco;
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        QCOMPARE(Executar({"db", "init", "--config", ini, "--demo"}).saida, 0);
        QProcess p;
        p.start(Programa(), QStringList({"--config", ini, "--headless", "--line", "1", "--start"}) + opcoes);
        QString saida;
        // Waits until the process is running. A signal sent earlier could reach a station that is
        // still starting, which is not the case under test.
        QTRY_VERIFY_WITH_TIMEOUT(
            (saida += QString::fromUtf8(p.readAllStandardOutput()), saida.contains("Aguardando Retorno...")),
            30000);
        p.terminate();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    // The running headless station, with no display and no Qt platform named, is a core
    // application: no library of Qt's GUI is mapped into the process.
    void Estacao_semTela_naoCarregaBibliotecasDeTela()
    {
        TBancoTeste banco;
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        QCOMPARE(Executar({"db", "init", "--config", ini, "--demo"}).saida, 0);
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        // Removing these variables prevents a display or platform of the machine running the test
        // from influencing the station.
        for (const char* variavel : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            ambiente.remove(variavel);
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start(Programa(), {"--config", ini, "--headless", "--line", "1", "--start"});
        QString saida;
        QTRY_VERIFY_WITH_TIMEOUT(
            (saida += QString::fromUtf8(p.readAllStandardOutput()), saida.contains("Aguardando Retorno...")),
            30000);
        // Linux lists a process's mapped libraries here, and only while it lives. It is read after
        // the start message, so libraries loaded during start-up are included, and before
        // terminate.
        QFile mapas(QString("/proc/%1/maps").arg(p.processId()));
        QVERIFY(mapas.open(QIODevice::ReadOnly));
        const QString mapeadas = QString::fromUtf8(mapas.readAll());
        // These two must be present, which proves that the map was read and belongs to the
        // station. With an empty text the loop below would pass without having checked anything.
        QVERIFY(mapeadas.contains("libQt6Core"));
        QVERIFY(mapeadas.contains("libestacao_nucleo"));
        for (const char* biblioteca : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libproducao_automatizada"})
            QVERIFY2(!mapeadas.contains(biblioteca), biblioteca);
        p.terminate();
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
    }

    // The demo plant end to end: the simulator sends boxes to the station, each is answered,
    // stored, and the monitoring log of the headless station shows the registration.
    void Estacao_comSimulador_gravaAsCaixas()
    {
        TBancoTeste banco;
        QTemporaryDir pasta;
        const QString ini = banco.EscreverArquivoConfiguracao(pasta.path());
        QCOMPARE(Executar({"db", "init", "--config", ini, "--demo"}).saida, 0);
        QTcpServer reserva;
        // Port 0 makes the system pick a free port. The listener is closed again so that the
        // station can bind that number itself.
        QVERIFY(reserva.listen(QHostAddress::LocalHost, 0));
        const QString porta = QString::number(reserva.serverPort());
        reserva.close();
        QTcpServer reservaImpressora;
        QVERIFY(reservaImpressora.listen(QHostAddress::LocalHost, 0));
        const QString portaImpressora = QString::number(reservaImpressora.serverPort());
        reservaImpressora.close();
        banco.Abrir(ConexaoTeste);
        TQuery(ConexaoTeste, "UPDATE verto_pcp.linha_producao SET port_automatizacao = " + porta
                                 + " WHERE id_linha_producao = 1").ExecSQL();
        TQuery(ConexaoTeste, "UPDATE verto_pcp.parametro_balanca SET porta_impressora_1 = '127.0.0.1:"
                                 + portaImpressora + "'").ExecSQL();
        QProcess impressora;
        impressora.start(QCoreApplication::applicationDirPath() + "/simulador_impressora",
                         {"--porta", portaImpressora, "--pasta", pasta.filePath("etiquetas")});
        QByteArray saidaImpressora;
        // The printer simulator has to be listening before the station can print, so its
        // announcement is awaited, collecting the output across reads.
        QVERIFY(QTest::qWaitFor([&] {
            saidaImpressora += impressora.readAllStandardOutput();
            return saidaImpressora.contains("Escutando em");
        }, 10000));
        QProcess estacao;
        estacao.start(Programa(), {"--config", ini, "--headless", "--line", "1", "--start", "--monitorar"});
        QProcess simulador;
        simulador.start(QCoreApplication::applicationDirPath() + "/simulador_esteira",
                        {"torfresma", "--host", "127.0.0.1", "--porta", porta, "--gerar",
                         "--quantidade", "3", "--intervalo", "100"});
        QVERIFY(simulador.waitForFinished(60000));
        const QString enviados = QString::fromUtf8(simulador.readAllStandardOutput());
        // Counts the accepted answers, so a box refused by the station lowers the number even if
        // the simulator ends normally.
        QCOMPARE(enviados.count("-> 200: Transação OK"), 3);
        QCOMPARE(simulador.exitCode(), 0);
        TQuery q(ConexaoTeste, "SELECT COUNT(*) AS N FROM verto_pcp.lote_entrada");
        q.Open();
        // The demo set-up leaves this table empty, so the three rows are the boxes just sent.
        QCOMPARE(q.FieldByName("N").AsInteger(), 3);
        estacao.terminate();
        QVERIFY(estacao.waitForFinished(30000));
        QCOMPARE(estacao.exitCode(), 0);
        // Read after the station has ended, when QProcess holds the whole output, so no polling is
        // needed.
        QVERIFY(QString::fromUtf8(estacao.readAllStandardOutput()).contains("Gerado Numero Caixa:"));
        // A label file can appear after its box has been answered, so the folder is polled for up
        // to 10 seconds. The printer simulator is stopped only after that, or labels still
        // arriving would be lost.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(pasta.filePath("etiquetas")).entryList(QDir::Files).size(), 3, 10000);
        impressora.terminate();
        QVERIFY(impressora.waitForFinished(10000));
    }
};

// Supplies main() with the application object that the path lookups and the polling macros need.
// The moc file is included below because the Q_OBJECT class is declared in this .cpp and not in a
// header.
QTEST_MAIN(TTesteHospedeiro)
#include "teste_hospedeiro.moc"
