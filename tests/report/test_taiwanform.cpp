// The printed Taiwan form, opened as the examination window opens it (form
// code "5" and the ID number) on a seeded database: the stored result laid
// out with the examinee's particulars, the findings in words, the results,
// the recommendation and the doctors' names.
#include "tests/report/PrintedFormFixture.h"
#include <QtTest>

using Values = QHash<int, QString>;

// Each test saves a result under an ID number, prints the form for that number and searches the
// printed text.
class TestTaiwanForm : public QObject {
    Q_OBJECT

    PrintedFormFixture m_form;

    // A stored result: every value empty but the keys, then the given ones
    // (1-based positions of the save).
    void saveResult(const QString& id, const QHash<int, QString>& values)
    {
        // blankSave gives 69 values; only positions 3 to 69 are overwritten, so the first two stay
        // as blankSave set them. The list is 0-based, hence n - 1, and a position missing from
        // values becomes an empty string.
        QVariantList v = PrintedFormFixture::blankSave(69, id);
        for (int n = 3; n <= 69; ++n)
            v[n - 1] = values.value(n);
        m_form.db->conn().call(QStringLiteral("Bravik..spBrv_SavePETaiwan"), v);
    }

    QString render(const QString& id)
    {
        // The arguments go in the order form code, then ID number.
        return m_form.print(QStringLiteral("TaiwanForm_New"), {QStringLiteral("5"), id});
    }

private slots:
    void initTestCase()
    {
        // The test stops at once if the template file cannot be found or the fixture refuses its
        // folder.
        QVERIFY(!PrintedFormFixture::useTemplateFolder(QFINDTESTDATA("../../reports/TaiwanForm_New.rpt")).isEmpty());
    }
    void init()
    {
        // Every test starts from a fresh setUp, undone in cleanup. The seeded row supplies what
        // the save does not hold: sex 'M' prints as "MALE", civil status '2' as "MARRIED", the
        // birth date as "05/06/1994", and 'FIL' as "FILIPINO" through the nationality table.
        m_form.setUp();
        m_form.db->exec(QStringLiteral("INSERT INTO Build_file..tbCoNationality (NationalityID, Nationality) VALUES ('FIL', 'FILIPINO')"));
        m_form.db->exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, "
                                       "CivilStatus, Age, BirthDate, NationalityID) VALUES ('H1', 'DELA CRUZ', 'JOSE', 'RIZAL', "
                                       "'M', '2', '31', '1994-05-06 00:00:00', 'FIL')"));
    }
    void cleanup()
    {
        m_form.tearDown();
    }

    void layout_data()
    {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QStringList>("texts");
        // Positions 3 to 8 hold the number, the three names, the date and "P1234567"; 67 holds the
        // recommendation, and 68 and 69 the codes D1 and D2. The expected text has doctors' names,
        // not these codes.
        const QHash<int, QString> person{{3, "26-00001"}, {4, "DELA CRUZ"}, {5, "JOSE"}, {6, "RIZAL"}, {7, "02/03/2026"},
                                         {8, "P1234567"}, {67, "FIT TO WORK IN TAIWAN"}, {68, "D1"}, {69, "D2"}};
        const QStringList identity{"VELMORA GENERAL HOSPITAL", "( TAIWAN FORM )", "DELA CRUZ, JOSE RIZAL", "02/03/2026",
                                   "P1234567", "26-00001", "05/06/1994", "MALE", "MARRIED", "FILIPINO",
                                   "FIT TO WORK IN TAIWAN", "REYES, ANA B", "LIM, JOSEFINA C"};
        QHash<int, QString> abnormal = person;
        // Each coded value becomes words: "A" with text in the next position prints "Abnormal
        // HEALED SCAR", "P" prints "Positive", "P-VIVAX" prints "Positive VIVAX", and
        // "OTHERS-ELISA" prints "Others: ELISA". The plain numbers print as results: "350" as
        // "Positive, 350 ng / ml" and "120" as "Negative, 120 ng / ml".
        abnormal.insert({{10, "165"}, {12, "62"}, {14, "110/70"}, {16, "72"}, {18, "A"}, {19, "HEALED SCAR"}, {23, "N"},
                         {24, "WAX"}, {49, "P"}, {50, "OTHERS-ELISA"}, {51, "WESTERN BLOT"}, {52, "P"}, {53, "TPHA"},
                         {56, "P-VIVAX"}, {58, "A-HILAR DENSITY"}, {59, "P-ASCARIS"}, {61, "350"}, {64, "120"}});
        QTest::newRow("findings") << abnormal
                                  << (identity + QStringList{"165 cms", "62 kgs", "110/70 mm Hg", "72 time/min",
                                                             "E. Skin Abnormal HEALED SCAR", "G. Ears Normal WAX",
                                                             "A. Serological Test for HIV Positive", "Others: ELISA",
                                                             "WESTERN BLOT", "Positive TPHA", "Positive VIVAX",
                                                             "Abnormal HILAR DENSITY", "Positive ASCARIS",
                                                             "Positive, 350 ng / ml", "Negative, 120 ng / ml"});
        QHash<int, QString> presets = person;
        // "N" prints "Negative", and "A-" with nothing after the dash still prints "Abnormal",
        // with no text following.
        presets.insert({{49, "N"}, {52, "N"}, {54, "N"}, {56, "N"}, {58, "A-"}, {59, "N"}, {60, "N"}});
        QTest::newRow("presets") << presets
                                 << (identity + QStringList{"A. Serological Test for HIV Negative",
                                                            "E. Chest X-Ray for Tuberculosis Abnormal",
                                                            "G. Urine Test for Pregnancy Negative"});
    }
    void layout()
    {
        QFETCH(Values, values);
        QFETCH(QStringList, texts);
        saveResult(QStringLiteral("TW1"), values);
        const QString text = render(QStringLiteral("TW1"));
        // The text is simplified so that line breaks and runs of spaces in the layout do not split
        // an expected phrase. A failure shows the whole text.
        for (const QString& t : texts)
            QVERIFY2(text.simplified().contains(t), qPrintable(QStringLiteral("%1 missing from:\n%2").arg(t, text)));
        // A stored result must neither print the notice nor leave any message with the fixture.
        QVERIFY(!text.contains(QLatin1String("No stored result")));
        QCOMPARE(m_form.msgs->count(), 0);
    }

    // An ID number without a stored result prints a plain notice.
    void noStoredResult()
    {
        // "NONE" is never saved, so the form finds no result for it.
        QVERIFY(render(QStringLiteral("NONE")).contains(QLatin1String("No stored result for this ID number.")));
    }
};

QTEST_MAIN(TestTaiwanForm)
#include "test_taiwanform.moc"
