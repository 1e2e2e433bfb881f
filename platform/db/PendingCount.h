#pragma once
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class Connection;
class QObject;

// How many rows a search found, counted apart from the list it cut: the list
// is shown at once, and the count runs on a worker thread through a
// connection of its own to the same embedded database (so it sees what is
// committed, as the program's connection does outside a transaction).
// Dropping the last share of the count stops its statement.
class PendingCount {
public:
    // Starts `sql` (one row, one number) with `params` on a worker, through
    // a reader of its own beside `beside`, the program's connection
    // (Connection::readerBeside); null where no worker may read beside it:
    // the caller counts on its own connection then.
    static std::shared_ptr<PendingCount> start(const Connection& beside, const QString& sql, const QVariantList& params);
    ~PendingCount();
    PendingCount(const PendingCount&) = delete;
    PendingCount& operator=(const PendingCount&) = delete;

    bool isDone() const;
    // The number counted; -1 while counting, or when the count failed.
    qint64 found() const;
    // The database's message when the count failed; "" otherwise.
    QString failure() const;
    // Waits up to `milliseconds` for the count to end; true when it has.
    bool wait(int milliseconds) const;
    // Has `ended` called on `receiver`'s thread (queued) when the count ends,
    // or at once (queued) when it has ended: one call per receiver, the last
    // given. A receiver takes it back with stopNotifying before it goes.
    void notifyWhenDone(QObject* receiver, std::function<void()> ended) const;
    void stopNotifying(QObject* receiver) const;

    struct Job;

private:
    explicit PendingCount(std::shared_ptr<Job> job);
    std::shared_ptr<Job> m_job;
};
