#include "platform/ui/ListNames.h"

#include <QAbstractItemView>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

// A label's text as a name: no access-key marks, no trailing colon, no
// arrows drawn in text.
QString nameFrom(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text.remove(QLatin1String("<<")).remove(QLatin1String(">>"));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The text of a label that shows words (not a picture), as a name.
QString labelName(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label ? nameFrom(label->text()) : QString();
}

// The layout that holds `widget` as an item of its own, under `layout`.
QLayout* holder(QLayout* layout, const QWidget* widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* inner = holder(layout->itemAt(i)->layout(), widget))
            return inner;
    return nullptr;
}

// The label just before the list in its layout: above it or at its left
// in a grid, the item before it in a row or column.
QString labelBefore(const QWidget* list)
{
    const QWidget* parent = list->parentWidget();
    QLayout* layout = parent ? holder(parent->layout(), list) : nullptr;
    if (!layout)
        return QString();
    const int index = layout->indexOf(list);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, col = 0, rows = 0, cols = 0;
        grid->getItemPosition(index, &row, &col, &rows, &cols);
        for (const QPoint& at : {QPoint(col, row - 1), QPoint(col - 1, row)}) {
            const QLayoutItem* item = at.x() >= 0 && at.y() >= 0 ? grid->itemAtPosition(at.y(), at.x()) : nullptr;
            const QString name = item ? labelName(item->widget()) : QString();
            if (!name.isEmpty())
                return name;
        }
        return QString();
    }
    return index > 0 ? labelName(layout->itemAt(index - 1)->widget()) : QString();
}

// The title of the frame or tab page the list stands in.
QString titleAround(const QWidget* list, const QWidget* window)
{
    for (const QWidget* w = list->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (const auto* frame = qobject_cast<const QGroupBox*>(w); frame && !nameFrom(frame->title()).isEmpty())
            return nameFrom(frame->title());
        const auto* pages = qobject_cast<const QStackedWidget*>(w->parentWidget());
        const auto* tabs = pages ? qobject_cast<const QTabWidget*>(pages->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(const_cast<QWidget*>(w)) >= 0)
            return nameFrom(tabs->tabText(tabs->indexOf(const_cast<QWidget*>(w))));
    }
    return QString();
}

} // namespace

QString listName(const QAbstractItemView* list)
{
    if (!list->accessibleName().isEmpty())
        return list->accessibleName();
    const QWidget* window = list->window();
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == list && !nameFrom(label->text()).isEmpty())
            return nameFrom(label->text());
    QString name = labelBefore(list);
    if (name.isEmpty())
        name = titleAround(list, window);
    if (name.isEmpty())
        name = nameFrom(window->windowTitle());
    return name;
}

void nameLists(QWidget* window)
{
    for (QAbstractItemView* list : window->findChildren<QAbstractItemView*>()) {
        // A pop-up's list (a combo box's, a calendar's) is its box's, and a
        // grid's headings are the grid's.
        if (list->window() != window || qobject_cast<QHeaderView*>(list) || !list->accessibleName().isEmpty())
            continue;
        list->setAccessibleName(listName(list));
    }
}
