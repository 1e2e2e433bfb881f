// The password cipher: stored passwords of the hospital system must match
// byte for byte, so the vectors below are fixed cipher texts.
#include "core/Globals.h"
#include "core/modEncryption.h"
#include "platform/ui/Cp1252.h"
#include "platform/user/CurrentUser.h"
#include "platform/user/PasswordCipher.h"
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <stdexcept>

namespace {
// Thirteen letters long, so texts of up to 13 characters use each key letter once.
const QString kKey = QStringLiteral("QWERTYUIOPASD");

// Builds one code page character per code from `from` to `to` inclusive, so that every byte value
// can be pushed through the cipher.
QString allCodes(int from, int to)
{
    QString text;
    for (int code = from; code <= to; ++code)
        text += fromCp1252(code);
    return text;
}
} // namespace

class TestCipher : public QObject {
    Q_OBJECT

private slots:
    // Each row pins an exact cipher text. The start byte comes first as two hex digits, then two
    // digits per character. Each character byte is (code + previous byte) mod 255, xor the key
    // letter at that position.
    void encipherVectors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("startByte");
        QTest::addColumn<QString>("expected");

        // 'A' 65: (65+77) mod 255 = 142, xor 'Q' 81 = 223 (DF);
        // 'B' 66: (66+223) mod 255 = 34, xor 'W' 87 = 117 (75)
        QTest::newRow("two letters by hand") << "AB" << 77 << "4DDF75";
        // With nothing to encipher, only the start byte is written: 77 becomes 4D.
        QTest::newRow("empty text: the start byte only") << "" << 77 << "4D";
        // 16 is the smallest start byte accepted (see unusableSettingsRefuse) and is written as
        // 10.
        QTest::newRow("start byte 16 is two digits") << "" << 16 << "10";
        // 'E' 69: (69+16) mod 255 = 85, xor 'Q' 81 = 4, written " 4"
        QTest::newRow("value below 16 is blank and digit") << "E" << 16 << "10 4";
        QTest::newRow("password") << "PASSWORD" << 77 << "4DF4D9715F7008FAFF";
        QTest::newRow("longer than the key") << "ABCDEFGHIJKLMNO" << 200 << "C85BCA4BDD77E479889EB845C254F314";
        // Ñ, ú and € are one byte each in code page 1252, so these six characters give six pairs
        // after 4D: 2 + 12 = 14 digits.
        QTest::newRow("code page letters are one byte each") << QStringLiteral("\u00D1and\u00FA\u20AC") << 77
                                                           << "4D4EF822D49B45";
        // 255 is the largest start byte accepted. The blanks in the expected text are padding in
        // front of byte values below 16, such as " C" and " 0", not enciphered spaces.
        QTest::newRow("blanks inside and start byte 255") << "juan dela cruz" << 255
                                                          << "FF3BE7 C281CD96A9F4E3EE0 031FA";
    }
    void encipherVectors()
    {
        QFETCH(QString, text);
        QFETCH(int, startByte);
        QFETCH(QString, expected);
        // Mode "E" enciphers. The key and start byte are passed directly, so no user settings are
        // involved.
        QCOMPARE(cipherText("E", kKey, text, startByte), expected);
    }

    void cipherTextShape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one") << "x";
        // All 256 codes, 0 and 255 included, must keep the two-digits-per-character shape.
        QTest::newRow("every code 0..255") << allCodes(0, 255);
    }
    void cipherTextShape()
    {
        QFETCH(QString, text);
        const QString cipher = cipherText("E", kKey, text, 77);
        // The length depends only on the input: 2 for the start byte plus 2 per character. No byte
        // is ever written with one or three digits.
        QCOMPARE(cipher.size(), 2 + 2 * text.size());
        // Only upper-case hex digits and blanks are allowed; lower-case digits would fail here.
        static const QRegularExpression shape(QStringLiteral("^[0-9A-F ]*$"));
        QVERIFY2(shape.match(cipher).hasMatch(), qPrintable(cipher));
        // a blank only ever stands in front of a single digit
        for (qsizetype i = 2; i < cipher.size(); i += 2)
            QVERIFY(cipher.at(i + 1) != QLatin1Char(' '));
    }

    // After the thirteenth character the key starts again from its first
    // letter: a 13-letter key then acts like the key with its first letter
    // appended (and like the key written twice for 26 characters).
    void keyIsReusedFromItsFirstLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("14 characters") << "ABCDEFGHIJKLMN";
        QTest::newRow("27 characters") << "THE QUICK BROWN FOX JUMPS O";
    }
    void keyIsReusedFromItsFirstLetter()
    {
        QFETCH(QString, text);
        const QString key = QStringLiteral("ZYXWVUTSRQPON");   // no repeated letter
        // Twenty-seven letters cover the 27-character row, so the two calls agree only if
        // character 14 reuses key letter 1.
        const QString longKey = key + key + key.left(1);
        QCOMPARE(cipherText("E", key, text, 90), cipherText("E", longKey, text, 90));
        // A fourteenth key letter changes the key used for character 14, so the key's full length
        // counts, not just its first 13 letters.
        QVERIFY(cipherText("E", key, text, 90) != cipherText("E", key + QStringLiteral("A"), text, 90));
    }

    void otherModesGiveEmptyText_data()
    {
        QTest::addColumn<QString>("mode");
        // The mode is compared case-sensitively and as a whole string: only exactly "E" or "D"
        // produces output.
        QTest::newRow("lower-case e") << "e";
        QTest::newRow("lower-case d") << "d";
        QTest::newRow("empty") << "";
        QTest::newRow("EE") << "EE";
        QTest::newRow("E with blank") << "E ";
        QTest::newRow("X") << "X";
    }
    void otherModesGiveEmptyText()
    {
        QFETCH(QString, mode);
        QCOMPARE(cipherText(mode, kKey, "PASSWORD", 77), QString());
        // An unknown mode gives empty text even for a valid cipher text, and none of these modes
        // throws.
        QCOMPARE(cipherText(mode, kKey, "4DF4D9715F7008FAFF", 77), QString());
    }

    void decipherRoundTripForCodes1To254_data()
    {
        QTest::addColumn<int>("startByte");
        QTest::newRow("16") << 16;
        QTest::newRow("77") << 77;
        QTest::newRow("254") << 254;
        QTest::newRow("255") << 255;
    }
    void decipherRoundTripForCodes1To254()
    {
        QFETCH(int, startByte);
        // Codes 0 and 255 are left out because they do not survive the round trip; see
        // decipherVectorsAndCorners.
        const QString text = allCodes(1, 254);
        const QString cipher = cipherText("E", kKey, text, startByte);
        // Deciphering succeeds with 0 as the start byte argument, a value encipher refuses. The
        // start byte is therefore taken from the cipher text's first pair.
        QCOMPARE(cipherText("D", kKey, cipher, 0), text);
        // descending too, so that every code follows many different previous values
        QString reversed = text;
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(cipherText("D", kKey, cipherText("E", kKey, reversed, startByte), 0), reversed);
    }

    void decipherVectorsAndCorners_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("startByte");
        QTest::addColumn<QString>("expected");
        QTest::newRow("password") << "PASSWORD" << 77 << "PASSWORD";
        QTest::newRow("empty") << "" << 77 << "";
        // 'E' after 16 enciphers to 4, written " 4"; deciphering must read that blank-padded pair
        // as one byte.
        QTest::newRow("blank-padded pair") << "E" << 16 << "E";
        // the cipher cannot tell code 0 from 255
        QTest::newRow("code 0 comes back as 255") << QString(QChar(0)) << 77 << QString(fromCp1252(255));
        QTest::newRow("code 255 after 255 comes back as 0") << QString(fromCp1252(255)) << 255
                                                            << QString(QChar(0));
    }
    void decipherVectorsAndCorners()
    {
        QFETCH(QString, text);
        QFETCH(int, startByte);
        QFETCH(QString, expected);
        QCOMPARE(cipherText("D", kKey, cipherText("E", kKey, text, startByte), 0), expected);
    }

    // Each row lacks a readable start byte, or has a pair that is neither two hex digits nor a
    // blank and a digit. Decipher returns empty text for these instead of throwing.
    void decipherMalformedGivesEmptyText_data()
    {
        QTest::addColumn<QString>("cipher");
        QTest::newRow("empty") << "";
        QTest::newRow("one character") << "4";
        QTest::newRow("not hexadecimal") << "4DZZ";
        // Two blanks are not read as a padded digit.
        QTest::newRow("blank pair") << "4D  ";
    }
    void decipherMalformedGivesEmptyText()
    {
        QFETCH(QString, cipher);
        QCOMPARE(cipherText("D", kKey, cipher, 0), QString());
    }

    void charactersOutsideTheCodePageCountAsQuestionMark()
    {
        // Omega has no code page 1252 byte, so it is enciphered exactly as '?'.
        QCOMPARE(cipherText("E", kKey, QStringLiteral("\u03A9"), 77), cipherText("E", kKey, "?", 77));
    }

    void unusableSettingsRefuse_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("startByte");
        // An empty key is refused with std::invalid_argument in both modes.
        QTest::newRow("no key, encipher") << "E" << "" << 77;
        QTest::newRow("no key, decipher") << "D" << "" << 77;
        // Start bytes outside 16..255 are refused. 15 would be the first one needing fewer than
        // two hex digits.
        QTest::newRow("start byte 15") << "E" << kKey << 15;
        QTest::newRow("start byte 256") << "E" << kKey << 256;
        QTest::newRow("start byte 0") << "E" << kKey << 0;
    }
    void unusableSettingsRefuse()
    {
        QFETCH(QString, mode);
        QFETCH(QString, key);
        QFETCH(int, startByte);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, cipherText(mode, key, "PASSWORD", startByte));
    }

    // modEncryption takes the starting byte from the current user's settings.
    void cipherTextUsesTheComponentsStartByte_data()
    {
        QTest::addColumn<int>("startByte");
        QTest::addColumn<QString>("expected");
        QTest::newRow("77") << 77 << "4DDF75";
        // 'A': (65+16) mod 255 = 81, xor 'Q' = 0; 'B': 66 xor 'W' 87 = 21 (15)
        QTest::newRow("16") << 16 << "10 015";
    }
    void cipherTextUsesTheComponentsStartByte()
    {
        QFETCH(int, startByte);
        QFETCH(QString, expected);
        // modEncryption::CipherText has no start byte parameter; it comes only from these settings
        // attached to the current user.
        UserComponentSettings settings;
        settings.cipherKey = kKey;
        settings.cipherStartByte = startByte;
        CurrentUser user;
        user.attach(nullptr, settings);
        // The global pointer is cleared before the comparisons. A failing QCOMPARE returns early,
        // and the pointer would otherwise be left aimed at the local user, which is destroyed on
        // return.
        Globals::objCurrentUser = &user;
        const QString enciphered = modEncryption::CipherText("E", kKey, "AB");
        // The same mode rules hold here: lower-case e gives empty text.
        const QString lowerMode = modEncryption::CipherText("e", kKey, "AB");
        const QString deciphered = modEncryption::CipherText("D", kKey, enciphered);
        Globals::objCurrentUser = nullptr;
        QCOMPARE(enciphered, expected);
        QCOMPARE(lowerMode, QString());
        QCOMPARE(deciphered, QStringLiteral("AB"));
    }

    void cipherTextWithoutComponentRefusesToEncipher()
    {
        // Without a current user there is no start byte, so enciphering throws, while an unknown
        // mode still returns empty text.
        Globals::objCurrentUser = nullptr;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, modEncryption::CipherText("E", kKey, "AB"));
        QCOMPARE(modEncryption::CipherText("x", kKey, "AB"), QString());
    }
};

// No widgets are needed, so the slots run without a GUI application.
QTEST_GUILESS_MAIN(TestCipher)
#include "test_cipher.moc"
