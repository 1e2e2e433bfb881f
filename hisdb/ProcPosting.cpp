// Package, charge and request posting: the registration's examiner and
// package, package lines and totals, control numbers, the charge line and
// package request writes, edits and cancellations, additional charges, the
// consultation and the log book of out-patient requests, and the request
// record with the patient's data.
#include "hisdb/IndexRange.h"
#include "hisdb/ListLimit.h"
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"

#include <QDateTime>
#include <QLocale>

namespace hisdb {

namespace {

using Rows = QList<QVariantList>;

ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

ProcResult none()
{
    return {};
}

QString arg(const QVariantList& args, int i)
{
    return procArg(args, i).trimmed();
}

// "LAST, FIRST MIDDLE", blanks and empty parts left out.
QString personName(const QString& last, const QString& first, const QString& middle)
{
    const QString given = (first.trimmed() + QLatin1Char(' ') + middle.trimmed()).trimmed();
    const QString surname = last.trimmed();
    if (surname.isEmpty())
        return given;
    return given.isEmpty() ? surname : surname + QStringLiteral(", ") + given;
}

// A date and time as the lists show it and as the per-exam cancellation sends it back.
const QString kListDateTime = QStringLiteral("MM/dd/yyyy hh:mm AP");

QString listDateTime(const QVariant& v)
{
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? QLocale::c().toString(dt, kListDateTime) : QString();
}

QString money(double amount)
{
    // Made once: a list formats an amount for each of its rows.
    static const QLocale locale = [] {
        QLocale l(QLocale::English, QLocale::UnitedStates);
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l;
    }();
    return locale.toString(amount, 'f', 2);
}

[[noreturn]] void refuse(const QString& message)
{
    throw DbError(message);
}

void require(const QString& value, const char* what)
{
    if (value.isEmpty())
        refuse(QStringLiteral("The %1 is missing.").arg(QLatin1String(what)));
}

// An amount sent as plain decimal text ("150", "12.5").
double amountOf(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok)
        refuse(QStringLiteral("The amount '%1' is not a number.").arg(text));
    return value;
}

// The active package request of a registration (Status empty), latest first.
const char* const kActiveRequest =
    "SELECT * FROM Bravik..tbBravikRequest WHERE IDNum = ? AND COALESCE(Status, '') = '' "
    "ORDER BY TransDate DESC, RequestID DESC LIMIT 1";

// spBrv_GetDoctorName (ID number): the examiner of the registration, from its
// package request or else from the visit's first attending doctor.
ProcResult getDoctorName(Connection& conn, const QVariantList& args)
{
    const QString id = arg(args, 0);
    const Recordset request = conn.execute(QString::fromLatin1(kActiveRequest), {id});
    QString doctorId = request.isEmpty() ? QString() : request.text(QStringLiteral("DoctorID")).trimmed();
    if (doctorId.isEmpty()) {
        const Recordset visit = conn.execute(QStringLiteral("SELECT DoctorID1 FROM Patient_Data..tbOutpatient WHERE IDNum = ?"), {id});
        if (!visit.isEmpty())
            doctorId = visit.text(0).trimmed();
    }
    const QStringList columns{QStringLiteral("DoctorId"), QStringLiteral("Doctor")};
    if (doctorId.isEmpty())
        return single(Recordset(columns, {}));
    const Recordset d = conn.execute(
        QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Build_file..tbCoDoctor WHERE DoctorID = ?"), {doctorId});
    const QVariant name = d.isEmpty() ? QVariant()
                                      : QVariant(personName(d.text(QStringLiteral("LastName")), d.text(QStringLiteral("FirstName")),
                                                            d.text(QStringLiteral("MiddleName"))));
    return single(Recordset(columns, {{doctorId, name}}));
}

// spBrv_GetPackage (ID number): the package of the registration, from its
// package request or else from the visit.
ProcResult getPackage(Connection& conn, const QVariantList& args)
{
    const QString id = arg(args, 0);
    const Recordset request = conn.execute(QString::fromLatin1(kActiveRequest), {id});
    QString packageId = request.isEmpty() ? QString() : request.text(QStringLiteral("PackageID")).trimmed();
    if (packageId.isEmpty()) {
        const Recordset visit = conn.execute(QStringLiteral("SELECT PackageID FROM Patient_Data..tbOutpatient WHERE IDNum = ?"), {id});
        if (!visit.isEmpty())
            packageId = visit.text(0).trimmed();
    }
    const QStringList columns{QStringLiteral("PackageId"), QStringLiteral("Package")};
    if (packageId.isEmpty())
        return single(Recordset(columns, {}));
    return single(conn.execute(
        QStringLiteral("SELECT PackageID AS PackageId, Description AS Package FROM Build_file..tbCoPackage WHERE PackageID = ?"),
        {packageId}));
}

// spBrv_SearchPackageDetails (package code): the package's lines in order.
ProcResult searchPackageDetails(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT RevenueID, ItemID, Description, Amount FROM Build_file..tbCoPackageDetail "
                       "WHERE PackageID = ? ORDER BY rowid"),
        {arg(args, 0)}));
}

// getTotalPAckageAmount (package code): the sum of the package's lines; no
// row for a package that does not exist, 0 for one without lines.
ProcResult totalPackageAmount(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT COALESCE((SELECT SUM(Amount) FROM Build_file..tbCoPackageDetail d WHERE d.PackageID = p.PackageID), 0) "
                       "AS totalgross FROM Build_file..tbCoPackage p WHERE p.PackageID = ?"),
        {arg(args, 0)}));
}

// spBrv_DuplicateControlNo (control number): who already holds the number,
// on an active package request or a consultation. An empty number is held by nobody.
ProcResult duplicateControlNo(Connection& conn, const QVariantList& args)
{
    if (arg(args, 0).isEmpty())
        return single(Recordset({QStringLiteral("HospNum"), QStringLiteral("LastName"), QStringLiteral("FirstName")}, {}));
    return single(conn.execute(
        QStringLiteral("SELECT HospNum, LastName, FirstName FROM ("
                       " SELECT HospNum, LastName, FirstName, TransDate FROM Bravik..tbBravikRequest"
                       "  WHERE ControlNum = ? AND COALESCE(Status, '') = ''"
                       " UNION ALL"
                       " SELECT HospNum, LastName, FirstName, TransDate FROM Bravik..tbConsultation WHERE ControlNum = ?)"
                       " ORDER BY TransDate"),
        {arg(args, 0), arg(args, 0)}));
}

// The name of an item as it is charged: the examination item of the revenue
// centre, a doctor for a professional fee, or the package's own line.
QVariant itemDescription(Connection& conn, const QString& revenue, const QString& item, const QString& package)
{
    Recordset rs = conn.execute(QStringLiteral("SELECT Description FROM Build_file..tbCoExamItem WHERE RevenueID = ? AND ItemID = ?"),
                                {revenue, item});
    if (!rs.isEmpty())
        return rs.value(0);
    if (revenue == QLatin1String("MD")) {
        rs = conn.execute(QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Build_file..tbCoDoctor WHERE DoctorID = ?"), {item});
        if (!rs.isEmpty())
            return QStringLiteral("PROFESSIONAL FEE - ") + personName(rs.text(0), rs.text(1), rs.text(2));
    }
    rs = conn.execute(QStringLiteral("SELECT Description FROM Build_file..tbCoPackageDetail WHERE PackageID = ? AND RevenueID = ? AND ItemID = ?"),
                      {package, revenue, item});
    return rs.isEmpty() ? QVariant(QString()) : rs.value(0);
}

// spBrv_SaveBillingChargesAndDepartmentsMaster: one charge line (hospital
// number, ID number, request number, item, amount, doctor, user, reference
// number, account, revenue centre, package).
ProcResult saveCharge(Connection& conn, const QVariantList& args)
{
    const QString hosp = arg(args, 0), id = arg(args, 1), request = arg(args, 2), item = arg(args, 3);
    const QString doctor = arg(args, 5), user = arg(args, 6), ref = arg(args, 7), account = arg(args, 8);
    const QString revenue = arg(args, 9), package = arg(args, 10);
    require(hosp, "hospital number");
    require(id, "ID number");
    require(request, "request number");
    require(ref, "reference number");
    require(item, "item code");
    const double amount = amountOf(procArg(args, 4));
    conn.execute(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, "
                                "Description, Amount, DoctorID, AccountNum, PackageID, UserID, TransDate, Status) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                 {hosp, id, request, ref, revenue, item, itemDescription(conn, revenue, item, package), amount, doctor,
                  account, package, user, stampTime()});
    return none();
}

// spBrv_SaveRequest_New: the package request of a posting (hospital number,
// ID number, control number, names, account, examiner, case type, remarks,
// package, reference number). The twelve values carry neither the posting's
// request number nor its clerk: the posting writes them into the new row
// within its own transaction, so that a package without lines has them too.
ProcResult saveRequest(Connection& conn, const QVariantList& args)
{
    const QString hosp = arg(args, 0), id = arg(args, 1), ref = arg(args, 11), package = arg(args, 10);
    require(hosp, "hospital number");
    require(id, "ID number");
    require(ref, "reference number");
    require(package, "package code");
    conn.execute(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                                "AccountNum, DoctorID, CaseType, Remarks, PackageID, Category, RefNum, TransDate, Status) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
                 {hosp, id, arg(args, 2), arg(args, 3), arg(args, 4), arg(args, 5), arg(args, 6), arg(args, 7),
                  arg(args, 8), procArg(args, 9), package, package, ref, stampTime()});
    return none();
}

// spBrv_SaveEditedRegistration (ID number, hospital number, control number,
// case type, examiner, user): changes the registration's active request.
ProcResult saveEditedRegistration(Connection& conn, const QVariantList& args)
{
    const QString id = arg(args, 0), hosp = arg(args, 1);
    require(id, "ID number");
    const Recordset changed = conn.execute(
        QStringLiteral("UPDATE Bravik..tbBravikRequest SET ControlNum = ?, CaseType = ?, DoctorID = ?, UserID = ? "
                       "WHERE IDNum = ? AND HospNum = ? AND COALESCE(Status, '') = ''"),
        {arg(args, 2), arg(args, 3), arg(args, 4), arg(args, 5), id, hosp});
    if (changed.rowsAffected() <= 0)
        refuse(QStringLiteral("No active package request of ID number %1 was found.").arg(id));
    return none();
}

// The status text of a listed request or charge line: "CANCELLED", or
// "WITH RESULT" once the registration's general examination result is stored.
QString statusText(const QString& status, bool hasResult)
{
    if (status.trimmed() == QLatin1String("C"))
        return QStringLiteral("CANCELLED");
    return hasResult ? QStringLiteral("WITH RESULT") : QString();
}

// Whether the registration of `idColumn` has its general examination result stored.
QString hasResult(const QString& idColumn)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM Bravik..tbPhysicalExamination x WHERE x.IDNum = %1)").arg(idColumn);
}

// The requests that a search text finds: those whose patient's last name
// begins with the text (its "%" and "_" standing for any letters), and those
// whose ID number, hospital number, control number or charge slip is the
// text. The name seeks its index, which holds TransDate and IDNum, so that
// it reads no row; the four numbers seek theirs.
//   `requests` gives `columns` of each request found, once: of the few that
// the numbers find, those the name found already are left out, so that the
// two parts add up without a sort of all the requests found.
//   `registrations` gives the ID number of each registration found, once and
// in their order.
//   `condition` tells the requests found from others, over a request row `r`
// read already.
// Nothing typed finds nothing.
struct RequestMatch {
    QString requests;
    QVariantList params;
    QString registrations;
    QVariantList registrationParams;
    QString condition;
    QVariantList conditionParams;
};

RequestMatch requestsMatching(const QString& text, const QString& columns)
{
    static const char* const numbers[] = {"IDNum", "HospNum", "ControlNum", "RefNum"};
    const NameIndex index{QStringLiteral("Bravik..tbBravikRequest"), QStringLiteral("ixRequestName")};
    const IndexCondition name = likePrefix(QStringLiteral("LastName"), text, index);
    const QString from = QStringLiteral(" FROM Bravik..tbBravikRequest WHERE ");
    RequestMatch match;

    QStringList numberSeeks, registrationSeeks{QStringLiteral("SELECT IDNum") + from + name.sql};
    match.registrationParams << name.params;
    for (const char* column : numbers) {
        const QString equal = QStringLiteral("%1 = ?").arg(QLatin1String(column));
        numberSeeks << QStringLiteral("SELECT RequestID") + from + equal;
        registrationSeeks << QStringLiteral("SELECT IDNum") + from + equal;
        match.registrationParams << text;
    }
    match.registrations = registrationSeeks.join(QStringLiteral(" UNION "));

    // The few requests the numbers find are told from those of the name
    // row by row: a text that begins with a wildcard does not read the
    // name index whole a second time for them.
    const IndexCondition named = likePrefixOfRowsRead(QStringLiteral("LastName"), text);
    match.requests = QStringLiteral("SELECT %1%2%3 UNION ALL SELECT %1%2RequestID IN (%4) AND NOT COALESCE(%5, 0)")
                         .arg(columns, from, name.sql, numberSeeks.join(QStringLiteral(" UNION ")), named.sql);
    match.params << name.params;
    for (qsizetype i = 0; i < numberSeeks.size(); ++i)
        match.params << text;
    match.params << named.params;

    const IndexCondition rowName = likePrefixOfRowsRead(QStringLiteral("r.LastName"), text);
    QStringList conditions{QLatin1Char('(') + rowName.sql + QLatin1Char(')')};
    match.conditionParams << rowName.params;
    for (const char* column : numbers) {
        conditions << QStringLiteral("r.%1 = ?").arg(QLatin1String(column));
        match.conditionParams << text;
    }
    match.condition = QLatin1Char('(') + conditions.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return match;
}

const QStringList& cancellationColumns(bool perExam)
{
    static const QStringList pack{QStringLiteral("Adm #"), QStringLiteral("Patients Name"), QStringLiteral("PackageID"),
                                  QStringLiteral("Package"), QStringLiteral("Chargeslip"), QStringLiteral("Amount"),
                                  QStringLiteral("Status"), QStringLiteral("Transaction Date")};
    static const QStringList exam{QStringLiteral("Adm #"), QStringLiteral("Patients Name"), QStringLiteral("ItemID"),
                                  QStringLiteral("Description"), QStringLiteral("Chargeslip"), QStringLiteral("Amount"),
                                  QStringLiteral("Status"), QStringLiteral("Transaction Date")};
    return perExam ? exam : pack;
}

// The cancellation list from rows of ID number, last, first and middle name,
// item, description, charge slip, amount, status, date and whether the
// registration has its result.
Recordset cancellationList(const Recordset& rs, bool perExam)
{
    Rows rows;
    for (const QVariantList& r : rs.rows()) {
        rows << QVariantList{Recordset::toText(r[0]), personName(r[1].toString(), r[2].toString(), r[3].toString()),
                             Recordset::toText(r[4]), Recordset::toText(r[5]), Recordset::toText(r[6]),
                             money(r[7].toDouble()), statusText(r[8].toString(), r[10].toBool()), listDateTime(r[9])};
    }
    return Recordset(cancellationColumns(perExam), rows);
}

// How to narrow a search of the requests that found more than a list holds.
const QString& requestsHint()
{
    static const QString hint =
        QStringLiteral("Type more of the last name, or search by admission, hospital, control or charge slip number, to narrow the search.");
    return hint;
}

// spBrv_SearchRequestForCancellation (search text): package requests, latest
// first. The first of the requests found (by the request's date) are chosen
// from the index entries of the seeks, and only they are read whole, summed
// and looked up; a list that found more is counted apart.
ProcResult searchForCancellation(Connection& conn, const QVariantList& args)
{
    const QString text = arg(args, 0);
    if (text.isEmpty())
        return single(Recordset(cancellationColumns(false), {}));
    const RequestMatch match = requestsMatching(text, QStringLiteral("TransDate, RequestID"));
    QVariantList params = match.params;
    params << listLimit() + 1;
    const Recordset rs = conn.execute(
        QStringLiteral("WITH k AS MATERIALIZED (SELECT RequestID FROM (%1) ORDER BY TransDate DESC, RequestID DESC LIMIT ?) "
                       "SELECT r.IDNum, r.LastName, r.FirstName, r.MiddleName, r.PackageID, p.Description, r.RefNum, "
                       " COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c WHERE c.RefNum = r.RefNum AND c.IDNum = r.IDNum"
                       "   AND COALESCE(c.Status, '') = COALESCE(r.Status, '')), 0), COALESCE(r.Status, ''), r.TransDate, %2 "
                       "FROM k CROSS JOIN Bravik..tbBravikRequest r ON r.RequestID = k.RequestID "
                       "LEFT JOIN Build_file..tbCoPackage p ON p.PackageID = r.PackageID "
                       "ORDER BY r.TransDate DESC, r.RequestID DESC")
            .arg(match.requests, hasResult(QStringLiteral("r.IDNum"))),
        params);
    const RequestMatch counted = requestsMatching(text, QStringLiteral("RequestID"));
    return single(cutToLimit(conn, cancellationList(rs, false), QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(counted.requests),
                             counted.params, requestsHint()));
}

// spBrv_SearchRequestCancellationPerExam (search text): the charge lines of
// the requests found, and the additional charges of their registrations.
// The name of a registration is the greatest of its requests' names; among
// names that differ only in case or trailing blanks, the one of the active
// request, then of the first posted, as the request index lists them.
// The registrations found are gathered once, in their order, so that the
// charge index is read along its pages; the lines listed are chosen from the
// index entries of each, and only they, and the requests found of their
// registrations, are read. A list that found more is counted apart.
ProcResult searchForCancellationPerExam(Connection& conn, const QVariantList& args)
{
    const QString text = arg(args, 0);
    if (text.isEmpty())
        return single(Recordset(cancellationColumns(true), {}));
    const RequestMatch match = requestsMatching(text, QStringLiteral("IDNum"));
    const QString registrations = QStringLiteral("i AS MATERIALIZED (%1)").arg(match.registrations);
    const QString lines = QStringLiteral("i CROSS JOIN Bravik..tbBravikCharges c ON c.IDNum = i.IDNum");
    QVariantList params = match.registrationParams;
    params << listLimit() + 1 << match.conditionParams;
    const Recordset rs = conn.execute(
        QStringLiteral("WITH %1, "
                       "k AS MATERIALIZED (SELECT c.LineID, c.IDNum FROM %2 ORDER BY c.TransDate DESC, c.RefNum DESC, c.LineID LIMIT ?), "
                       "m AS (SELECT IDNum, MAX(LastName) AS LastName, MAX(FirstName) AS FirstName, MAX(MiddleName) AS MiddleName "
                       "  FROM (SELECT r.IDNum, r.LastName, r.FirstName, r.MiddleName"
                       "        FROM (SELECT DISTINCT IDNum FROM k) j CROSS JOIN Bravik..tbBravikRequest r ON r.IDNum = j.IDNum"
                       "        WHERE %3"
                       "        ORDER BY r.IDNum, r.Status, r.ControlNum, r.RequestID)"
                       "  GROUP BY IDNum) "
                       "SELECT c.IDNum, m.LastName, m.FirstName, m.MiddleName, c.ItemID, c.Description, c.RefNum, c.Amount, "
                       " COALESCE(c.Status, ''), c.TransDate, %4 "
                       "FROM k CROSS JOIN Bravik..tbBravikCharges c ON c.LineID = k.LineID "
                       "JOIN m ON m.IDNum = c.IDNum "
                       "ORDER BY c.TransDate DESC, c.RefNum DESC, c.LineID")
            .arg(registrations, lines, match.condition, hasResult(QStringLiteral("c.IDNum"))),
        params);
    return single(cutToLimit(conn, cancellationList(rs, true),
                             QStringLiteral("WITH %1 SELECT COUNT(*) FROM %2").arg(registrations, lines), match.registrationParams,
                             requestsHint()));
}

// spBrv_CancelRequest (charge slip, ID number, user): the request and every
// charge line of its charge slip are marked cancelled; nothing is deleted.
ProcResult cancelRequest(Connection& conn, const QVariantList& args)
{
    const QString ref = arg(args, 0), id = arg(args, 1), user = procArg(args, 2);
    require(ref, "charge slip number");
    require(id, "admission number");
    const QDateTime now = stampTime();
    const Recordset request = conn.execute(
        QStringLiteral("UPDATE Bravik..tbBravikRequest SET Status = 'C', CancelledBy = ?, CancelDate = ? "
                       "WHERE RefNum = ? AND IDNum = ? AND COALESCE(Status, '') = ''"),
        {user, now, ref, id});
    if (request.rowsAffected() <= 0)
        refuse(QStringLiteral("No active request of charge slip %1 and admission number %2 was found.").arg(ref, id));
    conn.execute(QStringLiteral("UPDATE Bravik..tbBravikCharges SET Status = 'C', CancelledBy = ?, CancelDate = ? "
                                "WHERE RefNum = ? AND IDNum = ? AND COALESCE(Status, '') = ''"),
                 {user, now, ref, id});
    return none();
}

// spBrv_CancelRequestPerExam (charge slip, ID number, item, transaction date
// as the list shows it, user): the item's charge line of that posting is
// marked cancelled.
ProcResult cancelRequestPerExam(Connection& conn, const QVariantList& args)
{
    const QString ref = arg(args, 0), id = arg(args, 1), item = arg(args, 2), date = arg(args, 3), user = procArg(args, 4);
    require(ref, "charge slip number");
    require(id, "admission number");
    require(item, "item code");
    const QDateTime when = QLocale::c().toDateTime(date, kListDateTime);
    if (!when.isValid())
        refuse(QStringLiteral("The transaction date '%1' is not a date.").arg(date));
    const QString minute = when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    const Recordset changed = conn.execute(
        QStringLiteral("UPDATE Bravik..tbBravikCharges SET Status = 'C', CancelledBy = ?, CancelDate = ? "
                       "WHERE RefNum = ? AND IDNum = ? AND ItemID = ? AND substr(TransDate, 1, 16) = ? "
                       "AND COALESCE(Status, '') = ''"),
        {user, stampTime(), ref, id, item, minute});
    if (changed.rowsAffected() <= 0)
        refuse(QStringLiteral("No active charge of item %1 on charge slip %2 was found.").arg(item, ref));
    return none();
}

// spBravik_ListofRevenueCenter: the revenue centres in code order.
ProcResult listRevenueCenters(Connection& conn, const QVariantList&)
{
    return single(conn.execute(QStringLiteral("SELECT RevenueID, Description FROM Build_file..tbCoRevenueCenter ORDER BY RevenueID")));
}

// spBravik_ListofCharges (last name, receivable): the registrations with an
// active package request whose last name begins with the text (its "%" and
// "_" standing for any letters); with "1" only those charged to a company
// account (the company's receivables). Nothing typed lists nothing.
ProcResult listOfCharges(Connection& conn, const QVariantList& args)
{
    const IndexCondition name = likePrefix(QStringLiteral("r.LastName"), arg(args, 0),
                                           {QStringLiteral("Bravik..tbBravikRequest"), QStringLiteral("ixRequestName")});
    const bool receivable = arg(args, 1) == QLatin1String("1");
    QVariantList params = name.params;
    params << (receivable ? QStringLiteral("1") : QStringLiteral("0"));
    // A request lists once for each company of its account (several
    // companies may share one): the count reads the same rows as the list,
    // but for the patient, of whom a request has one at most, so that it is
    // counted from the name index without reading the request.
    const QString requests =
        QStringLiteral("FROM Bravik..tbBravikRequest r "
                       "LEFT JOIN Build_file..tbCoCompany co ON co.Accountnum = r.AccountNum "
                       "%1WHERE COALESCE(r.Status, '') = '' AND %2 AND (? = '0' OR COALESCE(r.AccountNum, '') <> '')");
    const QString patient = QStringLiteral("LEFT JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum ");
    return single(limitedList(
        conn,
        QStringLiteral("SELECT r.LastName, r.FirstName, r.MiddleName, r.ControlNum, r.HospNum, r.IDNum, "
                       " COALESCE(m.Sex, '') AS Sex, COALESCE(co.Company, '') AS Company, r.PackageID AS Package, "
                       " strftime('%m/%d/%Y', r.TransDate) AS [Date Posted] %1 "
                       "ORDER BY r.LastName, r.FirstName, r.MiddleName, r.TransDate DESC")
            .arg(requests.arg(patient, name.sql)),
        params, QStringLiteral("SELECT COUNT(*) ") + requests.arg(QString(), name.sql), params, kTypeMoreOfTheName));
}

// spBrv_GetRequestingDoctor (ID number): the doctor and account of the
// registration's active package request.
ProcResult getRequestingDoctor(Connection& conn, const QVariantList& args)
{
    const Recordset request = conn.execute(QString::fromLatin1(kActiveRequest), {arg(args, 0)});
    const QStringList columns{QStringLiteral("RequestDoctor"), QStringLiteral("DoctorName"), QStringLiteral("AccountNum"),
                              QStringLiteral("Company")};
    if (request.isEmpty())
        return single(Recordset(columns, {}));
    const QString doctor = request.text(QStringLiteral("DoctorID")).trimmed();
    const QString account = request.text(QStringLiteral("AccountNum")).trimmed();
    const Recordset d = conn.execute(
        QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Build_file..tbCoDoctor WHERE DoctorID = ?"), {doctor});
    const Recordset co = conn.execute(QStringLiteral("SELECT Company FROM Build_file..tbCoCompany WHERE Accountnum = ?"), {account});
    return single(Recordset(columns, {{doctor, d.isEmpty() ? QVariant() : QVariant(personName(d.text(0), d.text(1), d.text(2))),
                                       account, co.isEmpty() ? QVariant() : co.value(0)}}));
}

// spBrv_SaveConsultation: one out-patient consultation (13 values).
ProcResult saveConsultation(Connection& conn, const QVariantList& args)
{
    require(arg(args, 0), "hospital number");
    require(arg(args, 1), "control number");
    require(arg(args, 12), "attending physician");
    QVariantList values;
    for (int i = 0; i < 13; ++i)
        values << arg(args, i);
    values << stampTime();
    conn.execute(QStringLiteral("INSERT INTO Bravik..tbConsultation (HospNum, ControlNum, LastName, FirstName, MiddleName, "
                                "AccountNum, History, Findings, Diagnosis, Treatment, Workup, Disposition, DoctorID, TransDate) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 values);
    return none();
}

// spBrv_Save2LogBook: one requested examination (hospital number, code,
// description, section, doctor, user).
ProcResult saveToLogBook(Connection& conn, const QVariantList& args)
{
    require(arg(args, 0), "hospital number");
    require(arg(args, 1), "examination code");
    conn.execute(QStringLiteral("INSERT INTO Bravik..tbLogBook (HospNum, ExamCode, Description, SectionCode, DoctorID, UserID, TransDate) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {arg(args, 0), arg(args, 1), arg(args, 2), arg(args, 3), arg(args, 4), arg(args, 5),
                  stampTime()});
    return none();
}

// The request record with the patient's data, in the order the record saves it.
const char* const kRecordColumns[32] = {
    "HospNum", "IDNum", "ControlNum", "LastName", "FirstName", "MiddleName", "Sex", "CivilStatus", "Birthdate", "Age",
    "Street", "Barangay", "Town", "Nationality", "TelNumber", "Spouse", "Father", "Mother", "WorkStat", "SSS",
    "CompanyCode", "RequestNum", "OPDNum", "OPDDate", "TransNum", "Transdate", "RequestDoctor", "ReqStatus", "RecStatus",
    "RefNum", "ItemCode", "ItemDesc"};

// spBrvRequest (last name): the records whose last name begins with the
// text as sent (its "%" and "_" standing for any letters). Nothing sent
// lists nothing.
ProcResult requestList(Connection& conn, const QVariantList& args)
{
    const IndexCondition name = likePrefix(QStringLiteral("LastName"), procArg(args, 0),
                                           {QStringLiteral("Bravik..tbRequestRecord"), QStringLiteral("ixRequestRecordLastName")});
    return single(limitedList(
        conn, QStringLiteral("SELECT * FROM Bravik..tbRequestRecord WHERE %1 ORDER BY LastName, FirstName, RecordID").arg(name.sql),
        name.params, QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRequestRecord WHERE %1").arg(name.sql), name.params,
        kTypeMoreOfTheName));
}

// spBrvSearchRecord (hospital number): the patient's latest record.
ProcResult searchRecord(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT * FROM Bravik..tbRequestRecord WHERE HospNum = ? ORDER BY RecordID DESC LIMIT 1"),
        {procArg(args, 0)}));
}

// spBrvRequestSave: a new record of the 32 values.
ProcResult requestSave(Connection& conn, const QVariantList& args)
{
    QStringList columns, marks;
    QVariantList values;
    for (int i = 0; i < 32; ++i) {
        columns << QString::fromLatin1(kRecordColumns[i]);
        marks << QStringLiteral("?");
        values << procArg(args, i);
    }
    conn.execute(QStringLiteral("INSERT INTO Bravik..tbRequestRecord (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")),
                                                                                           marks.join(QStringLiteral(", "))),
                 values);
    return none();
}

} // namespace

void registerPostingFunctions(SqliteConnection& conn)
{
    // fn_GetLastControlNum(date): the highest control number of the requests
    // posted on that day, Null when there is none.
    conn.createFunction(QStringLiteral("fn_GetLastControlNum"), 1, [&conn](const QVariantList& args) {
        const QDateTime day = args.value(0).toDateTime();
        if (!day.isValid())
            return QVariant();
        // The day's range of the date index, then the day itself.
        const QString date = day.date().toString(Qt::ISODate);
        const Recordset rs = conn.execute(
            QStringLiteral("SELECT MAX(ControlNum) FROM Bravik..tbBravikRequest "
                           "WHERE TransDate >= ? AND TransDate < ? AND substr(TransDate, 1, 10) = ?"),
            {date, day.date().addDays(1), date});
        return rs.isEmpty() ? QVariant() : rs.value(0);
    });
}

void registerPostingProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Bravik..spBrv_GetDoctorName"), ProcArgs::exactly(1), getDoctorName);
    reg.add(QStringLiteral("Bravik..spBrv_GetPackage"), ProcArgs::exactly(1), getPackage);
    reg.add(QStringLiteral("Bravik..spBrv_SearchPackageDetails"), ProcArgs::exactly(1), searchPackageDetails);
    reg.add(QStringLiteral("Bravik..getTotalPAckageAmount"), ProcArgs::exactly(1), totalPackageAmount);
    reg.add(QStringLiteral("Bravik..spBrv_DuplicateControlNo"), ProcArgs::exactly(1), duplicateControlNo);
    reg.add(QStringLiteral("Bravik..spBrv_SaveBillingChargesAndDepartmentsMaster"), ProcArgs::exactly(11), saveCharge);
    reg.add(QStringLiteral("Bravik..spBrv_SaveRequest_New"), ProcArgs::exactly(12), saveRequest);
    reg.add(QStringLiteral("Bravik..spBrv_SaveEditedRegistration"), ProcArgs::exactly(6), saveEditedRegistration);
    reg.add(QStringLiteral("Bravik..spBrv_SearchRequestForCancellation"), ProcArgs::exactly(1), searchForCancellation);
    reg.add(QStringLiteral("Bravik..spBrv_SearchRequestCancellationPerExam"), ProcArgs::exactly(1), searchForCancellationPerExam);
    reg.add(QStringLiteral("Bravik..spBrv_CancelRequest"), ProcArgs::exactly(3), cancelRequest);
    reg.add(QStringLiteral("Bravik..spBrv_CancelRequestPerExam"), ProcArgs::exactly(5), cancelRequestPerExam);
    reg.add(QStringLiteral("Bravik..spBravik_ListofRevenueCenter"), ProcArgs::exactly(0), listRevenueCenters);
    reg.add(QStringLiteral("Bravik..spBravik_ListofCharges"), ProcArgs::exactly(2), listOfCharges);
    reg.add(QStringLiteral("Bravik..spBrv_GetRequestingDoctor"), ProcArgs::exactly(1), getRequestingDoctor);
    reg.add(QStringLiteral("Bravik..spBrv_SaveConsultation"), ProcArgs::exactly(13), saveConsultation);
    reg.add(QStringLiteral("Bravik..spBrv_Save2LogBook"), ProcArgs::exactly(6), saveToLogBook);
    reg.add(QStringLiteral("Bravik..spBrvRequest"), ProcArgs::exactly(1), requestList);
    reg.add(QStringLiteral("Bravik..spBrvSearchRecord"), ProcArgs::exactly(1), searchRecord);
    reg.add(QStringLiteral("Bravik..spBrvRequestSave"), ProcArgs::exactly(32), requestSave);
}

} // namespace hisdb
