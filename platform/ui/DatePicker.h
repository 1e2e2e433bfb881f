#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QWidget>

class MaskedDateBox;
class QCalendarWidget;
class QToolButton;

inline const QString kDatePickerFormat = QStringLiteral("MM/dd/yyyy");

// The program's date picker: the date box of the whole program
// (MaskedDateBox: a whole date typed from wherever the click lands, Tab
// leaves the box) with a drop-down calendar (the button, Alt+Down or F4).
// It always holds a date: date() is the whole, real date shown, else the
// last one typed or chosen. A date typed over the one shown counts (and
// dateChanged is emitted) once its eight digits are typed or the box is left,
// not at each digit that happens to make a real date on the way. Digits typed
// over the date shown never mix with it (see MaskedDateBox), so a box left
// with fewer digits than a whole date, or with a date that is not real, holds
// no date: it is refused with a message when the focus moves on to a control
// that validates (see ValidateOnLeave.h), and the date it held stands until a
// whole date is typed. A window that reads the date on Enter calls
// validateControls first.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    QDate date() const;
    // An invalid date is ignored.
    void setDate(const QDate& date);
    // The picker holds dates only: the time of day is dropped.
    void setDateTime(const QDateTime& when) { setDate(when.date()); }
    // The text shown, "MM/dd/yyyy" (blanks where nothing is typed).
    QString text() const;
    QString displayFormat() const { return kDatePickerFormat; }
    bool calendarPopup() const { return true; }
    // True when the box holds a whole, real date.
    bool hasAcceptableInput() const;

    MaskedDateBox* lineEdit() const { return m_box; }
    QToolButton* dropButton() const { return m_drop; }
    // The calendar while it is shown, else nullptr.
    QCalendarWidget* calendar() const { return m_calendar; }
    void showCalendar();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateChanged(const QDate& date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void boxEdited();
    void takeShownDate();
    void calendarChosen(const QDate& date);

    MaskedDateBox* m_box = nullptr;
    QToolButton* m_drop = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_date;
};

// A date picker shown and read as "MM/dd/yyyy" with a drop-down calendar,
// set to today.
DatePicker* makeDatePicker(const QString& objectName = QString(), QWidget* parent = nullptr);
// Sets a picker (one placed on a Designer form) to today.
void setupDatePicker(DatePicker* picker);

// The message shown when a date box is left with a date that cannot stand.
inline const QString kInvalidDateMessage =
    QStringLiteral("Please enter a valid date as mm/dd/yyyy (for example 11/20/2026).");
