#include "platform/db/BesideCall.h"
#include "platform/db/DbError.h"
#include "platform/db/FirstRows.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/SearchBeside.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/QuickWaitHeld.h"
#include "tests/support/WorkersEnded.h"
#include "tests/support/ScratchDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

// The names of a read's rows, in order.
QStringList names(const Recordset& rs)
{
    QStringList out;
    for (const QVariantList& row : rs.rows())
        out << row.value(0).toString();
    return out;
}

BesideCall::Read namesLike(const QString& pattern)
{
    return [pattern](Connection& c) {
        return c.execute(QStringLiteral("SELECT Name FROM Bravik..tbRow WHERE Name LIKE ? ORDER BY Name"), {pattern});
    };
}

// Every worker started by a test has ended.

} // namespace

// A window's search run beside it: the rows come later through the window's
// own routine, the window answers and says it is searching meanwhile, and a
// search that was dropped (by a new one, or by closing the window) never
// calls back.
class TestSearchBeside : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;
    std::unique_ptr<QWidget> window;
    QLineEdit* box = nullptr;
    QTableView* list = nullptr;
    SearchBeside* search = nullptr;
    QStringList shown;   // what each call of the window's routine showed, names joined

    SearchBeside::Shown show()
    {
        return [this](const Recordset& rs) { shown << names(rs).join(QLatin1Char(',')); };
    }
    QLabel* notice() const { return list->findChild<QLabel*>(QStringLiteral("lblSearching")); }
    bool saysSearching() const { return notice() && notice()->isVisible() && notice()->text() == QLatin1String("Searching..."); }

private slots:
    void initTestCase() { SearchBeside::setWaitForRowsForTests(false); }
    void init()
    {
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) PRIMARY KEY, Name VARCHAR(20));"
                                        "INSERT INTO Bravik.tbRow VALUES ('1', 'SANTOS'), ('2', 'SALAZAR'), ('3', 'CRUZ');"));
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        box = new QLineEdit;
        list = new QTableView;
        layout->addWidget(box);
        layout->addWidget(list);
        search = new SearchBeside(window.get(), list, FailureStyle(QStringLiteral("ERROR : "), MsgIcon::Critical,
                                                                   QStringLiteral("Message")));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        shown.clear();
    }
    void cleanup()
    {
        window.reset();
        QVERIFY(workersEnded());
        c.reset();
    }

    // Held on its worker, a search lets the window answer: the list says it
    // is searching under a busy cursor, and typing goes on. Its rows come
    // through the window's routine once, and the notice goes.
    void rowsComeLaterThroughTheWindowsRoutine()
    {
        WorkerGate gate;
        search->start(*c, namesLike(QStringLiteral("S%")), show());
        QVERIFY(search->searching());
        QCOMPARE(shown, QStringList());
        QVERIFY(saysSearching());
        QCOMPARE(list->viewport()->cursor().shape(), Qt::BusyCursor);
        box->setFocus();
        QTest::keyClicks(box, "CRU");
        QCOMPARE(box->text(), QStringLiteral("CRU"));
        QCOMPARE(gate.started(), 1);

        gate.release();
        QTRY_COMPARE(shown, QStringList{QStringLiteral("SALAZAR,SANTOS")});
        QVERIFY(!search->searching());
        QVERIFY(!saysSearching());
        QCOMPARE(list->viewport()->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(workersEnded());
        QCoreApplication::processEvents();
        QCOMPARE(shown.size(), 1);
    }

    // Rows that come within the quick wait are shown before start()
    // returns, as rows read on the window's thread would be, and the list
    // never says it is searching; a failure by then is thrown to the caller.
    // The window's thread runs its timers meanwhile: here the one that lets
    // the held worker go.
    void quickRowsAreShownBeforeStartReturns_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rows") << "S%" << QStringList{QStringLiteral("SALAZAR,SANTOS")};
        QTest::newRow("no rows") << "X%" << QStringList{QString()};
        QTest::newRow("a failure") << "" << QStringList();
    }
    void quickRowsAreShownBeforeStartReturns()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, expected);
        MsgQueue msgs;
        WorkerGate gate;
        const QuickWaitHeld quick;
        QTimer letGo;
        connect(&letGo, &QTimer::timeout, this, [&] {
            if (gate.started() > 0)
                gate.release();
        });
        letGo.start(1);
        if (pattern.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DbError, search->start(*c, [](Connection& conn) {
                return conn.execute(QStringLiteral("SELECT Name FROM Bravik..tbNoSuchTable"));
            }, show()));
        } else {
            search->start(*c, namesLike(pattern), show());
        }
        QCOMPARE(gate.started(), 1);   // read beside the window, let go by its timer
        QCOMPARE(shown, expected);
        QVERIFY(!search->searching());
        QVERIFY2(!notice(), "the list said it was searching");
        QCOMPARE(msgs.count(), 0);
    }

    // A long list comes in two steps: its first rows at once, the search
    // still said to be under way, then the whole list through the window's
    // routine again. The row the person went to meanwhile stays current.
    // A list that fits in its first rows is read and shown once.
    void aLongListComesInTwoSteps_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("reads");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("long") << SearchBeside::kFirstRows + 150 << 2 << false;
        QTest::newRow("fits its first rows") << SearchBeside::kFirstRows << 1 << false;
        QTest::newRow("dropped after its first rows") << SearchBeside::kFirstRows + 150 << 2 << true;
    }
    void aLongListComesInTwoSteps()
    {
        QFETCH(int, rows);
        QFETCH(int, reads);
        QFETCH(bool, dropped);
        c->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO Bravik..tbRow SELECT 'R' || i, printf('R%04d', i) FROM n"),
                   {rows});
        // The whole list waits until the test lets it go.
        std::mutex mutex;
        std::condition_variable changed;
        bool wholeMayGo = false;
        std::atomic<int> read{0};
        const BesideCall::Read readRows = [&](Connection& conn) {
            ++read;
            const int first = FirstRows::limit();
            if (first == 0) {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return wholeMayGo; });
            }
            Recordset rs = conn.execute(QStringLiteral("SELECT Name FROM Bravik..tbRow WHERE Name LIKE 'R%' ORDER BY Name LIMIT ?"),
                                        {first > 0 ? first + 1 : -1});
            if (first > 0 && rs.recordCount() > first) {
                FirstRows::cut();
                QList<QVariantList> kept = rs.rows().mid(0, first);
                rs = Recordset(rs.columns(), kept);
            }
            return rs;
        };
        QStandardItemModel model;
        list->setModel(&model);
        QList<int> listed;
        // The window's routine chooses the first row, which drops the
        // search as choosing a row does.
        const auto fill = [&](const Recordset& rs) {
            model.clear();
            for (const QVariantList& row : rs.rows())
                model.appendRow(new QStandardItem(row.value(0).toString()));
            list->setCurrentIndex(model.index(0, 0));
            search->drop();
            listed << rs.recordCount();
        };
        const auto letWholeGo = [&] {
            const std::lock_guard<std::mutex> lock(mutex);
            wholeMayGo = true;
            changed.notify_all();
        };
        search->start(*c, readRows, fill);
        if (reads == 1) {
            QTRY_COMPARE(listed, QList<int>{rows});
            QVERIFY(!search->searching());
        } else {
            QTRY_COMPARE(listed, QList<int>{SearchBeside::kFirstRows});
            QVERIFY(search->searching());
            QVERIFY(saysSearching());
            list->setCurrentIndex(model.index(42, 0));
            if (dropped) {
                // A narrow list: its notice stays within it, whole.
                list->setFixedWidth(220);
                QCoreApplication::processEvents();
                search->drop();
                QVERIFY(!search->searching());
                QCOMPARE(notice()->text(), QStringLiteral("Only the first %1 rows are listed. Search again to list them all.")
                                               .arg(SearchBeside::kFirstRows));
                QVERIFY(notice()->isVisible());
                QVERIFY(list->rect().contains(notice()->geometry()));
                QVERIFY(notice()->height() >= 2 * notice()->fontMetrics().height());
                letWholeGo();
                QVERIFY(workersEnded());
                QCoreApplication::processEvents();
                QCOMPARE(listed, QList<int>{SearchBeside::kFirstRows});
                // A cell changed leaves the notice; the list emptied (as a
                // window clears it when it closes) takes it away.
                model.item(3)->setText(QStringLiteral("CHANGED"));
                QVERIFY(notice()->isVisible());
                model.removeRows(0, model.rowCount());
                QVERIFY(!notice()->isVisible());
                // It says nothing of the next search's rows.
                search->start(*c, namesLike(QStringLiteral("C%")), fill);
                QTRY_COMPARE(listed.size(), 2);
                QVERIFY(!notice()->isVisible());
            } else {
                letWholeGo();
                QTRY_COMPARE(listed, (QList<int>{SearchBeside::kFirstRows, rows}));
                QVERIFY(!saysSearching());
                QCOMPARE(list->currentIndex().row(), 42);
            }
        }
        letWholeGo();
        QVERIFY(workersEnded());
        QCOMPARE(read.load(), reads);
        list->setModel(nullptr);
    }

    void aDroppedSearchNeverCallsBack_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a new search") << "search again" << QStringList{QStringLiteral("CRUZ")};
        QTest::newRow("the window closed") << "close" << QStringList();
        QTest::newRow("a command that uses the list") << "drop" << QStringList();
    }

    // A new search, closing the window or a command that uses the list drops
    // the search under way: its rows are never shown.
    void aDroppedSearchNeverCallsBack()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, expected);
        WorkerGate gate;
        search->start(*c, namesLike(QStringLiteral("S%")), show());
        QVERIFY(search->searching());
        if (how == QLatin1String("search again"))
            search->start(*c, namesLike(QStringLiteral("C%")), show());
        else if (how == QLatin1String("close"))
            window->close();
        else
            search->drop();
        QCOMPARE(search->searching(), how == QLatin1String("search again"));
        gate.release();
        QVERIFY(workersEnded());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(shown, expected);
        QVERIFY(!search->searching());
        QVERIFY(!saysSearching());
    }

    // A read that fails on its worker is told as the window tells any
    // failure, with the database's whole message; nothing is shown and what
    // was typed stays.
    void aFailureIsToldWithItsMessage()
    {
        MsgQueue msgs;
        WorkerGate gate;
        box->setText(QStringLiteral("SAN"));
        search->start(*c, [](Connection& conn) { return conn.execute(QStringLiteral("SELECT Name FROM Bravik..tbNoSuchTable")); },
                      show());
        QVERIFY(search->searching());
        gate.release();
        QTRY_COMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("ERROR : no such table: Bravik.tbNoSuchTable"));
        QCOMPARE(msgs.last().title, QStringLiteral("Message"));
        QCOMPARE(shown, QStringList());
        QCOMPARE(box->text(), QStringLiteral("SAN"));
        QVERIFY(!saysSearching());
    }

    // Inside a transaction that wrote, the search reads on the program's
    // connection, which sees the rows written: shown before start returns,
    // and no worker is started. A failure there reaches the caller.
    void insideAWritingTransactionItReadsOnTheProgramsConnection()
    {
        WorkerGate gate;
        c->beginTrans();
        c->execute(QStringLiteral("INSERT INTO Bravik..tbRow VALUES ('4', 'SY')"));
        search->start(*c, namesLike(QStringLiteral("S%")), show());
        QCOMPARE(shown, QStringList{QStringLiteral("SALAZAR,SANTOS,SY")});
        QVERIFY(!search->searching());
        QVERIFY_THROWS_EXCEPTION(DbError, search->start(*c, [](Connection& conn) {
            return conn.execute(QStringLiteral("SELECT Name FROM Bravik..tbNoSuchTable"));
        }, show()));
        c->rollbackTrans();
        QCOMPARE(gate.started(), 0);
        QCOMPARE(shown.size(), 1);
    }

    // Dropping a call stops its statement under way: the worker ends
    // without its rows.
    void droppingStopsAReadUnderWay()
    {
        std::shared_ptr<BesideCall> call = BesideCall::start(*c, [](Connection& conn) {
            return conn.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                               "SELECT COUNT(*) FROM n"));
        });
        QVERIFY(call->runsBeside());
        QVERIFY(!call->wait(50));
        call.reset();
        QVERIFY(workersEnded());
    }

    // A call's rows and its failure, read on a worker.
    void aCallGivesItsRowsOrItsFailure()
    {
        const auto rows = BesideCall::start(*c, namesLike(QStringLiteral("%Z%")));
        QVERIFY(rows->wait(-1));
        QCOMPARE(names(rows->rows()), (QStringList{QStringLiteral("CRUZ"), QStringLiteral("SALAZAR")}));
        QCOMPARE(rows->failure(), QString());
        const auto failed = BesideCall::start(*c, [](Connection& conn) { return conn.call(QStringLiteral("Bravik..spNoSuch")); });
        QVERIFY(failed->wait(-1));
        QVERIFY(!failed->failure().isEmpty());
        try {
            failed->rows();
            QFAIL("the failure is thrown again");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), failed->failure());
        }
    }
};

QTEST_MAIN(TestSearchBeside)
#include "test_search_beside.moc"
