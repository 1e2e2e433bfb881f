/*
 * Puts the embedded database's SQL functions on one connection and fills the procedure registry
 * group by group. fn_GetEmployeeName turns an employee code into the display name read from the
 * password database, and the posting group adds its own functions on the same connection.
 */
#include "hisdb/Procedures.h"
#include "hisdb/HisDb.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include <QHash>
#include <QRegularExpression>

namespace hisdb {

namespace {

// "LASTNAME, FIRSTNAME MIDDLENAME" of an employee of the password database,
// each part trimmed and empty parts left out; Null for an unknown employee.
QVariant employeeName(SqliteConnection& conn, const QVariant& employeeId)
{
    // An absent or Null argument gives Null without running a query.
    if (!employeeId.isValid() || employeeId.isNull())
        return {};
    const Recordset rs = conn.execute(
        QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Password..tbPasswordMaster WHERE EmployeeID = ?"),
        {employeeId.toString().trimmed()});
    if (rs.isEmpty())
        return {};
    const QString last = rs.text(QStringLiteral("LastName")).trimmed();
    // Empty first or middle names drop out, so the join leaves no doubled or trailing space: first
    // "ANA" with an empty middle name gives "ANA".
    const QString given = QStringList{rs.text(QStringLiteral("FirstName")).trimmed(),
                                      rs.text(QStringLiteral("MiddleName")).trimmed()}
                              .filter(QRegularExpression(QStringLiteral("\\S")))
                              .join(QLatin1Char(' '));
    if (last.isEmpty())
        return given;
    // Last "CRUZ" with given "ANA" gives "CRUZ, ANA"; an empty given name gives just "CRUZ", with
    // no comma.
    return given.isEmpty() ? last : last + QStringLiteral(", ") + given;
}

} // namespace

void registerFunctions(SqliteConnection& conn)
{
    // The lambda holds conn by reference, so each call queries the very connection that holds the
    // function.
    conn.createFunction(QStringLiteral("fn_GetEmployeeName"), 1, [&conn](const QVariantList& args) {
        return employeeName(conn, args.value(0));
    });
    registerPostingFunctions(conn);
}

void registerProcedures()
{
    registerPatientDataProcedures();
    registerUserRightsProcedures();
    registerReportProcedures();
    registerPostingProcedures();
    registerHelpProcedures();
    registerPatientSearchProcedures();
    registerRegistrationProcedures();
    registerGeneralResultsProcedures();
    registerClientExamsProcedures();
    registerMedicalHistoryProcedures();
    registerOlderExamProcedures();
    registerClientExamsDKLProcedures();
    registerAbroadExamsProcedures();
}

} // namespace hisdb
