/*
 * Runs a read at once on the caller's connection, or on a counted worker thread, and gives its
 * outcome to the call's holders through a Job that both share. Every Job field is read and written
 * under the Job's mutex. endLocked is the one place that sets done, wakes the waiters and queues
 * the done listeners. With firstRows the worker reads under FirstRows first; when a list was cut,
 * it offers those rows and then reads again in full. Once the call is dropped the job is
 * abandoned, and a worker that ends afterwards returns without storing anything.
 */
#include "platform/db/BesideCall.h"
#include "platform/db/DbError.h"
#include "platform/db/DoneListeners.h"
#include "platform/db/FirstRows.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
std::mutex g_hookMutex;
std::function<void()> g_firstRowsOffered;

// The hook is copied under the lock and called after it is released, so a hook that sets another
// hook does not block on g_hookMutex.
void firstRowsOffered()
{
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_firstRowsOffered;
    }
    if (hook)
        hook();
}
} // namespace

void BesideCall::setFirstRowsOfferedHookForTests(std::function<void()> hook)
{
    const std::lock_guard<std::mutex> lock(g_hookMutex);
    g_firstRowsOffered = std::move(hook);
}

// The worker owns a share of the job (WorkerReading).
struct BesideCall::Job : WorkerReading {
    std::condition_variable ended;
    bool done = false;
    Recordset rows;
    std::exception_ptr failure;
    DoneListeners listeners;
    bool hasFirst = false;
    Recordset first;
    DoneListeners firstListeners;

    // Called with the mutex held. firstListeners are cleared without being told: once the whole
    // read has ended, no receiver waiting for first rows is ever called.
    void endLocked(Recordset read, std::exception_ptr failed)
    {
        rows = std::move(read);
        failure = std::move(failed);
        done = true;
        ended.notify_all();
        listeners.notify();
        firstListeners = DoneListeners();
    }

    // Listeners added after this point are told at once, because notifyWhenFirstRows passes
    // hasFirst.
    void offerFirstLocked(Recordset read)
    {
        first = std::move(read);
        hasFirst = true;
        firstListeners.notify();
    }
};

BesideCall::BesideCall(std::shared_ptr<Job> job, bool beside)
    : m_job(std::move(job))
    , m_beside(beside)
{
}

std::shared_ptr<BesideCall> BesideCall::start(Connection& conn, Read read, int firstRows)
{
    auto job = std::make_shared<Job>();
    std::shared_ptr<const ReaderSource> source = conn.readerBeside();
    // When no reader can read beside, the read runs now on the calling thread. Its exception is
    // kept like a worker's, so rows() and failure() report it the same way. The call comes back
    // already done, with runsBeside false.
    if (!source) {
        Recordset rows;
        std::exception_ptr failure;
        try {
            rows = read(conn);
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard<std::mutex> lock(job->mutex);
        job->endLocked(std::move(rows), std::move(failure));
        return std::shared_ptr<BesideCall>(new BesideCall(std::move(job), false));
    }
    startCountedWorker([job, source = std::move(source), read = std::move(read), firstRows] {
        Recordset rows;
        std::exception_ptr failure;
        try {
            WorkerReading::Reader reader(*job, *source);
            // A dropped reader ends the worker at once and leaves the job untouched.
            if (reader.dropped())
                return;
            if (firstRows <= 0) {
                rows = read(reader.connection());
            } else {
                bool whole = false;
                {
                    // The FirstRows scope limits only this first read. For example, with firstRows
                    // 50 a list of 200 is cut to 50, offered, and then read whole. A list of 30 is
                    // not cut, so that read is the whole and nothing is offered.
                    const FirstRows first(firstRows);
                    rows = read(reader.connection());
                    whole = !first.wasCut();
                }
                if (!whole) {
                    {
                        const std::lock_guard<std::mutex> lock(job->mutex);
                        // Checked under the lock, so the first rows of a dropped call are never
                        // stored.
                        if (job->abandoned)
                            return;
                        job->offerFirstLocked(std::move(rows));
                    }
                    firstRowsOffered();
                    rows = read(reader.connection());
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // Rows read for a dropped call are let go here, after the lock.
        const std::lock_guard<std::mutex> lock(job->mutex);
        if (job->abandoned)
            return;
        job->endLocked(std::move(rows), std::move(failure));
    });
    return std::shared_ptr<BesideCall>(new BesideCall(std::move(job), true));
}

BesideCall::~BesideCall()
{
    // These locals are declared before the guard, so they are destroyed after it unlocks and the
    // rows are released outside the mutex.
    Recordset rows, first;   // let go after the lock
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    m_job->abandonLocked();
    rows = std::move(m_job->rows);
    first = std::move(m_job->first);
}

bool BesideCall::isDone() const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    return m_job->done;
}

bool BesideCall::wait(int milliseconds) const
{
    std::unique_lock<std::mutex> lock(m_job->mutex);
    const auto done = [&] { return m_job->done; };
    // A negative wait has no time limit, so it only returns once done is true.
    if (milliseconds < 0) {
        m_job->ended.wait(lock, done);
        return true;
    }
    return m_job->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), done);
}

Recordset BesideCall::rows() const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    // The failure is thrown again on every call. A successful read hands back a copy of the rows.
    if (m_job->failure)
        std::rethrow_exception(m_job->failure);
    return m_job->rows;
}

QString BesideCall::failure() const
{
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(m_job->mutex);
        failure = m_job->failure;
    }
    return failureMessage(failure, QStringLiteral("The search failed."));
}

void BesideCall::notifyWhenDone(QObject* receiver, std::function<void()> ended) const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    // Passing done means a receiver added after the read ended is queued at once.
    m_job->listeners.add(receiver, std::move(ended), m_job->done);
}

void BesideCall::stopNotifying(QObject* receiver) const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    m_job->listeners.remove(receiver);
    m_job->firstListeners.remove(receiver);
}

bool BesideCall::hasFirstRows() const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    return m_job->hasFirst;
}

Recordset BesideCall::firstRows() const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    return m_job->first;
}

void BesideCall::notifyWhenFirstRows(QObject* receiver, std::function<void()> came) const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    // Once done, endLocked has already cleared firstListeners and nothing would notify a new one,
    // so none is kept.
    if (m_job->done)
        return;
    m_job->firstListeners.add(receiver, std::move(came), m_job->hasFirst);
}
