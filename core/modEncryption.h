#pragma once
#include <QString>

namespace modEncryption {

// The password cipher with the starting byte of the current user's component
// settings: mode "E" enciphers, "D" deciphers, any other mode gives "".
// Enciphering throws std::invalid_argument when the settings are unusable
// (no key, a starting byte out of range, or no current-user component).
QString CipherText(const QString& mode, const QString& keyText, const QString& text);

} // namespace modEncryption
