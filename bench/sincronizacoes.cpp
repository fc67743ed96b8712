/*
 * Counts a connection's disk-bound commits by one of two routes, chosen once from the type of the
 * driver's handle. On SQLite a hook adds to a map as commits happen; otherwise the server's
 * counter is read at the start and again in Descrever, and the difference is used.
 */
#include "sincronizacoes.h"

#include "conexao.h"
#include "query.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace {

// SQLite's own checkpoint threshold, which a WAL hook of our own replaces.
constexpr int PaginasPontoControle = 1000;
const QString ArquivoSemEspera = "verto";

// The server's WAL syncs so far, once this connection's pending counts have reached the server.
double WalSync(const QString& conexao)
{
    TQuery(conexao, "SELECT pg_stat_force_next_flush()").Open();
    TQuery q(conexao, "SELECT wal_sync FROM pg_stat_wal");
    q.Open();
    return q.FieldByName("wal_sync").AsFloat();
}

// SQLite calls this after each commit in WAL mode, with the pages now in that log. At 1000 or more
// it checkpoints, without which the log would keep growing. Any result but SQLITE_OK would surface
// as an error of the committing statement.
int ContarCommit(void* contagem, sqlite3* banco, const char* esquema, int paginas)
{
    ++(*static_cast<QMap<QString, int>*>(contagem))[QString::fromUtf8(esquema)];
    if (paginas >= PaginasPontoControle)
        sqlite3_wal_checkpoint(banco, esquema);
    return SQLITE_OK;
}

QString PorCaixa(double valor, int caixas)
{
    return QString::number(valor / caixas, 'f', 2);
}

} // namespace

TContagemSincronizacoes::TContagemSincronizacoes(const QString& conexao) : FConexao(conexao)
{
    const QVariant manipulador = TConexao::Banco(conexao).driver()->handle();
    if (qstrcmp(manipulador.typeName(), "sqlite3*") == 0) {
        FSqlite = *static_cast<sqlite3* const*>(manipulador.constData());
        // The hook keeps a pointer to this object's map, so the object must stay in place until
        // the destructor removes it.
        sqlite3_wal_hook(FSqlite, ContarCommit, &FCommitsPorArquivo);
    } else {
        FWalSyncInicial = WalSync(conexao);
    }
}

TContagemSincronizacoes::~TContagemSincronizacoes()
{
    if (FSqlite)
        sqlite3_wal_autocheckpoint(FSqlite, PaginasPontoControle);
}

QString TContagemSincronizacoes::Descrever(int caixas) const
{
    if (!FSqlite)
        return PorCaixa(WalSync(FConexao) - FWalSyncInicial, caixas) + " (pg_stat_wal.wal_sync do servidor)";
    int total = 0;
    QStringList arquivos;
    for (auto it = FCommitsPorArquivo.begin(); it != FCommitsPorArquivo.end(); ++it) {
        if (it.key() == ArquivoSemEspera)
            continue;
        // With 400 commits over 200 boxes a file shows 2.00.
        total += it.value();
        arquivos.append(it.key() + " " + PorCaixa(it.value(), caixas));
    }
    return PorCaixa(total, caixas) + " (commits em modo WAL: " + arquivos.join(", ") + "; mais "
           + PorCaixa(FCommitsPorArquivo.value(ArquivoSemEspera), caixas) + " no arquivo " + ArquivoSemEspera
           + ", que não espera o disco)";
}
