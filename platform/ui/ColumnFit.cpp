/*
 * Supplies the per-value helpers that widestValue in the header builds on: the length of a value's
 * shown text, read without making the text where that length is fixed, whether a value is a
 * string, its shown text, and which lengths are longest. The general case of both textLength and
 * shownText goes through Recordset::toText, so a length and the text later measured come from the
 * same formatting.
 */
#include "platform/ui/ColumnFit.h"
#include "platform/db/Recordset.h"

namespace columnfit {

int textLength(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::QString:
        return int(value.toString().size());
    case QMetaType::QDateTime:
        return 19;   // "yyyy-MM-dd HH:mm:ss"
    case QMetaType::QDate:
        return 10;   // "yyyy-MM-dd"
    case QMetaType::Bool:
        return value.toBool() ? 4 : 5;
    case QMetaType::Double: {
        // Plain decimal text without trailing zeros, as Recordset::toText gives it.
        const QString text = QString::number(value.toDouble(), 'f', 10);
        // Ten fixed decimals, then trailing zeros and a bare point are cut: 2.5 gives
        // "2.5000000000" and length 3; 3.0 ends as "3." and then "3", length 1.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end > 0 && text.at(end - 1) == QLatin1Char('.'))
            --end;
        return int(end);
    }
    default:
        return int(Recordset::toText(value).size());
    }
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

QString shownText(const QVariant& value)
{
    return Recordset::toText(value);
}

QList<int> longest(const QList<int>& lengths)
{
    QList<int> rows;
    rows.reserve(lengths.size());
    // Zero lengths are left out, so a column of empty values gives an empty list.
    for (int i = 0; i < lengths.size(); ++i)
        if (lengths[i] > 0)
            rows << i;
    // nth_element only moves the 16 greatest lengths to the front, in no order and with ties
    // broken arbitrarily; the rest are cut off.
    if (rows.size() > kLongestMeasured) {
        std::nth_element(rows.begin(), rows.begin() + kLongestMeasured, rows.end(),
                         [&lengths](int a, int b) { return lengths[a] > lengths[b]; });
        rows.resize(kLongestMeasured);
    }
    return rows;
}

} // namespace columnfit
