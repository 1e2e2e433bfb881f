#pragma once
#include "platform/db/Connection.h"
#include <QStringList>
#include <functional>

struct sqlite3;

// The embedded back end: one SQLite file per hospital database, attached under
// the database's name (Patient_Data, Bravik, billing, Password, Build_file,
// STATION). Bare object names resolve in Bravik first. Text columns use the
// MSSQL collation (case-insensitive, trailing blanks ignored) so that keys
// compare as they do on the hospital's server; statements written for the
// server pass through the dialect step first.
class SqliteConnection : public Connection {
public:
    static const QStringList& databaseNames();

    // Opens (creating when missing) the six files in `folder`.
    explicit SqliteConnection(const QString& folder);
    ~SqliteConnection() override;

    Recordset execute(const QString& sql, const QVariantList& params = {}) override;
    ProcResult callProc(const QString& name, const QVariantList& values = {}, int outputCount = 0) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool inTransaction() const override { return m_transDepth > 0; }
    QString backend() const override { return QStringLiteral("embedded"); }

    // Runs a script of several statements (schema files); no dialect step, no parameters.
    void executeScript(const QString& script);
    // Whether `database` already holds a table named `table`.
    bool hasTable(const QString& database, const QString& table);

    // A scalar SQL function visible to every statement (nArgs -1: any count).
    using SqlFunction = std::function<QVariant(const QVariantList& args)>;
    void createFunction(const QString& name, int nArgs, SqlFunction fn);

    QString folder() const { return m_folder; }
    sqlite3* handle() const { return m_db; }

private:
    Recordset run(const QString& sql, const QVariantList& params);
    void exec(const char* sql);

    sqlite3* m_db = nullptr;
    QString m_folder;
    int m_transDepth = 0;
    int m_savepoint = 0;
};
