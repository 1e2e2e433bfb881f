#pragma once
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// How long the window's thread takes to answer, measured from another
// thread: every `intervalMs` the probe's thread posts a call to the window's
// thread and the call notes how long it waited. A window's thread held by
// any work (a wait, a long fill, a lock) shows as the longest wait; a timer
// on the window's thread itself sees a hold only where its own event loop
// turns between its ticks.
class AnswerProbe : public QObject {
public:
    explicit AnswerProbe(int intervalMs = 20) : m_interval(intervalMs) { m_clock.start(); }
    ~AnswerProbe() override { stop(); }

    // Starts probing afresh (the longest wait from now on).
    void start()
    {
        stop();
        m_longest.store(0);
        m_stop = false;
        m_thread = std::thread([this] { run(); });
    }
    // Stops probing, and waits for the calls under way to be answered.
    void stop()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        // The calls posted last are answered now, their waits counted.
        QCoreApplication::sendPostedEvents(this);
    }
    // The longest the window's thread took to answer, in ms.
    double longestMs() const { return m_longest.load() / 1e6; }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            const qint64 posted = m_clock.nsecsElapsed();
            QMetaObject::invokeMethod(
                this,
                [this, posted] {
                    const qint64 waited = m_clock.nsecsElapsed() - posted;
                    qint64 longest = m_longest.load();
                    while (waited > longest && !m_longest.compare_exchange_weak(longest, waited)) {
                    }
                },
                Qt::QueuedConnection);
            m_wake.wait_for(lock, std::chrono::milliseconds(m_interval), [this] { return m_stop; });
        }
    }

    const int m_interval;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_longest{0};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};
