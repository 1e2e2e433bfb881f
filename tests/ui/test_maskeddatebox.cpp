/*
 * Checks a date box that keeps a month/day/year mask. An empty box reads as the full blank mask
 * through Text(), typed keys fill only the digit places, and setText turns any blank or trimmed
 * mask back into the full blank mask. A date picker made by makeDatePicker shows the month first.
 */
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"

#include <QtTest>

class TestMaskedDateBox : public QObject {
    Q_OBJECT
private slots:
    void emptyBoxReadsBlankMask();
    void typing_data();
    void typing();
    void setText_data();
    void setText();
    void datePickerShowsMonthFirst();
};

void TestMaskedDateBox::emptyBoxReadsBlankMask()
{
    MaskedDateBox txtBirthDate;
    // Two blanks, a slash, two blanks, a slash and four blanks: ten characters, the length checked
    // below.
    QCOMPARE(txtBirthDate.Text(), QStringLiteral("  /  /    "));
    QCOMPARE(txtBirthDate.Text(), kEmptyDateMask);
    QCOMPARE(txtBirthDate.text(), kEmptyDateMask);
    QCOMPARE(txtBirthDate.Text().size(), 10);
    QVERIFY(txtBirthDate.isBlank());
    // Through a plain QLineEdit pointer Qt drops the blanks; Text() is the form to use.
    const QLineEdit& plain = txtBirthDate;
    QCOMPARE(plain.text(), QStringLiteral("//"));
}

void TestMaskedDateBox::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("full date") << "12311990" << "12/31/1990";
    QTest::newRow("slashes typed too") << "12/31/1990" << "12/31/1990";
    // The keys 1, 2 and 3 fill the month and the first digit of the day; the places still to come
    // stay blank.
    QTest::newRow("half typed") << "123" << "12/3 /    ";
    QTest::newRow("letters refused") << "ab" << "  /  /    ";
    QTest::newRow("letters among digits") << "0a1x02y2000" << "01/02/2000";
    // The ninth digit finds no place left and is dropped.
    QTest::newRow("too many digits") << "010220001" << "01/02/2000";
}

void TestMaskedDateBox::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    MaskedDateBox box;
    box.show();
    box.setFocus();
    box.setCursorPosition(0);
    QTest::keyClicks(&box, keys);
    QCOMPARE(box.Text(), text);
}

void TestMaskedDateBox::setText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");
    QTest::newRow("date") << "01/02/2024" << "01/02/2024" << false;
    QTest::newRow("empty mask") << "  /  /    " << "  /  /    " << true;
    QTest::newRow("empty text") << "" << "  /  /    " << true;
    // A mask with its blanks dropped, as a plain QLineEdit reads it, still counts as blank.
    QTest::newRow("trimmed mask") << "/  /" << "  /  /    " << true;
}

void TestMaskedDateBox::setText()
{
    QFETCH(QString, input);
    QFETCH(QString, text);
    QFETCH(bool, blank);
    MaskedDateBox box;
    // A date is set first, so each row shows the box replaced or cleared rather than merely left
    // blank.
    box.setText(QStringLiteral("11/11/1911"));
    box.setText(input);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.isBlank(), blank);
}

void TestMaskedDateBox::datePickerShowsMonthFirst()
{
    DatePicker* dtExamDate = makeDatePicker(QStringLiteral("dtExamDate"));
    QCOMPARE(dtExamDate->objectName(), QStringLiteral("dtExamDate"));
    QVERIFY(dtExamDate->calendarPopup());
    // A new picker starts at today's date.
    QCOMPARE(dtExamDate->date(), QDate::currentDate());
    dtExamDate->setDate(QDate(2024, 3, 5));
    QCOMPARE(dtExamDate->text(), QStringLiteral("03/05/2024"));
    QCOMPARE(dtExamDate->date().toString(kDatePickerFormat), QStringLiteral("03/05/2024"));
    delete dtExamDate;
}

QTEST_MAIN(TestMaskedDateBox)
#include "test_maskeddatebox.moc"
