#pragma once
// Holds every worker started through startCountedWorker at its start until
// released, and counts them.
#include "platform/db/WorkerReading.h"
#include "tests/support/HookGate.h"

class WorkerGate : public HookGate {
public:
    WorkerGate()
        : HookGate(&WorkerRunning::setWorkerStartingHookForTests)
    {
    }
    int started() { return reached(); }
};
