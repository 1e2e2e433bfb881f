#include "platform/ui/KeyFilter.h"
#include "platform/ui/Cp1252.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWidget>

void installKeyFilter(QWidget* box, KeyRoutine routine)
{
    KeyFilter::of(box)->setRoutine(std::move(routine));
}

void installEnterMovesNext(QWidget* box)
{
    KeyFilter::of(box)->setEnterMovesNext(true);
}

KeyFilter* KeyFilter::of(QWidget* box)
{
    if (auto* existing = box->findChild<KeyFilter*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new KeyFilter(box);
}

KeyFilter::KeyFilter(QWidget* box)
    : QObject(box)
{
    box->installEventFilter(this);
}

bool KeyFilter::eventFilter(QObject* obj, QEvent* event)
{
    if (m_resending || !obj->isWidgetType())
        return false;
    auto* box = static_cast<QWidget*>(obj);
    if (event->type() == QEvent::KeyPress)
        return keyPress(box, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::InputMethod && m_routine)
        return inputMethod(box, static_cast<QInputMethodEvent*>(event));
    return false;
}

namespace {

// The code a key press gives to a key routine, or -1 for a key without one.
int controlCode(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: return -1;
    }
}

} // namespace

bool KeyFilter::keyPress(QWidget* box, QKeyEvent* event)
{
    const int control = controlCode(event);
    if (control >= 0) {
        if (m_routine && m_routine(control) == 0)
            return true;
        if (control == 13 && m_enterMovesNext) {
            moveNext(box);
            return true;
        }
        return false;
    }
    if (!m_routine)
        return false;

    const QString typed = event->text();
    if (typed.isEmpty())
        return false;   // arrows, Delete, function keys
    if (typed.size() != 1)
        return true;    // a character beyond the basic plane: not in the code page
    const int code = toCp1252(typed.at(0));
    if (code < 0)
        return true;
    const int result = m_routine(code);
    if (result == 0)
        return true;
    if (result == code)
        return false;
    const QChar replacement = fromCp1252(result);
    if (replacement.isNull())
        return true;
    // Type the replacement through the box's own key handling.
    QKeyEvent replaced(QEvent::KeyPress, event->key(), event->modifiers(), QString(replacement),
                       event->isAutoRepeat(), ushort(event->count()));
    m_resending = true;
    QCoreApplication::sendEvent(box, &replaced);
    m_resending = false;
    return true;
}

bool KeyFilter::inputMethod(QWidget* box, QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (commit.isEmpty())
        return false;
    QString kept;
    for (QChar ch : commit) {
        const int code = toCp1252(ch);
        if (code < 0)
            continue;
        const int result = m_routine(code);
        const QChar out = result == 0 ? QChar() : fromCp1252(result);
        if (!out.isNull())
            kept.append(out);
    }
    if (kept == commit)
        return false;
    QInputMethodEvent replaced(event->preeditString(), event->attributes());
    replaced.setCommitString(kept, event->replacementStart(), event->replacementLength());
    m_resending = true;
    QCoreApplication::sendEvent(box, &replaced);
    m_resending = false;
    return true;
}

void KeyFilter::moveNext(QWidget* box)
{
    // A Tab through the box's own handling: the focus moves on as it would
    // for a person pressing Tab, validation of the box included.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    m_resending = true;
    QCoreApplication::sendEvent(box, &tab);
    m_resending = false;
}
