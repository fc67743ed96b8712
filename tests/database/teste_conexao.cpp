// Opening connections: refusals leave no files and no half-open connection behind and never
// show the password; a configuration file written for a database opens it, with its lock wait
// and restart settings; a statement waits for another connection's lock only that long.
#include "banco_teste.h"
#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "query.h"

#include <QElapsedTimer>
#include <QtTest>

class TTesteConexao : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void recusarPastaSemEsquema_data();
    void recusarPastaSemEsquema();
    void recusarServidor_data();
    void recusarServidor();
    void abrirPeloArquivoDeConfiguracao();
    void lerArquivoSomErro_data();
    void lerArquivoSomErro();
    void lerEsperaDeBloqueioEReinicio_data();
    void lerEsperaDeBloqueioEReinicio();
    void esperarBloqueioSoAteOLimite();
};

// Connections a failed check left open.
void TTesteConexao::cleanup()
{
    for (const QString nome : {"sem_esquema", "recusada", "pelo_arquivo", "dono", "espera"})
        TConexao::Fechar(nome);
}

void TTesteConexao::recusarPastaSemEsquema_data()
{
    QTest::addColumn<QString>("subpasta");
    QTest::newRow("pasta vazia") << "";
    QTest::newRow("pasta inexistente") << "nao_existe";
}

void TTesteConexao::recusarPastaSemEsquema()
{
    QFETCH(QString, subpasta);
    if (qEnvironmentVariable("ESTACAO_TESTE_BANCO") != "sqlite")
        QSKIP("Pasta de arquivos só no SQLite.");
    QTemporaryDir raiz;
    QVERIFY(raiz.isValid());
    TConfiguracao c;
    c.driver = TDriverBanco::SQLite;
    c.caminho = QDir(raiz.path()).filePath(subpasta);
    c.usuarioSessao = "OPERADOR";

    QVERIFY_THROWS_EXCEPTION(EErroBanco, TConexao::Abrir("sem_esquema", c));
    QVERIFY(!TConexao::Aberta("sem_esquema"));
    QCOMPARE(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{});
}

void TTesteConexao::recusarServidor_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::newRow("senha errada") << "senha" << "SenhaErrada-7f3Kq9";
    QTest::newRow("banco inexistente") << "nome" << "banco_que_nao_existe";
    QTest::newRow("usuario inexistente") << "usuario" << "usuario_que_nao_existe";
}

void TTesteConexao::recusarServidor()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    TBancoTeste banco(false);
    if (banco.Driver() != TDriverBanco::PostgreSQL)
        QSKIP("Servidor com login só no PostgreSQL.");
    TConfiguracao c = banco.Configuracao();
    if (campo == "senha")
        c.senha = valor;
    else if (campo == "nome")
        c.nome = valor;
    else
        c.usuario = valor;

    try {
        TConexao::Abrir("recusada", c);
        QFAIL("a conexão deveria ter sido recusada");
    } catch (const EErroBanco& e) {
        QVERIFY2(!e.Mensagem().trimmed().isEmpty(), "sem motivo");
        QVERIFY2(!e.Mensagem().contains(c.senha), qPrintable(e.Mensagem()));
        QVERIFY2(!e.Mensagem().contains(banco.Configuracao().senha), qPrintable(e.Mensagem()));
    }
    QVERIFY(!TConexao::Aberta("recusada"));

    // The name is free again for a connection that works.
    TConexao::Abrir("recusada", banco.Configuracao());
    QCOMPARE(UsuarioAtual("recusada"), QString("POSTGRES"));
    TConexao::Fechar("recusada");
}

void TTesteConexao::abrirPeloArquivoDeConfiguracao()
{
    TBancoTeste banco;
    QTemporaryDir pasta;
    QVERIFY(pasta.isValid());
    const QString arquivo = banco.EscreverArquivoConfiguracao(pasta.path());

    QFile ini(arquivo);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray conteudo = ini.readAll();
    if (!banco.Configuracao().senha.isEmpty())
        QVERIFY(!conteudo.contains(banco.Configuracao().senha.toUtf8()));

    const TConfiguracao lida = TConfiguracao::Ler(arquivo);
    QCOMPARE(lida.driver, banco.Driver());
    QCOMPARE(lida.senha, banco.Configuracao().senha);
    TConexao::Abrir("pelo_arquivo", lida);
    QCOMPARE(UsuarioAtual("pelo_arquivo"), banco.Configuracao().UsuarioConectado().toUpper());
    TConexao::Fechar("pelo_arquivo");
}

void TTesteConexao::lerArquivoSomErro_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("padrão") << "" << QCoreApplication::applicationDirPath() + "/erro.wav";
    QTest::newRow("relativo") << "som_erro = ../sons/alarme.wav" << "@/../sons/alarme.wav";
    QTest::newRow("absoluto") << "som_erro=/opt/sons/alarme.wav" << "/opt/sons/alarme.wav";
}

// The sound file of the error messages: beside the program unless configured, relative paths
// taken from the configuration file's folder.
void TTesteConexao::lerArquivoSomErro()
{
    QFETCH(QString, linha);
    QFETCH(QString, esperado);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("estacao/estacao.ini");
    QVERIFY(QDir().mkpath(pasta.filePath("estacao")));
    QFile ini(arquivo);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("[banco]\ndriver=sqlite\ncaminho=banco\n\n[estacao]\n" + linha + "\n").toUtf8());
    ini.close();
    esperado.replace("@", pasta.filePath("estacao"));
    QCOMPARE(TConfiguracao::Ler(arquivo).somErro, QDir::cleanPath(esperado));
}

void TTesteConexao::lerEsperaDeBloqueioEReinicio_data()
{
    QTest::addColumn<QString>("linhas");
    QTest::addColumn<int>("espera");
    QTest::addColumn<bool>("reiniciar");
    QTest::newRow("padrões") << "" << 10 << true;
    QTest::newRow("configurados") << "[banco]\nespera_bloqueio = 3\n[estacao]\nreiniciar = 0\n" << 3 << false;
}

void TTesteConexao::lerEsperaDeBloqueioEReinicio()
{
    QFETCH(QString, linhas);
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("estacao.ini");
    QFile ini(arquivo);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(("[banco]\ndriver=sqlite\ncaminho=banco\n" + linhas).toUtf8());
    ini.close();
    const TConfiguracao lida = TConfiguracao::Ler(arquivo);
    QTEST(lida.esperaBloqueio, "espera");
    QTEST(lida.reiniciar, "reiniciar");
}

// A statement that finds the stock entries held by another connection's transaction fails once
// the configured wait is over, instead of holding its caller.
void TTesteConexao::esperarBloqueioSoAteOLimite()
{
    TBancoTeste banco;
    TConfiguracao configuracao = banco.Configuracao();
    configuracao.esperaBloqueio = 1;
    TConexao::Abrir("dono", configuracao);
    TConexao::Abrir("espera", configuracao);
    TConexao::IniciarTransacao("dono");
    if (banco.Driver() == TDriverBanco::PostgreSQL) {
        QSqlDatabase dono = TConexao::Banco("dono");
        TConexao::Dialeto("dono")->ExecutarScript(dono, "LOCK TABLE verto_pcp.lote_entrada IN EXCLUSIVE MODE");
    }
    QElapsedTimer relogio;
    relogio.start();
    bool falhou = false;
    try {
        TConexao::IniciarTransacao("espera");
        TQuery("espera", "INSERT INTO verto_pcp.lote_entrada (id_lote_entrada) VALUES (1)").ExecSQL();
    } catch (const EErroBanco&) {
        falhou = true;
    }
    QVERIFY(falhou);
    QVERIFY2(relogio.elapsed() < 10000, qPrintable(QString::number(relogio.elapsed())));
    TConexao::Desfazer("dono");
    TConexao::Fechar("dono");
    TConexao::Fechar("espera");
}

QTEST_GUILESS_MAIN(TTesteConexao)
#include "teste_conexao.moc"
