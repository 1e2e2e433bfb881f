// The two company census reports read the period's visits through the
// admission-date index, not every visit of every company: they must still
// give exactly the rows, in the order, that they gave when they started from
// the companies. The reference queries below are those earlier ones, word
// for word; both run on a fixture of accounts that differ in case and
// trailing blanks, a company without a name, two companies on one account,
// empty and unknown accounts, revoked visits, and cancelled requests and
// charges.
//
// One thing was never fixed: the per-company line of an account spelled two
// ways in a period ("Ñ1" and "ñ1", "A1" and "A1 ") shows one of the
// spellings, whichever its grouping met first (a hospital's server picks
// either too). That column of that report is compared without case and
// trailing blanks.
#include "tests/support/TapConnection.h"
#include "platform/report/Report.h"
#include "tests/support/QueryChecks.h"
#include "tests/support/TestDb.h"
#include <QtTest>

namespace {

// Resolves a report template by name from the reports folder two levels above the test's data
// location; QFINDTESTDATA gives an empty string when the file is not found.
QString templatePath(const QString& name)
{
    return QFINDTESTDATA(QStringLiteral("../../reports/%1.rpt").arg(name));
}


// The per-company totals: a company's name is the greatest Company among the companies sharing an
// account number, empty and NULL accounts are left out, and a visit counts when its admission date
// lies in [begin, day after end) and it is not revoked ('R'). For V01B the cancelled request and
// the cancelled 999 charge drop out, giving 1 package, PackageAmount 100 (R1) and OtherAmount 50
// (R2, empty PackageID), so Amount 150; V13B's charge with a NULL PackageID counts as other, 30.
const QString kCensusReference = QStringLiteral(R"(
      SELECT x.Company, x.AccountNum,
             COUNT(DISTINCT x.HospNum) AS Patients, COUNT(*) AS Visits, SUM(x.Packages) AS Packages,
             SUM(x.PackageAmount) AS PackageAmount, SUM(x.OtherAmount) AS OtherAmount,
             SUM(x.PackageAmount) + SUM(x.OtherAmount) AS Amount
      FROM (SELECT co.Company, v.AccountNum, v.HospNum,
                   (SELECT COUNT(*) FROM Bravik..tbBravikRequest r
                     WHERE r.IDNum = v.IDNum AND COALESCE(r.Status, '') <> 'C') AS Packages,
                   COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c
                              WHERE c.IDNum = v.IDNum AND COALESCE(c.Status, '') <> 'C'
                                AND COALESCE(c.PackageID, '') <> ''), 0) AS PackageAmount,
                   COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c
                              WHERE c.IDNum = v.IDNum AND COALESCE(c.Status, '') <> 'C'
                                AND COALESCE(c.PackageID, '') = ''), 0) AS OtherAmount
            FROM Patient_Data..tbOutpatient v
            JOIN (SELECT Accountnum, MAX(Company) AS Company FROM Build_file..tbCoCompany
                   WHERE COALESCE(Accountnum, '') <> '' GROUP BY Accountnum) co ON co.Accountnum = v.AccountNum
            WHERE v.AdmDate >= ? AND v.AdmDate < ?
              AND COALESCE(v.OPDStatus, '') <> 'R') x
      GROUP BY x.Company, x.AccountNum
      ORDER BY x.Company, x.AccountNum
)");

// One row per visit: control number, case type and package are each the greatest over the visit's
// uncancelled requests, so V04B with requests 'A'/PK1 and 'U'/PK2 gets CaseType 'U', printed as
// ECU, and PackageID PK2, printed as its ID because tbCoPackage has no row for it. An unknown code
// such as the 'X' of V03B's request falls to the ELSE and prints as itself, a visit without an
// uncancelled request prints NO PACKAGE POSTED, and NameSep is blank only when the last name is
// NULL.
const QString kCensusVisitsReference = QStringLiteral(R"(
      SELECT x.Company, x.AccountNum, x.AdmDate, x.IDNum, x.HospNum,
             x.LastName, CASE WHEN x.LastName IS NULL THEN '' ELSE ', ' END AS NameSep, x.FirstName, x.MiddleName,
             COALESCE(x.ControlNum, '') AS ControlNum,
             CASE x.CaseType WHEN 'P' THEN 'PRE-EMPLOYMENT' WHEN 'A' THEN 'ANNUAL P.E.' WHEN 'E' THEN 'PRE-ENROLLMENT'
                             WHEN 'C' THEN 'CONSULTATION' WHEN 'O' THEN 'OCW' WHEN 'U' THEN 'ECU'
                             ELSE COALESCE(x.CaseType, '') END AS CaseType,
             CASE WHEN x.PackageID IS NULL THEN 'NO PACKAGE POSTED'
                  ELSE COALESCE(p.Description, x.PackageID) END AS Package,
             x.PackageAmount, x.OtherAmount, x.PackageAmount + x.OtherAmount AS Amount
      FROM (SELECT co.Company, v.AccountNum, v.AdmDate, v.IDNum, v.HospNum, m.LastName, m.FirstName, m.MiddleName,
                   (SELECT MAX(r.ControlNum) FROM Bravik..tbBravikRequest r
                     WHERE r.IDNum = v.IDNum AND COALESCE(r.Status, '') <> 'C') AS ControlNum,
                   (SELECT MAX(r.CaseType) FROM Bravik..tbBravikRequest r
                     WHERE r.IDNum = v.IDNum AND COALESCE(r.Status, '') <> 'C') AS CaseType,
                   (SELECT MAX(r.PackageID) FROM Bravik..tbBravikRequest r
                     WHERE r.IDNum = v.IDNum AND COALESCE(r.Status, '') <> 'C') AS PackageID,
                   COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c
                              WHERE c.IDNum = v.IDNum AND COALESCE(c.Status, '') <> 'C'
                                AND COALESCE(c.PackageID, '') <> ''), 0) AS PackageAmount,
                   COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c
                              WHERE c.IDNum = v.IDNum AND COALESCE(c.Status, '') <> 'C'
                                AND COALESCE(c.PackageID, '') = ''), 0) AS OtherAmount
            FROM Patient_Data..tbOutpatient v
            JOIN (SELECT Accountnum, MAX(Company) AS Company FROM Build_file..tbCoCompany
                   WHERE COALESCE(Accountnum, '') <> '' GROUP BY Accountnum) co ON co.Accountnum = v.AccountNum
            LEFT JOIN Patient_Data..tbMaster m ON m.HospNum = v.HospNum
            WHERE v.AdmDate >= ? AND v.AdmDate < ?
              AND COALESCE(v.OPDStatus, '') <> 'R') x
      LEFT JOIN Build_file..tbCoPackage p ON p.PackageID = x.PackageID
      ORDER BY x.Company, x.AccountNum, x.AdmDate, x.IDNum
)");

// The rows' texts with the account number folded to capitals, without
// trailing blanks.
QStringList withFoldedAccount(QStringList rows)
{
    // Matches the AccountNum field at the start of a row text or after a '|' and captures its
    // value up to the next '|'; only the first such field of each row is changed.
    static const QRegularExpression account(QStringLiteral("(^|\\|)AccountNum=([^|]*)"));
    for (QString& row : rows) {
        const auto m = account.match(row);
        if (m.hasMatch()) {
            // Capitals, then no trailing blanks: 'a1 ' and 'A1' both become 'A1' and 'ñ1' becomes
            // 'Ñ1', so either spelling the report picks compares equal.
            QString spelled = m.captured(2).toUpper();
            while (spelled.endsWith(QLatin1Char(' ')))
                spelled.chop(1);
            // Only the captured span is replaced, so the other columns of the row keep their exact
            // text.
            row.replace(m.capturedStart(2), m.capturedLength(2), spelled);
        }
    }
    return rows;
}

} // namespace

// One database, seeded once in initTestCase, serves every data row of the test.
class TestCensusRows : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase();
    void cleanupTestCase() { db.reset(); }
    void sameRowsAsBefore_data();
    void sameRowsAsBefore();
};

void TestCensusRows::initTestCase()
{
    db = std::make_unique<TestDb>();
    // CO1 and CO1B share the account spelled 'A1' and 'a1', CO2 has no name, CO3, CO4 and CO5 hold
    // an empty, NULL and all-blank account, and CO6's 'ñ1' is spelled 'Ñ1' by one visit.
    db->exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Status) VALUES "
             "('CO1', 'ACME', 'A1', 'A'), ('CO1B', 'ACME TWO', 'a1', 'A'), ('CO2', NULL, 'B2', 'A'),"
             "('CO3', 'NO ACCOUNT', '', 'A'), ('CO4', 'NULL ACCOUNT', NULL, 'A'), ('CO5', 'BLANKS', '  ', 'A'),"
             "('CO6', 'ÑANDU', 'ñ1', 'A')");
    db->exec("INSERT INTO Build_file..tbCoPackage (PackageID, Description) VALUES ('PK1', 'BASIC PACKAGE')");
    // Ten patients H1 to H10; H4 has no last name and the others are 'PEÑA' followed by i % 3, so
    // last names repeat.
    for (int i = 1; i <= 10; ++i)
        db->exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)",
                 {QStringLiteral("H%1").arg(i), i == 4 ? QVariant() : QVariant(QStringLiteral("PEÑA %1").arg(i % 3)),
                  QStringLiteral("JUAN"), QStringLiteral("M")});
    struct Visit {
        const char* id;
        const char* hosp;
        const char* at;
        const char* account;   // nullptr: none
        const char* status;
    };
    // Edge visits: V09B is revoked, V10B falls one second before March, V11B exactly at April 1
    // 00:00, V12B a minute before the end of March 31, V08B has an account no company holds, V05B
    // to V07B have NULL, empty and blank accounts, and V03B's account carries a trailing blank.
    const Visit visits[] = {
        {"V01B", "H1", "2024-03-01 08:00:00", "A1", ""},
        {"V02B", "H2", "2024-03-01 08:00:00", "A1", ""},
        {"V03B", "H1", "2024-03-05 09:30:00", "A1 ", ""},
        {"V04B", "H3", "2024-03-10 10:00:00", "B2", ""},
        {"V05B", "H4", "2024-03-11 10:00:00", nullptr, ""},
        {"V06B", "H5", "2024-03-12 10:00:00", "", ""},
        {"V07B", "H6", "2024-03-12 11:00:00", "  ", ""},
        {"V08B", "H7", "2024-03-13 10:00:00", "ZZ", ""},
        {"V09B", "H8", "2024-03-14 10:00:00", "A1", "R"},
        {"V10B", "H9", "2024-02-29 23:59:59", "A1", ""},
        {"V11B", "H9", "2024-04-01 00:00:00", "A1", ""},
        {"V12B", "H10", "2024-03-31 23:59:00", "Ñ1", ""},
        {"V13B", "H1", "2024-03-20 10:00:00", "B2", ""},
        {"V14B", "H2", "2024-03-01 08:00:00", "ñ1", ""},
    };
    // A null account pointer becomes a NULL column; accounts are read as UTF-8 for 'Ñ1' and 'ñ1'.
    for (const Visit& v : visits)
        db->exec("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, OPDStatus) VALUES (?, ?, ?, ?, ?)",
                 {QString::fromLatin1(v.id), QString::fromLatin1(v.hosp), QString::fromLatin1(v.at),
                  v.account ? QVariant(QString::fromUtf8(v.account)) : QVariant(),
                  v.status ? QVariant(QString::fromLatin1(v.status)) : QVariant()});
    // V01B has one cancelled request ('C'), V03B's status is NULL, which the reference's COALESCE
    // treats as not cancelled, and V04B has two.
    db->exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, CaseType, PackageID, TransDate, Status) "
             "VALUES ('H1', 'V01B', '24-001', 'A1', 'P', 'PK1', '2024-03-01 09:00:00', ''),"
             "('H1', 'V01B', '24-009', 'A1', 'A', 'PK9', '2024-03-01 09:10:00', 'C'),"
             "('H1', 'V03B', '24-003', 'A1', 'X', 'PK1', '2024-03-05 10:00:00', NULL),"
             "('H3', 'V04B', '24-004', 'B2', 'A', 'PK1', '2024-03-10 11:00:00', ''),"
             "('H3', 'V04B', '24-005', 'B2', 'U', 'PK2', '2024-03-10 12:00:00', ''),"
             "('H10', 'V12B', '24-012', 'Ñ1', 'O', 'PK1', '2024-03-31 23:59:30', '')");
    // R3 is cancelled, R5's NULL PackageID makes it an other charge, and R6 belongs to V10B,
    // outside March.
    db->exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RefNum, Amount, PackageID, TransDate, Status) VALUES "
             "('H1', 'V01B', 'R1', 100, 'PK1', '2024-03-01 09:00:00', ''),"
             "('H1', 'V01B', 'R2', 50, '', '2024-03-01 09:30:00', ''),"
             "('H1', 'V01B', 'R3', 999, 'PK9', '2024-03-01 09:10:00', 'C'),"
             "('H3', 'V04B', 'R4', 200, 'PK1', '2024-03-10 11:00:00', ''),"
             "('H1', 'V13B', 'R5', 30, NULL, '2024-03-20 10:30:00', ''),"
             "('H9', 'V10B', 'R6', 70, 'PK1', '2024-02-29 23:59:59', '')");
}

void TestCensusRows::sameRowsAsBefore_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("begin");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("foldAccount");
    QTest::addColumn<int>("planted");   // the rows the fixture holds for the period
    // A period, and the rows of each report in it.
    const std::tuple<const char*, const char*, int, int> periods[] = {
        {"03/01/2024", "03/31/2024", 4, 9}, {"03/12/2024", "03/12/2024", 1, 2}, {"01/01/2000", "12/31/2099", 4, 11},
        {"04/01/2024", "03/01/2024", 0, 0}};
    // Each period gives two data rows, one per report, with the company and visit row counts the
    // reference finds; the widest period adds V10B and V11B to March's nine visits, and the last
    // one ends before it begins, so it must give none.
    for (const auto& [begin, end, companies, visits] : periods) {
        QTest::addRow("per company, %s to %s", begin, end)
            << "ReportCensusPerCompany" << kCensusReference << begin << end << true << companies;
        QTest::addRow("per company with its visits, %s to %s", begin, end)
            << "ReportCensusPerCompanyALL" << kCensusVisitsReference << begin << end << false << visits;
    }
}

void TestCensusRows::sameRowsAsBefore()
{
    QFETCH(QString, report);
    QFETCH(QString, reference);
    QFETCH(QString, begin);
    QFETCH(QString, end);
    QFETCH(bool, foldAccount);
    QFETCH(int, planted);
    // Parameters are set by position: hospital, address, and the first and last day as MM/dd/yyyy
    // text.
    const auto r = Report::open(templatePath(report));
    r->pointAt(QStringLiteral("Bravik"));
    const QStringList values{"HOSPITAL", "ADDRESS", begin, end};
    for (int i = 0; i < values.size(); ++i)
        r->setParameterValue(i, values[i]);
    TapConnection tap(db->conn());
    QStringList queries;
    {
        // The log lives only for the run, so the reference query below is not among the queries
        // judged.
        const StatementLog log(db->conn().handle());
        r->run(tap);
        queries = log.queries();
    }
    Recordset census;
    // The rows of the last statement naming tbOutpatient are taken as the census; when none ran,
    // census stays empty.
    for (const auto& [sql, params, rows] : tap.statements)
        if (sql.contains(QLatin1String("tbOutpatient")))
            census = rows;
    const QDate first = QDate::fromString(begin, QStringLiteral("MM/dd/yyyy"));
    const QDate last = QDate::fromString(end, QStringLiteral("MM/dd/yyyy"));
    // The end bound is the day after the last day: 03/31/2024 gives 04/01/2024, which keeps V12B
    // at 23:59 on March 31 and drops V11B at midnight of April 1.
    const Recordset expected = db->exec(reference, {first, last.addDays(1)});
    // The earlier query finds what the fixture holds for the period: a
    // fixture that plants nothing cannot pass with both sides empty.
    QCOMPARE(int(expected.recordCount()), planted);
    QCOMPARE(census.columns(), expected.columns());
    // Only the per-company report folds the account, since its one line for 'A1' and 'A1 ', or
    // 'Ñ1' and 'ñ1', may show either spelling.
    if (foldAccount)
        QCOMPARE(withFoldedAccount(rowTexts(census)), withFoldedAccount(rowTexts(expected)));
    else
        QCOMPARE(rowTexts(census), rowTexts(expected));

    // No query reads a growing table whole; the visits are read by their
    // admission date, whatever their company.
    PlanJudge judge(db->conn());
    bool byDate = false;
    for (const QString& sql : queries) {
        const QString offence = judge.offence(sql);
        QVERIFY2(offence.isEmpty(), qPrintable(offence));
        for (const QString& line : judge.plan(sql))
            if (line.trimmed().contains(QRegularExpression(QStringLiteral("^(SCAN|SEARCH) v\\b")))) {
                QVERIFY2(line.contains(QLatin1String("(AdmDate>? AND AdmDate<?)")), qPrintable(line));
                byDate = true;
            }
    }
    // At least one such line must appear, so queries that never read the visits cannot pass with
    // nothing checked.
    QVERIFY(byDate);
}

QTEST_MAIN(TestCensusRows)
#include "test_census_rows.moc"
