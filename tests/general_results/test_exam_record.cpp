// The stored general examination: the examination and laboratory saves
// (value order, trimmed key, replacement, no empty key, the classification),
// the stored-result view and the inquiry's lists.
#include "general_results/PhysicalExamRecord.h"
#include "platform/db/DbError.h"
#include "tests/general_results/Seed.h"
#include <QtTest>

// Each test creates its own TestDb. emptyKeyIsRefused relies on a fresh one holding no examination
// or laboratory rows.
class TestExamRecord : public QObject {
    Q_OBJECT

private:
    // Looks the row up by the key as stored. Since both saves trim the key, callers pass it
    // without blanks.
    Recordset examRow(TestDb& db, const QString& key)
    {
        return db.exec(QStringLiteral("SELECT * FROM Bravik..tbPhysicalExamination WHERE IDNum = ?"), {key});
    }

private slots:
    // Every value of the examination save lands in its own column.
    void examSaveStoresEachValueInItsColumn()
    {
        TestDb db;
        seed::basics(db);
        QVariantList v = seed::examValues(QStringLiteral("00001234"), QStringLiteral("ID1"));
        // Flags and marks alternate so that a shifted value would show.
        const QStringList& cols = PhysicalExamRecord::examColumns();
        // Each value examValues set to "1" is replaced in turn by "1", "0", "1" and so on, with n
        // counting the flags. For example, the first flag column gets "1" and the second "0". Only
        // the first cols.size() values are touched, so the trailing X-ray text stays as it is.
        QHash<QString, QString> flags;
        int n = 0;
        for (int i = 0; i < cols.size(); ++i)
            if (v[i] == QLatin1String("1")) {
                v[i] = (n++ % 2) ? QStringLiteral("0") : QStringLiteral("1");
                flags.insert(cols[i], v[i].toString());
            }
        // The full list goes to the save, so the value after the columns must reach XrayResult, as
        // checked at the end.
        db.user().sqlconnection().call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), v);
        const Recordset row = examRow(db, QStringLiteral("ID1"));
        QCOMPARE(row.recordCount(), 1);
        for (int i = 0; i < cols.size(); ++i) {
            const QString& c = cols[i];
            QString expected = v[i].toString();
            QString actual = row.text(c);
            // Flag columns are read back as booleans and turned into "1" or "0", so the stored
            // type of a flag does not matter to the comparison.
            if (flags.contains(c))
                actual = row.value(c).toBool() ? QStringLiteral("1") : QStringLiteral("0");
            // The stored date is formatted back as MM/dd/yyyy so that it can equal the
            // "03/07/2012" that was sent.
            if (c == QLatin1String("Examdate"))
                actual = row.value(c).toDateTime().toString(QStringLiteral("MM/dd/yyyy"));
            QVERIFY2(actual == expected, qPrintable(QStringLiteral("%1: %2 != %3").arg(c, actual, expected)));
        }
        QCOMPARE(row.text(QStringLiteral("XrayResult")), QStringLiteral("XRAY-V"));
    }

    void labSaveStoresEachValueInItsColumn()
    {
        TestDb db;
        QVariantList v;
        // IDNum gets the key "ID1", and every other column gets "<column>-L", so a value stored
        // one column off would fail its comparison.
        for (const QString& c : PhysicalExamRecord::labColumns())
            v << (c == QLatin1String("IDNum") ? QStringLiteral("ID1") : c + QStringLiteral("-L"));
        // The same count of 37 that bothSavesStoreTheKeyTrimmed builds by hand for the laboratory
        // save.
        QCOMPARE(v.size(), 37);
        db.user().sqlconnection().call(QStringLiteral("Bravik..SavePELabResults"), v);
        const Recordset row = db.exec(QStringLiteral("SELECT * FROM Bravik..tbPELabResults WHERE IDNum = 'ID1'"));
        QCOMPARE(row.recordCount(), 1);
        // mid(1) skips the first column, the key, which bothSavesStoreTheKeyTrimmed also sends
        // first.
        for (const QString& c : PhysicalExamRecord::labColumns().mid(1))
            QCOMPARE(row.text(c), c + QStringLiteral("-L"));
    }

    // Both saves store the key trimmed, so the two rows of one examinee meet.
    void bothSavesStoreTheKeyTrimmed()
    {
        TestDb db;
        Connection& c = db.user().sqlconnection();
        // The examination key has blanks on both sides; the laboratory key below has only a
        // trailing blank.
        c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), seed::examValues(QStringLiteral("H1"), QStringLiteral("  ID7  ")));
        QVariantList lab{QStringLiteral("ID7 ")};
        for (int i = 1; i < 37; ++i)
            lab << QStringLiteral("x");
        c.call(QStringLiteral("Bravik..SavePELabResults"), lab);
        // The brackets expose any blank left on the stored key: "[ID7]" holds only if the blanks
        // on both sides were removed.
        QCOMPARE(db.scalar(QStringLiteral("SELECT '[' || IDNum || ']' FROM Bravik..tbPhysicalExamination")), QStringLiteral("[ID7]"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT '[' || IDNum || ']' FROM Bravik..tbPELabResults")), QStringLiteral("[ID7]"));
    }

    // A second save replaces the row; a save without the X-ray text keeps it.
    void aLaterSaveReplacesTheRow()
    {
        TestDb db;
        Connection& c = db.user().sqlconnection();
        // The first save uses tag "A" and includes the X-ray text, giving "XRAY-A".
        c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1"), QStringLiteral("A")));
        QVariantList second = seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1"), QStringLiteral("B"));
        second.removeLast();   // 66 values only
        c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), second);
        // A count of 1 shows that the second save replaced the row instead of adding one.
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination")), QStringLiteral("1"));
        const Recordset row = examRow(db, QStringLiteral("ID1"));
        // Complaints comes from the second save, while XrayResult keeps "XRAY-A" because the
        // second save sent no X-ray text.
        QCOMPARE(row.text(QStringLiteral("Complaints")), QStringLiteral("Complaints-B"));
        QCOMPARE(row.text(QStringLiteral("XrayResult")), QStringLiteral("XRAY-A"));
    }

    void emptyKeyIsRefused_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("key");
        QTest::newRow("examination, empty") << "Bravik..spBrv_SavePhysicalExamination" << "";
        QTest::newRow("examination, blanks") << "Bravik..spBrv_SavePhysicalExamination" << "   ";
        QTest::newRow("laboratory, empty") << "Bravik..SavePELabResults" << "";
        QTest::newRow("laboratory, blanks") << "Bravik..SavePELabResults" << "  ";
    }
    void emptyKeyIsRefused()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, key);
        TestDb db;
        // The laboratory save gets only the key as its one value; the examination save gets the
        // full list with the empty or blank key.
        QVariantList v = procedure.contains(QLatin1String("Lab")) ? QVariantList{key} : seed::examValues(QStringLiteral("H1"), key);
        // Blanks alone count as empty: both "   " and "" must raise DbError.
        QVERIFY_THROWS_EXCEPTION(DbError, db.user().sqlconnection().call(procedure, v));
        // The sum over both tables must stay 0, so a refused save leaves no partial row in either.
        QCOMPARE(db.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Bravik..tbPhysicalExamination) + "
                                          "(SELECT COUNT(*) FROM Bravik..tbPELabResults)")),
                 QStringLiteral("0"));
    }

    // The examination date as sent: a real date is stored without a time;
    // one that is not a real date refuses the save and keeps the stored row.
    void examinationDate_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("stored");
        QTest::newRow("month first") << "03/07/2012" << "2012-03-07";
        QTest::newRow("one-digit month and day") << "3/7/2012" << "2012-03-07";
        QTest::newRow("leap day") << "02/29/2012" << "2012-02-29";
        QTest::newRow("no such day") << "02/30/2012" << "";
        QTest::newRow("no such month") << "13/01/2012" << "";
        QTest::newRow("half a date") << "03/0" << "";
        QTest::newRow("empty mask") << "  /  /    " << "";
        QTest::newRow("empty") << "" << "";
    }
    void examinationDate()
    {
        QFETCH(QString, sent);
        QFETCH(QString, stored);
        TestDb db;
        Connection& c = db.user().sqlconnection();
        // A valid first save with tag "A", so each refusal can be checked against a row that
        // already exists.
        c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"),
               seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1"), QStringLiteral("A")));
        QVariantList v = seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1"), QStringLiteral("B"));
        // Only Examdate is replaced. The rest of the list still carries tag "B", which shows
        // whether the second save took effect.
        v[int(PhysicalExamRecord::examColumns().indexOf(QStringLiteral("Examdate")))] = sent;
        // date() drops any time and gives yyyy-mm-dd. Complaints tells which save the row comes
        // from, so "3/7/2012" is expected to read "2012-03-07 Complaints-B".
        const QString saved = QStringLiteral("SELECT date(Examdate) || ' ' || Complaints FROM Bravik..tbPhysicalExamination");
        // An empty expected value means the save is refused: DbError is raised and the row still
        // reads "2012-03-07 Complaints-A".
        if (stored.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DbError, c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), v));
            QCOMPARE(db.scalar(saved), QStringLiteral("2012-03-07 Complaints-A"));
        } else {
            c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), v);
            QCOMPARE(db.scalar(saved), stored + QStringLiteral(" Complaints-B"));
        }
    }

    // The classification as sent, as stored and as read back.
    void classification_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("storedClass");
        QTest::addColumn<int>("readBack");
        QTest::newRow("no class") << "" << "" << -1;
        QTest::newRow("CLASS A") << "0" << "0" << 0;
        QTest::newRow("CLASS C") << "5" << "5" << 5;
        QTest::newRow("UNFIT") << "7" << "7" << 7;
        QTest::newRow("out of range") << "9" << "9" << -1;
    }
    void classification()
    {
        QFETCH(QString, sent);
        QFETCH(QString, storedClass);
        QFETCH(int, readBack);
        TestDb db;
        QVariantList v = seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1"));
        // Only the class value changes; the other values keep the defaults from examValues.
        v[PhysicalExamRecord::examColumns().indexOf(QStringLiteral("Class"))] = sent;
        db.user().sqlconnection().call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), v);
        const Recordset row = examRow(db, QStringLiteral("ID1"));
        // The class is stored as sent, even "9", and is null only when the sent text is empty.
        QCOMPARE(row.text(QStringLiteral("Class")), storedClass);
        QCOMPARE(row.isNull(QStringLiteral("Class")), sent.isEmpty());
        // storedClass reads 0 to 7 back as sent. "9" is stored but reads back as -1, the same as
        // no class.
        QCOMPARE(PhysicalExamRecord::storedClass(row), readBack);
        // The stored-result view with form code "0" must read back the same class as the table
        // row.
        const Recordset view = db.user().sqlconnection().call(QStringLiteral("Bravik..spBrv_ViewResult"),
                                                               {QStringLiteral("0"), QStringLiteral("ID1")});
        QCOMPARE(PhysicalExamRecord::storedClass(view), readBack);
    }

    // Older rows stored "no class" as 0: such a 0 reads back as no class.
    void olderClassZeroReadsAsNoClass()
    {
        TestDb db;
        // These rows are inserted directly, without the save procedure. Here a Class of 0 reads
        // back as -1, while a save that sends "0" reads back as 0 in classification.
        db.exec(QStringLiteral("INSERT INTO Bravik..tbPhysicalExamination (IDNum, Class) VALUES ('OLD1', 0), ('OLD2', 1)"));
        QCOMPARE(PhysicalExamRecord::storedClass(examRow(db, QStringLiteral("OLD1"))), -1);
        QCOMPARE(PhysicalExamRecord::storedClass(examRow(db, QStringLiteral("OLD2"))), 1);
    }

    void viewResultByFormCode()
    {
        TestDb db;
        Connection& c = db.user().sqlconnection();
        c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1")));
        // The key is sent with blanks and still finds the row saved as "ID1".
        Recordset rs = c.call(QStringLiteral("Bravik..spBrv_ViewResult"), {QStringLiteral("0"), QStringLiteral(" ID1 ")});
        QCOMPARE(rs.recordCount(), 1);
        // The view returns every column of the examination save.
        for (const QString& col : PhysicalExamRecord::examColumns())
            QVERIFY2(rs.hasField(col), qPrintable(col));
        QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("LastName-V"));
        // An unknown key and an unknown form code "Z" each give no rows rather than an error.
        QCOMPARE(c.call(QStringLiteral("Bravik..spBrv_ViewResult"), {QStringLiteral("0"), QStringLiteral("NONE")}).recordCount(), 0);
        QCOMPARE(c.call(QStringLiteral("Bravik..spBrv_ViewResult"), {QStringLiteral("Z"), QStringLiteral("ID1")}).recordCount(), 0);
    }

    // The inquiry's lists: patients by mode, and one patient's results.
    void searchResultModes_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("hospNums");
        // The arguments are mode, last name, first name, hospital number, control number and
        // account, with "-" filling the fields a mode does not use. "DELA" matches both "DELA
        // CRUZ" and "DELACRUZ".
        QTest::newRow("0 by last name") << QStringList{"0", "DELA", "", "-", "-", ""} << QStringList{"H1", "H2"};
        QTest::newRow("0 by hospital number") << QStringList{"0", "-", "", "H2", "-", ""} << QStringList{"H2"};
        QTest::newRow("0 nothing given") << QStringList{"0", "-", "", "-", "-", ""} << QStringList{};
        // "%" finds nobody, so it is matched as a literal character and not as a wildcard.
        QTest::newRow("0 literal percent") << QStringList{"0", "%", "", "-", "-", ""} << QStringList{};
        QTest::newRow("1 by control number") << QStringList{"1", "-", "", "-", "24-00003", ""} << QStringList{"H3"};
        // Mode 2 needs both names: "MA" keeps MARIA and drops JOSE.
        QTest::newRow("2 last and first") << QStringList{"2", "DELA", "MA", "-", "-", ""} << QStringList{"H2"};
        QTest::newRow("3 by account") << QStringList{"3", "", "", "", "", "NPSL"} << QStringList{"H3"};
        QTest::newRow("cancelled request only") << QStringList{"0", "REYES", "", "-", "-", ""} << QStringList{};
    }
    void searchResultModes()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, hospNums);
        TestDb db;
        seed::basics(db);
        seed::patient(db, "H1", "DELA CRUZ", "JOSE", "ID1", "24-00001");
        seed::patient(db, "H2", "DELACRUZ", "MARIA", "ID2", "24-00002");
        seed::patient(db, "H3", "SANTOS", "ANA", "ID3", "24-00003", "NPSL");
        // H4's request carries status "C", and the "cancelled request only" row expects it to be
        // left out.
        seed::patient(db, "H4", "REYES", "PEDRO", "ID4", "24-00004", "C2", "C");
        const Recordset rs = db.user().sqlconnection().call(QStringLiteral("Bravik..spBrv_SearchResult"),
                                                             QVariantList(args.begin(), args.end()));
        QStringList found;
        for (const QVariantList& row : rs.rows())
            found << row.value(4).toString();
        QCOMPARE(found, hospNums);
        QCOMPARE(rs.columns(), (QStringList{"LastName", "FirstName", "MiddleName", "ControlNum", "HospNum"}));
    }

    void resultsOfOnePatient()
    {
        TestDb db;
        seed::basics(db);
        seed::patient(db, "H1", "DELA CRUZ", "JOSE", "ID1", "24-00001");
        Connection& c = db.user().sqlconnection();
        QVariantList v = seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1"));
        // The examiner code is read back in column 3 as the doctor's full name.
        v[PhysicalExamRecord::examColumns().indexOf(QStringLiteral("MedicalExaminer"))] = QStringLiteral("D001");
        // An empty class is listed as "NO CLASS".
        v[PhysicalExamRecord::examColumns().indexOf(QStringLiteral("Class"))] = QString();
        c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), v);
        // Mode 4 lists one patient's results by the hospital number in the fourth argument.
        const Recordset rs = c.call(QStringLiteral("Bravik..spBrv_SearchResult"),
                                    {QStringLiteral("4"), QString(), QString(), QStringLiteral("H1"), QString(), QString()});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(0), QStringLiteral("ID1"));
        // The examination date is listed as MM/dd/yyyy.
        QCOMPARE(rs.text(1), QStringLiteral("03/07/2012"));
        QCOMPARE(rs.text(2), QStringLiteral("NO CLASS"));
        QCOMPARE(rs.text(3), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
        // The account code and the company name come from the companies that seed::basics adds.
        QCOMPARE(rs.text(5), QStringLiteral("C2"));
        QCOMPARE(rs.text(6), QStringLiteral("DASTREL ELECTRONICS"));
        // No Taiwan result is stored by this subsystem: an empty list with its columns.
        const Recordset taiwan = c.call(QStringLiteral("Bravik..spBrv_SearchResult"),
                                        {QStringLiteral("8"), QString(), QString(), QStringLiteral("H1"), QString(), QString()});
        QCOMPARE(taiwan.recordCount(), 0);
        QCOMPARE(taiwan.columnCount(), 6);
    }
};

QTEST_MAIN(TestExamRecord)
#include "test_exam_record.moc"
