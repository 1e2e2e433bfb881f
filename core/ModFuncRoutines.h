#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Shared routines of every subsystem: key filters of text boxes, text layout,
// dates and ages, the patient checks that talk to the clerk, the server date
// and the next request and reference numbers. They keep no state of their own
// beyond dtmServerDate and the current user's connection.
namespace ModFunc {

// ---- Key filters -----------------------------------------------------------
// A key is the Windows-1252 code of the typed character (0..255); a filter
// gives back the code to use in its place, 0 meaning the key is dropped.

// The code of the upper-case form of the character; characters without one
// (control codes included) come back unchanged. "ñ" (241) gives "Ñ" (209).
int UpperCaseKey(int key);

// Last-name, middle-name and index-name boxes: upper-cases the key in place;
// control codes (below 32) pass; A-Z, Ñ, comma, hyphen and blank pass; any
// other character sets the key to 0.
void FilterNameKey(int& key);

// Lets through only the characters of `allowed`, plus Backspace, Tab, Enter and
// Esc. The key is upper-cased as UpperCaseKey does, in the caller's key too,
// so "ñ" matches "Ñ". Returns the key when it passes, else 0.
int FilterAllowedKey(const QString& allowed, int& key);

// "ABCDEFGHIJKLMNOPQRSTUVWXYZÑ"
QString NameAlphabet();

// ---- Layout ------------------------------------------------------------------

// The text without blanks at either end (tabs and line breaks stay), as the
// database trims its keys.
QString trimBlanks(const QString& text);

// The text without blanks at either end, followed by blanks up to `width`;
// a trimmed text as long as the width or longer comes back unchanged.
QString PadRight(const QString& text, int width);

// ---- Dates and ages ------------------------------------------------------------
// Date texts are "mm/dd/yyyy", always month first (one-digit month and day are
// read too). A database date text "yyyy-MM-dd[ HH:mm:ss]" is also read.
// None of these routines shows a message.

// The date of a text, or an invalid QDate when the text is not a date
// ("02/30/2000", "13/01/2000" and "  /  /    " are not dates).
QDate parseDateText(const QString& text);

// The workstation's date. Tests may fix it with setTodayForTests; an invalid
// date gives the real clock back.
QDate today();
void setTodayForTests(const QDate& today);

// The zero date (serial value 0): 12/30/1899.
QDate zeroDate();

// Whole years from the date to the workstation's date: days / 365.25, floored;
// a date after today gives a negative number. A null or empty value gives 0.
// A value that is neither empty nor a date throws AppError (callers that show
// the age of a typed text should catch it and leave the age empty).
int GetAgeFromDate(const QVariant& date);

// Calendar years from the birth date text to the workstation's date, less one
// before this year's birthday; 0 for a text that is not a date or a date after today.
int GetAgeInYears(const QString& birthDate);

// Whole years from the birth date text to dtmServerDate: days / 365, floored;
// 0 for a text that is not a date or the empty mask.
int GetAgeByServerDate(const QString& birthDate);

// True when the date text lies within the bounds, both inclusive. A bound that
// is blank, the empty mask or not a date limits nothing; a date text that is
// not a date gives false.
bool IsDateInRange(const QString& date, const QString& lower, const QString& upper);

// The date of the trimmed text of the value, or the zero date when it is not a date.
QDate ToDateOrZero(const QVariant& value);

// A date or date-time read from the database, whichever back end gave it (a
// date value, "yyyy-MM-dd[ HH:mm:ss]" or "mm/dd/yyyy" text). Invalid for
// Null, an empty text or a text that is not a date.
QDateTime DateTimeOf(const QVariant& value);
// The same as "mm/dd/yyyy", the form every window shows and compares;
// "" when the value is no date.
QString DateText(const QVariant& value);

// Reads the server's date and time into dtmServerDate; when it cannot be read,
// the workstation's date without time of day. Shows nothing.
void RefreshServerDate();

// ---- Checks that talk to the clerk ------------------------------------------------

// True when the last name may stand. A blank name gives `blankAnswer`. A name
// with one of the words SR, JR, II, III or IV is refused with a message; then
// Patient_Data..sp_Adm_ValidateLastName must know the name, or the clerk must
// confirm its spelling. A database failure reaches the caller as DbError.
bool ValidateLastName(const QString& name, bool blankAnswer);

// True when the service (its numeric code) may be used for a patient of this
// sex ("M", "F" or "") and age text; refuses or asks with a message box.
bool ValidateServiceForPatient(const QString& serviceCode, const QString& sex, const QString& ageText);

// ---- Numbers ------------------------------------------------------------------------

// A new reference number of a package posting; "" when the server gives none.
// A database failure reaches the caller as DbError.
QString GetNextRefNum();

// A new request number of a package posting. When the server gives no number
// it throws AppError; a database failure reaches the caller as DbError.
QString GetNextRequestNum();

} // namespace ModFunc
