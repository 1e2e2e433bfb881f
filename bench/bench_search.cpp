// Search benchmark: generates a clinic's database of a million patients (their
// visits, package requests, charge lines and stored results) into a new
// embedded database, then times every search a window runs, each called as
// its window calls it (the stored procedure by name, its values in the
// window's order, or the pick list's own query), against the same search
// written straight through an index and run through the SQLite C API
// (prepare, bind, step every row, read every column). The two are
// interleaved key by key in one run.
//
// Each search is timed with a typical key (a random row's, of a patient
// without a common surname), with the common surname and with the empty
// text. The plan of every statement a search runs is read (EXPLAIN QUERY
// PLAN); a search that scans a table that grows with the hospital is flagged.
//
//   bench_search [--patients 1000000] [--keys 200] [--budget 20] [--limit 60]
//                [--keep FOLDER] [--db FOLDER] [--only REGEX] [--markdown FILE]
//
// --keep writes the database into FOLDER and keeps it; --db times an existing
// database made by an earlier --keep (no generation). --budget bounds the
// seconds of program time spent on one search (at least one call is
// timed); --limit stops a single call after that many seconds.
#include "bench/support/Percentile.h"
#include "bench/support/BenchFailure.h"
#include "tests/support/QueryChecks.h"
#include "tests/support/TapConnection.h"
#include "bench/support/SearchCases.h"
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/DbError.h"
#include "platform/db/PendingCount.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {

using Statement = QPair<QString, QVariantList>;

// The distinct statements a call ran (the first values of each), for the
// plans and for the searches whose straight form is the procedure's own SQL.
QList<Statement> distinctStatements(const QList<TapConnection::Statement>& ran)
{
    QList<Statement> out;
    QSet<QString> seen;
    for (const TapConnection::Statement& s : ran)
        if (!seen.contains(s.sql)) {
            seen.insert(s.sql);
            out << qMakePair(s.sql, s.params);
        }
    return out;
}

// Interrupts the database when one call runs past the limit, and keeps
// interrupting until the call returns (a procedure may run many statements).
class Watchdog {
public:
    Watchdog(sqlite3* db, double seconds) : m_db(db), m_limit(seconds), m_thread([this] { loop(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void start()
    {
        std::lock_guard lock(m_mutex);
        m_fired = false;
        m_since = std::chrono::steady_clock::now();
        m_running = true;
        m_wake.notify_all();
    }
    // True when the call was stopped.
    bool stop()
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
        return m_fired;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_running) {
                m_wake.wait(lock);
                continue;
            }
            const auto due = m_since + std::chrono::duration<double>(m_limit);
            if (std::chrono::steady_clock::now() >= due) {
                m_fired = true;
                sqlite3_interrupt(m_db);
                m_wake.wait_for(lock, std::chrono::milliseconds(5));
            } else {
                m_wake.wait_until(lock, due);
            }
        }
    }

    sqlite3* m_db;
    double m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false, m_running = false, m_fired = false;
    std::chrono::steady_clock::time_point m_since;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"patients", "Patients to generate.", "n", "1000000"});
    parser.addOption({"keys", "Random keys per search.", "n", "200"});
    parser.addOption({"budget", "Seconds of program time per search at most.", "s", "20"});
    parser.addOption({"limit", "A call taking longer is stopped after this many seconds.", "s", "60"});
    parser.addOption({"keep", "Write the database into this folder and keep it.", "folder"});
    parser.addOption({"db", "Time an existing database folder (no generation).", "folder"});
    parser.addOption({"only", "Time only the searches whose name matches.", "regex"});
    parser.addOption({"markdown", "Write the table as Markdown into this file too.", "file"});
    parser.process(app);

    hisdb::registerProcedures();
    QTemporaryDir tmp;
    QString folder = parser.value("db");
    const bool generateNew = folder.isEmpty();
    if (generateNew)
        folder = parser.isSet("keep") ? parser.value("keep") : tmp.filePath("db");
    else
        benchfail::requireDatabase("bench_search", folder);
    SqliteConnection conn(folder);
    hisdb::ensureSchema(conn);
    sqlite3* db = conn.handle();
    const auto count = [&](const char* table) {
        return conn.execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).value(0).toLongLong();
    };
    if (generateNew) {
        const int patients = parser.value("patients").toInt();
        std::fprintf(stderr, "generating %d patients into %s\n", patients, qPrintable(folder));
        const double seconds = searchdb::generate(conn, patients);
        qint64 bytes = 0;
        for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
            it.next();
            bytes += it.fileInfo().size();
        }
        std::printf("generation: %d patients in %.1f s; database %.0f MB\n", patients, seconds, bytes / 1048576.0);
    }
    std::printf("rows: %lld patients, %lld visits, %lld requests, %lld charge lines, %lld general results, %lld Pyrond, "
                "%lld Dastrel, %lld Kelvadon, %lld Lisoma, %lld Taiwan, %lld other-country results, %lld request records\n",
                count("Patient_Data.tbMaster"), count("Patient_Data.tbOutpatient"), count("Bravik.tbBravikRequest"),
                count("Bravik.tbBravikCharges"), count("Bravik.tbPhysicalExamination"), count("Bravik.tbPEPyrond"),
                count("Bravik.tbPEDastrel"), count("Bravik.tbPEKelvadon"), count("Bravik.tbPELisoma"),
                count("Bravik.tbBravikTaiwanResult"), count("Bravik.tbBravikOtherCountryResult"), count("Bravik.tbRequestRecord"));
    std::fflush(stdout);

    const QList<searchdb::SearchCase> cases = searchdb::searchCases(conn, parser.value("keys").toInt());

    // ---- Timing ------------------------------------------------------------------
    const QRegularExpression only(parser.value("only"));
    const double budget = parser.value("budget").toDouble() * 1000;
    Watchdog watchdog(db, parser.value("limit").toDouble());
    PlanJudge judge(conn);
    QStringList markdown{
        QStringLiteral("| search | key | rows found (mean) | rows listed (mean) | p50 (ms) | p95 (ms) | straight p50 (ms) | straight p95 (ms) | p95 / straight | max (ms) | calls | reads whole |"),
        QStringLiteral("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|")};
    std::printf("\n%-52s %-30s %9s %9s %9s %9s %9s %9s %6s %9s %5s  %s\n", "search", "key", "found", "rows", "p50 ms", "p95 ms", "str p50",
                "str p95", "ratio", "max ms", "calls", "notes");
    for (const searchdb::SearchCase& c : cases) {
        const QString title = c.search + QStringLiteral(": ") + c.key;
        if (!only.pattern().isEmpty() && !only.match(title).hasMatch())
            continue;
        if (c.keys.isEmpty()) {
            std::printf("%-52s %-30s  no keys in this database\n", qPrintable(c.search), qPrintable(c.key));
            continue;
        }
        const ProcedureFn* fn = c.procedure.isEmpty() ? nullptr : ProcedureRegistry::instance().find(c.procedure);
        if (!c.procedure.isEmpty() && !fn) {
            std::printf("%-52s %-30s  procedure %s is not in this build\n", qPrintable(c.search), qPrintable(c.key), qPrintable(c.procedure));
            continue;
        }
        const bool replay = c.straight.isEmpty() && !c.key.startsWith(QLatin1String("empty"));
        QList<double> times, straight, countedApart;
        qint64 rows = 0, found = 0;
        int differ = 0, stopped = 0;
        QSet<QString> whole;
        double spent = 0;
        // A search with one key (the common surname, the empty text, a whole
        // list) is called with it again and again.
        const int calls = c.keys.size() == 1 ? searchdb::kRepeats : int(c.keys.size());
        for (int i = -2; i < calls; ++i) {   // two untimed calls first
            if (i >= 1 && spent > budget)
                break;
            const QStringList& key = c.keys[(i + int(c.keys.size())) % c.keys.size()];
            const bool programFirst = (i & 1) == 0;
            QList<Statement> statements;
            if (i == -2 || replay) {
                // The statements the call runs: for the plans (first call) and
                // for the straight run of a procedure that is its own straight form.
                if (fn) {
                    TapConnection rec(conn);
                    QElapsedTimer t;
                    watchdog.start();
                    t.start();
                    try {
                        (*fn)(rec, c.values(key));
                    } catch (const std::exception&) {
                    }
                    const bool fired = watchdog.stop();
                    statements = distinctStatements(rec.statements);
                    if (i == -2) {
                        for (const Statement& s : statements) {
                            try {
                                if (qEnvironmentVariableIsSet("BENCH_SEARCH_PLANS"))
                                    std::fprintf(stderr, "%s\n  %s\n", qPrintable(s.first.simplified()),
                                                 qPrintable(judge.plan(s.first, s.second).join(QStringLiteral("\n  "))));
                                for (const QString& table : judge.wholeReads(s.first, s.second))
                                    whole << table;
                            } catch (const DbError& e) {
                                whole << QStringLiteral("(cannot be planned: %1)").arg(e.message());
                            }
                        }
                    }
                    if (fired) {
                        // Not worth calling again: it is timed as the limit.
                        ++stopped;
                        times << t.nsecsElapsed() / 1e6;
                        break;
                    }
                    // A slow search is not warmed up twice.
                    if (i == -2 && t.elapsed() > 2000)
                        i = -1;
                } else {
                    statements << qMakePair(c.listSql, QVariantList());
                }
            }
            int programRows = -1, straightRows = -1;
            qint64 programFound = 0;
            double programMs = 0, straightMs = 0;
            const auto runProgram = [&] {
                QElapsedTimer t;
                watchdog.start();
                t.start();
                try {
                    const Recordset rs = fn ? conn.call(c.procedure, c.values(key)) : conn.execute(c.listSql);
                    programMs = t.nsecsElapsed() / 1e6;
                    programRows = rs.recordCount();
                    // A count that follows the first rows is waited for
                    // untimed: the time is the first rows'.
                    if (rs.counting()) {
                        rs.counting()->wait(60000);
                        countedApart << t.nsecsElapsed() / 1e6;
                    }
                    programFound = rs.foundCount();
                } catch (const std::exception&) {
                    programMs = t.nsecsElapsed() / 1e6;
                }
                if (watchdog.stop())
                    ++stopped;
            };
            const auto runStraightOnce = [&] {
                QElapsedTimer t;
                t.start();
                if (replay) {
                    straightRows = 0;
                    for (const Statement& s : statements)
                        straightRows += searchdb::runStraight(db, s.first, s.second);
                } else if (!c.straight.isEmpty()) {
                    straightRows = searchdb::runStraight(db, c.straight, c.straightValues(key));
                }
                straightMs = t.nsecsElapsed() / 1e6;
            };
            if (programFirst) {
                runProgram();
                runStraightOnce();
            } else {
                runStraightOnce();
                runProgram();
            }
            if (i < 0 && !stopped)
                continue;
            spent += programMs;
            times << programMs;
            rows += std::max(programRows, 0);
            found += programFound;
            if (replay || !c.straight.isEmpty()) {
                straight << straightMs;
                if (!replay && straightRows != programRows && programRows >= 0)
                    ++differ;
            }
            if (stopped)
                break;
        }
        const double p95 = percentile(times, 0.95), sp95 = percentile(straight, 0.95);
        const double mean = times.isEmpty() ? 0 : double(rows) / times.size();
        const double meanFound = times.isEmpty() ? 0 : double(found) / times.size();
        QStringList notes;
        if (stopped)
            notes << QStringLiteral("stopped after %1 s").arg(parser.value("limit"));
        if (differ)
            notes << QStringLiteral("straight rows differ in %1 calls").arg(differ);
        if (replay)
            notes << QStringLiteral("straight: its own statements");
        if (!countedApart.isEmpty())
            notes << QStringLiteral("counted apart, p95 %1 ms from the call").arg(percentile(countedApart, 0.95), 0, 'f', 0);
        const QString scanned = QStringList(whole.values()).join(QStringLiteral("; "));
        const QString sp50s = straight.isEmpty() ? QStringLiteral("-") : QString::number(percentile(straight, 0.5), 'f', 2);
        const QString sp95s = straight.isEmpty() ? QStringLiteral("-") : QString::number(sp95, 'f', 2);
        const QString ratio = straight.isEmpty() || sp95 <= 0 ? QStringLiteral("-") : QString::number(p95 / sp95, 'f', 2);
        const double max = times.isEmpty() ? 0 : *std::max_element(times.begin(), times.end());
        std::printf("%-52s %-30s %9.1f %9.1f %9.2f %9.2f %9s %9s %6s %9.1f %5d  %s%s%s\n", qPrintable(c.search), qPrintable(c.key), meanFound, mean,
                    percentile(times, 0.5), p95, qPrintable(sp50s), qPrintable(sp95s), qPrintable(ratio), max, int(times.size()),
                    qPrintable(notes.join(QStringLiteral("; "))), scanned.isEmpty() ? "" : "  SCANS: ", qPrintable(scanned));
        std::fflush(stdout);
        QStringList tables = whole.values();
        tables.sort();
        markdown << QStringLiteral("| %1 | %2%3 | %4 | %5 | %6 | **%7** | %8 | %9 | %10 | %11 | %12 | %13 |")
                        .arg(c.search, c.key, notes.isEmpty() ? QString() : QStringLiteral(" (") + notes.join(QStringLiteral("; ")) + ")")
                        .arg(meanFound, 0, 'f', meanFound < 10 ? 1 : 0)
                        .arg(mean, 0, 'f', mean < 10 ? 1 : 0)
                        .arg(percentile(times, 0.5), 0, 'f', 2)
                        .arg(p95, 0, 'f', 2)
                        .arg(sp50s, sp95s, ratio)
                        .arg(max, 0, 'f', 1)
                        .arg(times.size())
                        .arg(tables.join(QStringLiteral(", ")));
    }
    if (parser.isSet("markdown")) {
        QFile f(parser.value("markdown"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write((markdown.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return 0;
}
