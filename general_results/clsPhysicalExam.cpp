/*
 * Loads one stored physical examination into a value set. SearchRecord builds the arguments for
 * spBrvSearchPhyExam from the hospital number and transaction date (kind "1") or from the last
 * name (kind "2"). It runs the query on the given connection or on the program's current one, then
 * copies the returned row into m_values through fromRow. The column readers throw AppError (base
 * plus 9999) when a column is missing, the date is Null or a flag holds no truth value. Any other
 * standard exception from the call is rethrown in the same form. Stored truth values become -1 for
 * true and 0 for false.
 */
#include "general_results/clsPhysicalExam.h"
#include "core/Globals.h"
#include "core/modErrorHandling.h"
#include "platform/db/Connection.h"
#include "platform/user/CurrentUser.h"
#include <optional>

namespace {

// Every failure in this file reports this source, whatever the field.
const QString kSource = QStringLiteral("clsSearchRecord:SearchRecord Method");

[[noreturn]] void fail(const QString& description)
{
    // One error number serves all of this file's failures; the description says which column or
    // call failed.
    throw AppError(modErrorHandling::kAppErrorBase + 9999, kSource, description);
}

QVariant field(const Recordset& row, const char* column)
{
    const QString name = QString::fromLatin1(column);
    // A missing column throws rather than yielding an empty value.
    if (!row.hasField(name))
        fail(QStringLiteral("The column %1 is missing.").arg(name));
    return row.value(name);
}

QString text(const Recordset& row, const char* column)
{
    // Unlike date, a Null is not rejected here; it is passed to Recordset::toText as it is.
    return Recordset::toText(field(row, column));
}

QString date(const Recordset& row, const char* column)
{
    const QVariant v = field(row, column);
    // Only an invalid or Null value is refused; any other value is accepted, and its text is taken
    // unchecked as the date.
    if (!v.isValid() || v.isNull())
        fail(QStringLiteral("The column %1 holds no value.").arg(QString::fromLatin1(column)));
    return Recordset::toText(v);
}

// "True", "False" or a number (0 false) as -1 or 0.
std::optional<short> truthOfText(const QString& t)
{
    // Surrounding whitespace is ignored, so " True " reads as true.
    const QString s = t.trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return short(-1);
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return short(0);
    bool ok = false;
    // Any parsable number counts: "2" or "-1" gives -1 (true), "0" or "0.0" gives 0, and "yes"
    // gives unset.
    const double n = s.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return short(n != 0 ? -1 : 0);
}

// A body-system flag: a truth value of the column (a bit, a number, or "True"/"False").
short flag(const Recordset& row, const char* column)
{
    const QVariant v = field(row, column);
    std::optional<short> t;
    if (v.isValid() && !v.isNull())
        t = v.typeId() == QMetaType::Bool ? std::optional<short>(v.toBool() ? -1 : 0) : truthOfText(v.toString());
    if (!t)
        fail(QStringLiteral("The column %1 holds no truth value.").arg(QString::fromLatin1(column)));
    return *t;
}

// The colour-vision answers: the column's text taken as a truth value.
short textFlag(const Recordset& row, const char* column)
{
    const QVariant v = field(row, column);
    std::optional<short> t;
    if (v.isValid() && !v.isNull())
        t = truthOfText(Recordset::toText(v));
    if (!t)
        fail(QStringLiteral("The column %1 holds no truth value.").arg(QString::fromLatin1(column)));
    return *t;
}

} // namespace

// A null connection is allowed; SearchRecord then uses the program's current connection at each
// call.
clsPhysicalExam::clsPhysicalExam(Connection* connection)
    : m_conn(connection)
{
}

clsPhysicalExam::Values clsPhysicalExam::fromRow(const Recordset& row, const Values& start)
{
    // Fields that fromRow does not read keep their values from start.
    Values v = start;
    v.HospNum = text(row, "HospNum");
    v.IDNum = text(row, "IDNum");
    v.ControlNum = text(row, "ControlNum");
    v.LastName = text(row, "LastName");
    v.FirstName = text(row, "FirstName");
    v.MiddleName = text(row, "MiddleName");
    v.Height = text(row, "Height");
    v.Weight = text(row, "Weight");
    v.BP = text(row, "BP");
    v.Pulse = text(row, "Pulse");
    v.Respirate = text(row, "Respirate");
    v.U_FarOD = text(row, "U_FarOD");
    v.C_FarOD = text(row, "C_FarOD");
    v.U_FarOS = text(row, "U_FarOS");
    v.C_FarOS = text(row, "C_FarOS");
    v.U_NearOD = text(row, "U_NearOD");
    v.C_NearOD = text(row, "C_NearOD");
    v.U_NearOS = text(row, "U_NearOS");
    v.C_NearOS = text(row, "C_NearOS");
    // The colour-vision answers go through textFlag and the body systems through flag; both give
    // -1 or 0.
    v.U_CAdeq = textFlag(row, "U_CAdeq");
    v.C_CDef = textFlag(row, "C_CDef");
    v.U_HearAD = text(row, "U_HearAD");
    v.C_HearAS = text(row, "C_HearAS");
    v.Skin = flag(row, "Skin");
    v.SkinFind = text(row, "SkinFind");
    v.Face = flag(row, "Face");
    v.FaceFind = text(row, "FaceFind");
    v.Eyes = flag(row, "Eyes");
    v.EyesFind = text(row, "EyesFind");
    v.Ears = flag(row, "Ears");
    v.EarsFind = text(row, "EarsFind");
    v.Nose = flag(row, "Nose");
    v.NoseFind = text(row, "NoseFind");
    v.Mouth = flag(row, "Mouth");
    v.MouthFind = text(row, "MouthFind");
    v.Neck = flag(row, "Neck");
    v.NeckFind = text(row, "NeckFind");
    v.Chest = flag(row, "Chest");
    v.ChestFind = text(row, "ChestFind");
    v.Lungs = flag(row, "Lungs");
    v.LungsFind = text(row, "LungsFind");
    v.Heart = flag(row, "Heart");
    v.HeartFind = text(row, "HeartFind");
    v.Abdomen = flag(row, "Abdomen");
    v.AbdomenFind = text(row, "AbdomenFind");
    v.Liver = flag(row, "Liver");
    v.LiverFind = text(row, "LiverFind");
    v.Spleen = flag(row, "Spleen");
    v.SpleenFind = text(row, "SpleenFind");
    v.Back = flag(row, "Back");
    v.BackFind = text(row, "BackFind");
    v.Anus = flag(row, "Anus");
    v.AnusFind = text(row, "AnusFind");
    v.GU = flag(row, "GU");
    v.GUFind = text(row, "GUFind");
    v.Inguinals = flag(row, "Inguinals");
    v.InguinalsFind = text(row, "InguinalsFind");
    v.Extreme = flag(row, "Extreme");
    v.ExtremeFind = text(row, "ExtremeFind");
    v.Dental = flag(row, "Dental");
    v.DentalFind = text(row, "DentalFind");
    v.UpperR1 = text(row, "UpperR1");
    v.UpperR2 = text(row, "UpperR2");
    v.UpperR3 = text(row, "UpperR3");
    v.UpperR4 = text(row, "UpperR4");
    v.UpperR5 = text(row, "UpperR5");
    v.UpperR6 = text(row, "UpperR6");
    v.UpperR7 = text(row, "UpperR7");
    v.UpperR8 = text(row, "UpperR8");
    v.UpperL1 = text(row, "UpperL1");
    v.UpperL2 = text(row, "UpperL2");
    v.UpperL3 = text(row, "UpperL3");
    v.UpperL4 = text(row, "UpperL4");
    v.UpperL5 = text(row, "UpperL5");
    v.UpperL6 = text(row, "UpperL6");
    v.UpperL7 = text(row, "UpperL7");
    v.UpperL8 = text(row, "UpperL8");
    v.LowerR1 = text(row, "LowerR1");
    v.LowerR2 = text(row, "LowerR2");
    v.LowerR3 = text(row, "LowerR3");
    v.LowerR4 = text(row, "LowerR4");
    v.LowerR6 = text(row, "LowerR6");
    v.LowerR5 = text(row, "LowerR5");
    v.LowerR7 = text(row, "LowerR7");
    v.LowerR8 = text(row, "LowerR8");
    v.LowerL1 = text(row, "LowerL1");
    v.LowerL2 = text(row, "LowerL2");
    v.LowerL3 = text(row, "LowerL3");
    v.LowerL4 = text(row, "LowerL4");
    v.LowerL5 = text(row, "LowerL5");
    v.LowerL6 = text(row, "LowerL6");
    v.LowerL7 = text(row, "LowerL7");
    v.LowerL8 = text(row, "LowerL8");
    v.Others = text(row, "Others");
    v.NXray = text(row, "NXray");
    v.NECG = text(row, "NECG");
    v.NCBC = text(row, "NCBC");
    v.NUrine = text(row, "NUrine");
    v.NFecalysis = text(row, "NFecalysis");
    v.NOther = text(row, "NOther");
    v.FXray = text(row, "FXray");
    v.FECG = text(row, "FECG");
    v.FCBC = text(row, "FCBC");
    v.FUrine = text(row, "FUrine");
    v.FFecalysis = text(row, "FFecalysis");
    v.FOther = text(row, "FOther");
    v.Remarks = text(row, "Remarks");
    v.Recommend = text(row, "Recommend");
    v.RecoMemo = text(row, "RecoMemo");
    // Transdate is read through date, so a Null here throws rather than giving empty text.
    v.Transdate = date(row, "Transdate");
    v.Examiner = text(row, "Examiner");
    v.DeptHead = text(row, "DeptHead");
    v.SW = text(row, "SW");
    v.PRemarks = text(row, "PRemarks");
    v.DocName = text(row, "DocName");
    v.HeadName = text(row, "HeadName");
    v.CompName = text(row, "CompName");
    return v;
}

void clsPhysicalExam::SearchRecord(const QString& searchType)
{
    QVariantList args;
    // Kind "1" searches by hospital number and transaction date, kind "2" by last name; both send
    // four values with the kind last.
    if (searchType == QLatin1String("1"))
        args = {m_values.HospNum, QString(), m_values.Transdate, searchType};
    else if (searchType == QLatin1String("2"))
        args = {QString(), m_values.LastName, QString(), searchType};
    else
        return;
    Recordset rows;
    try {
        Connection& conn = m_conn ? *m_conn : Globals::currentConnection();
        rows = conn.call(QStringLiteral("spBrvSearchPhyExam"), args);
    } catch (const AppError&) {
        throw;
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    }
    // No matching row leaves the current values as they were.
    if (rows.isEmpty())
        return;
    // Filled as a copy and taken whole, so a failing column changes nothing.
    m_values = fromRow(rows, m_values);
}
