// Save benchmark of the embedded database: what one save costs with the
// rollback journal and full syncs, for a save that writes one database and
// for one that writes two (committed through the super-journal).
//
//   bench_commit [--saves 200] [--folder FOLDER]
//
// The folder (a temporary one by default) decides the disk measured.
#include "platform/db/SqliteConnection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Milliseconds per save: the median of five rounds of `saves` saves.
double perSave(SqliteConnection& c, int saves, bool twoDatabases, int& next)
{
    QList<double> rounds;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < saves; ++i) {
            const int n = next++;
            inTransaction(c, [&] {
                c.execute("INSERT INTO Bravik..tbBenchVisit (N, Body) VALUES (?, ?)", {n, QString(200, 'v')});
                if (twoDatabases)
                    c.execute("INSERT INTO billing..tbBenchCharge (N, Body) VALUES (?, ?)", {n, QString(200, 'c')});
            });
        }
        rounds << double(t.nsecsElapsed()) / 1e6 / saves;
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({"saves", "Saves per round.", "n", "200"});
    parser.addOption({"folder", "Database folder (made new inside).", "path"});
    parser.process(app);

    QTemporaryDir tmp(parser.isSet("folder") ? parser.value("folder") + "/bench-commit-XXXXXX" : QString());
    SqliteConnection c(QDir(tmp.path()).filePath("db"));
    c.executeScript("CREATE TABLE Bravik.tbBenchVisit (N INTEGER PRIMARY KEY, Body TEXT);"
                    "CREATE TABLE billing.tbBenchCharge (N INTEGER PRIMARY KEY, Body TEXT);");
    const int saves = parser.value("saves").toInt();
    int next = 1;
    perSave(c, 10, true, next);   // warm-up
    const double one = perSave(c, saves, false, next);
    const double two = perSave(c, saves, true, next);
    std::printf("folder: %s\n", qPrintable(tmp.path()));
    std::printf("one database per save:  %.2f ms\n", one);
    std::printf("two databases per save: %.2f ms\n", two);
    return 0;
}
