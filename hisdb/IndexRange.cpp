#include "hisdb/IndexRange.h"
#include "hisdb/ProcSupport.h"
#include <functional>

namespace hisdb {

namespace {

// The code points in the order of their UTF-16 units, as the collation
// compares them: U+0000..U+D7FF, the supplementary planes, U+E000..U+FFFF.
// 0 when `c` is the last.
char32_t nextInUnitOrder(char32_t c)
{
    if (c == 0xD7FF)
        return 0x10000;
    if (c == 0x10FFFF)
        return 0xE000;
    if (c == 0xFFFF)
        return 0;
    if (c >= 0xD800 && c <= 0xDFFF)   // a lone surrogate: after all paired ones
        return 0xE000;
    return c + 1;
}

const QChar kBlank = QLatin1Char(' ');

} // namespace

PrefixRange prefixRange(const QString& prefix)
{
    PrefixRange r;
    r.from = prefix;
    // The collation compares the case-folded texts unit by unit, blanks at
    // the end left out: the texts that begin with the prefix are those whose
    // folded form begins with the folded prefix, and the first text after
    // them all is that prefix with its last character raised to the next
    // character that a folded text can hold.
    QString folded = prefix.toCaseFolded();
    while (folded.endsWith(kBlank)) {
        folded.chop(1);
        r.exact = false;
    }
    while (!folded.isEmpty()) {
        char32_t c = folded.back().unicode();
        qsizetype width = 1;
        if (folded.size() >= 2 && folded.back().isLowSurrogate() && folded.at(folded.size() - 2).isHighSurrogate()) {
            c = QChar::surrogateToUcs4(folded.at(folded.size() - 2), folded.back());
            width = 2;
        } else if (folded.back().isSurrogate()) {
            r.exact = false;
        }
        folded.chop(width);
        for (char32_t next = nextInUnitOrder(c); next; next = nextInUnitOrder(next)) {
            // A blank at the end would be ignored: the next character after
            // it bounds the range, which then also holds the blank's texts.
            if (next == U' ') {
                r.exact = false;
                continue;
            }
            if (QChar::toCaseFolded(next) != next)
                continue;
            r.to = folded + QString::fromUcs4(&next, 1);
            return r;
        }
        // The last character is the highest: every text after the rest of
        // the prefix begins with it, so the range is bounded one place earlier.
    }
    return r;
}

IndexCondition nothingOf(const QString& column)
{
    IndexCondition c;
    c.sql = QStringLiteral("%1 >= '' AND %1 < ''").arg(column);
    c.none = true;
    return c;
}

namespace {

// The range of a literal prefix, without the LIKE that would make it exact.
IndexCondition range(const QString& column, const PrefixRange& r)
{
    IndexCondition c;
    c.sql = QStringLiteral("%1 >= ?").arg(column);
    c.params << r.from;
    if (!r.to.isNull()) {
        c.sql += QStringLiteral(" AND %1 < ?").arg(column);
        c.params << r.to;
    }
    return c;
}

bool blank(const QString& text)
{
    for (const QChar ch : text)
        if (ch != kBlank)
            return false;
    return true;
}

// The rows whose `column` is LIKE `pattern`, matched on every entry of the
// column's index and taken by row id.
IndexCondition scanIndex(const QString& column, const QString& pattern, const NameIndex& index)
{
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    const QString alias = dot < 0 ? QString() : column.left(dot + 1);
    IndexCondition c;
    c.sql = QStringLiteral("%1rowid IN (SELECT rowid FROM %2 INDEXED BY %3 WHERE %4 LIKE ?)")
                .arg(alias, index.table, index.index, column.mid(dot + 1));
    c.params << pattern;
    return c;
}

} // namespace

IndexCondition beginsWith(const QString& column, const QString& prefix)
{
    if (blank(prefix))
        return nothingOf(column);
    const PrefixRange r = prefixRange(prefix);
    IndexCondition c = range(column, r);
    if (!r.exact) {
        c.sql += QStringLiteral(" AND %1 LIKE ? ESCAPE '\\'").arg(column);
        c.params << likeLiteral(prefix) + QLatin1Char('%');
    }
    return c;
}

namespace {

// The rows of a text that begins with a wildcard, matched by `match` (the
// column and the pattern), or none for wildcards and blanks alone, which
// would list every row.
IndexCondition leadingWildcard(const QString& column, const QString& text,
                               const std::function<IndexCondition(const QString&)>& match)
{
    bool letters = false;
    for (const QChar ch : text)
        letters = letters || (ch != QLatin1Char('%') && ch != QLatin1Char('_') && ch != kBlank);
    return letters ? match(text + QLatin1Char('%')) : nothingOf(column);
}

bool beginsWithWildcard(const QString& text)
{
    return !text.isEmpty() && (text.front() == QLatin1Char('%') || text.front() == QLatin1Char('_'));
}

} // namespace

IndexCondition likePrefixOfRowsRead(const QString& column, const QString& text)
{
    if (!beginsWithWildcard(text))
        return likePrefix(column, text);
    return leadingWildcard(column, text, [&](const QString& pattern) {
        IndexCondition c;
        c.sql = QStringLiteral("%1 LIKE ?").arg(column);
        c.params << pattern;
        return c;
    });
}

IndexCondition likePrefix(const QString& column, const QString& text, const NameIndex& index)
{
    qsizetype wildcard = 0;
    while (wildcard < text.size() && text.at(wildcard) != QLatin1Char('%') && text.at(wildcard) != QLatin1Char('_'))
        ++wildcard;
    const QString literal = text.left(wildcard);
    if (literal.isEmpty()) {
        if (index.table.isEmpty())
            return nothingOf(column);
        return leadingWildcard(column, text, [&](const QString& pattern) { return scanIndex(column, pattern, index); });
    }
    if (blank(literal))
        return nothingOf(column);
    const PrefixRange r = prefixRange(literal);
    IndexCondition c = range(column, r);
    if (wildcard < text.size() || !r.exact) {
        c.sql += QStringLiteral(" AND %1 LIKE ?").arg(column);
        c.params << text + QLatin1Char('%');
    }
    return c;
}

} // namespace hisdb
