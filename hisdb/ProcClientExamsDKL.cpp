// The stored procedures of the Dastrel, Kelvadon and Lisoma annual
// examinations: the result saves, their stored-result views (form codes "1",
// "2" and "3"), and Lisoma's medical history save and view.
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace hisdb {

namespace {

QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One client form: its result table and the column of each value its save
// sends, in the order sent. `count` values make a call; a Dastrel call may
// add the extra stored answers after them (up to columns.size()).
struct ClientForm {
    QString table;
    QStringList columns;
    int count;
};

const ClientForm& dastrel()
{
    static const ClientForm f{QStringLiteral("Bravik..tbPEDastrel"), words(
        "HospNum IDNum ControlNum LastName FirstName MiddleName CompanyCode Position Children SickDetails "
        "MentalDetails TBDetails Operations Smallpox Successful CTD PreviousWork Appearance Development Skin "
        "Temperature Pulse BP_Sistolic BP_Diastolic U_VisionR U_VisionL C_VisionR C_VisionL Blind Fields "
        "UpperR1 UpperR2 UpperR3 UpperR4 UpperR5 UpperR6 UpperR7 UpperR8 UpperL1 UpperL2 UpperL3 UpperL4 "
        "UpperL5 UpperL6 UpperL7 UpperL8 LowerR1 LowerR2 LowerR3 LowerR4 LowerR5 LowerR6 LowerR7 LowerR8 "
        "LowerL1 LowerL2 LowerL3 LowerL4 LowerL5 LowerL6 LowerL7 LowerL8 Good Fair Bad Gums Ears HearR HearL "
        "Handed Eyes Nose Tonsils Neck Heart Lungs Inspiration Expiration Abdomen Genitalia Venereal Hernia "
        "Inguinal Varicose FlatFeet Hemorrhoids Defects Spine Chest Nervous Patellar Pupillary Romberg "
        "Serology Albumen BloodType Sugar Hemoglobin Feces Rating Examiner DeptHead Height Weight Transdate "
        "Mental TB"), 105};
    return f;
}

// The company result search over stored Dastrel results. The patients of
// the company whose last name begins with `lastName` (matched literally),
// one row each from their newest result.
Recordset dastrelPatients(Connection& conn, const QString& companyCode, const QString& lastName)
{
    return newestResultPatients(conn, QStringLiteral("Bravik..tbPEDastrel"), lastName, &companyCode);
}

// One patient's stored Dastrel results, newest first: key, date, rating,
// examiner's name and stored code, department head's name and stored code.
Recordset dastrelResults(Connection& conn, const QString& companyCode, const QString& hospNum)
{
    return conn.execute(
        QStringLiteral(
            "SELECT p.IDNum, strftime('%m/%d/%Y', p.Transdate) AS ExamDate,"
            " CASE WHEN p.Rating IN ('A', 'B', 'C', 'D') THEN 'EXAMINATION RATING : ' || p.Rating ELSE '' END AS Status,"
            " %1 AS MedicalExaminer, COALESCE(p.Examiner, '') AS ExaminerCode,"
            " %2 AS DeptHead, COALESCE(p.DeptHead, '') AS DeptHeadCode "
            "FROM Bravik..tbPEDastrel p "
            "LEFT JOIN Build_file..tbCoDoctor e ON e.DoctorID = p.Examiner "
            "LEFT JOIN Build_file..tbCoDoctor h ON h.DoctorID = p.DeptHead "
            "WHERE p.HospNum = ? AND p.CompanyCode = ? "
            "ORDER BY p.Transdate DESC, p.IDNum DESC")
            .arg(doctorNameSql(QStringLiteral("e")), doctorNameSql(QStringLiteral("h"))),
        {hospNum, companyCode});
}

const ClientForm& kelvadon()
{
    static const ClientForm f{QStringLiteral("Bravik..tbPEKelvadon"), words(
        "HospNum IDNum ControlNum LastName FirstName MiddleName CompanyCode Mark Diseases BP Pulse "
        "Respiration Height Weight U_FarOD C_FarOD U_FarOS C_FarOS U_NearOD C_NearOD U_NearOS C_NearOS "
        "Vision HearAD HearAS Dental DentalFinding UpperR1 UpperR2 UpperR3 UpperR4 UpperR5 UpperR6 UpperR7 "
        "UpperR8 UpperL1 UpperL2 UpperL3 UpperL4 UpperL5 UpperL6 UpperL7 UpperL8 LowerR1 LowerR2 LowerR3 "
        "LowerR4 LowerR5 LowerR6 LowerR7 LowerR8 LowerL1 LowerL2 LowerL3 LowerL4 LowerL5 LowerL6 LowerL7 "
        "LowerL8 Skin SkinFinding Head HeadFinding Neck NeckFinding Chest ChestFinding Abdomen "
        "AbdomenFinding Genitals GenitalsFinding Extremities ExtremFinding Reflexes ReflexesFinding Others "
        "OthersFinding Urinalysis UrineFinding Albumin AlbuminFinding Sugar SugarFinding Fecalysis "
        "FecaFinding XrayNum Xray XrayFinding Remarks Examiner DeptHead Transdate"), 92};
    return f;
}

const ClientForm& lisoma()
{
    static const ClientForm f{QStringLiteral("Bravik..tbPELisoma"), words(
        "HospNum IDNum ControlNum LastName FirstName MiddleName CompanyCode Height Weight BP Pulse "
        "Respiration Built U_FarOD C_FarOD U_FarOS C_FarOS U_NearOD C_NearOD U_NearOS C_NearOS Vision "
        "U_HearAD C_HearAD U_Audio C_Audio Speech Skin SkinFinding Head HeadFinding Eyes EyesFinding Pupils "
        "PupilsFinding Ears EarsFinding Nose NoseFinding Mouth MouthFinding Neck NeckFinding Chest "
        "ChestFinding Lungs LungsFinding Heart HeartFinding Abdomen AbdomenFinding Back Backfinding Anus "
        "AnusFinding GU GuFinding Inguinals InguinalsFinding Reflexes ReflexesFinding Extremities "
        "ExtremFinding Dental DentalFinding UpperR1 UpperR2 UpperR3 UpperR4 UpperR5 UpperR6 UpperR7 UpperR8 "
        "UpperL1 UpperL2 UpperL3 UpperL4 UpperL5 UpperL6 UpperL7 UpperL8 LowerR1 LowerR2 LowerR3 LowerR4 "
        "LowerR5 LowerR6 LowerR7 LowerR8 LowerL1 LowerL2 LowerL3 LowerL4 LowerL5 LowerL6 LowerL7 LowerL8 "
        "XrayExam XrayFinding CBCFinding UrinalysisFinding StoolFinding VDRLFinding ECGFinding PsychoFinding "
        "BloodType Others Remarks Recomendation Examiner DeptHead Details Transdate"), 113};
    return f;
}

// The 27 items of Lisoma's medical history, in the order they are sent.
const QStringList& lisomaHistoryColumns()
{
    static const QStringList columns = words(
        "Nose1 Ear Chronic Asthma Tubercolosis Lung HighBlood Heart1 Rheumatic Diabetes Endocrine Cancer "
        "Mental Injury Hernia Rheumatism Fainting Typhoid Trachoma Ulcer Abdominal Kidney STD Genetic "
        "Operations Malaria Tropical");
    return columns;
}

// The company code every Kelvadon result is stored under: a new entry sends
// "" and a reopened one "M9", and both must be the one Kelvadon set.
const QString kelvadonCode = QStringLiteral("M9");

// A date sent as "MM/dd/yyyy" (or "yyyy-MM-dd"); Null when it is none.
QVariant dateValue(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return {};
    return QDateTime(d, QTime(0, 0));
}

// A value as sent: Null stays Null, text is kept exactly.
QVariant textValue(const QVariantList& args, int i)
{
    const QVariant& v = args.at(i);
    if (!v.isValid() || v.isNull())
        return {};
    return v.toString();
}

// Replaces the row of `key` (column `keyColumn`) in `table` with `values`, or
// adds it.
void upsert(Connection& conn, const QString& table, const QString& keyColumn, const QString& key,
            const QList<QPair<QString, QVariant>>& values)
{
    QStringList sets;
    QVariantList params;
    for (const auto& [column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    params << key;
    const Recordset updated = conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                               .arg(table, sets.join(QStringLiteral(", ")), keyColumn),
                                           params);
    if (updated.rowsAffected() > 0)
        return;
    QStringList columns{keyColumn};
    QStringList marks{QStringLiteral("?")};
    QVariantList insert{key};
    for (const auto& [column, value] : values) {
        columns << column;
        marks << QStringLiteral("?");
        insert << value;
    }
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 insert);
}

// Saves one client result: every value in the form's order and count, the
// ID number (value 2) trimmed and required, the date as a date.
ProcResult saveClientResult(const ClientForm& form, Connection& conn, const QVariantList& args)
{
    const int sent = int(args.size());   // from form.count to every column, as registered
    const QString key = trimBlanks(procArg(args, 1));
    if (key.isEmpty())
        throw DbError(QStringLiteral("The examination has no ID number; nothing was saved."));
    QList<QPair<QString, QVariant>> values;
    for (int i = 0; i < sent; ++i) {
        const QString& column = form.columns[i];
        if (column == QLatin1String("IDNum"))
            continue;
        if (column == QLatin1String("Transdate"))
            values.append({column, dateValue(procArg(args, i))});
        else if (column == QLatin1String("CompanyCode") && &form == &kelvadon())
            values.append({column, kelvadonCode});
        else
            values.append({column, textValue(args, i)});
    }
    upsert(conn, form.table, QStringLiteral("IDNum"), key, values);
    return {};
}

// "LAST, FIRST MIDDLE" of the doctor whose code is in column `codeColumn` of
// the result row r, as the windows show it; "" when the code names no doctor.
QString doctorName(const QString& codeColumn)
{
    return QStringLiteral("COALESCE((SELECT TRIM(COALESCE(d.LastName, '')) || ', ' || TRIM(COALESCE(d.FirstName, ''))"
                          " || ' ' || TRIM(COALESCE(d.MiddleName, '')) FROM Build_file..tbCoDoctor d"
                          " WHERE d.DoctorID = r.%1 LIMIT 1), '')")
        .arg(codeColumn);
}

// The stored result of a client form under its column names, with the names
// of the examiner and the department head.
Recordset viewClientResult(const ClientForm& form, Connection& conn, const QString& key)
{
    QStringList columns;
    for (const QString& c : form.columns)
        columns << QStringLiteral("r.") + c;
    columns << doctorName(QStringLiteral("Examiner")) + QStringLiteral(" AS ExaminerName")
            << doctorName(QStringLiteral("DeptHead")) + QStringLiteral(" AS DeptHeadName");
    return conn.execute(QStringLiteral("SELECT %1 FROM %2 r WHERE r.IDNum = ?").arg(columns.join(QStringLiteral(", ")), form.table),
                        {key});
}

// spBrv_SaveMedHistLisoma: hospital number, last, first and middle name, and
// the 27 answers in item order. One row per hospital number; an empty
// hospital number is refused.
ProcResult saveMedHistLisoma(Connection& conn, const QVariantList& args)
{
    const QStringList& items = lisomaHistoryColumns();
    const QString hospNum = trimBlanks(procArg(args, 0));
    if (hospNum.isEmpty())
        throw DbError(QStringLiteral("The examinee has no hospital number; the medical history was not saved."));
    QList<QPair<QString, QVariant>> values{{QStringLiteral("LastName"), textValue(args, 1)},
                                           {QStringLiteral("FirstName"), textValue(args, 2)},
                                           {QStringLiteral("MiddleName"), textValue(args, 3)}};
    for (int i = 0; i < items.size(); ++i)
        values.append({items[i], textValue(args, 4 + i)});
    upsert(conn, QStringLiteral("Bravik..tbMedHistLisoma"), QStringLiteral("HospNum"), hospNum, values);
    return {};
}

Recordset viewMedHistLisoma(Connection& conn, const QString& hospNum)
{
    return conn.execute(QStringLiteral("SELECT %1 FROM Bravik..tbMedHistLisoma WHERE HospNum = ?")
                            .arg(lisomaHistoryColumns().join(QStringLiteral(", "))),
                        {hospNum});
}


// ---- Kelvadon in the company result search --------------------------------
// Every stored Kelvadon result is listed, whatever company code its save
// sent: a new entry and a reopened result are one set.

// The patients with stored Kelvadon results whose last name begins with
// `lastName` (matched literally), one row each (their newest result).
Recordset kelvadonPatients(Connection& conn, const QString&, const QString& lastName)
{
    return newestResultPatients(conn, QStringLiteral("Bravik..tbPEKelvadon"), lastName);
}

// The stored Kelvadon results of one patient, newest first: key, date, the
// remarks on one line as the status, examiner's name and code, department
// head's name and code.
Recordset kelvadonResults(Connection& conn, const QString&, const QString& hospNum)
{
    return conn.execute(
        QStringLiteral("SELECT r.IDNum, strftime('%m/%d/%Y', r.Transdate) AS ExamDate,"
                       " TRIM(REPLACE(REPLACE(REPLACE(COALESCE(r.Remarks, ''), char(13), ''), char(10), ' '), char(9), ' '))"
                       "  AS Status,"
                       " %1 AS MedicalExaminer, COALESCE(r.Examiner, '') AS ExaminerCode,"
                       " %2 AS DeptHead, COALESCE(r.DeptHead, '') AS DeptHeadCode "
                       "FROM Bravik..tbPEKelvadon r WHERE r.HospNum = ? "
                       "ORDER BY r.Transdate DESC, r.IDNum DESC")
            .arg(doctorName(QStringLiteral("Examiner")), doctorName(QStringLiteral("DeptHead"))),
        {hospNum});
}

// ---- Lisoma in the company result search ---------------------------------

// The patients with stored Lisoma results whose last name begins with
// `lastName` (matched literally), one row each (their newest result).
Recordset lisomaPatients(Connection& conn, const QString&, const QString& lastName)
{
    return newestResultPatients(conn, QStringLiteral("Bravik..tbPELisoma"), lastName);
}

// The stored Lisoma results of one patient, newest first: key, date, the
// recommendation as the status (as the window opens it: "F" FIT, "U" UNFIT,
// anything else PENDING), examiner's name and code, department head's name
// and code.
Recordset lisomaResults(Connection& conn, const QString&, const QString& hospNum)
{
    return conn.execute(
        QStringLiteral("SELECT r.IDNum, strftime('%m/%d/%Y', r.Transdate) AS ExamDate,"
                       " CASE r.Recomendation COLLATE BINARY WHEN 'F' THEN 'FIT' WHEN 'U' THEN 'UNFIT'"
                       "  ELSE 'PENDING' END AS Status,"
                       " %1 AS MedicalExaminer, COALESCE(r.Examiner, '') AS ExaminerCode,"
                       " %2 AS DeptHead, COALESCE(r.DeptHead, '') AS DeptHeadCode "
                       "FROM Bravik..tbPELisoma r WHERE r.HospNum = ? "
                       "ORDER BY r.Transdate DESC, r.IDNum DESC")
            .arg(doctorName(QStringLiteral("Examiner")), doctorName(QStringLiteral("DeptHead"))),
        {hospNum});
}

} // namespace

void registerClientExamsDKLProcedures()
{
    addResultView(QStringLiteral("1"), [](Connection& c, const QString& key) { return viewClientResult(dastrel(), c, key); });
    addCompanyResults(QStringLiteral("C2"), {dastrelPatients, dastrelResults});
    addResultView(QStringLiteral("2"), [](Connection& c, const QString& key) { return viewClientResult(kelvadon(), c, key); });
    addResultView(QStringLiteral("3"), [](Connection& c, const QString& key) { return viewClientResult(lisoma(), c, key); });
    addMedicalHistorySearch(QStringLiteral("3"), viewMedHistLisoma);

    addCompanyResults(kelvadonCode, {kelvadonPatients, kelvadonResults});

    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Bravik..spBrv_SavePEDastrel"), ProcArgs::serverThenOwn(dastrel().count, int(dastrel().columns.size())),
            [](Connection& c, const QVariantList& a) { return saveClientResult(dastrel(), c, a); });
    reg.add(QStringLiteral("Bravik..spBrv_SavePEVeskar"), ProcArgs::serverThenOwn(kelvadon().count, int(kelvadon().columns.size())),
            [](Connection& c, const QVariantList& a) { return saveClientResult(kelvadon(), c, a); });
    reg.add(QStringLiteral("Bravik..spBrv_SavePELisoma"), ProcArgs::serverThenOwn(lisoma().count, int(lisoma().columns.size())),
            [](Connection& c, const QVariantList& a) { return saveClientResult(lisoma(), c, a); });
    reg.add(QStringLiteral("Bravik..spBrv_SaveMedHistLisoma"), ProcArgs::exactly(4 + int(lisomaHistoryColumns().size())), saveMedHistLisoma);

    // Lisoma's stored results in the company result search.
    addCompanyResults(QStringLiteral("LISO"), {lisomaPatients, lisomaResults});
}

} // namespace hisdb
