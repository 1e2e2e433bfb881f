#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <cstring>

// The schema of the six databases: it loads on a new and on an existing
// database, every table lands in its own database, and keys compare as on
// the hospital's server.
class TestSchema : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<SqliteConnection> c;

    static QString dbFolder(const QTemporaryDir& d) { return QDir(d.path()).filePath(QStringLiteral("db")); }

private slots:
    void initTestCase()
    {
        hisdb::registerProcedures();
        c = std::make_unique<SqliteConnection>(dbFolder(dir));
        hisdb::ensureSchema(*c);
    }
    void cleanupTestCase() { c.reset(); }

    void schemaLoadsAgainOnAnExistingDatabase()
    {
        c->execute(QStringLiteral("INSERT INTO Bravik..tbMenu (MenuID, Description, Status) VALUES ('1', 'Registration Entry', 1)"));
        hisdb::ensureSchema(*c);
        // and from a second opening of the same files
        SqliteConnection again(dbFolder(dir));
        hisdb::ensureSchema(again);
        QCOMPARE(again.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbMenu")).text(0), QStringLiteral("1"));
        c->execute(QStringLiteral("DELETE FROM Bravik..tbMenu"));
    }

    // A file made by an earlier version (another schema version) gets the
    // tables added since, and the version of the scripts it now has.
    void earlierSchemaVersionGetsNewTables()
    {
        c->executeScript(QStringLiteral("DROP TABLE Build_file.tbCoNationality; PRAGMA Build_file.user_version = 7;"));
        hisdb::ensureSchema(*c);
        QVERIFY(c->hasTable(QStringLiteral("Build_file"), QStringLiteral("tbCoNationality")));
        QVERIFY(c->execute(QStringLiteral("PRAGMA Build_file.user_version")).value(0).toInt() != 7);
    }

    // An index that a file made by an earlier version holds with other
    // columns is built again as the scripts now give it, with its rows; an
    // index the scripts left as it was is kept as it is.
    void changedIndexIsBuiltAgain()
    {
        const auto index = [&](const char* name) {
            return c->execute(QStringLiteral("SELECT sql, rootpage FROM Patient_Data.sqlite_master WHERE name = ?"),
                              {QString::fromLatin1(name)});
        };
        c->execute(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName) VALUES ('H1', 'ABAD', 'ANA')"));
        const Recordset kept = index("ixMasterMiddleName");
        c->executeScript(QStringLiteral("DROP INDEX Patient_Data.ixMasterNames;"
                                        "CREATE INDEX Patient_Data.ixMasterNames ON tbMaster (LastName);"
                                        "PRAGMA Patient_Data.user_version = 7;"));
        hisdb::ensureSchema(*c);
        const QString rebuilt = index("ixMasterNames").text(0);
        QVERIFY2(rebuilt.contains(QLatin1String("HospNum")), qPrintable(rebuilt));
        QCOMPARE(index("ixMasterMiddleName").rows(), kept.rows());
        QCOMPARE(c->execute(QStringLiteral("SELECT HospNum FROM Patient_Data..tbMaster INDEXED BY ixMasterNames "
                                           "WHERE LastName >= 'AB' AND LastName < 'AC'"))
                     .text(0),
                 QStringLiteral("H1"));
        c->execute(QStringLiteral("DELETE FROM Patient_Data..tbMaster"));
    }

    // A file of an earlier version whose text indexes were built in another
    // order of text (an earlier form of the comparison) has them built again
    // by its upgrade, in the same all-or-nothing step: the database finds no
    // fault in them afterwards, and a name search through the index finds
    // what reading the table finds. Here the other order is every text's
    // bytes the other way round.
    void upgradeBuildsTextIndexesAgain()
    {
        QTemporaryDir d;
        const QString folder = dbFolder(d);
        const QString bom(QChar(0xFEFF));
        const QStringList names{bom + "CRUZ", "C" + bom, "CRUZ", "ABAD", "cruz", "ZAMORA", "PEÑA", "DELA CRUZ"};
        {
            SqliteConnection earlier(folder);
            hisdb::ensureSchema(earlier);
            sqlite3_create_collation(earlier.handle(), "MSSQL", SQLITE_UTF8, nullptr,
                                     [](void*, int n1, const void* p1, int n2, const void* p2) {
                                         const int c = std::memcmp(p1, p2, size_t(std::min(n1, n2)));
                                         return c != 0 ? -c : n2 - n1;
                                     });
            for (int i = 0; i < names.size(); ++i)
                earlier.execute(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName) VALUES (?, ?, 'ANA')"),
                                {QStringLiteral("H%1").arg(i), names[i]});
            earlier.execute(QStringLiteral("PRAGMA Patient_Data.user_version = 7"));
        }
        SqliteConnection c2(folder);
        const auto check = [&] { return c2.execute(QStringLiteral("PRAGMA Patient_Data.integrity_check")).text(0); };
        QVERIFY(check() != QStringLiteral("ok"));   // the fixture holds misfiled rows
        hisdb::ensureSchema(c2);
        QCOMPARE(check(), QStringLiteral("ok"));
        for (const QString& name : names) {
            const QString sql = QStringLiteral("SELECT HospNum FROM Patient_Data..tbMaster %1 WHERE LastName = ? ORDER BY HospNum");
            QCOMPARE(c2.execute(sql.arg(QStringLiteral("INDEXED BY ixMasterNames")), {name}).rows(),
                     c2.execute(sql.arg(QStringLiteral("NOT INDEXED")), {name}).rows());
        }
        QCOMPARE(c2.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster INDEXED BY ixMasterNames "
                                           "WHERE LastName = 'CRUZ'")).value(0).toInt(),
                 2);
    }

    void everyTableIsInItsDatabase_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("table");
        const QList<QPair<QString, QStringList>> tables{
            {"Password", {"tbPasswordMaster", "tbpasswordmain"}},
            {"Patient_Data", {"tbHospitalInfo", "tbMaster", "tbOutpatient", "tbNumbering", "tbKnownLastName"}},
            {"Bravik", {"tbMenu", "tbUserSettings", "tbBravikRequest", "tbBravikCharges"}},
            {"Build_file", {"tbCoCompany", "tbCoDoctor", "tbCoService", "tbCoAddress", "tbCoNationality",
                            "tbCoExamItem", "tbCoRevenueCenter", "tbCoPackage", "tbCoPackageDetail"}},
            {"STATION", {"XrayExams", "LaboratoryExams", "UltraExams", "CTExams", "AudioExams", "NuclearExams",
                         "HSExams"}},
            {"billing", {"tbOPDBill"}},
        };
        for (const auto& [db, names] : tables)
            for (const QString& t : names)
                QTest::newRow(qPrintable(db + "." + t)) << db << t;
    }
    void everyTableIsInItsDatabase()
    {
        QFETCH(QString, database);
        QFETCH(QString, table);
        for (const QString& db : SqliteConnection::databaseNames())
            QCOMPARE(c->hasTable(db, table), db == database);
    }

    // Each key column takes the server's comparison: a key stored with another
    // letter case or trailing blanks is found by its trimmed form, and cannot
    // be stored twice.
    void keysCompareLikeTheServer_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("searched");
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QString>("required");   // another column that needs a value
        QTest::newRow("patient") << "Patient_Data..tbMaster" << "HospNum" << "00000123  " << "00000123" << true << "";
        QTest::newRow("visit") << "Patient_Data..tbOutpatient" << "IDNum" << "0000000042b" << "0000000042B " << true << "HospNum";
        QTest::newRow("surname") << "Patient_Data..tbKnownLastName" << "LastName" << "dela cruz" << "DELA CRUZ" << true << "";
        QTest::newRow("counter") << "Patient_Data..tbNumbering" << "Counter" << "RefNum" << "REFNUM" << true << "";
        QTest::newRow("company") << "Build_file..tbCoCompany" << "CompanyID" << "liso" << "LISO  " << true << "";
        QTest::newRow("doctor") << "Build_file..tbCoDoctor" << "DoctorID" << "d001 " << "D001" << true << "";
        QTest::newRow("service") << "Build_file..tbCoService" << "ServiceID" << "9 " << "9" << true << "";
        QTest::newRow("nationality") << "Build_file..tbCoNationality" << "NationalityID" << "1" << "1 " << true << "";
        QTest::newRow("centre") << "Build_file..tbCoRevenueCenter" << "RevenueID" << "xr" << "XR" << true << "";
        QTest::newRow("package") << "Build_file..tbCoPackage" << "PackageID" << "pe01" << "PE01" << true << "";
        QTest::newRow("x-ray catalogue") << "STATION..XrayExams" << "Code" << "cxpa" << "CXPA" << true << "";
        QTest::newRow("employee") << "Password..tbPasswordMaster" << "EmployeeID" << "clerk1 " << "CLERK1" << true << "";
        QTest::newRow("request by visit") << "Bravik..tbBravikRequest" << "IDNum" << "0000000042B  " << "0000000042b" << false << "";
        QTest::newRow("charge by slip") << "Bravik..tbBravikCharges" << "RefNum" << "0000000007 " << "0000000007" << false << "";
        QTest::newRow("bill by visit") << "billing..tbOPDBill" << "IDNum" << "0000000042b" << "0000000042B" << false << "";
        QTest::newRow("address by zip") << "Build_file..tbCoAddress" << "ZipCode" << "4027 " << "4027" << false << "";
    }
    void keysCompareLikeTheServer()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QString, searched);
        QFETCH(bool, unique);
        QFETCH(QString, required);
        const QString insert = required.isEmpty()
            ? QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column)
            : QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, '1')").arg(table, column, required);
        c->beginTrans();
        c->execute(insert, {stored});
        QCOMPARE(c->execute(QStringLiteral("SELECT %2 FROM %1 WHERE %2 = ?").arg(table, column), {searched}).recordCount(), 1);
        if (unique)
            QVERIFY_THROWS_EXCEPTION(DbError, c->execute(insert, {searched}));
        c->rollbackTrans();
    }

    void valuesComeBackTyped()
    {
        c->beginTrans();
        const QDateTime adm(QDate(2024, 3, 5), QTime(9, 7));
        c->execute(QStringLiteral("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate) VALUES ('1B', '1', ?)"), {adm});
        c->execute(QStringLiteral("INSERT INTO billing..tbOPDBill (IDNum, Amount) VALUES ('1B', 12.5)"));
        const Recordset visit = c->execute(QStringLiteral("SELECT AdmDate, OPDStatus FROM Patient_Data..tbOutpatient"));
        QCOMPARE(visit.value(QStringLiteral("AdmDate")).toDateTime(), adm);
        // a new visit is active: its status is the empty text, not Null
        QVERIFY(!visit.isNull(QStringLiteral("OPDStatus")));
        QCOMPARE(visit.text(QStringLiteral("OPDStatus")), QString());
        const Recordset bill = c->execute(QStringLiteral("SELECT Amount, Paid FROM billing..tbOPDBill"));
        QCOMPARE(bill.value(QStringLiteral("Amount")).toDouble(), 12.5);
        QCOMPARE(bill.value(QStringLiteral("Paid")).typeId(), int(QMetaType::Bool));
        QCOMPARE(bill.value(QStringLiteral("Paid")).toBool(), false);
        c->rollbackTrans();
    }

    // The patients' plans that the company search reads are kept by triggers:
    // after each kind of change to a patient or a visit, the kept table holds
    // exactly what the plan rule gives (the latest visit not revoked, a
    // personal plan none, else the master's account).
    void planTableFollowsEveryChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("plans");   // "hospital number=account", in hospital-number order
        QTest::newRow("as seeded") << "" << QStringList{"H1=A3", "H2=A1", "H3=A2"};
        QTest::newRow("new visit on a personal plan")
            << "INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
               " VALUES ('V3', 'H1', '2026-02-01 09:00:00', 'A9', 'P')"
            << QStringList{"H2=A1", "H3=A2"};
        QTest::newRow("new visit on a company plan")
            << "INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
               " VALUES ('V3', 'H3', '2026-02-01 09:00:00', 'A9', 'C')"
            << QStringList{"H1=A3", "H2=A1", "H3=A9"};
        QTest::newRow("an older visit changes nothing")
            << "INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
               " VALUES ('V3', 'H1', '2025-02-01 09:00:00', 'A9', 'C')"
            << QStringList{"H1=A3", "H2=A1", "H3=A2"};
        QTest::newRow("latest visit revoked") << "UPDATE Patient_Data..tbOutpatient SET OPDStatus = 'R' WHERE IDNum = 'V2'"
                                              << QStringList{"H1=A3", "H3=A2"};
        QTest::newRow("visit's account changed") << "UPDATE Patient_Data..tbOutpatient SET AccountNum = 'A7' WHERE IDNum = 'V1'"
                                                 << QStringList{"H1=A7", "H2=A1", "H3=A2"};
        QTest::newRow("visit deleted") << "DELETE FROM Patient_Data..tbOutpatient WHERE IDNum = 'V1'"
                                       << QStringList{"H1=A1", "H2=A1", "H3=A2"};
        QTest::newRow("visit moved to another patient")
            << "UPDATE Patient_Data..tbOutpatient SET HospNum = 'H3' WHERE IDNum = 'V1'" << QStringList{"H1=A1", "H2=A1", "H3=A3"};
        QTest::newRow("master account changed") << "UPDATE Patient_Data..tbMaster SET AccountNum = 'A5' WHERE HospNum = 'H3'"
                                                << QStringList{"H1=A3", "H2=A1", "H3=A5"};
        QTest::newRow("master account of a patient with a visit")
            << "UPDATE Patient_Data..tbMaster SET AccountNum = 'A5' WHERE HospNum = 'H1'" << QStringList{"H1=A3", "H2=A1", "H3=A2"};
        QTest::newRow("name changed") << "UPDATE Patient_Data..tbMaster SET LastName = 'ZAMORA' WHERE HospNum = 'H1'"
                                      << QStringList{"H1=A3", "H2=A1", "H3=A2"};
        QTest::newRow("hospital number changed") << "UPDATE Patient_Data..tbMaster SET HospNum = 'H9' WHERE HospNum = 'H3'"
                                                 << QStringList{"H1=A3", "H2=A1", "H9=A2"};
        QTest::newRow("patient deleted") << "DELETE FROM Patient_Data..tbMaster WHERE HospNum = 'H1'"
                                         << QStringList{"H2=A1", "H3=A2"};
        QTest::newRow("new patient") << "INSERT INTO Patient_Data..tbMaster (HospNum, LastName, AccountNum) VALUES ('H4', 'ABAD', 'A4')"
                                     << QStringList{"H1=A3", "H2=A1", "H3=A2", "H4=A4"};
        // A REPLACE deletes the row it replaces without the delete trigger.
        QTest::newRow("visit replaced by another patient's")
            << "INSERT OR REPLACE INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
               " VALUES ('V1', 'H3', '2026-02-01 09:00:00', 'A9', 'C')"
            << QStringList{"H1=A1", "H2=A1", "H3=A9"};
        QTest::newRow("visit replaced by its own patient's")
            << "REPLACE INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
               " VALUES ('v1', 'H1', '2026-02-01 09:00:00', 'A8', 'C')"
            << QStringList{"H1=A8", "H2=A1", "H3=A2"};
        QTest::newRow("every visit replaced by one patient's")
            << "INSERT OR REPLACE INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
               " SELECT IDNum, 'H3', AdmDate, 'A9', 'C' FROM Patient_Data..tbOutpatient"
            << QStringList{"H1=A1", "H3=A9"};
        QTest::newRow("visit given the number of another patient's")
            << "UPDATE OR REPLACE Patient_Data..tbOutpatient SET IDNum = 'V1' WHERE IDNum = 'V2'"
            << QStringList{"H1=A1", "H2=A1", "H3=A2"};
        QTest::newRow("visit kept by OR IGNORE")
            << "INSERT OR IGNORE INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
               " VALUES ('V1', 'H3', '2026-02-01 09:00:00', 'A9', 'C')"
            << QStringList{"H1=A3", "H2=A1", "H3=A2"};
        QTest::newRow("patient replaced")
            << "INSERT OR REPLACE INTO Patient_Data..tbMaster (HospNum, LastName, AccountNum) VALUES ('H3', 'ROXAS', 'A6')"
            << QStringList{"H1=A3", "H2=A1", "H3=A6"};
        QTest::newRow("patient given the number of another")
            << "UPDATE OR REPLACE Patient_Data..tbMaster SET HospNum = 'H3' WHERE HospNum = 'H1'"
            << QStringList{"H2=A1", "H3=A1"};
    }
    void planTableFollowsEveryChange()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, plans);
        c->beginTrans();
        c->executeScript(QStringLiteral(
            "INSERT INTO Patient_Data.tbMaster (HospNum, LastName, FirstName, AccountNum) VALUES"
            " ('H1', 'CRUZ', 'ANA', 'A1'), ('H2', 'SANTOS', 'BEN', NULL), ('H3', 'REYES', 'CARLA', 'A2');"
            "INSERT INTO Patient_Data.tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan) VALUES"
            " ('V1', 'H1', '2026-01-01 09:00:00', 'A3', 'C'), ('V2', 'H2', '2026-01-02 09:00:00', 'A1', 'I');"));
        if (!change.isEmpty())
            c->execute(change);
        QStringList kept;
        const Recordset rs = c->execute(QStringLiteral("SELECT HospNum, PlanAccount FROM Patient_Data..tbPatientPlan ORDER BY HospNum"));
        for (int r = 0; r < rs.recordCount(); ++r)
            kept << rs.cell(r, 0).toString() + QLatin1Char('=') + rs.cell(r, 1).toString();
        const QString columns = QStringLiteral("HospNum, PlanAccount, LastName, FirstName, MiddleName");
        const Recordset kept5 = c->execute(QStringLiteral("SELECT %1 FROM Patient_Data..tbPatientPlan ORDER BY HospNum").arg(columns));
        const Recordset rule = c->execute(
            QStringLiteral("SELECT %1 FROM Patient_Data..vwPatientPlan WHERE PlanAccount <> '' ORDER BY HospNum").arg(columns));
        c->rollbackTrans();
        QCOMPARE(kept, plans);
        QCOMPARE(kept5.rows(), rule.rows());
    }

    // The Patient_Data file as the version before the plans were kept left
    // it, holding the rows that `rows` inserts.
    static void makePreviousVersion(SqliteConnection& conn, const QString& rows)
    {
        conn.executeScript(QStringLiteral(
            "DROP TRIGGER Patient_Data.trPlanNewVisit; DROP TRIGGER Patient_Data.trPlanVisitChanged;"
            "DROP TRIGGER Patient_Data.trPlanVisitDeleted; DROP TRIGGER Patient_Data.trPlanNewPatient;"
            "DROP TRIGGER Patient_Data.trPlanPatientChanged; DROP TRIGGER Patient_Data.trPlanPatientDeleted;"
            "DROP TRIGGER Patient_Data.trPlanVisitReplacing; DROP TRIGGER Patient_Data.trPlanVisitRenumbering;"
            "DROP TRIGGER Patient_Data.trPlanVisitReplaced; DROP TRIGGER Patient_Data.trPlanVisitRenumbered;"
            "DROP TABLE Patient_Data.tbPatientPlanRecheck;"
            "DROP TABLE Patient_Data.tbPatientPlan; DROP VIEW Patient_Data.vwPatientPlan;")
                           + rows + QStringLiteral("PRAGMA Patient_Data.user_version = 7;"));
    }

    // A file made before the plans were kept gets them filled by its upgrade.
    void planTableIsFilledByTheUpgrade()
    {
        makePreviousVersion(*c, QStringLiteral(
            "INSERT INTO Patient_Data.tbMaster (HospNum, LastName, AccountNum) VALUES ('U1', 'UY', 'A1'), ('U2', 'UY', NULL);"
            "INSERT INTO Patient_Data.tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan)"
            " VALUES ('W1', 'U2', '2026-01-01 09:00:00', 'A2', 'C');"));
        hisdb::ensureSchema(*c);
        const Recordset rs = c->execute(QStringLiteral("SELECT HospNum, PlanAccount FROM Patient_Data..tbPatientPlan ORDER BY HospNum"));
        QCOMPARE(rs.rows(), (QList<QVariantList>{{"U1", "A1"}, {"U2", "A2"}}));
        // The triggers are back: a change is kept again.
        c->execute(QStringLiteral("UPDATE Patient_Data..tbMaster SET AccountNum = 'A5' WHERE HospNum = 'U1'"));
        QCOMPARE(c->execute(QStringLiteral("SELECT PlanAccount FROM Patient_Data..tbPatientPlan WHERE HospNum = 'U1'")).text(0),
                 QStringLiteral("A5"));
        c->executeScript(QStringLiteral("DELETE FROM Patient_Data.tbOutpatient; DELETE FROM Patient_Data.tbMaster;"));
        QCOMPARE(c->execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbPatientPlan")).value(0).toInt(), 0);
    }

    // No index is the leading part of another of its table (its columns,
    // with their order and comparison, the first columns of the other): the
    // longer one serves every search the shorter one would, and each index
    // costs disk and time on every write. An index that keeps its columns
    // unique, or covers only some rows, is no such part. Checked on a new
    // database and on one made by an earlier version that held such an index.
    void noIndexLeadsAnother_data()
    {
        QTest::addColumn<QString>("earlier");   // what the earlier version's file held
        QTest::newRow("new database") << "";
        QTest::newRow("upgraded database")
            << "CREATE INDEX IF NOT EXISTS Bravik.ixRequestIDNum ON tbBravikRequest (IDNum);";
    }
    void noIndexLeadsAnother()
    {
        QFETCH(QString, earlier);
        if (!earlier.isEmpty()) {
            c->executeScript(earlier + QStringLiteral("PRAGMA Bravik.user_version = 7;"));
            hisdb::ensureSchema(*c);
        }
        QStringList found;
        int seen = 0;
        for (const QString& db : SqliteConnection::databaseNames()) {
            const Recordset tables = c->execute(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table'").arg(db));
            for (int t = 0; t < tables.recordCount(); ++t) {
                const QString table = tables.cell(t, 0).toString();
                // Each index with whether it is kept for itself (unique or
                // partial), whether it holds only some rows (partial: it
                // stands in for no other), and its key columns ("column
                // collation order").
                QList<std::tuple<QString, bool, bool, QStringList>> indexes;
                const Recordset list = c->execute(QStringLiteral("SELECT name, \"unique\", partial FROM %1.pragma_index_list(?)").arg(db),
                                                  {table});
                for (int i = 0; i < list.recordCount(); ++i) {
                    const QString index = list.cell(i, 0).toString();
                    const Recordset info = c->execute(
                        QStringLiteral("SELECT IFNULL(name, '(expression)') || ' ' || coll || ' ' || \"desc\" "
                                       "FROM %1.pragma_index_xinfo(?) WHERE key ORDER BY seqno").arg(db),
                        {index});
                    QStringList columns;
                    for (int k = 0; k < info.recordCount(); ++k)
                        columns << info.cell(k, 0).toString();
                    const bool partial = list.cell(i, 2).toInt() != 0;
                    indexes.append({index, list.cell(i, 1).toInt() != 0 || partial, partial, columns});
                    ++seen;
                }
                for (const auto& [shorter, kept, unusedPartial, columns] : indexes)
                    for (const auto& [longer, unusedKept, partial, others] : indexes)
                        if (!kept && !partial && shorter != longer && columns.size() <= others.size() &&
                            others.mid(0, columns.size()) == columns)
                            found << QStringLiteral("%1.%2 (%3) leads %4 (%5)")
                                         .arg(db, shorter, columns.join(QStringLiteral(", ")), longer, others.join(QStringLiteral(", ")));
            }
        }
        QVERIFY2(seen > 50, "the check reads the indexes of every database");
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The upgrade fills the plans first and builds their name index after
    // them from the sorted rows. Kept row by row while the plans went in (in
    // the order of the hospital numbers, the names in no order), the index's
    // pages were written over and over at a hospital's size and left part
    // empty: it then took more pages than a new build of it.
    void upgradeBuildsThePlanNameIndexAfterTheFill()
    {
        QTemporaryDir d;
        SqliteConnection conn(dbFolder(d));
        hisdb::ensureSchema(conn);
        makePreviousVersion(conn, QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)"
            " INSERT INTO Patient_Data.tbMaster (HospNum, LastName, FirstName, MiddleName, AccountNum)"
            " SELECT printf('%08d', i), hex(randomblob(6)), hex(randomblob(4)), hex(randomblob(3)), 'ACC' || (i % 7) FROM n;"));
        hisdb::ensureSchema(conn);
        QCOMPARE(conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbPatientPlan")).value(0).toInt(), 4000);
        const auto pagesInUse = [&] {
            return conn.execute(QStringLiteral("PRAGMA Patient_Data.page_count")).value(0).toInt()
                   - conn.execute(QStringLiteral("PRAGMA Patient_Data.freelist_count")).value(0).toInt();
        };
        const int upgraded = pagesInUse();
        conn.executeScript(QStringLiteral("REINDEX Patient_Data.ixPatientPlanNames;"));
        QCOMPARE(upgraded, pagesInUse());
    }

    // Text columns get the server's comparison; a name that merely begins like
    // a type name (Char..., Text...) is not taken for one.
    void schemaScriptMarksOnlyTextTypes()
    {
        for (const QString& db : SqliteConnection::databaseNames()) {
            const QString s = hisdb::schemaScript(db);
            QVERIFY2(!s.isEmpty(), qPrintable(db));
            QVERIFY2(!s.contains(QRegularExpression(QStringLiteral("COLLATE MSSQL\\w"))), qPrintable(db));
            QVERIFY2(!s.contains(QStringLiteral("COLLATE MSSQL COLLATE")), qPrintable(db));
            QVERIFY2(s.contains(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.").arg(db)), qPrintable(db));
        }
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
