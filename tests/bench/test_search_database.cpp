// The search benchmark's database is the one the program would have: after
// generating its patients it has every index of the program's schema, as a
// new database made by the program has them (a search without them reads
// whole tables and the benchmark would time that instead). Its rows are a
// clinic's: each request with its charge lines, each stored result on its
// company's form and tied to its request, as the straight searches that the
// benchmark compares with rely on.
#include "bench/support/SearchCases.h"
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/Skips.h"
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <sqlite3.h>

class TestSearchDatabase : public QObject {
    Q_OBJECT

    // Every index of the six databases as "database.name: statement".
    static QStringList indexes(SqliteConnection& conn)
    {
        QStringList out;
        for (const QString& db : SqliteConnection::databaseNames()) {
            const Recordset rs = conn.execute(
                QStringLiteral("SELECT name, sql FROM %1.sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY name").arg(db));
            for (const QVariantList& row : rs.rows())
                out << db + QLatin1Char('.') + row[0].toString() + QStringLiteral(": ") + row[1].toString();
        }
        return out;
    }

private slots:
    void initTestCase() { hisdb::registerProcedures(); }

    void hasTheProgramsIndexes()
    {
        QTemporaryDir dir;
        SqliteConnection conn(dir.filePath(QStringLiteral("db")));
        hisdb::ensureSchema(conn);
        const QStringList programs = indexes(conn);
        QVERIFY(programs.size() > 10);
        QVERIFY2(programs.filter(QStringLiteral("Patient_Data.ixMasterNames:")).size() == 1, qPrintable(programs.join('\n')));

        searchdb::generate(conn, 300);
        QCOMPARE(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster")).text(0), QString("300"));
        QVERIFY(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikRequest")).value(0).toInt() > 0);
        QCOMPARE(indexes(conn), programs);
        // The searches use them: a name search reads the master through its index.
        const Recordset plan = conn.execute(
            QStringLiteral("EXPLAIN QUERY PLAN SELECT HospNum FROM Patient_Data..tbMaster WHERE LastName = ?"), {"SANTOS"});
        QStringList steps;
        for (const QVariantList& row : plan.rows())
            steps << row.last().toString();
        QVERIFY2(steps.join(' ').contains(QLatin1String("USING")) && steps.join(' ').contains(QLatin1String("INDEX")),
                 qPrintable(steps.join('\n')));
    }

    // The rows are loaded with the plan triggers absent: with the indexes
    // gone, each trigger run read every visit, and the load grew with the
    // square of the patients. The kept plans are filled once after the load
    // (their rows are checked below) and the triggers are back.
    void loadsWithoutRunningThePlanTriggers()
    {
        QTemporaryDir dir;
        SqliteConnection conn(dir.filePath(QStringLiteral("db")));
        hisdb::ensureSchema(conn);
        const QString triggersSql = QStringLiteral("SELECT name, sql FROM Patient_Data.sqlite_master WHERE type = 'trigger' ORDER BY name");
        const Recordset triggers = conn.execute(triggersSql);
        QVERIFY(triggers.recordCount() > 0);

        // SQLite reports each trigger program it starts as "-- TRIGGER name".
        QStringList ran;
        sqlite3_trace_v2(
            conn.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void* text) {
                const char* sql = static_cast<const char*>(text);
                if (std::strncmp(sql, "-- TRIGGER", 10) == 0)
                    static_cast<QStringList*>(context)->append(QString::fromUtf8(sql));
                return 0;
            },
            &ran);
        searchdb::generate(conn, 300);
        sqlite3_trace_v2(conn.handle(), 0, nullptr, nullptr);
        ran.removeDuplicates();
        QCOMPARE(ran, QStringList());
        QVERIFY(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbPatientPlan")).value(0).toInt() > 100);
        QCOMPARE(conn.execute(triggersSql).rows(), triggers.rows());

        // They keep the plans again: a patient's new visit on another account.
        const QString hosp = conn.execute(QStringLiteral("SELECT HospNum FROM Patient_Data..tbPatientPlan LIMIT 1")).text(0);
        conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
                                    " VALUES ('9999999999B', ?, '2030-01-01 08:00:00.000', 'NEWACC', 'C')"),
                     {hosp});
        QCOMPARE(conn.execute(QStringLiteral("SELECT PlanAccount FROM Patient_Data..tbPatientPlan WHERE HospNum = ?"), {hosp}).text(0),
                 QStringLiteral("NEWACC"));
    }

    // Rows that break what a clinic's data holds: each query counts them.
    void rowsAreAClinics_data()
    {
        QTest::addColumn<QString>("violations");
        QTest::newRow("a request without its three package lines") << QStringLiteral(
            "SELECT COUNT(*) FROM Bravik..tbBravikRequest r WHERE (SELECT COUNT(*) FROM Bravik..tbBravikCharges c"
            " WHERE c.RefNum = r.RefNum AND c.IDNum = r.IDNum AND c.Status = COALESCE(r.Status, '')) <> 3");
        QTest::newRow("a request named otherwise than its patient") << QStringLiteral(
            "SELECT COUNT(*) FROM Bravik..tbBravikRequest r JOIN Patient_Data..tbMaster m ON m.HospNum = r.HospNum"
            " WHERE r.LastName <> m.LastName OR r.FirstName <> m.FirstName");
        QTest::newRow("a request on another account than its visit") << QStringLiteral(
            "SELECT COUNT(*) FROM Bravik..tbBravikRequest r JOIN Patient_Data..tbOutpatient v ON v.IDNum = r.IDNum"
            " WHERE v.AccountNum <> r.AccountNum OR v.HospNum <> r.HospNum");
        QTest::newRow("a request for work abroad on another account") << QStringLiteral(
            "SELECT COUNT(*) FROM Bravik..tbBravikRequest WHERE (CaseType = 'O') <> (AccountNum = 'OTHE')");
        for (const auto& [form, table, account] :
             {std::tuple{"general", "tbPhysicalExamination", "NOT IN ('P19', 'C2', 'M9', 'LISO', 'OTHE')"},
              std::tuple{"Pyrond", "tbPEPyrond", "= 'P19'"}, std::tuple{"Dastrel", "tbPEDastrel", "= 'C2'"},
              std::tuple{"Kelvadon", "tbPEKelvadon", "= 'M9'"}, std::tuple{"Lisoma", "tbPELisoma", "= 'LISO'"},
              std::tuple{"Taiwan", "tbBravikTaiwanResult", "= 'OTHE'"},
              std::tuple{"other-country", "tbBravikOtherCountryResult", "= 'OTHE'"}})
            QTest::newRow(qPrintable(QStringLiteral("a %1 result without its active request on its account").arg(QLatin1String(form))))
                << QStringLiteral("SELECT COUNT(*) FROM Bravik..%1 p WHERE NOT EXISTS (SELECT 1 FROM Bravik..tbBravikRequest r"
                                  " WHERE r.IDNum = p.IDNum AND r.HospNum = p.HospNum AND r.ControlNum = p.ControlNum"
                                  " AND COALESCE(r.Status, '') = '' AND r.AccountNum %2)")
                       .arg(QLatin1String(table), QLatin1String(account));
        QTest::newRow("a client result under another company code") << QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM Bravik..tbPEPyrond WHERE CompanyCode <> 'P19')"
            " + (SELECT COUNT(*) FROM Bravik..tbPEDastrel WHERE CompanyCode <> 'C2')"
            " + (SELECT COUNT(*) FROM Bravik..tbPEKelvadon WHERE CompanyCode <> 'M9')");
        const QString plan = QStringLiteral("SELECT HospNum, PlanAccount, LastName, FirstName, MiddleName");
        QTest::newRow("a kept plan unlike its rule") << QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM (%1 FROM Patient_Data..tbPatientPlan EXCEPT %1 FROM Patient_Data..vwPatientPlan))"
            " + (SELECT COUNT(*) FROM (%1 FROM Patient_Data..vwPatientPlan WHERE PlanAccount <> ''"
            " EXCEPT %1 FROM Patient_Data..tbPatientPlan))").arg(plan);
        QTest::newRow("an in-patient charge on an out-patient visit") << QStringLiteral(
            "SELECT COUNT(*) FROM Bravik..tbBravikCharges c WHERE c.IDNum LIKE '%A'"
            " AND EXISTS (SELECT 1 FROM Patient_Data..tbOutpatient v WHERE v.IDNum = c.IDNum)");
    }

    void rowsAreAClinics()
    {
        QFETCH(QString, violations);
        QCOMPARE(database().execute(violations).value(0).toInt(), 0);
    }

    // Every kind of row is there, in proportions near a clinic's.
    void proportions_data()
    {
        QTest::addColumn<QString>("share");   // a fraction of the patients
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        const QString perPatient = QStringLiteral("SELECT 1.0 * (%1) / (SELECT COUNT(*) FROM Patient_Data..tbMaster)");
        QTest::newRow("the common surname") << perPatient.arg("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE LastName = 'SANTOS'")
                                            << 0.003 << 0.012;
        QTest::newRow("company patients") << perPatient.arg("SELECT COUNT(*) FROM Patient_Data..tbMaster WHERE AccountNum <> ''")
                                          << 0.5 << 0.7;
        QTest::newRow("visits") << perPatient.arg("SELECT COUNT(*) FROM Patient_Data..tbOutpatient") << 1.2 << 1.5;
        QTest::newRow("requests") << perPatient.arg("SELECT COUNT(*) FROM Bravik..tbBravikRequest") << 0.55 << 0.8;
        QTest::newRow("cancelled requests") << perPatient.arg("SELECT COUNT(*) FROM Bravik..tbBravikRequest WHERE Status = 'C'")
                                            << 0.005 << 0.05;
        QTest::newRow("additional charge lines")
            << perPatient.arg("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE PackageID = '' AND IDNum LIKE '%B'") << 0.05 << 0.2;
        QTest::newRow("general results") << perPatient.arg("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination") << 0.2 << 0.5;
        for (const char* table : {"tbPEPyrond", "tbPEDastrel", "tbPEKelvadon", "tbPELisoma"})
            QTest::newRow(table) << perPatient.arg(QStringLiteral("SELECT COUNT(*) FROM Bravik..%1").arg(QLatin1String(table)))
                                 << 0.02 << 0.06;
        QTest::newRow("abroad results")
            << perPatient.arg("SELECT (SELECT COUNT(*) FROM Bravik..tbBravikTaiwanResult) + (SELECT COUNT(*) FROM Bravik..tbBravikOtherCountryResult)")
            << 0.02 << 0.06;
        QTest::newRow("in-patient admissions")
            << perPatient.arg("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE IDNum LIKE '%A'") << 0.01 << 0.04;
        QTest::newRow("out-patient request records") << perPatient.arg("SELECT COUNT(*) FROM Bravik..tbRequestRecord") << 0.02 << 0.1;
    }

    void proportions()
    {
        QFETCH(QString, share);
        QFETCH(double, low);
        QFETCH(double, high);
        const double value = database().execute(share).value(0).toDouble();
        QVERIFY2(value >= low && value <= high, qPrintable(QString::number(value)));
    }

    // The benchmark compares each search with its straight form: the two
    // find the same rows, for every key the benchmark times.
    void straightFormsFindTheProgramsRows()
    {
        SqliteConnection& conn = database();
        int compared = 0;
        for (const searchdb::SearchCase& c : searchdb::searchCases(conn, 60)) {
            if (c.straight.isEmpty())
                continue;
            QVERIFY2(!c.keys.isEmpty(), qPrintable(c.search + ": " + c.key));
            for (const QStringList& key : c.keys) {
                const int program = conn.call(c.procedure, c.values(key)).recordCount();
                const int straight = searchdb::runStraight(conn.handle(), c.straight, c.straightValues(key));
                QVERIFY2(program == straight, qPrintable(QStringLiteral("%1: %2 (%3): the program finds %4 rows, the straight form %5")
                                                             .arg(c.search, c.key, key.join(QLatin1Char('|')))
                                                             .arg(program)
                                                             .arg(straight)));
                compared += program > 0;
            }
        }
        QVERIFY(compared > 50);
    }

private:
    // One generated database of 5,000 patients for the row checks.
    SqliteConnection& database()
    {
        if (!m_conn) {
            m_conn = std::make_unique<SqliteConnection>(m_dir.filePath(QStringLiteral("db")));
            hisdb::ensureSchema(*m_conn);
            searchdb::generate(*m_conn, 5000);
        }
        return *m_conn;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<SqliteConnection> m_conn;
};

VELMORA_TEST_MAIN(TestSearchDatabase)
#include "test_search_database.moc"
