// The program's date box and date picker as a person types into them: a whole
// date from wherever the click lands, Tab leaves the box, a date that cannot
// stand is refused on leaving, the drop-down calendar.
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/ValidateOnLeave.h"
#include "tests/support/MsgQueue.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window with two pickers and a plain box after them, as a prompt has.
struct Form {
    QDialog window;
    DatePicker* first = nullptr;
    DatePicker* second = nullptr;
    QLineEdit* after = nullptr;

    // Shows and activates the window without waiting for it; every test waits with
    // qWaitForWindowActive before typing. Both pickers start on 07/14/2023, the date a refused
    // entry must leave in place.
    Form()
    {
        auto* layout = new QVBoxLayout(&window);
        first = makeDatePicker(QStringLiteral("dtpFirst"), &window);
        second = makeDatePicker(QStringLiteral("dtpSecond"), &window);
        after = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(after);
        first->setDate(QDate(2023, 7, 14));
        second->setDate(QDate(2023, 7, 14));
        window.show();
        window.activateWindow();
    }
};

// The point of a click that lands before character `position` of the box.
QPoint pointAt(QLineEdit* box, int position)
{
    // Moves the cursor to `position` only to read its rectangle through the input-method query,
    // then puts it back, so the box is unchanged before the click. For position 1 of 07/14/2023
    // the point falls between the 0 and the 7 of the month.
    const int keep = box->cursorPosition();
    box->setCursorPosition(position);
    const QPoint p = box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    box->setCursorPosition(keep);
    return p;
}

} // namespace

class TestDatePicker : public QObject {
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void tabLeavesTheBox();
    void tabThenWholeDateInTheNextBox();
    void dateThatCannotStandIsRefusedOnLeaving_data();
    void dateThatCannotStandIsRefusedOnLeaving();
    void calendarChoosesADate();
    void pickerReadsAndWritesMonthFirst();
};

// In these rows the eight digits of a whole date replace the date shown, wherever the cursor
// starts: a click at 8, inside the year of 07/14/2023, followed by 11202026 still gives
// 11/20/2026.
void TestDatePicker::typing_data()
{
    QTest::addColumn<QString>("start");     // what the box holds
    QTest::addColumn<QString>("enter");     // "tab": Tab into it; "click": a click gives it the focus; "focused": it has the focus already
    QTest::addColumn<int>("clickAt");       // where the click lands (character position), -1 no click
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");      // what the box shows afterwards

    const QString full = QStringLiteral("07/14/2023");
    QTest::newRow("tab in, digits") << full << "tab" << -1 << "11202026" << "11/20/2026";
    QTest::newRow("tab in, with slashes") << full << "tab" << -1 << "11/20/2026" << "11/20/2026";
    QTest::newRow("click lands in the month") << full << "click" << 1 << "11202026" << "11/20/2026";
    QTest::newRow("click lands in the year") << full << "click" << 8 << "11202026" << "11/20/2026";
    QTest::newRow("click lands after the text") << full << "click" << 10 << "11/20/2026" << "11/20/2026";
    QTest::newRow("second click into the day, whole date") << full << "focused" << 4 << "11202026" << "11/20/2026";
    QTest::newRow("second click into the year, whole date") << full << "focused" << 7 << "11/20/2026" << "11/20/2026";
    QTest::newRow("second click at the end, new date") << full << "focused" << 10 << "01022024" << "01/02/2024";
    // A few digits typed over the date shown: only they show, never mixed
    // with the rest of the old date.
    QTest::newRow("tab in, one digit") << full << "tab" << -1 << "0" << "0 /  /    ";
    // Two digits typed over 07/14/2023 show 02 with a blank day and year, not 02/14/2023.
    QTest::newRow("tab in, month only") << full << "tab" << -1 << "02" << "02/  /    ";
    QTest::newRow("click in, month and day") << full << "click" << 4 << "1120" << "11/20/    ";
    QTest::newRow("second click at the end, part of a new date") << full << "focused" << 10 << "0102" << "01/02/    ";
    // After a second click at 4, inside the day, six digits are taken as the start of a new date,
    // so the year is left half filled.
    QTest::newRow("second click into the day, run restarts as a new date") << full << "focused" << 4 << "112020" << "11/20/20  ";
    // A second click at 3 or 6, just before a field, mends only that field: 25 replaces the day
    // 14, and 2024 replaces the year 2023.
    QTest::newRow("second click before the day, day mended") << full << "focused" << 3 << "25" << "07/25/2023";
    QTest::newRow("second click before the year, year mended") << full << "focused" << 6 << "2024" << "07/14/2024";
    QTest::newRow("one-digit month and day") << full << "tab" << -1 << "1/5/2026" << "01/05/2026";
    QTest::newRow("one-digit day") << full << "tab" << -1 << "12/3/2025" << "12/03/2025";
    // Typing does not check ranges: 13/45 is shown as typed, and the refusal comes only when the
    // box is left.
    QTest::newRow("no digit is refused for being out of range") << full << "tab" << -1 << "13452026" << "13/45/2026";
    // Letters are dropped and the slash acts as a separator, leaving the digits 1120 and then
    // 2026.
    QTest::newRow("letters have no place") << full << "tab" << -1 << "1a1b2x0/2026" << "11/20/2026";
    // Eight digits fill every slot; the ninth finds no place and is dropped.
    QTest::newRow("a ninth digit is refused") << full << "tab" << -1 << "112020261" << "11/20/2026";
    QTest::newRow("empty box") << QString() << "tab" << -1 << "03052024" << "03/05/2024";
    QTest::newRow("empty box, click in the middle") << QString() << "click" << 5 << "03052024" << "03/05/2024";
}

void TestDatePicker::typing()
{
    QFETCH(QString, start);
    QFETCH(QString, enter);
    QFETCH(int, clickAt);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    // A bare masked box with a plain box before it, so Tab and a click both have a place to come
    // from.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* box = new MaskedDateBox(&window);
    layout->addWidget(before);
    layout->addWidget(box);
    box->setText(start);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    before->setFocus();
    if (enter == QLatin1String("tab")) {
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(box->hasFocus());
    } else if (enter == QLatin1String("click")) {
        QTest::mouseClick(box, Qt::LeftButton, {}, pointAt(box, clickAt));
        QVERIFY(box->hasFocus());
    } else {
        // With the focus already in the box, the click is a second click that only places the
        // cursor; the check below makes a click landing elsewhere fail here rather than in the
        // text comparison.
        box->setFocus();
        QTest::mouseClick(box, Qt::LeftButton, {}, pointAt(box, clickAt));
        QCOMPARE(box->cursorPosition(), clickAt);
    }
    QTest::keyClicks(box, keys);
    // Text() keeps blanks in the unfilled places, as the partial rows expect.
    QCOMPARE(box->Text(), text);
}

void TestDatePicker::tabLeavesTheBox()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.first->setFocus();
    QVERIFY(form.first->lineEdit()->hasFocus());
    // Tab from the first picker's box must reach the second picker, skipping the first picker's
    // drop button.
    QTest::keyClick(form.first->lineEdit(), Qt::Key_Tab);
    QVERIFY2(form.second->lineEdit()->hasFocus(), "Tab stayed inside the first box");
    QTest::keyClick(form.second->lineEdit(), Qt::Key_Tab);
    QVERIFY2(form.after->hasFocus(), "Tab went to the calendar button instead of the next box");
}

void TestDatePicker::tabThenWholeDateInTheNextBox()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    // Only the second picker is watched: eight keys typed into it must give one dateChanged
    // carrying the whole date, and none for the partial entries along the way.
    QSignalSpy changed(form.second, &DatePicker::dateChanged);
    form.first->setFocus();
    QTest::keyClicks(form.first->lineEdit(), "11012026");
    QTest::keyClick(form.first->lineEdit(), Qt::Key_Tab);
    QTest::keyClicks(form.second->lineEdit(), "11202026");
    QCOMPARE(form.first->date(), QDate(2026, 11, 1));
    QCOMPARE(form.second->date(), QDate(2026, 11, 20));
    QCOMPARE(form.second->text(), QStringLiteral("11/20/2026"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().first().toDate(), QDate(2026, 11, 20));
}

void TestDatePicker::dateThatCannotStandIsRefusedOnLeaving_data()
{
    QTest::addColumn<bool>("wipe");   // Delete over the whole date first
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("refused");
    // With the date wiped by Delete, five digits leave the box half filled.
    QTest::newRow("half a date") << true << "11202" << true;
    // Typed over the date shown, fewer digits than a whole date: refused,
    // never a date made of the typed digits and the rest of the old one.
    QTest::newRow("one stray digit over the date") << false << "0" << true;
    QTest::newRow("month typed over the date") << false << "04" << true;
    QTest::newRow("month and day typed over the date") << false << "0415" << true;
    QTest::newRow("month and day with a slash") << false << "4/15" << true;
    QTest::newRow("seven digits over the date") << false << "0415202" << true;
    QTest::newRow("no such month") << false << "13012026" << true;
    QTest::newRow("no such day") << false << "02302026" << true;
    QTest::newRow("a real date") << false << "02282026" << false;
}

void TestDatePicker::dateThatCannotStandIsRefusedOnLeaving()
{
    QFETCH(bool, wipe);
    QFETCH(QString, keys);
    QFETCH(bool, refused);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    MsgQueue msgs;
    form.first->setFocus();
    if (wipe)
        QTest::keyClick(form.first->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(form.first->lineEdit(), keys);
    QTest::keyClick(form.first->lineEdit(), Qt::Key_Tab);
    // A refusal shows the invalid-date message once, keeps the focus in the first box, leaves the
    // picker on its last real date and makes validateControls fail for the whole window as well.
    if (refused) {
        QCOMPARE(msgs.texts(), QStringList{kInvalidDateMessage});
        QVERIFY2(form.first->lineEdit()->hasFocus(), "the focus left a date that cannot stand");
        QCOMPARE(form.first->date(), QDate(2023, 7, 14));   // the last real date is kept
        QVERIFY(!form.first->hasAcceptableInput());
        QVERIFY(!validateControls(&form.window));
    } else {
        // A real date passes without a message, and Tab moves on to the second picker.
        QCOMPARE(msgs.count(), 0);
        QVERIFY(form.second->lineEdit()->hasFocus());
        QCOMPARE(form.first->date(), QDate(2026, 2, 28));
    }
}

void TestDatePicker::calendarChoosesADate()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.first->setFocus();
    QVERIFY(!form.first->calendar());
    // Alt+Down opens the calendar; calendar() is null while it is closed, so its return tells
    // whether the drop-down is open.
    QTest::keyClick(form.first->lineEdit(), Qt::Key_Down, Qt::AltModifier);
    QCalendarWidget* calendar = form.first->calendar();
    QVERIFY(calendar);
    QCOMPARE(calendar->selectedDate(), QDate(2023, 7, 14));
    calendar->setSelectedDate(QDate(2023, 8, 2));
    auto* table = calendar->findChild<QTableView*>();
    QVERIFY(table);
    // Return on the calendar's table picks the selected date, writes it month first and closes the
    // calendar; the close is awaited with QTRY, as it may come after the key returns.
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(form.first->date(), QDate(2023, 8, 2));
    QCOMPARE(form.first->text(), QStringLiteral("08/02/2023"));
    QTRY_VERIFY(!form.first->calendar());

    // The button opens it as well, and Esc closes it without a change.
    QTest::mouseClick(form.first->dropButton(), Qt::LeftButton);
    QVERIFY(form.first->calendar());
    QTest::keyClick(form.first->calendar()->findChild<QTableView*>(), Qt::Key_Escape);
    QTRY_VERIFY(!form.first->calendar());
    QCOMPARE(form.first->date(), QDate(2023, 8, 2));
}

void TestDatePicker::pickerReadsAndWritesMonthFirst()
{
    // Made without a parent and owned here, the picker starts on today's date; an invalid date
    // passed to setDate is ignored, so the last real one stays.
    std::unique_ptr<DatePicker> picker(makeDatePicker(QStringLiteral("dtExamDate")));
    QCOMPARE(picker->objectName(), QStringLiteral("dtExamDate"));
    QCOMPARE(picker->date(), QDate::currentDate());
    picker->setDate(QDate(2024, 3, 5));
    QCOMPARE(picker->text(), QStringLiteral("03/05/2024"));
    picker->setDate(QDate());   // ignored
    QCOMPARE(picker->date(), QDate(2024, 3, 5));
    QCOMPARE(picker->displayFormat(), kDatePickerFormat);
}

// QTEST_MAIN makes the test's main, and the moc include builds the meta-object of TestDatePicker,
// which is declared with Q_OBJECT in this file.
QTEST_MAIN(TestDatePicker)
#include "test_datepicker.moc"
