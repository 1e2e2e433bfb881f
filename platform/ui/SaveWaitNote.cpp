#include "platform/ui/SaveWaitNote.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace {

SaveWaitNote* g_handler = nullptr;

// How long a wait goes unexplained: most saves wait for nobody, or a moment.
constexpr std::chrono::milliseconds kSayAfter(300);

bool onProgramThread()
{
    return qApp && QThread::currentThread() == qApp->thread();
}

// The window the person is looking at: the active one, else the last
// visible top-level window.
QWidget* anchorWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized())
            found = w;
    return found;
}

std::unique_ptr<QWidget> makeNote()
{
    auto note = std::make_unique<QLabel>(SaveWaitNote::text(), nullptr,
                                         Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                             | Qt::WindowDoesNotAcceptFocus);
    note->setObjectName(QStringLiteral("saveWaitNote"));
    note->setAttribute(Qt::WA_ShowWithoutActivating);
    note->setFrameStyle(QFrame::Box | QFrame::Plain);
    note->setMargin(10);
    note->setAutoFillBackground(true);
    note->setBackgroundRole(QPalette::ToolTipBase);
    note->setForegroundRole(QPalette::ToolTipText);
    note->setAccessibleName(SaveWaitNote::text());
    note->adjustSize();
    // Over the foot of the window the person looks at, or mid-screen.
    QRect area;
    if (QWidget* anchor = anchorWindow())
        area = anchor->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (!area.isEmpty())
        note->move(area.center().x() - note->width() / 2, area.bottom() - note->height() - area.height() / 8);
    return note;
}

} // namespace

QString SaveWaitNote::text()
{
    return QStringLiteral("Another workstation is saving to the database just now. Velmora waits until it is done…");
}

QWidget* SaveWaitNote::shown()
{
    return g_handler && g_handler->m_note && g_handler->m_note->isVisible() ? g_handler->m_note.get() : nullptr;
}

void SaveWaitNote::install()
{
    if (!g_handler)
        g_handler = new SaveWaitNote;   // for the program's life: workers may still end a wait
    SaveWaits::setHandler(g_handler);
}

void SaveWaitNote::waiting(std::chrono::milliseconds waited)
{
    if (!onProgramThread())
        return;
    if (!m_active) {
        m_active = true;
        qApp->installEventFilter(this);
        if (qGuiApp)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    if (waited >= kSayAfter && !m_note && qobject_cast<QApplication*>(qApp)) {
        m_note = makeNote();
        m_note->show();
    }
    // Painting, the window system's messages, the note: all but the person's input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
}

void SaveWaitNote::ended()
{
    if (!m_active || !onProgramThread())
        return;
    m_active = false;
    qApp->removeEventFilter(this);
    m_note.reset();
    if (qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

bool SaveWaitNote::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_active)
        return false;
    switch (event->type()) {
    case QEvent::Timer:
        // A timer comes again after the save; a window's own (its update
        // requests) paints.
        return !watched->isWindowType();
    case QEvent::Close:
        // Closing a window waits for the save: the person may close it then.
        event->ignore();
        return true;
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return event->isInputEvent();
    }
}
