#include "platform/ui/ListRoom.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/WindowFit.h"

#include <QLayout>
#include <QVariant>

namespace {

// Marks a list whose window already answers it.
constexpr char kAnswered[] = "velmoraRoomGiven";

} // namespace

int leastWidthOf(const QWidget* panel)
{
    for (QLayout* layout : panel->findChildren<QLayout*>())
        layout->invalidate();
    return panel->minimumWidth() > 0 ? panel->minimumWidth() : panel->minimumSizeHint().width();
}

void giveListsTheirRoom(QWidget* window)
{
    for (FlexGrid* list : window->findChildren<FlexGrid*>()) {
        if (list->window() != window || list->property(kAnswered).toBool())
            continue;
        list->setProperty(kAnswered, true);
        QObject::connect(list, &FlexGrid::columnsFitted, window, [list] { giveListItsRoom(list); });
        if (list->showsAllColumns())
            giveListItsRoom(list);
    }
}

void giveListItsRoom(FlexGrid* list)
{
    QWidget* window = list->window();
    if (window == list)
        return;
    // The panel beside the list has the width it needs, the list the rest.
    if (QWidget* beside = const_cast<QWidget*>(list->besidePanel()); beside && list->sizedToScreen()) {
        const int least = leastWidthOf(beside);
        if (beside->maximumWidth() != least)
            beside->setMaximumWidth(least);
    }
    if (windowOpened(window))
        return;
    // The list's hint reaches the window's layout now, so that the window
    // grows to it before it is shown.
    for (QWidget* w = list->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
    for (QLayout* layout : window->findChildren<QLayout*>()) {
        layout->invalidate();
        if (QWidget* holder = layout->parentWidget(); holder && !holder->isWindow())
            holder->updateGeometry();
    }
    if (list->sizedToScreen())
        widenToScreen(window);
    growWindow(window);
}
