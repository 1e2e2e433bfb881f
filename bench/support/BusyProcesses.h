#pragma once
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Processes of the benchmark's own that keep a core busy each, beside the
// run: the machine as loaded as a clinic's desktop with other work on it.
// They end when the benchmark ends: with the object, on a failure or an
// interrupt (endAllBusy, safe in a signal handler), and when the benchmark
// dies however it dies (the kernel ends them with their parent).
namespace busy {

inline pid_t* busyPids()
{
    static pid_t pids[256] = {};
    return pids;
}
inline int& busyCount()
{
    static int count = 0;
    return count;
}

// Ends every busy process started; callable from a signal handler.
inline void endAllBusy()
{
    pid_t* pids = busyPids();
    for (int i = 0; i < busyCount(); ++i)
        if (pids[i] > 0)
            kill(pids[i], SIGKILL);
    for (int i = 0; i < busyCount(); ++i)
        if (pids[i] > 0) {
            waitpid(pids[i], nullptr, 0);
            pids[i] = 0;
        }
    busyCount() = 0;
}

// Starts `count` busy processes (at most 256); the number started.
inline int startBusy(int count)
{
    const pid_t parent = getpid();
    int started = 0;
    for (int i = 0; i < count && busyCount() < 256; ++i) {
        const pid_t pid = fork();
        if (pid < 0)
            break;
        if (pid == 0) {
            // The child only spins: nothing of the parent's threads or
            // locks is touched after the fork.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(0);
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        busyPids()[busyCount()++] = pid;
        ++started;
    }
    return started;
}

// The load average over the last minute, as uptime shows it (-1: unread).
inline double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

} // namespace busy
