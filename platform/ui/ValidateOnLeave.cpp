#include "platform/ui/ValidateOnLeave.h"
#include "platform/ui/Failure.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace {

const char* const kCausesValidation = "causesValidation";

// Watches every focus change of the program, keeps one pending box per
// window, and runs its check when the focus moves on to a validating control.
class ValidationTracker : public QObject {
public:
    static ValidationTracker& instance()
    {
        static QPointer<ValidationTracker> tracker;
        if (!tracker) {
            tracker = new ValidationTracker(qApp);
            qApp->installEventFilter(tracker);
            setBeforeAskingHook([] {
                if (tracker)
                    tracker->beforeAsking();
            });
        }
        return *tracker;
    }

    void setValidator(QWidget* box, BoxValidator validator)
    {
        if (!validator) {
            m_validators.remove(box);
            return;
        }
        if (!m_validators.contains(box))
            connect(box, &QObject::destroyed, this, [this, box] { m_validators.remove(box); });
        m_validators.insert(box, std::move(validator));
        // A box that already has the focus is pending from now on.
        if (box->hasFocus())
            setPending(box->window(), box);
    }

    bool hasValidator(const QWidget* box) const { return m_validators.contains(box); }

    // The widget itself or the nearest ancestor in its window that has a check.
    QWidget* boxOf(QWidget* w) const
    {
        for (QWidget* p = w; p; p = p->isWindow() ? nullptr : p->parentWidget())
            if (m_validators.contains(p))
                return p;
        return nullptr;
    }

    bool validate(QWidget* box)
    {
        auto it = m_validators.constFind(box);
        if (it == m_validators.constEnd())
            return true;
        const BoxValidator check = it.value();   // a copy: the check may replace it
        QPointer<QWidget> guard(box);
        QWidget* window = box->window();
        if (pending(window) == box)
            m_scheduled.remove(window);   // checked now, not again later
        const bool wasRunning = m_running;
        m_running = true;
        m_checking.append(Checking{guard, {}, {}});
        const bool ok = runCheck(check);
        const Checking done = m_checking.takeLast();
        m_running = wasRunning;
        if (!guard)
            return true;
        if (ok) {
            if (pending(window) == box)
                setPending(window, nullptr);
            // The pages shown for a question that the value then passed:
            // the page the person chose comes back.
            m_running = true;
            putBack(done);
            m_running = wasRunning;
        } else {
            setPending(window, box);
            m_running = true;
            bringToFront(box);
            box->setFocus(Qt::OtherFocusReason);
            m_running = wasRunning;
        }
        return ok;
    }

    // A command (a button, an option or a tick box pressed by a click or a
    // key) that validates runs the pending check of its window first,
    // whatever the focus did: a click on a window that did not get the focus
    // back, or on the control that already has it, moves no focus.
    bool checkBeforeCommand(QWidget* control)
    {
        auto* button = qobject_cast<QAbstractButton*>(control);
        if (!button || !button->isEnabled() || m_running || !commandValidates(button))
            return true;
        QWidget* box = pending(button->window());
        if (!box || boxOf(button) == box)
            return true;
        return validate(box);
    }

    // A check about to ask the person (a pick list, a message) about a box
    // out of sight shows the box's page first, so that the person sees
    // what is asked about.
    void beforeAsking()
    {
        if (m_checking.isEmpty())
            return;
        Checking& checking = m_checking.last();
        QWidget* box = checking.box;
        if (!box || !outOfReach(box))
            return;
        if (checking.shown.isEmpty())
            checking.focus = QApplication::focusWidget();
        bringToFront(box, &checking.shown);
    }

    QWidget* pending(QWidget* window) const { return m_pending.value(window).data(); }

    void setPending(QWidget* window, QWidget* box)
    {
        if (!box) {
            m_pending.remove(window);
            return;
        }
        if (!m_watchedWindows.contains(window)) {
            m_watchedWindows.insert(window);
            connect(window, &QObject::destroyed, this, [this, window] {
                m_pending.remove(window);
                m_watchedWindows.remove(window);
            });
        }
        m_pending.insert(window, box);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (obj->isWidgetType())
                return focusIn(static_cast<QWidget*>(obj), static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press that just tried to move the focus is on its way to
            // the control (or a child of it): it must not click it.
            if (m_swallowPress && obj->isWidgetType()) {
                m_swallowPress = false;
                m_swallowRelease = true;
                return true;
            }
            // A click that moved no focus runs the pending check itself.
            if (obj->isWidgetType() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                && !checkBeforeCommand(static_cast<QWidget*>(obj))) {
                m_swallowRelease = true;
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_swallowRelease && obj->isWidgetType()) {
                m_swallowRelease = false;
                return true;
            }
            break;
        case QEvent::KeyPress:
            m_swallowPress = m_swallowRelease = false;
            break;
        case QEvent::Hide:
            if (obj->isWidgetType()) {
                auto* w = static_cast<QWidget*>(obj);
                // A window that closes forgets its pending check: it is not
                // carried into the window's next opening.
                if (w->isWindow())
                    m_pending.remove(w);
                else
                    boxPutOutOfReach(w);
            }
            break;
        case QEvent::EnabledChange:
            if (obj->isWidgetType() && !static_cast<QWidget*>(obj)->isEnabled())
                boxPutOutOfReach(static_cast<QWidget*>(obj));
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit ValidationTracker(QObject* parent) : QObject(parent) {}

    // A check that fails (its database look-up breaks off) must not throw
    // through the focus change, which would end the program: the person is
    // told what went wrong and the value counts as not checked, so the focus
    // stays in the box (Cancel still works).
    static bool runCheck(const BoxValidator& check)
    {
        bool valid = false;
        runGuarded([&] { valid = check(); });
        return valid;
    }

    static bool outOfReach(const QWidget* box) { return !box->isVisible() || !box->isEnabled(); }

    // A page that was in front of a stack (the stack of a tab control too).
    struct PageShown {
        QPointer<QStackedWidget> stack;
        QPointer<QWidget> page;
    };
    // A check that runs, with the pages it put to the front before asking
    // the person, and the widget that had the focus then.
    struct Checking {
        QPointer<QWidget> box;
        QList<PageShown> shown;
        QPointer<QWidget> focus;
    };

    // Shows `page` in `stack`, the tab header in step with it.
    static void showPage(QStackedWidget* stack, QWidget* page)
    {
        auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
        if (tabs && tabs->indexOf(page) >= 0)
            tabs->setCurrentWidget(page);
        else
            stack->setCurrentWidget(page);
    }

    // Shows every page (of a tab control or a stack) that holds `box`; the
    // pages it replaced go to `replaced`, outermost last.
    static void bringToFront(QWidget* box, QList<PageShown>* replaced = nullptr)
    {
        for (QWidget* page = box; page && !page->isWindow(); page = page->parentWidget()) {
            auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
            if (!stack || stack->currentWidget() == page)
                continue;
            if (replaced)
                replaced->append(PageShown{stack, stack->currentWidget()});
            showPage(stack, page);
        }
    }

    // Puts back the pages that a check put to the front, and the focus.
    static void putBack(const Checking& done)
    {
        for (qsizetype i = done.shown.size() - 1; i >= 0; --i) {
            const PageShown& shown = done.shown.at(i);
            if (shown.stack && shown.page && shown.stack->indexOf(shown.page) >= 0)
                showPage(shown.stack, shown.page);
        }
        if (!done.shown.isEmpty() && done.focus && done.focus->isVisible() && done.focus->isEnabled())
            done.focus->setFocus(Qt::OtherFocusReason);
    }

    // The pending box is hidden (its page changed, or the window hid it) or
    // disabled: it has been left, so its check runs, once the change is
    // done (never inside the page switch itself). A refusal brings the box
    // back into view with the focus in it.
    void boxPutOutOfReach(QWidget* w)
    {
        if (!m_validators.contains(w))
            return;
        QWidget* window = w->window();
        if (pending(window) != w || m_scheduled.contains(window))
            return;
        const quint64 token = ++m_lastToken;
        m_scheduled.insert(window, token);
        scheduleCheck(window, token, 0);
    }

    // A check that runs meanwhile (a command given at once) takes the
    // scheduled one's place: the box is not checked twice.
    void scheduleCheck(QWidget* window, quint64 token, int delay)
    {
        QTimer::singleShot(delay, this, [this, window, token, guard = QPointer<QWidget>(window)] {
            if (m_scheduled.value(window) != token)
                return;
            if (guard && m_running) {   // another check is still asking the person: wait for it
                scheduleCheck(window, token, 50);
                return;
            }
            m_scheduled.remove(window);
            if (!guard || !guard->isVisible())
                return;
            QWidget* box = pending(guard);
            if (box && outOfReach(box))
                validate(box);
        });
    }

    // Returns true to keep the focus-in from the widget it was meant for.
    bool focusIn(QWidget* target, Qt::FocusReason reason)
    {
        if (m_running)
            return false;
        QWidget* window = target->window();
        QWidget* box = pending(window);
        // The focus pushed off a page or box that is being hidden or disabled
        // (by Qt or by the window): the box's check is already on its way.
        // A person going to a control (a click, an access key) runs it now.
        if (box && outOfReach(box) && reason != Qt::MouseFocusReason && reason != Qt::ShortcutFocusReason)
            return false;
        QWidget* targetBox = boxOf(target);
        const bool moveWithinWindow = reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason;
        if (box && box != targetBox && moveWithinWindow && causesValidation(target)) {
            QPointer<QWidget> guard(target);
            if (!validate(box)) {
                // A box out of sight cannot take the focus back: the control
                // does not keep it either, so that it is checked again.
                if (guard && QApplication::focusWidget() == guard)
                    guard->clearFocus();
                if (reason == Qt::MouseFocusReason) {
                    m_swallowPress = true;
                    m_swallowRelease = false;
                }
                return true;
            }
            if (!guard)
                return true;
            box = nullptr;
        }
        if (targetBox && !box)
            setPending(window, targetBox);
        return false;
    }

    QHash<const QWidget*, BoxValidator> m_validators;
    QHash<QWidget*, QPointer<QWidget>> m_pending;
    QSet<QWidget*> m_watchedWindows;
    QHash<QWidget*, quint64> m_scheduled;   // windows whose out-of-reach box is to be checked
    QList<Checking> m_checking;             // the checks running, the innermost last
    quint64 m_lastToken = 0;
    bool m_swallowPress = false;
    bool m_swallowRelease = false;
    bool m_running = false;
};

} // namespace

void setValidator(QWidget* box, BoxValidator validator)
{
    ValidationTracker::instance().setValidator(box, std::move(validator));
}

bool hasValidator(const QWidget* box)
{
    return ValidationTracker::instance().hasValidator(box);
}

void setCausesValidation(QWidget* control, bool causes)
{
    control->setProperty(kCausesValidation, causes);
}

bool commandValidates(const QWidget* control)
{
    return control && causesValidation(control) && (control->focusPolicy() & Qt::ClickFocus);
}

bool checkBeforeCommand(QWidget* control)
{
    return ValidationTracker::instance().checkBeforeCommand(control);
}

bool causesValidation(const QWidget* control)
{
    for (const QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const QVariant v = w->property(kCausesValidation);
        if (v.isValid())
            return v.toBool();
    }
    return true;
}

bool validateBox(QWidget* box)
{
    return box ? ValidationTracker::instance().validate(box) : true;
}

bool validateControls(QWidget* window)
{
    if (!window)
        return true;
    ValidationTracker& tracker = ValidationTracker::instance();
    QWidget* box = tracker.pending(window->window());
    return box ? tracker.validate(box) : true;
}
