#pragma once
// Holds the whole list of every two-step read (SearchBeside) until released:
// the worker offers the first rows of a long list and waits, so that a test
// sees the window with its first rows while the rest is still being read.
// A worker still waking when the gate goes keeps what it waits on.
#include "platform/db/BesideCall.h"
#include <condition_variable>
#include <memory>
#include <mutex>

class WholeListGate {
public:
    WholeListGate()
    {
        BesideCall::setFirstRowsOfferedHookForTests([state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->changed.wait(lock, [&] { return state->open; });
        });
    }
    ~WholeListGate()
    {
        BesideCall::setFirstRowsOfferedHookForTests(nullptr);
        release();
    }
    WholeListGate(const WholeListGate&) = delete;
    WholeListGate& operator=(const WholeListGate&) = delete;
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
