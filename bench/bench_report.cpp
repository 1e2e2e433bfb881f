// Report engine benchmark: a daily-transaction report over generated charge
// lines, rendered to PDF by the engine (query, fill, page layout, PDF) and,
// for comparison, the same HTML printed straight through QTextDocument given
// its page size first.
//
//   bench_report [--sizes 1000,10000] [--runs 3] [--keep FOLDER]
//   bench_report --template PATH [--sizes 1000,10000] [--params "a|b|c"] [--runs 3]
//   bench_report --template PATH --db FOLDER [--database Bravik] [--params "a|b|c"] [--runs 3]
//   bench_report --month [--db FOLDER | --keep FOLDER] [--patients 1000000] [--begin 03/01/2024] [--searches]
//
// Without --template the program writes its own template and an embedded
// database with the generated lines into a temporary folder. With --template
// and no --db it renders that template (ReportDailyTransaction.rpt, say) over
// charge lines generated into the hospital's own tables of a new embedded
// database. With --db it renders the template against an existing embedded
// database folder.
//
// --month runs the menu's Daily Transaction and Census (Company) reports of
// one month as the program does (in steps under the progress window, shown in
// the viewer, exported to PDF from it) and prints each run's time and the
// longest pause of the event loop. With --db it uses a kept database (its
// schema is brought up to date: use a copy of a shared one); without, it
// generates the search benchmark's patients first, into --keep FOLDER when
// given, so that later runs can take it with --db. With --searches it also
// runs every one-letter search before and after the reports and prints the
// peak memory of the searches each time.
#include "bench/support/BenchFailure.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SearchCases.h"
#include "bench/support/SearchDatabase.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportProgress.h"
#include "platform/report/ReportViewer.h"
#include "platform/report/frmReportView.h"
#include "platform/ui/FreedMemory.h"
#include "platform/ui/ModalHost.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QEventLoop>
#include <QProgressDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

const char* const kProgram = "bench_report";

const char* kTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report title="Daily Transaction Report">
  <page size="Letter" orientation="landscape" margins="12.7" font-size="8"/>
  <tables>
    <table name="tbCharges" location="Bravik.dbo.tbBenchCharges"/>
  </tables>
  <parameters>
    <parameter name="HospitalName"/>
    <parameter name="HospitalAddress"/>
    <parameter name="BeginDate" type="date"/>
    <parameter name="EndDate" type="date"/>
    <parameter name="PatientType" default="O"/>
  </parameters>
  <query name="charges">
    <sql><![CDATA[
      SELECT TransDate, RefNum, HospNum, PatientName, Company, RevenueID, Description, Amount
      FROM {tbCharges}
      WHERE TransDate >= :BeginDate AND TransDate < :EndDate+1 AND PatientType = :PatientType
      ORDER BY TransDate, RefNum
    ]]></sql>
    <column name="TransDate" format="date"/>
    <column name="Amount" format="money"/>
    <sum column="Amount"/>
  </query>
  <style><![CDATA[
    th { background-color: #d8d8d8; text-align: left; }
    td.amount { text-align: right; }
  ]]></style>
  <header><![CDATA[
    <p align="center"><b>{{HospitalName}}</b><br>{{param.HospitalAddress}}<br>
    <b>DAILY TRANSACTION REPORT</b><br>{{param.BeginDate}} to {{param.EndDate}}</p>
  ]]></header>
  <body><![CDATA[
    <table width="100%" border="0" cellspacing="0" cellpadding="2">
      <thead><tr><th>Date</th><th>Ref. No.</th><th>Hosp. No.</th><th>Patient</th><th>Company</th><th>Rev.</th><th>Description</th><th>Amount</th></tr></thead>
      <tbody>
      {{#charges}}<tr><td>{{TransDate}}</td><td>{{RefNum}}</td><td>{{HospNum}}</td><td>{{PatientName}}</td><td>{{Company}}</td><td>{{RevenueID}}</td><td>{{Description}}</td><td class="amount">{{Amount}}</td></tr>
      {{/charges}}
      </tbody>
    </table>
    <p><b>{{charges_count}} charges, total {{charges_total.Amount}}</b></p>
  ]]></body>
  <footer><![CDATA[<p align="right">Page {{page}} of {{pages}}</p>]]></footer>
</report>
)";

void generateLines(SqliteConnection& conn, int count)
{
    conn.execute(QStringLiteral("DROP TABLE IF EXISTS Bravik..tbBenchCharges"));
    conn.execute(QStringLiteral("CREATE TABLE Bravik..tbBenchCharges (TransDate DATETIME, RefNum VARCHAR(10), HospNum VARCHAR(8), "
                                "PatientName VARCHAR(60), Company VARCHAR(40), RevenueID VARCHAR(2), Description VARCHAR(60), "
                                "Amount MONEY, PatientType VARCHAR(1))"));
    static const QStringList companies{"DASTREL CORP.", "KELVADON INC.", "LISOMA MFG.", "PYROND SYSTEMS", "WALK-IN"};
    static const QStringList revenues{"LB", "XR", "MD", "US", "CT"};
    static const QStringList items{"COMPLETE BLOOD COUNT", "CHEST X-RAY PA", "PHYSICAL EXAMINATION", "URINALYSIS", "ECG 12 LEADS"};
    conn.beginTrans();
    for (int i = 0; i < count; ++i) {
        const QDateTime when(QDate(2024, 3, 1 + (i * 28) / count), QTime(8 + i % 9, (i * 7) % 60));
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbBenchCharges VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'O')"),
                     {when, QStringLiteral("R%1").arg(100000 + i / 3), QStringLiteral("%1").arg(20000000 + i / 3),
                      QStringLiteral("PATIENT %1, JUAN").arg(i / 3, 5, 10, QLatin1Char('0')), companies[i % companies.size()],
                      revenues[i % revenues.size()], items[i % items.size()], 150.0 + (i % 40) * 25.5});
    }
    conn.commitTrans();
}

// Charge lines in the hospital's own tables, for the real templates: three
// lines per out-patient posting in March 2024, each posting's patient in the
// patient master, its company (or none, a walk-in) in the company master.
void generateChargeLines(SqliteConnection& conn, int count)
{
    struct Company { const char *account, *name; };
    static const Company companies[] = {
        {"C2", "DASTREL CORP."}, {"M9", "KELVADON INC."}, {"LISO", "LISOMA MFG."}, {"P19", "PYROND SYSTEMS"}, {"", ""}};
    static const QStringList revenues{"LB", "XR", "MD", "US", "CT"};
    static const QStringList revenueNames{"LABORATORY", "X-RAY", "MEDICAL", "ULTRASOUND", "CARDIOLOGY"};
    static const QStringList items{"COMPLETE BLOOD COUNT", "CHEST X-RAY PA", "PHYSICAL EXAMINATION", "URINALYSIS", "ECG 12 LEADS"};
    conn.beginTrans();
    for (const char* table : {"Bravik..tbBravikCharges", "Patient_Data..tbMaster", "Build_file..tbCoCompany",
                              "Build_file..tbCoRevenueCenter"})
        conn.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    for (const Company& co : companies) {
        if (*co.account)
            conn.execute(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) "
                                        "VALUES (?, ?, ?, 'C', 'A')"),
                         {QString::fromLatin1(co.account), QString::fromLatin1(co.name), QString::fromLatin1(co.account)});
    }
    for (int r = 0; r < revenues.size(); ++r)
        conn.execute(QStringLiteral("INSERT INTO Build_file..tbCoRevenueCenter (RevenueID, Description) VALUES (?, ?)"),
                     {revenues[r], revenueNames[r]});
    for (int i = 0; i < count; ++i) {
        const int posting = i / 3;
        const QString hospNum = QStringLiteral("%1").arg(20000000 + posting);
        if (i % 3 == 0)
            conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)"),
                         {hospNum, QStringLiteral("PATIENT %1").arg(posting, 5, 10, QLatin1Char('0')), QStringLiteral("JUAN"),
                          QStringLiteral("CRUZ")});
        const QDateTime when(QDate(2024, 3, 1 + (i * 28) / count), QTime(8 + posting % 9, (posting * 7) % 60));
        const Company& co = companies[posting % std::size(companies)];
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, "
                                    "Description, Amount, AccountNum, PackageID, UserID, TransDate, Status) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CLERK1', ?, '')"),
                     {hospNum, QStringLiteral("%1B").arg(1000000000 + posting), QStringLiteral("Q%1").arg(500000 + posting),
                      QStringLiteral("R%1").arg(100000 + posting), revenues[i % revenues.size()],
                      QStringLiteral("I%1").arg(i % items.size()), items[i % items.size()], 150.0 + (i % 40) * 25.5,
                      QString::fromLatin1(co.account), *co.account ? QStringLiteral("PK%1").arg(posting % 4) : QString(), when});
    }
    conn.commitTrans();
}

// Pages of a PDF written by Qt, counted from its page objects.
int pdfPageCount(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count("/Type /Page\n"));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Timing {
    double fill = 0, layout = 0, pdf = 0;   // seconds
    double total() const { return fill + layout + pdf; }
    int pages = 0;
    QString html;
    QString style;
};

// The engine: open, point, fill parameters, read and lay out, write the PDF.
Timing runEngine(const QString& templatePath, const QString& database, const QStringList& params, Connection& conn,
                 const QString& pdf)
{
    Timing t;
    QElapsedTimer clock;
    clock.start();
    auto report = Report::open(templatePath);
    report->setHospitalName(QStringLiteral("VELMORA GENERAL HOSPITAL"));
    report->pointAt(database);
    for (int i = 0; i < qMin(int(params.size()), report->parameterCount()); ++i)
        report->setParameterValue(i, params[i]);
    report->run(conn);   // queries, template tags, layout
    t.layout = clock.nsecsElapsed() / 1e9;
    clock.restart();
    if (!report->document()->exportPdf(pdf))
        throw ReportError(QStringLiteral("cannot write %1").arg(pdf));
    t.pdf = clock.nsecsElapsed() / 1e9;
    t.pages = report->document()->pageCount();
    t.html = report->document()->headerHtml() + report->document()->bodyHtml();
    t.style = report->document()->styleSheet();
    return t;
}

// The same HTML printed straight through QTextDocument, on the same paper
// and margins and at the same resolution as the engine's PDF. The document
// is given its page size before the HTML goes in, as the engine's body is:
// QTextDocument::print then lays it out once and only paints it, scaled to
// the writer. (A document without a page size is copied and laid out again
// at the printer's resolution by print(), which costs about three times as
// much: no fair baseline.)
double runStraight(const QString& html, const QString& style, const QString& pdf, int* pages)
{
    QElapsedTimer clock;
    clock.start();
    QPdfWriter writer(pdf);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                     QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    writer.setResolution(600);
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(style);
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    doc.setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size() * (dpi / 72.0));
    doc.setHtml(html);
    doc.print(&writer);
    const double seconds = clock.nsecsElapsed() / 1e9;
    *pages = pdfPageCount(pdf);
    return seconds;
}

// The longest time the event loop was held: the biggest gap between two
// ticks of a short timer.
class PauseMeter : public QObject {
public:
    PauseMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(15);
    }
    // Seconds of the longest pause since start().
    double stop()
    {
        tick();
        m_timer.stop();
        return m_longest / 1000.0;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
};

double megabytes(qint64 bytes) { return bytes / 1048576.0; }

// One menu report of the month, run, viewed, exported and closed as a person would.
void runMonthReport(Connection& conn, const QString& caption, const QString& templateName, const QStringList& params,
                    bool groupTree, const QString& pdf)
{
    PauseMeter meter;
    QElapsedTimer clock;
    giveBackFreedMemory();
    const qint64 before = residentMemory();

    const auto openReport = [&] {
        std::shared_ptr<Report> report =
            Report::open(QDir(QCoreApplication::applicationDirPath()).filePath(templateName + QStringLiteral(".rpt")));
        report->setHospitalName(params.value(0));
        report->pointAt(QStringLiteral("Bravik"));
        for (int i = 0; i < qMin(int(params.size()), report->parameterCount()); ++i)
            report->setParameterValue(i, params[i]);
        return report;
    };
    std::shared_ptr<Report> holder = openReport();

    meter.start();
    clock.start();
    if (!runReportShowingProgress(*holder, conn))
        throw ReportError(QStringLiteral("%1 was cancelled").arg(caption));

    double toViewer = 0, runPause = 0, exportTime = 0, exportPause = 0;
    qint64 open = 0;
    int pages = 0;
    bool exported = false;
    {
        frmReportView frm;
        frm.ShowGroupTree = groupTree;
        frm.setWindowTitle(caption);
        frm.setReportHolder(&holder);
        // Runs once the viewer is shown and its own event loop turns.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &frm, [&] {
            if (!frm.isVisible() || !watch.isActive())
                return;
            watch.stop();
            toViewer = clock.nsecsElapsed() / 1e9;
            runPause = meter.stop();
            open = residentMemory();
            pages = frm.CRViewer1->pageCount();
            meter.start();
            clock.restart();
            exported = frm.CRViewer1->exportPdfTo(pdf);
            exportTime = clock.nsecsElapsed() / 1e9;
            exportPause = meter.stop();
            frm.unloadMe();
        });
        watch.start(5);
        showModal(&frm);
    }
    QCoreApplication::processEvents();
    const qint64 after = residentMemory();
    if (!exported)
        throw ReportError(QStringLiteral("%1 could not be exported to %2").arg(caption, pdf));

    // The same run again, cancelled once its pages are laid out: the longest
    // pause from the Cancel until a second after the progress window went.
    bool cancelled = false;
    setReportProgressObserver([&](QProgressDialog* dialog) {
        if (!cancelled && dialog->value() >= 60) {
            cancelled = true;
            meter.start();
            dialog->cancel();
        }
    });
    const std::shared_ptr<Report> again = openReport();
    const bool ranWhole = runReportShowingProgress(*again, conn);
    setReportProgressObserver(nullptr);
    QEventLoop settle;
    QTimer::singleShot(1000, &settle, &QEventLoop::quit);
    settle.exec();
    const double cancelPause = cancelled && !ranWhole ? meter.stop() : -1;

    std::printf("%s: %d pages, PDF %d pages\n", qPrintable(caption), pages, pdfPageCount(pdf));
    std::printf("  run to the viewer: %.2f s\n  longest pause: %.2f s\n", toViewer, runPause);
    std::printf("  export to PDF: %.2f s\n  longest pause: %.2f s\n", exportTime, exportPause);
    if (cancelPause >= 0)
        std::printf("  cancel while laying out: longest pause %.2f s\n", cancelPause);
    else
        std::printf("  cancel while laying out: the run ended before it could be cancelled\n");
    std::printf("  resident memory: %.0f MB before, %.0f MB with the viewer open, %.0f MB after closing it\n",
                megabytes(before), megabytes(open), megabytes(after));
    std::fflush(stdout);
}

// Every one-letter search, each called as its window calls it, with the
// process's peak resident memory while it ran (the kernel's high-water mark,
// reset before it) and its resident memory before: what a search costs
// after what ran before it.
void searchMemory(SqliteConnection& conn, const char* when)
{
    long highest = 0;
    QString highestSearch;
    const long before = statusKb("VmRSS");
    for (const searchdb::SearchCase& c : searchdb::searchCases(conn, 1)) {
        if (c.procedure.isEmpty() || c.keys.size() != 1 || c.keys.first() != QStringList{QStringLiteral("S")})
            continue;
        resetPeak();
        conn.call(c.procedure, c.values(c.keys.first()));
        const long peak = statusKb("VmHWM");
        if (peak > highest) {
            highest = peak;
            highestSearch = c.search;
        }
    }
    std::printf("one-letter searches %s: %.0f MB resident before, peak %.0f MB (%s)\n", when, before / 1024.0,
                highest / 1024.0, qPrintable(highestSearch));
    std::fflush(stdout);
}

int runMonth(const QCommandLineParser& cli)
{
    QTemporaryDir temp;
    QString folder = cli.value(QStringLiteral("db"));
    const bool generateNew = folder.isEmpty();
    if (generateNew)
        folder = cli.isSet(QStringLiteral("keep")) ? cli.value(QStringLiteral("keep")) : QDir(temp.path()).filePath(QStringLiteral("db"));
    else
        benchfail::requireDatabase(kProgram, folder);
    // The PDFs go into --keep beside a kept database: the folder is made first.
    const QString out = cli.isSet(QStringLiteral("keep")) && !generateNew ? cli.value(QStringLiteral("keep")) : temp.path();
    benchfail::makeFolder(kProgram, out);
    SqliteConnection conn(folder);
    hisdb::ensureSchema(conn);
    if (generateNew) {
        const int patients = cli.value(QStringLiteral("patients")).toInt();
        std::fprintf(stderr, "generating %d patients into %s\n", patients, qPrintable(folder));
        searchdb::generate(conn, patients);
    }
    const QDate begin = QDate::fromString(cli.value(QStringLiteral("begin")), QStringLiteral("MM/dd/yyyy"));
    if (!begin.isValid())
        throw ReportError(QStringLiteral("--begin is not a date (mm/dd/yyyy)"));
    const QString from = begin.toString(QStringLiteral("MM/dd/yyyy"));
    const QString to = begin.addMonths(1).addDays(-1).toString(QStringLiteral("MM/dd/yyyy"));
    const auto count = [&](const QString& sql) { return conn.execute(sql, {begin, begin.addMonths(1)}).value(0).toLongLong(); };
    std::printf("month %s to %s: %lld out-patient charge lines, %lld visits\n", qPrintable(from), qPrintable(to),
                count(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE TransDate >= ? AND TransDate < ? "
                                     "AND IDNum LIKE '%B'")),
                count(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE AdmDate >= ? AND AdmDate < ?")));
    const QString hospital = QStringLiteral("VELMORA GENERAL HOSPITAL"), address = QStringLiteral("1 HOSPITAL ROAD");
    const bool searches = cli.isSet(QStringLiteral("searches"));
    if (searches)
        searchMemory(conn, "before the reports");
    runMonthReport(conn, QStringLiteral("Daily Transaction"), QStringLiteral("ReportDailyTransaction"),
                   {hospital, address, from, to, QStringLiteral("O")}, false, QDir(out).filePath(QStringLiteral("month-transactions.pdf")));
    runMonthReport(conn, QStringLiteral("Census (Company)"), QStringLiteral("ReportCensusPerCompanyALL"), {hospital, address, from, to},
                   true, QDir(out).filePath(QStringLiteral("month-census.pdf")));
    if (searches)
        searchMemory(conn, "after the reports");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Report engine benchmark"));
    cli.addHelpOption();
    cli.addOption({QStringLiteral("sizes"), QStringLiteral("Charge lines to generate."), QStringLiteral("list"), QStringLiteral("1000,10000")});
    cli.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs per size (the median is shown)."), QStringLiteral("n"), QStringLiteral("3")});
    cli.addOption({QStringLiteral("template"), QStringLiteral("Render this template instead of the generated one."), QStringLiteral("path")});
    cli.addOption({QStringLiteral("db"), QStringLiteral("Embedded database folder for --template."), QStringLiteral("folder")});
    cli.addOption({QStringLiteral("database"), QStringLiteral("Database the template is pointed at."), QStringLiteral("name"), QStringLiteral("Bravik")});
    cli.addOption({QStringLiteral("params"), QStringLiteral("Parameter values, separated by |."), QStringLiteral("values")});
    cli.addOption({QStringLiteral("keep"), QStringLiteral("Keep the PDFs (with --month: the generated database) in this folder."),
                   QStringLiteral("folder")});
    cli.addOption({QStringLiteral("month"), QStringLiteral("Run a month's menu reports through the program's viewer.")});
    cli.addOption({QStringLiteral("searches"), QStringLiteral("With --month: every one-letter search's peak memory before and after the reports.")});
    cli.addOption({QStringLiteral("patients"), QStringLiteral("Patients to generate for --month."), QStringLiteral("n"),
                   QStringLiteral("1000000")});
    cli.addOption({QStringLiteral("begin"), QStringLiteral("First day of the month for --month."), QStringLiteral("mm/dd/yyyy"),
                   QStringLiteral("03/01/2024")});
    cli.process(app);
    benchfail::endOnMessageBox(kProgram);

    if (cli.isSet(QStringLiteral("month"))) {
        try {
            hisdb::registerProcedures();
            return runMonth(cli);
        } catch (const ReportError& e) {
            std::fprintf(stderr, "bench_report: %s\n", qPrintable(e.message()));
        } catch (const DbError& e) {
            std::fprintf(stderr, "bench_report: %s\n", qPrintable(e.message()));
        }
        return 1;
    }

    const int runs = qMax(1, cli.value(QStringLiteral("runs")).toInt());
    QTemporaryDir temp;
    const QString outFolder = cli.isSet(QStringLiteral("keep")) ? cli.value(QStringLiteral("keep")) : temp.path();
    benchfail::makeFolder(kProgram, outFolder);

    try {
        hisdb::registerProcedures();
        QString templatePath = cli.value(QStringLiteral("template"));
        QStringList params = cli.value(QStringLiteral("params")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        std::unique_ptr<SqliteConnection> conn;
        QList<int> sizes;
        bool hospitalTables = false;   // generate into tbBravikCharges and its masters
        if (templatePath.isEmpty()) {
            templatePath = QDir(temp.path()).filePath(QStringLiteral("BenchDailyTransaction.rpt"));
            QFile f(templatePath);
            if (!f.open(QIODevice::WriteOnly) || f.write(kTemplate) < 0)
                throw ReportError(QStringLiteral("cannot write %1").arg(templatePath));
            f.close();
            conn = std::make_unique<SqliteConnection>(QDir(temp.path()).filePath(QStringLiteral("db")));
            params = {QStringLiteral("VELMORA GENERAL HOSPITAL"), QStringLiteral("1 HOSPITAL ROAD"), QStringLiteral("03/01/2024"),
                      QStringLiteral("03/31/2024"), QStringLiteral("O")};
            for (const QString& s : cli.value(QStringLiteral("sizes")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                sizes << s.toInt();
        } else if (cli.isSet(QStringLiteral("db"))) {
            benchfail::requireDatabase(kProgram, cli.value(QStringLiteral("db")));
            conn = std::make_unique<SqliteConnection>(cli.value(QStringLiteral("db")));
            hisdb::ensureSchema(*conn);
            sizes << 0;   // whatever the database holds
        } else {
            conn = std::make_unique<SqliteConnection>(QDir(temp.path()).filePath(QStringLiteral("db")));
            hisdb::ensureSchema(*conn);
            hospitalTables = true;
            if (params.isEmpty())
                params = {QStringLiteral("VELMORA GENERAL HOSPITAL"), QStringLiteral("1 HOSPITAL ROAD"), QStringLiteral("03/01/2024"),
                          QStringLiteral("03/31/2024"), QStringLiteral("O")};
            for (const QString& s : cli.value(QStringLiteral("sizes")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                sizes << s.toInt();
        }

        std::printf("%-8s %6s %10s %10s %10s %10s %12s %8s\n", "lines", "pages", "fill+lay", "pdf", "engine_s", "straight_s",
                    "straight_pg", "ratio");
        for (int size : sizes) {
            if (size > 0 && hospitalTables)
                generateChargeLines(*conn, size);
            else if (size > 0)
                generateLines(*conn, size);
            const QString pdf = QDir(outFolder).filePath(QStringLiteral("engine-%1.pdf").arg(size));
            const QString straightPdf = QDir(outFolder).filePath(QStringLiteral("straight-%1.pdf").arg(size));
            const QString database = cli.value(QStringLiteral("database"));
            // One warm-up run of each (fonts, caches), then the timed runs.
            Timing warm = runEngine(templatePath, database, params, *conn, pdf);
            int straightPages = 0;
            runStraight(warm.html, warm.style, straightPdf, &straightPages);
            std::vector<double> engine, layout, pdfTimes, straight;
            for (int r = 0; r < runs; ++r) {
                const Timing t = runEngine(templatePath, database, params, *conn, pdf);
                engine.push_back(t.total());
                layout.push_back(t.layout);
                pdfTimes.push_back(t.pdf);
                straight.push_back(runStraight(t.html, t.style, straightPdf, &straightPages));
            }
            const double e = median(engine), s = median(straight);
            std::printf("%-8d %6d %10.3f %10.3f %10.3f %10.3f %12d %8.2f\n", size, warm.pages, median(layout), median(pdfTimes), e, s,
                        straightPages, e / s);
            std::fflush(stdout);
        }
    } catch (const ReportError& e) {
        std::fprintf(stderr, "bench_report: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const DbError& e) {
        std::fprintf(stderr, "bench_report: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
