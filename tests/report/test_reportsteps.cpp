// A report run in steps: the same report as a run in one go, a progress
// window that can cancel (the report is then not opened and nobody is told),
// and the viewer: it opens showing the top of page 1, and its group tree is
// wide enough for long company names.
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/report/Report.h"
#include "platform/report/ReportProgress.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/frmReportView.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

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
    void failureDuringStepsIsToldAndClosesProgress();
    void viewerOpensAtTheTopOfPageOne();
    void groupTreeShowsWholeCompanyNames();

private:
    void seedLines(int count, const QString& longCompanyEvery = QString());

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
    auto open = [&] {
        auto r = Report::open(ModFunc::reportTemplatePath(QStringLiteral("RptLines")));
        r->setHospitalName(strHospitalName);
        r->pointAt(QStringLiteral("Bravik"));
        for (int i = 0; i < kMarch.size(); ++i)
            r->setParameterValue(i, kMarch[i]);
        return r;
    };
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
}

void TestReportSteps::cancelLeavesNoReportAndNoMessage()
{
    QFETCH(QString, when);
    QFETCH(bool, byEsc);
    seedLines(1500);
    setReportProgressDelay(0);

    int seen = 0, cancelledAt = 0;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        ++seen;
        if (cancelledAt)
            return;
        const bool now = (when == QLatin1String("first") && seen == 1) || (when == QLatin1String("second") && seen == 2)
            || (when == QLatin1String("layout") && dialog->labelText() == QLatin1String("Laying out the pages..."));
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
