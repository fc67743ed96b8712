// The commits that wait for the disk while one connection runs statements: on PostgreSQL the
// server's WAL syncs (pg_stat_wal, the server otherwise idle), on SQLite the commits of each
// schema file in WAL mode, counted by SQLite's WAL hook (the verto file's commits do not wait for
// the disk).
#pragma once

#include <QMap>
#include <QString>

struct sqlite3;

class TContagemSincronizacoes {
public:
    // Starts counting on CONEXAO.
    explicit TContagemSincronizacoes(const QString& conexao);
    ~TContagemSincronizacoes();
    TContagemSincronizacoes(const TContagemSincronizacoes&) = delete;
    TContagemSincronizacoes& operator=(const TContagemSincronizacoes&) = delete;

    // The count so far per box, for CAIXAS boxes run since the count began.
    QString Descrever(int caixas) const;

private:
    QString FConexao;
    sqlite3* FSqlite = nullptr;
    double FWalSyncInicial = 0;
    QMap<QString, int> FCommitsPorArquivo;
};
