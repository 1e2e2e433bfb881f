#include "platform/db/DbError.h"
#include "platform/db/PendingCount.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

// A count made apart from the list it counts: on a connection of its own to
// the same embedded database, ended with the number, the database's message,
// or (when dropped) stopped at once.
class TestPendingCount : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;

private slots:
    void init()
    {
        c = std::make_unique<SqliteConnection>(dir.filePath(QStringLiteral("db%1").arg(QRandomGenerator::global()->generate())));
        c->executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) COLLATE MSSQL PRIMARY KEY, Name VARCHAR(20) COLLATE MSSQL);"
                                        "INSERT INTO Bravik.tbRow VALUES ('1', 'santos'), ('2', 'SANTOS'), ('3', 'CRUZ');"));
    }
    void cleanup() { c.reset(); }

    // The count reads what is committed, with the program's own spellings,
    // collation and LIKE.
    void countsWhatIsCommitted()
    {
        const auto count = PendingCount::start(c->folder(), QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRow WHERE Name LIKE ?"),
                                               {QStringLiteral("%ant%")});
        QVERIFY(count->wait(30000));
        QVERIFY(count->isDone());
        QCOMPARE(count->failure(), QString());
        QCOMPARE(count->found(), qint64(2));
    }

    // A failure is kept with the database's own message; no number is given.
    void aFailureKeepsTheDatabasesMessage()
    {
        const auto count = PendingCount::start(c->folder(), QStringLiteral("SELECT COUNT(*) FROM Bravik..tbNoSuchTable"), {});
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
            c->folder(),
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
};

QTEST_MAIN(TestPendingCount)
#include "test_pending_count.moc"
