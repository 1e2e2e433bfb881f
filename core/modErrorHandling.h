#pragma once
#include "platform/ui/Failure.h"
#include <QString>

// An application error raised to the caller: the error base plus the raiser's
// number, the raiser's source ("clsSearchRecord:Hospnum Property Get") and a
// description for the person (shown by the failure helper).
class AppError : public DescribedError {
public:
    AppError(long number, const QString& source, const QString& description)
        : DescribedError(description), m_number(number), m_source(source) {}

    long number() const { return m_number; }
    QString source() const { return m_source; }

private:
    long m_number;
    QString m_source;
};

namespace modErrorHandling {

// Base of the application's error numbers.
constexpr long kAppErrorBase = -2147221504;

// The message text of an error number. The program keeps no message table,
// so every number gives "An unknown error has occurred!".
QString GetErrorText(long number);

// Throws AppError{kAppErrorBase + number, source, GetErrorText(number)}.
[[noreturn]] void RaiseError(long number, const QString& source);

} // namespace modErrorHandling
