// Date texts, ages and date ranges. The workstation's date is fixed through
// the routines' clock so that birthdays fall where each case needs them.
#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "core/modErrorHandling.h"
#include <QtTest>

namespace {
// The fixed workstation date. Counted from it, 06/15/2014 lies 3653 days back (ten years holding
// the leap days of 2016, 2020 and 2024), 06/18/2014 lies 3650 days back and 06/19/2014 lies 3649,
// which the age cases below rely on.
const QDate kToday(2024, 6, 15);
}

// Qt Test runs every private slot as a test function, with init before and cleanup after each one;
// a slot ending in _data builds the rows that QFETCH reads in the slot of the same name, and that
// slot runs once per row.
class TestModFuncDates : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // Both clocks start on the same day, so a case sees a difference only where it moves one
        // of them; the server date carries a time of day, so the routines that read it must drop
        // it.
        ModFunc::setTodayForTests(kToday);
        Globals::dtmServerDate = QDateTime(kToday, QTime(10, 30));
    }
    void cleanup()
    {
        // A null date hands ModFunc::today back to the system clock, and Globals::reset clears any
        // server date a case has set, so nothing carries into the next test.
        ModFunc::setTodayForTests(QDate());
        Globals::reset();
    }

    void parseDateText_data()
    {
        // Only month-first text with a four-digit year, or the database's year-month-day form with
        // or without a time, gives a date; every other text gives a null QDate rather than an
        // error.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("month first") << "01/05/2000" << QDate(2000, 1, 5);
        QTest::newRow("one-digit month and day") << "6/5/2024" << QDate(2024, 6, 5);
        QTest::newRow("blanks around") << " 12/31/1999 " << QDate(1999, 12, 31);
        // Leap rules come from the calendar: 2000 is divisible by 400 and has a February 29, while
        // 1900 is divisible by 100 but not by 400 and has none, so its row further down gives a
        // null date.
        QTest::newRow("leap day") << "02/29/2000" << QDate(2000, 2, 29);
        QTest::newRow("database text") << "2000-01-05" << QDate(2000, 1, 5);
        QTest::newRow("database text with time") << "2000-01-05 10:20:30.123" << QDate(2000, 1, 5);
        QTest::newRow("February 30") << "02/30/2000" << QDate();
        QTest::newRow("1900 was no leap year") << "02/29/1900" << QDate();
        QTest::newRow("month 13") << "13/01/2000" << QDate();
        // Read month first, this is month 31, so the text is refused; no day-first reading is
        // tried as a fallback.
        QTest::newRow("day first is not read") << "31/12/1999" << QDate();
        QTest::newRow("two-digit year") << "01/05/00" << QDate();
        // The bare slashes and blank positions of an empty date mask count as no date, and so does
        // a mask with only month and day typed.
        QTest::newRow("empty mask") << "  /  /    " << QDate();
        QTest::newRow("half typed") << "01/05/    " << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("trailing text") << "01/05/2000x" << QDate();
        QTest::newRow("dashes month first") << "01-05-2000" << QDate();
        QTest::newRow("words") << "yesterday" << QDate();
    }
    void parseDateText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(ModFunc::parseDateText(text), expected);
    }

    // GetAgeInYears counts whole years completed by the workstation's date. The birthday itself
    // completes the year, so 06/15/2014 gives 10 on 2024-06-15 while 06/16/2014 still gives 9. A
    // birth date after today, or text that is no date, gives 0 and never a negative age.
    void getAgeInYears_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("expected");
        QTest::newRow("day before the tenth birthday") << kToday << "06/16/2014" << 9;
        QTest::newRow("tenth birthday") << kToday << "06/15/2014" << 10;
        QTest::newRow("day after the birthday") << kToday << "06/14/2014" << 10;
        QTest::newRow("birthday in an earlier month") << kToday << "01/31/2000" << 24;
        QTest::newRow("birthday in a later month") << kToday << "12/01/2000" << 23;
        QTest::newRow("born today") << kToday << "06/15/2024" << 0;
        QTest::newRow("born tomorrow") << kToday << "06/16/2024" << 0;
        QTest::newRow("born next year") << kToday << "01/01/2025" << 0;
        QTest::newRow("month 13") << kToday << "13/01/2000" << 0;
        QTest::newRow("empty mask") << kToday << "  /  /    " << 0;
        // A February 29 birth completes its year on March 1 when the year has no February 29: on
        // 2023-02-28 the age is still 22 (2023 - 2000 - 1), and on 2023-03-01 it is 23.
        QTest::newRow("leap-day birthday on Feb 28") << QDate(2023, 2, 28) << "02/29/2000" << 22;
        QTest::newRow("leap-day birthday on Mar 1") << QDate(2023, 3, 1) << "02/29/2000" << 23;
        // A birth on 2024-01-01 gives 0 on the last day of that year and 1 on the first day of the
        // next, so the year is completed exactly on the anniversary.
        QTest::newRow("year end") << QDate(2024, 12, 31) << "01/01/2024" << 0;
        QTest::newRow("new year") << QDate(2025, 1, 1) << "01/01/2024" << 1;
    }
    void getAgeInYears()
    {
        QFETCH(QDate, today);
        QFETCH(QString, birth);
        QFETCH(int, expected);
        // Each row sets its own today over the date init fixed; cleanup clears it.
        ModFunc::setTodayForTests(today);
        QCOMPARE(ModFunc::GetAgeInYears(birth), expected);
    }

    // days / 365.25 against the workstation's date
    void getAgeFromDate_data()
    {
        // GetAgeFromDate takes a QVariant. A null value or empty or blank text gives 0. A QDate, a
        // QDateTime, month-first text and database text are all counted from their date alone, so
        // the row at 23:00 still gives 10.
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<int>("expected");
        QTest::newRow("null") << QVariant() << 0;
        QTest::newRow("empty text") << QVariant(QString()) << 0;
        QTest::newRow("blank text") << QVariant(QStringLiteral("   ")) << 0;
        QTest::newRow("date value") << QVariant(QDate(2014, 6, 15)) << 10;
        QTest::newRow("date-time value") << QVariant(QDateTime(QDate(2014, 6, 15), QTime(23, 0))) << 10;
        QTest::newRow("text") << QVariant(QStringLiteral("06/15/2014")) << 10;
        QTest::newRow("database text") << QVariant(QStringLiteral("2014-06-15 00:00:00")) << 10;
        // 3650 days: 9.993 by 365.25
        QTest::newRow("3650 days is 9") << QVariant(QStringLiteral("06/18/2014")) << 9;
        QTest::newRow("born today") << QVariant(kToday) << 0;
        // The quotient is rounded down, not toward zero: one day ahead is -1 / 365.25, about
        // -0.003, and gives -1; a year ahead is -365 / 365.25 and also gives -1.
        QTest::newRow("a year ahead is negative") << QVariant(QStringLiteral("06/15/2025")) << -1;
        QTest::newRow("tomorrow is negative") << QVariant(QStringLiteral("06/16/2024")) << -1;
    }
    void getAgeFromDate()
    {
        QFETCH(QVariant, date);
        QFETCH(int, expected);
        QCOMPARE(ModFunc::GetAgeFromDate(date), expected);
    }

    // Text that is not blank but holds no date makes GetAgeFromDate raise an AppError instead of
    // returning 0, unlike the null and blank values of the rows above.
    void getAgeFromDateRaisesOnNonDate_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("February 30") << QVariant(QStringLiteral("02/30/2000"));
        QTest::newRow("words") << QVariant(QStringLiteral("unknown"));
        QTest::newRow("empty mask") << QVariant(QStringLiteral("  /  /    "));
    }
    void getAgeFromDateRaisesOnNonDate()
    {
        QFETCH(QVariant, value);
        try {
            ModFunc::GetAgeFromDate(value);
            // Reached only when the call returns normally; a raised AppError jumps to the catch,
            // where its number and source are compared.
            QFAIL("no error raised");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), modErrorHandling::kAppErrorBase + 13);
            QCOMPARE(e.source(), QStringLiteral("ModFunc:GetAgeFromDate"));
        }
    }

    // days / 365 against dtmServerDate (time of day dropped)
    void getAgeByServerDate_data()
    {
        // GetAgeByServerDate divides the days up to the server's date by 365, so the same 3650
        // days give 10 here. Unreadable or empty text gives 0 without raising.
        QTest::addColumn<QDateTime>("serverDate");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("expected");
        const QDateTime server(kToday, QTime(10, 30));
        QTest::newRow("tenth birthday") << server << "06/15/2014" << 10;
        // the same 3650 days that GetAgeFromDate counts as 9
        QTest::newRow("3650 days is 10") << server << "06/18/2014" << 10;
        // 3649 / 365 is about 9.997, which falls to 9.
        QTest::newRow("3649 days is 9") << server << "06/19/2014" << 9;
        QTest::newRow("empty mask") << server << "  /  /    " << 0;
        QTest::newRow("not a date") << server << "02/30/2000" << 0;
        QTest::newRow("empty") << server << "" << 0;
        // 3649 days and almost a whole day more: still 9
        QTest::newRow("late in the server's day") << QDateTime(QDate(2024, 6, 17), QTime(23, 59, 59)) << "06/21/2014" << 9;
        // From 06/15/2014 to 2034-06-20 is 7310 days (twenty years with five leap days, plus five
        // days), and 7310 / 365 is about 20.03, so the age is 20; the workstation's date would
        // give 10, so the result shows which clock is read.
        QTest::newRow("server date, not the workstation's") << QDateTime(QDate(2034, 6, 20), QTime(8, 0)) << "06/15/2014" << 20;
    }
    void getAgeByServerDate()
    {
        QFETCH(QDateTime, serverDate);
        QFETCH(QString, birth);
        QFETCH(int, expected);
        // This writes straight into the global the routine reads; cleanup's Globals::reset undoes
        // it.
        Globals::dtmServerDate = serverDate;
        QCOMPARE(ModFunc::GetAgeByServerDate(birth), expected);
    }

    // IsDateInRange includes both bounds. A bound that is empty, blank, an empty mask or no date
    // sets no limit on its side. A date that cannot be read is out of range even with no bounds at
    // all.
    void isDateInRange_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("lower");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<bool>("expected");
        QTest::newRow("equal to upper, no lower") << "06/15/2024" << "" << "06/15/2024" << true;
        QTest::newRow("upper one day earlier") << "06/15/2024" << "" << "06/14/2024" << false;
        QTest::newRow("empty-mask upper limits nothing") << "06/15/2024" << "" << "  /  /    " << true;
        QTest::newRow("equal to lower") << "06/15/2024" << "06/15/2024" << "" << true;
        QTest::newRow("lower one day later") << "06/15/2024" << "06/16/2024" << "" << false;
        QTest::newRow("within both") << "06/15/2024" << "01/01/2024" << "12/31/2024" << true;
        QTest::newRow("no bounds") << "06/15/2024" << "" << "" << true;
        QTest::newRow("blank bounds") << "06/15/2024" << "   " << "  " << true;
        QTest::newRow("non-date bound limits nothing") << "06/15/2024" << "13/01/2030" << "02/30/2000" << true;
        // as "mm/dd/yyyy" text 12/31/2023 would sort after 01/01/2024
        QTest::newRow("compared as dates across a year") << "12/31/2023" << "" << "01/01/2024" << true;
        QTest::newRow("year decides before month") << "01/01/2025" << "" << "12/31/2024" << false;
        // The one-digit date equals a two-digit bound on both sides, so both texts are read as
        // dates before they are compared.
        QTest::newRow("one-digit forms") << "1/5/2024" << "01/05/2024" << "01/05/2024" << true;
        QTest::newRow("date not a date") << "02/30/2024" << "" << "" << false;
        QTest::newRow("date empty mask") << "  /  /    " << "" << "" << false;
        QTest::newRow("date empty") << "" << "" << "12/31/2024" << false;
    }
    void isDateInRange()
    {
        QFETCH(QString, date);
        QFETCH(QString, lower);
        QFETCH(QString, upper);
        QFETCH(bool, expected);
        QCOMPARE(ModFunc::IsDateInRange(date, lower, upper), expected);
    }

    // ToDateOrZero never raises. Readable text, with its blanks trimmed, or a QDate comes back as
    // its date. Anything else, null included, gives zeroDate.
    void toDateOrZero_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 01/05/2000 ")) << QDate(2000, 1, 5);
        QTest::newRow("date value") << QVariant(QDate(2001, 2, 3)) << QDate(2001, 2, 3);
        QTest::newRow("not a date") << QVariant(QStringLiteral("02/30/2000")) << QDate(1899, 12, 30);
        QTest::newRow("empty mask") << QVariant(QStringLiteral("  /  /    ")) << QDate(1899, 12, 30);
        QTest::newRow("null") << QVariant() << QDate(1899, 12, 30);
    }
    void toDateOrZero()
    {
        QFETCH(QVariant, value);
        QFETCH(QDate, expected);
        QCOMPARE(ModFunc::ToDateOrZero(value), expected);
        // This also pins zeroDate itself to the value the rows expect.
        QCOMPARE(ModFunc::zeroDate(), QDate(1899, 12, 30));
    }

    // The first check holds while init's date is fixed. Once it is cleared, today() must follow
    // the system date; reading the system date before and after the call allows for midnight
    // passing between them.
    void todayFollowsTheClockUnlessFixed()
    {
        QCOMPARE(ModFunc::today(), kToday);
        ModFunc::setTodayForTests(QDate());
        const QDate before = QDate::currentDate();
        const QDate today = ModFunc::today();
        QVERIFY(today == before || today == QDate::currentDate());
    }
};

QTEST_GUILESS_MAIN(TestModFuncDates)
#include "test_modfunc_dates.moc"
