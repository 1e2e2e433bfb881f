// Amounts of the charge grids: how a typed amount is read, and the three
// forms it is written in.
#include "posting/ChargeAmounts.h"

#include <QtTest>

class ChargeAmountsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pins how amountValue reads text. Blanks are dropped wherever they stand, and a
    // comma counts as a thousands mark only when exactly three digits follow it. Reading stops at
    // the first character that cannot continue the number, keeping what came before it.
    void amountValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "150" << 150.0;
        QTest::newRow("two decimals") << "150.00" << 150.0;
        QTest::newRow("grouped") << "1,500.00" << 1500.0;
        QTest::newRow("grouped twice") << "1,234,567.5" << 1234567.5;
        QTest::newRow("blanks around") << "  12.50 " << 12.5;
        // With blanks dropped, '12 50' reads as 1250, and ' 1, 500 .5 ' reads as '1,500.5', that
        // is 1500.5.
        QTest::newRow("blanks inside ignored") << "12 50" << 1250.0;
        QTest::newRow("blank as thousands gap") << "1 500" << 1500.0;
        QTest::newRow("blanks in a grouped amount") << " 1, 500 .5 " << 1500.5;
        QTest::newRow("comma before two digits stops") << "12,50" << 12.0;
        QTest::newRow("comma before one digit stops") << "1,5" << 1.0;
        // '1,5000' stops at the comma because four digits follow it, leaving 1. '1,500,00' keeps
        // the first group and stops at the second comma, giving 1500.
        QTest::newRow("comma before four digits stops") << "1,5000" << 1.0;
        QTest::newRow("comma in a badly grouped amount stops") << "1,500,00" << 1500.0;
        QTest::newRow("comma after the point stops") << "1.500,25" << 1.5;
        QTest::newRow("letters after") << "250php" << 250.0;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("leading point") << ".75" << 0.75;
        QTest::newRow("trailing comma stops") << "1500," << 1500.0;
        QTest::newRow("comma first stops") << ",500" << 0.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
    }
    void amountValue()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(ChargeAmounts::amountValue(text), value);
    }

    // The plain form drops trailing zeros and has no grouping; the cell form always shows two
    // decimals; the grouped form also adds a comma every three digits. So 1750.5 gives '1750.5',
    // '1750.50' and '1,750.50'.
    void forms_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("grouped");
        QTest::newRow("whole") << 150.0 << "150" << "150.00" << "150.00";
        QTest::newRow("fraction") << 12.5 << "12.5" << "12.50" << "12.50";
        QTest::newRow("thousands") << 1750.5 << "1750.5" << "1750.50" << "1,750.50";
        QTest::newRow("zero") << 0.0 << "0" << "0.00" << "0.00";
        QTest::newRow("cents") << 0.05 << "0.05" << "0.05" << "0.05";
        QTest::newRow("millions") << 1234567.0 << "1234567" << "1234567.00" << "1,234,567.00";
    }
    void forms()
    {
        QFETCH(double, amount);
        QFETCH(QString, plain);
        QFETCH(QString, cell);
        QFETCH(QString, grouped);
        QCOMPARE(ChargeAmounts::plainDecimal(amount), plain);
        QCOMPARE(ChargeAmounts::cellAmount(amount), cell);
        QCOMPARE(ChargeAmounts::groupedAmount(amount), grouped);
    }
};

QTEST_MAIN(ChargeAmountsTest)
#include "test_charge_amounts.moc"
