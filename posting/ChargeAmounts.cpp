#include "posting/ChargeAmounts.h"

#include <QLocale>
#include <cmath>

namespace ChargeAmounts {

double amountValue(const QString& text)
{
    const QString s = text.trimmed();
    int i = 0;
    QString number;
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+')))
        number += s[i++];
    bool digits = false;
    // Whole part: a comma counts as grouping only between digits ("1,500").
    while (i < s.size()) {
        if (s[i].isDigit() && s[i].unicode() < 128) {
            number += s[i++];
            digits = true;
        } else if (s[i] == QLatin1Char(',') && digits && i + 1 < s.size() && s[i + 1].isDigit()) {
            ++i;
        } else {
            break;
        }
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        QString fraction;
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
            fraction += s[i++];
        if (!fraction.isEmpty()) {
            number += QLatin1Char('.') + fraction;
            digits = true;
        }
    }
    if (!digits)
        return 0;
    return number.toDouble();
}

QString plainDecimal(double amount)
{
    // Amounts are money: at most the cents, without trailing zeros.
    QString text = QLocale::c().toString(std::round(amount * 100) / 100, 'f', 2);
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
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
    QLocale locale(QLocale::English, QLocale::UnitedStates);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(amount, 'f', 2);
}

} // namespace ChargeAmounts
