#include "hisdb/ListLimit.h"
#include "platform/db/Connection.h"
#include "platform/db/FirstRows.h"
#include "platform/db/PendingCount.h"

namespace hisdb {

namespace {
int g_limit = kListLimit;
}

int listLimit()
{
    // A read of the rows a window shows first stops at those.
    const int first = FirstRows::limit();
    return first > 0 && first < g_limit ? first : g_limit;
}

void setListLimitForTests(int limit)
{
    g_limit = limit > 0 ? limit : kListLimit;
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
                      const QString& countSql, const QVariantList& countParams, const QString& narrowHint,
                      bool sourceCut)
{
    // One row past the limit tells whether there are more, without counting
    // when there are not.
    return cutToLimit(conn, conn.execute(sql + QStringLiteral(" LIMIT %1").arg(listLimit() + 1), params), countSql, countParams,
                      narrowHint, sourceCut);
}

Recordset cutToLimit(Connection& conn, const Recordset& rs, const QString& countSql, const QVariantList& countParams,
                     const QString& narrowHint, bool sourceCut)
{
    if (rs.recordCount() <= listLimit() && !sourceCut)
        return rs;
    // Only the first rows were asked for: the rest, and the count, come
    // with the whole list.
    if (FirstRows::limit() > 0) {
        FirstRows::cut();
        QList<QVariantList> rows = rs.rows();
        if (rows.size() > listLimit())
            rows.resize(listLimit());
        return Recordset(rs.columns(), std::move(rows));
    }
    // Counted beside the window where a worker sees the same rows.
    if (!sourceCut)
        if (std::shared_ptr<PendingCount> count = PendingCount::start(conn, countSql, countParams)) {
            Recordset cut = cutToFound(rs, listLimit() + 1, narrowHint);
            cut.setCut(std::move(count), narrowHint);
            return cut;
        }
    const Recordset counted = conn.execute(countSql, countParams);
    return cutToFound(rs, counted.isEmpty() ? 0 : counted.cell(0, 0).toLongLong(), narrowHint);
}

Recordset cutToFound(const Recordset& rs, qint64 found, const QString& narrowHint)
{
    const int limit = listLimit();
    if (rs.recordCount() <= limit && found <= rs.recordCount())
        return rs;
    QList<QVariantList> rows = rs.rows();
    if (rows.size() > limit)
        rows.resize(limit);
    const qint64 listed = rows.size();
    Recordset cut(rs.columns(), std::move(rows));
    if (FirstRows::limit() > 0) {
        FirstRows::cut();
        return cut;
    }
    if (rs.recordCount() > limit)
        found = qMax<qint64>(found, listed + 1);
    // The rows beyond the source's limit may add none to the list.
    if (found > listed)
        cut.setCut(found, narrowHint);
    return cut;
}

Recordset cutToCountColumn(const Recordset& rs, const QString& narrowHint)
{
    QStringList columns = rs.columns();
    if (columns.isEmpty())
        return rs;
    columns.removeLast();
    const qint64 found = rs.isEmpty() ? 0 : rs.cell(0, rs.columnCount() - 1).toLongLong();
    QList<QVariantList> rows = rs.rows();
    for (QVariantList& row : rows)
        row.removeLast();
    return cutToFound(Recordset(columns, std::move(rows)), found, narrowHint);
}

} // namespace hisdb
