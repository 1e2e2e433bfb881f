/*
 * Lets the user into the user-rights editor only after a password dialog on one site, or after a
 * check of the current user's rights on every other site, then shows the editor modally.
 */
#include "core/UserSettingsAccess.h"
#include "core/Globals.h"
#include "core/frmPassword.h"
#include "core/frmUserSetting.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include <QPointer>

using namespace Globals;

void openUserSettings()
{
    if (strClientName == QLatin1String("ZARQEN")) {
        QPointer<frmPassword> password = frmPassword::instance();
        // The QPointer reads as null if the dialog was deleted when it closed, and that case is
        // denied too.
        showModal(password);
        // The dialog has closed itself; its answer stays readable until the next opening.
        if (!password || !password->OKCharge) {
            MsgBox(QStringLiteral("Access Denied"), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
            return;
        }
    } else {
        // No logged-in user counts as denied; both rights must pass.
        if (!objCurrentUser || !objCurrentUser->CheckUserSettings()) {
            MsgBox(QStringLiteral("Access Denied!"), MsgIcon::Exclamation, MsgButtons::OK, QStringLiteral("Message"));
            return;
        }
        if (!objCurrentUser->HAVE_RIGHTS(QStringLiteral("A"))) {
            MsgBox(QStringLiteral("Access Denied!"), MsgIcon::Exclamation, MsgButtons::OK, QStringLiteral("Message"));
            return;
        }
    }
    showModal(frmUserSetting::instance());
}
