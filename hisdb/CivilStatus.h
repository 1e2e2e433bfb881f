#pragma once
#include <QString>

// Civil status is coded two ways. The patient master keeps the registration's
// codes: "0" child, "1" single, "2" married, "3" widow, "4" separated,
// "5" divorced. The patient search rows and the new-patient record of the
// package database use "1" single, "2" married, "3" separated, "4" widow or
// widower, and have no code for a child or a divorced patient. Both
// translations below come from one table of pairs.

namespace hisdb {

// An SQL expression that gives the search-row code of the master code held in
// `column` ("" for a master code that has none).
QString civilStatusOfRow(const QString& column);

// The master code of a search-row code ("" for a value that is no row code).
QString civilStatusOfMaster(const QString& rowCode);

} // namespace hisdb
