// Saves on a data folder that other programs use at the same time, timed on
// the window's thread:
//
//   - a save while another program holds the write lock for 3 s: how long
//     it waits, the longest pause of the window's thread meanwhile, and
//     whether the waiting note came;
//   - saves (one every 250 ms) while 3 other programs read long lists (the
//     patients of a letter, in name order, again and again): each save's
//     time, p50, p95 and the longest;
//   - a count beside the window while the program saves every 100 ms: when
//     it ends, the saves made meanwhile and the longest of them, beside the
//     same count with no saves;
//   - the same for a long list (the patients of every letter, in name
//     order): when it ends and its rows, beside the list read alone.
//
//   QT_QPA_PLATFORM=offscreen bench_shared_saves --db FOLDER [--work FOLDER] [--case hold|readers|count|list]
//
// The other programs are child processes of this one. Everything runs on a
// copy of FOLDER made in --work (FOLDER's own parent by default), deleted at
// the end; the saves write rows of a table of the copy's own.
#include "bench/support/Percentile.h"
#include "platform/db/BesideCall.h"
#include "platform/db/PendingCount.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/SaveWaitNote.h"
#include "tests/support/OtherProgram.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

const QString kLongList = QStringLiteral(
    "SELECT HospNum, LastName, FirstName, MiddleName FROM Patient_Data..tbMaster"
    " WHERE LastName >= ? AND LastName < ? ORDER BY LastName, FirstName, MiddleName, HospNum");
// The long list's letters beside the window (every one): well over a second to read
// alone at a million patients.
const QVariantList kLongListLetters{QStringLiteral("A"), QStringLiteral("ZZ")};
// Two counts over the names' index: a shorter and a longer one.
const QStringList kCounts{
    QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE FirstName LIKE '%A%'"),
    QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE FirstName LIKE '%A%' OR MiddleName LIKE '%A%' OR LastName LIKE '%A%'")};

void fail(const QString& why)
{
    std::fprintf(stderr, "bench_shared_saves: %s\n", qPrintable(why));
    std::exit(1);
}

// One save of the program: a row into the copy's own table of the patients' file.
void save(SqliteConnection& conn, int n)
{
    inTransaction(conn, [&] {
        conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbBenchSave (N, Body) VALUES (?, ?)"), {n, QString(200, 'v')});
    });
}

// The longest time the window's thread went without handling an event a
// probe thread posts every 5 ms (timers are held back while a save waits;
// posted events are handled).
class PauseProbe : public QObject {
public:
    PauseProbe()
    {
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~PauseProbe() override
    {
        m_stop = true;
        m_thread.join();
        QCoreApplication::removePostedEvents(this);
    }
    void reset()
    {
        m_last = m_clock.nsecsElapsed();
        m_longest = 0;
        m_noteSeen = false;
    }
    // Milliseconds, the probe's own period taken off.
    double longest() const { return std::max(0.0, m_longest / 1e6 - 5); }
    bool noteSeen() const { return m_noteSeen; }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        m_noteSeen = m_noteSeen || SaveWaitNote::shown();
        return true;
    }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0, m_longest = 0;
    bool m_noteSeen = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Lets the window's thread run for `ms`, as between a person's saves.
void idle(int ms)
{
    // Handling events as they come, not looking for them on and on: a
    // window's thread takes no core of its own between two saves.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int childMain(int argc, char** argv)
{
    const QByteArray what = argv[2];
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const int length = QByteArray(argv[4]).toInt();
    try {
        if (what == "hold") {
            SqliteConnection conn(folder);
            conn.beginTrans();
            conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbBenchSave (N, Body) VALUES (-1, 'held')"));
            KilledChild::tell(QStringLiteral("holding"));
            QThread::msleep(length);
            conn.commitTrans();
        } else {
            auto reader = SqliteConnection::openReader({folder, {}, {}});
            int reads = 0;
            QElapsedTimer t;
            t.start();
            KilledChild::tell(QStringLiteral("reading"));
            while (t.elapsed() < length) {
                reader->execute(kLongList, {QStringLiteral("S"), QStringLiteral("T")});
                ++reads;
            }
            KilledChild::tell(QStringLiteral("%1 lists, %2 ms each").arg(reads).arg(double(t.elapsed()) / std::max(1, reads), 0, 'f', 0));
        }
    } catch (const DbError& e) {
        KilledChild::tell(QStringLiteral("failed: %1").arg(e.message()));
        return 1;
    }
    return 0;
}

void holdCase(SqliteConnection& conn, PauseProbe& probe, int& next)
{
    OtherProgram other({QStringLiteral("hold"), conn.folder(), QStringLiteral("3000")});
    if (other.nextLine() != QLatin1String("holding"))
        fail(QStringLiteral("the other program did not take the write lock"));
    QCoreApplication::processEvents();
    probe.reset();
    QElapsedTimer t;
    t.start();
    save(conn, next++);
    const double waited = double(t.nsecsElapsed()) / 1e6;
    QCoreApplication::processEvents();
    std::printf("| save while another program holds the write lock 3 s | waited %.0f ms | longest pause %.0f ms | note shown: %s |\n",
                waited, probe.longest(), probe.noteSeen() ? "yes" : "no");
    other.finish();
}

void readersCase(SqliteConnection& conn, PauseProbe& probe, int& next)
{
    // The list alone, for scale.
    {
        auto reader = SqliteConnection::openReader(conn.place());
        QElapsedTimer t;
        t.start();
        const int rows = reader->execute(kLongList, {QStringLiteral("S"), QStringLiteral("T")}).recordCount();
        std::printf("long list alone: %d rows, %.0f ms\n", rows, double(t.nsecsElapsed()) / 1e6);
    }
    const int saves = 40, every = 250;
    std::vector<std::unique_ptr<OtherProgram>> others;
    for (int i = 0; i < 3; ++i) {
        others.push_back(std::make_unique<OtherProgram>(
            QStringList{QStringLiteral("read"), conn.folder(), QString::number((saves + 4) * every)}));
        if (others.back()->nextLine() != QLatin1String("reading"))
            fail(QStringLiteral("another program did not start reading"));
    }
    idle(500);
    QList<double> times;
    double pause = 0;
    for (int i = 0; i < saves; ++i) {
        probe.reset();
        QElapsedTimer t;
        t.start();
        save(conn, next++);
        times << double(t.nsecsElapsed()) / 1e6;
        QCoreApplication::processEvents();
        pause = std::max(pause, probe.longest());
        idle(every);
    }
    std::printf("| %d saves while 3 other programs read long lists | p50 %.0f ms | p95 %.0f ms | longest %.0f ms | longest pause %.0f ms |\n",
                saves, percentile(times, 0.5), percentile(times, 0.95), percentile(times, 1), pause);
    for (auto& other : others) {
        std::printf("  other program: %s\n", qPrintable(other->nextLine(60000)));
        other->finish();
    }
}

// A read beside the window (`start` begins it, `result` gives its number
// once it has ended), first alone (after a read that warms the cache), then
// while the program saves every 100 ms: how long each took and what it gave, the saves made meanwhile and
// the longest of them. -1 for a read that did not end in 120 s.
struct BesideSaves {
    double alone = 0, withSaves = -1;
    qint64 aloneResult = -1, withSavesResult = -1;
    int saves = 0;
    double longestSave = 0;
};

template <typename Start, typename Result>
BesideSaves readBesideSaves(SqliteConnection& conn, int& next, Start start, Result result)
{
    BesideSaves out;
    const auto once = [&](bool saving, double& took, qint64& gave) {
        QElapsedTimer t;
        t.start();
        auto read = start();
        if (!read)
            fail(QStringLiteral("no read beside the program's connection"));
        while (!read->isDone() && t.elapsed() < 120000) {
            if (saving) {
                QElapsedTimer s;
                s.start();
                save(conn, next++);
                out.longestSave = std::max(out.longestSave, double(s.nsecsElapsed()) / 1e6);
                ++out.saves;
                idle(100);
            } else {
                read->wait(5);
            }
        }
        if (!read->isDone())
            return;
        if (!read->failure().isEmpty())
            fail(read->failure());
        took = double(t.nsecsElapsed()) / 1e6;
        gave = result(*read);
    };
    // Once unmeasured first, so that both find the files in the system's cache.
    double warm = 0;
    qint64 warmResult = 0;
    once(false, warm, warmResult);
    once(false, out.alone, out.aloneResult);
    once(true, out.withSaves, out.withSavesResult);
    return out;
}

void countCase(SqliteConnection& conn, int& next, const QString& sql)
{
    const BesideSaves r = readBesideSaves(
        conn, next, [&] { return PendingCount::start(conn, sql, {}); }, [](const PendingCount& c) { return c.found(); });
    if (r.withSaves < 0)
        std::printf("| count while the program saves every 100 ms | did not end in 120 s (%d saves) | alone %.0f ms |\n", r.saves,
                    r.alone);
    else
        std::printf("| count while the program saves every 100 ms | ended in %.0f ms (alone %.0f ms), found %lld (alone %lld) | %d saves, longest %.0f ms |\n",
                    r.withSaves, r.alone, qlonglong(r.withSavesResult), qlonglong(r.aloneResult), r.saves, r.longestSave);
}

// The patients of several letters, in name order, read beside the window as
// a search's list is.
void listCase(SqliteConnection& conn, int& next)
{
    const BesideSaves r = readBesideSaves(
        conn, next,
        [&] {
            return BesideCall::start(conn, [](Connection& c) { return c.execute(kLongList, kLongListLetters); });
        },
        [](const BesideCall& call) { return qint64(call.rows().recordCount()); });
    // The disk's part of a save's time: as many saves with nothing read beside them.
    double alone = 0;
    for (int i = 0; i < r.saves; ++i) {
        QElapsedTimer s;
        s.start();
        save(conn, next++);
        alone = std::max(alone, double(s.nsecsElapsed()) / 1e6);
        idle(100);
    }
    std::printf("%d saves with no read beside them: longest %.0f ms\n", r.saves, alone);
    if (r.withSaves < 0)
        std::printf("| long list while the program saves every 100 ms | did not end in 120 s (%d saves) | alone %.0f ms |\n",
                    r.saves, r.alone);
    else
        std::printf("| long list while the program saves every 100 ms | ended in %.0f ms (alone %.0f ms), rows %lld (alone %lld) | %d saves, longest %.0f ms |\n",
                    r.withSaves, r.alone, qlonglong(r.withSavesResult), qlonglong(r.aloneResult), r.saves, r.longestSave);
}

} // namespace

int main(int argc, char** argv)
{
    if (KilledChild::isChild(argc, argv) && argc == 5)
        return childMain(argc, argv);
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"db", "The database folder to copy (never written).", "folder"});
    parser.addOption({"work", "Where the copy is made (the folder's parent by default).", "folder"});
    parser.addOption({"case", "hold, readers, count or list (all by default).", "name"});
    parser.process(app);
    if (!parser.isSet("db") || SqliteConnection::missingDatabases(parser.value("db")).size() == SqliteConnection::databaseNames().size())
        fail(QStringLiteral("--db must name a database folder"));
    const QString source = QFileInfo(parser.value("db")).absoluteFilePath();
    QTemporaryDir work(QDir(parser.isSet("work") ? parser.value("work") : QFileInfo(source).path())
                           .filePath(QStringLiteral("bench-shared-saves-XXXXXX")));
    const QString folder = work.filePath(QStringLiteral("db"));
    QDir().mkpath(folder);
    for (const QString& name : QDir(source).entryList(QDir::Files))
        if (!QFile::copy(QDir(source).filePath(name), QDir(folder).filePath(name)))
            fail(QStringLiteral("could not copy %1").arg(name));
    // The copy on the disk before anything is timed: else the first saves'
    // syncs write out the whole copy.
    ::sync();

    SaveWaitNote::install();
    SqliteConnection conn(folder);
    conn.executeScript(QStringLiteral("CREATE TABLE IF NOT EXISTS Patient_Data.tbBenchSave (N INTEGER PRIMARY KEY, Body TEXT);"));
    QLabel window(QStringLiteral("bench_shared_saves"));
    window.resize(400, 200);
    window.show();
    PauseProbe probe;
    int next = 1;
    save(conn, next++);   // warm-up
    const QString only = parser.value("case");
    if (only.isEmpty() || only == QLatin1String("hold"))
        holdCase(conn, probe, next);
    if (only.isEmpty() || only == QLatin1String("readers"))
        readersCase(conn, probe, next);
    if (only.isEmpty() || only == QLatin1String("count"))
        for (const QString& sql : kCounts)
            countCase(conn, next, sql);
    if (only.isEmpty() || only == QLatin1String("list"))
        listCase(conn, next);
    return 0;
}
