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
// that every run replaces a list as a person's second search does.
#include "core/Globals.h"
#include "general_results/GeneralResultsWindows.h"
#include "general_results/frmSearchResult.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/FlexGrid.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

const char* const kLargeAccount = "ACC-4270";
const char* const kSmallAccount = "ACC-0012";

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

void exec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// A prepared statement run with text values.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) : m_db(db) { check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), db, sql); }
    ~Insert() { sqlite3_finalize(m_stmt); }
    void run(const QStringList& values)
    {
        QList<QByteArray> keep;
        for (int i = 0; i < values.size(); ++i) {
            keep << values[i].toUtf8();
            sqlite3_bind_text(m_stmt, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(m_stmt), m_db, "insert");
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Names as a clinic's master holds them: a few common surnames, many rarer
// ones, a few long compound ones.
QString surname(QRandomGenerator& rng)
{
    static const char* const common[] = {"SANTOS", "REYES", "CRUZ", "BAUTISTA", "OCAMPO", "GARCIA", "MENDOZA",
                                         "DELA CRUZ", "DEL ROSARIO", "PEÑA", "IBAÑEZ", "VILLANUEVA"};
    static const char* const syllables[] = {"BA", "CA", "DA", "GA", "LA", "MA", "NA", "PA", "RA", "SA", "TA", "YA",
                                            "BI", "DI", "LI", "MI", "NI", "RI", "SI", "TO", "LO", "NO", "CO", "GO"};
    const int kind = rng.bounded(20);
    if (kind < 5)
        return QString::fromUtf8(common[rng.bounded(int(std::size(common)))]);
    QString name;
    const int parts = kind == 19 ? 6 : 2 + rng.bounded(3);
    for (int i = 0; i < parts; ++i)
        name += QString::fromLatin1(syllables[rng.bounded(int(std::size(syllables)))]);
    if (kind == 19)
        name = QStringLiteral("DE LOS ") + name;
    return name + QStringLiteral("N");
}

// `patients` patients on the large company's account and 12 on the small one.
void generate(SqliteConnection& conn, int patients)
{
    sqlite3* db = conn.handle();
    exec(db, "BEGIN");
    exec(db, "INSERT INTO Build_file.tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES "
             "('C4270', 'ALLIED SEMICONDUCTOR ASSEMBLY', 'ACC-4270', 'C', 'A'), "
             "('C0012', 'BAYVIEW FOODS', 'ACC-0012', 'C', 'A')");
    static const char* const first[] = {"JUAN", "PEDRO", "MARK", "JOHN PAUL", "RICARDO", "MARIA", "ANA", "KRISTINE",
                                        "JOCELYN", "MARIA CRISTINA JOY", "NIÑA", "FERDINAND"};
    Insert master(db, "INSERT INTO Patient_Data.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, AccountNum) "
                      "VALUES (?, ?, ?, ?, 'M', ?)");
    Insert request(db, "INSERT INTO Bravik.tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                       "AccountNum, CaseType, TransDate, Status) VALUES (?, ?, ?, ?, ?, ?, ?, 'P', ?, '')");
    QRandomGenerator rng(42739);
    const QDate start(2022, 1, 1);
    for (int i = 1; i <= patients + 12; ++i) {
        const QString hosp = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        const QString last = surname(rng), given = QString::fromUtf8(first[rng.bounded(int(std::size(first)))]),
                      middle = surname(rng);
        const QString account = QString::fromLatin1(i <= patients ? kLargeAccount : kSmallAccount);
        master.run({hosp, last, given, middle, account});
        const QDateTime when(start.addDays(rng.bounded(1000)), QTime(8, 0).addSecs(rng.bounded(30000)));
        request.run({hosp, QStringLiteral("%1B").arg(i, 10, 10, QLatin1Char('0')),
                     QStringLiteral("%1-%2").arg(when.date().year() % 100, 2, 10, QLatin1Char('0')).arg(i, 7, 10, QLatin1Char('0')),
                     last, given, middle, account, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))});
    }
    exec(db, "COMMIT");
}

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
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
    std::printf("\nmedians: procedure %.0f ms, its rows listed %.0f ms, double-click to list shown %.0f ms, "
                "longest unanswered %.0f ms, scrolled to the end %.0f ms\n",
                median(procs), median(fills), median(shown), median(stalls), median(ends));
    std::printf("memory: %.1f MB resident before listing, %.1f MB at the peak while listing, %.1f MB at the end\n",
                before / 1024.0, statusKb("VmHWM") / 1024.0, statusKb("VmRSS") / 1024.0);
    return 0;
}
