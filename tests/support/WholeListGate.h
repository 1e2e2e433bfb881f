#pragma once
// Holds the whole of a long list read beside a window once its first rows
// were offered, until released (at the latest when the gate goes): a test
// sees the first rows shown before the whole list comes.
#include "platform/db/BesideCall.h"
#include <condition_variable>
#include <mutex>

class WholeListGate {
public:
    WholeListGate()
    {
        BesideCall::setFirstRowsOfferedHookForTests([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] { return m_open; });
        });
    }
    ~WholeListGate()
    {
        release();
        BesideCall::setFirstRowsOfferedHookForTests(nullptr);
    }
    WholeListGate(const WholeListGate&) = delete;
    WholeListGate& operator=(const WholeListGate&) = delete;
    void release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};
