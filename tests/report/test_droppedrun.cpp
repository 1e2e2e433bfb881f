// A report run dropped before its end (the person cancelled) is let go
// whole on a worker: nothing it made stays behind, however often it is
// cancelled. Every allocation of the program is counted here (operator new
// of this test program), so that what a dropped run leaves is seen as a
// count, without a leak checker.
#include "core/ModFuncReports.h"
#include "platform/db/WorkerReading.h"
#include "platform/report/Report.h"
#include "tests/support/TestDb.h"

#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Each allocation carries the window it was made in; the count is of those
// made while a window is open and not yet freed.
constexpr std::size_t kTag = alignof(std::max_align_t);
std::atomic<int> g_window{0};
std::atomic<long> g_leftInWindow{0};

const QVariantList kMarch{QStringLiteral("Census"), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")};

} // namespace

void* operator new(std::size_t size)
{
    void* base = std::malloc(size + kTag);
    if (!base)
        throw std::bad_alloc();
    const int window = g_window.load(std::memory_order_relaxed);
    *static_cast<int*>(base) = window;
    if (window)
        g_leftInWindow.fetch_add(1, std::memory_order_relaxed);
    return static_cast<char*>(base) + kTag;
}

void operator delete(void* p) noexcept
{
    if (!p)
        return;
    char* base = static_cast<char*>(p) - kTag;
    if (*reinterpret_cast<int*>(base))
        g_leftInWindow.fetch_sub(1, std::memory_order_relaxed);
    std::free(base);
}

void operator delete(void* p, std::size_t) noexcept
{
    ::operator delete(p);
}

class TestDroppedRun : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;

    // A run of the lines report taken `steps` steps into laying out its
    // pages (no event handled between them), then dropped as Cancel drops it.
    void runAndDrop(int steps, bool background)
    {
        auto report = Report::open(ModFunc::reportTemplatePath(QStringLiteral("RptLines")));
        report->pointAt(QStringLiteral("Bravik"));
        for (int i = 0; i < kMarch.size(); ++i)
            report->setParameterValue(i, kMarch[i]);
        std::unique_ptr<ReportRun> run = report->startRun(m_db->conn());
        run->setLayoutInBackground(background);
        while (run->activity() != QLatin1String("Laying out the pages...") && run->step()) {
        }
        for (int i = 0; i < steps; ++i)
            run->step();
        QVERIFY2(!run->isDone(), "the run ended before it was dropped");
        ReportRun::dropBeside(std::move(run));
        QTRY_COMPARE_WITH_TIMEOUT(WorkerRunning::count(), 0, 30000);
    }

private slots:
    void initTestCase()
    {
        const QString templates = QFINDTESTDATA("templates");
        QVERIFY(!templates.isEmpty());
        ModFunc::setProgramFolderForTests(templates);
        m_db = std::make_unique<TestDb>();
        m_db->exec(QStringLiteral("CREATE TABLE Bravik..tbRptLines (TransDate DATETIME, Company VARCHAR(60), "
                                  "Patient VARCHAR(60), Amount MONEY, Kind VARCHAR(1), Remarks VARCHAR(200))"));
        m_db->conn().beginTrans();
        for (int i = 0; i < 1500; ++i)
            m_db->exec(QStringLiteral("INSERT INTO Bravik..tbRptLines (TransDate, Company, Patient, Amount, Kind) "
                                      "VALUES (?, ?, ?, ?, 'O')"),
                       {QDateTime(QDate(2024, 3, 1 + i % 28), QTime(9, 0)), QStringLiteral("PYROND"),
                        QStringLiteral("PATIENT %1").arg(i, 4, 10, QLatin1Char('0')), 100.0 + i});
        m_db->conn().commitTrans();
    }
    void cleanupTestCase() { m_db.reset(); }

    // Cancelled while its pages are laid out or cut (its text documents
    // may hold layout timers then), ten times over: what the runs made is all
    // freed. A leak of one allocation per cancel leaves ten or more.
    void aDroppedRunLeavesNothing_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("background");
        QTest::newRow("laid out here") << 2 << false;
        QTest::newRow("laid out on a worker") << 2 << true;
        QTest::newRow("cutting the pages") << 3 << false;
    }
    void aDroppedRunLeavesNothing()
    {
        QFETCH(int, steps);
        QFETCH(bool, background);
        constexpr int kCancels = 10;
        // The first run fills the program's caches (fonts, styles, the template).
        runAndDrop(steps, background);
        g_leftInWindow = 0;
        g_window = 1;
        for (int i = 0; i < kCancels; ++i)
            runAndDrop(steps, background);
        g_window = 0;
        QCoreApplication::processEvents();
        const long left = g_leftInWindow;
        qInfo("%ld allocations left by %d cancelled runs", left, kCancels);
        QVERIFY2(left < kCancels, qPrintable(QStringLiteral("%1 allocations left by %2 cancelled runs").arg(left).arg(kCancels)));
    }
};

QTEST_MAIN(TestDroppedRun)
#include "test_droppedrun.moc"
