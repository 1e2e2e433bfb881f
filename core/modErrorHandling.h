#pragma once
#include <QString>
#include <stdexcept>

// An application error raised to the caller: the error base plus the raiser's
// number, the raiser's source ("clsSearchRecord:Hospnum Property Get") and a
// description for the person.
class AppError : public std::runtime_error {
public:
    AppError(long number, const QString& source, const QString& description)
        : std::runtime_error(description.toStdString()),
          m_number(number), m_source(source), m_description(description) {}

    long number() const { return m_number; }
    QString source() const { return m_source; }
    QString description() const { return m_description; }

private:
    long m_number;
    QString m_source;
    QString m_description;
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
