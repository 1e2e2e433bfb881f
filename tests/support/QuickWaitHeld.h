#pragma once
// While this lives, a window's search waits for its quick rows as long as a
// test needs (30 s) instead of a moment: rows a test lets come (releasing a
// WorkerGate from the window's thread meanwhile), or that come unhindered,
// are shown before the search returns, however busy the machine.
#include "platform/ui/SearchBeside.h"
#include "tests/support/KeysDone.h"

class QuickWaitHeld {
public:
    QuickWaitHeld() { SearchBeside::setQuickWaitForTests(kLongWaitMs); }
    ~QuickWaitHeld() { SearchBeside::setQuickWaitForTests(0); }
    QuickWaitHeld(const QuickWaitHeld&) = delete;
    QuickWaitHeld& operator=(const QuickWaitHeld&) = delete;
};
