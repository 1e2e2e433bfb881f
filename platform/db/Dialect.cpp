/*
 * Rewrites server statements for the embedded database in two passes. First, outsideQuotes runs
 * rewrite only on the text between quoted parts. Then toSqlite moves a leading TOP n to a trailing
 * LIMIT n.
 */
#include "platform/db/Dialect.h"
#include <QRegularExpression>

namespace {

// Applies `fn` to the parts of the statement outside quoted texts and
// bracketed or double-quoted names, which are kept as they are.
template <typename Fn>
QString outsideQuotes(const QString& sql, Fn fn)
{
    QString out;
    QString chunk;
    int i = 0;
    const int n = int(sql.size());
    while (i < n) {
        const QChar c = sql[i];
        // At a quote or '[', the pending unquoted chunk is rewritten first, and the quoted part is
        // then copied as it stands.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            out += fn(chunk);
            chunk.clear();
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    // Inside ' or " a doubled quote is an escaped one and does not end the part.
                    // Inside brackets the first ']' ends it.
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            // For an unclosed quote, j reaches n, so the rest of the statement is copied and the
            // loop ends.
            out += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        chunk += c;
        ++i;
    }
    out += fn(chunk);
    return out;
}

QString rewrite(QString s)
{
    using RE = QRegularExpression;
    static const RE dbo(QStringLiteral("(\\w)\\s*\\.\\s*dbo\\s*\\.\\s*(\\w)"), RE::CaseInsensitiveOption);
    static const RE dotdot(QStringLiteral("(\\w)\\s*\\.\\.\\s*(\\w)"));
    static const RE qualifiedFn(QStringLiteral("\\b\\w+\\s*\\.\\s*(fn_\\w*\\s*\\()"), RE::CaseInsensitiveOption);
    static const RE bareDbo(QStringLiteral("(^|[^\\w.])dbo\\s*\\.\\s*(\\w)"), RE::CaseInsensitiveOption);
    static const RE isnull(QStringLiteral("\\bISNULL\\s*\\("), RE::CaseInsensitiveOption);
    // The order matters. "Patient_Data.dbo.fn_X(" becomes "Patient_Data.fn_X(" here, and
    // qualifiedFn then strips "Patient_Data." to leave "fn_X(". "Bravik..tbMenu" becomes
    // "Bravik.tbMenu".
    s.replace(dbo, QStringLiteral("\\1.\\2"));
    s.replace(dotdot, QStringLiteral("\\1.\\2"));
    s.replace(bareDbo, QStringLiteral("\\1\\2"));
    s.replace(qualifiedFn, QStringLiteral("\\1"));
    s.replace(isnull, QStringLiteral("IFNULL("));
    return s;
}

} // namespace

namespace Dialect {

QString toSqlite(const QString& tsql)
{
    QString s = outsideQuotes(tsql, rewrite);

    // SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n (single statements).
    static const QRegularExpression top(QStringLiteral("^(\\s*SELECT\\s+(?:DISTINCT\\s+)?)TOP\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The pattern is anchored at the start, so only a statement's leading SELECT is changed.
    const auto m = top.match(s);
    if (m.hasMatch()) {
        s = m.captured(1) + s.mid(m.capturedEnd());
        // Trailing spaces and semicolons are cut so LIMIT ends the statement. For example, "SELECT
        // TOP 5 Code FROM t;" becomes "SELECT Code FROM t LIMIT 5".
        while (!s.isEmpty() && (s.back().isSpace() || s.back() == QLatin1Char(';')))
            s.chop(1);
        s += QStringLiteral(" LIMIT ") + m.captured(2);
    }
    return s;
}

} // namespace Dialect
