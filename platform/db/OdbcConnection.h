#pragma once
#include "platform/db/Connection.h"
#include <QString>

// The hospital's SQL Server through unixODBC (QODBC). Statements go unchanged;
// procedures are sent as EXEC name ?, ?, ... with bound values, or through the
// ODBC call escape when they have output values.
class OdbcConnection : public Connection {
public:
    // `connectionString` is an ODBC connection string (DRIVER=...;SERVER=...;...).
    explicit OdbcConnection(const QString& connectionString);
    ~OdbcConnection() override;

    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    ProcResult callProc(const QString& name, const QVariantList& values = {}, int outputCount = 0) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override { return m_inTrans; }
    // Asks the server for the object of that name (OBJECT_ID, the name bound).
    bool hasObject(const QString& name) override;
    QString backend() const override { return QStringLiteral("odbc"); }

private:
    QString m_name;
    bool m_inTrans = false;
};
