/*
 * Turns exceptions into failure messages and keeps passwords out of them. maskSecrets masks the
 * password values found in the given connection string and in the one kept by
 * setSecretConnectionString, each both as written and unbraced, then masks the value after any
 * PWD= or Password= still in the text. failureText takes the message of a DbError, the description
 * of a DescribedError, or else what(), and masks it; showFailureText masks again and wraps the
 * text in the style's prefix and suffix before MsgBox shows it.
 */
#include "platform/ui/Failure.h"
#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace {

const QString kMask = QStringLiteral("*****");

// PWD=... or Password=... of an ODBC connection string; a value in braces may hold ';'.
const QRegularExpression& passwordItem()
{
    // Group 1 is the key up to the value; group 2 is a braced value, where "}}" stands for "}", or
    // else everything up to ';'. In "PWD={a;b}}c};UID=x" group 2 is "{a;b}}c}", and its unbraced
    // form is "a;b}c".
    static const QRegularExpression re(
        QStringLiteral("(\\b(?:pwd|password)\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}?|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString& secretConnectionString()
{
    static QString s;
    return s;
}

void maskPasswordsOf(QString& text, const QString& connectionString)
{
    // A driver may quote the password on its own, without its key.
    QRegularExpressionMatchIterator it = passwordItem().globalMatch(connectionString);
    while (it.hasNext()) {
        const QString raw = it.next().captured(2).trimmed();
        QString value = raw;
        // The size check keeps a lone "{" from being read as braces around nothing.
        if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')) && value.size() >= 2)
            value = value.mid(1, value.size() - 2).replace(QStringLiteral("}}"), QStringLiteral("}"));
        for (const QString& secret : {raw, value})
            if (!secret.isEmpty())
                text.replace(secret, kMask);
    }
}

} // namespace

FailureStyle errorMessageStyle()
{
    return FailureStyle{QStringLiteral("ERROR : "), MsgIcon::Critical, QStringLiteral("Message")};
}

QString maskSecrets(const QString& text, const QString& connectionString)
{
    QString out = text;
    maskPasswordsOf(out, connectionString);
    // The kept connection string is searched only when it differs from the given one.
    if (secretConnectionString() != connectionString)
        maskPasswordsOf(out, secretConnectionString());
    // "\1" keeps the key and the '=' as written and masks only the value: "pwd = x;" becomes "pwd
    // = *****;".
    out.replace(passwordItem(), QStringLiteral("\\1") + kMask);
    return out;
}

void setSecretConnectionString(const QString& connectionString)
{
    secretConnectionString() = connectionString;
}

QString failureText(const std::exception& failure)
{
    QString text;
    if (const auto* db = dynamic_cast<const DbError*>(&failure))
        text = db->message();
    else if (const auto* described = dynamic_cast<const DescribedError*>(&failure))
        text = described->description();
    else
        text = QString::fromUtf8(failure.what());
    return maskSecrets(text);
}

QString unknownFailureText()
{
    return QStringLiteral("An unknown error has occurred!");
}

void showFailure(const std::exception& failure, const FailureStyle& style)
{
    showFailureText(failureText(failure), style);
}

void showFailureText(const QString& text, const FailureStyle& style)
{
    MsgBox(style.prefix + maskSecrets(text) + style.suffix, style.icon, MsgButtons::OK, style.title);
}
