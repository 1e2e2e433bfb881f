// The reports of a period read its last day whole, up to the last day the
// date boxes take (12/31/9999): the visits and charges of that day, at any
// time of it, are in the report; those of the day before a period that
// begins on it are not.
#include "platform/report/Report.h"
#include "tests/support/TapConnection.h"
#include "tests/support/TestDb.h"
#include <QtTest>

class TestReportsToLastDay : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;

private slots:
    void initTestCase()
    {
        db = std::make_unique<TestDb>();
        db->exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Status) VALUES ('CO1', 'ACME', 'A1', 'A')");
        db->exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName) VALUES ('H1', 'CRUZ', 'ANA')");
        // Two walk-in visits and one of the company on the last day, at its
        // first and last moments, and one of each the day before.
        db->exec("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum) VALUES "
                 "('V1B', 'H1', '9999-12-31 00:00:00.000', NULL), ('V2B', 'H1', '9999-12-31 23:59:59.999', ''),"
                 "('V3B', 'H1', '9999-12-31 12:00:00.000', 'A1'), ('V4B', 'H1', '9999-12-30 23:59:59.999', NULL),"
                 "('V5B', 'H1', '9999-12-30 10:00:00.000', 'A1')");
        db->exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RefNum, Amount, TransDate, Status) VALUES "
                 "('H1', 'V1B', 'R1', 100, '9999-12-31 00:00:00.000', ''), ('H1', 'V2B', 'R2', 50, '9999-12-31 23:59:59.999', ''),"
                 "('H1', 'V3B', 'R3', 70, '9999-12-31 12:00:00.000', ''), ('H1', 'V4B', 'R4', 30, '9999-12-30 23:59:59.999', '')");
    }
    void cleanupTestCase() { db.reset(); }

    void lastDayIsReadWhole_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("table");   // the table whose rows of the period the report reads
        QTest::addColumn<QString>("begin");
        QTest::addColumn<int>("rows");        // of the first query that reads them
        for (const char* begin : {"12/31/9999", "12/30/9999"}) {
            const bool twoDays = QByteArray(begin) == "12/30/9999";
            QTest::addRow("daily transactions from %s", begin)
                << "ReportDailyTransaction" << "tbBravikCharges" << begin << (twoDays ? 4 : 3);
            QTest::addRow("walk-in census from %s", begin) << "ReportCensusWalkIn" << "tbOutpatient" << begin << (twoDays ? 3 : 2);
            QTest::addRow("company census from %s", begin) << "ReportCensusPerCompany" << "tbOutpatient" << begin << 1;
            QTest::addRow("company census with visits from %s", begin)
                << "ReportCensusPerCompanyALL" << "tbOutpatient" << begin << (twoDays ? 2 : 1);
        }
    }
    void lastDayIsReadWhole()
    {
        QFETCH(QString, report);
        QFETCH(QString, table);
        QFETCH(QString, begin);
        QFETCH(int, rows);
        const auto r = Report::open(QFINDTESTDATA(QStringLiteral("../../reports/%1.rpt").arg(report)));
        r->pointAt(QStringLiteral("Bravik"));
        const QStringList values{"HOSPITAL", "ADDRESS", begin, "12/31/9999"};
        for (int i = 0; i < values.size(); ++i)
            r->setParameterValue(i, values[i]);
        TapConnection tap(db->conn());
        r->run(tap);
        const QRegularExpression period(QStringLiteral("(AdmDate|TransDate) < \\?"));
        for (const TapConnection::Statement& s : tap.statements)
            if (s.sql.contains(table) && s.sql.contains(period)) {
                QCOMPARE(int(s.rows.recordCount()), rows);
                return;
            }
        QFAIL("no query read the period");
    }
};

QTEST_MAIN(TestReportsToLastDay)
#include "test_reports_to_last_day.moc"
