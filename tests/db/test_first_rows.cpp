// The read of a long list in two steps (its first rows, then the whole
// list), and a list whose first rows cannot come early: it says so before it
// reads, and is read once, whole.
#include "platform/db/BesideCall.h"
#include "platform/db/FirstRows.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "tests/support/ScratchDb.h"
#include "tests/support/WorkersEnded.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>

class TestFirstRows : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;

private slots:
    void init()
    {
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Name VARCHAR(20));"
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)"
                                        " INSERT INTO Bravik.tbRow SELECT printf('R%04d', i) FROM n;"));
    }
    void cleanup()
    {
        c.reset();
        QVERIFY(workersEnded());
    }

    // A list read beside the window with its first rows asked for: cut at
    // them, it is read again whole; one that says its first rows cannot come
    // early is read once, whole, and offers no first rows.
    void aListWhoseFirstRowsCannotComeEarlyIsReadOnce_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("reads");
        QTest::newRow("first rows, then the whole list") << false << 2;
        QTest::newRow("read whole at once") << true << 1;
    }
    void aListWhoseFirstRowsCannotComeEarlyIsReadOnce()
    {
        QFETCH(bool, whole);
        QFETCH(int, reads);
        std::atomic<int> read{0};
        std::atomic<int> limits{0};   // the limits the reads met, one decimal digit each (0: none)
        const BesideCall::Read readRows = [&](Connection& conn) {
            ++read;
            if (whole)
                FirstRows::readWhole();
            const int first = FirstRows::limit();
            limits = limits * 10 + (first > 0 ? 1 : 0);
            Recordset rs = conn.execute(QStringLiteral("SELECT Name FROM Bravik..tbRow ORDER BY Name LIMIT ?"),
                                        {first > 0 ? first + 1 : -1});
            if (first > 0 && rs.recordCount() > first) {
                FirstRows::cut();
                rs = Recordset(rs.columns(), rs.rows().mid(0, first));
            }
            return rs;
        };
        const std::shared_ptr<BesideCall> call = BesideCall::start(*c, readRows, 100);
        QVERIFY(call->runsBeside());
        QVERIFY(call->wait(30000));
        QCOMPARE(read.load(), reads);
        QCOMPARE(limits.load(), whole ? 0 : 10);
        QCOMPARE(call->hasFirstRows(), !whole);
        QCOMPARE(call->rows().recordCount(), 250);
        if (!whole)
            QCOMPARE(call->firstRows().recordCount(), 100);
    }

    // Saying so lifts only the limit of the read in hand: an outer read gets
    // its own back when the inner one ends, and after all of them lists hold
    // no first-rows limit.
    void readingWholeLiftsOnlyTheInnerLimit()
    {
        FirstRows::readWhole();   // no read of first rows under way: nothing changes
        QCOMPARE(FirstRows::limit(), 0);
        {
            const FirstRows outer(5);
            {
                const FirstRows inner(3);
                QCOMPARE(FirstRows::limit(), 3);
                FirstRows::readWhole();
                QCOMPARE(FirstRows::limit(), 0);
                QVERIFY(!inner.wasCut());
            }
            QCOMPARE(FirstRows::limit(), 5);
            QVERIFY(!outer.wasCut());
        }
        QCOMPARE(FirstRows::limit(), 0);
    }
};

QTEST_MAIN(TestFirstRows)
#include "test_first_rows.moc"
