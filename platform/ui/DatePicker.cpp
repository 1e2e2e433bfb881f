/*
 * Builds the date picker from a MaskedDateBox and a drop button, and keeps m_date as the last
 * whole, real date taken from the box or the calendar. Each text change reaches boxEdited, which
 * takes the shown date over only when m_box->midRun() is false; leaving the box takes it over too,
 * through the event filter. setDate only writes the box text, and the textChanged that follows is
 * what updates m_date and emits dateChanged. The calendar is a popup made on demand and deleted
 * when closed, and its destroyed signal clears m_calendar so it can open again. The validator
 * registered through ValidateOnLeave refuses a box without a whole, real date.
 */
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/ValidateOnLeave.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

DatePicker::DatePicker(QWidget* parent)
    : QWidget(parent)
{
    m_box = new MaskedDateBox(this);
    m_box->setObjectName(QStringLiteral("txtDate"));
    m_drop = new QToolButton(this);
    m_drop->setObjectName(QStringLiteral("cmdCalendar"));
    m_drop->setArrowType(Qt::DownArrow);
    m_drop->setFocusPolicy(Qt::NoFocus);   // Tab goes from the box to the next control
    m_drop->setToolTip(QStringLiteral("Calendar (Alt+Down)"));
    // Opening the calendar is not a move to a validating control, so a box holding a partial date
    // is not refused for it.
    setCausesValidation(m_drop, false);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(m_box, 1);
    layout->addWidget(m_drop);
    // Focus given to the picker lands in the box, so Tab order and validation see the box.
    setFocusProxy(m_box);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_box->installEventFilter(this);
    connect(m_box, &QLineEdit::textChanged, this, &DatePicker::boxEdited);
    connect(m_drop, &QToolButton::clicked, this, &DatePicker::showCalendar);

    // The date the person sees is the date the window reads.
    setValidator(this, [this] {
        // On refusal the text is selected, so the next typing replaces it; returning false keeps
        // the focus in the box.
        if (hasAcceptableInput())
            return true;
        MsgBox(kInvalidDateMessage, MsgIcon::Exclamation);
        m_box->selectAll();
        return false;
    });
}

void DatePicker::setDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_box->setText(date.toString(kDatePickerFormat));   // boxEdited takes it over
    if (m_box->hasFocus())
        m_box->selectAll();
}

QString DatePicker::text() const
{
    return m_box->Text();
}

bool DatePicker::hasAcceptableInput() const
{
    return m_box->date().isValid();
}

QDate DatePicker::date() const
{
    const QDate shown = m_box->date();
    // A box showing a partial date such as "12/__/____" gives an invalid date, so the last date
    // taken is returned instead.
    return shown.isValid() ? shown : m_date;
}

void DatePicker::boxEdited()
{
    if (!m_box->midRun())
        takeShownDate();
}

void DatePicker::takeShownDate()
{
    const QDate typed = m_box->date();
    // Only a different date emits: typing the date already held again emits nothing.
    if (typed.isValid() && typed != m_date) {
        m_date = typed;
        emit dateChanged(m_date);
    }
}

QSize DatePicker::sizeHint() const
{
    // Room for "00/00/0000" in the box's font, its frame and the button.
    const QFontMetrics fm = m_box->fontMetrics();
    const int text = fm.horizontalAdvance(QStringLiteral("00/00/00000"));
    const QSize box = m_box->sizeHint();
    return QSize(text + 16 + m_drop->sizeHint().width() + 1, box.height());
}

QSize DatePicker::minimumSizeHint() const
{
    return sizeHint();
}

void DatePicker::showCalendar()
{
    // A second request while the calendar is open does nothing.
    if (m_calendar)
        return;
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calDate"));
    m_calendar->setWindowFlags(Qt::Popup);
    m_calendar->setAttribute(Qt::WA_DeleteOnClose);
    m_calendar->setGridVisible(true);
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    connect(m_calendar, &QCalendarWidget::activated, this, &DatePicker::calendarChosen);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DatePicker::calendarChosen);
    connect(m_calendar, &QObject::destroyed, this, [this] { m_calendar = nullptr; });

    // Below the box, or above it when there is no room below.
    m_calendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // When the calendar would pass the bottom of the usable screen area, it is placed so its
        // bottom meets the top of the picker.
        if (at.y() + m_calendar->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
        // Keeps the calendar inside the area horizontally; qMax keeps the upper bound from falling
        // below the left edge when the calendar is wider than the area. With an area from 0 to
        // 1919 and a calendar 300 wide, x = 1800 becomes 1619.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - m_calendar->width())));
    }
    m_calendar->move(at);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DatePicker::calendarChosen(const QDate& date)
{
    // Closing deletes the popup (WA_DeleteOnClose), and its destroyed signal clears m_calendar.
    if (m_calendar)
        m_calendar->close();
    // The chosen date is written as text, and boxEdited takes it over and may emit dateChanged.
    setDate(date);
    m_box->setFocus(Qt::OtherFocusReason);
    m_box->selectAll();
}

bool DatePicker::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the box takes over a date that boxEdited skipped because midRun() was true.
    if (watched == m_box && event->type() == QEvent::FocusOut)
        takeShownDate();
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps the box itself from handling Alt+Down or F4.
        if ((key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)) || key->key() == Qt::Key_F4) {
            showCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void setupDatePicker(DatePicker* picker)
{
    picker->setDate(QDate::currentDate());
}

DatePicker* makeDatePicker(const QString& objectName, QWidget* parent)
{
    auto* picker = new DatePicker(parent);
    if (!objectName.isEmpty())
        picker->setObjectName(objectName);
    setupDatePicker(picker);
    return picker;
}
