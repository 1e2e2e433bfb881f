#include "platform/db/ProcedureRegistry.h"
#include "tests/support/DemoDb.h"
#include <QtTest>
#include <sqlite3.h>
#include <memory>

// Every stored procedure of the embedded database takes the number of values
// stated where it is registered, and no other: a call with one value too few
// or too many is refused with a message that says so, and writes nothing.
// The cases are made from the registered statements themselves, so a new
// procedure is checked as soon as it is registered.
class TestProcedureCounts : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoDb> demo;

private slots:
    void initTestCase() { demo = std::make_unique<DemoDb>(); }

    void everyProcedureStatesItsCount()
    {
        const ProcedureRegistry& reg = ProcedureRegistry::instance();
        QVERIFY(reg.names().size() >= 60);
        for (const QString& name : reg.names())
            QVERIFY2(reg.args(name).has_value(), qPrintable(name + " states no count of values"));
    }

    void wrongCountIsRefused_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("count");
        const ProcedureRegistry& reg = ProcedureRegistry::instance();
        for (const QString& name : reg.names()) {
            const ProcArgs args = reg.args(name).value_or(ProcArgs{});
            QList<int> wrong;
            if (args.least > 0)
                wrong << args.least - 1;
            if (args.most >= 0)
                wrong << args.most + 1;
            if (args.step > 1)
                wrong << args.least + 1;
            for (int n : wrong)
                QTest::addRow("%s with %d", qPrintable(name), n) << name << n;
        }
    }
    void wrongCountIsRefused()
    {
        QFETCH(QString, procedure);
        QFETCH(int, count);
        SqliteConnection& conn = demo->conn();
        // Values that every procedure would take as a key or a text.
        const QVariantList values(count, QStringLiteral("00000001"));
        const int changesBefore = sqlite3_total_changes(conn.handle());
        try {
            conn.callProc(procedure, values);
            QFAIL("the call was taken");
        } catch (const DbError& e) {
            const QString expected = QStringLiteral("The procedure %1 takes %2 but was called with %3; nothing was done.")
                                         .arg(procedure, ProcedureRegistry::instance().args(procedure)->text(),
                                              count == 1 ? QStringLiteral("1 value") : QStringLiteral("%1 values").arg(count));
            QCOMPARE(e.message(), expected);
        }
        QCOMPARE(sqlite3_total_changes(conn.handle()), changesBefore);
        QVERIFY(!conn.inTransaction());
    }

    // The hospital's server takes its procedures' own number of values: the
    // values the embedded database stores besides them never reach it.
    void serverCallsKeepTheServersCount_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("server");
        QTest::newRow("general examination with its X-ray text") << "Bravik..spBrv_SavePhysicalExamination" << 67 << 66;
        QTest::newRow("general examination") << "Bravik..spBrv_SavePhysicalExamination" << 66 << 66;
        QTest::newRow("Dastrel with its two short answers") << "Bravik..spBrv_SavePEDastrel" << 107 << 105;
        QTest::newRow("Kelvadon") << "Bravik..spBrv_SavePEVeskar" << 92 << 92;
        QTest::newRow("Lisoma") << "Bravik..spBrv_SavePELisoma" << 113 << 113;
        QTest::newRow("a procedure of fixed count") << "Bravik..SavePELabResults" << 37 << 37;
    }
    void serverCallsKeepTheServersCount()
    {
        QFETCH(QString, procedure);
        QFETCH(int, sent);
        QFETCH(int, server);
        QVariantList values;
        for (int i = 0; i < sent; ++i)
            values << QString::number(i);
        const QVariantList kept = ProcedureRegistry::instance().serverValues(procedure, values);
        QCOMPARE(kept, values.mid(0, server));
    }
};

QTEST_MAIN(TestProcedureCounts)
#include "test_procedure_counts.moc"
