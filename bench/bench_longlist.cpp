// Long list benchmark: the result inquiry lists every patient of one client
// company. A new embedded database gets one company of many patients (42,739
// by default), each with an examination request on its account, and a small
// company beside it; the inquiry is opened and shown, its company panel
// opened, and the large company double-clicked as a person does it.
//
//   bench_longlist [--patients 42739] [--runs 3]
//
// For each run it reports, on one clock:
// - the company's procedure alone (the same call the window makes), to tell
//   the query from the list;
// - its rows put in the patient list as the window puts them (bound, titled,
//   sized), from the bind to the first frame;
// - from the double-click to the first frame that shows the list;
// - the longest time the program answered no event, from the double-click
//   until the list is complete (the double-click itself included);
// - the first frame after the list is scrolled to its last row.
// Then the process's memory: resident before the first listing, the peak
// while listing (the kernel's high-water mark, reset before the first run)
// and resident at the end. Between runs the small company is listed, so
// that every run replaces a list as a person's second search does. Last,
// the resident memory before the large company is listed once more, with
// its list, and after the small company's list has replaced it.
#include "bench/support/BenchFailure.h"
#include "core/Globals.h"
#include "general_results/GeneralResultsWindows.h"
#include "general_results/frmSearchResult.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SearchDatabase.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/FlexGrid.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

const char* const kLargeAccount = "ACC-4270";
const char* const kSmallAccount = "ACC-0012";

// `patients` patients on the large company's account and 12 on the small
// one, each with one request, made by the database itself. Names as a
// clinic's master holds them: a quarter of common surnames, the rest of two
// to four syllables, one in twenty long and compound; the choices follow
// the patient's number, so that every run makes the same database.
void generate(SqliteConnection& conn, int patients)
{
    const QString syllable = QStringLiteral("substr('BACADAGALAMANAPARASATAYABIDILIMINIRISITOLONOCOGO', 1 + 2 * ((i * %1 + %2) % 24), 2)");
    QString rare;
    for (int s = 0; s < 4; ++s)
        rare += (s ? QStringLiteral(" || ") : QString()) +
                (s < 2 ? syllable.arg(7 + s * 6).arg(s) : QStringLiteral("CASE WHEN (i * %1) % 3 >= %2 THEN %3 ELSE '' END").arg(11 + s).arg(s - 1).arg(syllable.arg(13 + s * 4).arg(s)));
    const QString common = QStringLiteral(
        "trim(substr('SANTOS     REYES      CRUZ       BAUTISTA   OCAMPO     GARCIA     MENDOZA    DELA CRUZ  "
        "DEL ROSARIOPEÑA       IBAÑEZ     VILLANUEVA ', 1 + 11 * ((i * %1) % 12), 11))");
    const QString surname = QStringLiteral("CASE WHEN (i * %1) % 20 < 5 THEN %2 WHEN (i * %1) % 20 = 19 THEN 'DE LOS ' || %3 || %3 || 'N' ELSE %3 || 'N' END");
    const QString first = QStringLiteral(
        "trim(substr('JUAN              PEDRO             JOHN PAUL         RICARDO           MARIA             "
        "ANA               KRISTINE          MARIA CRISTINA JOYNIÑA              FERDINAND         ', 1 + 18 * ((i * 5) % 10), 18))");
    // The patients, numbered: every statement below makes them again alike.
    const QString patientsSql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
                       "p AS (SELECT i, substr('0000000' || i, -8) AS HospNum, %2 AS LastName, %3 AS FirstName, "
                       "%4 AS MiddleName, CASE WHEN i <= %5 THEN '%6' ELSE '%7' END AS AccountNum, "
                       "datetime('2022-01-01 08:00', '+' || ((i * 389) % 1000) || ' days', "
                       "'+' || ((i * 97) % 30000) || ' seconds') || '.000' AS TransDate FROM n) ")
            .arg(QString::number(patients + 12), surname.arg(3).arg(common.arg(7)).arg(rare), first,
                 surname.arg(11).arg(common.arg(5)).arg(rare), QString::number(patients),
                 QString::fromLatin1(kLargeAccount), QString::fromLatin1(kSmallAccount));
    sqlite3* db = conn.handle();
    const auto run = [db](const QString& statement) {
        searchdb::check(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr), db, "generate");
    };
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("INSERT INTO Build_file.tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES "
                       "('C4270', 'ALLIED SEMICONDUCTOR ASSEMBLY', '%1', 'C', 'A'), ('C0012', 'BAYVIEW FOODS', '%2', 'C', 'A')")
            .arg(QString::fromLatin1(kLargeAccount), QString::fromLatin1(kSmallAccount)));
    run(patientsSql + QStringLiteral("INSERT INTO Patient_Data.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, AccountNum) "
                                     "SELECT HospNum, LastName, FirstName, MiddleName, 'M', AccountNum FROM p"));
    run(patientsSql + QStringLiteral("INSERT INTO Bravik.tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, "
                                     "MiddleName, AccountNum, CaseType, TransDate, Status) "
                                     "SELECT HospNum, substr('000000000' || i, -10) || 'B', "
                                     "substr(TransDate, 3, 2) || '-' || substr('000000' || i, -7), LastName, FirstName, "
                                     "MiddleName, AccountNum, 'P', TransDate, '' FROM p"));
    run(QStringLiteral("COMMIT"));
}

// Paint passes of one widget, on one clock: a call queued when the widget
// paints runs once the pass (and the frame's flush) is over.
class PaintClock : public QObject {
public:
    explicit PaintClock(QWidget* watched) : m_watched(watched)
    {
        m_clock.start();
        watched->installEventFilter(this);
    }
    double now() const { return m_clock.nsecsElapsed() / 1e6; }
    // The end of the first frame painted at or after `since`, running the
    // events until there is one; -1 when none comes within ten seconds.
    double frameAfter(double since)
    {
        QElapsedTimer wait;
        wait.start();
        for (;;) {
            for (double t : m_frames)
                if (t >= since)
                    return t;
            if (wait.elapsed() > 10000)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_watched && e->type() == QEvent::Paint) {
            const double painted = now();
            QMetaObject::invokeMethod(this, [this, painted] { m_frames << std::max(painted, now()); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_watched;
    QElapsedTimer m_clock;
    QList<double> m_frames;
};

int companyRow(const FlexGrid* grid, const char* account)
{
    for (int row = 1; row < grid->Rows(); ++row)
        if (grid->TextMatrix(row, 3).trimmed() == QLatin1String(account))
            return row;
    return -1;
}

// The company's row chosen and double-clicked: the grid's double-click
// signal, which the window's handler takes as it takes a mouse's.
void doubleClickCompany(frmSearchResult& w, const char* account)
{
    FlexGrid* grid = w.grdCompany;
    const int row = companyRow(grid, account);
    if (row < 1) {
        std::fprintf(stderr, "no company of account %s among %d\n", account, grid->Rows() - 1);
        std::exit(1);
    }
    grid->setRow(row);
    emit grid->gridDoubleClicked(row, 2);
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption patientsOpt("patients", "Patients of the large company.", "n", "42739");
    QCommandLineOption runsOpt("runs", "Listings of the large company.", "n", "3");
    parser.addOption(patientsOpt);
    parser.addOption(runsOpt);
    parser.process(app);
    benchfail::endOnMessageBox("bench_longlist");
    const int patients = std::max(1, parser.value(patientsOpt).toInt());
    const int runs = std::max(1, parser.value(runsOpt).toInt());

    TestDb db;
    db.addHospital();
    db.addEmployee(QStringLiteral("E001"), QStringLiteral("SANTOS"), QStringLiteral("JUAN"));
    db.loginAs(QStringLiteral("E001"));
    generate(db.conn(), patients);
    registerGeneralResultsWindows();
    Globals::strMenuMode = QStringLiteral("SearchResult");

    frmSearchResult w;
    w.ensureLoaded();
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowExposed(&w)) {
        std::fprintf(stderr, "the inquiry was not shown\n");
        return 1;
    }
    w.lblGo_Click();
    PaintClock paints(w.grdPatient->viewport());
    QTest::qWait(200);

    const long before = statusKb("VmRSS");
    resetPeak();
    std::printf("| run | procedure alone (ms) | its rows listed, shown (ms) | double-click to list shown (ms) | "
                "longest unanswered (ms) | scrolled to the end, shown (ms) | rows |\n|---:|---:|---:|---:|---:|---:|---:|\n");
    QList<double> procs, fills, shown, stalls, ends;
    for (int run = 1; run <= runs; ++run) {
        // The procedure alone, then its rows put in the list as the window
        // puts them (bound, titled, sized), from the bind to the first frame.
        {
            QElapsedTimer proc;
            proc.start();
            const Recordset rs = Globals::currentConnection().call(
                QStringLiteral("Bravik..spBrv_SearchResult"),
                {QStringLiteral("3"), QString(), QString(), QString(), QString(), QString::fromLatin1(kLargeAccount)});
            procs << proc.nsecsElapsed() / 1e6;
            const QString heading = w.grdPatient->formatString();
            const double bound = paints.now();
            w.grdPatient->bind(rs);
            w.grdPatient->setFormatString(heading);
            w.grdPatient->showAllColumns(w.pctCompany);
            w.grdPatient->setRow(0);
            fills << paints.frameAfter(bound) - bound;
        }
        doubleClickCompany(w, kSmallAccount);
        QTest::qWait(100);

        // The double-click runs its handler before it returns; the rest of
        // the filling (if any) runs in later passes of the event loop.
        const double clicked = paints.now();
        doubleClickCompany(w, kLargeAccount);
        double stall = paints.now() - clicked;
        const double frame = paints.frameAfter(clicked);
        shown << frame - clicked;
        QElapsedTimer settle;
        settle.start();
        double last = paints.now();
        while (settle.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            const double t = paints.now();
            stall = std::max(stall, t - last);
            last = t;
        }
        stalls << stall;

        const double scrolled = paints.now();
        w.grdPatient->setTopRow(w.grdPatient->Rows() - 1);
        ends << paints.frameAfter(scrolled) - scrolled;
        std::printf("| %d | %.0f | %.0f | %.0f | %.0f | %.0f | %d |\n", run, procs.last(), fills.last(), shown.last(),
                    stalls.last(), ends.last(), w.grdPatient->Rows() - 1);
        std::fflush(stdout);

        doubleClickCompany(w, kSmallAccount);
        QTest::qWait(200);
    }
    // The longest list once more, then replaced by the short one: what the
    // process holds with it and what it gives back when it goes.
    QTest::qWait(200);
    const long beforeLong = statusKb("VmRSS");
    doubleClickCompany(w, kLargeAccount);
    QTest::qWait(300);
    const long withLong = statusKb("VmRSS");
    doubleClickCompany(w, kSmallAccount);
    QTest::qWait(300);
    const long afterLong = statusKb("VmRSS");
    std::printf("\nmedians: procedure %.0f ms, its rows listed %.0f ms, double-click to list shown %.0f ms, "
                "longest unanswered %.0f ms, scrolled to the end %.0f ms\n",
                median(procs), median(fills), median(shown), median(stalls), median(ends));
    std::printf("memory: %.1f MB resident before listing, %.1f MB at the peak while listing, %.1f MB at the end\n",
                before / 1024.0, statusKb("VmHWM") / 1024.0, statusKb("VmRSS") / 1024.0);
    std::printf("the longest list replaced: %.1f MB resident before it, %.1f MB with it, %.1f MB after the short list "
                "took its place\n",
                beforeLong / 1024.0, withLong / 1024.0, afterLong / 1024.0);
    return 0;
}
