/*
 * Filters typed keys and pads list texts. Keys are first upper-cased through the Windows-1252
 * table. Name keys keep only A to Z, Ñ, comma, hyphen and blank, and a caller-given set of
 * characters decides the other filter.
 */
#include "core/ModFuncRoutines.h"
#include "platform/ui/Cp1252.h"

namespace ModFunc {

namespace {
constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
constexpr int kUpperNTilde = 209;   // Ñ
}

int UpperCaseKey(int key)
{
    return upperCaseCp1252(key);
}

void FilterNameKey(int& key)
{
    key = UpperCaseKey(key);
    // Control codes below 32, such as backspace and enter, pass unchanged.
    if (key < 32)
        return;
    const bool passes = (key >= 'A' && key <= 'Z') || key == kUpperNTilde
        || key == ',' || key == '-' || key == ' ';
    if (!passes)
        key = 0;
}

int FilterAllowedKey(const QString& allowed, int& key)
{
    // Upper-cased as everywhere else, so that "ñ" matches "Ñ".
    key = UpperCaseKey(key);
    for (QChar c : allowed)
        if (toCp1252(c) == key)
            return key;
    // These control keys pass even when they are not in allowed; any other key becomes 0, e.g. '5'
    // with allowed "ABC" returns 0 and sets key to 0.
    if (key == kBackspace || key == kTab || key == kEnter || key == kEsc)
        return key;
    return 0;
}

QString NameAlphabet()
{
    return QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\u00D1");
}

QString trimBlanks(const QString& text)
{
    // Strips spaces only, not tabs, unlike QString::trimmed.
    qsizetype first = 0, last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

QString PadRight(const QString& text, int width)
{
    // blanks only, as the list items are cut out by position later
    const QString trimmed = trimBlanks(text);
    // Text is never cut: PadRight("AB ", 4) gives "AB  ", and a 6-character text stays 6 long.
    if (trimmed.size() < width)
        return trimmed + QString(width - trimmed.size(), QLatin1Char(' '));
    return trimmed;
}

} // namespace ModFunc
