#include "platform/ui/DatePicker.h"

#include <QDate>
#include <QDateEdit>

void setupDatePicker(QDateEdit* picker)
{
    picker->setDisplayFormat(kDatePickerFormat);
    picker->setCalendarPopup(true);
    picker->setDate(QDate::currentDate());
}

QDateEdit* makeDatePicker(const QString& objectName, QWidget* parent)
{
    auto* picker = new QDateEdit(parent);
    if (!objectName.isEmpty())
        picker->setObjectName(objectName);
    setupDatePicker(picker);
    return picker;
}
