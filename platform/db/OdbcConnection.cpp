#include "platform/db/OdbcConnection.h"
#include "platform/db/LastStoredDay.h"
#include "platform/db/ProcedureRegistry.h"
#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QSqlDatabase database(const QString& name)
{
    return QSqlDatabase::database(name, false);
}

QString errorText(const QSqlError& e)
{
    // The driver's own text carries the server's message; the rest is ODBC's wrapping.
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// ODBC's type code of a bit column (SQL_BIT). The driver hands such a column
// over as a number; it is a truth value, as the embedded database gives it.
constexpr int kSqlBit = -7;

Recordset readAll(QSqlQuery& q)
{
    QStringList names;
    QList<bool> isBit;
    const QSqlRecord rec = q.record();
    for (int c = 0; c < rec.count(); ++c) {
        names << rec.fieldName(c);
        isBit << (rec.field(c).typeID() == kSqlBit);
    }
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int c = 0; c < rec.count(); ++c) {
            const QVariant v = q.value(c);
            if (v.isNull())
                row << QVariant();
            else if (isBit[c])
                row << QVariant(v.toBool());
            else
                row << v;
        }
        rows << row;
    }
    return Recordset(names, rows, names.isEmpty() ? q.numRowsAffected() : -1);
}

// A value as it is bound: Null as a text Null; a date or time after the
// last day a date can hold (the day after a range that ends on 12/31/9999)
// as the text that the embedded database binds, after every time of that
// day (bound as a date, it went as 10000-01-01, before every date).
QVariant boundValue(const QVariant& v)
{
    if (!v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    const bool dated = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
    if (dated && afterLastStoredDay(v.toDate()))
        return kEndOfLastStoredDay;
    return v;
}

} // namespace

OdbcConnection::OdbcConnection(const QString& connectionString)
{
    static QAtomicInt counter;
    m_name = QStringLiteral("velmora-odbc-%1").arg(counter.fetchAndAddRelaxed(1));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(connectionString);
    if (!db.open()) {
        const QString msg = errorText(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(msg.isEmpty() ? QStringLiteral("Cannot connect to the database.") : msg);
    }
}

OdbcConnection::~OdbcConnection()
{
    {
        QSqlDatabase db = database(m_name);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

Recordset OdbcConnection::execute(const QString& sql, const QVariantList& params)
{
    QSqlQuery q(database(m_name));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()));
    for (const QVariant& p : params)
        q.addBindValue(boundValue(p));
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    return readAll(q);
}

ProcResult OdbcConnection::callProc(const QString& name, const QVariantList& sent, int outputCount)
{
    // The server's procedure takes its own values only.
    const QVariantList values = ProcedureRegistry::instance().serverValues(name, sent);
    QStringList marks;
    for (int i = 0; i < values.size() + outputCount; ++i)
        marks << QStringLiteral("?");
    // Output values need the call escape; plain calls go as EXEC, as the server expects them.
    const QString sql = outputCount > 0
        ? QStringLiteral("{call %1(%2)}").arg(name, marks.join(QLatin1Char(',')))
        : (marks.isEmpty() ? QStringLiteral("EXEC %1").arg(name)
                           : QStringLiteral("EXEC %1 %2").arg(name, marks.join(QStringLiteral(", "))));
    QSqlQuery q(database(m_name));
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()));
    for (const QVariant& v : values)
        q.addBindValue(boundValue(v));
    for (int i = 0; i < outputCount; ++i)
        q.addBindValue(QString(64, QLatin1Char(' ')), QSql::Out);
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    ProcResult result;
    do {
        if (q.isSelect())
            result.sets << readAll(q);
    } while (q.nextResult());
    for (int i = 0; i < outputCount; ++i)
        result.outputs << q.boundValue(values.size() + i);
    return result;
}

bool OdbcConnection::hasObject(const QString& name)
{
    // OBJECT_ID resolves "Bravik..name", "Bravik.dbo.name" and a bare name in
    // the connection's database as EXEC does; NULL when there is none.
    const Recordset rs = execute(QStringLiteral("SELECT CASE WHEN OBJECT_ID(?) IS NULL THEN 0 ELSE 1 END AS Present"), {name});
    return rs.recordCount() > 0 && rs.text(QStringLiteral("Present")) == QLatin1String("1");
}

void OdbcConnection::beginTrans()
{
    if (m_inTrans)
        throw DbError(QStringLiteral("A transaction is already active."));
    if (!database(m_name).transaction())
        throw DbError(errorText(database(m_name).lastError()));
    m_inTrans = true;
}

void OdbcConnection::commitTrans()
{
    if (!m_inTrans)
        throw DbError(QStringLiteral("No transaction is active."));
    m_inTrans = false;
    QSqlDatabase db = database(m_name);
    if (!db.commit()) {
        const QString message = errorText(db.lastError());
        // A refused commit must not leave the work pending on the server.
        db.rollback();
        throw DbError(message);
    }
}

void OdbcConnection::rollbackTrans()
{
    if (!m_inTrans)
        throw DbError(QStringLiteral("No transaction is active."));
    m_inTrans = false;
    if (!database(m_name).rollback())
        throw DbError(errorText(database(m_name).lastError()));
}
