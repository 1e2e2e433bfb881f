#pragma once
#include "platform/db/Recordset.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class Connection;

// The stored procedures of the embedded database, written in C++. A procedure
// is a function from positional values to row sets and output values; it runs
// its own statements on the connection it is given.
using ProcedureFn = std::function<ProcResult(Connection& conn, const QVariantList& args)>;

// How many values a procedure takes: from `least` to `most` (trailing values
// optional), or `least` followed by any number of pairs. A procedure of the
// hospital's server to which the embedded database adds values of its own
// (`ownAfterLeast`) takes `least` on the server: the values after them are
// for the embedded database only.
struct ProcArgs {
    int least = 0;
    int most = 0;   // -1: no limit (pairs)
    int step = 1;
    bool ownAfterLeast = false;

    static constexpr ProcArgs exactly(int n) { return {n, n, 1}; }
    static constexpr ProcArgs between(int least, int most) { return {least, most, 1}; }
    static constexpr ProcArgs pairsAfter(int least) { return {least, -1, 2}; }
    static constexpr ProcArgs serverThenOwn(int server, int most) { return {server, most, 1, true}; }

    bool accepts(int count) const;
    // "29 values", "66 or 67 values", "105 to 107 values", "1 value followed by pairs of values".
    QString text() const;
};

struct Procedure {
    ProcedureFn fn;
    // Empty for a stand-in registered without a count (tests): any count is taken.
    std::optional<ProcArgs> args;
    // Set once a call has been found to write: its next calls take the write
    // lock from the start instead of reading first.
    std::shared_ptr<std::atomic<bool>> writes = std::make_shared<std::atomic<bool>>(false);
};

class ProcedureRegistry {
public:
    static ProcedureRegistry& instance();

    // name: "Database..Procedure", "Database.dbo.Procedure" or "Database.Procedure".
    void add(const QString& qualifiedName, ProcArgs args, ProcedureFn fn);
    // Replaces the body of a registered procedure, which keeps its count of
    // values; a name not registered yet takes any count (stand-ins of tests).
    void add(const QString& qualifiedName, ProcedureFn fn);

    // Resolves a name as the server would: database and procedure without regard
    // to case, a bare name in `defaultDatabase`. nullptr when unknown.
    const ProcedureFn* find(const QString& name, const QString& defaultDatabase = QStringLiteral("Bravik")) const;
    // The count of values stated for `name`; none for a stand-in or an unknown name.
    std::optional<ProcArgs> args(const QString& name, const QString& defaultDatabase = QStringLiteral("Bravik")) const;
    // The procedure to call with `count` values. Throws DbError when it is
    // unknown, or, naming it and its count, when it takes another number of values.
    const Procedure& resolve(const QString& name, int count, const QString& defaultDatabase = QStringLiteral("Bravik")) const;
    // The normalised names of every registered procedure.
    QStringList names() const;
    // The values of a call that the hospital's server takes: those the
    // embedded database adds after the server's own are left out.
    QVariantList serverValues(const QString& name, const QVariantList& values,
                              const QString& defaultDatabase = QStringLiteral("Bravik")) const;

    // "bravik.tbmenu" style key of a qualified or bare name.
    static QString normalise(const QString& name, const QString& defaultDatabase = QStringLiteral("Bravik"));

private:
    const Procedure* entry(const QString& name, const QString& defaultDatabase) const;

    QHash<QString, Procedure> m_procs;
};

// Helpers for procedure bodies: the i-th argument as text ("" when absent or Null).
QString procArg(const QVariantList& args, int i);
