/*
 * Lists, loads and saves a package request record through stored procedures on the current user's
 * connection. RequestList, SearchRecord and AddNew each run their body inside asMethod. asMethod
 * lets an AppError pass unchanged and turns any other std::exception into application error 9999
 * named after the method. RequestList and SearchRecord replace the owned result set, and
 * SearchRecord then copies the current row's columns into the public text fields. AddNew sends
 * those fields back as procedure values and, unlike the others, shows the failure text before
 * raising.
 */
#include "posting/clsSearchRecord.h"

#include "core/Globals.h"
#include "core/modErrorHandling.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"

namespace {

Connection& db()
{
    return Globals::objCurrentUser->sqlconnection();
}

// Any failure of a method ends it with application error 9999.
template <typename Fn>
void asMethod(const char* source, Fn&& body, bool tell = false)
{
    try {
        body();
    } catch (const AppError&) {
        // An AppError is passed on as it is, so an error that was already raised is not wrapped a
        // second time under 9999.
        throw;
    } catch (const std::exception& e) {
        if (tell)
            MsgBox(failureText(e));
        modErrorHandling::RaiseError(9999, QLatin1String(source));
    }
}

} // namespace

clsSearchRecord::clsSearchRecord()
    : m_results(new Recordset)
{
}

clsSearchRecord::~clsSearchRecord()
{
    // The record owns the result set it allocates in the constructor and frees it here.
    delete m_results;
}

const Recordset& clsSearchRecord::results() const
{
    return *m_results;
}

void clsSearchRecord::RequestList()
{
    asMethod("clsSearchRecord:RequestList Method", [this] { *m_results = db().call(QStringLiteral("spBrvRequest"), {LastName}); });
}

void clsSearchRecord::SearchRecord()
{
    asMethod("clsSearchRecord:SearchRecord Method", [this] {
        *m_results = db().call(QStringLiteral("spBrvSearchRecord"), {HospNum});
        // When no row comes back, every field keeps its earlier value.
        Recordset& rs = *m_results;
        if (rs.isEmpty())
            return;
        rs.moveFirst();
        // A Null in the keys of the record is an error; elsewhere it reads as empty text.
        auto required = [&rs](const char* column) {
            if (rs.isNull(QLatin1String(column)))
                throw DbError(QStringLiteral("Invalid use of Null (%1).").arg(QLatin1String(column)));
            return rs.text(QLatin1String(column));
        };
        auto text = [&rs](const char* column) { return rs.text(QLatin1String(column)); };
        // Fields are assigned in this order, so a Null in Birthdate throws only after IDNum and
        // the names already hold the new row's text.
        IDNum = required("IDNum");
        LastName = required("LastName");
        FirstName = required("FirstName");
        MiddleName = text("MiddleName");
        Sex = text("Sex");
        CivilStatus = text("CivilStatus");
        Birthdate = required("Birthdate");
        Age = text("Age");
        Street = text("Street");
        Barangay = text("Barangay");
        Town = text("Town");
        Nationality = text("Nationality");
        TelNumber = text("TelNumber");
        Spouse = text("Spouse");
        Father = text("Father");
        Mother = text("Mother");
        // The property WorkStatus is read from the column named WorkStat.
        WorkStatus = text("WorkStat");
        SSS = text("SSS");
        CompanyCode = text("CompanyCode");
        RequestNum = text("RequestNum");
        OPDNum = text("OPDNum");
        OPDDate = text("OPDDate");
        TransNum = text("TransNum");
        Transdate = text("Transdate");
        RequestDoctor = text("RequestDoctor");
        ReqStatus = text("ReqStatus");
        RecStatus = text("RecStatus");
        RefNum = text("RefNum");
        ItemCode = text("ItemCode");
        ItemDesc = text("ItemDesc");
    });
}

void clsSearchRecord::AddNew()
{
    // Passing true shows the failure text to the user before error 9999 is raised.
    asMethod("clsSearchRecord:AddNew Method", [this] {
        db().call(QStringLiteral("spBrvRequestSave"),
                  {HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, Sex, CivilStatus, Birthdate, Age, Street,
                   Barangay, Town, Nationality, TelNumber, Spouse, Father, Mother, WorkStatus, SSS, CompanyCode, RequestNum,
                   OPDNum, OPDDate, TransNum, Transdate, RequestDoctor, ReqStatus, RecStatus, RefNum, ItemCode, ItemDesc});
    }, true);
}

void clsSearchRecord::Update()
{
}
