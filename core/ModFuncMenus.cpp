/*
 * Shows, hides and enables the main window's catalogue menu entries from the site's menu table and
 * the logged-in employee's rows in tbUserSettings. Each routine finds the main window through
 * frmVelmora::instance and changes nothing without it. Rows are matched to entries by their MenuID
 * text. A row whose Status is a true bit or "True" turns its entry on, and any other value turns
 * it off.
 */
#include "core/ModFuncMenus.h"
#include "core/Globals.h"
#include "core/frmVelmora.h"
#include "platform/ui/Failure.h"
#include "platform/user/CurrentUser.h"
#include <QAction>

using namespace Globals;

namespace ModFunc {

bool menuStatusTrue(const QVariant& status)
{
    // A missing or Null status counts as false, so such a row hides or disables its entry.
    if (!status.isValid() || status.isNull())
        return false;
    if (status.typeId() == QMetaType::Bool)
        return status.toBool();
    return status.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

std::optional<MenuId> menuEntryOf(const QVariant& menuId)
{
    // Compared as text with each entry's number, e.g. a MenuID of 5 finds the entry whose
    // menuNumber is 5; with no match the callers skip the row.
    const QString id = Recordset::toText(menuId);
    for (const MenuCatalogueEntry& e : kMenuCatalogue)
        if (id == QString::number(menuNumber(e.id)))
            return e.id;
    return std::nullopt;
}

void HideMainMenus()
{
    frmVelmora* w = frmVelmora::instance();
    if (!w)
        return;
    for (MenuId id : frmVelmora::topMenuIds())
        w->setEntryVisible(id, false);
}

void DisableAllMenus()
{
    frmVelmora* w = frmVelmora::instance();
    if (!w)
        return;
    for (const MenuCatalogueEntry& e : kMenuCatalogue)
        w->setEntryEnabled(e.id, false);
}

void ApplyMenuVisibility()
{
    frmVelmora* w = frmVelmora::instance();
    // The query runs before the window check, so a database failure reaches the caller even when
    // no main window exists; an empty table changes nothing.
    Recordset rs = currentConnection().execute(QStringLiteral("Select * from Bravik..tbMenu"));
    if (rs.isEmpty() || !w)
        return;
    // Rows naming no catalogue entry are skipped; an entry named by two rows takes the status of
    // the later one.
    for (; !rs.eof(); rs.moveNext()) {
        if (const auto id = menuEntryOf(rs.value(QStringLiteral("MenuID"))))
            w->setEntryVisible(*id, menuStatusTrue(rs.value(QStringLiteral("Status"))));
    }
}

void ApplyUserMenuRights()
{
    // A failure leaves the entries done so far as they are, says so, and
    // start-up (or the rights editor) goes on.
    const FailureStyle unread(QStringLiteral("Your menu rights could not be read, so the menu items they allow may "
                                             "stay unavailable.\n\n"),
                              MsgIcon::Exclamation);
    try {
        frmVelmora* w = frmVelmora::instance();
        // With no window or nobody logged on it returns quietly, without a message.
        if (!w || !objCurrentUser)
            return;
        const QString code = objCurrentUser->employeecode().trimmed();
        Recordset rs = currentConnection().execute(
            QStringLiteral("Select * from Bravik..tbUserSettings where EmployeeID = ?"), {code});
        for (; !rs.eof(); rs.moveNext()) {
            if (const auto id = menuEntryOf(rs.value(QStringLiteral("MenuID"))))
                w->setEntryEnabled(*id, menuStatusTrue(rs.value(QStringLiteral("Status"))));
        }
    } catch (const std::exception& e) {
        // The message carries the heading above, and the entries set before the failure keep their
        // new state.
        showFailure(e, unread);
    } catch (...) {
        // A failure that is not a std::exception gets the generic failure text under the same
        // heading.
        showFailureText(unknownFailureText(), unread);
    }
}

} // namespace ModFunc
