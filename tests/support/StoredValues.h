#pragma once
// Stored rows whose every text has a value of its own, longer than any box
// that shows it: a reopened result must show each whole and in its own box,
// and a save without changes must store the row as it was.
#include "tests/support/TestDb.h"
#include <QPair>
#include <QStringList>

namespace storedvalues {

// The column's name followed by digits: no two columns alike, and longer
// than the longest box of the examination windows.
inline QString own(const QString& column)
{
    return column + QStringLiteral("/") + QStringLiteral("0123456789").repeated(11);
}

// The 32 tooth columns of a dental chart, UpperR1 to LowerL8.
inline QStringList teeth()
{
    QStringList t;
    for (const char* jaw : {"UpperR", "UpperL", "LowerR", "LowerL"})
        for (int i = 1; i <= 8; ++i)
            t << QString::fromLatin1(jaw) + QString::number(i);
    return t;
}

// Sets the rows of `table` (Database..Table) to the values given by column:
// each of `columns` to its own text, then each pair of `codes` as given.
inline void setOwn(TestDb& db, const QString& table, const QStringList& columns,
                   const QList<QPair<QString, QString>>& codes = {})
{
    QStringList sets;
    QVariantList values;
    for (const QString& column : columns) {
        sets << column + QStringLiteral(" = ?");
        values << own(column);
    }
    for (const auto& [column, code] : codes) {
        sets << column + QStringLiteral(" = ?");
        values << code;
    }
    db.exec(QStringLiteral("UPDATE %1 SET %2").arg(table, sets.join(QStringLiteral(", "))), values);
}

} // namespace storedvalues
