#include "platform/user/PasswordCipher.h"
#include "platform/ui/Cp1252.h"
#include <stdexcept>

namespace {

// A character the code page lacks counts as '?', as the workstation converts it.
int codeOf(QChar c)
{
    const int code = toCp1252(c);
    return code < 0 ? '?' : code;
}

QString hexPair(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char(' '));
}

QString encipher(const QString& key, const QString& text, int startByte)
{
    QString result = hexPair(startByte);
    result.reserve(2 + 2 * text.size());
    int previous = startByte;
    qsizetype keyPos = 0;
    for (QChar c : text) {
        // mod 255, not 256: the stored passwords were made this way
        const int sum = (codeOf(c) + previous) % 255;
        keyPos = keyPos == key.size() ? 1 : keyPos + 1;
        const int combined = sum ^ codeOf(key.at(keyPos - 1));
        result += hexPair(combined);
        previous = combined;
    }
    return result;
}

bool readHex(QString pair, int* value)
{
    pair.remove(QLatin1Char(' '));
    bool ok = false;
    *value = pair.toInt(&ok, 16);
    return ok && !pair.isEmpty() && *value >= 0 && *value <= 255;
}

// Malformed cipher text gives the empty text.
QString decipher(const QString& key, const QString& text)
{
    int previous = 0;
    if (text.size() < 2 || !readHex(text.left(2), &previous))
        return QString();
    QString result;
    qsizetype keyPos = 0;
    for (qsizetype start = 2; start < text.size(); start += 2) {
        int value = 0;
        if (!readHex(text.mid(start, 2), &value))
            return QString();
        keyPos = keyPos == key.size() ? 1 : keyPos + 1;
        const int combined = codeOf(key.at(keyPos - 1)) ^ value;
        // Undoes the mod-255 sum. Code 0 comes back as 255, and 255 after a
        // previous value of 255 comes back as 0: the cipher cannot tell them apart.
        const int code = combined <= previous ? combined + 255 - previous : combined - previous;
        result += fromCp1252(code);
        previous = value;
    }
    return result;
}

} // namespace

QString cipherText(const QString& mode, const QString& key, const QString& text, int startByte)
{
    if (mode != QLatin1String("E") && mode != QLatin1String("D"))
        return QString();
    if (key.isEmpty())
        throw std::invalid_argument("the password cipher has no key");
    if (mode == QLatin1String("D"))
        return decipher(key, text);   // the cipher text carries its own starting byte
    if (startByte < 16 || startByte > 255)
        throw std::invalid_argument("the password cipher's starting byte is out of range");
    return encipher(key, text, startByte);
}
