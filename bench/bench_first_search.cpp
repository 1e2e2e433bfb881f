// The first search of a new process: opens an existing database folder as
// the program does, calls one search procedure once with the values given,
// and prints how long its first rows took and, for a list cut at its limit,
// when its count ended. With --cold the database files are first dropped
// from the system's cache (POSIX_FADV_DONTNEED on each file of the folder),
// as on a clinic's first search of the morning.
//
// With --first N it reads, first, only the N rows a window shows before the
// whole list (as the search windows do), and prints when they came.
//
// With --beside N it then runs the search N times more as a window runs it:
// each on a worker's reader beside the connection (BesideCall, its first
// rows then the whole list), one after another, and prints the median and
// the 95th percentile of the whole list's time.
//
//   bench_first_search --db FOLDER [--cold] [--first N] [--beside N] PROCEDURE [VALUE...]
//   e.g. bench_first_search --db COPY --cold Bravik..spBrv_SearchRequestForCancellation S
#include "bench/support/BenchFailure.h"
#include "bench/support/FileCache.h"
#include "bench/support/Percentile.h"
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/BesideCall.h"
#include "platform/db/FirstRows.h"
#include "platform/db/PendingCount.h"
#include "platform/db/SqliteConnection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"db", "The database folder (an existing one).", "folder"});
    parser.addOption({"cold", "Drop the database files from the system's cache first."});
    parser.addOption({"first", "Read the list's first N rows before the whole list.", "rows"});
    parser.addOption({"beside", "Then run the search N times on readers beside the connection, as windows do.", "n"});
    parser.addPositionalArgument("procedure", "The search procedure, e.g. Bravik..spBrv_SearchRequestForCancellation.");
    parser.addPositionalArgument("values", "Its values, in the window's order.", "[value...]");
    parser.process(app);
    const QString folder = parser.value("db");
    QStringList args = parser.positionalArguments();
    if (folder.isEmpty() || args.isEmpty())
        benchfail::fail("bench_first_search", QStringLiteral("give --db FOLDER and a procedure"));
    benchfail::requireDatabase("bench_first_search", folder);
    if (parser.isSet("cold")) {
        const QString failed = dropFromCache(folder);
        if (!failed.isEmpty())
            benchfail::fail("bench_first_search", QStringLiteral("cannot drop %1 from the cache").arg(failed));
    }

    hisdb::registerProcedures();
    QElapsedTimer t;
    t.start();
    SqliteConnection conn(folder);
    hisdb::ensureSchema(conn);
    const double openMs = t.nsecsElapsed() / 1e6;
    const QString procedure = args.takeFirst();
    QVariantList values;
    for (const QString& v : args)
        values << v;
    t.restart();
    const int firstAsked = parser.value("first").toInt();
    if (firstAsked > 0) {
        const FirstRows first(firstAsked);
        const Recordset head = conn.call(procedure, values);
        std::printf("%s %s | first %d rows: %.0f ms, %lld read, %s\n", qPrintable(procedure), qPrintable(args.join(QLatin1Char(' '))),
                    firstAsked, t.nsecsElapsed() / 1e6, static_cast<long long>(head.recordCount()),
                    first.wasCut() ? "more follow" : "the whole list");
        t.restart();
    }
    const Recordset rs = conn.call(procedure, values);
    const double firstRowsMs = t.nsecsElapsed() / 1e6;
    QString counted = QStringLiteral("-");
    if (rs.counting()) {
        rs.counting()->wait(600000);
        counted = QString::number(t.nsecsElapsed() / 1e6, 'f', 0);
    }
    std::printf("%s %s | open %.0f ms | first rows %.0f ms | listed %lld | found %lld | counted by %s ms\n", qPrintable(procedure),
                qPrintable(args.join(QLatin1Char(' '))), openMs, firstRowsMs, static_cast<long long>(rs.recordCount()),
                static_cast<long long>(rs.foundCount()), qPrintable(counted));

    const int beside = parser.value("beside").toInt();
    if (beside > 0) {
        QList<double> took;
        for (int i = 0; i < beside; ++i) {
            t.restart();
            const auto call = BesideCall::start(
                conn, [&](Connection& reader) { return reader.call(procedure, values); }, 100);
            call->wait(-1);
            if (!call->failure().isEmpty())
                benchfail::fail("bench_first_search", call->failure());
            took << t.nsecsElapsed() / 1e6;
        }
        std::printf("%s %s | %d searches beside the connection | whole list p50 %.0f ms, p95 %.0f ms\n", qPrintable(procedure),
                    qPrintable(args.join(QLatin1Char(' '))), beside, percentile(took, 0.5), percentile(took, 0.95));
    }
    return 0;
}
