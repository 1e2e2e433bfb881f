// Where the viewer's Export to PDF asks for the file: in the person's
// documents folder, then in the folder the last export of the run went to
// (while it is there); the home folder for a person with no documents
// folder.
#include "core/ModFuncReports.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestDb.h"
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs each private slot as a test case. initTestCase and cleanupTestCase run once around
// all of them, so the HOME change holds throughout the single export test.
class TestExportFolder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void documentsFirstThenTheLastFolder();

private:
    // Created with the test object and removed with it; it serves as HOME for the whole run.
    QTemporaryDir m_home;
    // The HOME value from before the run, put back by cleanupTestCase.
    QByteArray m_oldHome;
};

void TestExportFolder::initTestCase()
{
    const QString templates = QFINDTESTDATA("templates");
    QVERIFY(!templates.isEmpty());
    // Points template lookup at the test data, so reportTemplatePath finds RptLines there.
    ModFunc::setProgramFolderForTests(templates);
    // A home of the test's own, with its documents folder.
    m_oldHome = qgetenv("HOME");
    // On Unix-like systems QStandardPaths derives the documents location from HOME. The test
    // confirms this before exporting.
    qputenv("HOME", m_home.path().toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("Documents")));
}

void TestExportFolder::cleanupTestCase()
{
    qputenv("HOME", m_oldHome);
}

void TestExportFolder::documentsFirstThenTheLastFolder()
{
    TestDb db;
    ScriptedHost host;
    MsgQueue msgs;
    db.exec(QStringLiteral("CREATE TABLE Bravik..tbRptLines (TransDate DATETIME, Company VARCHAR(60), Patient VARCHAR(60), "
                           "Amount MONEY, Kind VARCHAR(1), Remarks VARCHAR(200))"));
    // A single row inside the period keeps the report to one page, which each saved file is
    // checked against.
    db.exec(QStringLiteral("INSERT INTO Bravik..tbRptLines VALUES ('2024-03-04 09:00:00', 'DASTREL', 'SANTOS, ANA', 150, 'O', NULL)"));
    auto report = Report::open(ModFunc::reportTemplatePath(QStringLiteral("RptLines")));
    report->pointAt(QStringLiteral("Bravik"));
    for (const auto& [i, value] : {std::pair{1, "03/01/2024"}, std::pair{2, "03/31/2024"}})
        report->setParameterValue(i, QString::fromLatin1(value));
    report->run(db.conn());
    ReportViewer viewer;
    viewer.setReport(report);

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // canonicalPath resolves symbolic links (a temporary folder reached through a link, for one),
    // so both sides name the same folder.
    QCOMPARE(QDir(documents).canonicalPath(), QDir(m_home.filePath(QStringLiteral("Documents"))).canonicalPath());
    QTemporaryDir elsewhere;
    // A subfolder, so that removing it leaves its temporary parent in place while the last
    // export's folder no longer exists.
    const QString chosen = QDir(elsewhere.path()).filePath(QStringLiteral("sub"));
    QVERIFY(QDir().mkpath(chosen));

    // Each export: the folder the dialog opens in, and where the file goes (empty: cancelled).
    const struct {
        const char* what;
        QString opensIn;
        QString saveIn;
        bool removeAfter;
        bool noDocuments;   // the documents folder is removed first
    } exports[] = {
        {"the first export", documents, chosen, false, false},
        {"after an export elsewhere", chosen, QString(), false, false},
        {"a cancelled dialog changes nothing", chosen, QString(), true, false},
        {"the last folder is gone", documents, QString(), false, false},
        {"no documents folder: the home folder", m_home.path(), QString(), false, true},
    };
    for (const auto& e : exports) {
        if (e.noDocuments)
            QVERIFY(QDir(documents).removeRecursively());
        QString opened, name;
        // Handles the next file dialog the scripted host shows, recording its folder and suggested
        // name before changing either.
        host.once(QStringLiteral("QFileDialog"), [&](QDialog* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            opened = dialog->directory().absolutePath();
            name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            if (e.saveIn.isEmpty()) {
                w->reject();
                return;
            }
            // A full path replaces both the folder and the suggested name, so the file is written
            // as march.pdf.
            dialog->selectFile(QDir(e.saveIn).filePath(QStringLiteral("march.pdf")));
            w->accept();
        });
        // exportPdf must return true exactly when a file was chosen and written.
        QCOMPARE(viewer.exportPdf(), !e.saveIn.isEmpty());
        QVERIFY2(QDir(opened) == QDir(e.opensIn), qPrintable(QStringLiteral("%1: opened in %2").arg(QLatin1String(e.what), opened)));
        // The suggested name comes from the template's name and stays the same after a save under
        // another name.
        QCOMPARE(name, QStringLiteral("RptLines.pdf"));
        if (!e.saveIn.isEmpty())
            QCOMPARE(pdfPageCount(QDir(e.saveIn).filePath(QStringLiteral("march.pdf"))), 1);
        if (e.removeAfter)
            QVERIFY(QDir(chosen).removeRecursively());
    }
    // Neither the cancelled dialogs nor the vanished last folder may show a message.
    QCOMPARE(msgs.count(), 0);
}

QTEST_MAIN(TestExportFolder)
#include "test_exportfolder.moc"
