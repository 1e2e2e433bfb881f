// Upgrade benchmark: how long the first start of this version takes on a
// database made by the version before it, which kept no patient plans (no
// tbPatientPlan, view or triggers, and the master's account index in their
// place). A database kept by `bench_search --keep` is first brought up to
// date, then made back into that version's Patient_Data file (compacted, as a
// file that never held the kept plans), then opened and upgraded as a start
// does before the login window: the files opened and checked, the schema
// brought up to date. Prints the time, the files' size before and after, and
// whether every patient's kept plan is the one its rule gives.
//
// --as-is takes the folder's files as they stand instead: a database an
// earlier build of the program made (bench_search --keep of the version
// before this one) is brought up to date as its next start does, which
// builds again its text indexes and keys where they need it. --marked N
// first puts a byte order mark (U+FEFF) before the last name of N patients,
// so that the upgrade builds again the master's text indexes and makes the
// kept plans again, as on a file that holds such names.
//
//   bench_upgrade --db FOLDER [--as-is] [--marked N]
//
// The folder's database is changed: give it a copy.
#include "bench/support/BenchFailure.h"
#include "hisdb/HisDb.h"
#include "platform/db/DbError.h"
#include "platform/db/SqliteConnection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <cstdio>

namespace {

const char* const kProgram = "bench_upgrade";

qint64 folderBytes(const QString& folder)
{
    qint64 bytes = 0;
    for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

double megabytes(qint64 bytes) { return bytes / 1048576.0; }

// The Patient_Data file as the version before the kept plans left it.
void makePreviousVersion(SqliteConnection& conn)
{
    const Recordset triggers = conn.execute(
        QStringLiteral("SELECT name FROM Patient_Data.sqlite_master WHERE type = 'trigger' AND name LIKE 'trPlan%'"));
    QString script;
    for (const QVariantList& row : triggers.rows())
        script += QStringLiteral("DROP TRIGGER Patient_Data.%1;").arg(row[0].toString());
    script += QStringLiteral("DROP VIEW IF EXISTS Patient_Data.vwPatientPlan;"
                             "DROP TABLE IF EXISTS Patient_Data.tbPatientPlan;"
                             "CREATE INDEX IF NOT EXISTS Patient_Data.ixMasterAccountPatient ON tbMaster (AccountNum, HospNum);"
                             "PRAGMA Patient_Data.user_version = 1;"
                             "VACUUM Patient_Data;");
    conn.executeScript(script);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"db", "Database folder made by bench_search --keep (it is changed: give a copy).", "folder"});
    parser.addOption({"as-is", "Upgrade the folder's files as they stand (made by an earlier build)."});
    parser.addOption({"marked", "Put U+FEFF before the last name of this many patients first.", "N", "0"});
    parser.process(app);
    const QString folder = parser.value("db");
    if (folder.isEmpty())
        benchfail::fail(kProgram, QStringLiteral("--db must name a database made by bench_search --keep"));
    benchfail::requireDatabase(kProgram, folder);
    try {
        hisdb::registerProcedures();
        {
            SqliteConnection conn(folder);
            if (!parser.isSet("as-is")) {
                hisdb::ensureSchema(conn);
                std::fprintf(stderr, "making the previous version's Patient_Data file...\n");
                makePreviousVersion(conn);
            }
            const int marked = parser.value("marked").toInt();
            if (marked > 0) {
                std::fprintf(stderr, "marking %d last names...\n", marked);
                conn.execute(QStringLiteral("UPDATE Patient_Data..tbMaster SET LastName = char(65279) || LastName "
                                            "WHERE rowid IN (SELECT rowid FROM Patient_Data..tbMaster ORDER BY random() LIMIT ?)"),
                             {marked});
            }
        }
        const qint64 before = folderBytes(folder);
        std::fprintf(stderr, "upgrading...\n");
        QElapsedTimer t;
        t.start();
        double announced = -1;
        SqliteConnection conn(folder);
        hisdb::ensureSchema(conn, [&] { announced = t.elapsed() / 1000.0; });
        const double seconds = t.elapsed() / 1000.0;
        const qint64 after = folderBytes(folder);
        if (announced < 0) {
            std::fprintf(stderr, "bench_upgrade: the start did not take the database for an earlier version's\n");
            return 1;
        }
        std::fprintf(stderr, "checking the kept plans against their rule...\n");
        const QString columns = QStringLiteral("HospNum, PlanAccount, LastName, FirstName, MiddleName");
        const QString rule = QStringLiteral("SELECT %1 FROM Patient_Data..vwPatientPlan WHERE PlanAccount <> ''").arg(columns);
        const QString kept = QStringLiteral("SELECT %1 FROM Patient_Data..tbPatientPlan").arg(columns);
        const qint64 differ =
            conn.execute(QStringLiteral("SELECT (SELECT COUNT(*) FROM (%1 EXCEPT %2)) + (SELECT COUNT(*) FROM (%2 EXCEPT %1))").arg(rule, kept))
                .value(0)
                .toLongLong();
        const qint64 plans = conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbPatientPlan")).value(0).toLongLong();
        const qint64 patients = conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster")).value(0).toLongLong();
        std::printf("upgrade of %lld patients: %.1f s (the files opened and checked in %.2f s, the schema brought up to date in %.1f s)\n",
                    patients, seconds, announced, seconds - announced);
        std::printf("files: %.0f MB before, %.0f MB after (%+.1f%%)\n", megabytes(before), megabytes(after),
                    100.0 * (after - before) / before);
        std::printf("kept plans: %lld, differing from their rule: %lld\n", plans, differ);
        if (differ != 0) {
            std::fprintf(stderr, "bench_upgrade: %lld kept plans differ from their rule\n", differ);
            return 1;
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench_upgrade: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
