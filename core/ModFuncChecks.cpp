#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "core/modErrorHandling.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include <QStringList>

using namespace Globals;

namespace ModFunc {

namespace {

// The number with which a text begins: blanks ignored, "." as the decimal
// point, reading stops at the first character that cannot continue the
// number; a text that does not begin with a number is 0.
double leadingNumber(const QString& text)
{
    QString digits;
    bool seenDigit = false, seenPoint = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && digits.isEmpty()) {
            digits += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            seenDigit = true;
        } else if (c == QLatin1Char('.') && !seenPoint) {
            digits += c;
            seenPoint = true;
        } else {
            break;
        }
    }
    return seenDigit ? digits.toDouble() : 0.0;
}

// The words that are name labels (Jr, Sr, II, III, IV), which belong in the
// first name. Only blanks separate the words, so a label joined to the name by
// a hyphen or a comma ("SANTOS-JR", "CRUZ,JR") goes on to the spelling check,
// and a name that merely begins like a label (IVERSON, IIJIMA) may stand.
bool hasNameLabel(const QString& name)
{
    static const QStringList labels = {
        QStringLiteral("SR"), QStringLiteral("JR"), QStringLiteral("II"),
        QStringLiteral("III"), QStringLiteral("IV")};
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words)
        if (labels.contains(word.toUpper()))
            return true;
    return false;
}

} // namespace

bool ValidateLastName(const QString& name, bool blankAnswer)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return blankAnswer;

    const QString padded = QLatin1Char(' ') + name + QLatin1Char(' ');
    if (hasNameLabel(name)) {
        MsgBox(QStringLiteral("Please enter labels like Jr, Sr, II, VI or the like in the patient's firstname..."),
               MsgIcon::Critical, MsgButtons::OK);
        return false;
    }

    const Recordset known = currentConnection().call(QStringLiteral("Patient_Data..sp_Adm_ValidateLastName"), {trimmed});
    if (known.recordCount() > 0)
        return true;

    const MsgResult answer = MsgBox(QStringLiteral("The lastname '") + padded
            + QStringLiteral("' may not be spelled correctly. Select the 'Yes' botton if correct or 'No' botton if not..."),
        MsgIcon::Critical, MsgButtons::YesNo);
    return answer == MsgResult::Yes;
}

bool ValidateServiceForPatient(const QString& serviceCode, const QString& sex, const QString& ageText)
{
    const double service = leadingNumber(serviceCode);
    const double age = leadingNumber(ageText);

    if (sex.trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 && (service == 9 || service == 16)) {
        MsgBox(QStringLiteral("Cannot use this service for male patient..."), MsgIcon::Critical, MsgButtons::OK);
        return false;
    }
    if (age > 0 && service == 13) {
        MsgBox(QStringLiteral("Patient's age indicates that Newborn is not a valid service..."),
               MsgIcon::Critical, MsgButtons::OK);
        return false;
    }
    if (age > 15 && service == 14) {
        MsgBox(QStringLiteral("Patient's age indicates that Pediatrics is not a valid service..."),
               MsgIcon::Critical, MsgButtons::OK);
        return false;
    }
    if (age < 15 && service == 16) {
        const MsgResult answer = MsgBox(
            QStringLiteral("Patient's age indicates that this is a Pediatric case. Are you sure this is an obsteric case?"),
            MsgIcon::Question, MsgButtons::YesNo);
        return answer == MsgResult::Yes;
    }
    return true;
}

QString GetNextRefNum()
{
    const Recordset rs = currentConnection().call(QStringLiteral("Patient_Data..sp_Velmora_GetNewRefNum"));
    if (rs.isEmpty())
        return QString();
    return rs.text(QStringLiteral("RefNum"));   // a Null number gives ""
}

QString GetNextRequestNum()
{
    const Recordset rs = currentConnection().call(QStringLiteral("Patient_Data..sp_Velmora_GetNewRequestNum"));
    // No row, a Null or a blank number: the posting must not go on without one.
    if (rs.isEmpty() || rs.text(QStringLiteral("RequestNum")).trimmed().isEmpty())
        modErrorHandling::RaiseError(9999, QStringLiteral("ModFunc:GetNextRequestNum"));
    return rs.text(QStringLiteral("RequestNum"));
}

} // namespace ModFunc
