#include "hisdb/CivilStatus.h"
#include "hisdb/IndexRange.h"
#include "hisdb/ListLimit.h"
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/FirstRows.h"
#include "platform/db/ProcedureRegistry.h"
#include <optional>

// The searches of the patient search window and the charge check of a
// chosen registration. A search box holding "-" or nothing is not given.
// What each key type finds:
//   "0"  the hospital number when it is given, else patients whose last
//        name begins with the text (and first name, when one is given);
//   "2"  last name and first name, each as a beginning, either may be empty;
//   "1"  control numbers that begin with the text;
//   "5"  (examination requests only) last names that contain the text.
// A search with nothing given finds nothing, so that a stray Enter never
// lists the whole patient master. A search lists every row it finds up to
// the list limit; one that finds more lists the first (by name) and says how
// many it found. Name and number searches are ranges over the indexed
// columns, so they stay fast on a large master.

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
    // The master as the condition reads it: a last name that contains the
    // text walks the name index in its order, matching each entry before
    // the patient's row is read.
    QString master = QStringLiteral("Patient_Data..tbMaster m");
    QString narrowHint = kTypeMoreOrFirstName;
    // The master is read in the list's order (by name): a list grouped by
    // patient can give its first rows before it has read every patient.
    bool inNameOrder = true;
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
// patients of a control number, its "%1" the range of `controlColumn`.
Filter patientFilter(const QString& key, const QString& last, const QString& first, const QString& hosp,
                     const QString& control, const QString& controlClause, const QString& controlColumn)
{
    Filter f;
    if (key == QLatin1String("1")) {
        if (!given(control)) {
            f.none = true;
            return f;
        }
        const IndexCondition c = beginsWith(controlColumn, control);
        f.where = controlClause.arg(c.sql);
        f.params << c.params;
        f.narrowHint = QStringLiteral("Type more of the control number to narrow the search.");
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
        f.master = QStringLiteral("Patient_Data..tbMaster m INDEXED BY ixMasterNames");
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
    // A first name alone reads its range of the first names and sorts what
    // it finds: walking the whole name index in the list's order, to spare
    // that sort, reads every patient of a hospital.
    if (!given(last) && given(first)) {
        f.master = QStringLiteral("Patient_Data..tbMaster m INDEXED BY ixMasterFirstNames");
        f.inNameOrder = false;
    }
    if (f.where.isEmpty())
        f.none = true;
    return f;
}

QString whereOf(const Filter& f)
{
    return f.none ? QStringLiteral("0") : f.where;
}

// A company's list that finds more than the limit is narrowed by name.
const QString kSearchByName = QStringLiteral("Search by last name to narrow the search.");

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

// The account of a row's visit (alias v), for the registration keeps the
// plan with the visit; a walk-in (no visit) has the patient master's.
const QString kPlanAccount = QStringLiteral(
    "CASE WHEN v.IDNum IS NULL THEN IFNULL(m.AccountNum, '') ELSE %1 END").arg(visitAccount(QStringLiteral("v")));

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

// The sort columns of a list of patients' rows (alias m for the patient,
// `row` for the row's own key) in the name index's order.
QString sortKeys(const QString& row)
{
    return QStringLiteral("m.LastName AS k1, m.FirstName AS k2, m.MiddleName AS k3, m.HospNum AS k4, %1 AS k5").arg(row);
}
const QString kPatientOrder = QStringLiteral(" ORDER BY k1, k2, k3, k4, k5 DESC");
// The same order for rows grouped by patient (mr, the patient's row id, among
// the groups): the grouping's own order, so that no sort follows it.
const QString kAdmissionOrder = QStringLiteral(" ORDER BY k1, k2, k3, k4, mr, k5 DESC");

// The line (c) that posted an admission's account first: of the lines whose
// account is the greatest of the admission's, as the accounts compare
// (letter case and trailing blanks aside), the one posted first. One
// aggregate over the group: the account, then the line id counted down from
// the largest (19 digits), as one text whose greatest value is that line's.
const QString kFirstLineOfAccount = QStringLiteral(
    "9223372036854775807 - CAST(substr(MAX((RTRIM(IFNULL(c.AccountNum, '')) || char(1)"
    " || substr('000000000000000000' || (9223372036854775807 - c.LineID), -19)) COLLATE MSSQL), -19) AS INTEGER)");

// A list read in two steps: `keys` (a SELECT of row ids and the sort columns
// k1..k5 that `order` names, without its ORDER BY) is read in the list's
// order up to one row past the limit, from indexes where it can, walking the
// patients' name index so that it stops at the limit; `select` (its columns
// with "%1" for the FROM) then reads the costly columns of the rows listed
// only, through `joins` to `k`. `count` counts every row `keys` finds (with
// `countParams`, else `params`; apart from the list, as cutToLimit does);
// when it is empty, the last column of `select` holds that count.
Recordset keyedList(Connection& conn, const QString& keys, const QString& order, const QString& select, const QString& joins,
                    const QVariantList& params, const QString& count, const QString& narrowHint,
                    const std::optional<QVariantList>& countParams = std::nullopt)
{
    const QString from = QStringLiteral(" FROM (%1%2 LIMIT %3) k %4").arg(keys, order).arg(listLimit() + 1).arg(joins);
    const Recordset rs = conn.execute(select.arg(from) + order, params);
    return count.isEmpty() ? cutToCountColumn(rs, narrowHint)
                           : cutToLimit(conn, rs, count, countParams.value_or(params), narrowHint);
}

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

    const Filter f = patientFilter(key, last, first, hosp, control,
                                   QStringLiteral("m.HospNum IN (SELECT HospNum FROM Bravik..tbBravikRequest WHERE %1)"),
                                   QStringLiteral("ControlNum"));
    QVariantList params = f.params;
    QString keys, count, columns, joins, order = kPatientOrder;
    std::optional<QVariantList> countParams;
    if (inPatient) {
        // A patient's admissions are the charge lines that are no out-patient
        // visit's, grouped by admission, read from the admissions' index
        // (whose condition this one is) for each patient found. The patient's
        // row id among the groups makes the name index's walk an order the
        // grouping can follow (a patient's rows are one run of that walk), so
        // that the first admissions are listed without grouping every patient
        // of the name first; the hospital number, a patient's own, keeps the
        // order as it was.
        QString from = QStringLiteral(
                           " FROM %1 JOIN Bravik..tbBravikCharges c ON c.HospNum = m.HospNum"
                           " AND c.IDNum NOT LIKE '%B' AND c.Status = ''"
                           " WHERE %2%3 GROUP BY m.LastName, m.FirstName, m.MiddleName, m.HospNum, m.rowid, c.IDNum")
                           // admissions carry no control number
                           .arg(f.master, key == QLatin1String("1") ? QStringLiteral("0 AND ") : QString(), whereOf(f));
        if (receivable)
            from += QStringLiteral(" HAVING IFNULL(MAX(c.AccountNum), '') <> ''");
        // Patients found in another order are all grouped before the first
        // row: such a list is read once, whole.
        if (!f.inNameOrder)
            FirstRows::readWhole();
        // An admission's lines may spell its number, or its account, in
        // other letter case: the group's own value of c.IDNum is any line's.
        // Both are shown as the admission's first-posted line spells them
        // (line ids grow with each line posted; lines of one posting share
        // their date and time): its number from its first line (fl), its
        // account (the greatest, as before) from the first line of those
        // that carry it (al), read from the index with the rest of the group.
        keys = QStringLiteral("SELECT m.rowid AS mr, MIN(c.LineID) AS fl, ") + kFirstLineOfAccount +
               QStringLiteral(" AS al, ") + sortKeys(QStringLiteral("c.IDNum")) + from;
        order = kAdmissionOrder;
        count = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1") + from + QStringLiteral(")");
        columns = packageColumns(QStringLiteral("''"), QStringLiteral("IFNULL(a.AccountNum, '')"), QStringLiteral("f.IDNum"));
        joins = QStringLiteral("JOIN Patient_Data..tbMaster m ON m.rowid = k.mr JOIN Bravik..tbBravikCharges f ON f.LineID = k.fl"
                               " JOIN Bravik..tbBravikCharges a ON a.LineID = k.al");
    } else {
        // Every visit that is not revoked; a patient without one is a walk-in
        // (a row without a visit), but not for a control number or the
        // receivables, which name visits.
        const bool walkIns = key != QLatin1String("1") && !receivable;
        QString from = QStringLiteral(" FROM %1 %2 Patient_Data..tbOutpatient v ON v.HospNum = m.HospNum"
                                      " AND IFNULL(v.OPDStatus, '') <> 'R' WHERE %3")
                           .arg(f.master, walkIns ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"), whereOf(f));
        if (receivable)
            from += QStringLiteral(" AND %1 NOT IN ('', v.HospNum)").arg(visitAccount(QStringLiteral("v")));
        if (key == QLatin1String("1")) {
            const IndexCondition requestControl = beginsWith(QStringLiteral("ControlNum"), control);
            from += QStringLiteral(" AND v.IDNum IN (SELECT IDNum FROM Bravik..tbBravikRequest"
                                   " WHERE %1 AND IFNULL(Status, '') = '')").arg(requestControl.sql);
            params << requestControl.params;
        }
        keys = QStringLiteral("SELECT m.rowid AS mr, v.rowid AS vr, ") + sortKeys(QStringLiteral("v.IDNum")) + from;
        count = QStringLiteral("SELECT COUNT(*)") + from;
        if (walkIns && !f.none) {
            // A patient found lists each of their visits, or one walk-in row:
            // the patients, plus their visits, less the patients with a visit.
            // The visits are sought for the patients gathered in the order of
            // their hospital numbers, along the visits' index.
            count = QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE %2) + (SELECT COUNT(*) - COUNT(DISTINCT v.HospNum)"
                                   " FROM Patient_Data..tbOutpatient v WHERE IFNULL(v.OPDStatus, '') <> 'R'"
                                   " AND v.HospNum IN (SELECT m.HospNum FROM %1 WHERE %2))")
                        .arg(f.master, f.where);
            countParams = f.params + f.params;
        }
        columns = packageColumns(kVisitControl, kPlanAccount, QStringLiteral("IFNULL(v.IDNum, 'WALKIN')"));
        joins = QStringLiteral("JOIN Patient_Data..tbMaster m ON m.rowid = k.mr LEFT JOIN Patient_Data..tbOutpatient v ON v.rowid = k.vr");
    }
    return single(keyedList(conn, keys, order, QStringLiteral("SELECT ") + columns + QStringLiteral("%1"), joins, params,
                            count, f.narrowHint, countParams));
}

// A company's registrations that still await their package: out-patient
// visits on a plan of its account, not revoked, with no active package request.
ProcResult searchByCompany(Connection& conn, const QVariantList& args)
{
    const QString account = procArg(args, 0).trimmed();
    const QString from = QStringLiteral(
                             " FROM Patient_Data..tbOutpatient v JOIN Patient_Data..tbMaster m INDEXED BY ixMasterPatientNames"
                             " ON m.HospNum = v.HospNum"
                             " WHERE v.AccountNum = ? AND NOT %1 AND IFNULL(v.OPDStatus, '') <> 'R'"
                             " AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikRequest x"
                             "  WHERE x.IDNum = v.IDNum AND IFNULL(x.Status, '') = '')")
                             .arg(personalPlan(QStringLiteral("v")));
    return single(keyedList(conn, QStringLiteral("SELECT m.rowid AS mr, v.rowid AS vr, ") + sortKeys(QStringLiteral("v.IDNum")) + from,
                            kPatientOrder,
                            QStringLiteral("SELECT ") +
                                packageColumns(QStringLiteral("''"), visitAccount(QStringLiteral("v")), QStringLiteral("v.IDNum")) +
                                QStringLiteral("%1"),
                            QStringLiteral("JOIN Patient_Data..tbMaster m ON m.rowid = k.mr JOIN Patient_Data..tbOutpatient v ON v.rowid = k.vr"),
                            {account}, QStringLiteral("SELECT COUNT(*)") + from, kSearchByName));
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
    "%1");
const QString kRequestFrom = QStringLiteral(
    " FROM %1 JOIN Bravik..tbBravikRequest r ON r.HospNum = m.HospNum AND IFNULL(r.Status, '') = ''");
const QString kMaster = QStringLiteral("Patient_Data..tbMaster m");
const QString kRequestOrder = QStringLiteral(" ORDER BY 1, 2, 3, r.TransDate DESC, r.RequestID DESC");

// The requests that `from` (over r and m) finds, by their patients' names and
// newest first (namesakes' requests together, by date): their ids and sort
// columns first, up to the limit, then the columns of those listed. A list
// that finds more is counted with `count` (the same params), or by `from`.
Recordset requestList(Connection& conn, const QString& from, const QVariantList& params, const QString& narrowHint,
                      const QString& count = QString())
{
    return keyedList(conn,
                     QStringLiteral("SELECT m.rowid AS mr, r.rowid AS rr, m.LastName AS k1, m.FirstName AS k2,"
                                    " m.MiddleName AS k3, r.TransDate AS k4, r.RequestID AS k5") + from,
                     QStringLiteral(" ORDER BY k1, k2, k3, k4 DESC, k5 DESC"), kRequestSelect,
                     QStringLiteral("JOIN Patient_Data..tbMaster m ON m.rowid = k.mr JOIN Bravik..tbBravikRequest r ON r.rowid = k.rr"),
                     params, count.isEmpty() ? QStringLiteral("SELECT COUNT(*)") + from : count, narrowHint);
}

// Registrations whose package was posted and that await their examination
// result (a request already examined is listed too: its form reopens it).
ProcResult searchRequestForResult(Connection& conn, const QVariantList& args)
{
    const QString key = procArg(args, 0);
    const QString last = procArg(args, 1).trimmed(), first = procArg(args, 2).trimmed();
    const QString hosp = procArg(args, 3).trimmed(), control = procArg(args, 4).trimmed();
    const Filter f = patientFilter(key, last, first, hosp, control, QStringLiteral("%1"), QStringLiteral("r.ControlNum"));
    if (f.none)
        return single(conn.execute(kRequestSelect.arg(kRequestFrom.arg(kMaster)) + QStringLiteral(" WHERE 0")));
    if (key == QLatin1String("1")) {   // control numbers are kept with the requests
        const QString from = kRequestFrom.arg(kMaster) + QStringLiteral(" WHERE ") + f.where;
        return single(limitedList(conn, kRequestSelect.arg(from) + kRequestOrder, f.params,
                                  QStringLiteral("SELECT COUNT(*)") + from, f.params, f.narrowHint));
    }
    // The count gathers the patients found first (a hospital number is one
    // patient's), so that their active requests are sought in the order of
    // the requests' patient index rather than in the order of the names.
    // The patients of a name that contains the text are gathered in the
    // order of their hospital numbers, as the requests' index has them.
    const bool contains = key == QLatin1String("5");
    const QString count = QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikRequest r WHERE IFNULL(r.Status, '') = ''"
                                         " AND r.HospNum IN (SELECT m.HospNum FROM %1 WHERE %2)")
                              .arg(contains ? kMaster + QStringLiteral(" INDEXED BY ixMasterPatientNames") : f.master, f.where);
    return single(requestList(conn, kRequestFrom.arg(f.master) + QStringLiteral(" WHERE ") + f.where, f.params, f.narrowHint,
                              count));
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
    // Without a name the company's requests lead, and their patients' names
    // come from the index that the hospital number leads.
    QString from = kRequestFrom.arg(byName ? kMaster : kMaster + QStringLiteral(" INDEXED BY ixMasterPatientNames"));
    QVariantList params;
    if (company == QLatin1String("Other")) {
        from += QStringLiteral(" WHERE %1r.CaseType = 'O'").arg(plus);
    } else {
        // One list of accounts: the company's requests are read from the
        // account index alone.
        from += QStringLiteral(" WHERE %1r.AccountNum IN (SELECT ? UNION SELECT Accountnum FROM Build_file..tbCoCompany"
                               " WHERE CompanyID = ?)").arg(plus);
        params << company << company;
    }
    if (byName) {
        const IndexCondition name = beginsWith(QStringLiteral("m.LastName"), last);
        from += QStringLiteral(" AND ") + name.sql;
        params << name.params;
    }
    return single(requestList(conn, from, params, byName ? kTypeMoreOfTheName : kAddALastName));
}

// OutPatientSearchRow: 14 columns, over the patient master. Column 10 is the
// account of the patient's plan, or the hospital number itself for a patient
// on a personal plan; column 11 the company of that account. The plan of a
// patient is kept in tbPatientPlan (the patients whose plan is on an
// account; see the Patient_Data schema).
ProcResult searchOutPatient(Connection& conn, const QVariantList& args)
{
    const QString key = procArg(args, 0);
    const QString last = procArg(args, 1).trimmed(), first = procArg(args, 2).trimmed();
    const QString hosp = procArg(args, 3).trimmed(), account = procArg(args, 4).trimmed();
    // The patients that `keys` lists (sort columns k1..k4, k4 the hospital
    // number) in name order, read through `joins` to the master (alias m);
    // their columns are read for those listed, `plan` being the account of a
    // listed patient's plan (over m, or a column of the keys k).
    const auto rows = [&](const QString& with, const QString& keys, const QString& joins, const QString& plan,
                          const QVariantList& params, const QString& count, const QString& narrowHint) {
        static const QString select = QStringLiteral(
            "SELECT m.LastName AS Lastname, m.FirstName AS Firstname, m.MiddleName AS Middlename, m.HospNum AS [Hospital No.],"
            " %1 AS [Civil Status], IFNULL(m.Sex, '') AS Sex, %2 AS [Birth Date],"
            " IFNULL(m.Age, '') AS Age, IFNULL(m.TelNum, '') AS [Tel. No.],"
            " CASE WHEN m.PlanAccount = '' THEN m.HospNum ELSE m.PlanAccount END AS [Account Code],"
            " IFNULL((SELECT y.Company FROM Build_file..tbCoCompany y WHERE y.Accountnum = m.PlanAccount LIMIT 1), '') AS Company,"
            " IFNULL(m.HouseStreet, '') AS [House/Street], IFNULL(m.Barangay, '') AS Barangay,"
            " IFNULL(NULLIF(m.Town, ''), IFNULL(m.Province, '')) AS [Town/Province]"
            " FROM (SELECT k.*, m.*, %3 AS PlanAccount %4) m");
        return single(keyedList(conn, keys, QStringLiteral(" ORDER BY k1, k2, k3, k4"),
                                with + select.arg(kRowCivilStatus, kBirth, plan, QStringLiteral("%1")), joins, params, count,
                                narrowHint));
    };

    // The company search: "2" with the account number (or the company's
    // code) as the fifth value finds the patients whose plan is on one of
    // the company's accounts, read in name order from the plans' index.
    if (given(account)) {
        const QString with = QStringLiteral(
            "WITH a(Acct) AS (SELECT ? UNION SELECT Accountnum FROM Build_file..tbCoCompany WHERE CompanyID = ?) ");
        const QString from = QStringLiteral(" FROM Patient_Data..tbPatientPlan pp WHERE pp.PlanAccount IN a");
        return rows(with,
                    QStringLiteral("SELECT pp.LastName AS k1, pp.FirstName AS k2, pp.MiddleName AS k3, pp.HospNum AS k4,"
                                   " pp.PlanAccount AS kPlan") + from,
                    QStringLiteral("JOIN Patient_Data..tbMaster m ON m.HospNum = k.k4"), QStringLiteral("k.kPlan"),
                    {account, account}, with + QStringLiteral("SELECT COUNT(*)") + from, kSearchByName);
    }
    // No control number is sent: a search by it finds nothing.
    const Filter f = key == QLatin1String("1") ? Filter{QString(), {}, true}
                                              : patientFilter(key, last, first, hosp, QString(), QString(), QString());
    const QString from = QStringLiteral(" FROM %1 WHERE %2").arg(f.master, whereOf(f));
    return rows(QString(),
                QStringLiteral("SELECT m.rowid AS mr, m.LastName AS k1, m.FirstName AS k2, m.MiddleName AS k3, m.HospNum AS k4") +
                    from,
                QStringLiteral("JOIN Patient_Data..tbMaster m ON m.rowid = k.mr"),
                QStringLiteral("IFNULL((SELECT pp.PlanAccount FROM Patient_Data..tbPatientPlan pp WHERE pp.HospNum = m.HospNum), '')"),
                f.params, QStringLiteral("SELECT COUNT(*)") + from, f.narrowHint);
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
