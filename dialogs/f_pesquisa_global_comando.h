// Statement texts of the lookup dialogs. The search text never enters a statement: it is bound
// as a parameter; field names are written as quoted identifiers.
#pragma once

#include <QString>

enum class TDriverBanco;

// The statement of a lookup dialog, kept by lines: a derived table T over the caller's
// statement, the WHERE marker, the search condition, the ORDER BY marker, the order and the
// status filter. Empty parts leave no line.
struct TComandoPesquisa {
    static const QString MarcaWhere;
    static const QString MarcaOrderBy;

    QString sqlBase;
    QString condicao;        // "WHERE ..."
    QString ordem;           // "ORDER BY ..."
    QString filtroSituacao;  // "AND ...", after a condition

    QString Texto() const;
};

// NOME as a quoted identifier (inner double quotes doubled).
QString IdentificadorSQL(const QString& nome);

// "ORDER BY" on the field NOME, descending when asked.
QString ClausulaOrdem(const QString& nome, bool descendente = false);

// SQL with its last ORDER BY clause outside parentheses, literals and comments replaced by ORDEM,
// or with ORDEM appended when it has none.
QString ComandoComOrdem(const QString& sql, const QString& ordem);

// TEXTO as the bound pattern of a pattern match, its % and _ keeping their meaning: for the
// case-sensitive match of SQLite (GLOB) they become * and ? and GLOB's own wildcards match
// themselves; on PostgreSQL a backslash matches itself.
QString PadraoDigitado(const QString& texto, TDriverBanco driver, bool diferenciaCaixa);
