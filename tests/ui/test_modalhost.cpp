/*
 * Checks how modal windows open and close through showModal. Each opening loads the window once,
 * activates it, hands it to a handler registered on a ScriptedHost by object name or class name,
 * and runs its unload on close, where onUnload may refuse. ProbeWindow writes load, activate and
 * unload into a shared log, so the tests compare the order; its switches make it refuse to unload,
 * unload while loading, or throw on activation. ScriptedHost stands in for the person: it records
 * the windows opened, left open and without a handler, and while one lives ModalHost::current()
 * returns it.
 */
#include "platform/ui/ModalHost.h"
#include "platform/ui/Window.h"
#include "tests/support/MsgQueue.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window that writes its events into a shared log.
class ProbeWindow : public Window {
    Q_OBJECT
public:
    ProbeWindow(const QString& name, QStringList* log)
        : m_log(log)
    {
        setObjectName(name);
        setEscapeCloses();   // a window that only shows: Escape unloads it
        cmdClose = new QPushButton(QStringLiteral("&Close"), this);
        // Close ends the window with Accepted through unloadMe, so a refused unload keeps it open.
        connect(cmdClose, &QPushButton::clicked, this, [this] { unloadMe(QDialog::Accepted); });
        cmdOpen = new QPushButton(QStringLiteral("&Open"), this);
        // Open shows the child modally from inside this window's own modal run, which is how the
        // nested tests get a second window; with no child it does nothing.
        connect(cmdOpen, &QPushButton::clicked, this, [this] {
            if (child)
                childResult = showModal(child);
        });
    }

    QPushButton* cmdClose;
    QPushButton* cmdOpen;
    QDialog* child = nullptr;
    // Stays -1 until Open has shown the child.
    int childResult = -1;
    // Counts of onLoad and onActivate calls, to check that each opening loads and activates once.
    int loads = 0;
    int activations = 0;
    // Switches: refuse every unload, unload from inside onLoad, or throw from onActivate.
    bool refuseUnload = false;
    bool unloadInLoad = false;
    bool failActivation = false;

protected:
    void onLoad() override
    {
        ++loads;
        *m_log << objectName() + ":load";
        // Unloading here makes showModal return Rejected without showing the window or running its
        // handler.
        if (unloadInLoad)
            unloadMe();
    }
    void onActivate() override
    {
        ++activations;
        *m_log << objectName() + ":activate";
        if (failActivation)
            throw std::runtime_error("database is locked");
    }
    void onUnload(bool& cancel) override
    {
        *m_log << objectName() + ":unload";
        // Setting cancel keeps the window open; each attempt to close still logs one unload.
        cancel = refuseUnload;
    }

private:
    QStringList* m_log;
};

// It has no object name, so the host reports it by its class name.
class NamelessWindow : public Window {
    Q_OBJECT
};

} // namespace

class TestModalHost : public QObject {
    Q_OBJECT
private slots:
    void loadRunsOncePerOpening();
    void handlerGetsLoadedShownActivatedWindow();
    void handlerChoosesResult();
    void nestedModalReactivatesWindowBeneath();
    void refusedUnloadKeepsWindowOpen();
    void escapeAndCloseBoxGoThroughUnload();
    void windowLeftOpenIsClosedLikeEsc();
    void windowRefusingEveryCloseIsForcedShut();
    void windowWithoutHandlerIsClosedAndNamed();
    void windowUnloadedDuringLoadIsNotShown();
    void handlerLookupPrefersObjectNameAndOnce();
    void deleteOnCloseWindowKeepsItsResult();
    void scriptedHostsNestAndRestore();
    void unloadDuringUnloadIsIgnored();
    void enterClicksFocusedOrDeclaredDefaultButtonOnly_data();
    void enterClicksFocusedOrDeclaredDefaultButtonOnly();
    void failureThrownInWindowReachesOpenerAndShutsIt();
    void failedActivationIsShownAndWindowStaysOpen();
};

// The program's own modal loop activates a window from the event loop: a
// failure there is shown and the window stays open (it must not travel
// through Qt's event code, which would end the program).
void TestModalHost::failedActivationIsShownAndWindowStaysOpen()
{
    MsgQueue msgs;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmProbe"), &log);
    w.failActivation = true;
    bool checked = false;
    // The timer fires inside showModal's loop, after the failed activation: it checks that the
    // window is still up with exactly one message naming the error, then closes the window so
    // showModal can return.
    QTimer::singleShot(200, &w, [&] {
        checked = w.isVisible() && msgs.count() == 1 && msgs.lastText().contains(QLatin1String("database is locked"));
        w.cmdClose->click();
    });
    // Accepted comes from the Close button, not from the failure.
    QCOMPARE(showModal(&w), int(QDialog::Accepted));
    QVERIFY2(checked, qPrintable(msgs.texts().join(QLatin1String(" | "))));
    QCOMPARE(w.activations, 1);
}

// A failure thrown inside a modal window (a database error its code does not
// handle) goes on to the code that opened it; the window is shut and leaves
// the stack of open windows, and a shared window opens normally next time.
void TestModalHost::failureThrownInWindowReachesOpenerAndShutsIt()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow parent(QStringLiteral("frmParent"), &log);
    ProbeWindow child(QStringLiteral("frmChild"), &log);
    parent.child = &child;
    bool caught = false;
    // The child's failure comes out of click() into this handler, with the child already hidden
    // and popped.
    host.on(QStringLiteral("frmParent"), [&](QDialog*) {
        try {
            parent.cmdOpen->click();
        } catch (const std::runtime_error& e) {
            caught = QString::fromLatin1(e.what()) == QLatin1String("disk I/O error");
        }
        QVERIFY(!child.isVisible());
        QCOMPARE(currentModal(), &parent);   // the child is off the stack
        parent.cmdClose->click();
    });
    // A once handler is used up by a single opening, so each section below registers its own.
    host.once(QStringLiteral("frmChild"), [](QDialog*) { throw std::runtime_error("disk I/O error"); });
    QCOMPARE(showModal(&parent), int(QDialog::Accepted));
    QVERIFY(caught);
    QCOMPARE(currentModal(), nullptr);

    // thrown straight through to the first opener
    host.once(QStringLiteral("frmChild"), [](QDialog*) { throw std::runtime_error("again"); });
    // With no modal window beneath, the failure leaves showModal itself.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, showModal(&child));
    QVERIFY(!child.isVisible());
    QCOMPARE(currentModal(), nullptr);

    // the same shared window afterwards: shown, answered, result kept
    host.once(QStringLiteral("frmChild"), [&](QDialog*) { child.cmdClose->click(); });
    QCOMPARE(showModal(&child), int(QDialog::Accepted));
    QCOMPARE(child.result(), int(QDialog::Accepted));
    QCOMPARE(currentModal(), nullptr);
    QVERIFY(host.leftOpen().isEmpty());
}

void TestModalHost::loadRunsOncePerOpening()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    QVERIFY(!w.isLoaded());
    w.ensureLoaded();
    // The second call finds the window loaded and does not load it again.
    w.ensureLoaded();
    QVERIFY(w.isLoaded());
    showModal(&w);   // loaded already: not loaded again before it shows
    QCOMPARE(w.loads, 1);
    QVERIFY(!w.isLoaded());   // closing unloaded it
    showModal(&w);   // a shared window opened again is loaded again
    QCOMPARE(w.loads, 2);
    QCOMPARE(log.count(QStringLiteral("frmA:load")), 2);
    // Activation runs once per opening, whether or not the window was loaded before showModal.
    QCOMPARE(log.count(QStringLiteral("frmA:activate")), 2);
}

void TestModalHost::handlerGetsLoadedShownActivatedWindow()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    bool ran = false;
    host.on(QStringLiteral("frmA"), [&](QDialog* d) {
        ran = true;
        QCOMPARE(d, &w);
        QVERIFY(w.isVisible());
        QCOMPARE(currentModal(), &w);
        QCOMPARE(log, (QStringList{"frmA:load", "frmA:activate"}));
        w.cmdClose->click();
    });
    QCOMPARE(showModal(&w), int(QDialog::Accepted));
    QVERIFY(ran);
    QVERIFY(!w.isVisible());
    QCOMPARE(currentModal(), nullptr);
    QCOMPARE(host.opened(), QStringList{"frmA"});
    QVERIFY(host.leftOpen().isEmpty());
    QVERIFY(host.unhandled().isEmpty());
    // Closing ran onUnload last, after the handler's click.
    QCOMPARE(log.last(), QStringLiteral("frmA:unload"));
}

void TestModalHost::handlerChoosesResult()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    // Once handlers queue in order, one per opening, so the three openings below return Accepted,
    // Rejected and 7; any int passes through as the result.
    host.once(QStringLiteral("frmA"), [&](QDialog*) { w.unloadMe(QDialog::Accepted); });
    host.once(QStringLiteral("frmA"), [&](QDialog*) { w.unloadMe(QDialog::Rejected); });
    host.once(QStringLiteral("frmA"), [&](QDialog*) { w.unloadMe(7); });
    QCOMPARE(showModal(&w), int(QDialog::Accepted));
    QCOMPARE(showModal(&w), int(QDialog::Rejected));
    QCOMPARE(showModal(&w), 7);
}

void TestModalHost::nestedModalReactivatesWindowBeneath()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow parent(QStringLiteral("frmParent"), &log);
    ProbeWindow child(QStringLiteral("frmChild"), &log);
    parent.child = &child;
    host.on(QStringLiteral("frmParent"), [&](QDialog*) {
        parent.cmdOpen->click();   // opens the child from inside this handler
        QCOMPARE(currentModal(), &parent);
        QCOMPARE(parent.childResult, int(QDialog::Accepted));
        log << QStringLiteral("parent handler goes on");
        parent.cmdClose->click();
    });
    host.on(QStringLiteral("frmChild"), [&](QDialog*) {
        QCOMPARE(currentModal(), &child);
        QVERIFY(parent.isVisible());
        child.cmdClose->click();
    });
    QCOMPARE(showModal(&parent), int(QDialog::Accepted));
    // The parent is activated again after the child unloads and before its handler goes on, so the
    // window beneath always gets its activate back.
    QCOMPARE(log, (QStringList{"frmParent:load", "frmParent:activate",
                               "frmChild:load", "frmChild:activate", "frmChild:unload",
                               "frmParent:activate",
                               "parent handler goes on", "frmParent:unload"}));
    QCOMPARE(host.opened(), (QStringList{"frmParent", "frmChild"}));
    QCOMPARE(currentModal(), nullptr);
}

void TestModalHost::refusedUnloadKeepsWindowOpen()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    w.refuseUnload = true;
    host.on(QStringLiteral("frmA"), [&](QDialog*) {
        // With refuseUnload set, Close leaves the window up and unloadMe reports the refusal by
        // returning false; with the two refusals and the allowed unload, three unloads are logged.
        w.cmdClose->click();
        QVERIFY(w.isVisible());
        QVERIFY(!w.unloadMe());
        QVERIFY(w.isVisible());
        w.refuseUnload = false;
        QVERIFY(w.unloadMe(QDialog::Accepted));
        QVERIFY(!w.isVisible());
    });
    QCOMPARE(showModal(&w), int(QDialog::Accepted));
    QCOMPARE(log.count(QStringLiteral("frmA:unload")), 3);
    QVERIFY(host.leftOpen().isEmpty());
}

void TestModalHost::escapeAndCloseBoxGoThroughUnload()
{
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    w.refuseUnload = true;
    w.show();
    // Escape, the close box and reject() each run onUnload once, and each is refused.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    static_cast<QDialog&>(w).reject();
    QVERIFY(w.isVisible());
    QCOMPARE(log.count(QStringLiteral("frmA:unload")), 3);

    w.refuseUnload = false;
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    // A closing by Escape gives Rejected.
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(log.count(QStringLiteral("frmA:unload")), 4);

    w.show();
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(log.count(QStringLiteral("frmA:unload")), 5);   // one unload per close, not two
}

void TestModalHost::windowLeftOpenIsClosedLikeEsc()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    // A handler that returns without closing leaves the window open; showModal then closes it as
    // Escape would, giving Rejected and naming it in leftOpen.
    host.on(QStringLiteral("frmA"), [](QDialog*) {});
    QCOMPARE(showModal(&w), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QCOMPARE(host.leftOpen(), QStringList{"frmA"});
    QCOMPARE(log.last(), QStringLiteral("frmA:unload"));
}

void TestModalHost::windowRefusingEveryCloseIsForcedShut()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    w.refuseUnload = true;
    // Even with every unload refused, the window is shut and taken off the stack.
    host.on(QStringLiteral("frmA"), [](QDialog*) {});
    QCOMPARE(showModal(&w), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QCOMPARE(host.leftOpen(), QStringList{"frmA"});
    QCOMPARE(currentModal(), nullptr);
}

void TestModalHost::windowWithoutHandlerIsClosedAndNamed()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmNobody"), &log);
    NamelessWindow nameless;
    // No handler is registered for either window, so each is closed with Rejected and recorded as
    // unhandled, by object name or, failing that, by class name.
    QCOMPARE(showModal(&w), int(QDialog::Rejected));
    QCOMPARE(showModal(&nameless), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QVERIFY(!nameless.isVisible());
    QCOMPARE(host.unhandled(), (QStringList{"frmNobody", "NamelessWindow"}));
    QCOMPARE(host.opened(), (QStringList{"frmNobody", "NamelessWindow"}));
    QVERIFY(host.leftOpen().isEmpty());
}

void TestModalHost::windowUnloadedDuringLoadIsNotShown()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    w.unloadInLoad = true;
    bool ran = false;
    host.on(QStringLiteral("frmA"), [&](QDialog*) { ran = true; });
    QCOMPARE(showModal(&w), int(QDialog::Rejected));
    QVERIFY(!ran);
    // A window unloaded during its load never counts as opened.
    QVERIFY(host.opened().isEmpty());
    QCOMPARE(log, (QStringList{"frmA:load", "frmA:unload"}));
    QCOMPARE(currentModal(), nullptr);
}

void TestModalHost::handlerLookupPrefersObjectNameAndOnce()
{
    ScriptedHost host;
    QStringList log;
    ProbeWindow w(QStringLiteral("frmA"), &log);
    QStringList ran;
    host.on(QStringLiteral("ProbeWindow"), [&](QDialog*) { ran << "class"; });
    // The first opening finds only the handler on the class name.
    QCOMPARE(showModal(&w), int(QDialog::Rejected));
    host.on(QStringLiteral("frmA"), [&](QDialog*) { ran << "name"; });
    host.once(QStringLiteral("ProbeWindow"), [&](QDialog*) { ran << "class once"; });
    host.once(QStringLiteral("frmA"), [&](QDialog*) { ran << "name once"; });
    // Once handlers come before lasting ones, and within each kind the object name comes before
    // the class name: the second opening runs the name's once handler, the third the class's once
    // handler, and the fourth and fifth the name's lasting handler.
    showModal(&w);
    showModal(&w);
    showModal(&w);
    showModal(&w);
    QCOMPARE(ran, (QStringList{"class", "name once", "class once", "name", "name"}));
}

void TestModalHost::deleteOnCloseWindowKeepsItsResult()
{
    ScriptedHost host;
    QStringList log;
    // A QPointer is used so the window's deletion can be seen.
    QPointer<ProbeWindow> w = new ProbeWindow(QStringLiteral("frmA"), &log);
    w->setAttribute(Qt::WA_DeleteOnClose);
    host.on(QStringLiteral("frmA"), [&](QDialog*) { w->cmdClose->click(); });
    // The result comes back although the window deletes itself on close.
    QCOMPARE(showModal(w), int(QDialog::Accepted));
    // The deletion is posted; sending DeferredDelete now runs it and the QPointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(w.isNull());
    QCOMPARE(currentModal(), nullptr);
}

void TestModalHost::scriptedHostsNestAndRestore()
{
    ModalHost* real = &ModalHost::current();
    {
        // Each ScriptedHost becomes the current host while it lives and puts back the one before
        // it when destroyed, so hosts nest.
        ScriptedHost outer;
        QCOMPARE(&ModalHost::current(), &outer);
        {
            ScriptedHost inner;
            QCOMPARE(&ModalHost::current(), &inner);
        }
        QCOMPARE(&ModalHost::current(), &outer);
    }
    QCOMPARE(&ModalHost::current(), real);
}

void TestModalHost::unloadDuringUnloadIsIgnored()
{
    // A window whose unload closes it again (as "Exit" buttons calling Unload
    // from a QueryUnload would) must run its unload once.
    class SelfClosing : public Window {
    public:
        int unloads = 0;
    protected:
        void onUnload(bool&) override
        {
            ++unloads;
            // While its own unload runs, unloadMe returns false and the close() after it is
            // ignored, so the count stays at one.
            QVERIFY(!unloadMe());
            close();
        }
    };
    SelfClosing w;
    w.show();
    QVERIFY(w.unloadMe());
    QCOMPARE(w.unloads, 1);
    QVERIFY(!w.isVisible());
}

// Enter clicks the focused button, else the button declared default, else nothing.
void TestModalHost::enterClicksFocusedOrDeclaredDefaultButtonOnly_data()
{
    QTest::addColumn<bool>("saveIsDefault");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("clicked");
    QTest::newRow("box, no default") << false << "txtName" << "";
    QTest::newRow("box, after tabbing over buttons") << false << "tabbed" << "";
    QTest::newRow("box, declared default") << true << "txtName" << "cmdSave";
    QTest::newRow("focused button") << false << "cmdDelete" << "cmdDelete";
    QTest::newRow("focused button beats default") << true << "cmdDelete" << "cmdDelete";
    QTest::newRow("focused default button") << true << "cmdSave" << "cmdSave";
}

void TestModalHost::enterClicksFocusedOrDeclaredDefaultButtonOnly()
{
    QFETCH(bool, saveIsDefault);
    QFETCH(QString, focus);
    QFETCH(QString, clicked);
    Window w;
    auto* layout = new QVBoxLayout(&w);
    auto* txtName = new QLineEdit(&w);
    txtName->setObjectName(QStringLiteral("txtName"));
    layout->addWidget(txtName);
    QStringList clicks;
    for (const QString& name : {QStringLiteral("cmdDelete"), QStringLiteral("cmdSave")}) {
        auto* button = new QPushButton(name, &w);
        button->setObjectName(name);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, &w, [&clicks, name] { clicks << name; });
    }
    if (saveIsDefault)
        w.findChild<QPushButton*>(QStringLiteral("cmdSave"))->setDefault(true);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Tabbing twice from the box passes focus over cmdDelete and cmdSave before focus comes back
    // to the box, so a button that once had focus must not become the one Enter clicks.
    if (focus == QLatin1String("tabbed")) {
        txtName->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        txtName->setFocus();
    } else {
        w.findChild<QWidget*>(focus)->setFocus();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks, clicked.isEmpty() ? QStringList() : QStringList{clicked});
    // Enter does not close the window, whichever button it clicks.
    QVERIFY(w.isVisible());
}

QTEST_MAIN(TestModalHost)
#include "test_modalhost.moc"
