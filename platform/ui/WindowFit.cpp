#include "platform/ui/WindowFit.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QListView>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace {

void growNow(QWidget* top);

} // namespace

void growWindow(QWidget* top)
{
    if (!top || !top->isWindow() || !top->layout())
        return;
    growNow(top);
    // The layouts inside a shown window take in what changed when their
    // requests are handled: look again then, once.
    if (top->isVisible() && !top->property("growWindowQueued").toBool()) {
        top->setProperty("growWindowQueued", true);
        QPointer<QWidget> guarded(top);
        QMetaObject::invokeMethod(top, [guarded] {
            if (!guarded)
                return;
            guarded->setProperty("growWindowQueued", false);
            growNow(guarded);
        }, Qt::QueuedConnection);
    }
}

namespace {

void growNow(QWidget* top)
{
    top->ensurePolished();   // measured with the fonts and style it is shown with
    top->layout()->invalidate();
    const QSize needed = top->layout()->totalMinimumSize();
    if (needed.width() <= top->width() && needed.height() <= top->height())
        return;
    const QSize before = top->size();
    const QSize grown = before.expandedTo(needed);
    if (top->minimumSize() == top->maximumSize())
        top->setFixedSize(grown);
    else
        top->resize(grown);
    // A window not yet shown is placed when it is shown (a dialog centred on
    // its parent): moving it here would keep it where it was made.
    if (!top->isVisible())
        return;
    if (const QScreen* screen = top->screen()) {
        const QRect free = screen->availableGeometry();
        QRect frame = top->frameGeometry();
        frame.translate(-(grown.width() - before.width()) / 2, -(grown.height() - before.height()) / 2);
        frame.moveRight(qMin(frame.right(), free.right()));
        frame.moveBottom(qMin(frame.bottom(), free.bottom()));
        frame.moveLeft(qMax(frame.left(), free.left()));
        frame.moveTop(qMax(frame.top(), free.top()));
        top->move(frame.topLeft());
    }
}

} // namespace

void keepFromScrollingSideways(QAbstractScrollArea* list)
{
    if (!list || list->property("keptFromScrollingSideways").toBool())
        return;
    list->setProperty("keptFromScrollingSideways", true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A list box's entry simply ends at the edge, no "..." pointing at
    // what lies beyond it.
    if (auto* box = qobject_cast<QListView*>(list))
        box->setTextElideMode(Qt::ElideNone);
    // The view sets the range again whenever its contents or size change;
    // a range of nothing leaves it nowhere to scroll to.
    QScrollBar* bar = list->horizontalScrollBar();
    bar->setRange(0, 0);
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar](int min, int max) {
        if (min != 0 || max != 0)
            bar->setRange(0, 0);
    });
}
