#include "tests/support/QueryChecks.h"
#include <sqlite3.h>

StatementLog::StatementLog(sqlite3* db)
    : m_db(db)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::trace, this);
}

StatementLog::~StatementLog()
{
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

int StatementLog::trace(unsigned, void* self, void* stmt, void*)
{
    static_cast<StatementLog*>(self)->m_statements << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
    return 0;
}

QStringList StatementLog::queries() const
{
    QStringList out;
    for (const QString& s : m_statements) {
        const QString t = s.trimmed();
        const bool query = t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
                           t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
        if (query && !t.contains(QLatin1String("sqlite_master")))
            out << s;
    }
    return out;
}

QList<PlanLine> queryPlan(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* plan = nullptr;
    const QByteArray text = QStringLiteral("EXPLAIN QUERY PLAN %1").arg(sql).toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), -1, &plan, nullptr) != SQLITE_OK)
        return {{0, 0, QString::fromUtf8(sqlite3_errmsg(db))}};
    QList<PlanLine> lines;
    while (sqlite3_step(plan) == SQLITE_ROW)
        lines.append({sqlite3_column_int(plan, 0), sqlite3_column_int(plan, 1),
                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)))});
    sqlite3_finalize(plan);
    return lines;
}

QStringList rowTexts(const Recordset& rs)
{
    QStringList out;
    for (const QVariantList& row : rs.rows()) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << rs.columnName(c) + QLatin1Char('=') +
                         (row.at(c).isNull() ? QStringLiteral("<null>") : row.at(c).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
