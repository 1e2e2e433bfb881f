#include "platform/db/SaveWaits.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <atomic>
#include <utility>

namespace SaveWaits {

namespace {

std::atomic<Handler*> g_handler{nullptr};

// The waits under way on this thread, and the calls held until they end.
thread_local int tWaiting = 0;
thread_local QList<std::pair<QPointer<QObject>, std::function<void()>>>* tHeld = nullptr;

} // namespace

void setHandler(Handler* handler)
{
    g_handler = handler;
}

bool waitingHere()
{
    return tWaiting > 0;
}

void runWhenNotWaiting(QObject* receiver, std::function<void()> call)
{
    if (tWaiting == 0) {
        call();
        return;
    }
    if (!tHeld)
        tHeld = new QList<std::pair<QPointer<QObject>, std::function<void()>>>;
    tHeld->append({QPointer<QObject>(receiver), std::move(call)});
}

void Wait::waiting(std::chrono::milliseconds waited)
{
    if (!m_began) {
        m_began = true;
        ++tWaiting;
    }
    Handler* handler = g_handler.load();
    if (!handler || m_inHandler)
        return;
    m_inHandler = true;
    try {
        handler->waiting(waited);
    } catch (...) {
        // Nothing may pass through SQLite's own frames.
    }
    m_inHandler = false;
}

Wait::~Wait()
{
    if (!m_began)
        return;
    if (Handler* handler = g_handler.load())
        try {
            handler->ended();
        } catch (...) {
        }
    if (--tWaiting > 0 || !tHeld)
        return;
    // What was held comes after the save, in the order it came.
    auto held = std::move(*tHeld);
    tHeld->clear();
    for (auto& [receiver, call] : held)
        if (receiver)
            QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
}

} // namespace SaveWaits
