#include "hisdb/CivilStatus.h"
#include "hisdb/IndexRange.h"
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"

// The searches of the patient search window and the charge check of a
// chosen registration. A search box holding "-" or nothing is not given.
// What each key type finds:
//   "0"  the hospital number when it is given, else patients whose last
//        name begins with the text (and first name, when one is given);
//   "2"  last name and first name, each as a beginning, either may be empty;
//   "1"  control numbers that begin with the text;
//   "5"  (examination requests only) last names that contain the text.
// A search with nothing given finds nothing, so that a stray Enter never
// lists the whole patient master; a text search lists at most 500 patients
// (by name) and a company search at most 1,000 rows. Name and number searches are ranges over
// the indexed columns, so they stay fast on a large master.

namespace hisdb {

namespace {

ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

bool given(const QString& s)
{
    return !s.isEmpty() && s != QLatin1String("-");
}

// A condition on the patient master (alias m) with its values.
struct Filter {
    QString where;
    QVariantList params;
    bool none = false;   // nothing given: the search finds nothing
};

void addPrefix(Filter& f, const QString& column, const QString& prefix)
{
    if (!f.where.isEmpty())
        f.where += QStringLiteral(" AND ");
    const IndexCondition c = beginsWith(column, prefix);
    f.where += c.sql;
    f.params << c.params;
}

// Patients by key type. `controlClause` is the condition that names the
// patients of a control number, with its two range values.
Filter patientFilter(const QString& key, const QString& last, const QString& first, const QString& hosp,
                     const QString& control, const QString& controlClause)
{
    Filter f;
    if (key == QLatin1String("1")) {
        if (!given(control)) {
            f.none = true;
            return f;
        }
        f.where = controlClause;
        f.params << control << rangeEnd(control);
        return f;
    }
    if (key == QLatin1String("5")) {
        if (!given(last)) {
            f.none = true;
            return f;
        }
        const QString escaped = likeLiteral(last);
        f.where = QStringLiteral("m.LastName LIKE ? ESCAPE '\\'");
        f.params << QLatin1Char('%') + escaped + QLatin1Char('%');
        if (given(first))
            addPrefix(f, QStringLiteral("m.FirstName"), first);
        return f;
    }
    if (key == QLatin1String("0") && given(hosp)) {
        f.where = QStringLiteral("m.HospNum = ?");
        f.params << hosp;
        return f;
    }
    if (given(last))
        addPrefix(f, QStringLiteral("m.LastName"), last);
    if (given(first))
        addPrefix(f, QStringLiteral("m.FirstName"), first);
    if (f.where.isEmpty())
        f.none = true;
    return f;
}

// A search lists at most this many patients, the first by name: a name
// common enough to match more is narrowed with the first name. The limit
// keeps every search quick on a master of a million patients.
constexpr int kMaxPatients = 500;
// A company search lists at most this many rows.
constexpr int kMaxCompanyRows = 1000;

// The patients of a filter as a row source named m: at most kMaxPatients,
// taken in the order of the name index.
QString patientsOf(const Filter& f)
{
    return QStringLiteral("(SELECT * FROM Patient_Data..tbMaster m WHERE %1"
                          " ORDER BY m.LastName, m.FirstName, m.MiddleName LIMIT %2) m")
        .arg(f.none ? QStringLiteral("0") : f.where)
        .arg(kMaxPatients);
}

const QString kBirth = QStringLiteral("IFNULL(strftime('%m/%d/%Y', m.BirthDate), '')");

// The company of an account number (companies are keyed by their code; the
// account number is what registrations and requests carry).
QString companyOf(const QString& account)
{
    return QStringLiteral("(SELECT y.Company FROM Build_file..tbCoCompany y WHERE y.Accountnum = %1 LIMIT 1)").arg(account);
}

// The civil status of the patient (alias m) in the rows' own coding.
const QString kRowCivilStatus = civilStatusOfRow(QStringLiteral("m.CivilStatus"));

// A visit on a personal plan has no account: the registration keeps whatever
// the account box held when the clerk chose "Personal".
QString personalPlan(const QString& visit)
{
    return QStringLiteral("IFNULL(%1.HospPlan, '') = 'P'").arg(visit);
}

// The account of a visit's plan ("" for a personal plan).
QString visitAccount(const QString& visit)
{
    return QStringLiteral("CASE WHEN %1 THEN '' ELSE IFNULL(%2.AccountNum, '') END").arg(personalPlan(visit), visit);
}

// PackagePatientRow: 13 columns.
QString packageColumns(const QString& control, const QString& account, const QString& admission)
{
    return QStringLiteral(
               "m.LastName AS Lastname, m.FirstName AS Firstname, m.MiddleName AS Middlename, %1 AS [Control No.], "
               "m.HospNum AS [Hospital No.], %6 AS [Civil Status], IFNULL(m.Sex, '') AS Sex, "
               "%2 AS [Birth Date], IFNULL(m.WorkStatus, '') AS [Nature of Work], IFNULL(m.SSSNum, '') AS [SSS/GSIS No.], "
               "%3 AS [Account Code], IFNULL(%4, '') AS Company, %5 AS [Admission No.]")
        .arg(control, kBirth, account, companyOf(account), admission, kRowCivilStatus);
}

// The control number of a registration's active package request.
const QString kVisitControl = QStringLiteral(
    "IFNULL((SELECT x.ControlNum FROM Bravik..tbBravikRequest x WHERE x.IDNum = v.IDNum AND IFNULL(x.Status, '') = '' "
    "ORDER BY x.RequestID DESC LIMIT 1), '')");

// The registrations of the patients found: out-patient visits that are not
// revoked ("O"), or in-patient admissions charged through the clinic ("I").
// With Receivable ticked only registrations charged to a company account are
// listed. An out-patient without any visit is listed once as a walk-in.
ProcResult searchPatientNew(Connection& conn, const QVariantList& args)
{
    const QString key = procArg(args, 0);
    const QString last = procArg(args, 1).trimmed(), first = procArg(args, 2).trimmed();
    const QString hosp = procArg(args, 3).trimmed(), control = procArg(args, 4).trimmed();
    const bool inPatient = procArg(args, 5).trimmed() == QLatin1String("I");
    const bool receivable = procArg(args, 6).trimmed() == QLatin1String("1");

    const QString controlClause = QStringLiteral(
        "m.HospNum IN (SELECT HospNum FROM Bravik..tbBravikRequest WHERE ControlNum >= ? AND ControlNum < ?)");
    const Filter f = patientFilter(key, last, first, hosp, control, controlClause);
    const QString order = QStringLiteral(" ORDER BY 1, 2, 3, 5, 13 DESC");

    // The patients found, read once for both halves of the list.
    QString sql = QStringLiteral("WITH m AS MATERIALIZED (SELECT * FROM Patient_Data..tbMaster m WHERE %1"
                                 " ORDER BY m.LastName, m.FirstName, m.MiddleName LIMIT %2) ")
                      .arg(f.none ? QStringLiteral("0") : f.where)
                      .arg(kMaxPatients);
    QVariantList params = f.params;
    if (inPatient) {
        sql += QStringLiteral("SELECT ") +
               packageColumns(QStringLiteral("''"), QStringLiteral("IFNULL(a.AccountNum, '')"), QStringLiteral("a.IDNum")) +
               // Only the charges of the patients found are read and grouped,
               // through the charges' hospital-number index.
               QStringLiteral(" FROM m JOIN (SELECT c.HospNum, c.IDNum, MAX(c.AccountNum) AS AccountNum FROM Bravik..tbBravikCharges c"
                              "  WHERE c.HospNum IN (SELECT HospNum FROM m) AND c.IDNum NOT LIKE '%B' AND c.Status = ''"
                              "  GROUP BY c.HospNum, c.IDNum) a ON a.HospNum = m.HospNum"
                              " WHERE 1");
        if (receivable)
            sql += QStringLiteral(" AND IFNULL(a.AccountNum, '') <> ''");
        if (key == QLatin1String("1"))
            sql += QStringLiteral(" AND 0");   // admissions carry no control number
    } else {
        sql += QStringLiteral("SELECT ") +
               packageColumns(kVisitControl, visitAccount(QStringLiteral("v")), QStringLiteral("v.IDNum")) +
               QStringLiteral(" FROM m JOIN Patient_Data..tbOutpatient v ON v.HospNum = m.HospNum AND IFNULL(v.OPDStatus, '') <> 'R'"
                              " WHERE 1");
        if (receivable)
            sql += QStringLiteral(" AND %1 NOT IN ('', v.HospNum)").arg(visitAccount(QStringLiteral("v")));
        if (key == QLatin1String("1")) {
            sql += QStringLiteral(" AND v.IDNum IN (SELECT IDNum FROM Bravik..tbBravikRequest"
                                  " WHERE ControlNum >= ? AND ControlNum < ? AND IFNULL(Status, '') = '')");
            params << control << rangeEnd(control);
        } else if (!receivable) {
            sql += QStringLiteral(" UNION ALL SELECT ") +
                   packageColumns(QStringLiteral("''"), QStringLiteral("IFNULL(m.AccountNum, '')"), QStringLiteral("'WALKIN'")) +
                   QStringLiteral(" FROM m WHERE NOT EXISTS (SELECT 1 FROM Patient_Data..tbOutpatient v"
                                  " WHERE v.HospNum = m.HospNum AND IFNULL(v.OPDStatus, '') <> 'R')");
        }
    }
    return single(conn.execute(sql + order, params));
}

// A company's registrations that still await their package: out-patient
// visits on a plan of its account, not revoked, with no active package request.
ProcResult searchByCompany(Connection& conn, const QVariantList& args)
{
    const QString account = procArg(args, 0).trimmed();
    return single(conn.execute(
        QStringLiteral("SELECT ") +
            packageColumns(QStringLiteral("''"), visitAccount(QStringLiteral("v")), QStringLiteral("v.IDNum")) +
            QStringLiteral(" FROM Patient_Data..tbOutpatient v JOIN Patient_Data..tbMaster m ON m.HospNum = v.HospNum"
                           " WHERE v.AccountNum = ? AND NOT %1 AND IFNULL(v.OPDStatus, '') <> 'R'"
                           " AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikRequest x"
                           "  WHERE x.IDNum = v.IDNum AND IFNULL(x.Status, '') = '')"
                           " ORDER BY 1, 2, 3, 5, 13 DESC LIMIT ").arg(personalPlan(QStringLiteral("v"))) +
            QString::number(kMaxCompanyRows),
        {account}));
}

// ExamRequestRow: 11 columns, over active package requests (r) of patients (m).
const QString kRequestSelect = QStringLiteral(
    "SELECT m.LastName AS Lastname, m.FirstName AS Firstname, m.MiddleName AS Middlename,"
    " IFNULL(r.ControlNum, '') AS [Control No.], m.HospNum AS [Hospital No.],"
    " IFNULL((SELECT y.CompanyID FROM Build_file..tbCoCompany y WHERE y.Accountnum = r.AccountNum LIMIT 1), IFNULL(r.AccountNum, ''))"
    "  AS [Company Code],"
    " IFNULL((SELECT y.Company FROM Build_file..tbCoCompany y WHERE y.Accountnum = r.AccountNum LIMIT 1), '') AS Company,"
    " IFNULL(r.RefNum, '') AS [Trans. No.], r.IDNum AS [ID No.], IFNULL(r.DoctorID, '') AS [Examiner Code],"
    " IFNULL((SELECT TRIM(d.LastName || ', ' || d.FirstName || ' ' || IFNULL(d.MiddleName, ''))"
    "  FROM Build_file..tbCoDoctor d WHERE d.DoctorID = r.DoctorID), '') AS Examiner"
    " FROM %1 JOIN Bravik..tbBravikRequest r ON r.HospNum = m.HospNum AND IFNULL(r.Status, '') = ''");
const QString kMaster = QStringLiteral("Patient_Data..tbMaster m");
const QString kRequestOrder = QStringLiteral(" ORDER BY 1, 2, 3, r.TransDate DESC, r.RequestID DESC");

// Registrations whose package was posted and that await their examination
// result (a request already examined is listed too: its form reopens it).
ProcResult searchRequestForResult(Connection& conn, const QVariantList& args)
{
    const QString key = procArg(args, 0);
    const QString last = procArg(args, 1).trimmed(), first = procArg(args, 2).trimmed();
    const QString hosp = procArg(args, 3).trimmed(), control = procArg(args, 4).trimmed();
    const Filter f = patientFilter(key, last, first, hosp, control,
                                   QStringLiteral("r.ControlNum >= ? AND r.ControlNum < ?"));
    if (f.none)
        return single(conn.execute(kRequestSelect.arg(kMaster) + QStringLiteral(" WHERE 0")));
    if (key == QLatin1String("1"))   // control numbers are kept with the requests
        return single(conn.execute(kRequestSelect.arg(kMaster) + QStringLiteral(" WHERE ") + f.where + kRequestOrder +
                                       QStringLiteral(" LIMIT %1").arg(kMaxPatients),
                                   f.params));
    return single(conn.execute(kRequestSelect.arg(patientsOf(f)) + kRequestOrder, f.params));
}

// The pending requests of a company, named by its account number or by its
// company code ("3"); "4" keeps those whose last name begins with value 2.
// The Kelvadon entry names its company with the empty code: it lists
// Kelvadon's ("M9") requests. The code "Other" names the requests for work
// abroad (case type "O"), whatever account they were posted to.
ProcResult searchRequest(Connection& conn, const QVariantList& args)
{
    const QString mode = procArg(args, 0).trimmed();
    const QString last = procArg(args, 1).trimmed();
    QString company = procArg(args, 5).trimmed();
    if (company.isEmpty())
        company = QStringLiteral("M9");
    // With a name given, the patients of that name lead through the master's
    // name index and the company only filters their requests ("+" keeps the
    // planner from starting at every pending request of a large company).
    const bool byName = mode == QLatin1String("4") && given(last);
    const QString plus = byName ? QStringLiteral("+") : QString();
    QString sql;
    QVariantList params;
    if (company == QLatin1String("Other")) {
        sql = kRequestSelect.arg(kMaster) + QStringLiteral(" WHERE %1r.CaseType = 'O'").arg(plus);
    } else {
        sql = kRequestSelect.arg(kMaster) +
              QStringLiteral(" WHERE (%1r.AccountNum = ? OR %1r.AccountNum IN"
                             " (SELECT Accountnum FROM Build_file..tbCoCompany WHERE CompanyID = ?))").arg(plus);
        params << company << company;
    }
    if (byName) {
        const IndexCondition name = beginsWith(QStringLiteral("m.LastName"), last);
        sql += QStringLiteral(" AND ") + name.sql;
        params << name.params;
    }
    return single(conn.execute(sql + kRequestOrder + QStringLiteral(" LIMIT %1").arg(kMaxCompanyRows), params));
}

// The account of a patient's plan (alias m): that of the latest visit that
// is not revoked, for the registration keeps the plan with the visit; a
// patient who has no such visit keeps the account of the patient master.
const QString kPlanAccount = QStringLiteral(
    "CASE WHEN v.IDNum IS NULL THEN IFNULL(m.AccountNum, '') ELSE %1 END").arg(visitAccount(QStringLiteral("v")));
const QString kLatestVisit = QStringLiteral(
    "(SELECT x.IDNum FROM Patient_Data..tbOutpatient x WHERE x.HospNum = m.HospNum AND IFNULL(x.OPDStatus, '') <> 'R'"
    " ORDER BY x.AdmDate DESC, x.IDNum DESC LIMIT 1)");

// OutPatientSearchRow: 14 columns, over the patient master. Column 10 is the
// account of the patient's plan, or the hospital number itself for a patient
// on a personal plan; column 11 the company of that account.
ProcResult searchOutPatient(Connection& conn, const QVariantList& args)
{
    const QString key = procArg(args, 0);
    const QString last = procArg(args, 1).trimmed(), first = procArg(args, 2).trimmed();
    const QString hosp = procArg(args, 3).trimmed(), account = procArg(args, 4).trimmed();
    // The patients (with their plan's account) that `where` names, at most
    // `limit`, in the order of the name index so that the first come at once.
    const auto rows = [&](const QString& with, const QString& where, const QVariantList& params, int limit) {
        static const QString select = QStringLiteral(
            "SELECT m.LastName AS Lastname, m.FirstName AS Firstname, m.MiddleName AS Middlename, m.HospNum AS [Hospital No.],"
            " %1 AS [Civil Status], IFNULL(m.Sex, '') AS Sex, %2 AS [Birth Date],"
            " IFNULL(m.Age, '') AS Age, IFNULL(m.TelNum, '') AS [Tel. No.],"
            " CASE WHEN m.PlanAccount = '' THEN m.HospNum ELSE m.PlanAccount END AS [Account Code],"
            " IFNULL((SELECT y.Company FROM Build_file..tbCoCompany y WHERE y.Accountnum = m.PlanAccount LIMIT 1), '') AS Company,"
            " IFNULL(m.HouseStreet, '') AS [House/Street], IFNULL(m.Barangay, '') AS Barangay,"
            " IFNULL(NULLIF(m.Town, ''), IFNULL(m.Province, '')) AS [Town/Province]"
            " FROM (SELECT m.*, %3 AS PlanAccount FROM Patient_Data..tbMaster m"
            "  LEFT JOIN Patient_Data..tbOutpatient v ON v.IDNum = %4"
            "  WHERE %5 ORDER BY m.LastName, m.FirstName, m.MiddleName LIMIT %6) m"
            " ORDER BY m.LastName, m.FirstName, m.MiddleName");
        return single(conn.execute(with + select.arg(kRowCivilStatus, kBirth, kPlanAccount, kLatestVisit, where)
                                              .arg(limit),
                                   params));
    };

    // The company search: "2" with the account number (or the company's
    // code) as the fifth value finds the patients whose plan is on it.
    if (given(account))
        return rows(QStringLiteral("WITH a(Acct) AS (SELECT ? UNION SELECT Accountnum FROM Build_file..tbCoCompany"
                                   " WHERE CompanyID = ?) "),
                    QStringLiteral("m.HospNum IN (SELECT HospNum FROM Patient_Data..tbOutpatient WHERE AccountNum IN (SELECT Acct FROM a)"
                                   " UNION SELECT HospNum FROM Patient_Data..tbMaster WHERE AccountNum IN (SELECT Acct FROM a))"
                                   " AND %1 IN (SELECT Acct FROM a)").arg(kPlanAccount),
                    {account, account}, kMaxCompanyRows);
    // No control number is sent: a search by it finds nothing.
    const Filter f = key == QLatin1String("1") ? Filter{QString(), {}, true}
                                              : patientFilter(key, last, first, hosp, QString(), QString());
    if (f.none)
        return rows(QString(), QStringLiteral("0"), {}, 0);
    return rows(QString(), f.where, f.params, kMaxPatients);
}

// A row for each active package request of the registration: the package
// was already charged. Column Package names it.
ProcResult checkIfCharge(Connection& conn, const QVariantList& args)
{
    const QString admission = procArg(args, 0);
    return single(conn.execute(
        QStringLiteral("SELECT r.IDNum, r.PackageID, p.Description AS Package, r.RefNum, r.TransDate"
                       " FROM Bravik..tbBravikRequest r LEFT JOIN Build_file..tbCoPackage p ON p.PackageID = r.PackageID"
                       " WHERE r.IDNum = ? AND IFNULL(r.Status, '') = '' AND r.IDNum <> 'WALKIN'"
                       " ORDER BY r.RequestID DESC"),
        {admission}));
}

} // namespace

void registerPatientSearchProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Bravik..spBrv_SearchPatient_New"), ProcArgs::exactly(7), searchPatientNew);
    reg.add(QStringLiteral("Bravik..spBrv_SearchByCompany"), ProcArgs::exactly(1), searchByCompany);
    reg.add(QStringLiteral("Bravik..spBrv_SearchRequestForResult"), ProcArgs::exactly(6), searchRequestForResult);
    reg.add(QStringLiteral("Bravik..spBrv_SearchRequest"), ProcArgs::exactly(6), searchRequest);
    reg.add(QStringLiteral("Bravik..spBrv_SearchOutPatient"), ProcArgs::exactly(5), searchOutPatient);
    reg.add(QStringLiteral("Bravik..spBrv_CheckIFCharge"), ProcArgs::exactly(1), checkIfCharge);
}

} // namespace hisdb
