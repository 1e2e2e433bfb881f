// The demo database gives every mode of the patient search something to
// show: patients by name in each mode, today's visits, revoked visits left
// out, registrations awaiting their package, charged ones, walk-ins, and
// companies with pending requests.
#include "core/Globals.h"
#include "hisdb/HisDb.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"
#include <QtTest>

// The demo data is built once for the whole class in initTestCase, not per test, so every check
// reads the same data. Each count is only a lower bound, which lets the demo data grow without
// breaking the tests.
class TestDemoSearch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDb>();
        // The second argument given to createDemoData is a function that hands its text back
        // unchanged.
        hisdb::createDemoData(m_db->conn(), [](const QString& plain) { return plain; });
    }
    void cleanupTestCase() { m_db.reset(); }

    void aFewHundredPatientsWithVisits()
    {
        QVERIFY(count("SELECT COUNT(*) FROM Patient_Data..tbMaster") >= 300);
        // SQLite's date('now', 'localtime') keeps only the visits dated today by the local clock.
        QVERIFY(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE date(AdmDate) = date('now', 'localtime')") >= 10);
        // Rows with OPDStatus 'R' are the revoked visits, which the searches must leave out.
        QVERIFY(count("SELECT COUNT(*) FROM Patient_Data..tbOutpatient WHERE OPDStatus = 'R'") >= 5);
        QVERIFY(count("SELECT COUNT(*) FROM Build_file..tbCoCompany WHERE Status = 'A'") >= 12);
    }

    void everyModeFindsPatients()
    {
        // This picks the last name with the most open requests, where the Status is null or empty.
        // The query returns nothing when no such request exists, and the next check catches that.
        const QString name = m_db->scalar(QStringLiteral(
            "SELECT m.LastName FROM Patient_Data..tbMaster m JOIN Bravik..tbBravikRequest r ON r.HospNum = m.HospNum "
            "WHERE IFNULL(r.Status, '') = '' GROUP BY m.LastName ORDER BY COUNT(*) DESC LIMIT 1"));
        QVERIFY(!name.isEmpty());
        // The values are the procedure's positional arguments. This mode must list at least two
        // rows for the chosen name.
        QVERIFY(call("spBrv_SearchPatient_New", {"0", name, "", "-", "-", "O", "0"}).recordCount() >= 2);
        QVERIFY(call("spBrv_SearchRequestForResult", {"0", name, "", "-", "-", ""}).recordCount() >= 1);
        QVERIFY(call("spBrv_SearchOutPatient", {"0", name, "", "-", ""}).recordCount() >= 1);
    }

    void packageRowsChargedPendingAndWalkIn()
    {
        // Some registrations of a company still await their package; others were charged.
        const Recordset companies = m_db->exec(QStringLiteral("SELECT Accountnum FROM Build_file..tbCoCompany WHERE Status = 'A'"));
        int pending = 0;
        // The pending rows are summed over every active company, so the bound holds for the demo
        // data as a whole, not for any single company.
        for (int r = 0; r < companies.recordCount(); ++r)
            pending += call("spBrv_SearchByCompany", {Recordset::toText(companies.cell(r, 0))}).recordCount();
        QVERIFY(pending >= 5);
        QVERIFY(count("SELECT COUNT(*) FROM Bravik..tbBravikRequest WHERE IFNULL(Status, '') = ''") >= 100);
        // Patients without any visit are offered as walk-ins.
        QVERIFY(count("SELECT COUNT(*) FROM Patient_Data..tbMaster m WHERE NOT EXISTS "
                      "(SELECT 1 FROM Patient_Data..tbOutpatient v WHERE v.HospNum = m.HospNum)") >= 10);
    }

    void companiesHavePendingRequests()
    {
        int withRequests = 0;
        const Recordset companies = m_db->exec(QStringLiteral("SELECT Accountnum FROM Build_file..tbCoCompany WHERE Status = 'A'"));
        // A company counts once however many rows its search returns.
        for (int r = 0; r < companies.recordCount(); ++r)
            if (!call("spBrv_SearchRequest", {"3", "", "", "", "", Recordset::toText(companies.cell(r, 0))}).isEmpty())
                ++withRequests;
        QVERIFY(withRequests >= 6);
    }

private:
    // The first cell of the query is read as an int; toInt gives 0 for text that is not a number.
    int count(const char* sql) { return m_db->scalar(QString::fromLatin1(sql)).toInt(); }
    // The strings are wrapped into a QVariantList, and the procedure name gets the "Bravik.."
    // prefix. The call runs through the current user's connection, not through m_db directly.
    Recordset call(const char* proc, const QStringList& values)
    {
        QVariantList v;
        for (const QString& s : values)
            v << s;
        return Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..") + QString::fromLatin1(proc), v);
    }

    std::unique_ptr<TestDb> m_db;
};

QTEST_MAIN(TestDemoSearch)
#include "test_demosearch.moc"
