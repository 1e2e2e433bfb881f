/*
 * Turns a failure into the text shown to the person, with the message chosen by the failure's
 * type, and shows that text in a critical message box.
 */
#include "core/Failures.h"
#include "core/Globals.h"
#include "core/modErrorHandling.h"
#include "platform/db/DbError.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"

using namespace Globals;

namespace Failures {

QString TextOf(const std::exception& failure)
{
    // A DbError is tested before an AppError; any other exception gives its what() text, read as
    // UTF-8.
    QString text;
    if (const auto* db = dynamic_cast<const DbError*>(&failure))
        text = db->message();
    else if (const auto* app = dynamic_cast<const AppError*>(&failure))
        text = app->description();
    else
        text = QString::fromUtf8(failure.what());
    // Empty when nobody is logged on, so a failure's text can still be read without a user.
    const QString connectionString = objCurrentUser ? objCurrentUser->settings().connectionString : QString();
    return withoutSecrets(text, connectionString);
}

void Show(const std::exception& failure)
{
    MsgBox(TextOf(failure), MsgIcon::Critical);
}

} // namespace Failures
