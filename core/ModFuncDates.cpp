#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "core/modErrorHandling.h"
#include "platform/user/CurrentUser.h"
#include <QRegularExpression>
#include <cmath>

using namespace Globals;

namespace ModFunc {

namespace {

QDate g_fixedToday;   // set by tests only

// Floor of a / b for a positive divisor, also for a negative a.
int floorDiv(qint64 days, double divisor)
{
    return int(std::floor(double(days) / divisor));
}

// A server date and time as the database gives it: a date-time value or the
// text "yyyy-MM-dd HH:mm:ss[.zzz]". Invalid when it is neither.
QDateTime toServerDateTime(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    default:
        break;
    }
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return QDateTime();
}

// A date value or date text; invalid when the value is neither.
QDate toDate(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        return parseDateText(value.toString());
    }
}

bool isBlankValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QDateTime:
        return !value.toDateTime().isValid();
    default:
        return value.toString().trimmed().isEmpty();
    }
}

} // namespace

QDate parseDateText(const QString& text)
{
    static const QRegularExpression monthFirst(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    static const QRegularExpression database(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T]\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    const QString trimmed = text.trimmed();
    QRegularExpressionMatch m = monthFirst.match(trimmed);
    if (m.hasMatch())
        return QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    m = database.match(trimmed);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return QDate();
}

QDate today()
{
    return g_fixedToday.isValid() ? g_fixedToday : QDate::currentDate();
}

void setTodayForTests(const QDate& date)
{
    g_fixedToday = date;
}

QDate zeroDate()
{
    return QDate(1899, 12, 30);
}

int GetAgeFromDate(const QVariant& date)
{
    if (isBlankValue(date))
        return 0;
    const QDate birth = toDate(date);
    if (!birth.isValid())
        modErrorHandling::RaiseError(13, QStringLiteral("ModFunc:GetAgeFromDate"));
    return floorDiv(birth.daysTo(today()), 365.25);
}

int GetAgeInYears(const QString& birthDate)
{
    const QDate birth = parseDateText(birthDate);
    const QDate now = today();
    if (!birth.isValid() || birth > now)
        return 0;
    int years = now.year() - birth.year();
    if (now.month() < birth.month() || (now.month() == birth.month() && now.day() < birth.day()))
        --years;   // this year's birthday is still to come
    return years;
}

int GetAgeByServerDate(const QString& birthDate)
{
    const QDate birth = parseDateText(birthDate);
    if (!birth.isValid())
        return 0;
    // dtmServerDate is read at start; should it be unset, the workstation's date stands in.
    const QDate reference = dtmServerDate.isValid() ? dtmServerDate.date() : today();
    return floorDiv(birth.daysTo(reference), 365.0);
}

bool IsDateInRange(const QString& date, const QString& lower, const QString& upper)
{
    const QDate value = parseDateText(date);
    if (!value.isValid())
        return false;
    // A blank bound, the empty mask or any other non-date limits nothing.
    auto bound = [&](const QString& text) {
        const QDate d = parseDateText(text);
        return d.isValid() ? d : value;
    };
    return value >= bound(lower) && value <= bound(upper);
}

QDate ToDateOrZero(const QVariant& value)
{
    const QDate d = toDate(value);
    return d.isValid() ? d : zeroDate();
}

void RefreshServerDate()
{
    try {
        Recordset rs = currentConnection().execute(
            QStringLiteral("Select GetDate() As CurDate from patient_Data..tbHospitalInfo"));
        if (!rs.isEmpty()) {
            const QDateTime serverNow = toServerDateTime(rs.value(QStringLiteral("CurDate")));
            if (serverNow.isValid()) {
                dtmServerDate = serverNow;
                return;
            }
        }
    } catch (...) {
        // any failure: the workstation's date below, without a message
    }
    dtmServerDate = today().startOfDay();
}

} // namespace ModFunc
