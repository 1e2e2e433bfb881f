#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// How long the program's windows take to answer the window system, as a
// person sees a freeze: a thread with its own connection to the X server
// sends `_NET_WM_PING` every `intervalMs` to each visible top-level window
// of this process (found by its `_NET_WM_PID`, and listing `_NET_WM_PING`
// in its `WM_PROTOCOLS`) and waits for the window's thread to send it back
// to the root window. The pause is the longest a ping stayed unanswered,
// pings still unanswered when measuring stops included. A window that
// opens meanwhile is pinged from then on; the pings of a window that went
// away are not counted.
//
// It measures only where the program runs on X (the "xcb" platform) and the
// X server is reached; elsewhere measured() is false and longestMs() -1.
class WindowSystemPing {
public:
    explicit WindowSystemPing(int intervalMs = 20);
    ~WindowSystemPing();
    WindowSystemPing(const WindowSystemPing&) = delete;
    WindowSystemPing& operator=(const WindowSystemPing&) = delete;

    // Whether pings can be sent at all (the xcb platform, the X server reached).
    bool available() const;

    // Starts pinging afresh (the longest wait from now on), once the first
    // pings are sent.
    void start();
    // Stops pinging; a ping still unanswered counts up to now, unless its
    // window no longer exists.
    void stop();

    // Whether the last measure pinged a window at all.
    bool measured() const { return m_sent.load() > 0; }
    // The longest time a ping stayed unanswered, in ms; -1 when not measured.
    double longestMs() const { return measured() ? m_longestNs.load() / 1e6 : -1; }
    // The pings answered since start(), and the windows pinged now (for a
    // caller that waits until the windows are found).
    int answers() const { return m_answers.load(); }
    int windowsPinged() const { return m_windows.load(); }

private:
    struct X;
    void run();

    const int m_interval;
    std::unique_ptr<X> m_x;   // null: not available
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_pinging{false};
    std::atomic<long long> m_longestNs{0};
    std::atomic<int> m_sent{0}, m_answers{0}, m_windows{0};
};
