/*
 * Exercises the other-country examination record and its medical-history record against a fresh
 * TestDb in each test. A record is filled through setValue over its property names, stored with
 * Save_Data and read back with Search_Data, either into a new record or into the shared instance
 * that Globals returns. MsgQueue collects the messages the records show, so the failure paths are
 * checked by counting those messages and reading their text and title.
 */
#include "abroad_exams/AbroadRecords.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include <QtTest>

// The other-country examination and history records: the values they send
// and in what order, loads into a fresh record that replaces the held one
// only when the read succeeded, and the empty-key load.
class TestRecords : public QObject {
    Q_OBJECT

    static void fill(clsOtherCountry& r, const QString& prefix, const QString& id)
    {
        // Each property gets the prefix followed by its own name, so every value is distinct and a
        // leftover is easy to spot; IDNum is then overwritten, so the key is the given id, for
        // example "OC1" rather than "A-IDNum".
        for (const QString& n : clsOtherCountry::propertyNames())
            r.setValue(n, prefix + n);
        r.setValue(QStringLiteral("IDNum"), id);
    }

private slots:
    void propertyCounts()
    {
        // 138 properties against 133 saved names leaves five that are never sent; LastName is one
        // of them, and saveLoadSave shows that it comes back empty.
        QCOMPARE(clsOtherCountry::propertyNames().size(), 138);
        QCOMPARE(clsOtherCountry::savedNames().size(), 133);
        QCOMPARE(clsOtherCountry::savedNames().first(), QStringLiteral("HospNum"));
        // The index checks pin the order of the names and their spellings as they stand, because
        // the save sends its values in this order.
        QCOMPARE(clsOtherCountry::savedNames().at(112), QStringLiteral("UnrineFindings"));
        QCOMPARE(clsOtherCountry::savedNames().last(), QStringLiteral("ResultDate"));
        QCOMPARE(clsMedHistOther::propertyNames().size(), 40);
        QCOMPARE(clsMedHistOther::propertyNames().at(13), QStringLiteral("Endoctrine"));
        QCOMPARE(clsMedHistOther::propertyNames().at(16), QStringLiteral("Hear"));
        QCOMPARE(clsMedHistOther::propertyNames().at(25), QStringLiteral("Generic"));
    }

    // Save, load into the shared record, save again: the same stored row.
    void saveLoadSave()
    {
        TestDb db;
        clsOtherCountry r;
        fill(r, QStringLiteral("A-"), QStringLiteral("OC1"));
        r.setValue(QStringLiteral("Remarks"), QString());   // blank stays blank
        QVERIFY(r.Save_Data());
        // Three columns are joined into one text so that the second save can be compared with the
        // first in a single value.
        const QString before = db.scalar("SELECT group_concat(Remarks || '|' || ResultDate || '|' || UpperR1) "
                                         "FROM Bravik..tbBravikOtherCountryResult");
        clsOtherCountry& shared = Globals::objOtherCountry();
        // The key has spaces around it and is still found, so Search_Data trims its key.
        QVERIFY(shared.Search_Data(QStringLiteral(" OC1 ")));
        QCOMPARE(shared.value("HospNum"), QStringLiteral("A-HospNum"));
        QCOMPARE(shared.value("Remarks"), QString());
        QCOMPARE(shared.value("LastName"), QString());   // display names are not stored
        // Saving the loaded record must reproduce the same columns, the blank Remarks included,
        // which shows the load kept every saved value unchanged.
        QVERIFY(shared.Save_Data());
        QCOMPARE(db.scalar("SELECT group_concat(Remarks || '|' || ResultDate || '|' || UpperR1) "
                           "FROM Bravik..tbBravikOtherCountryResult"),
                 before);
        // Globals::objOtherCountry returns the same object on every call, so the loaded values
        // stay shared.
        QCOMPARE(&Globals::objOtherCountry(), &shared);
    }

    // A key with no stored result, and the empty key, give a clear record: no
    // value of the previous examinee stays behind.
    void loadClearsForNewKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("no stored result") << "OC9";
        QTest::newRow("empty key") << "";
        QTest::newRow("blank key") << "   ";
    }
    void loadClearsForNewKey()
    {
        QFETCH(QString, key);
        TestDb db;
        clsOtherCountry r;
        // The "OLD-" values stand in for the previous examinee; a clear record must show none of
        // them, IDNum included.
        fill(r, QStringLiteral("OLD-"), QStringLiteral("OC1"));
        QVERIFY(!r.Search_Data(key));
        for (const QString& n : clsOtherCountry::propertyNames())
            QCOMPARE(r.value(n), QString());
    }

    // A failed read keeps the record as it was and shows the error.
    void failedLoadKeepsRecord()
    {
        TestDb db;
        clsOtherCountry r;
        fill(r, QStringLiteral("KEEP-"), QStringLiteral("OC1"));
        // Dropping the table makes the read itself fail, which is a different case from a key that
        // finds no row.
        db.exec("DROP TABLE Bravik.tbBravikOtherCountryResult");
        // The queue starts after the fill and the drop, so the single message it counts comes from
        // the read.
        MsgQueue msgs;
        QVERIFY(!r.Search_Data(QStringLiteral("OC1")));
        QCOMPARE(r.value("HospNum"), QStringLiteral("KEEP-HospNum"));
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("ERROR : ")));
        QCOMPARE(msgs.last().title, QStringLiteral("Message"));
    }

    void failedSaveShowsError()
    {
        TestDb db;
        // A default record has no IDNum, so Save_Data refuses it, shows an "ERROR : " message and
        // stores nothing.
        clsOtherCountry r;   // no ID number: refused
        MsgQueue msgs;
        QVERIFY(!r.Save_Data());
        QVERIFY(msgs.lastText().startsWith(QStringLiteral("ERROR : ")));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikOtherCountryResult"), QStringLiteral("0"));
    }

    void patientInfo()
    {
        TestDb db;
        // MiddleName is stored as NULL and reads back as an empty string.
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) "
                "VALUES ('H001', 'SANTOS', 'MARIA', NULL)");
        clsOtherCountry r;
        QVERIFY(r.SearchPatientInfo(QStringLiteral("H001")));
        QCOMPARE(r.value("LastName"), QStringLiteral("SANTOS"));
        QCOMPARE(r.value("MiddleName"), QString());
        // An unknown hospital number returns false and clears the particulars that the earlier
        // lookup loaded.
        QVERIFY(!r.SearchPatientInfo(QStringLiteral("H999")));
        QCOMPARE(r.value("FirstName"), QString());
    }

    void historyRoundTrip()
    {
        TestDb db;
        clsMedHistOther h;
        for (const QString& n : clsMedHistOther::propertyNames())
            h.setValue(n, n.left(1));
        h.setValue(QStringLiteral("HospNum"), QStringLiteral("H001"));
        h.setValue(QStringLiteral("VirusName"), QString());
        QVERIFY(h.Save_Data());
        clsMedHistOther& shared = Globals::objMedHistOther();
        // The key has a trailing space, yet the stored row is found.
        QVERIFY(shared.Search_Data(QStringLiteral("H001 ")));
        for (const QString& n : clsMedHistOther::propertyNames())
            QCOMPARE(shared.value(n), h.value(n));
        // An empty key returns false and leaves the shared record clear.
        QVERIFY(!shared.Search_Data(QString()));
        QCOMPARE(shared.value("HospNum"), QString());
    }
};

QTEST_MAIN(TestRecords)
#include "test_records.moc"
