#include "platform/ui/SaveWaitNote.h"

#include <QApplication>
#include <QEvent>
#include <QInputEvent>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QLabel>
#include <QScreen>
#include <QThread>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <xcb/xcb.h>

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

// The kinds of input a person gives; those posted to the program's objects
// during a wait are thrown away at its end.
constexpr QEvent::Type kInputTypes[] = {
    QEvent::KeyPress,          QEvent::KeyRelease,         QEvent::ShortcutOverride, QEvent::Shortcut,
    QEvent::MouseButtonPress,  QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseMove,
    QEvent::Wheel,             QEvent::ContextMenu,        QEvent::Close,            QEvent::TouchBegin,
    QEvent::TouchUpdate,       QEvent::TouchEnd,           QEvent::TabletPress,      QEvent::TabletRelease,
    QEvent::TabletMove,
};

} // namespace

// What the program receives from the X server, as a save's wait sees it,
// and the marks it sends itself through the server: a key press, sent
// (SendEvent) to an input-only window of the program's own that is never
// shown, its number in the event's time. The window system takes a mark for
// input, so it waits behind the person's input the program holds back, and
// it comes after everything the server sent the program before it.
struct SaveWaitNote::XMarks {
    xcb_connection_t* c = nullptr;
    xcb_window_t window = 0;
    uint8_t xinput = 0;   // the major opcode of the input extension (0: none)
    xcb_atom_t protocols = XCB_ATOM_NONE, deleteWindow = XCB_ATOM_NONE;

    // Null off X.
    static std::unique_ptr<XMarks> open()
    {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c || xcb_connection_has_error(c))
            return nullptr;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        if (!screen)
            return nullptr;
        auto x = std::make_unique<XMarks>();
        x->c = c;
        x->window = xcb_generate_id(c);
        xcb_create_window(c, 0, x->window, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const char extension[] = "XInputExtension";
        if (xcb_query_extension_reply_t* r =
                xcb_query_extension_reply(c, xcb_query_extension(c, sizeof extension - 1, extension), nullptr)) {
            x->xinput = r->present ? r->major_opcode : 0;
            std::free(r);
        }
        x->protocols = atom(c, "WM_PROTOCOLS");
        x->deleteWindow = atom(c, "WM_DELETE_WINDOW");
        return x;
    }
    static xcb_atom_t atom(xcb_connection_t* c, const char* name)
    {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    void send(quint32 mark) const
    {
        xcb_key_press_event_t event = {};
        event.response_type = XCB_KEY_PRESS;
        event.event = window;
        event.time = mark;
        event.same_screen = 1;
        xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    }

    // One event from the server: a mark, the person's input (with the
    // server's time of it), a window manager's request to close a window.
    struct Seen {
        std::optional<quint32> mark, inputAt;
        bool close = false;
    };
    Seen see(const xcb_generic_event_t* event) const
    {
        Seen seen;
        const uint8_t type = event->response_type & 0x7f;
        switch (type) {
        case XCB_KEY_PRESS:
            if (event->response_type & 0x80 && reinterpret_cast<const xcb_key_press_event_t*>(event)->event == window) {
                seen.mark = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
                break;
            }
            [[fallthrough]];
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            // The same layout for all of these: the time follows the sequence.
            seen.inputAt = reinterpret_cast<const xcb_key_press_event_t*>(event)->time;
            break;
        case XCB_GE_GENERIC: {
            // The input extension's events (keys, buttons, motion, touches,
            // gestures, the pointer coming and going, and the like): their
            // time follows the event's type and its device.
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
            if (xinput && ge->extension == xinput && ge->event_type >= 2 && ge->event_type <= 32) {
                quint32 time = 0;
                std::memcpy(&time, reinterpret_cast<const char*>(event) + 12, sizeof time);
                seen.inputAt = time;
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            seen.close = message->format == 32 && message->type == protocols && message->data.data32[0] == deleteWindow;
            break;
        }
        default:
            break;
        }
        return seen;
    }
};

SaveWaitNote::SaveWaitNote() = default;
SaveWaitNote::~SaveWaitNote() = default;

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
        if (!m_xLooked) {
            // Installed before the program had its window system, if any.
            m_xLooked = true;
            if ((m_x = XMarks::open()))
                qApp->installNativeEventFilter(this);
        }
        if (!m_clearing)
            qApp->installEventFilter(this);
        m_clearing = false;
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
    // Input posted meanwhile is thrown away now (only that: nothing else
    // runs here, mid-save).
    for (const QEvent::Type type : kInputTypes)
        QCoreApplication::sendPostedEvents(nullptr, type);
    m_active = false;
    m_note.reset();
    if (qGuiApp)
        QGuiApplication::restoreOverrideCursor();
    ++m_mark;
    if (m_x) {
        // What the X server sent before the mark is thrown away as it comes.
        m_clearing = true;
        m_markSeen = false;
        m_inputBefore.reset();
        m_closesBefore = 0;
        m_x->send(m_mark);
        return;
    }
    qApp->removeEventFilter(this);
}

void SaveWaitNote::cleared(quint32 mark)
{
    if (!m_clearing || mark != m_mark || m_active)
        return;   // a later wait has begun, with a mark of its own
    m_clearing = false;
    qApp->removeEventFilter(this);
}

bool SaveWaitNote::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (!m_x || eventType != "xcb_generic_event_t")
        return false;
    const XMarks::Seen seen = m_x->see(static_cast<const xcb_generic_event_t*>(message));
    if (seen.mark) {
        if (m_clearing && *seen.mark == m_mark && !m_markSeen) {
            // Everything the server sent before the mark has come in: the
            // window system hands it to the windows after this event, in
            // the same round, with input that came after the mark. What came
            // before is told by the server's time of it and by the number of
            // closings; once the round is through all of it has gone.
            m_markSeen = true;
            QMetaObject::invokeMethod(this, [this, m = m_mark] { cleared(m); }, Qt::QueuedConnection);
        }
        return true;
    }
    if (m_clearing && !m_markSeen) {
        if (seen.inputAt)
            m_inputBefore = seen.inputAt;
        if (seen.close)
            ++m_closesBefore;
    }
    return false;
}

bool SaveWaitNote::eventFilter(QObject* watched, QEvent* event)
{
    if (m_active)
        return thrownAwayInWait(watched, event);
    if (m_clearing)
        return thrownAwayAfterWait(event);
    return false;
}

bool SaveWaitNote::thrownAwayInWait(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Timer:
        // A timer comes again after the save; a window's own (its update
        // requests) paints.
        return !watched->isWindowType();
    case QEvent::Close:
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

bool SaveWaitNote::thrownAwayAfterWait(QEvent* event)
{
    // Only what the window system brings; the program's own closing and
    // input go through.
    const QEvent::Type type = event->type();
    if (!event->spontaneous() && type != QEvent::ShortcutOverride)
        return false;
    switch (type) {
    case QEvent::Close:
        if (m_markSeen && m_closesBefore == 0)
            return false;
        if (m_closesBefore > 0)
            --m_closesBefore;
        event->ignore();
        return true;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove: {
        // Stamped with the server's time: up to the last input before the mark.
        const auto stamped = quint32(static_cast<const QInputEvent*>(event)->timestamp());
        if (m_markSeen && !(m_inputBefore && qint32(stamped - *m_inputBefore) <= 0))
            return false;
        if (type == QEvent::ShortcutOverride)
            event->accept();   // taken: no shortcut runs for the key
        return true;
    }
    default:
        // The pointer's coming and going: until the mark.
        return !m_markSeen && event->isInputEvent();
    }
}
