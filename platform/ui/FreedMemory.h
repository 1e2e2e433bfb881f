#pragma once
#include "platform/db/Recordset.h"
#include <QtGlobal>
// Gives the memory the program has freed back to the system. The C library
// keeps freed blocks for later use, so a closed report or a replaced long
// list would otherwise leave the process as large as it was at its peak.
// Called where a large holder goes away (a report viewer closes, a list is
// replaced by another).
void giveBackFreedMemory();

// A window with a long list or a report closes for good: its `rows` are
// freed, the idle readers' page caches, which its search or report filled,
// are closed too (the next search starts with a new reader), and the
// memory goes back, all on a counted worker (WorkerRunning) beside the
// window.
void giveBackWindowsMemory(Recordset rows = Recordset());

// The process's resident memory in bytes (0 where it cannot be read), for
// the benchmarks and tests that show what a report or a list leaves behind.
qint64 residentMemory();
