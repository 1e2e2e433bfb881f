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
void registerPostingProcedures();       // ProcPosting.cpp
// The SQL functions of the posting procedures (fn_GetLastControlNum).
void registerPostingFunctions(SqliteConnection& conn);   // ProcPosting.cpp
void registerHelpProcedures();          // ProcHelp.cpp
void registerPatientSearchProcedures(); // ProcPatientSearch.cpp
void registerRegistrationProcedures();  // ProcRegistration.cpp
void registerGeneralResultsProcedures(); // ProcGeneralResults.cpp
void registerClientExamsProcedures();    // ProcClientExams.cpp
void registerMedicalHistoryProcedures(); // ProcMedicalHistory.cpp
void registerOlderExamProcedures();      // ProcOlderExam.cpp
void registerClientExamsDKLProcedures(); // ProcClientExamsDKL.cpp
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

// Bravik..spBrv_SearchCompanyResult serves each client company by its code
// (trimmed): the client's form adds how its patients (mode "0", by the
// beginning of the last name, trimmed) and one patient's stored results
// (mode "1": key, date, status, examiner's name and code, department head's
// name and code) are read.
struct CompanyResults {
    std::function<Recordset(Connection& conn, const QString& companyCode, const QString& lastName)> patients;
    std::function<Recordset(Connection& conn, const QString& companyCode, const QString& hospNum)> results;
};
void addCompanyResults(const QString& companyCode, CompanyResults source);

// Bravik..spBrv_SearchMedicalHistory(form type, hospital number) reads the
// stored medical history of one patient for a form family ("0" the older
// general form, "5" Taiwan, ...). Each family's procedures add the reader of
// their code here (the hospital number comes trimmed); an unknown code gives
// no row.
using MedicalHistorySearch = std::function<Recordset(Connection& conn, const QString& hospNum)>;
void addMedicalHistorySearch(const QString& formType, MedicalHistorySearch search);

} // namespace hisdb
