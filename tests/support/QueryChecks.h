#pragma once
// What a test checks of the queries a call runs: the statements SQLite
// prepared, their plans, and the rows they gave.
#include "platform/db/Recordset.h"
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>

class SqliteConnection;
struct sqlite3;

// The statements that SQLite prepares on a database handle while a log is
// installed (one log at a time), as SQLite prepared them: after the
// connection's rewriting, with their "?" places. The statements that SQL
// functions run inside a statement are among them.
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

// Whether statements find the rows of the tables that grow with the
// hospital through an index, judged from their plans (EXPLAIN QUERY PLAN)
// and their bytecode on one database. The growing tables are every table of
// the database but the catalogues and settings (catalogueTables()).
//
// A statement is given as the program writes it ("Db..Table") or as SQLite
// prepared it; values it is not given are planned as Null.
class PlanJudge {
public:
    explicit PlanJudge(SqliteConnection& conn);

    // The tables that stay small whatever the size of the hospital, as
    // "Database" (every table of it) or "Database.Table".
    static const QStringList& catalogueTables();
    // The growing tables of the database, by their names in the schema.
    QStringList growingTables() const;

    // The plan lines, indented as a tree.
    QStringList plan(const QString& sql, const QVariantList& params = {});

    // The growing tables that the statement reads whole: a scan (or an
    // automatic index, which is built by a scan) in its plan, of a name
    // that is such a table, whose loop in the bytecode can be reached.
    // Throws DbError when SQLite cannot plan the statement.
    QStringList wholeReads(const QString& sql, const QVariantList& params = {});

    // The lines of the plan that search, for each row the statement finds,
    // by anything but that row's patient or visit (hospital or ID number):
    // a subquery per row that reads more than the row's own records.
    QStringList perRowSearches(const QString& sql, const QVariantList& params = {});

    // What is wrong with the statement, to be shown with a failure: the
    // growing tables it reads whole with the statement and its plan, or
    // that it cannot be planned; empty when nothing is.
    QString offence(const QString& sql, const QVariantList& params = {});

private:
    QList<PlanLine> planLines(const QString& sql, const QVariantList& params);
    QVariantList allValues(const QString& sql, const QVariantList& params) const;
    QHash<QString, QString> tableNames(const QString& sql) const;
    QSet<QString> reachableScans(const QString& sql, const QVariantList& params);

    SqliteConnection& m_conn;
    QHash<std::pair<int, int>, QString> m_tables;   // (database number, root page) -> table, lower case
    QHash<QString, QString> m_growing;              // lower case -> name in the schema
};

// Every row as "Column=value|Column=value|..." (Null as <null>), in order:
// two record sets with equal texts hold the same rows in the same order.
QStringList rowTexts(const Recordset& rs);
