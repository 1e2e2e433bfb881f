#pragma once
// What a test checks of the queries a call runs: the statements SQLite
// prepared, their plans, and the rows they gave.
#include "platform/db/Recordset.h"
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

// The statements that SQLite prepares on a database handle while a log is
// installed (one log at a time), as SQLite prepared them: after the
// connection's rewriting, with their "?" places.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    // The queries among them (SELECT and WITH), without the one that only
    // opens a read of the database files.
    QStringList queries() const;

private:
    static int trace(unsigned, void* self, void* stmt, void*);
    sqlite3* m_db;
    QStringList m_statements;
};

// One line of EXPLAIN QUERY PLAN: its id, the id of the line it belongs to
// (0 at the top) and its text ("SEARCH m USING INDEX ixMasterName (...)").
struct PlanLine {
    int id = 0;
    int parent = 0;
    QString detail;
};

// The plan SQLite makes for `sql` on `db`, its values left unbound. A
// statement SQLite refuses gives one line with SQLite's message.
QList<PlanLine> queryPlan(sqlite3* db, const QString& sql);

// Every row as "Column=value|Column=value|..." (Null as <null>), in order:
// two record sets with equal texts hold the same rows in the same order.
QStringList rowTexts(const Recordset& rs);
