#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include <QTemporaryDir>
#include <QtTest>

// Procedures registered as readers run in a plain read transaction: they
// read while another workstation holds the write lock, and a failure inside
// one still leaves nothing behind. Ordinary procedures keep the write lock.
class TestProcedureReaders : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        auto& reg = ProcedureRegistry::instance();
        reg.addReader(QStringLiteral("Bravik..Test_Read"), [](Connection& c, const QVariantList&) {
            ProcResult r;
            r.sets << c.execute(QStringLiteral("SELECT Code FROM Bravik..tbRead ORDER BY Code"));
            return r;
        });
        reg.add(QStringLiteral("Bravik..Test_Write"), [](Connection& c, const QVariantList& a) {
            c.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES (?)"), a);
            return ProcResult{};
        });
        reg.addReader(QStringLiteral("Bravik..Test_ReadThenFail"), [](Connection& c, const QVariantList&) -> ProcResult {
            c.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES ('Z')"));
            throw DbError(QStringLiteral("failed half-way"));
        });
    }

    void readsWhileAnotherHoldsTheWriteLock()
    {
        const QString folder = dir.filePath(QStringLiteral("a"));
        SqliteConnection first(folder);
        first.executeScript(QStringLiteral("CREATE TABLE Bravik.tbRead (Code VARCHAR(10) COLLATE MSSQL);"));
        first.callProc(QStringLiteral("Bravik..Test_Write"), {QStringLiteral("A")});
        SqliteConnection second(folder);
        second.setBusyTimeout(50);

        first.beginTrans();   // another workstation is saving
        first.execute(QStringLiteral("INSERT INTO Bravik..tbRead (Code) VALUES ('B')"));
        const Recordset rs = second.call(QStringLiteral("Bravik..Test_Read"));
        QCOMPARE(rs.recordCount(), 1);   // the last committed state
        QVERIFY_THROWS_EXCEPTION(DbError, second.callProc(QStringLiteral("Bravik..Test_Write"), {QStringLiteral("C")}));
        first.commitTrans();
        QCOMPARE(second.call(QStringLiteral("Bravik..Test_Read")).recordCount(), 2);
    }

    void readerThatFailsLeavesNothing()
    {
        SqliteConnection c(dir.filePath(QStringLiteral("b")));
        c.executeScript(QStringLiteral("CREATE TABLE Bravik.tbRead (Code VARCHAR(10) COLLATE MSSQL);"));
        QVERIFY_THROWS_EXCEPTION(DbError, c.callProc(QStringLiteral("Bravik..Test_ReadThenFail")));
        QCOMPARE(c.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbRead")).value(0).toInt(), 0);
        QVERIFY(!c.inTransaction());
    }

    void registeringAgainDecidesTheKind()
    {
        auto& reg = ProcedureRegistry::instance();
        QVERIFY(reg.readsOnly(QStringLiteral("bravik.dbo.TEST_READ")));
        QVERIFY(!reg.readsOnly(QStringLiteral("Bravik..Test_Write")));
        reg.add(QStringLiteral("Bravik..Test_Read"), *reg.find(QStringLiteral("Bravik..Test_Read")));
        QVERIFY(!reg.readsOnly(QStringLiteral("Bravik..Test_Read")));
    }
};

QTEST_MAIN(TestProcedureReaders)
#include "test_procedure_readers.moc"
