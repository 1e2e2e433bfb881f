#include "platform/db/FreedHeap.h"
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__GLIBC__)
namespace {

// The C library's allocator sets itself up at its first call, and a trim is
// one: the thread that sets it up is taken as a user of its main heap
// without being counted. Two workers trimming first at once both are, and
// the second of them to end finds the count at zero and aborts the program
// ("attached_threads > 0"). It happens where another allocator serves the
// program's own allocations (AddressSanitizer), so that a trim is the C
// library's first call. Trimming once on the thread that loads the program,
// before any worker exists, sets it up there; later trims are one at a
// time besides.
std::mutex g_trimming;
[[maybe_unused]] const bool g_setUpOnTheProgramsThread = [] {
    malloc_trim(0);
    return true;
}();

} // namespace
#endif

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    const std::lock_guard<std::mutex> lock(g_trimming);
    malloc_trim(0);
#endif
}
