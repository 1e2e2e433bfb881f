#include "platform/ui/SearchBeside.h"
#include "platform/ui/ListNotice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QLabel>
#include <QScrollBar>
#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_waitForRows{false};
std::atomic<int> g_firstRows{0};
std::atomic<int> g_quickWaitMs{0};

int firstRowsAsked()
{
    const int rows = g_firstRows.load();
    return rows > 0 ? rows : SearchBeside::kFirstRows;
}

} // namespace

// The measures of the rows read, each read's as it ends (a long list is
// read twice: its first rows, then the whole).
struct SearchBeside::Measured {
    std::mutex mutex;
    QList<std::shared_ptr<const BoundMeasures>> measures;

    void keep(std::shared_ptr<const BoundMeasures> m)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        measures << std::move(m);
    }
    QList<std::shared_ptr<const BoundMeasures>> all()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return measures;
    }
};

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

void SearchBeside::setFirstRowsForTests(int rows)
{
    g_firstRows.store(rows);
}

void SearchBeside::setQuickWaitForTests(int milliseconds)
{
    g_quickWaitMs.store(milliseconds);
}

void SearchBeside::start(Connection& conn, BesideCall::Read read, Shown shown)
{
    drop();
    hideNotice();
    const bool waitForRows = g_waitForRows.load();
    const quint64 asking = ++m_started;
    auto measured = std::make_shared<Measured>();
    std::shared_ptr<BesideCall> call =
        BesideCall::start(conn, measuring(std::move(read), measured), waitForRows ? 0 : firstRowsAsked());
    const QPointer<SearchBeside> alive(this);
    const bool quick = !call->runsBeside() || call->wait(waitForRows ? -1 : 0) || waitForQuickRows(*call);
    if (!alive)
        return;   // the window went while the rows were awaited
    if (quick) {
        if (m_started != asking)
            return;   // a search started while this one was awaited replaced it
        const OfferedMeasures offered(measured->all());
        shown(call->rows());
        return;
    }
    if (m_started != asking)
        return;
    m_measured = std::move(measured);
    m_call = std::move(call);
    m_shown = std::move(shown);
    showSearching(true);
    const BesideCall* asked = m_call.get();
    m_call->notifyWhenFirstRows(this, [this, asked] { firstArrived(asked); });
    m_call->notifyWhenDone(this, [this, asked] { arrived(asked); });
}

BesideCall::Read SearchBeside::measuring(BesideCall::Read read, std::shared_ptr<Measured> measured) const
{
    // The list's columns are fitted to every row read: measured here, on
    // the worker, rather than when the rows are shown on the window's
    // thread. A read on the window's thread is measured as it is shown.
    return [read = std::move(read), measured = std::move(measured), font = m_list ? m_list->font() : QFont(),
            firstShown = firstRowsAsked()](Connection& conn) {
        Recordset rows = read(conn);
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            measured->keep(BoundMeasures::of(rows, font, firstShown));
        return rows;
    };
}

bool SearchBeside::waitForQuickRows(const BesideCall& call)
{
    // The window's thread is not held: paints, timers, posted calls and the
    // window system's pings are served meanwhile. Keys and clicks wait until
    // the quick rows are shown, so that they act on them, as on rows read at
    // once.
    QEventLoop wait;
    const int quickWaitMs = g_quickWaitMs.load();
    QTimer::singleShot(quickWaitMs > 0 ? quickWaitMs : kQuickWaitMs, &wait, &QEventLoop::quit);
    call.notifyWhenDone(&wait, [&wait] { wait.quit(); });
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    call.stopNotifying(&wait);
    return call.isDone();
}

SearchBeside::Place SearchBeside::place() const
{
    Place at;
    const auto* view = qobject_cast<const QAbstractItemView*>(m_list.data());
    if (!view)
        return at;
    at.row = view->currentIndex().row();
    at.column = view->currentIndex().column();
    at.scroll = view->verticalScrollBar()->value();
    return at;
}

void SearchBeside::goTo(const Place& at)
{
    auto* view = qobject_cast<QAbstractItemView*>(m_list.data());
    if (!view || !view->model())
        return;
    const QModelIndex cell = view->model()->index(at.row, qMax(0, at.column));
    if (cell.isValid())
        view->setCurrentIndex(cell);
    view->verticalScrollBar()->setValue(at.scroll);
}

void SearchBeside::firstArrived(const BesideCall* call)
{
    if (m_call.get() != call || call->isDone())
        return;   // dropped, or the whole list is on its way
    const Recordset first = call->firstRows();
    m_firstShown = first.rows();
    // The window's own routine shows them as a list (they are more than one
    // row); the search goes on.
    const std::shared_ptr<BesideCall> keep = m_call;
    const OfferedMeasures offered(m_measured->all());
    m_showingFirst = true;
    runGuarded([&] { m_shown(first); }, m_style);
    m_showingFirst = false;
    if (m_call != keep)
        return;   // the window started another search meanwhile
    m_firstPlace = place();
    showSearching(true);
}

void SearchBeside::drop()
{
    // The window's routine, showing the first rows, chooses a row as it
    // does for any list: the search goes on.
    if (!m_call || m_showingFirst)
        return;
    m_call->stopNotifying(this);
    m_call.reset();
    m_shown = nullptr;
    m_measured.reset();
    const qsizetype listed = m_firstShown.size();
    m_firstShown.clear();
    showSearching(false);
    // The list keeps the first rows only, and says so until it changes.
    if (listed > 0) {
        m_keptFirst = true;
        showNotice(tr("Only the first %1 rows are listed. Search again to list them all.").arg(listed));
        hideNoticeWhenTheListChanges();
    }
}

void SearchBeside::hideNoticeWhenTheListChanges()
{
    auto* view = qobject_cast<QAbstractItemView*>(m_list.data());
    QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return;
    const auto hide = [this] {
        m_keptFirst = false;
        hideNotice();
    };
    m_listWatch << connect(model, &QAbstractItemModel::modelReset, this, hide)
                << connect(model, &QAbstractItemModel::rowsInserted, this, hide)
                << connect(model, &QAbstractItemModel::rowsRemoved, this, hide)
                << connect(model, &QAbstractItemModel::dataChanged, this,
                           [this, model](const QModelIndex& from, const QModelIndex& to) {
                               // The whole list emptied or filled again, not a cell.
                               if (from.row() == 0 && to.row() == model->rowCount() - 1)
                                   hideNotice();
                           });
}

void SearchBeside::hideNotice()
{
    for (const QMetaObject::Connection& c : std::as_const(m_listWatch))
        disconnect(c);
    m_listWatch.clear();
    if (m_notice)
        m_notice->takeAway();
}

void SearchBeside::arrived(const BesideCall* call)
{
    // A call queued before its search was dropped is not this one's.
    if (m_call.get() != call)
        return;
    const std::shared_ptr<BesideCall> done = std::move(m_call);
    const Shown shown = std::move(m_shown);
    const OfferedMeasures offered(std::exchange(m_measured, nullptr)->all());
    m_call.reset();
    m_shown = nullptr;
    const QList<QVariantList> first = std::move(m_firstShown);
    m_firstShown.clear();
    showSearching(false);
    const Place before = place();
    runGuarded(
        [&] {
            const Recordset rows = done->rows();
            shown(rows);
            // The whole list begins with the rows shown first: the person
            // stays where they went in them.
            if (!first.isEmpty() && before != m_firstPlace && rows.recordCount() >= first.size() &&
                std::equal(first.begin(), first.end(), rows.rows().begin()))
                goTo(before);
        },
        m_style);
}

void SearchBeside::showSearching(bool on)
{
    if (!m_list)
        return;
    QWidget* viewport = m_list->viewport();
    if (on) {
        showNotice(tr("Searching..."));
        if (m_count && !m_counted)
            m_count->clear();
        m_listHadCursor = viewport->testAttribute(Qt::WA_SetCursor);
        if (!m_listHadCursor)
            viewport->setCursor(Qt::BusyCursor);
    } else {
        hideNotice();
        if (!m_listHadCursor && viewport->testAttribute(Qt::WA_SetCursor))
            viewport->unsetCursor();
        m_listHadCursor = false;
    }
}

void SearchBeside::showNotice(const QString& text)
{
    if (!m_list)
        return;
    if (!m_notice)
        m_notice = new ListNotice(m_list, QStringLiteral("lblSearching"));
    // Under the list's rows, with any other notice of the list.
    m_notice->say(text);
}

bool SearchBeside::listsFirstRowsOnly() const
{
    return m_showingFirst || (m_call && !m_firstShown.isEmpty()) || m_keptFirst;
}

void SearchBeside::countIn(QLabel* box)
{
    m_count = box;
}

void SearchBeside::showCount(const Recordset& rows)
{
    if (!m_count)
        return;
    if (m_showingFirst) {
        m_count->clear();
        return;
    }
    // Rows shown whole (or cut at the list's limit): the list is no longer
    // its first rows only.
    m_keptFirst = false;
    m_count->setText(QString::number(rows.recordCount()));
    m_counted = true;
}

void SearchBeside::showListedCount(qint64 listed)
{
    if (!m_count)
        return;
    const bool known = !listsFirstRowsOnly();
    m_count->setText(known ? QString::number(listed) : QString());
    m_counted = m_counted || known;
}

bool SearchBeside::eventFilter(QObject* watched, QEvent* event)
{
    // The window was closed (or hidden by the program): its search goes.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent()) {
        ++m_started;   // a search still awaited in start() goes too
        drop();
    }
    return QObject::eventFilter(watched, event);
}
