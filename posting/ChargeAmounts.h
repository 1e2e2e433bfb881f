#pragma once
#include <QString>

// Amounts of the charge grids. A cell holds the amount as text; these read
// it and write it in the forms the windows and the database use.
namespace ChargeAmounts {

// The number with which the text begins: blanks ignored anywhere ("1 500"
// is 1500), an optional sign, digits whose thousands may be grouped with
// commas ("1,500.00" is 1500; a comma not followed by exactly three digits
// ends the number, so "12,50" is 12), "." as the decimal point. Reading stops
// at the first character that cannot continue the number; a text that does
// not begin with a number is 0.
double amountValue(const QString& text);

// The amount as it is stored: the value of the text rounded to the cent, so
// that "0.004" is 0 and is no amount above 0.
double storedAmount(const QString& text);

// What a typed amount cell shows once left: the amount as it is read and
// stored, in plain decimal text ("12,50" shows 12, "1,500.00" 1500); a blank
// text stays blank.
QString shownAmount(const QString& typed);

// Plain decimal text without grouping or trailing zeros: 150, 12.5, 0.
QString plainDecimal(double amount);

// "######0.00": two decimals, no grouping (1500.00).
QString cellAmount(double amount);

// "#,###,##0.00": grouped thousands, two decimals (1,500.00; 0.00).
QString groupedAmount(double amount);

} // namespace ChargeAmounts
