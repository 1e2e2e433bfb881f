#include "hisdb/ProcSupport.h"
#include "platform/db/Connection.h"

namespace hisdb {

QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

void upsert(Connection& conn, const QString& table, const QString& keyColumn, const QString& key,
            const QStringList& columns, const QVariantList& values)
{
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    QVariantList params = values;
    params << key;
    const Recordset updated = conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                               .arg(table, sets.join(QStringLiteral(", ")), keyColumn),
                                           params);
    if (updated.rowsAffected() > 0)
        return;
    QStringList marks;
    for (int i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    QVariantList insert{key};
    insert << values;
    conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                     .arg(table, keyColumn, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 insert);
}

} // namespace hisdb
