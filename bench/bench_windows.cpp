// Window opening benchmark: every window a person reaches from the menus, the
// searches and the result lists, opened in turn on the demo database as a
// person opens it (menu command, search, row chosen, button), timed from the
// last action to the window shown with its data loaded and activated.
//
//   bench_windows [--runs 3] [--filter TEXT]
//
// The first opening of each window in a process is reported apart from the
// median of the later ones: the first pays for loading the form's code and
// fonts once. The general examination's "Save and Print" is timed too, from
// the click to the viewer shown with the printed form.
#include "core/Globals.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/AllWindows.h"
#include "tests/support/MsgQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// From the click on "Save and Print" of an open general examination to the
// viewer shown with the form.
double saveAndPrintMs(QDialog* exam)
{
    auto* button = exam->findChild<QAbstractButton*>(QStringLiteral("cmdPrint"));
    if (!button)
        return -1;
    double ms = -1;
    QElapsedTimer clock;
    ScriptedHost host;   // nested: answers the viewer this click opens
    MsgQueue msgs;
    host.on(QStringLiteral("frmReportView"), [&](QDialog*) { ms = clock.nsecsElapsed() / 1e6; });
    clock.start();
    QTest::mouseClick(button, Qt::LeftButton);
    if (ms < 0)
        std::fprintf(stderr, "Save and Print showed no viewer: %s %s\n", qPrintable(msgs.texts().join(" / ")),
                     qPrintable(host.opened().join(",")));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOpt("runs", "Openings of each window after the first.", "n", "3");
    QCommandLineOption filterOpt("filter", "Only routes whose label contains this text.", "text");
    parser.addOption(runsOpt);
    parser.addOption(filterOpt);
    parser.process(app);
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const QString filter = parser.value(filterOpt);

    DemoWindows demo;
    std::printf("| window | reached by | first opening (ms) | later openings, median (ms) |\n");
    std::printf("|---|---|---:|---:|\n");
    int slow = 0;
    for (const WindowRoute& route : allWindowRoutes()) {
        if (!filter.isEmpty() && !route.label.contains(filter, Qt::CaseInsensitive))
            continue;
        double first = -1;
        QList<double> later;
        for (int i = 0; i <= runs; ++i) {
            const RouteResult r = openRoute(route, [](QDialog*) {});
            if (!r.reached)
                break;
            if (i == 0)
                first = r.openMs;
            else
                later << r.openMs;
        }
        if (first < 0) {
            std::printf("| %s | %s | not reached | |\n", qPrintable(route.window), qPrintable(route.label));
            continue;
        }
        const double med = median(later);
        slow += std::max(first, med) >= 200;
        std::printf("| %s | %s | %.0f | %.0f |\n", qPrintable(route.window), qPrintable(route.label), first, med);
        std::fflush(stdout);
    }

    // The general examination's "Save and Print", reopened from the result inquiry.
    for (const WindowRoute& route : allWindowRoutes()) {
        if (route.label != QLatin1String("Inquiry/Update > result"))
            continue;
        QList<double> times;
        for (int i = 0; i <= runs; ++i)
            openRoute(route, [&](QDialog* w) { times << saveAndPrintMs(w); });
        if (!times.isEmpty()) {
            const double first = times.takeFirst();
            std::printf("| frmReportView | Inquiry/Update > result > Save and Print | %.0f | %.0f |\n", first,
                        median(times));
        }
    }
    std::printf("\nwindows at or over 200 ms: %d\n", slow);
    return 0;
}
