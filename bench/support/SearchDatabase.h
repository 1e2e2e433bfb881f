#pragma once
#include <QString>
#include <QStringList>

class SqliteConnection;
struct sqlite3;

// The database of the search benchmark: a clinic's patient master with its
// out-patient visits, package requests, charge lines and stored results,
// generated into a new embedded database, with the indexes the program's
// schema gives it.
namespace searchdb {

// The client companies' accounts whose results are kept on their own forms,
// and the account of the examinations for work abroad.
inline const QString kPyrond = QStringLiteral("P19");
inline const QString kDastrel = QStringLiteral("C2");
inline const QString kKelvadon = QStringLiteral("M9");
inline const QString kLisoma = QStringLiteral("LISO");
inline const QString kAbroad = QStringLiteral("OTHE");

// The common surname the benchmark searches for: about 0.6% of the patients.
inline const QString kCommonSurname = QStringLiteral("SANTOS");

// The twelve accounts the company patients are on.
QStringList accounts();

// Generates `patients` patients into `conn` (whose schema is made) and
// returns the seconds it took. A fifth of the patients carry one of 32
// common surnames (0.6% each), the rest one of 8,000 rarer ones; 60% are on
// one of twelve company accounts; a third have two visits; most company
// visits have a package request with its charge lines (some with an
// additional charge slip), and most requests a stored result on their
// company's form: the general examination, or the Pyrond, Dastrel, Kelvadon
// or Lisoma form, or for work abroad the Taiwan or other-country form. A few
// patients have an in-patient admission charged through the clinic, and a
// few walk-ins an out-patient request record.
double generate(SqliteConnection& conn, int patients);

// A statement's result code checked: anything but OK, DONE or ROW ends the
// program with the database's message.
void check(int rc, sqlite3* db, const char* what);

} // namespace searchdb
