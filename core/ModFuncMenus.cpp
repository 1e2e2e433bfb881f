#include "core/ModFuncMenus.h"
#include "core/Globals.h"
#include "core/frmVelmora.h"
#include "platform/user/CurrentUser.h"
#include <QAction>

using namespace Globals;

namespace ModFunc {

bool MenuStatusTrue(const QVariant& status)
{
    if (!status.isValid() || status.isNull())
        return false;
    if (status.typeId() == QMetaType::Bool)
        return status.toBool();
    return status.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

int MenuEntryOf(const QVariant& menuId)
{
    const QString id = Recordset::toText(menuId);
    for (int n = 1; n <= frmVelmora::kCatalogueSize; ++n)
        if (id == QString::number(n))
            return n;
    return 0;
}

void HideMainMenus()
{
    frmVelmora* w = frmVelmora::instance();
    if (!w)
        return;
    for (int id : frmVelmora::topMenuIds())
        w->setEntryVisible(id, false);
}

void DisableAllMenus()
{
    frmVelmora* w = frmVelmora::instance();
    if (!w)
        return;
    for (int id = 1; id <= frmVelmora::kCatalogueSize; ++id)
        w->setEntryEnabled(id, false);
}

void ApplyMenuVisibility()
{
    frmVelmora* w = frmVelmora::instance();
    Recordset rs = currentConnection().execute(QStringLiteral("Select * from Bravik..tbMenu"));
    if (rs.isEmpty() || !w)
        return;
    for (; !rs.eof(); rs.moveNext()) {
        const int id = MenuEntryOf(rs.value(QStringLiteral("MenuID")));
        if (id)
            w->setEntryVisible(id, MenuStatusTrue(rs.value(QStringLiteral("Status"))));
    }
}

void ApplyUserMenuRights()
{
    // Any failure leaves the entries done so far as they are, silently.
    try {
        frmVelmora* w = frmVelmora::instance();
        if (!w || !objCurrentUser)
            return;
        const QString code = objCurrentUser->employeecode().trimmed();
        Recordset rs = currentConnection().execute(
            QStringLiteral("Select * from Bravik..tbUserSettings where EmployeeID = ?"), {code});
        for (; !rs.eof(); rs.moveNext()) {
            const int id = MenuEntryOf(rs.value(QStringLiteral("MenuID")));
            if (id)
                w->setEntryEnabled(id, MenuStatusTrue(rs.value(QStringLiteral("Status"))));
        }
    } catch (...) {
    }
}

} // namespace ModFunc
