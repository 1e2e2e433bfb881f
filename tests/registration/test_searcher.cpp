// The patient search window, opened from the main menu in each of its five
// modes: what each search sends (a table over modes, boxes and key types),
// the list and count, the single-row rule, the company panel, and the
// opening of a chosen row through fake target windows that record every
// write in order.
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "core/RowTargets.h"
#include "hisdb/ListLimit.h"
#include "hisdb/Procedures.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/FreedMemory.h"
#include "platform/ui/ModalHost.h"
#include "registration/PatientSearchWindows.h"
#include "registration/frmSearcher.h"
#include "tests/registration/SearchSeed.h"
#include "tests/support/WorkersEnded.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

namespace {

using Script = std::function<void(frmSearcher*)>;

// Records every write into a target window, in order.
class FakeTarget : public RowTarget {
public:
    // The log pointer is the fixture's m_log, shared by every fake target, so writes from all
    // target windows land in one list in the order they happened; the fake only appends to it.
    FakeTarget(QString name, QStringList* log) : m_name(std::move(name)), m_log(log) {}
    // The "property " prefix tells a property write apart from a box write in the expected lists,
    // e.g. "property IDNum=0000150002B" against "txtIDNum=0000150002B".
    void setProperty(const QString& name, const QString& value) override { *m_log << "property " + name + "=" + value; }
    // Logged as box=value with nothing trimmed, so an empty write still shows up, e.g.
    // "txtControlNo=" for a package patient with no request.
    void setText(const QString& box, const QString& value) override { *m_log << box + "=" + value; }
    // The index is logged as a plain number, so a negative choice appears as it is, e.g.
    // "optSex=-1" for a patient with no sex recorded.
    void selectOption(const QString& group, int index) override { *m_log << group + "=" + QString::number(index); }
    // A date equal to the current date is logged as "today", so expectations such as
    // "dtExamDate=today" hold on whatever day the test runs; any other date uses
    // QDateTime::toString's default form.
    void setDateTime(const QString& box, const QDateTime& value) override
    {
        *m_log << box + "=" + (value.date() == QDate::currentDate() ? QStringLiteral("today") : value.toString());
    }
    // Logs "show <name>" after the writes that came before it, then runs the hook, so the hook
    // sees globals exactly as they stand when the window opens. The return value is always 1.
    int show() override
    {
        *m_log << "show " + m_name;
        if (onShow)
            onShow();
        return 1;
    }
    // Copied from the fixture's m_onShow each time the factory builds a target; when it is empty,
    // show only logs.
    std::function<void()> onShow;

private:
    QString m_name;
    QStringList* m_log;
};

// Names of the six target windows that init registers as fake factories and cleanup removes, so no
// test leaves a fake behind for the next one.
const QStringList kTargets{"frmPERegister", "frmPERegisterEditing", "frmPhysicalExamination",
                           "frmPETaiwan", "frmOutRequest", "frmOutConsultation"};

// Moves into a box as Tab would (the focus rule runs on the focus event).
void focus(QLineEdit* box)
{
    // Delivered synchronously through sendEvent, so the box's focus handler has already run, with
    // the Tab reason, before the next keystroke is typed, even when the window is not the active
    // one.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(box, &in);
}

// Row 0 is the header, so collection starts at row 1. On the empty list (two rows) the result is
// one empty string, not an empty list.
QStringList listColumn(FlexGrid* grid, int col)
{
    QStringList values;
    for (int r = 1; r < grid->Rows(); ++r)
        values << grid->TextMatrix(r, col);
    return values;
}

} // namespace

// Each slot runs between init and cleanup, so each test gets a fresh database, host, message queue
// and set of fake targets.
class TestSearcher : public QObject {
    Q_OBJECT
private slots:
    // Builds the database and masters, then the fakes that record writes.
    void init();
    // Undoes whatever a test changed in the shared registries, then frees the fixtures.
    void cleanup();

    void openingStatePerMode_data();
    void openingStatePerMode();
    void searchSendsValues_data();
    void searchSendsValues();
    void companySearchPerMode_data();
    void companySearchPerMode();
    void companyPanelAndLetterKeys();
    void singleRowOpensAtOnceAndListStays();
    void closedWindowGivesItsListsMemoryBack();
    void emptySearchAfterRowsShowsEmptyList();
    void companySearchNeverOpensByItself();
    void openRowWritesInOrder_data();
    void openRowWritesInOrder();
    void chargedPackageAsksBeforeEditing();
    void chargedPackageWithoutName();
    void blankRowOpensNothing();
    void unregisteredTargetIsToldPlainly();
    void examinerIsKeptForLaterWindows();
    void failingSearchIsShownAndWindowStays();
    void arrowsInLastNameGoToTheList();
    void cutListSaysHowManyWereFound_data();
    void cutListSaysHowManyWereFound();

private:
    // Opens the search through the menu command and runs the script in it.
    void runInSearcher(int menuId, const Script& script);
    // Replaces the five search procedures with recorders that return no rows.
    void recordProcedures();

    // Test database, rebuilt for each test.
    std::unique_ptr<TestDb> m_db;
    // Runs the one-time hook when the search dialog is shown.
    std::unique_ptr<ScriptedHost> m_host;
    // Queues answers for message boxes and records every box that is shown.
    std::unique_ptr<MsgQueue> m_msgs;
    QStringList m_log;                  // writes into target windows
    // Filled only after recordProcedures has run, and only for the five procedures it replaces.
    QList<QStringList> m_calls;         // procedure name, then its values
    // Read when a target is built, not when init runs, so a test may set it later.
    std::function<void()> m_onShow;
};

// The database must exist and hold its masters before anything opens; the windows register before
// the fake targets, so the fakes answer for the six names in kTargets.
void TestSearcher::init()
{
    m_db = std::make_unique<TestDb>();
    m_db->addHospital();
    SearchSeed::masters(*m_db);
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgQueue>();
    m_log.clear();
    m_calls.clear();
    m_onShow = nullptr;
    registerPatientSearchWindows();
    for (const QString& name : kTargets)
        RowTargets::add(name, [this, name] {
            auto t = std::make_unique<FakeTarget>(name, &m_log);
            t->onShow = m_onShow;
            return t;
        });
}

// Each step reverses a change that tests make to process-wide state: the list limit goes back to
// 0, the fake targets are removed, and the real search procedures are registered again over
// recorders or the throwing replacement.
void TestSearcher::cleanup()
{
    hisdb::setListLimitForTests(0);
    for (const QString& name : kTargets)
        RowTargets::remove(name);
    // Registers the real search procedures again over any recorder or throwing replacement a test
    // installed.
    hisdb::registerPatientSearchProcedures();
    // Freed in the reverse order of creation, with the database last.
    m_msgs.reset();
    m_host.reset();
    m_db.reset();
}

// The hook is registered before the menu command runs because the dialog is modal. The script runs
// while the dialog is open, and any assertions inside it see the live window.
void TestSearcher::runInSearcher(int menuId, const Script& script)
{
    bool ran = false;
    // The hook writes the local ran by reference, so it has to run before MenuCommands::run
    // returns; the check after the run relies on this.
    m_host->once(QStringLiteral("frmSearcher"), [&](QDialog* w) {
        ran = true;
        script(qobject_cast<frmSearcher*>(w));
    });
    MenuCommands::run(MenuId(menuId));
    QVERIFY2(ran, "the menu command did not open the search window");
}

// Registry keys carry the "Bravik.." prefix, while the record keeps the bare procedure name. Each
// record is the name followed by each argument as a string, and the empty ProcResult makes every
// search find nothing.
void TestSearcher::recordProcedures()
{
    for (const char* name : {"spBrv_SearchPatient_New", "spBrv_SearchByCompany", "spBrv_SearchRequestForResult",
                             "spBrv_SearchRequest", "spBrv_SearchOutPatient"}) {
        const QString proc = QString::fromLatin1(name);
        ProcedureRegistry::instance().add(QStringLiteral("Bravik..") + proc, [this, proc](Connection&, const QVariantList& args) {
            QStringList call{proc};
            // An argument that converts to an empty string is recorded as "", which is how the
            // empty first name shows up in the expected calls.
            for (const QVariant& v : args)
                call << v.toString();
            m_calls << call;
            return ProcResult{};
        });
    }
}

// Per menu: the mode name stored in Globals, whether the in/out-patient options and the receivable
// box are visible, and whether the control-number box is enabled. Only package mode (menu 4) shows
// the options, and only out-patient request entry (menu 8) disables the control box.
void TestSearcher::openingStatePerMode_data()
{
    QTest::addColumn<int>("menuId");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("controlEnabled");
    QTest::newRow("Post Package") << 4 << "SearchPatient" << true << true;
    QTest::newRow("P.E. Result Entry") << 11 << "SearchRequest" << false << true;
    QTest::newRow("Taiwan") << 16 << "Taiwan" << false << true;
    QTest::newRow("Out-patient Request Entry") << 8 << "SearchOutPatient" << false << false;
    QTest::newRow("Out-patient Consultation") << 9 << "SearchOutConsultation" << false << true;
}

void TestSearcher::openingStatePerMode()
{
    QFETCH(int, menuId);
    QFETCH(QString, mode);
    QFETCH(bool, options);
    QFETCH(bool, controlEnabled);
    // Set before opening so the check after the run can show that no mode, Taiwan included,
    // overwrites it.
    Globals::strCompanyCode = QStringLiteral("LISO");
    runInSearcher(menuId, [&](frmSearcher* w) {
        QCOMPARE(Globals::strMenuMode, mode);
        QCOMPARE(w->windowTitle(), QStringLiteral("Search Engine"));
        QCOMPARE(w->optInPatient->isVisible(), options);
        QCOMPARE(w->optOutPatient->isVisible(), options);
        QCOMPARE(w->chkReceivable->isVisible(), options);
        // Out-patient is checked on opening even in modes where the options are hidden.
        QVERIFY(w->optOutPatient->isChecked());
        QVERIFY(!w->chkReceivable->isChecked());
        QCOMPARE(w->txtControlNo->isEnabled(), controlEnabled);
        QVERIFY(!w->cmdNew->isVisible());
        QVERIFY(!w->pctCompany->isVisible());
        QVERIFY(w->lblGo->isVisible());
        QCOMPARE(w->txtLastName->text(), QString());
        QCOMPARE(w->txtFirstName->text(), QString());
        // The hospital and control boxes start as "-" while the name boxes start empty; the
        // expected calls show these dashes being sent as they are.
        QCOMPARE(w->txtHospNo->text(), QStringLiteral("-"));
        QCOMPARE(w->txtControlNo->text(), QStringLiteral("-"));
        QCOMPARE(w->txtLastName->maxLength(), 30);
        QCOMPARE(w->txtHospNo->maxLength(), 8);
        QCOMPARE(w->txtControlNo->maxLength(), 10);
        // Key type "0" before anything is typed. Other tests show 1 for the control number, 2 for
        // a first name and 5 for a dash-led last name in result mode.
        QCOMPARE(w->SearchKeyType(), QStringLiteral("0"));
        QCOMPARE(w->lblNumber->text(), QString());
        // The empty list: its header and one blank row.
        QCOMPARE(w->grdPatient->Rows(), 2);
        QCOMPARE(w->grdPatient->TextMatrix(0, 1).trimmed(), QStringLiteral("Lastname"));
        QCOMPARE(w->grdPatient->TextMatrix(0, 4).trimmed(), QStringLiteral("Control No."));
        // Active companies by name.
        QCOMPARE(listColumn(w->grdCompany, 2),
                 (QStringList{"BAYVIEW FOODS CORPORATION", "BLUEWATER SHIPPING", "DASTREL ELECTRONICS CORPORATION",
                              "zeta traders (lower case)"}));
    });
    // A Taiwan command leaves the company code of an earlier client command.
    QCOMPARE(Globals::strCompanyCode, QStringLiteral("LISO"));
}

// Each row gives a menu, the keystrokes, and the one expected call: the procedure name, then its
// arguments as strings. For package mode these are key type, last name, first name, hospital
// number, control number, "O" or "I", and the receivable flag.
void TestSearcher::searchSendsValues_data()
{
    QTest::addColumn<int>("menuId");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("call");

    // Captured by value into every script so each row can press Enter in whichever box it ends in.
    auto enterIn = [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); };
    // Enter with nothing typed still searches, sending key 0 with empty names and both dashes.
    QTest::newRow("package: Enter at once")
        << 4 << Script([=](frmSearcher* w) { enterIn(w->txtLastName); })
        << QStringList{"spBrv_SearchPatient_New", "0", "", "", "-", "-", "O", "0"};
    // Typed text is upper-cased and the trailing blank trimmed ("juan " becomes "JUAN"); a first
    // name raises the key type to 2.
    QTest::newRow("package: last name then first name")
        << 4 << Script([=](frmSearcher* w) {
               QTest::keyClicks(w->txtLastName, "dela cruz");
               focus(w->txtFirstName);
               QTest::keyClicks(w->txtFirstName, "juan ");
               enterIn(w->txtFirstName);
           })
        << QStringList{"spBrv_SearchPatient_New", "2", "DELA CRUZ", "JUAN", "-", "-", "O", "0"};
    // Moving to the hospital box turns the typed last name into "-" and keeps key 0; the search
    // button sends the same call as Enter.
    QTest::newRow("package: hospital number replaces the last name")
        << 4 << Script([=](frmSearcher* w) {
               QTest::keyClicks(w->txtLastName, "reyes");
               focus(w->txtHospNo);
               QTest::keyClicks(w->txtHospNo, "00024001");
               w->cmdSearch->click();
           })
        << QStringList{"spBrv_SearchPatient_New", "0", "-", "", "00024001", "-", "O", "0"};
    // A control number gives key 1, with every other box sent as "-" or empty.
    QTest::newRow("package: control number")
        << 4 << Script([=](frmSearcher* w) {
               focus(w->txtControlNo);
               QTest::keyClicks(w->txtControlNo, "26-00012");
               enterIn(w->txtControlNo);
           })
        << QStringList{"spBrv_SearchPatient_New", "1", "-", "", "-", "26-00012", "O", "0"};
    // Both options change only their own fields: "I" for in-patient and "1" for receivable.
    QTest::newRow("package: in-patient, receivable")
        << 4 << Script([=](frmSearcher* w) {
               QTest::keyClicks(w->txtLastName, "lim");
               w->optInPatient->click();
               w->chkReceivable->click();
               enterIn(w->txtLastName);
           })
        << QStringList{"spBrv_SearchPatient_New", "0", "LIM", "", "-", "-", "I", "1"};
    // Package mode has no dash rule: "-cruz" goes out as "-CRUZ" with key 0.
    QTest::newRow("package: a leading dash is sent as typed")
        << 4 << Script([=](frmSearcher* w) { QTest::keyClicks(w->txtLastName, "-cruz"); enterIn(w->txtLastName); })
        << QStringList{"spBrv_SearchPatient_New", "0", "-CRUZ", "", "-", "-", "O", "0"};
    // After moving between boxes, the untouched last name is sent as "-", not the "" of an
    // immediate Enter; the first name survives the move to the control box.
    QTest::newRow("package: first name kept when moving to the control number")
        << 4 << Script([=](frmSearcher* w) {
               focus(w->txtFirstName);
               QTest::keyClicks(w->txtFirstName, "ana");
               focus(w->txtControlNo);
               QTest::keyClicks(w->txtControlNo, "77");
               enterIn(w->txtControlNo);
           })
        << QStringList{"spBrv_SearchPatient_New", "1", "-", "ANA", "-", "77", "O", "0"};
    // Result mode sends six arguments. A leading dash selects key 5 and is dropped from the name:
    // "-de la" becomes "DE LA".
    QTest::newRow("result: leading dash sends key 5 without the dash")
        << 11 << Script([=](frmSearcher* w) { QTest::keyClicks(w->txtLastName, "-de la"); enterIn(w->txtLastName); })
        << QStringList{"spBrv_SearchRequestForResult", "5", "DE LA", "", "-", "-", ""};
    // The rule needs text after the dash; a lone "-" is key 0 and is sent unchanged.
    QTest::newRow("result: a dash alone is an ordinary last name")
        << 11 << Script([=](frmSearcher* w) { QTest::keyClicks(w->txtLastName, "-"); enterIn(w->txtLastName); })
        << QStringList{"spBrv_SearchRequestForResult", "0", "-", "", "-", "-", ""};
    // The sent name is trimmed to "-CRUZ", but the key stays 0, so the dash test sees the leading
    // blank before trimming.
    QTest::newRow("result: a blank before the dash defeats the rule")
        << 11 << Script([=](frmSearcher* w) { QTest::keyClicks(w->txtLastName, " -cruz"); enterIn(w->txtLastName); })
        << QStringList{"spBrv_SearchRequestForResult", "0", "-CRUZ", "", "-", "-", ""};
    // With a last name present, a first name still gives key 2.
    QTest::newRow("result: first name with the last name")
        << 11 << Script([=](frmSearcher* w) {
               QTest::keyClicks(w->txtLastName, "tan");
               focus(w->txtFirstName);
               QTest::keyClicks(w->txtFirstName, "ana");
               enterIn(w->txtFirstName);
           })
        << QStringList{"spBrv_SearchRequestForResult", "2", "TAN", "ANA", "-", "-", ""};
    // Taiwan mode calls the same procedure as result entry and keeps the dash rule.
    QTest::newRow("Taiwan: leading dash")
        << 16 << Script([=](frmSearcher* w) { QTest::keyClicks(w->txtLastName, "-lim"); w->cmdSearch->click(); })
        << QStringList{"spBrv_SearchRequestForResult", "5", "LIM", "", "-", "-", ""};
    // Control numbers are sent as typed, with no padding: "26-1".
    QTest::newRow("Taiwan: control number")
        << 16 << Script([=](frmSearcher* w) {
               focus(w->txtControlNo);
               QTest::keyClicks(w->txtControlNo, "26-1");
               enterIn(w->txtControlNo);
           })
        << QStringList{"spBrv_SearchRequestForResult", "1", "-", "", "-", "26-1", ""};
    // Out-patient mode sends five arguments, with no in/out flag and no receivable flag.
    QTest::newRow("out-patient: last name")
        << 8 << Script([=](frmSearcher* w) { QTest::keyClicks(w->txtLastName, "santos"); enterIn(w->txtLastName); })
        << QStringList{"spBrv_SearchOutPatient", "0", "SANTOS", "", "-", ""};
    // As in package mode, the dash is kept and the key stays 0.
    QTest::newRow("out-patient: a leading dash is sent as typed")
        << 8 << Script([=](frmSearcher* w) { QTest::keyClicks(w->txtLastName, "-x"); enterIn(w->txtLastName); })
        << QStringList{"spBrv_SearchOutPatient", "0", "-X", "", "-", ""};
    // Consultation uses the out-patient procedure; the hospital number goes out as typed ("24001")
    // without zero padding.
    QTest::newRow("consultation: hospital number")
        << 9 << Script([=](frmSearcher* w) {
               focus(w->txtHospNo);
               QTest::keyClicks(w->txtHospNo, "24001");
               enterIn(w->txtHospNo);
           })
        << QStringList{"spBrv_SearchOutPatient", "0", "-", "", "24001", ""};
    // The call has no control-number slot, so only key type 1 shows that the control box was used.
    QTest::newRow("consultation: control number box sends no control number")
        << 9 << Script([=](frmSearcher* w) {
               focus(w->txtControlNo);
               QTest::keyClicks(w->txtControlNo, "123");
               enterIn(w->txtControlNo);
           })
        << QStringList{"spBrv_SearchOutPatient", "1", "-", "", "-", ""};
}

// Each search makes exactly one call, and the recorders' empty result must leave the blank list, a
// count of 0 and no opened target.
void TestSearcher::searchSendsValues()
{
    QFETCH(int, menuId);
    QFETCH(Script, script);
    QFETCH(QStringList, call);
    recordProcedures();
    runInSearcher(menuId, [&](frmSearcher* w) {
        script(w);
        // Nothing found: the empty list and a count of 0.
        QCOMPARE(w->lblNumber->text(), QStringLiteral("0"));
        QCOMPARE(w->grdPatient->Rows(), 2);
        QCOMPARE(w->grdPatient->TextMatrix(1, 1), QString());
    });
    // Exactly one call: typing alone never searches, and the closing Enter or click searches once.
    QCOMPARE(m_calls.size(), 1);
    QCOMPARE(m_calls.first(), call);
    QVERIFY(m_log.isEmpty());
}

// Package mode sends only the account, result entry sends key 3 to spBrv_SearchRequest, and
// out-patient sends key 2. Taiwan and consultation call no procedure but still set the count to 0.
void TestSearcher::companySearchPerMode_data()
{
    QTest::addColumn<int>("menuId");
    QTest::addColumn<QStringList>("call");
    QTest::newRow("package") << 4 << QStringList{"spBrv_SearchByCompany", "ACCT-BV"};
    QTest::newRow("result") << 11 << QStringList{"spBrv_SearchRequest", "3", "", "", "", "", "ACCT-BV"};
    QTest::newRow("out-patient") << 8 << QStringList{"spBrv_SearchOutPatient", "2", "", "", "", "ACCT-BV"};
    QTest::newRow("Taiwan: count only") << 16 << QStringList{};
    QTest::newRow("consultation: count only") << 9 << QStringList{};
}

// Opens the company panel, picks the first company and double-clicks it, then compares every
// recorded call against the mode's expectation.
void TestSearcher::companySearchPerMode()
{
    QFETCH(int, menuId);
    QFETCH(QStringList, call);
    recordProcedures();
    runInSearcher(menuId, [&](frmSearcher* w) {
        QTest::mouseClick(w->lblGo, Qt::LeftButton);
        w->grdCompany->setRow(1);   // BAYVIEW FOODS CORPORATION, account ACCT-BV
        // The signal is emitted directly with the row already set on the grid, instead of
        // simulating a mouse double-click.
        emit w->grdCompany->gridDoubleClicked(1, 2);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("0"));
    });
    // An empty expectation means the company pick made no procedure call at all.
    if (call.isEmpty())
        QVERIFY(m_calls.isEmpty());
    else
        QCOMPARE(m_calls, QList<QStringList>{call});
}

// Opening the company panel resets the last-name, hospital and control boxes to "-" but keeps the
// upper-cased first name and key type 2. Letter keys in the company grid then jump to the first
// name that begins with that letter.
void TestSearcher::companyPanelAndLetterKeys()
{
    runInSearcher(4, [&](frmSearcher* w) {
        QTest::keyClicks(w->txtLastName, "reyes");
        focus(w->txtFirstName);
        QTest::keyClicks(w->txtFirstName, "ana");
        QTest::mouseClick(w->lblGo, Qt::LeftButton);
        QVERIFY(w->pctCompany->isVisible());
        QCOMPARE(w->txtLastName->text(), QStringLiteral("-"));
        QCOMPARE(w->txtHospNo->text(), QStringLiteral("-"));
        QCOMPARE(w->txtControlNo->text(), QStringLiteral("-"));
        QCOMPARE(w->txtFirstName->text(), QStringLiteral("ANA"));
        QCOMPARE(w->SearchKeyType(), QStringLiteral("2"));

        FlexGrid* g = w->grdCompany;
        g->setRow(4);
        // Starting from row 4, the lower-case entry, B jumps back up to row 1.
        QTest::keyClick(g, Qt::Key_B);
        QCOMPARE(g->Row(), 1);   // BAYVIEW
        QTest::keyClick(g, Qt::Key_D);
        // Row 3 is the only row whose name starts with D.
        QCOMPARE(g->Row(), 3);
        // A digit matches no name, so the row stays where it is.
        QTest::keyClick(g, Qt::Key_5);
        QCOMPARE(g->Row(), 3);
        QTest::keyClick(g, Qt::Key_Z);   // "zeta" in small letters is never matched
        QCOMPARE(g->Row(), 3);
        // Shift makes no difference: an upper-case B lands on the same row as a plain b.
        QTest::keyClick(g, Qt::Key_B, Qt::ShiftModifier);
        QCOMPARE(g->Row(), 1);

        // The back label hides the panel again.
        QTest::mouseClick(w->lblBack, Qt::LeftButton);
        QVERIFY(!w->pctCompany->isVisible());
    });
}

// A search that finds one row opens it at once (one show), and the row stays listed. A
// double-click and then Enter in the list each open it again, for three shows in all and no
// message box.
void TestSearcher::singleRowOpensAtOnceAndListStays()
{
    SearchSeed::patient(*m_db, {"00024001", "DELA CRUZ", "JUAN", "SANTOS"});
    SearchSeed::visit(*m_db, "0000150001B", "00024001", "C2");
    runInSearcher(4, [&](frmSearcher* w) {
        // A prefix of the last name is enough to match.
        QTest::keyClicks(w->txtLastName, "dela c");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QCOMPARE(m_log.filter("show").size(), 1);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("1"));
        QCOMPARE(w->grdPatient->Rows(), 2);
        QCOMPARE(w->grdPatient->TextMatrix(1, 1), QStringLiteral("DELA CRUZ"));
        // The same row opens again by double-click and by Enter in the list.
        emit w->grdPatient->gridDoubleClicked(1, 1);
        QTest::keyClick(w->grdPatient, Qt::Key_Return);
        QCOMPARE(m_log.filter("show").size(), 3);
    });
    QVERIFY(m_msgs->shown().isEmpty());
}

// A search window closed with a long list gives the memory its rows held
// back to the system, as a closed report viewer does: the program is not
// left as large as the list made it.
void TestSearcher::closedWindowGivesItsListsMemoryBack()
{
    // 10,000 patients of one surname, each with a visit.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) ");
    // A recursive CTE makes 10,000 patients numbered 30000001 to 30010000, zero-padded to eight
    // digits, all with the same surname so one search lists them all.
    m_db->exec(numbers + QStringLiteral(
        "INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, CivilStatus, BirthDate, Age, "
        "AccountNum, WorkStatus, SSSNum, HouseStreet, Barangay, Town, Province, TelNum) "
        "SELECT printf('%08d', 30000000 + i), 'DELA CRUZ', 'JUAN MIGUEL ' || i, 'SANTOS', 'M', '1', '1990-03-05 00:00:00', '34', "
        "'C2', 'WELDER', '33-1234567-8', i || ' GENERAL MALVAR STREET CORNER MABINI', 'BARANGAY SAN ISIDRO LABRADOR', "
        "'CALAMBA CITY', 'LAGUNA', '555-0101' FROM n"));
    // One visit per patient, joined to the master through the same padded hospital number.
    m_db->exec(numbers + QStringLiteral(
        "INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, OPDStatus) "
        "SELECT printf('%010dB', 150000000 + i), printf('%08d', 30000000 + i), '2026-01-05 09:00:00', 'C2', '' FROM n"));
    // Each opening overwrites the three readings, so only the second opening's numbers reach the
    // checks.
    qint64 before = 0, listed = 0, after = 0;
    // The first opening warms what the program keeps for the run (the
    // database's page cache, fonts); the second is measured.
    for (int opening = 0; opening < 2; ++opening) {
        // Memory freed by the earlier opening is returned first, so "before" does not include it.
        giveBackFreedMemory();
        before = residentMemory();
        runInSearcher(4, [&](frmSearcher* w) {
            QTest::keyClicks(w->txtLastName, "dela c");
            QTest::keyClick(w->txtLastName, Qt::Key_Return);
            // 10,001 rows are the header plus 10,000 patients; the search opens nothing because
            // more than one row was found.
            QCOMPARE(w->grdPatient->Rows(), 10001);
            // Read while the window is still open, so the list's rows are still held.
            listed = residentMemory();
        });
        // Lets the events posted after the dialog closes run before the measurement.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QVERIFY(workersEnded());   // the memory goes back beside the window
        after = residentMemory();
    }
    // grown must exceed 8 MiB to show the list is large enough to measure. After closing, what
    // remains must be under a third of it: with 30 MB grown, at most 10 MB may stay.
    const qint64 grown = listed - before;
    QVERIFY2(grown > 8 * 1048576, qPrintable(QStringLiteral("the list took only %1 MB").arg(grown / 1048576)));
    QVERIFY2(after - before < grown / 3,
             qPrintable(QStringLiteral("before %1 MB, listed %2 MB, closed %3 MB")
                            .arg(before / 1048576).arg(listed / 1048576).arg(after / 1048576)));
}

// A second search that finds nothing clears the earlier two rows back to the header and one blank
// row, with the count back at 0.
void TestSearcher::emptySearchAfterRowsShowsEmptyList()
{
    SearchSeed::patient(*m_db, {"00024001", "DELA CRUZ", "JUAN", "SANTOS"});
    SearchSeed::patient(*m_db, {"00024002", "DELA CRUZ", "MARIA", "LOPEZ"});
    SearchSeed::visit(*m_db, "0000150001B", "00024001", "C2");
    SearchSeed::visit(*m_db, "0000150002B", "00024002", "C2");
    runInSearcher(4, [&](frmSearcher* w) {
        QTest::keyClicks(w->txtLastName, "dela");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("2"));
        QCOMPARE(listColumn(w->grdPatient, 2), (QStringList{"JUAN", "MARIA"}));
        focus(w->txtLastName);
        QTest::keyClicks(w->txtLastName, "nobody");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("0"));
        QCOMPARE(w->grdPatient->Rows(), 2);
        QCOMPARE(w->grdPatient->TextMatrix(1, 1), QString());
        QCOMPARE(w->grdPatient->TextMatrix(0, 1).trimmed(), QStringLiteral("Lastname"));
    });
    QVERIFY(m_log.isEmpty());
}

// Unlike a name search, a company search that finds one row only lists it; column 13 holds that
// visit's admission number.
void TestSearcher::companySearchNeverOpensByItself()
{
    SearchSeed::patient(*m_db, {"00024001", "DELA CRUZ", "JUAN", "SANTOS"});
    SearchSeed::visit(*m_db, "0000150001B", "00024001", "ACCT-BV");
    runInSearcher(4, [&](frmSearcher* w) {
        QTest::mouseClick(w->lblGo, Qt::LeftButton);
        w->grdCompany->setRow(1);
        emit w->grdCompany->gridDoubleClicked(1, 2);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("1"));
        QCOMPARE(w->grdPatient->TextMatrix(1, 13), QStringLiteral("0000150001B"));
    });
    QVERIFY(m_log.isEmpty());
}

// Each row lists every write the opened target must receive, in order, ending with its show. The
// first package row shows civil code 2 written as optStatus=1 and a birth date written as
// MM/dd/yyyy.
void TestSearcher::openRowWritesInOrder_data()
{
    QTest::addColumn<int>("menuId");
    QTest::addColumn<QString>("hospNum");
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("package, not charged")
        << 4 << "00024001"
        << QStringList{"txtSname=DELA CRUZ", "txtFname=JUAN", "txtMname=SANTOS", "txtControlNo=", "txtHospNo=00024001",
                       "optStatus=1", "optSex=0", "txtBirth=03/05/1990", "txtWork=WELDER", "txtSSS=33-1234567-8",
                       "txtCode=C2", "txtCompany=DASTREL ELECTRONICS CORPORATION", "txtAdmNo=0000150001B",
                       "show frmPERegister"};
    // Civil code 7 and an empty sex both give -1; a missing birth date writes an empty box; with
    // no visit, the admission box gets "WALKIN" and the code and company stay empty.
    QTest::newRow("package, odd civil status, no sex, no birth date")
        << 4 << "00024003"
        << QStringList{"txtSname=OCAMPO", "txtFname=LIZA", "txtMname=", "txtControlNo=", "txtHospNo=00024003",
                       "optStatus=-1", "optSex=-1", "txtBirth=", "txtWork=WELDER", "txtSSS=33-1234567-8",
                       "txtCode=", "txtCompany=", "txtAdmNo=WALKIN", "show frmPERegister"};
    // In result entry the IDNum property is set before any box is written.
    QTest::newRow("general examination: IDNum first")
        << 11 << "00024002"
        << QStringList{"property IDNum=0000150002B", "txtSname=TAN", "txtFname=ANA", "txtMname=LIM",
                       "txtContNo=26-00002", "txtHospNo=00024002", "txtIDNum=0000150002B", "txtCode=C2",
                       "txtCompany=DASTREL ELECTRONICS CORPORATION", "txtTransNo=0000008001", "dtExamDate=today",
                       "show frmPhysicalExamination"};
    // Taiwan writes no code or company boxes.
    QTest::newRow("Taiwan")
        << 16 << "00024002"
        << QStringList{"txtSname=TAN", "txtFname=ANA", "txtMname=LIM", "txtContNo=26-00002", "txtHospNo=00024002",
                       "txtIDNum=0000150002B", "txtTransNo=0000008001", "dtExamDate=today", "show frmPETaiwan"};
    // Out-patient request entry gets only the names and the hospital number.
    QTest::newRow("out-patient request")
        << 8 << "00024001"
        << QStringList{"txtSname=DELA CRUZ", "txtFname=JUAN", "txtMname=SANTOS", "txtHospNo=00024001", "show frmOutRequest"};
    // A visit with an account gives optPlan=1, followed by the company code and name.
    QTest::newRow("consultation, company plan")
        << 9 << "00024001"
        << QStringList{"txtSname=DELA CRUZ", "txtFname=JUAN", "txtMname=SANTOS", "txtHospNo=00024001", "optStatus=1",
                       "optSex=0", "txtBirth=03/05/1990", "txtStreet=12 MABINI ST", "txtBarangay=BGY 1",
                       "txtTown=CALAMBA CITY", "optPlan=1", "txtCompCode=C2",
                       "txtCompany=DASTREL ELECTRONICS CORPORATION", "show frmOutConsultation"};
    // Civil code 3 stays optStatus=3 and sex F is optSex=1; a personal plan gives optPlan=0 and no
    // company boxes.
    QTest::newRow("consultation, personal plan")
        << 9 << "00024002"
        << QStringList{"txtSname=TAN", "txtFname=ANA", "txtMname=LIM", "txtHospNo=00024002", "optStatus=3",
                       "optSex=1", "txtBirth=12/31/1985", "txtStreet=12 MABINI ST", "txtBarangay=BGY 1",
                       "txtTown=CALAMBA CITY", "optPlan=0", "show frmOutConsultation"};
}

// Three patients cover the cases: one with a company visit, one with a personal-plan visit and a
// request, and one with odd data and no visit. Each search by hospital number finds exactly one
// row, so the row opens by itself.
void TestSearcher::openRowWritesInOrder()
{
    QFETCH(int, menuId);
    QFETCH(QString, hospNum);
    QFETCH(QStringList, writes);
    SearchSeed::Patient juan{"00024001", "DELA CRUZ", "JUAN", "SANTOS"};
    juan.civil = "2";
    juan.account = "C2";
    SearchSeed::patient(*m_db, juan);
    SearchSeed::visit(*m_db, "0000150001B", "00024001", "C2");
    // Ana is a widow (the master's code "3") on a personal plan.
    SearchSeed::Patient ana{"00024002", "TAN", "ANA", "LIM"};
    ana.sex = "F";
    ana.civil = "3";
    ana.birth = QDate(1985, 12, 31);
    SearchSeed::patient(*m_db, ana);
    // Her visit has empty account fields; the "P" passed last is what yields optPlan=0 in
    // consultation.
    SearchSeed::visit(*m_db, "0000150002B", "00024002", QString(), QString(), QDateTime(QDate(2026, 1, 5), QTime(9, 0)),
                      QStringLiteral("P"));
    SearchSeed::request(*m_db, "0000150002B", "00024002", "26-00002", "C2");
    SearchSeed::Patient liza{"00024003", "OCAMPO", "LIZA", ""};
    liza.sex = "";
    // A civil status code that maps to no option, giving optStatus=-1.
    liza.civil = "7";
    liza.birth = QDate();
    SearchSeed::patient(*m_db, liza);

    runInSearcher(menuId, [&](frmSearcher* w) {
        focus(w->txtHospNo);
        QTest::keyClicks(w->txtHospNo, hospNum);
        QTest::keyClick(w->txtHospNo, Qt::Key_Return);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("1"));
    });
    QCOMPARE(m_log, writes);
    QVERIFY(m_msgs->shown().isEmpty());
}

// A request on the visit makes package mode show an OK notice and then a Yes/No question before
// opening. No opens nothing; the next opening asks again, and Yes opens the editing window with 14
// writes that include the request's control number.
void TestSearcher::chargedPackageAsksBeforeEditing()
{
    SearchSeed::patient(*m_db, {"00024001", "DELA CRUZ", "JUAN", "SANTOS"});
    SearchSeed::visit(*m_db, "0000150001B", "00024001", "C2");
    SearchSeed::request(*m_db, "0000150001B", "00024001", "26-00001", "C2");
    const QStringList expectedBoxes{"Package PRE-EMPLOYMENT BASIC PACKAGE was already charged to this patient.",
                                    "Do you want to edit information?"};
    runInSearcher(4, [&](frmSearcher* w) {
        // Answers are queued before the search and used in the order the boxes appear.
        m_msgs->answer(MsgResult::OK).answer(MsgResult::No);
        QTest::keyClicks(w->txtLastName, "dela");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QCOMPARE(m_msgs->texts(), expectedBoxes);
        QVERIFY(m_log.isEmpty());
        const QList<MsgBoxCall> calls = m_msgs->calls();
        QCOMPARE(calls[0].icon, MsgIcon::None);
        QCOMPARE(calls[0].buttons, MsgButtons::OK);
        QCOMPARE(calls[0].title, QStringLiteral("Velmora"));
        QCOMPARE(calls[1].icon, MsgIcon::Information);
        QCOMPARE(calls[1].buttons, MsgButtons::YesNo);
        QCOMPARE(calls[1].title, QStringLiteral("Message"));

        // Asked again at the next opening; Yes opens the editing window.
        m_msgs->clear();
        m_msgs->answer(MsgResult::OK).answer(MsgResult::Yes);
        emit w->grdPatient->gridDoubleClicked(1, 1);
        QCOMPARE(m_msgs->texts(), expectedBoxes);
    });
    // The editing window starts with the same last-name write as the ordinary register window.
    QCOMPARE(m_log.first(), QStringLiteral("txtSname=DELA CRUZ"));
    QCOMPARE(m_log.filter("txtControlNo").first(), QStringLiteral("txtControlNo=26-00001"));
    QCOMPARE(m_log.last(), QStringLiteral("show frmPERegisterEditing"));
    QCOMPARE(m_log.size(), 14);
}

// When the charged package code is missing from the master, the notice uses the code itself.
// isAlreadyCharge takes the admission by non-const reference, and the test checks it comes back
// unchanged.
void TestSearcher::chargedPackageWithoutName()
{
    SearchSeed::patient(*m_db, {"00024001", "DELA CRUZ", "JUAN", "SANTOS"});
    SearchSeed::visit(*m_db, "0000150001B", "00024001", "C2");
    SearchSeed::request(*m_db, "0000150001B", "00024001", "26-00001", "C2", "GONE");   // package no longer in the master
    runInSearcher(4, [&](frmSearcher* w) {
        m_msgs->answer(MsgResult::OK).answer(MsgResult::No);
        QString admission = QStringLiteral("0000150001B");
        QVERIFY(w->isAlreadyCharge(admission));
        QCOMPARE(admission, QStringLiteral("0000150001B"));
        QCOMPARE(m_msgs->texts().first(), QStringLiteral("Package GONE was already charged to this patient."));
        QString other = QStringLiteral("0000159999B");
        // An admission with no request is not charged.
        QVERIFY(!w->isAlreadyCharge(other));
    });
}

// On the empty list, a double-click, Enter and a direct OpenRow on the blank row each open nothing
// and show no message.
void TestSearcher::blankRowOpensNothing()
{
    runInSearcher(4, [&](frmSearcher* w) {
        emit w->grdPatient->gridDoubleClicked(1, 1);
        QTest::keyClick(w->grdPatient, Qt::Key_Return);
        w->OpenRow(1);
    });
    QVERIFY(m_log.isEmpty());
    QVERIFY(m_msgs->shown().isEmpty());
}

// With the factory for frmOutRequest removed, a one-row out-patient search still lists the patient
// but only shows one message naming the window; nothing is written.
void TestSearcher::unregisteredTargetIsToldPlainly()
{
    RowTargets::remove(QStringLiteral("frmOutRequest"));
    SearchSeed::patient(*m_db, {"00024001", "DELA CRUZ", "JUAN", "SANTOS"});
    runInSearcher(8, [&](frmSearcher* w) {
        QTest::keyClicks(w->txtLastName, "dela");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("1"));
    });
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("Out-Patient Request Entry")));
    QVERIFY(m_log.isEmpty());
}

// The hook copies the examiner globals at the moment the Taiwan window is shown. Since they are
// globals, they must already be set by then and stay set after the search window closes.
void TestSearcher::examinerIsKeptForLaterWindows()
{
    SearchSeed::patient(*m_db, {"00024002", "TAN", "ANA", "LIM"});
    SearchSeed::request(*m_db, "0000150002B", "00024002", "26-00002", "C2");
    QString codeSeen, nameSeen;
    m_onShow = [&] {
        codeSeen = Globals::strExaminerCode;
        nameSeen = Globals::FinalResultBuffer.strExaminerName;
    };
    runInSearcher(16, [&](frmSearcher* w) {
        QTest::keyClicks(w->txtLastName, "tan");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
    });
    QCOMPARE(codeSeen, QStringLiteral("D001"));
    QCOMPARE(nameSeen, QStringLiteral("VILLANUEVA, RAMON SANTOS"));
}

// The first search lists two patients. The procedure is then replaced with one that throws, and
// both Enter and the search button show the error without closing the window or clearing the
// earlier rows.
void TestSearcher::failingSearchIsShownAndWindowStays()
{
    SearchSeed::patient(*m_db, {"00024001", "DELA CRUZ", "JUAN", "SANTOS"});
    SearchSeed::patient(*m_db, {"00024002", "DELA PAZ", "ANA", "LIM"});
    bool stillOpen = false;
    QStringList listed;
    runInSearcher(8, [&](frmSearcher* w) {
        QTest::keyClicks(w->txtLastName, "dela");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        // Registered inside the script so that only the later searches fail; cleanup puts the real
        // procedure back.
        ProcedureRegistry::instance().add(QStringLiteral("Bravik..spBrv_SearchOutPatient"), [](Connection&, const QVariantList&) -> ProcResult {
            throw DbError(QStringLiteral("Timeout expired"));
        });
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        w->cmdSearch->click();
        stillOpen = w->isVisible();
        listed = listColumn(w->grdPatient, 2);
    });
    QVERIFY(stillOpen);
    QCOMPARE(listed, (QStringList{"JUAN", "ANA"}));   // the earlier rows stay
    QCOMPARE(m_msgs->count(), 2);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("Timeout expired")));
    QVERIFY(m_log.isEmpty());
}

// The window has to be active for real focus changes. Down and Up each move focus from the
// last-name box to the patient list, and focus is put back in the box before each key.
void TestSearcher::arrowsInLastNameGoToTheList()
{
    runInSearcher(4, [&](frmSearcher* w) {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            w->txtLastName->setFocus();
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->txtLastName));
            QTest::keyClick(w->txtLastName, key);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->grdPatient));
        }
    });
}

// With the list limit at 2, the notice gives the number found and a hint that depends on how the
// search was made. Package last-name searches count every visit, so three patients with two visits
// each give 6; the other searches find 3.
void TestSearcher::cutListSaysHowManyWereFound_data()
{
    QTest::addColumn<int>("menuId");
    QTest::addColumn<bool>("byCompany");
    QTest::addColumn<QString>("notice");
    const QString byName = QStringLiteral("Type more of the last name, or add the first name, to narrow the search.");
    const QString byCompany = QStringLiteral("Search by last name to narrow the search.");
    QTest::newRow("package, last name: two visits each") << 4 << false << "6 found; only the first 2 are listed. " + byName;
    QTest::newRow("result entry, last name") << 11 << false << "3 found; only the first 2 are listed. " + byName;
    QTest::newRow("out-patient, last name") << 8 << false << "3 found; only the first 2 are listed. " + byName;
    QTest::newRow("package, company") << 4 << true << "3 found; only the first 2 are listed. " + byCompany;
    // The company panel has no name box: the name search narrows, as in the other modes.
    QTest::newRow("result entry, company") << 11 << true << "3 found; only the first 2 are listed. " + byCompany;
    QTest::newRow("out-patient, company") << 8 << true << "3 found; only the first 2 are listed. " + byCompany;
}

// A search that finds more rows than the list holds lists the first and
// says how many it found; the next search that finds nothing takes the
// notice away.
void TestSearcher::cutListSaysHowManyWereFound()
{
    QFETCH(int, menuId);
    QFETCH(bool, byCompany);
    QFETCH(QString, notice);
    for (int i = 1; i <= 3; ++i) {
        // Hospital numbers 00024001 to 00024003.
        const QString hosp = QStringLiteral("0002400%1").arg(i);
        SearchSeed::patient(*m_db, {hosp, "DELA CRUZ", QStringLiteral("NAME %1").arg(i), "SANTOS"});
        SearchSeed::visit(*m_db, QStringLiteral("000015000%1B").arg(i), hosp, "ACCT-BV");
        SearchSeed::visit(*m_db, QStringLiteral("000015010%1B").arg(i), hosp, "ACCT-BV", QString(),
                          QDateTime(QDate(2026, 1, 6), QTime(9, 0)));
        SearchSeed::request(*m_db, QStringLiteral("000015010%1B").arg(i), hosp, QStringLiteral("C-%1").arg(i), "ACCT-BV");
    }
    // The list holds at most two rows from here on; cleanup also restores 0.
    hisdb::setListLimitForTests(2);
    runInSearcher(menuId, [&](frmSearcher* w) {
        if (byCompany) {
            QTest::mouseClick(w->lblGo, Qt::LeftButton);
            w->grdCompany->setRow(1);   // BAYVIEW FOODS CORPORATION, account ACCT-BV
            emit w->grdCompany->gridDoubleClicked(1, 2);
            QTest::mouseClick(w->lblBack, Qt::LeftButton);
        } else {
            QTest::keyClicks(w->txtLastName, "dela");
            QTest::keyClick(w->txtLastName, Qt::Key_Return);
        }
        // Retried until it matches, since the notice may be set after the search call returns.
        QTRY_COMPARE(w->grdPatient->cutNotice(), notice);
        // The count is the two listed rows, not the number found, and the grid has the header plus
        // two rows.
        QCOMPARE(w->lblNumber->text(), QStringLiteral("2"));
        QCOMPARE(w->grdPatient->Rows(), 3);
        focus(w->txtLastName);
        QTest::keyClicks(w->txtLastName, "nobody");
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        // A search that finds nothing removes the notice.
        QCOMPARE(w->grdPatient->cutNotice(), QString());
    });
    hisdb::setListLimitForTests(0);
    QVERIFY(m_log.isEmpty());
}

QTEST_MAIN(TestSearcher)
#include "test_searcher.moc"
