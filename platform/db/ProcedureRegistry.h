#pragma once
#include "platform/db/Recordset.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>

class Connection;

// The stored procedures of the embedded database, written in C++. A procedure
// is a function from positional values to row sets and output values; it runs
// its own statements on the connection it is given.
using ProcedureFn = std::function<ProcResult(Connection& conn, const QVariantList& args)>;

class ProcedureRegistry {
public:
    static ProcedureRegistry& instance();

    // name: "Database..Procedure", "Database.dbo.Procedure" or "Database.Procedure".
    void add(const QString& qualifiedName, ProcedureFn fn);
    // A procedure that only reads (a search): it runs in a plain read
    // transaction, which takes no write lock, so that a search neither waits
    // for nor blocks another workstation's save and costs no commit.
    void addReader(const QString& qualifiedName, ProcedureFn fn);
    bool readsOnly(const QString& name, const QString& defaultDatabase = QStringLiteral("Bravik")) const;
    // Resolves a name as the server would: database and procedure without regard
    // to case, a bare name in `defaultDatabase`. nullptr when unknown.
    const ProcedureFn* find(const QString& name, const QString& defaultDatabase = QStringLiteral("Bravik")) const;

    // "bravik.tbmenu" style key of a qualified or bare name.
    static QString normalise(const QString& name, const QString& defaultDatabase = QStringLiteral("Bravik"));

private:
    QHash<QString, ProcedureFn> m_procs;
    QSet<QString> m_readers;
};

// Helpers for procedure bodies: the i-th argument as text ("" when absent or Null).
QString procArg(const QVariantList& args, int i);
