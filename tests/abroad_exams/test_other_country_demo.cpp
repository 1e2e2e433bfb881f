// The demo's other-country examinations: requests for work abroad waiting
// in the company request search, and the stored results that the company
// result search lists and the examination window reopens.
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/user/PasswordCipher.h"
#include "tests/support/DemoDb.h"
#include <QTemporaryDir>
#include <QtTest>

class TestOtherCountryDemo : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoDb> demo;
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

    // The request search of the other-country menu item lists requests
    // for work abroad that have no stored result yet.
    void pendingRequests()
    {
        const Recordset rs = c->call(QStringLiteral("Bravik..spBrv_SearchRequest"),
                                     {QStringLiteral("3"), QString(), QString(), QString(), QString(), QStringLiteral("Other")});
        QVERIFY(rs.recordCount() >= 3);
        int pending = 0;
        for (const QVariantList& row : rs.rows())
            pending += count(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikOtherCountryResult WHERE IDNum = '%1'")
                                 .arg(row.value(9).toString())) == 0;
        QVERIFY(pending >= 3);
    }

    // Every stored result is listed by the result search under its
    // patient, and reads back through the view with its doctors' names.
    void storedResultsListed()
    {
        Recordset stored = c->execute(QStringLiteral("SELECT o.IDNum, o.HospNum, m.LastName FROM Bravik..tbBravikOtherCountryResult o "
                                                     "JOIN Patient_Data..tbMaster m ON m.HospNum = o.HospNum"));
        QVERIFY(stored.recordCount() >= 1);
        for (; !stored.eof(); stored.moveNext()) {
            const Recordset patients = c->call(QStringLiteral("Bravik..spBrv_SearchCompanyResult"),
                                               {QStringLiteral("0"), QStringLiteral("OTHE"), stored.text(2), QString()});
            QStringList hosps;
            for (const QVariantList& row : patients.rows())
                hosps << row.value(4).toString();
            QVERIFY(hosps.contains(stored.text(1)));
            const Recordset results = c->call(QStringLiteral("Bravik..spBrv_SearchCompanyResult"),
                                              {QStringLiteral("1"), QStringLiteral("OTHE"), QString(), stored.text(1)});
            QStringList keys;
            for (const QVariantList& row : results.rows())
                keys << row.value(0).toString();
            QVERIFY(keys.contains(stored.text(0)));
            const Recordset view = c->call(QStringLiteral("Bravik..spBrv_ViewResult"), {QStringLiteral("6"), stored.text(0)});
            QCOMPARE(view.recordCount(), 1);
            QVERIFY(!view.text(QStringLiteral("ExaminerName")).isEmpty());
            QVERIFY(!view.text(QStringLiteral("DeptHeadName")).isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestOtherCountryDemo)
#include "test_other_country_demo.moc"
