#pragma once
#include <QString>
#include <functional>

class QDateTime;
class SqliteConnection;

// The embedded hospital database: its schema (one file per database under
// hisdb/schema), its stored procedures and SQL functions, and the demo data
// of a new database.
namespace hisdb {

using Encipher = std::function<QString(const QString& plain)>;
class DemoClock;

// Registers every stored procedure of the embedded database (once per process).
void registerProcedures();

// Creates whatever tables and indexes are missing and registers the SQL
// functions on the connection. `upgrading`, when given, is called first when
// a database made by an earlier version of the schema is about to be brought
// up to date (which builds its new indexes); it is not called for new files.
void ensureSchema(SqliteConnection& conn, const std::function<void()>& upgrading = {});

// Writes the demo data of a new database; passwords are enciphered with `encipher`.
// Nothing in it lies after the moment it is made: now, or `madeAt` (a test
// makes it at chosen hours).
void createDemoData(SqliteConnection& conn, const Encipher& encipher);
void createDemoData(SqliteConnection& conn, const Encipher& encipher, const QDateTime& madeAt);
// The front desk's share of it: patients, visits, postings (DemoRegistration.cpp).
void createRegistrationDemoData(SqliteConnection& conn, const DemoClock& clock);

// The demo rows of the general examination results (stored examinations of
// the demo's older requests); called by createDemoData.
void createGeneralResultsDemoData(SqliteConnection& conn);
void createClientExamsDemoData(SqliteConnection& conn);  // DemoClientExams.cpp

// The posting subsystem's part of the demo data (DemoPosting.cpp): today's
// registrations still to be posted, consultations and log-book entries.
void createPostingDemoData(SqliteConnection& conn, const DemoClock& clock);

// The demo rows of the older examination form set (a few stored older
// results and general medical histories); called by createDemoData.
void createOlderExamDemoData(SqliteConnection& conn);

// The demo rows of the Dastrel, Kelvadon and Lisoma examinations (stored
// results of the companies' older requests); called by createDemoData.
void createClientExamsDKLDemoData(SqliteConnection& conn);

// The demo rows of the examinations for work abroad (stored Taiwan and
// other-country results with their histories); called by createDemoData.
void createAbroadExamsDemoData(SqliteConnection& conn, const DemoClock& clock);

// All of the above, as the current-user component calls it when it opens a database.
void prepare(SqliteConnection& conn, bool created, const Encipher& encipher);

// The schema version that the file of `database` holds in its header once it
// is up to date: a check value of the database's scripts and of the form of
// the text comparison whose order its indexes and keys hold, named by a line
// `textOrder` (this version's form when empty; a test names an earlier one).
int schemaVersion(const QString& database, const QByteArray& textOrder = {});

// The schema text of one database with its text columns given the server-like
// collation and its objects placed in that database (exposed for tests).
QString schemaScript(const QString& database);

} // namespace hisdb
