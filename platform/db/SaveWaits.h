#pragma once
#include <chrono>
#include <functional>

class QObject;

// A statement of the program's connection that waits for a lock of another
// program (its save, or its readers stepping aside for a save; the
// program's own readers never hold a save) waits on the thread that runs
// it, the window's. The program's handler (set by the window layer) lets
// that thread paint meanwhile and tells the person why it waits. While
// it does, no other database work may begin on that thread: the program's
// connection refuses it, and what the workers report (DoneListeners) is held
// until the wait has ended.
namespace SaveWaits {

class Handler {
public:
    virtual ~Handler() = default;
    // Called every few milliseconds on the waiting thread, `waited` the time
    // waited so far; returns soon.
    virtual void waiting(std::chrono::milliseconds waited) = 0;
    // The statement stopped waiting (it went on, or failed).
    virtual void ended() = 0;
};

// The handler of the program (null: the thread only waits).
void setHandler(Handler* handler);

// Whether a statement waits for a lock on this thread just now.
bool waitingHere();

// Runs `call` now when no statement waits on this thread; otherwise once the
// wait has ended, queued to `receiver` (dropped if `receiver` has gone).
void runWhenNotWaiting(QObject* receiver, std::function<void()> call);

// Used by the program's connection around a statement's lock wait.
class Wait {
public:
    Wait() = default;
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;
    // One look while the statement waits: the handler's turn.
    void waiting(std::chrono::milliseconds waited);
    // Whether the handler is running just now (a call back into the
    // connection from it is refused).
    bool inHandler() const { return m_inHandler; }

private:
    bool m_began = false;
    bool m_inHandler = false;
};

} // namespace SaveWaits
