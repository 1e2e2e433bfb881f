// What a list says about its rows while a search runs beside its window, as
// a person and a screen reader meet it: the notices ("Searching...", the
// first rows kept, the rows a search left out) stand under the rows and
// never over one; the count box shows the number found only once it is
// known; and each notice is heard (the list's description, and an event).
#include "platform/db/BesideCall.h"
#include "platform/db/FirstRows.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ListNotice.h"
#include "platform/ui/SearchBeside.h"
#include "tests/support/WholeListGate.h"
#include "tests/support/WorkersEnded.h"
#include "tests/support/ScratchDb.h"

#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <condition_variable>
#include <mutex>

namespace {


// The notices shown over or under a list's rows.
QList<QLabel*> shownNotices(const QAbstractScrollArea* list)
{
    QList<QLabel*> shown;
    for (QLabel* label : list->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->isVisible())
            shown << label;
    return shown;
}

// The events sent to a screen reader, as (event, object name, the
// object's description when it was sent).
struct Heard {
    QAccessible::Event type;
    QString object;
    QString description;
};
QList<Heard> g_heard;

void hear(QAccessibleEvent* event)
{
    QObject* object = event->object();
    const auto* widget = qobject_cast<const QWidget*>(object);
    g_heard << Heard{event->type(), object ? object->objectName() : QString(), widget ? widget->accessibleDescription() : QString()};
}

// A read held until released (a search that takes its time).
struct Held {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void release()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

BesideCall::Read heldRead(std::shared_ptr<Held> held, BesideCall::Read read)
{
    return [held, read](Connection& conn) {
        {
            std::unique_lock<std::mutex> lock(held->mutex);
            held->changed.wait(lock, [&] { return held->open; });
        }
        return read(conn);
    };
}

} // namespace

class TestListNotices : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;
    std::unique_ptr<QWidget> window;
    QAbstractItemView* list = nullptr;
    FlexGrid* grid = nullptr;
    QStandardItemModel* model = nullptr;
    QLabel* box = nullptr;
    SearchBeside* search = nullptr;
    QList<int> listed;

    // A list of a window (a FlexGrid, or any item view), its count box and its search.
    void makeWindow(bool flexGrid)
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        if (flexGrid) {
            grid = new FlexGrid;
            list = grid;
        } else {
            grid = nullptr;
            auto* view = new QTableView;
            model = new QStandardItemModel(view);
            view->setModel(model);
            list = view;
        }
        box = new QLabel;
        layout->addWidget(list);
        layout->addWidget(box);
        search = new SearchBeside(window.get(), list);
        search->countIn(box);
        window->resize(420, 300);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window's routine: the rows listed, and their count in its box.
    SearchBeside::Shown fill()
    {
        return [this](const Recordset& rs) {
            if (grid) {
                grid->bind(rs);
            } else {
                model->clear();
                for (const QVariantList& row : rs.rows())
                    model->appendRow(new QStandardItem(row.value(0).toString()));
            }
            search->showCount(rs);
            listed << rs.recordCount();
        };
    }

    // The rows whose name starts with `start`, the first rows of a long
    // list cut as the list routines cut them.
    static BesideCall::Read namesFrom(const QString& start)
    {
        return [start](Connection& conn) {
            const int first = FirstRows::limit();
            Recordset rs = conn.execute(QStringLiteral("SELECT Name FROM Bravik..tbRow WHERE Name LIKE ? ORDER BY Name LIMIT ?"),
                                        {start + QLatin1Char('%'), first > 0 ? first + 1 : -1});
            if (first > 0 && rs.recordCount() > first) {
                FirstRows::cut();
                rs = Recordset(rs.columns(), rs.rows().mid(0, first));
            }
            return rs;
        };
    }

    int rowCount() const { return list->model() ? list->model()->rowCount() : 0; }

    // The rows of the list a notice covers: none may be under one.
    QStringList coveredRows() const
    {
        QStringList covered;
        const QRect rows = list->viewport()->geometry();
        for (QLabel* notice : shownNotices(list))
            if (notice->geometry().intersects(rows))
                covered << QStringLiteral("\"%1\" over the rows").arg(notice->text());
        return covered;
    }

    // Goes to the list's last row as a person does (Ctrl+End), and says
    // whether it shows whole, clear of every notice.
    bool lastRowShowsWhole()
    {
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const QModelIndex last = list->currentIndex();
        if (!last.isValid() || last.row() != rowCount() - 1)
            return false;
        const QRect row = list->visualRect(last).translated(list->viewport()->pos());
        for (QLabel* notice : shownNotices(list))
            if (notice->geometry().intersects(row))
                return false;
        return list->viewport()->geometry().contains(row);
    }

private slots:
    void initTestCase() { SearchBeside::setWaitForRowsForTests(false); }
    void init()
    {
        c = scratchConnection(dir);
        c->executeScript(QStringLiteral(
            "CREATE TABLE Bravik.tbRow (Code VARCHAR(10) PRIMARY KEY, Name VARCHAR(20));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
            "INSERT INTO Bravik.tbRow SELECT 'R' || i, printf('R%04d', i) FROM n;"
            "INSERT INTO Bravik.tbRow VALUES ('C1', 'CRUZ'), ('C2', 'CRUZADO');"));
        listed.clear();
        g_heard.clear();
    }
    void cleanup()
    {
        SearchBeside::setFirstRowsForTests(0);
        window.reset();
        QVERIFY(workersEnded());
        c.reset();
    }

    // Every notice a list shows stands under its rows: the current row, the
    // last one visible, is never under one, and the last row of the list
    // can be gone to and seen whole. Two notices at once stand one under
    // the other, within the list.
    void noNoticeHidesARow_data()
    {
        QTest::addColumn<bool>("flexGrid");
        QTest::addColumn<QString>("notices");
        for (const bool flexGrid : {true, false}) {
            const char* kind = flexGrid ? "grid" : "item view";
            QTest::newRow(qPrintable(QStringLiteral("%1, searching").arg(kind))) << flexGrid << "searching";
            QTest::newRow(qPrintable(QStringLiteral("%1, first rows kept").arg(kind))) << flexGrid << "first rows kept";
        }
        QTest::newRow("grid, cut and searching again") << true << "cut, searching";
    }
    void noNoticeHidesARow()
    {
        QFETCH(bool, flexGrid);
        QFETCH(QString, notices);
        makeWindow(flexGrid);
        if (notices == QLatin1String("cut, searching")) {
            Recordset cut = c->execute(QStringLiteral("SELECT Name FROM Bravik..tbRow WHERE Name LIKE 'R%' ORDER BY Name"));
            cut.setCut(12345, QStringLiteral("Type more of the name."));
            grid->bind(cut);
        } else {
            search->start(*c, namesFrom(QStringLiteral("R")), fill());
            QTRY_COMPARE(listed, QList<int>{60});
        }
        SearchBeside::setFirstRowsForTests(50);
        // The person's row is the last one the list shows.
        const int lastVisible = list->indexAt(QPoint(5, list->viewport()->height() - 2)).row();
        QVERIFY(lastVisible > 2);
        list->setCurrentIndex(list->model()->index(lastVisible, 0));

        WholeListGate whole;
        const auto held = std::make_shared<Held>();
        const auto letGo = qScopeGuard([&] {
            held->release();
            whole.release();
        });
        // A search again: the cut list stays while it reads; the others show
        // their first rows, and one is dropped there.
        if (notices == QLatin1String("cut, searching")) {
            search->start(*c, heldRead(held, namesFrom(QStringLiteral("R"))), fill());
        } else {
            held->release();
            search->start(*c, namesFrom(QStringLiteral("R")), fill());
            QTRY_COMPARE(listed.size(), 2);
            list->setCurrentIndex(list->model()->index(lastVisible, 0));
        }
        if (notices == QLatin1String("first rows kept"))
            search->drop();
        QCoreApplication::processEvents();
        const QStringList expected = notices == QLatin1String("cut, searching")
            ? QStringList{FlexGrid::cutText(12345, 60, QStringLiteral("Type more of the name.")), QStringLiteral("Searching...")}
            : notices == QLatin1String("searching") ? QStringList{QStringLiteral("Searching...")}
                                                    : QStringList{QStringLiteral("Only the first 50 rows are listed. Search again to list them all.")};
        QStringList said;
        for (QLabel* notice : shownNotices(list))
            said << notice->text();
        QCOMPARE(said, expected);
        QCOMPARE(coveredRows(), QStringList());
        // The current row is where it was, whole in sight and clear of the notices.
        QCOMPARE(list->currentIndex().row(), lastVisible);
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        // The notices stand one under another, within the list.
        const QList<QLabel*> shown = shownNotices(list);
        for (int i = 0; i < shown.size(); ++i) {
            QVERIFY(list->rect().contains(shown[i]->geometry()));
            if (i > 0)
                QVERIFY(shown[i]->geometry().top() > shown[i - 1]->geometry().bottom());
        }
        QVERIFY(lastRowShowsWhole());

        // A narrow list wraps its notices, still under the rows.
        window->resize(200, 300);
        QCoreApplication::processEvents();
        QCOMPARE(coveredRows(), QStringList());
        for (QLabel* notice : shownNotices(list)) {
            const QRect room = notice->contentsRect();
            QVERIFY(notice->fontMetrics().boundingRect(room, Qt::TextWordWrap, notice->text()).height() <= room.height());
        }
        QVERIFY(lastRowShowsWhole());
    }

    // The count box shows the number the search found, and only once it is
    // known: blank while the list holds the first rows of a longer list,
    // and when such a list is kept at its first rows (a command dropped its
    // search).
    void theCountBoxShowsTheNumberFoundOnceKnown_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("whole at once") << "whole";
        QTest::newRow("first rows, then the whole") << "two steps";
        QTest::newRow("dropped at its first rows") << "dropped";
    }
    void theCountBoxShowsTheNumberFoundOnceKnown()
    {
        QFETCH(QString, how);
        makeWindow(true);
        SearchBeside::setFirstRowsForTests(how == QLatin1String("whole") ? 0 : 10);
        WholeListGate whole;
        if (how == QLatin1String("whole"))
            whole.release();
        box->setText(QStringLiteral("2"));   // an earlier search's count
        search->start(*c, namesFrom(QStringLiteral("R")), fill());
        if (how == QLatin1String("whole")) {
            QTRY_COMPARE(listed, QList<int>{60});
            QCOMPARE(box->text(), QStringLiteral("60"));
            return;
        }
        QTRY_COMPARE(listed, QList<int>{10});
        QCOMPARE(box->text(), QString());
        if (how == QLatin1String("dropped")) {
            grid->setFocus();
            QTest::keyClick(grid, Qt::Key_Down);
            search->drop();
            whole.release();
            QVERIFY(workersEnded());
            QCoreApplication::processEvents();
            QCOMPARE(listed, QList<int>{10});
            QCOMPARE(box->text(), QString());
            // A count of the rows listed is no number found either, until the
            // list changes.
            search->showListedCount(grid->Rows() - 1);
            QCOMPARE(box->text(), QString());
            grid->bind(Recordset({QStringLiteral("Name")}, {{QStringLiteral("CRUZ")}}));
            search->showListedCount(grid->Rows() - 1);
            QCOMPARE(box->text(), QStringLiteral("1"));
            return;
        }
        whole.release();
        QTRY_COMPARE(listed, (QList<int>{10, 60}));
        QCOMPARE(box->text(), QStringLiteral("60"));
    }

    // A screen reader hears every notice: the list's description is what
    // its notices say, and each change is sent (the description changed,
    // and an alert from the notice shown). The list says nothing once its
    // notices go.
    void everyNoticeIsHeard()
    {
        makeWindow(true);
        ListNotice::setAnnouncedHookForTests(hear);
        const auto unhook = qScopeGuard([] { ListNotice::setAnnouncedHookForTests(nullptr); });
        // What a screen reader reads of the list: its description.
        const auto described = [this] { return QAccessible::queryAccessibleInterface(grid)->text(QAccessible::Description); };
        const auto heardOf = [](QAccessible::Event type, const QString& object) {
            QStringList said;
            for (const Heard& h : std::as_const(g_heard))
                if (h.type == type && h.object == object)
                    said << h.description;
            return said;
        };
        grid->setObjectName(QStringLiteral("grdPatient"));
        SearchBeside::setFirstRowsForTests(10);
        {
            WholeListGate whole;
            search->start(*c, namesFrom(QStringLiteral("R")), fill());
            QTRY_COMPARE(listed, QList<int>{10});
            QCOMPARE(described(), QStringLiteral("Searching..."));
            search->drop();
            const QString kept = QStringLiteral("Only the first 10 rows are listed. Search again to list them all.");
            QCOMPARE(described(), kept);
            QCOMPARE(heardOf(QAccessible::DescriptionChanged, QStringLiteral("grdPatient")), (QStringList{QStringLiteral("Searching..."), QString(), kept}));
            QCOMPARE(heardOf(QAccessible::Alert, QStringLiteral("lblSearching")).size(), 2);
            whole.release();
        }
        QVERIFY(workersEnded());
        g_heard.clear();
        Recordset cut = c->execute(QStringLiteral("SELECT Name FROM Bravik..tbRow WHERE Name LIKE 'R%' ORDER BY Name LIMIT 5"));
        cut.setCut(60, QString());
        grid->bind(cut);
        const QString cutText = FlexGrid::cutText(qint64(60), qint64(5));
        QCOMPARE(described(), cutText);
        QCOMPARE(heardOf(QAccessible::DescriptionChanged, QStringLiteral("grdPatient")).last(), cutText);
        QCOMPARE(heardOf(QAccessible::Alert, QStringLiteral("cutNotice")).size(), 1);
        grid->clearCut();
        QCOMPARE(described(), QString());
    }
};

QTEST_MAIN(TestListNotices)
#include "test_list_notices.moc"
