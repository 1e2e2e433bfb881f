#pragma once
// The cipher settings the tests build the demo database with.
#include "platform/user/PasswordCipher.h"
#include <QString>

inline QString encipherDemo(const QString& plain)
{
    return cipherText("E", QStringLiteral("ZXCVBNMASDFGH"), plain, 201);
}
