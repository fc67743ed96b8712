/*
 * Holds what the database dialects have in common: their creation, the default conversion of
 * values and the translation of markers in SQL. TraduzirSQL walks a statement once and leaves each
 * replacement to the dialect, through SQLListaNumeros for number lists and through
 * TraduzirMarcador for the rest. The free functions at the end write and read dates, number lists,
 * quoted texts and number masks in the one form the dialects share.
 */
#include "dialeto.h"

#include "dialeto_postgresql.h"
#include "dialeto_sqlite.h"
#include "erro.h"
#include "query.h"

#include <QRegularExpression>

// Every driver other than PostgreSQL gets the SQLite dialect, so a new value of the enum needs a
// branch here.
std::unique_ptr<TDialeto> TDialeto::Criar(TDriverBanco driver)
{
    if (driver == TDriverBanco::PostgreSQL)
        return std::make_unique<TDialetoPostgreSQL>();
    return std::make_unique<TDialetoSQLite>();
}

QVariant TDialeto::ValorParametro(const QVariant& valor) const
{
    // Tested first, so a null date is bound as null and not as the empty text that formatting it
    // would give.
    if (valor.isNull())
        return valor;
    if (valor.typeId() == QMetaType::QDateTime)
        return TextoDataHora(valor.toDateTime());
    if (valor.typeId() == QMetaType::QDate)
        return TextoDataHora(valor.toDate().startOfDay());
    return valor;
}

QVariant TDialeto::ValorCampo(const QVariant& valor) const
{
    return valor;
}

TTipoDado TDialeto::TipoValor(const QVariant& valor) const
{
    return TCampo(QString(), valor).Tipo();
}

QString TDialeto::TraduzirSQL(const QString& sql) const
{
    static const QRegularExpression marcador(R"(\{([A-Za-z_][A-Za-z0-9_.]*)\})");
    static const QRegularExpression lista(R"(\{lista_numeros (:[A-Za-z_][A-Za-z0-9_]*)\})");
    QString resultado;
    resultado.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        // Quoted stretches are copied unread, so '{agora}' stays as written. A doubled quote, as
        // in 'a''b', simply reads as two stretches side by side; a quote never closed takes the
        // rest of the text.
        if (sql[i] == '\'' || sql[i] == '"') {
            const qsizetype fim = sql.indexOf(sql[i], i + 1);
            const qsizetype ate = fim < 0 ? sql.size() : fim + 1;
            resultado += QStringView(sql).mid(i, ate - i);
            i = ate;
            continue;
        }
        // Anchored at i: a free search would find a marker further on, and the text before it
        // would be lost.
        const auto l = lista.match(sql, i, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        if (l.hasMatch()) {
            resultado += SQLListaNumeros(l.captured(1));
            i = l.capturedEnd();
            continue;
        }
        const auto m = marcador.match(sql, i, QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            resultado += sql[i++];
            continue;
        }
        resultado += TraduzirMarcador(m.captured(1));
        i = m.capturedEnd();
    }
    return resultado;
}

// {agora} has one part and goes to Marcador; {verto.pkg_verto.get_empresa} has three and goes to
// NomeRotina. Four parts, or an empty one as in {a..b}, raise. Case does not matter, as the name
// is lowered first.
QString TDialeto::TraduzirMarcador(const QString& marcador) const
{
    const QString nome = marcador.toLower();
    const QStringList partes = nome.split('.');
    if (partes.size() == 1)
        return Marcador(nome);
    if (partes.size() <= 3 && !partes.contains(QString()))
        return NomeRotina(partes);
    throw EErroBanco(QString("Rotina inválida no comando: {%1}").arg(marcador));
}

QString TextoDataHora(const QDateTime& valor)
{
    return valor.toString("yyyy-MM-dd HH:mm:ss");
}

QDateTime LerDataHora(const QString& texto)
{
    const QString t = texto.trimmed();
    QDateTime d = QDateTime::fromString(t, "yyyy-MM-dd HH:mm:ss");
    if (!d.isValid() && t.size() == 10)
        d = QDateTime::fromString(t, "yyyy-MM-dd");
    if (!d.isValid())
        d = QDateTime::fromString(t, Qt::ISODateWithMs);
    // A text with a zone keeps its figures and is only relabelled as local time: 10:00 UTC stays
    // 10:00 instead of being shifted. Text that no format fits returns an invalid value.
    if (d.isValid() && d.timeSpec() != Qt::LocalTime)
        d = QDateTime(d.date(), d.time());
    return d;
}

QString TextoListaNumeros(const QList<double>& numeros)
{
    QStringList textos;
    // Format 'f' avoids exponents: by default 1234567 would come out as 1.23457e+06. Fractions are
    // rounded away, and an empty list gives an empty text.
    for (const double numero : numeros)
        textos.append(QString::number(numero, 'f', 0));
    return textos.join(',');
}

QString LiteralSQL(const QString& texto)
{
    QString literal = texto;
    return "'" + literal.replace('\'', "''") + "'";
}

// Replaces the local separators D and G with a fixed point and comma: 999G990D00 becomes
// 999,990.00 and separadoresLocais is set, while 990.00 passes unchanged with the flag false.
// Letters inside double quotes are literal text and stay.
QString FixarSeparadoresMascara(const QString& mascara, bool& separadoresLocais)
{
    separadoresLocais = false;
    QString resultado;
    resultado.reserve(mascara.size());
    bool entreAspas = false;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        const QChar proximo = i + 1 < mascara.size() ? mascara[i + 1] : QChar();
        // A backslash keeps the next character as it is inside quotes, and a quote outside them;
        // SG and SP are elements of their own.
        const bool escape = c == u'\\' && !proximo.isNull() && (entreAspas || proximo == u'"');
        const bool sinal = !entreAspas
            && ((c == u'S' && (proximo == u'G' || proximo == u'P'))
                || (c == u's' && (proximo == u'g' || proximo == u'p')));
        // Both characters are copied and the second is skipped; otherwise the G of SG would turn
        // into a comma, or an escaped quote would switch entreAspas.
        if (escape || sinal) {
            resultado += c;
            resultado += proximo;
            ++i;
        } else if (c == u'"') {
            entreAspas = !entreAspas;
            resultado += c;
        } else if (!entreAspas && (c == u'D' || c == u'd')) {
            resultado += u'.';
            separadoresLocais = true;
        } else if (!entreAspas && (c == u'G' || c == u'g')) {
            resultado += u',';
            separadoresLocais = true;
        } else {
            resultado += c;
        }
    }
    return resultado;
}
