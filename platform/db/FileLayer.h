#pragma once
#include <vector>

struct sqlite3_file;

// The file layers of the embedded database's connections, all in this
// process.
//
// The program's connection writes through the platform's own layer, with
// two additions: a super-journal is its owner's alone at once (SQLite gives
// it the process's umask, which is the person's own), and before it
// overwrites or cuts a database file it hands the bytes there to every
// reader of this process that reads the file just then.
//
// A reader (a worker's connection beside the program's) reads through a
// layer of its own. Its read lock is kept by the layer for the reader's
// files together: while SQLite holds a read lock on any of them, the reader
// holds one on each, taken at one moment at which the program's connection
// commits to none of them. The reader then reads every file as it was at
// that moment, from the bytes handed to it where the program has written
// since: the program's commits go through beside the read, and the read
// sees none of them, across the files too. Another program's commit still
// waits for the read lock, as with the platform's layer: the lock is an
// open-file lock on SQLite's bytes, which the program's own locks neither
// drop nor take over, and which the program's connection lets go of only
// while it holds the file for itself.
namespace FileLayer {

// The layers' names, registered on first use.
const char* programLayer();
const char* readerLayer();

// A reader's database files (one connection's) whose read locks are taken
// and let go together; files of other layers are left alone.
void readTogether(const std::vector<sqlite3_file*>& files);

// The descriptor a reader's database file reads through, for looking at
// the locks of other programs; never to be closed. -1 for a file of
// another layer.
int descriptorOf(sqlite3_file* file);

// Whether another program holds a lock on the database file `file` of
// either layer (a read lock, a write lock or the wait for one): another
// process, or for a program's connection also another program's connection
// in this process. The readers of this process are never another program.
bool lockedByAnotherProgram(sqlite3_file* file);

} // namespace FileLayer
