#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/SqliteConnection.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace hisdb {

QString schemaScript(const QString& database)
{
    // The database's own script, then those that each subsystem adds to it
    // ("<Database>.<subsystem>.sql"), in name order.
    QStringList files{QStringLiteral(":/hisdb/schema/%1.sql").arg(database)};
    const QDir dir(QStringLiteral(":/hisdb/schema"));
    for (const QString& name : dir.entryList({database + QStringLiteral(".*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    QString s;
    for (const QString& path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            s += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
    }
    using RE = QRegularExpression;
    // Objects are created in their own database.
    static const RE table(QStringLiteral("CREATE\\s+TABLE\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"), RE::CaseInsensitiveOption);
    static const RE index(QStringLiteral("CREATE\\s+(UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"), RE::CaseInsensitiveOption);
    s.replace(table, QStringLiteral("CREATE TABLE IF NOT EXISTS %1.\\1").arg(database));
    s.replace(index, QStringLiteral("CREATE \\1INDEX IF NOT EXISTS %1.\\2").arg(database));
    // Text columns compare as on the hospital's server: without regard to case, trailing blanks ignored.
    // The type must be a whole word (a column such as CharCode is not a type), and
    // the length is taken whole so that an explicit COLLATE is never doubled.
    static const RE text(QStringLiteral("\\b((?:N?VARCHAR|N?CHAR|N?TEXT)\\b(?:\\s*\\(\\s*\\d+\\s*\\))?+)(?!\\s+COLLATE)"),
                         RE::CaseInsensitiveOption);
    s.replace(text, QStringLiteral("\\1 COLLATE MSSQL"));
    return s;
}

void ensureSchema(SqliteConnection& conn)
{
    // One transaction: the schema is made whole or not at all, with one
    // synced commit instead of one per table.
    inTransaction(conn, [&] {
        for (const QString& db : SqliteConnection::databaseNames()) {
            const QString script = schemaScript(db);
            if (!script.trimmed().isEmpty())
                conn.executeScript(script);
        }
    });
    registerFunctions(conn);
}

void prepare(SqliteConnection& conn, bool created, const Encipher& encipher)
{
    registerProcedures();
    ensureSchema(conn);
    if (created)
        createDemoData(conn, encipher);
}

} // namespace hisdb
