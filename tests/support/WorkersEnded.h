#pragma once
// Waits until every worker started beside the windows has ended.
#include "platform/db/WorkerReading.h"
#include <QTest>

inline bool workersEnded()
{
    return QTest::qWaitFor([] { return WorkerRunning::count() == 0; }, 30000);
}
