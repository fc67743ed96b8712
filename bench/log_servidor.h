// The log of the benchmark's PostgreSQL server (servidor.log beside the data folder of the server
// tests/pg_servidor.sh started in ESTACAO_TESTE_PG_DIR), read from a mark on: the lock waits it
// logged and the plans auto_explain wrote into it.
#pragma once

#include <QList>
#include <QMap>
#include <QStringList>

class TLogServidor {
public:
    // Marks the log's current end.
    TLogServidor();
    void Marcar();
    // The whole lines written since the mark.
    QStringList Linhas() const;

private:
    QString FArquivo;
    qint64 FMarca = 0;
};

// The lock waits a server started "duravel" logs (log_lock_waits, deadlock_timeout 10 ms): a line
// when a wait passes 10 ms, another when the lock is granted, and the context: the relation being
// updated or the SQL function running.
struct TEsperasBloqueio {
    int esperas = 0;
    double totalMs = 0;    // of the waits that ended with the lock granted
    double maximoMs = 0;
    QMap<QString, int> porObjeto;  // the lock waited for, with the relation or function

    static TEsperasBloqueio Contar(const QStringList& linhas);
    QString Descrever() const;
};

// The plans auto_explain logged for the server process PID, in order, without the statement text.
QList<QStringList> PlanosRegistrados(const QStringList& linhas, qint64 pid);
