// A refused value is never stored by taking its box out of sight, through
// every window on the demo database. In each box that checks itself on
// leaving, a value it refuses is typed; then the box is put out of sight in
// each way the window allows: another tab page chosen by its header, by
// Ctrl+Tab or Ctrl+Shift+Tab, or an option or check box of the window
// (clicked, or by its Alt key) that hides or disables the box. Then:
// - left alone, the page change runs the box's check: its message shows,
//   its page comes back to the front with the focus in it;
// - any validating command given at once, by its Alt key, by Enter on the
//   default button or by a click, runs the box's check first: the same
//   message, the box back in view, the command does not run.
// Nothing is stored either way, and a tab header always names the page shown.
#include "tests/support/AllWindows.h"
#include "tests/support/CheckedBoxes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>
#include <functional>

using namespace checkedboxes;

namespace {

// The widget a key goes to: the one with the focus, else the window.
QWidget* keyTarget(QDialog* w)
{
    QWidget* f = QApplication::focusWidget();
    return f && f->window() == w ? f : w;
}

// One way to put a box out of sight.
struct Way {
    QString label;
    std::function<void()> act;
};

// The ways a person can take `box` out of sight in `w`.
QList<Way> waysToHide(QDialog* w, QWidget* box)
{
    QList<Way> ways;
    for (QTabWidget* tabs : tabsHolding(box)) {
        const int own = pageOf(tabs, box);
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == own || !tabs->isTabEnabled(i))
                continue;
            ways << Way{QStringLiteral("header \"%1\"").arg(tabs->tabText(i)), [tabs, i] {
                            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
                        }};
        }
        ways << Way{QStringLiteral("Ctrl+Tab"), [w] {
                        QTest::keyClick(keyTarget(w), Qt::Key_Tab, Qt::ControlModifier);
                    }};
        ways << Way{QStringLiteral("Ctrl+Shift+Tab"), [w] {
                        QTest::keyClick(keyTarget(w), Qt::Key_Backtab,
                                        Qt::ControlModifier | Qt::ShiftModifier);
                    }};
    }
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (b->window() != w || !b->isCheckable() || !b->isVisible() || !b->isEnabled()
            || !(qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)))
            continue;
        ways << Way{QStringLiteral("click %1").arg(b->objectName()), [b] { QTest::mouseClick(b, Qt::LeftButton); }};
        const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
        if (!mnemonic.isEmpty())
            ways << Way{QStringLiteral("%1 (%2)").arg(mnemonic.toString(), b->objectName()), [w, mnemonic] {
                            QTest::keyClick(keyTarget(w), mnemonic[0].key(), mnemonic[0].keyboardModifiers());
                            QVERIFY(keysDone(w));   // an option's access key clicks it a moment later
                        }};
    }
    return ways;
}

bool outOfSight(const QWidget* box)
{
    return !box->isVisible() || !box->isEnabled();
}

// Every tab control of `w` shows the page its header names.
QString headerOutOfStep(QDialog* w)
{
    for (QTabWidget* tabs : w->findChildren<QTabWidget*>())
        if (tabs->currentWidget() && tabs->isVisible() && !tabs->currentWidget()->isVisible())
            return QStringLiteral("the header names \"%1\" but another page shows").arg(tabs->tabText(tabs->currentIndex()));
    return {};
}

// A command given at once: by its key, or by a click on its button.
struct Command {
    QString label;
    std::function<void()> give;
};

QList<Command> commands(QDialog* w)
{
    QList<Command> list;
    for (const CommandKey& key : commandKeys(w))
        list << Command{key.label, [w, key] { QTest::keyClick(keyTarget(w), key.key, key.modifiers); }};
    for (QPushButton* b : commandButtons(w))
        list << Command{QStringLiteral("click %1").arg(b->objectName()), [b] {
                            QTest::mouseClick(b, Qt::LeftButton);
                        }};
    return list;
}

} // namespace

class TestFlowBoxesOutOfSight : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWindows> demo;
    int tried = 0;

private slots:
    void initTestCase() { demo = std::make_unique<DemoWindows>(); }
    void cleanupTestCase()
    {
        // The walk reached the boxes on the registration's tab pages.
        QVERIFY2(tried >= 100, qPrintable(QString::number(tried)));
        qInfo("%d ways and commands tried", tried);
        demo.reset();
    }

    // Moving between the registration's pages by keys from a box that holds
    // nothing wrong: the page the header names is the page shown.
    void headerNamesThePageShown_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("page");
        QTest::newRow("Ctrl+Tab from house street") << "txtHousestreet" << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Ctrl+Shift+Tab from house street")
            << "txtHousestreet" << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+Tab from the zip code") << "txtZipcode" << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
        QTest::newRow("Enter in the remarks") << "txtRemarks" << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Ctrl+Tab from the guarantor") << "txtGuarantor(0)" << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 0;
    }

    void headerNamesThePageShown()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, page);
        WindowRoute route;
        for (const WindowRoute& r : allWindowRoutes())
            if (r.window == QLatin1String("frmRegistration"))
                route = r;
        bool ran = false;
        const RouteResult r = openRoute(route, [&](QDialog* w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            auto* box = w->findChild<QWidget*>(from);
            auto* tabs = w->findChild<QTabWidget*>();
            QVERIFY(box && tabs);
            bringIntoView(box);
            box->setFocus(Qt::TabFocusReason);
            QVERIFY(focusIsIn(box));
            MsgQueue msgs;
            QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCoreApplication::processEvents();
            QCOMPARE(tabs->currentIndex(), page);
            QVERIFY2(headerOutOfStep(w).isEmpty(), qPrintable(headerOutOfStep(w)));
            QCOMPARE(msgs.texts(), QStringList{});
            ran = true;
        });
        QVERIFY(r.reached);
        QVERIFY(ran);
    }

    void refusedValueOutOfSightIsNeverStored_data()
    {
        QTest::addColumn<int>("index");
        const QList<WindowRoute> routes = allWindowRoutes();
        for (int i = 0; i < routes.size(); ++i)
            QTest::newRow(qPrintable(routes[i].label)) << i;
    }

    void refusedValueOutOfSightIsNeverStored()
    {
        QFETCH(int, index);
        const WindowRoute route = allWindowRoutes().at(index);
        const QStringList values = candidates(demo->db);
        QStringList faults;
        int boxCount = -1;
        int hidden = 0;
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
                typingTarget(box)->setFocus(Qt::TabFocusReason);
                if (!box->isVisible() || !focusIsIn(box) || !fillFirst(w, name, box))
                    return;   // the command-key flow reports such boxes
                const std::optional<Refusal> refusal = findRefusal(box, values);
                if (!refusal)
                    return;
                const QList<Way> ways = waysToHide(w, box);
                const QList<Command> cmds = commands(w);
                // Puts the refused value back, with the box in view and the focus in it.
                // A pick list shown by a check leaves the window to be made
                // active again, as it is for the person when the list closes.
                const auto activate = [w] {
                    if (QApplication::activeWindow() != w) {
                        w->activateWindow();
                        QVERIFY(QTest::qWaitForWindowActive(w));
                    }
                };
                const auto retype = [&] {
                    activate();
                    bringIntoView(box);
                    typingTarget(box)->setFocus(Qt::TabFocusReason);
                    MsgQueue msgs;
                    answerNo(msgs);
                    typeInto(box, refusal->value);
                };
                // After the box was taken out of sight and `what` happened:
                // its own message, back in view, nothing stored.
                const auto expectRefused = [&](const QString& at, const MsgQueue& msgs, const QString& before) {
                    ++tried;
                    if (!w->isVisible() || aButtonIsOnItsWay(w)) {
                        faults << at + "the command ran";
                        return false;
                    }
                    activate();
                    if (msgs.texts() != refusal->messages)
                        faults << at + "shown [" + msgs.texts().join(" / ") + "], not [" + refusal->messages.join(" / ") + "]";
                    if (!box->isVisible() || !focusIsIn(box))
                        faults << at + "the box is not back in view with the focus";
                    if (textOf(box) != refusal->left)
                        faults << at + "the box shows \"" + textOf(box) + "\"";
                    if (changes(demo->db) != before)
                        faults << at + "something was stored";
                    if (const QString step = headerOutOfStep(w); !step.isEmpty())
                        faults << at + step;
                    return true;
                };
                // The box put out of sight by `way`, after its refused value
                // was typed again; false where the way was refused instead.
                const auto hideBy = [&](const Way& way, MsgQueue& msgs) {
                    answerNo(msgs);
                    way.act();
                    if (outOfSight(box))
                        return true;
                    QCoreApplication::processEvents();
                    return false;
                };
                for (const Way& way : ways) {
                    // Left alone: the change itself runs the check.
                    {
                        retype();
                        MsgQueue msgs;
                        const QString before = changes(demo->db);
                        if (!hideBy(way, msgs)) {
                            // The way was refused as leaving the box is: fine,
                            // when it said so and kept the value.
                            continue;
                        }
                        ++hidden;
                        QCoreApplication::processEvents();
                        if (!expectRefused(name + " \"" + refusal->value + "\", " + way.label + ", left alone: ", msgs, before))
                            return;
                    }
                    // A command at once, while the box is still out of sight.
                    for (const Command& cmd : cmds) {
                        retype();
                        MsgQueue msgs;
                        const QString before = changes(demo->db);
                        if (!hideBy(way, msgs))
                            continue;
                        cmd.give();
                        QCoreApplication::processEvents();
                        if (!expectRefused(name + " \"" + refusal->value + "\", " + way.label + ", " + cmd.label + ": ",
                                           msgs, before))
                            return;
                        QTRY_VERIFY(!aButtonIsOnItsWay(w) || !w->isVisible());
                    }
                }
            });
            QVERIFY2(r.reached, qPrintable(route.window + " not reached; opened: " + r.opened.join(", ")));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
        if (hidden == 0)
            QSKIP("no checked box of this window can be put out of sight");
    }
};

QTEST_MAIN(TestFlowBoxesOutOfSight)
#include "test_flow_boxes_out_of_sight.moc"
