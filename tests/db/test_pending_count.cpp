#include "platform/db/DbError.h"
#include "platform/db/PendingCount.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "tests/support/ScratchDb.h"
#include "tests/support/WorkersEnded.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <condition_variable>
#include <mutex>

// A count made apart from the list it counts: on a connection of its own to
// the same embedded database, ended with the number, the database's message,
// or (when dropped) stopped at once. Its connection never makes a database:
// a folder gone or emptied while the program runs fails the count with the
// start's words and stays as it is.
class TestPendingCount : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;

private slots:
    void init()
    {
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) COLLATE MSSQL PRIMARY KEY, Name VARCHAR(20) COLLATE MSSQL);"
                                        "INSERT INTO Bravik.tbRow VALUES ('1', 'santos'), ('2', 'SANTOS'), ('3', 'CRUZ');"));
    }
    void cleanup()
    {
        WorkerReading::setReaderOpenedHookForTests(nullptr);
        c.reset();
    }

    // The end of a count is told on the receiver's own thread, once, whether
    // it ended before or after the receiver asked; one that takes it back
    // is told nothing.
    void itsEndIsToldOnTheReceiversThread()
    {
        QObject receiver, other, quiet;
        const auto count = PendingCount::start(*c, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"), {});
        QList<QThread*> told;
        count->notifyWhenDone(&receiver, [&] { told << QThread::currentThread(); });
        count->notifyWhenDone(&quiet, [&] { told << nullptr; });
        count->stopNotifying(&quiet);
        QVERIFY(count->wait(30000));
        QTRY_COMPARE(told.size(), 1);
        QCOMPARE(told.first(), QThread::currentThread());
        count->notifyWhenDone(&other, [&] { told << QThread::currentThread(); });
        QTRY_COMPARE(told.size(), 2);
        QTest::qWait(50);
        QCOMPARE(told, (QList<QThread*>{QThread::currentThread(), QThread::currentThread()}));
        QCOMPARE(count->found(), qint64(3));
    }

    void aGoneFolderIsToldAndNothingIsMade_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");
        const QString named = QStringLiteral("FOLDER, named in SETTINGS,");
        QTest::newRow("moved away") << "move" << QStringLiteral("The database folder %1 is missing. Restore the folder from a "
                                                                 "backup, or correct the Folder setting.").arg(named);
        QTest::newRow("a file in its place")
            << "file" << QStringLiteral("The database folder %1 is a file, not a folder. Restore the folder from a backup, "
                                        "or correct the Folder setting.").arg(named);
        QTest::newRow("emptied") << "empty" << QStringLiteral("The database folder %1 holds none of Velmora's database files. "
                                                               "Restore them from a backup, or correct the Folder setting.").arg(named);
        QTest::newRow("one file gone") << "Password.db" << QStringLiteral("is incomplete: Password.db is missing.");
    }

    // The folder as a person may leave it while the program runs: the count
    // fails with what the start would say of that folder, and neither the
    // folder nor a file in it is made.
    void aGoneFolderIsToldAndNothingIsMade()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        c->setFolderNaming(QStringLiteral("FOLDER, named in SETTINGS,"), QStringLiteral("correct the Folder setting"));
        const QString folder = c->folder();
        QDir dir(folder);
        if (damage == QLatin1String("move") || damage == QLatin1String("file")) {
            QVERIFY(QDir().rename(folder, folder + QStringLiteral("-moved")));
            if (damage == QLatin1String("file")) {
                QFile f(folder);
                QVERIFY(f.open(QIODevice::WriteOnly));
            }
        } else {
            for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
                if (damage == QLatin1String("empty") || name == damage)
                    QVERIFY(dir.remove(name));
        }
        const QFileInfo before(folder);
        const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const auto count = PendingCount::start(*c, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow"), {});
        QVERIFY(count->wait(30000));
        QCOMPARE(count->found(), qint64(-1));
        if (expected.startsWith(QLatin1String("The database folder")))
            QCOMPARE(count->failure(), expected);
        else
            QVERIFY2(count->failure().contains(expected), qPrintable(count->failure()));

        const QFileInfo after(folder);
        QCOMPARE(after.exists(), before.exists());
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries);
    }


    // The count reads what is committed, with the program's own spellings,
    // collation and LIKE.
    void countsWhatIsCommitted()
    {
        const auto count = PendingCount::start(*c, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow WHERE Name LIKE ?"),
                                               {QStringLiteral("%ant%")});
        QVERIFY(count->wait(30000));
        QVERIFY(count->isDone());
        QCOMPARE(count->failure(), QString());
        QCOMPARE(count->found(), qint64(2));
    }


    // The worker's reader gets the program's own setups (its SQL functions,
    // its page cache): a count that calls one of the program's functions
    // counts as the program's connection would.
    void aReaderHasTheProgramsFunctions()
    {
        c->addSetup([](SqliteConnection& conn) {
            conn.createFunction(QStringLiteral("fn_Twice"), 1, [](const QVariantList& a) { return QVariant(a[0].toLongLong() * 2); });
            conn.execute(QStringLiteral("PRAGMA Bravik.cache_size = -4096"));
        });
        QCOMPARE(c->execute(QStringLiteral("SELECT fn_Twice(COUNT(*)) FROM Bravik..tbRow")).cell(0, 0).toLongLong(), 6);
        int readerCache = 0;
        WorkerReading::setReaderOpenedHookForTests([&](SqliteConnection& reader) {
            readerCache = reader.execute(QStringLiteral("PRAGMA Bravik.cache_size")).cell(0, 0).toInt();
        });
        const auto count = PendingCount::start(*c, QStringLiteral("SELECT fn_Twice(COUNT(*)) FROM Bravik..tbRow"), {});
        QVERIFY(count);
        QVERIFY(count->wait(30000));
        QCOMPARE(count->failure(), QString());
        QCOMPARE(count->found(), qint64(6));
        QCOMPARE(readerCache, -4096);
    }

    // No worker reads beside a transaction that wrote: it would not see the
    // rows only this connection sees. A transaction that only read lets it.
    void noWorkerReadsBesideAWrite()
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow");
        c->beginTrans();
        c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('4', 'REYES')"));
        QVERIFY(!c->readerBeside());
        QVERIFY(!PendingCount::start(*c, sql, {}));
        c->rollbackTrans();
        c->execute(QStringLiteral("BEGIN"));
        c->execute(sql);
        QVERIFY(c->readerBeside());
        c->execute(QStringLiteral("COMMIT"));
        const auto count = PendingCount::start(*c, sql, {});
        QVERIFY(count && count->wait(30000));
        QCOMPARE(count->found(), qint64(3));
    }
    // A failure is kept with the database's own message; no number is given.
    void aFailureKeepsTheDatabasesMessage()
    {
        const auto count = PendingCount::start(*c, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbNoSuchTable"), {});
        QVERIFY(count->wait(30000));
        QCOMPARE(count->found(), qint64(-1));
        QVERIFY2(count->failure().contains(QStringLiteral("tbNoSuchTable")), qPrintable(count->failure()));
    }

    // A count dropped while it reads stops its statement and lets go of its
    // read lock: a save made next does not wait for it (nor fail after the
    // busy wait). Without the stop, this count would read for minutes.
    void aDroppedCountLetsASaveThrough()
    {
        auto count = PendingCount::start(
            *c,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000000)"
                           " SELECT COUNT(*) FROM n, Bravik..tbRow"),
            {});
        // Let it open its connection and start reading.
        QTest::qWait(300);
        QVERIFY(!count->isDone());
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 1, 5000);   // the earlier counts' workers have ended
        count.reset();
        QElapsedTimer t;
        t.start();
        c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('4', 'REYES')"));
        QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).cell(0, 0).toInt(), 4);
        // Its worker ends (the program would wait for it at its end).
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 5000);
    }

    // A count dropped after its statement was prepared and before it began
    // (the moment an interrupt misses) still stops at its first steps: its worker ends although the statement would never end by
    // itself, and a save made next takes the write lock at once.
    void aCountDroppedBeforeItsStatementStops()
    {
        QVERIFY(workersEnded());   // the earlier counts' workers have ended
        std::mutex m;
        std::condition_variable changed;
        bool prepared = false, released = false;
        // The worker is held once its statement is prepared, before its first step.
        WorkerReading::setReaderOpenedHookForTests([&](SqliteConnection& worker) {
            worker.setStatementPreparedHookForTests([&] {
                std::unique_lock<std::mutex> lock(m);
                prepared = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            });
        });
        auto count = PendingCount::start(
            *c, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n, Bravik..tbRow"),
            {});
        {
            std::unique_lock<std::mutex> lock(m);
            QVERIFY(changed.wait_for(lock, std::chrono::seconds(30), [&] { return prepared; }));
        }
        count.reset();
        {
            const std::lock_guard<std::mutex> lock(m);
            released = true;
            changed.notify_all();
        }
        QVERIFY(workersEnded());
        WorkerReading::setReaderOpenedHookForTests(nullptr);
        c->setBusyTimeout(0);
        c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('4', 'REYES')"));
        QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow")).cell(0, 0).toInt(), 4);
    }
};

QTEST_MAIN(TestPendingCount)
#include "test_pending_count.moc"
