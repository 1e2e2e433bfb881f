#pragma once
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include <QString>
#include <QVariantList>
#include <memory>

class ReaderSource;

// The one database connection of the current-user component. Statements use
// "?" placeholders; every value that comes from a person is bound, never
// spliced. Statements may name objects as the hospital server does
// (Bravik..tbMenu, Patient_Data.dbo.fn_X, GetDate()); each back end makes
// them run. Every failure raises DbError with the database's message.
// A connection owns its database handle and its transaction state, so it is
// never copied: holders share one through a pointer or a reference.
class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    virtual ~Connection() = default;

    // One statement; a query gives its rows, a change gives rowsAffected().
    virtual Recordset execute(const QString& sql, const QVariantList& params = {}) = 0;

    // A stored procedure by name (Bravik..name, Patient_Data.dbo.name or a bare
    // name in the default database), with positional input values followed by
    // `outputCount` output values, which come back in ProcResult::outputs.
    virtual ProcResult callProc(const QString& name, const QVariantList& values = {}, int outputCount = 0) = 0;

    // The first row set of a procedure (empty when it returns none).
    Recordset call(const QString& name, const QVariantList& values = {}) { return callProc(name, values).first(); }

    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;
    virtual bool inTransaction() const = 0;

    // Whether the database has the stored procedure or table `name` (named as
    // for callProc, or as a statement names a table). The embedded database's
    // procedures and tables are the program's own, so it has every one; a
    // hospital server may lack one that was added to the program after the
    // server was set up.
    virtual bool hasObject(const QString& /*name*/) { return true; }

    // "embedded" or "odbc"
    virtual QString backend() const = 0;

    // Where a worker thread may open a connection of its own that reads what
    // this one reads, so that a long read runs beside the window: null where
    // none can (a server connection, or a transaction of this connection
    // that wrote rows only it sees, which the work then reads here).
    virtual std::shared_ptr<const ReaderSource> readerBeside() const { return nullptr; }
};

// Runs `fn` inside a transaction: committed when it returns, rolled back when
// it throws or when the commit itself fails (so no transaction is left open).
template <typename Fn>
void inTransaction(Connection& c, Fn&& fn)
{
    c.beginTrans();
    try {
        fn();
        c.commitTrans();
    } catch (...) {
        try {
            if (c.inTransaction())
                c.rollbackTrans();
        } catch (...) {}
        throw;
    }
}
