#pragma once
#include <QDate>
#include <QString>

// Dates are kept, and compared, as text: "yyyy-MM-dd", "yyyy-MM-dd
// HH:mm:ss.zzz". The order of those texts is the order of time only while
// the year has four digits. A moment after the last day they can hold (such
// as the day after a range that ends on 12/31/9999) is written as the end of
// that day in ISO 8601's own notation, which comes after every text of that
// day, with a blank or a "T" before its time. Both the embedded database and
// the ODBC path bind it so.
inline bool afterLastStoredDay(QDate date)
{
    return date > QDate(9999, 12, 31);
}

inline const QString kEndOfLastStoredDay = QStringLiteral("9999-12-31T24:00:00");
