/*
 * Hands out sequential numbers from named counters kept as rows of Patient_Data..tbNumbering.
 * drawNumber creates a missing counter's row at 0, then increments and reads it in one UPDATE ...
 * RETURNING. setCounter overwrites the last number given, so the next draw returns it plus one.
 */
#include "hisdb/Numbering.h"
#include "platform/db/Connection.h"

namespace hisdb {

QString drawNumber(Connection& conn, const QString& counter, int width)
{
    conn.execute(QStringLiteral("INSERT OR IGNORE INTO Patient_Data..tbNumbering (Counter, LastNumber) VALUES (?, 0)"),
                 {counter});
    // One statement increments and reads, so the number is ours even outside a transaction.
    const Recordset rs = conn.execute(
        QStringLiteral("UPDATE Patient_Data..tbNumbering SET LastNumber = LastNumber + 1 WHERE Counter = ? RETURNING LastNumber"),
        {counter});
    if (rs.isEmpty())
        throw DbError(QStringLiteral("The %1 counter could not be read.").arg(counter));
    const QString number = QStringLiteral("%1").arg(rs.value(0).toLongLong(), width, 10, QLatin1Char('0'));
    // Padding never truncates: with width 8, the 100000000th number has nine digits and is
    // refused.
    if (number.size() > width)
        throw DbError(QStringLiteral("No %1 is left: every number of %2 digits has been given.").arg(counter).arg(width));
    return number;
}

void setCounter(Connection& conn, const QString& counter, qlonglong last)
{
    conn.execute(QStringLiteral("INSERT OR REPLACE INTO Patient_Data..tbNumbering (Counter, LastNumber) VALUES (?, ?)"),
                 {counter, last});
}

} // namespace hisdb
