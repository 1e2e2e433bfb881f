/*
 * Table-driven Qt tests for two name-rewriting functions: Dialect::toSqlite, which turns SQL
 * Server-style statements into SQLite form, and ProcedureRegistry::normalise, which turns a
 * procedure name into a lowercase lookup key. Each _data slot adds named rows of input and
 * expected output, and the slot of the same name fetches each row and compares.
 */
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureRegistry.h"
#include <QtTest>

class TestDialect : public QObject {
    Q_OBJECT
private slots:
    void rewrites_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Either ".." or ".dbo." between a database and a table, in any case and with blanks
        // around the dots, becomes a single dot.
        QTest::newRow("two dots") << "Select * from Bravik..tbMenu" << "Select * from Bravik.tbMenu";
        QTest::newRow("dbo") << "select * from Password.dbo.tbPasswordMain" << "select * from Password.tbPasswordMain";
        QTest::newRow("DBO upper, blanks") << "select * from Build_file . DBO . tbCoCompany" << "select * from Build_file.tbCoCompany";
        // For function calls the whole database prefix is dropped, not just dbo, leaving the bare
        // function name; table names keep their database.
        QTest::newRow("qualified function") << "Select UPPER(Patient_Data.dbo.fn_GetEmployeeName(EmployeeID)) AS x"
                                            << "Select UPPER(fn_GetEmployeeName(EmployeeID)) AS x";
        QTest::newRow("function after two dots") << "Select Bravik..fn_GetLastControlNum(GetDate()) CtrlNum"
                                                 << "Select fn_GetLastControlNum(GetDate()) CtrlNum";
        QTest::newRow("bare dbo") << "select dbo.fn_X(1)" << "select fn_X(1)";
        QTest::newRow("getdate untouched") << "Select *, GetDate() as CurDate From Patient_Data..tbHospitalInfo"
                                           << "Select *, GetDate() as CurDate From Patient_Data.tbHospitalInfo";
        QTest::newRow("isnull") << "select ISNULL(a, '') from t" << "select IFNULL(a, '') from t";
        // Text in single quotes, including a doubled quote as in the next row, and names in square
        // brackets are copied unchanged; only qualifiers outside them are rewritten.
        QTest::newRow("quoted text kept") << "select 'Bravik..tbMenu', a from Bravik..t where b = 'x..y'"
                                          << "select 'Bravik..tbMenu', a from Bravik.t where b = 'x..y'";
        QTest::newRow("escaped quote kept") << "select 'it''s Bravik..x' from Bravik..t" << "select 'it''s Bravik..x' from Bravik.t";
        QTest::newRow("bracketed name kept") << "select [a..b] from Bravik..t" << "select [a..b] from Bravik.t";
        // TOP n is removed and LIMIT n goes at the very end, after ORDER BY; the trailing
        // semicolon is dropped.
        QTest::newRow("top") << "SELECT TOP 5 * FROM Bravik..t ORDER BY a;" << "SELECT * FROM Bravik.t ORDER BY a LIMIT 5";
        QTest::newRow("top distinct") << "select distinct top 1 a from t" << "select distinct a from t LIMIT 1";
        QTest::newRow("insert column list kept") << "INSERT INTO Bravik..tbMenu (MenuID, Status) VALUES (?, ?)"
                                                 << "INSERT INTO Bravik.tbMenu (MenuID, Status) VALUES (?, ?)";
        // A dot between digits is not a qualifier, so 1.5 stays.
        QTest::newRow("decimal number kept") << "select 1.5 from t" << "select 1.5 from t";
    }
    void rewrites()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(Dialect::toSqlite(in), out);
    }

    void procedureNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("two dots") << "Bravik..Bravik_GetUserMenu" << "bravik.bravik_getusermenu";
        QTest::newRow("dbo") << "Patient_Data.dbo.sp_Velmora_GetNewRefNum" << "patient_data.sp_velmora_getnewrefnum";
        QTest::newRow("case") << "PATIENT_DATA..SP_VELMORA_GETNEWREFNUM" << "patient_data.sp_velmora_getnewrefnum";
        // With no database, or dbo alone, the key gets the default bravik, so spBrvRequest becomes
        // bravik.spbrvrequest.
        QTest::newRow("bare") << "spBrvRequest" << "bravik.spbrvrequest";
        QTest::newRow("dbo only") << "dbo.spBrvRequest" << "bravik.spbrvrequest";
        // Brackets are stripped, dbo is dropped and the rest is lowercased: [Bravik].[dbo].[X]
        // gives bravik.x.
        QTest::newRow("brackets") << "[Bravik].[dbo].[X]" << "bravik.x";
    }
    void procedureNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(ProcedureRegistry::normalise(name), key);
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "test_dialect.moc"
