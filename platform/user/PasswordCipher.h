#pragma once
#include <QString>

// The hospital system's password cipher. Passwords are stored enciphered by the
// hospital's other modules; this gives the same cipher text, so that a typed
// password can be compared with the stored one.
//
// mode "E" enciphers `text`, "D" deciphers it; any other mode (lower case
// included) gives the empty text. `key` is the key text and `startByte` the
// starting byte (16..255), both from the component's settings. An empty key,
// or a starting byte out of range when enciphering, throws
// std::invalid_argument rather than giving a text that could match a stored
// password by chance. Deciphering reads the starting byte from the cipher
// text; malformed cipher text deciphers to the empty text.
//
// Cipher text: the starting byte as two upper-case hexadecimal digits, then
// two characters per character of the plain text (upper-case hexadecimal,
// right-aligned, a blank in front of a single digit). Character codes are
// Windows-1252 codes; a character the code page lacks counts as "?".
QString cipherText(const QString& mode, const QString& key, const QString& text, int startByte);
