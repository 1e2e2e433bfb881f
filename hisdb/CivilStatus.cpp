/*
 * Translates civil-status codes both ways from the one kPairs table: master to search row as an
 * SQL CASE expression, search row to master by a direct lookup.
 */
#include "hisdb/CivilStatus.h"

namespace hisdb {

namespace {

struct CivilStatusPair {
    const char* master;
    const char* row;
};

// Single and married agree; widow and separated change places.
constexpr CivilStatusPair kPairs[] = {{"1", "1"}, {"2", "2"}, {"3", "4"}, {"4", "3"}};

} // namespace

QString civilStatusOfRow(const QString& column)
{
    // TRIM and IFNULL let a NULL or space-padded master code match; e.g. ' 3' becomes '4', while
    // '0' falls to ''.
    QString sql = QStringLiteral("CASE TRIM(IFNULL(%1, ''))").arg(column);
    for (const CivilStatusPair& p : kPairs)
        sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(p.master), QLatin1String(p.row));
    return sql + QStringLiteral(" ELSE '' END");
}

QString civilStatusOfMaster(const QString& rowCode)
{
    const QString code = rowCode.trimmed();
    for (const CivilStatusPair& p : kPairs)
        if (code == QLatin1String(p.row))
            return QString::fromLatin1(p.master);
    return QString();
}

} // namespace hisdb
