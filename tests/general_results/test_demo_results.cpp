// The demo's general examination results: requests still waiting for their
// results, stored results of every class and one without a class, with
// their laboratory values, and rows for the examination search.
#include "general_results/PhysicalExamRecord.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/user/PasswordCipher.h"
#include "tests/support/DemoDb.h"
#include <QTemporaryDir>
#include <QtTest>

// One DemoDb serves every test: it is built in initTestCase and dropped in cleanupTestCase, and
// the tests only read it.
class TestDemoResults : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoDb> demo;
    // Points at the DemoDb's connection and is cleared before the DemoDb is destroyed.
    SqliteConnection* c = nullptr;

    int count(const QString& sql) { return demo->count(sql); }

private slots:
    void initTestCase()
    {
        demo = std::make_unique<DemoDb>();
        c = &demo->conn();
    }
    void cleanupTestCase()
    {
        c = nullptr;
        demo.reset();
    }

    void everyClassAndOneWithout()
    {
        QSet<int> classes;
        bool noClass = false;
        Recordset rs = c->execute(QStringLiteral("SELECT * FROM Bravik..tbPhysicalExamination WHERE Type = 'P'"));
        for (; !rs.eof(); rs.moveNext()) {
            // storedClass gives a negative number for a row without a class. The test wants eight
            // distinct classes among type 'P' rows, as well as at least one such row.
            const int k = PhysicalExamRecord::storedClass(rs);
            if (k < 0)
                noClass = true;
            else
                classes << k;
        }
        QCOMPARE(classes.size(), 8);
        QVERIFY(noClass);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination WHERE Type = 'A'")) > 0);
    }

    void resultsBelongToRequestsAndHaveLaboratoryValues()
    {
        // Every stored result has a request and a laboratory row under the same IDNum, so both
        // counts of orphan rows must be 0.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination p WHERE NOT EXISTS "
                                      "(SELECT 1 FROM Bravik..tbBravikRequest r WHERE r.IDNum = p.IDNum)")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination p WHERE NOT EXISTS "
                                      "(SELECT 1 FROM Bravik..tbPELabResults l WHERE l.IDNum = p.IDNum)")), 0);
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhyExam")) > 0);
    }

    void requestsWaitForTheirResults()
    {
        // A waiting request is not cancelled (a null Status counts as not 'C' through COALESCE),
        // has case type P or A, and has no examination row. The demo must hold at least six.
        QVERIFY(count(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikRequest r WHERE COALESCE(r.Status, '') <> 'C' "
                                     "AND r.CaseType IN ('P', 'A') AND NOT EXISTS "
                                     "(SELECT 1 FROM Bravik..tbPhysicalExamination p WHERE p.IDNum = r.IDNum)")) >= 6);
    }
};

QTEST_MAIN(TestDemoResults)
#include "test_demo_results.moc"
