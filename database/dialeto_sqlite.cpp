/*
 * Makes a set of SQLite files behave like one server with schemas. The connection itself opens an
 * empty in-memory database; PrepararConexao then attaches one file per name in Esquemas, sets the
 * journal and registers the routines, after which qualified names such as verto.sequencia work.
 * The SQL hooks produce calls to those registered functions, so a statement using them fails on a
 * connection that was not prepared. Scripts and routine registration go through the native handle,
 * the rest through Qt.
 */
#include "dialeto_sqlite.h"

#include "erro.h"
#include "query.h"
#include "rotinas_sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <sqlite3.h>

namespace {

// The type name is checked before the cast because the variant holds a bare pointer whose type
// depends on the driver. The handle still belongs to the Qt connection and must not be closed
// here.
sqlite3* Manipulador(QSqlDatabase& banco)
{
    const QVariant v = banco.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        throw EErroBanco("Conexão SQLite sem manipulador nativo.");
    return *static_cast<sqlite3* const*>(v.constData());
}

void Executar(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        throw EErroBanco(TextoErroBanco(q.lastError()));
}

// IN-list and session rows of connections that ended without removing them, a day later.
void LimparLinhasAbandonadas(QSqlQuery& q)
{
    for (const char* tabela : {"clausula_in_dados", "verto_session_dados"}) {
        // The tables are looked up first because a database being created does not have them yet.
        Executar(q, QString("SELECT COUNT(*) FROM verto.sqlite_master WHERE name = '%1'").arg(tabela));
        if (q.next() && q.value(0).toInt() > 0)
            Executar(q, QString("DELETE FROM verto.%1 "
                                "WHERE data_criacao < datetime('now', 'localtime', '-1 day')").arg(tabela));
    }
}

// Databases made before session rows were kept per connection hold them in a table of the view's
// name; its rows only live while a station starts, so it is dropped for the view.
void SubstituirTabelaSessao(QSqlQuery& q)
{
    Executar(q, "SELECT COUNT(*) FROM verto.sqlite_master WHERE name = 'verto_session' AND type = 'table'");
    if (q.next() && q.value(0).toInt() > 0)
        Executar(q, "DROP TABLE verto.verto_session");
}

// Why a file of the database may not open for writing: it or its folder (which holds the journal)
// belongs to another user, typically root having run db init for a station that runs as its own
// user.
QString DicaPermissao(const QDir& pasta, const QString& arquivo)
{
    // Empty when the folder is writable and the file is either writable or not there yet.
    // Otherwise the hint names the file if that is what is read-only, and the folder if not.
    const QFileInfo dados(arquivo);
    if (QFileInfo(pasta.absolutePath()).isWritable() && (!dados.exists() || dados.isWritable()))
        return {};
    return QString(" (sem permissão de escrita para este usuário em \"%1\": o banco SQLite é criado pelo "
                   "usuário que executa a estação, por exemplo runuser -u estacao -- estacao db init)")
        .arg(dados.exists() && !dados.isWritable() ? arquivo : pasta.absolutePath());
}

} // namespace

// Each name is both a file name and the schema name written unquoted into ATTACH, so it must be a
// plain lower-case identifier. SQLite attaches at most ten databases by default. SQLProximoValor
// also accepts only these schemas.
const QStringList& TDialetoSQLite::Esquemas()
{
    static const QStringList esquemas{"verto",     "verto_pcp", "verto_ven",
                                      "verto_fis", "verto_mat", "verto_pec"};
    return esquemas;
}

void TDialetoSQLite::DefinirParametrosConexao(QSqlDatabase& banco, const TConfiguracao& c) const
{
    // The in-memory main database is private to the connection. QSQLITE_OPEN_URI lets ATTACH
    // accept the file URLs with a mode, and the busy timeout is in milliseconds: 5 seconds become
    // 5000.
    banco.setDatabaseName(":memory:");
    banco.setConnectOptions(
        QString("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(c.esperaBloqueio * 1000));
}

// Must run outside a transaction, because SQLite cannot switch to WAL inside one. The files are
// attached before anything names their schemas.
void TDialetoSQLite::PrepararConexao(QSqlDatabase& banco, const TConfiguracao& c,
                                     bool criar) const
{
    const QDir pasta(c.caminho);
    if (criar && !QDir().mkpath(pasta.absolutePath()))
        throw EErroBanco(QString("Não foi possível criar a pasta do banco \"%1\".").arg(c.caminho));
    if (!pasta.exists())
        throw EErroBanco(QString("Pasta do banco \"%1\" não existe: execute estacao db init.")
                             .arg(c.caminho));

    QSqlQuery q(banco);
    for (const QString& esquema : Esquemas()) {
        const QString arquivo = pasta.absoluteFilePath(esquema + ".db");
        // Checked ahead of ATTACH so that the operator is told to run the set-up instead of seeing
        // a bare open error; mode=rw also keeps SQLite from creating the file.
        if (!criar && !QFile::exists(arquivo))
            throw EErroBanco(
                QString("Banco \"%1\" não encontrado: execute estacao db init.").arg(arquivo));
        QUrl url = QUrl::fromLocalFile(arquivo);
        url.setQuery(criar ? "mode=rwc" : "mode=rw");
        q.prepare("ATTACH DATABASE ? AS " + esquema);
        // Full encoding keeps blanks and signs such as # or ? in the path from being read as parts
        // of the URL; SQLite decodes them again.
        q.addBindValue(url.toString(QUrl::FullyEncoded));
        if (!q.exec())
            throw EErroBanco(QString("Não foi possível abrir \"%1\": %2%3")
                                 .arg(arquivo, TextoErroBanco(q.lastError()), DicaPermissao(pasta, arquivo)));
        // With WAL, readers go on while another connection writes.
        Executar(q, "PRAGMA " + esquema + ".journal_mode = WAL");
    }
    // The verto file holds what is private to a connection while it lives (session rows, IN-lists):
    // its commits need not wait for the disk; every other file stays fully durable.
    Executar(q, "PRAGMA verto.synchronous = NORMAL");
    // Functions registered on a handle exist for that connection alone, so this is repeated for
    // every one.
    RegistrarRotinasSQLite(Manipulador(banco), c.usuarioSessao);
    if (criar)
        SubstituirTabelaSessao(q);
    LimparLinhasAbandonadas(q);
}

QString TDialetoSQLite::Marcador(const QString& nome) const
{
    if (nome == "agora")
        return "datetime('now', 'localtime')";
    if (nome == "hoje")
        return "(date('now', 'localtime') || ' 00:00:00')";
    if (nome == "usuario")
        return "verto__usuario()";
    throw EErroBanco(QString("Marcador desconhecido no comando: {%1}").arg(nome));
}

// SQLite functions have no schema, so all parts are joined: verto__pkg_verto__get_empresa.
QString TDialetoSQLite::NomeRotina(const QStringList& partes) const
{
    return partes.join("__");
}

// "verto.pedido" gives an UPDATE of verto.sequencia with "pedido" to bind. The schema goes into
// the text, hence the pattern and the check against Esquemas. RETURNING gives the value after the
// increment: 41 with step 1 returns 42. A name without a row raises no error and returns no row.
// As an ordinary write, the draw is undone by a rollback.
QString TDialetoSQLite::SQLProximoValor(const QString& sequencia, QString& valorParametro) const
{
    static const QRegularExpression nome(R"(^([A-Za-z_][A-Za-z0-9_]*)\.([A-Za-z_][A-Za-z0-9_]*)$)");
    const auto m = nome.match(sequencia.trimmed());
    if (!m.hasMatch() || !Esquemas().contains(m.captured(1).toLower()))
        throw EErroBanco(QString("Sequência inválida: %1").arg(sequencia.trimmed()), false, true);
    valorParametro = m.captured(2).toLower();
    return "UPDATE " + m.captured(1).toLower()
           + ".sequencia SET valor = valor + incremento WHERE nome = :sequencia "
             "RETURNING valor AS sequencial";
}

QString TDialetoSQLite::SQLProximoValorNoComando(const QString&) const
{
    return {};
}

bool TDialetoSQLite::EscritasEncadeadas() const
{
    return false;
}

void TDialetoSQLite::ExecutarScript(QSqlDatabase& banco, const QString& script) const
{
    char* erro = nullptr;
    // sqlite3_exec runs the whole text, where the Qt driver takes one statement at a time. It
    // stops at the first error, and statements already committed stay.
    const int rc = sqlite3_exec(Manipulador(banco), script.toUtf8().constData(), nullptr, nullptr,
                                &erro);
    if (rc != SQLITE_OK) {
        // The message is copied before its buffer is freed; it can be null, and then the text for
        // the result code is used.
        const QString mensagem = QString::fromUtf8(erro ? erro : sqlite3_errstr(rc));
        sqlite3_free(erro);
        throw EErroBanco(mensagem);
    }
}

void TDialetoSQLite::AtivarPapel(QSqlDatabase&, const QString&) const {}

// A plain BEGIN takes no lock until the first access. IMMEDIATE does its waiting here, up to the
// busy timeout, and fails if a transaction is already open on the connection.
void TDialetoSQLite::IniciarTransacao(QSqlDatabase& banco) const
{
    QSqlQuery q(banco);
    if (!q.exec("BEGIN IMMEDIATE"))
        throw EErroBanco("Não foi possível iniciar a transação: " + TextoErroBanco(q.lastError()));
}

// SQLite reports a repeated primary key with the same words.
bool TDialetoSQLite::ViolacaoUnicidade(const QSqlError& erro) const
{
    return erro.databaseText().contains("UNIQUE constraint failed");
}

bool TDialetoSQLite::ObjetoInexistente(const QSqlError& erro) const
{
    return erro.databaseText().contains("no such table");
}

TTipoDado TDialetoSQLite::TipoValor(const QVariant& valor) const
{
    static const QRegularExpression dataHora(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)");
    if (valor.typeId() == QMetaType::QString) {
        const QString texto = valor.toString();
        // The pattern checks only the shape: "2024-02-30 10:00:00" passes it but is no real day,
        // so it goes on to the base class.
        if (dataHora.match(texto).hasMatch()
            && QDate::fromString(texto.left(10), "yyyy-MM-dd").isValid()
            && QTime::fromString(texto.mid(11), "HH:mm:ss").isValid())
            return TTipoDado::DataHora;
    }
    return TDialeto::TipoValor(valor);
}

QString TDialetoSQLite::SQLRpad(const QString& expressao, int tamanho) const
{
    return "verto__rpad(" + expressao + ", " + QString::number(tamanho) + ")";
}

QString TDialetoSQLite::SQLTrim(const QString& expressao) const
{
    return "TRIM(" + expressao + ")";
}

QString TDialetoSQLite::SQLNumeroFormatado(const QString& expressao, const QString& mascara) const
{
    return "verto__to_char_numero(" + expressao + ", " + LiteralSQL(mascara) + ")";
}

QString TDialetoSQLite::SQLDataFormatada(const QString& expressao, const QString& mascara) const
{
    return "verto__to_char_data(" + expressao + ", " + LiteralSQL(mascara) + ")";
}

// '3,7' becomes the JSON array [3,7] and then two rows; NULL or an empty text becomes [] and gives
// none.
QString TDialetoSQLite::SQLListaNumeros(const QString& parametro) const
{
    return "(SELECT value FROM json_each('[' || COALESCE(" + parametro + ", '') || ']'))";
}
