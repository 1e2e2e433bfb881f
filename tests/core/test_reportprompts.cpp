// The date prompts of the menu reports, driven from the menu commands: the
// server's date in the pickers at every opening, captions and options per
// kind, the parameter list, template, database, viewer caption and group
// tree of each report, Enter and Esc, and kinds that print nothing.
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "core/ModFuncReports.h"
#include "core/frmReportDate.h"
#include "core/frmReportDateRange.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/frmReportView.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include "platform/report/ReportProgress.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/TitleWidth.h"
#include <QProgressDialog>
#include "platform/ui/DatePicker.h"
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace Globals;

namespace {

// Stored both in the test database and in the globals. The period reports expect these two as
// their first parameters, and report B expects them as its last two.
const QString kHospital = QStringLiteral("VELMORA TEST HOSPITAL");
const QString kAddress = QStringLiteral("12 RIZAL AVENUE, TEST CITY");

// What reached the viewer.
struct Shown {
    bool opened = false;
    QString caption;
    bool groupTree = false;
    QString report;
    QString database;        // of the report's first table
    QStringList params;      // the values given, "-" for a field without one
    // Whether the date prompt was still visible when the viewer opened.
    bool promptStillOpen = false;
};

// Formats a date as the month-first text the reports get as parameter values; for example,
// QDate(2023, 7, 1) gives "07/01/2023".
QString typed(const QDate& d)
{
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace

// Each test either runs a menu command or opens a prompt itself. A handler registered on the
// scripted host for a window's class name gets that window when it is shown, and the host records
// which windows opened and which were left open.
class TestReportPrompts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rangePrompt_data();
    void rangePrompt();
    void dayPrompt_data();
    void dayPrompt();
    void serverDateReadAtEveryOpening();
    void escAndCancelPrintNothing_data();
    void escAndCancelPrintNothing();
    void enterActsAsOk_data();
    void enterActsAsOk();
    void unknownKindOkDoesNothing_data();
    void unknownKindOkDoesNothing();
    void missingTemplateIsToldAndNoViewerOpens();
    void typedDatesReachTheReport_data();
    void typedDatesReachTheReport();
    void dateThatCannotStandStopsOk_data();
    void dateThatCannotStandStopsOk();
    void cancelledRunOpensNoViewer();
    void promptsAreWideEnoughForTheirTitles_data();
    void promptsAreWideEnoughForTheirTitles();

private:
    // Only stores the time; the getdate function registered in init reads it at each call, so a
    // change shows at the next query.
    void setServerDate(const QDateTime& when);
    // Records the viewer when it opens, then closes it.
    void watchViewer(Shown& shown, QDialog** prompt);

    // The database, host and message queue are built anew in init and dropped in cleanup, so no
    // handler or message carries from one test to the next.
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<MsgQueue> m_msgs;
    // The server time that the database's getdate returns.
    QDateTime m_serverNow;
};

void TestReportPrompts::initTestCase()
{
    // Runs once before all tests. It points the program folder at the folder that holds the report
    // templates, found through the test data path, so the reports load their .rpt files from
    // there.
    const QString folder = QFileInfo(QFINDTESTDATA("../../reports/ReportDailyTransaction.rpt")).absolutePath();
    QVERIFY(!folder.isEmpty());
    ModFunc::setProgramFolderForTests(folder);
}

void TestReportPrompts::init()
{
    m_db = std::make_unique<TestDb>();
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgQueue>();
    m_db->addHospital(kHospital, kAddress);
    strHospitalName = kHospital;
    strHospitalAddress = kAddress;
    // The server's clock differs from the workstation's.
    m_db->conn().createFunction(QStringLiteral("getdate"), 0, [this](const QVariantList&) { return QVariant(m_serverNow); });
    // getdate takes no arguments and returns m_serverNow as it stands at each call, so SQL that
    // asks the server for its date gets the test's clock. The clock starts at 16:45 on 2023-07-14,
    // and the pickers must show 07/14/2023, the date without its time.
    setServerDate(QDateTime(QDate(2023, 7, 14), QTime(16, 45)));
}

void TestReportPrompts::cleanup()
{
    // Every path, whether finished or cancelled, must leave no report object behind. The members
    // are then released in reverse order of creation.
    QVERIFY(!objReport);
    m_msgs.reset();
    m_host.reset();
    m_db.reset();
}

void TestReportPrompts::setServerDate(const QDateTime& when)
{
    m_serverNow = when;
}

void TestReportPrompts::watchViewer(Shown& shown, QDialog** prompt)
{
    // A one-time handler. shown is captured by reference, so it must live until the menu command
    // returns, as the callers' locals do.
    m_host->once(QStringLiteral("frmReportView"), [&shown, prompt](QDialog* w) {
        auto* frm = qobject_cast<frmReportView*>(w);
        QVERIFY(frm);
        shown.opened = true;
        shown.caption = frm->windowTitle();
        shown.groupTree = frm->CRViewer1->isGroupTreeVisible();
        QVERIFY(objReport);
        QCOMPARE(frm->CRViewer1->report(), objReport);
        shown.report = objReport->name();
        // The database is the part of the first table's location before the first period.
        shown.database = objReport->tableLocation(0).section(QLatin1Char('.'), 0, 0);
        // A parameter without a value is recorded as "-", so a missing value shows up in the
        // comparison instead of shifting the list.
        for (int i = 0; i < objReport->parameterCount(); ++i)
            shown.params << (objReport->hasValue(i) ? objReport->parameterText(i) : QStringLiteral("-"));
        shown.promptStillOpen = prompt && *prompt && (*prompt)->isVisible();
        // Closes the viewer so that its modal run returns and the menu command can finish.
        frm->unloadMe();
    });
}

// Menus 27, 30, 31 and 32 open the period prompt. Only menu 27 shows the In and Out options and
// passes the chosen one as a fifth parameter, "O" or "I". Only menu 30 shows the group tree. The
// last row hands in a begin date after the end date, and both reach the report unchanged.
void TestReportPrompts::rangePrompt_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("chooseIn");
    QTest::addColumn<QDate>("begin");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<bool>("groupTree");
    QTest::addColumn<QString>("kind");   // the fifth value, "" for none

    const QDate b(2023, 7, 1), e(2023, 7, 10);
    QTest::newRow("A out-patients") << 27 << "Daily Transaction" << true << false << b << e << "ReportDailyTransaction"
                                    << "Daily Census Report" << false << "O";
    QTest::newRow("A in-patients") << 27 << "Daily Transaction" << true << true << b << e << "ReportDailyTransaction"
                                   << "Daily Census Report" << false << "I";
    QTest::newRow("B all companies") << 31 << "Census Report (per Company)" << false << false << b << e << "ReportCensusPerCompany"
                                     << "Census Report (per Company)" << false << "";
    QTest::newRow("C walk-in") << 32 << "Census Report (Walkin)" << false << false << b << e << "ReportCensusWalkIn"
                               << "Census Report (WalkIn)" << false << "";
    QTest::newRow("D company, group tree") << 30 << "Census Report (Company)" << false << false << b << e
                                           << "ReportCensusPerCompanyALL" << "Census Report (per Company)" << true << "";
    QTest::newRow("begin after end goes as chosen") << 31 << "Census Report (per Company)" << false << false << e << b
                                                    << "ReportCensusPerCompany" << "Census Report (per Company)" << false << "";
}

void TestReportPrompts::rangePrompt()
{
    QFETCH(int, menu);
    QFETCH(QString, caption);
    QFETCH(bool, options);
    QFETCH(bool, chooseIn);
    QFETCH(QDate, begin);
    QFETCH(QDate, end);
    QFETCH(QString, report);
    QFETCH(QString, viewer);
    QFETCH(bool, groupTree);
    QFETCH(QString, kind);

    QDialog* prompt = nullptr;
    m_host->once(QStringLiteral("frmReportDateRange"), [&](QDialog* w) {
        prompt = w;
        auto* frm = qobject_cast<frmReportDateRange*>(w);
        QVERIFY(frm);
        // The caption is set per report kind, so each menu shows its own.
        QCOMPARE(frm->windowTitle(), caption);
        // both dates are the server's, without its time of day
        QCOMPARE(frm->dtpReportDate->date(), QDate(2023, 7, 14));
        QCOMPARE(frm->dtpEndDate->date(), QDate(2023, 7, 14));
        QCOMPARE(frm->dtpReportDate->text(), QStringLiteral("07/14/2023"));
        QCOMPARE(frm->optIn->isVisible(), options);
        QCOMPARE(frm->optOut->isVisible(), options);
        // Out patient is checked at every opening, so a click is needed only to choose In.
        QVERIFY(frm->optOut->isChecked());
        QCOMPARE(frm->optIn->text(), QStringLiteral("Inpatient"));
        QCOMPARE(frm->optOut->text(), QStringLiteral("Out patient"));
        if (chooseIn)
            QTest::mouseClick(frm->optIn, Qt::LeftButton);
        frm->dtpReportDate->setDate(begin);
        frm->dtpEndDate->setDate(end);
        QCOMPARE(frm->cmdOptions[0]->text(), QStringLiteral("&OK"));
        // Clicking OK starts the report; everything after this point is checked by the viewer
        // handler.
        frm->cmdOptions[0]->click();
    });
    Shown shown;
    watchViewer(shown, &prompt);
    MenuCommands::run(MenuId(menu));

    // Exactly two windows open, the prompt and then the viewer, and the prompt is shut by the time
    // the viewer appears.
    QCOMPARE(m_host->opened(), (QStringList{QStringLiteral("frmReportDateRange"), QStringLiteral("frmReportView")}));
    QVERIFY(shown.opened);
    QVERIFY2(!shown.promptStillOpen, "the prompt closes before the report is shown");
    QCOMPARE(shown.caption, viewer);
    QCOMPARE(shown.groupTree, groupTree);
    QCOMPARE(shown.report, report);
    QCOMPARE(shown.database, QStringLiteral("Bravik"));
    // The parameters are hospital, address, begin and end as typed text, plus the kind when the
    // menu has options.
    QStringList expected{kHospital, kAddress, typed(begin), typed(end)};
    if (!kind.isEmpty())
        expected << kind;
    QCOMPARE(shown.params, expected);
    QVERIFY(m_host->leftOpen().isEmpty());
    QCOMPARE(m_msgs->count(), 0);
}

// Kind A comes from menu 28. Kind B has no menu item, so the test opens the window itself with
// ReportType set before it is shown. Both read Patient_Data and never show a group tree. A passes
// the day twice; B passes it first, then hospital and address.
void TestReportPrompts::dayPrompt_data()
{
    QTest::addColumn<int>("menu");      // -1: no menu item, the window is opened with the kind
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QStringList>("params");

    const QString day = QStringLiteral("07/03/2023");
    QTest::newRow("A registrations") << 28 << "A" << "Daily Census Report" << "DailyVelmoraRegistration" << "Daily Census Report"
                                     << QStringList{day, day};
    QTest::newRow("B transactions") << -1 << "B" << "Report Date Entry" << "DailyTransactionReport" << "Daily Transaction Report"
                                    << QStringList{day, kHospital, kAddress};
}

void TestReportPrompts::dayPrompt()
{
    QFETCH(int, menu);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, report);
    QFETCH(QString, viewer);
    QFETCH(QStringList, params);

    QDialog* prompt = nullptr;
    m_host->once(QStringLiteral("frmReportDate"), [&](QDialog* w) {
        prompt = w;
        auto* frm = qobject_cast<frmReportDate*>(w);
        QVERIFY(frm);
        QCOMPARE(frm->ReportType, kind);
        QCOMPARE(frm->windowTitle(), caption);
        QCOMPARE(frm->dtpReportDate->date(), QDate(2023, 7, 14));
        // The day prompt has no In/Out options at all.
        QVERIFY(frm->findChildren<QRadioButton*>().isEmpty());
        frm->dtpReportDate->setDate(QDate(2023, 7, 3));
        frm->cmdOptions[0]->click();
    });
    Shown shown;
    watchViewer(shown, &prompt);
    if (menu > 0) {
        MenuCommands::run(MenuId(menu));
    } else {
        frmReportDate frm;
        frm.ReportType = kind;
        showModal(&frm);
    }

    QCOMPARE(m_host->opened(), (QStringList{QStringLiteral("frmReportDate"), QStringLiteral("frmReportView")}));
    QVERIFY(shown.opened);
    QVERIFY(!shown.promptStillOpen);
    QCOMPARE(shown.caption, viewer);
    QVERIFY(!shown.groupTree);
    QCOMPARE(shown.report, report);
    QCOMPARE(shown.database, QStringLiteral("Patient_Data"));
    QCOMPARE(shown.params, params);
    QCOMPARE(m_msgs->count(), 0);
}

void TestReportPrompts::serverDateReadAtEveryOpening()
{
    QList<QDate> seen;
    // Unlike once, on keeps its handler for every opening. Each handler records the picker dates
    // and cancels, so no report runs.
    m_host->on(QStringLiteral("frmReportDateRange"), [&](QDialog* w) {
        auto* frm = qobject_cast<frmReportDateRange*>(w);
        seen << frm->dtpReportDate->date() << frm->dtpEndDate->date();
        frm->cmdOptions[1]->click();
    });
    m_host->on(QStringLiteral("frmReportDate"), [&](QDialog* w) {
        seen << qobject_cast<frmReportDate*>(w)->dtpReportDate->date();
        qobject_cast<frmReportDate*>(w)->cmdOptions[1]->click();
    });
    // Daily and Company open the period prompt with two dates, and DailyCensus opens the day
    // prompt with one: three dates before the server passes midnight and three after.
    MenuCommands::run(MenuId::Daily);
    MenuCommands::run(MenuId::DailyCensus);
    // the server's clock passes midnight between two openings
    setServerDate(QDateTime(QDate(2023, 7, 15), QTime(0, 5)));
    MenuCommands::run(MenuId::Company);
    MenuCommands::run(MenuId::DailyCensus);
    const QDate d14(2023, 7, 14), d15(2023, 7, 15);
    // The order 14, 14, 14, 15, 15, 15 shows that the date is read from the server at each opening
    // rather than kept from the first.
    QCOMPARE(seen, (QList<QDate>{d14, d14, d14, d15, d15, d15}));
}

void TestReportPrompts::escAndCancelPrintNothing_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("esc");
    // Menu 28 is the only one here with the day prompt; each menu is tried once with Esc and once
    // with Cancel.
    for (int menu : {27, 28, 30, 31, 32}) {
        const QString window = menu == 28 ? QStringLiteral("frmReportDate") : QStringLiteral("frmReportDateRange");
        QTest::addRow("menu %d, Esc", menu) << menu << window << true;
        QTest::addRow("menu %d, Cancel", menu) << menu << window << false;
    }
}

void TestReportPrompts::escAndCancelPrintNothing()
{
    QFETCH(int, menu);
    QFETCH(QString, window);
    QFETCH(bool, esc);
    bool closed = false;
    m_host->once(window, [&](QDialog* w) {
        auto* prompt = qobject_cast<ReportPrompt*>(w);
        QVERIFY(prompt);
        QCOMPARE(prompt->cmdOptions[1]->text(), QStringLiteral("&Cancel"));
        // Esc goes to the focused widget when there is one, as a real keypress would.
        if (esc)
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
        else
            prompt->cmdOptions[1]->click();
        // Read inside the handler, right after the key or click, while the menu command is still
        // running.
        closed = !w->isVisible();
    });
    MenuCommands::run(MenuId(menu));
    QVERIFY(closed);
    // Only the prompt opened: no viewer, no report object and no message.
    QCOMPARE(m_host->opened(), QStringList{window});
    QVERIFY(m_host->leftOpen().isEmpty());
    QVERIFY(!objReport);
    QCOMPARE(m_msgs->count(), 0);
}

void TestReportPrompts::enterActsAsOk_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QStringList>("params");
    // Enter in the begin picker acts as OK with the opening values, so both dates are the server's
    // 07/14/2023 and the period report gets the default "O".
    QTest::newRow("period") << 27 << "frmReportDateRange" << "Daily Census Report"
                            << QStringList{kHospital, kAddress, "07/14/2023", "07/14/2023", "O"};
    QTest::newRow("day") << 28 << "frmReportDate" << "Daily Census Report" << QStringList{"07/14/2023", "07/14/2023"};
}

void TestReportPrompts::enterActsAsOk()
{
    QFETCH(int, menu);
    QFETCH(QString, window);
    QFETCH(QString, viewer);
    QFETCH(QStringList, params);
    m_host->once(window, [&](QDialog* w) {
        auto* picker = w->findChild<DatePicker*>(QStringLiteral("dtpReportDate"));
        QVERIFY(picker);
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Return);
    });
    Shown shown;
    watchViewer(shown, nullptr);
    MenuCommands::run(MenuId(menu));
    QVERIFY(shown.opened);
    QCOMPARE(shown.caption, viewer);
    QCOMPARE(shown.params, params);
    QVERIFY(m_host->leftOpen().isEmpty());
}

void TestReportPrompts::unknownKindOkDoesNothing_data()
{
    QTest::addColumn<bool>("range");
    QTest::addColumn<QString>("kind");
    QTest::newRow("period, X") << true << "X";
    QTest::newRow("period, lower-case a") << true << "a";
    QTest::newRow("day, C") << false << "C";
    QTest::newRow("day, empty") << false << "";
}

// A ReportType the prompts do not know, including a lower-case a where A is known, leaves the
// design caption and both options in place. OK and Enter then do nothing and the prompt stays
// open, so Cancel is needed to end showModal.
void TestReportPrompts::unknownKindOkDoesNothing()
{
    QFETCH(bool, range);
    QFETCH(QString, kind);
    bool stayedOpen = false;
    m_host->once(range ? QStringLiteral("frmReportDateRange") : QStringLiteral("frmReportDate"), [&](QDialog* w) {
        auto* prompt = qobject_cast<ReportPrompt*>(w);
        // the design caption, and for the period prompt both options, stay
        QCOMPARE(w->windowTitle(), QStringLiteral("Report Date Entry"));
        if (range) {
            QVERIFY(qobject_cast<frmReportDateRange*>(w)->optIn->isVisible());
            QVERIFY(qobject_cast<frmReportDateRange*>(w)->optOut->isVisible());
        }
        prompt->cmdOptions[0]->click();
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return);
        stayedOpen = w->isVisible();
        // Cancel closes the prompt so that showModal returns.
        prompt->cmdOptions[1]->click();
    });
    if (range) {
        frmReportDateRange frm;
        frm.ReportType = kind;
        showModal(&frm);
    } else {
        frmReportDate frm;
        frm.ReportType = kind;
        showModal(&frm);
    }
    QVERIFY(stayedOpen);
    QCOMPARE(m_host->opened().size(), 1);
    QVERIFY(m_host->leftOpen().isEmpty());
    QVERIFY(!objReport);
    QCOMPARE(m_msgs->count(), 0);
}

void TestReportPrompts::missingTemplateIsToldAndNoViewerOpens()
{
    // An empty temporary folder stands as the program folder so the template cannot be found; the
    // old folder is kept to be put back.
    QTemporaryDir empty;
    const QString folder = ModFunc::programFolder();
    ModFunc::setProgramFolderForTests(empty.path());
    bool closed = false;
    // The message is shown without the hourglass, which is down again once it has gone.
    bool busyAtMessage = false;
    // setMsgBoxHandler returns the handler it replaces, here the message queue. The wrapper notes
    // whether the override cursor is up when a message is shown, then passes the call on so that
    // m_msgs still counts it.
    MsgBoxHandler queue = setMsgBoxHandler(nullptr);
    setMsgBoxHandler([&](const MsgBoxCall& call) {
        busyAtMessage = busyAtMessage || QGuiApplication::overrideCursor() != nullptr;
        return queue(call);
    });
    m_host->once(QStringLiteral("frmReportDateRange"), [&](QDialog* w) {
        qobject_cast<frmReportDateRange*>(w)->cmdOptions[0]->click();
        closed = !w->isVisible();
    });
    MenuCommands::run(MenuId::All);
    // The handler and folder are put back before any check, since a failing QVERIFY returns at
    // once and would leave them changed for the next test.
    setMsgBoxHandler(queue);
    ModFunc::setProgramFolderForTests(folder);
    QVERIFY2(!busyAtMessage, "the hourglass stayed up over the message");
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(closed);
    QCOMPARE(m_host->opened(), QStringList{QStringLiteral("frmReportDateRange")});
    QCOMPARE(m_msgs->count(), 1);
    // The one message names the missing template; its text is printed if the check fails.
    QVERIFY2(m_msgs->lastText().contains(QLatin1String("ReportCensusPerCompany.rpt")), qPrintable(m_msgs->lastText()));
    QVERIFY(!objReport);
}

void TestReportPrompts::typedDatesReachTheReport_data()
{
    // Digits alone fill the mask's positions in order. With slashes typed, the one-digit day 1 is
    // read as 01, so both rows reach the report as the same texts.
    QTest::addColumn<QString>("beginKeys");
    QTest::addColumn<QString>("endKeys");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::newRow("digits only") << "11012026" << "11202026" << "11/01/2026" << "11/20/2026";
    QTest::newRow("with slashes") << "11/1/2026" << "11/20/2026" << "11/01/2026" << "11/20/2026";
}

// As a person does it: the prompt opens with the focus in the begin date; type
// it, Tab, type the end date, Enter.
void TestReportPrompts::typedDatesReachTheReport()
{
    QFETCH(QString, beginKeys);
    QFETCH(QString, endKeys);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    m_host->once(QStringLiteral("frmReportDateRange"), [&](QDialog* w) {
        auto* frm = qobject_cast<frmReportDateRange*>(w);
        w->activateWindow();
        // Typed keys and focus checks need the prompt to be the active window, so the test waits
        // for that first.
        QVERIFY(QTest::qWaitForWindowActive(w));
        frm->dtpReportDate->setFocus();
        QTest::keyClicks(frm->dtpReportDate->lineEdit(), beginKeys);
        QTest::keyClick(frm->dtpReportDate->lineEdit(), Qt::Key_Tab);
        // Tab must move the focus from the begin box to the end box.
        QVERIFY(frm->dtpEndDate->lineEdit()->hasFocus());
        QTest::keyClicks(frm->dtpEndDate->lineEdit(), endKeys);
        QTest::keyClick(frm->dtpEndDate->lineEdit(), Qt::Key_Return);
    });
    Shown shown;
    watchViewer(shown, nullptr);
    MenuCommands::run(MenuId::Daily);
    QVERIFY(shown.opened);
    QCOMPARE(shown.params, (QStringList{kHospital, kAddress, begin, end, "O"}));
    QCOMPARE(m_msgs->count(), 0);
}

void TestReportPrompts::dateThatCannotStandStopsOk_data()
{
    QTest::addColumn<bool>("enter");   // Enter in the box, else a click on OK
    QTest::newRow("Enter") << true;
    QTest::newRow("OK clicked") << false;
}

// "0230" fills only month and day, and February 30 does not exist anyway. Enter and a click on OK
// both keep the prompt open, put the focus back in the box and show kInvalidDateMessage exactly
// once; no report is made.
void TestReportPrompts::dateThatCannotStandStopsOk()
{
    QFETCH(bool, enter);
    bool stayedOpen = false, focusInBox = false;
    m_host->once(QStringLiteral("frmReportDate"), [&](QDialog* w) {
        auto* frm = qobject_cast<frmReportDate*>(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        frm->dtpReportDate->setFocus();
        QTest::keyClicks(frm->dtpReportDate->lineEdit(), "0230");   // half typed, and no such day
        if (enter)
            QTest::keyClick(frm->dtpReportDate->lineEdit(), Qt::Key_Return);
        else
            QTest::mouseClick(frm->cmdOptions[0], Qt::LeftButton);
        stayedOpen = w->isVisible();
        focusInBox = frm->dtpReportDate->lineEdit()->hasFocus();
        frm->cmdOptions[1]->click();   // Cancel leaves without a check
    });
    MenuCommands::run(MenuId::DailyCensus);
    QVERIFY(stayedOpen);
    QVERIFY(focusInBox);
    QCOMPARE(m_msgs->texts(), QStringList{kInvalidDateMessage});
    QCOMPARE(m_host->opened(), QStringList{QStringLiteral("frmReportDate")});
    QVERIFY(!objReport);
}

void TestReportPrompts::cancelledRunOpensNoViewer()
{
    // With no delay the progress dialog appears at once, and the observer cancels it as soon as it
    // is shown.
    setReportProgressDelay(0);
    setReportProgressObserver([](QProgressDialog* dialog) { dialog->cancel(); });
    bool promptClosed = false;
    m_host->once(QStringLiteral("frmReportDateRange"), [&](QDialog* w) {
        qobject_cast<ReportPrompt*>(w)->cmdOptions[0]->click();
        promptClosed = !w->isVisible();
    });
    MenuCommands::run(MenuId::Company);
    // Put back before the checks, so the other tests run without the observer.
    setReportProgressDelay(-1);
    setReportProgressObserver(nullptr);
    // The prompt still closes after OK, but the cancelled run opens no viewer, leaves no report
    // object and shows no message.
    QVERIFY(promptClosed);
    QCOMPARE(m_host->opened(), QStringList{QStringLiteral("frmReportDateRange")});
    QVERIFY(!objReport);
    QCOMPARE(m_msgs->count(), 0);
}

void TestReportPrompts::promptsAreWideEnoughForTheirTitles_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("window");
    for (int menu : {27, 28, 30, 31, 32})
        QTest::addRow("menu %d", menu) << menu
                                       << (menu == 28 ? QStringLiteral("frmReportDate") : QStringLiteral("frmReportDateRange"));
}

void TestReportPrompts::promptsAreWideEnoughForTheirTitles()
{
    QFETCH(int, menu);
    QFETCH(QString, window);
    int width = 0, needed = 0;
    m_host->once(window, [&](QDialog* w) {
        width = w->width();
        // widthForTitle gives the width the caption needs, and each prompt must open at least that
        // wide. Closing the window ends the run without a report, since only the widths are
        // checked.
        needed = widthForTitle(w, w->windowTitle());
        w->close();
    });
    MenuCommands::run(MenuId(menu));
    QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 px wide for a title that needs %2").arg(width).arg(needed)));
}

QTEST_MAIN(TestReportPrompts)
#include "test_reportprompts.moc"
