#pragma once
#include <QString>

class SqliteConnection;
struct sqlite3;

// The database of the patient search benchmark: a patient master with its
// out-patient visits and package requests, generated into a new embedded
// database, with the indexes the program's schema gives it.
namespace searchdb {

// Generates `patients` patients into `conn` (whose schema is made) and
// returns the seconds it took. A fifth of the patients carry one of 32
// common surnames, the rest one of 8,000 rarer ones; 60% are on one of
// twelve company accounts; a third have two visits; most company visits
// have a package request.
double generate(SqliteConnection& conn, int patients);

// A statement's result code checked: anything but OK, DONE or ROW ends the
// program with the database's message.
void check(int rc, sqlite3* db, const char* what);

} // namespace searchdb
