/*
 * Defines the program-wide values declared in Globals.h, each starting empty or null. It also
 * holds the shared help service, made on first use, and gives the one checked way to the database
 * connection. reset puts every value back to its start state.
 */
#include "core/Globals.h"
#include "core/clsHelp.h"
#include "platform/db/DbError.h"
#include "platform/user/CurrentUser.h"

namespace Globals {

CurrentUser* objCurrentUser = nullptr;
CodeSearch* objCodeSearch = nullptr;
QString strMenuMode;
QString strCompanyCode;
std::shared_ptr<Report> objReport;
short intResultEntryOpened = 0;
QDateTime dtmServerDate;
QString strHospitalName;
QString strHospitalAddress;
QString strMTSServerName;
QString strClientName;
FinalResult FinalResultBuffer;
// References into FinalResultBuffer, so writing strExaminerCode writes
// FinalResultBuffer.strExaminerCode; when reset assigns a fresh FinalResult, both references read
// empty.
QString& strExaminerCode = FinalResultBuffer.strExaminerCode;
QString& strExaminerName = FinalResultBuffer.strExaminerName;

namespace {
std::unique_ptr<clsHelp>& helpInstance()
{
    // A function-local static, so the holder exists at any first call; reset empties it and the
    // next objHelp call makes a new service.
    static std::unique_ptr<clsHelp> help;
    return help;
}
} // namespace

clsHelp& objHelp()
{
    auto& help = helpInstance();
    if (!help)
        help = std::make_unique<clsHelp>();
    return *help;
}

Connection& currentConnection()
{
    // Checked on every call, so a routine that runs before login or after reset gets a DbError
    // rather than a null dereference.
    if (!objCurrentUser)
        throw DbError(QStringLiteral("The database connection is not open."));
    return objCurrentUser->sqlconnection();
}

void reset()
{
    // Only forgets the pointers; nothing here deletes objCurrentUser or objCodeSearch.
    objCurrentUser = nullptr;
    objCodeSearch = nullptr;
    strMenuMode.clear();
    strCompanyCode.clear();
    objReport.reset();
    intResultEntryOpened = 0;
    dtmServerDate = QDateTime();
    strHospitalName.clear();
    strHospitalAddress.clear();
    strMTSServerName.clear();
    strClientName.clear();
    FinalResultBuffer = FinalResult();
    helpInstance().reset();
}

} // namespace Globals
