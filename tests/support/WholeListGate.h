#pragma once
// Holds the whole list of every two-step read (SearchBeside) until released:
// the worker offers the first rows of a long list and waits, so that a test
// sees the window with its first rows while the rest is still being read.
#include "platform/db/BesideCall.h"
#include "tests/support/HookGate.h"

class WholeListGate : public HookGate {
public:
    WholeListGate()
        : HookGate(&BesideCall::setFirstRowsOfferedHookForTests)
    {
    }
};
