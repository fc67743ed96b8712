#include "papel_banco.h"

#include "conexao.h"
#include "dialeto.h"
#include "query.h"

namespace {

// Whether the role exists, whether the session's login is a member of it, and the login's name
// quoted as an identifier.
const QString SQLSituacaoPapel =
    "SELECT CASE WHEN r.oid IS NULL THEN 0 ELSE 1 END AS existe,"
    "       CASE WHEN r.oid IS NULL THEN 0 WHEN pg_has_role(session_user, r.oid, 'MEMBER') THEN 1 ELSE 0 END AS membro,"
    "       quote_ident(session_user) AS login"
    "  FROM (SELECT 1 AS um) u LEFT JOIN pg_roles r ON r.rolname = 'verto_user'";

} // namespace

QStringList TPapelBanco::ComandosPendentes(const QString& conexao)
{
    if (TConexao::Dialeto(conexao)->Driver() != TDriverBanco::PostgreSQL)
        return {};
    TQuery q(conexao, SQLSituacaoPapel);
    q.Open();
    QStringList comandos;
    if (q.FieldByName("existe").AsInteger() == 0)
        comandos.append("CREATE ROLE verto_user NOLOGIN;");
    if (q.FieldByName("membro").AsInteger() == 0)
        comandos.append("GRANT verto_user TO " + q.FieldByName("login").AsString() + ";");
    return comandos;
}
