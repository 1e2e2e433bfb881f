// A long list read in two steps, as a person meets it in every window that
// counts what its search found: opened from the menu on the demo database,
// a name typed and searched by keys, the first rows shown while the whole
// list is still read. The count box shows no number until the number found
// is known; moving down the first rows by keys keeps the search (the rest
// of the list still comes, the person on their row); opening a row mid-load
// drops it, and the count box stays without a number.
#include "abroad_exams/AbroadWindows.h"
#include "client_exams/CompanyWindows.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "general_results/GeneralResultsWindows.h"
#include "hisdb/HisDb.h"
#include "platform/db/BesideCall.h"
#include "platform/db/MenuCatalogue.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/SearchBeside.h"
#include "posting/PostingWindows.h"
#include "registration/OutPatientWindows.h"
#include "registration/PatientSearchWindows.h"
#include "tests/support/DemoDb.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include "tests/support/WholeListGate.h"
#include "tests/support/WorkerGate.h"
#include "tests/support/WorkersEnded.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

// A window that counts what its search found, in its box "lblNumber".
struct CountingSearch {
    const char* name;
    MenuId menu;
    const char* window;
    const char* box;        // the box the name is typed in; Enter searches
    const char* procedure;  // what the window calls, to find a name that lists several rows
    QStringList before;     // its values before the name
    QStringList after;      // and after it
};

const CountingSearch kSearches[] = {
    {"patient search", MenuId::OPRequest, "frmSearcher", "txtLastName", "Bravik..spBrv_SearchOutPatient", {"0"}, {"", "-", ""}},
    {"additional charges", MenuId::PostCharge, "frmPostCharge", "txtPatname", "Bravik..spBravik_ListofCharges", {}, {"0"}},
    {"result inquiry", MenuId::Update, "frmSearchResult", "txtLastName", "Bravik..spBrv_SearchResult", {"0"}, {"", "-", "-", ""}},
    {"company search", MenuId::Pyrond, "frmSearchCompany", "txtLastName", "Bravik..spBrv_SearchRequest", {"4"}, {"", "", "", "P19"}},
    {"company results", MenuId::PyrondResult, "frmSearchCompanyResult", "txtLastName", "Bravik..spBrv_SearchCompanyResult",
     {"0", "P19"}, {""}},
};

// The rows shown first: fewer than the demo lists for one letter.
constexpr int kFirst = 2;
// The name of the results the test adds.
const QString kSeeded = QStringLiteral("ZTWOSTEP");

// With VELMORA_WINDOW_SHOTS set to a folder, the window is saved there as
// the person sees it now, as `name` (to look at under Xvfb).
void shoot(QWidget* w, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("VELMORA_WINDOW_SHOTS"); !folder.isEmpty()) {
        QDir().mkpath(folder);
        w->grab().save(QDir(folder).filePath(name));
    }
}

int listedRows(const FlexGrid* grid)
{
    int rows = 0;
    for (int r = 1; r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, 1).trimmed().isEmpty())
            ++rows;
    return rows;
}

QString searchingNotice(const FlexGrid* grid)
{
    const auto* notice = grid->findChild<QLabel*>(QStringLiteral("lblSearching"));
    return notice && notice->isVisible() ? notice->text() : QString();
}

} // namespace

class TestFlowTwoSteps : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> db;

    // A start of a name (a letter) that the window's search lists more
    // than its first rows for.
    QString startListingSeveral(const CountingSearch& s)
    {
        for (const QString& start : QStringList{"S", "C", "D", "R", "M", "A", "B", "G", "L", "P", "T", "V", "J", "E", "N", kSeeded}) {
            QVariantList values;
            for (const QString& v : s.before)
                values << v;
            values << start;
            for (const QString& v : s.after)
                values << v;
            if (db->conn().call(QString::fromLatin1(s.procedure), values).recordCount() > kFirst)
                return start;
        }
        return QString();
    }

    // The window's search box, list and count box, after `text` was typed
    // and searched by keys and the first rows it found came.
    struct Searched {
        QLineEdit* box = nullptr;
        FlexGrid* grid = nullptr;
        QLabel* count = nullptr;
    };
    static Searched searchByKeys(QDialog* w, const CountingSearch& s, const QString& text)
    {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            return {};
        Searched found{w->findChild<QLineEdit*>(QString::fromLatin1(s.box)), w->findChild<FlexGrid*>(QStringLiteral("grdPatient")),
                       w->findChild<QLabel*>(QStringLiteral("lblNumber"))};
        if (!found.box || !found.grid || !found.count)
            return {};
        found.box->setFocus();
        found.box->selectAll();
        QTest::keyClick(found.box, Qt::Key_Delete);
        QTest::keyClicks(found.box, text);
        QTest::keyClick(found.box, Qt::Key_Return);
        if (!QTest::qWaitFor([&] { return showsFirstRowsOf(found.grid, text); }, 30000))
            return {};
        return found;
    }

    // The list shows the first rows of the search for `start` (not those
    // of a search before it).
    static bool showsFirstRowsOf(const FlexGrid* grid, const QString& start)
    {
        if (listedRows(grid) != kFirst)
            return false;
        for (int r = 1; r <= kFirst; ++r)
            if (!grid->TextMatrix(r, 1).startsWith(start))
                return false;
        return searchingNotice(grid) == QLatin1String("Searching...");
    }

private slots:
    void initTestCase()
    {
        SearchBeside::setWaitForRowsForTests(false);
        registerOutPatientWindows();
        registerPatientSearchWindows();
        registerPostingWindows();
        registerGeneralResultsWindows();
        registerClientExamsWindows();
        registerAbroadExamsWindows();
    }
    void init()
    {
        db = std::make_unique<TestDb>();
        hisdb::createDemoData(db->conn(), &encipherDemo);
        db->loginAs(QStringLiteral("ADMIN"));
        // The demo clinic has Pyrond results of one patient a letter: three
        // more, of one name, copied from one of them.
        db->exec(QStringLiteral("CREATE TEMP TABLE twoSteps AS SELECT * FROM Bravik..tbPEPyrond WHERE CompanyCode = 'P19' LIMIT 1"));
        for (int i = 1; i <= 3; ++i) {
            db->exec(QStringLiteral("UPDATE temp.twoSteps SET IDNum = ?, HospNum = ?, LastName = ?"),
                     {QStringLiteral("TWO%1").arg(i), QStringLiteral("TWO%1").arg(i), QStringLiteral("%1 %2").arg(kSeeded).arg(i)});
            db->exec(QStringLiteral("INSERT INTO Bravik..tbPEPyrond SELECT * FROM temp.twoSteps"));
        }
        SearchBeside::setFirstRowsForTests(kFirst);
    }
    void cleanup()
    {
        SearchBeside::setFirstRowsForTests(0);
        QVERIFY(workersEnded());
        db.reset();
    }

    // While the first rows are listed the count box shows no number; the
    // person moves down them by keys and the search goes on; the whole list
    // comes with its number, the person still on their row.
    void theCountWaitsForTheWholeList_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kSearches)); ++i)
            QTest::newRow(kSearches[i].name) << i;
    }
    void theCountWaitsForTheWholeList()
    {
        QFETCH(int, index);
        const CountingSearch& s = kSearches[index];
        const QString text = startListingSeveral(s);
        QVERIFY2(!text.isEmpty(), "the demo lists several rows for a letter");
        ScriptedHost host;
        MsgQueue msgs;
        WholeListGate whole;
        bool ran = false;
        host.once(QString::fromLatin1(s.window), [&](QDialog* w) {
            ran = true;
            const auto [box, grid, count] = searchByKeys(w, s, text);
            QVERIFY2(grid, "the first rows of the search came");
            QCOMPARE(count->text(), QString());

            // Down the first rows by keys: moving is not choosing.
            grid->setFocus();
            for (int tries = 0; tries < 3 && grid->Row() < 2; ++tries)
                QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->Row(), 2);
            const QString onRow = grid->TextMatrix(2, 1);
            QCOMPARE(searchingNotice(grid), QStringLiteral("Searching..."));
            QCOMPARE(count->text(), QString());
            shoot(w, QStringLiteral("first-rows-%1.png").arg(QString::fromLatin1(s.window)));

            whole.release();
            QTRY_COMPARE(searchingNotice(grid), QString());
            const int listed = listedRows(grid);
            QVERIFY2(listed > kFirst, qPrintable(QString::number(listed)));
            QCOMPARE(count->text(), QString::number(listed));
            QCOMPARE(grid->Row(), 2);
            QCOMPARE(grid->TextMatrix(2, 1), onRow);
            // Where moving shows the row's patient, it is the person's row.
            if (auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtSname")); name && s.menu == MenuId::PostCharge)
                QCOMPARE(name->text().trimmed(), onRow.trimmed());
            w->close();
        });
        MenuCommands::run(s.menu);
        QVERIFY(ran);
        QCOMPARE(msgs.texts(), QStringList());
    }

    // The window's first search, before any row of it has come: the list
    // says "Searching..." and the count box shows no number, whatever the
    // window showed there before (a "0" at opening); the rows come with
    // their number. A window that searches as it opens is met on that search.
    void theFirstSearchShowsNoNumber_data() { theCountWaitsForTheWholeList_data(); }
    void theFirstSearchShowsNoNumber()
    {
        QFETCH(int, index);
        const CountingSearch& s = kSearches[index];
        const QString text = startListingSeveral(s);
        QVERIFY2(!text.isEmpty(), "the demo lists several rows for a letter");
        ScriptedHost host;
        MsgQueue msgs;
        WorkerGate held;   // the reads beside the window wait
        bool ran = false;
        host.once(QString::fromLatin1(s.window), [&](QDialog* w) {
            ran = true;
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            auto* box = w->findChild<QLineEdit*>(QString::fromLatin1(s.box));
            auto* grid = w->findChild<FlexGrid*>(QStringLiteral("grdPatient"));
            auto* count = w->findChild<QLabel*>(QStringLiteral("lblNumber"));
            QVERIFY(box && grid && count);
            if (held.started() == 0) {
                box->setFocus();
                QTest::keyClicks(box, text);
                QTest::keyClick(box, Qt::Key_Return);
            }
            QTRY_COMPARE(searchingNotice(grid), QStringLiteral("Searching..."));
            QCOMPARE(listedRows(grid), 0);
            QCOMPARE(count->text(), QString());
            shoot(w, QStringLiteral("first-search-%1.png").arg(QString::fromLatin1(s.window)));
            held.release();
            QTRY_COMPARE(searchingNotice(grid), QString());
            QVERIFY(listedRows(grid) > 0);
            QCOMPARE(count->text(), QString::number(listedRows(grid)));
            w->close();
        });
        MenuCommands::run(s.menu);
        QVERIFY(ran);
        QCOMPARE(msgs.texts(), QStringList());
    }

    // A row opened while the whole list is still read drops the search: the
    // list keeps its first rows and says so, and the count box shows no
    // number (the number found was never known).
    void aRowOpenedMidLoadLeavesNoNumber()
    {
        const CountingSearch& s = kSearches[0];
        const QString text = startListingSeveral(s);
        QVERIFY(!text.isEmpty());
        ScriptedHost host;
        MsgQueue msgs;
        WholeListGate whole;
        bool opened = false, ran = false;
        host.on("frmOutRequest", [&](QDialog* w) {
            opened = true;
            w->close();
        });
        host.once(QString::fromLatin1(s.window), [&](QDialog* w) {
            ran = true;
            const auto [box, grid, count] = searchByKeys(w, s, text);
            QVERIFY2(grid, "the first rows of the search came");
            QCOMPARE(count->text(), QString());
            QTest::keyClick(box, Qt::Key_Down);   // into the list
            QVERIFY(grid->hasFocus());
            QTest::keyClick(grid, Qt::Key_Return);
            QTRY_VERIFY(opened);
            QCOMPARE(searchingNotice(grid), QStringLiteral("Only the first %1 rows are listed. Search again to list them all.").arg(kFirst));
            QCOMPARE(count->text(), QString());
            whole.release();
            QVERIFY(workersEnded());
            QCoreApplication::processEvents();
            QCOMPARE(listedRows(grid), kFirst);
            QCOMPARE(count->text(), QString());
            w->close();
        });
        MenuCommands::run(s.menu);
        QVERIFY(ran);
    }
};

QTEST_MAIN(TestFlowTwoSteps)
#include "test_flow_two_steps.moc"
