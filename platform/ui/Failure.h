#pragma once
#include "platform/ui/MsgBox.h"

#include <QString>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

// How a failure reaches the person, in one place.
//
// failureText() turns any failure into the text shown: a database failure
// (DbError) gives the database's own message, an application error (any
// DescribedError, such as core's AppError or the report engine's
// ReportError) its description, any other standard exception its what(),
// and in every case the secrets of the connection are masked.
//
// runGuarded() runs an event handler or menu command; a failure it throws is
// shown in a message box (through MsgBox) and the action is abandoned, so
// that no exception ever travels through Qt's signal and event code.
// guarded() wraps a handler for connect():
//
//   connect(cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
//
// A window with its own wording of failures ("ERROR : " before the
// database's message, box title "Message") passes it as FailureStyle.

// An error with a text meant for the person. Application errors derive from
// it, so that the platform shows them without knowing the layers above.
class DescribedError : public std::runtime_error {
public:
    explicit DescribedError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    QString description() const { return m_description; }

private:
    QString m_description;
};

// How a failure is shown: a text before the message, the icon and the title
// of the box (an empty title shows "Velmora"), and a text after the message.
struct FailureStyle {
    FailureStyle(QString prefix = QString(), MsgIcon icon = MsgIcon::Critical, QString title = QString(),
                 QString suffix = QString())
        : prefix(std::move(prefix)), icon(icon), title(std::move(title)), suffix(std::move(suffix)) {}
    QString prefix;
    MsgIcon icon;
    QString title;
    QString suffix;
};

// The house style of the windows that say "ERROR : <message>" in a box titled "Message".
FailureStyle errorMessageStyle();

// The text of a failure, secrets masked.
QString failureText(const std::exception& failure);
// The text of a failure that is not a standard exception.
QString unknownFailureText();

// Shows a failure in a message box.
void showFailure(const std::exception& failure, const FailureStyle& style = {});
void showFailureText(const QString& text, const FailureStyle& style = {});

// `text` with every password hidden: PWD=... and Password=... items are
// masked, and so is every occurrence of a password value of `connectionString`
// and of the connection string made known by setSecretConnectionString().
QString maskSecrets(const QString& text, const QString& connectionString = QString());
// The connection string whose password values every failure text hides (the
// current-user component sets it when it opens a database).
void setSecretConnectionString(const QString& connectionString);

// Runs `action`; a failure is shown and the action abandoned. Returns true
// when the action ran to its end.
template <typename Fn>
bool runGuarded(Fn&& action, const FailureStyle& style = {})
{
    try {
        std::forward<Fn>(action)();
        return true;
    } catch (const std::exception& failure) {
        showFailure(failure, style);
    } catch (...) {
        showFailureText(unknownFailureText(), style);
    }
    return false;
}

// A handler for connect() that runs `action` guarded; the signal's arguments
// are passed on when `action` takes them.
template <typename Fn>
auto guarded(Fn action, FailureStyle style = {})
{
    return [action = std::move(action), style](auto&&... args) {
        runGuarded([&] {
            if constexpr (std::is_invocable_v<const Fn&, decltype(args)...>)
                action(std::forward<decltype(args)>(args)...);
            else
                action();
        }, style);
    };
}
