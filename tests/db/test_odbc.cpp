#include "platform/db/OdbcConnection.h"
#include <QTemporaryDir>
#include "tests/support/LastDayRange.h"
#include "tests/support/Skips.h"
#include <QtTest>

// The ODBC back end, run for real through unixODBC against the SQLite ODBC
// driver: plain statements, bound values, Null, errors and transactions.
// (Stored procedures need the hospital's server and are not run here.)
class TestOdbc : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<OdbcConnection> c;

    static bool driverPresent()
    {
        QFile ini("/etc/odbcinst.ini");
        return ini.open(QIODevice::ReadOnly) && ini.readAll().contains("[SQLite3]");
    }

private slots:
    void init()
    {
        if (!driverPresent())
            QSKIP_MISSING_TOOL("the SQLite3 ODBC driver");
        c = std::make_unique<OdbcConnection>(
            QStringLiteral("DRIVER=SQLite3;Database=%1").arg(dir.filePath(QStringLiteral("odbc%1.db").arg(QRandomGenerator::global()->generate()))));
        c->execute("CREATE TABLE tbMenu (MenuID VARCHAR(5), Description VARCHAR(80), Status VARCHAR(5))");
    }
    void cleanup() { c.reset(); }

    void statementsWithBoundValues()
    {
        QCOMPARE(c->backend(), QString("odbc"));
        const Recordset ins = c->execute("INSERT INTO tbMenu (MenuID, Description, Status) VALUES (?, ?, ?)",
                                         {"1", "It's a test", "True"});
        QCOMPARE(ins.rowsAffected(), 1);
        c->execute("INSERT INTO tbMenu (MenuID, Description, Status) VALUES (?, ?, ?)", {"2", QVariant(), ""});
        Recordset rs = c->execute("SELECT MenuID, Description, Status FROM tbMenu WHERE MenuID = ? OR MenuID = ? ORDER BY MenuID",
                                  {"1", "2"});
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.text("description"), QString("It's a test"));
        rs.moveNext();
        QVERIFY(rs.isNull("Description"));
        QVERIFY(!rs.isNull("Status"));
        QCOMPARE(rs.text("Status"), QString(""));
    }

    void failuresRaiseWithTheDatabaseMessage()
    {
        try {
            c->execute("SELECT * FROM NoSuchTable");
            QFAIL("no error");
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains("NoSuchTable", Qt::CaseInsensitive), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, OdbcConnection("DRIVER=NoSuchDriver;Database=x"));
    }

    // A bit column (the Status of the menu tables on the hospital's server)
    // is a truth value, as on the embedded database: a number would not read
    // as "True" and every menu entry would stay hidden and disabled.
    void bitColumnsAreTruthValues()
    {
        c->execute("CREATE TABLE tbUserSettings (EmployeeID VARCHAR(10), MenuID VARCHAR(5), Status BIT, Seq INTEGER)");
        c->execute("INSERT INTO tbUserSettings VALUES ('E1', '1', 1, 1)");
        c->execute("INSERT INTO tbUserSettings VALUES ('E1', '2', 0, 0)");
        c->execute("INSERT INTO tbUserSettings VALUES ('E1', '3', NULL, NULL)");
        Recordset rs = c->execute("SELECT MenuID, Status, Seq FROM tbUserSettings WHERE EmployeeID = ? ORDER BY MenuID", {"E1"});
        QCOMPARE(rs.recordCount(), 3);
        QCOMPARE(rs.value("Status").typeId(), int(QMetaType::Bool));
        QCOMPARE(rs.text("Status"), QString("True"));
        QCOMPARE(rs.text("Seq"), QString("1"));   // a plain number stays a number
        rs.moveNext();
        QCOMPARE(rs.value("Status").typeId(), int(QMetaType::Bool));
        QCOMPARE(rs.text("Status"), QString("False"));
        rs.moveNext();
        QVERIFY(rs.isNull("Status"));
    }

    // A commit the database refuses (a deferred key check) leaves nothing
    // behind and the connection takes the next transaction.
    void refusedCommitLeavesNothing()
    {
        c->execute("PRAGMA foreign_keys = ON");
        c->execute("CREATE TABLE tbParent (ID INTEGER PRIMARY KEY)");
        c->execute("CREATE TABLE tbChild (ParentID INTEGER REFERENCES tbParent(ID) DEFERRABLE INITIALLY DEFERRED)");
        c->beginTrans();
        c->execute("INSERT INTO tbMenu (MenuID) VALUES ('7')");
        c->execute("INSERT INTO tbChild (ParentID) VALUES (42)");
        QVERIFY_THROWS_EXCEPTION(DbError, c->commitTrans());
        QVERIFY(!c->inTransaction());
        QCOMPARE(c->execute("SELECT * FROM tbMenu").recordCount(), 0);
        QCOMPARE(c->execute("SELECT * FROM tbChild").recordCount(), 0);
        c->beginTrans();
        c->execute("INSERT INTO tbMenu (MenuID) VALUES ('8')");
        c->commitTrans();
        QCOMPARE(c->execute("SELECT MenuID FROM tbMenu").text("MenuID"), QString("8"));
    }

    // Whether the server has a procedure: one query with the name bound, the
    // server's answer read as it comes (the SQLite driver has no OBJECT_ID, so
    // the server's answer is stood in for).
    void hasObjectAsksTheServer_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("has");
        QTest::newRow("found") << QVariant(1) << true;
        QTest::newRow("found, as text") << QVariant("1") << true;
        QTest::newRow("not found") << QVariant(0) << false;
    }
    void hasObjectAsksTheServer()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, has);
        struct Server : OdbcConnection {
            using OdbcConnection::OdbcConnection;
            QStringList statements;
            QList<QVariantList> values;
            QVariant answer;
            Recordset execute(const QString& sql, const QVariantList& params) override
            {
                statements << sql;
                values << params;
                return Recordset({"Present"}, {{answer}});
            }
        } server(QStringLiteral("DRIVER=SQLite3;Database=%1").arg(dir.filePath("server.db")));
        server.answer = answer;
        const QString name = "Bravik..spBrv_X'; DROP TABLE tbMenu; --";
        QCOMPARE(server.hasObject(name), has);
        QCOMPARE(server.statements.size(), 1);
        QVERIFY2(server.statements[0].contains("OBJECT_ID(?)"), qPrintable(server.statements[0]));
        QVERIFY(!server.statements[0].contains("spBrv_X"));
        QCOMPARE(server.values[0], QVariantList{name});
    }

    // The last day a date box takes is read whole, as on the embedded
    // database (it was bound as 10000-01-01, before every date).
    void rangeToTheLastDayReadsItWhole_data() { lastdayrange::addDayAfterRows(); }
    void rangeToTheLastDayReadsItWhole()
    {
        QFETCH(QVariant, dayAfter);
        c->execute("CREATE TABLE tbKey (Code VARCHAR(5), Seen DATETIME)");
        lastdayrange::check(*c, "tbKey", dayAfter);
    }

    void transactions()
    {
        c->beginTrans();
        c->execute("INSERT INTO tbMenu (MenuID) VALUES ('9')");
        c->rollbackTrans();
        QCOMPARE(c->execute("SELECT * FROM tbMenu").recordCount(), 0);
        c->beginTrans();
        c->execute("INSERT INTO tbMenu (MenuID) VALUES ('9')");
        c->commitTrans();
        QCOMPARE(c->execute("SELECT * FROM tbMenu").recordCount(), 1);
    }
};

VELMORA_TEST_MAIN(TestOdbc)
#include "test_odbc.moc"
