// The query plans of a box's statements that read the stock entries (verto_pcp.lote_entrada) or
// the audit rows (verto_pcp.producao_automatica), with the box's own values: SQLite's EXPLAIN
// QUERY PLAN, and on PostgreSQL the plan auto_explain logs (ANALYZE, BUFFERS) as the prepared
// statement runs, read from the server's log.
#pragma once

#include "reprise_comandos.h"

// Runs CAIXA on the replay's connection, statement by statement, and prints those plans.
void RelatarPlanos(TReprise& reprise, const QList<TComando>& caixa);
