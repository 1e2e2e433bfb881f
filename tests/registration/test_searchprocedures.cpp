// The embedded search procedures of the patient search: the row shapes, what
// each key type finds, which registrations and requests are listed, the
// company searches by account number or company code, and the charge check.
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "hisdb/ListLimit.h"
#include "tests/registration/SearchSeed.h"
#include "tests/support/TestDb.h"
#include <QtTest>

// Qt Test runs init before and cleanup after each test function below, so every test sees the same
// fresh seed of five patients, their visits and their requests, plus whatever the test adds
// itself.
class TestSearchProcedures : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void packageRows_data();
    void packageRows();
    void packageRowShape();
    void inPatientAdmissions();
    void companyRegistrationsAwaitingPackage();
    void requestsForResult_data();
    void requestsForResult();
    void companyRequestsByAccountOrCode_data();
    void companyRequestsByAccountOrCode();
    void outPatients_data();
    void outPatients();
    void civilStatusInTheRowsCoding_data();
    void civilStatusInTheRowsCoding();
    void planOfTheLatestVisit_data();
    void planOfTheLatestVisit();
    void chargeCheck();
    void aCommonNameIsListedWholeOrSaysItIsCut();

private:
    // Every value goes to the procedure as a string, and the procedure name is prefixed with the
    // Bravik database, so tests pass only the bare procedure name.
    Recordset call(const QString& proc, const QStringList& values);
    // Owned per test: rebuilt in init and dropped in cleanup, so rows a test inserts never leak
    // into the next one.
    std::unique_ptr<TestDb> m_db;
};

void TestSearchProcedures::init()
{
    // The masters are seeded first, before the patients, visits and requests below are added.
    m_db = std::make_unique<TestDb>();
    SearchSeed::masters(*m_db);
    using SearchSeed::Patient;
    // Juan's account is set on the master record before seeding; the patients built in braces keep
    // Patient's default account.
    Patient juan{"00024001", "DELA CRUZ", "JUAN", "SANTOS"};
    juan.account = "C2";
    SearchSeed::patient(*m_db, juan);
    SearchSeed::patient(*m_db, {"00024002", "DELA PAZ", "MARIA", "LOPEZ"});
    SearchSeed::patient(*m_db, {"00024003", "PEÑA", "NIÑA", "CRUZ"});
    SearchSeed::patient(*m_db, {"00024004", "OCAMPO", "JUAN", ""});
    Patient rosa{"00024005", "TAN", "ROSA", "LIM"};
    // The tests look Rosa up both by this account and by the company code BVFC.
    rosa.account = "ACCT-BV";
    SearchSeed::patient(*m_db, rosa);

    // Juan: an older visit with its package, today's visit awaiting one, a revoked visit.
    SearchSeed::visit(*m_db, "0000150001B", "00024001", "C2", QString(), QDateTime(QDate(2025, 12, 1), QTime(8, 0)));
    // The only control number starting with 25-, so the control-number prefix "25-0" finds this
    // registration alone.
    SearchSeed::request(*m_db, "0000150001B", "00024001", "25-00001", "C2");
    SearchSeed::visit(*m_db, "0000150005B", "00024001", "C2", QString(), QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    SearchSeed::visit(*m_db, "0000150006B", "00024001", "C2", QStringLiteral("R"));
    // Maria: a personal visit. Niña: a visit with a cancelled request. Ocampo: no visit (walk-in).
    SearchSeed::visit(*m_db, "0000150002B", "00024002", QString());
    SearchSeed::visit(*m_db, "0000150003B", "00024003", "C2");
    // Because this request is cancelled, the company search still lists Niña's visit as awaiting a
    // package, and its control number 26-00003 finds nothing.
    SearchSeed::request(*m_db, "0000150003B", "00024003", "26-00003", "C2", "PE01", "D001", "0000008003", "C");
    // Rosa: a company visit on an account whose code differs, with a request.
    SearchSeed::visit(*m_db, "0000150004B", "00024005", "ACCT-BV");
    // The only live 26- request, so the prefix "26-0000" finds Rosa's registration alone.
    SearchSeed::request(*m_db, "0000150004B", "00024005", "26-00004", "ACCT-BV", "PE01", "D001", "0000008004");
}

void TestSearchProcedures::cleanup()
{
    m_db.reset();
}

Recordset TestSearchProcedures::call(const QString& proc, const QStringList& values)
{
    QVariantList v;
    for (const QString& s : values)
        v << s;
    return Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..") + proc, v);
}

void TestSearchProcedures::packageRows_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("admissions");
    // The newest visit comes first: 0000150005B (5 Jan 2026) before 0000150001B (1 Dec 2025).
    // "DELA C" leaves out DELA PAZ.
    QTest::newRow("last name prefix: visits newest first, revoked left out")
        << QStringList{"0", "DELA C", "", "-", "-", "O", "0"} << QStringList{"0000150005B", "0000150001B"};
    QTest::newRow("prefix ignores case")
        << QStringList{"0", "dela", "", "-", "-", "O", "0"}
        << QStringList{"0000150005B", "0000150001B", "0000150002B"};
    QTest::newRow("last and first name")
        << QStringList{"2", "DELA", "MAR", "-", "-", "O", "0"} << QStringList{"0000150002B"};
    QTest::newRow("first name alone")
        << QStringList{"2", "", "JUAN", "-", "-", "O", "0"} << QStringList{"0000150005B", "0000150001B", "WALKIN"};
    QTest::newRow("letters beyond ASCII")
        << QStringList{"0", "PEÑ", "", "-", "-", "O", "0"} << QStringList{"0000150003B"};
    QTest::newRow("hospital number")
        << QStringList{"0", "-", "", "00024002", "-", "O", "0"} << QStringList{"0000150002B"};
    QTest::newRow("patient without a visit is a walk-in")
        << QStringList{"0", "OCAMPO", "", "-", "-", "O", "0"} << QStringList{"WALKIN"};
    // Maria's visit has no account, so with the receivable flag only Juan's company visits remain.
    QTest::newRow("receivable: company accounts only")
        << QStringList{"0", "DELA", "", "-", "-", "O", "1"} << QStringList{"0000150005B", "0000150001B"};
    QTest::newRow("receivable: no walk-in")
        << QStringList{"0", "OCAMPO", "", "-", "-", "O", "1"} << QStringList{};
    QTest::newRow("control number prefix: its registration only")
        << QStringList{"1", "-", "", "-", "25-0", "O", "0"} << QStringList{"0000150001B"};
    QTest::newRow("cancelled request's control number finds nothing")
        << QStringList{"1", "-", "", "-", "26-00003", "O", "0"} << QStringList{};
    // An empty last name under key 0 finds nothing; it does not match every patient.
    QTest::newRow("nothing given finds nothing")
        << QStringList{"0", "", "", "-", "-", "O", "0"} << QStringList{};
    QTest::newRow("placeholders only find nothing")
        << QStringList{"2", "-", "", "-", "-", "O", "0"} << QStringList{};
    // The percent sign is matched literally rather than as a LIKE wildcard, so no surname matches.
    QTest::newRow("a percent sign is a letter")
        << QStringList{"0", "%", "", "-", "-", "O", "0"} << QStringList{};
}

void TestSearchProcedures::packageRows()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, admissions);
    const Recordset rs = call(QStringLiteral("spBrv_SearchPatient_New"), values);
    // Column 12 holds the admission ID, or WALKIN for a patient without a visit.
    QCOMPARE(columnTexts(rs, 12), admissions);
}

void TestSearchProcedures::packageRowShape()
{
    // The hospital number 00024001 selects Juan's two non-revoked visits, newest first, so row 1
    // is the older visit, the one with a request.
    const Recordset rs = call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "-", "", "00024001", "-", "O", "0"});
    QCOMPARE(rs.columnCount(), 13);
    QCOMPARE(rs.recordCount(), 2);
    const QVariantList row = rs.rows().at(1);
    QStringList texts;
    for (const QVariant& v : row)
        texts << Recordset::toText(v);
    // Column positions used by later tests: 3 control number, 5 civil status in the row coding
    // (here 1, single), 10 account, 11 company name, 12 admission ID.
    QCOMPARE(texts, (QStringList{"DELA CRUZ", "JUAN", "SANTOS", "25-00001", "00024001", "1", "M", "03/05/1990", "WELDER",
                                 "33-1234567-8", "C2", "DASTREL ELECTRONICS CORPORATION", "0000150001B"}));
    // Today's visit has no request yet: no control number.
    QCOMPARE(Recordset::toText(rs.cell(0, 3)), QString());
}

void TestSearchProcedures::inPatientAdmissions()
{
    // Maria has two charge lines on one admission with no account; Ocampo has one charge on
    // admission 0000004522 under account C2.
    m_db->exec(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, Amount, AccountNum, Status) "
                              "VALUES ('00024002', '0000004521', '1', '1', 'XR', 'CXPA', 250, '', ''),"
                              " ('00024002', '0000004521', '1', '1', 'HS', 'ECG', 200, '', ''),"
                              " ('00024004', '0000004522', '2', '2', 'XR', 'CXPA', 250, 'C2', '')"));
    // In-patient mode 'I' lists admissions taken from the charges rather than from visits, and
    // Maria's two charge lines give a single row.
    QCOMPARE(columnTexts(call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "DELA", "", "-", "-", "I", "0"}), 12),
             QStringList{"0000004521"});
    // Juan Dela Cruz has no charges, so the first name JUAN finds only Ocampo's admission.
    QCOMPARE(columnTexts(call(QStringLiteral("spBrv_SearchPatient_New"), {"2", "", "JUAN", "-", "-", "I", "0"}), 12),
             QStringList{"0000004522"});
    // Maria's charges carry an empty account, so the receivable flag leaves nothing.
    QCOMPARE(call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "DELA", "", "-", "-", "I", "1"}).recordCount(), 0);
}

void TestSearchProcedures::companyRegistrationsAwaitingPackage()
{
    // C2: Juan's new visit awaits its package; Niña's request was cancelled, so hers does too.
    QCOMPARE(columnTexts(call(QStringLiteral("spBrv_SearchByCompany"), {"C2"}), 12),
             (QStringList{"0000150005B", "0000150003B"}));
    // ACCT-BV's only visit already has a live request, so nothing on that account awaits a
    // package.
    QCOMPARE(call(QStringLiteral("spBrv_SearchByCompany"), {"ACCT-BV"}).recordCount(), 0);
    // The company search returns the same 13-column shape as the package rows.
    QCOMPARE(call(QStringLiteral("spBrv_SearchByCompany"), {"C2"}).columnCount(), 13);
}

// The same key layout as the package search, minus the patient type and receivable flag; key 5
// matches any part of the last name.
void TestSearchProcedures::requestsForResult_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("ids");
    // Juan's older visit is the only DELA visit with a live request; Maria and Juan's newest visit
    // have none.
    QTest::newRow("last name") << QStringList{"0", "DELA", "", "-", "-", ""} << QStringList{"0000150001B"};
    QTest::newRow("cancelled request left out") << QStringList{"0", "PEÑA", "", "-", "-", ""} << QStringList{};
    // "AN" occurs only in TAN among the seeded surnames.
    QTest::newRow("key 5: last name contains") << QStringList{"5", "AN", "", "-", "-", ""} << QStringList{"0000150004B"};
    QTest::newRow("control number") << QStringList{"1", "-", "", "-", "26-0000", ""} << QStringList{"0000150004B"};
    QTest::newRow("hospital number") << QStringList{"0", "-", "", "00024005", "-", ""} << QStringList{"0000150004B"};
    QTest::newRow("nothing given") << QStringList{"5", "", "", "-", "-", ""} << QStringList{};
}

void TestSearchProcedures::requestsForResult()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, ids);
    const Recordset rs = call(QStringLiteral("spBrv_SearchRequestForResult"), values);
    QCOMPARE(rs.columnCount(), 11);
    // Column 8 of the 11 holds the admission ID.
    QCOMPARE(columnTexts(rs, 8), ids);
}

// Key 3 finds requests whose account number or company code equals the sixth value; key 4 also
// filters by last name within that company.
void TestSearchProcedures::companyRequestsByAccountOrCode_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("account number") << QStringList{"3", "", "", "", "", "ACCT-BV"} << QStringList{"0000150004B"};
    QTest::newRow("company code") << QStringList{"3", "", "", "", "", "BVFC"} << QStringList{"0000150004B"};
    // Only Juan's older visit is found under C2, because Niña's C2 request is cancelled.
    QTest::newRow("code equal to account") << QStringList{"3", "", "", "", "", "C2"} << QStringList{"0000150001B"};
    QTest::newRow("empty code") << QStringList{"3", "", "", "", "", ""} << QStringList{};
    QTest::newRow("by last name") << QStringList{"4", "TA", "", "", "", "BVFC"} << QStringList{"0000150004B"};
    // DELA CRUZ is on C2, not BVFC, so the last-name filter stays inside the company given.
    QTest::newRow("by another last name") << QStringList{"4", "DELA", "", "", "", "BVFC"} << QStringList{};
}

void TestSearchProcedures::companyRequestsByAccountOrCode()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, ids);
    const Recordset rs = call(QStringLiteral("spBrv_SearchRequest"), values);
    QCOMPARE(columnTexts(rs, 8), ids);
    if (!ids.isEmpty()) {
        // Company code and name, examiner code and name.
        QVERIFY(!Recordset::toText(rs.cell(0, 5)).isEmpty());
        // D001 is the examiner passed when Rosa's request was seeded.
        QCOMPARE(Recordset::toText(rs.cell(0, 9)), QStringLiteral("D001"));
        QCOMPARE(Recordset::toText(rs.cell(0, 10)), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
    }
}

// The fifth value is a company account or code, used with key 2 and empty names.
void TestSearchProcedures::outPatients_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("hospNums");
    QTest::addColumn<QStringList>("plans");
    // Column 9 holds the plan: Juan's C2, while Maria, on a personal visit, shows her own hospital
    // number.
    QTest::newRow("last name") << QStringList{"0", "DELA", "", "-", ""} << QStringList{"00024001", "00024002"}
                               << QStringList{"C2", "00024002"};
    QTest::newRow("first name") << QStringList{"2", "", "JUAN", "-", ""} << QStringList{"00024001", "00024004"}
                                << QStringList{"C2", "00024004"};
    // ACCT-BV and its code BVFC both lead to Rosa alone.
    QTest::newRow("company by account") << QStringList{"2", "", "", "", "ACCT-BV"} << QStringList{"00024005"}
                                        << QStringList{"ACCT-BV"};
    QTest::newRow("company by code") << QStringList{"2", "", "", "", "BVFC"} << QStringList{"00024005"}
                                     << QStringList{"ACCT-BV"};
    // Key 1 (control number) is not an out-patient key, so nothing is returned.
    QTest::newRow("control number key finds nothing") << QStringList{"1", "-", "", "-", ""} << QStringList{}
                                                      << QStringList{};
}

void TestSearchProcedures::outPatients()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, hospNums);
    QFETCH(QStringList, plans);
    const Recordset rs = call(QStringLiteral("spBrv_SearchOutPatient"), values);
    // Column 3 holds the hospital number, column 4 the row-coded civil status, column 9 the plan
    // and column 10 the company name.
    QCOMPARE(rs.columnCount(), 14);
    QCOMPARE(columnTexts(rs, 3), hospNums);
    QCOMPARE(columnTexts(rs, 9), plans);
}

// The master keeps the registration's codes (3 widow, 4 separated); every
// search row gives the rows' own (3 separated, 4 widow or widower).
void TestSearchProcedures::civilStatusInTheRowsCoding_data()
{
    QTest::addColumn<QString>("master");
    QTest::addColumn<QString>("row");
    QTest::newRow("child: no row code") << "0" << "";
    QTest::newRow("single") << "1" << "1";
    QTest::newRow("married") << "2" << "2";
    QTest::newRow("widow") << "3" << "4";
    QTest::newRow("separated") << "4" << "3";
    QTest::newRow("divorced: no row code") << "5" << "";
    QTest::newRow("none") << "" << "";
}

void TestSearchProcedures::civilStatusInTheRowsCoding()
{
    QFETCH(QString, master);
    QFETCH(QString, row);
    // Juan's master is rewritten before each search so that all three procedures read the same
    // code.
    m_db->exec(QStringLiteral("UPDATE Patient_Data..tbMaster SET CivilStatus = ? WHERE HospNum = '00024001'"), {master});
    const Recordset package = call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "-", "", "00024001", "-", "O", "0"});
    const Recordset company = call(QStringLiteral("spBrv_SearchByCompany"), {"C2"});
    const Recordset out = call(QStringLiteral("spBrv_SearchOutPatient"), {"0", "-", "", "00024001", ""});
    // Both of Juan's non-revoked visits carry the code.
    QCOMPARE(columnTexts(package, 5), (QStringList{row, row}));
    // The company search lists Juan's newest visit first, ahead of Niña's.
    QCOMPARE(columnTexts(company, 5).first(), row);
    QCOMPARE(columnTexts(out, 4), QStringList{row});
}

// The plan of an out-patient row is that of the latest visit that is not
// revoked, where the registration stores it; a patient without a visit keeps
// the master's account. The company search finds the patient by that plan.
void TestSearchProcedures::planOfTheLatestVisit_data()
{
    QTest::addColumn<QString>("masterAccount");
    QTest::addColumn<QStringList>("visits");   // "plan account status" per visit, oldest first
    QTest::addColumn<QString>("account");      // column 10
    QTest::addColumn<QString>("company");      // column 11
    QTest::addColumn<bool>("foundByC2");       // by the company search of C2
    QTest::newRow("registered on a company plan")
        << "" << QStringList{"C C2 -"} << "C2" << "DASTREL ELECTRONICS CORPORATION" << true;
    QTest::newRow("insurance plan")
        << "" << QStringList{"I C2 -"} << "C2" << "DASTREL ELECTRONICS CORPORATION" << true;
    // The master's account C2 is ignored once a visit exists: the latest visit is personal, so the
    // plan is the hospital number and C2 no longer finds the patient.
    QTest::newRow("latest visit personal")
        << "C2" << QStringList{"C C2 -", "P - -"} << "00025001" << "" << false;
    QTest::newRow("personal plan keeps a typed account")
        << "" << QStringList{"P C2 -"} << "00025001" << "" << false;
    // The later company visit is revoked, so the earlier personal visit decides.
    QTest::newRow("revoked company visit does not count")
        << "" << QStringList{"P - -", "C C2 R"} << "00025001" << "" << false;
    // An earlier visit on ACCT-BV does not count; only the latest visit's plan does.
    QTest::newRow("company of a later visit")
        << "" << QStringList{"C ACCT-BV -", "C C2 -"} << "C2" << "DASTREL ELECTRONICS CORPORATION" << true;
    QTest::newRow("no visit: the master's account")
        << "C2" << QStringList{} << "C2" << "DASTREL ELECTRONICS CORPORATION" << true;
}

void TestSearchProcedures::planOfTheLatestVisit()
{
    QFETCH(QString, masterAccount);
    QFETCH(QStringList, visits);
    QFETCH(QString, account);
    QFETCH(QString, company);
    QFETCH(bool, foundByC2);
    SearchSeed::Patient p{"00025001", "VILLAR", "LOURDES", "REYES"};
    p.account = masterAccount;
    SearchSeed::patient(*m_db, p);
    // Personal visits show an empty account in package rows, unlike the out-patient row, which
    // shows the hospital number.
    QStringList visitAccounts;   // the package rows' accounts, newest visit first
    for (int i = 0; i < visits.size(); ++i) {
        // Each entry splits into plan type, account and status, in that order.
        const QStringList v = visits[i].split(QLatin1Char(' '));
        const auto text = [](const QString& s) { return s == QLatin1String("-") ? QString() : s; };
        // Visit i is dated 1 + i February, so later entries are newer; the plan type goes in last.
        SearchSeed::visit(*m_db, QStringLiteral("00002500%1B").arg(i), p.hospNum, text(v[1]), text(v[2]),
                          QDateTime(QDate(2026, 2, 1 + i), QTime(9, 0)), v[0]);
        // Revoked visits produce no package row; prepending gives newest-first order. For example,
        // {"P - -", "C C2 R"} yields just one empty account.
        if (v[2] != QLatin1String("R"))
            visitAccounts.prepend(v[0] == QLatin1String("P") ? QString() : text(v[1]));
    }
    // With no visit, the patient appears only as a walk-in, so there are no visit accounts to
    // compare.
    if (!visitAccounts.isEmpty())
        QCOMPARE(columnTexts(call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "-", "", p.hospNum, "-", "O", "0"}), 10),
                 visitAccounts);
    const Recordset rs = call(QStringLiteral("spBrv_SearchOutPatient"), {"0", "VILLAR", "", "-", ""});
    QCOMPARE(columnTexts(rs, 3), QStringList{p.hospNum});
    QCOMPARE(columnTexts(rs, 9), QStringList{account});
    QCOMPARE(columnTexts(rs, 10), QStringList{company});
    // BVFC is ACCT-BV's code and never this patient's latest plan, so it must never find the
    // patient, even in the case with an earlier ACCT-BV visit.
    for (const QString& byCompany : {QStringLiteral("C2"), QStringLiteral("BVFC")}) {
        const QStringList found = columnTexts(call(QStringLiteral("spBrv_SearchOutPatient"), {"2", "", "", "", byCompany}), 3);
        QCOMPARE(found.contains(p.hospNum), byCompany == QLatin1String("C2") && foundByC2);
    }
}

void TestSearchProcedures::chargeCheck()
{
    // Takes one admission ID and returns that registration's package if it has been charged.
    auto check = [&](const QString& adm) { return call(QStringLiteral("spBrv_CheckIFCharge"), {adm}); };
    const Recordset charged = check(QStringLiteral("0000150001B"));
    QCOMPARE(charged.recordCount(), 1);
    QCOMPARE(charged.text(QStringLiteral("Package")), QStringLiteral("PRE-EMPLOYMENT BASIC PACKAGE"));
    QVERIFY(check(QStringLiteral("0000150005B")).isEmpty());   // no request yet
    QVERIFY(check(QStringLiteral("0000150003B")).isEmpty());   // request cancelled
    // Even with a request seeded under the WALKIN admission, the check finds no registration.
    SearchSeed::request(*m_db, QStringLiteral("WALKIN"), QStringLiteral("00024004"), QStringLiteral("X"), QString());
    QVERIFY(check(QStringLiteral("WALKIN")).isEmpty());        // a walk-in is no registration
}

void TestSearchProcedures::aCommonNameIsListedWholeOrSaysItIsCut()
{
    // All 520 patients are seeded inside one transaction.
    m_db->exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < 520; ++i) {
        // Hospital numbers run from 00030000 to 00030519.
        const QString hosp = QStringLiteral("%1").arg(30000 + i, 8, 10, QLatin1Char('0'));
        // First names in reverse order of the hospital numbers: the list follows the names.
        SearchSeed::patient(*m_db, {hosp, "SANTOS", QStringLiteral("N%1").arg(999 - i, 3, 10, QLatin1Char('0')), ""});
        // Odd patients get a visit and even ones stay walk-ins; either way each gives one row.
        if (i % 2)
            SearchSeed::visit(*m_db, QStringLiteral("%1B").arg(160000 + i, 10, 10, QLatin1Char('0')), hosp, "C2");
    }
    m_db->exec(QStringLiteral("COMMIT"));
    // Under the list limit every patient of the name is listed.
    QCOMPARE(call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "SANTOS", "", "-", "-", "O", "0"}).recordCount(), 520);
    QCOMPARE(call(QStringLiteral("spBrv_SearchOutPatient"), {"0", "SANTOS", "", "-", ""}).recordCount(), 520);
    // Past it, the first are listed and the list says how many were found.
    hisdb::setListLimitForTests(500);
    const Recordset rs = call(QStringLiteral("spBrv_SearchPatient_New"), {"0", "SANTOS", "", "-", "-", "O", "0"});
    const Recordset out = call(QStringLiteral("spBrv_SearchOutPatient"), {"0", "SANTOS", "", "-", ""});
    hisdb::setListLimitForTests(0);
    QCOMPARE(rs.recordCount(), 500);   // one row per patient here: a visit or a walk-in
    QCOMPARE(countedFound(rs), 520);
    const QStringList firsts = columnTexts(rs, 1);
    // Sorted by first name, rows N480 to N979 fit within 500; N980 to N999 are cut.
    QCOMPARE(firsts.first(), QStringLiteral("N480"));
    QCOMPARE(firsts.last(), QStringLiteral("N979"));
    QCOMPARE(out.recordCount(), 500);
    QCOMPARE(countedFound(out), 520);
    // None of these patients has a request, so the request search finds nothing.
    QCOMPARE(call(QStringLiteral("spBrv_SearchRequestForResult"), {"0", "SANTOS", "", "-", "-", ""}).recordCount(), 0);
    // Narrowed by the first name, the rest are found.
    QCOMPARE(columnTexts(call(QStringLiteral("spBrv_SearchPatient_New"), {"2", "SANTOS", "N98", "-", "-", "O", "0"}), 1).size(), 10);
}

QTEST_MAIN(TestSearchProcedures)
#include "test_searchprocedures.moc"
