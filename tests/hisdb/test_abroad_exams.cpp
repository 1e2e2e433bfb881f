/*
 * Runs the Taiwan and other-country examination procedures of the embedded test database as Qt
 * Test slots, each on a fresh TestDb, with static helpers that build the value lists and read
 * stored rows back. A typical slot seeds the doctor table, calls a save through db.conn().call,
 * reads the row straight from the table with rowOf and again through a view procedure, then sends
 * what the view gave to the same save and expects an identical row. The refusal slots expect a
 * DbError and then an empty table, so a failed save must leave nothing behind. Keys are sent
 * padded on purpose, and matching them later shows the saves and lookups trim them.
 */
#include "platform/db/DbError.h"
#include "platform/db/SqliteConnection.h"
#include "tests/support/TestDb.h"
#include <QtTest>

// The stored procedures of the examinations for work abroad: the value count
// and order of each save, save -> read -> save round trips, keys trimmed on
// both sides, refused saves that store nothing.
class TestAbroadExams : public QObject {
    Q_OBJECT

    // The always-empty places of the Taiwan save (1-based).
    static bool taiwanEmptySlot(int position)
    {
        // Positions 9, 45, 46, 57, 65 and 66 are exactly the ones marked "-" in taiwanViewColumns.
        // This keeps the value list and the column list aligned: taiwanValues sends an empty
        // string at these positions, and taiwanRoundTrip expects an empty string back instead of
        // reading a column.
        return position == 9 || position == 45 || position == 46 || position == 57 || position == 65 || position == 66;
    }

    // Columns of view "5" in the order of the save, "" for the empty slots.
    static QStringList taiwanViewColumns()
    {
        // Holds one name per save position, 69 in all, so index i lines up with sent.at(i). For
        // example, index 67 is ExaminerCode, which taiwanValues fills with the first seeded
        // doctor's code. Splitting on single spaces means no name may contain a blank.
        return QStringLiteral(
                   "HospNum IDNum ControlNum LastName FirstName MiddleName ExamDate PassportNum - Height HTRemarks Weght "
                   "WTRemarks BP BPRemarks Pulse PulseRemarks Skin SkinRemarks VisionR VisionL VisionRemarks Ears "
                   "EarsRemarks Eyes EyesRemarks Heart HeartRemarks Lungs LungsRemarks Liver LiverRemarks Spleen "
                   "SpleenRemarks Thyroid ThyroidRemarks Lymph LymphRemarks External ExternalRemarks Hernia "
                   "HerniaRemarks Locomotor LocoRemarks - - Others LMP HIV Screening Confirmatory Syphilis SyphilisA "
                   "Hepatitis HepatitisA Malaria - Tuberculosis Stool Pregnancy MorphinePos MorphineNeg AmphetaminePos "
                   "AmphetamineNeg - - Remarks ExaminerCode DeptHeadCode")
            .split(QLatin1Char(' '));
    }

    // Each non-empty position n holds "T<n>", so a value that lands in the wrong column shows up
    // as a mismatched number. The overrides put the keys at indices 0 and 1, an MM/dd/yyyy exam
    // date at 6 and the doctor codes at 67 and 68. They also plant edge values: text "A" at 17, a
    // padded remark at 18, an empty string at 20, a Null at 21, and texts ending in a hyphen at 49
    // and 57.
    static QVariantList taiwanValues(const QString& hosp, const QString& id)
    {
        QVariantList v;
        for (int i = 1; i <= 69; ++i)
            v << (taiwanEmptySlot(i) ? QString() : QStringLiteral("T%1").arg(i));
        // The keys go in exactly as the caller passes them, padding included, so the callers can
        // check that the stored copy is trimmed.
        v[0] = hosp;
        v[1] = id;
        v[6] = QStringLiteral("02/03/2026");
        v[17] = QStringLiteral("A");
        v[18] = QStringLiteral("  rash on arm ");   // blanks inside a remark are kept
        v[20] = QString();                           // blank
        v[21] = QVariant();                          // Null
        v[49] = QStringLiteral("OTHERS-");
        v[57] = QStringLiteral("A-");
        v[67] = QStringLiteral("D01");
        v[68] = QStringLiteral("D02");
        return v;
    }

    // Builds the 133 other-country values the same way, with "O<n>" at every position before the
    // keys overwrite indices 0 and 1. Index 10 is an empty string and 11 a Null. Indices 130 and
    // 131 carry the doctor codes that the view turns into names, and 132 carries a result date in
    // MM/dd/yyyy form.
    static QVariantList otherValues(const QString& hosp, const QString& id)
    {
        QVariantList v;
        for (int i = 1; i <= 133; ++i)
            v << QStringLiteral("O%1").arg(i);
        v[0] = hosp;
        v[1] = id;
        v[10] = QString();                           // blank
        v[11] = QVariant();                          // Null
        v[130] = QStringLiteral("D01");
        v[131] = QStringLiteral("D02");
        v[132] = QStringLiteral("12/31/2026");
        return v;
    }

    // Adds two doctors that the views join by DoctorID: D01 with a middle name and D02 with a NULL
    // one. The expected names follow the pattern last name, comma, blank, first name, then the
    // middle name after a blank. D02 therefore ends right after its first name, with no trailing
    // blank.
    static void seedDoctors(TestDb& db)
    {
        db.exec("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName) VALUES "
                "('D01', 'REYES', 'ANA', 'LIM'), ('D02', 'CRUZ', 'JOSE', NULL)");
    }

    // Reads the row straight from the table, bypassing the view procedures, as "Column=text"
    // strings in table column order. IDNum is matched exactly, so callers pass the trimmed key.
    static QStringList rowOf(TestDb& db, const QString& table, const QString& id)
    {
        const Recordset rs = db.exec(QStringLiteral("SELECT * FROM %1 WHERE IDNum = ?").arg(table), {id});
        QStringList out;
        // Returns an empty list when no row has this IDNum; the callers reject that with QVERIFY
        // before comparing rows.
        if (rs.isEmpty())
            return out;
        // SavedAt is left out of the list, so two rowOf results compare equal when every other
        // column matches.
        for (int c = 0; c < rs.columnCount(); ++c)
            if (rs.columnName(c) != QLatin1String("SavedAt"))
                out << rs.columnName(c) + QLatin1Char('=') + rs.text(c);
        return out;
    }

private slots:
    // ---- value counts: a save with too few or too many values stores nothing
    void wrongCountRefused_data()
    {
        // Pairs each of the four saves with its correct value count and the table it writes. The
        // loop adds two rows per save, one value short and one too many, so a count check that
        // accepted either neighbour fails here.
        QTest::addColumn<QString>("proc");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("table");
        // The braced list deduces std::tuple<const char*, int, const char*> elements, and the
        // structured binding unpacks each one; addRow's %s takes the raw procedure name.
        for (const auto& [proc, count, table] :
             {std::tuple{"Bravik..spBrv_SavePETaiwan", 69, "Bravik..tbBravikTaiwanResult"},
              std::tuple{"Bravik..spBrv_SavePEOtherCountry", 133, "Bravik..tbBravikOtherCountryResult"},
              std::tuple{"Bravik..spBrv_SaveMedHistTaiwan", 18, "Bravik..tbBravikTaiwanMedHistory"},
              std::tuple{"Bravik..spBrv_SaveMedHistOtherCountry", 40, "Bravik..tbBravikOtherMedHistory"}}) {
            QTest::addRow("%s one short", proc) << proc << count - 1 << table;
            QTest::addRow("%s one more", proc) << proc << count + 1 << table;
        }
    }
    void wrongCountRefused()
    {
        QFETCH(QString, proc);
        QFETCH(int, count);
        QFETCH(QString, table);
        TestDb db;
        QVariantList args;
        // Every value is a distinct non-blank "X<i>", so the count is the only thing the save can
        // refuse.
        for (int i = 0; i < count; ++i)
            args << QStringLiteral("X%1").arg(i);
        // DbError must come out of call, and the COUNT(*) that follows, returned as text by
        // scalar, confirms the refused save wrote no row.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call(proc, args));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringLiteral("0"));
    }

    // ---- a save without its key is refused and stores nothing
    void missingKeyRefused_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("blankIndex");
        QTest::addColumn<QString>("table");
        // blankIndex 0 is the hospital number and 1 the ID number. Both Taiwan keys are tested,
        // and the other saves are tested for one key each.
        QTest::newRow("Taiwan without ID number") << "Bravik..spBrv_SavePETaiwan" << 69 << 1 << "Bravik..tbBravikTaiwanResult";
        QTest::newRow("Taiwan without hospital number") << "Bravik..spBrv_SavePETaiwan" << 69 << 0 << "Bravik..tbBravikTaiwanResult";
        QTest::newRow("other country without ID number") << "Bravik..spBrv_SavePEOtherCountry" << 133 << 1 << "Bravik..tbBravikOtherCountryResult";
        QTest::newRow("Taiwan history without hospital number") << "Bravik..spBrv_SaveMedHistTaiwan" << 18 << 0 << "Bravik..tbBravikTaiwanMedHistory";
        QTest::newRow("other history without hospital number") << "Bravik..spBrv_SaveMedHistOtherCountry" << 40 << 0 << "Bravik..tbBravikOtherMedHistory";
    }
    void missingKeyRefused()
    {
        QFETCH(QString, proc);
        QFETCH(int, count);
        QFETCH(int, blankIndex);
        QFETCH(QString, table);
        TestDb db;
        QVariantList args;
        for (int i = 0; i < count; ++i)
            args << QStringLiteral("X%1").arg(i);
        // Three blanks rather than an empty string: the key only counts as missing once it is
        // trimmed, so the save must trim before it checks.
        args[blankIndex] = QStringLiteral("   ");
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call(proc, args));
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringLiteral("0"));
    }

    // ---- Taiwan: every value lands in its column and reads back by name in
    // the same order; a second save of what was read stores the same row.
    void taiwanRoundTrip()
    {
        TestDb db;
        seedDoctors(db);
        // Both keys are padded here, while the table and the view are read with trimmed or
        // differently padded keys. Each later step therefore only matches if the save trimmed
        // them.
        const QVariantList sent = taiwanValues(QStringLiteral(" H001 "), QStringLiteral("  TW1 "));
        db.conn().call("Bravik..spBrv_SavePETaiwan", sent);
        // The row is looked up by the exact IDNum "TW1", which finds it only because the save
        // stored the trimmed key.
        const QStringList first = rowOf(db, QStringLiteral("Bravik..tbBravikTaiwanResult"), QStringLiteral("TW1"));
        QVERIFY(!first.isEmpty());

        // View form "5" is the Taiwan result. Its key is padded differently from the save's, so
        // the view must trim as well.
        const Recordset view = db.conn().call("Bravik..spBrv_ViewResult", {"5", "  TW1  "});
        QCOMPARE(view.recordCount(), 1);
        const QStringList cols = taiwanViewColumns();
        QVariantList again;
        for (int i = 0; i < 69; ++i) {
            const QString col = cols.at(i);
            // Empty positions have no column in the view and are taken as an empty string, which
            // equals what taiwanValues sent there.
            const QString got = col == QLatin1String("-") ? QString() : view.text(col);
            // Positions 0 and 1 are expected trimmed, and every other value exactly as sent. So
            // the padded remark at 18 keeps its blanks, and the Null at 21 matches its toString(),
            // the empty string.
            if (i == 0)
                QCOMPARE(got, QStringLiteral("H001"));
            else if (i == 1)
                QCOMPARE(got, QStringLiteral("TW1"));
            else
                QCOMPARE(got, sent.at(i).toString());   // Null reads as the empty text
            // again collects the read texts in save order, which makes it a complete 69-value
            // call.
            again << got;
        }
        // The doctor names are not among the 69 values; the view adds them from the codes at 67
        // and 68 through the seeded doctor rows.
        QCOMPARE(view.text("ExaminerName"), QStringLiteral("REYES, ANA LIM"));
        QCOMPARE(view.text("DeptHeadName"), QStringLiteral("CRUZ, JOSE"));

        // Saving what was read must reproduce the first row under rowOf, even though the Null at
        // 21 is now sent as empty text.
        db.conn().call("Bravik..spBrv_SavePETaiwan", again);
        QCOMPARE(rowOf(db, QStringLiteral("Bravik..tbBravikTaiwanResult"), QStringLiteral("TW1")), first);
        // Counting the whole table shows the resave replaced the row for TW1 rather than adding
        // one.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikTaiwanResult"), QStringLiteral("1"));
    }

    // ---- list "8": a hospital number's Taiwan results with the doctors
    void taiwanList()
    {
        TestDb db;
        seedDoctors(db);
        db.conn().call("Bravik..spBrv_SavePETaiwan", taiwanValues(QStringLiteral("H001"), QStringLiteral("TW1")));
        db.conn().call("Bravik..spBrv_SavePETaiwan", taiwanValues(QStringLiteral("H002"), QStringLiteral("TW2")));
        // Form "8" lists by hospital number, taken from the fourth argument while the others stay
        // empty. The padded number must match H001's result only, not H002's.
        const Recordset rs = db.conn().call("Bravik..spBrv_SearchResult", {"8", "", "", " H001 ", "", ""});
        QCOMPARE(rs.recordCount(), 1);
        // The columns come positionally: ID number, exam date, the Remarks text "T67" from
        // position 67, examiner name, examiner code, then department head name.
        QCOMPARE(rs.text(0), QStringLiteral("TW1"));
        QCOMPARE(rs.text(1), QStringLiteral("02/03/2026"));
        QCOMPARE(rs.text(2), QStringLiteral("T67"));
        QCOMPARE(rs.text(3), QStringLiteral("REYES, ANA LIM"));
        QCOMPARE(rs.text(4), QStringLiteral("D01"));
        QCOMPARE(rs.text(5), QStringLiteral("CRUZ, JOSE"));
        // An ID number with no saved result gives an empty recordset rather than a DbError.
        QCOMPARE(db.conn().call("Bravik..spBrv_ViewResult", {"5", "NOPE"}).recordCount(), 0);
    }

    // ---- other country: 133 values in order, view "6" gives them in the
    // same order followed by the two doctors' names.
    void otherCountryRoundTrip()
    {
        TestDb db;
        seedDoctors(db);
        // Only the ID number is padded here; the view key below has trailing blanks only.
        const QVariantList sent = otherValues(QStringLiteral("H001"), QStringLiteral(" OC1 "));
        db.conn().call("Bravik..spBrv_SavePEOtherCountry", sent);
        const QStringList first = rowOf(db, QStringLiteral("Bravik..tbBravikOtherCountryResult"), QStringLiteral("OC1"));
        QVERIFY(!first.isEmpty());

        const Recordset view = db.conn().call("Bravik..spBrv_ViewResult", {"6", "OC1 "});
        QCOMPARE(view.recordCount(), 1);
        // The view has 133 stored columns plus the two names. Pinning names at a few indices
        // (UnrineFindings spelled as the column is named) shows that index i of the view is index
        // i of the save.
        QCOMPARE(view.columnCount(), 135);
        QCOMPARE(view.columnName(112), QStringLiteral("UnrineFindings"));
        QCOMPARE(view.columnName(132), QStringLiteral("ResultDate"));
        QCOMPARE(view.columnName(133), QStringLiteral("ExaminerName"));
        QCOMPARE(view.columnName(134), QStringLiteral("DeptHeadName"));
        QVariantList again;
        for (int i = 0; i < 133; ++i) {
            // Every position except the trimmed ID number reads back as sent. The empty string at
            // 10 and the Null at 11 both read as empty text.
            const QString want = i == 1 ? QStringLiteral("OC1") : sent.at(i).toString();
            QCOMPARE(view.text(i), want);
            again << view.text(i);
        }
        QCOMPARE(view.text("ExaminerName"), QStringLiteral("REYES, ANA LIM"));
        // The resend replaces the row for OC1 and must leave it as rowOf first saw it.
        db.conn().call("Bravik..spBrv_SavePEOtherCountry", again);
        QCOMPARE(rowOf(db, QStringLiteral("Bravik..tbBravikOtherCountryResult"), QStringLiteral("OC1")), first);
    }

    // ---- the side table of the values the 133-value save cannot carry
    void otherCountryExtras()
    {
        TestDb db;
        // After the key, the save takes item and value pairs, two pairs in this first call. The
        // second call's single pair overwrites AudioAD, so two rows remain, and the first one read
        // is AudioAD with the newer value.
        db.conn().call("Bravik..spBrv_SaveOtherCountryExtra", {" OC1 ", "Speech", "CLEAR", "AudioAD", "25"});
        db.conn().call("Bravik..spBrv_SaveOtherCountryExtra", {"OC1", "AudioAD", "30"});
        const Recordset rs = db.conn().call("Bravik..spBrv_ViewOtherCountryExtra", {"OC1"});
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.text("Item"), QStringLiteral("AudioAD"));
        QCOMPARE(rs.text("Value"), QStringLiteral("30"));
        // An empty key is refused even when the pair after it is well formed.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call("Bravik..spBrv_SaveOtherCountryExtra", {"", "A", "B"}));
    }

    // ---- histories: the last saved one per hospital number, read by form
    void histories_data()
    {
        QTest::addColumn<QString>("proc");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("count");
        QTest::newRow("Taiwan") << "Bravik..spBrv_SaveMedHistTaiwan" << "5" << 18;
        QTest::newRow("other country") << "Bravik..spBrv_SaveMedHistOtherCountry" << "6" << 40;
    }
    void histories()
    {
        QFETCH(QString, proc);
        QFETCH(QString, form);
        QFETCH(int, count);
        TestDb db;
        QVariantList first, second;
        // first holds "A<i>"; second holds "B<i> " with a trailing blank and a Null at index 3.
        // This lets the read tell which save it shows and whether values were trimmed.
        for (int i = 0; i < count; ++i) {
            first << QStringLiteral("A%1").arg(i);
            second << (i == 3 ? QVariant() : QVariant(QStringLiteral("B%1 ").arg(i)));
        }
        // Both saves use one hospital number, padded only in the first. Once trimmed they are the
        // same key, so the second save replaces the first and the search finds one row.
        first[0] = QStringLiteral(" H001 ");
        second[0] = QStringLiteral("H001");
        db.conn().call(proc, first);
        db.conn().call(proc, second);
        // form picks the history: "5" for Taiwan and "6" for other country. The search key is
        // padded and must be trimmed.
        const Recordset rs = db.conn().call("Bravik..spBrv_SearchMedicalHistory", {form, " H001"});
        QCOMPARE(rs.recordCount(), 1);
        // The search gives exactly the saved values as columns, so column i holds value i.
        QCOMPARE(rs.columnCount(), count);
        QCOMPARE(rs.text(0), QStringLiteral("H001"));
        for (int i = 1; i < count; ++i)
            QCOMPARE(rs.text(i), second.at(i).toString());   // untrimmed, Null as ""
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchMedicalHistory", {form, "H002"}).recordCount(), 0);
        // A form code without a history gives no rows, not an error.
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchMedicalHistory", {"9", "H001"}).recordCount(), 0);
    }

    // ---- particulars and names of a hospital number
    void patientLookups()
    {
        TestDb db;
        db.exec("INSERT INTO Build_file..tbCoNationality (NationalityID, Nationality) VALUES ('01', 'FILIPINO')");
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Age, "
                "CivilStatus, NationalityID) VALUES ('H001', 'SANTOS', 'MARIA', 'LOPEZ', 'F', '1990-02-03 00:00:00', "
                "'36', '1', '01')");
        // The key is padded on both sides. BirthDate, stored as yyyy-MM-dd hh:mm:ss text, comes
        // back as MM/dd/yyyy, and Nationality is the name found through NationalityID.
        const Recordset req = db.conn().call("Bravik..spBrv_SearchTaiwanRequest", {" H001 "});
        QCOMPARE(req.recordCount(), 1);
        QCOMPARE(req.text("Birthdate"), QStringLiteral("02/03/1990"));
        QCOMPARE(req.text("Nationality"), QStringLiteral("FILIPINO"));
        QCOMPARE(req.text("Age"), QStringLiteral("36"));
        QCOMPARE(req.text("Sex"), QStringLiteral("F"));
        QCOMPARE(req.text("CivilStatus"), QStringLiteral("1"));
        // The name search trims a trailing blank as well.
        const Recordset info = db.conn().call("Bravik..spBrv_SearchPatientsInfo", {"H001 "});
        QCOMPARE(info.text("LastName"), QStringLiteral("SANTOS"));
        QCOMPARE(info.text("MiddleName"), QStringLiteral("LOPEZ"));
        QCOMPARE(info.text("FirstName"), QStringLiteral("MARIA"));
        // An unknown hospital number gives an empty recordset.
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchPatientsInfo", {"H999"}).recordCount(), 0);
    }
};

// QTEST_GUILESS_MAIN provides a main that runs the slots without a GUI application. The moc
// include supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestAbroadExams)
#include "test_abroad_exams.moc"
