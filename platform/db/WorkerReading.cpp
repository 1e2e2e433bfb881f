/*
 * Counts the live worker threads so that, once a Qt application exists, shutdown waits up to two
 * seconds for their count to reach zero. Reader registers its connection with the shared
 * WorkerReading under that work's mutex, so abandonLocked can interrupt a statement under way.
 * Test hooks are copied under g_hookMutex and called after it is released.
 */
#include "platform/db/WorkerReading.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>

namespace {

std::mutex g_mutex;
std::condition_variable g_ended;
int g_running = 0;

void waitForWorkers()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    // Returns early once the count is zero; each ~WorkerRunning notifies g_ended, and the
    // predicate is rechecked then.
    g_ended.wait_for(lock, std::chrono::seconds(2), [] { return g_running == 0; });
}

std::mutex g_hookMutex;
std::function<void(SqliteConnection&)> g_readerOpened;

} // namespace

WorkerReading::Reader::Reader(WorkerReading& work, const ReaderSource& source)
    : m_work(work)
    , m_source(source)
    , m_conn(source.take())
{
    // A statement started after the drop is stopped at its first steps by this flag; interrupt()
    // reaches only one already running.
    m_conn->stopWhen(&m_work.m_dropped);
    {
        const std::lock_guard<std::mutex> lock(m_work.mutex);
        m_work.m_reading = m_conn.get();
    }
    std::function<void(SqliteConnection&)> hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        // Copied so the hook runs without g_hookMutex held, leaving a test free to replace it
        // meanwhile.
        hook = g_readerOpened;
    }
    if (hook)
        hook(*m_conn);
}

WorkerReading::Reader::~Reader()
{
    {
        const std::lock_guard<std::mutex> lock(m_work.mutex);
        // Forgotten before giveBack, so abandonLocked never interrupts a connection already handed
        // back.
        m_work.m_reading = nullptr;
    }
    // Kept only when nothing of the work is left on it (a failed read is
    // closed; a dropped one stopped cleanly is kept).
    m_source.giveBack(std::move(m_conn));
}

bool WorkerReading::Reader::dropped() const
{
    return m_work.m_dropped.load();
}

void WorkerReading::abandonLocked()
{
    abandoned = true;
    m_dropped.store(true);
    // Null before the Reader opens or after it ends; the flag alone stops later reads then.
    if (m_reading)
        m_reading->interrupt();
}

void WorkerReading::setReaderOpenedHookForTests(std::function<void(SqliteConnection&)> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_readerOpened = std::move(hook);
}

WorkerRunning::WorkerRunning()
{
    // Runs once, at the first construction; the post routine is added only if an application
    // instance already exists then.
    static const bool waitsAtEnd = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(waitForWorkers);
        return true;
    }();
    (void)waitsAtEnd;
    const std::lock_guard<std::mutex> lock(g_mutex);
    ++g_running;
}

WorkerRunning::~WorkerRunning()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    --g_running;
    g_ended.notify_all();
}

int WorkerRunning::count()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_running;
}

namespace {
std::function<void()> g_workerStarting;
}

void WorkerRunning::setWorkerStartingHookForTests(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_workerStarting = std::move(hook);
}

void WorkerRunning::workerStarting()
{
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_workerStarting;
    }
    if (hook)
        hook();
}
