#pragma once
#include <QStringList>
#include <functional>

// Crash tests: the test program runs itself again as a child process, which
// works until a chosen moment, says so and waits; the parent then kills it
// with SIGKILL, so that nothing of the child's own clean-up runs.
//
//   int main(int argc, char** argv) {
//       if (KilledChild::isChild(argc, argv)) return childMain(argc, argv);
//       ...
//   }
namespace KilledChild {

struct Outcome {
    QStringList lines;   // what the child wrote (one line each), before it stopped
    bool stopped = false;   // it reached its stop and was killed there
    int exitCode = -1;      // when it ended on its own
    QString errors;         // its error output
};

// Runs this program with "--child" and `arguments`; kills it when it stops,
// after `whileStopped` (if given) has run with the child standing there.
Outcome run(const QStringList& arguments, int timeoutMs = 15000, const std::function<void()>& whileStopped = {});

bool isChild(int argc, char** argv);

// In the child: tells the parent that it stands at the chosen moment and
// waits to be killed.
[[noreturn]] void stopHere();

// In the child: one line to the parent, written at once.
void tell(const QString& line);

} // namespace KilledChild
