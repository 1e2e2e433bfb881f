/*
 * Turns the typed text of a charge-grid amount cell into a number, and turns numbers back into
 * text in three forms. amountValue is the single parser. storedAmount rounds its result to the
 * cent. shownAmount passes that result through plainDecimal, so a cell shows the value that will
 * be stored. cellAmount and groupedAmount only format.
 */
#include "posting/ChargeAmounts.h"

#include <QLocale>
#include <cmath>

namespace ChargeAmounts {

double amountValue(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    const auto digitAt = [&s](qsizetype i) { return i < s.size() && s[i].unicode() >= '0' && s[i].unicode() <= '9'; };
    qsizetype i = 0;
    QString number;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        number += s[i++];
    bool digits = false;
    // Whole part. A comma is a thousands separator only when exactly three
    // digits follow it ("1,500"); any other comma ends the number ("12,50" is 12).
    while (i < s.size()) {
        if (digitAt(i)) {
            number += s[i++];
            digits = true;
        } else if (s[i] == QLatin1Char(',') && digits && digitAt(i + 1) && digitAt(i + 2) && digitAt(i + 3) && !digitAt(i + 4)) {
            ++i;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        QString fraction;
        ++i;
        while (digitAt(i))
            fraction += s[i++];
        // In "12." no digit follows the point, so it is dropped and the value stays 12. A lone
        // sign has no digits and gives 0.
        if (!fraction.isEmpty()) {
            number += QLatin1Char('.') + fraction;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    return number.toDouble();
}

double storedAmount(const QString& text)
{
    // Amounts are money: at most the cents.
    return std::round(amountValue(text) * 100) / 100;
}

QString shownAmount(const QString& typed)
{
    const QString text = typed.trimmed();
    return text.isEmpty() ? QString() : plainDecimal(amountValue(text));
}

QString plainDecimal(double amount)
{
    // Amounts are money: at most the cents, without trailing zeros.
    QString text = QLocale::c().toString(std::round(amount * 100) / 100, 'f', 2);
    // Trailing zeros go first, then the point: "12.50" becomes "12.5" and "150.00" becomes "150".
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    // -0.001 rounds to -0 and formats as "-0.00", which the chopping leaves as "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString cellAmount(double amount)
{
    return QString::number(amount, 'f', 2);
}

QString groupedAmount(double amount)
{
    // A US English locale gives commas for thousands. The default options keep group separators
    // on, so 1500 gives "1,500.00".
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(amount, 'f', 2);
}

} // namespace ChargeAmounts
