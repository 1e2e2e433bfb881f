// Commands given from the keyboard do first what a click does: a button's
// Alt key, Enter on the default button and Escape on the cancel button move
// the focus out of the box being typed in, so its check runs; a refused box
// keeps the focus and the command does not run.
#include "platform/ui/CommandKeys.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/ValidateOnLeave.h"
#include "platform/ui/Window.h"
#include "tests/support/KeysDone.h"
#include "tests/support/MsgQueue.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// An entry window: a date, "&Save" (the default button) and "&Print", which
// validate, "..." and "&Cancel" (Escape), which do not. Each command notes
// the date it read.
class EntryWindow : public Window {
public:
    DatePicker* dtpExamDate = nullptr;
    QLineEdit* txtRemarks = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdCancel = nullptr;
    QStringList commands;   // "cmdSave 07/14/2023", in order

    EntryWindow()
    {
        auto* layout = new QVBoxLayout(this);
        dtpExamDate = makeDatePicker(QStringLiteral("dtpExamDate"), this);
        dtpExamDate->setDate(QDate(2023, 7, 14));
        txtRemarks = new QLineEdit(this);
        layout->addWidget(dtpExamDate);
        layout->addWidget(txtRemarks);
        cmdSave = addButton(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
        cmdPrint = addButton(QStringLiteral("cmdPrint"), QStringLiteral("&Print"));
        cmdSearch = addButton(QStringLiteral("cmdSearch"), QStringLiteral("..."));
        cmdCancel = addButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
        setCausesValidation(cmdSearch, false);
        setCausesValidation(cmdCancel, false);
        cmdSave->setDefault(true);
        setEscapeButton(cmdCancel);
    }

    void escapePresses(QPushButton* button) { setEscapeButton(button); }
    void cancelFromCode() { reject(); }

private:
    QPushButton* addButton(const QString& name, const QString& caption)
    {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        layout()->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, name] {
            commands << name + QLatin1Char(' ') + dtpExamDate->date().toString(kDatePickerFormat);
        });
        return button;
    }
};

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

Key keyNamed(const QString& name)
{
    if (name == QLatin1String("Enter"))
        return {Qt::Key_Return, Qt::NoModifier};
    if (name == QLatin1String("Escape"))
        return {Qt::Key_Escape, Qt::NoModifier};
    // "Alt+S"
    return {Qt::Key(name.back().unicode()), Qt::AltModifier};
}

// Shows the window, types half a date and goes on to "...", which does not
// validate: the date's check waits.
void leaveTheDateHalfTyped(EntryWindow& w)
{
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.dtpExamDate->setFocus();
    QTest::keyClicks(w.dtpExamDate->lineEdit(), QStringLiteral("0415"));
    w.cmdSearch->setFocus(Qt::TabFocusReason);
}

} // namespace

class TestCommandKeys : public QObject {
    Q_OBJECT
private slots:
    void keyboardCommandLeavesTheBoxFirst_data();
    void keyboardCommandLeavesTheBoxFirst();
    void pendingCheckOfABoxLeftEarlierRuns();
    void focusedButtonChecksThePendingBoxFirst_data();
    void focusedButtonChecksThePendingBoxFirst();
    void pressFromKeyboardLeavesTheBoxFirst();
    void cancelTakesOnePath_data();
    void cancelTakesOnePath();
    void optionAccessKeyLeavesTheBoxFirst();
};

// Escape and a cancel from code (reject) press the window's Escape button
// the same way: a button that validates is pressed only once the box being
// left accepts its value; one that does not validate is pressed at once.
void TestCommandKeys::cancelTakesOnePath_data()
{
    QTest::addColumn<QString>("button");    // the Escape button
    QTest::addColumn<bool>("byKey");        // Escape, or reject()
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("told");
    for (const bool byKey : {true, false}) {
        const char* how = byKey ? "Escape" : "reject()";
        QTest::addRow("%s, validating button, refused", how) << "cmdPrint" << byKey << "0415202" << "" << true;
        QTest::addRow("%s, validating button, a whole date", how) << "cmdPrint" << byKey << "04152026" << "cmdPrint 04/15/2026" << false;
        QTest::addRow("%s, Cancel, refused", how) << "cmdCancel" << byKey << "0415202" << "cmdCancel 07/14/2023" << false;
        QTest::addRow("%s, disabled button", how) << "" << byKey << "04152026" << "" << false;
    }
}

void TestCommandKeys::cancelTakesOnePath()
{
    QFETCH(QString, button);
    QFETCH(bool, byKey);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    QFETCH(bool, told);
    EntryWindow w;
    if (button.isEmpty())
        w.cmdCancel->setEnabled(false);
    else
        w.escapePresses(w.findChild<QPushButton*>(button));
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    MsgQueue msgs;
    w.dtpExamDate->setFocus();
    QTest::keyClicks(w.dtpExamDate->lineEdit(), typed);
    if (byKey)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        w.cancelFromCode();
    QCOMPARE(w.commands, command.isEmpty() ? QStringList{} : QStringList{command});
    QCOMPARE(msgs.texts(), told ? QStringList{kInvalidDateMessage} : QStringList{});
    QVERIFY(w.isVisible());
}

// An option's access key moves the focus to it as a click does: a refused
// box keeps the focus and the option is not chosen.
void TestCommandKeys::optionAccessKeyLeavesTheBoxFirst()
{
    EntryWindow w;
    auto* optFemale = new QRadioButton(QStringLiteral("&Female"), &w);
    w.layout()->addWidget(optFemale);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    MsgQueue msgs;
    w.dtpExamDate->setFocus();
    QTest::keyClicks(w.dtpExamDate->lineEdit(), QStringLiteral("0415202"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QVERIFY2(!aButtonIsOnItsWay(&w), "the option is on its way to being clicked");
    QVERIFY(keysDone(&w));
    QVERIFY(!optFemale->isChecked());
    QCOMPARE(msgs.texts(), QStringList{kInvalidDateMessage});
    QCOMPARE(QApplication::focusWidget(), w.dtpExamDate->lineEdit());

    QTest::keyClicks(w.dtpExamDate->lineEdit(), QStringLiteral("04152026"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(optFemale->isChecked());
    QCOMPARE(msgs.count(), 1);
}

void TestCommandKeys::keyboardCommandLeavesTheBoxFirst_data()
{
    QTest::addColumn<QString>("typed");     // typed into the date box
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("command");   // the command that runs, with the date it read ("" none)
    QTest::addColumn<QString>("focus");     // where the focus is afterwards
    QTest::addColumn<bool>("told");         // the date message shown

    // refused: nothing runs, the box keeps the focus and what was typed
    QTest::newRow("Alt+S, one digit short") << "0415202" << "Alt+S" << "" << "txtDate" << true;
    QTest::newRow("Alt+S, a stray digit") << "0" << "Alt+S" << "" << "txtDate" << true;
    QTest::newRow("Alt+P, no such day") << "02302012" << "Alt+P" << "" << "txtDate" << true;
    QTest::newRow("Enter on the default button, one digit short") << "0415202" << "Enter" << "" << "txtDate" << true;
    // accepted: the command runs from its button and reads the date shown
    QTest::newRow("Alt+S, a whole date") << "04152026" << "Alt+S" << "cmdSave 04/15/2026" << "cmdSave" << false;
    QTest::newRow("Alt+P, a whole date") << "04152026" << "Alt+P" << "cmdPrint 04/15/2026" << "cmdPrint" << false;
    QTest::newRow("Enter, a whole date") << "04152026" << "Enter" << "cmdSave 04/15/2026" << "cmdSave" << false;
    // buttons that do not validate stay usable and leave the focus alone
    QTest::newRow("Alt+C, one digit short") << "0415202" << "Alt+C" << "cmdCancel 07/14/2023" << "txtDate" << false;
    QTest::newRow("Escape, one digit short") << "0415202" << "Escape" << "cmdCancel 07/14/2023" << "txtDate" << false;
}

void TestCommandKeys::keyboardCommandLeavesTheBoxFirst()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, command);
    QFETCH(QString, focus);
    QFETCH(bool, told);
    EntryWindow w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    MsgQueue msgs;
    w.dtpExamDate->setFocus();
    QTest::keyClicks(w.dtpExamDate->lineEdit(), typed);
    const QString shown = w.dtpExamDate->text();
    const Key k = keyNamed(key);
    QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);

    if (command.isEmpty()) {
        QVERIFY2(!aButtonIsOnItsWay(&w), "a button is on its way to being clicked");
        QCOMPARE(w.commands, QStringList{});
    } else {
        QTRY_COMPARE(w.commands, QStringList{command});
    }
    QCOMPARE(msgs.texts(), told ? QStringList{kInvalidDateMessage} : QStringList{});
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(w.dtpExamDate->text(), shown);
    QVERIFY(w.isVisible());
}

// A date left half typed for a button that does not validate ("...") is
// still checked when a command is given by its Alt key afterwards.
void TestCommandKeys::pendingCheckOfABoxLeftEarlierRuns()
{
    EntryWindow w;
    MsgQueue msgs;
    leaveTheDateHalfTyped(w);
    QCOMPARE(msgs.count(), 0);
    QTest::keyClick(w.cmdSearch, Qt::Key_S, Qt::AltModifier);
    QVERIFY(!w.cmdSave->isDown());
    QCOMPARE(w.commands, QStringList{});
    QCOMPARE(msgs.texts(), QStringList{kInvalidDateMessage});
    QCOMPARE(QApplication::focusWidget(), w.dtpExamDate->lineEdit());

    // mended, the same key saves the date shown
    QTest::keyClicks(w.dtpExamDate->lineEdit(), QStringLiteral("04152026"));
    QTest::keyClick(w.dtpExamDate->lineEdit(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(w.commands, QStringList{"cmdSave 04/15/2026"});
    QCOMPARE(QApplication::focusWidget(), w.cmdSave);
    QCOMPARE(msgs.count(), 1);
}

// A date left half typed for "..." is still waiting for its check when the
// person comes back to the window on a button that validates (the window's
// code gave it the focus while another window was in front). Space on that
// button checks the date first, as Enter, a click and the Alt key do: a
// refusal runs nothing and puts the focus back in the box; once mended, the
// same press runs the command with the date shown.
void TestCommandKeys::focusedButtonChecksThePendingBoxFirst_data()
{
    QTest::addColumn<QString>("press");
    for (const char* press : {"Space", "Enter", "click", "Alt+P"})
        QTest::newRow(press) << press;
}

void TestCommandKeys::focusedButtonChecksThePendingBoxFirst()
{
    QFETCH(QString, press);
    EntryWindow w;
    MsgQueue msgs;
    leaveTheDateHalfTyped(w);
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    w.cmdPrint->setFocus();
    other.hide();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.cmdPrint);
    QCOMPARE(msgs.count(), 0);

    const auto pressPrint = [&] {
        if (press == QLatin1String("click")) {
            QTest::mouseClick(w.cmdPrint, Qt::LeftButton);
        } else {
            const Key k = press == QLatin1String("Space") ? Key{Qt::Key_Space, Qt::NoModifier} : keyNamed(press);
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        }
    };
    pressPrint();
    QVERIFY2(!aButtonIsOnItsWay(&w), "a button is on its way to being clicked");
    QVERIFY(keysDone(&w));
    QCOMPARE(w.commands, QStringList{});
    QCOMPARE(msgs.texts(), QStringList{kInvalidDateMessage});
    QCOMPARE(QApplication::focusWidget(), w.dtpExamDate->lineEdit());

    QTest::keyClicks(w.dtpExamDate->lineEdit(), QStringLiteral("04152026"));
    w.cmdPrint->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), w.cmdPrint);
    pressPrint();
    QTRY_COMPARE(w.commands, QStringList{"cmdPrint 04/15/2026"});
    QCOMPARE(msgs.count(), 1);
}

// The routine itself, for keys a window handles on its own: a disabled
// button is not pressed; a refused box stops the press; otherwise the button
// takes the focus and is clicked once.
void TestCommandKeys::pressFromKeyboardLeavesTheBoxFirst()
{
    EntryWindow w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    MsgQueue msgs;
    w.dtpExamDate->setFocus();
    QTest::keyClicks(w.dtpExamDate->lineEdit(), QStringLiteral("0"));

    w.cmdPrint->setEnabled(false);
    QVERIFY(!pressFromKeyboard(w.cmdPrint));
    QCOMPARE(msgs.count(), 0);
    w.cmdPrint->setEnabled(true);

    QVERIFY(!pressFromKeyboard(w.cmdPrint));
    QCOMPARE(msgs.texts(), QStringList{kInvalidDateMessage});
    QCOMPARE(QApplication::focusWidget(), w.dtpExamDate->lineEdit());
    QCOMPARE(w.commands, QStringList{});

    QTest::keyClicks(w.dtpExamDate->lineEdit(), QStringLiteral("12312025"));
    QVERIFY(pressFromKeyboard(w.cmdPrint));
    QCOMPARE(w.commands, QStringList{"cmdPrint 12/31/2025"});
    QCOMPARE(QApplication::focusWidget(), w.cmdPrint);
    QCOMPARE(msgs.count(), 1);
}

QTEST_MAIN(TestCommandKeys)
#include "test_commandkeys.moc"
