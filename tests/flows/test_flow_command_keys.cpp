// Commands given from the keyboard never save what the screen does not show,
// through every window on the demo database: in each box that checks itself
// on leaving, a value it refuses is typed, then each command's Alt key (and
// Enter where the window has a default button) is pressed. The box refuses
// as it does when it is left: the same messages, the focus stays in it, the
// command does not run, no success message shows, and nothing is stored.
#include "tests/support/AllWindows.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/ValidateOnLeave.h"
#include "tests/support/MsgQueue.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// A key pressed in the box: Alt and a button's underlined letter, or Enter.
struct CommandKey {
    QString label;   // "Alt+S (cmdSave)", "Enter (cmdOK)"
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The boxes of `w` that check themselves on leaving and can be typed into,
// in the order the window made them.
QList<QWidget*> checkedBoxes(QDialog* w)
{
    QList<QWidget*> boxes;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->window() == w && hasValidator(c) && c->isEnabled())
            boxes << c;
    return boxes;
}

// Brings the tab page that holds `box` to the front.
void bringIntoView(QWidget* box)
{
    for (QWidget* p = box->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(box))
                    tabs->setCurrentIndex(i);
}

// The commands of `w` that a person can give by a key and that leave the box
// being typed in: each validating button's Alt key, and Enter for the default button.
QList<CommandKey> commandKeys(QDialog* w)
{
    QList<CommandKey> keys;
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (b->window() != w || !b->isVisible() || !b->isEnabled() || !causesValidation(b))
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
        if (!mnemonic.isEmpty())
            keys << CommandKey{mnemonic.toString() + " (" + b->objectName() + ")", mnemonic[0].key(),
                               mnemonic[0].keyboardModifiers()};
        if (b->isDefault())
            keys << CommandKey{"Enter (" + b->objectName() + ")", Qt::Key_Return, Qt::NoModifier};
    }
    return keys;
}

QWidget* typingTarget(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        return combo->lineEdit();
    return box->focusProxy() ? box->focusProxy() : box;
}

QString textOf(QWidget* box)
{
    if (auto* picker = qobject_cast<DatePicker*>(box))
        return picker->text();
    if (auto* masked = qobject_cast<MaskedDateBox*>(box))
        return masked->Text();
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->currentText();
    return {};
}

// Replaces what the box holds by `value`, typed as a person types it.
void typeInto(QWidget* box, const QString& value)
{
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && !combo->isEditable()) {
        combo->setCurrentIndex(combo->findText(value));
        return;
    }
    auto* line = qobject_cast<QLineEdit*>(typingTarget(box));
    if (!line)
        return;
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, value);
}

bool focusIsIn(QWidget* box)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == box || box->isAncestorOf(f));
}

bool aButtonIsOnItsWay(QDialog* w)
{
    for (const QPushButton* b : w->findChildren<QPushButton*>())
        if (b->isDown())
            return true;
    return false;
}

// Rows changed in any database of the program since it was opened.
QString changes(TestDb& db)
{
    return db.scalar(QStringLiteral("SELECT total_changes()"));
}

// What a box refuses, found by its own check: the value, the messages the
// check shows, and what the box holds afterwards.
struct Refusal {
    QString value;
    QStringList messages;
    QString left;
};

// Values a person might leave a box with by mistake: a stray digit, a date
// one digit short, an unknown code, nothing, a name with a label, and codes
// that another patient holds.
QStringList candidates(TestDb& db)
{
    QStringList values{"0", "0415202", "ZZZZ9", "", "SANTOS JR", "Child"};
    for (Recordset rs = db.exec(QStringLiteral("SELECT DISTINCT ControlNum FROM Bravik..tbBravikRequest "
                                               "WHERE COALESCE(ControlNum, '') <> '' ORDER BY ControlNum LIMIT 3"));
         !rs.eof(); rs.moveNext())
        values << rs.text(0).trimmed();
    return values;
}

// Questions are answered No, as a person who sees the mistake answers them.
void answerNo(MsgQueue& msgs)
{
    for (int i = 0; i < 4; ++i)
        msgs.answer(MsgResult::No);
}

// Boxes whose check compares with another box: that box is filled first.
const QHash<QString, QPair<QString, QString>> kFilledFirst{
    {"frmRegistration.cboCivilStatus", {"txtBirthDate", "01011980"}},   // "Child" above pediatric age
};

std::optional<Refusal> findRefusal(QWidget* box, const QStringList& values)
{
    for (const QString& value : values) {
        MsgQueue msgs;
        answerNo(msgs);
        typeInto(box, value);
        if (!validateBox(box))
            return Refusal{value, msgs.texts(), textOf(box)};
    }
    return std::nullopt;
}

} // namespace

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
                if (kFilledFirst.contains(name)) {
                    const auto& [other, value] = kFilledFirst.value(name);
                    auto* first = w->findChild<QWidget*>(other);
                    QVERIFY(first);
                    MsgQueue msgs;
                    typeInto(first, value);
                    QVERIFY(validateBox(first));
                    typingTarget(box)->setFocus(Qt::TabFocusReason);
                    QVERIFY(focusIsIn(box));
                }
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
