// Start benchmark: how long until the login window is on screen, against a
// bare Qt dialog of about the same size, in the same run. Each start is a new
// process: the program's start is this program run again, the bare dialog is
// bench_bare_dialog beside it (a program that links only Qt Widgets). The
// time runs from starting the process to the window's first paint. The program's
// start runs as the real one does (app/Startup.h, the main window's load) on
// an embedded database made by a first start before the measured runs.
//
//   bench_start [--runs 15]
//
// Then, in this process: what opening the database costs (the files opened
// and checked, the schema and the cipher check of every start).
#include "bench/support/BenchFailure.h"
#include "app/Startup.h"
#include "bench/bare/StartPhases.h"
#include "core/MainBackground.h"
#include "core/frmVelmora.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/TempHome.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int programChild(int argc, char** argv)
{
    QApplication app(argc, argv);
    phase("application");
    benchfail::endOnMessageBox("bench_start");
    FirstPaint watch("frmLogin");
    app.installEventFilter(&watch);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setWindowIcon(velmoraIcon());
    registerProgram();
    phase("registered");
    startProgram();
    return 3;   // the login window never appeared
}

// The steps of the starts measured: name -> milliseconds, one a start.
QMap<QString, QList<double>> g_phases;

// Milliseconds from starting `mode` to its "shown" line; -1 when it failed.
double startOnce(const QString& mode)
{
    QProcess child;
    if (mode == QLatin1String("bare")) {
        child.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_bare_dialog"));
    } else {
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({"--child", mode});
    }
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    child.start();
    while (child.waitForReadyRead(30000) || child.state() == QProcess::Running) {
        const QByteArray out = child.readAllStandardOutput();
        if (out.contains("shown")) {
            const double ms = double(t.nsecsElapsed()) / 1e6;
            for (const QByteArray& line : out.split('\n'))
                if (line.startsWith("phase "))
                    g_phases[mode + " " + line.split(' ').value(1)] << line.split(' ').value(2).toDouble();
            child.waitForFinished(30000);
            return ms;
        }
        if (t.elapsed() > 60000)
            break;
    }
    child.kill();
    child.waitForFinished();
    return -1;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        sinceMain().start();
        int childArgc = 1;
        return programChild(childArgc, argv);
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"runs", "measured starts of each kind", "n", "15"});
    parser.process(app);
    const int runs = std::max(1, parser.value("runs").toInt());

    TempHome home;   // the children inherit its folders
    if (startOnce("program") < 0) {   // the first start makes the database
        std::fprintf(stderr, "the program's first start did not show the login window\n");
        return 1;
    }
    startOnce("bare");   // warm-up of the system's caches
    g_phases.clear();
    QList<double> bare, program;
    for (int i = 0; i < runs; ++i) {
        // in turn, each kind first every other time
        if (i % 2) {
            bare << startOnce("bare");
            program << startOnce("program");
        } else {
            program << startOnce("program");
            bare << startOnce("bare");
        }
    }
    if (bare.contains(-1) || program.contains(-1)) {
        std::fprintf(stderr, "a start did not show its window\n");
        return 1;
    }
    const double b = median(bare), p = median(program);
    std::printf("starts: %d of each, medians in ms\n", runs);
    std::printf("bare dialog        %8.1f\n", b);
    std::printf("login window       %8.1f\n", p);
    std::printf("login / bare       %8.2f\n", p / b);
    std::printf("steps, ms since main() began (medians):\n");
    for (auto it = g_phases.cbegin(); it != g_phases.cend(); ++it)
        std::printf("  %-22s %8.1f\n", qPrintable(it.key()), median(it.value()));

    // Opening the database as every start does, in this process; then what
    // a start would cost that ran the whole schema script, or took the write
    // lock of the six files for a check that writes nothing (a commit of
    // several files goes through the super-journal, with its syncs).
    hisdb::registerProcedures();
    QList<double> open, prepare, script, emptyWrite;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        SqliteConnection conn(home.embeddedFolder());
        open << double(t.nsecsElapsed()) / 1e6;
        t.restart();
        hisdb::ensureSchema(conn);
        prepare << double(t.nsecsElapsed()) / 1e6;
        t.restart();
        inTransaction(conn, [&] {
            for (const QString& db : SqliteConnection::databaseNames())
                conn.executeScript(hisdb::schemaScript(db));
        });
        script << double(t.nsecsElapsed()) / 1e6;
        t.restart();
        inTransaction(conn, [] {});
        emptyWrite << double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("in this process, medians in ms:\n");
    std::printf("  open and check the six files       %8.1f\n", median(open));
    std::printf("  schema version check               %8.1f\n", median(prepare));
    std::printf("  whole schema script                %8.1f\n", median(script));
    std::printf("  write transaction writing nothing  %8.1f\n", median(emptyWrite));
    return 0;
}
