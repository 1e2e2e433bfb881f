#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <memory>

class Connection;
class CurrentUser;
class CodeSearch;
class Report;
class clsHelp;
class clsOtherCountry;
class clsMedHistOther;

// Program-wide state: one instance of each value for the whole run, empty at
// start, never saved between runs.
namespace Globals {

extern CurrentUser* objCurrentUser;   // made and owned by the main window's start-up, never replaced
extern CodeSearch* objCodeSearch;     // made and owned by the main window's start-up, never replaced
extern QString strMenuMode;           // set by the menu commands, never cleared
extern QString strCompanyCode;        // set by the client menu commands
extern std::shared_ptr<Report> objReport;   // the report opened last, until its viewer closes
extern short intResultEntryOpened;
extern QDateTime dtmServerDate;
extern QString strHospitalName;
extern QString strHospitalAddress;
extern QString strMTSServerName;
extern QString strClientName;

// Final result carried between the windows of the older examination form set.
struct FinalResult {
    QString strNormalXray, strNormalECG, strNormalCBC, strNormalUrinalysis, strNormalFecalysis, strNormalOthers;
    QString strFindingXray, strFindingECG, strFindingCBC, strFindingUrinalysis, strFindingFecalysis, strFindingOthers;
    QString strRemarks, strRecommendation, strRecoMemo;
    QString strExaminerCode, strDeptHeadCode, strExaminerName, strDeptHeadName;
};
extern FinalResult FinalResultBuffer;
// The medical examiner of the request last opened from the patient search
// (the same texts as FinalResultBuffer's, under their own names).
extern QString& strExaminerCode;
extern QString& strExaminerName;

// The one shared code look-up service, created on first use and kept for the run.
clsHelp& objHelp();

// The database connection of the current-user component (objCurrentUser's
// sqlconnection), read afresh at each use: the one way a routine reaches the
// database. Throws DbError when there is no open connection.
Connection& currentConnection();

// Back to the state of a fresh start (tests).
void reset();

} // namespace Globals
