#pragma once
#include <QString>
#include <stdexcept>

// A report that cannot be opened, read or filled: a missing or malformed
// template, a table location that cannot be re-pointed, a parameter value the
// template refuses, or a query that failed. The message is meant for the
// person who asked for the printout.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
