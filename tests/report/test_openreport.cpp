// OpenReport and ShowReport on an embedded database: the database name and
// its write-back, re-pointed tables, parameter fields by position, the
// hospital name, failures told to the person, and the viewer window (group
// tree, paging, print, PDF, release of the open report).
#include "tests/support/PdfPages.h"
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/frmReportView.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "tests/support/TestDb.h"
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextDocument>
#include <QSpinBox>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

using namespace Globals;

namespace {

// Keeps every message box shown and answers OK; notes whether the hourglass was still up.
struct MsgRecorder {
    // Every message box shown while this recorder is installed, in order; the tests check how many
    // came, their text and their icon.
    QList<MsgBoxCall> calls;
    // Sticky flag: once any message arrives while an override cursor is set it stays true, so a
    // single message under the hourglass is enough to fail failuresAreToldAndAbandoned.
    bool cursorBusyAtMessage = false;
    // The handler in place before this recorder, put back by the destructor so the next test
    // starts from it.
    MsgBoxHandler previous;
    // The installed lambda captures this, so the recorder must keep its address while installed;
    // it is held through a unique_ptr and never copied.
    MsgRecorder()
    {
        previous = setMsgBoxHandler([this](const MsgBoxCall& call) {
            calls << call;
            cursorBusyAtMessage = cursorBusyAtMessage || QGuiApplication::overrideCursor() != nullptr;
            return MsgResult::OK;
        });
    }
    ~MsgRecorder() { setMsgBoxHandler(previous); }
};

// The apostrophe, the ampersand and the angle brackets let the comparisons below check that the
// name reaches the report text and every PDF page unchanged.
const QString kHospital = QStringLiteral("ST. JUDE'S & SONS <MEDICAL>");

// The cursor shape while the form template's procedure ran (-1: not run, or no override cursor).
int cursorWhileReading = -1;

// Plain text of the currently open report's document, or an empty string when no report is open.
QString reportText()
{
    return objReport ? objReport->document()->toPlainText() : QString();
}


} // namespace

// Drives ModFunc::OpenReport and ModFunc::ShowReport against a fresh TestDb per test, answering
// the viewer and the print and file dialogs through a ScriptedHost and recording every message
// box.
class TestOpenReport : public QObject {
    Q_OBJECT
private slots:
    // Runs once: points the program folder at the test templates and registers the stored
    // procedure the form template reads.
    void initTestCase();
    // Runs before each test and rebuilds the database, the dialog host and the message recorder,
    // so no rows, handlers or messages carry over.
    void init();
    // Tears down in reverse order; see the body for why the order matters.
    void cleanup();

    void databaseNameDefaultsAndIsWrittenBack_data();
    void databaseNameDefaultsAndIsWrittenBack();
    void parametersFilledByPosition_data();
    void parametersFilledByPosition();
    void hospitalNameInEveryReport_data();
    void hospitalNameInEveryReport();
    void templateLookedUpInProgramFolder_data();
    void templateLookedUpInProgramFolder();
    void failuresAreToldAndAbandoned_data();
    void failuresAreToldAndAbandoned();
    void groupTree_data();
    void groupTree();
    void twoReportsInTurnLeaveNoneOpen();
    void hourglassWhileOpening();
    void pagingAndZoom();
    void printThroughTheDialog();
    void exportToPdf();
    void exportFailureIsTold();
    void directPrintPrintsAtOnce();

private:
    // Inserts count rows into database..tbRptLines whose patients are patientPrefix plus a
    // zero-padded index, so a test can tell which database or which kind a listed row came from.
    void seedLines(const QString& database, const QString& patientPrefix, int count, const QString& kind = QStringLiteral("O"));

    // Rebuilt in init; deleting it also resets the program-wide state, objReport included, as
    // cleanup notes.
    std::unique_ptr<TestDb> m_db;
    // Answers the windows and dialogs the code under test shows, through once and on handlers
    // keyed by class name.
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<MsgRecorder> m_msgs;
    // Holds the printed and exported PDFs; the folder is shared by all tests and removed when the
    // test object is destroyed.
    QTemporaryDir m_out;
};

void TestOpenReport::initTestCase()
{
    // The templates folder must sit beside the test sources; an empty result means QFINDTESTDATA
    // did not find it.
    const QString templates = QFINDTESTDATA("templates");
    QVERIFY(!templates.isEmpty());
    ModFunc::setProgramFolderForTests(templates);

    // A stored procedure for the form template: one record made of its arguments.
    ProcedureRegistry::instance().add(QStringLiteral("Bravik..spRptTestView"), [](Connection&, const QVariantList& args) {
        // Notes the cursor shape at the moment the procedure runs, which is while OpenReport reads
        // data; hourglassWhileOpening expects the wait cursor here.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorWhileReading = cursor ? int(cursor->shape()) : -1;
        ProcResult r;
        // One record whose FormType and IDNum echo the first two arguments. For example, values
        // "5" and "B-0042" print "Form 5 of B-0042: SANTOS, ANA". The remark holds a line break,
        // which the form must keep.
        r.sets << Recordset({QStringLiteral("FormType"), QStringLiteral("IDNum"), QStringLiteral("Name"), QStringLiteral("Remarks")},
                            {{procArg(args, 0), procArg(args, 1), QStringLiteral("SANTOS, ANA"), QStringLiteral("CLEARED\nTO WORK")}});
        return r;
    });
}

void TestOpenReport::init()
{
    m_db = std::make_unique<TestDb>();
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgRecorder>();
    // Set on every test because cleanup's database reset clears program-wide state.
    strHospitalName = kHospital;
    // The same table exists in both databases, so only the patient prefix shows which database a
    // report actually read.
    for (const QString& db : {QStringLiteral("Bravik"), QStringLiteral("Patient_Data")})
        m_db->exec(QStringLiteral("CREATE TABLE %1..tbRptLines (TransDate DATETIME, Company VARCHAR(40), Patient VARCHAR(60), "
                                  "Amount MONEY, Kind VARCHAR(1), Remarks VARCHAR(200))").arg(db));
}

void TestOpenReport::cleanup()
{
    // The recorder goes first so the previous message handler is back before anything else is torn
    // down; the database goes last, and objReport is released with it.
    m_msgs.reset();
    m_host.reset();
    m_db.reset();   // resets the program-wide state, objReport included
}

// Worked example for count 240: the company index (i*4)/240 puts rows 0–59 under DASTREL, 60–119
// under KELVADON, 120–179 under LISOMA and 180–239 under PYROND, which yields the four contiguous
// groups that groupTree expects. With count 3 only the first three companies appear. Each fifth
// row (i = 0, 5, …) gets a two-line remark and the others none.
void TestOpenReport::seedLines(const QString& database, const QString& patientPrefix, int count, const QString& kind)
{
    static const QStringList companies{QStringLiteral("DASTREL"), QStringLiteral("KELVADON"), QStringLiteral("LISOMA"),
                                       QStringLiteral("PYROND")};
    for (int i = 0; i < count; ++i) {
        // Days cycle 1–28 and hours 8–16, so every row falls inside the 03/01/2024–03/31/2024
        // period the tests pass. For example, i = 30 gives March 3 at 11:30.
        const QDateTime when(QDate(2024, 3, 1 + i % 28), QTime(8 + i % 9, 30));
        m_db->exec(QStringLiteral("INSERT INTO %1..tbRptLines (TransDate, Company, Patient, Amount, Kind, Remarks) VALUES (?, ?, ?, ?, ?, ?)")
                       .arg(database),
                   {when, companies[(i * companies.size()) / count], QStringLiteral("%1 %2").arg(patientPrefix).arg(i, 3, 10, QLatin1Char('0')),
                    150.0 + i, kind, i % 5 == 0 ? QStringLiteral("follow-up\nnext week") : QString()});
    }
}

// An empty name must become Bravik, and OpenReport writes the chosen name back into the caller's
// string.
void TestOpenReport::databaseNameDefaultsAndIsWrittenBack_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<QString>("patient");   // a row only that database holds
    QTest::newRow("empty means Bravik") << "" << "Bravik" << "BRV 000";
    QTest::newRow("Bravik") << "Bravik" << "Bravik" << "BRV 000";
    QTest::newRow("Patient_Data") << "Patient_Data" << "Patient_Data" << "PTD 000";
}

// Both databases are seeded with distinct prefixes; the report must list the first row of the
// chosen database only, repoint its table to that database and show no message.
void TestOpenReport::databaseNameDefaultsAndIsWrittenBack()
{
    QFETCH(QString, database);
    QFETCH(QString, afterwards);
    QFETCH(QString, patient);
    seedLines(QStringLiteral("Bravik"), QStringLiteral("BRV"), 3);
    seedLines(QStringLiteral("Patient_Data"), QStringLiteral("PTD"), 3);

    QString db = database;
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"),
                                {QStringLiteral("Census"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024"), QStringLiteral("O")}));
    QCOMPARE(db, afterwards);
    QVERIFY(objReport);
    // The table location is rewritten to "<database>.dbo.tbRptLines".
    QCOMPARE(objReport->tableLocation(0), afterwards + QStringLiteral(".dbo.tbRptLines"));
    const QString text = reportText();
    QVERIFY2(text.contains(patient), qPrintable(text));
    const QString other = patient.startsWith(QLatin1String("BRV")) ? QStringLiteral("PTD 000") : QStringLiteral("BRV 000");
    QVERIFY(!text.contains(other));
    QVERIFY(m_msgs->calls.isEmpty());
    // A successful open leaves no override cursor behind.
    QVERIFY(!QGuiApplication::overrideCursor());
}

// The values fill the template's five parameter fields by position: Name, BeginDate, EndDate, kind
// and a note.
void TestOpenReport::parametersFilledByPosition_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("expected");   // per field: its text, or "-" for no value
    QTest::addColumn<QString>("printed");        // the heading line that the report prints

    const QVariantList five{QStringLiteral("Census"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024"),
                            QStringLiteral("I"), QStringLiteral("NOTE")};
    QTest::newRow("as many values as fields") << five << QStringList{"Census", "03/01/2024", "03/31/2024", "I", "NOTE"}
                                              << "Period 03/01/2024 to 03/31/2024, kind I NOTE";
    // A short list leaves the later fields without a value; the heading then omits the note.
    QTest::newRow("four values for five fields") << five.mid(0, 4) << QStringList{"Census", "03/01/2024", "03/31/2024", "I", "-"}
                                                 << "Period 03/01/2024 to 03/31/2024, kind I";
    QTest::newRow("surplus value ignored") << (QVariantList(five) << QStringLiteral("SURPLUS"))
                                           << QStringList{"Census", "03/01/2024", "03/31/2024", "I", "NOTE"}
                                           << "Period 03/01/2024 to 03/31/2024, kind I NOTE";
    // With only three values the kind field has no value, and the printed heading falls back to
    // the template's "O".
    QTest::newRow("missing field takes the template default") << five.mid(0, 3)
                                                              << QStringList{"Census", "03/01/2024", "03/31/2024", "-", "-"}
                                                              << "Period 03/01/2024 to 03/31/2024, kind O";
    // With no values nothing is filled, so the heading prints empty dates: "Period to , kind O".
    QTest::newRow("empty list fills none") << QVariantList() << QStringList{"-", "-", "-", "-", "-"} << "Period to , kind O";
}

void TestOpenReport::parametersFilledByPosition()
{
    QFETCH(QVariantList, values);
    QFETCH(QStringList, expected);
    QFETCH(QString, printed);
    seedLines(QStringLiteral("Bravik"), QStringLiteral("OUT"), 4, QStringLiteral("O"));
    seedLines(QStringLiteral("Bravik"), QStringLiteral("IN"), 2, QStringLiteral("I"));

    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), values));
    // The count comes from the template and does not depend on how many values were passed.
    QCOMPARE(objReport->parameterCount(), 5);
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(objReport->hasValue(i), expected[i] != QLatin1String("-"));
        if (objReport->hasValue(i))
            QCOMPARE(objReport->parameterText(i), expected[i]);
    }
    const QString text = reportText();
    QVERIFY2(text.contains(printed), qPrintable(text));
    // The kind field chooses the lines: "I" from the list, else the template's "O".
    const bool inPatients = values.size() >= 4;
    QCOMPARE(text.contains(QLatin1String("IN 000")), inPatients);
    if (values.size() >= 3)
        QCOMPARE(text.contains(QLatin1String("OUT 000")), !inPatients);
    else   // no period: no date matches, nothing is listed
        QVERIFY(text.contains(QLatin1String("No lines in this period.")));
}

void TestOpenReport::hospitalNameInEveryReport_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QVariantList>("values");
    QTest::newRow("lines") << "RptLines" << QVariantList{QStringLiteral("Census"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")};
    QTest::newRow("form") << "RptForm" << QVariantList{QStringLiteral("5"), QStringLiteral("B-0042")};
}

void TestOpenReport::hospitalNameInEveryReport()
{
    QFETCH(QString, report);
    QFETCH(QVariantList, values);
    // Sixty rows for the lines report; the form report ignores them and reads the registered
    // procedure instead.
    seedLines(QStringLiteral("Bravik"), QStringLiteral("BRV"), 60);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, report, values));
    QCOMPARE(objReport->hospitalName(), kHospital);
    const ReportDocument* doc = objReport->document();
    // The hospital name is the first text of the document.
    QVERIFY(doc->toPlainText().startsWith(kHospital));

    // On paper too, on every page.
    const QString pdf = m_out.filePath(report + QStringLiteral(".pdf"));
    // The export runs before the pdftotext check, so a failing export fails the test even on
    // machines without pdftotext.
    QVERIFY(doc->exportPdf(pdf));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    p.start(pdftotext, {pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    // pdftotext ends each page with a form feed; SkipEmptyParts drops the empty piece after the
    // last one, so the list length equals the page count.
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(pages.size(), doc->pageCount());
    for (const QString& page : pages)
        QVERIFY2(page.contains(kHospital), qPrintable(page.left(200)));
    if (report == QLatin1String("RptForm")) {
        QVERIFY(pages.first().contains(QLatin1String("Form 5 of B-0042: SANTOS, ANA")));
        // The remark's line break survives into the extracted page text.
        QVERIFY2(pages.first().contains(QLatin1String("Remarks: CLEARED\nTO WORK")), qPrintable(pages.first()));
    }
}

void TestOpenReport::templateLookedUpInProgramFolder_data()
{
    QTest::addColumn<QString>("given");
    // Read in the data function, after initTestCase has set the program folder.
    const QString folder = ModFunc::programFolder();
    // Every spelling below must resolve to RptForm.rpt in the program folder: a bare name, a file
    // name, a leading backslash, the folder joined with a backslash, and a full path.
    QTest::newRow("name") << "RptForm";
    QTest::newRow("file name") << "RptForm.rpt";
    QTest::newRow("after a backslash") << "\\RptForm.rpt";
    QTest::newRow("folder and backslash") << folder + "\\RptForm.rpt";
    QTest::newRow("full path") << folder + "/RptForm.rpt";
}

void TestOpenReport::templateLookedUpInProgramFolder()
{
    QFETCH(QString, given);
    QCOMPARE(ModFunc::reportTemplatePath(given), QDir(ModFunc::programFolder()).filePath(QStringLiteral("RptForm.rpt")));
    QString db = QStringLiteral("Bravik");
    // RptForm takes the form code and the ID number as its two values.
    QVERIFY(ModFunc::OpenReport(db, given, {QStringLiteral("0"), QStringLiteral("X1")}));
    QCOMPARE(objReport->name(), QStringLiteral("RptForm"));
}

// Each row names a report and its values that must fail, and a fragment of the single message that
// must say why.
void TestOpenReport::failuresAreToldAndAbandoned_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("loggedOn");
    QTest::addColumn<QString>("fragment");

    const QVariantList period{QStringLiteral("Census"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")};
    QTest::newRow("missing template") << "RptNowhere" << period << true << "\"RptNowhere.rpt\" was not found";
    QTest::newRow("not well-formed") << "RptBadXml" << period << true << "\"RptBadXml.rpt\" cannot be read";
    QTest::newRow("location without period") << "RptNoPeriod" << period << true << "\"tbRptLines\" of its table tbOther names no database";
    QTest::newRow("failing query") << "RptBadQuery" << period << true << "could not read its data (lines): ";
    // 02/30/2024 is not a calendar date, so the BeginDate field refuses it.
    QTest::newRow("refused date") << "RptLines" << QVariantList{QStringLiteral("Census"), QStringLiteral("02/30/2024")} << true
                                  << "cannot take \"02/30/2024\" for BeginDate";
    // loggedOn false clears objCurrentUser before the second open.
    QTest::newRow("nobody logged on") << "RptLines" << period << false << "nobody is logged on";
}

// A successful open comes first, so the test also checks that a failed open clears objReport
// instead of leaving the earlier report open.
void TestOpenReport::failuresAreToldAndAbandoned()
{
    QFETCH(QString, report);
    QFETCH(QVariantList, values);
    QFETCH(bool, loggedOn);
    QFETCH(QString, fragment);

    // A report opened before is replaced, not left for the failed one's viewer.
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptForm"), {QStringLiteral("1"), QStringLiteral("X")}));
    QVERIFY(objReport);
    if (!loggedOn)
        objCurrentUser = nullptr;

    QVERIFY(!ModFunc::OpenReport(db, report, values));
    QVERIFY(!objReport);
    // Exactly one message, with an exclamation icon, ending in the fixed sentence "The report is
    // not printed."
    QCOMPARE(m_msgs->calls.size(), 1);
    const MsgBoxCall& call = m_msgs->calls.first();
    QVERIFY2(call.text.contains(fragment), qPrintable(call.text));
    QVERIFY(call.text.endsWith(QLatin1String("The report is not printed.")));
    QCOMPARE(call.icon, MsgIcon::Exclamation);
    // The hourglass must be gone before the message is shown, and none may remain afterwards.
    QVERIFY2(!m_msgs->cursorBusyAtMessage, "the hourglass stayed up over the message");
    QVERIFY(!QGuiApplication::overrideCursor());

    // The caller goes on to ShowReport as always: no viewer opens.
    ModFunc::ShowReport(false, QStringLiteral("Report Generation"));
    // With no open report, ShowReport opens no window at all.
    QVERIFY(m_host->opened().isEmpty());
}

void TestOpenReport::groupTree_data()
{
    QTest::addColumn<bool>("showGroupTree");
    QTest::newRow("group tree") << true;
    QTest::newRow("no group tree") << false;
}

// 240 rows give four company groups of 60 rows each. Group pages are zero-based while viewer pages
// count from one, hence page + 1 below.
void TestOpenReport::groupTree()
{
    QFETCH(bool, showGroupTree);
    seedLines(QStringLiteral("Bravik"), QStringLiteral("BRV"), 240);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"),
                                {QStringLiteral("Census"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")}));
    // This extra reference keeps the report alive after the viewer releases objReport, so it can
    // still be compared inside the handler.
    const std::shared_ptr<Report> opened = objReport;
    const auto groups = opened->document()->groups();
    QCOMPARE(groups.size(), 4);
    QVERIFY2(groups.last().page > 1, "the last company should start on a later page");

    bool handled = false;
    // The handler runs while ShowReport has the viewer up; handled proves that it ran at all.
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        handled = true;
        auto* frm = qobject_cast<frmReportView*>(w);
        QVERIFY(frm);
        QCOMPARE(frm->windowTitle(), QStringLiteral("Census Report (per Company)"));
        QVERIFY(frm->windowState() & Qt::WindowMaximized);
        ReportViewer* viewer = frm->CRViewer1;
        QCOMPARE(viewer->report(), opened);
        QCOMPARE(viewer->pageCount(), opened->document()->pageCount());
        QCOMPARE(viewer->preview()->pageCount(), viewer->pageCount());
        QTreeWidget* tree = viewer->groupTree();
        // Without the flag the tree is hidden and disabled, yet it is still filled with all four
        // groups.
        QCOMPARE(tree->isVisible(), showGroupTree);
        QCOMPARE(tree->isEnabled(), showGroupTree);
        QCOMPARE(viewer->isGroupTreeVisible(), showGroupTree);
        QCOMPARE(tree->topLevelItemCount(), groups.size());
        QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("LISOMA"));
        if (showGroupTree) {
            // Choosing a group shows the page where it starts.
            tree->setCurrentItem(tree->topLevelItem(3));
            QCOMPARE(viewer->currentPage(), groups[3].page + 1);
            tree->setCurrentItem(tree->topLevelItem(0));
            QCOMPARE(viewer->currentPage(), groups[0].page + 1);
            // The group already chosen shows its page again after paging away:
            // by a click on it, and by Enter in the tree.
            viewer->setCurrentPage(viewer->pageCount());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
            QCOMPARE(viewer->currentPage(), groups[0].page + 1);
            viewer->setCurrentPage(viewer->pageCount());
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Return);
            QCOMPARE(viewer->currentPage(), groups[0].page + 1);
        } else {
            // Not usable: a click changes nothing.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(3)).center());
            // The disabled tree ignores the click, and the viewer stays on its first page.
            QCOMPARE(viewer->currentPage(), 1);
        }
        frm->unloadMe();
    });
    // The last argument false keeps the viewer open for the handler instead of printing at once
    // (compare directPrintPrintsAtOnce).
    ModFunc::ShowReport(showGroupTree, QStringLiteral("Census Report (per Company)"), false);
    QVERIFY(handled);
    // Closing the viewer releases objReport and leaves no dialog open.
    QVERIFY2(!objReport, "the viewer did not release the report");
    QVERIFY(m_host->leftOpen().isEmpty());
}

void TestOpenReport::twoReportsInTurnLeaveNoneOpen()
{
    seedLines(QStringLiteral("Bravik"), QStringLiteral("BRV"), 10);
    QStringList shown;
    // on handles every viewer shown, unlike once, so both reports below pass through it in turn.
    m_host->on(QStringLiteral("frmReportView"), [&](QDialog* w) {
        auto* frm = qobject_cast<frmReportView*>(w);
        shown << frm->windowTitle() + QLatin1Char(':') + frm->CRViewer1->report()->name();
        // objReport is still set while the viewer shows and is cleared only once the viewer has
        // closed.
        QVERIFY(objReport);
        frm->close();
    });
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptForm"), {QStringLiteral("3"), QStringLiteral("L-1")}));
    ModFunc::ShowReport(false, QStringLiteral("Report Generation"));
    QVERIFY(!objReport);
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), {QStringLiteral("x"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")}));
    ModFunc::ShowReport(false, QStringLiteral("Report Generation Back Part"));
    QVERIFY(!objReport);
    // The window title comes from ShowReport's argument, and the report name from the opened
    // template.
    QCOMPARE(shown, (QStringList{QStringLiteral("Report Generation:RptForm"), QStringLiteral("Report Generation Back Part:RptLines")}));
}

void TestOpenReport::hourglassWhileOpening()
{
    // The global survives across tests, so it is reset here so that a value from an earlier test
    // cannot satisfy the check.
    cursorWhileReading = -1;
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptForm"), {QStringLiteral("2"), QStringLiteral("K-7")}));
    QCOMPARE(cursorWhileReading, int(Qt::WaitCursor));
    QVERIFY(!QGuiApplication::overrideCursor());
    // No viewer is shown here, so the report is released directly.
    objReport.reset();
}

void TestOpenReport::pagingAndZoom()
{
    // Two hundred rows must lay out over at least three pages so that Next, Last and the page box
    // have somewhere to go.
    seedLines(QStringLiteral("Bravik"), QStringLiteral("BRV"), 200);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), {QStringLiteral("x"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")}));
    bool handled = false;
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        handled = true;
        ReportViewer* viewer = qobject_cast<frmReportView*>(w)->CRViewer1;
        const int pages = viewer->pageCount();
        QVERIFY(pages >= 3);
        QCOMPARE(viewer->currentPage(), 1);
        // Finds a toolbar action by its tooltip, which is how the paging buttons are identified.
        auto action = [&](const QString& tip) {
            for (QAction* a : viewer->toolBar()->actions())
                if (a->toolTip() == tip)
                    return a;
            return static_cast<QAction*>(nullptr);
        };
        // On the first page, Previous is disabled; on the last page, Next is disabled.
        QVERIFY(!action(QStringLiteral("Previous page"))->isEnabled());
        action(QStringLiteral("Next page"))->trigger();
        QCOMPARE(viewer->currentPage(), 2);
        action(QStringLiteral("Last page"))->trigger();
        QCOMPARE(viewer->currentPage(), pages);
        QVERIFY(!action(QStringLiteral("Next page"))->isEnabled());
        action(QStringLiteral("First page"))->trigger();
        QCOMPARE(viewer->currentPage(), 1);
        // The spin box named txtPage jumps straight to the page typed in.
        auto* pageBox = viewer->findChild<QSpinBox*>(QStringLiteral("txtPage"));
        pageBox->setValue(3);
        QCOMPARE(viewer->currentPage(), 3);

        // A percentage entry switches the preview to custom zoom at that factor; "Whole Page"
        // switches it to fit in view.
        viewer->zoomBox()->setCurrentIndex(viewer->zoomBox()->findText(QStringLiteral("200%")));
        QCOMPARE(viewer->preview()->zoomMode(), QPrintPreviewWidget::CustomZoom);
        QCOMPARE(viewer->preview()->zoomFactor(), 2.0);
        viewer->zoomBox()->setCurrentIndex(viewer->zoomBox()->findText(QStringLiteral("Whole Page")));
        QCOMPARE(viewer->preview()->zoomMode(), QPrintPreviewWidget::FitInView);
        w->close();
    });
    ModFunc::ShowReport(false, QStringLiteral("Daily Census Report"));
    QVERIFY(handled);
}

void TestOpenReport::printThroughTheDialog()
{
    seedLines(QStringLiteral("Bravik"), QStringLiteral("BRV"), 120);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), {QStringLiteral("x"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")}));
    const int pages = objReport->document()->pageCount();
    QVERIFY(pages >= 3);
    const QString printed = m_out.filePath(QStringLiteral("printed.pdf"));
    int dialogs = 0;
    // Counts each print dialog that reaches this handler and answers with a PDF printer limited to
    // pages 2–3, which yields a two-page file.
    m_host->on(QStringLiteral("QPrintDialog"), [&](QDialog* w) {
        ++dialogs;
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        QVERIFY(dialog);
        // The dialog offers the report's page count as its last page.
        QCOMPARE(dialog->maxPage(), pages);
        // The person picks a PDF printer and pages 2 to 3.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(printed);
        dialog->printer()->setPrintRange(QPrinter::PageRange);
        dialog->printer()->setFromTo(2, 3);
        dialog->done(QDialog::Accepted);
    });
    bool cancelledPrinted = true;
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        ReportViewer* viewer = qobject_cast<frmReportView*>(w)->CRViewer1;
        viewer->printAction()->trigger();
        // A cancelled dialog prints nothing.
        m_host->once(QStringLiteral("QPrintDialog"), [](QDialog* d) { d->reject(); });
        // printReport returns false when the dialog is rejected.
        cancelledPrinted = viewer->printReport();
        w->close();
    });
    ModFunc::ShowReport(false, QStringLiteral("Daily Census Report"));
    QCOMPARE(dialogs, 1);
    QVERIFY(!cancelledPrinted);
    QVERIFY(QFileInfo(printed).size() > 0);
    QCOMPARE(pdfPageCount(printed), 2);
    QVERIFY(m_msgs->calls.isEmpty());
}

void TestOpenReport::exportToPdf()
{
    seedLines(QStringLiteral("Bravik"), QStringLiteral("BRV"), 100);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), {QStringLiteral("x"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")}));
    const int pages = objReport->document()->pageCount();
    // The path carries no extension; the saved file is expected at path plus ".pdf".
    const QString path = m_out.filePath(QStringLiteral("census"));
    m_host->once(QStringLiteral("QFileDialog"), [&](QDialog* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(path);
        // accept rather than done, so that QFileDialog validates the chosen name as it would for a
        // person.
        w->accept();   // QFileDialog checks the name as for a person
    });
    bool exported = false;
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        exported = qobject_cast<frmReportView*>(w)->CRViewer1->exportPdf();
        w->close();
    });
    ModFunc::ShowReport(false, QStringLiteral("Daily Census Report"));
    QVERIFY(exported);
    QCOMPARE(pdfPageCount(path + QStringLiteral(".pdf")), pages);
}

// The viewer is built directly, without a form. The folder does not exist, so the export must fail
// with one "could not be saved" message and leave no cursor set.
void TestOpenReport::exportFailureIsTold()
{
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptForm"), {QStringLiteral("1"), QStringLiteral("X")}));
    ReportViewer viewer;
    viewer.setReport(objReport);
    const QString path = m_out.filePath(QStringLiteral("no/such/folder/form.pdf"));
    QVERIFY(!viewer.exportPdfTo(path));
    QCOMPARE(m_msgs->calls.size(), 1);
    QVERIFY2(m_msgs->calls.first().text.contains(QLatin1String("could not be saved")), qPrintable(m_msgs->calls.first().text));
    QVERIFY(!QGuiApplication::overrideCursor());
}

// With direct print, ShowReport opens the viewer, which opens the print dialog at once and then
// closes by itself. The one-record form fills a single page.
void TestOpenReport::directPrintPrintsAtOnce()
{
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptForm"), {QStringLiteral("1"), QStringLiteral("X")}));
    const QString printed = m_out.filePath(QStringLiteral("direct.pdf"));
    m_host->once(QStringLiteral("QPrintDialog"), [&](QDialog* w) {
        auto* dialog = qobject_cast<QPrintDialog*>(w);
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(printed);
        dialog->done(QDialog::Accepted);
    });
    ModFunc::ShowReport(false, QStringLiteral("Report Generation"), true);
    QCOMPARE(m_host->opened(), (QStringList{QStringLiteral("frmReportView"), QStringLiteral("QPrintDialog")}));
    // No handler was registered for frmReportView, yet nothing is left unhandled.
    QVERIFY(m_host->unhandled().isEmpty());   // the viewer closed by itself
    QCOMPARE(pdfPageCount(printed), 1);
    QVERIFY(!objReport);
}

QTEST_MAIN(TestOpenReport)
#include "test_openreport.moc"
