#pragma once
// The small window that a start shows while it waits for its database: while
// it brings a database of an earlier version up to date, or while another
// start holds the database to do so. The program keeps painting meanwhile;
// input waits for the login window.
#include <QFuture>
#include <QFutureWatcher>
#include <QString>
#include <functional>

class StartNote {
public:
    enum class Reason { None, Updating, OtherStartUpdating };

    // The note's text for `reason`.
    static QString text(Reason reason);

    // Says why the start waits; any thread may say it, the waiting start
    // shows it. None forgets an earlier reason (a new wait begins).
    static void say(Reason reason);

    // The result of `future` once it is finished (its exception rethrown),
    // with the note shown meanwhile whenever a reason has been said. The
    // future must be started already.
    template <typename T>
    static T await(QFuture<T> future)
    {
        QFutureWatcher<T> watcher;
        watcher.setFuture(future);
        waitFor(watcher, [&future] { return future.isFinished(); });
        return future.result();
    }

private:
    static void waitFor(QFutureWatcherBase& watcher, const std::function<bool()>& finished);
};
