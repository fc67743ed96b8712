// The version of the plant's rarely-changing tables (lines, plant and workstation parameters,
// label layouts, products, packaging, destinations, movement kinds, companies): a counter in each
// schema that the database's triggers raise on every change of those tables. A box reads it with
// its first statement; the queries that keep their results (TQuery::ManterResultado) drop them
// when it differs from the one they were read under.
#pragma once

#include <QString>

class TVersaoCadastros {
public:
    // The version last read in this process.
    static qint64 Atual();
    static void Definir(qint64 versao);
    // The expression that reads it, for the select list of a box's first statement.
    static QString Expressao();
    // Reads it by itself, for a box refused before its first statement.
    static void Ler(const QString& conexao);
};
