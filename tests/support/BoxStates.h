#pragma once
// What a window shows, box by box, as "name=value": the text of every named
// line and many-line box, the mark of every option and check box, the date
// of every date box. Taken after typing and again after a reopening, two
// lists that differ name the box whose value was lost, moved or changed.
#include "platform/ui/DatePicker.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>

namespace boxstates {

// True when `w` lies inside a date box of `window` (its own line box).
inline bool insideDateBox(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const DatePicker*>(p))
            return true;
    return false;
}

// The boxes of `window` (its own, not those of other windows), in the order
// of their names, leaving out the names in `except`.
inline QStringList of(const QWidget* window, const QStringList& except = {})
{
    QStringList out;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || except.contains(name) || w->window() != window)
            continue;
        if (auto* date = qobject_cast<const DatePicker*>(w))
            out << name + QStringLiteral("=") + date->date().toString(Qt::ISODate);
        else if (auto* plain = qobject_cast<const QPlainTextEdit*>(w))
            out << name + QStringLiteral("=") + plain->toPlainText();
        else if (auto* line = qobject_cast<const QLineEdit*>(w); line && !insideDateBox(w, window))
            out << name + QStringLiteral("=") + line->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(w); button && button->isCheckable())
            out << name + (button->isChecked() ? QStringLiteral("=[x]") : QStringLiteral("=[ ]"));
    }
    out.sort();
    return out;
}

} // namespace boxstates
