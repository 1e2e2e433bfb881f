#pragma once
// Gives the memory the program has freed back to the system. The C library
// keeps freed blocks for later use, so a closed report, a replaced long list
// or a closed reader's page cache would otherwise leave the process as large
// as it was at its peak. Safe on any thread; trims run one at a time.
void giveBackFreedMemory();
