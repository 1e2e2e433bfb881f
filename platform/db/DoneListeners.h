#pragma once
#include "platform/db/SaveWaits.h"
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <functional>
#include <utility>

// Who is told, each on their own thread, that work on a worker has ended:
// one call per receiver, the last given. Every member is used under the
// lock of the work it belongs to, so that once a receiver was taken back
// (remove) nothing more is queued for it.
class DoneListeners {
public:
    void add(QObject* receiver, std::function<void()> ended)
    {
        remove(receiver);
        m_listeners.append({receiver, std::move(ended)});
    }
    // The same, told at once (queued) when what it waits for has come.
    void add(QObject* receiver, std::function<void()> ended, bool come)
    {
        add(receiver, std::move(ended));
        if (come)
            notify();
    }
    void remove(QObject* receiver)
    {
        for (qsizetype i = 0; i < m_listeners.size(); ++i)
            if (m_listeners[i].first == receiver)
                m_listeners.removeAt(i--);
    }
    // Queues every call and forgets them. A call that comes while a save
    // waits on the receiver's thread runs after that wait (SaveWaits).
    void notify()
    {
        for (auto& [receiver, ended] : m_listeners)
            QMetaObject::invokeMethod(
                receiver, [receiver = receiver, ended = std::move(ended)]() mutable {
                    SaveWaits::runWhenNotWaiting(receiver, std::move(ended));
                },
                Qt::QueuedConnection);
        m_listeners.clear();
    }

private:
    QList<std::pair<QObject*, std::function<void()>>> m_listeners;
};
