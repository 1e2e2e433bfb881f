// Letter case in the embedded back end, as the hospital's server compares
// texts: LIKE folds every letter (Ñ and ñ, É and é, not only A to Z), keeps
// its wildcards and ESCAPE, and every search of the demo clinic finds a name
// however it was typed.
#include "hisdb/HisDb.h"
#include "platform/db/ProcedureRegistry.h"
#include "tests/support/TestDb.h"

#include <QtTest>

class SearchCaseTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> demo;   // one demo clinic for the table of searches

private slots:
    void cleanupTestCase() { demo.reset(); }

    void likeFoldsEveryLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");   // null: no ESCAPE
        QTest::addColumn<bool>("matches");
        QTest::newRow("ñ finds Ñ") << "PEÑA" << "peña%" << QString() << true;
        QTest::newRow("Ñ finds ñ") << "peñaflor" << "PEÑA%" << QString() << true;
        QTest::newRow("accented capitals") << "ÉLAN ÁVILA" << "élan á%" << QString() << true;
        QTest::newRow("ascii, either case") << "dela Cruz" << "DELA c%" << QString() << true;
        QTest::newRow("n is not ñ") << "PENA" << "peña" << QString() << false;
        QTest::newRow("the whole text") << "PEÑA" << "peñ" << QString() << false;
        QTest::newRow("one character, two bytes") << "PEÑA" << "pe_a" << QString() << true;
        QTest::newRow("a run inside") << "DE LA PEÑA" << "%peñ%" << QString() << true;
        QTest::newRow("a run that must back up") << "AÑAÑOB" << "%ñob" << QString() << true;
        QTest::newRow("escaped percent") << "50%OFF" << "50\\%%" << "\\" << true;
        QTest::newRow("escaped percent is literal") << "50XOFF" << "50\\%%" << "\\" << false;
        QTest::newRow("escaped underscore") << "A_B" << "a\\_b" << "\\" << true;
        QTest::newRow("escaped underscore is literal") << "AXB" << "a\\_b" << "\\" << false;
        QTest::newRow("escaped escape") << "A\\B" << "a\\\\b" << "\\" << true;
        QTest::newRow("empty pattern") << "" << "" << QString() << true;
    }
    void likeFoldsEveryLetter()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(bool, matches);
        TestDb db;
        const QString sql = escape.isNull() ? QStringLiteral("SELECT ? LIKE ?") : QStringLiteral("SELECT ? LIKE ? ESCAPE ?");
        QVariantList values{text, pattern};
        if (!escape.isNull())
            values << escape;
        QCOMPARE(db.exec(sql, values).value(0).toInt(), matches ? 1 : 0);
        // NOT LIKE is its opposite.
        const QString negated = QString(sql).replace(QStringLiteral(" LIKE "), QStringLiteral(" NOT LIKE "));
        QCOMPARE(db.exec(negated, values).value(0).toInt(), matches ? 0 : 1);
    }

    void likeOfNullIsNull()
    {
        TestDb db;
        QVERIFY(db.exec("SELECT NULL LIKE 'A' AS r").isNull("r"));
        QVERIFY(db.exec("SELECT 'A' LIKE NULL AS r").isNull("r"));
    }

    // A search text too long for a pattern is refused in words, as before.
    void aPatternTooLongIsRefused()
    {
        TestDb db;
        try {
            db.exec("SELECT 'A' LIKE ?", {QString(60000, QLatin1Char('A'))});
            QFAIL("a pattern of 60000 characters was taken");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QString("The search text is too long. Type fewer characters and search again."));
        }
    }

    // Every embedded search of a name finds "PEÑA" typed as "peña" or
    // "Peña" as it does typed in capitals.
    void everySearchFindsTheNameInEitherCase_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("values");   // "%1" stands for the name
        const QString n = QStringLiteral("%1");
        QTest::newRow("patient search, last name") << "Bravik..spBrv_SearchPatient_New" << QStringList{"0", n, "", "-", "-", "O", "0"};
        QTest::newRow("patient search, part of the name") << "Bravik..spBrv_SearchPatient_New" << QStringList{"5", n, "", "-", "-", "O", "0"};
        QTest::newRow("result entry search") << "Bravik..spBrv_SearchRequestForResult" << QStringList{"0", n, "", "-", "-", ""};
        QTest::newRow("out-patient search") << "Bravik..spBrv_SearchOutPatient" << QStringList{"0", n, "", "-", ""};
        QTest::newRow("result inquiry") << "Bravik..spBrv_SearchResult" << QStringList{"0", n, "", "-", "-", ""};
        QTest::newRow("result inquiry, names") << "Bravik..spBrv_SearchResult" << QStringList{"2", n, "", "-", "-", ""};
        QTest::newRow("out-patient index") << "Patient_Data..sp_AOPD_MasterPatientSearch" << QStringList{n, "", ""};
        QTest::newRow("request cancellation") << "Bravik..spBrv_SearchRequestForCancellation" << QStringList{n};
        QTest::newRow("request cancellation per exam") << "Bravik..spBrv_SearchRequestCancellationPerExam" << QStringList{n};
        QTest::newRow("additional charges") << "Bravik..spBravik_ListofCharges" << QStringList{n, "0"};
        QTest::newRow("Kelvadon results") << "Bravik..spBrv_SearchCompanyResult" << QStringList{"0", "M9", n, ""};
    }
    void everySearchFindsTheNameInEitherCase()
    {
        QFETCH(QString, procedure);
        QFETCH(QStringList, values);
        if (!demo) {
            demo = std::make_unique<TestDb>();
            hisdb::createDemoData(demo->conn(), [](const QString& plain) { return plain; });
        }
        const auto count = [&](const QString& name) {
            QVariantList args;
            for (const QString& v : values)
                args << (v == QLatin1String("%1") ? name : v);
            return demo->conn().call(procedure, args).recordCount();
        };
        const int capitals = count(QStringLiteral("PEÑA"));
        QVERIFY2(capitals > 0, "the demo clinic has no PEÑA for this search");
        QCOMPARE(count(QStringLiteral("peña")), capitals);
        QCOMPARE(count(QStringLiteral("Peña")), capitals);
    }
};

QTEST_MAIN(SearchCaseTest)
#include "test_search_case.moc"
