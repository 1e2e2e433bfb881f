#pragma once

class SqliteConnection;

namespace hisdb {
// The SQL functions of the embedded database (fn_GetEmployeeName, ...).
void registerFunctions(SqliteConnection& conn);
}
