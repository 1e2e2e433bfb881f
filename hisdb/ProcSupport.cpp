/*
 * Shared helpers for the procedure handlers: a stamp clock that a scoped StampTimeAt can pin for
 * the current thread, space trimming, an update-or-insert write, LIKE escaping, a doctor-name SQL
 * expression, and a list of each patient's newest result row by last-name start. The row list
 * builds one FROM clause for both the rows and their count and hands them to limitedList.
 */
#include "hisdb/ProcSupport.h"
#include "hisdb/IndexRange.h"
#include "hisdb/ListLimit.h"
#include "platform/db/Connection.h"

namespace hisdb {

namespace {
// The pinned stamp time of this thread; while invalid, stampTime gives the current clock.
thread_local QDateTime t_stampAt;
}

QDateTime stampTime()
{
    return t_stampAt.isValid() ? t_stampAt : QDateTime::currentDateTime();
}

// Saving the earlier value lets nested scopes restore each other in reverse order.
StampTimeAt::StampTimeAt(const QDateTime& at)
    : m_before(t_stampAt)
{
    t_stampAt = at;
}

StampTimeAt::~StampTimeAt()
{
    t_stampAt = m_before;
}

// Strips only the space character, not tabs or newlines, so "  ab\t " gives "ab\t"; an all-space
// text gives "".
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
    // The key row is inserted only when the update touched no row.
    if (updated.rowsAffected() > 0)
        return;
    QStringList marks;
    // One mark more than the columns, for the key written first: 3 columns give 4 marks.
    for (int i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    QVariantList insert{key};
    insert << values;
    conn.execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                     .arg(table, keyColumn, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 insert);
}

QString likeLiteral(const QString& text)
{
    QString t = text;
    // Backslashes go first so those added for % and _ are not doubled again; the LIKE must name
    // backslash as its escape.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return t;
}

QString doctorNameSql(const QString& alias)
{
    // A missing joined doctor gives "" instead of ", ".
    return QStringLiteral("CASE WHEN %1.DoctorID IS NULL THEN '' ELSE TRIM(COALESCE(%1.LastName, '')) || ', ' || "
                          "TRIM(COALESCE(%1.FirstName, '')) || ' ' || TRIM(COALESCE(%1.MiddleName, '')) END")
        .arg(alias);
}

Recordset newestResultPatients(Connection& conn, const QString& table, const QString& lastName,
                               const QString* companyCode)
{
    const QString sameCompany = companyCode ? QStringLiteral(" AND q.CompanyCode = p.CompanyCode") : QString();
    const IndexCondition name = beginsWith(QStringLiteral("p.LastName"), lastName);
    QVariantList params;
    // The company code goes first because its mark comes before the name condition.
    if (companyCode)
        params << *companyCode;
    params << name.params;
    // The subquery keeps, per hospital number, only the row with the latest Transdate, the higher
    // IDNum breaking ties, so each patient is listed once.
    const QString from = QStringLiteral(
                             "FROM %1 p "
                             "WHERE %2%3 "
                             "AND p.IDNum = (SELECT q.IDNum FROM %1 q WHERE q.HospNum = p.HospNum%4"
                             " ORDER BY q.Transdate DESC, q.IDNum DESC LIMIT 1) ")
                             .arg(table, companyCode ? QStringLiteral("p.CompanyCode = ? AND ") : QString(), name.sql, sameCompany);
    return limitedList(conn,
                       QStringLiteral("SELECT p.LastName, p.FirstName, p.MiddleName, p.ControlNum, p.HospNum ") + from +
                           QStringLiteral("ORDER BY p.LastName, p.FirstName, p.MiddleName, p.HospNum"),
                       params, QStringLiteral("SELECT COUNT(*) ") + from, params, kTypeMoreOfTheName);
}

} // namespace hisdb
