#pragma once

class SqliteConnection;

namespace hisdb {

// The SQL functions of the embedded database (fn_GetEmployeeName, ...). A
// function runs its queries on `conn`, which outlives the functions it holds.
void registerFunctions(SqliteConnection& conn);

// Groups of stored procedures, each registered under its full name. Each may
// be called again; a second call replaces the same entries.
void registerPatientDataProcedures();   // ProcPatientData.cpp
void registerUserRightsProcedures();    // ProcUserRights.cpp
void registerReportProcedures();        // ProcReports.cpp
void registerPostingProcedures();       // ProcPosting.cpp
// The SQL functions of the posting procedures (fn_GetLastControlNum).
void registerPostingFunctions(SqliteConnection& conn);   // ProcPosting.cpp
void registerHelpProcedures();          // ProcHelp.cpp

} // namespace hisdb
