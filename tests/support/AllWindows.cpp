/*
 * Builds the list of routes to every window of the program and plays one route at a time on the
 * demo database. Each route has a menu command that opens the first window, one action per window
 * on the way, and an optional fill action for the window reached. The actions type last names,
 * search, and walk the listed rows until the sought window opens or the search window closes.
 * openRoute registers one handler per window name with a ScriptedHost, runs the menu command, and
 * records whether the target opened, how long it took from the last attempt, and the windows and
 * message boxes seen. DemoWindows prepares the database, the login and the program state that
 * these routes need.
 */
#include "tests/support/AllWindows.h"
#include "app/Startup.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/user/CurrentUser.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/DemoDb.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

DemoWindows::DemoWindows(const QString& employee)
{
    // Demo data is written into this test's own database connection before anyone logs in, so the
    // login below can find the employee.
    hisdb::createDemoData(db.conn(), &encipherDemo);
    db.loginAs(employee);
    // The code search is owned here; the destructor detaches the global pointer from it.
    m_codeSearch = startProgramState(db);

    // As the program registers them when it starts.
    registerProgram();
}

DemoWindows::~DemoWindows()
{
    // Cleared only while the global still points at this object's code search, so it does not
    // dangle once m_codeSearch frees it; a pointer set by someone else is left alone.
    if (Globals::objCodeSearch == m_codeSearch.get())
        Globals::objCodeSearch = nullptr;
}

namespace {

// Last-name beginnings a person tries in a search until it lists someone.
const QStringList kNameStarts{QString(), "S", "R", "M", "D", "C", "B", "A", "G", "L", "P", "V", "T", "F", "N"};
// At most this many rows of one listing are tried.
constexpr int kRowsTried = 12;

template <typename T>
T* named(QDialog* w, const QString& name)
{
    // findChild searches all descendants by objectName and gives null when no child has that name
    // or it is of another type.
    return w->findChild<T*>(name);
}

void clickButton(QDialog* w, const QString& name)
{
    // A missing, hidden or disabled button is skipped silently; callers then find out through the
    // reached check that nothing opened.
    if (auto* b = named<QAbstractButton>(w, name); b && b->isVisible() && b->isEnabled())
        QTest::mouseClick(b, Qt::LeftButton);
}

// A double click on a data row of a list, at its first shown column.
void doubleClickRow(FlexGrid* grid, int row, bool twice = true)
{
    // Starts at column 1 and moves past hidden columns, but never beyond Cols() - 1. For example,
    // with 5 columns and columns 1 to 3 hidden it uses column 4, and the last column is used even
    // when it is hidden.
    int col = 1;
    while (col < grid->Cols() - 1 && grid->isColumnHidden(col))
        ++col;
    // Scrolling the row to the top first keeps its cell inside the viewport, so the click lands on
    // it.
    grid->setTopRow(row);
    // The cell rectangle is shifted by the viewport's position to turn it into viewport
    // coordinates, where the mouse events are sent.
    const QPoint at = grid->cellRect(row, col).center() - grid->viewport()->pos();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    // The single click selects the row. The double click only follows when twice is set, so twice
    // = false leaves the row selected but not opened.
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// The data rows of a list that hold something.
QList<int> filledRows(const FlexGrid* grid)
{
    QList<int> rows;
    // Row 0 is skipped. A row counts when any column from 1 on holds non-blank text, and the scan
    // stops once kRowsTried (12) rows are collected.
    for (int r = 1; r < grid->Rows() && rows.size() < kRowsTried; ++r) {
        for (int c = 1; c < grid->Cols(); ++c) {
            if (!grid->TextMatrix(r, c).trimmed().isEmpty()) {
                rows << r;
                break;
            }
        }
    }
    return rows;
}

// The last names a person who knows the patients would type first.
QStringList knownNames(const QString& sql)
{
    QStringList names;
    // With no query there are no known names, and only kNameStarts is tried.
    if (sql.isEmpty())
        return names;
    // Runs on the logged-in user's connection and keeps the first column of each row, trimmed.
    for (Recordset rs = Globals::objCurrentUser->sqlconnection().execute(sql); !rs.eof(); rs.moveNext())
        names << rs.text(0).trimmed();
    return names;
}

// Types a last name and searches (nothing typed: what the window lists by itself).
void searchName(QDialog* w, const QString& start)
{
    auto* box = named<QLineEdit>(w, QStringLiteral("txtLastName"));
    // An empty start types nothing and skips cmdSearch, so the list is left as the window filled
    // it by itself.
    if (!start.isEmpty() && box) {
        box->clear();
        QTest::keyClicks(box, start);
    }
    if (!start.isEmpty())
        clickButton(w, QStringLiteral("cmdSearch"));
}

// A search window: a name is searched, then each listed row of `grid` is
// handed to `open` until the window sought has opened.
RouteAction searchThen(const QString& grid, const std::function<void(QDialog*, FlexGrid*, int, const RouteDriver&)>& open,
                       const QString& namesSql = {})
{
    return [grid, open, namesSql](QDialog* w, const RouteDriver& d) {
        auto* list = named<FlexGrid>(w, grid);
        if (!list)
            return;
        // Names from the query come before the fixed beginnings, and a name found in both lists is
        // searched twice. attempt restarts the route clock before each search.
        for (const QString& start : knownNames(namesSql) + kNameStarts) {
            d.attempt();
            searchName(w, start);
            // A hidden search window means another window took over, so the remaining rows are not
            // touched.
            if (d.reached() || !w->isVisible())
                return;
            for (int row : filledRows(list)) {
                open(w, list, row, d);
                if (d.reached() || !w->isVisible())
                    return;
            }
        }
    };
}

// Searches and chooses a row of the patient list.
RouteAction chooseRow(const QString& grid = QStringLiteral("grdPatient"))
{
    return searchThen(grid, [](QDialog*, FlexGrid* list, int row, const RouteDriver& d) {
        // attempt comes before each row, so openMs counts only from the double click that opened
        // the window.
        d.attempt();
        doubleClickRow(list, row);
    });
}

// Searches, selects a patient, and chooses each of that patient's results.
RouteAction chooseResult(bool selectByDoubleClick, const QString& namesSql = {})
{
    return searchThen(QStringLiteral("grdPatient"), [selectByDoubleClick](QDialog* w, FlexGrid* list, int row, const RouteDriver& d) {
        // The patient row is not counted as an attempt; only the result rows below restart the
        // clock.
        doubleClickRow(list, row, selectByDoubleClick);
        auto* results = named<FlexGrid>(w, QStringLiteral("grdResults"));
        if (!results)
            return;
        // The result list is read again after each patient is chosen, so it shows that patient's
        // results.
        for (int r : filledRows(results)) {
            d.attempt();
            doubleClickRow(results, r);
            if (d.reached() || !w->isVisible())
                return;
        }
    }, namesSql);
}

// Types into a box and clicks a button.
RouteAction typeAndClick(const QString& box, const QString& text, const QString& button)
{
    // A missing box still leads to the button click, with whatever the box already held.
    return [=](QDialog* w, const RouteDriver& d) {
        if (auto* b = named<QLineEdit>(w, box)) {
            b->clear();
            QTest::keyClicks(b, text);
        }
        d.attempt();
        clickButton(w, button);
    };
}

// A click on a label that acts as a link.
RouteAction clickLabel(const QString& label)
{
    // The driver is ignored: a label click is never timed as an attempt.
    return [=](QDialog* w, const RouteDriver&) {
        // On its text, where a link takes the click.
        if (auto* l = named<QWidget>(w, label))
            QTest::mouseClick(l, Qt::LeftButton, {}, QPoint(l->contentsRect().left() + 12, l->height() / 2));
    };
}

// Several actions in turn.
RouteAction then(const RouteAction& first, const RouteAction& second)
{
    // Both actions get the same driver, and second runs even when first has already reached the
    // window.
    return [=](QDialog* w, const RouteDriver& d) {
        first(w, d);
        second(w, d);
    };
}

// Searches names until the list shows someone (a result search: someone
// with results, and that patient's results).
RouteAction listSome(const QString& box = QStringLiteral("txtLastName"), const QString& grid = QStringLiteral("grdPatient"))
{
    // This action never calls attempt or reached and only sets up what the window shows. Without a
    // grdResults list it stops at the first beginning that lists anyone. With one, each listed row
    // is selected, then opened with a double click only if no results show, and it stops once
    // results appear. If nothing works, every beginning is tried and the last search is left on
    // screen.
    return [=](QDialog* w, const RouteDriver&) {
        auto* list = named<FlexGrid>(w, grid);
        if (!list)
            return;
        auto* results = named<FlexGrid>(w, QStringLiteral("grdResults"));
        for (const QString& start : kNameStarts) {
            if (!start.isEmpty()) {
                if (auto* b = named<QLineEdit>(w, box)) {
                    b->clear();
                    QTest::keyClicks(b, start);
                }
                clickButton(w, QStringLiteral("cmdSearch"));
            }
            if (!results && !filledRows(list).isEmpty())
                return;
            if (!results)
                continue;
            for (int row : filledRows(list)) {
                doubleClickRow(list, row, false);
                if (filledRows(results).isEmpty())
                    doubleClickRow(list, row);
                if (!filledRows(results).isEmpty())
                    return;
            }
        }
    };
}

RouteAction click(const QString& button)
{
    // attempt is called even when the button turns out missing or disabled.
    return [button](QDialog* w, const RouteDriver& d) {
        d.attempt();
        clickButton(w, button);
    };
}

WindowRoute menu(const QString& label, MenuId id, const QString& window, const QList<RouteStep>& steps = {},
                 const RouteAction& fill = {})
{
    // The start callback captures only the menu id, so the command runs afresh each time the route
    // is played.
    return WindowRoute{label, window, [id] { MenuCommands::run(id); }, steps, fill};
}

} // namespace

QList<WindowRoute> allWindowRoutes()
{
    QList<WindowRoute> routes;
    // One step value is shared by the three Post Package routes that go through the patient
    // search.
    const RouteStep packageRow{QStringLiteral("frmSearcher"), chooseRow()};
    // Types "S" into the index search box and presses its first command button.
    const RouteAction indexSearch = typeAndClick("txtName(0)", "S", "Command1(0)");
    routes << menu("Register Out Patient", MenuId::OutPatientRegister, "frmOutPatientIndex", {}, indexSearch)
           << menu("Register Out Patient > New", MenuId::OutPatientRegister, "frmRegistration",
                   {{"frmOutPatientIndex", then(indexSearch, click("Command1(3)"))}})
           << menu("Post Package", MenuId::PERegister, "frmSearcher", {}, listSome())
           << menu("Post Package > company list", MenuId::PERegister, "frmSearcher", {}, clickLabel("lblGo"))
           << menu("Post Package > patient", MenuId::PERegister, "frmPERegister", {packageRow})
           << menu("Post Package > charged patient", MenuId::PERegister, "frmPERegisterEditing", {packageRow})
           << menu("Post Package > patient > package list", MenuId::PERegister, "frmHelpSearch",
                   {packageRow, {"frmPERegister", click("cmdSearch")}})
           << menu("Additional Charges", MenuId::PostCharge, "frmPostCharge", {}, listSome("txtPatname"))
           << menu("Request Cancellation/Reprinting", MenuId::Cancellation, "frmRequestCancellation", {},
                   listSome("txtSearch", "grdDetails"))
           << menu("Out-patient Request", MenuId::OPRequest, "frmSearcher", {}, listSome())
           << menu("Out-patient Request > patient", MenuId::OPRequest, "frmOutRequest", {{"frmSearcher", chooseRow()}})
           << menu("Out-patient Consultation", MenuId::OPConsult, "frmSearcher", {}, listSome())
           << menu("Out-patient Consultation > patient", MenuId::OPConsult, "frmOutConsultation",
                   {{"frmSearcher", chooseRow()}})
           << menu("P.E. Result Entry", MenuId::AnnualPE, "frmSearcher", {}, listSome())
           << menu("P.E. Result Entry > company list", MenuId::AnnualPE, "frmSearcher", {},
                   then(listSome(), clickLabel("lblGo")))
           << menu("P.E. Result Entry > request", MenuId::AnnualPE, "frmPhysicalExamination", {{"frmSearcher", chooseRow()}})
           << menu("P.E. Result Entry > request > Result Entry", MenuId::AnnualPE, "frmResultEntry",
                   {{"frmSearcher", chooseRow()}, {"frmPhysicalExamination", click("cmdNext")}});

    // An empty exam or history name marks a client without that window, and no route is made for
    // it.
    struct Client {
        const char* label;
        MenuId entry, result;
        const char* window;
        const char* exam;      // the result entry window ("" none)
        const char* history;   // the medical history window ("" none)
    };
    const Client clients[] = {
        {"Dastrel", MenuId::Dastrel, MenuId::DastrelResult, "frmPEDastrel", "frmExamDastrel", ""},
        {"QTRNV", MenuId::KVN, MenuId::KVNResult, "frmPEKelvadon", "", ""},
        {"Lisoma", MenuId::Lisoma, MenuId::LisomaResult, "frmPELisoma", "frmExamLisoma", "frmMedHistLisoma"},
        {"Pyrond", MenuId::Pyrond, MenuId::PyrondResult, "frmPEPyrond", "frmExamPyrond", "frmMedHistPyrond"},
        {"Other Country", MenuId::OtherCountry, MenuId::OtherResult, "frmPEOtherCountry", "frmExamOtherCountry",
         "frmMedHistOtherCountry"},
    };
    for (const Client& c : clients) {
        const QString entry = QString::fromLatin1(c.label) + " Result Entry";
        // Every client route reaches its request window by choosing a row in frmSearchCompany.
        const RouteStep request{"frmSearchCompany", chooseRow()};
        routes << menu(entry, c.entry, "frmSearchCompany") << menu(entry + " > request", c.entry, c.window, {request});
        // The first character is tested, so an empty string skips the route.
        if (*c.exam)
            routes << menu(entry + " > request > Result Entry", c.entry, c.exam, {request, {c.window, click("cmdNext")}});
        if (*c.history)
            routes << menu(entry + " > request > Medical History", c.entry, c.history, {request, {c.window, click("cmdView")}});
        const QString inquiry = QString::fromLatin1(c.label) + " Result Inquiry";
        routes << menu(inquiry, c.result, "frmSearchCompanyResult", {}, listSome())
               << menu(inquiry + " > result", c.result, c.window, {{"frmSearchCompanyResult", chooseResult(true)}});
    }
    // Only the QTRNV request window gets an examiner-list route.
    routes << menu("QTRNV Result Entry > request > examiner list", MenuId::KVN, "frmCodeSearchList",
                   {{"frmSearchCompany", chooseRow()}, {"frmPEKelvadon", click("cmdExaminer")}});

    const RouteStep taiwanRow{"frmSearcher", chooseRow()};
    // The Taiwan result search first tries the last names of patients who hold Taiwan results, so
    // it reaches a listed result sooner than the fixed beginnings alone.
    routes << menu("Taiwan Entry", MenuId::Taiwan, "frmSearcher", {}, listSome())
           << menu("Taiwan Entry > request", MenuId::Taiwan, "frmPETaiwan", {taiwanRow})
           << menu("Taiwan Entry > request > Result Entry", MenuId::Taiwan, "frmExamTaiwan",
                   {taiwanRow, {"frmPETaiwan", click("cmdNext")}})
           << menu("Taiwan Entry > request > Medical History", MenuId::Taiwan, "frmMedHistTaiwan",
                   {taiwanRow, {"frmPETaiwan", click("cmdView")}})
           << menu("Taiwan Inquiry", MenuId::TaiwanResult, "frmSearchResult", {}, listSome())
           << menu("Taiwan Inquiry > result", MenuId::TaiwanResult, "frmPETaiwan",
                   {{"frmSearchResult", chooseResult(false, "SELECT m.LastName FROM Bravik..tbBravikTaiwanResult t "
                                                            "JOIN Patient_Data..tbMaster m ON m.HospNum = t.HospNum")}});

    routes << menu("Inquiry/Update", MenuId::Update, "frmSearchResult", {}, listSome())
           << menu("Inquiry/Update > company list", MenuId::Update, "frmSearchResult", {}, clickLabel("lblGo"))
           << menu("Inquiry/Update > result", MenuId::Update, "frmPhysicalExamination",
                   {{"frmSearchResult", chooseResult(false)}});

    routes << menu("Daily Transaction Report", MenuId::Daily, "frmReportDateRange")
           << menu("Daily Transaction Report > OK", MenuId::Daily, "frmReportView",
                   {{"frmReportDateRange", click("cmdOptions(0)")}})
           << menu("Daily Census Report", MenuId::DailyCensus, "frmReportDate")
           << menu("Census Report (per Company)", MenuId::Company, "frmReportDateRange")
           << menu("Census Report (All)", MenuId::All, "frmReportDateRange")
           << menu("Census Report (Walkin)", MenuId::CensusWalkIn, "frmReportDateRange");
    // User Settings is opened by its own command and not through a menu id.
    routes << WindowRoute{"User Settings", "frmUserSetting", [] { MenuCommands::userSettings(); }, {}, {}};
    return routes;
}

RouteResult openRoute(const WindowRoute& route, const std::function<void(QDialog*)>& atWindow)
{
    RouteResult result;
    ScriptedHost host;
    MsgQueue msgs;
    QElapsedTimer clock;
    clock.start();
    // The driver refers to the local clock and result, so actions may run only during
    // route.start() below.
    const RouteDriver driver{[&clock] { clock.restart(); }, [&result] { return result.reached; }};
    for (const RouteStep& step : route.steps) {
        const RouteAction action = step.action;
        // Each step's action is copied into its handler, while the driver is captured by
        // reference.
        host.on(step.window, [action, &driver](QDialog* w) { action(w, driver); });
    }
    host.on(route.window, [&](QDialog* w) {
        // A second opening of the target window during the same run is ignored, which keeps the
        // first openMs.
        if (result.reached)
            return;
        // nsecsElapsed divided by 1e6 gives milliseconds with a fraction, for example 12,500,000
        // ns as 12.5 ms.
        result.openMs = clock.nsecsElapsed() / 1e6;
        result.reached = true;
        // fill runs before atWindow, so atWindow sees the window as a person would after the first
        // search.
        if (route.fill)
            route.fill(w, driver);
        atWindow(w);
    });
    // Restarted just before the menu command, so a route without attempts is timed from the
    // command itself.
    clock.restart();
    // The whole route plays inside this call, and the opened windows and messages are only read
    // after it returns.
    route.start();
    result.opened = host.opened();
    // msgs lives across route.start(), so message boxes shown anywhere on the route are gathered
    // here.
    result.messages = msgs.texts();
    return result;
}
