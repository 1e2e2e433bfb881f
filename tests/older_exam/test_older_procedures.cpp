// The procedures of the older examination form: the 114-value result save,
// the 26-value medical history save and its read by form code.
#include "hisdb/HisDb.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <QtTest>

namespace {

// The stored columns of the 114 values, in the order they are sent.
QStringList resultColumns()
{
    // The first 63 columns: indexes 0 to 62, with IDnum at 1 and Weight at 8.
    QStringList c{"HospNum", "IDnum", "ControlNum", "LastName", "FirstName", "MiddleName", "CompanyCode", "Height",
                  "Weight", "BP", "Pulse", "Respiration", "UFarOD", "CFarOD", "UFarOS", "CFarOS", "UNearOD", "CNearOD",
                  "UNearOS", "CNearOS", "Adequate", "Defective", "HearAD", "HearAS",
                  "Skin", "SkinFinding", "Face", "FaceFinding", "Eyes", "EyesFinding", "Ears", "EarsFinding", "Nose",
                  "NoseFinding", "Mouth", "MouthFinding", "Neck", "NeckFinding", "Chest", "ChestFinding", "Lungs",
                  "LungsFinding", "Heart", "HeartFinding", "Abdomen", "AbdomenFinding", "Liver", "LiverFinding",
                  "Spleen", "SpleenFinding", "Back", "Backfinding", "Anus", "AnusFinding", "GU", "GuFinding",
                  "Inguinals", "InguinalsFinding", "Extremities", "ExtremitiesFinding", "Dental", "DentalFinding",
                  "Remarks"};
    // 32 tooth columns, UpperR1 to UpperR8 and so on, at indexes 63 to 94; the 19 names after them
    // bring the count to 114, with Transdate at 113.
    for (const char* jaw : {"UpperR", "UpperL", "LowerR", "LowerL"})
        for (int i = 1; i <= 8; ++i)
            c << QString::fromLatin1(jaw) + QString::number(i);
    c << QStringList{"Others", "Xray", "ECG", "CBC", "Urinalysis", "Fecalysis", "OtherExam", "XrayFinding",
                     "ECGFinding", "CBCFinding", "UrinalysisFinding", "FecalysisFinding", "OtherFinding", "Findings",
                     "RecoCode", "Recommendation", "ExaminerCode", "DeptHeadCode", "Transdate"};
    return c;
}

// The 22 yes/no columns of the medical history. In a save they follow four leading values, so
// kHistory[i] is value i + 4 of the 26.
const QStringList kHistory{"Asthma", "Tubercolosis", "HighBlood", "Rheumatic", "Diabetes", "Ulcer", "Liver",
                           "Operations", "Chronic", "Fainting", "Seizure", "Headache", "Dizziness", "ChestPains",
                           "Cancer", "Others", "Jaundice", "Allergy", "STD", "Palpitations", "Kidney", "Pregnancy"};

// Value i holds "v(i+1)", so a value stored in the wrong column shows its number: Weight, at index
// 8, must read "v9". Index 1 holds the key, and index 113 holds a month-first date, so
// "03/07/2012" is read back as 7 March 2012.
QVariantList numberedValues(const QString& id)
{
    QVariantList v;
    for (int i = 1; i <= 114; ++i)
        v << QStringLiteral("v%1").arg(i);
    v[1] = id;
    v[113] = QStringLiteral("03/07/2012");
    return v;
}

} // namespace

// init gives every test a new, empty TestDb, and cleanup drops it; the procedures are registered
// once, for all the tests.
class TestOlderProcedures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { hisdb::registerProcedures(); }
    void init() { m_db = std::make_unique<TestDb>(); }
    void cleanup() { m_db.reset(); }

    void resultValuesLandInTheirColumns();
    void secondSaveReplacesTheFirst();
    void refusedResultSaves_data();
    void refusedResultSaves();
    void historyValuesLandInTheirColumns();
    void refusedHistorySaves();
    void historyReadByFormCode();

private:
    // Valid only between init and cleanup, while m_db holds a database.
    Connection& conn() { return m_db->conn(); }
    std::unique_ptr<TestDb> m_db;
};

void TestOlderProcedures::resultValuesLandInTheirColumns()
{
    const QStringList columns = resultColumns();
    QCOMPARE(columns.size(), 114);
    // The key "  ID1 " is sent padded. It is stored as "ID1", and the count after the loop finds
    // it again under 'id1  ', with a different case and trailing blanks.
    conn().call(QStringLiteral("Bravik..spBrv_SavePEResult"), numberedValues(QStringLiteral("  ID1 ")));
    const Recordset rs = conn().execute(QStringLiteral("SELECT * FROM Bravik..tbBravikPEResult"));
    QCOMPARE(rs.recordCount(), 1);
    for (int i = 0; i < columns.size(); ++i) {
        const QString got = rs.text(columns[i]);
        if (i == 1)
            QCOMPARE(got, QStringLiteral("ID1"));   // the key is stored trimmed
        else if (i == 113)
            QCOMPARE(rs.value(columns[i]).toDate(), QDate(2012, 3, 7));
        else
            QVERIFY2(got == QStringLiteral("v%1").arg(i + 1), qPrintable(columns[i] + " = " + got));
    }
    // found again under the key as the server compares it
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikPEResult WHERE IDnum = 'id1  '")),
             QStringLiteral("1"));
}

// The second call sends "ID1 " with a new weight. The count of one shows that the trimmed key
// matched the first row and replaced it, rather than adding a second.
void TestOlderProcedures::secondSaveReplacesTheFirst()
{
    QVariantList v = numberedValues(QStringLiteral("ID1"));
    conn().call(QStringLiteral("Bravik..spBrv_SavePEResult"), v);
    v[8] = QStringLiteral("NEW WEIGHT");
    v[1] = QStringLiteral("ID1 ");
    conn().call(QStringLiteral("Bravik..spBrv_SavePEResult"), v);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikPEResult")), QStringLiteral("1"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Weight FROM Bravik..tbBravikPEResult")), QStringLiteral("NEW WEIGHT"));
}

// Three saves that must fail: a key of blanks only, which trims to nothing; a date with month 13
// and day 45; and a call one value short of 114.
void TestOlderProcedures::refusedResultSaves_data()
{
    QTest::addColumn<QVariantList>("values");
    QVariantList noKey = numberedValues(QStringLiteral("   "));
    QVariantList badDate = numberedValues(QStringLiteral("ID1"));
    badDate[113] = QStringLiteral("13/45/2012");
    QVariantList shortCall = numberedValues(QStringLiteral("ID1"));
    shortCall.removeLast();
    QTest::newRow("no ID number") << noKey;
    QTest::newRow("not a date") << badDate;
    QTest::newRow("113 values") << shortCall;
}

void TestOlderProcedures::refusedResultSaves()
{
    QFETCH(QVariantList, values);
    // Each case must throw DbError and leave the table empty, so a refused save writes no partial
    // row.
    QVERIFY_THROWS_EXCEPTION(DbError, conn().call(QStringLiteral("Bravik..spBrv_SavePEResult"), values));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikPEResult")), QStringLiteral("0"));
}

void TestOlderProcedures::historyValuesLandInTheirColumns()
{
    // Hospital number " H1 " is padded, and the flags run Y, N, N over and over. The apostrophe in
    // O'BRIEN must come back unchanged, and each flag must land in its own named column.
    QVariantList v{QStringLiteral(" H1 "), QStringLiteral("O'BRIEN"), QStringLiteral("ANA"), QStringLiteral("M")};
    for (int i = 0; i < 22; ++i)
        v << (i % 3 == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
    conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistory"), v);
    const Recordset rs = conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"),
                                     {QStringLiteral("0"), QStringLiteral("H1")});
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("HospNum")), QStringLiteral("H1"));
    QCOMPARE(rs.text(QStringLiteral("LastName")), QStringLiteral("O'BRIEN"));
    for (int i = 0; i < 22; ++i)
        QCOMPARE(rs.text(kHistory[i]), v[i + 4].toString());
}

void TestOlderProcedures::refusedHistorySaves()
{
    // The first call is refused for a key of blanks; the second has a key, but only 25 values. The
    // count of zero shows that neither call stored anything.
    QVariantList v{QStringLiteral("  "), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 0; i < 22; ++i)
        v << QStringLiteral("N");
    QVERIFY_THROWS_EXCEPTION(DbError, conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistory"), v));
    v[0] = QStringLiteral("H1");
    v.removeLast();
    QVERIFY_THROWS_EXCEPTION(DbError, conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistory"), v));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikMedHistory")), QStringLiteral("0"));
}

void TestOlderProcedures::historyReadByFormCode()
{
    QVariantList v{QStringLiteral("H1"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (int i = 0; i < 22; ++i)
        v << QStringLiteral("Y");
    conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistory"), v);
    // The search trims "  H1  " as the save trimmed its key, so the row is found.
    QCOMPARE(conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("0"), QStringLiteral("  H1  ")}).recordCount(), 1);
    QCOMPARE(conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("0"), QStringLiteral("H2")}).recordCount(), 0);
    // Form code "Z" finds nothing even though H1 is stored, while "0" found it: the first argument
    // narrows the search as well.
    QCOMPARE(conn().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("Z"), QStringLiteral("H1")}).recordCount(), 0);
}

QTEST_MAIN(TestOlderProcedures)
#include "test_older_procedures.moc"
