/*
 * Reads the current row of a row set: a name is looked up case-insensitively to a column index,
 * the index read checks the position and the column and throws DbError when either is out of
 * range, and the text forms give empty text for Null. Reading a whole-table cell gives Null for a
 * row outside the set instead of throwing.
 */
#include "platform/db/Recordset.h"
#include "platform/db/PendingCount.h"
#include "platform/db/DbError.h"
#include <QRegularExpression>

Recordset::Recordset(QStringList columns, QList<QVariantList> rows, int rowsAffected)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_rowsAffected(rowsAffected)
{
}

int Recordset::columnIndex(const QString& name) const
{
    // A linear walk: where two names differ only in case, the first one wins.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant Recordset::value(const QString& name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(name));
    return value(i);
}

QVariant Recordset::value(int column) const
{
    // move() may set a negative position, so both ends throw.
    if (m_pos < 0 || eof())
        throw DbError(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (column < 0 || column >= m_columns.size())
        throw DbError(QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal: %1").arg(column));
    return m_rows[m_pos].value(column);
}

bool Recordset::isNull(const QString& name) const
{
    return value(name).isNull();
}

QString Recordset::text(const QString& name) const
{
    return toText(value(name));
}

QString Recordset::text(int column) const
{
    return toText(value(column));
}

QVariant Recordset::cell(int row, int column) const
{
    // A column outside the row also gives Null, through QList::value.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows[row].value(column);
}

QString Recordset::toText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Ten fixed decimals, then the trailing zeros and a bare dot are stripped: 2.5 becomes
    // "2.5000000000" and then "2.5", and 3.0 becomes "3".
    case QMetaType::Double: {
        // Plain decimal text without trailing zeros, as the server's text form of a number.
        return QString::number(v.toDouble(), 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    default:
        return v.toString();
    }
}

qint64 Recordset::foundCount() const
{
    // A pending count outranks any stored total.
    if (m_counting)
        return m_counting->found();
    // With 50 rows held, setCut(1200) gives 1200. setCut(40) is no cut (40 ≤ 50), so this gives
    // 50.
    return isCut() ? m_found : m_rows.size();
}
