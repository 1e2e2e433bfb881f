#include "hisdb/ListLimit.h"
#include "platform/db/Connection.h"

namespace hisdb {

namespace {
int g_limit = kListLimit;
}

int listLimit()
{
    return g_limit;
}

ScopedListLimit::ScopedListLimit(int limit)
    : m_before(g_limit)
{
    g_limit = limit > 0 ? limit : kListLimit;
}

ScopedListLimit::~ScopedListLimit()
{
    g_limit = m_before;
}

Recordset limitedList(Connection& conn, const QString& sql, const QVariantList& params,
                      const QString& countSql, const QVariantList& countParams, const QString& narrowHint)
{
    // One row past the limit tells whether there are more, without counting
    // when there are not.
    return cutToLimit(conn, conn.execute(sql + QStringLiteral(" LIMIT %1").arg(listLimit() + 1), params), countSql, countParams,
                      narrowHint);
}

Recordset cutToLimit(Connection& conn, const Recordset& rs, const QString& countSql, const QVariantList& countParams,
                     const QString& narrowHint)
{
    const int limit = listLimit();
    if (rs.recordCount() <= limit)
        return rs;
    QList<QVariantList> rows = rs.rows();
    rows.resize(limit);
    Recordset cut(rs.columns(), std::move(rows));
    const Recordset counted = conn.execute(countSql, countParams);
    const qint64 found = counted.isEmpty() ? limit + 1 : counted.cell(0, 0).toLongLong();
    cut.setCut(qMax<qint64>(found, limit + 1), narrowHint);
    return cut;
}

} // namespace hisdb
