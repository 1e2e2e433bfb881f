#include "platform/ui/SearchBeside.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <atomic>

namespace {

std::atomic<bool> g_waitForRows{false};

} // namespace

SearchBeside::SearchBeside(QWidget* window, QAbstractScrollArea* list, FailureStyle style)
    : QObject(window)
    , m_list(list)
    , m_style(std::move(style))
{
    window->installEventFilter(this);
}

SearchBeside::~SearchBeside()
{
    drop();
}

void SearchBeside::setWaitForRowsForTests(bool wait)
{
    g_waitForRows.store(wait);
}

void SearchBeside::start(Connection& conn, BesideCall::Read read, Shown shown)
{
    drop();
    std::shared_ptr<BesideCall> call = BesideCall::start(conn, std::move(read));
    if (!call->runsBeside() || call->wait(g_waitForRows.load() ? -1 : kQuickWaitMs)) {
        shown(call->rows());
        return;
    }
    m_call = std::move(call);
    m_shown = std::move(shown);
    showSearching(true);
    const BesideCall* asked = m_call.get();
    m_call->notifyWhenDone(this, [this, asked] { arrived(asked); });
}

void SearchBeside::drop()
{
    if (!m_call)
        return;
    m_call->stopNotifying(this);
    m_call.reset();
    m_shown = nullptr;
    showSearching(false);
}

void SearchBeside::arrived(const BesideCall* call)
{
    // A call queued before its search was dropped is not this one's.
    if (m_call.get() != call)
        return;
    const std::shared_ptr<BesideCall> done = std::move(m_call);
    const Shown shown = std::move(m_shown);
    m_call.reset();
    m_shown = nullptr;
    showSearching(false);
    runGuarded([&] { shown(done->rows()); }, m_style);
}

void SearchBeside::showSearching(bool on)
{
    if (!m_list)
        return;
    QWidget* viewport = m_list->viewport();
    if (on) {
        if (!m_notice) {
            m_notice = new QLabel(tr("Searching..."), m_list);
            m_notice->setObjectName(QStringLiteral("lblSearching"));
            m_notice->setAutoFillBackground(true);
            m_notice->setFrameShape(QFrame::Box);
            m_notice->setMargin(2);
        }
        m_notice->adjustSize();
        // Over the foot of the list's rows, at its left.
        const QRect rows = viewport->geometry();
        m_notice->move(rows.left() + 2, qMax(rows.top(), rows.bottom() - m_notice->height() - 2));
        m_notice->show();
        m_notice->raise();
        m_listHadCursor = viewport->testAttribute(Qt::WA_SetCursor);
        if (!m_listHadCursor)
            viewport->setCursor(Qt::BusyCursor);
    } else {
        if (m_notice)
            m_notice->hide();
        if (!m_listHadCursor && viewport->testAttribute(Qt::WA_SetCursor))
            viewport->unsetCursor();
        m_listHadCursor = false;
    }
}

bool SearchBeside::eventFilter(QObject* watched, QEvent* event)
{
    // The window was closed (or hidden by the program): its search goes.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent())
        drop();
    return QObject::eventFilter(watched, event);
}
