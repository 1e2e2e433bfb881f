/*
 * For the queue's lifetime take() is the message-box handler; the previous handler is kept and put
 * back on destruction, so queues can nest. take() uses queued answers in order, falls back to a
 * default chosen by the box's buttons, and records each box with its answer.
 */
#include "tests/support/MsgQueue.h"

MsgQueue::MsgQueue()
{
    m_previous = setMsgBoxHandler([this](const MsgBoxCall& call) { return take(call); });
}

MsgQueue::~MsgQueue()
{
    setMsgBoxHandler(std::move(m_previous));
}

MsgQueue& MsgQueue::answer(MsgResult result)
{
    m_answers.append(result);
    return *this;
}

MsgResult MsgQueue::take(const MsgBoxCall& call)
{
    // answered is fixed before an answer is taken, so unanswered() lists exactly the boxes that
    // got the default.
    Shown shown{call, MsgResult::OK, !m_answers.isEmpty()};
    if (shown.answered) {
        shown.result = m_answers.takeFirst();
    } else {
        switch (call.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: shown.result = MsgResult::Yes; break;
        case MsgButtons::RetryCancel: shown.result = MsgResult::Retry; break;
        case MsgButtons::OK:
        case MsgButtons::OKCancel: shown.result = MsgResult::OK; break;
        }
    }
    m_shown.append(shown);
    return shown.result;
}

QList<MsgBoxCall> MsgQueue::calls() const
{
    QList<MsgBoxCall> out;
    for (const Shown& s : m_shown)
        out.append(s.call);
    return out;
}

QStringList MsgQueue::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out.append(s.call.text);
    return out;
}

MsgBoxCall MsgQueue::last() const
{
    // With nothing shown, the empty text, no icon and OK buttons stand for a missing box.
    return m_shown.isEmpty() ? MsgBoxCall{QString(), MsgIcon::None, MsgButtons::OK, QString()} : m_shown.last().call;
}

QStringList MsgQueue::unanswered() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        if (!s.answered)
            out.append(s.call.text);
    return out;
}

void MsgQueue::clear()
{
    // The handler stays installed; only the queue and the record are emptied.
    m_answers.clear();
    m_shown.clear();
}
