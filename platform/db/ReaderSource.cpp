#include "platform/db/ReaderSource.h"
#include "platform/db/FreedHeap.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

// What a file is, as far as a kept reader's pages can tell: the same file
// (device, inode) with the same contents (size, last write and change
// times; a copy written over it in place changes its change time whatever
// it does to the others).
void addMark(QByteArray& mark, const struct stat& st)
{
    for (const qint64 field : {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                               qint64(st.st_mtim.tv_nsec), qint64(st.st_ctim.tv_sec), qint64(st.st_ctim.tv_nsec)})
        mark.append(reinterpret_cast<const char*>(&field), sizeof field);
}

} // namespace

// The readers kept idle between works, by the connection they were opened
// beside; a connection that closes takes its idle readers with it. A reader
// idle for longer than the idle time is closed by a thread of the pool's
// own, which then gives the memory back.
struct SqliteConnection::IdleReaders {
    struct Kept {
        std::unique_ptr<SqliteConnection> reader;
        QByteArray files;   // its files as it was given back (filesMark)
        Clock::time_point since;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::unordered_map<quint64, std::vector<Kept>> idle;
    std::unordered_set<quint64> open;   // connections that keep readers
    std::chrono::milliseconds idleTime = ReaderSource::kIdleTime;
    bool closerStarted = false;

    static IdleReaders& instance()
    {
        // Never destroyed: a worker may give back its reader while the program ends.
        static IdleReaders* readers = new IdleReaders;
        return *readers;
    }
    void keepFor(quint64 origin)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        open.insert(origin);
    }
    // Closes the idle readers of `origin` and keeps none of it from now on.
    void closeFor(quint64 origin)
    {
        std::vector<Kept> closing;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            open.erase(origin);
            const auto it = idle.find(origin);
            if (it == idle.end())
                return;
            closing = std::move(it->second);
            idle.erase(it);
        }
    }
    // `mutex` held: starts the thread that closes readers left idle.
    void startCloser()
    {
        if (closerStarted)
            return;
        closerStarted = true;
        std::thread([this] { closeLeftIdle(); }).detach();
    }
    // The closer's body: waits until the oldest idle reader has been idle
    // for the idle time, closes every reader idle for as long, and gives
    // their memory back. Counted among the running workers while it closes,
    // so that the program's end waits for it.
    [[noreturn]] void closeLeftIdle()
    {
        for (;;) {
            std::vector<Kept> closing;
            std::optional<WorkerRunning> running;
            {
                std::unique_lock<std::mutex> lock(mutex);
                for (;;) {
                    std::optional<Clock::time_point> oldest;
                    for (const auto& [origin, kept] : idle)
                        for (const Kept& k : kept)
                            if (!oldest || k.since < *oldest)
                                oldest = k.since;
                    if (!oldest) {
                        changed.wait(lock);
                        continue;
                    }
                    if (Clock::now() >= *oldest + idleTime)
                        break;
                    changed.wait_until(lock, *oldest + idleTime);
                }
                const Clock::time_point now = Clock::now();
                for (auto& [origin, kept] : idle)
                    for (auto k = kept.begin(); k != kept.end();) {
                        if (now >= k->since + idleTime) {
                            closing.push_back(std::move(*k));
                            k = kept.erase(k);
                        } else {
                            ++k;
                        }
                    }
                running.emplace();
            }
            closing.clear();
            giveBackFreedMemory();
        }
    }
};

namespace {

// The page cache size of each of a reader's databases in KiB.
QList<int> cacheSizes(SqliteConnection& reader)
{
    QList<int> sizes;
    for (const QString& name : SqliteConnection::databaseNames()) {
        const auto pragma = [&](const char* what) {
            return reader.execute(QStringLiteral("PRAGMA %1.%2").arg(name, QLatin1String(what))).cell(0, 0).toLongLong();
        };
        const qint64 size = pragma("cache_size");   // pages, or KiB when negative
        sizes << int(size < 0 ? -size : size * pragma("page_size") / 1024);
    }
    return sizes;
}

// The bytes of pages a connection holds.
qint64 cacheUsed(sqlite3* db)
{
    int used = 0, highest = 0;
    return db && sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &used, &highest, 0) == SQLITE_OK ? used : 0;
}

// Sets the page cache size of each of a reader's databases in KiB.
void setCacheSizes(SqliteConnection& reader, const QList<int>& kib)
{
    const QStringList& names = SqliteConnection::databaseNames();
    for (int i = 0; i < names.size() && i < kib.size(); ++i)
        reader.execute(QStringLiteral("PRAGMA %1.cache_size = %2").arg(names.at(i)).arg(-kib.at(i)));
}

} // namespace

std::unique_ptr<SqliteConnection> ReaderSource::open() const
{
    // Kept by the reader too, for the readers a work opens beside it.
    std::unique_ptr<SqliteConnection> reader = SqliteConnection::openReader(m_place);
    reader->m_origin = m_origin;
    for (const Setup& setup : m_setups)
        reader->addSetup(setup);
    // The program's page cache, up to kReaderCacheKib of each database.
    QList<int> sizes = cacheSizes(*reader);
    for (int& size : sizes)
        size = std::min(size, kReaderCacheKib);
    setCacheSizes(*reader, sizes);
    return reader;
}

std::unique_ptr<SqliteConnection> ReaderSource::take() const
{
    auto& readers = SqliteConnection::IdleReaders::instance();
    for (;;) {
        SqliteConnection::IdleReaders::Kept kept;
        {
            const std::lock_guard<std::mutex> lock(readers.mutex);
            const auto it = readers.idle.find(m_origin);
            if (it == readers.idle.end() || it->second.empty())
                break;
            kept = std::move(it->second.back());
            it->second.pop_back();
        }
        // The folder as a new reader would find it; a reader whose files are
        // no longer the folder's, or were written since it was given back,
        // is closed (outside the lock).
        SqliteConnection::refuseUnreadable(m_place);
        if (filesMark(*kept.reader, m_place.folder) == kept.files) {
            kept.reader->m_place = m_place;
            return std::move(kept.reader);
        }
    }
    return open();
}

void ReaderSource::giveBack(std::unique_ptr<SqliteConnection> reader) const
{
    if (!reader)
        return;
    const qint64 held = cacheUsed(reader->m_db);
    const qint64 kept = keep(std::move(reader));
    // The pages it let go of were spread over the heaps of the threads that
    // read them: given back to the system now, they are not left to make
    // the process grow with each search.
    if (held - kept > kTrimAfterBytes)
        giveBackFreedMemory();
}

qint64 ReaderSource::keep(std::unique_ptr<SqliteConnection> reader) const
{
    if (m_origin == 0 || reader->m_origin != m_origin || !reader->canBeKept())
        return 0;
    reader->resetForNextWork();
    SqliteConnection::IdleReaders::Kept kept;
    kept.files = ReaderSource::filesMark(*reader);
    if (kept.files.isEmpty())
        return 0;
    const qint64 cached = cacheUsed(reader->m_db);
    kept.reader = std::move(reader);
    kept.since = Clock::now();
    auto& readers = SqliteConnection::IdleReaders::instance();
    const std::lock_guard<std::mutex> lock(readers.mutex);
    if (!readers.open.count(m_origin))
        return 0;   // closed after the lock, by `kept` going out of scope
    auto& idle = readers.idle[m_origin];
    if (int(idle.size()) >= kIdleReaders)
        return 0;
    idle.push_back(std::move(kept));
    readers.startCloser();
    readers.changed.notify_all();
    return cached;
}

void ReaderSource::closeIdle()
{
    decltype(SqliteConnection::IdleReaders::idle) closing;
    {
        auto& readers = SqliteConnection::IdleReaders::instance();
        const std::lock_guard<std::mutex> lock(readers.mutex);
        closing.swap(readers.idle);
    }
}

void ReaderSource::setIdleTimeForTests(std::chrono::milliseconds idleTime)
{
    auto& readers = SqliteConnection::IdleReaders::instance();
    const std::lock_guard<std::mutex> lock(readers.mutex);
    readers.idleTime = idleTime;
    readers.changed.notify_all();
}

QByteArray ReaderSource::filesMark(const SqliteConnection& reader, const QString& folder)
{
    QByteArray mark;
    if (!reader.m_db || reader.m_lockFiles.size() != size_t(SqliteConnection::databaseNames().size()))
        return {};
    const QDir named(folder);
    for (const auto& [schema, fd] : reader.m_lockFiles) {
        struct stat open = {};
        if (::fstat(fd, &open) != 0 || open.st_nlink == 0)
            return {};
        if (!folder.isEmpty()) {
            // The file the folder names now must be the one held open.
            struct stat now = {};
            const QString path = named.filePath(SqliteConnection::fileName(QString::fromUtf8(schema)));
            if (::stat(QFile::encodeName(path).constData(), &now) != 0 || now.st_dev != open.st_dev
                || now.st_ino != open.st_ino)
                return {};
            open = now;
        }
        addMark(mark, open);
    }
    return mark;
}

void SqliteConnection::closeIdleReaders(quint64 origin)
{
    IdleReaders::instance().closeFor(origin);
}

bool SqliteConnection::canBeKept() const
{
    if (!m_reader || !m_db || m_failed || m_callDepth > 0 || m_readingNow || !sqlite3_get_autocommit(m_db))
        return false;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
        if (sqlite3_stmt_busy(stmt))
            return false;
    return true;
}

void SqliteConnection::resetForNextWork()
{
    m_dropped = nullptr;
    m_stepAside.store(false);
    m_keepsPlace.store(false);
    m_preparedHook = nullptr;
}

std::shared_ptr<const ReaderSource> SqliteConnection::readerBeside() const
{
    // A procedure reads in a transaction of its own that has written
    // nothing: a worker sees the same rows. One that writes, or a caller's
    // transaction, may hold rows that only this connection sees.
    if (!m_db || sqlite3_txn_state(m_db, nullptr) == SQLITE_TXN_WRITE)
        return nullptr;
    const quint64 origin = m_reader ? m_origin : m_serial;
    if (!m_reader)
        IdleReaders::instance().keepFor(origin);
    return std::make_shared<const ReaderSource>(m_place, m_setups, origin);
}
