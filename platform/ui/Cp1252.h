#pragma once
#include <QByteArray>
#include <QChar>
#include <QString>

// The Windows-1252 code page, in which the hospital system keeps its texts and
// the key routines work on single-byte codes (so "Ñ" is 209 and "ñ" 241).
// 0x00-0x7F and 0xA0-0xFF equal their Unicode code points; 0x80-0x9F hold the
// typographic characters (€, curly quotes, dashes, Š, Ž, Œ, Ÿ, ...). The five
// codes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to
// the control characters of the same number, as Windows maps them.

// The single-byte code of a character, or -1 when the code page has none.
int toCp1252(QChar ch);
// The character of a code 0..255; a null QChar for any other number.
QChar fromCp1252(int code);
// The code of the upper-case form of the character of `code`; characters
// without one the code page holds (control codes included) keep their code.
int upperCaseCp1252(int code);

// Whole texts. A character the code page lacks becomes '?' and clears *ok.
QByteArray encodeCp1252(const QString& text, bool* ok = nullptr);
QString decodeCp1252(const QByteArray& bytes);
