// The stored procedures of the client-company annual examinations: the
// Pyrond save, its stored-result view (form "4"), the company result search
// and the Pyrond medical history.
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDate>
#include <QHash>
#include <QStringList>

namespace hisdb {

namespace {

ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

// A date sent as "MM/dd/yyyy"; Null when it is none.
QVariant dateValue(const QString& text)
{
    const QString t = trimBlanks(text);
    QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

// The 99 values of spBrv_SavePEPyrond, each under the column that holds it,
// in the order they are sent. The reopening reads the same names back.
const QStringList& pyrondColumns()
{
    static const QStringList columns = QStringLiteral(
        "HospNum IDNum ControlNum LastName FirstName MiddleName CompanyCode Position LastYear Smoke CigarPerDay "
        "SmokeYear Drink Medicine Sports LMP Eyes EyesFinding Ears EarsFinding Teeth TeethFinding Lungs LungsFinding "
        "Cardio CardioFinding Abdo AbdoFinding Hernial HernialFinding Anus AnusFinding Genito GenitoFinding "
        "Extremities ExtremFinding Musculo MusculoFinding Skin SkinFinding CNS CNSFinding Breasts BreastsFinding "
        "Others OthersFinding Height Weight BP Respiration Pulse HearR HearL U_FarR U_FarL C_FarR C_FarL U_NearR "
        "U_NearL C_NearR C_NearL Vision BT RH Chest ChestFinding ECG ECGFinding Audio AudioFinding Acuity "
        "AcuityFinding Lung LungFinding CBC CBCFinding Urinalysis UrinalysisFinding Fecalysis FecalysisFinding "
        "Hepatitis HepaFinding Stress StressFinding Chemistry ChemFinding Sugar Cholesterol Urea CR Alkaline SGPT "
        "SGOT Urine Recommendation ExaminerCode DeptHeadCode Remarks Transdate")
                                            .split(QLatin1Char(' '));
    return columns;
}

// spBrv_SavePEPyrond: stores the 99 values as sent (the key trimmed), one
// row per ID number; a second save of the same ID number replaces it.
ProcResult savePEPyrond(Connection& conn, const QVariantList& args)
{
    const QStringList& columns = pyrondColumns();
    const QString key = trimBlanks(procArg(args, 1));
    if (key.isEmpty())
        throw DbError(QStringLiteral("The examination has no ID number; nothing was saved."));
    QStringList names;
    QVariantList values;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i] == QLatin1String("IDNum"))
            continue;
        names << columns[i];
        const QString text = procArg(args, i);
        values << (columns[i] == QLatin1String("Transdate") ? dateValue(text) : QVariant(text));
    }
    upsert(conn, QStringLiteral("Bravik..tbPEPyrond"), QStringLiteral("IDNum"), key, names, values);
    return {};
}

// The stored Pyrond result of an ID number, under the reopening's names.
Recordset viewPyrondResult(Connection& conn, const QString& key)
{
    QStringList columns = pyrondColumns();
    columns.removeAll(QStringLiteral("Transdate"));
    return conn.execute(QStringLiteral("SELECT strftime('%m/%d/%Y', Transdate) AS Transdate, %1 "
                                       "FROM Bravik..tbPEPyrond WHERE IDNum = ?")
                            .arg(columns.join(QStringLiteral(", "))),
                        {key});
}

// The Pyrond results of one patient and company, newest first: key, date,
// assessment, examiner's name and stored code, department head's name and
// stored code.
Recordset pyrondResults(Connection& conn, const QString& companyCode, const QString& hospNum)
{
    return conn.execute(
        QStringLiteral(
            "SELECT p.IDNum, strftime('%m/%d/%Y', p.Transdate) AS ExamDate,"
            " CASE p.Recommendation WHEN 'A' THEN 'FIT TO WORK' WHEN 'B' THEN 'FIT TO WORK, WITH LIMITATIONS'"
            "  WHEN 'C' THEN 'TEMPORARILY UNFIT TO WORK' WHEN 'D' THEN 'NOT FIT TO WORK' ELSE '' END AS Status,"
            " %1 AS MedicalExaminer, COALESCE(p.ExaminerCode, '') AS ExaminerCode,"
            " %2 AS DeptHead, COALESCE(p.DeptHeadCode, '') AS DeptHeadCode "
            "FROM Bravik..tbPEPyrond p "
            "LEFT JOIN Build_file..tbCoDoctor e ON e.DoctorID = p.ExaminerCode "
            "LEFT JOIN Build_file..tbCoDoctor h ON h.DoctorID = p.DeptHeadCode "
            "WHERE p.HospNum = ? AND p.CompanyCode = ? "
            "ORDER BY p.Transdate DESC, p.IDNum DESC")
            .arg(doctorNameSql(QStringLiteral("e")), doctorNameSql(QStringLiteral("h"))),
        {hospNum, companyCode});
}

// The patients of a company with stored Pyrond results whose last name
// begins with `lastName` (matched literally), one row each.
Recordset pyrondPatients(Connection& conn, const QString& companyCode, const QString& lastName)
{
    return newestResultPatients(conn, QStringLiteral("Bravik..tbPEPyrond"), lastName, &companyCode);
}

Recordset noPatients()
{
    return Recordset({QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                      QStringLiteral("ControlNum"), QStringLiteral("HospNum")},
                     {});
}

Recordset noResults()
{
    return Recordset({QStringLiteral("IDNum"), QStringLiteral("ExamDate"), QStringLiteral("Status"),
                      QStringLiteral("MedicalExaminer"), QStringLiteral("ExaminerCode"), QStringLiteral("DeptHead"),
                      QStringLiteral("DeptHeadCode")},
                     {});
}

QHash<QString, CompanyResults>& companyResults()
{
    static QHash<QString, CompanyResults> sources;
    return sources;
}

// spBrv_SearchCompanyResult: mode, company code, last name, hospital number.
// "0" the patients of the company with stored results whose last name
// begins with the name; "1" the stored results of one hospital number. The
// company code chooses the client form's results; an unknown code, or a
// search with nothing to search by, finds nothing.
ProcResult searchCompanyResult(Connection& conn, const QVariantList& args)
{
    const QString mode = trimBlanks(procArg(args, 0));
    const QString company = procArg(args, 1);
    const auto it = companyResults().constFind(trimBlanks(company));
    if (mode == QLatin1String("0")) {
        const QString last = trimBlanks(procArg(args, 2));
        if (it == companyResults().constEnd() || last.isEmpty())
            return single(noPatients());
        return single(it->patients(conn, trimBlanks(company), last));
    }
    if (mode == QLatin1String("1")) {
        const QString hosp = trimBlanks(procArg(args, 3));
        if (it == companyResults().constEnd() || hosp.isEmpty())
            return single(noResults());
        return single(it->results(conn, trimBlanks(company), hosp));
    }
    return single(Recordset());
}

const QStringList& pyrondHistoryColumns()
{
    static const QStringList columns = QStringLiteral(
        "LastName FirstName MiddleName Eyes ENT Respiratory Cardiovascular Gastro Genito Musculo Nervous Allergies "
        "Endocrine EyesDesc ENTDesc RespiratoryDesc CardioDesc GastroDesc GenitoDesc MusculoDesc NervousDesc "
        "AllergiesDesc EndorineDesc")
                                            .split(QLatin1Char(' '));
    return columns;
}

Recordset viewPyrondHistory(Connection& conn, const QString& hospNum)
{
    return conn.execute(QStringLiteral("SELECT HospNum, %1 FROM Bravik..tbMedHistPyrond WHERE HospNum = ?")
                            .arg(pyrondHistoryColumns().join(QStringLiteral(", "))),
                        {hospNum});
}

// spBrv_SaveMedHistPyrond: the 24 values (hospital number, three names, ten
// items, ten descriptions); one history per hospital number, replaced by a
// later save. A history without a hospital number is refused.
ProcResult saveMedHistPyrond(Connection& conn, const QVariantList& args)
{
    const QString key = trimBlanks(procArg(args, 0));
    if (key.isEmpty())
        throw DbError(QStringLiteral("The medical history has no hospital number; nothing was saved."));
    QVariantList values;
    for (int i = 1; i < 24; ++i)
        values << procArg(args, i);
    upsert(conn, QStringLiteral("Bravik..tbMedHistPyrond"), QStringLiteral("HospNum"), key, pyrondHistoryColumns(),
           values);
    return {};
}

} // namespace

void addCompanyResults(const QString& companyCode, CompanyResults source)
{
    companyResults().insert(companyCode, std::move(source));
}

void registerClientExamsProcedures()
{
    addResultView(QStringLiteral("4"), viewPyrondResult);
    addCompanyResults(QStringLiteral("P19"), {pyrondPatients, pyrondResults});
    addMedicalHistorySearch(QStringLiteral("4"), viewPyrondHistory);

    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Bravik..spBrv_SavePEPyrond"), ProcArgs::exactly(int(pyrondColumns().size())), savePEPyrond);
    reg.add(QStringLiteral("Bravik..spBrv_SearchCompanyResult"), ProcArgs::exactly(4), searchCompanyResult);
    reg.add(QStringLiteral("Bravik..spBrv_SaveMedHistPyrond"), ProcArgs::exactly(24), saveMedHistPyrond);
}

} // namespace hisdb
