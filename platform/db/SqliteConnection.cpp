#include "platform/db/SqliteConnection.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>
#include <memory>

namespace {

// Server-like text comparison: letters without regard to case, trailing blanks ignored.
int trimmedLength(const char* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

bool isAscii(const char* s, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

int mssqlCollate(void*, int n1, const void* p1, int n2, const void* p2)
{
    const char* a = static_cast<const char*>(p1);
    const char* b = static_cast<const char*>(p2);
    n1 = trimmedLength(a, n1);
    n2 = trimmedLength(b, n2);
    if (isAscii(a, n1) && isAscii(b, n2)) {
        const int n = std::min(n1, n2);
        for (int i = 0; i < n; ++i) {
            const int ca = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
            const int cb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        return n1 == n2 ? 0 : (n1 < n2 ? -1 : 1);
    }
    const QString sa = QString::fromUtf8(a, n1);
    const QString sb = QString::fromUtf8(b, n2);
    const int c = sa.compare(sb, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

const QRegularExpression& isoDateTime()
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[ T]\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?$"));
    return re;
}

QDateTime parseIso(const QString& s)
{
    QString t = s;
    t.replace(QLatin1Char('T'), QLatin1Char(' '));
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return dt;
}

QVariant fromSqliteValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    default:
        return {};
    }
}

QString dateTimeText(const QDateTime& dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

void setResult(sqlite3_context* ctx, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_result_null(ctx);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_result_int64(ctx, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(ctx, v.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QByteArray b = dateTimeText(v.toDateTime()).toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

void callUserFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* fn = static_cast<SqliteConnection::SqlFunction*>(sqlite3_user_data(ctx));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << fromSqliteValue(argv[i]);
    try {
        setResult(ctx, (*fn)(args));
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void destroyUserFunction(void* p)
{
    delete static_cast<SqliteConnection::SqlFunction*>(p);
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QByteArray b = dateTimeText(v.toDateTime()).toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDate: {
        const QByteArray b = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

enum class Kind { Plain, Bit, Date };

Kind kindOf(const char* decl)
{
    if (!decl)
        return Kind::Plain;
    const QByteArray d = QByteArray(decl).toUpper();
    if (d == "BIT" || d == "BOOLEAN")
        return Kind::Bit;
    if (d.startsWith("DATETIME") || d == "SMALLDATETIME" || d == "DATE")
        return Kind::Date;
    return Kind::Plain;
}

QVariant columnValue(sqlite3_stmt* stmt, int col, Kind kind)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qlonglong v = sqlite3_column_int64(stmt, col);
        if (kind == Kind::Bit)
            return QVariant(v != 0);
        return QVariant(v);
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)), sqlite3_column_bytes(stmt, col));
    default: {
        const QString s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col)),
                                            sqlite3_column_bytes(stmt, col));
        if (kind == Kind::Bit) {
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1"))
                return QVariant(true);
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QLatin1String("0"))
                return QVariant(false);
            return s;
        }
        // Dates are kept as ISO text; they come back as date values, as from the server.
        if ((kind == Kind::Date || sqlite3_column_decltype(stmt, col) == nullptr) && isoDateTime().match(s).hasMatch()) {
            const QDateTime dt = parseIso(s);
            if (dt.isValid())
                return dt;
        }
        if (kind == Kind::Date && s.size() == 10 && s[4] == QLatin1Char('-')) {
            const QDateTime dt = parseIso(s);
            if (dt.isValid())
                return dt;
        }
        return s;
    }
    }
}

} // namespace

const QStringList& SqliteConnection::databaseNames()
{
    // Bravik first: bare object names resolve in the first attached database that has them.
    static const QStringList names{QStringLiteral("Bravik"), QStringLiteral("Patient_Data"), QStringLiteral("billing"),
                                   QStringLiteral("Password"), QStringLiteral("Build_file"), QStringLiteral("STATION")};
    return names;
}

SqliteConnection::SqliteConnection(const QString& folder)
    : m_folder(folder)
{
    const bool existed = QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Cannot create the database folder %1").arg(folder));
    // Patients' records and the enciphered passwords: a folder made here is
    // the owner's alone.
    if (!existed)
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        const QString msg = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError(msg);
    }
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_create_collation(m_db, "MSSQL", SQLITE_UTF8, nullptr, mssqlCollate);

    try {
        for (const QString& name : databaseNames()) {
            const QString file = QDir(folder).filePath(name + QStringLiteral(".db"));
            run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {file});
            run(QStringLiteral("PRAGMA %1.journal_mode=WAL").arg(name), {});
            run(QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(name), {});
        }
        run(QStringLiteral("PRAGMA foreign_keys=ON"), {});
    } catch (...) {
        sqlite3_close(m_db);
        m_db = nullptr;
        throw;
    }

    // The server's functions that the program's statements use.
    createFunction(QStringLiteral("getdate"), 0, [](const QVariantList&) {
        return QVariant(QDateTime::currentDateTime());
    });
    createFunction(QStringLiteral("upper"), 1, [](const QVariantList& a) {
        return a[0].isNull() ? QVariant() : QVariant(a[0].toString().toUpper());
    });
    createFunction(QStringLiteral("lower"), 1, [](const QVariantList& a) {
        return a[0].isNull() ? QVariant() : QVariant(a[0].toString().toLower());
    });
    createFunction(QStringLiteral("len"), 1, [](const QVariantList& a) {
        if (a[0].isNull())
            return QVariant();
        QString s = a[0].toString();
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return QVariant(qlonglong(s.size()));
    });
}

SqliteConnection::~SqliteConnection()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteConnection::createFunction(const QString& name, int nArgs, SqlFunction fn)
{
    auto* holder = new SqlFunction(std::move(fn));
    const int rc = sqlite3_create_function_v2(m_db, name.toUtf8().constData(), nArgs, SQLITE_UTF8, holder,
                                              callUserFunction, nullptr, nullptr, destroyUserFunction);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
}

Recordset SqliteConnection::execute(const QString& sql, const QVariantList& params)
{
    return run(Dialect::toSqlite(sql), params);
}

Recordset SqliteConnection::run(const QString& sql, const QVariantList& params)
{
    if (!m_db)
        throw DbError(QStringLiteral("The connection is closed."));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &raw, &tail);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    if (!stmt)
        return {};   // empty statement
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";")
        throw DbError(QStringLiteral("Only one statement can be run at a time."));

    const int expected = sqlite3_bind_parameter_count(stmt.get());
    if (params.size() != expected)
        throw DbError(QStringLiteral("The statement has %1 parameters but %2 values were given.").arg(expected).arg(params.size()));
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt.get(), i + 1, params[i]);

    const int cols = sqlite3_column_count(stmt.get());
    QStringList names;
    QList<Kind> kinds;
    for (int c = 0; c < cols; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(stmt.get(), c));
        kinds << kindOf(sqlite3_column_decltype(stmt.get(), c));
    }
    QList<QVariantList> rows;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row << columnValue(stmt.get(), c, kinds[c]);
        rows << row;
    }
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(m_db)), rc);
    const int affected = (cols == 0 && !sqlite3_stmt_readonly(stmt.get())) ? sqlite3_changes(m_db) : -1;
    return Recordset(names, rows, affected);
}

void SqliteConnection::exec(const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        throw DbError(msg);
    }
}

void SqliteConnection::executeScript(const QString& script)
{
    exec(script.toUtf8().constData());
}

bool SqliteConnection::hasTable(const QString& database, const QString& table)
{
    if (!databaseNames().contains(database, Qt::CaseInsensitive))
        return false;
    const Recordset rs = run(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE").arg(database), {table});
    return !rs.isEmpty();
}

ProcResult SqliteConnection::callProc(const QString& name, const QVariantList& values, int outputCount)
{
    const ProcedureFn* fn = ProcedureRegistry::instance().find(name);
    if (!fn)
        throw DbError(QStringLiteral("Could not find stored procedure '%1'.").arg(name));

    // A procedure either does all its work or none of it.
    const bool outer = m_transDepth == 0;
    const QString sp = QStringLiteral("proc%1").arg(++m_savepoint);
    run(outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + sp, {});
    ProcResult result;
    try {
        ++m_transDepth;
        result = (*fn)(*this, values);
        --m_transDepth;
    } catch (...) {
        --m_transDepth;
        try {
            if (outer)
                run(QStringLiteral("ROLLBACK"), {});
            else {
                run(QStringLiteral("ROLLBACK TO ") + sp, {});
                run(QStringLiteral("RELEASE ") + sp, {});
            }
        } catch (...) {
        }
        throw;
    }
    try {
        run(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + sp, {});
    } catch (...) {
        try { run(outer ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TO ") + sp, {}); } catch (...) {}
        throw;
    }
    while (result.outputs.size() < outputCount)
        result.outputs << QVariant();
    return result;
}

void SqliteConnection::beginTrans()
{
    if (m_transDepth == 0)
        run(QStringLiteral("BEGIN IMMEDIATE"), {});
    else
        run(QStringLiteral("SAVEPOINT trans%1").arg(m_transDepth), {});
    ++m_transDepth;
}

void SqliteConnection::commitTrans()
{
    if (m_transDepth == 0)
        throw DbError(QStringLiteral("No transaction is active."));
    --m_transDepth;
    if (m_transDepth > 0) {
        run(QStringLiteral("RELEASE trans%1").arg(m_transDepth), {});
        return;
    }
    try {
        run(QStringLiteral("COMMIT"), {});
    } catch (...) {
        // A refused COMMIT (a deferred constraint, a full disk) leaves the
        // transaction open: undo it, so that nothing of it stays behind and
        // the connection takes the next transaction.
        try { run(QStringLiteral("ROLLBACK"), {}); } catch (...) {}
        throw;
    }
}

void SqliteConnection::rollbackTrans()
{
    if (m_transDepth == 0)
        throw DbError(QStringLiteral("No transaction is active."));
    --m_transDepth;
    if (m_transDepth == 0) {
        run(QStringLiteral("ROLLBACK"), {});
    } else {
        run(QStringLiteral("ROLLBACK TO trans%1").arg(m_transDepth), {});
        run(QStringLiteral("RELEASE trans%1").arg(m_transDepth), {});
    }
}
