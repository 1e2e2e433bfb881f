// A report's PDF that cannot be written whole (a full disk, a missing folder,
// a folder that cannot be written, a folder of the chosen name) is never
// called saved: no file takes the chosen name, an older file of that name
// stays as it was, nothing is left beside it, and the person is told the
// system's reason. The same for a report printed to a PDF file.
#include "core/ModFuncReports.h"
#include "platform/db/SafeFile.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportViewer.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/PdfPages.h"
#include "tests/support/TestDb.h"
#include "tests/support/WriteTrouble.h"
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestExportFailure : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void directExportOnAFullDisk_data();
    void directExportOnAFullDisk();
    void viewerOutputThatFailsIsTold_data();
    void viewerOutputThatFailsIsTold();

private:
    // The report of a few pages, run; and the size of its whole PDF.
    std::shared_ptr<Report> runLines();
    qint64 wholeSize(const std::shared_ptr<Report>& report);

    std::unique_ptr<TestDb> m_db;
};

void TestExportFailure::initTestCase()
{
    const QString templates = QFINDTESTDATA("templates");
    QVERIFY(!templates.isEmpty());
    ModFunc::setProgramFolderForTests(templates);
}

void TestExportFailure::init()
{
    m_db = std::make_unique<TestDb>();
    m_db->exec(QStringLiteral("CREATE TABLE Bravik..tbRptLines (TransDate DATETIME, Company VARCHAR(60), Patient VARCHAR(60), "
                              "Amount MONEY, Kind VARCHAR(1), Remarks VARCHAR(200))"));
    for (int i = 0; i < 150; ++i)
        m_db->exec(QStringLiteral("INSERT INTO Bravik..tbRptLines VALUES ('2024-03-04 09:00:00', ?, ?, 150, 'O', NULL)"),
                   {QStringLiteral("COMPANY %1").arg(i % 7), QStringLiteral("PATIENT %1, ANA").arg(i, 4, 10, QLatin1Char('0'))});
}

void TestExportFailure::cleanup()
{
    SafeFile::failWritesForTests(-1, 0);
    m_db.reset();
}

std::shared_ptr<Report> TestExportFailure::runLines()
{
    auto report = Report::open(ModFunc::reportTemplatePath(QStringLiteral("RptLines")));
    report->pointAt(QStringLiteral("Bravik"));
    report->setParameterValue(1, QStringLiteral("03/01/2024"));
    report->setParameterValue(2, QStringLiteral("03/31/2024"));
    report->run(m_db->conn());
    return report;
}

qint64 TestExportFailure::wholeSize(const std::shared_ptr<Report>& report)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("whole.pdf"));
    return report->document()->exportPdf(path) ? QFileInfo(path).size() : -1;
}

void TestExportFailure::directExportOnAFullDisk_data()
{
    QTest::addColumn<qint64>("room");   // bytes the file may take; negative: that many short of the whole file
    QTest::newRow("no room at all") << qint64(0);
    QTest::newRow("room for 8 KiB") << qint64(8192);
    QTest::newRow("room for 16 KiB") << qint64(16384);
    QTest::newRow("one byte short") << qint64(-1);
}

// A real write refused by the system, at several points of the file.
void TestExportFailure::directExportOnAFullDisk()
{
    QFETCH(qint64, room);
    const auto report = runLines();
    const qint64 whole = wholeSize(report);
    QVERIFY2(whole > 20000, qPrintable(QString::number(whole)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("census.pdf"));
    bool saved = false;
    {
        FileSizeLimit limit(rlim_t(room >= 0 ? room : whole + room));
        saved = report->document()->exportPdf(path);
    }
    QVERIFY(!saved);
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void TestExportFailure::viewerOutputThatFailsIsTold_data()
{
    QTest::addColumn<bool>("print");          // printed to a PDF file, else exported
    QTest::addColumn<QString>("situation");
    QTest::addColumn<qint64>("failAfter");    // the disk is full after so many bytes (-1: it is not)
    QTest::addColumn<bool>("older");          // a file of that name is there before
    QTest::addColumn<QString>("reason");
    const QString full = QStringLiteral("No space left on device");
    QTest::newRow("export, full disk at once") << false << "" << qint64(0) << false << full;
    QTest::newRow("export, full disk after 16 KiB, older file") << false << "" << qint64(16384) << true << full;
    QTest::newRow("export, one byte short") << false << "size limit" << qint64(-1) << true << "File too large";
    QTest::newRow("export, missing folder") << false << "missing folder" << qint64(-1) << false << "No such file or directory";
    QTest::newRow("export, a folder of that name") << false << "folder in the way" << qint64(-1) << false << "Is a directory";
    QTest::newRow("export, folder cannot be written") << false << "read-only folder" << qint64(-1) << false << "Permission denied";
    QTest::newRow("print to file, full disk after 8 KiB") << true << "" << qint64(8192) << false << full;
    QTest::newRow("print to file, one byte short") << true << "size limit" << qint64(-1) << true << "File too large";
    QTest::newRow("print to file, missing folder") << true << "missing folder" << qint64(-1) << false << "No such file or directory";
}

void TestExportFailure::viewerOutputThatFailsIsTold()
{
    QFETCH(bool, print);
    QFETCH(QString, situation);
    QFETCH(qint64, failAfter);
    QFETCH(bool, older);
    QFETCH(QString, reason);
    ScriptedHost host;
    MsgQueue msgs;
    const auto report = runLines();
    ReportViewer viewer;
    viewer.setReport(report);

    // The whole file's size, written the way this output writes it.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    QString path = QDir(folder).filePath(QStringLiteral("census.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageLayout(report->document()->paperLayout());
    const auto output = [&](const QString& to) {
        if (!print)
            return viewer.exportPdfTo(to);
        printer.setOutputFileName(to);
        return viewer.printTo(printer);
    };
    QVERIFY(output(path));
    const qint64 whole = QFileInfo(path).size();
    QVERIFY2(whole > 20000, qPrintable(QString::number(whole)));
    QVERIFY(pdfPageCount(path) > 1);
    QCOMPARE(msgs.count(), 0);
    if (older) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("older");
    } else {
        QVERIFY(QFile::remove(path));
    }
    path = WriteTrouble::pathFor(situation, folder, QStringLiteral("census.pdf"));
    const QStringList before = entriesOf(folder);

    bool done = false;
    {
        WriteTrouble trouble(situation, dir.path(), folder, failAfter, whole - 1);
        if (trouble.skipped())
            QSKIP("the permissions of a folder do not bind this user");
        done = output(path);
    }

    QVERIFY(!done);
    const QString told = print ? QStringLiteral("The report could not be printed on %1: %2.")
                               : QStringLiteral("The report could not be saved as %1: %2.");
    QCOMPARE(msgs.texts(), QStringList{told.arg(QDir::toNativeSeparators(path), reason)});
    QCOMPARE(entriesOf(folder), before);
    if (older)
        QCOMPARE(contentOf(path), QByteArray("older"));
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestExportFailure)
#include "test_exportfailure.moc"
