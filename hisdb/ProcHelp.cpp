#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"

// The look-up procedures of the master-file database behind the code
// look-up service: an exact form (the one item whose code equals the value)
// and a list form (every candidate, by description) of each.

namespace hisdb {

namespace {

ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

// "1" exact: the active package of that code open to the sex, with its total
// as RateE; "2" list: every active package open to the sex, by name.
ProcResult searchAdmPackage(Connection& conn, const QVariantList& args)
{
    const QString mode = procArg(args, 0).trimmed();
    const QString code = procArg(args, 1).trimmed();
    const QString sex = procArg(args, 2).trimmed();
    static const QString base = QStringLiteral(
        "SELECT p.PackageID AS Code, p.Description AS Description,"
        " (SELECT IFNULL(SUM(d.Amount), 0) FROM Build_file..tbCoPackageDetail d WHERE d.PackageID = p.PackageID) AS RateE"
        " FROM Build_file..tbCoPackage p"
        " WHERE p.Status = 'A' AND (IFNULL(p.Sex, '') = '' OR p.Sex = ?)");
    if (mode == QLatin1String("1"))
        return single(conn.execute(base + QStringLiteral(" AND p.PackageID = ?"), {sex, code}));
    return single(conn.execute(base + QStringLiteral(" ORDER BY p.Description, p.PackageID"), {sex}));
}

// "7" exact: the revenue centre of that code; "8" list: every revenue centre.
ProcResult searchRevenueCode(Connection& conn, const QVariantList& args)
{
    const QString mode = procArg(args, 0).trimmed();
    const QString code = procArg(args, 1).trimmed();
    static const QString base = QStringLiteral(
        "SELECT RevenueID AS Code, Description AS Description, 0 AS RateE FROM Build_file..tbCoRevenueCenter");
    if (mode == QLatin1String("7"))
        return single(conn.execute(base + QStringLiteral(" WHERE RevenueID = ?"), {code}));
    return single(conn.execute(base + QStringLiteral(" ORDER BY Description, RevenueID")));
}

// "1": the item of a revenue centre by code, with its rate.
ProcResult searchExams(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT ItemID AS Code, Description AS Description, RateE FROM Build_file..tbCoExamItem"
                       " WHERE RevenueID = ? AND ItemID = ?"),
        {procArg(args, 1).trimmed(), procArg(args, 2).trimmed()}));
}

// "1": a row when the section (an item code) exists in the revenue centre.
ProcResult searchSection(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT ItemID AS Code, Description AS Description FROM Build_file..tbCoExamItem"
                       " WHERE ItemID = ? AND RevenueID = ?"),
        {procArg(args, 1).trimmed(), procArg(args, 2).trimmed()}));
}

} // namespace

void registerHelpProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Build_file..Help_SearchAdmPackage"), ProcArgs::exactly(3), searchAdmPackage);
    reg.add(QStringLiteral("Build_file..Help_SearchRevenueCode"), ProcArgs::exactly(2), searchRevenueCode);
    reg.add(QStringLiteral("Build_file..Help_SearchExams"), ProcArgs::exactly(3), searchExams);
    reg.add(QStringLiteral("Build_file..Help_SearchSection"), ProcArgs::exactly(3), searchSection);
}

} // namespace hisdb
