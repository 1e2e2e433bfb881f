#include "platform/db/SqliteConnection.h"
#include "tests/support/KilledChild.h"
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <set>
#include <sys/stat.h>

// A transaction that writes two of the six databases is all-or-nothing also
// when the program is killed in the middle of its COMMIT.
//
// The writer is this program run again as a child. Its SQLite calls go
// through a file layer that counts every write, truncation, sync and
// deletion made while a COMMIT runs; at the chosen count the child says so
// and waits, and the parent kills it with SIGKILL (some forty times). Runs
// stop at every step of the commit in turn (the journals, the super-journal, each database
// file, the deletions), and after each kill the databases are opened again
// and must hold every transaction the child saw committed, and each
// transaction in both databases or in neither. What the kills leave in the
// folder is its owner's alone, and once the databases are opened again no
// journal or super-journal is left behind.

namespace {

// ---- the counting file layer (child side) ----

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
bool g_armed = false;   // counting: a COMMIT is running
int g_countdown = 0;    // steps left before the stop

void step()
{
    if (g_armed && --g_countdown == 0)
        KilledChild::stopHere();
}

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;   // the base file layer's file, right after this struct
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int fileClose(sqlite3_file* f)
{
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int fileRead(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return realOf(f)->pMethods->xRead(realOf(f), p, n, o); }
int fileWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 o)
{
    step();
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, o);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    step();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int fileSync(sqlite3_file* f, int flags)
{
    step();
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int fileLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int fileUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int fileCheckReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int fileSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fileDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int fileShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) { return realOf(f)->pMethods->xShmMap(realOf(f), pg, sz, ext, p); }
int fileShmLock(sqlite3_file* f, int off, int n, int flags) { return realOf(f)->pMethods->xShmLock(realOf(f), off, n, flags); }
void fileShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int fileShmUnmap(sqlite3_file* f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }
int fileFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realOf(f)->pMethods->xFetch(realOf(f), o, n, p); }
int fileUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

const sqlite3_io_methods kMethods = {
    3, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock,
    fileCheckReserved, fileControl, fileSectorSize, fileDevice, fileShmMap, fileShmLock, fileShmBarrier,
    fileShmUnmap, fileFetch, fileUnfetch};

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* cf = reinterpret_cast<CountingFile*>(f);
    cf->real = reinterpret_cast<sqlite3_file*>(cf + 1);
    const int rc = g_base->xOpen(g_base, name, cf->real, flags, outFlags);
    f->pMethods = rc == SQLITE_OK ? &kMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    step();
    return g_base->xDelete(g_base, name, syncDir);
}

void installCountingLayer()
{
    g_base = sqlite3_vfs_find(nullptr);
    g_vfs = *g_base;
    g_vfs.zName = "counting";
    g_vfs.szOsFile = int(sizeof(CountingFile)) + g_base->szOsFile;
    g_vfs.xOpen = vfsOpen;
    g_vfs.xDelete = vfsDelete;
    g_vfs.pNext = nullptr;
    sqlite3_vfs_register(&g_vfs, 1);
}

// The writer: transactions numbered from `first`, each adding row n to both
// databases and updating a running total in both; it tells the parent each
// number whose COMMIT returned. It stops at the `stopAt`-th step of the
// commits; with `stopAt` 0 it makes one commit and ends with the number of
// steps that took as its exit code.
int writer(const QString& folder, int first, int stopAt)
{
    installCountingLayer();
    g_countdown = stopAt;
    SqliteConnection c(folder);
    const QString text(200, QLatin1Char('x'));
    for (int n = first;; ++n) {
        c.beginTrans();
        c.execute("INSERT INTO Bravik..tbVisit (N, Body) VALUES (?, ?)", {n, text});
        c.execute("UPDATE Bravik..tbTotal SET Total = Total + ?", {n});
        c.execute("INSERT INTO Patient_Data..tbCharge (N, Body) VALUES (?, ?)", {n, text});
        c.execute("UPDATE Patient_Data..tbTotal SET Total = Total + ?", {n});
        g_armed = true;
        c.commitTrans();
        g_armed = false;
        KilledChild::tell(QString::number(n));
        if (stopAt == 0)   // counting run: the steps of one commit
            return -g_countdown;
    }
}

std::set<int> numbers(SqliteConnection& c, const QString& table)
{
    std::set<int> s;
    for (Recordset rs = c.execute("SELECT N FROM " + table); !rs.eof(); rs.moveNext())
        s.insert(rs.value(0).toInt());
    return s;
}

// The files of `folder` that others than their owner may open.
QStringList openToOthers(const QString& folder)
{
    QStringList open;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        struct stat st {};
        if (::stat(QFile::encodeName(f.filePath()).constData(), &st) != 0 || (st.st_mode & 077))
            open << f.fileName();
    }
    return open;
}

} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private slots:
    void twoDatabaseCommitKilledAtEveryStep()
    {
        // A killed process leaves what it wrote in the system's file cache,
        // so syncs play no part here: a memory file system, where there is
        // one, keeps the forty-odd runs quick.
        const QString shm = QStringLiteral("/dev/shm");
        QTemporaryDir dir(QFileInfo(shm).isDir() && QFileInfo(shm).isWritable()
                              ? shm + QStringLiteral("/velmora-crash-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/velmora-crash-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("db");
        {
            SqliteConnection c(folder);
            c.executeScript("CREATE TABLE Bravik.tbVisit (N INTEGER PRIMARY KEY, Body TEXT);"
                            "CREATE TABLE Bravik.tbTotal (Total INTEGER);"
                            "INSERT INTO Bravik.tbTotal VALUES (0);"
                            "CREATE TABLE Patient_Data.tbCharge (N INTEGER PRIMARY KEY, Body TEXT);"
                            "CREATE TABLE Patient_Data.tbTotal (Total INTEGER);"
                            "INSERT INTO Patient_Data.tbTotal VALUES (0);");
        }

        // The steps of one commit: the kills fall at each of them in turn
        // (the window where one file is final and the other not may be a
        // single step wide), then at the first steps of the next commit.
        const KilledChild::Outcome counted = KilledChild::run({"writer", folder, "1", "0"});
        const int steps = counted.exitCode;
        QVERIFY2(steps > 5 && steps < 120, qPrintable(QString("%1 steps: %2").arg(steps).arg(counted.errors)));

        int next = 2;
        int keptInFlight = 0, lostInFlight = 0, superJournalsLeft = 0;
        for (int stopAt = 1; stopAt <= steps + 3; ++stopAt) {
            const KilledChild::Outcome out = KilledChild::run({"writer", folder, QString::number(next), QString::number(stopAt)});
            QVERIFY2(out.stopped, qPrintable(QString("step %1: the writer ended on its own (%2): %3")
                                                 .arg(stopAt).arg(out.exitCode).arg(out.errors)));
            std::set<int> committed;
            for (const QString& line : out.lines)
                committed.insert(line.toInt());
            const int inFlight = committed.empty() ? next : *committed.rbegin() + 1;
            QCOMPARE(openToOthers(folder), QStringList());
            if (!QDir(folder).entryList({"*-mj*"}, QDir::Files | QDir::Hidden).isEmpty())
                ++superJournalsLeft;

            SqliteConnection c(folder);
            QCOMPARE(QDir(folder).entryList({"*-mj*", "*-journal"}, QDir::Files | QDir::Hidden), QStringList());
            for (const QString& db : SqliteConnection::databaseNames())
                QCOMPARE(c.execute(QString("PRAGMA %1.integrity_check").arg(db)).text(0), QString("ok"));
            const std::set<int> visits = numbers(c, "Bravik..tbVisit");
            const std::set<int> charges = numbers(c, "Patient_Data..tbCharge");
            // All or nothing in both databases, and nothing committed is lost.
            QVERIFY2(visits == charges, qPrintable(QString("step %1: Bravik holds %2 rows, Patient_Data %3")
                                                       .arg(stopAt).arg(visits.size()).arg(charges.size())));
            for (int n : committed)
                QVERIFY2(visits.count(n), qPrintable(QString("step %1: committed transaction %2 lost").arg(stopAt).arg(n)));
            QVERIFY(visits.empty() || *visits.rbegin() <= inFlight);
            qlonglong sum = 0;
            for (int n : visits)
                sum += n;
            QCOMPARE(c.execute("SELECT Total FROM Bravik..tbTotal").value(0).toLongLong(), sum);
            QCOMPARE(c.execute("SELECT Total FROM Patient_Data..tbTotal").value(0).toLongLong(), sum);

            if (visits.count(inFlight))
                ++keptInFlight;
            else
                ++lostInFlight;
            next = inFlight + 1;
        }
        // The kills fell both before and after the point where the commit
        // becomes final, so both outcomes were seen.
        QVERIFY2(keptInFlight > 0 && lostInFlight > 0,
                 qPrintable(QString("kept %1, lost %2").arg(keptInFlight).arg(lostInFlight)));
        // and some kills left a super-journal to be cleared away
        QVERIFY(superJournalsLeft > 0);
    }
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv)) {
        // --child writer <folder> <first> <stopAt>
        try {
            if (argc == 6 && QByteArray(argv[2]) == "writer")
                return writer(QString::fromLocal8Bit(argv[3]), QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
        } catch (const std::exception& e) {
            fprintf(stderr, "%s\n", e.what());
            return 3;
        }
        return 2;
    }
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crashsafety.moc"
