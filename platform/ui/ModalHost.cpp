#include "platform/ui/ModalHost.h"
#include "platform/ui/Window.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <utility>

namespace {

// The program's host: the dialog's own modal loop. Activation runs as soon
// as the loop has shown the window.
class ExecHost : public ModalHost {
public:
    int run(QDialog* window) override
    {
        if (auto* w = qobject_cast<Window*>(window)) {
            QPointer<Window> guard(w);
            QTimer::singleShot(0, w, [guard] {
                if (guard && guard->isVisible())
                    guard->activate();
            });
        }
        return window->exec();
    }
};

ExecHost& execHost()
{
    static ExecHost host;
    return host;
}

ModalHost*& installedHost()
{
    static ModalHost* host = nullptr;
    return host;
}

// The open modal windows, the newest last.
QList<QPointer<QDialog>>& modalStack()
{
    static QList<QPointer<QDialog>> stack;
    return stack;
}

void dropClosed()
{
    QList<QPointer<QDialog>>& stack = modalStack();
    stack.removeIf([](const QPointer<QDialog>& d) { return d.isNull(); });
}

} // namespace

ModalHost& ModalHost::current()
{
    ModalHost* host = installedHost();
    return host ? *host : execHost();
}

ModalHost* ModalHost::install(ModalHost* host)
{
    ModalHost* previous = installedHost();
    installedHost() = host;
    return previous;
}

int showModal(QDialog* window)
{
    if (!window)
        return QDialog::Rejected;
    QPointer<QDialog> guard(window);
    if (auto* w = qobject_cast<Window*>(window)) {
        w->ensureLoaded();
        if (!guard)
            return QDialog::Rejected;
        if (w->takeUnloadedBeforeShown())
            return w->result();
    }

    modalStack().append(guard);
    // The window leaves the stack however the host returns, also by a failure
    // thrown through it, so that currentModal() never names a closed window.
    struct StackEntry {
        QPointer<QDialog> window;
        ~StackEntry()
        {
            QList<QPointer<QDialog>>& stack = modalStack();
            const qsizetype at = stack.lastIndexOf(window);
            if (window && at >= 0)
                stack.removeAt(at);
            dropClosed();
        }
    };
    int result = QDialog::Rejected;
    {
        const StackEntry entry{guard};
        beforeAsking();
        if (!guard)
            return QDialog::Rejected;
        result = ModalHost::current().run(window);
    }

    const QList<QPointer<QDialog>>& stack = modalStack();

    // The window beneath becomes active again.
    if (!stack.isEmpty()) {
        if (auto* below = qobject_cast<Window*>(stack.last().data()); below && below->isVisible())
            below->activate();
    }
    return result;
}

static std::function<void()>& beforeAskingHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()> setBeforeAskingHook(std::function<void()> hook)
{
    return std::exchange(beforeAskingHook(), std::move(hook));
}

void beforeAsking()
{
    // A copy: the hook may replace itself while it runs.
    if (const std::function<void()> hook = beforeAskingHook())
        hook();
}

QDialog* currentModal()
{
    dropClosed();
    const QList<QPointer<QDialog>>& stack = modalStack();
    return stack.isEmpty() ? nullptr : stack.last().data();
}

ScriptedHost::ScriptedHost()
{
    m_previous = ModalHost::install(this);
}

ScriptedHost::~ScriptedHost()
{
    ModalHost::install(m_previous);
}

void ScriptedHost::on(const QString& name, Handler handler)
{
    m_handlers.insert(name, std::move(handler));
}

void ScriptedHost::once(const QString& name, Handler handler)
{
    m_once[name].append(std::move(handler));
}

int ScriptedHost::run(QDialog* window)
{
    QPointer<QDialog> guard(window);
    const QString className = QString::fromLatin1(window->metaObject()->className());
    const QString objectName = window->objectName();
    const QString name = objectName.isEmpty() ? className : objectName;
    m_opened.append(name);

    // The result survives a window that deletes itself on close.
    int result = QDialog::Rejected;
    const QMetaObject::Connection keepResult =
        QObject::connect(window, &QDialog::finished, window, [&result](int r) { result = r; });

    Handler handler;
    for (const QString& key : {objectName, className}) {
        if (key.isEmpty())
            continue;
        auto it = m_once.find(key);
        if (it != m_once.end() && !it->isEmpty()) {
            handler = it->takeFirst();
            break;
        }
    }
    if (!handler) {
        for (const QString& key : {objectName, className}) {
            if (!key.isEmpty() && m_handlers.contains(key)) {
                handler = m_handlers.value(key);
                break;
            }
        }
    }

    try {
        window->show();
        if (auto* w = qobject_cast<Window*>(window))
            w->activate();

        if (guard && guard->isVisible()) {
            if (handler)
                handler(window);
            else
                m_unhandled.append(name);
        }
    } catch (...) {
        // A handler (or the window's own code it runs) that throws: the window
        // is shut, as a person would close it after the failure, and the
        // failure goes on to the code that opened the window.
        QObject::disconnect(keepResult);
        if (guard && guard->isVisible())
            guard->done(QDialog::Rejected);
        throw;
    }

    if (guard && guard->isVisible()) {
        if (handler)
            m_leftOpen.append(name);
        guard->reject();
        if (guard && guard->isVisible())
            guard->done(QDialog::Rejected);   // its unload refused: force it shut
    }
    QObject::disconnect(keepResult);
    if (guard)
        result = guard->result();
    return result;
}
