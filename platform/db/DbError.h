#pragma once
#include <QString>
#include <stdexcept>

// A failed database statement. Carries the database's own message, which the
// windows show after "ERROR : " or as the description of the failure.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int nativeCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(nativeCode) {}
    QString message() const { return m_message; }
    int nativeCode() const { return m_code; }

private:
    QString m_message;
    int m_code;
};
