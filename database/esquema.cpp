/*
 * Checks whether a database holds the station's schema, creates it, and loads demonstration data,
 * with the scripts read from the program's resources. The schema script depends on the server and
 * is run whole by the dialect. The demo script is the same for both servers, so it is cut into
 * statements that run one at a time through TQuery with their parameters bound.
 */
#include "esquema.h"

#include "conexao.h"
#include "consultas_servidor.h"
#include "erro.h"
#include "query.h"
#include "versao_cadastros.h"

#include <QFile>
#include <QRegularExpression>

namespace {

QString LerRecurso(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EErro(QString("Script \"%1\" ausente do programa.").arg(caminho));
    return QString::fromUtf8(f.readAll());
}

// Statements of a data script: each ends with ";" at the end of a line; comment lines dropped.
QStringList Comandos(const QString& script)
{
    QStringList comandos;
    QString atual;
    for (const QString& linha : script.split('\n')) {
        if (linha.trimmed().startsWith("--"))
            continue;
        atual += linha + '\n';
        // Only a semicolon that ends a line closes a statement; one in mid-line stays in the text.
        // No line inside a text literal may start with "--", as it would be dropped.
        if (linha.trimmed().endsWith(';')) {
            atual = atual.trimmed();
            atual.chop(1);
            comandos.append(atual);
            atual.clear();
        }
    }
    // The last statement may lack its semicolon.
    if (!atual.trimmed().isEmpty())
        comandos.append(atual.trimmed());
    return comandos;
}

void ExecutarDemo(const QString& conexao, const QStringList& comandos)
{
    const QString usuario = UsuarioAtual(conexao).trimmed();
    const QString estacao = NomeTerminal();
    // Read once from the server, so that all demo rows share one day, at midnight.
    const QDateTime hoje = DataServidor(conexao).date().startOfDay();
    for (const QString& comando : comandos) {
        TQuery q(conexao, comando);
        // Each statement uses just some of the three parameters, so only those it has are set.
        if (q.TemParametro("usuario"))
            q.ParamByName("usuario").AsString(usuario);
        if (q.TemParametro("estacao"))
            q.ParamByName("estacao").AsString(estacao);
        if (q.TemParametro("hoje"))
            q.ParamByName("hoje").AsDateTime(hoje);
        q.ExecSQL();
    }
}

} // namespace

bool TEsquema::Existe(const QString& conexao)
{
    try {
        TQuery versao(conexao, "SELECT versao FROM verto.versao_esquema");
        versao.Open();
        // The version table alone is not enough; without a row the schema counts as missing.
        if (versao.IsEmpty())
            return false;
        // One table of every other schema: on SQLite each schema is a file of its own.
        for (const char* tabela : {"verto_pcp.linha_producao", "verto_ven.produto", "verto_fis.empresa",
                                   "verto_mat.tipo_movimentacao", "verto_pec.destino_abate"}) {
            // WHERE 1 = 0 reads no rows, but the statement still fails if the table is missing.
            TQuery q(conexao, QString("SELECT COUNT(*) AS n FROM %1 WHERE 1 = 0").arg(tabela));
            q.Open();
        }
        // The change counters came later: a database made before them needs db init again.
        TQuery versoes(conexao, "SELECT " + TVersaoCadastros::Expressao() + " AS versao_cadastros");
        versoes.Open();
        return true;
    } catch (const EErroBanco&) {
        // Any database error counts as "does not exist"; other exceptions pass through.
        return false;
    }
}

void TEsquema::Criar(const QString& conexao)
{
    const auto dialeto = TConexao::Dialeto(conexao);
    const QString arquivo = dialeto->Driver() == TDriverBanco::PostgreSQL
                                ? ":/sql/postgresql/esquema.sql"
                                : ":/sql/sqlite/esquema.sql";
    QSqlDatabase banco = TConexao::Banco(conexao);
    dialeto->ExecutarScript(banco, LerRecurso(arquivo));
}

void TEsquema::CriarDemo(const QString& conexao)
{
    // Read and split before the transaction starts, so a missing script fails without opening one.
    const QStringList comandos = Comandos(LerRecurso(":/sql/demo.sql"));
    TConexao::ExecutarEmTransacao(conexao, [&] { ExecutarDemo(conexao, comandos); });
}
