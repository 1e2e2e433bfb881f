/*
 * Turns an application error number into a thrown AppError, every number sharing one generic
 * message.
 */
#include "core/modErrorHandling.h"

namespace modErrorHandling {

QString GetErrorText(long number)
{
    return QStringLiteral("An unknown error has occurred!");
}

void RaiseError(long number, const QString& source)
{
    throw AppError(kAppErrorBase + number, source, GetErrorText(number));
}

} // namespace modErrorHandling
