#pragma once
#include "platform/db/Connection.h"
#include <QtTest>

// A range that ends on the last day a date box takes (12/31/9999) reads
// that day whole, on either back end: the day after it, as the end of the
// range, comes after every time of that day as stored, with a blank or a
// "T" before the time, or none.
namespace lastdayrange {

// The day after, as each kind of value gives it.
inline void addDayAfterRows()
{
    QTest::addColumn<QVariant>("dayAfter");
    QTest::newRow("a date") << QVariant(QDate(9999, 12, 31).addDays(1));
    QTest::newRow("a date and time") << QVariant(QDateTime(QDate(9999, 12, 31), QTime(0, 0)).addDays(1));
    QTest::newRow("a later date") << QVariant(QDate(10000, 3, 1));
}

// Stores times about that day in `table` (columns Code and Seen) and reads
// them from several starts up to `dayAfter`.
inline void check(Connection& conn, const QString& table, const QVariant& dayAfter)
{
    const QStringList times{"9999-12-30 23:59:59.999", "9999-12-31", "9999-12-31 00:00:00.000", "9999-12-31 23:59:59.999",
                            "9999-12-31T23:59:59", "1900-01-01 00:00:00.000"};
    for (int i = 0; i < times.size(); ++i)
        conn.execute(QStringLiteral("INSERT INTO %1 (Code, Seen) VALUES (?, ?)").arg(table), {QString::number(i), times[i]});
    const auto count = [&](const QVariant& from) {
        return conn.execute(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Seen >= ? AND Seen < ?").arg(table), {from, dayAfter})
            .value(0)
            .toInt();
    };
    QCOMPARE(count(QDate(9999, 12, 31)), 4);
    QCOMPARE(count(QDate(1900, 1, 1)), 6);
    QCOMPARE(count(QDateTime(QDate(9999, 12, 31), QTime(12, 0))), 2);   // a time within the day, bound as it is
}

} // namespace lastdayrange
