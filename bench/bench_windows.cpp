// Window opening benchmark: every window a person reaches from the menus, the
// searches and the result lists, opened in turn on the demo database as a
// person opens it (menu command, search, row chosen, button), timed from the
// last action to the window's first frame painted (loaded, shown, activated
// and drawn: what a person sees).
//
//   bench_windows [--runs 3] [--filter TEXT]
//
// The first opening of each window in a process is reported apart from the
// median of the later ones: the first pays for loading the form's code and
// fonts once. The general examination's "Save and Print" is timed too, from
// the click to the viewer's first frame with the printed form.
#include "bench/support/BenchFailure.h"
#include "core/Globals.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/AllWindows.h"
#include "tests/support/MsgQueue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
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

// When the windows of one name (objectName or class name) are shown and
// finish painting their frames, on one clock. The window's own paint event
// starts a frame and its children paint right after it in the same pass; a
// call queued at that moment runs once the pass (and the frame's flush) is
// over.
class PaintClock : public QObject {
public:
    explicit PaintClock(const QString& name) : m_name(name)
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    ~PaintClock() override { qApp->removeEventFilter(this); }

    double now() const { return m_clock.nsecsElapsed() / 1e6; }

    // The end of the first frame painted since the window was last shown,
    // running the events until there is one; -1 when none comes within five
    // seconds.
    double firstFrame()
    {
        const double shown = m_shows.isEmpty() ? 0 : m_shows.last();
        QElapsedTimer wait;
        wait.start();
        for (;;) {
            for (double t : m_frames)
                if (t >= shown)
                    return t;
            if (wait.elapsed() > 5000)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::Paint || e->type() == QEvent::Show) && o->isWidgetType()
            && static_cast<QWidget*>(o)->isWindow()
            && (o->objectName() == m_name || QLatin1String(o->metaObject()->className()) == m_name)) {
            if (e->type() == QEvent::Show)
                m_shows << now();
            else
                QMetaObject::invokeMethod(this, [this] { m_frames << now(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_name;
    QElapsedTimer m_clock;
    QList<double> m_shows, m_frames;
};

// From the click on "Save and Print" of an open general examination to the
// viewer's first frame with the form.
double saveAndPrintMs(QDialog* exam)
{
    auto* button = exam->findChild<QAbstractButton*>(QStringLiteral("cmdPrint"));
    if (!button)
        return -1;
    double ms = -1;
    PaintClock paints(QStringLiteral("frmReportView"));
    ScriptedHost host;   // nested: answers the viewer this click opens
    MsgQueue msgs;
    double clicked = 0;
    host.on(QStringLiteral("frmReportView"), [&](QDialog*) {
        const double frame = paints.firstFrame();
        if (frame >= 0)
            ms = frame - clicked;
    });
    clicked = paints.now();
    QTest::mouseClick(button, Qt::LeftButton);
    if (ms < 0)
        std::fprintf(stderr, "Save and Print showed no viewer: %s %s\n", qPrintable(msgs.texts().join(" / ")),
                     qPrintable(host.opened().join(",")));
    return ms;
}

// One opening of `route`, from its last action to the window's first frame;
// -1 when the window was not reached or never painted. What a person does
// first in the window reached (a search) is left out: it is not part of the
// opening, and the window is handed over at once, so that the frame is timed
// from the moment the route's own clock stopped.
double openMs(WindowRoute route)
{
    route.fill = nullptr;
    PaintClock paints(route.window);
    double afterReached = -1;
    bool painted = false;
    const RouteResult r = openRoute(route, [&](QDialog*) {
        const double reached = paints.now();
        const double frame = paints.firstFrame();
        painted = frame >= 0;
        afterReached = frame - reached;   // below 0 when it painted before it was handed over
    });
    return r.reached && painted ? r.openMs + afterReached : -1;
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
    benchfail::endOnMessageBox("bench_windows");
    const int runs = std::max(1, parser.value(runsOpt).toInt());
    const QString filter = parser.value(filterOpt);

    DemoWindows demo;
    std::printf("| window | reached by | first opening (ms) | later openings, median (ms) |\n");
    std::printf("|---|---|---:|---:|\n");
    int slow = 0;
    QStringList failed;   // windows not reached or never painted
    for (const WindowRoute& route : allWindowRoutes()) {
        if (!filter.isEmpty() && !route.label.contains(filter, Qt::CaseInsensitive))
            continue;
        double first = -1;
        QList<double> later;
        for (int i = 0; i <= runs; ++i) {
            const double ms = openMs(route);
            if (ms < 0)
                break;
            if (i == 0)
                first = ms;
            else
                later << ms;
        }
        if (first < 0) {
            std::printf("| %s | %s | not reached | |\n", qPrintable(route.window), qPrintable(route.label));
            failed << route.label;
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
        if (times.isEmpty() || times.contains(-1))
            failed << QStringLiteral("Inquiry/Update > result > Save and Print");
        else {
            const double first = times.takeFirst();
            std::printf("| frmReportView | Inquiry/Update > result > Save and Print | %.0f | %.0f |\n", first,
                        median(times));
        }
    }
    std::printf("\nwindows at or over 200 ms: %d\n", slow);
    if (!failed.isEmpty())
        benchfail::fail("bench_windows", QStringLiteral("not reached or never painted: ") + failed.join(QStringLiteral("; ")));
    return 0;
}
