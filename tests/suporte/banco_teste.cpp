// A throwaway database for one test: a temporary folder on SQLite, a new database on the
// PostgreSQL server of the test fixture.
#include "banco_teste.h"

#include "conexao.h"
#include "esquema.h"
#include "senha_papel.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Reads the whole file as UTF-8 and trims it, so a final line break does not end up in the port or
// the password. A file that cannot be opened aborts the test program through qFatal.
QString LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("Banco de teste: não foi possível ler \"%s\" (o servidor PostgreSQL de teste foi "
               "iniciado?): %s",
               qPrintable(caminho), qPrintable(f.errorString()));
    return QString::fromUtf8(f.readAll()).trimmed();
}

// The process id keeps test programs running side by side apart, and the atomic counter keeps
// names apart within one program. Process 812 gets teste_812_1, then teste_812_2.
QString NovoNomeBanco()
{
    static QAtomicInt contador;
    return QString("teste_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
}

// Builds the server part of the configuration from the files "porta" and "senha" in the fixture's
// folder. The database name stays unset here; the constructor fills it in.
TConfiguracao ConfiguracaoServidorPg()
{
    const QString pasta = qEnvironmentVariable("ESTACAO_TESTE_PG_DIR");
    if (pasta.isEmpty())
        qFatal("Banco de teste: defina ESTACAO_TESTE_PG_DIR com a pasta do PostgreSQL de teste.");
    TConfiguracao c;
    c.driver = TDriverBanco::PostgreSQL;
    c.host = "127.0.0.1";
    bool ok = false;
    c.porta = LerArquivo(QDir(pasta).filePath("porta")).toInt(&ok);
    if (!ok)
        qFatal("Banco de teste: porta inválida em %s.", qPrintable(pasta));
    c.usuario = "postgres";
    c.senha = LerArquivo(QDir(pasta).filePath("senha"));
    c.usuarioSessao = "OPERADOR";
    return c;
}

// Runs COMANDO on the server's maintenance database "postgres".
void ExecutarNoServidor(const TConfiguracao& c, const QString& comando)
{
    // The connection goes to "postgres" because PostgreSQL does not drop a database from a session
    // connected to it, and a new one cannot be connected to before it exists.
    const QString nome = "teste_administracao_" + NovoNomeBanco();
    {
        // The inner block destroys the query and the handle before removeDatabase, which requires
        // that nothing still uses the connection.
        QSqlDatabase banco = QSqlDatabase::addDatabase("QPSQL", nome);
        banco.setHostName(c.host);
        banco.setPort(c.porta);
        banco.setDatabaseName("postgres");
        banco.setUserName(c.usuario);
        banco.setPassword(c.senha);
        if (!banco.open())
            qFatal("Banco de teste: não foi possível conectar ao PostgreSQL de teste: %s",
                   qPrintable(banco.lastError().text()));
        QSqlQuery q(banco);
        if (!q.exec(comando))
            qFatal("Banco de teste: \"%s\" falhou: %s", qPrintable(comando),
                   qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(nome);
}

// Uses a connection of its own, closed on success and on failure alike, so that none is left
// registered under this temporary name when the exception goes on to the constructor.
void CriarEsquema(const TConfiguracao& c)
{
    const QString nome = "teste_esquema_" + NovoNomeBanco();
    TConexao::Criar(nome, c);
    try {
        TEsquema::Criar(nome);
        TSenhaPapel::Definir(nome, c.senhaPapel);
    } catch (...) {
        TConexao::Fechar(nome);
        throw;
    }
    TConexao::Fechar(nome);
}

const QString SenhaPapelTeste = "senha do papel de teste";

// Writes a secret the configuration names by file, readable by its owner only.
void EscreverSegredo(const QString& arquivo, const QString& segredo)
{
    QFile f(arquivo);
    // Truncate empties an earlier file of the same name, so a shorter secret leaves no tail of a
    // longer one.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Banco de teste: não foi possível escrever %s.", qPrintable(arquivo));
    // The permissions are narrowed while the file is still empty, before the secret is written
    // into it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(segredo.toUtf8());
}

// FORCE ends sessions still connected to the database, which would otherwise make the drop fail.
// The name can go unquoted because NovoNomeBanco uses only lower-case letters, digits and
// underscores.
QString ComandoExcluirBanco(const QString& nome)
{
    return "DROP DATABASE IF EXISTS " + nome + " WITH (FORCE)";
}

} // namespace

TBancoTeste::TBancoTeste(bool criarEsquema)
{
    const QString banco = qEnvironmentVariable("ESTACAO_TESTE_BANCO");
    if (banco == "sqlite") {
        if (!FPasta.isValid())
            qFatal("Banco de teste: não foi possível criar uma pasta temporária.");
        FConfiguracao.driver = TDriverBanco::SQLite;
        FConfiguracao.caminho = FPasta.path();
        FConfiguracao.usuarioSessao = "OPERADOR";
    } else if (banco == "postgresql") {
        FConfiguracao = ConfiguracaoServidorPg();
        FNomeBancoPg = NovoNomeBanco();
        FConfiguracao.nome = FNomeBancoPg;
        ExecutarNoServidor(FConfiguracao, "CREATE DATABASE " + FNomeBancoPg);
    } else {
        qFatal("Banco de teste: defina ESTACAO_TESTE_BANCO como sqlite ou postgresql.");
    }
    // Set before the early return, so a database without a schema carries the role password in its
    // configuration too.
    FConfiguracao.senhaPapel = SenhaPapelTeste;
    if (!criarEsquema)
        return;
    // A constructor that throws never has its destructor run, so the PostgreSQL database must be
    // dropped here. The SQLite folder needs no such step, as the finished member FPasta is
    // destroyed anyway and removes it.
    try {
        CriarEsquema(FConfiguracao);
    } catch (...) {
        if (!FNomeBancoPg.isEmpty())
            ExecutarNoServidor(FConfiguracao, ComandoExcluirBanco(FNomeBancoPg));
        throw;
    }
}

TBancoTeste::~TBancoTeste()
{
    // Connections are closed before the drop. On SQLite the folder goes later still, when FPasta
    // is destroyed after this body.
    for (const QString& nome : std::as_const(FConexoes))
        TConexao::Fechar(nome);
    if (!FNomeBancoPg.isEmpty())
        ExecutarNoServidor(FConfiguracao, ComandoExcluirBanco(FNomeBancoPg));
}

void TBancoTeste::Abrir(const QString& nome)
{
    // A database without the station's schema is opened as for its creation, since on SQLite
    // its files do not exist yet.
    const bool temArquivos = FConfiguracao.driver == TDriverBanco::PostgreSQL
                             || QFile::exists(QDir(FConfiguracao.caminho).filePath("verto.db"));
    if (temArquivos)
        TConexao::Abrir(nome, FConfiguracao);
    else
        TConexao::Criar(nome, FConfiguracao);
    // Reached only if opening did not throw, so the destructor closes just the connections that
    // were opened.
    FConexoes.append(nome);
}

QString TBancoTeste::EscreverArquivoConfiguracao(const QString& pasta) const
{
    const QDir destino(pasta);
    const QString arquivo = destino.filePath("estacao.ini");
    QSettings ini(arquivo, QSettings::IniFormat);
    // Drops the keys of an earlier file in the same folder, so settings of the other backend do
    // not survive.
    ini.clear();
    if (FConfiguracao.driver == TDriverBanco::SQLite) {
        ini.setValue("banco/driver", "sqlite");
        ini.setValue("banco/caminho", FConfiguracao.caminho);
    } else {
        ini.setValue("banco/driver", "postgresql");
        ini.setValue("banco/host", FConfiguracao.host);
        ini.setValue("banco/porta", FConfiguracao.porta);
        ini.setValue("banco/nome", FConfiguracao.nome);
        ini.setValue("banco/usuario", FConfiguracao.usuario);
        EscreverSegredo(destino.filePath("senha_banco"), FConfiguracao.senha);
        // The INI file holds only the bare name of the password file, which lies in the same
        // folder.
        ini.setValue("banco/arquivo_senha", "senha_banco");
    }
    EscreverSegredo(destino.filePath("senha_papel"), FConfiguracao.senhaPapel);
    ini.setValue("sessao/arquivo_senha_papel", "senha_papel");
    ini.setValue("sessao/empresa", FConfiguracao.empresa);
    ini.setValue("sessao/idioma", FConfiguracao.idioma);
    ini.setValue("sessao/usuario", FConfiguracao.usuarioSessao);
    // Forces the write now, so that status() reports a failure before the path is handed out.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        qFatal("Banco de teste: não foi possível escrever %s.", qPrintable(arquivo));
    return arquivo;
}
