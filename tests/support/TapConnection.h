#pragma once
// A connection that hands every statement to another one and keeps each
// statement with its values and the rows it gave, so that a test can look at
// what a procedure ran (its plans, its rows).
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include <QList>

class TapConnection : public Connection {
public:
    struct Statement {
        QString sql;
        QVariantList params;
        Recordset rows;
    };
    // Procedures called from a procedure body run here too when
    // `intoCalledProcedures` is set, so that their statements are kept as well.
    explicit TapConnection(Connection& inner, bool intoCalledProcedures = false)
        : m_inner(inner), m_intoCalled(intoCalledProcedures)
    {
    }

    Recordset execute(const QString& sql, const QVariantList& params = {}) override
    {
        statements.append(Statement{sql, params, {}});
        const qsizetype at = statements.size() - 1;
        Recordset rs = m_inner.execute(sql, params);
        statements[at].rows = rs;
        return rs;
    }
    ProcResult callProc(const QString& name, const QVariantList& values = {}, int outputCount = 0) override
    {
        if (m_intoCalled)
            return ProcedureRegistry::instance().resolve(name, int(values.size())).fn(*this, values);
        return m_inner.callProc(name, values, outputCount);
    }
    void beginTrans() override { m_inner.beginTrans(); }
    void commitTrans() override { m_inner.commitTrans(); }
    void rollbackTrans() override { m_inner.rollbackTrans(); }
    bool inTransaction() const override { return m_inner.inTransaction(); }
    QString backend() const override { return m_inner.backend(); }

    QList<Statement> statements;

private:
    Connection& m_inner;
    bool m_intoCalled;
};
