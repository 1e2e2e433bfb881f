// Key filters of the text boxes and the list-item padding.
#include "core/ModFuncRoutines.h"
#include <QtTest>

namespace {
// The allowed set a first-name box could hand to FilterAllowedKey: the name alphabet plus blank,
// period and hyphen. It holds only upper-case letters, which works because FilterAllowedKey
// upper-cases a key before looking it up.
const QString kFirstNameAllowed = ModFunc::NameAlphabet() + QStringLiteral(" .-");
}

class TestModFuncKeys : public QObject {
    Q_OBJECT

private slots:
    // UpperCaseKey works on single-byte key codes, not Unicode: the pairs at 0x9A, 0x9C, 0x9E and
    // 0xFF follow the code page the rows assume rather than Latin-1. Codes with no single
    // upper-case letter there, non-letters, control codes and unassigned codes come back
    // unchanged.
    void upperCaseKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("a") << int('a') << int('A');
        QTest::newRow("z") << int('z') << int('Z');
        QTest::newRow("A stays") << int('A') << int('A');
        QTest::newRow("digit stays") << int('7') << int('7');
        QTest::newRow("Backspace stays") << 8 << 8;
        QTest::newRow("code 0 stays") << 0 << 0;
        QTest::newRow("n tilde") << 241 << 209;
        QTest::newRow("N tilde stays") << 209 << 209;
        QTest::newRow("e acute") << 0xE9 << 0xC9;
        QTest::newRow("s caron (differs from Latin-1)") << 0x9A << 0x8A;
        QTest::newRow("oe ligature") << 0x9C << 0x8C;
        QTest::newRow("z caron") << 0x9E << 0x8E;
        QTest::newRow("y diaeresis to 0x9F") << 0xFF << 0x9F;
        QTest::newRow("division sign stays") << 0xF7 << 0xF7;
        QTest::newRow("sharp s has no single upper case") << 0xDF << 0xDF;
        QTest::newRow("micro sign: upper case not in code page") << 0xB5 << 0xB5;
        QTest::newRow("unassigned 0x81 stays") << 0x81 << 0x81;
    }
    void upperCaseKey()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        QCOMPARE(ModFunc::UpperCaseKey(key), expected);
    }

    // FilterNameKey changes the key in place. A letter is upper-cased first; then A to Z, Ñ,
    // comma, hyphen and blank pass, and any other printable key becomes 0. The control codes tried
    // (Backspace, Enter, Esc and code 1) pass untouched.
    void filterNameKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("a gives A") << int('a') << int('A');
        QTest::newRow("Z") << int('Z') << int('Z');
        QTest::newRow("n tilde gives N tilde") << 241 << 209;
        QTest::newRow("N tilde") << 209 << 209;
        QTest::newRow("comma") << int(',') << int(',');
        QTest::newRow("hyphen") << int('-') << int('-');
        QTest::newRow("blank") << int(' ') << int(' ');
        QTest::newRow("period") << int('.') << 0;
        QTest::newRow("apostrophe") << int('\'') << 0;
        QTest::newRow("digit 0") << int('0') << 0;
        QTest::newRow("digit 9") << int('9') << 0;
        // É exists as an upper-case letter, but the name alphabet holds no accented letter besides
        // Ñ, so é is refused.
        QTest::newRow("e acute is no name letter") << 0xE9 << 0;
        QTest::newRow("s caron") << 0x9A << 0;
        QTest::newRow("Backspace") << 8 << 8;
        QTest::newRow("Enter") << 13 << 13;
        QTest::newRow("Esc") << 27 << 27;
        QTest::newRow("other control code") << 1 << 1;
    }
    void filterNameKey()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        ModFunc::FilterNameKey(key);
        // The key is passed by reference, so the filtered value is read back from it.
        QCOMPARE(key, expected);
    }

    // FilterAllowedKey returns the key when it may pass and 0 when it may not. In both cases it
    // leaves the key argument upper-cased, which the keyAfter column checks. Backspace, Tab, Enter
    // and Esc always pass; other control codes are refused, unlike in FilterNameKey.
    void filterAllowedKey_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("keyAfter");
        QTest::newRow("b gives B") << kFirstNameAllowed << int('b') << int('B') << int('B');
        QTest::newRow("period") << kFirstNameAllowed << int('.') << int('.') << int('.');
        QTest::newRow("hyphen") << kFirstNameAllowed << int('-') << int('-') << int('-');
        QTest::newRow("blank") << kFirstNameAllowed << int(' ') << int(' ') << int(' ');
        // The allowed text decides: a comma passes FilterNameKey but is refused here, because
        // kFirstNameAllowed holds none.
        QTest::newRow("comma refused") << kFirstNameAllowed << int(',') << 0 << int(',');
        QTest::newRow("digit refused") << kFirstNameAllowed << int('5') << 0 << int('5');
        QTest::newRow("n tilde gives N tilde") << kFirstNameAllowed << 241 << 209 << 209;
        QTest::newRow("N tilde passes") << kFirstNameAllowed << 209 << 209 << 209;
        // É is not in the allowed set, so the result is 0, yet the key has already been changed to
        // 0xC9.
        QTest::newRow("e acute refused, upper-cased") << kFirstNameAllowed << 0xE9 << 0 << 0xC9;
        QTest::newRow("Backspace") << kFirstNameAllowed << 8 << 8 << 8;
        QTest::newRow("Tab") << kFirstNameAllowed << 9 << 9 << 9;
        QTest::newRow("Enter") << kFirstNameAllowed << 13 << 13 << 13;
        QTest::newRow("Esc") << kFirstNameAllowed << 27 << 27 << 27;
        QTest::newRow("other control code refused") << kFirstNameAllowed << 1 << 0 << 1;
        QTest::newRow("refused key is still upper-cased") << "0123456789" << int('a') << 0 << int('A');
        QTest::newRow("digits") << "0123456789" << int('4') << int('4') << int('4');
        // With nothing allowed, only the four control keys listed above can still pass.
        QTest::newRow("empty allowed text: control keys only") << "" << int('A') << 0 << int('A');
    }
    void filterAllowedKey()
    {
        QFETCH(QString, allowed);
        QFETCH(int, key);
        QFETCH(int, expected);
        QFETCH(int, keyAfter);
        QCOMPARE(ModFunc::FilterAllowedKey(allowed, key), expected);
        QCOMPARE(key, keyAfter);
    }

    void nameAlphabet()
    {
        const QString alphabet = ModFunc::NameAlphabet();
        // The alphabet has 27 letters: A to Z in order, then Ñ as the last.
        QCOMPARE(alphabet.size(), 27);
        QCOMPARE(alphabet.left(26), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        QCOMPARE(alphabet.at(26), QChar(0x00D1));
    }

    // PadRight trims blanks from both ends, then adds blanks on the right up to width. It never
    // cuts, so text longer than width comes back trimmed at its own length, and width 0 just
    // trims.
    void padRight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("AB to 4") << "AB" << 4 << "AB  ";
        QTest::newRow("blanks around X") << "  X " << 4 << "X   ";
        QTest::newRow("exact width") << "ABCD" << 4 << "ABCD";
        QTest::newRow("longer stays") << "ABCDE" << 4 << "ABCDE";
        QTest::newRow("longer after trim stays trimmed") << " ABCDE " << 4 << "ABCDE";
        QTest::newRow("empty") << "" << 4 << "    ";
        // Three blanks trim to empty and are then padded back to two.
        QTest::newRow("blanks only") << "   " << 2 << "  ";
        QTest::newRow("inner blanks kept") << " A B " << 4 << "A B ";
        QTest::newRow("width 0") << "A" << 0 << "A";
    }
    void padRight()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(ModFunc::PadRight(text, width), expected);
    }

    // Keys are trimmed of blanks only, as the database trims them: a tab or
    // a line break typed into a box stays.
    void trimBlanks_data()
    {
        // QString::trimmed would also remove the tab and the line break; trimBlanks removes only
        // the blank character.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around") << "  ID100 " << "ID100";
        QTest::newRow("inner blanks kept") << " DELA CRUZ " << "DELA CRUZ";
        QTest::newRow("tab and line break kept") << " \tA\n " << "\tA\n";
        QTest::newRow("blanks only") << "   " << "";
        QTest::newRow("empty") << "" << "";
    }
    void trimBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(ModFunc::trimBlanks(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestModFuncKeys)
#include "test_modfunc_keys.moc"
