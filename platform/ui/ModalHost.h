#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

// Every modal window is opened through here. In the program the host runs the
// dialog's own event loop; tests install a ScriptedHost that runs a handler
// registered for the window (by objectName or class name) instead, so that no
// test ever blocks in a real modal loop.
class ModalHost {
public:
    virtual ~ModalHost() = default;
    virtual int run(QDialog* window) = 0;

    static ModalHost& current();
    // Installs a host (nullptr restores the real one); returns the previous one.
    static ModalHost* install(ModalHost* host);
};

// Loads the window (a Window's onLoad) if needed, shows it modally, runs its
// activation, and returns when it has closed, with the dialog's result. The
// window beneath it is activated again afterwards.
int showModal(QDialog* window);

// The modal window on top (the last one showModal opened that is still open),
// or nullptr when none is open.
QDialog* currentModal();

// Runs `hook` each time the person is about to be asked something: just
// before showModal runs its host and before MsgBox shows its box (or hands
// it to a test's handler). One hook for the program; returns the previous.
std::function<void()> setBeforeAskingHook(std::function<void()> hook);
// Runs the hook (MsgBox and showModal call it).
void beforeAsking();

// The test double. A handler receives the window once it is loaded, shown and
// activated; it fills boxes and clicks buttons as a person would. When the
// handler returns and the window is still open, the host closes it as Esc
// would and counts it in leftOpen(). A window without a handler is closed at
// once and named in unhandled(). A close that the window's unload refuses is
// then forced, so that run() always returns with the window closed.
// A window is named by its objectName, or by its class name when it has none;
// a handler for the objectName wins over one for the class name, and a once()
// handler over a lasting one. Nested windows work: a handler may click a
// button that opens another window through showModal. A failure thrown by a
// handler (or by the window's code it runs) shuts the window, takes it off
// the stack of open windows and goes on to the code that called showModal.
class ScriptedHost : public ModalHost {
public:
    using Handler = std::function<void(QDialog* window)>;

    ScriptedHost();                 // installs itself
    ~ScriptedHost() override;       // restores the previous host

    // `name` is the window's objectName or its class name. A handler stays
    // registered until replaced; once() handlers run a single time.
    void on(const QString& name, Handler handler);
    void once(const QString& name, Handler handler);

    int run(QDialog* window) override;

    const QStringList& opened() const { return m_opened; }      // in opening order
    const QStringList& unhandled() const { return m_unhandled; }
    const QStringList& leftOpen() const { return m_leftOpen; }

private:
    QHash<QString, Handler> m_handlers;
    QHash<QString, QList<Handler>> m_once;
    QStringList m_opened, m_unhandled, m_leftOpen;
    ModalHost* m_previous = nullptr;
};
