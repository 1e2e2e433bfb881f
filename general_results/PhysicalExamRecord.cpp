/*
 * Shared readers for stored general-examination rows: the fixed column lists of the two saves, the
 * reading of stored class and flag values, and doctor-name lookup. The column lists are built
 * once, on the first call. The class and flag readers share one truth parser that accepts a Bool,
 * "true"/"false" in any case, or a number (nonzero is true), and reports anything else as unset.
 */
#include "general_results/PhysicalExamRecord.h"
#include "platform/db/Connection.h"
#include <optional>

namespace PhysicalExamRecord {

const QStringList& examColumns()
{
    // Built on the first call only, as a function-local static, and kept for the program's life;
    // callers get a reference, not a copy.
    static const QStringList columns = QStringLiteral(
        "HospNum IDNum ControlNum LastName FirstName MiddleName Complaints PastHistory FamilyHistory "
        "PersonalHistory LMP OBHistory Others Height Weight BP Temperature PulseRate VisualOD VisualOS "
        "RefractionOD RefractionOS RefractionPD RefractionADDS HearAD HearAS ChestPA ChestFinding CBC "
        "CBCFinding Urine UrineFinding Stool StoolFinding Pregnancy Drug HBsAg ECG ECGFinding ReportOthers "
        "Class Treatment1 Treatment2 Treatment3 Treatment4 Treatment5 Treatment6 Treatment7 Treatment8 "
        "Treatment NoTreatment Consider Pending1 Pending2 Pending3 Pending4 Pending5 Pending Unfit "
        "PreImpression PrePlan APEImpression APEPlan MedicalExaminer Examdate Type").split(QLatin1Char(' '));
    return columns;
}

const QStringList& labColumns()
{
    static const QStringList columns = QStringLiteral(
        "IDNum Hemo Hema WBC RBC Platelet Segment Lympho Eosino Mono HBsAg BT UrineColor Transparency PH "
        "Gravity Albumin Sugar UrineWBC UrineRBC UrineBacteria Cells Mucus Urates Crystals StoolColor "
        "Consistency Ascaris Trichuris Hook Cyst Trophozite StoolWBC StoolRBC StoolBacteria Fats "
        "StoolOthers").split(QLatin1Char(' '));
    return columns;
}

namespace {

// A stored truth value: 1/0, True/False; unset when Null or no truth value.
std::optional<bool> truth(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString().trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    // Any parsable number counts: "1" is true, "0" and "0.0" are false, and a word such as "yes"
    // gives unset.
    const double n = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return n != 0;
}

} // namespace

int storedClass(const Recordset& row)
{
    const QVariant v = row.value(QStringLiteral("Class"));
    if (!v.isValid() || v.isNull())
        return -1;
    bool ok = false;
    // The text is trimmed before parsing, so " 3 " reads as 3, while "3.0" or "x" fail toInt and
    // give -1.
    const int code = v.toString().trimmed().toInt(&ok);
    if (!ok || code < 0 || code > 7)
        return -1;
    // A 0 counts only when ClassChosen exists and reads true; a missing column, a Null or an
    // unreadable ClassChosen makes it no class.
    if (code == 0) {
        const bool chosen = row.hasField(QStringLiteral("ClassChosen"))
                            && truth(row.value(QStringLiteral("ClassChosen"))).value_or(false);
        if (!chosen)
            return -1;
    }
    return code;
}

bool storedFlag(const Recordset& row, const QString& column, bool nullIsNormal)
{
    const QVariant v = row.value(column);
    if (!v.isValid() || v.isNull())
        return nullIsNormal;
    // A non-Null value that is no truth value, such as "n/a", is treated like a Null.
    const auto t = truth(v);
    if (!t)
        return nullIsNormal;
    return *t;
}

QString doctorName(const QString& last, const QString& first, const QString& middle)
{
    // Example: ("  Doe ", "Jan", "B") gives "Doe, Jan B"; an empty middle name leaves a trailing
    // space.
    return trimBlanks(last) + QStringLiteral(", ") + trimBlanks(first) + QLatin1Char(' ') + trimBlanks(middle);
}

QString examinerName(Connection& conn, const QString& code)
{
    // A blank code skips the query and gives an empty name.
    const QString key = trimBlanks(code);
    if (key.isEmpty())
        return {};
    const Recordset rs = conn.execute(
        QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Build_file..tbCoDoctor WHERE DoctorID = ?"), {key});
    if (rs.isEmpty())
        return {};
    return doctorName(rs.text(QStringLiteral("LastName")), rs.text(QStringLiteral("FirstName")),
                      rs.text(QStringLiteral("MiddleName")));
}

} // namespace PhysicalExamRecord
