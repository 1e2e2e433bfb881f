#pragma once
#include "platform/db/SqliteConnection.h"
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// What a worker thread that reads the embedded database through a connection
// of its own shares with the thread that started it. That thread may drop
// the work at any time: the worker, which owns a share of this, stops at its
// next step whenever the drop comes (before its statement, during it, or
// between two) and gives its connection back (ReaderSource::giveBack).
struct WorkerReading {
    std::mutex mutex;
    bool abandoned = false;

    // The worker's connection, taken beside the program's (ReaderSource::
    // take: kept from an earlier work, or opened) and known to the work
    // while it is held, so that a drop stops its statement; any way the
    // worker leaves forgets it before giving it back (ReaderSource::
    // giveBack), which keeps it for the next work only when nothing of the
    // work is left on it. Throws DbError when it cannot be opened.
    class Reader {
    public:
        Reader(WorkerReading& work, const ReaderSource& source);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // The work was dropped: nothing more is to be read.
        bool dropped() const;
        SqliteConnection& connection() { return *m_conn; }

    private:
        WorkerReading& m_work;
        const ReaderSource& m_source;
        std::unique_ptr<SqliteConnection> m_conn;
    };

    // Drops the work; `mutex` is held by the caller.
    void abandonLocked();

    // Tests: called on the worker with its connection once it is open,
    // before it reads anything; an empty function removes it.
    static void setReaderOpenedHookForTests(std::function<void(SqliteConnection&)> hook);

private:
    // Read by the connection's progress handler: a statement begun after the
    // drop stops at its first steps (an interrupt reaches only one under way).
    std::atomic<bool> m_dropped{false};
    SqliteConnection* m_reading = nullptr;   // the worker's connection while open
};

// Marks a worker thread as running for as long as it lives: made by the
// thread that starts the worker and held by the worker's body (a share
// captured by it), so that it ends after the connection closed.
// The program waits (up to two seconds) for the workers still running when
// it ends, so that none is left closing its connection while the program's
// own statics are taken down; a dropped worker is stopped by then.
class WorkerRunning {
public:
    WorkerRunning();
    ~WorkerRunning();
    WorkerRunning(const WorkerRunning&) = delete;
    WorkerRunning& operator=(const WorkerRunning&) = delete;
    // The workers running now.
    static int count();
    // Tests: called on each worker of startCountedWorker before its work
    // (a test holds the worker there); an empty function removes it.
    static void setWorkerStartingHookForTests(std::function<void()> hook);
    static void workerStarting();
};

// Runs `work` on a detached worker thread of its own, counted among the
// running workers (WorkerRunning) from now until it has returned and let go
// of everything it captured.
template <typename Work>
void startCountedWorker(Work work)
{
    std::thread([work = std::move(work), running = std::make_unique<WorkerRunning>()]() mutable {
        {
            Work doing = std::move(work);
            WorkerRunning::workerStarting();
            doing();
        }
        running.reset();
    }).detach();
}
