#pragma once
#include "platform/db/Recordset.h"
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class Connection;
class QObject;

// A read (a search procedure, a query) run beside the program's connection,
// so that the window that asked for it answers while it runs: on a worker
// thread through a reader of its own (Connection::readerBeside), or at once
// on the program's connection where no worker may read beside it (a server
// connection, or a transaction that wrote rows only it sees).
// Dropping the last share stops the read at once; its rows are thrown away.
class BesideCall {
public:
    using Read = std::function<Recordset(Connection&)>;

    // With `firstRows`, a read on a worker first reads the lists' first rows
    // only (FirstRows) and, when a list found more, offers them (firstRows())
    // before it reads the whole; a read that found no more is the whole.
    static std::shared_ptr<BesideCall> start(Connection& conn, Read read, int firstRows = 0);
    ~BesideCall();
    BesideCall(const BesideCall&) = delete;
    BesideCall& operator=(const BesideCall&) = delete;

    bool isDone() const;
    // Waits up to `milliseconds` (a negative number: as long as it takes)
    // for the read to end; true when it has.
    bool wait(int milliseconds) const;
    // Whether the read runs (or ran) on a worker.
    bool runsBeside() const { return m_beside; }

    // The rows read, once done; a read that failed throws its failure again
    // here, as it was thrown (a DbError with the database's whole message).
    Recordset rows() const;
    // The failure's message; "" while reading or when the read succeeded.
    QString failure() const;

    // Whether the first rows of a longer list were read, and they (empty
    // until then; whatever comes after, rows() is the whole list).
    bool hasFirstRows() const;
    Recordset firstRows() const;

    // Has `ended` called on `receiver`'s thread (queued) when the read ends,
    // or at once (queued) when it has ended: one call per receiver, the last
    // given. A receiver takes it back with stopNotifying before it goes.
    void notifyWhenDone(QObject* receiver, std::function<void()> ended) const;
    void stopNotifying(QObject* receiver) const;
    // The same for the first rows of a longer list, when they come (never
    // when the read was whole at once, or failed): taken back by stopNotifying.
    void notifyWhenFirstRows(QObject* receiver, std::function<void()> came) const;

    // Tests: called on the worker once it offered the first rows of a long
    // list, before it reads the whole; an empty function removes it.
    static void setFirstRowsOfferedHookForTests(std::function<void()> hook);

    struct Job;

private:
    BesideCall(std::shared_ptr<Job> job, bool beside);
    std::shared_ptr<Job> m_job;
    bool m_beside;
};
