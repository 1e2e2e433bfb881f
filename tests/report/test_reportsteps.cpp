// A report run in steps: the same report as a run in one go, a progress
// window that can cancel (the report is then not opened and nobody is told),
// the pages cut and exported or printed a bounded part per step under the
// same window, and the viewer: it opens showing the top of page 1, and its
// group tree is wide enough for long company names.
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportProgress.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/frmReportView.h"
#include "platform/db/SafeFile.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FreedMemory.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestDb.h"
#include "tests/support/WorkerGate.h"
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QTextDocument>
#include <QPrinter>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <sqlite3.h>

using namespace Globals;

namespace {

const QString kLongCompany = QStringLiteral("PHILIPPINE TRANSOCEANIC MANNING AND SHIPPING CORP.");

const QVariantList kMarch{QStringLiteral("Census"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")};

// Where the top of page `page` (from 1) is in the preview's view, in pixels
// from the top of the view.
int pageTopInView(ReportViewer* viewer, int page)
{
    auto* view = viewer->preview()->findChild<QGraphicsView*>();
    if (!view || !view->scene())
        return -100000;
    QList<QGraphicsItem*> pages;
    for (QGraphicsItem* item : view->scene()->items())
        if (!item->parentItem())
            pages << item;
    std::sort(pages.begin(), pages.end(), [](const QGraphicsItem* a, const QGraphicsItem* b) {
        return a->sceneBoundingRect().top() < b->sceneBoundingRect().top();
    });
    if (page < 1 || page > pages.size())
        return -100000;
    return view->mapFromScene(pages[page - 1]->sceneBoundingRect().topLeft()).y();
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

QProgressDialog* openProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

class TestReportSteps : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stepsGiveTheSameReport_data();
    void stepsGiveTheSameReport();
    void progressShownAndFinished();
    void cancelLeavesNoReportAndNoMessage_data();
    void cancelLeavesNoReportAndNoMessage();
    void cancelledRunGivesItsMemoryBack();
    void cancelledRunIsFreedBesideTheWindow();
    void layoutWorkerIsCounted();
    void failureDuringStepsIsToldAndClosesProgress();
    void queryWaitsOffTheWindowsThread();
    void openTransactionsRowsAreReported();
    void queriesOfAMovedFolderMakeNothing();
    void pagesAreCutAndWrittenInBoundedSteps();
    void outputInStepsUnderProgress_data();
    void outputInStepsUnderProgress();
    void exportFinishesBesideTheWindow_data();
    void exportFinishesBesideTheWindow();
    void previewLetsTheProgramAnswer();
    void cancellingThePreviewClosesItsWindow();
    void viewerOpensAtTheTopOfPageOne();
    void groupTreeShowsWholeCompanyNames();

private:
    void seedLines(int count, const QString& longCompanyEvery = QString());
    std::shared_ptr<Report> openLines();

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<ScriptedHost> m_host;
    std::unique_ptr<MsgQueue> m_msgs;
};

void TestReportSteps::initTestCase()
{
    const QString templates = QFINDTESTDATA("templates");
    QVERIFY(!templates.isEmpty());
    ModFunc::setProgramFolderForTests(templates);
}

void TestReportSteps::init()
{
    m_db = std::make_unique<TestDb>();
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgQueue>();
    strHospitalName = QStringLiteral("VELMORA TEST HOSPITAL");
    m_db->exec(QStringLiteral("CREATE TABLE Bravik..tbRptLines (TransDate DATETIME, Company VARCHAR(60), Patient VARCHAR(60), "
                              "Amount MONEY, Kind VARCHAR(1), Remarks VARCHAR(200))"));
}

void TestReportSteps::cleanup()
{
    WorkerRunning::setWorkerStartingHookForTests(nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
    setReportProgressDelay(-1);
    setReportProgressObserver(nullptr);
    QVERIFY(!openProgressWindow());
    QVERIFY(!QGuiApplication::overrideCursor());
    m_msgs.reset();
    m_host.reset();
    m_db.reset();
}

void TestReportSteps::seedLines(int count, const QString& longCompanyEvery)
{
    const QStringList companies{QStringLiteral("DASTREL"), QStringLiteral("KELVADON"), QStringLiteral("LISOMA"),
                                longCompanyEvery.isEmpty() ? QStringLiteral("PYROND") : longCompanyEvery};
    // One transaction: a commit per row would spend the test's time on the disk.
    m_db->conn().beginTrans();
    for (int i = 0; i < count; ++i) {
        const QDateTime when(QDate(2024, 3, 1 + i % 28), QTime(8 + i % 9, 30));
        m_db->exec(QStringLiteral("INSERT INTO Bravik..tbRptLines (TransDate, Company, Patient, Amount, Kind, Remarks) "
                                  "VALUES (?, ?, ?, ?, 'O', NULL)"),
                   {when, companies[(i * companies.size()) / count], QStringLiteral("PATIENT %1").arg(i, 4, 10, QLatin1Char('0')),
                    100.0 + i});
    }
    m_db->conn().commitTrans();
}

std::shared_ptr<Report> TestReportSteps::openLines()
{
    auto r = Report::open(ModFunc::reportTemplatePath(QStringLiteral("RptLines")));
    r->setHospitalName(strHospitalName);
    r->pointAt(QStringLiteral("Bravik"));
    for (int i = 0; i < kMarch.size(); ++i)
        r->setParameterValue(i, kMarch[i]);
    return r;
}

void TestReportSteps::stepsGiveTheSameReport_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("layout in the steps") << false;
    QTest::newRow("layout on a worker thread") << true;
}

void TestReportSteps::stepsGiveTheSameReport()
{
    QFETCH(bool, background);
    seedLines(1200);
    const auto open = [&] { return openLines(); };
    const auto whole = open();
    whole->run(m_db->conn());

    const auto stepped = open();
    const std::unique_ptr<ReportRun> run = stepped->startRun(m_db->conn());
    run->setLayoutInBackground(background);
    int steps = 0, lastPercent = -1;
    while (run->step()) {
        ++steps;
        QVERIFY2(!stepped->document(), "the report had its document before the last step");
        QVERIFY(run->percent() >= lastPercent);
        QVERIFY(run->percent() < 100);
        QVERIFY(!run->activity().isEmpty());
        lastPercent = run->percent();
    }
    QVERIFY(run->isDone());
    QCOMPARE(run->percent(), 100);
    QVERIFY2(steps >= 5, "1,200 rows should take several steps");
    QVERIFY(!run->step());   // nothing more to do

    QVERIFY(stepped->document());
    QCOMPARE(stepped->document()->pageCount(), whole->document()->pageCount());
    QCOMPARE(stepped->document()->toPlainText(), whole->document()->toPlainText());
    QCOMPARE(stepped->document()->groups().size(), 4);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(stepped->document()->groups()[i].key, whole->document()->groups()[i].key);
        QCOMPARE(stepped->document()->groups()[i].page, whole->document()->groups()[i].page);
    }
    QVERIFY(stepped->document()->toPlainText().contains(QStringLiteral("PATIENT 1199")));
    // The document lives on this thread, whichever thread laid it out.
    QCOMPARE(stepped->document()->body().thread(), QThread::currentThread());
}

void TestReportSteps::progressShownAndFinished()
{
    seedLines(600);
    setReportProgressDelay(0);
    int seen = 0;
    QString title, label;
    bool modal = false;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        if (seen++ == 0) {
            title = dialog->windowTitle();
            label = dialog->labelText();
            modal = dialog->windowModality() == Qt::ApplicationModal && dialog->isVisible();
        }
    });
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch));
    QVERIFY(objReport);
    QVERIFY(objReport->document()->toPlainText().contains(QStringLiteral("PATIENT 0599")));
    QVERIFY(seen > 1);
    QCOMPARE(title, QStringLiteral("Test Lines"));
    QVERIFY(!label.isEmpty());
    QVERIFY(modal);
    QCOMPARE(m_msgs->count(), 0);
    objReport.reset();
}

void TestReportSteps::cancelLeavesNoReportAndNoMessage_data()
{
    QTest::addColumn<QString>("when");   // "first": at the first step shown; "second"; "layout": while the pages are laid out
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("at once, Cancel button") << "first" << false;
    QTest::newRow("while reading rows, Esc") << "second" << true;
    QTest::newRow("while laying out, Cancel button") << "layout" << false;
    QTest::newRow("while laying out, Esc") << "layout" << true;
    QTest::newRow("while cutting the pages, Cancel button") << "cut" << false;
}

void TestReportSteps::cancelLeavesNoReportAndNoMessage()
{
    QFETCH(QString, when);
    QFETCH(bool, byEsc);
    seedLines(1500);
    setReportProgressDelay(0);

    int seen = 0, cancelledAt = 0, cutting = 0;
    // The cut is shown from 88% on; its second step is the one cancelled.
    const auto cutSteps = [&](QProgressDialog* dialog) {
        if (dialog->value() >= 88 && dialog->value() < 100)
            ++cutting;
        return cutting;
    };
    setReportProgressObserver([&](QProgressDialog* dialog) {
        ++seen;
        if (cancelledAt)
            return;
        const bool now = (when == QLatin1String("first") && seen == 1) || (when == QLatin1String("second") && seen == 2)
            || (when == QLatin1String("layout") && dialog->labelText() == QLatin1String("Laying out the pages..."))
            || (when == QLatin1String("cut") && cutSteps(dialog) == 2);
        if (!now)
            return;
        cancelledAt = seen;
        if (byEsc) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            auto* cancel = dialog->findChild<QPushButton*>();
            QVERIFY(cancel);
            QCOMPARE(cancel->text(), QStringLiteral("&Cancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
    });
    QString db = QStringLiteral("Bravik");
    QVERIFY(!ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch));
    QVERIFY(cancelledAt > 0);
    QCOMPARE(seen, cancelledAt);   // no step after the cancel
    QVERIFY2(!objReport, "a cancelled report stays open");
    QCOMPARE(m_msgs->count(), 0);

    // Nothing to show afterwards.
    ModFunc::ShowReport(false, QStringLiteral("Test"));
    QVERIFY(m_host->opened().isEmpty());
}

// What a run cancelled while its pages are laid out had read and laid out
// goes back to the system, as a closed viewer's does: the program is not
// left as large as the run made it until the next report.
void TestReportSteps::cancelledRunGivesItsMemoryBack()
{
    seedLines(12000);
    setReportProgressDelay(0);
    giveBackFreedMemory();
    const qint64 before = residentMemory();
    qint64 peak = 0;
    bool cancelled = false;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        peak = qMax(peak, residentMemory());
        if (!cancelled && dialog->value() >= 70) {
            cancelled = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    QString db = QStringLiteral("Bravik");
    QVERIFY(!ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch));
    QVERIFY(cancelled);
    // The workers of the run have ended (they give back what they held).
    QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
    settle();
    const qint64 after = residentMemory();
    const qint64 grown = peak - before;
    QVERIFY2(grown > 20 * 1048576, qPrintable(QStringLiteral("the run took only %1 MB").arg(grown / 1048576)));
    QVERIFY2(after - before < grown / 3,
             qPrintable(QStringLiteral("before %1 MB, at the cancel %2 MB, after %3 MB")
                            .arg(before / 1048576).arg(peak / 1048576).arg(after / 1048576)));
}

// A cancelled run is let go on a counted worker: the window's thread is back
// (the report is not opened, nobody is told) while that worker, held here,
// has not yet freed it; once let go, the worker ends.
void TestReportSteps::cancelledRunIsFreedBesideTheWindow()
{
    seedLines(1500);
    setReportProgressDelay(0);
    std::atomic<bool> release{false};
    std::atomic<int> held{0};
    const Qt::HANDLE window = QThread::currentThreadId();
    std::atomic<bool> heldOnWindow{false};
    WorkerRunning::setWorkerStartingHookForTests([&] {
        if (QThread::currentThreadId() == window)
            heldOnWindow = true;
        ++held;
        while (!release)
            QThread::msleep(1);
    });
    bool cancelled = false;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        if (!cancelled) {
            cancelled = true;
            QTest::keyClick(dialog, Qt::Key_Escape);
        }
    });
    QString db = QStringLiteral("Bravik");
    const bool opened = ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch);
    const int runningWhenBack = WorkerRunning::count();
    QTRY_VERIFY2_WITH_TIMEOUT(held >= 1, "the cancelled run was not handed to a worker", 10000);
    release = true;
    QVERIFY(!opened);
    QVERIFY(cancelled);
    QVERIFY(runningWhenBack >= 1);
    QVERIFY(!heldOnWindow);
    QVERIFY(!objReport);
    QCOMPARE(m_msgs->count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
}

// The layout's worker is among the workers the program waits for at its end:
// held before its work, it is counted, and the run waits for it.
void TestReportSteps::layoutWorkerIsCounted()
{
    seedLines(600);
    WorkerGate gate;
    const auto report = openLines();
    const std::unique_ptr<ReportRun> run = report->startRun(m_db->conn());
    run->setLayoutInBackground(true);
    while (run->activity() != QLatin1String("Laying out the pages...") && run->step()) {
    }
    for (int i = 0; i < 5 && gate.started() == 0; ++i)
        run->step();
    QTRY_COMPARE_WITH_TIMEOUT(gate.started(), 1, 10000);
    QCOMPARE(WorkerRunning::count(), 1);
    for (int i = 0; i < 3; ++i)
        QVERIFY(run->step());   // the layout waits for its worker
    QVERIFY(!report->document());
    gate.release();
    while (run->step()) {
    }
    QVERIFY(report->document());
    QVERIFY(report->document()->toPlainText().contains(QStringLiteral("PATIENT 0599")));
    QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
}

void TestReportSteps::failureDuringStepsIsToldAndClosesProgress()
{
    seedLines(900);
    m_db->exec(QStringLiteral("CREATE TABLE Bravik..tbRptNotes (Note VARCHAR(60))"));
    setReportProgressDelay(0);
    int seen = 0;
    setReportProgressObserver([&](QProgressDialog*) {
        // Another workstation drops the second table while the first is read.
        if (++seen == 1)
            m_db->exec(QStringLiteral("DROP TABLE Bravik..tbRptNotes"));
    });
    QString db = QStringLiteral("Bravik");
    QVERIFY(!ModFunc::OpenReport(db, QStringLiteral("RptTwoQueries"), {}));
    QVERIFY(seen >= 1);
    QVERIFY(!objReport);
    QVERIFY(!openProgressWindow());
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY2(m_msgs->lastText().contains(QStringLiteral("could not read its data (notes)")), qPrintable(m_msgs->lastText()));
}

// The report's query runs on a worker thread: while another program holds
// the database locked, the query waits there and the progress window keeps
// answering; Cancel stops the report without a message.
void TestReportSteps::queryWaitsOffTheWindowsThread()
{
    seedLines(40);
    SqliteConnection other(m_db->conn().folder());
    QCOMPARE(sqlite3_exec(other.handle(), "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    setReportProgressDelay(0);
    int seen = 0;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        if (++seen == 20)
            QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QElapsedTimer clock;
    clock.start();
    QString db = QStringLiteral("Bravik");
    const bool opened = ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch);
    const qint64 waited = clock.elapsed();
    sqlite3_exec(other.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    QVERIFY(!opened);
    QCOMPARE(seen, 20);
    QVERIFY2(waited < 5000, qPrintable(QStringLiteral("cancelled after %1 ms").arg(waited)));
    QVERIFY(!objReport);
    QCOMPARE(m_msgs->count(), 0);
}

// The report's queries read through a worker's connection that never makes
// a database: a folder moved away while the program runs fails the report
// with the start's words for it, and nothing is made in its place.
void TestReportSteps::queriesOfAMovedFolderMakeNothing()
{
    seedLines(5);
    const QString folder = m_db->conn().folder();
    const QString moved = folder + QStringLiteral("-moved");
    QVERIFY(QDir().rename(folder, moved));
    const std::shared_ptr<Report> report = openLines();
    QString failure;
    {
        const std::unique_ptr<ReportRun> run = report->startRun(m_db->conn());
        run->setQueriesInBackground(true);
        try {
            while (run->step()) {
            }
        } catch (const ReportError& e) {
            failure = e.message();
        }
    }
    const bool made = QFileInfo::exists(folder);
    QDir(folder).removeRecursively();
    QVERIFY(QDir().rename(moved, folder));
    QVERIFY2(!made, "the moved folder was made again");
    QVERIFY2(failure.contains(QStringLiteral("The database folder %1 is missing. Restore the folder from a backup")
                                  .arg(QDir::toNativeSeparators(folder))),
             qPrintable(failure));
}

// Inside a transaction the report reads through the program's own
// connection, which alone sees the rows not yet committed.
void TestReportSteps::openTransactionsRowsAreReported()
{
    seedLines(40);
    m_db->conn().beginTrans();
    m_db->exec(QStringLiteral("INSERT INTO Bravik..tbRptLines (TransDate, Company, Patient, Amount, Kind) "
                              "VALUES ('2024-03-05 09:00:00', 'DASTREL', 'PATIENT NOT COMMITTED', 10, 'O')"));
    QString db = QStringLiteral("Bravik");
    const bool opened = ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch);
    m_db->conn().rollbackTrans();
    QVERIFY(opened);
    QVERIFY(objReport->document()->toPlainText().contains(QStringLiteral("PATIENT NOT COMMITTED")));
    QVERIFY(objReport->document()->toPlainText().contains(QStringLiteral("PATIENT 0039")));
    objReport.reset();
}

// The cut reads a bounded number of table rows per step, and gives the pages
// and groups of a cut in one go; a PDF is written a bounded number of pages
// per step.
void TestReportSteps::pagesAreCutAndWrittenInBoundedSteps()
{
    // One table of 1,500 rows in two groups, as a grouped report lays it out.
    QString rows;
    for (int i = 0; i < 1500; ++i) {
        if (i == 0 || i == 900)
            rows += QStringLiteral("<tr><td colspan=\"3\"><a name=\"group-%1\">GROUP %1</a></td></tr>").arg(i ? 1 : 0);
        rows += QStringLiteral("<tr><td>%1</td><td>PATIENT %1</td><td>100.00</td></tr>").arg(i);
    }
    const QString html = QStringLiteral("<p>Lines</p><table width=\"100%\"><thead><tr><th>No.</th><th>Name</th><th>Amount</th></tr>"
                                        "</thead><tbody>") + rows + QStringLiteral("</tbody></table><p>End</p>");
    const QStringList keys{QStringLiteral("GROUP 0"), QStringLiteral("GROUP 1")};
    const ReportPageSetup page;
    ReportDocument whole(page, QString(), QString(), html, QString(), keys);

    ReportDocument stepped(page, QString(), QString(), QString());
    stepped.setBody(html);
    stepped.layOutBody();
    constexpr int kRows = 100;
    int steps = 0, read = 0;
    while (!stepped.cutSomePages(keys, kRows)) {
        ++steps;
        const int now = stepped.blocksReadForPages();
        QVERIFY2(now - read <= kRows * 3, qPrintable(QStringLiteral("a step read %1 blocks").arg(now - read)));
        QVERIFY(stepped.cutPart() < 1.0);
        read = now;
    }
    QVERIFY2(steps >= 1500 / kRows, qPrintable(QStringLiteral("1,500 rows were cut in %1 steps").arg(steps)));
    QVERIFY(whole.pageCount() > 10);
    QCOMPARE(stepped.pageCount(), whole.pageCount());
    for (int i = 0; i < whole.pageCount(); ++i) {
        QCOMPARE(stepped.pages()[i].top, whole.pages()[i].top);
        QCOMPARE(stepped.pages()[i].bottom, whole.pages()[i].bottom);
        QCOMPARE(stepped.pages()[i].repeatedTable, whole.pages()[i].repeatedTable);
    }
    QCOMPARE(stepped.groups().size(), 2);
    QCOMPARE(stepped.groups()[1].page, whole.groups()[1].page);
    QVERIFY(stepped.groups()[1].page > 10);

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lines.pdf"));
    ReportPdfFile file(stepped, path);
    QVERIFY(file.begin());
    int written = 0;
    while (!file.writeSome(ReportDocument::kPagesPerStep)) {
        QVERIFY(file.pagesWritten() - written <= ReportDocument::kPagesPerStep);
        QVERIFY(file.pagesWritten() > written);
        written = file.pagesWritten();
        QVERIFY2(!QFileInfo::exists(path), "the file has its name before it is whole");
    }
    QVERIFY(file.finish());
    QCOMPARE(pdfPageCount(path), whole.pageCount());
}

void TestReportSteps::outputInStepsUnderProgress_data()
{
    QTest::addColumn<bool>("print");       // print on a PDF printer, else export to PDF
    QTest::addColumn<bool>("cancel");      // Cancel pressed at the second step shown
    QTest::addColumn<bool>("olderFile");   // a file of that name is there before
    QTest::newRow("export, whole") << false << false << false;
    QTest::newRow("export, cancelled: no file") << false << true << false;
    QTest::newRow("export, cancelled: the older file stays") << false << true << true;
    QTest::newRow("print, whole") << true << false << false;
    QTest::newRow("print, cancelled") << true << true << false;
}

void TestReportSteps::outputInStepsUnderProgress()
{
    QFETCH(bool, print);
    QFETCH(bool, cancel);
    QFETCH(bool, olderFile);
    seedLines(900);
    const auto report = openLines();
    report->run(m_db->conn());
    const int pages = report->document()->pageCount();
    QVERIFY(pages > 3 * ReportDocument::kPagesPerStep);

    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lines.pdf"));
    if (olderFile) {
        QFile older(path);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    // The preview is drawn first, under its own progress window.
    ReportViewer viewer;
    viewer.setReport(report);
    setReportProgressDelay(0);
    int seen = 0;
    QString label;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        label = dialog->labelText();
        if (++seen == 2 && cancel)
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    bool done = false;
    if (print) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(report->document()->paperLayout());
        done = viewer.printTo(printer);
    } else {
        done = viewer.exportPdfTo(path);
    }
    QCOMPARE(done, !cancel);
    QCOMPARE(label, print ? QStringLiteral("Printing...") : QStringLiteral("Exporting to PDF..."));
    QCOMPARE(m_msgs->count(), 0);
    if (cancel) {
        QCOMPARE(seen, 2);   // no step after the cancel
    } else {
        QVERIFY2(seen >= pages / ReportDocument::kPagesPerStep - 1,
                 qPrintable(QStringLiteral("%1 pages in %2 steps").arg(pages).arg(seen)));
        QCOMPARE(pdfPageCount(path), pages);
    }
    if (!print && cancel) {
        // No half file: the older one as it was, or none; nothing else left in the folder.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), olderFile ? QStringList{QStringLiteral("lines.pdf")} : QStringList());
        if (olderFile) {
            QFile older(path);
            QVERIFY(older.open(QIODevice::ReadOnly));
            QCOMPARE(older.readAll(), QByteArray("older"));
        }
    }
}

void TestReportSteps::exportFinishesBesideTheWindow_data()
{
    QTest::addColumn<bool>("print");   // print on a PDF printer, else export to PDF
    QTest::addColumn<bool>("full");    // the disk is full: the person is told why
    QTest::newRow("export") << false << false;
    QTest::newRow("print to a PDF file") << true << false;
    QTest::newRow("export, disk full") << false << true;
}

// The end of the PDF and its wait for the disk run on a counted worker: held
// there, the window keeps turning under its progress window, which shows its
// text and refuses Cancel, and no file has the name yet; once the worker
// ends the file is there (or the person is told why it is not).
void TestReportSteps::exportFinishesBesideTheWindow()
{
    QFETCH(bool, print);
    QFETCH(bool, full);
    seedLines(300);
    const auto report = openLines();
    report->run(m_db->conn());
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("lines.pdf"));
    ReportViewer viewer;
    viewer.setReport(report);
    if (full)
        SafeFile::failWritesForTests(0, ENOSPC);

    WorkerGate gate;
    bool released = false;
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(0);
    setReportProgressDelay(0);
    int ticksWhenHeld = -1, stepsHeld = 0;
    bool shownWhileHeld = true, fileWhileHeld = false;
    QString labelWhileHeld;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        if (gate.started() == 0 || released)
            return;
        if (ticksWhenHeld < 0) {
            ticksWhenHeld = ticks;
            // Cancel and Esc while the file is put on the disk change nothing.
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_Escape);
            dialog->close();
        }
        shownWhileHeld = shownWhileHeld && dialog->isVisible() && !dialog->wasCanceled();
        labelWhileHeld = dialog->labelText();
        fileWhileHeld = fileWhileHeld || QFile::exists(path);
        if (++stepsHeld == 10) {
            released = true;
            gate.release();
        }
    });
    bool done = false;
    if (print) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(report->document()->paperLayout());
        done = viewer.printTo(printer);
    } else {
        done = viewer.exportPdfTo(path);
    }
    SafeFile::failWritesForTests(-1, 0);
    gate.release();
    QCOMPARE(gate.started(), 1);
    QCOMPARE(stepsHeld, 10);
    QVERIFY2(ticks > ticksWhenHeld + 5, qPrintable(QStringLiteral("%1 ticks, %2 when held").arg(ticks).arg(ticksWhenHeld)));
    QVERIFY(shownWhileHeld);
    QCOMPARE(labelWhileHeld, print ? QStringLiteral("Printing...") : QStringLiteral("Exporting to PDF..."));
    QVERIFY(!fileWhileHeld);
    QVERIFY(!openProgressWindow());
    QCOMPARE(done, !full);
    if (full) {
        QCOMPARE(m_msgs->count(), 1);
        QCOMPARE(m_msgs->lastText(), QStringLiteral("The report could not be saved as %1: %2.")
                                         .arg(QDir::toNativeSeparators(path), qt_error_string(ENOSPC)));
        QVERIFY(!QFile::exists(path));
    } else {
        QCOMPARE(m_msgs->count(), 0);
        QCOMPARE(pdfPageCount(path), report->document()->pageCount());
    }
}

// The preview records its pages a few at a time and processes the program's
// events between them: a timer keeps firing while a long report opens.
void TestReportSteps::previewLetsTheProgramAnswer()
{
    seedLines(900);
    const auto report = openLines();
    report->run(m_db->conn());
    const int pages = report->document()->pageCount();
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(0);
    ReportViewer viewer;
    viewer.setReport(report);
    timer.stop();
    QVERIFY2(ticks >= pages / ReportDocument::kPagesPerStep - 1,
             qPrintable(QStringLiteral("%1 pages, the program answered %2 times").arg(pages).arg(ticks)));
    QCOMPARE(viewer.preview()->pageCount(), pages);
}

// The preview of a long report draws under the progress window; Cancel there
// gives up the report: its window closes, and nobody is told.
void TestReportSteps::cancellingThePreviewClosesItsWindow()
{
    seedLines(900);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch));
    setReportProgressDelay(0);
    int seen = 0;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        QCOMPARE(dialog->labelText(), QStringLiteral("Preparing the preview..."));
        if (++seen == 2)
            QTest::mouseClick(dialog->findChild<QPushButton*>(), Qt::LeftButton);
    });
    bool shown = false, closed = false;
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        shown = true;
        settle();
        closed = !w->isVisible();
        if (!closed)
            w->close();
    });
    ModFunc::ShowReport(false, QStringLiteral("Daily Census Report"));
    QCOMPARE(seen, 2);   // no page drawn after the cancel
    QVERIFY(shown);
    QVERIFY2(closed, "the window stayed open with part of the report");
    QCOMPARE(m_msgs->count(), 0);
}

void TestReportSteps::viewerOpensAtTheTopOfPageOne()
{
    seedLines(400);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch));
    bool handled = false;
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        handled = true;
        ReportViewer* viewer = qobject_cast<frmReportView*>(w)->CRViewer1;
        settle();
        QCOMPARE(viewer->currentPage(), 1);
        QCOMPARE(viewer->preview()->zoomMode(), QPrintPreviewWidget::FitToWidth);
        int top = pageTopInView(viewer, 1);
        QVERIFY2(top >= 0 && top <= 20, qPrintable(QStringLiteral("page 1 begins %1 px from the top of the view").arg(top)));

        // A new size keeps the top of the page shown in view.
        viewer->setCurrentPage(3);
        w->resize(w->width() - 120, w->height() - 60);
        settle();
        QCOMPARE(viewer->currentPage(), 3);
        top = pageTopInView(viewer, 3);
        QVERIFY2(top >= 0 && top <= 20, qPrintable(QStringLiteral("page 3 begins %1 px from the top of the view").arg(top)));
        w->close();
    });
    ModFunc::ShowReport(false, QStringLiteral("Daily Census Report"));
    QVERIFY(handled);
}

void TestReportSteps::groupTreeShowsWholeCompanyNames()
{
    seedLines(200, kLongCompany);
    QString db = QStringLiteral("Bravik");
    QVERIFY(ModFunc::OpenReport(db, QStringLiteral("RptLines"), kMarch));
    bool handled = false;
    m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
        handled = true;
        ReportViewer* viewer = qobject_cast<frmReportView*>(w)->CRViewer1;
        settle();
        QTreeWidget* tree = viewer->groupTree();
        QTreeWidgetItem* item = tree->topLevelItem(3);
        QVERIFY(item);
        QCOMPARE(item->text(0), kLongCompany);
        const int needed = tree->fontMetrics().horizontalAdvance(kLongCompany);
        QVERIFY2(tree->columnWidth(0) >= needed, "the column cuts the company name");
        QVERIFY2(tree->viewport()->width() >= needed,
                 qPrintable(QStringLiteral("the tree shows %1 px of a %2 px name").arg(tree->viewport()->width()).arg(needed)));
        w->close();
    });
    ModFunc::ShowReport(true, QStringLiteral("Census Report (per Company)"));
    QVERIFY(handled);
}

QTEST_MAIN(TestReportSteps)
#include "test_reportsteps.moc"
