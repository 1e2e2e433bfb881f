#include "hisdb/Numbering.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"

namespace hisdb {

namespace {

ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

ProcResult oneValue(const QString& column, const QString& value)
{
    return single(Recordset({column}, {{value}}));
}

// A row when the last name is spelled as a known one: a surname of the list of
// known surnames or of a patient already in the master. Case and trailing
// blanks do not matter, as on the server.
ProcResult validateLastName(Connection& conn, const QVariantList& args)
{
    const QString name = procArg(args, 0).trimmed();
    if (name.isEmpty())
        return single(Recordset({QStringLiteral("LastName")}, {}));
    return single(conn.execute(
        QStringLiteral("SELECT LastName FROM ("
                       " SELECT LastName FROM Patient_Data..tbKnownLastName WHERE LastName = ?"
                       " UNION ALL"
                       " SELECT LastName FROM Patient_Data..tbMaster WHERE LastName = ?) LIMIT 1"),
        {name, name}));
}

} // namespace

void registerPatientDataProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Patient_Data..sp_Adm_ValidateLastName"), ProcArgs::exactly(1), validateLastName);
    reg.add(QStringLiteral("Patient_Data..sp_Velmora_GetNewRefNum"), ProcArgs::exactly(0), [](Connection& conn, const QVariantList&) {
        return oneValue(QStringLiteral("RefNum"), drawNumber(conn, QString::fromLatin1(Counter::RefNum), 10));
    });
    reg.add(QStringLiteral("Patient_Data..sp_Velmora_GetNewRequestNum"), ProcArgs::exactly(0), [](Connection& conn, const QVariantList&) {
        return oneValue(QStringLiteral("RequestNum"), drawNumber(conn, QString::fromLatin1(Counter::RequestNum), 10));
    });
}

} // namespace hisdb
