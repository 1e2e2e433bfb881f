#pragma once
// Holds every work that reaches a test hook until released, and counts
// them: a test sees the window while that work waits beside it. A work
// still waking when the gate goes keeps what it waits on (the gate's state
// outlives the gate).
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class HookGate {
public:
    using SetHook = void (*)(std::function<void()>);
    explicit HookGate(SetHook setHook)
        : m_setHook(setHook)
    {
        m_setHook([state = m_state] {
            std::unique_lock<std::mutex> lock(state->mutex);
            ++state->reached;
            state->changed.notify_all();
            state->changed.wait(lock, [&] { return state->open; });
        });
    }
    ~HookGate()
    {
        m_setHook(nullptr);
        release();
    }
    HookGate(const HookGate&) = delete;
    HookGate& operator=(const HookGate&) = delete;
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }
    // The works that reached the hook so far.
    int reached()
    {
        const std::lock_guard<std::mutex> lock(m_state->mutex);
        return m_state->reached;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int reached = 0;
    };
    SetHook m_setHook;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
