// Linked into every test program (not into the benchmarks): a window's list
// search waits for its rows, so that a test reads the list right after it
// searched. The tests of the search beside the window turn it off.
#include "platform/ui/SearchBeside.h"

namespace {

const bool g_searchesWait = [] {
    SearchBeside::setWaitForRowsForTests(true);
    return true;
}();

} // namespace
