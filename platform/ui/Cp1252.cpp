/*
 * Converts between Qt characters and Windows-1252 single-byte codes: code points below 0x80 and in
 * 0xA0..0xFF are their own codes, and only the 32 codes 0x80..0x9F go through the kHigh table, in
 * both directions. Whole-text encoding and decoding, and upper-casing a code, are all built on the
 * two single-character conversions.
 */
#include "platform/ui/Cp1252.h"

namespace {
// Unicode of the codes 0x80..0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
}

int toCp1252(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // A linear search of the 32 entries; a character in neither range nor the table gives -1, as
    // 0x0100 does.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

QChar fromCp1252(int code)
{
    if (code < 0 || code > 0xFF)
        return QChar();
    if (code >= 0x80 && code < 0xA0)
        return QChar(kHigh[code - 0x80]);
    return QChar(char16_t(code));
}

QByteArray encodeCp1252(const QString& text, bool* ok)
{
    QByteArray out;
    out.reserve(text.size());
    bool all = true;
    for (QChar ch : text) {
        const int code = toCp1252(ch);
        if (code < 0) {
            all = false;
            // Each unmapped UTF-16 unit still writes one byte, so the output has exactly as many
            // bytes as the text has units.
            out.append('?');
        } else {
            out.append(char(code));
        }
    }
    if (ok)
        *ok = all;
    return out;
}

QString decodeCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(fromCp1252(static_cast<unsigned char>(b)));
    return out;
}

int upperCaseCp1252(int code)
{
    // A code outside 0..255 gives a null QChar and is returned unchanged.
    const QChar c = fromCp1252(code);
    if (c.isNull())
        return code;
    // Only a one-character upper-case form that the code page holds counts:
    // the micro sign's (Greek Mu) is not in it, and sharp s has none.
    const int upper = toCp1252(c.toUpper());
    return upper < 0 ? code : upper;
}
