#include "core/modEncryption.h"
#include "core/Globals.h"
#include "platform/user/CurrentUser.h"
#include "platform/user/PasswordCipher.h"

using namespace Globals;

namespace modEncryption {

QString CipherText(const QString& mode, const QString& keyText, const QString& text)
{
    // Without the component there is no starting byte; enciphering then refuses.
    const int startByte = objCurrentUser ? objCurrentUser->settings().cipherStartByte : 0;
    return cipherText(mode, keyText, text, startByte);
}

} // namespace modEncryption
