#pragma once
#include "platform/db/Connection.h"
#include <QPair>
#include <QStringList>
#include <memory>

// A connection placed between the program and the test database that makes
// chosen calls fail, to show that a save is all-or-nothing and that the
// person is told the database's message:
//
//   FaultyConnection& faults = fixture.faults();
//   faults.failCall(3, "tbUserSettings is full");   // the third procedure call from now
//   w->cmdSave->click();
//   QCOMPARE(msgs.lastText(), "ERROR : tbUserSettings is full");
//
// Calls are counted from the last failCall()/failStatement()/reset(): procedure
// calls and statements separately (a procedure's own statements are not
// seen here). Every call and statement is recorded; transactions pass to
// the database, so a rollback really undoes what was written before the fault.
class FaultyConnection : public Connection {
public:
    explicit FaultyConnection(std::shared_ptr<Connection> inner);

    // The `n`th procedure call (1 = the next) fails with a DbError carrying `message`.
    void failCall(int n, const QString& message);
    // The `n`th statement (1 = the next) fails with `message`.
    void failStatement(int n, const QString& message);
    // Every procedure call or statement whose name or text contains `text` fails with `message`.
    void failWhere(const QString& text, const QString& message);
    // Commits fail with `message` (the writes are then rolled back by the caller).
    void failCommit(const QString& message);
    // The database lacks the procedure or table `name`, as a hospital server
    // without it would: hasObject() says so, and a call of it or a statement
    // naming it fails as the server's does.
    void lackObject(const QString& name);
    // No more faults; the counts start again.
    void reset();

    // Procedure names with their values, and statements, in the order made.
    QList<QPair<QString, QVariantList>> calls;
    QStringList statements;
    int failures() const { return m_failures; }

    // The values of every recorded call of procedure `name`, in order.
    QList<QVariantList> callsOf(const QString& name) const
    {
        QList<QVariantList> out;
        for (const auto& [procedure, values] : calls)
            if (procedure == name)
                out << values;
        return out;
    }
    // The values of the first or of the last call of `name` (empty when none).
    QVariantList firstCall(const QString& name) const { return callsOf(name).value(0); }
    QVariantList lastCall(const QString& name) const
    {
        const QList<QVariantList> all = callsOf(name);
        return all.isEmpty() ? QVariantList() : all.last();
    }

    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    ProcResult callProc(const QString& name, const QVariantList& values = {}, int outputCount = 0) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override;
    QString backend() const override;
    bool hasObject(const QString& name) override;

private:
    bool lacks(const QString& name) const;

    void fail(const QString& message);

    std::shared_ptr<Connection> m_inner;
    int m_callCount = 0, m_statementCount = 0;
    int m_failCallAt = 0, m_failStatementAt = 0;
    QString m_callMessage, m_statementMessage, m_whereText, m_whereMessage, m_commitMessage;
    int m_failures = 0;
    QStringList m_lacking;
};
