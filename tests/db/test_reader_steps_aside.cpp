#include "platform/db/DbError.h"
#include "platform/db/PendingCount.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SaveWaits.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ScratchDb.h"
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A read that goes on until the test's save has been made: fn_Going() is
// true until then, and counts its calls (a call means the read holds its
// read lock).
std::atomic<bool> g_saved{false};
std::atomic<int> g_goingCalls{0};

const QString kLongRead = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE fn_Going())"
    " SELECT (SELECT COUNT(*) FROM Bravik..tbRow) + 0 * (SELECT COUNT(*) FROM n)");

// Stops in the middle of a read, at rows of chosen codes (fn_Pause(Code)),
// until the test lets it go on: the test saves meanwhile.
struct Pauses {
    std::mutex mutex;
    std::condition_variable changed;
    QStringList at;
    int reached = 0;   // pauses reached, over all runs of the read
    int passed = 0;    // pauses the test has let go
    int runs = 0;      // times the read reached its first pause

    void reset(const QStringList& codes)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        at = codes;
        reached = passed = runs = 0;
    }
    void pass(const QString& code)
    {
        std::unique_lock<std::mutex> lock(mutex);
        const qsizetype i = at.indexOf(code);
        if (i < 0)
            return;
        if (i == 0)
            ++runs;
        const int mine = ++reached;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return passed >= mine || g_saved.load(); });
    }
    bool waitReached(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return reached >= n; });
    }
    void letGo()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ++passed;
        changed.notify_all();
    }
    void letAllGo()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        passed = 1 << 20;
        changed.notify_all();
    }
} g_pauses;

// Rows that fill many pages of Bravik.db and a few of Patient_Data.db, so
// that a read stopped in the middle reads most of them afterwards.
constexpr int kRows = 3000;

QString code(int i)
{
    return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
}

// The other program: a reader of `folder` that counts through kLongRead
// until the file `flag` exists, says "reading" at its first step, then its
// count.
int readerChild(const QString& folder, const QString& flag)
{
    try {
        auto reader = SqliteConnection::openReader({folder, {}, {}});
        bool said = false;
        reader->createFunction(QStringLiteral("fn_Going"), 0, [&](const QVariantList&) {
            if (!said) {
                said = true;
                KilledChild::tell(QStringLiteral("reading"));
            }
            return QVariant(!QFile::exists(flag));
        });
        KilledChild::tell(QStringLiteral("count %1").arg(reader->execute(kLongRead).value(0).toInt()));
        return 0;
    } catch (const DbError& e) {
        KilledChild::tell(QStringLiteral("failed: %1").arg(e.message()));
        return 1;
    }
}

// The other program: saves one row of Bravik..tbRow, waiting at most
// `timeout` ms for the locks, and says how it went. With "hold", it holds
// the write lock instead until the file `flag` exists.
int saverChild(const QString& folder, const QString& what, const QString& arg)
{
    try {
        SqliteConnection conn(folder);
        if (what == QLatin1String("hold")) {
            conn.beginTrans();
            conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('OTHER', 'HELD')"));
            KilledChild::tell(QStringLiteral("holding"));
            while (!QFile::exists(arg))
                QThread::msleep(5);
            conn.rollbackTrans();
            return 0;
        }
        conn.setBusyTimeout(arg.toInt());
        KilledChild::tell(QStringLiteral("saving"));
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('OTHER', 'OTHER')"));
        KilledChild::tell(QStringLiteral("committed"));
        return 0;
    } catch (const DbError& e) {
        KilledChild::tell(QStringLiteral("failed: %1").arg(e.message()));
        return 1;
    }
}

// Whether a process holds the pending lock of `file` (looked at through a
// descriptor of the test's own, only while this program holds no lock of
// the process on the file: closing it lets go of those).
bool pendingLocked(const QString& file)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;
    lock.l_len = 1;
    const bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

// The program's wait handler for the test: counts its calls.
struct CountingHandler : SaveWaits::Handler {
    std::atomic<int> calls{0};
    void waiting(std::chrono::milliseconds) override { ++calls; }
    void ended() override {}
};

} // namespace

// A worker's read beside the program's connection reads the database as it
// was when the read began, while the program's saves go through beside it
// without waiting; another program's save still waits for the read, which
// steps aside for it and is read again after it.
class TestReaderStepsAside : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;

    // The rows of Bravik..tbRow, "code name" each, in code order.
    static QStringList rowsOf(const Recordset& rs)
    {
        QStringList rows;
        for (int i = 0; i < rs.recordCount(); ++i)
            rows << rs.cell(i, 0).toString() + QLatin1Char(' ') + rs.cell(i, 1).toString();
        return rows;
    }
    QStringList rowsNow() { return rowsOf(c->execute(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow ORDER BY Code"))); }
    int otherRowsNow() { return c->execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbOther")).value(0).toInt(); }

    // The program's saves of the three kinds, each changing rows the read
    // covers, in both files; "" or the first failure.
    QString saveEachKind(int round)
    {
        const QString tag = QStringLiteral("SAVED%1").arg(round);
        try {
            c->execute(QStringLiteral("UPDATE Bravik..tbRow SET Name = ?"), {tag});
            c->callProc(QStringLiteral("Bravik..Test_AddRow"), {QStringLiteral("A%1").arg(round)});
            c->beginTrans();
            c->execute(QStringLiteral("DELETE FROM Bravik..tbRow WHERE Code > ?"), {code(kRows - 100 * (round + 1))});
            c->execute(QStringLiteral("INSERT INTO Bravik..tbRow SELECT 'N' || Code, ? || Name FROM Bravik..tbRow"), {tag});
            c->execute(QStringLiteral("INSERT INTO Patient_Data..tbOther VALUES (?)"), {tag});
            c->commitTrans();
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        auto& reg = ProcedureRegistry::instance();
        reg.add(QStringLiteral("Bravik..Test_AddRow"), ProcArgs::exactly(1), [](Connection& conn, const QVariantList& a) {
            conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES (?, 'ADDED')"), a);
            return ProcResult{};
        });
        // Two reads in one call, of two files: the rows, then the other file's count.
        reg.add(QStringLiteral("Bravik..Test_TwoReads"), ProcArgs::exactly(0), [](Connection& conn, const QVariantList&) {
            ProcResult r;
            r.sets << conn.execute(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow WHERE fn_Pause(Code) ORDER BY Code"));
            r.outputs << conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbOther")).value(0);
            return r;
        });
    }

    void init()
    {
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
        g_saved = false;
        g_goingCalls = 0;
        g_pauses.reset({});
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral(
            "CREATE TABLE Bravik.tbRow (Code VARCHAR(10) COLLATE MSSQL PRIMARY KEY, Name VARCHAR(200));"
            "CREATE TABLE Patient_Data.tbOther (Name VARCHAR(200));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            " INSERT INTO Bravik.tbRow SELECT substr('000' || i, -4), 'FIRST ' || hex(randomblob(40)) FROM n;"
            "INSERT INTO Patient_Data.tbOther VALUES ('FIRST');"));
        c->addSetup([](SqliteConnection& conn) {
            conn.createFunction(QStringLiteral("fn_Going"), 0, [](const QVariantList&) {
                ++g_goingCalls;
                return QVariant(!g_saved.load());
            });
            conn.createFunction(QStringLiteral("fn_Pause"), 1, [](const QVariantList& a) {
                g_pauses.pass(a[0].toString());
                return QVariant(1);
            });
        });
        c->setBusyTimeout(0);
    }
    void cleanup()
    {
        g_saved = true;   // a read left running ends
        g_pauses.letAllGo();
        SaveWaits::setHandler(nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
        c.reset();
    }

    void aReadSeesItsStartWhileTheProgramSaves_data()
    {
        QTest::addColumn<QString>("read");
        QTest::newRow("list") << "list";
        QTest::newRow("count") << "count";
        QTest::newRow("procedure of two files") << "procedure";
    }

    // A read stopped three times in its middle while the program saves
    // each time (a change, a procedure, a caller's transaction; rows the
    // read covers, in two files). The saves go through at once (they may
    // not wait at all); the read runs once,
    // to its end, and gives exactly the rows of its start. The reader's
    // next read sees the saved rows.
    void aReadSeesItsStartWhileTheProgramSaves()
    {
        QFETCH(QString, read);
        const QStringList before = rowsNow();
        const int otherBefore = otherRowsNow();
        g_pauses.reset({code(1), code(1000), code(2000)});
        std::shared_ptr<const ReaderSource> source = c->readerBeside();
        QVERIFY(source);
        std::unique_ptr<SqliteConnection> reader = source->open();
        QStringList got;
        int gotCount = -1, gotOther = -1;
        QString readFailure;
        std::thread reading([&] {
            try {
                if (read == QLatin1String("list")) {
                    got = rowsOf(reader->execute(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow WHERE fn_Pause(Code) ORDER BY Code")));
                } else if (read == QLatin1String("count")) {
                    gotCount = reader->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow WHERE fn_Pause(Code)")).value(0).toInt();
                } else {
                    const ProcResult r = reader->callProc(QStringLiteral("Bravik..Test_TwoReads"));
                    got = rowsOf(r.sets.value(0));
                    gotOther = r.outputs.value(0).toInt();
                }
            } catch (const DbError& e) {
                readFailure = e.message();
            }
        });
        const auto joinAtEnd = qScopeGuard([&] {
            g_pauses.letAllGo();
            if (reading.joinable())
                reading.join();
        });
        for (int round = 0; round < 3; ++round) {
            QVERIFY(g_pauses.waitReached(round + 1));
            QCOMPARE(saveEachKind(round), QString());
            g_pauses.letGo();
        }
        reading.join();
        QCOMPARE(readFailure, QString());
        QCOMPARE(g_pauses.runs, 1);
        if (read == QLatin1String("count")) {
            QCOMPARE(gotCount, before.size());
        } else {
            QCOMPARE(got.size(), before.size());
            QCOMPARE(got, before);
        }
        if (read == QLatin1String("procedure"))
            QCOMPARE(gotOther, otherBefore);
        // The saves are there, for the program and for the reader's next read.
        const QStringList after = rowsNow();
        QVERIFY(after != before);
        QCOMPARE(otherRowsNow(), otherBefore + 3);
        g_pauses.reset({});
        QCOMPARE(rowsOf(reader->execute(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow ORDER BY Code"))), after);
        QCOMPARE(reader->execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbOther")).value(0).toInt(), otherBefore + 3);
    }

    // Readers on three threads read again and again, each in one statement,
    // a total kept in two files while the program moves amounts between the
    // files, one save after another (each a transaction that writes both).
    // Every save goes through at once, and every read gives the total: no
    // read sees a save in one file and not in the other.
    void readersNeverSeeHalfASave()
    {
        c->executeScript(QStringLiteral(
            "CREATE TABLE Bravik.tbKeptA (Id INTEGER PRIMARY KEY, N INTEGER, Pad TEXT);"
            "CREATE TABLE Patient_Data.tbKeptB (Id INTEGER PRIMARY KEY, N INTEGER, Pad TEXT);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000)"
            " INSERT INTO Bravik.tbKeptA SELECT i, 10, hex(randomblob(30)) FROM n;"
            "INSERT INTO Patient_Data.tbKeptB SELECT Id, 10, Pad FROM Bravik.tbKeptA;"));
        const QString total = QStringLiteral("SELECT (SELECT SUM(N) FROM Bravik..tbKeptA) + (SELECT SUM(N) FROM Patient_Data..tbKeptB)");
        std::shared_ptr<const ReaderSource> source = c->readerBeside();
        QVERIFY(source);
        std::atomic<bool> saving{true};
        std::atomic<int> reads{0};
        std::mutex m;
        QStringList wrong;
        std::vector<std::thread> readers;
        for (int t = 0; t < 3; ++t)
            readers.emplace_back([&, source] {
                try {
                    auto reader = source->open();
                    while (saving.load() || reads.load() < 3) {
                        const int got = reader->execute(total).value(0).toInt();
                        ++reads;
                        if (got != 800000) {
                            const std::lock_guard<std::mutex> lock(m);
                            wrong << QString::number(got);
                        }
                    }
                } catch (const DbError& e) {
                    const std::lock_guard<std::mutex> lock(m);
                    wrong << e.message();
                }
            });
        const auto joinAtEnd = qScopeGuard([&] {
            saving = false;
            for (auto& r : readers)
                r.join();
        });
        QVERIFY(QTest::qWaitFor([&] { return reads.load() > 0; }, 30000));
        for (int i = 0; i < 30; ++i) {
            try {
                c->beginTrans();
                c->execute(QStringLiteral("UPDATE Bravik..tbKeptA SET N = N - 1 WHERE Id % 7 = ?"), {i % 7});
                c->execute(QStringLiteral("UPDATE Patient_Data..tbKeptB SET N = N + 1 WHERE Id % 7 = ?"), {i % 7});
                c->commitTrans();
            } catch (const DbError& e) {
                QFAIL(qPrintable(QStringLiteral("save %1: %2").arg(i).arg(e.message())));
            }
        }
        saving = false;
        for (auto& r : readers)
            r.join();
        readers.clear();
        QCOMPARE(wrong, QStringList());
        QCOMPARE(c->execute(total).value(0).toInt(), 800000);
    }

    // A count dropped while a save is under way stops for good: its worker
    // ends while the save is still under way, and it is not read again.
    void aDropWhileSavingStopsForGood()
    {
        std::mutex m;
        std::condition_variable changed;
        bool holding = false, released = false;
        // The save's statement is held in its middle, before it commits.
        c->createFunction(QStringLiteral("fn_Hold"), 0, [&](const QVariantList&) {
            std::unique_lock<std::mutex> lock(m);
            holding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            return QVariant(1);
        });
        auto count = PendingCount::start(*c, kLongRead, {});
        QTRY_VERIFY_WITH_TIMEOUT(g_goingCalls > 0, 30000);
        QString failure;
        std::thread saving;
        const auto release = [&] {
            const std::lock_guard<std::mutex> lock(m);
            released = true;
            changed.notify_all();
        };
        const auto joinAtEnd = qScopeGuard([&] {
            release();
            if (saving.joinable())
                saving.join();
        });
        saving = std::thread([&] {
            try {
                c->execute(QStringLiteral("INSERT INTO Bravik..tbRow SELECT 'HELD', 'HELD' WHERE fn_Hold() = 1"));
            } catch (const DbError& e) {
                failure = e.message();
            }
        });
        {
            std::unique_lock<std::mutex> lock(m);
            QVERIFY(changed.wait_for(lock, std::chrono::seconds(30), [&] { return holding; }));
        }
        count.reset();
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
        const int callsAfterDrop = g_goingCalls;
        release();
        saving.join();
        QCOMPARE(failure, QString());
        QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), kRows + 1);
        QCOMPARE(g_goingCalls.load(), callsAfterDrop);
    }

    // A reader in another program steps aside for this program's save as
    // for any other program's: the save goes through while that read
    // cannot end before it (it reads until the test has saved), and the
    // read, run again after it, counts the saved row.
    void aReaderOfAnotherProgramStepsAside()
    {
        const QString flag = dir.filePath(QStringLiteral("saved%1").arg(QRandomGenerator::global()->generate()));
        OtherProgram other({QStringLiteral("reader"), c->folder(), flag});
        QCOMPARE(other.nextLine(), QStringLiteral("reading"));
        c->setBusyTimeout(10000);
        QString failure;
        try {
            c->callProc(QStringLiteral("Bravik..Test_AddRow"), {QStringLiteral("A")});
        } catch (const DbError& e) {
            failure = e.message();
        }
        QFile(flag).open(QIODevice::WriteOnly);
        QCOMPARE(failure, QString());
        QCOMPARE(other.nextLine(), QStringLiteral("count %1").arg(kRows + 1));
        QCOMPARE(other.finish(), 0);
    }

    void anotherProgramsSaveWaitsForARead_data()
    {
        QTest::addColumn<int>("timeout");
        QTest::newRow("it waits no time: refused") << 0;
        QTest::newRow("it waits: the read steps aside") << 20000;
    }

    // While a reader of this program is in the middle of its read, another
    // program cannot commit: one that does not wait is refused, with the
    // words for another workstation (this program is one to it), and the
    // read gives the rows of its start; one that waits commits once the
    // read has stepped aside, and the read, run again, gives its row. Never
    // a mix.
    void anotherProgramsSaveWaitsForARead()
    {
        QFETCH(int, timeout);
        const QStringList before = rowsNow();
        g_pauses.reset({code(1)});
        auto reader = c->readerBeside()->open();
        QStringList got;
        QString readFailure;
        std::thread reading([&] {
            try {
                got = rowsOf(reader->execute(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow WHERE fn_Pause(Code) ORDER BY Code")));
            } catch (const DbError& e) {
                readFailure = e.message();
            }
        });
        const auto joinAtEnd = qScopeGuard([&] {
            g_pauses.letAllGo();
            if (reading.joinable())
                reading.join();
        });
        QVERIFY(g_pauses.waitReached(1));
        OtherProgram other({QStringLiteral("saver"), c->folder(), QStringLiteral("save"), QString::number(timeout)});
        QCOMPARE(other.nextLine(), QStringLiteral("saving"));
        if (timeout == 0) {
            QCOMPARE(other.nextLine(), QStringLiteral("failed: Another workstation is saving to the database just now. "
                                                      "Please try again in a moment."));
            QCOMPARE(other.finish(), 1);
            g_pauses.letAllGo();
            reading.join();
            QCOMPARE(readFailure, QString());
            QCOMPARE(g_pauses.runs, 1);
            QCOMPARE(got, before);
            QCOMPARE(rowsNow(), before);
            return;
        }
        // The other program waits for the read to let go.
        const QString file = QDir(c->folder()).filePath(QStringLiteral("Bravik.db"));
        QVERIFY(QTest::qWaitFor([&] { return pendingLocked(file); }, 30000));
        g_pauses.letAllGo();
        QCOMPARE(other.nextLine(), QStringLiteral("committed"));
        QCOMPARE(other.finish(), 0);
        reading.join();
        QCOMPARE(readFailure, QString());
        QVERIFY2(g_pauses.runs >= 2, qPrintable(QString::number(g_pauses.runs)));
        QCOMPARE(got, rowsNow());
        QCOMPARE(got.size(), before.size() + 1);
    }

    void closingInAnyOrderKeepsAndFreesTheLocks_data()
    {
        QTest::addColumn<bool>("readerFirst");
        QTest::newRow("the reader closes first") << true;
        QTest::newRow("the program's connection closes first") << false;
    }

    // A reader closed while the program's transaction holds its write lock
    // takes none of the program's locks with it: another program still
    // cannot save. Once both are closed, in either order, no lock is left:
    // another program saves at once.
    void closingInAnyOrderKeepsAndFreesTheLocks()
    {
        QFETCH(bool, readerFirst);
        const QString folder = c->folder();
        auto reader = c->readerBeside()->open();
        QCOMPARE(reader->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), kRows);
        c->beginTrans();
        c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('MINE', 'MINE')"));
        if (readerFirst)
            reader.reset();
        else
            QCOMPARE(reader->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), kRows);
        {
            OtherProgram other({QStringLiteral("saver"), folder, QStringLiteral("save"), QStringLiteral("0")});
            QCOMPARE(other.nextLine(), QStringLiteral("saving"));
            QVERIFY2(other.nextLine().startsWith(QStringLiteral("failed: Another workstation")), "another program saved inside the program's transaction");
        }
        c->commitTrans();
        c.reset();
        reader.reset();
        OtherProgram other({QStringLiteral("saver"), folder, QStringLiteral("save"), QStringLiteral("0")});
        QCOMPARE(other.nextLine(), QStringLiteral("saving"));
        QCOMPARE(other.nextLine(), QStringLiteral("committed"));
        QCOMPARE(other.finish(), 0);
        c = std::make_unique<SqliteConnection>(folder);
        QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), kRows + 2);
    }

    void aLockWaitNamesWhatHeldIt_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another program holds the write lock")
            << "other program" << "Another workstation is saving to the database just now. Please try again in a moment.";
        QTest::newRow("the program's own commit holds a reader back")
            << "own commit" << "Velmora is still saving to the database just now. Please try again in a moment.";
    }

    // A wait that runs out names what it waited for: another workstation
    // only when another program held the lock, and then the program's wait
    // handler (the note) has run meanwhile.
    void aLockWaitNamesWhatHeldIt()
    {
        QFETCH(QString, holder);
        QFETCH(QString, expected);
        CountingHandler handler;
        SaveWaits::setHandler(&handler);
        QString failure;
        if (holder == QLatin1String("other program")) {
            const QString flag = dir.filePath(QStringLiteral("done%1").arg(QRandomGenerator::global()->generate()));
            OtherProgram other({QStringLiteral("saver"), c->folder(), QStringLiteral("hold"), flag});
            QCOMPARE(other.nextLine(), QStringLiteral("holding"));
            c->setBusyTimeout(200);
            try {
                c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('MINE', 'MINE')"));
            } catch (const DbError& e) {
                failure = e.message();
            }
            QFile(flag).open(QIODevice::WriteOnly);
            QCOMPARE(other.finish(), 0);
            QVERIFY(handler.calls.load() > 0);
        } else {
            // The program's transaction holds Bravik.db for itself (its
            // changes outgrow its cache) while a reader beside it begins a
            // read: the read waits for the commit longer than it may.
            auto reader = c->readerBeside()->open();
            reader->setBusyTimeout(200);
            c->executeScript(QStringLiteral("PRAGMA Bravik.cache_size = 5;"));
            c->beginTrans();
            c->execute(QStringLiteral("UPDATE Bravik..tbRow SET Name = Name || hex(randomblob(100))"));
            try {
                reader->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"));
            } catch (const DbError& e) {
                failure = e.message();
            }
            c->rollbackTrans();
        }
        QCOMPARE(failure, expected);
    }
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv) && argc == 5 && QByteArray(argv[2]) == "reader")
        return readerChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (KilledChild::isChild(argc, argv) && argc == 6 && QByteArray(argv[2]) == "saver")
        return saverChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
    QCoreApplication app(argc, argv);
    TestReaderStepsAside test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_reader_steps_aside.moc"
