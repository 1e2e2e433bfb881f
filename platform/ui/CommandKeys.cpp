#include "platform/ui/CommandKeys.h"
#include "platform/ui/ValidateOnLeave.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcutEvent>

namespace {

// Sees a button's access key before the button does: the button's own
// handling clicks it a moment later (an option or a check box also takes the
// focus then, but is clicked whatever its box answered). Sees Space on the
// button that has the focus too: the button goes down at the press and is
// clicked at the release, so the pending check runs at the press, and a
// refusal keeps the button up (the release then finds the focus back in the
// box).
class CommandKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            auto* button = qobject_cast<QAbstractButton*>(obj);
            if (!button || key->isAutoRepeat() || (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select))
                return false;
            return button->isEnabled() && !takeFocusForCommand(button);
        }
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = qobject_cast<QAbstractButton*>(obj);
        // A key shared by several buttons only moves the focus among them.
        if (!button || static_cast<QShortcutEvent*>(event)->isAmbiguous())
            return false;
        // Refused: the key is used up, the command does not run.
        return !takeFocusForCommand(button);
    }
};

} // namespace

bool takeFocusForCommand(QAbstractButton* button)
{
    // The pending check runs first, as for a click, and tells for certain
    // whether the box refused (a button that has the focus may have been
    // given it by Qt when the page of a box that waits for its check was
    // switched away); the focus then moves on as a click moves it, so
    // whatever a box does when it is left (a date taken over, an amount put
    // into its cell) is done before the command reads it.
    if (!checkBeforeCommand(button))
        return false;
    if (commandValidates(button) && !button->hasFocus())
        button->setFocus(Qt::ShortcutFocusReason);
    return true;
}

bool pressFromKeyboard(QAbstractButton* button)
{
    QPointer<QAbstractButton> guard(button);
    if (!button || !button->isEnabled() || !takeFocusForCommand(button))
        return false;
    if (!guard || !guard->isEnabled())
        return false;
    guard->click();
    return true;
}

void installCommandKeys()
{
    static QPointer<CommandKeyFilter> filter;
    if (filter || !qApp)
        return;
    filter = new CommandKeyFilter(qApp);
    qApp->installEventFilter(filter);
}
