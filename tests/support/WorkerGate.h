#pragma once
// Holds every worker started through startCountedWorker at its start until
// released, and counts them: a test sees the window answer while its work
// waits beside it.
#include "platform/db/WorkerReading.h"
#include <condition_variable>
#include <mutex>

class WorkerGate {
public:
    WorkerGate()
    {
        WorkerRunning::setWorkerStartingHookForTests([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_started;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_open; });
        });
    }
    ~WorkerGate()
    {
        release();
        WorkerRunning::setWorkerStartingHookForTests(nullptr);
    }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int started()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_started;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_started = 0;
};
