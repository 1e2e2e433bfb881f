#include "hisdb/ListLimit.h"
#include "platform/db/Connection.h"

namespace hisdb {

Recordset limitedList(Connection& conn, const QString& sql, const QVariantList& params,
                      const QString& countSql, const QVariantList& countParams, const QString& narrowHint)
{
    // One row past the limit tells whether there are more, without counting
    // when there are not.
    Recordset rs = conn.execute(sql + QStringLiteral(" LIMIT %1").arg(kListLimit + 1), params);
    if (rs.recordCount() <= kListLimit)
        return rs;
    QList<QVariantList> rows = rs.rows();
    rows.resize(kListLimit);
    Recordset cut(rs.columns(), std::move(rows));
    const Recordset counted = conn.execute(countSql, countParams);
    const qint64 found = counted.isEmpty() ? kListLimit + 1 : counted.cell(0, 0).toLongLong();
    cut.setCut(qMax<qint64>(found, kListLimit + 1), narrowHint);
    return cut;
}

} // namespace hisdb
