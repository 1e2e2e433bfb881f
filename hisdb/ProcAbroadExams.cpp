// The stored procedures of the examinations for work abroad: the Taiwan and
// other-country result saves and reads, their result lists and request
// look-ups, and the two medical histories.
#include "hisdb/IndexRange.h"
#include "hisdb/ListLimit.h"
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDateTime>
#include <QStringList>

namespace hisdb {

namespace {

// Splits a space-separated list into column names. Each list below is one literal, so its order
// matches the order in which the procedure's values arrive.
QStringList names(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '));
}

// The 69 values of spBrv_SavePETaiwan in the order they are sent, by the
// column that stores each; "-" marks the places that are always empty.
const QStringList& taiwanColumns()
{
    // Position i names the column that stores value i. A "-" entry holds its value's place so that
    // later values still line up; replaceRow and columnList both skip it. This one list drives the
    // saved row, the view's SELECT and the argument count registered below.
    static const QStringList c = names(
        "HospNum IDNum ControlNum LastName FirstName MiddleName ExamDate PassportNum - Height "
        "HTRemarks Weght WTRemarks BP BPRemarks Pulse PulseRemarks Skin SkinRemarks VisionR "
        "VisionL VisionRemarks Ears EarsRemarks Eyes EyesRemarks Heart HeartRemarks Lungs LungsRemarks "
        "Liver LiverRemarks Spleen SpleenRemarks Thyroid ThyroidRemarks Lymph LymphRemarks External ExternalRemarks "
        "Hernia HerniaRemarks Locomotor LocoRemarks - - Others LMP HIV Screening "
        "Confirmatory Syphilis SyphilisA Hepatitis HepatitisA Malaria - Tuberculosis Stool Pregnancy "
        "MorphinePos MorphineNeg AmphetaminePos AmphetamineNeg - - Remarks ExaminerCode DeptHeadCode");
    return c;
}

// The 133 values of spBrv_SavePEOtherCountry in the order they are sent.
const QStringList& otherCountryColumns()
{
    // View "6" reads the columns back in this same order. Adding or moving a name therefore
    // changes the save, the view and the registered argument count together.
    static const QStringList c = names(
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
    return c;
}

// The 18 values of spBrv_SaveMedHistTaiwan in the order they are sent.
const QStringList& taiwanHistoryColumns()
{
    // The first entry is the key column. replaceRow skips it and stores the trimmed hospital
    // number in its place.
    static const QStringList c = names(
        "HospNum Heart Hypertension Lung Asthma Liver Diabetes Kidney Epilepsy Malaria "
        "Vivax Ovale Malariae Falciparum Tuberculosis Dengue Mental Other");
    return c;
}

// The 40 values of spBrv_SaveMedHistOtherCountry in the order they are sent.
const QStringList& otherHistoryColumns()
{
    // As with the Taiwan history, the first entry is HospNum, which the save replaces with the
    // trimmed key.
    static const QStringList c = names(
        "HospNum LastName FirstName MiddleName Nose Ear Asthma Tuberculosis Lung HighBlood "
        "Heart Rheumatic Diabetes Endoctrine Cancer Mental Hear Hernia Rheumatism Typhoid "
        "Trachoma Stomach Liver Kidney STD Generic Operations Tropical Chronic Fainting "
        "Frequent Dizziness Dengue Malaria MalariaType DengueFever VirusName VirusType Pregnant PrevPregnancy");
    return c;
}

// Wraps one recordset as a procedure's only result set.
ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

// Replaces the row of `table` whose `keyColumn` is `key` with the values
// (column -> text), or adds it.
void replaceRow(Connection& conn, const QString& table, const QString& keyColumn, const QString& key,
                const QStringList& columns, const QStringList& values, bool stamp)
{
    // The key leads the column list. A list entry with the key column's name is skipped below, so
    // the stored key is always the caller's trimmed value, never the raw argument at that place.
    QStringList cols{keyColumn};
    QStringList marks{QStringLiteral("?")};
    QVariantList params{key};
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i) == QLatin1String("-") || columns.at(i) == keyColumn)
            continue;
        cols << columns.at(i);
        marks << QStringLiteral("?");
        // values is read at the same index as columns, so it needs at least as many entries.
        params << values.at(i);
    }
    // Only the result saves stamp SavedAt, and the result lists sort by it, newest first. The
    // histories keep one row per hospital number and need no stamp.
    if (stamp) {
        cols << QStringLiteral("SavedAt");
        marks << QStringLiteral("?");
        params << stampTime();
    }
    // The row is deleted and then inserted rather than updated. Every column not in the list is
    // reset to its default, and a key that had no row simply gets one. Example: saving ID number K
    // twice leaves one row, holding the second save's values and stamp.
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, keyColumn), {key});
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 params);
}

// Reads every argument as text through procArg, keeping positions, so index i still matches column
// i.
QStringList texts(const QVariantList& args)
{
    QStringList out;
    for (int i = 0; i < args.size(); ++i)
        out << procArg(args, i);
    return out;
}

// Trims with trimBlanks and refuses a key that is empty afterwards, throwing before anything is
// written. For example, an ID number of three blanks is rejected.
QString requireKey(const QString& value, const QString& what)
{
    const QString key = trimBlanks(value);
    if (key.isEmpty())
        throw DbError(QStringLiteral("The examination has no %1; nothing was saved.").arg(what));
    return key;
}

// spBrv_SavePETaiwan: the 69 values of one Taiwan result, stored under the
// trimmed ID number (value 2); the hospital number is required too.
ProcResult savePETaiwan(Connection& conn, const QVariantList& args)
{
    QStringList values = texts(args);
    // The hospital number is only checked here. Its trimmed value is put back into place 0 below,
    // because HospNum is a stored column, not the key.
    requireKey(values.at(0), QStringLiteral("hospital number"));
    const QString key = requireKey(values.at(1), QStringLiteral("ID number"));
    values[0] = trimBlanks(values.at(0));
    // IDNum is the key, so the trimmed ID number replaces value 1 in the stored row. A new save of
    // the same ID number overwrites the older result.
    replaceRow(conn, QStringLiteral("Bravik..tbBravikTaiwanResult"), QStringLiteral("IDNum"), key, taiwanColumns(),
               values, true);
    return {};
}

// Joins the stored columns with an optional alias prefix, dropping "-" places. A SELECT built from
// it returns the same columns, in the same order, that the save stored.
QString columnList(const QStringList& columns, const QString& prefix = QString())
{
    QStringList c;
    for (const QString& n : columns)
        if (n != QLatin1String("-"))
            c << prefix + n;
    return c.join(QStringLiteral(", "));
}

// Builds a SQL expression "Last, First Middle" with missing parts as empty text. TRIM removes the
// trailing blank left when the middle name is NULL; for example, LastName X and FirstName Y give
// "X, Y".
QString doctorName(const QString& alias)
{
    return QStringLiteral("TRIM(COALESCE(%1.LastName, '') || ', ' || COALESCE(%1.FirstName, '') || ' ' || "
                          "COALESCE(%1.MiddleName, ''))")
        .arg(alias);
}

// View "5": the stored Taiwan result with the doctors' names.
Recordset viewTaiwan(Connection& conn, const QString& key)
{
    // The doctor names are '' rather than NULL when a code matches no tbCoDoctor row, because the
    // CASE tests the joined DoctorID. The two LEFT JOINs keep the result row even then.
    return conn.execute(QStringLiteral("SELECT %1, CASE WHEN e.DoctorID IS NULL THEN '' ELSE %2 END AS ExaminerName, "
                                       "CASE WHEN h.DoctorID IS NULL THEN '' ELSE %3 END AS DeptHeadName "
                                       "FROM Bravik..tbBravikTaiwanResult t "
                                       "LEFT JOIN Build_file..tbCoDoctor e ON e.DoctorID = t.ExaminerCode "
                                       "LEFT JOIN Build_file..tbCoDoctor h ON h.DoctorID = t.DeptHeadCode "
                                       "WHERE t.IDNum = ?")
                            .arg(columnList(taiwanColumns(), QStringLiteral("t.")), doctorName(QStringLiteral("e")),
                                 doctorName(QStringLiteral("h"))),
                        {key});
}

// List "8": one hospital number's stored Taiwan results, newest first.
Recordset taiwanResults(Connection& conn, const QString& hospNum)
{
    // SavedAt orders the results newest first. IDNum DESC breaks ties between results with the
    // same stamp, so the order is fixed.
    return conn.execute(QStringLiteral("SELECT t.IDNum AS IDNum, t.ExamDate AS ExamDate, t.Remarks AS Remarks, "
                                       "CASE WHEN e.DoctorID IS NULL THEN '' ELSE %1 END AS Examiner, "
                                       "t.ExaminerCode AS ExaminerCode, "
                                       "CASE WHEN h.DoctorID IS NULL THEN '' ELSE %2 END AS DeptHead "
                                       "FROM Bravik..tbBravikTaiwanResult t "
                                       "LEFT JOIN Build_file..tbCoDoctor e ON e.DoctorID = t.ExaminerCode "
                                       "LEFT JOIN Build_file..tbCoDoctor h ON h.DoctorID = t.DeptHeadCode "
                                       "WHERE t.HospNum = ? ORDER BY t.SavedAt DESC, t.IDNum DESC")
                            .arg(doctorName(QStringLiteral("e")), doctorName(QStringLiteral("h"))),
                        {hospNum});
}

// View "6": the stored other-country result, its 133 columns and the names
// of the two doctors.
Recordset viewOtherCountry(Connection& conn, const QString& key)
{
    // Unlike the Taiwan table, this table holds the doctor codes in its Examiner and DeptHead
    // columns themselves.
    return conn.execute(QStringLiteral("SELECT %1, CASE WHEN e.DoctorID IS NULL THEN '' ELSE %2 END AS ExaminerName, "
                                       "CASE WHEN h.DoctorID IS NULL THEN '' ELSE %3 END AS DeptHeadName "
                                       "FROM Bravik..tbBravikOtherCountryResult o "
                                       "LEFT JOIN Build_file..tbCoDoctor e ON e.DoctorID = o.Examiner "
                                       "LEFT JOIN Build_file..tbCoDoctor h ON h.DoctorID = o.DeptHead "
                                       "WHERE o.IDNum = ?")
                            .arg(columnList(otherCountryColumns(), QStringLiteral("o.")),
                                 doctorName(QStringLiteral("e")), doctorName(QStringLiteral("h"))),
                        {key});
}

// spBrv_SavePEOtherCountry: the 133 values of one other-country result,
// stored under the trimmed ID number (value 2).
ProcResult savePEOtherCountry(Connection& conn, const QVariantList& args)
{
    QStringList values = texts(args);
    // Only the ID number is required here. The hospital number is stored trimmed, possibly empty.
    const QString key = requireKey(values.at(1), QStringLiteral("ID number"));
    values[0] = trimBlanks(values.at(0));
    replaceRow(conn, QStringLiteral("Bravik..tbBravikOtherCountryResult"), QStringLiteral("IDNum"), key,
               otherCountryColumns(), values, true);
    return {};
}

// spBrv_SaveOtherCountryExtra: ID number, then item and value pairs; the
// items given replace the stored ones of that examination.
ProcResult saveOtherCountryExtra(Connection& conn, const QVariantList& args)
{
    const QString key = requireKey(procArg(args, 0), QStringLiteral("ID number"));
    // Walks the arguments after the ID number two at a time, as name and value. The test i + 1 <
    // size stops before a name with no value after it.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString item = trimBlanks(procArg(args, i));
        // A blank name throws at that pair, and the pairs before it have already been written by
        // then.
        if (item.isEmpty())
            throw DbError(QStringLiteral("An item without a name cannot be saved."));
        // Only the item name is trimmed; the value is stored as sent.
        conn.execute(QStringLiteral("INSERT OR REPLACE INTO Bravik..tbBravikOtherCountryExtra (IDNum, Item, Value) "
                                    "VALUES (?, ?, ?)"),
                     {key, item, procArg(args, i + 1)});
    }
    return {};
}

// spBrv_ViewOtherCountryExtra: the stored extra items of one examination.
ProcResult viewOtherCountryExtra(Connection& conn, const QVariantList& args)
{
    // Trims the ID number the same way the saves do, so it finds what they stored. Rows come back
    // in item-name order.
    return single(conn.execute(QStringLiteral("SELECT Item, Value FROM Bravik..tbBravikOtherCountryExtra "
                                              "WHERE IDNum = ? ORDER BY Item"),
                               {trimBlanks(procArg(args, 0))}));
}

// spBrv_SearchTaiwanRequest: the particulars of a hospital number.
ProcResult searchTaiwanRequest(Connection& conn, const QVariantList& args)
{
    // BirthDate is formatted as mm/dd/yyyy text, and a NULL stays NULL. The LEFT JOIN leaves
    // Nationality NULL when the patient's NationalityID has no row. An unknown hospital number
    // returns an empty set, not an error.
    return single(conn.execute(
        QStringLiteral("SELECT CASE WHEN m.BirthDate IS NULL THEN NULL ELSE strftime('%m/%d/%Y', m.BirthDate) END "
                       "AS Birthdate, n.Nationality AS Nationality, m.Age AS Age, m.Sex AS Sex, "
                       "m.CivilStatus AS CivilStatus "
                       "FROM Patient_Data..tbMaster m "
                       "LEFT JOIN Build_file..tbCoNationality n ON n.NationalityID = m.NationalityID "
                       "WHERE m.HospNum = ?"),
        {trimBlanks(procArg(args, 0))}));
}

// spBrv_SearchPatientsInfo: the names of a hospital number.
ProcResult searchPatientsInfo(Connection& conn, const QVariantList& args)
{
    // The columns come in the order last, middle, first name, not last, first, middle.
    return single(conn.execute(QStringLiteral("SELECT LastName, MiddleName, FirstName FROM Patient_Data..tbMaster "
                                              "WHERE HospNum = ?"),
                               {trimBlanks(procArg(args, 0))}));
}

// spBrv_SaveMedHistTaiwan: the 18 values of the Taiwan history, the last
// saved one kept per trimmed hospital number.
ProcResult saveMedHistTaiwan(Connection& conn, const QVariantList& args)
{
    // The history keeps no stamp. Each save replaces the patient's one row, keyed by the trimmed
    // hospital number in place of value 0.
    const QStringList values = texts(args);
    const QString key = requireKey(values.at(0), QStringLiteral("hospital number"));
    replaceRow(conn, QStringLiteral("Bravik..tbBravikTaiwanMedHistory"), QStringLiteral("HospNum"), key,
               taiwanHistoryColumns(), values, false);
    return {};
}

// spBrv_SaveMedHistOtherCountry: the 40 values of the other-country
// history, the last saved one kept per trimmed hospital number.
ProcResult saveMedHistOtherCountry(Connection& conn, const QVariantList& args)
{
    // As with the Taiwan history, value 0 is replaced by the trimmed key, and the other values are
    // stored as given.
    const QStringList values = texts(args);
    const QString key = requireKey(values.at(0), QStringLiteral("hospital number"));
    replaceRow(conn, QStringLiteral("Bravik..tbBravikOtherMedHistory"), QStringLiteral("HospNum"), key,
               otherHistoryColumns(), values, false);
    return {};
}

// Returns the stored history columns in the save's order. The save keeps one row per hospital
// number, so no ordering is applied.
Recordset taiwanHistory(Connection& conn, const QString& hospNum)
{
    return conn.execute(QStringLiteral("SELECT %1 FROM Bravik..tbBravikTaiwanMedHistory WHERE HospNum = ?")
                            .arg(columnList(taiwanHistoryColumns())),
                        {hospNum});
}

// Mirrors taiwanHistory over the other-country history columns.
Recordset otherHistory(Connection& conn, const QString& hospNum)
{
    return conn.execute(QStringLiteral("SELECT %1 FROM Bravik..tbBravikOtherMedHistory WHERE HospNum = ?")
                            .arg(columnList(otherHistoryColumns())),
                        {hospNum});
}

// The company result search of the other-country examinations ("OTHE"). The
// save carries no company code, so every stored other-country result is
// listed, whatever account its request was posted to.

// Patients with stored other-country results whose last name begins with
// `lastName` (matched literally), one row each.
Recordset otherCountryPatients(Connection& conn, const QString&, const QString& lastName)
{
    // An empty or all-blank last name gives a condition that matches no row. The list is then
    // empty rather than every patient with a result.
    const IndexCondition name = beginsWith(QStringLiteral("m.LastName"), lastName);
    // The same FROM and WHERE serve both the list and its count, so a cut list's count covers
    // exactly the rows it was listed from.
    const QString from = QStringLiteral("FROM Patient_Data..tbMaster m "
                                        "WHERE %1 AND EXISTS (SELECT 1 FROM "
                                        "Bravik..tbBravikOtherCountryResult o WHERE o.HospNum = m.HospNum) ")
                             .arg(name.sql);
    // ControlNum is that of the patient's newest result, chosen with the same SavedAt-then-IDNum
    // order as the result list. limitedList cuts the list at the limit and, beyond it, marks the
    // list with the hint to type more of the last name.
    return limitedList(conn,
                       QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName, "
                                      "(SELECT q.ControlNum FROM Bravik..tbBravikOtherCountryResult q "
                                      " WHERE q.HospNum = m.HospNum ORDER BY q.SavedAt DESC, q.IDNum DESC LIMIT 1) "
                                      "AS ControlNum, m.HospNum ") +
                           from + QStringLiteral("ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum"),
                       name.params, QStringLiteral("SELECT COUNT(*) ") + from, name.params, kTypeMoreOfTheName);
}

// One patient's stored other-country results, newest first: key, date,
// recommendations, examiner's name and code, department head's name and code.
Recordset otherCountryResults(Connection& conn, const QString&, const QString& hospNum)
{
    // Like the patient list, this ignores the company code. COALESCE turns missing recommendations
    // and doctor codes into '', so the list shows blanks rather than NULL.
    return conn.execute(QStringLiteral("SELECT o.IDNum AS IDNum, o.ResultDate AS ExamDate, "
                                       "COALESCE(o.Recommendations, '') AS Status, "
                                       "CASE WHEN e.DoctorID IS NULL THEN '' ELSE %1 END AS MedicalExaminer, "
                                       "COALESCE(o.Examiner, '') AS ExaminerCode, "
                                       "CASE WHEN h.DoctorID IS NULL THEN '' ELSE %2 END AS DeptHead, "
                                       "COALESCE(o.DeptHead, '') AS DeptHeadCode "
                                       "FROM Bravik..tbBravikOtherCountryResult o "
                                       "LEFT JOIN Build_file..tbCoDoctor e ON e.DoctorID = o.Examiner "
                                       "LEFT JOIN Build_file..tbCoDoctor h ON h.DoctorID = o.DeptHead "
                                       "WHERE o.HospNum = ? ORDER BY o.SavedAt DESC, o.IDNum DESC")
                            .arg(doctorName(QStringLiteral("e")), doctorName(QStringLiteral("h"))),
                        {hospNum});
}

} // namespace

void registerAbroadExamsProcedures()
{
    // Hooks the views, result lists and history reads into the shared dispatch by code. The Taiwan
    // reads go under "5", the other-country reads under "6", the Taiwan result list under "8", and
    // the company search under "OTHE".
    addResultView(QStringLiteral("5"), viewTaiwan);
    addResultView(QStringLiteral("6"), viewOtherCountry);
    addResultSearch(QStringLiteral("8"), taiwanResults);
    addMedicalHistorySearch(QStringLiteral("5"), taiwanHistory);
    addMedicalHistorySearch(QStringLiteral("6"), otherHistory);
    addCompanyResults(QStringLiteral("OTHE"), {otherCountryPatients, otherCountryResults});

    auto& reg = ProcedureRegistry::instance();
    // Each save's argument count is taken from the size of its column list, "-" places included,
    // so the list and the count cannot drift apart.
    reg.add(QStringLiteral("Bravik..spBrv_SavePETaiwan"), ProcArgs::exactly(int(taiwanColumns().size())), savePETaiwan);
    reg.add(QStringLiteral("Bravik..spBrv_SearchTaiwanRequest"), ProcArgs::exactly(1), searchTaiwanRequest);
    reg.add(QStringLiteral("Bravik..spBrv_SavePEOtherCountry"), ProcArgs::exactly(int(otherCountryColumns().size())), savePEOtherCountry);
    reg.add(QStringLiteral("Bravik..spBrv_SaveOtherCountryExtra"), ProcArgs::pairsAfter(1), saveOtherCountryExtra);
    reg.add(QStringLiteral("Bravik..spBrv_ViewOtherCountryExtra"), ProcArgs::exactly(1), viewOtherCountryExtra);
    reg.add(QStringLiteral("Bravik..spBrv_SearchPatientsInfo"), ProcArgs::exactly(1), searchPatientsInfo);
    reg.add(QStringLiteral("Bravik..spBrv_SaveMedHistTaiwan"), ProcArgs::exactly(int(taiwanHistoryColumns().size())), saveMedHistTaiwan);
    reg.add(QStringLiteral("Bravik..spBrv_SaveMedHistOtherCountry"), ProcArgs::exactly(int(otherHistoryColumns().size())), saveMedHistOtherCountry);
}

} // namespace hisdb
