// The shape of every search of the embedded database, timing nothing: each
// registered procedure that takes a typed text or a list choice, and each
// report query over a date range, is run over the demo database with its
// statements recorded, and each statement's plan (EXPLAIN QUERY PLAN, with
// its values bound) must find the rows of the tables that grow with the
// hospital through an index. A table read whole is named with the
// procedure, the statement and the plan lines. The statements that SQL
// functions run inside a query are judged too.
#include "tests/support/QueryChecks.h"
#include "tests/support/TapConnection.h"
#include "hisdb/HisDb.h"
#include "hisdb/ListLimit.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "tests/support/DemoDb.h"
#include <QRegularExpression>
#include <QtTest>

namespace {

// A search: the procedure, a name for the case, and its values; "{key}"
// stands for a value of the demo database (see keys()).
struct Search {
    // The procedure name as the windows spell it. It is normalised before it is compared with the
    // registry.
    const char* procedure;
    // This name, after "procedure / ", forms the data tag, and knownOffenders matches that tag
    // exactly.
    const char* name;
    // Templates expanded by values(): "{key}" is replaced by m_keys, anything else is passed as
    // written.
    QStringList values;
};

// Every search procedure with the values its windows send: each mode, each
// kind of search box, and the empty text.
const QList<Search>& searches()
{
    // Each entry becomes one data row of searchesReadNoGrowingTableWhole. Its value count must be
    // one that resolve accepts for the procedure.
    static const QList<Search> list{
        {"Bravik..spBrv_SearchPatient_New", "last name", {"0", "{last}", "", "-", "-", "O", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "last and first name", {"2", "{last}", "{first}", "-", "-", "O", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "first name", {"2", "", "{first}", "-", "-", "O", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "first name, receivables", {"2", "", "{first}", "-", "-", "O", "1"}},
        {"Bravik..spBrv_SearchPatient_New", "first name, in-patients", {"2", "", "{first}", "-", "-", "I", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "hospital number", {"0", "-", "", "{hosp}", "-", "O", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "control number", {"1", "-", "", "-", "{control}", "O", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "last name contains", {"5", "{last}", "", "-", "-", "O", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "receivables by last name", {"0", "{last}", "", "-", "-", "O", "1"}},
        {"Bravik..spBrv_SearchPatient_New", "in-patients by last name", {"0", "{last}", "", "-", "-", "I", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "empty", {"0", "", "", "-", "-", "O", "0"}},
        {"Bravik..spBrv_SearchPatient_New", "empty in-patients", {"0", "", "", "-", "-", "I", "0"}},
        {"Bravik..spBrv_SearchByCompany", "account", {"{account}"}},
        {"Bravik..spBrv_SearchByCompany", "empty", {""}},
        {"Bravik..spBrv_SearchRequestForResult", "last name", {"0", "{last}", "", "-", "-", ""}},
        {"Bravik..spBrv_SearchRequestForResult", "hospital number", {"0", "-", "", "{hosp}", "-", ""}},
        {"Bravik..spBrv_SearchRequestForResult", "control number", {"1", "-", "", "-", "{control}", ""}},
        {"Bravik..spBrv_SearchRequestForResult", "empty", {"0", "", "", "-", "-", ""}},
        {"Bravik..spBrv_SearchRequestForResult", "last name contains", {"5", "{last}", "", "-", "-", ""}},
        {"Bravik..spBrv_SearchRequestForResult", "last and first name", {"2", "{last}", "{first}", "-", "-", ""}},
        {"Bravik..spBrv_SearchRequestForResult", "first name", {"2", "", "{first}", "-", "-", ""}},
        {"Bravik..spBrv_SearchRequest", "company", {"3", "", "", "", "", "{company}"}},
        {"Bravik..spBrv_SearchRequest", "company and last name", {"4", "{last}", "", "", "", "{company}"}},
        {"Bravik..spBrv_SearchRequest", "Kelvadon", {"3", "", "", "", "", ""}},
        {"Bravik..spBrv_SearchRequest", "work abroad", {"3", "", "", "", "", "Other"}},
        {"Bravik..spBrv_SearchRequest", "Kelvadon by last name", {"4", "{last}", "", "", "", ""}},
        {"Bravik..spBrv_SearchOutPatient", "last name", {"0", "{last}", "", "-", ""}},
        {"Bravik..spBrv_SearchOutPatient", "last and first name", {"2", "{last}", "{first}", "-", ""}},
        {"Bravik..spBrv_SearchOutPatient", "first name", {"2", "", "{first}", "-", ""}},
        {"Bravik..spBrv_SearchOutPatient", "hospital number", {"0", "-", "", "{hosp}", ""}},
        {"Bravik..spBrv_SearchOutPatient", "company", {"2", "-", "", "-", "{account}"}},
        {"Bravik..spBrv_SearchOutPatient", "empty", {"0", "", "", "-", ""}},
        {"Bravik..spBrv_CheckIFCharge", "ID number", {"{id}"}},
        {"Bravik..spBrv_GetDoctorName", "ID number", {"{id}"}},
        {"Bravik..spBrv_GetPackage", "ID number", {"{id}"}},
        {"Bravik..spBrv_SearchPackageDetails", "package", {"{package}"}},
        {"Bravik..getTotalPAckageAmount", "package", {"{package}"}},
        {"Bravik..spBrv_DuplicateControlNo", "control number", {"{control}"}},
        {"Bravik..spBrv_SearchRequestForCancellation", "last name", {"{last}"}},
        {"Bravik..spBrv_SearchRequestForCancellation", "control number", {"{control}"}},
        {"Bravik..spBrv_SearchRequestForCancellation", "empty", {""}},
        {"Bravik..spBrv_SearchRequestForCancellation", "leading wildcard", {"%CRUZ"}},
        {"Bravik..spBrv_SearchRequestCancellationPerExam", "last name", {"{last}"}},
        {"Bravik..spBrv_SearchRequestCancellationPerExam", "control number", {"{control}"}},
        {"Bravik..spBrv_SearchRequestCancellationPerExam", "empty", {""}},
        {"Bravik..spBrv_SearchRequestCancellationPerExam", "leading wildcard", {"%CRUZ"}},
        {"Bravik..spBravik_ListofRevenueCenter", "list", {}},
        {"Bravik..spBravik_ListofCharges", "last name", {"{last}", "0"}},
        {"Bravik..spBravik_ListofCharges", "receivables by last name", {"{last}", "1"}},
        {"Bravik..spBravik_ListofCharges", "empty", {"", "0"}},
        {"Bravik..spBravik_ListofCharges", "leading wildcard", {"%CRUZ", "0"}},
        {"Bravik..spBrv_GetRequestingDoctor", "ID number", {"{id}"}},
        {"Bravik..spBrvRequest", "last name", {"{last}"}},
        {"Bravik..spBrvRequest", "empty", {""}},
        {"Bravik..spBrvRequest", "leading wildcard", {"%CRUZ"}},
        {"Bravik..spBrvSearchRecord", "hospital number", {"{hosp}"}},
        {"Bravik..spBrv_ViewResult", "general", {"0", "{id}"}},
        {"Bravik..spBrv_ViewResult", "Dastrel", {"1", "{id}"}},
        {"Bravik..spBrv_ViewResult", "Kelvadon", {"2", "{id}"}},
        {"Bravik..spBrv_ViewResult", "Lisoma", {"3", "{id}"}},
        {"Bravik..spBrv_ViewResult", "Pyrond", {"4", "{id}"}},
        {"Bravik..spBrv_ViewResult", "Taiwan", {"5", "{id}"}},
        {"Bravik..spBrv_ViewResult", "other country", {"6", "{id}"}},
        {"Bravik..spBrv_SearchResult", "last name", {"0", "{last}", "-", "-", "-", "-"}},
        {"Bravik..spBrv_SearchResult", "hospital number", {"0", "-", "-", "{hosp}", "-", "-"}},
        {"Bravik..spBrv_SearchResult", "control number", {"1", "-", "-", "-", "{control}", "-"}},
        {"Bravik..spBrv_SearchResult", "last and first name", {"2", "{last}", "{first}", "-", "-", "-"}},
        {"Bravik..spBrv_SearchResult", "first name", {"2", "-", "{first}", "-", "-", "-"}},
        {"Bravik..spBrv_SearchResult", "company", {"3", "-", "-", "-", "-", "{account}"}},
        {"Bravik..spBrv_SearchResult", "general results", {"4", "-", "-", "{hosp}", "-", "-"}},
        {"Bravik..spBrv_SearchResult", "Taiwan results", {"8", "-", "-", "{hosp}", "-", "-"}},
        {"Bravik..spBrv_SearchResult", "empty", {"0", "", "", "", "", ""}},
        {"Bravik..spBrvSearchPhyExam", "hospital number", {"{hosp}", "", "", "1"}},
        {"Bravik..spBrvSearchPhyExam", "hospital number and date", {"{hosp}", "", "{date}", "1"}},
        {"Bravik..spBrvSearchPhyExam", "last name", {"", "{last}", "", "2"}},
        {"Bravik..spBrvSearchPhyExam", "empty", {"", "", "", "2"}},
        {"Bravik..spBrv_SearchCompanyResult", "Pyrond patients", {"0", "P19", "{last:tbPEPyrond}", ""}},
        {"Bravik..spBrv_SearchCompanyResult", "Pyrond results", {"1", "P19", "", "{hosp:tbPEPyrond}"}},
        {"Bravik..spBrv_SearchCompanyResult", "Dastrel patients", {"0", "C2", "{last:tbPEDastrel}", ""}},
        {"Bravik..spBrv_SearchCompanyResult", "Dastrel results", {"1", "C2", "", "{hosp:tbPEDastrel}"}},
        {"Bravik..spBrv_SearchCompanyResult", "Kelvadon patients", {"0", "M9", "{last:tbPEKelvadon}", ""}},
        {"Bravik..spBrv_SearchCompanyResult", "Kelvadon results", {"1", "M9", "", "{hosp:tbPEKelvadon}"}},
        {"Bravik..spBrv_SearchCompanyResult", "Lisoma patients", {"0", "{lisoma}", "{last:tbPELisoma}", ""}},
        {"Bravik..spBrv_SearchCompanyResult", "Lisoma results", {"1", "{lisoma}", "", "{hosp:tbPELisoma}"}},
        {"Bravik..spBrv_SearchCompanyResult", "other-country patients", {"0", "OTHE", "{last:tbBravikOtherCountryResult}", ""}},
        {"Bravik..spBrv_SearchCompanyResult", "other-country results", {"1", "OTHE", "", "{hosp:tbBravikOtherCountryResult}"}},
        {"Bravik..spBrv_SearchCompanyResult", "empty", {"0", "P19", "", ""}},
        {"Bravik..spBrv_SearchMedicalHistory", "general", {"0", "{hosp}"}},
        {"Bravik..spBrv_SearchMedicalHistory", "Lisoma", {"3", "{hosp}"}},
        {"Bravik..spBrv_SearchMedicalHistory", "Pyrond", {"4", "{hosp}"}},
        {"Bravik..spBrv_SearchMedicalHistory", "Taiwan", {"5", "{hosp}"}},
        {"Bravik..spBrv_SearchMedicalHistory", "other country", {"6", "{hosp}"}},
        {"Bravik..spBrv_SearchTaiwanRequest", "hospital number", {"{hosp}"}},
        {"Bravik..spBrv_ViewOtherCountryExtra", "ID number", {"{id}"}},
        {"Bravik..spBrv_SearchPatientsInfo", "hospital number", {"{hosp}"}},
        {"Build_file..Help_SearchAdmPackage", "code", {"1", "{package}", "M"}},
        {"Build_file..Help_SearchAdmPackage", "list", {"2", "", "M"}},
        {"Build_file..Help_SearchRevenueCode", "code", {"7", "{revenue}"}},
        {"Build_file..Help_SearchRevenueCode", "list", {"8", ""}},
        {"Build_file..Help_SearchExams", "code", {"1", "{revenue}", "{item}"}},
        {"Build_file..Help_SearchSection", "code", {"1", "{revenue}", "{item}"}},
        {"Patient_Data..sp_Adm_ValidateLastName", "last name", {"{last}"}},
        {"Patient_Data..sp_AOPD_MasterPatientSearch", "last name", {"{last}", "", ""}},
        {"Patient_Data..sp_AOPD_MasterPatientSearch", "all three names", {"{last}", "{first}", "{middle}"}},
        {"Patient_Data..sp_AOPD_MasterPatientSearch", "first name", {"", "{first}", ""}},
        {"Patient_Data..sp_AOPD_MasterPatientSearch", "empty", {"", "", ""}},
        {"Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum", "hospital number", {"{hosp}"}},
        {"Patient_Data..sp_aopd_Check_if_admitted_today", "hospital number and day", {"{hosp}", "{date}"}},
        {"Patient_Data..sp_aopd_Load_TbMaster", "hospital number", {"{hosp}"}},
        {"Patient_Data..sp_Adm_LoadService", "code", {"{service}"}},
        {"Patient_Data..sp_Adm_LoadDoctor", "code", {"{doctor}"}},
        {"Bravik..spBrv_LoadOutPatient", "OPD number", {"{opd}"}},
        {"billing..sp_OPD_ComputeHospitalBill", "OPD number", {"{opd}"}},
        {"Bravik..Bravik_GetUserMenu", "employee", {"{employee}", "", "1"}},
    };
    // The list is built once and shared by every data slot that reads it.
    return list;
}

// The procedures that search nothing, each with the reason.
const QList<std::pair<const char*, const char*>>& notSearches()
{
    // The reasons are only for the reader. everyProcedureIsJudged uses the names alone, and a name
    // listed here as well as in searches() fails.
    static const char* const write = "writes the record of the keys it is sent";
    static const char* const number = "takes no value: hands out the next number";
    static const QList<std::pair<const char*, const char*>> list{
        {"Bravik..spBrv_SaveBillingChargesAndDepartmentsMaster", write},
        {"Bravik..spBrv_SaveRequest_New", write},
        {"Bravik..spBrv_SaveEditedRegistration", write},
        {"Bravik..spBrv_CancelRequest", write},
        {"Bravik..spBrv_CancelRequestPerExam", write},
        {"Bravik..spBrv_SaveConsultation", write},
        {"Bravik..spBrv_Save2LogBook", write},
        {"Bravik..spBrvRequestSave", write},
        {"Bravik..spBrv_SavePhysicalExamination", write},
        {"Bravik..SavePELabResults", write},
        {"Bravik..spBrv_SavePEPyrond", write},
        {"Bravik..spBrv_SaveMedHistPyrond", write},
        {"Bravik..spBrv_SavePEDastrel", write},
        {"Bravik..spBrv_SavePEVeskar", write},
        {"Bravik..spBrv_SavePELisoma", write},
        {"Bravik..spBrv_SaveMedHistLisoma", write},
        {"Bravik..spBrv_SavePETaiwan", write},
        {"Bravik..spBrv_SavePEOtherCountry", write},
        {"Bravik..spBrv_SaveOtherCountryExtra", write},
        {"Bravik..spBrv_SaveMedHistTaiwan", write},
        {"Bravik..spBrv_SaveMedHistOtherCountry", write},
        {"Bravik..spBrv_SavePEResult", write},
        {"Bravik..spBrv_SaveMedHistory", write},
        {"Bravik..spBrv_NewRecord", write},
        {"Bravik..Bravik_SaveUserRights", write},
        {"Patient_Data..sp_Velmora_Update_TbMaster", write},
        {"Patient_Data..sp_Velmora_Update_tbOutpatient", write},
        {"Patient_Data..sp_Velmora_GetNewRefNum", number},
        {"Patient_Data..sp_Velmora_GetNewRequestNum", number},
        {"Patient_Data..sp_adm_GetNewHospNum", number},
        {"Patient_Data..sp_aopd_GetNewOPDID", number},
    };
    // The same static list is returned on each call.
    return list;
}

// The report queries over a date range: the template and the values of its
// parameters ("{date}" a day of the demo's requests).
struct ReportCase {
    // The base name of a .rpt file under reports/, opened in reportQueriesReadNoGrowingTableWhole.
    const char* name;
    // Joined after " / " to form the data tag, which is how the case would be named in
    // knownOffenders.
    const char* label;
    // One value per report parameter, in parameter order. The count is compared with
    // parameterCount.
    QStringList values;
};

const QList<ReportCase>& reports()
{
    // ReportDailyTransaction appears twice, once with "O" and once with "I" as its last parameter.
    static const QList<ReportCase> list{
        {"DailyTransactionReport", "day", {"{date}", "HOSPITAL", "ADDRESS"}},
        {"DailyVelmoraRegistration", "days", {"{date}", "{date}"}},
        {"ReportCensusPerCompany", "period", {"HOSPITAL", "ADDRESS", "{date}", "{date}"}},
        {"ReportCensusPerCompanyALL", "period", {"HOSPITAL", "ADDRESS", "{date}", "{date}"}},
        {"ReportCensusWalkIn", "period", {"HOSPITAL", "ADDRESS", "{date}", "{date}"}},
        {"ReportDailyTransaction", "out-patients", {"HOSPITAL", "ADDRESS", "{date}", "{date}", "O"}},
        {"ReportDailyTransaction", "in-patients", {"HOSPITAL", "ADDRESS", "{date}", "{date}", "I"}},
    };
    // The list is built once.
    return list;
}

// Searches and report queries that read a growing table whole today. The
// test fails for each until it is mended, and for each that no longer
// does, so that the list stays true.
const QStringList& knownOffenders()
{
    // Each entry must equal a data tag, "procedure / name", character for character. judge() fails
    // an unlisted case that offends and a listed case that no longer does.
    static const QStringList list{
        // A last name that contains the text cannot be sought in an ordered
        // index: the search walks the name index (never the table's rows)
        // in its order until its list is full, and its count reads the name
        // index whole.
        "Bravik..spBrv_SearchPatient_New / last name contains",
        "Bravik..spBrv_SearchRequestForResult / last name contains",
        // A text that begins with a wildcard is matched on every entry of the
        // requests' (or the records') last-name index, never on the table's rows.
        "Bravik..spBrv_SearchRequestForCancellation / leading wildcard",
        "Bravik..spBrv_SearchRequestCancellationPerExam / leading wildcard",
        "Bravik..spBravik_ListofCharges / leading wildcard",
        "Bravik..spBrvRequest / leading wildcard",
    };
    // The list is built once.
    return list;
}

} // namespace

// One DemoDb and one table of keys serve every slot. The _data slots read m_keys, which works
// because QtTest runs initTestCase before them.
class TestQueryPlans : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoDb> m_db;
    // Maps a placeholder name without its braces, such as "hosp" or "hosp:tbPEPyrond", to a value
    // read from the demo database.
    QHash<QString, QString> m_keys;

    // Returns the first column of the first row, trimmed, because the demo's key columns may carry
    // padding blanks.
    QString first(const QString& sql)
    {
        return m_db->conn().execute(sql).text(0).trimmed();
    }

    // The values of the demo database that the searches find: a patient with
    // a request and a stored general result, and the keys around them.
    void readKeys()
    {
        // Takes the request with the lowest RequestID that has a control number, an account and a
        // stored physical examination. This way every search below can find the same patient.
        const Recordset p = m_db->conn().execute(QStringLiteral(
            "SELECT m.LastName, m.FirstName, m.MiddleName, m.HospNum, r.ControlNum, r.IDNum, r.PackageID, "
            " strftime('%m/%d/%Y', r.TransDate), r.AccountNum "
            "FROM Bravik..tbBravikRequest r JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum "
            "JOIN Bravik..tbPhysicalExamination p ON p.IDNum = r.IDNum "
            "WHERE IFNULL(r.ControlNum, '') <> '' AND IFNULL(r.AccountNum, '') <> '' ORDER BY r.RequestID LIMIT 1"));
        // The names follow the SELECT's column order, so column i fills key names[i]. The date is
        // formatted month/day/year.
        const QStringList names{"last", "first", "middle", "hosp", "control", "id", "package", "date", "account"};
        for (int i = 0; i < names.size(); ++i)
            m_keys.insert(names[i], p.text(i).trimmed());
        // The company is the one whose Accountnum equals the chosen request's account.
        m_keys.insert("company", first(QStringLiteral("SELECT CompanyID FROM Build_file..tbCoCompany WHERE Accountnum = '%1'")
                                           .arg(m_keys.value("account"))));
        // The remaining keys come from the first row each query returns. Only the OPD number has a
        // fixed order, by IDNum.
        m_keys.insert("lisoma", first("SELECT CompanyCode FROM Bravik..tbPELisoma LIMIT 1"));
        m_keys.insert("opd", first("SELECT IDNum FROM Patient_Data..tbOutpatient ORDER BY IDNum LIMIT 1"));
        m_keys.insert("revenue", first("SELECT RevenueID FROM Build_file..tbCoExamItem LIMIT 1"));
        m_keys.insert("item", first("SELECT ItemID FROM Build_file..tbCoExamItem LIMIT 1"));
        m_keys.insert("service", first("SELECT ServiceID FROM Build_file..tbCoService LIMIT 1"));
        m_keys.insert("doctor", first("SELECT DoctorID FROM Build_file..tbCoDoctor LIMIT 1"));
        m_keys.insert("employee", first("SELECT EmployeeID FROM Password..tbPasswordMaster LIMIT 1"));
        // For each per-company result table, one patient with a row in it. Keyed "last:table" and
        // "hosp:table", these feed spBrv_SearchCompanyResult.
        for (const char* table : {"tbPEPyrond", "tbPEDastrel", "tbPEKelvadon", "tbPELisoma", "tbBravikOtherCountryResult"}) {
            const Recordset r = m_db->conn().execute(
                QStringLiteral("SELECT m.LastName, m.HospNum FROM Bravik..%1 t JOIN Patient_Data..tbMaster m ON m.HospNum = t.HospNum LIMIT 1")
                    .arg(QLatin1String(table)));
            m_keys.insert(QStringLiteral("last:") + table, r.text(0).trimmed());
            m_keys.insert(QStringLiteral("hosp:") + table, r.text(1).trimmed());
        }
    }

    // A template that starts with "{" is replaced by the key between the braces:
    // "{hosp:tbPELisoma}" looks up "hosp:tbPELisoma". Others pass unchanged, so "-", "O" and
    // "%CRUZ" are sent as written. An unknown key gives an empty QString.
    QVariantList values(const QStringList& templates) const
    {
        QVariantList v;
        for (const QString& t : templates)
            v << (t.startsWith(QLatin1Char('{')) ? m_keys.value(t.mid(1, t.size() - 2)) : t);
        return v;
    }

    // Every statement that reads a growing table whole, with its plan lines.
    QStringList offences(const QList<TapConnection::Statement>& statements)
    {
        // Plans are made on the demo connection itself, from each recorded statement's SQL and
        // bound values.
        PlanJudge judge(m_db->conn());
        QStringList found;
        for (const TapConnection::Statement& s : statements) {
            // With PLANS_SHOW_ALL set, every statement's plan is printed, including those that
            // pass.
            if (qEnvironmentVariableIsSet("PLANS_SHOW_ALL"))
                qInfo().noquote() << s.sql.simplified() << "\n    " + judge.plan(s.sql, s.params).join(QStringLiteral("\n    "));
            // An empty offence means the statement reads no growing table whole.
            const QString offence = judge.offence(s.sql, s.params);
            if (!offence.isEmpty())
                found << offence;
        }
        // The list holds one entry per offending statement, in the order they ran.
        return found;
    }

    // Passes a clean case, and a known offender that still offends.
    void judge(const QString& search, const QStringList& found, const QString& how = QString())
    {
        // The search is the bare data tag, and how is added only to the messages, so both passes
        // of a search match the same knownOffenders entry.
        const bool known = knownOffenders().contains(search);
        const QString title = search + how;
        // A known offender that still offends passes, with its plans printed for information. One
        // that no longer offends fails, so that the list is pruned.
        if (known) {
            if (found.isEmpty())
                QFAIL(qPrintable(title + QStringLiteral(" no longer reads a growing table whole: take it off the known offenders")));
            qInfo().noquote() << "known offender" << title << "\n  " + found.join(QStringLiteral("\n  "));
            return;
        }
        // The statements and plans are printed as a warning first, because the QFAIL message
        // carries only the title.
        if (!found.isEmpty()) {
            qWarning().noquote() << title << "\n  " + found.join(QStringLiteral("\n  "));
            QFAIL(qPrintable(title + QStringLiteral(" reads a growing table whole (the statements and plans are above)")));
        }
    }

private slots:
    void initTestCase()
    {
        // Building DemoDb once keeps the demo data shared by every slot, instead of one database
        // per case.
        m_db = std::make_unique<DemoDb>();
        // Every key must have a value. An empty one would make a "{key}" case search for empty
        // text and pass as some other search.
        readKeys();
        for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(QStringLiteral("the demo database has no value for {%1}").arg(it.key())));
    }
    // The database is dropped after the last slot.
    void cleanupTestCase() { m_db.reset(); }

    // The judge itself: whole reads of growing tables are caught, seeks,
    // single-row minimums, small tables and scans that cannot run are not.
    void judgeSeesWholeReads_data()
    {
        // expected lists the tables that wholeReads reports as read whole. An empty list means the
        // statement passes.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QStringList>("expected");
        // A pattern that starts with % cannot seek the name index, so tbMaster is read whole.
        QTest::newRow("name contains") << "SELECT * FROM Patient_Data..tbMaster m WHERE m.LastName LIKE ?" << QVariantList{"%A%"}
                                       << QStringList{"tbMaster"};
        QTest::newRow("hospital number") << "SELECT * FROM Patient_Data..tbMaster m WHERE m.HospNum = ?" << QVariantList{"1"}
                                         << QStringList{};
        // WHERE 0 gives a plan that never reads a row, so it does not count.
        QTest::newRow("nothing to search") << "SELECT * FROM Patient_Data..tbMaster m WHERE 0" << QVariantList{} << QStringList{};
        // MAX of a key column is answered from one index entry.
        QTest::newRow("newest request") << "SELECT MAX(RequestID) FROM Bravik..tbBravikRequest" << QVariantList{} << QStringList{};
        // tbCoCompany is not a growing table, so scanning it is allowed.
        QTest::newRow("small table") << "SELECT * FROM Build_file..tbCoCompany WHERE Company LIKE ?" << QVariantList{"%"}
                                     << QStringList{};
        // The condition sits inside the EXISTS, so it does not narrow the outer tbMaster, which is
        // scanned row by row.
        QTest::newRow("condition inside EXISTS")
            << "SELECT m.HospNum FROM Patient_Data..tbMaster m WHERE EXISTS (SELECT 1 FROM Bravik..tbBravikRequest r"
               " WHERE r.HospNum = m.HospNum AND r.ControlNum = ?)"
            << QVariantList{"1"} << QStringList{"tbMaster"};
        // An OR across different columns leaves no single index to seek, so the table is scanned.
        QTest::newRow("OR of columns") << "SELECT * FROM Bravik..tbBravikRequest r WHERE ? = '' OR r.LastName LIKE ? OR r.IDNum = ?"
                                       << QVariantList{"A", "A%", "A"} << QStringList{"tbBravikRequest"};
        // A scan inside a materialized CTE is caught as well, even though the outer SELECT only
        // reads the CTE.
        QTest::newRow("inner scan of a materialized search")
            << "WITH m AS MATERIALIZED (SELECT * FROM Patient_Data..tbMaster m WHERE m.Sex = ? LIMIT 5) SELECT * FROM m"
            << QVariantList{"M"} << QStringList{"tbMaster"};
    }
    void judgeSeesWholeReads()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QFETCH(QStringList, expected);
        PlanJudge judge(m_db->conn());
        // wholeReads returns the growing tables that are read whole, compared here as a list.
        QCOMPARE(judge.wholeReads(sql, params), expected);
    }

    // The growing tables are every table but the catalogues and settings.
    void growingTablesAreAllButTheCatalogues()
    {
        // growingTables is derived by PlanJudge. Samples of both kinds are checked against it.
        const QStringList growing = PlanJudge(m_db->conn()).growingTables();
        // Patients, requests, charges, bills and per-company results must count as growing.
        for (const char* table : {"tbMaster", "tbOutpatient", "tbBravikRequest", "tbBravikCharges", "tbOPDBill",
                                  "tbPEPyrond", "tbBravikOtherCountryResult", "tbRequestRecord", "tbMedHistLisoma"})
            QVERIFY2(growing.contains(QLatin1String(table)), table);
        // Catalogues, users, menus, settings and counters must not count as growing.
        for (const char* table : {"tbCoCompany", "tbCoPackage", "tbPasswordMaster", "tbMenu", "tbUserSettings",
                                  "tbHospitalInfo", "tbNumbering", "tbKnownLastName", "XrayExams"})
            QVERIFY2(!growing.contains(QLatin1String(table)), table);
    }

    // The statements that the SQL functions run inside a query are judged
    // as well: they are seen as SQLite prepares them.
    void sqlFunctionsReadNoGrowingTableWhole_data()
    {
        // These rows use m_keys, which initTestCase filled before any data slot runs.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("employee name") << "SELECT Patient_Data.dbo.fn_GetEmployeeName(?)"
                                       << QVariantList{m_keys.value("employee")};
        // GetDate() stands in the SQL itself, so the call binds no values.
        QTest::newRow("last control number of the day") << "SELECT Bravik.dbo.fn_GetLastControlNum(GetDate())"
                                                        << QVariantList{};
    }
    void sqlFunctionsReadNoGrowingTableWhole()
    {
        QFETCH(QString, sql);
        QFETCH(QVariantList, params);
        QStringList queries;
        {
            // The log exists only inside this block, so it holds this one execute's statements and
            // none of the planning that follows.
            const StatementLog log(m_db->conn().handle());
            m_db->conn().execute(sql, params);
            queries = log.queries();
        }
        // The outer SELECT alone would be a single entry. The message shows what was logged if the
        // function's statements were not seen.
        QVERIFY2(queries.size() > 1, qPrintable(queries.join(QLatin1Char('\n'))));   // the function's own statements
        PlanJudge planJudge(m_db->conn());
        QStringList found;
        for (const QString& q : queries)
            if (const QString offence = planJudge.offence(q); !offence.isEmpty())
                found << offence;
        // The data tag is used as the search name, so a function's case could be listed in
        // knownOffenders by that tag.
        judge(QString::fromLatin1(QTest::currentDataTag()), found);
    }

    // Every registered procedure is either searched below or named as no
    // search, so that a new one cannot pass unjudged.
    void everyProcedureIsJudged()
    {
        // Names are normalised on both lists so that differences in spelling still match the
        // registry.
        QSet<QString> listed;
        for (const Search& s : searches())
            listed.insert(ProcedureRegistry::normalise(QLatin1String(s.procedure)));
        for (const auto& [name, reason] : notSearches()) {
            const QString key = ProcedureRegistry::normalise(QLatin1String(name));
            // A procedure may not be both searched and named as no search.
            QVERIFY2(!listed.contains(key), name);
            listed.insert(key);
        }
        // missing holds registered procedures that no list names. unknown holds listed names the
        // registry does not have.
        QStringList missing, unknown;
        const QStringList registered = ProcedureRegistry::instance().names();
        for (const QString& name : registered)
            if (!listed.contains(name))
                missing << name;
        for (const QString& name : listed)
            if (!registered.contains(name))
                unknown << name;
        // Both lists must be empty, so the two lists and the registry agree in both directions.
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not judged: ") + missing.join(QStringLiteral(", "))));
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("not registered: ") + unknown.join(QStringLiteral(", "))));
    }

    void searchesReadNoGrowingTableWhole_data()
    {
        // One row per entry of searches(), tagged "procedure / name" with the templates already
        // expanded.
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("args");
        for (const Search& s : searches())
            QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(s.procedure), QLatin1String(s.name))))
                << QString::fromLatin1(s.procedure) << values(s.values);
    }
    void searchesReadNoGrowingTableWhole()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, args);
        // The procedure is looked up by its name together with the number of values given.
        const Procedure& proc = ProcedureRegistry::instance().resolve(procedure, int(args.size()));
        // With a list of one row every list that finds more is cut, so that
        // the statements that count what a cut list found are judged too.
        // The planner weighs the list's limit: a plan that walks a whole
        // index in the list's order to spare a sort is chosen only for a long
        // list, so the statements are judged at the program's own limit too.
        for (const int limit : {1, 0}) {
            // A new tap for each pass, so each pass is judged only on its own statements.
            TapConnection rec(m_db->conn(), true);
            // The limit is set back to 0 whether or not the call throws, so a failing case does
            // not leave later cases with a list of one row. The rethrow lets QtTest report the
            // error.
            hisdb::setListLimitForTests(limit);
            try {
                proc.fn(rec, args);
            } catch (...) {
                hisdb::setListLimitForTests(0);
                throw;
            }
            hisdb::setListLimitForTests(0);
            // The suffix tells which pass offended. The search name itself stays the bare tag.
            judge(QString::fromLatin1(QTest::currentDataTag()), offences(rec.statements),
                  limit == 0 ? QStringLiteral(" (at the program's list limit)") : QString());
        }
    }

    // A list cut at its limit counts the rows its search found: those
    // statements go through an index as well, for one letter and for a company.
    void cutListsCountThroughAnIndex_data()
    {
        // Only the first letter of the demo's last and first names is used, so that each search
        // finds several rows and its list is cut at a limit of one.
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("args");
        const QString letter = m_keys.value(QStringLiteral("last")).left(1);
        const QString first = m_keys.value(QStringLiteral("first")).left(1);
        const QString account = m_keys.value(QStringLiteral("account"));
        const auto add = [](const char* name, const char* procedure, const QVariantList& args) {
            QTest::newRow(name) << QString::fromLatin1(procedure) << args;
        };
        // These searches take a name and are cut by name.
        add("cancellation, one letter", "Bravik..spBrv_SearchRequestForCancellation", {letter});
        add("cancellation per exam, one letter", "Bravik..spBrv_SearchRequestCancellationPerExam", {letter});
        add("additional charges, one letter", "Bravik..spBravik_ListofCharges", {letter, "0"});
        add("receivables, one letter", "Bravik..spBravik_ListofCharges", {letter, "1"});
        add("inquiry, one letter", "Bravik..spBrv_SearchResult", {"0", letter, "-", "-", "-", "-"});
        add("inquiry, last and first name", "Bravik..spBrv_SearchResult", {"2", letter, first, "-", "-", "-"});
        // These cases are cut by company (account) instead of by name.
        add("inquiry, company", "Bravik..spBrv_SearchResult", {"3", "-", "-", "-", "-", account});
        add("package, one letter", "Bravik..spBrv_SearchPatient_New", {"0", letter, "", "-", "-", "O", "0"});
        add("package, first name", "Bravik..spBrv_SearchPatient_New", {"2", "", first, "-", "-", "O", "0"});
        add("out-patients, first name", "Bravik..spBrv_SearchOutPatient", {"2", "", first, "-", ""});
        add("package, company", "Bravik..spBrv_SearchByCompany", {account});
        add("result entry, one letter", "Bravik..spBrv_SearchRequestForResult", {"0", letter, "", "-", "-", ""});
        add("result entry, company", "Bravik..spBrv_SearchRequest", {"3", "", "", "", "", account});
        add("out-patients, one letter", "Bravik..spBrv_SearchOutPatient", {"0", letter, "", "-", ""});
        add("out-patients, company", "Bravik..spBrv_SearchOutPatient", {"2", "-", "", "-", account});
    }

    // The searches of requests by name count what a cut list found from the
    // entries of the name index alone, without reading a request or its
    // patient for each one found; the count is a statement of its own.
    void cutListsCountFromTheNameIndexAlone_data()
    {
        // These four search requests by one last-name letter. Each case must run exactly one count
        // statement.
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("args");
        const QString letter = m_keys.value(QStringLiteral("last")).left(1);
        QTest::newRow("cancellation") << "Bravik..spBrv_SearchRequestForCancellation" << QVariantList{letter};
        QTest::newRow("cancellation per exam") << "Bravik..spBrv_SearchRequestCancellationPerExam" << QVariantList{letter};
        QTest::newRow("additional charges") << "Bravik..spBravik_ListofCharges" << QVariantList{letter, "0"};
        QTest::newRow("receivables") << "Bravik..spBravik_ListofCharges" << QVariantList{letter, "1"};
    }
    void cutListsCountFromTheNameIndexAlone()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, args);
        // A limit of one row, held for the whole slot, makes the list cut.
        const hisdb::ScopedListLimit limit(1);
        const Procedure& proc = ProcedureRegistry::instance().resolve(procedure, int(args.size()));
        TapConnection rec(m_db->conn(), true);
        // The list must have been cut, since the count statement this slot checks belongs to a cut
        // list.
        QVERIFY(proc.fn(rec, args).sets.value(0).isCut());
        PlanJudge judge(m_db->conn());
        int counts = 0;
        for (const TapConnection::Statement& s : rec.statements) {
            // The count statements are recognised by their text. Every other statement is skipped.
            if (!s.sql.contains(QLatin1String("SELECT COUNT(*) FROM")))
                continue;
            ++counts;
            const QStringList plan = judge.plan(s.sql, s.params);
            const QString shown = s.sql.simplified() + QLatin1Char('\n') + plan.join(QLatin1Char('\n'));
            bool byName = false;
            // Any plan line that uses ixRequestName must be covering, meaning it reads only index
            // entries. No plan line may touch the patients' table.
            for (const QString& line : plan) {
                byName = byName || line.contains(QLatin1String(" INDEX ixRequestName "));
                QVERIFY2(!line.contains(QLatin1String(" INDEX ixRequestName ")) || line.contains(QLatin1String("COVERING INDEX")),
                         qPrintable(shown));
                QVERIFY2(!line.contains(QLatin1String("tbMaster")), qPrintable(shown));
            }
            // The count must go through the name index.
            QVERIFY2(byName, qPrintable(shown));
        }
        // Exactly one count statement ran.
        QCOMPARE(counts, 1);
    }

    // A text that begins with a wildcard reads the requests' name index
    // whole, once a statement: the requests and registrations it found are
    // told from others by their own row, not by reading the index again.
    void aLeadingWildcardReadsTheNameIndexOnce_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::newRow("cancellation") << "Bravik..spBrv_SearchRequestForCancellation";
        QTest::newRow("cancellation per exam") << "Bravik..spBrv_SearchRequestCancellationPerExam";
    }
    void aLeadingWildcardReadsTheNameIndexOnce()
    {
        QFETCH(QString, procedure);
        // Each of these procedures is resolved with a single value.
        const Procedure& proc = ProcedureRegistry::instance().resolve(procedure, 1);
        TapConnection rec(m_db->conn(), true);
        // The demo last name with its first letter replaced by "%". For example, "DELA CRUZ"
        // becomes "%ELA CRUZ": it starts with a wildcard yet still matches the demo patient.
        proc.fn(rec, {QStringLiteral("%") + m_keys.value(QStringLiteral("last")).mid(1)});
        PlanJudge judge(m_db->conn());
        int scanned = 0;
        for (const TapConnection::Statement& s : rec.statements) {
            const QStringList plan = judge.plan(s.sql, s.params);
            // Counts the plan lines that scan ixRequestName. A statement may have at most one.
            int scans = 0;
            for (const QString& line : plan)
                scans += line.contains(QLatin1String("SCAN ")) && line.contains(QLatin1String(" INDEX ixRequestName")) ? 1 : 0;
            QVERIFY2(scans <= 1, qPrintable(s.sql.simplified() + QLatin1Char('\n') + plan.join(QLatin1Char('\n'))));
            scanned += scans;
        }
        // Across all statements, the index is scanned exactly once.
        QCOMPARE(scanned, 1);
    }

    // A name search of the patient search window reads the first rows in the
    // list's own order from the name index and stops one row past the limit:
    // the rows it lists (k) are never sorted or grouped whole, only a
    // patient's own rows among themselves. The admissions are sought in
    // their own index, patient by patient.
    void nameSearchesStopAtTheLimit_data()
    {
        // seeks is a plan line that must appear under k. It is empty when no particular seek is
        // required.
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("seeks");
        const QString letter = m_keys.value(QStringLiteral("last")).left(1);
        const auto add = [](const char* name, const char* procedure, const QVariantList& args, const QString& seeks = {}) {
            QTest::newRow(name) << QString::fromLatin1(procedure) << args << seeks;
        };
        add("package, one letter", "Bravik..spBrv_SearchPatient_New", {"0", letter, "", "-", "-", "O", "0"});
        add("package, receivables", "Bravik..spBrv_SearchPatient_New", {"0", letter, "", "-", "-", "O", "1"});
        // Admission searches must also seek the charges by HospNum through ixChargesAdmissions.
        add("package, admissions", "Bravik..spBrv_SearchPatient_New", {"0", letter, "", "-", "-", "I", "0"},
            QStringLiteral("SEARCH c USING INDEX ixChargesAdmissions (HospNum=?)"));
        add("package, admissions charged to a company", "Bravik..spBrv_SearchPatient_New", {"0", letter, "", "-", "-", "I", "1"},
            QStringLiteral("SEARCH c USING INDEX ixChargesAdmissions (HospNum=?)"));
        add("result entry, one letter", "Bravik..spBrv_SearchRequestForResult", {"0", letter, "", "-", "-", ""});
        add("result entry, name contains", "Bravik..spBrv_SearchRequestForResult", {"5", letter, "", "-", "-", ""});
        add("out-patients, one letter", "Bravik..spBrv_SearchOutPatient", {"0", letter, "", "-", ""});
    }
    void nameSearchesStopAtTheLimit()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, args);
        QFETCH(QString, seeks);
        // With a limit of one, the subquery k reads two rows: one more than the limit, which shows
        // that the list is cut.
        const hisdb::ScopedListLimit limit(1);
        const Procedure& proc = ProcedureRegistry::instance().resolve(procedure, int(args.size()));
        TapConnection rec(m_db->conn(), true);
        proc.fn(rec, args);
        PlanJudge judge(m_db->conn());
        bool listed = false;
        for (const TapConnection::Statement& s : rec.statements) {
            // Only statements with the two-row subquery k are checked.
            if (!s.sql.contains(QLatin1String("LIMIT 2) k")))
                continue;
            listed = true;
            // The lines under the subquery k, up to the next line at its depth.
            const QStringList plan = judge.plan(s.sql, s.params);
            // A plan line's depth is its number of leading blanks.
            const auto depth = [](const QString& line) { return line.size() - line.trimmed().size(); };
            int at = -1;
            // Finds the line where k is planned, whether SQLite materialises it or runs it as a
            // co-routine.
            for (int i = 0; i < plan.size() && at < 0; ++i)
                if (plan[i].trimmed() == QLatin1String("MATERIALIZE k") || plan[i].trimmed() == QLatin1String("CO-ROUTINE k"))
                    at = i;
            QVERIFY2(at >= 0, qPrintable(plan.join('\n')));
            // When no seek is required, the case counts as found from the start.
            bool sought = seeks.isEmpty();
            // The lines under k are those deeper than its own line. The loop stops at the first
            // line at its depth or above.
            for (int i = at + 1; i < plan.size() && depth(plan[i]) > depth(plan[at]); ++i) {
                // k must read its rows already in the list's order. A temporary sort or grouping
                // under it would read every matching row first.
                QVERIFY2(plan[i].trimmed() != QLatin1String("USE TEMP B-TREE FOR ORDER BY"), qPrintable(plan.join('\n')));
                QVERIFY2(plan[i].trimmed() != QLatin1String("USE TEMP B-TREE FOR GROUP BY"), qPrintable(plan.join('\n')));
                // Only a name that contains the text walks the whole index.
                QVERIFY2(!plan[i].contains(QLatin1String("SCAN m ")) || args.value(0) == QLatin1String("5"), qPrintable(plan.join('\n')));
                // The required seek must appear among k's own lines.
                sought = sought || plan[i].trimmed() == seeks;
            }
            QVERIFY2(sought, qPrintable(plan.join('\n')));
        }
        // At least one statement must have used the two-row subquery.
        QVERIFY2(listed, "the list reads its rows in two steps");
    }
    // QtTest pairs this slot with cutListsCountThroughAnIndex_data by name, so where it is
    // declared does not matter.
    void cutListsCountThroughAnIndex()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, args);
        const hisdb::ScopedListLimit limit(1);
        const Procedure& proc = ProcedureRegistry::instance().resolve(procedure, int(args.size()));
        TapConnection rec(m_db->conn(), true);
        const ProcResult result = proc.fn(rec, args);
        // Without a cut list there would be no count statement to judge.
        QVERIFY2(!result.sets.isEmpty() && result.sets.first().isCut(), "the demo database finds more than one row");
        // The cut list's statements, including its count, are judged like any search.
        judge(QString::fromLatin1(QTest::currentDataTag()), offences(rec.statements));
    }

    // The long lists of patients and requests read what they list and count
    // from the entries of their indexes: every use of the named indexes
    // covers the statement's columns (no table row read per patient found).
    void longListsReadTheirIndexesAlone_data()
    {
        // indexes lists the indexes that must each be used at least once, and covering wherever
        // they are used.
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QStringList>("indexes");
        const QString letter = m_keys.value(QStringLiteral("last")).left(1);
        // The first letter of a last name that has an other-country result.
        const QString abroad = m_keys.value(QStringLiteral("last:tbBravikOtherCountryResult")).left(1);
        QTest::newRow("inquiry, one letter") << "Bravik..spBrv_SearchResult" << QVariantList{"0", letter, "-", "-", "-", "-"}
                                             << QStringList{"ixMasterNames", "ixRequestPatient"};
        QTest::newRow("other-country patients, one letter")
            << "Bravik..spBrv_SearchCompanyResult" << QVariantList{"0", "OTHE", abroad, ""} << QStringList{"ixMasterNames"};
        QTest::newRow("cancellation, one letter")
            << "Bravik..spBrv_SearchRequestForCancellation" << QVariantList{letter} << QStringList{"ixChargesRefNum"};
    }
    void longListsReadTheirIndexesAlone()
    {
        QFETCH(QString, procedure);
        QFETCH(QVariantList, args);
        QFETCH(QStringList, indexes);
        const hisdb::ScopedListLimit limit(1);
        const Procedure& proc = ProcedureRegistry::instance().resolve(procedure, int(args.size()));
        TapConnection rec(m_db->conn(), true);
        proc.fn(rec, args);
        PlanJudge judge(m_db->conn());
        QSet<QString> used;
        for (const TapConnection::Statement& s : rec.statements)
            for (const QString& line : judge.plan(s.sql, s.params))
                for (const QString& index : indexes)
                    if (line.contains(QStringLiteral(" INDEX %1 ").arg(index))) {
                        used.insert(index);
                        // Every use of a listed index must read its entries alone, without going
                        // to the table.
                        QVERIFY2(line.contains(QStringLiteral("COVERING INDEX %1 ").arg(index)),
                                 qPrintable(s.sql.simplified() + QStringLiteral("\n") + line));
                    }
        // Each listed index was used by at least one statement.
        QCOMPARE(used.size(), indexes.size());
    }

    void reportQueriesReadNoGrowingTableWhole_data()
    {
        // One row per entry of reports(), with "{date}" expanded from m_keys.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantList>("params");
        for (const ReportCase& r : reports())
            QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QLatin1String(r.name), QLatin1String(r.label))))
                << QString::fromLatin1(r.name) << values(r.values);
    }
    void reportQueriesReadNoGrowingTableWhole()
    {
        QFETCH(QString, name);
        QFETCH(QVariantList, params);
        // The .rpt is found relative to the test's source, by the report's base name.
        auto report = Report::open(QFINDTESTDATA(QStringLiteral("../../reports/%1.rpt").arg(name)));
        // The value count must equal the report's parameter count, so a change to the report's
        // parameters is caught here.
        QCOMPARE(report->parameterCount(), params.size());
        for (int i = 0; i < params.size(); ++i)
            report->setParameterValue(i, params[i]);
        // The report runs through the tap so that every statement it sends is recorded.
        TapConnection rec(m_db->conn(), true);
        // Report and database errors become test failures carrying their own message.
        try {
            report->run(rec);
        } catch (const ReportError& e) {
            QFAIL(qPrintable(e.message()));
        } catch (const DbError& e) {
            QFAIL(qPrintable(e.message()));
        }
        // A report that ran no statement would pass without any judgement.
        QVERIFY(!rec.statements.isEmpty());
        // The report's statements are judged like a search's, under the report's data tag.
        judge(QString::fromLatin1(QTest::currentDataTag()), offences(rec.statements));
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestQueryPlans)
#include "test_query_plans.moc"
