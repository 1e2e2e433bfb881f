#include "platform/ui/WindowFit.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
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

// An ordinary clinic screen's free area (1366 x 768 less a taskbar), and the
// frame and title bar a window has on it.
const QRect kClinicScreen(0, 0, 1366, 720);
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 32;

// The screen's free area in which the window is placed.
QRect freeArea(const QWidget* window)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return kClinicScreen;
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : kClinicScreen;
}

// Marks its window open when the window's own show event comes, after every
// widget in it was told it is shown, and no longer open when it is hidden.
class OpeningWatch : public QObject {
public:
    explicit OpeningWatch(QWidget* window)
        : QObject(window)
    {
        setObjectName(QStringLiteral("openingWatch"));
        window->installEventFilter(this);
    }

    bool opened = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Show)
                opened = true;
            else if (event->type() == QEvent::Hide)
                opened = false;
        }
        return false;
    }
};

} // namespace

bool windowOpened(const QWidget* window)
{
    if (!window)
        return false;
    auto* watch = window->findChild<OpeningWatch*>(QStringLiteral("openingWatch"), Qt::FindDirectChildrenOnly);
    if (!window->isVisible()) {
        // Watched from now on: the window is opening from the time it is
        // shown until its show is over.
        if (!watch)
            new OpeningWatch(const_cast<QWidget*>(window));
        return false;
    }
    // A window first asked about when it was shown already.
    return watch ? watch->opened : window->testAttribute(Qt::WA_Mapped);
}

QRect roomOnScreen(const QWidget* window)
{
    const QRect free = freeArea(window);
    return QRect(free.left(), free.top(), free.width() - kFrameWidth, free.height() - kFrameHeight);
}

void widenToScreen(QWidget* top)
{
    if (!top || !top->isWindow() || windowOpened(top))
        return;
    const QRect room = roomOnScreen(top);
    const QSize size(room.width(), qMin(top->height(), room.height()));
    if (size == top->size())
        return;
    if (top->minimumSize() == top->maximumSize())
        top->setFixedSize(size);
    else
        top->resize(size);
    // A window placed already (by its own code, or as it is being shown) is
    // placed again, on the screen; one not yet placed is centred when shown.
    if (top->testAttribute(Qt::WA_Moved) || top->isVisible()) {
        const QRect free = freeArea(top);
        const int x = free.left() + qMax(0, (free.width() - size.width() - kFrameWidth) / 2);
        const int y = qBound(free.top(), top->y(), qMax(free.top(), free.bottom() - size.height() - kFrameHeight));
        top->move(x, y);
    }
}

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
