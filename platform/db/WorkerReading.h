#pragma once
#include "platform/db/SqliteConnection.h"
#include <mutex>
#include <sqlite3.h>

// What a worker thread that reads the embedded database through a connection
// of its own shares with the thread that started it. That thread may drop
// the work at any time: the statement under way is interrupted and the
// worker, which owns a share of this, stops at its next step and closes its
// connection.
struct WorkerReading {
    std::mutex mutex;
    bool abandoned = false;

    // On the worker, once its connection is open: false when the work was
    // dropped meanwhile (nothing is to be read).
    bool startReading(SqliteConnection& conn)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (abandoned)
            return false;
        m_reading = &conn;
        return true;
    }
    // On the worker, before its connection closes.
    void stopReading()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        m_reading = nullptr;
    }
    // Drops the work; `mutex` is held by the caller.
    void abandonLocked()
    {
        abandoned = true;
        if (m_reading)
            sqlite3_interrupt(m_reading->handle());
    }

private:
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
};
