#pragma once
// Waits for what keys and clicks leave to be done a moment later, never for
// a fixed time: an access key presses its button at once and clicks it a
// moment later, a page change schedules its box's check on the window's
// thread. The limit is generous, for a machine whose every core is busy.
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

// The limit of a wait for something that comes, however busy the machine.
constexpr int kLongWaitMs = 30000;

// A button of `window` pressed and still on its way to being clicked: down,
// or with its click timed (a button pressed by its key that lost the focus
// meanwhile is up again, and still clicks when its time comes).
inline bool aButtonIsOnItsWay(const QWidget* window)
{
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isDown() || (dispatcher && !dispatcher->registeredTimers(b).isEmpty()))
            return true;
    return false;
}

// Waits until every call queued on the window's thread before now (or
// timed at 0 ms) has run.
inline bool earlierCallsRan()
{
    auto ran = std::make_shared<bool>(false);
    QTimer::singleShot(0, QCoreApplication::instance(), [ran] { *ran = true; });
    return QTest::qWaitFor([ran] { return *ran; }, kLongWaitMs);
}

// Waits until the keys given to `window` so far have done all they do: no
// button is still on its way to its click, and what was queued meanwhile
// has run. A key refused or passed on leaves no button pressed, so this
// returns at once for it. A window that went (closed by the click) has
// nothing on its way.
inline bool keysDone(const QWidget* window)
{
    const QPointer<const QWidget> alive(window);
    return QTest::qWaitFor([alive] { return !alive || !aButtonIsOnItsWay(alive); }, kLongWaitMs) && earlierCallsRan();
}
