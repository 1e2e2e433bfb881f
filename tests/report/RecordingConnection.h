#pragma once
#include "platform/db/Connection.h"
#include <QStringList>

// A connection that records what the report engine asks of the database and
// answers every statement and procedure with the same canned rows.
class RecordingConnection : public Connection {
public:
    QStringList statements;
    QList<QVariantList> arguments;
    QStringList procedures;
    Recordset answer;
    QString failure;   // non-empty: every statement fails with this message

    Recordset execute(const QString& sql, const QVariantList& params = {}) override
    {
        statements << sql;
        arguments << params;
        if (!failure.isEmpty())
            throw DbError(failure);
        return answer;
    }
    ProcResult callProc(const QString& name, const QVariantList& values = {}, int = 0) override
    {
        procedures << name;
        arguments << values;
        if (!failure.isEmpty())
            throw DbError(failure);
        ProcResult r;
        r.sets << answer;
        return r;
    }
    void beginTrans() override {}
    void commitTrans() override {}
    void rollbackTrans() override {}
    bool inTransaction() const override { return false; }
    QString backend() const override { return QStringLiteral("recording"); }
};
