// Menu rights of the employees: the rights editor lists an employee's rights
// over the whole menu catalogue and stores them one menu entry at a time.
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"

namespace {

// A Status as stored in tbUserSettings: a true bit, a non-zero number, or the
// text "True" (any case) / "1" counts as true; Null and anything else as false.
bool statusTrue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble() != 0;
    default: {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    }
}

// Bravik_GetUserMenu (employee code, "", "1"): every entry of the site's menu
// catalogue (tbMenu), once per MenuID, in the numeric order of MenuID, with
// the employee's right on it: columns MenuID, Description, Status ("1" may
// use, "0" may not). An entry the employee has no row for reads "0", so an
// employee without rights gets the whole catalogue unticked. When the
// employee has several rows for one entry, the last one stored decides, as
// it does when the main menu applies the rights. The second and third values
// are taken as the rights editor sends them and do not narrow the list.
ProcResult getUserMenu(Connection& conn, const QVariantList& args)
{
    const QString employee = procArg(args, 0).trimmed();
    const Recordset rs = conn.execute(
        QStringLiteral("SELECT m.MenuID AS MenuID, MIN(m.Description) AS Description, "
                       "(SELECT u.Status FROM Bravik..tbUserSettings u "
                       " WHERE u.EmployeeID = ? AND u.MenuID = m.MenuID "
                       " ORDER BY u.rowid DESC LIMIT 1) AS Status "
                       "FROM Bravik..tbMenu m "
                       "GROUP BY m.MenuID "
                       "ORDER BY CAST(m.MenuID AS INTEGER), m.MenuID"),
        {employee});

    QList<QVariantList> rows;
    rows.reserve(rs.recordCount());
    for (const QVariantList& row : rs.rows()) {
        rows << QVariantList{Recordset::toText(row.value(0)).trimmed(), Recordset::toText(row.value(1)),
                             statusTrue(row.value(2)) ? QStringLiteral("1") : QStringLiteral("0")};
    }
    ProcResult result;
    result.sets << Recordset({QStringLiteral("MenuID"), QStringLiteral("Description"), QStringLiteral("Status")}, rows);
    return result;
}

// Bravik_SaveUserRights (employee code, menu code, 1 or 0): sets the
// employee's right on one menu entry, adding the row when there is none.
ProcResult saveUserRights(Connection& conn, const QVariantList& args)
{
    const QString employee = procArg(args, 0).trimmed();
    const QString menu = procArg(args, 1).trimmed();
    if (employee.isEmpty())
        throw DbError(QStringLiteral("Bravik_SaveUserRights: the employee code is missing."));
    if (menu.isEmpty())
        throw DbError(QStringLiteral("Bravik_SaveUserRights: the menu code is missing."));
    const int status = statusTrue(args.value(2)) ? 1 : 0;

    const Recordset updated = conn.execute(
        QStringLiteral("UPDATE Bravik..tbUserSettings SET Status = ? WHERE EmployeeID = ? AND MenuID = ?"),
        {status, employee, menu});
    if (updated.rowsAffected() <= 0) {
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES (?, ?, ?)"),
                     {employee, menu, status});
    }
    return {};
}

} // namespace

namespace hisdb {

void registerUserRightsProcedures()
{
    auto& registry = ProcedureRegistry::instance();
    registry.add(QStringLiteral("Bravik..Bravik_GetUserMenu"), ProcArgs::exactly(3), getUserMenu);
    registry.add(QStringLiteral("Bravik..Bravik_SaveUserRights"), ProcArgs::exactly(3), saveUserRights);
}

} // namespace hisdb
