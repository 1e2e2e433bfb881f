/*
 * Drives three examination saves, with view form codes "1", "2" and "3" and value counts of 105,
 * 92 and 113, through data-driven Qt Test slots, each on a fresh TestDb. form() maps a name to its
 * procedure, view code, count and table; values() builds a full call, view() reads through the
 * view procedure, and storedRow() reads the raw table row. The round-trip slots save, view,
 * rebuild the call with resend() and save again, then compare the raw rows before and after. Later
 * slots cover the extra answers form "1" accepts after its 105 values, company codes of form "2",
 * doctor names, and a 31-value medical history.
 */
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/TestDb.h"
#include <QtTest>

// The stored results of the Dastrel, Kelvadon and Lisoma examinations: each
// save takes its values in a fixed order and count, the stored-result views
// give them back under their column names, and a reopened result saved again
// stores exactly what it held.
class TestClientExamsDkl : public QObject {
    Q_OBJECT

    struct Form {
        // The save procedure, which takes its values in a fixed order.
        QString proc;
        // The form code passed first to the view procedure.
        QString code;
        // The exact value count the save accepts; wrongCountRefused checks its neighbours.
        int count;
        // The table the save writes, read raw by storedRow and counted after refusals.
        QString table;
    };
    static Form form(const QString& name)
    {
        if (name == QLatin1String("Dastrel"))
            return {QStringLiteral("Bravik..spBrv_SavePEDastrel"), QStringLiteral("1"), 105, QStringLiteral("Bravik..tbPEDastrel")};
        if (name == QLatin1String("Kelvadon"))
            return {QStringLiteral("Bravik..spBrv_SavePEVeskar"), QStringLiteral("2"), 92, QStringLiteral("Bravik..tbPEKelvadon")};
        // Any name not matched above falls through to the 113-value form.
        return {QStringLiteral("Bravik..spBrv_SavePELisoma"), QStringLiteral("3"), 113, QStringLiteral("Bravik..tbPELisoma")};
    }

    // A full call: value n is "v<n>", the ID number `id`, the company code
    // `company` and the date last.
    static QVariantList values(int count, const QString& id = QStringLiteral("ID1"),
                               const QString& company = QStringLiteral("CO"))
    {
        QVariantList v;
        for (int n = 1; n <= count; ++n)
            v << QStringLiteral("v%1").arg(n);
        // In every form, index 1 is IDNum, index 6 the company code and the last index the
        // MM/dd/yyyy date, so these three positions never hold "v<n>".
        v[1] = id;
        v[6] = company;
        v[count - 1] = QStringLiteral("03/15/2026");
        return v;
    }

    static Recordset view(Connection& c, const QString& code, const QString& key)
    {
        // The view takes the form code and the ID number as its two arguments.
        return c.call(QStringLiteral("Bravik..spBrv_ViewResult"), {code, key});
    }

    // Every stored column of the one row of `table` with ID number `id`.
    static QVariantList storedRow(TestDb& db, const QString& table, const QString& id)
    {
        const Recordset rs = db.exec(QStringLiteral("SELECT * FROM %1 WHERE IDNum = ?").arg(table), {id});
        // rows().value(0) yields an empty list when no row matches, so a missing row never equals
        // a stored one.
        return rs.rows().value(0);
    }

    // What the reopening window sends back for a viewed row: every value as
    // read, the date as "MM/dd/yyyy", the count of the call.
    static QVariantList resend(const Recordset& rs, int count)
    {
        QVariantList v;
        for (int i = 0; i < count; ++i) {
            // Reads by index, so it relies on the view giving the stored columns first, in save
            // order; any columns past count are not sent.
            if (rs.columnName(i) == QLatin1String("Transdate")) {
                const QVariant d = rs.value(i);
                QDateTime t = d.toDateTime();
                if (!t.isValid())
                    t = QDateTime::fromString(d.toString().left(10), QStringLiteral("yyyy-MM-dd"));
                v << t.date().toString(QStringLiteral("MM/dd/yyyy"));
            } else {
                // Every other value goes back as read, so Null stays Null and padding stays.
                v << rs.value(i);
            }
        }
        return v;
    }

private slots:
    // ---- value order and count --------------------------------------------
    void valueColumns_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("column");
        // value is 1-based, so position n must hold "v<n>". No case uses 2, 7 or the last
        // position, which values() overwrites.
        const QList<std::tuple<const char*, int, const char*>> cases{
            {"Dastrel", 1, "HospNum"}, {"Dastrel", 3, "ControlNum"}, {"Dastrel", 8, "Position"},
            {"Dastrel", 15, "Successful"}, {"Dastrel", 23, "BP_Sistolic"}, {"Dastrel", 31, "UpperR1"},
            {"Dastrel", 39, "UpperL1"}, {"Dastrel", 62, "LowerL8"}, {"Dastrel", 80, "Genitalia"},
            {"Dastrel", 84, "Varicose"}, {"Dastrel", 96, "BloodType"}, {"Dastrel", 100, "Rating"},
            {"Dastrel", 101, "Examiner"}, {"Dastrel", 102, "DeptHead"}, {"Dastrel", 103, "Height"},
            {"Dastrel", 104, "Weight"},
            {"Kelvadon", 8, "Mark"}, {"Kelvadon", 12, "Respiration"}, {"Kelvadon", 16, "C_FarOD"},
            {"Kelvadon", 23, "Vision"}, {"Kelvadon", 24, "HearAD"}, {"Kelvadon", 26, "Dental"},
            {"Kelvadon", 27, "DentalFinding"}, {"Kelvadon", 28, "UpperR1"}, {"Kelvadon", 59, "LowerL8"},
            {"Kelvadon", 73, "ExtremFinding"}, {"Kelvadon", 79, "UrineFinding"}, {"Kelvadon", 86, "XrayNum"},
            {"Kelvadon", 87, "Xray"}, {"Kelvadon", 89, "Remarks"}, {"Kelvadon", 90, "Examiner"},
            {"Kelvadon", 91, "DeptHead"},
            {"Lisoma", 8, "Height"}, {"Lisoma", 13, "Built"}, {"Lisoma", 22, "Vision"}, {"Lisoma", 24, "C_HearAD"},
            {"Lisoma", 27, "Speech"}, {"Lisoma", 29, "SkinFinding"}, {"Lisoma", 30, "Head"},
            {"Lisoma", 53, "Backfinding"}, {"Lisoma", 57, "GuFinding"}, {"Lisoma", 65, "DentalFinding"},
            {"Lisoma", 66, "UpperR1"}, {"Lisoma", 97, "LowerL8"}, {"Lisoma", 98, "XrayExam"},
            {"Lisoma", 101, "UrinalysisFinding"}, {"Lisoma", 103, "VDRLFinding"}, {"Lisoma", 105, "PsychoFinding"},
            {"Lisoma", 109, "Recomendation"}, {"Lisoma", 110, "Examiner"}, {"Lisoma", 111, "DeptHead"},
            {"Lisoma", 112, "Details"}};
        for (const auto& [company, value, column] : cases)
            QTest::addRow("%s %d %s", company, value, column) << company << value << column;
    }
    void valueColumns()
    {
        QFETCH(QString, company);
        QFETCH(int, value);
        QFETCH(QString, column);
        TestDb db;
        const Form f = form(company);
        // Uses the default ID "ID1", which the view below looks up.
        db.conn().call(f.proc, values(f.count));
        const Recordset rs = view(db.conn(), f.code, QStringLiteral("ID1"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(column), QStringLiteral("v%1").arg(value));
    }

    // Every value lands in its own column, the key trimmed and the date a date.
    void everyValueStored_data()
    {
        QTest::addColumn<QString>("company");
        QTest::newRow("Dastrel") << "Dastrel";
        QTest::newRow("Kelvadon") << "Kelvadon";
        QTest::newRow("Lisoma") << "Lisoma";
    }
    void everyValueStored()
    {
        QFETCH(QString, company);
        TestDb db;
        const Form f = form(company);
        // The ID is padded on both sides here and viewed with one leading blank; both sides must
        // trim to reach ID7.
        db.conn().call(f.proc, values(f.count, QStringLiteral("  ID7  ")));
        const Recordset rs = view(db.conn(), f.code, QStringLiteral(" ID7"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text(QStringLiteral("IDNum")), QStringLiteral("ID7"));
        // Transdate must read as a date value, not just as the text that was sent.
        QCOMPARE(rs.value(QStringLiteral("Transdate")).toDate(), QDate(2026, 3, 15));
        QSet<QString> seen;
        for (int n = 1; n <= f.count; ++n) {
            // Positions 2, 7 and the last hold the key, company code and date rather than "v<n>".
            if (n == 2 || n == 7 || n == f.count)
                continue;
            const QString v = QStringLiteral("v%1").arg(n);
            int found = 0;
            // Counts exact text matches over all columns, so "v1" never matches "v10". found must
            // be 1, which catches a value stored twice or dropped.
            for (int i = 0; i < rs.columnCount(); ++i)
                found += rs.text(i) == v;
            QVERIFY2(found == 1, qPrintable(QStringLiteral("value %1 stored %2 times").arg(n).arg(found)));
        }
    }

    void wrongCountRefused_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("count");
        QTest::newRow("Dastrel one short") << "Dastrel" << 104;
        // Form "1" also accepts 107 values, as dastrelAnswersStored shows, so its too-many case
        // uses 108.
        QTest::newRow("Dastrel too many") << "Dastrel" << 108;
        QTest::newRow("Kelvadon one short") << "Kelvadon" << 91;
        QTest::newRow("Kelvadon one more") << "Kelvadon" << 93;
        QTest::newRow("Lisoma one short") << "Lisoma" << 112;
        QTest::newRow("Lisoma one more") << "Lisoma" << 114;
    }
    void wrongCountRefused()
    {
        QFETCH(QString, company);
        QFETCH(int, count);
        TestDb db;
        const Form f = form(company);
        // Builds a full list at the larger count and trims from the end. A short call keeps the
        // key and company but loses the date; a long call has the date at its own last position,
        // e.g. index 107 of 108.
        QVariantList v = values(qMax(count, f.count));
        while (v.size() > count)
            v.removeLast();
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call(f.proc, v));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.table)), QStringLiteral("0"));
    }

    void emptyKeyRefused()
    {
        TestDb db;
        // All three forms share one database, and each table must still be empty after its refused
        // save.
        for (const QString& company : {QStringLiteral("Dastrel"), QStringLiteral("Kelvadon"), QStringLiteral("Lisoma")}) {
            const Form f = form(company);
            QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call(f.proc, values(f.count, QStringLiteral("   "))));
            QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.table)), QStringLiteral("0"));
        }
    }

    // ---- round trip --------------------------------------------------------
    // A stored result reopened and saved again stores exactly what it held:
    // Null, blank, padded text, apostrophes and tooth marks included.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("value");
        QTest::addColumn<QVariant>("stored");
        for (const char* company : {"Dastrel", "Kelvadon", "Lisoma"}) {
            const int count = form(QString::fromLatin1(company)).count;
            // Positions 9 to 12 take Null, empty text, three blanks, and padded text with an
            // apostrophe.
            QTest::addRow("%s Null", company) << company << 9 << QVariant();
            QTest::addRow("%s empty", company) << company << 10 << QVariant(QString());
            QTest::addRow("%s blanks", company) << company << 11 << QVariant(QStringLiteral("   "));
            QTest::addRow("%s padded", company) << company << 12 << QVariant(QStringLiteral(" O'NEIL "));
            // count - 20 gets a single blank and count - 4 a line break; for the 113-value form
            // these are positions 93 and 109.
            QTest::addRow("%s tooth blank", company) << company << count - 20 << QVariant(QStringLiteral(" "));
            QTest::addRow("%s line breaks", company) << company << count - 4 << QVariant(QStringLiteral("A\nB"));
        }
    }
    void roundTrip()
    {
        QFETCH(QString, company);
        QFETCH(int, value);
        QFETCH(QVariant, stored);
        TestDb db;
        const Form f = form(company);
        QVariantList v = values(f.count);
        // value is 1-based, hence value - 1.
        v[value - 1] = stored;
        db.conn().call(f.proc, v);
        const QVariantList before = storedRow(db, f.table, QStringLiteral("ID1"));
        const Recordset rs = view(db.conn(), f.code, QStringLiteral("ID1"));
        // The rebuilt call is exactly f.count values long, as the save requires.
        QVariantList again = resend(rs, f.count);
        // Index 6 is sent as a fixed company code rather than as read: "M9" for form "2", whose
        // saves in kelvadonOneSet store rows under M9, and "CO" for the others, as values() sent.
        again[6] = company == QLatin1String("Kelvadon") ? QStringLiteral("M9") : QStringLiteral("CO");
        db.conn().call(f.proc, again);
        const QVariantList after = storedRow(db, f.table, QStringLiteral("ID1"));
        // Whole rows are compared as QVariant lists column by column. A count of 1 shows that the
        // second save replaced the row.
        QCOMPARE(after, before);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.table)), QStringLiteral("1"));
    }

    void noRowAndUnknownForm()
    {
        TestDb db;
        // An unknown key, an empty key and the unknown form "9" all give an empty recordset, not
        // an error.
        QCOMPARE(view(db.conn(), QStringLiteral("1"), QStringLiteral("NONE")).recordCount(), 0);
        QCOMPARE(view(db.conn(), QStringLiteral("3"), QString()).recordCount(), 0);
        QCOMPARE(view(db.conn(), QStringLiteral("9"), QStringLiteral("ID1")).recordCount(), 0);
    }

    // The examiner's and department head's names come with the row.
    void doctorNames()
    {
        TestDb db;
        db.exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName) "
                               "VALUES ('D1', ' REYES ', 'ANA', 'B'), ('D2', 'LIM', 'JO', '')"));
        QVariantList v = values(113);
        // Indices 109 and 110 are the Examiner and DeptHead positions of the 113-value form.
        v[109] = QStringLiteral("D1");
        v[110] = QStringLiteral("D2");
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePELisoma"), v);
        const Recordset rs = view(db.conn(), QStringLiteral("3"), QStringLiteral("ID1"));
        QCOMPARE(rs.text(QStringLiteral("ExaminerName")), QStringLiteral("REYES, ANA B"));
        QCOMPARE(rs.text(QStringLiteral("DeptHeadName")), QStringLiteral("LIM, JO "));
        // A code with no doctor row gives an empty name; this second save of ID1 replaces the
        // first.
        v[109] = QStringLiteral("NOBODY");
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePELisoma"), v);
        QCOMPARE(view(db.conn(), QStringLiteral("3"), QStringLiteral("ID1")).text(QStringLiteral("ExaminerName")), QString());
    }

    // ---- mends ---------------------------------------------------------------
    // Dastrel's mental-illness and tuberculosis answers are stored after the
    // 105 values; a call without them keeps what is stored.
    void dastrelAnswersStored()
    {
        TestDb db;
        QVariantList v = values(105);
        v << QStringLiteral("NO") << QStringLiteral("YES");
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePEDastrel"), v);
        Recordset rs = view(db.conn(), QStringLiteral("1"), QStringLiteral("ID1"));
        QCOMPARE(rs.text(QStringLiteral("Mental")), QStringLiteral("NO"));
        QCOMPARE(rs.text(QStringLiteral("TB")), QStringLiteral("YES"));
        // Height, at position 103, still reads v103, so the two extra values do not shift the
        // others.
        QCOMPARE(rs.text(QStringLiteral("Height")), QStringLiteral("v103"));
        // A plain 105-value save of the same ID keeps both stored answers.
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePEDastrel"), values(105));
        rs = view(db.conn(), QStringLiteral("1"), QStringLiteral("ID1"));
        QCOMPARE(rs.text(QStringLiteral("Mental")), QStringLiteral("NO"));
        QCOMPARE(rs.text(QStringLiteral("TB")), QStringLiteral("YES"));
    }

    // A rating outside "A" to "D" is stored back as it was.
    void dastrelRatingKept_data()
    {
        QTest::addColumn<QVariant>("rating");
        QTest::newRow("lower case") << QVariant(QStringLiteral("b"));
        QTest::newRow("none") << QVariant(QString());
        QTest::newRow("Null") << QVariant();
        QTest::newRow("D") << QVariant(QStringLiteral("D"));
    }
    void dastrelRatingKept()
    {
        QFETCH(QVariant, rating);
        TestDb db;
        QVariantList v = values(105);
        // Index 99 is value 100, Rating.
        v[99] = rating;
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePEDastrel"), v);
        const QVariant stored = view(db.conn(), QStringLiteral("1"), QStringLiteral("ID1")).value(QStringLiteral("Rating"));
        // Null and empty text both convert to "", so isNull is compared separately to keep them
        // apart.
        QCOMPARE(stored.isNull(), rating.isNull());
        QCOMPARE(stored.toString(), rating.toString());
    }

    // A new Kelvadon entry ("" company code) and a reopened one ("M9") are one
    // result under one company code.
    void kelvadonOneSet()
    {
        TestDb db;
        // K1 goes in with an empty company code and K2 with M9; the count shows both stored under
        // M9.
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePEVeskar"), values(92, QStringLiteral("K1"), QString()));
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePEVeskar"), values(92, QStringLiteral("K2"), QStringLiteral("M9")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPEKelvadon WHERE CompanyCode = 'M9'")),
                 QStringLiteral("2"));
        QVariantList v = values(92, QStringLiteral("K1"), QStringLiteral("M9"));
        // Index 88 is Remarks, value 89. This third save reuses K1 and replaces its row, so the
        // table still holds two.
        v[88] = QStringLiteral("FOR FOLLOW-UP");
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePEVeskar"), v);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPEKelvadon")), QStringLiteral("2"));
        const Recordset rs = view(db.conn(), QStringLiteral("2"), QStringLiteral("K1"));
        QCOMPARE(rs.text(QStringLiteral("Remarks")), QStringLiteral("FOR FOLLOW-UP"));
        QCOMPARE(rs.text(QStringLiteral("CompanyCode")), QStringLiteral("M9"));
    }

    // A finding stored beside a normal flag comes back with the row.
    void kelvadonFindingBesideNormalFlag()
    {
        TestDb db;
        QVariantList v = values(92);
        // Indices 59 and 60 are values 60 and 61, the Skin flag and its finding.
        v[59] = QStringLiteral("Y");
        v[60] = QStringLiteral("SMALL SCAR");
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePEVeskar"), v);
        const Recordset rs = view(db.conn(), QStringLiteral("2"), QStringLiteral("ID1"));
        QCOMPARE(rs.text(QStringLiteral("Skin")), QStringLiteral("Y"));
        QCOMPARE(rs.text(QStringLiteral("SkinFinding")), QStringLiteral("SMALL SCAR"));
    }

    // Lisoma's details are stored and come back; no recommendation stays none.
    void lisomaDetailsAndRecommendation()
    {
        TestDb db;
        QVariantList v = values(113);
        // Index 108 is Recomendation (value 109), and index 111 is Details (value 112).
        v[108] = QString();
        v[111] = QStringLiteral("Seen on the 3rd floor.\nNo complaints.");
        db.conn().call(QStringLiteral("Bravik..spBrv_SavePELisoma"), v);
        const Recordset rs = view(db.conn(), QStringLiteral("3"), QStringLiteral("ID1"));
        QCOMPARE(rs.text(QStringLiteral("Details")), QStringLiteral("Seen on the 3rd floor.\nNo complaints."));
        // The empty recommendation reads back empty.
        QCOMPARE(rs.text(QStringLiteral("Recomendation")), QString());
    }

    // ---- Lisoma medical history -----------------------------------------------
    void lisomaHistory()
    {
        TestDb db;
        // Four name values, the last one empty, followed by 27 answers make 31 values; the
        // hospital number is padded.
        QVariantList v{QStringLiteral(" H100 "), QStringLiteral("DELA CRUZ"), QStringLiteral("JUAN"), QStringLiteral("")};
        // Each answer its own value, so that two that changed places would show.
        for (int i = 0; i < 27; ++i)
            v << QStringLiteral("A%1").arg(i + 1);
        db.conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistLisoma"), v);
        Recordset rs = db.conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("3"), QStringLiteral("H100 ")});
        QCOMPARE(rs.recordCount(), 1);
        // There is one column per answer; the names below are the view's column names in save
        // order, spelled as they stand.
        QCOMPARE(rs.columnCount(), 27);
        const QStringList names = QStringLiteral(
            "Nose1 Ear Chronic Asthma Tubercolosis Lung HighBlood Heart1 Rheumatic Diabetes Endocrine Cancer Mental "
            "Injury Hernia Rheumatism Fainting Typhoid Trachoma Ulcer Abdominal Kidney STD Genetic Operations Malaria "
            "Tropical").split(QLatin1Char(' '));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(rs.text(names[i]), QStringLiteral("A%1").arg(i + 1));

        // v[4] is the first answer, Nose1; the resave replaces the one row.
        v[4] = QStringLiteral("N");
        db.conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistLisoma"), v);
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbMedHistLisoma")), QStringLiteral("1"));
        rs = db.conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("3"), QStringLiteral("H100")});
        QCOMPARE(rs.text(QStringLiteral("Nose1")), QStringLiteral("N"));

        // mid(0, 30) drops the last answer, leaving one value short, and the save refuses it.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistLisoma"), v.mid(0, 30)));
        v[0] = QStringLiteral("  ");
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistLisoma"), v));
        QCOMPARE(db.conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("3"), QStringLiteral("H999")}).recordCount(), 0);
        // Form "7" has no history, so no row comes back.
        QCOMPARE(db.conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("7"), QStringLiteral("H100")}).recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClientExamsDkl)
#include "test_clientexams_dkl.moc"
