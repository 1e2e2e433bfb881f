#include "platform/ui/ListNotice.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QEvent>

namespace {

// The viewport's margins are the list's own; the room under the rows is
// read and set from outside through this (the list's own members, reached
// as members of the base class).
struct ViewportMargins : QAbstractScrollArea {
    static QMargins of(const QAbstractScrollArea* list)
    {
        const auto getter = &ViewportMargins::viewportMargins;
        return (list->*getter)();
    }
    static void set(QAbstractScrollArea* list, const QMargins& margins)
    {
        const auto setter = static_cast<void (QAbstractScrollArea::*)(const QMargins&)>(&ViewportMargins::setViewportMargins);
        (list->*setter)(margins);
    }
};

// The notices a list shows now, top to bottom.
QList<ListNotice*> shownNotices(const QAbstractScrollArea* list)
{
    QList<ListNotice*> shown;
    for (ListNotice* notice : list->findChildren<ListNotice*>(QString(), Qt::FindDirectChildrenOnly))
        if (!notice->isHidden())
            shown << notice;
    return shown;
}

// The strip's width: the rows' and the row headings' (the fixed column).
int stripWidth(const QAbstractScrollArea* list)
{
    return list->viewport()->width() + ViewportMargins::of(list).left();
}

std::function<void(QAccessibleEvent*)> g_announced;

// Tells a screen reader.
void announce(QObject* object, QAccessible::Event type)
{
    QAccessibleEvent event(object, type);
    if (g_announced)
        g_announced(&event);
    QAccessible::updateAccessibility(&event);
}

// Where the current row of `list` shows, if it shows.
QModelIndex currentInSight(const QAbstractScrollArea* list)
{
    const auto* view = qobject_cast<const QAbstractItemView*>(list);
    const QModelIndex current = view ? view->currentIndex() : QModelIndex();
    return current.isValid() && view->viewport()->rect().intersects(view->visualRect(current)) ? current : QModelIndex();
}

} // namespace

void ListNotice::setAnnouncedHookForTests(std::function<void(QAccessibleEvent*)> hook)
{
    g_announced = std::move(hook);
}

ListNotice::ListNotice(QAbstractScrollArea* list, const QString& objectName)
    : QLabel(list)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    setWordWrap(true);
    setContentsMargins(4, 1, 4, 1);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 244, 196));
    pal.setColor(QPalette::WindowText, QColor(Qt::black));
    setPalette(pal);
    hide();
    list->viewport()->installEventFilter(this);
}

ListNotice::~ListNotice() = default;

QAbstractScrollArea* ListNotice::list() const
{
    return static_cast<QAbstractScrollArea*>(parentWidget());
}

void ListNotice::say(const QString& text)
{
    if (!isHidden() && this->text() == text)
        return;
    setText(text);
    show();
    keepRoom(list());
    describe(list());
    announce(this, QAccessible::Alert);
    emit changed();
}

void ListNotice::takeAway()
{
    if (isHidden())
        return;
    hide();
    clear();
    keepRoom(list());
    describe(list());
    emit changed();
}

QString ListNotice::notice() const
{
    return isHidden() ? QString() : text();
}

int ListNotice::roomUnder(const QAbstractScrollArea* list)
{
    const int width = stripWidth(list);
    int room = 0;
    for (const ListNotice* notice : shownNotices(list))
        room += notice->heightForWidth(width);
    return room;
}

void ListNotice::keepRoom(QAbstractScrollArea* list)
{
    QMargins margins = ViewportMargins::of(list);
    const int room = roomUnder(list);
    if (margins.bottom() != room) {
        // The current row in sight stays in sight, above the notices.
        const QModelIndex current = currentInSight(list);
        margins.setBottom(room);
        ViewportMargins::set(list, margins);
        if (current.isValid())
            static_cast<QAbstractItemView*>(list)->scrollTo(current);
    }
    // One under another, under the rows, as wide as the rows and their headings.
    const QRect rows = list->viewport()->geometry();
    const int width = stripWidth(list);
    int top = rows.bottom() + 1;
    for (ListNotice* notice : shownNotices(list)) {
        const int height = notice->heightForWidth(width);
        notice->setGeometry(rows.left() - ViewportMargins::of(list).left(), top, width, height);
        notice->raise();
        top += height;
    }
}

void ListNotice::describe(QAbstractScrollArea* list)
{
    QStringList said;
    for (const ListNotice* notice : shownNotices(list))
        said << notice->text();
    const QString description = said.join(QLatin1Char(' '));
    if (list->accessibleDescription() == description)
        return;
    list->setAccessibleDescription(description);
    announce(list, QAccessible::DescriptionChanged);
}

bool ListNotice::eventFilter(QObject* watched, QEvent* event)
{
    // The rows were laid out again (the list resized, or its margins set
    // anew by the list itself): the room under them is kept.
    if (event->type() == QEvent::Resize && !isHidden() && watched == list()->viewport())
        keepRoom(list());
    return QLabel::eventFilter(watched, event);
}
