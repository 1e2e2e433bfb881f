#include "hisdb/IndexRange.h"

namespace hisdb {

QString rangeEnd(const QString& prefix)
{
    return prefix + QChar(0xFFFF);
}

IndexCondition beginsWith(const QString& column, const QString& prefix)
{
    IndexCondition c;
    c.sql = QStringLiteral("%1 >= ? AND %1 < ?").arg(column);
    c.params << prefix << rangeEnd(prefix);
    return c;
}

IndexCondition nothingOf(const QString& column)
{
    IndexCondition c;
    c.sql = QStringLiteral("%1 >= '' AND %1 < ''").arg(column);
    c.none = true;
    return c;
}

IndexCondition likePrefix(const QString& column, const QString& text)
{
    qsizetype wildcard = 0;
    while (wildcard < text.size() && text.at(wildcard) != QLatin1Char('%') && text.at(wildcard) != QLatin1Char('_'))
        ++wildcard;
    const QString literal = text.left(wildcard);
    if (literal.isEmpty())
        return nothingOf(column);
    IndexCondition c = beginsWith(column, literal);
    if (wildcard < text.size() || literal.endsWith(QLatin1Char(' '))) {
        c.sql += QStringLiteral(" AND %1 LIKE ?").arg(column);
        c.params << text + QLatin1Char('%');
    }
    return c;
}

} // namespace hisdb
