#pragma once
#include "platform/db/FreedHeap.h"
#include "platform/db/Recordset.h"
#include <QtGlobal>

// A window with a list or a report closes for good: its `rows` are freed,
// the idle readers' page caches, which its searches or report filled, are
// closed too (the next search starts with a new reader), and the memory
// goes back, all on a counted worker (WorkerRunning) beside the window.
void giveBackWindowsMemory(Recordset rows = Recordset());

// The process's resident memory in bytes (0 where it cannot be read), for
// the benchmarks and tests that show what a report or a list leaves behind.
qint64 residentMemory();
