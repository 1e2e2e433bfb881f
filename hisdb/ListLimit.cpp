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

void setListLimitForTests(int limit)
{
    g_limit = limit > 0 ? limit : kListLimit;
}

Recordset limitedList(Connection& conn, const QString& sql, const QVariantList& params,
                      const QString& countSql, const QVariantList& countParams, const QString& narrowHint,
                      bool sourceCut)
{
    // One row past the limit tells whether there are more, without counting
    // when there are not.
    const int limit = listLimit();
    Recordset rs = conn.execute(sql + QStringLiteral(" LIMIT %1").arg(limit + 1), params);
    if (rs.recordCount() <= limit && !sourceCut)
        return rs;
    QList<QVariantList> rows = rs.rows();
    if (rows.size() > limit)
        rows.resize(limit);
    const qint64 listed = rows.size();
    Recordset cut(rs.columns(), std::move(rows));
    const Recordset counted = conn.execute(countSql, countParams);
    qint64 found = counted.isEmpty() ? 0 : counted.cell(0, 0).toLongLong();
    if (rs.recordCount() > limit)
        found = qMax<qint64>(found, listed + 1);
    // The rows beyond the source's limit may add none to the list.
    if (found > listed)
        cut.setCut(found, narrowHint);
    return cut;
}

} // namespace hisdb
