#pragma once
// Holds every worker started through startCountedWorker at its start until
// released, and counts them: a test sees the window answer while its work
// waits beside it. A worker still waking when the gate goes keeps what it
// waits on (the gate's state outlives the gate).
#include "platform/db/WorkerReading.h"
#include <condition_variable>
#include <memory>
#include <mutex>

class WorkerGate {
public:
    WorkerGate()
    {
        WorkerRunning::setWorkerStartingHookForTests([state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            ++state->started;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->open; });
        });
    }
    ~WorkerGate()
    {
        WorkerRunning::setWorkerStartingHookForTests(nullptr);
        release();
    }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    int started()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->started;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int started = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
