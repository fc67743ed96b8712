/*
 * Prints the plans of a box's statements that touch two tables, replaying the whole box in order
 * so that each statement finds the data its predecessors left. One text filter picks the
 * statements both for explaining and for the printed titles, which is why plans and statements can
 * be paired by position. SQLite returns a plan as rows of a query; PostgreSQL's are gathered from
 * the server's log after the replay.
 */
#include "planos_consulta.h"

#include "conexao.h"
#include "log_servidor.h"
#include "query.h"

#include <QRegularExpression>

namespace {

// An INSERT INTO one of these tables matches only if the statement also reads or updates one of
// them. The closing word boundary keeps out longer table names.
bool LeEntradasOuAuditoria(const QString& sql)
{
    static const QRegularExpression tabela("\\b(FROM|JOIN|UPDATE)\\s+verto_pcp\\.(lote_entrada|producao_automatica)\\b",
                                           QRegularExpression::CaseInsensitiveOption);
    return tabela.match(sql).hasMatch();
}

// EXPLAIN QUERY PLAN of C with its values, each step indented under its parent.
QStringList PlanoSQLite(const QString& conexao, const TComando& c)
{
    TQuery q(conexao, "EXPLAIN QUERY PLAN " + c.sql);
    Vincular(q, c.parametros);
    q.Open();
    QMap<qint64, int> niveis;
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        // A parent not seen yet counts as level -1, so a top step gets level 0 and its child level
        // 1, indented two spaces.
        const int nivel = niveis.value(q.FieldByName("parent").AsInteger(), -1) + 1;
        niveis.insert(q.FieldByName("id").AsInteger(), nivel);
        linhas.append(QString(nivel * 2, ' ') + q.FieldByName("detail").AsString());
    }
    return linhas;
}

// Whether each statement of CAIXA is one whose plan is asked for.
QList<bool> Alvos(const QList<TComando>& caixa)
{
    QList<bool> alvos;
    for (const TComando& c : caixa)
        alvos.append(LeEntradasOuAuditoria(c.sql));
    return alvos;
}

QList<QStringList> ExplicarNoSQLite(TReprise& reprise, const QList<TComando>& caixa)
{
    const QList<bool> alvos = Alvos(caixa);
    QList<QStringList> planos;
    for (qsizetype i = 0; i < caixa.size(); ++i) {
        // The plan is taken before the statement runs, on the state it will meet.
        if (alvos[i])
            planos.append(PlanoSQLite(reprise.Conexao(), caixa[i]));
        reprise.Repetir(caixa[i]);
    }
    return planos;
}

// auto_explain logs the plan of each statement run while it is on (log_min_duration 0).
QList<QStringList> ExplicarNoPostgreSQL(TReprise& reprise, const QList<TComando>& caixa)
{
    // LOAD and SET last for the session, so they must go through the replay's own connection,
    // whose process number later picks its plans from the log.
    const QString conexao = reprise.Conexao();
    for (const char* ajuste : {"LOAD 'auto_explain'", "SET auto_explain.log_analyze = on",
                               "SET auto_explain.log_buffers = on", "SET auto_explain.log_format = text"})
        ExecutarDireto(conexao, ajuste);
    TQuery processo(conexao, "SELECT pg_backend_pid() AS pid");
    processo.Open();
    const QList<bool> alvos = Alvos(caixa);
    // Marked before the replay, so plans logged earlier are not read.
    TLogServidor log;
    for (qsizetype i = 0; i < caixa.size(); ++i) {
        if (alvos[i])
            ExecutarDireto(conexao, "SET auto_explain.log_min_duration = 0");
        reprise.Repetir(caixa[i]);
        // -1 turns the logging off again, keeping the other statements' plans out of the pairing.
        if (alvos[i])
            ExecutarDireto(conexao, "SET auto_explain.log_min_duration = -1");
    }
    return PlanosRegistrados(log.Linhas(), processo.FieldByName("pid").AsInteger());
}

} // namespace

void RelatarPlanos(TReprise& reprise, const QList<TComando>& caixa)
{
    QList<TComando> alvos;
    for (const TComando& c : caixa)
        if (LeEntradasOuAuditoria(c.sql))
            alvos.append(c);
    const bool sqlite = TConexao::Configuracao(reprise.Conexao()).driver == TDriverBanco::SQLite;
    const QList<QStringList> planos = sqlite ? ExplicarNoSQLite(reprise, caixa) : ExplicarNoPostgreSQL(reprise, caixa);
    // With 3 plans for 4 statements the counts are printed and the loop below stops after 3.
    if (planos.size() != alvos.size())
        Saida() << "(" << planos.size() << " planos para " << alvos.size() << " comandos)\n";
    for (qsizetype i = 0; i < std::min(planos.size(), alvos.size()); ++i) {
        Saida() << "Plano de `" << NomeComando(alvos[i]) << "`:\n";
        for (const QString& linha : planos[i])
            Saida() << "    " << linha << "\n";
    }
    Saida().flush();
}
