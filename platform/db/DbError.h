#pragma once
#include <QString>
#include <exception>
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

// The message of a failure caught as `failure`: the database's own for a
// DbError, the text of any other exception, else `otherwise`; "" for none.
inline QString failureMessage(const std::exception_ptr& failure, const QString& otherwise)
{
    if (!failure)
        return QString();
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
    }
    return otherwise;
}
