// The pings through the X server (bench/support/WindowSystemPing) see a
// window's freeze as a person does: under an X server of the test's own, a
// child of this program shows a window and holds its thread; the ping
// measures the hold, a quiet window measures little, and a window closed
// while its pings wait leaves no pause behind. Without X nothing is
// measured.
#include "bench/support/WindowSystemPing.h"
#include "tests/support/KilledChild.h"
#include "tests/support/OwnXServer.h"
#include "tests/support/Skips.h"
#include <QElapsedTimer>
#include <QWidget>
#include <QtTest>
#include <cstdio>
#include <sys/resource.h>
#include <thread>

namespace {

// The X server and the child run ahead of the machine's other work, where
// this user may raise a priority: what is measured is then the window's own
// pauses, not those of a machine whose every core is busy. Called before
// any thread is started, so that every later thread runs ahead too.
void runAhead()
{
    ::setpriority(PRIO_PROCESS, 0, -15);
}

// Runs the events for `ms`.
void runEvents(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Holds the window's thread for `ms`, from a call queued to it (as a long
// piece of work in the window would), then runs the events a while.
void holdThread(int ms, const std::function<void()>& atEnd = {})
{
    QMetaObject::invokeMethod(
        qApp,
        [ms, atEnd] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            if (atEnd)
                atEnd();
        },
        Qt::QueuedConnection);
}

// The child, on the X server in DISPLAY: one line per measure,
// "<what> <longest ms> <answers> <windows pinged at most>".
int childMain(int argc, char** argv)
{
    runAhead();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("pinged"));
    window.resize(240, 120);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    WindowSystemPing ping;
    if (!ping.available()) {
        std::printf("unavailable\n");
        return 2;
    }
    // `meanwhile` returns the windows pinged at its busiest.
    const auto measure = [&](const char* what, const std::function<int()>& meanwhile) {
        ping.start();
        // Pinging once it has found the window and heard it answer.
        QElapsedTimer waited;
        waited.start();
        while (ping.answers() == 0 && waited.elapsed() < 10000)
            runEvents(10);
        const int windows = meanwhile();
        ping.stop();
        std::printf("%s %.1f %d %d\n", what, ping.longestMs(), ping.answers(), windows);
        std::fflush(stdout);
    };
    measure("quiet", [&] {
        runEvents(600);
        return ping.windowsPinged();
    });
    measure("held300", [&] {
        holdThread(300);
        runEvents(400);
        return ping.windowsPinged();
    });
    // A second window opened while pinging is pinged too; it is closed at
    // the end of a short hold, so that the pings sent to it meanwhile are
    // never answered: they are no pause after it went.
    measure("closedWhileHeld", [&] {
        auto* other = new QWidget;
        other->setWindowTitle(QStringLiteral("closed"));
        other->resize(120, 60);
        other->show();
        QElapsedTimer found;
        found.start();
        while (ping.windowsPinged() < 2 && found.elapsed() < 10000)
            runEvents(10);
        const int windows = ping.windowsPinged();
        runEvents(60);
        holdThread(100, [other] { delete other; });
        runEvents(1000);
        return windows;
    });
    return 0;
}

struct Measure {
    double longestMs = -1;
    int answers = 0, windows = 0;
};

} // namespace

class TestWindowSystemPing : public QObject {
    Q_OBJECT
    QMap<QString, Measure> m_measures;
    QString m_problem;   // why the child measured nothing

private slots:
    // One run of the child under an X server started here.
    void initTestCase()
    {
        if (!OwnXServer::installed())
            return;
        const OwnXServer x(QStringLiteral("640x480x24"), runAhead);
        QVERIFY2(!x.display().isEmpty(), qPrintable(x.problem()));
        const OwnXServer::Run child = x.runChild({});
        m_problem = child.out + child.errors;
        if (!child.ended || child.exitCode != 0)
            return;
        for (const QString& line : child.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() == 4)
                m_measures[f[0]] = Measure{f[1].toDouble(), f[2].toInt(), f[3].toInt()};
        }
    }

    // Each measure pinged its windows, heard them, and took the window's
    // longest silence: at least the hold where the thread was held (a
    // person saw it frozen that long), far less where it was not.
    void measures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("atLeast");
        QTest::addColumn<double>("below");
        QTest::addColumn<int>("windows");
        QTest::newRow("a quiet window") << "quiet" << 0.0 << 250.0 << 1;
        QTest::newRow("the window's thread held 300 ms") << "held300" << 250.0 << 1e9 << 1;
        // The hold of 100 ms shows (a lower bound with room for a late ping
        // on a busy machine); the pings that went to the window closed at its
        // end are not waited for through the 1 s that follows.
        QTest::newRow("a window closed while its pings waited") << "closedWhileHeld" << 40.0 << 600.0 << 2;
    }
    void measures()
    {
        QFETCH(QString, what);
        QFETCH(double, atLeast);
        QFETCH(double, below);
        QFETCH(int, windows);
        if (!OwnXServer::installed())
            QSKIP_MISSING_TOOL("Xvfb");
        QVERIFY2(m_measures.contains(what), qPrintable(m_problem));
        const Measure m = m_measures.value(what);
        const QString shown = QStringLiteral("%1: longest %2 ms, %3 answers, %4 windows").arg(what).arg(m.longestMs).arg(m.answers).arg(m.windows);
        QVERIFY2(m.answers > 0 && m.windows == windows, qPrintable(shown));
        QVERIFY2(m.longestMs >= atLeast && m.longestMs < below, qPrintable(shown));
    }

    // Off X (this test program runs on the offscreen platform) the ping
    // measures nothing and says so.
    void offXNothingIsMeasured()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        WindowSystemPing ping;
        QVERIFY(!ping.available());
        QWidget window;
        window.show();
        ping.start();
        runEvents(60);
        ping.stop();
        QVERIFY(!ping.measured());
        QCOMPARE(ping.longestMs(), -1.0);
    }
};

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv))
        return childMain(argc, argv);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestWindowSystemPing tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return skipAwareExitCode(QTest::qExec(&tc, argc, argv));
}

#include "test_window_system_ping.moc"
