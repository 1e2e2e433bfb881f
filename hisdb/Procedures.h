#pragma once
#include "platform/db/Recordset.h"
#include <QString>
#include <functional>

class Connection;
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
void registerHelpProcedures();          // ProcHelp.cpp
void registerGeneralResultsProcedures(); // ProcGeneralResults.cpp
void registerMedicalHistoryProcedures(); // ProcMedicalHistory.cpp
void registerAbroadExamsProcedures();    // ProcAbroadExams.cpp

// Bravik..spBrv_ViewResult(form type, key) reads the stored result of one
// examination form: "0" general, "1" Dastrel, "2" Kelvadon, "3" Lisoma,
// "4" Pyrond, "5" Taiwan, "6" other country. Each form's procedures add the
// reader of their code here (the key comes trimmed); an unknown code gives
// no row.
using ResultView = std::function<Recordset(Connection& conn, const QString& key)>;
void addResultView(const QString& formType, ResultView view);

// Bravik..spBrv_SearchResult lists patients in modes "0" to "3" itself; a
// mode that lists one patient's stored results ("4" general, "8" Taiwan) is
// added here by the form's procedures and gets the trimmed hospital number.
using ResultSearch = std::function<Recordset(Connection& conn, const QString& hospNum)>;
void addResultSearch(const QString& mode, ResultSearch search);

// Bravik..spBrv_SearchMedicalHistory(form type, hospital number) reads the
// stored medical history of one form; each form's procedures add the reader
// of their code here (the hospital number comes trimmed). An unknown code
// gives no row.
using MedicalHistoryView = std::function<Recordset(Connection& conn, const QString& hospNum)>;
void addMedicalHistoryView(const QString& formType, MedicalHistoryView view);

} // namespace hisdb
