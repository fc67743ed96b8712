// Statement texts of the lookup dialogs: the layout by lines, identifiers, the order clause and
// the bound pattern.
#include "f_pesquisa_global_comando.h"

#include "configuracao.h"

#include <QRegularExpression>
#include <QStringList>

const QString TComandoPesquisa::MarcaWhere = "/* Clausula WHERE */";
const QString TComandoPesquisa::MarcaOrderBy = "/* Clausula ORDER BY */";

QString TComandoPesquisa::Texto() const
{
    // The derived table lets the condition and the order use the result's column names, aliases
    // included. The caller's statement has lines of its own, so a trailing -- comment in it cannot
    // swallow the closing parenthesis.
    QStringList linhas{"SELECT T.* FROM (", sqlBase, ") T", MarcaWhere};
    for (const QString* parte : {&condicao, &MarcaOrderBy, &ordem, &filtroSituacao})
        if (!parte->isEmpty())
            linhas.append(*parte);
    return linhas.join('\n');
}

QString IdentificadorSQL(const QString& nome)
{
    // The name is copied because replace() changes the string it is called on; a"b becomes "a""b".
    return '"' + QString(nome).replace('"', "\"\"") + '"';
}

QString ClausulaOrdem(const QString& nome, bool descendente)
{
    return "ORDER BY " + IdentificadorSQL(nome) + (descendente ? " DESC" : "");
}

namespace {

bool CaractereNome(QChar c)
{
    return c.isLetterOrNumber() || c == '_';
}

// Where the text that starts at INICIO ends: a literal, a quoted name or a comment.
qsizetype FimTrecho(const QString& sql, qsizetype inicio)
{
    const QChar c = sql[inicio];
    qsizetype fim = -1;
    if (c == '\'' || c == '"')
        fim = sql.indexOf(c, inicio + 1);
    else if (sql.mid(inicio, 2) == "--")
        fim = sql.indexOf('\n', inicio);
    else if (sql.mid(inicio, 2) == "/*")
        fim = sql.indexOf("*/", inicio + 2) + 1;
    else
        return inicio + 1;
    // An unclosed piece runs to the end of the text: indexOf gives -1, or 0 after the +1 for a
    // block comment. A doubled quote inside a literal reads as two adjacent literals, which skips
    // the same text.
    return fim <= 0 ? sql.size() : fim + 1;
}

bool ComecaOrderBy(const QString& sql, qsizetype i)
{
    // \G ties the match to position i, so the expression does not search ahead for a later ORDER
    // BY.
    static const QRegularExpression orderBy("\\GORDER\\s+BY\\b",
                                            QRegularExpression::CaseInsensitiveOption);
    return (i == 0 || !CaractereNome(sql[i - 1])) && orderBy.match(sql, i).hasMatch();
}

// Where the last ORDER BY outside parentheses, literals and comments starts; -1 when none.
qsizetype InicioUltimaOrdem(const QString& sql)
{
    qsizetype ultima = -1;
    int nivel = 0;
    // FimTrecho jumps over literals and comments, so parentheses inside them do not upset the
    // level. An ORDER BY in a subquery has a level above 0 and is passed over.
    for (qsizetype i = 0; i < sql.size(); i = FimTrecho(sql, i)) {
        if (sql[i] == '(')
            ++nivel;
        else if (sql[i] == ')')
            --nivel;
        else if (nivel == 0 && ComecaOrderBy(sql, i))
            ultima = i;
    }
    return ultima;
}

// GLOB has no escape character, so its own wildcards are put in brackets: 50%_* becomes 50*?[*].
QString PadraoGlob(const QString& texto)
{
    QString padrao;
    for (const QChar c : texto) {
        if (c == '%')
            padrao += '*';
        else if (c == '_')
            padrao += '?';
        else if (c == '*' || c == '?' || c == '[')
            padrao += QString("[%1]").arg(c);
        else
            padrao += c;
    }
    return padrao;
}

} // namespace

QString ComandoComOrdem(const QString& sql, const QString& ordem)
{
    const qsizetype inicio = InicioUltimaOrdem(sql);
    // The line break keeps the new order out of a -- comment that may end the statement.
    if (inicio < 0)
        return sql + '\n' + ordem;
    return sql.left(inicio) + ordem;
}

QString PadraoDigitado(const QString& texto, TDriverBanco driver, bool diferenciaCaixa)
{
    // Backslash is the default escape of LIKE on PostgreSQL, so a\b is bound as a\\b.
    if (driver == TDriverBanco::PostgreSQL)
        return QString(texto).replace('\\', "\\\\");
    return diferenciaCaixa ? PadraoGlob(texto) : texto;
}
