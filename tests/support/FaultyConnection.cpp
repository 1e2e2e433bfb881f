/*
 * Wraps an inner connection and passes each request through to it, after checking the faults armed
 * by failCall, failStatement, failWhere, failCommit and lackObject. execute and callProc record
 * and count a request before any check, so a request that fails still shows in statements or
 * calls. A fault throws DbError through fail(), which also counts it. Transactions, backend and
 * inTransaction pass straight through; only a commit can carry a fault of its own.
 */
#include "tests/support/FaultyConnection.h"

FaultyConnection::FaultyConnection(std::shared_ptr<Connection> inner)
    : m_inner(std::move(inner))
{
}

void FaultyConnection::failCall(int n, const QString& message)
{
    // Restarting the count makes `n` relative to now: failCall(2, ...) after three earlier calls
    // fails the fifth call overall.
    m_callCount = 0;
    m_failCallAt = n;
    m_callMessage = message;
}

void FaultyConnection::failStatement(int n, const QString& message)
{
    m_statementCount = 0;
    m_failStatementAt = n;
    m_statementMessage = message;
}

void FaultyConnection::failWhere(const QString& text, const QString& message)
{
    m_whereText = text;
    m_whereMessage = message;
}

void FaultyConnection::failCommit(const QString& message)
{
    m_commitMessage = message;
}

void FaultyConnection::lackObject(const QString& name)
{
    m_lacking << name;
}

bool FaultyConnection::lacks(const QString& name) const
{
    return m_lacking.contains(name, Qt::CaseInsensitive);
}

bool FaultyConnection::hasObject(const QString& name)
{
    return !lacks(name) && m_inner->hasObject(name);
}

void FaultyConnection::reset()
{
    // The lacking names, the failure count and the recorded calls and statements are kept; only
    // the counted, matched and commit faults go.
    m_callCount = m_statementCount = 0;
    m_failCallAt = m_failStatementAt = 0;
    m_callMessage.clear();
    m_statementMessage.clear();
    m_whereText.clear();
    m_whereMessage.clear();
    m_commitMessage.clear();
}

void FaultyConnection::fail(const QString& message)
{
    ++m_failures;
    throw DbError(message);
}

Recordset FaultyConnection::execute(const QString& sql, const QVariantList& params)
{
    statements << sql;
    ++m_statementCount;
    // A target of 0, the reset state, never matches, because the count is already 1 at its first
    // check.
    if (m_failStatementAt > 0 && m_statementCount == m_failStatementAt)
        fail(m_statementMessage);
    // The checks run in order (count, matching text, lacking name) and the first that matches
    // throws, so its message wins.
    if (!m_whereText.isEmpty() && sql.contains(m_whereText, Qt::CaseInsensitive))
        fail(m_whereMessage);
    // A lacking name is matched as text anywhere in the statement, ignoring case.
    for (const QString& name : m_lacking)
        if (sql.contains(name, Qt::CaseInsensitive))
            fail(QStringLiteral("Invalid object name '%1'.").arg(name));
    return m_inner->execute(sql, params);
}

ProcResult FaultyConnection::callProc(const QString& name, const QVariantList& values, int outputCount)
{
    calls << qMakePair(name, values);
    ++m_callCount;
    if (m_failCallAt > 0 && m_callCount == m_failCallAt)
        fail(m_callMessage);
    if (!m_whereText.isEmpty() && name.contains(m_whereText, Qt::CaseInsensitive))
        fail(m_whereMessage);
    // A procedure is matched against the lacking names as a whole name, ignoring case.
    if (lacks(name))
        fail(QStringLiteral("Could not find stored procedure '%1'.").arg(name));
    return m_inner->callProc(name, values, outputCount);
}

void FaultyConnection::beginTrans()
{
    m_inner->beginTrans();
}

void FaultyConnection::commitTrans()
{
    // An empty message means no commit fault; when it throws, the inner commit is skipped and the
    // transaction stays open for the caller's rollback.
    if (!m_commitMessage.isEmpty())
        fail(m_commitMessage);
    m_inner->commitTrans();
}

void FaultyConnection::rollbackTrans()
{
    m_inner->rollbackTrans();
}

bool FaultyConnection::inTransaction() const
{
    return m_inner->inTransaction();
}

QString FaultyConnection::backend() const
{
    return m_inner->backend();
}
