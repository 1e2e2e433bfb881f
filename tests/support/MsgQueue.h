#pragma once
#include "platform/ui/MsgBox.h"

#include <QList>
#include <QStringList>

// Answers the program's message boxes in a test. While it lives it replaces
// the message-box seam: every box shown is recorded (text, icon, buttons,
// title as shown), and is answered with the next queued answer. A box that
// finds the queue empty gets the answer a person hurrying on would give (OK
// for a notice, the first button otherwise: Yes, OK or Retry) and is listed
// in unanswered(), so a test can tell that it was not expected.
//
//   MsgQueue msgs;
//   msgs.answer(MsgResult::No);
//   window.cmdExit->click();
//   QCOMPARE(msgs.texts(), QStringList{"Do you really want to exit ?"});
class MsgQueue {
public:
    struct Shown {
        MsgBoxCall call;
        MsgResult result;
        bool answered;   // false: the queue was empty
    };

    MsgQueue();
    ~MsgQueue();
    MsgQueue(const MsgQueue&) = delete;
    MsgQueue& operator=(const MsgQueue&) = delete;

    // Queues the answer to the next box.
    MsgQueue& answer(MsgResult result);

    const QList<Shown>& shown() const { return m_shown; }
    QList<MsgBoxCall> calls() const;
    QStringList texts() const;
    int count() const { return int(m_shown.size()); }
    // The last box shown (an empty call when none was).
    MsgBoxCall last() const;
    QString lastText() const { return last().text; }
    // The texts of the boxes that found no queued answer.
    QStringList unanswered() const;
    // Answers queued but not used yet.
    int pending() const { return int(m_answers.size()); }
    // Forgets what was shown and drops the queued answers.
    void clear();

private:
    MsgResult take(const MsgBoxCall& call);

    QList<MsgResult> m_answers;
    QList<Shown> m_shown;
    MsgBoxHandler m_previous;
};
