/*
 * Builds the PostgreSQL side of the dialect: it opens and prepares a connection and returns SQL
 * fragments the server evaluates itself. DefinirParametrosConexao fills in the connection data
 * before opening, and PrepararConexao runs on the open connection. The other methods either
 * compose text for a statement or read the SQLSTATE of one that failed. The class keeps no state,
 * so what varies arrives as arguments. A failure the server reports is thrown as EErroBanco with
 * the text cleaned by TextoErroBanco.
 */
#include "dialeto_postgresql.h"

#include "erro.h"

#include <QSqlError>
#include <QSqlQuery>

void TDialetoPostgreSQL::DefinirParametrosConexao(QSqlDatabase& banco,
                                                  const TConfiguracao& c) const
{
    banco.setHostName(c.host);
    banco.setPort(c.porta);
    banco.setDatabaseName(c.nome);
    banco.setUserName(c.usuario);
    banco.setPassword(c.senha);
    banco.setConnectOptions("connect_timeout=5;application_name=estacao");
}

// esperaBloqueio is in seconds, hence the "s" after the number: 5 gives lock_timeout = '5s'. The
// last argument is ignored, as nothing here creates a database.
void TDialetoPostgreSQL::PrepararConexao(QSqlDatabase& banco, const TConfiguracao& c, bool) const
{
    QSqlQuery q(banco);
    if (!q.exec(QString("SET lock_timeout = '%1s'").arg(c.esperaBloqueio)))
        throw EErroBanco(TextoErroBanco(q.lastError()));
    // A new connection may reuse the process id of an ended one: its IN-list and session rows
    // start empty.
    for (const char* tabela : {"verto.clausula_in_dados", "verto.verto_session_dados"}) {
        // to_regclass gives NULL for a missing table where naming it directly would raise an
        // error, so a database without its schema can still be connected to.
        if (!q.exec(QString("SELECT to_regclass('%1') IS NOT NULL").arg(tabela)))
            throw EErroBanco(TextoErroBanco(q.lastError()));
        // The answer is read before the same query object runs the DELETE, which discards the
        // earlier result.
        if (q.next() && q.value(0).toBool()
            && !q.exec(QString("DELETE FROM %1 WHERE sessao = pg_backend_pid()").arg(tabela)))
            throw EErroBanco(TextoErroBanco(q.lastError()));
    }
}

QString TDialetoPostgreSQL::Marcador(const QString& nome) const
{
    if (nome == "agora")
        return "LOCALTIMESTAMP(0)";
    if (nome == "hoje")
        return "CAST(CURRENT_DATE AS timestamp)";
    // SESSION_USER stays the login name after AtivarPapel has changed the role; CURRENT_USER would
    // turn into the role.
    if (nome == "usuario")
        return "CAST(UPPER(SESSION_USER) AS varchar)";
    throw EErroBanco(QString("Marcador desconhecido no comando: {%1}").arg(nome));
}

QString TDialetoPostgreSQL::NomeRotina(const QStringList& partes) const
{
    // PostgreSQL has no packages, so the package becomes a prefix: verto, pkg_verto, get_empresa
    // give verto.pkg_verto__get_empresa.
    if (partes.size() == 3)
        return partes[0] + "." + partes[1] + "__" + partes[2];
    return partes.join('.');
}

// The caller must bind valorParametro to :sequencia.
QString TDialetoPostgreSQL::SQLProximoValor(const QString& sequencia,
                                            QString& valorParametro) const
{
    valorParametro = sequencia.trimmed().toLower();
    return "SELECT nextval(CAST(:sequencia AS regclass)) AS sequencial";
}

QString TDialetoPostgreSQL::SQLProximoValorNoComando(const QString& sequencia) const
{
    return "nextval(" + LiteralSQL(sequencia.trimmed().toLower()) + ")";
}

bool TDialetoPostgreSQL::EscritasEncadeadas() const
{
    return true;
}

// The text goes unprepared because a prepared statement may hold one command only.
void TDialetoPostgreSQL::ExecutarScript(QSqlDatabase& banco, const QString& script) const
{
    QSqlQuery q(banco);
    if (!q.exec(script))
        throw EErroBanco(TextoErroBanco(q.lastError()));
}

void TDialetoPostgreSQL::AtivarPapel(QSqlDatabase& banco, const QString& papel) const
{
    // A role name cannot be a bound parameter, so it is written as a quoted identifier with inner
    // quotes doubled. Quoting also stops case folding, hence the lower case first.
    QString identificador = papel.toLower();
    identificador.replace('"', "\"\"");
    QSqlQuery q(banco);
    if (!q.exec("SET ROLE \"" + identificador + "\""))
        throw EErroBanco(TextoErroBanco(q.lastError()));
}

void TDialetoPostgreSQL::IniciarTransacao(QSqlDatabase& banco) const
{
    if (!banco.transaction())
        throw EErroBanco("Não foi possível iniciar a transação: " + TextoErroBanco(banco.lastError()));
}

// The SQLSTATE is compared, not the message, whose language depends on the server.
bool TDialetoPostgreSQL::ViolacaoUnicidade(const QSqlError& erro) const
{
    return erro.nativeErrorCode() == "23505";
}

bool TDialetoPostgreSQL::ObjetoInexistente(const QSqlError& erro) const
{
    // undefined_table (a sequence is a relation) and invalid_schema_name.
    return erro.nativeErrorCode() == "42P01" || erro.nativeErrorCode() == "3F000";
}

QString TDialetoPostgreSQL::SQLRpad(const QString& expressao, int tamanho) const
{
    if (tamanho <= 0)
        return "CAST(NULL AS text)";
    return "RPAD(CAST(" + expressao + " AS text), " + QString::number(tamanho) + ")";
}

QString TDialetoPostgreSQL::SQLTrim(const QString& expressao) const
{
    return "TRIM(CAST(" + expressao + " AS text))";
}

QString TDialetoPostgreSQL::SQLNumeroFormatado(const QString& expressao,
                                               const QString& mascara) const
{
    const QString numero = "CAST(" + expressao + " AS numeric)";
    // For 0.50, TRIM_SCALE gives 0.5, the expression drops the leading zero and TRANSLATE turns .5
    // into ",5"; -0.50 ends as "-,5".
    if (mascara.isEmpty())
        return "TRANSLATE(REGEXP_REPLACE(CAST(TRIM_SCALE(" + numero
               + R"() AS text), '^(-?)0\.', '\1.'), '.', ','))";
    bool separadoresLocais = false;
    const QString fixa = FixarSeparadoresMascara(mascara, separadoresLocais);
    const QString texto = "TO_CHAR(" + numero + ", " + LiteralSQL(fixa) + ")";
    // With the mask 9G999D99 the server prints 1234.5 as 1,234.50, and the swap makes it 1.234,50.
    return separadoresLocais ? "TRANSLATE(" + texto + ", ',.', '.,')" : texto;
}

QString TDialetoPostgreSQL::SQLDataFormatada(const QString& expressao, const QString& mascara) const
{
    return "TO_CHAR(CAST(" + expressao + " AS timestamp), " + LiteralSQL(mascara) + ")";
}

// The text "3,7" becomes the rows 3 and 7; an empty text becomes an empty array and so no rows.
QString TDialetoPostgreSQL::SQLListaNumeros(const QString& parametro) const
{
    return "(SELECT unnest(CAST(string_to_array(CAST(" + parametro + " AS text), ',') AS bigint[])))";
}
