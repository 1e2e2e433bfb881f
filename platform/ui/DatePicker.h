#pragma once
#include <QString>

class QDateEdit;
class QWidget;

// A date picker: a date box shown and read as "MM/dd/yyyy" with a drop-down
// calendar, set to today. Its text() is the date in that form.
QDateEdit* makeDatePicker(const QString& objectName = QString(), QWidget* parent = nullptr);
// Gives an existing date box the same setup.
void setupDatePicker(QDateEdit* picker);

inline const QString kDatePickerFormat = QStringLiteral("MM/dd/yyyy");
