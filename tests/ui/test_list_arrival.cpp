// A long list arriving in a search window: the key does not hold the window
// while the search waits for quick rows, and the rows are measured for the
// list's columns beside the window, so that the window's thread does not
// read every row to fit them.
#include "platform/db/BesideCall.h"
#include "platform/db/FirstRows.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GridColumnFit.h"
#include "platform/ui/SearchBeside.h"
#include "tests/support/WholeListGate.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/WorkersEnded.h"
#include "tests/support/ScratchDb.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A list of `rows` rows: a code, a name of words, a date and an amount.
Recordset longList(int rows, const QString& longestName = QStringLiteral("VILLANUEVA-DE LOS REYES, MARIA"))
{
    QList<QVariantList> list;
    for (int i = 0; i < rows; ++i)
        list << QVariantList{QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0')),
                             i == rows / 2 ? longestName : QStringLiteral("SANTOS, JUAN %1").arg(i % 97),
                             QDate(2024, 1, 1).addDays(i % 365), double(i % 9000) + 0.25};
    return Recordset({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Date"), QStringLiteral("Amount")}, list);
}


QList<int> widths(const FlexGrid& grid)
{
    QList<int> out;
    for (int c = 0; c < grid.Cols(); ++c)
        out << grid.columnWidth(c);
    return out;
}

} // namespace

class TestListArrival : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;
    std::unique_ptr<QWidget> window;
    FlexGrid* grid = nullptr;
    SearchBeside* search = nullptr;

private slots:
    void initTestCase() { SearchBeside::setWaitForRowsForTests(false); }
    void init()
    {
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral("CREATE TABLE Bravik.tbRow (Code VARCHAR(10) PRIMARY KEY, Name VARCHAR(40));"));
        c->execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                  "INSERT INTO Bravik..tbRow SELECT printf('C%04d', i), "
                                  "CASE WHEN i = 333 THEN 'VILLANUEVA-DE LOS REYES, MARIA' ELSE 'SANTOS, JUAN ' || (i % 97) END FROM n"));
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        grid = new FlexGrid;
        layout->addWidget(grid);
        grid->showAllColumns(5000);
        search = new SearchBeside(window.get(), grid);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        window.reset();
        QVERIFY(workersEnded());
        c.reset();
    }

    // While the search waits for quick rows the window's thread is not
    // held: a timer's ticks and calls posted to it are served before the
    // search gives the window back, and the search still says it is
    // searching once that wait is over.
    void theKeyDoesNotHoldTheWindow()
    {
        WorkerGate gate;
        int ticks = 0;
        bool posted = false;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        connect(&tick, &QTimer::timeout, this, [&] { ++ticks; });
        tick.start(10);
        QMetaObject::invokeMethod(this, [&] { posted = true; }, Qt::QueuedConnection);
        QStringList shown;
        search->start(*c, [](Connection& conn) { return conn.execute(QStringLiteral("SELECT Name FROM Bravik..tbRow")); },
                      [&](const Recordset& rs) { shown << QString::number(rs.recordCount()); });
        const int ticksWhileWaiting = ticks;
        QVERIFY(posted);
        QVERIFY2(ticksWhileWaiting >= 2, qPrintable(QString::number(ticksWhileWaiting)));
        QVERIFY(search->searching());
        QCOMPARE(shown, QStringList());
        gate.release();
        QTRY_COMPARE(shown, QStringList{QStringLiteral("400")});
    }

    // The rows read beside the window come with their columns measured
    // there: the window's routine finds the measures of the rows it is
    // given (the first rows and the whole list alike), in the list's font,
    // and the columns come out as wide as when every row is measured on
    // the window's thread.
    void rowsComeMeasuredFromBesideTheWindow()
    {
        SearchBeside::setFirstRowsForTests(50);
        const BesideCall::Read read = [](Connection& conn) {
            const int first = FirstRows::limit();
            Recordset rs = conn.execute(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow ORDER BY Code LIMIT ?"),
                                        {first > 0 ? first + 1 : -1});
            if (first > 0 && rs.recordCount() > first) {
                FirstRows::cut();
                rs = Recordset(rs.columns(), rs.rows().mid(0, first));
            }
            return rs;
        };
        // The whole list is read once the first rows were shown.
        WholeListGate whole;
        const auto atEnd = qScopeGuard([&] {
            whole.release();
            QVERIFY(workersEnded());
            SearchBeside::setFirstRowsForTests(0);
        });
        // The window's routine binds the rows to a list that shares every
        // column's whole width (it is not in the window).
        FlexGrid shownIn;
        shownIn.showAllColumns(5000);
        QList<int> listed;
        QList<bool> measured;
        search->start(*c, read, [&](const Recordset& rs) {
            measured << (OfferedMeasures::find(rs.rows(), shownIn.font()) != nullptr);
            shownIn.bind(rs);
            listed << rs.recordCount();
        });
        QTRY_COMPARE(listed, QList<int>{50});
        whole.release();
        QTRY_COMPARE(listed, (QList<int>{50, 400}));
        QCOMPARE(measured, (QList<bool>{true, true}));
        // Nothing stays offered once the rows are shown.
        QCOMPARE(OfferedMeasures::find(shownIn.gridModel()->bound().rows(), shownIn.font()), nullptr);
        const QList<int> fromBeside = widths(shownIn);
        FlexGrid alone;
        alone.showAllColumns(5000);
        alone.bind(c->execute(QStringLiteral("SELECT Code, Name FROM Bravik..tbRow ORDER BY Code")));
        QCOMPARE(fromBeside, widths(alone));
    }

    // A grid takes the measures offered for the rows it binds, in its font,
    // for the columns whose cells have no text of their own; other rows, a
    // cell given a text of its own, or another font are measured as before.
    void aGridTakesTheMeasuresOfferedForItsRows_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the rows measured") << "" << true;
        QTest::newRow("a copy of them") << "copy" << false;
        QTest::newRow("a name cell given a text of its own") << "own text" << false;
        QTest::newRow("another font") << "font" << false;
    }
    void aGridTakesTheMeasuresOfferedForItsRows()
    {
        QFETCH(QString, then);
        QFETCH(bool, taken);
        const Recordset rows = longList(3000);
        FlexGrid list;
        FlexGrid* grid = &list;
        grid->showAllColumns(5000);
        // Measures that say the names need 900 pixels: taken, the name
        // column is as wide; measured on the grid, it is far narrower.
        auto told = std::make_shared<BoundMeasures>(*BoundMeasures::of(rows, grid->font(), 100));
        told->widths[1] = 900;
        QFont font = grid->font();
        if (then == QLatin1String("font")) {
            font.setPointSize(font.pointSize() + 3);
            grid->setFont(font);
        }
        {
            const OfferedMeasures offered({told});
            if (then == QLatin1String("copy"))
                grid->bind(Recordset(rows.columns(), QList<QVariantList>(rows.rows().begin(), rows.rows().end())));
            else
                grid->bind(rows);
            if (then == QLatin1String("own text")) {
                grid->setTextMatrix(5, 2, QStringLiteral("CRUZ"));
                grid->showAllColumns(5000);
            }
        }
        QCOMPARE(grid->columnWidth(2) > 900, taken);
        QVERIFY(grid->columnWidth(2) > QFontMetrics(font).horizontalAdvance(QStringLiteral("VILLANUEVA-DE LOS REYES, MARIA")));
        // The measures of the other columns are those measured on the grid.
        FlexGrid alone;
        alone.setFont(font);
        alone.showAllColumns(5000);
        alone.bind(rows);
        QCOMPARE(grid->columnWidth(1), alone.columnWidth(1));
        QCOMPARE(grid->columnWidth(3), alone.columnWidth(3));
        QCOMPARE(grid->columnWidth(4), alone.columnWidth(4));
    }
};

QTEST_MAIN(TestListArrival)
#include "test_list_arrival.moc"
