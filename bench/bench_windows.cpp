// Window opening benchmark: every window a person reaches from the menus, the
// searches and the result lists, opened in turn on the demo database as a
// person opens it (menu command, search, row chosen, button), timed from the
// last action to the window's first frame painted (loaded, shown, activated
// and drawn: what a person sees).
//
//   bench_windows [--runs 3] [--filter TEXT]
//   bench_windows --searches [--patients 1000000 | --db FOLDER [--work-in DIR]] [--runs 10] [--filter TEXT] [--cold]
//                 [--busy N]
//
// --searches drives every search window instead, on a generated database of
// --patients patients or on a copy of --db FOLDER made in a temporary folder
// (under --work-in, else the system's; deleted at the end, the folder given
// is never written), with --busy N processes of its own keeping N cores
// busy beside it until it ends: a text typed and Enter, or
// the option click or company chosen that searches again. For each case it
// prints how long the list took to show the rows found (from the key to the
// list painted with them, or to the "not found" box), the longest time the
// window did not answer (a timer pings it every 20 ms, and a thread of the
// benchmark posts it a call every 20 ms and notes how long each waited,
// until the list is painted and its count has settled), the same through
// the X server (below), what the window did
// once the rows
// reached it (from the list's reset to its paint), and the memory with each
// window open and after it closed. The rows may come at once or later from
// a worker: the list is watched until it holds them. Last, a save right
// after a one-letter search whose count still runs (Additional Charges: a
// patient chosen, a charge line typed, Save). --cold times each case, and
// the save, as the first search of a new process, after the database's
// files were dropped from the system's cache.
//
// The first opening of each window in a process is reported apart from the
// median of the later ones: the first pays for loading the form's code and
// fonts once. The general examination's "Save and Print" is timed too, from
// the click to the viewer's first frame with the printed form.
//
// Pauses as a person sees them: on X (the xcb platform) a thread of the
// benchmark with its own connection to the X server also pings the
// program's visible windows every 20 ms with _NET_WM_PING, which the
// window's thread answers from its event loop; "pause via X" is the longest
// a ping went unanswered (a search: from the key until its list is taken;
// an opening: from the route's start to the window's first frame; "-" where
// no window of the program was up to be pinged before that frame, as for a
// window opened straight from its menu). Off X it shows "-". Under a virtual
// X server:
//
//   QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24" build/bench_windows --searches --patients 100000 [--busy 8]
//
// (xvfb: Debian package "xvfb"). No window manager is needed: the windows
// answer the pings themselves. With one (say openbox, started on the same
// display before the benchmark) the windows sit in its frames and are
// pinged there just the same.
#include "bench/support/AnswerProbe.h"
#include "bench/support/Percentile.h"
#include "bench/support/BenchFailure.h"
#include "bench/support/BusyProcesses.h"
#include "bench/support/FileCache.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/SearchDatabase.h"
#include "bench/support/WindowSystemPing.h"
#include "app/Startup.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/AllWindows.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// The pings through the X server, one connection for the whole run; it
// measures only on the xcb platform.
WindowSystemPing& windowSystemPing()
{
    static WindowSystemPing ping(20);
    return ping;
}

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// When the windows of one name (objectName or class name) are shown and
// finish painting their frames, on one clock. The window's own paint event
// starts a frame and its children paint right after it in the same pass; a
// call queued at that moment runs once the pass (and the frame's flush) is
// over.
class PaintClock : public QObject {
public:
    explicit PaintClock(const QString& name) : m_name(name)
    {
        m_clock.start();
        qApp->installEventFilter(this);
    }
    ~PaintClock() override { qApp->removeEventFilter(this); }

    double now() const { return m_clock.nsecsElapsed() / 1e6; }

    // The end of the first frame painted since the window was last shown,
    // running the events until there is one; -1 when none comes within five
    // seconds.
    double firstFrame()
    {
        const double shown = m_shows.isEmpty() ? 0 : m_shows.last();
        QElapsedTimer wait;
        wait.start();
        for (;;) {
            for (double t : m_frames)
                if (t >= shown)
                    return t;
            if (wait.elapsed() > 5000)
                return -1;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::Paint || e->type() == QEvent::Show) && o->isWidgetType()
            && static_cast<QWidget*>(o)->isWindow()
            && (o->objectName() == m_name || QLatin1String(o->metaObject()->className()) == m_name)) {
            if (e->type() == QEvent::Show)
                m_shows << now();
            else
                QMetaObject::invokeMethod(this, [this] { m_frames << now(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QString m_name;
    QElapsedTimer m_clock;
    QList<double> m_shows, m_frames;
};

// From the click on "Save and Print" of an open general examination to the
// viewer's first frame with the form.
double saveAndPrintMs(QDialog* exam)
{
    auto* button = exam->findChild<QAbstractButton*>(QStringLiteral("cmdPrint"));
    if (!button)
        return -1;
    double ms = -1;
    PaintClock paints(QStringLiteral("frmReportView"));
    ScriptedHost host;   // nested: answers the viewer this click opens
    MsgQueue msgs;
    double clicked = 0;
    host.on(QStringLiteral("frmReportView"), [&](QDialog*) {
        const double frame = paints.firstFrame();
        if (frame >= 0)
            ms = frame - clicked;
    });
    clicked = paints.now();
    QTest::mouseClick(button, Qt::LeftButton);
    if (ms < 0)
        std::fprintf(stderr, "Save and Print showed no viewer: %s %s\n", qPrintable(msgs.texts().join(" / ")),
                     qPrintable(host.opened().join(",")));
    return ms;
}

// One opening of `route`, from its last action to the window's first frame;
// -1 when the window was not reached or never painted. What a person does
// first in the window reached (a search) is left out: it is not part of the
// opening, and the window is handed over at once, so that the frame is timed
// from the moment the route's own clock stopped.
// `pauseViaX`: the longest the program's windows left a ping of the X
// server unanswered on the way, from the route's start to that frame (-1:
// not measured).
double openMs(WindowRoute route, double& pauseViaX)
{
    route.fill = nullptr;
    PaintClock paints(route.window);
    double afterReached = -1;
    bool painted = false;
    WindowSystemPing& ping = windowSystemPing();
    ping.start();
    const RouteResult r = openRoute(route, [&](QDialog*) {
        const double reached = paints.now();
        const double frame = paints.firstFrame();
        ping.stop();
        painted = frame >= 0;
        afterReached = frame - reached;   // below 0 when it painted before it was handed over
    });
    ping.stop();
    pauseViaX = ping.longestMs();
    return r.reached && painted ? r.openMs + afterReached : -1;
}

} // namespace

// ---- --searches: every search window driven as a person drives it -----------

namespace searches {

const char* const kProgram = "bench_windows";
constexpr int kPingMs = 20;
// A search whose rows have not come this long after the key has failed (a
// first search with its files out of the system's cache, on a busy
// machine, can take half a minute).
constexpr int kNoRowsMs = 60000;
// A list that has not changed this long after the search is taken to stay so.
constexpr int kUnchangedMs = 5000;

// A line of /proc/self/status in megabytes ("VmHWM": the peak, "VmRSS": now).
double statusMegabytes(const char* field)
{
    const long kb = statusKb(field);
    return kb < 0 ? -1 : kb / 1024.0;
}

// Drops the files of `folder` from the system's cache, or ends the benchmark.
void dropFolderFromCache(const QString& folder)
{
    const QString failed = dropFromCache(folder);
    if (!failed.isEmpty())
        benchfail::fail(kProgram, QStringLiteral("cannot drop %1 from the cache").arg(failed));
}

template <typename T>
T* child(QDialog* w, const QString& name)
{
    T* found = w->findChild<T*>(name);
    if (!found)
        benchfail::fail(kProgram, QStringLiteral("%1 has no %2").arg(w->objectName(), name));
    return found;
}

// The text of a list's row, its columns joined (empty: a blank row).
QString rowText(const QAbstractItemModel* model, int row)
{
    QString text;
    for (int c = 0; c < model->columnCount(); ++c)
        text += model->index(row, c).data().toString().trimmed();
    return text;
}

// The rows of a list that hold something; a row that only says the window
// is searching is none.
// Whether the list shows a search's rows (not a blank or "Searching" row).
bool hasRows(const QAbstractItemModel* model)
{
    if (model->rowCount() == 0)
        return false;
    const QString text = rowText(model, 0);
    return !text.isEmpty() && !text.startsWith(QLatin1String("Searching"), Qt::CaseInsensitive);
}

// The rows of a list that hold something: its rows but the blank ones at
// its end and a first row that only says it is searching. Read from the
// list's ends only, so that the benchmark's own look at a long list does
// not count as a pause of the window.
int filledRows(const QAbstractItemModel* model)
{
    int rows = model->rowCount();
    while (rows > 0 && rowText(model, rows - 1).isEmpty())
        --rows;
    if (rows > 0 && rowText(model, 0).startsWith(QLatin1String("Searching"), Qt::CaseInsensitive))
        --rows;
    return rows;
}

// The notice under a list that was cut ("" when the whole list is shown).
QString cutNotice(QAbstractItemView* grid)
{
    for (QLabel* label : grid->findChildren<QLabel*>())
        if (label->isVisible() && label->text().contains(QLatin1String("listed")))
            return label->text();
    return QString();
}

bool stillCounting(QAbstractItemView* grid)
{
    return cutNotice(grid).startsWith(QLatin1String("Still counting"));
}

// Whether the list still says it is searching: it shows the first rows of
// a long list, or the earlier rows, until the whole list comes.
bool stillSearching(QAbstractItemView* grid)
{
    const auto* notice = grid->findChild<QLabel*>(QStringLiteral("lblSearching"));
    return notice && notice->isVisible() && notice->text() == QLatin1String("Searching...");
}

// What the search found: the count of a cut list's notice, or the rows
// listed; -1 when it could not be counted.
qint64 foundRows(QAbstractItemView* grid, qint64 listed)
{
    const QString notice = cutNotice(grid);
    if (notice.isEmpty())
        return listed;
    static const QRegularExpression count(QStringLiteral("^([\\d,]+) found"));
    const QRegularExpressionMatch m = count.match(notice);
    return m.hasMatch() ? m.captured(1).remove(QLatin1Char(',')).toLongLong() : -1;
}

// One search in a window: what the person does first (untimed: the text
// typed, the options set) and the key or click that searches (timed).
struct Case {
    QString key;
    std::function<void(QDialog*)> prepare, press;
};

struct SearchWindow {
    QString name;     // as the table names it
    MenuId menu;
    QString window;   // objectName of the window the menu opens
    QString grid;     // the list that shows the rows
    QList<Case> cases;
};

struct Run {
    double firstRows = -1;   // ms from the key to the list painted with its (first) rows (or the "not found" box)
    double wholeList = -1;   // ms from the key to the list painted with all its rows
    double pause = 0;        // the longest time the window did not answer, ms
    double pauseViaX = -1;   // the longest a ping of the X server went unanswered, ms (-1: not measured)
    double afterCall = -1;   // ms from the list's reset (the rows reaching the window) to the list painted
    qint64 found = 0, listed = 0;
    QString box;             // the "No ... Found." box shown, if any
    bool unchanged = false;  // the list stayed as it was (nothing found, nothing said)
};

// Watches one search of a window: the pings of a short timer on the
// window's thread, the resets of the list's model and the paints of its
// viewport, on one clock.
class SearchWatch : public QObject {
public:
    explicit SearchWatch(QAbstractItemView* grid) : m_grid(grid)
    {
        m_clock.start();
        m_ping.setTimerType(Qt::PreciseTimer);
        m_ping.setInterval(kPingMs);
        QObject::connect(&m_ping, &QTimer::timeout, this, [this] { ping(); });
        QAbstractItemModel* model = grid->model();
        const auto changed = [this] {
            m_lastChange = now();
            // The first rows of a long list, shown before the whole list.
            if (m_firstFilled < 0 && hasRows(m_grid->model()))
                m_firstFilled = m_lastChange;
        };
        // The rows reaching the list: its first change since the window last
        // answered (a bind runs in one go, without the event loop turning).
        const auto changing = [this] {
            if (m_bindStart <= m_lastPing)
                m_bindStart = now();
        };
        QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, this, changing);
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
        QObject::connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
        QObject::connect(model, &QAbstractItemModel::modelReset, this, changed);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        grid->viewport()->installEventFilter(this);
        m_previousBox = setMsgBoxHandler([this](const MsgBoxCall& call) -> MsgResult {
            static const QRegularExpression notFound(QStringLiteral("^No .* Found\\.$"));
            // A short last name is questioned before the search: the person
            // says it is spelled right.
            if (call.text.contains(QLatin1String("may not be spelled correctly")))
                return MsgResult::Yes;
            if (m_answers.contains(call.text)) {
                m_boxTimes[call.text] = now();
                return m_answers.value(call.text);
            }
            if (!notFound.match(call.text).hasMatch())
                benchfail::fail(kProgram, QStringLiteral("the program showed a message box: ") + call.text);
            m_box = call.text;
            m_boxAt = now();
            return MsgResult::OK;
        });
    }
    ~SearchWatch() override { setMsgBoxHandler(m_previousBox); }

    double now() const { return m_clock.nsecsElapsed() / 1e6; }

    // A box the window is expected to show, answered so; when it was shown (-1: not).
    void answer(const QString& text, MsgResult result) { m_answers[text] = result; }
    double boxTime(const QString& text) const { return m_boxTimes.value(text, -1); }
    bool countRunning() const { return stillCounting(m_grid); }

    // Presses and runs the events until the list shows the search's rows,
    // painted, with its count settled (or the "not found" box came). Given
    // the rows an earlier run of the same search listed, the list is taken
    // only once it holds as many (a list emptied while a worker searches is
    // not the search's rows).
    Run search(const std::function<void()>& press, const QString& what, bool waitForCount = true, int expectListed = -1)
    {
        m_paints.clear();
        m_box.clear();
        m_lastChange = m_bindStart = m_firstFilled = -1;
        // Pinging through the X server before the clock starts: it waits for its first pings.
        windowSystemPing().start();
        const double start = now();
        m_lastPing = start;
        m_longest = 0;
        m_ping.start();
        m_probe.start();
        press();
        Run run;
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, kPingMs);
            const double t = now();
            if (t - start > kNoRowsMs)
                benchfail::fail(kProgram, QStringLiteral("%1: no rows within %2 s%3")
                                              .arg(what)
                                              .arg(kNoRowsMs / 1000)
                                              .arg(expectListed > 0 ? QStringLiteral(" (%1 expected)").arg(expectListed) : QString()));
            if (!m_box.isEmpty()) {
                run.box = m_box;
                run.firstRows = run.wholeList = m_boxAt - start;
                break;
            }
            // A search that finds nothing may leave the list as it was,
            // without a word: taken once the window has been idle long enough.
            if (m_lastChange < start && t - start > kUnchangedMs && t - m_lastPing < 2 * kPingMs) {
                run.unchanged = true;
                break;
            }
            if (m_lastChange < start || stillSearching(m_grid) || (waitForCount && stillCounting(m_grid)))
                continue;
            const double painted = paintAfter(m_lastChange);
            if (painted < 0 || t - m_lastChange < 100)
                continue;
            const int rows = filledRows(m_grid->model());
            if (expectListed > 0 && rows != expectListed)
                continue;
            // An empty list is taken once nothing has changed for a while.
            if (rows == 0 && t - m_lastChange < 1500)
                continue;
            run.wholeList = painted - start;
            const double firstPainted = m_firstFilled >= start ? paintAfter(m_firstFilled) : -1;
            run.firstRows = firstPainted >= 0 ? firstPainted - start : run.wholeList;
            if (m_bindStart >= start && m_bindStart <= m_lastChange)
                run.afterCall = painted - m_bindStart;
            run.listed = rows;
            break;
        }
        ping();
        m_ping.stop();
        m_probe.stop();
        windowSystemPing().stop();
        run.pauseViaX = windowSystemPing().longestMs();
        // The longer of the two: the timer's gaps, and the waits of the
        // calls posted from the probe's thread (which see a held thread
        // whether or not its event loop turns).
        run.pause = std::max({0.0, m_longest - kPingMs, m_probe.longestMs()});
        if (run.box.isEmpty() && !run.unchanged)
            run.found = foundRows(m_grid, run.listed);
        return run;
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Queued at the paint's start, it runs once the paint pass is over.
        if (e->type() == QEvent::Paint && o == m_grid->viewport())
            QMetaObject::invokeMethod(this, [this] { m_paints << now(); }, Qt::QueuedConnection);
        return false;
    }

private:
    void ping()
    {
        const double t = now();
        m_longest = std::max(m_longest, t - m_lastPing);
        m_lastPing = t;
    }
    double paintAfter(double t) const
    {
        for (double p : m_paints)
            if (p > t)
                return p;
        return -1;
    }

    QAbstractItemView* m_grid;
    QElapsedTimer m_clock;
    QTimer m_ping;
    AnswerProbe m_probe{kPingMs};
    double m_lastPing = 0, m_longest = 0, m_lastChange = -1, m_bindStart = -1, m_boxAt = 0, m_firstFilled = -1;
    QList<double> m_paints;
    QString m_box;
    QMap<QString, MsgResult> m_answers;
    QMap<QString, double> m_boxTimes;
    MsgBoxHandler m_previousBox;
};



// ---- What a person does in the windows ---------------------------------------

void typeInto(QDialog* w, const QString& box, const QString& text)
{
    auto* edit = child<QLineEdit>(w, box);
    edit->setFocus(Qt::MouseFocusReason);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// An option or check box set as a person sets it, by a click when it is not
// already as wanted.
void setOption(QDialog* w, const QString& name, bool on)
{
    auto* option = child<QAbstractButton>(w, name);
    if (option->isChecked() != on)
        QTest::mouseClick(option, Qt::LeftButton);
}

// The text typed and the search key pressed in its box: Enter, or the key
// the window names for its search (Alt+S where Enter moves to the next box).
Case typed(const QString& key, const QString& box, const QString& text, const std::function<void(QDialog*)>& options = {},
           const QKeyCombination& search = Qt::Key_Return)
{
    return Case{key,
                [=](QDialog* w) {
                    if (options)
                        options(w);
                    typeInto(w, box, text);
                },
                [box, search](QDialog* w) {
                    auto* edit = child<QLineEdit>(w, box);
                    QTest::keyClick(edit, search.key(), search.keyboardModifiers());
                }};
}

// The text typed, then a click on an option that searches again.
Case optionClick(const QString& key, const QString& box, const QString& text, const QString& option)
{
    return Case{key, [=](QDialog* w) { typeInto(w, box, text); },
                [option](QDialog* w) { QTest::mouseClick(child<QAbstractButton>(w, option), Qt::LeftButton); }};
}

// The company list of the search panel opened (its link), and a company of
// it double-clicked.
Case companyList(const QString& account)
{
    const auto rowOf = [account](QDialog* w) {
        auto* list = child<QAbstractItemView>(w, QStringLiteral("grdCompany"));
        for (int r = 0; r < list->model()->rowCount(); ++r)
            for (int c = 0; c < list->model()->columnCount(); ++c)
                if (list->model()->index(r, c).data().toString().trimmed() == account)
                    return list->model()->index(r, 1);
        benchfail::fail(kProgram, QStringLiteral("the company list has no account %1").arg(account));
    };
    return Case{QStringLiteral("company ") + account,
                [rowOf](QDialog* w) {
                    if (auto* link = child<QWidget>(w, QStringLiteral("lblGo")); link->isVisible())
                        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(link->contentsRect().left() + 12, link->height() / 2));
                    auto* list = child<QAbstractItemView>(w, QStringLiteral("grdCompany"));
                    list->scrollTo(rowOf(w));
                },
                [rowOf](QDialog* w) {
                    auto* list = child<QAbstractItemView>(w, QStringLiteral("grdCompany"));
                    const QPoint at = list->visualRect(rowOf(w)).center();
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                }};
}

// A save right after a search whose count still runs, through the window:
// Additional Charges lists the patients of "S" (the first 10,000, the rest
// counted apart), the first listed patient with a requesting doctor is
// chosen, one charge line typed (centre, item picked from its list, the
// item's rate) and saved at once. Timed from the click on Save to the save's
// end, the charge slip shown (its report run included), with the longest
// pause meanwhile. `cold`: the database's files are dropped from the
// system's cache before the search.
struct SaveRun {
    bool countRunning = false;
    double saved = -1, pause = 0, pauseViaX = -1;
};

SaveRun saveAfterSearch(const QString& folder, bool cold)
{
    const QString asked = QStringLiteral("Saving charges. Are you sure?");
    SaveRun run;
    ScriptedHost host;
    bool reached = false;
    double slipShown = -1;
    std::unique_ptr<SearchWatch> watch;
    host.on(QStringLiteral("frmCodeSearchList"), [](QDialog* list) {
        auto* filter = child<QLineEdit>(list, QStringLiteral("txtSearch"));
        filter->selectAll();
        QTest::keyClicks(filter, QStringLiteral("LB001"));
        QTest::keyClick(filter, Qt::Key_Return);
    });
    host.on(QStringLiteral("frmReportView"), [&](QDialog*) {
        if (watch)
            slipShown = watch->now();
    });
    host.on(QStringLiteral("frmPostCharge"), [&](QDialog* w) {
        if (reached)
            return;
        reached = true;
        QApplication::setActiveWindow(w);
        typeInto(w, QStringLiteral("txtPatname"), QStringLiteral("S"));
        if (cold)
            dropFolderFromCache(folder);
        auto* grid = child<QAbstractItemView>(w, QStringLiteral("grdPatient"));
        watch = std::make_unique<SearchWatch>(grid);
        watch->answer(asked, MsgResult::Yes);
        watch->search([&] { QTest::keyClick(child<QLineEdit>(w, QStringLiteral("txtPatname")), Qt::Key_Return); },
                      QStringLiteral("the search before the save"), false);
        // The first patient listed whose request names a doctor (Save waits for one).
        auto* doctor = child<QLineEdit>(w, QStringLiteral("txtDoctorCode"));
        const QAbstractItemModel* model = grid->model();
        for (int r = 0; r < std::min(model->rowCount(), 50) && doctor->text().trimmed().isEmpty(); ++r) {
            grid->scrollTo(model->index(r, 1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model->index(r, 1)).center());
        }
        if (doctor->text().trimmed().isEmpty())
            benchfail::fail(kProgram, QStringLiteral("Additional Charges listed no patient with a requesting doctor"));
        // One line: centre, item, its rate.
        auto* centre = child<QComboBox>(w, QStringLiteral("cboCharge"))->lineEdit();
        centre->selectAll();
        QTest::keyClicks(centre, QStringLiteral("LB"));
        QTest::keyClick(centre, Qt::Key_Return);
        QTest::keyClick(child<QLineEdit>(w, QStringLiteral("txtEntry")), Qt::Key_Return);
        QTest::keyClick(child<QLineEdit>(w, QStringLiteral("txtAmount")), Qt::Key_Return);
        run.countRunning = watch->countRunning();
        AnswerProbe probe(kPingMs);
        probe.start();
        windowSystemPing().start();
        QTimer ping;
        double last = watch->now(), longest = 0;
        const auto tick = [&] {
            const double t = watch->now();
            longest = std::max(longest, t - last);
            last = t;
        };
        QObject::connect(&ping, &QTimer::timeout, tick);
        ping.setTimerType(Qt::PreciseTimer);
        ping.start(kPingMs);
        const double clicked = watch->now();
        QTest::mouseClick(child<QAbstractButton>(w, QStringLiteral("cmdSave")), Qt::LeftButton);
        tick();
        if (watch->boxTime(asked) < 0 || slipShown < 0)
            benchfail::fail(kProgram, QStringLiteral("the charge after the search was not saved"));
        probe.stop();
        windowSystemPing().stop();
        run.saved = slipShown - clicked;
        run.pause = std::max({0.0, longest - kPingMs, probe.longestMs()});
        run.pauseViaX = windowSystemPing().longestMs();
    });
    MenuCommands::run(MenuId::PostCharge);
    if (!reached)
        benchfail::fail(kProgram, QStringLiteral("window Additional Charges not reached"));
    return run;
}

QList<SearchWindow> searchWindows()
{
    const QString letter = QStringLiteral("S"), surname = searchdb::kCommonSurname, company = searchdb::kPyrond;
    const QString last = QStringLiteral("txtLastName");
    const auto byName = [&](const QString& box) {
        return QList<Case>{typed(letter, box, letter), typed(surname, box, surname)};
    };
    const auto patients = [](bool inPatient, bool receivable) {
        return [=](QDialog* w) {
            setOption(w, inPatient ? QStringLiteral("optInPatient") : QStringLiteral("optOutPatient"), true);
            setOption(w, QStringLiteral("chkReceivable"), receivable);
        };
    };
    QList<SearchWindow> windows;
    windows << SearchWindow{"Post Package", MenuId::PERegister, "frmSearcher", "grdPatient",
                            {typed(letter, last, letter, patients(false, false)), typed(surname, last, surname, patients(false, false)),
                             typed(letter + " in-patient", last, letter, patients(true, false)),
                             typed(letter + " receivables", last, letter, patients(false, true)), companyList(company)}}
            << SearchWindow{"Out-patient Request", MenuId::OPRequest, "frmSearcher", "grdPatient",
                            byName(last) << companyList(company)}
            << SearchWindow{"Out-patient Consultation", MenuId::OPConsult, "frmSearcher", "grdPatient", byName(last)}
            << SearchWindow{"P.E. Result Entry", MenuId::AnnualPE, "frmSearcher", "grdPatient", byName(last) << companyList(company)}
            << SearchWindow{"Taiwan Entry", MenuId::Taiwan, "frmSearcher", "grdPatient", byName(last)};
    const QString search = QStringLiteral("txtSearch");
    const auto perPackage = [](QDialog* w) { setOption(w, QStringLiteral("optPerPack"), true); };
    windows << SearchWindow{"Request Cancellation", MenuId::Cancellation, "frmRequestCancellation", "grdDetails",
                            {typed(letter + " per package", search, letter, perPackage),
                             optionClick(letter + " per exam", search, letter, QStringLiteral("optPerExam")),
                             typed(surname + " per package", search, surname, perPackage),
                             optionClick(surname + " per exam", search, surname, QStringLiteral("optPerExam"))}};
    const QString charges = QStringLiteral("txtPatname");
    const auto receivable = [](bool on) { return [on](QDialog* w) { setOption(w, QStringLiteral("chkReceivable"), on); }; };
    windows << SearchWindow{"Additional Charges", MenuId::PostCharge, "frmPostCharge", "grdPatient",
                            {typed(letter, charges, letter, receivable(false)), typed(surname, charges, surname, receivable(false)),
                             typed(letter + " receivables", charges, letter, receivable(true))}}
            << SearchWindow{"Out Patient Index", MenuId::OutPatientRegister, "frmOutPatientIndex", "grdPatient",
                            {typed(letter, "txtName(0)", letter, {}, Qt::ALT | Qt::Key_S),
                             typed(surname, "txtName(0)", surname, {}, Qt::ALT | Qt::Key_S)}}
            << SearchWindow{"Inquiry/Update", MenuId::Update, "frmSearchResult", "grdPatient", byName(last) << companyList(company)}
            << SearchWindow{"Taiwan Inquiry", MenuId::TaiwanResult, "frmSearchResult", "grdPatient", byName(last)};
    struct Client {
        const char* name;
        MenuId entry, result;
    };
    const Client clients[] = {{"Dastrel", MenuId::Dastrel, MenuId::DastrelResult}, {"QTRNV", MenuId::KVN, MenuId::KVNResult},
                              {"Lisoma", MenuId::Lisoma, MenuId::LisomaResult}, {"Pyrond", MenuId::Pyrond, MenuId::PyrondResult},
                              {"Other Country", MenuId::OtherCountry, MenuId::OtherResult}};
    for (const Client& c : clients)
        windows << SearchWindow{QString::fromLatin1(c.name) + " Result Inquiry", c.result, "frmSearchCompanyResult", "grdPatient",
                                byName(last)};
    for (const Client& c : clients)
        windows << SearchWindow{QString::fromLatin1(c.name) + " Result Entry", c.entry, "frmSearchCompany", "grdPatient", byName(last)};
    return windows;
}

// ---- The database and the person logged in ------------------------------------

// The program's state on the database of `folder`, one of its employees
// logged in (a supervisor of the clinic added where the database has none),
// the hospital values of its site row and the code search on its connection.
class Session {
public:
    explicit Session(const QString& folder)
    {
        qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", QDir(m_home.path()).filePath(QStringLiteral("data")).toUtf8());
        m_conn = std::make_shared<SqliteConnection>(folder);
        hisdb::ensureSchema(*m_conn);
        Globals::reset();
        UserComponentSettings settings;
        settings.folder = folder;
        m_user = std::make_unique<CurrentUser>();
        m_user->attach(m_conn, settings);
        Globals::objCurrentUser = m_user.get();
        m_user->loginAs(QString::fromLatin1(kEmployee));
        if (m_user->EmployeeName().isEmpty())
            benchfail::fail(kProgram, QStringLiteral("the database has no employee %1").arg(QLatin1String(kEmployee)));
        m_codeSearch = startProgramState(*m_conn);
    }
    ~Session()
    {
        Globals::objCodeSearch = nullptr;
        Globals::reset();
    }

    // The employee and the site row the session needs, added to a database
    // that lacks them.
    static void prepare(SqliteConnection& conn)
    {
        if (conn.execute(QStringLiteral("SELECT 1 FROM Password..tbpasswordmain WHERE EmployeeID = ?"), {kEmployee}).isEmpty()) {
            conn.execute(QStringLiteral("INSERT INTO Password..tbPasswordMaster (EmployeeID, LastName, FirstName, MiddleName) "
                                        "VALUES (?, 'BENCH', 'CLINIC', '')"), {kEmployee});
            conn.execute(QStringLiteral("INSERT INTO Password..tbpasswordmain (EmployeeID, LastName, DepartmentID, Right_Code1, "
                                        "Right_Code2, Password) VALUES (?, 'BENCH', '53', 'A', 'S', '')"), {kEmployee});
        }
        if (conn.execute(QStringLiteral("SELECT 1 FROM Patient_Data..tbHospitalInfo")).isEmpty())
            conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbHospitalInfo (Company, Address1, MTSServerName, ClientName) "
                                        "VALUES ('VELMORA GENERAL HOSPITAL', '1 HOSPITAL ROAD', 'MTS', 'VELMORA')"));
    }

    SqliteConnection& conn() { return *m_conn; }

    static constexpr const char* kEmployee = "BENCHSUP";

private:
    QTemporaryDir m_home;
    std::shared_ptr<SqliteConnection> m_conn;
    std::unique_ptr<CurrentUser> m_user;
    std::unique_ptr<CodeSearch> m_codeSearch;
};

// ---- The runs -------------------------------------------------------------------

QString caseTitle(const SearchWindow& w, const Case& c)
{
    return w.name + QStringLiteral(" | ") + c.key;
}

// Opens `w` from its menu and calls `atWindow` while it is open; a window
// that never opens ends the benchmark.
void inWindow(const SearchWindow& w, const std::function<void(QDialog*)>& atWindow)
{
    ScriptedHost host;
    bool reached = false;
    host.on(w.window, [&](QDialog* shown) {
        if (reached)
            return;
        reached = true;
        // The window a person works in is the active one: its keys, Alt ones
        // included, go to it.
        QApplication::setActiveWindow(shown);
        atWindow(shown);
    });
    MenuCommands::run(w.menu);
    if (!reached)
        benchfail::fail(kProgram, QStringLiteral("window %1 not reached").arg(w.name));
}

// What the window does after the person's typing (its paints and layout)
// done before the key, as a person's pause before the key lets it be.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString ms(double v)
{
    return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 0);
}

// Every case of every window (those matching `filter`): a first search, then
// `runs` more for the p95; the memory after each window and after it closed.
// Returns the rows each case listed (by "window | key"), for the runs that
// follow.
QMap<QString, int> runWarm(int runs, const QString& filter)
{
    QMap<QString, int> listed;
    for (const SearchWindow& w : searchWindows()) {
        QList<const Case*> cases;
        for (const Case& c : w.cases)
            if (filter.isEmpty() || caseTitle(w, c).contains(filter, Qt::CaseInsensitive))
                cases << &c;
        if (cases.isEmpty())
            continue;
        inWindow(w, [&](QDialog* shown) {
            auto* grid = child<QAbstractItemView>(shown, w.grid);
            for (const Case* c : cases) {
                QList<double> first, whole, afterCall;
                double longest = 0, longestViaX = -1;
                Run firstRun;
                for (int i = 0; i <= runs; ++i) {
                    c->prepare(shown);
                    settle();
                    SearchWatch watch(grid);
                    const Run r = watch.search([&] { c->press(shown); }, caseTitle(w, *c), true, i == 0 ? -1 : int(firstRun.listed));
                    longest = std::max(longest, r.pause);
                    longestViaX = std::max(longestViaX, r.pauseViaX);
                    if (i == 0) {
                        firstRun = r;
                        listed[caseTitle(w, *c)] = int(r.listed);
                        continue;
                    }
                    if (r.firstRows >= 0)
                        first << r.firstRows;
                    if (r.wholeList >= 0)
                        whole << r.wholeList;
                    if (r.afterCall >= 0)
                        afterCall << r.afterCall;
                }
                const QString found = !firstRun.box.isEmpty() ? QStringLiteral("0") : firstRun.found < 0 ? QStringLiteral("?")
                                                                                                         : QString::number(firstRun.found);
                std::printf("window %s | %s | found %s | listed %lld | first rows p95 %s ms | longest pause %s ms"
                            " | pause via X %s ms | first search %s ms, pause %s ms, via X %s ms | after call p95 %s ms"
                            " | whole list p50 %s, p95 %s ms | load %.1f%s\n",
                            qPrintable(w.name), qPrintable(c->key), qPrintable(found), firstRun.listed,
                            qPrintable(ms(percentile(first, 0.95, -1))), qPrintable(ms(longest)), qPrintable(ms(longestViaX)),
                            qPrintable(ms(firstRun.firstRows)), qPrintable(ms(firstRun.pause)), qPrintable(ms(firstRun.pauseViaX)),
                            qPrintable(ms(percentile(afterCall, 0.95, -1))), qPrintable(ms(percentile(whole, 0.5, -1))),
                            qPrintable(ms(percentile(whole, 0.95, -1))), busy::loadAverage(),
                            firstRun.unchanged ? " | list unchanged: nothing found"
                            : firstRun.box.isEmpty() ? "" : qPrintable(QStringLiteral(" | box \"%1\"").arg(firstRun.box)));
                std::fflush(stdout);
            }
            std::printf("memory with %s open: peak %.0f MB, now %.0f MB\n", qPrintable(w.name), statusMegabytes("VmHWM"),
                        statusMegabytes("VmRSS"));
        });
        QCoreApplication::processEvents();
        std::printf("memory after %s closed: %.0f MB\n", qPrintable(w.name), statusMegabytes("VmRSS"));
        std::fflush(stdout);
    }
    return listed;
}

const QString kSaveTitle = QStringLiteral("Save after a search | Additional Charges");

// The save right after a search, `runs` times, each in a new opening of the
// window (a save closes it).
void runSaves(int runs, const QString& folder, bool cold)
{
    QList<double> saved;
    double pause = 0, pauseViaX = -1;
    int running = 0;
    for (int i = 0; i < runs; ++i) {
        const SaveRun r = saveAfterSearch(folder, cold);
        saved << r.saved;
        pause = std::max(pause, r.pause);
        pauseViaX = std::max(pauseViaX, r.pauseViaX);
        running += r.countRunning;
    }
    std::printf("%s | S, a patient, one charge line, Save | count still running at the click in %d of %d | saved p95 %s ms"
                " | longest pause %s ms | pause via X %s ms\n",
                cold ? "cold save after a search" : "save after a search", running, int(runs), qPrintable(ms(percentile(saved, 0.95, -1))),
                qPrintable(ms(pause)), qPrintable(ms(pauseViaX)));
    std::fflush(stdout);
}

// The first search of this process, after the database's files were dropped
// from the system's cache: the case named "window | key".
void runCold(const QString& folder, const QString& title, int expectListed)
{
    if (title == kSaveTitle) {
        runSaves(1, folder, true);
        return;
    }
    for (const SearchWindow& w : searchWindows())
        for (const Case& c : w.cases) {
            if (caseTitle(w, c) != title)
                continue;
            inWindow(w, [&](QDialog* shown) {
                auto* grid = child<QAbstractItemView>(shown, w.grid);
                c.prepare(shown);
                settle();
                dropFolderFromCache(folder);
                SearchWatch watch(grid);
                const Run r = watch.search([&] { c.press(shown); }, title, true, expectListed);
                std::printf("cold %s | %s | found %s | listed %lld | first rows %s ms | longest pause %s ms | pause via X %s ms"
                            " | whole list %s ms | peak %.0f MB\n",
                            qPrintable(w.name), qPrintable(c.key), qPrintable(QString::number(r.box.isEmpty() ? r.found : 0)),
                            r.listed, qPrintable(ms(r.firstRows)), qPrintable(ms(r.pause)), qPrintable(ms(r.pauseViaX)),
                            qPrintable(ms(r.wholeList)),
                            statusMegabytes("VmHWM"));
                std::fflush(stdout);
            });
            return;
        }
    benchfail::fail(kProgram, QStringLiteral("no search case %1").arg(title));
}

// Each case (those matching `filter`) as the first search of a new process.
// `listed`: the rows each case listed warm, which its cold search waits for.
void runColdChildren(const QString& folder, const QString& filter, const QMap<QString, int>& listed)
{
    QStringList titles;
    for (const SearchWindow& w : searchWindows())
        for (const Case& c : w.cases)
            titles << caseTitle(w, c);
    titles << kSaveTitle;
    for (const QString& title : titles) {
        if (!filter.isEmpty() && !title.contains(filter, Qt::CaseInsensitive))
            continue;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--searches", "--work", folder, "--cold-case", title, "--expect",
                                                              QString::number(listed.value(title, -1))});
        if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            benchfail::fail(kProgram, QStringLiteral("the cold search of %1 failed").arg(title));
    }
}

// The database the searches run on: generated into `temp`, or a copy of
// the given folder made beside it (the given folder is never written).
QString workingFolder(const QCommandLineParser& cli, std::unique_ptr<QTemporaryDir>& temp)
{
    const QString given = cli.value(QStringLiteral("db"));
    if (given.isEmpty()) {
        temp = std::make_unique<QTemporaryDir>();
        benchfail::cleanUp() = [folder = temp->path()] { QDir(folder).removeRecursively(); };
        const QString folder = temp->filePath(QStringLiteral("db"));
        SqliteConnection conn(folder);
        hisdb::ensureSchema(conn);
        const int patients = cli.value(QStringLiteral("patients")).toInt();
        std::fprintf(stderr, "generating %d patients into %s\n", patients, qPrintable(folder));
        searchdb::generate(conn, patients);
        return folder;
    }
    benchfail::requireDatabase(kProgram, given);
    // The copy goes into a folder of its own under the system's temporary
    // folder (TMPDIR), or under --work-in where one is given.
    const QString within = cli.value(QStringLiteral("work-in"));
    temp = within.isEmpty() ? std::make_unique<QTemporaryDir>()
                            : std::make_unique<QTemporaryDir>(QDir(within).filePath(QStringLiteral("bench_windows-XXXXXX")));
    if (!temp->isValid())
        benchfail::fail(kProgram, QStringLiteral("cannot make a folder for the copy of %1").arg(given));
    // A benchmark that fails still removes its copy.
    benchfail::cleanUp() = [folder = temp->path()] { QDir(folder).removeRecursively(); };
    std::fprintf(stderr, "copying %s into %s\n", qPrintable(given), qPrintable(temp->path()));
    for (const QFileInfo& file : QDir(given).entryInfoList(QDir::Files))
        if (!QFile::copy(file.absoluteFilePath(), temp->filePath(file.fileName())))
            benchfail::fail(kProgram, QStringLiteral("cannot copy %1").arg(file.absoluteFilePath()));
    return temp->path();
}

// The busy processes of --busy, beside the whole run: they end with it, on a
// failure (benchfail::fail) and on an interrupt (Ctrl-C, a kill), which also
// removes the copy of the database.
int g_interrupted[2] = {-1, -1};

void interrupted(int)
{
    busy::endAllBusy();
    const char byte = 1;
    if (g_interrupted[1] >= 0 && write(g_interrupted[1], &byte, 1) < 0) {
    }
}

class BusyBeside {
public:
    explicit BusyBeside(int count)
    {
        if (pipe(g_interrupted) == 0) {
            m_notifier = std::make_unique<QSocketNotifier>(g_interrupted[0], QSocketNotifier::Read);
            QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [] {
                benchfail::fail(kProgram, QStringLiteral("interrupted"));
            });
            struct sigaction on = {};
            on.sa_handler = interrupted;
            sigemptyset(&on.sa_mask);
            sigaction(SIGINT, &on, nullptr);
            sigaction(SIGTERM, &on, nullptr);
            sigaction(SIGHUP, &on, nullptr);
        }
        std::function<void()> before = std::exchange(benchfail::cleanUp(), nullptr);
        benchfail::cleanUp() = [before] {
            busy::endAllBusy();
            if (before)
                before();
        };
        if (count > 0 && busy::startBusy(count) != count)
            benchfail::fail(kProgram, QStringLiteral("cannot start %1 busy processes").arg(count));
    }
    ~BusyBeside() { busy::endAllBusy(); }

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

int run(const QCommandLineParser& cli)
{
    hisdb::registerProcedures();
    registerProgram();
    if (cli.isSet(QStringLiteral("cold-case"))) {
        const QString folder = cli.value(QStringLiteral("work"));
        Session session(folder);
        runCold(folder, cli.value(QStringLiteral("cold-case")),
                cli.isSet(QStringLiteral("expect")) ? cli.value(QStringLiteral("expect")).toInt() : -1);
        return 0;
    }
    std::unique_ptr<QTemporaryDir> temp;
    const QString folder = workingFolder(cli, temp);
    {
        SqliteConnection conn(folder);
        hisdb::ensureSchema(conn);
        Session::prepare(conn);
        std::printf("database: %lld patients\n",
                    conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster")).value(0).toLongLong());
    }
    const QString filter = cli.value(QStringLiteral("filter"));
    const int busyCount = std::max(0, cli.value(QStringLiteral("busy")).toInt());
    const BusyBeside busyBeside(busyCount);
    QStringList pids;
    for (int i = 0; i < busy::busyCount(); ++i)
        pids << QString::number(busy::busyPids()[i]);
    std::printf("busy processes beside the run: %d (%s); load average %.1f\n", busyCount, qPrintable(pids.join(QLatin1Char(' '))),
                busy::loadAverage());
    std::fflush(stdout);
    Session session(folder);
    const int runs = cli.isSet(QStringLiteral("runs")) ? std::max(1, cli.value(QStringLiteral("runs")).toInt()) : 10;
    // Warm first: the rows each case lists are what its cold search waits for.
    const QMap<QString, int> listed = runWarm(runs, filter);
    if (cli.isSet(QStringLiteral("cold")))
        runColdChildren(folder, filter, listed);
    if (filter.isEmpty() || kSaveTitle.contains(filter, Qt::CaseInsensitive))
        runSaves(runs + 1, folder, false);
    // What the program keeps once a person has closed every window and
    // left it alone for two seconds.
    QTest::qWait(2000);
    std::printf("memory at the end, every window closed, 2 s later: %.0f MB\n", statusMegabytes("VmRSS"));
    std::printf("load average at the end: %.1f\n", busy::loadAverage());
    return 0;
}

} // namespace searches

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOpt("runs", "Openings of each window after the first (3); with --searches, searches of each case after "
                                       "the first (10).", "n");
    QCommandLineOption filterOpt("filter", "Only routes (with --searches: \"window | key\" cases) whose label contains this text.",
                                 "text");
    parser.addOption(runsOpt);
    parser.addOption(filterOpt);
    parser.addOption({"searches", "Drive every search window instead."});
    parser.addOption({"patients", "With --searches: patients to generate.", "n", "1000000"});
    parser.addOption({"db", "With --searches: search a copy of this database folder (no generation).", "folder"});
    parser.addOption({"cold", "With --searches: time each case as the first search of a new process, its files out of the cache."});
    parser.addOption({"busy", "With --searches: start this many busy processes (one core each) beside the run; they end with it.", "n",
                      "0"});
    parser.addOption({"work-in", "With --searches --db: make the copy of the database in a new folder under this one (default: "
                                 "the system's temporary folder).", "folder"});
    QCommandLineOption workOpt("work", "Database folder of a cold search's own process.", "folder");
    QCommandLineOption coldCaseOpt("cold-case", "The case a cold search's own process runs.", "window | key");
    QCommandLineOption expectOpt("expect", "The rows the cold search's case listed warm.", "n");
    for (QCommandLineOption* hidden : {&workOpt, &coldCaseOpt, &expectOpt}) {
        hidden->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(*hidden);
    }
    parser.process(app);
    benchfail::endOnMessageBox("bench_windows");
    if (parser.isSet("searches")) {
        return searches::run(parser);
    }
    const int runs = std::max(1, parser.isSet(runsOpt) ? parser.value(runsOpt).toInt() : 3);
    const QString filter = parser.value(filterOpt);

    DemoWindows demo;
    std::printf("| window | reached by | first opening (ms) | later openings, median (ms) | longest pause via X (ms) |\n");
    std::printf("|---|---|---:|---:|---:|\n");
    int slow = 0;
    QStringList failed;   // windows not reached or never painted
    for (const WindowRoute& route : allWindowRoutes()) {
        if (!filter.isEmpty() && !route.label.contains(filter, Qt::CaseInsensitive))
            continue;
        double first = -1, pauseViaX = -1;
        QList<double> later;
        for (int i = 0; i <= runs; ++i) {
            double viaX = -1;
            const double ms = openMs(route, viaX);
            if (ms < 0)
                break;
            pauseViaX = std::max(pauseViaX, viaX);
            if (i == 0)
                first = ms;
            else
                later << ms;
        }
        if (first < 0) {
            std::printf("| %s | %s | not reached | | |\n", qPrintable(route.window), qPrintable(route.label));
            failed << route.label;
            continue;
        }
        const double med = median(later);
        slow += std::max(first, med) >= 200;
        std::printf("| %s | %s | %.0f | %.0f | %s |\n", qPrintable(route.window), qPrintable(route.label), first, med,
                    pauseViaX < 0 ? "-" : qPrintable(QString::number(pauseViaX, 'f', 0)));
        std::fflush(stdout);
    }

    // The general examination's "Save and Print", reopened from the result inquiry.
    for (const WindowRoute& route : allWindowRoutes()) {
        if (route.label != QLatin1String("Inquiry/Update > result"))
            continue;
        QList<double> times;
        for (int i = 0; i <= runs; ++i)
            openRoute(route, [&](QDialog* w) { times << saveAndPrintMs(w); });
        if (times.isEmpty() || times.contains(-1))
            failed << QStringLiteral("Inquiry/Update > result > Save and Print");
        else {
            const double first = times.takeFirst();
            std::printf("| frmReportView | Inquiry/Update > result > Save and Print | %.0f | %.0f | |\n", first,
                        median(times));
        }
    }
    std::printf("\nwindows at or over 200 ms: %d\n", slow);
    if (!failed.isEmpty())
        benchfail::fail("bench_windows", QStringLiteral("not reached or never painted: ") + failed.join(QStringLiteral("; ")));
    return 0;
}
