#pragma once
#include "platform/db/SqliteConnection.h"
#include "platform/ui/MsgBox.h"
#include <QDir>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

// What ends a benchmark that fails: it says what failed and ends with a
// non-zero exit, rather than timing something else or waiting for ever.
namespace benchfail {

// What a failing benchmark undoes before it ends (a copy of a database it
// made, say); nothing by default.
inline std::function<void()>& cleanUp()
{
    static std::function<void()> undo;
    return undo;
}

// Prints "program: message" and ends the process at once (exit code 1),
// after the clean-up set.
[[noreturn]] inline void fail(const char* program, const QString& message)
{
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(message));
    std::fflush(stderr);
    if (const std::function<void()> undo = std::exchange(cleanUp(), nullptr))
        undo();
    std::_Exit(1);
}

// A message box of the program while it is measured means that something
// failed, and offscreen no one would ever answer it: its text is printed and
// the benchmark ends. Boxes that a benchmark expects are answered by a queue
// of its own (tests/support/MsgQueue.h), which takes the seam while it lives.
inline void endOnMessageBox(const char* program)
{
    setMsgBoxHandler([program](const MsgBoxCall& call) -> MsgResult {
        fail(program, QStringLiteral("the program showed a message box: ") + call.text);
    });
}

// The folder made (with its parents) where it is missing; a folder that
// cannot be made ends the benchmark.
inline void makeFolder(const char* program, const QString& folder)
{
    if (!QDir().mkpath(folder))
        fail(program, QStringLiteral("cannot make the folder %1").arg(folder));
}

// A folder given to time a kept database must hold one: opened, a missing
// folder would be made into a new, empty database and timed as that.
inline void requireDatabase(const char* program, const QString& folder)
{
    const QStringList missing = SqliteConnection::missingDatabases(folder);
    if (!missing.isEmpty())
        fail(program, QStringLiteral("%1 holds no database (missing: %2)").arg(folder, missing.join(QStringLiteral(", "))));
}

} // namespace benchfail
