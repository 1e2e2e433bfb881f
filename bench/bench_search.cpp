// Patient search benchmark: generates a patient master of a million patients
// with their out-patient visits and package requests into a new embedded
// database, then times each search of the front desk over a few hundred
// random keys, through the program's own path (the stored procedure on the
// connection) and, for the ratio, the same SQL run straight through the
// SQLite C API (prepare, bind, step every row, read every column).
//
//   bench_search [--patients 1000000] [--keys 300] [--keep FOLDER] [--db FOLDER]
//
// --keep writes the database into FOLDER and keeps it; --db times an existing
// database made by an earlier --keep (no generation).
#include "bench/support/SearchDatabase.h"
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Runs a procedure body on the real connection and keeps every statement it
// runs, so that the same SQL can be timed straight.
class RecordingConnection : public Connection {
public:
    explicit RecordingConnection(SqliteConnection& inner) : m_inner(inner) {}
    Recordset execute(const QString& sql, const QVariantList& params) override
    {
        statements << qMakePair(sql, params);
        return m_inner.execute(sql, params);
    }
    ProcResult callProc(const QString& name, const QVariantList& values, int outputCount) override
    {
        return m_inner.callProc(name, values, outputCount);
    }
    void beginTrans() override { m_inner.beginTrans(); }
    void commitTrans() override { m_inner.commitTrans(); }
    void rollbackTrans() override { m_inner.rollbackTrans(); }
    bool inTransaction() const override { return m_inner.inTransaction(); }
    QString backend() const override { return m_inner.backend(); }

    QList<QPair<QString, QVariantList>> statements;

private:
    SqliteConnection& m_inner;
};

struct Keys {
    QStringList lastNames, hospNums, controlNums, firstNames, middleNames;
};

Keys pickKeys(SqliteConnection& conn, int count)
{
    Keys k;
    QRandomGenerator rng(99);
    const int patients = conn.execute(QStringLiteral("SELECT MAX(CAST(HospNum AS INTEGER)) FROM Patient_Data..tbMaster")).value(0).toInt();
    const int requests = conn.execute(QStringLiteral("SELECT MAX(RequestID) FROM Bravik..tbBravikRequest")).value(0).toInt();
    for (int i = 0; i < count; ++i) {
        const QString hosp = QStringLiteral("%1").arg(1 + rng.bounded(patients), 8, 10, QLatin1Char('0'));
        const Recordset p = conn.execute(QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Patient_Data..tbMaster WHERE HospNum = ?"), {hosp});
        k.hospNums << hosp;
        k.lastNames << p.text(0);
        k.firstNames << p.text(1);
        k.middleNames << p.text(2);
        k.controlNums << conn.execute(QStringLiteral("SELECT ControlNum FROM Bravik..tbBravikRequest WHERE RequestID = ?"),
                                      {1 + rng.bounded(requests)}).text(0);
    }
    return k;
}

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    const int i = std::min(int(v.size()) - 1, int(p * (v.size() - 1) + 0.5));
    return v[i];
}

// The statements of one call, run straight: prepare, bind, step all rows, read all columns.
int runStraight(sqlite3* db, const QList<QPair<QString, QVariantList>>& statements)
{
    int rows = 0;
    for (const auto& s : statements) {
        const QByteArray sql = Dialect::toSqlite(s.first).toUtf8();
        sqlite3_stmt* st = nullptr;
        searchdb::check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db, sql.constData());
        QList<QByteArray> keep;
        for (int i = 0; i < s.second.size(); ++i) {
            keep << s.second[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_TRANSIENT);
        }
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < cols; ++c)
                sqlite3_column_text(st, c);
        }
        sqlite3_finalize(st);
    }
    return rows;
}

struct Search {
    QString title;
    QString procedure;
    std::function<QVariantList(int)> values;
    QString fallbackSql;   // when the procedure is not in this build
    std::function<QVariantList(int)> fallbackValues;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"patients", "Patients to generate.", "n", "1000000"});
    parser.addOption({"keys", "Random keys per search.", "n", "300"});
    parser.addOption({"keep", "Write the database into this folder and keep it.", "folder"});
    parser.addOption({"db", "Time an existing database folder (no generation).", "folder"});
    parser.process(app);

    hisdb::registerProcedures();
    QTemporaryDir tmp;
    QString folder = parser.value("db");
    const bool generateNew = folder.isEmpty();
    if (generateNew)
        folder = parser.isSet("keep") ? parser.value("keep") : tmp.filePath("db");
    SqliteConnection conn(folder);
    hisdb::ensureSchema(conn);
    if (generateNew) {
        const int patients = parser.value("patients").toInt();
        std::fprintf(stderr, "generating %d patients into %s\n", patients, qPrintable(folder));
        const double seconds = searchdb::generate(conn, patients);
        qint64 bytes = 0;
        for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
            it.next();
            bytes += it.fileInfo().size();
        }
        std::printf("generation: %d patients, %d visits, %d requests in %.1f s; database %.0f MB\n", patients,
                    conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbOutpatient")).value(0).toInt(),
                    conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikRequest")).value(0).toInt(), seconds,
                    bytes / 1048576.0);
    }

    const int count = parser.value("keys").toInt();
    const Keys k = pickKeys(conn, count);
    const QString dash = QStringLiteral("-");
    const QString indexColumns = QStringLiteral(
        "SELECT m.LastName AS \"Last Name\", m.FirstName AS \"First Name\", m.MiddleName AS \"Middle Name\", "
        "m.HospNum AS \"Hospital #\", m.Sex, strftime('%m/%d/%Y', m.BirthDate) AS \"Birth Date\" FROM Patient_Data..tbMaster m ");
    const QList<Search> searches{
        {"patient search, last name", "Bravik..spBrv_SearchPatient_New",
         [&](int i) { return QVariantList{"0", k.lastNames[i], "", dash, dash, "O", "0"}; }, {}, {}},
        {"patient search, hospital number", "Bravik..spBrv_SearchPatient_New",
         [&](int i) { return QVariantList{"0", dash, "", k.hospNums[i], dash, "O", "0"}; }, {}, {}},
        {"patient search, control number", "Bravik..spBrv_SearchPatient_New",
         [&](int i) { return QVariantList{"1", dash, "", dash, k.controlNums[i], "O", "0"}; }, {}, {}},
        {"result search, last name", "Bravik..spBrv_SearchRequestForResult",
         [&](int i) { return QVariantList{"0", k.lastNames[i], "", dash, dash, ""}; }, {}, {}},
        {"out-patient search, last name", "Bravik..spBrv_SearchOutPatient",
         [&](int i) { return QVariantList{"0", k.lastNames[i], "", dash, ""}; }, {}, {}},
        {"index: master search by names", "Patient_Data..sp_AOPD_MasterPatientSearch",
         [&](int i) { return QVariantList{k.lastNames[i], k.firstNames[i], ""}; },
         indexColumns + "WHERE m.LastName >= ? AND m.LastName < ? AND m.FirstName >= ? AND m.FirstName < ? "
                        "ORDER BY m.LastName, m.FirstName, m.MiddleName",
         [&](int i) {
             return QVariantList{k.lastNames[i], k.lastNames[i] + QChar(0xFFFF), k.firstNames[i], k.firstNames[i] + QChar(0xFFFF)};
         }},
        {"index: master search by hospital number", "Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum",
         [&](int i) { return QVariantList{k.hospNums[i]}; }, indexColumns + "WHERE m.HospNum = ?",
         [&](int i) { return QVariantList{k.hospNums[i]}; }},
    };

    std::printf("\n%-42s %8s %9s %9s %12s %12s %7s\n", "search", "rows", "p50 ms", "p95 ms", "straight p50", "straight p95", "ratio");
    for (const Search& s : searches) {
        const ProcedureFn* fn = ProcedureRegistry::instance().find(s.procedure);
        QList<double> times, straight;
        qint64 rows = 0;
        for (int i = -10; i < count; ++i) {   // ten untimed calls first
            const int key = i < 0 ? (i + 10) % count : i;
            QList<QPair<QString, QVariantList>> statements;
            QElapsedTimer t;
            if (fn) {
                // The statements the procedure runs, for the straight run.
                RecordingConnection rec(conn);
                (*fn)(rec, s.values(key));
                statements = rec.statements;
                t.start();
                const Recordset rs = conn.call(s.procedure, s.values(key));
                const double ms = t.nsecsElapsed() / 1e6;
                if (i >= 0) {
                    times << ms;
                    rows += rs.recordCount();
                }
            } else {
                statements << qMakePair(s.fallbackSql, s.fallbackValues(key));
                t.start();
                const Recordset rs = conn.execute(s.fallbackSql, s.fallbackValues(key));
                const double ms = t.nsecsElapsed() / 1e6;
                if (i >= 0) {
                    times << ms;
                    rows += rs.recordCount();
                }
            }
            t.start();
            runStraight(conn.handle(), statements);
            if (i >= 0)
                straight << t.nsecsElapsed() / 1e6;
        }
        const double p95 = percentile(times, 0.95), sp95 = percentile(straight, 0.95);
        std::printf("%-42s %8.1f %9.2f %9.2f %12.2f %12.2f %7.2f%s\n", qPrintable(s.title), double(rows) / count,
                    percentile(times, 0.5), p95, percentile(straight, 0.5), sp95, sp95 > 0 ? p95 / sp95 : 0.0,
                    fn ? "" : "  (straight SQL: procedure not in this build)");
    }
    return 0;
}
