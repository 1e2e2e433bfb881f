#pragma once
#include <QString>

class Connection;

// The number counters of Patient_Data..tbNumbering. Each number is handed out
// once: drawNumber runs inside the calling procedure's transaction, which
// holds the write lock from the procedure's first write on, so two program
// instances on one database never draw the same number.
namespace hisdb {

namespace Counter {
inline constexpr const char* HospNum = "HospNum";        // hospital number, 8 digits
inline constexpr const char* OPDNum = "OPDNum";          // OPD number without its "B", 10 digits
inline constexpr const char* RequestNum = "RequestNum";  // request number of a posting, 10 digits
inline constexpr const char* RefNum = "RefNum";          // reference number of a posting, 10 digits
}

// The next number of `counter`, zero-padded to `width` digits. A counter that
// does not exist yet starts at 1. Throws DbError when the number no longer fits.
QString drawNumber(Connection& conn, const QString& counter, int width);

// Sets a counter so that the next number drawn is `last` + 1 (demo data, imports).
void setCounter(Connection& conn, const QString& counter, qlonglong last);

} // namespace hisdb
