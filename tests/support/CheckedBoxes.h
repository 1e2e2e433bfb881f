#pragma once
// The boxes of a window that check themselves when they are left, and what a
// person does with them: type a value, read what a box shows, find a value
// it refuses, press a command by its key. Used by the flows that walk every
// checked box of every window.
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/ValidateOnLeave.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <optional>

namespace checkedboxes {

// A key pressed in the box: Alt and a button's underlined letter, or Enter.
struct CommandKey {
    QString label;   // "Alt+S (cmdSave)", "Enter (cmdOK)"
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// The boxes of `w` that check themselves on leaving and can be typed into,
// in the order the window made them.
inline QList<QWidget*> checkedBoxes(QDialog* w)
{
    QList<QWidget*> boxes;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->window() == w && hasValidator(c) && c->isEnabled())
            boxes << c;
    return boxes;
}

// The tab controls that hold `box`, innermost first.
inline QList<QTabWidget*> tabsHolding(QWidget* box)
{
    QList<QTabWidget*> tabs;
    for (QWidget* p = box->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (auto* t = qobject_cast<QTabWidget*>(p))
            tabs << t;
    return tabs;
}

// The page of `tabs` that holds `box`.
inline int pageOf(QTabWidget* tabs, const QWidget* box)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(box))
            return i;
    return -1;
}

// Brings the tab page that holds `box` to the front.
inline void bringIntoView(QWidget* box)
{
    for (QTabWidget* tabs : tabsHolding(box))
        tabs->setCurrentIndex(pageOf(tabs, box));
}

// The validating push buttons of `w` that are shown and usable.
inline QList<QPushButton*> commandButtons(QDialog* w)
{
    QList<QPushButton*> buttons;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->window() == w && b->isVisible() && b->isEnabled() && causesValidation(b))
            buttons << b;
    return buttons;
}

// The commands of `w` that a person can give by a key and that leave the box
// being typed in: each validating button's Alt key, and Enter for the default button.
inline QList<CommandKey> commandKeys(QDialog* w)
{
    QList<CommandKey> keys;
    for (QPushButton* b : commandButtons(w)) {
        const QKeySequence mnemonic = QKeySequence::mnemonic(b->text());
        if (!mnemonic.isEmpty())
            keys << CommandKey{mnemonic.toString() + " (" + b->objectName() + ")", mnemonic[0].key(),
                               mnemonic[0].keyboardModifiers()};
        if (b->isDefault())
            keys << CommandKey{"Enter (" + b->objectName() + ")", Qt::Key_Return, Qt::NoModifier};
    }
    return keys;
}

inline QWidget* typingTarget(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box); combo && combo->lineEdit())
        return combo->lineEdit();
    return box->focusProxy() ? box->focusProxy() : box;
}

inline QString textOf(QWidget* box)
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
inline void typeInto(QWidget* box, const QString& value)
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

inline bool focusIsIn(QWidget* box)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == box || box->isAncestorOf(f));
}

// Rows changed in any database of the program since it was opened.
inline QString changes(TestDb& db)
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
inline QStringList candidates(TestDb& db)
{
    QStringList values{"0", "0415202", "ZZZZ9", "", "SANTOS JR", "Child"};
    for (Recordset rs = db.exec(QStringLiteral("SELECT DISTINCT ControlNum FROM Bravik..tbBravikRequest "
                                               "WHERE COALESCE(ControlNum, '') <> '' ORDER BY ControlNum LIMIT 3"));
         !rs.eof(); rs.moveNext())
        values << rs.text(0).trimmed();
    return values;
}

// Questions are answered No, as a person who sees the mistake answers them.
inline void answerNo(MsgQueue& msgs)
{
    for (int i = 0; i < 4; ++i)
        msgs.answer(MsgResult::No);
}

// Boxes whose check compares with another box: that box is filled first
// (the box's objectName, the window's, and the value).
struct FilledFirst {
    QString box, other, value;
};
inline const QList<FilledFirst>& filledFirst()
{
    static const QList<FilledFirst> list{
        {"frmRegistration.cboCivilStatus", "txtBirthDate", "01011980"},   // "Child" above pediatric age
    };
    return list;
}

// Fills the box that `name`'s check compares with; false when that fails.
inline bool fillFirst(QDialog* w, const QString& name, QWidget* box)
{
    for (const FilledFirst& f : filledFirst()) {
        if (f.box != name)
            continue;
        auto* first = w->findChild<QWidget*>(f.other);
        if (!first)
            return false;
        MsgQueue msgs;
        typeInto(first, f.value);
        if (!validateBox(first))
            return false;
        typingTarget(box)->setFocus(Qt::TabFocusReason);
        return focusIsIn(box);
    }
    return true;
}

inline std::optional<Refusal> findRefusal(QWidget* box, const QStringList& values)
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

} // namespace checkedboxes
