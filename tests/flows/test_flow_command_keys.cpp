// Commands given from the keyboard never save what the screen does not show,
// through every window on the demo database: in each box that checks itself
// on leaving, a value it refuses is typed, then each command's Alt key (and
// Enter where the window has a default button) is pressed. The box refuses
// as it does when it is left: the same messages, the focus stays in it, the
// command does not run, no success message shows, and nothing is stored.
#include "tests/support/AllWindows.h"
#include "tests/support/CheckedBoxes.h"

#include <QtTest>

using namespace checkedboxes;

class TestFlowCommandKeys : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWindows> demo;
    int pressed = 0;

private slots:
    void initTestCase() { demo = std::make_unique<DemoWindows>(); }
    void cleanupTestCase()
    {
        // The walk reached the checked boxes of the result and entry windows.
        QVERIFY2(pressed >= 60, qPrintable(QString::number(pressed)));
        qInfo("%d command keys pressed", pressed);
        demo.reset();
    }

    void refusedBoxStopsEveryKeyCommand_data()
    {
        QTest::addColumn<int>("index");
        const QList<WindowRoute> routes = allWindowRoutes();
        for (int i = 0; i < routes.size(); ++i)
            QTest::newRow(qPrintable(routes[i].label)) << i;
    }

    // Each checked box in a freshly opened window: its refused value typed,
    // then every command key pressed in turn.
    void refusedBoxStopsEveryKeyCommand()
    {
        QFETCH(int, index);
        const WindowRoute route = allWindowRoutes().at(index);
        const QStringList values = candidates(demo->db);
        QStringList faults;
        int boxCount = -1;
        for (int n = 0; boxCount < 0 || n < boxCount; ++n) {
            const RouteResult r = openRoute(route, [&](QDialog* w) {
                w->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(w));
                const QList<QWidget*> boxes = checkedBoxes(w);
                boxCount = int(boxes.size());
                if (n >= boxCount)
                    return;
                QWidget* box = boxes.at(n);
                const QString name = route.window + "." + box->objectName();
                bringIntoView(box);
                if (!box->isVisible()) {
                    faults << name + ": not shown";
                    return;
                }
                typingTarget(box)->setFocus(Qt::TabFocusReason);
                if (!focusIsIn(box)) {
                    faults << name + ": the focus cannot reach it";
                    return;
                }
                QVERIFY2(fillFirst(w, name, box), qPrintable(name));
                const std::optional<Refusal> refusal = findRefusal(box, values);
                if (!refusal) {
                    faults << name + ": refuses none of the values tried";
                    return;
                }
                // (A window whose buttons all stay usable while a box is
                // refused, as the out-patient index's, has no key to try.)
                const QList<CommandKey> keys = commandKeys(w);
                for (const CommandKey& key : keys) {
                    MsgQueue msgs;
                    answerNo(msgs);
                    typeInto(box, refusal->value);
                    const QString before = changes(demo->db);
                    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key.key, key.modifiers);
                    ++pressed;
                    const QString at = name + " \"" + refusal->value + "\", " + key.label + ": ";
                    if (aButtonIsOnItsWay(w) || !w->isVisible())
                        faults << at + "the command ran";
                    if (msgs.texts() != refusal->messages)
                        faults << at + "shown [" + msgs.texts().join(" / ") + "], not [" + refusal->messages.join(" / ") + "]";
                    if (!focusIsIn(box))
                        faults << at + "the focus left the box";
                    if (textOf(box) != refusal->left)
                        faults << at + "the box shows \"" + textOf(box) + "\"";
                    if (changes(demo->db) != before)
                        faults << at + "something was stored";
                    // A command that did run is done before the next key.
                    QTRY_VERIFY(!aButtonIsOnItsWay(w) || !w->isVisible());
                    if (!w->isVisible())
                        return;
                }
            });
            QVERIFY2(r.reached, qPrintable(route.window + " not reached; opened: " + r.opened.join(", ")));
            if (boxCount == 0)
                QSKIP("no box of this window checks itself on leaving");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

QTEST_MAIN(TestFlowCommandKeys)
#include "test_flow_command_keys.moc"
