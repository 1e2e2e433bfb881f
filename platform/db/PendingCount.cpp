/*
 * Runs a count statement on a worker thread while the program's thread polls it, waits for it or
 * asks to be told when it ends. The worker and each PendingCount share one Job through a
 * shared_ptr, so the job outlives whichever side lets go first. The job's mutex, which
 * WorkerReading provides, guards done, found, failure and the listeners. The worker sets all of
 * them and notifies under that one lock, so a reader never sees done without its result.
 */
#include "platform/db/PendingCount.h"
#include "platform/db/DbError.h"
#include "platform/db/DoneListeners.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/WorkerReading.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// The worker owns a share of the job (WorkerReading).
struct PendingCount::Job : WorkerReading {
    std::condition_variable ended;
    bool done = false;
    // Stays -1 until the worker ends, and also when the count failed.
    qint64 found = -1;
    QString failure;
    DoneListeners listeners;
};

PendingCount::PendingCount(std::shared_ptr<Job> job)
    : m_job(std::move(job))
{
}

std::shared_ptr<PendingCount> PendingCount::start(const Connection& beside, const QString& sql, const QVariantList& params)
{
    std::shared_ptr<const ReaderSource> source = beside.readerBeside();
    if (!source)
        return nullptr;
    auto job = std::make_shared<Job>();
    startCountedWorker([job, source = std::move(source), sql, params] {
        qint64 found = -1;
        QString failure;
        try {
            WorkerReading::Reader reader(*job, *source);
            // When the reader reports the job dropped, the worker returns without setting any
            // result.
            if (reader.dropped())
                return;
            const Recordset counted = reader.connection().execute(sql, params);
            // A statement that gives no row counts as 0; otherwise the first cell is the count, so
            // a row holding "42" gives 42.
            found = counted.isEmpty() ? 0 : counted.cell(0, 0).toLongLong();
        } catch (...) {
            failure = failureMessage(std::current_exception(), QStringLiteral("The count failed."));
        }
        const std::lock_guard<std::mutex> lock(job->mutex);
        // A failure wins over any number already read, so found reads -1 whenever failure is set.
        job->found = failure.isEmpty() ? found : -1;
        job->failure = failure;
        job->done = true;
        job->ended.notify_all();
        job->listeners.notify();
    });
    return std::shared_ptr<PendingCount>(new PendingCount(std::move(job)));
}

PendingCount::~PendingCount()
{
    // The job is abandoned under the same mutex the worker reports under.
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    m_job->abandonLocked();
}

bool PendingCount::isDone() const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    return m_job->done;
}

qint64 PendingCount::found() const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    return m_job->done ? m_job->found : -1;
}

QString PendingCount::failure() const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    return m_job->failure;
}

bool PendingCount::wait(int milliseconds) const
{
    std::unique_lock<std::mutex> lock(m_job->mutex);
    // The predicate returns true at once when the count has already ended, and it covers wakeups
    // with nothing new.
    return m_job->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return m_job->done; });
}

void PendingCount::notifyWhenDone(QObject* receiver, std::function<void()> ended) const
{
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    // Passing done lets a receiver that comes after the end be queued at once.
    m_job->listeners.add(receiver, std::move(ended), m_job->done);
}

void PendingCount::stopNotifying(QObject* receiver) const
{
    // Under the lock the worker tells its listeners with: once this returns
    // nothing more is queued for the receiver.
    const std::lock_guard<std::mutex> lock(m_job->mutex);
    m_job->listeners.remove(receiver);
}
