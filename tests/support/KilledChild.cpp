/*
 * Serves both sides of a crash test. The child writes lines to its standard output and, at its
 * chosen moment, a stop marker, then pauses until killed. The parent's run() starts this program
 * again with "--child", splits the child's output into lines until the marker, runs the caller's
 * callback while the child stands there, then kills it. A child that ends on its own has its
 * remaining output and exit code collected instead.
 */
#include "tests/support/KilledChild.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <cstring>
#include <unistd.h>

namespace KilledChild {

namespace {
const char kStop[] = "KILL-ME-NOW";
}

bool isChild(int argc, char** argv)
{
    return argc > 1 && std::strcmp(argv[1], "--child") == 0;
}

void tell(const QString& line)
{
    // Writing straight to the descriptor leaves nothing buffered in the child, so the line reaches
    // the parent before the kill; the loop finishes partial writes and stops on an error.
    const QByteArray b = line.toUtf8() + '\n';
    const char* p = b.constData();
    qsizetype left = b.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size_t(left));
        if (n <= 0)
            break;
        p += n;
        left -= n;
    }
}

void stopHere()
{
    tell(QString::fromLatin1(kStop));
    // pause() returns after any handled signal, so it is called again.
    for (;;)
        ::pause();
}

Outcome run(const QStringList& arguments, int timeoutMs, const std::function<void()>& whileStopped)
{
    Outcome out;
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(QStringList{QStringLiteral("--child")} + arguments);
    child.start();
    if (!child.waitForStarted(timeoutMs)) {
        out.errors = child.errorString();
        return out;
    }
    QByteArray pending;
    QElapsedTimer timer;
    timer.start();
    // Waiting in 100 ms slices lets the timeout be checked even while the child writes nothing.
    while (!out.stopped && child.state() == QProcess::Running && timer.elapsed() < timeoutMs) {
        child.waitForReadyRead(100);
        pending += child.readAllStandardOutput();
        qsizetype nl;
        while ((nl = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(nl));
            pending.remove(0, nl + 1);
            if (line == QLatin1String(kStop))
                out.stopped = true;
            else if (!out.stopped)
                out.lines << line;
        }
    }
    // Still running means it either reached its stop or outlived the timeout; both are killed, but
    // whileStopped runs only after a stop.
    if (child.state() == QProcess::Running) {
        if (out.stopped && whileStopped)
            whileStopped();
        child.kill();   // SIGKILL
        child.waitForFinished(timeoutMs);
    } else {
        pending += child.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n'))
            if (!line.isEmpty())
                out.lines << QString::fromUtf8(line);
        out.exitCode = child.exitCode();
    }
    out.errors = QString::fromLocal8Bit(child.readAllStandardError());
    return out;
}

} // namespace KilledChild
