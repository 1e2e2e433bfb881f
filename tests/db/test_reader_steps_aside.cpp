#include "platform/db/DbError.h"
#include "platform/db/PendingCount.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "tests/support/OtherProgram.h"
#include "tests/support/ScratchDb.h"
#include <QFile>
#include <QScopeGuard>
#include <QThread>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A read that goes on until the test's save has been made: fn_Going() is
// true until then, and counts its calls (a call means the read holds its
// read lock).
std::atomic<bool> g_saved{false};
std::atomic<int> g_goingCalls{0};
std::atomic<int> g_procRuns{0};
// The save has returned; it did so while a stopped read was still in its call.
std::atomic<bool> g_saveReturned{false};
std::atomic<bool> g_returnedBeforeTheReadLeft{false};

const QString kLongRead = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE fn_Going())"
    " SELECT (SELECT COUNT(*) FROM Bravik..tbRow) + 0 * (SELECT COUNT(*) FROM n)");

// A read of a fixed length that asks for a save early each time it runs
// (g_saveAsked) and goes on once the save has begun (g_saveBegun), as a
// program that saves often does.
std::atomic<int> g_saveAsked{0};
std::atomic<int> g_saveBegun{0};
const QString kAskingRead = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE fn_Step(i))"
    " SELECT (SELECT COUNT(*) FROM Bravik..tbRow) + 0 * (SELECT COUNT(*) FROM n)");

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

} // namespace

// A worker's read beside the program's connection steps aside for the
// program's saves: the save commits at once (it waits for nobody: busy
// timeout 0), and the read is run again from its start after it, so that it
// gives what the save left. A read dropped meanwhile stops for good.
class TestReaderStepsAside : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;

    // Makes the save of `kind` on the program's connection; "" or its failure.
    QString save(const QString& kind)
    {
        try {
            if (kind == QLatin1String("change")) {
                c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('4', 'REYES')"));
            } else if (kind == QLatin1String("procedure")) {
                c->callProc(QStringLiteral("Bravik..Test_AddRow"), {QStringLiteral("4")});
            } else {
                c->beginTrans();
                c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('4', 'REYES')"));
                c->commitTrans();
            }
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // A read that, once stopped, takes its time to leave its call (as
        // one unwinding and freeing a long list does): up to 1.5 s, or
        // until the save has returned.
        ProcedureRegistry::instance().add(QStringLiteral("Bravik..Test_SlowLeave"), ProcArgs::exactly(0), [](Connection& conn, const QVariantList&) {
            try {
                return ProcResult{{conn.execute(kLongRead)}, {}};
            } catch (const DbError&) {
                for (int i = 0; i < 1500 && !g_saveReturned.load(); ++i)
                    QThread::msleep(1);
                g_returnedBeforeTheReadLeft = g_saveReturned.load();
                throw;
            }
        });
        auto& reg = ProcedureRegistry::instance();
        reg.add(QStringLiteral("Bravik..Test_AddRow"), ProcArgs::exactly(1), [](Connection& conn, const QVariantList& a) {
            conn.execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES (?, 'REYES')"), a);
            return ProcResult{};
        });
        // Two reads in one call: the long one, then a plain count.
        reg.add(QStringLiteral("Bravik..Test_TwoReads"), ProcArgs::exactly(0), [](Connection& conn, const QVariantList&) {
            ++g_procRuns;
            ProcResult r;
            r.outputs << conn.execute(kLongRead).value(0) << conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0);
            return r;
        });
    }

    void init()
    {
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
        g_saved = false;
        g_goingCalls = 0;
        g_procRuns = 0;
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) COLLATE MSSQL PRIMARY KEY, Name VARCHAR(20));"
                                        "INSERT INTO Bravik.tbRow VALUES ('1', 'SANTOS'), ('2', 'CRUZ'), ('3', 'REYES');"));
        c->addSetup([](SqliteConnection& conn) {
            conn.createFunction(QStringLiteral("fn_Going"), 0, [](const QVariantList&) {
                ++g_goingCalls;
                return QVariant(!g_saved.load());
            });
        });
        c->setBusyTimeout(0);
    }
    void cleanup()
    {
        g_saved = true;   // a read left running ends
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
        c.reset();
    }

    void aSaveGoesThroughAndTheReadIsReadAgain_data()
    {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("saveKind");
        for (const char* reader : {"count", "procedure call"})
            for (const char* kind : {"change", "procedure", "caller's transaction"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(reader), QLatin1String(kind))))
                    << QString::fromLatin1(reader) << QString::fromLatin1(kind);
    }

    // The read holds its read lock when the save comes; the save commits
    // without waiting, and the read, run again whole after it, counts the
    // saved row. A procedure on the reader runs again from its start: both
    // its reads see the row.
    void aSaveGoesThroughAndTheReadIsReadAgain()
    {
        QFETCH(QString, reader);
        QFETCH(QString, saveKind);
        std::shared_ptr<PendingCount> count;
        std::thread procThread;
        ProcResult procResult;
        QString procFailure;
        const auto joinAtEnd = qScopeGuard([&] {
            g_saved = true;
            if (procThread.joinable())
                procThread.join();
        });
        if (reader == QLatin1String("count")) {
            count = PendingCount::start(*c, kLongRead, {});
            QVERIFY(count);
        } else {
            std::shared_ptr<const ReaderSource> source = c->readerBeside();
            QVERIFY(source);
            procThread = std::thread([&, source] {
                try {
                    procResult = source->open()->callProc(QStringLiteral("Bravik..Test_TwoReads"));
                } catch (const DbError& e) {
                    procFailure = e.message();
                }
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(g_goingCalls > 0, 30000);

        const QString failure = save(saveKind);
        g_saved = true;
        QCOMPARE(failure, QString());
        QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), 4);

        if (count) {
            QVERIFY(count->wait(30000));
            QCOMPARE(count->failure(), QString());
            QCOMPARE(count->found(), qint64(4));
        } else {
            procThread.join();
            QCOMPARE(procFailure, QString());
            // Run again whole at least once; the thread's scheduling may
            // make it look at a commit's end once more.
            QVERIFY2(g_procRuns.load() >= 2, qPrintable(QString::number(g_procRuns.load())));
            QCOMPARE(procResult.outputs, (QVariantList{4, 4}));
        }
    }

    // A count dropped while it waits for a save to end stops for good: its
    // worker ends while the save is still under way, and it is not read again.
    void aDropWhileWaitingStopsForGood()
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
                c->execute(QStringLiteral("INSERT INTO Bravik..tbRow SELECT '4', 'HELD' WHERE fn_Hold() = 1"));
            } catch (const DbError& e) {
                failure = e.message();
            }
        });
        {
            std::unique_lock<std::mutex> lock(m);
            QVERIFY(changed.wait_for(lock, std::chrono::seconds(30), [&] { return holding; }));
        }
        const int callsBeforeDrop = g_goingCalls;
        count.reset();
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
        release();
        saving.join();
        QCOMPARE(failure, QString());
        QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toInt(), 4);
        // Not read again once dropped, and not while the save was under way.
        QCOMPARE(g_goingCalls.load(), callsBeforeDrop);
    }

    // A save waits for this program's readers only until they have let go
    // of their read locks, not until they have left their calls: it returns
    // while the stopped read is still on its way out.
    void aSaveWaitsOnlyUntilTheReadersLetGo()
    {
        g_saveReturned = false;
        g_returnedBeforeTheReadLeft = false;
        std::shared_ptr<const ReaderSource> source = c->readerBeside();
        QVERIFY(source);
        QString readFailure;
        std::thread reading([&, source] {
            try {
                source->open()->callProc(QStringLiteral("Bravik..Test_SlowLeave"));
            } catch (const DbError& e) {
                readFailure = e.message();
            }
        });
        const auto joinAtEnd = qScopeGuard([&] {
            g_saved = true;
            g_saveReturned = true;
            if (reading.joinable())
                reading.join();
        });
        QTRY_VERIFY_WITH_TIMEOUT(g_goingCalls > 0, 30000);
        QCOMPARE(save(QStringLiteral("change")), QString());
        g_saveReturned = true;
        g_saved = true;
        reading.join();
        QVERIFY(g_returnedBeforeTheReadLeft.load());
        QCOMPARE(readFailure, QString());
    }

    // A reader in another program steps aside for this program's save as
    // this program's own readers do: the save goes through while that read
    // cannot end before it (it reads until the test has saved), and the
    // read, run again after it, counts the saved row.
    void aReaderOfAnotherProgramStepsAside()
    {
        const QString flag = dir.filePath(QStringLiteral("saved%1").arg(QRandomGenerator::global()->generate()));
        OtherProgram other({QStringLiteral("reader"), c->folder(), flag});
        QCOMPARE(other.nextLine(), QStringLiteral("reading"));
        c->setBusyTimeout(10000);
        const QString failure = save(QStringLiteral("procedure"));
        QFile(flag).open(QIODevice::WriteOnly);
        QCOMPARE(failure, QString());
        QCOMPARE(other.nextLine(), QStringLiteral("count 4"));
        QCOMPARE(other.finish(), 0);
    }

    // A read beside the window ends however often saves come: one that a
    // save sends back to its start early in each run reads again a bounded
    // number of times, then keeps its place and ends (the save then waits for it). Its count is the rows of one
    // moment: those before the save that waited for it.
    void aReadEndsHoweverOftenSavesCome()
    {
        // Ended by cleanup (g_saved) if it never ends.
        c->addSetup([](SqliteConnection& conn) {
            conn.createFunction(QStringLiteral("fn_Step"), 1, [](const QVariantList& a) {
                const int i = a[0].toInt();
                if (i == 3000) {
                    const int asked = ++g_saveAsked;
                    while (g_saveBegun.load() < asked && !g_saved.load())
                        QThread::msleep(1);
                }
                return QVariant(i < 200000 && !g_saved.load());
            });
        });
        g_saveAsked = 0;
        g_saveBegun = 0;
        c->setBusyTimeout(30000);
        auto count = PendingCount::start(*c, kAskingRead, {});
        QVERIFY(count);
        int saves = 0, answered = 0;
        while (!count->isDone() && saves < 20) {
            if (g_saveAsked.load() > answered) {
                answered = g_saveAsked.load();
                g_saveBegun = answered;
                c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES (?, 'REYES')"), {QString::number(10 + saves)});
                ++saves;
            } else {
                count->wait(2);
            }
        }
        QVERIFY2(count->wait(30000), qPrintable(QStringLiteral("still counting after %1 saves").arg(saves)));
        QCOMPARE(count->failure(), QString());
        QVERIFY2(saves <= SqliteConnection::kReadAgainAtMost + 1, qPrintable(QString::number(saves)));
        const qint64 rows = c->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).value(0).toLongLong();
        QVERIFY2(count->found() == rows || count->found() == rows - 1,
                 qPrintable(QStringLiteral("%1 of %2").arg(count->found()).arg(rows)));
    }
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv) && argc == 5 && QByteArray(argv[2]) == "reader")
        return readerChild(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    QCoreApplication app(argc, argv);
    TestReaderStepsAside test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_reader_steps_aside.moc"
