#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/SqliteConnection.h"
#include <QCryptographicHash>
#include <QDir>
#include <QtEndian>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

namespace hisdb {

namespace {

// The database's own script, then those that each subsystem adds to it
// ("<Database>.<subsystem>.sql"), in name order, as written (UTF-8), each
// followed by a line end.
QByteArray schemaFiles(const QString& database)
{
    QStringList files{QStringLiteral(":/hisdb/schema/%1.sql").arg(database)};
    const QDir dir(QStringLiteral(":/hisdb/schema"));
    for (const QString& name : dir.entryList({database + QStringLiteral(".*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    QByteArray s;
    for (const QString& path : files) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            s += f.readAll() + '\n';
    }
    return s;
}

// The form of the text comparison whose order the indexes and keys hold: a
// new form makes every file of an earlier version upgrade, which builds them
// again. "in every key": the upgrade of the form before built again the
// indexes but not the key of a WITHOUT ROWID table, so a file it upgraded is
// upgraded once more.
constexpr char kTextOrder[] = "\n-- text order: every character kept, in every key\n";

// The schema version of a database: a check value of its scripts as
// written, so that every table a subsystem adds changes it, and of the text
// order. Kept in each file's header. Every start computes it, so the scripts
// are kept in the program uncompressed and hashed as they are.
int versionOf(const QByteArray& files, const QByteArray& textOrder)
{
    const QByteArray hash = QCryptographicHash::hash(files + textOrder, QCryptographicHash::Sha1);
    const int v = int(qFromBigEndian<quint32>(hash.constData()) & 0x7fffffff);
    return v == 0 ? 1 : v;
}

// The scripts of `schemaFiles` made ready to run on the attached database.
QString placedScript(QString s, const QString& database)
{
    using RE = QRegularExpression;
    // Objects are created in their own database.
    static const RE object(QStringLiteral("CREATE\\s+(TABLE|VIEW|TRIGGER)\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"),
                          RE::CaseInsensitiveOption);
    static const RE index(QStringLiteral("CREATE\\s+(UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+(\\w+)"), RE::CaseInsensitiveOption);
    s.replace(object, QStringLiteral("CREATE \\1 IF NOT EXISTS %1.\\2").arg(database));
    s.replace(index, QStringLiteral("CREATE \\1INDEX IF NOT EXISTS %1.\\2").arg(database));
    // An index a wider one now covers is dropped from its own database.
    static const RE dropIndex(QStringLiteral("DROP\\s+INDEX\\s+IF\\s+EXISTS\\s+(\\w+)"), RE::CaseInsensitiveOption);
    s.replace(dropIndex, QStringLiteral("DROP INDEX IF EXISTS %1.\\1").arg(database));
    // Text columns compare as on the hospital's server: without regard to case, trailing blanks ignored.
    // The type must be a whole word (a column such as CharCode is not a type), and
    // the length is taken whole so that an explicit COLLATE is never doubled.
    static const RE text(QStringLiteral("\\b((?:N?VARCHAR|N?CHAR|N?TEXT)\\b(?:\\s*\\(\\s*\\d+\\s*\\))?+)(?!\\s+COLLATE)"),
                         RE::CaseInsensitiveOption);
    s.replace(text, QStringLiteral("\\1 COLLATE MSSQL"));
    return s;
}

// Drops each index of `script` (placed on `database`) that the database
// holds with other columns than the script now gives it, so that the
// script's CREATE INDEX IF NOT EXISTS builds it again as written. SQLite
// keeps an index's statement as written after its name.
void dropChangedIndexes(SqliteConnection& conn, const QString& database, const QString& script)
{
    static const QRegularExpression index(
        QStringLiteral("CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+IF\\s+NOT\\s+EXISTS\\s+\\w+\\.(\\w+)\\s+(ON\\b[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression after(QStringLiteral("\\bON\\b.*"), QRegularExpression::CaseInsensitiveOption |
                                                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = index.globalMatch(script); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const Recordset stored = conn.execute(
            QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'index' AND name = ? COLLATE NOCASE").arg(database),
            {m.captured(1)});
        if (stored.isEmpty())
            continue;
        const QString was = after.match(stored.text(0)).captured(0).simplified();
        if (was.compare(m.captured(2).simplified(), Qt::CaseInsensitive) != 0)
            conn.execute(QStringLiteral("DROP INDEX %1.%2").arg(database, m.captured(1)));
    }
}

// The patients' kept plans (Patient_Data's tbPatientPlan) and the notes of
// the patients whose plan a write is to make again (tbPatientPlanRecheck):
// WITHOUT ROWID tables, whose key is the table itself. A file upgraded by a
// version that left their key in an earlier order of text may have missed a
// patient's row through it since, and kept a second plan for that patient,
// which a build of the key would refuse as a repeated key. They are made
// again instead: dropped, with the trigger whose absence tells the script to
// fill the plans, so that the script that follows makes them as the first
// upgrade did (the plans filled from their rule in the key's order, the name
// index built after them, the notes empty).
const QStringList kKeptPlanTables{QStringLiteral("tbPatientPlan"), QStringLiteral("tbPatientPlanRecheck")};

void dropKeptPlans(SqliteConnection& conn)
{
    conn.executeScript(QStringLiteral("DROP TRIGGER IF EXISTS Patient_Data.trPlanNewVisit;"
                                      "DROP TABLE IF EXISTS Patient_Data.tbPatientPlan;"
                                      "DROP TABLE IF EXISTS Patient_Data.tbPatientPlanRecheck;"));
}

// Builds again every index and key of `database` that orders text by the
// server-like comparison and may be out of that order. A file of an earlier
// version may hold them in the order of an earlier form of that comparison,
// one that read a text with a byte order mark (U+FEFF) as if the mark were
// not there: a search through such an index or key would miss rows that are
// there. The keys of WITHOUT ROWID tables are among them: sqlite_master
// lists no index of theirs (the table is the key), each table's own list of
// indexes does. Texts without the mark are ordered alike by every form, so only
// the indexes and key of a table where one of their text columns holds the
// mark are built again (one reading of that table instead of a sort of
// every index of a hospital's size). An index over an expression is built
// again in any case. An index that `script` (the database's placed script,
// run next) drops is left alone: building it would be undone at once.
void reindexText(SqliteConnection& conn, const QString& database, const QString& script)
{
    static const QRegularExpression dropIndex(QStringLiteral("DROP\\s+INDEX\\s+IF\\s+EXISTS\\s+\\w+\\.(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    QStringList dropped;
    for (auto it = dropIndex.globalMatch(script); it.hasNext();)
        dropped << it.next().captured(1);
    const auto quoted = [](QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const Recordset keys = conn.execute(
        QStringLiteral("SELECT m.name, l.name, x.name FROM %1.sqlite_master m, pragma_index_list(m.name, '%1') l, "
                       "pragma_index_xinfo(l.name, '%1') x "
                       "WHERE m.type = 'table' AND x.key AND x.coll = 'MSSQL' COLLATE NOCASE ORDER BY m.name, l.name")
            .arg(database));
    struct Table {
        QStringList indexes, columns;
        bool expression = false;
    };
    QMap<QString, Table> tables;
    for (int r = 0; r < keys.recordCount(); ++r) {
        const QString index = keys.cell(r, 1).toString();
        if (dropped.contains(index, Qt::CaseInsensitive))
            continue;
        Table& t = tables[keys.cell(r, 0).toString()];
        if (!t.indexes.contains(index))
            t.indexes << index;
        if (keys.cell(r, 2).isNull())
            t.expression = true;
        else if (!t.columns.contains(keys.cell(r, 2).toString()))
            t.columns << keys.cell(r, 2).toString();
    }
    const bool keptPlansHere = database == QLatin1String("Patient_Data");
    bool keptPlansMarked = false;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        bool marked = it->expression;
        if (!marked) {
            QStringList holds;
            for (const QString& column : it->columns)
                holds << QStringLiteral("instr(%1, char(65279)) > 0").arg(quoted(column));
            marked = conn.execute(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1.%2 WHERE %3)")
                                      .arg(database, quoted(it.key()), holds.join(QStringLiteral(" OR "))))
                         .value(0)
                         .toInt()
                != 0;
        }
        if (!marked)
            continue;
        if (keptPlansHere && kKeptPlanTables.contains(it.key(), Qt::CaseInsensitive))
            keptPlansMarked = true;
        else
            for (const QString& index : it->indexes)
                conn.execute(QStringLiteral("REINDEX %1.%2").arg(database, quoted(index)));
    }
    if (keptPlansMarked)
        dropKeptPlans(conn);
}

} // namespace

int schemaVersion(const QString& database, const QByteArray& textOrder)
{
    return versionOf(schemaFiles(database), textOrder.isEmpty() ? QByteArray(kTextOrder) : textOrder);
}

QString schemaScript(const QString& database)
{
    return placedScript(QString::fromUtf8(schemaFiles(database)), database);
}

void ensureSchema(SqliteConnection& conn, const std::function<void()>& upgrading)
{
    // Only the files whose schema version differs from their script's run it:
    // a start on an unchanged database reads six numbers. The files are the
    // database's own (the connection refuses any other), so tables added by
    // a newer version go only into them.
    QList<std::pair<QString, QString>> changed;
    QStringList earlierFiles;
    bool earlier = false;   // a file made by an earlier version (a new file has version 0)
    for (const QString& db : SqliteConnection::databaseNames()) {
        const QByteArray files = schemaFiles(db);
        const int version = versionOf(files, kTextOrder);
        const int stored = conn.execute(QStringLiteral("PRAGMA %1.user_version").arg(db)).value(0).toInt();
        if (stored != version) {
            changed.append({db, placedScript(QString::fromUtf8(files), db) + QStringLiteral("\nPRAGMA %1.user_version = %2;\n").arg(db).arg(version)});
            earlier = earlier || stored != 0;
            if (stored != 0)
                earlierFiles << db;
        }
    }
    // Building the indexes of a large database takes a while: the caller
    // says so before it starts.
    if (earlier && upgrading)
        upgrading();
    // One transaction: the schema is made whole or not at all, with one
    // synced commit instead of one per table. A start killed in the middle
    // leaves the files as they were, and the next start runs it again.
    if (!changed.isEmpty())
        inTransaction(conn, [&] {
            for (const auto& [db, script] : changed) {
                dropChangedIndexes(conn, db, script);
                if (earlierFiles.contains(db))
                    reindexText(conn, db, script);
                conn.executeScript(script);
            }
        });
    // The name searches seek each patient's visits and requests in indexes of
    // a million rows: a page cache of 32 MB for each of the two databases
    // keeps those seeks in memory (SQLite's default is 2 MB). Readers beside
    // the program's connection get the same: they are kept between searches
    // (ReaderSource), so that a search repeated in a window finds its pages
    // in memory, and give their pages back when a long list's window closes.
    conn.addSetup([](SqliteConnection& c) {
        for (const char* db : {"Patient_Data", "Bravik"})
            c.execute(QStringLiteral("PRAGMA %1.cache_size = -32768").arg(QLatin1String(db)));
        registerFunctions(c);
    });
}

void prepare(SqliteConnection& conn, bool created, const Encipher& encipher)
{
    registerProcedures();
    ensureSchema(conn);
    if (created)
        createDemoData(conn, encipher);
}

} // namespace hisdb
