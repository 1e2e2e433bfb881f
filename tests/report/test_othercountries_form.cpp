// The printed form of the other-country examination, opened as the
// examination window opens it (form code "6" and the ID number) on a seeded
// database: the stored result laid out with the examinee's names, the
// decoded findings, the values kept beside the result and the doctors.
#include "tests/report/PrintedFormFixture.h"
#include <QtTest>

class TestOtherCountriesForm : public QObject {
    Q_OBJECT

    PrintedFormFixture m_form;

    QString printed(const QString& code, const QString& id)
    {
        return m_form.print(QStringLiteral("OtherCountries"), {code, id});
    }

private slots:
    void initTestCase()
    {
        QVERIFY(!PrintedFormFixture::useTemplateFolder(QFINDTESTDATA("../../reports/OtherCountries.rpt")).isEmpty());
    }
    void init()
    {
        m_form.setUp();
        m_form.db->exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) "
                                       "VALUES ('H1', 'DELA CRUZ', 'JOSE', 'RIZAL')"));
        QVariantList v = PrintedFormFixture::blankSave(133, QStringLiteral("OC-1"));
        v[8] = QStringLiteral("P7654321");
        v[9] = QStringLiteral("170 CM");
        v[24] = QString();                               // ColorVision1
        v[25] = QStringLiteral("D");                     // ColorVision2
        v[28] = QStringLiteral("0");                     // PE1, Skin
        v[51] = QStringLiteral("HEALED SCAR, LEFT ARM"); // PEFindings1
        v[75] = QStringLiteral("f");                     // UpperR2
        v[106] = QStringLiteral("L");                    // XrayChest
        v[112] = QStringLiteral("PUS CELLS 5-8/HPF");    // UnrineFindings
        v[115] = QStringLiteral("AB");                   // BloodType
        v[118] = QStringLiteral("1");                    // HIV
        v[126] = QStringLiteral("E");                    // PsychologicalTest
        v[129] = QStringLiteral("FIT TO WORK ABROAD");   // Recommendations
        v[130] = QStringLiteral("D1");
        v[131] = QStringLiteral("D2");
        v[132] = QStringLiteral("03/15/2026");
        m_form.db->conn().call(QStringLiteral("Bravik..spBrv_SavePEOtherCountry"), v);
        m_form.db->conn().call(QStringLiteral("Bravik..spBrv_SaveOtherCountryExtra"),
                               {QStringLiteral("OC-1"), QStringLiteral("Audiometry1"), QStringLiteral("25 dB"),
                                QStringLiteral("PowerOfSpeech"), QStringLiteral("D"), QStringLiteral("BodyAreaRemarks"),
                                QStringLiteral("Old fracture, left wrist")});
    }
    void cleanup()
    {
        m_form.tearDown();
    }

    // The stored result by its key, given with blanks as the window trims
    // it: names, values, decoded codes, side values and doctors.
    void storedResult_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("key") << "OC-1";
        QTest::newRow("key with blanks") << " OC-1 ";
    }
    void storedResult()
    {
        QFETCH(QString, key);
        const QString text = printed(QStringLiteral("6"), key);
        for (const char* t : {"VELMORA GENERAL HOSPITAL", "DELA CRUZ, JOSE RIZAL", "03/15/2026", "OC-1", "P7654321",
                              "170 CM", "HEALED SCAR, LEFT ARM", "LORDOTIC VIEW", "PUS CELLS 5-8/HPF", "AB",
                              "Defective", "For Further Evaluation", "FIT TO WORK ABROAD", "25 dB",
                              "Old fracture, left wrist", "REYES, ANA B", "LIM, JOSEFINA C", "Medical Examiner"})
            QVERIFY2(text.contains(QLatin1String(t)), qPrintable(QStringLiteral("%1 missing from:\n%2").arg(t, text)));
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("F\\. Serological HIV Test\\s+Positive"))));
        QVERIFY(!text.contains(QLatin1String("No stored result")));
    }

    // Another key, or another form's code, prints a plain notice.
    void noStoredResult_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("unknown key") << "6" << "OC-9";
        QTest::newRow("empty key") << "6" << "";
    }
    void noStoredResult()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        const QString text = printed(code, key);
        QVERIFY2(text.contains(QLatin1String("No stored result for this ID number.")), qPrintable(text));
        QVERIFY(!text.contains(QLatin1String("DELA CRUZ")));
    }
};

QTEST_MAIN(TestOtherCountriesForm)
#include "test_othercountries_form.moc"
