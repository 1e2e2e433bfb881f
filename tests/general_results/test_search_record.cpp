// The physical examination search record: searches by hospital number and
// date or by last name, conversions, failures that leave it as it was, and
// searches one after another on the same object.
#include "core/modErrorHandling.h"
#include "general_results/clsPhysicalExam.h"
#include "tests/support/TestDb.h"
#include <QtTest>

namespace {

void addRow(TestDb& db, const QString& hosp, const QString& last, const QString& date, const QVariant& skin,
            const QVariant& adequate, const QVariant& transdate = QVariant(), const QString& height = QStringLiteral("170"))
{
    // The bound values fill the placeholders in order: hospital number, IDNum, last name, height,
    // Skin, U_CAdeq, then Transdate. Every other body-system flag is fixed at 1, except Face at 0,
    // and Weight is NULL. IDNum is always the hospital number plus "-ID", so H1 gives H1-ID. When
    // no valid transdate is passed, the date text is read as MM/dd/yyyy at midnight, so 03/07/2012
    // is stored as 7 March 2012. Skin and U_CAdeq are QVariants, so a row can hold Null, a number
    // or text.
    db.exec(QStringLiteral("INSERT INTO Bravik..tbPhyExam (HospNum, IDNum, LastName, FirstName, Height, Weight, Skin, Face, "
                           "Eyes, Ears, Nose, Mouth, Neck, Chest, Lungs, Heart, Abdomen, Liver, Spleen, Back, Anus, GU, "
                           "Inguinals, Extreme, Dental, U_CAdeq, C_CDef, SkinFind, LowerR6, Transdate) "
                           "VALUES (?, ?, ?, 'ANA', ?, NULL, ?, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, ?, "
                           "'0', 'RASH', 'CARIES', ?)"),
            {hosp, hosp + QStringLiteral("-ID"), last, height, skin, adequate,
             transdate.isValid() ? transdate : QVariant(QDateTime(QDate::fromString(date, QStringLiteral("MM/dd/yyyy")), QTime(0, 0)))});
}

} // namespace

class TestSearchRecord : public QObject {
    Q_OBJECT

private slots:
    void otherSearchTypesDoNothing_data()
    {
        QTest::addColumn<QString>("type");
        QTest::newRow("3") << "3";
        QTest::newRow("empty") << "";
        QTest::newRow("01") << "01";
    }
    // Both the hospital number and the last name are set, so either search would find the row. An
    // IDNum that stays empty and a Skin that stays 0 show that nothing was loaded. The "01" row
    // shows the type is compared as text, not read as the number 1.
    void otherSearchTypesDoNothing()
    {
        QFETCH(QString, type);
        TestDb db;
        addRow(db, QStringLiteral("H1"), QStringLiteral("REYES"), QStringLiteral("03/07/2012"), 1, QStringLiteral("True"));
        clsPhysicalExam rec;
        rec.setHospNum(QStringLiteral("H1"));
        rec.setLastName(QStringLiteral("REYES"));
        rec.SearchRecord(type);
        QCOMPARE(rec.IDNum(), QString());
        QCOMPARE(rec.Skin(), short(0));
    }

    // Type "1" finds the row by hospital number and date. A stored truth flag comes back as -1 for
    // true and 0 for false: Skin 1 and U_CAdeq "True" both give -1, while Face 0 and C_CDef '0'
    // give 0.
    void searchByHospitalNumberAndDate()
    {
        TestDb db;
        addRow(db, QStringLiteral("H1"), QStringLiteral("REYES"), QStringLiteral("03/07/2012"), 1, QStringLiteral("True"));
        clsPhysicalExam rec;
        rec.setHospNum(QStringLiteral("H1"));
        // The date is given in the same MM/dd/yyyy form that addRow stores, but it is read back
        // starting with 2012-03-07.
        rec.setTransdate(QStringLiteral("03/07/2012"));
        rec.SearchRecord(QStringLiteral("1"));
        QCOMPARE(rec.IDNum(), QStringLiteral("H1-ID"));
        QCOMPARE(rec.LastName(), QStringLiteral("REYES"));
        QCOMPARE(rec.Height(), QStringLiteral("170"));
        QCOMPARE(rec.Weight(), QString());   // Null gives an empty text
        QCOMPARE(rec.Skin(), short(-1));
        QCOMPARE(rec.Face(), short(0));
        QCOMPARE(rec.U_CAdeq(), short(-1));
        QCOMPARE(rec.C_CDef(), short(0));
        QCOMPARE(rec.SkinFind(), QStringLiteral("RASH"));
        QCOMPARE(rec.LowerR6(), QStringLiteral("CARIES"));
        QVERIFY(rec.Transdate().startsWith(QStringLiteral("2012-03-07")));
    }

    // A search that finds nothing changes nothing, and the next search on
    // the same object works.
    void secondSearchOnTheSameObject()
    {
        TestDb db;
        // The two rows hold opposite flags: H1 has Skin 0 and U_CAdeq "1", and H2 has Skin 1 and
        // U_CAdeq "0". The expected values therefore swap between the two searches, with text "1"
        // giving -1 and "0" giving 0.
        addRow(db, QStringLiteral("H1"), QStringLiteral("REYES"), QStringLiteral("03/07/2012"), 0, QStringLiteral("1"));
        addRow(db, QStringLiteral("H2"), QStringLiteral("CRUZ"), QStringLiteral("04/01/2013"), 1, QStringLiteral("0"));
        clsPhysicalExam rec;
        rec.setLastName(QStringLiteral("NOBODY"));
        // A marker value: the search for NOBODY finds no row, so Height must still be KEEP
        // afterwards.
        rec.setHeight(QStringLiteral("KEEP"));
        rec.SearchRecord(QStringLiteral("2"));
        QCOMPARE(rec.Height(), QStringLiteral("KEEP"));
        rec.setLastName(QStringLiteral("REYES"));
        rec.SearchRecord(QStringLiteral("2"));
        QCOMPARE(rec.HospNum(), QStringLiteral("H1"));
        QCOMPARE(rec.Skin(), short(0));
        QCOMPARE(rec.U_CAdeq(), short(-1));
        rec.setLastName(QStringLiteral("CRUZ"));
        rec.SearchRecord(QStringLiteral("2"));
        QCOMPARE(rec.HospNum(), QStringLiteral("H2"));
        QCOMPARE(rec.Skin(), short(-1));
        QCOMPARE(rec.U_CAdeq(), short(0));
    }

    // A value that cannot be taken fails the search with the error of the
    // record, which names the cause, and the record stays as it was.
    void failuresLeaveTheRecordAsItWas_data()
    {
        QTest::addColumn<QVariant>("skin");
        QTest::addColumn<QVariant>("adequate");
        QTest::addColumn<bool>("nullDate");
        QTest::addColumn<QString>("cause");
        // Each row stores one value that cannot be converted. The cause column is the field name
        // that the error description must contain.
        QTest::newRow("Null body-system flag") << QVariant() << QVariant("True") << false << "Skin";
        QTest::newRow("body-system flag no truth value") << QVariant("MAYBE") << QVariant("True") << false << "Skin";
        QTest::newRow("Null colour vision") << QVariant(1) << QVariant() << false << "U_CAdeq";
        QTest::newRow("empty colour vision") << QVariant(1) << QVariant("") << false << "U_CAdeq";
        QTest::newRow("Null date") << QVariant(1) << QVariant("True") << true << "Transdate";
    }
    void failuresLeaveTheRecordAsItWas()
    {
        QFETCH(QVariant, skin);
        QFETCH(QVariant, adequate);
        QFETCH(bool, nullDate);
        QFETCH(QString, cause);
        TestDb db;
        addRow(db, QStringLiteral("H1"), QStringLiteral("REYES"), QStringLiteral("03/07/2012"), skin, adequate);
        // addRow always binds a date, so a Null date can only be made by updating the row
        // afterwards.
        if (nullDate)
            db.exec(QStringLiteral("UPDATE Bravik..tbPhyExam SET Transdate = NULL"));
        clsPhysicalExam rec;
        rec.setLastName(QStringLiteral("REYES"));
        // OLD is a marker: if the failed search had copied any field before failing, HospNum or
        // IDNum would have changed.
        rec.setHospNum(QStringLiteral("OLD"));
        try {
            rec.SearchRecord(QStringLiteral("2"));
            QFAIL("no error");
        } catch (const AppError& e) {
            // A conversion failure carries the same error number as the database failure below:
            // kAppErrorBase + 9999.
            QCOMPARE(e.number(), modErrorHandling::kAppErrorBase + 9999);
            QCOMPARE(e.source(), QStringLiteral("clsSearchRecord:SearchRecord Method"));
            QVERIFY2(e.description().contains(cause), qPrintable(e.description()));
        }
        QCOMPARE(rec.HospNum(), QStringLiteral("OLD"));
        QCOMPARE(rec.IDNum(), QString());
    }

    void databaseFailureKeepsItsMessage()
    {
        TestDb db;
        // With the table gone the query itself fails. The check only asks that the database's
        // message, naming tbPhyExam in any case, reaches the description.
        db.exec(QStringLiteral("DROP TABLE Bravik.tbPhyExam"));
        clsPhysicalExam rec;
        rec.setLastName(QStringLiteral("REYES"));
        try {
            rec.SearchRecord(QStringLiteral("2"));
            QFAIL("no error");
        } catch (const AppError& e) {
            QCOMPARE(e.number(), modErrorHandling::kAppErrorBase + 9999);
            QVERIFY2(e.description().contains(QStringLiteral("tbPhyExam"), Qt::CaseInsensitive), qPrintable(e.description()));
        }
    }
};

QTEST_MAIN(TestSearchRecord)
#include "test_search_record.moc"
