/*
 * Keeps two records of text values keyed by property name, and one shared instance of each for the
 * whole run. Windows write the values with setValue. Save_Data sends them to a stored procedure as
 * positional arguments in the order of the name list. Search_Data reads a row into a new hash and
 * replaces the held values only when the read succeeds. A failed read sets the flag that
 * lastReadFailed() reports, so callers can tell "not stored" from "could not read".
 */
#include "abroad_exams/AbroadRecords.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/ui/MsgBox.h"

namespace {

// Splits on single spaces and keeps empty parts, so a double space in a list would add an empty
// name.
QStringList split(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '));
}

void showError(const QString& message)
{
    MsgBox(QStringLiteral("ERROR : ") + message, MsgIcon::None, MsgButtons::OK, QStringLiteral("Message"));
}

// The order of `names` is the order of the procedure's parameters. A name never set becomes ""
// here: with only HospNum set, names {"HospNum", "Age"} give {"123", ""}.
QVariantList argsOf(const QHash<QString, QString>& values, const QStringList& names)
{
    QVariantList args;
    for (const QString& n : names) {
        const QString v = values.value(n);
        args << (v.isNull() ? QStringLiteral("") : v);   // an empty property is the empty text, never Null
    }
    return args;
}

// Reads the first row of `rs` into `into` by the names given; false when none.
// A column the row lacks fails the read: taken as empty, it would be saved
// back over the stored value.
bool readRow(const Recordset& rs, const QStringList& names, QHash<QString, QString>& into)
{
    // With no row, `into` is left untouched and the caller sees false.
    if (rs.isEmpty())
        return false;
    for (const QString& n : names) {
        if (!rs.hasField(n))
            throw DbError(QStringLiteral("The stored row has no column %1.").arg(n));
        // Only the current (first) row is read, and a name already in `into` is overwritten.
        into.insert(n, rs.text(n));
    }
    return true;
}

} // namespace

// Built once, on the first call. The order must match the parameters of the save procedure.
const QStringList& clsOtherCountry::savedNames()
{
    static const QStringList names = split(
        "HospNum IDNum ControlNum AccountNum Employer Telephone CivilStatus Age PassportNum Height "
        "Weight BP Pulse Respiration BodyBuilt VisualAcuity FarVisionOD1 FarVisionOD2 FarVisionOS1 FarVisionOS2 "
        "NearVisionOD1 NearVisionOD2 NearVisionOS1 NearVisionOS2 ColorVision1 ColorVision2 Hearing1 Hearing2 PE1 PE2 "
        "PE3 PE4 PE5 PE6 PE7 PE8 PE9 PE10 PE11 PE12 "
        "PE13 PE14 PE15 PE16 PE17 PE18 PE19 PE20 PE21 PE22 "
        "PE23 PEFindings1 PEFindings2 PEFindings3 PEFindings4 PEFindings5 PEFindings6 PEFindings7 PEFindings8 PEFindings9 "
        "PEFindings10 PEFindings11 PEFindings12 PEFindings13 PEFindings14 PEFindings15 PEFindings16 PEFindings17 PEFindings18 PEFindings19 "
        "PEFindings20 PEFindings21 PEFindings22 PEFindings23 UpperR1 UpperR2 UpperR3 UpperR4 UpperR5 UpperR6 "
        "UpperR7 UpperR8 UpperL1 UpperL2 UpperL3 UpperL4 UpperL5 UpperL6 UpperL7 UpperL8 "
        "LowerR1 LowerR2 LowerR3 LowerR4 LowerR5 LowerR6 LowerR7 LowerR8 LowerL1 LowerL2 "
        "LowerL3 LowerL4 LowerL5 LowerL6 LowerL7 LowerL8 XrayChest ChestNormal ChestFindings ECGNormal "
        "ECGFindings UrineNormal UnrineFindings CBCNormal CBCFindings BloodType Fecalysis FecalysisFindings HIV HIVFindings1 "
        "HIVFindings2 Syphilis SyphilisFindings Hepatitis HepatitisFindings Malaria PsychologicalTest OtherExams Remarks Recommendations "
        "Examiner DeptHead ResultDate");
    return names;
}

const QStringList& clsOtherCountry::propertyNames()
{
    // The five display names come first and are never sent, because Save_Data passes only
    // savedNames().
    static const QStringList names = split("DeptHeadName ExaminerName MiddleName FirstName LastName") + savedNames();
    return names;
}

void clsOtherCountry::setValue(const QString& name, const QString& text)
{
    // The check runs only in debug builds; a release build stores any name.
    Q_ASSERT(propertyNames().contains(name));
    m_values.insert(name, text);
}

bool clsOtherCountry::Save_Data() const
{
    try {
        Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SavePEOtherCountry"),
                                          argsOf(m_values, savedNames()));
        return true;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
}

// The three names of a hospital number into `into`; "" without a row.
// Throws DbError when the read fails.
static bool readPatientNames(const QString& hospNum, QHash<QString, QString>& into)
{
    // The patient's names come from a separate procedure keyed by hospital number. With no row,
    // each name is a null text, which value() later returns as empty.
    const Recordset rs = Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SearchPatientsInfo"), {hospNum});
    for (const char* n : {"LastName", "MiddleName", "FirstName"})
        into.insert(QString::fromLatin1(n), rs.isEmpty() ? QString() : rs.text(QString::fromLatin1(n)));
    return !rs.isEmpty();
}

bool clsOtherCountry::Search_Data(const QString& strIDnum)
{
    const QString key = strIDnum.trimmed();
    QHash<QString, QString> fresh;
    bool found = false;
    // Cleared first, so a failure from an earlier search does not linger.
    m_readFailed = false;
    // An empty key reads nothing: the record is cleared, found stays false and the flag stays
    // false.
    if (!key.isEmpty()) {
        try {
            const Recordset rs = Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_ViewResult"),
                                                                   {QStringLiteral("6"), key});
            // The stored row must also carry the two names columns; a missing column throws and
            // counts as a failed read.
            found = readRow(rs, savedNames() + split("ExaminerName DeptHeadName"), fresh);
            // The patient lookup uses the stored HospNum, and its result is ignored. A result
            // whose patient has no row is still found, with empty names.
            if (found)
                readPatientNames(fresh.value(QStringLiteral("HospNum")), fresh);
        } catch (const DbError& e) {
            // Returning before the assignment below keeps the earlier values in place.
            m_readFailed = true;
            showError(e.message());
            return false;
        }
    }
    // Replaced wholesale, so values set earlier (such as names from SearchPatientInfo) are
    // dropped.
    m_values = fresh;
    return found;
}

// Unlike Search_Data, this merges the three names into the held values and keeps the rest. On a
// failed read nothing changes.
bool clsOtherCountry::SearchPatientInfo(const QString& strHospNum)
{
    QHash<QString, QString> names;
    bool found = false;
    try {
        found = readPatientNames(strHospNum, names);
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        m_values.insert(it.key(), it.value());
    return found;
}

const QStringList& clsMedHistOther::propertyNames()
{
    // One list serves both the save arguments and the columns read back. A name must therefore be
    // both a parameter position and a column of the table.
    static const QStringList names = split(
        "HospNum LastName FirstName MiddleName Nose Ear Asthma Tuberculosis Lung HighBlood "
        "Heart Rheumatic Diabetes Endoctrine Cancer Mental Hear Hernia Rheumatism Typhoid "
        "Trachoma Stomach Liver Kidney STD Generic Operations Tropical Chronic Fainting "
        "Frequent Dizziness Dengue Malaria MalariaType DengueFever VirusName VirusType Pregnant PrevPregnancy");
    return names;
}

void clsMedHistOther::setValue(const QString& name, const QString& text)
{
    Q_ASSERT(propertyNames().contains(name));
    m_values.insert(name, text);
}

bool clsMedHistOther::Save_Data() const
{
    try {
        Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SaveMedHistOtherCountry"),
                                          argsOf(m_values, propertyNames()));
        return true;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
}

bool clsMedHistOther::Search_Data(const QString& strHospNum)
{
    const QString key = strHospNum.trimmed();
    QHash<QString, QString> fresh;
    bool found = false;
    m_readFailed = false;
    if (!key.isEmpty()) {
        try {
            const Recordset rs = Globals::currentConnection().execute(
                QStringLiteral("SELECT * FROM Bravik..tbBravikOtherMedHistory WHERE HospNum = ?"), {key});
            // Extra columns of SELECT * are ignored; only the 40 listed ones are required.
            found = readRow(rs, propertyNames(), fresh);
        } catch (const DbError& e) {
            m_readFailed = true;
            showError(e.message());
            return false;
        }
    }
    m_values = fresh;
    return found;
}

namespace Globals {

// A function-local static, built on first call. Every window that calls this shares the one
// record.
clsOtherCountry& objOtherCountry()
{
    static clsOtherCountry record;
    return record;
}

clsMedHistOther& objMedHistOther()
{
    static clsMedHistOther record;
    return record;
}

} // namespace Globals
