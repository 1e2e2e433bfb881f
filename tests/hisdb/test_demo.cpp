/*
 * Checks the demo content that hisdb writes into a new embedded database, mostly through queries
 * that name tables as Database..table. A shared connection in a temporary directory is prepared
 * once in initTestCase, and most slots then read from it. Passwords are matched in enciphered form
 * with the same encipher function the writer was given, so the test never deciphers anything. Two
 * slots build their own throwaway databases: one scans every date column against a chosen creation
 * moment, and one forces a failure half-way. Qt runs the slots in declaration order, so numbers
 * drawn and the second demo run change the shared database for the slots that follow.
 */
#include "hisdb/DemoTime.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/user/PasswordCipher.h"
#include <QTemporaryDir>
#include <algorithm>
#include <QtTest>

// The demo data of a new embedded database: a person can log in with the
// demo logins, sees the whole menu catalogue and finds masters, catalogues,
// visits, requests and charges that hang together.
class TestDemo : public QObject {
    Q_OBJECT
    static constexpr const char* kKey = "ZXCVBNMASDFGH";
    // kKey and kStartByte go unchanged into cipherText in mode "E"; every password check below
    // relies on the writer having been given exactly this cipher.
    static constexpr int kStartByte = 201;

    // Owns the directory that holds the shared database file; both live as long as the test
    // object.
    QTemporaryDir dir;
    // The shared connection, opened in initTestCase and read by every slot except the two that
    // build their own database.
    std::unique_ptr<SqliteConnection> c;

    // Static so that &TestDemo::encipher can be passed to the demo writer as a plain function;
    // equal input always gives equal text, so a query can match a password by its enciphered form.
    static QString encipher(const QString& plain) { return cipherText("E", QString::fromLatin1(kKey), plain, kStartByte); }

    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        const Recordset rs = c->execute(sql, params);
        // A query with no rows gives an empty string, which count turns into 0.
        return rs.isEmpty() ? QString() : rs.text(0);
    }
    // toInt gives 0 for text that is not a number, so an empty result or a NULL from MAX reads as
    // zero.
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

private slots:
    void initTestCase()
    {
        // The file lives inside dir and goes away with the temporary directory.
        c = std::make_unique<SqliteConnection>(dir.filePath("db"));
        // Writes the schema and the demo content before any slot runs; every slot that reads c
        // depends on this step.
        hisdb::prepare(*c, true, &TestDemo::encipher);
    }
    // Closes the connection after the last slot has run.
    void cleanupTestCase() { c.reset(); }

    void siteRow()
    {
        // GetDate() is selected alongside so that the check also shows the function resolves;
        // CurDate must come back non-blank like the site columns.
        const Recordset rs = c->execute("Select *, GetDate() as CurDate From Patient_Data..tbHospitalInfo");
        QCOMPARE(rs.recordCount(), 1);
        // The column name becomes the failure message, so a blank column is named in the output.
        for (const char* column : {"Company", "Address1", "CurDate", "MTSServerName", "ClientName"})
            QVERIFY2(!rs.text(column).trimmed().isEmpty(), column);
        QCOMPARE(rs.text("Company"), QStringLiteral("VELMORA GENERAL HOSPITAL"));
        QCOMPARE(rs.text("ClientName"), QStringLiteral("VELMORA"));
    }

    void wholeMenuCatalogueIsShown()
    {
        Recordset rs = c->execute("Select * from Bravik..tbMenu");
        QCOMPARE(rs.recordCount(), 32);
        QSet<int> ids;
        for (; !rs.eof(); rs.moveNext()) {
            ids << rs.text("MenuID").toInt();
            // Status comes back as the text "True", not as 1.
            QCOMPARE(rs.text("Status"), QStringLiteral("True"));
            QVERIFY(!rs.text("Description").isEmpty());
            QVERIFY(!rs.text("Description").contains('&'));
        }
        // Thirty-two distinct ids with minimum 1 and maximum 32 can only be 1 through 32 with no
        // gap.
        QCOMPARE(ids.size(), 32);
        QCOMPARE(*std::min_element(ids.begin(), ids.end()), 1);
        QCOMPARE(*std::max_element(ids.begin(), ids.end()), 32);
        // MenuID is compared as the quoted text '4'.
        QCOMPARE(scalar("SELECT Description FROM Bravik..tbMenu WHERE MenuID = '4'"), QStringLiteral("Post Package"));
        QCOMPARE(scalar("SELECT Description FROM Bravik..tbMenu WHERE MenuID = '21'"),
                 QStringLiteral("QTRNV Annual P.E. Result Inquiry/Update"));
    }

    // The supervisor password dialog's own query finds the supervisor.
    void supervisorFoundWithEncipheredPassword_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("rows");
        // Only the lowercase right password matches: the stored value is encipher("admin") and the
        // query compares enciphered text exactly, so "admin1" and "ADMIN" find nothing, and CLERK1
        // fails on department 53 and rights A/S even with its own password.
        QTest::newRow("right password") << "ADMIN" << "admin" << 1;
        QTest::newRow("wrong password") << "ADMIN" << "admin1" << 0;
        QTest::newRow("password in capitals") << "ADMIN" << "ADMIN" << 0;
        QTest::newRow("a clerk is no supervisor") << "CLERK1" << "clerk1" << 0;
    }
    void supervisorFoundWithEncipheredPassword()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(int, rows);
        const Recordset rs = c->execute(
            "SELECT EmployeeId, Password FROM Password..tbpasswordmain WHERE departmentid = '53' AND Right_Code1 = 'A' "
            "AND Right_Code2 = 'S' AND EmployeeId = ? AND Password = ?",
            {code, encipher(password)});
        QCOMPARE(rs.recordCount(), rows);
    }

    void demoLogins_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("rights");   // Right_Code1 + Right_Code2
        QTest::addColumn<int>("menusAllowed");
        QTest::newRow("supervisor") << "ADMIN" << "admin" << "53" << "AS" << 32;
        // Rights are both codes trimmed and joined, so CLERK1 has a "B" between them and the empty
        // string means both codes are blank.
        QTest::newRow("clerk with right B") << "CLERK1" << "clerk1" << "00" << "B" << 16;
        QTest::newRow("clerk without rights") << "CLERK2" << "clerk2" << "8" << "" << 10;
        QTest::newRow("nurse without menu rows") << "NURSE1" << "nurse1" << "00" << "" << 0;
    }
    void demoLogins()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, department);
        QFETCH(QString, rights);
        QFETCH(int, menusAllowed);
        const Recordset rs = c->execute("SELECT * FROM Password..tbpasswordmain WHERE EmployeeID = ?", {code});
        QCOMPARE(rs.recordCount(), 1);
        // The stored password equals encipher(password) and differs from the plain text, so it is
        // not kept readable.
        QCOMPARE(rs.text("Password"), encipher(password));
        QVERIFY(rs.text("Password") != password);
        QCOMPARE(rs.text("DepartmentID"), department);
        QCOMPARE(rs.text("Right_Code1").trimmed() + rs.text("Right_Code2").trimmed(), rights);
        // fn_GetEmployeeName must return a name for each demo login.
        QVERIFY(!scalar("SELECT Patient_Data.dbo.fn_GetEmployeeName(?)", {code}).isEmpty());
        // menusAllowed counts only rows with Status = 1; NURSE1 has no setting rows at all.
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbUserSettings WHERE EmployeeID = ? AND Status = 1", {code}), menusAllowed);
        const int rows = count("SELECT COUNT(*) FROM Bravik..tbUserSettings WHERE EmployeeID = ?", {code});
        // A login has either no setting rows or one per menu, 32 in all.
        QVERIFY(rows == 0 || rows == 32);
    }

    void clientCompaniesOfTheMenus()
    {
        // For each of these five codes, CompanyID and Accountnum hold the same value and the
        // company is active.
        for (const char* code : {"C2", "M9", "LISO", "P19", "OTHE"})
            QCOMPARE(count("SELECT COUNT(*) FROM Build_file..tbCoCompany WHERE CompanyID = ? AND Accountnum = ? AND Status = 'A'",
                           {code, code}),
                     1);
        QCOMPARE(scalar("SELECT Company FROM Build_file..tbCoCompany WHERE CompanyID = 'OTHE'"), QStringLiteral("OTHER COUNTRIES"));
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoCompany WHERE Class = 'S' AND Status = 'A'") >= 1);
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoDoctor WHERE Status = 'A'") >= 3);
        // Each of these service ids appears exactly once.
        for (const char* service : {"9", "13", "14", "16"})
            QCOMPARE(count("SELECT COUNT(*) FROM Build_file..tbCoService WHERE ServiceID = ?", {service}), 1);
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoAddress") >= 5);
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoNationality") >= 5);
    }

    // Every revenue centre of the charge-line editor has priced items, and one more centre besides.
    void examinationItemsPerCentre_data()
    {
        QTest::addColumn<QString>("centre");
        QTest::addColumn<QString>("catalogue");   // STATION table of the section, if it has one
        // The second column names a STATION table; PT, PA and MD have none and return early after
        // the item checks.
        QTest::newRow("CT") << "CT" << "CTExams";
        QTest::newRow("LB") << "LB" << "LaboratoryExams";
        QTest::newRow("US") << "US" << "UltraExams";
        QTest::newRow("XR") << "XR" << "XrayExams";
        QTest::newRow("HS") << "HS" << "HSExams";
        QTest::newRow("AU") << "AU" << "AudioExams";
        QTest::newRow("NU") << "NU" << "NuclearExams";
        QTest::newRow("PT") << "PT" << "";
        QTest::newRow("PA") << "PA" << "";
        QTest::newRow("MD") << "MD" << "";
    }
    void examinationItemsPerCentre()
    {
        QFETCH(QString, centre);
        QFETCH(QString, catalogue);
        QCOMPARE(count("SELECT COUNT(*) FROM Build_file..tbCoRevenueCenter WHERE RevenueID = ?", {centre}), 1);
        // At least two active items with a positive RateF in this centre.
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoExamItem WHERE RevenueID = ? AND Status = 'A' AND RateF > 0",
                      {centre}) >= 2);
        if (catalogue.isEmpty())
            return;
        // the catalogue lists the section's active items, under the same codes
        const int listed = count(QStringLiteral("SELECT COUNT(*) FROM STATION..%1").arg(catalogue));
        QVERIFY(listed >= 2);
        // The join count must equal the number of catalogue rows, so every row matches an active
        // item of this centre by both code and description; 5 rows listed with only 4 matching
        // gives 4 ≠ 5 and fails.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STATION..%1 s INNER JOIN Build_file..tbCoExamItem i "
                                      "ON i.ItemID = s.Code AND i.Description = s.Description "
                                      "WHERE i.RevenueID = ? AND i.Status = 'A'").arg(catalogue),
                       {centre}),
                 listed);
        // Catalogue codes are at most four characters long.
        QVERIFY(count(QStringLiteral("SELECT MAX(LENGTH(Code)) FROM STATION..%1").arg(catalogue)) <= 4);
    }

    void otherCentresExist()
    {
        // These ten codes are exactly the centres of examinationItemsPerCentre_data; at least one
        // more centre must exist.
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoRevenueCenter WHERE RevenueID NOT IN "
                      "('CT','LB','US','XR','HS','PT','NU','PA','AU','MD')") >= 1);
    }

    void packagesHaveTheirLines()
    {
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoPackage WHERE Status = 'A' AND Sex = 'F'") >= 1);
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoPackage WHERE Status = 'A' AND Sex = 'M'") >= 1);
        // every active package but the custom one has lines, and every line is a known item
        QCOMPARE(count("SELECT COUNT(*) FROM Build_file..tbCoPackage p WHERE Status = 'A' AND PackageID <> '67' AND NOT EXISTS "
                       "(SELECT 1 FROM Build_file..tbCoPackageDetail d WHERE d.PackageID = p.PackageID)"),
                 0);
        // Each detail line must match an item by both RevenueID and ItemID.
        QCOMPARE(count("SELECT COUNT(*) FROM Build_file..tbCoPackageDetail d WHERE NOT EXISTS (SELECT 1 FROM "
                       "Build_file..tbCoExamItem i WHERE i.RevenueID = d.RevenueID AND i.ItemID = d.ItemID)"),
                 0);
        QCOMPARE(count("SELECT COUNT(*) FROM Build_file..tbCoPackage WHERE PackageID = '67'"), 1);
    }

    void patientsHaveKnownLastNames()
    {
        const QString someone = scalar("SELECT LastName FROM Patient_Data..tbMaster ORDER BY HospNum LIMIT 1");
        QVERIFY(!someone.isEmpty());
        // A lowercased stored name still finds its row, so the procedure matches this name
        // whatever its case.
        QCOMPARE(c->call("Patient_Data..sp_Adm_ValidateLastName", {someone.toLower()}).recordCount(), 1);
        QCOMPARE(c->call("Patient_Data..sp_Adm_ValidateLastName", {"SANTOS"}).recordCount(), 1);
        // A name absent from the demo data yields no row.
        QCOMPARE(c->call("Patient_Data..sp_Adm_ValidateLastName", {"XQZWV"}).recordCount(), 0);
    }

    // Visits, requests and charges refer to each other as the windows expect.
    void visitsRequestsAndChargesHangTogether()
    {
        QVERIFY(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient") >= 30);
        QCOMPARE(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient v WHERE NOT EXISTS "
                       "(SELECT 1 FROM Patient_Data..tbMaster m WHERE m.HospNum = v.HospNum)"),
                 0);
        // Every visit number ends in B.
        QCOMPARE(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE IDNum NOT LIKE '%B'"), 0);
        // walk-ins (no company) and company visits both occur; some visits are revoked, and
        // no revoked visit carries an active package request
        QVERIFY(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE AccountNum = ''") >= 3);
        QVERIFY(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE OPDStatus = 'R'") >= 1);
        // IFNULL treats a NULL request status as empty, that is, active.
        QCOMPARE(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient v INNER JOIN Bravik..tbBravikRequest r "
                       "ON r.IDNum = v.IDNum WHERE v.OPDStatus = 'R' AND IFNULL(r.Status, '') = ''"),
                 0);
        // each request belongs to a visit and carries its package lines under its own numbers
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbBravikRequest r WHERE NOT EXISTS "
                       "(SELECT 1 FROM Patient_Data..tbOutpatient v WHERE v.IDNum = r.IDNum AND v.HospNum = r.HospNum)"),
                 0);
        // For each request, the number of charges sharing its RefNum, RequestNum and IDNum must
        // equal the lines of its package; a six-line package needs six charges.
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbBravikRequest r WHERE (SELECT COUNT(*) FROM Bravik..tbBravikCharges c "
                       "WHERE c.RefNum = r.RefNum AND c.RequestNum = r.RequestNum AND c.IDNum = r.IDNum) <> "
                       "(SELECT COUNT(*) FROM Build_file..tbCoPackageDetail d WHERE d.PackageID = r.PackageID)"),
                 0);
        QVERIFY(count("SELECT COUNT(*) FROM Bravik..tbBravikRequest WHERE Status = 'C'") >= 1);
        // Every charge under the RefNum of a cancelled request is cancelled too.
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbBravikCharges c INNER JOIN Bravik..tbBravikRequest r "
                       "ON r.RefNum = c.RefNum WHERE r.Status = 'C' AND c.Status <> 'C'"),
                 0);
        // one unpaid bill
        QCOMPARE(count("SELECT COUNT(*) FROM billing..tbOPDBill WHERE Paid = 0"), 1);
        // several weeks of days
        QVERIFY(count("SELECT COUNT(DISTINCT substr(AdmDate, 1, 10)) FROM Patient_Data..tbOutpatient") >= 10);
    }

    // Numbers drawn after the demo never repeat one the demo used.
    void countersGoOnAfterTheDemo()
    {
        // Each call draws a new number and stores it, so these numbers count as used for every
        // later slot.
        const QString ref = c->call("Patient_Data..sp_Velmora_GetNewRefNum").text("RefNum");
        const QString req = c->call("Patient_Data..sp_Velmora_GetNewRequestNum").text("RequestNum");
        // The >= comparisons below compare text, which orders like numbers only at equal width;
        // the length checks pin the drawn numbers to ten characters.
        QCOMPARE(ref.size(), 10);
        QCOMPARE(req.size(), 10);
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE RefNum >= ?", {ref}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE RequestNum >= ?", {req}), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbBravikRequest WHERE RefNum >= ?", {ref}), 0);
        const qlonglong hosp = scalar("SELECT LastNumber FROM Patient_Data..tbNumbering WHERE Counter = 'HospNum'").toLongLong();
        const qlonglong opd = scalar("SELECT LastNumber FROM Patient_Data..tbNumbering WHERE Counter = 'OPDNum'").toLongLong();
        // LastNumber stands exactly on the highest patient number in use.
        QCOMPARE(hosp, scalar("SELECT MAX(CAST(HospNum AS INTEGER)) FROM Patient_Data..tbMaster").toLongLong());
        // The first ten characters of IDNum hold the visit number before its B suffix.
        QCOMPARE(opd, scalar("SELECT MAX(CAST(substr(IDNum, 1, 10) AS INTEGER)) FROM Patient_Data..tbOutpatient").toLongLong());
    }

    // Each of Dastrel, Kelvadon and Lisoma has stored results that read back
    // whole through the stored-result view, and a request still waiting for one.
    void clientExamResults_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("form");
        // The third column is the form code passed to the view and history procedures together
        // with an id.
        QTest::newRow("Dastrel") << "C2" << "tbPEDastrel" << "1";
        QTest::newRow("Kelvadon") << "M9" << "tbPEKelvadon" << "2";
        QTest::newRow("Lisoma") << "LISO" << "tbPELisoma" << "3";
    }
    void clientExamResults()
    {
        QFETCH(QString, account);
        QFETCH(QString, table);
        QFETCH(QString, form);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM Bravik..%1").arg(table)) >= 2);
        // Pending means an active request of the account (NULL status counts as active) with no
        // row in this client's result table.
        const QString pending = QStringLiteral(
            "SELECT COUNT(*) FROM Bravik..tbBravikRequest r WHERE r.AccountNum = ? AND COALESCE(r.Status, '') <> 'C' "
            "AND NOT EXISTS (SELECT 1 FROM Bravik..%1 t WHERE t.IDNum = r.IDNum)").arg(table);
        QVERIFY(count(pending, {account}) >= 1);
        // The earliest stored result by Transdate is the one read back.
        const QString id = scalar(QStringLiteral("SELECT IDNum FROM Bravik..%1 ORDER BY Transdate LIMIT 1").arg(table));
        const Recordset rs = c->call(QStringLiteral("Bravik..spBrv_ViewResult"), {form, id});
        QCOMPARE(rs.recordCount(), 1);
        QVERIFY(!rs.text(QStringLiteral("LastName")).isEmpty());
        QCOMPARE(rs.text(QStringLiteral("ExaminerName")), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
        QVERIFY(rs.value(QStringLiteral("Transdate")).toDate().isValid());
        // Only form 3 is checked for a stored medical history, found by the HospNum the view
        // returned.
        if (form == QLatin1String("3")) {
            const Recordset h = c->call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"),
                                        {form, rs.text(QStringLiteral("HospNum"))});
            QCOMPARE(h.recordCount(), 1);
        }
    }

    // Stored work-abroad results read back through their views and lists.
    void abroadResultsAreStored()
    {
        const Recordset tw = c->execute("SELECT IDNum, HospNum FROM Bravik..tbBravikTaiwanResult");
        QCOMPARE(tw.recordCount(), 1);
        // text(0) is IDNum and text(1) is HospNum, in the order of the SELECT.
        const Recordset view = c->call("Bravik..spBrv_ViewResult", {"5", tw.text(0)});
        QCOMPARE(view.text("Skin"), QStringLiteral("A"));
        QVERIFY(!view.text("ExaminerName").isEmpty());
        // Form 8 takes HospNum as the fourth of six arguments, the rest empty.
        QCOMPARE(c->call("Bravik..spBrv_SearchResult", {"8", "", "", tw.text(1), "", ""}).recordCount(), 1);
        QCOMPARE(c->call("Bravik..spBrv_SearchMedicalHistory", {"5", tw.text(1)}).recordCount(), 1);
        const Recordset oc = c->execute("SELECT IDNum, HospNum FROM Bravik..tbBravikOtherCountryResult");
        QCOMPARE(oc.recordCount(), 1);
        QCOMPARE(c->call("Bravik..spBrv_ViewResult", {"6", oc.text(0)}).text("Recommendations"),
                 QStringLiteral("FIT TO WORK ABROAD"));
        QCOMPARE(c->call("Bravik..spBrv_SearchMedicalHistory", {"6", oc.text(1)}).recordCount(), 1);
    }

    // A demo time of today is kept on today and never ahead of the latest
    // allowed, whatever the hour the database is made at (just after
    // midnight the latest allowed may lie in yesterday).
    // The demo's clock writes a planned time as it is when it lies before
    // the moment the demo is made (up to shortly before it), and presses
    // later ones into the while before that moment: each planned time, in
    // its order, no later than the moment, and on today when planned today.
    void demoClockKeepsOrderAndDay_data()
    {
        QTest::addColumn<QDateTime>("madeAt");
        const QDate d(2026, 12, 16);
        // The early rows put madeAt minus ten minutes on the day before.
        for (const QTime& t : {QTime(0, 0, 30), QTime(0, 10), QTime(3, 28), QTime(8, 5), QTime(15, 0), QTime(23, 59)})
            QTest::newRow(qPrintable(t.toString(QStringLiteral("HH:mm:ss")))) << QDateTime(d, t);
    }
    void demoClockKeepsOrderAndDay()
    {
        QFETCH(QDateTime, madeAt);
        // The clock is built from a fixed madeAt rather than the current time, so each row gives
        // the same result on every run.
        const hisdb::DemoClock clock(madeAt);
        const QDate d = madeAt.date();
        // In order: days before, today from midnight through the demo's
        // hours (a visit, its posting, extra charges, a cancellation), a
        // spill past midnight.
        const QList<QDateTime> planned{
            {d.addDays(-3), QTime(8, 0)}, {d.addDays(-1), QTime(23, 50)}, {d, QTime(0, 0)},  {d, QTime(0, 0, 20)},
            {d, QTime(0, 5)},             {d, QTime(7, 35)},              {d, QTime(8, 0)},  {d, QTime(8, 15)},
            {d, QTime(8, 55)},            {d, QTime(9, 15)},              {d, QTime(17, 0)}, {d, QTime(17, 20)},
            {d, QTime(23, 59, 59)},       {d.addDays(1), QTime(0, 30)}};
        QDateTime before;
        for (const QDateTime& t : planned) {
            // Trace for 08:05: 07:35 lies more than 600 seconds before and must come back
            // unchanged; 08:00 is within the ten minutes and may move; 08:15 through the next
            // day's 00:30 must land at or before 08:05, after the moved 08:00, in order.
            const QDateTime at = clock.at(t);
            // Milliseconds are shown because at 00:00:30 the eleven planned times of today and the
            // next day's one must all fit, strictly in order, between midnight and half a minute
            // past.
            const QString shown = t.toString(Qt::ISODateWithMs) + QStringLiteral(" -> ") + at.toString(Qt::ISODateWithMs);
            QVERIFY2(at <= madeAt, qPrintable(shown));
            QVERIFY2(!before.isValid() || before < at, qPrintable(shown));
            QVERIFY2(t.date() >= d || at == t, qPrintable(shown));   // a past day's time stays
            // A time planned today stays today, even when madeAt is 30 seconds past midnight.
            QVERIFY2(t.date() != d || at.date() == d, qPrintable(shown));
            QVERIFY2(t > madeAt.addSecs(-600) || at == t, qPrintable(shown));   // well before the moment: as planned
            before = at;
        }
        // now() returns the moment the clock was built with.
        QCOMPARE(clock.now(), madeAt);
    }

    // A demo made at any hour, just after midnight too, holds nothing after
    // the moment it was made: no date and time column of any table of any
    // of its databases holds a later one. Such columns are found through the
    // schema: a date or time type, or a name that says date or time (some
    // keep the date as text). Its
    // visits of today are there, a posting comes after its admission and
    // extra charges after the posting.
    void nothingTheDemoWritesLiesAhead_data()
    {
        QTest::addColumn<QDateTime>("madeAt");
        const QDate d(2026, 12, 16);
        for (const QTime& t : {QTime(0, 0, 30), QTime(0, 10), QTime(3, 28), QTime(8, 5), QTime(23, 59)})
            QTest::newRow(qPrintable(t.toString(QStringLiteral("HH:mm:ss")))) << QDateTime(d, t);
    }
    void nothingTheDemoWritesLiesAhead()
    {
        QFETCH(QDateTime, madeAt);
        // A separate database lets each row use its own madeAt without touching the shared one;
        // ensureSchema runs first and createDemoData then writes the demo into it.
        QTemporaryDir other;
        SqliteConnection demo(other.filePath("db"));
        hisdb::ensureSchema(demo);
        hisdb::createDemoData(demo, &TestDemo::encipher, madeAt);

        QStringList ahead, unread;
        int columns = 0, values = 0;
        for (const QString& db : SqliteConnection::databaseNames()) {
            const Recordset tables = demo.execute(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(db));
            for (int t = 0; t < tables.recordCount(); ++t) {
                const QString table = tables.cell(t, 0).toString();
                // GLOB is case-sensitive, so type and name are uppercased first; matching on the
                // name too catches columns that keep a date as text.
                const Recordset info = demo.execute(QStringLiteral("SELECT name FROM %1.pragma_table_info(?)"
                                                                   " WHERE upper(type || ' ' || name) GLOB '*DATE*'"
                                                                   " OR upper(type || ' ' || name) GLOB '*TIME*'")
                                                        .arg(db),
                                                    {table});
                for (int i = 0; i < info.recordCount(); ++i) {
                    ++columns;
                    const QString column = info.cell(i, 0).toString();
                    // Identifiers are double-quoted; <> '' also drops NULLs, since a comparison
                    // with NULL is never true.
                    const Recordset rs = demo.execute(
                        QStringLiteral("SELECT \"%1\" FROM %2.\"%3\" WHERE \"%1\" <> ''").arg(column, db, table));
                    for (int r = 0; r < rs.recordCount(); ++r) {
                        const QVariant v = rs.cell(r, 0);
                        // The native conversion is tried first, then each text format in turn
                        // until one parses.
                        QDateTime when = v.toDateTime();
                        for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "MM/dd/yyyy HH:mm:ss",
                                                   "MM/dd/yyyy hh:mm:ss AP", "yyyy-MM-dd", "MM/dd/yyyy"})
                            if (!when.isValid())
                                when = QDateTime::fromString(v.toString(), QString::fromLatin1(format));
                        const QString where = QStringLiteral("%1.%2.%3 = %4").arg(db, table, column, v.toString());
                        // A value no format can read is reported rather than skipped, so a new
                        // date format fails the test instead of passing unseen.
                        if (!when.isValid())
                            unread << where;
                        else if (when > madeAt)
                            ahead << where;
                        ++values;
                    }
                }
            }
        }
        // These floors make sure the walk actually found columns and values, so an empty scan
        // cannot pass.
        QVERIFY2(columns >= 20 && values > 1000, qPrintable(QStringLiteral("%1 columns, %2 values").arg(columns).arg(values)));
        // At most ten offending values are printed.
        QVERIFY2(unread.isEmpty(), qPrintable(unread.mid(0, 10).join(QLatin1Char('\n'))));
        QVERIFY2(ahead.isEmpty(), qPrintable(QStringLiteral("%1 after %2:\n").arg(ahead.size()).arg(madeAt.toString(Qt::ISODate))
                                              + ahead.mid(0, 10).join(QLatin1Char('\n'))));

        const auto number = [&](const char* sql, const QVariantList& params = {}) {
            // First column of the first row, as an integer.
            return demo.execute(QString::fromLatin1(sql), params).value(0).toInt();
        };
        // Today's: three visits of the clinic's day, four registrations
        // awaiting their package, and those of the front desk.
        const QDateTime today(madeAt.date(), QTime(0, 0));
        // Visits from midnight up to the next midnight of madeAt's day; at least seven.
        QVERIFY(number("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE AdmDate >= ? AND AdmDate < ?",
                       {today, today.addDays(1)}) >= 7);
        // Each request's TransDate lies strictly after its visit's AdmDate.
        QCOMPARE(number("SELECT COUNT(*) FROM Bravik..tbBravikRequest r JOIN Patient_Data..tbOutpatient v ON v.IDNum = r.IDNum"
                        " WHERE r.TransDate <= v.AdmDate"),
                 0);
        // Charges whose RefNum differs from their request's are the extra charges; some must
        // exist.
        QVERIFY(number("SELECT COUNT(*) FROM Bravik..tbBravikCharges x JOIN Bravik..tbBravikRequest r ON r.IDNum = x.IDNum"
                       " WHERE x.RefNum <> r.RefNum") > 0);
        QCOMPARE(number("SELECT COUNT(*) FROM Bravik..tbBravikCharges x JOIN Bravik..tbBravikRequest r ON r.IDNum = x.IDNum"
                        " WHERE x.RefNum <> r.RefNum AND x.TransDate <= r.TransDate"),
                 0);
        // A CancelDate, where set, lies strictly after TransDate; rows with a NULL CancelDate are
        // not counted.
        QCOMPARE(number("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE CancelDate <= TransDate"), 0);
    }

    void noVisitLiesInTheFuture()
    {
        // Checks the shared database against the real current time of the run.
        QCOMPARE(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE AdmDate > ?", {QDateTime::currentDateTime()}), 0);
    }

    void demoDataIsWrittenOnce()
    {
        // A second run on the already filled shared database must leave the counts unchanged, so
        // no rows are duplicated.
        hisdb::createDemoData(*c, &TestDemo::encipher);
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbMenu"), 32);
        QCOMPARE(count("SELECT COUNT(*) FROM Patient_Data..tbHospitalInfo"), 1);
    }

    // A failure half-way leaves a new database empty, not half filled.
    void failedDemoLeavesNothing()
    {
        QTemporaryDir other;
        SqliteConnection fresh(other.filePath("db"));
        // Schema only, with no demo data.
        hisdb::ensureSchema(fresh);
        int calls = 0;
        auto failing = [&calls](const QString& plain) -> QString {
            // The second call throws, after the writer has already enciphered one password.
            if (++calls == 2)
                throw std::invalid_argument("no cipher key");
            return encipher(plain);
        };
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, hisdb::createDemoData(fresh, failing));
        // The exception must not leave a transaction open on the connection.
        QVERIFY(!fresh.inTransaction());
        // Every listed table is empty, so the writes made before the throw were undone.
        for (const char* table : {"Patient_Data..tbHospitalInfo", "Bravik..tbMenu", "Password..tbPasswordMaster",
                                  "Password..tbpasswordmain", "Bravik..tbUserSettings"})
            QCOMPARE(fresh.execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).text(0), QStringLiteral("0"));
    }

    // Stored Pyrond results and histories to find and reopen, and pending
    // Pyrond requests left for entry.
    void pyrondResultsAndPendingRequests()
    {
        const int results = count("SELECT COUNT(*) FROM Bravik..tbPEPyrond WHERE CompanyCode = 'P19'");
        QVERIFY(results > 0);
        // One history row for each patient with a stored result.
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbMedHistPyrond"),
                 count("SELECT COUNT(DISTINCT HospNum) FROM Bravik..tbPEPyrond"));
        // At least two P19 requests have no result yet.
        QVERIFY(count("SELECT COUNT(*) FROM Bravik..tbBravikRequest r WHERE r.AccountNum = 'P19' AND "
                      "NOT EXISTS (SELECT 1 FROM Bravik..tbPEPyrond p WHERE p.IDNum = r.IDNum)") >= 2);
        // Every stored result has a Transdate and a non-empty examiner code.
        QCOMPARE(count("SELECT COUNT(*) FROM Bravik..tbPEPyrond WHERE Transdate IS NULL OR ExaminerCode = ''"), 0);
    }
};

// Builds a main that runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestDemo)
#include "test_demo.moc"
