// The printed forms of the Dastrel, Kelvadon and Lisoma examinations, each
// opened as the entry window opens it (form code and ID number) on a seeded
// database: the stored result laid out with the examinee, the findings and
// the doctors' names.
#include "tests/report/PrintedFormFixture.h"
#include <QRegularExpression>
#include <QtTest>

namespace {

// Values every form shows for the examinee: blankSave puts H1 and the ID at indexes 0 and 1, then
// come the control number and the last, first and middle names, and the last index holds the date
// printed as 03/15/2026; count must be at least 6 for these indexes to exist.
QVariantList call(int count, const QString& id)
{
    QVariantList v = PrintedFormFixture::blankSave(count, id);
    v[2] = QStringLiteral("26-00001");
    v[3] = QStringLiteral("DELA CRUZ");
    v[4] = QStringLiteral("JOSE");
    v[5] = QStringLiteral("RIZAL");
    v[count - 1] = QStringLiteral("03/15/2026");
    return v;
}

} // namespace

// Each test function gets a fresh database with three stored results, built in init and dropped in
// cleanup.
class TestClientExamFormsDkl : public QObject {
    Q_OBJECT

    PrintedFormFixture m_form;

private slots:
    void initTestCase()
    {
        // All form templates are looked up in the folder of DastrelForm.rpt; the test stops here
        // when that template is not found.
        QVERIFY(!PrintedFormFixture::useTemplateFolder(QFINDTESTDATA("../../reports/DastrelForm.rpt")).isEmpty());
    }
    void init()
    {
        m_form.setUp();

        // Indexes here count from 0, while codesPrintedAsTheirOptions counts positions from 1:
        // d[99] is position 100.
        QVariantList d = call(105, QStringLiteral("ID-D"));
        d[7] = QStringLiteral("LINE OPERATOR");
        d[10] = QStringLiteral("DEPRESSION 2019");
        d[95] = QStringLiteral("O+");
        d[99] = QStringLiteral("B");
        // D1 and D2 are the doctors seeded by setUp, expected on the form as REYES, ANA B and LIM,
        // JOSEFINA C.
        d[100] = QStringLiteral("D1");
        d[101] = QStringLiteral("D2");
        d[102] = QStringLiteral("170 CM");
        // The Dastrel save takes two values beyond the 105, giving 107; the form is expected to
        // print 'YES DEPRESSION 2019'.
        d << QStringLiteral("YES") << QStringLiteral("NO");
        m_form.db->conn().call(QStringLiteral("Bravik..spBrv_SavePEDastrel"), d);

        // The Kelvadon result is stored through spBrv_SavePEVeskar with 92 values and printed by
        // KVNForm under form code 2.
        QVariantList k = call(92, QStringLiteral("ID-K"));
        k[7] = QStringLiteral("MOLE ON LEFT CHEEK");
        k[59] = QStringLiteral("N");
        k[60] = QStringLiteral("ECZEMA ON HANDS");
        k[87] = QStringLiteral("MINIMAL PTB");
        k[88] = QStringLiteral("FOR SPUTUM EXAM");
        k[89] = QStringLiteral("D1");
        m_form.db->conn().call(QStringLiteral("Bravik..spBrv_SavePEVeskar"), k);

        // The Lisoma result has 113 values; l[108] 'F' is position 109, printed on the back page
        // as RECOMMENDATIONS : FIT.
        QVariantList l = call(113, QStringLiteral("ID-L"));
        l[12] = QStringLiteral("MESO");
        l[28] = QStringLiteral("DRY SKIN");
        l[98] = QStringLiteral("HILAR DENSITIES");
        l[105] = QStringLiteral("AB");
        l[107] = QStringLiteral("FIT FOR WORK");
        l[108] = QStringLiteral("F");
        l[109] = QStringLiteral("D1");
        l[110] = QStringLiteral("D2");
        l[111] = QStringLiteral("Seen with the company nurse.");
        m_form.db->conn().call(QStringLiteral("Bravik..spBrv_SavePELisoma"), l);
    }
    void cleanup()
    {
        m_form.tearDown();
    }

    // Each row opens a template with its form code and ID number and lists texts the printed page
    // must contain; the examinee's name and date are appended to every list.
    void forms_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("texts");
        const QStringList person{QStringLiteral("DELA CRUZ, JOSE RIZAL"), QStringLiteral("03/15/2026")};
        QTest::newRow("Dastrel") << "DastrelForm" << "1" << "ID-D"
                                 << (QStringList{QStringLiteral("VELMORA GENERAL HOSPITAL"), QStringLiteral("DASTREL COMPANY"),
                                                 QStringLiteral("LINE OPERATOR"), QStringLiteral("YES DEPRESSION 2019"),
                                                 QStringLiteral("O+"), QStringLiteral("Rating: B"), QStringLiteral("170 CM"),
                                                 QStringLiteral("REYES, ANA B"), QStringLiteral("LIM, JOSEFINA C")}
                                     + person);
        QTest::newRow("Kelvadon") << "KVNForm" << "2" << "ID-K"
                                  << (QStringList{QStringLiteral("KELVADON'S"), QStringLiteral("MOLE ON LEFT CHEEK"),
                                                  QStringLiteral("ECZEMA ON HANDS"), QStringLiteral("MINIMAL PTB"),
                                                  QStringLiteral("FOR SPUTUM EXAM"), QStringLiteral("REYES, ANA B")}
                                      + person);
        QTest::newRow("Lisoma front") << "LisomaForm" << "3" << "ID-L"
                                      << (QStringList{QStringLiteral("LISOMA COMPANY"), QStringLiteral("MESO"),
                                                      QStringLiteral("DRY SKIN")}
                                          + person);
        // The front and back pages are two templates reading the same stored result under code 3.
        QTest::newRow("Lisoma back") << "LisomaFormBackPart" << "3" << "ID-L"
                                     << (QStringList{QStringLiteral("HILAR DENSITIES"), QStringLiteral("AB"),
                                                     QStringLiteral("FIT FOR WORK"), QStringLiteral("RECOMMENDATIONS : FIT"),
                                                     QStringLiteral("Seen with the company nurse."),
                                                     QStringLiteral("REYES, ANA B"), QStringLiteral("LIM, JOSEFINA C")}
                                         + person);
    }
    void forms()
    {
        QFETCH(QString, report);
        QFETCH(QString, code);
        QFETCH(QString, id);
        QFETCH(QStringList, texts);
        // When the open fails, the first message box shown explains why.
        QVERIFY2(m_form.open(report, {code, id}), qPrintable(m_form.firstBoxText()));
        QVERIFY(Globals::objReport);
        const QString text = PrintedFormFixture::text();
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(QStringLiteral("%1 missing from:\n%2").arg(t, text)));
        // A stored result must be found, not fall back to the notice that noStoredResult checks.
        QVERIFY(!text.contains(QLatin1String("No stored result")));
    }

    // Every stored code prints as the option the examination window shows
    // for it (a laboratory finding left empty as "Normal"), never as the
    // code with a legend of codes beside it.
    void codesPrintedAsTheirOptions_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("values");   // "position=value", positions from 1
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("printed");
        const QString lisoma = QStringLiteral("Bravik..spBrv_SavePELisoma");
        const QString kelvadon = QStringLiteral("Bravik..spBrv_SavePEVeskar");
        // Printed entries are regular expressions: '\n' requires the value on the line after its
        // label and '\\W+' allows any gap, so 98=P must print as PA and 109=F as RECOMMENDATIONS :
        // FIT.
        QTest::newRow("Lisoma back, normal laboratory")
            << lisoma << 113 << QStringList{"98=P", "103=2", "104=0", "105=0", "109=F"} << "LisomaFormBackPart" << "3"
            << QStringList{"A. CHEST X-RAY\nPA\\W+Essentially Normal Chest", "B. COMPLETE BLOOD COUNT\nNormal *\n",
                           "C. URINALYSIS\nNormal *\n", "D. STOOL EXAMINATION\nNormal *\n",
                           "\\(VDRL\\)\nNon-Reactive\n", "ECG REPORT\nWithin Normal Limits\n", "evaluation \\)\nNA\n",
                           "RECOMMENDATIONS : FIT"};
        // Other codes in the same positions: 98=L prints LORDOTIC VIEW, the filled positions 100
        // to 102 print their findings, and 109=U prints UNFIT.
        QTest::newRow("Lisoma back, findings")
            << lisoma << 113
            << QStringList{"98=L", "100=12.5", "101=5-8", "102=ASCARIS", "103=0", "104=1", "105=1", "109=U"}
            << "LisomaFormBackPart" << "3"
            << QStringList{"LORDOTIC VIEW\\W+Essentially Normal Chest", "Findings Hqb 12.5 gms\\.",
                           "Findings pus cells 5-8 /hpf", "Positive ASCARIS /hpf", "\\(VDRL\\)\nReactive\n",
                           "ECG REPORT\nSignificant Findings\n", "Adequately Adjusted Personality",
                           "RECOMMENDATIONS : UNFIT"};
        // With only positions 99 and 103 set, the VDRL prints Not required and the empty
        // recommendation prints PENDING.
        QTest::newRow("Lisoma back, not required, none chosen")
            << lisoma << 113 << QStringList{"99=HILAR DENSITIES", "103=1"} << "LisomaFormBackPart" << "3"
            << QStringList{"Significant Findings\\W+HILAR DENSITIES", "\\(VDRL\\)\nNot required\n", "RECOMMENDATIONS : PENDING"};
        QTest::newRow("Lisoma front")
            << lisoma << 113 << QStringList{"22=A", "27=D", "28=Y", "30=N", "31=DRY SCALP"} << "LisomaForm" << "3"
            << QStringList{"Color Vision\nAdequate\n", "Power of Speech\nDefective\n", "\nSkin\nYes\n",
                           "Head, Neck, Scalp\nNo\nDRY SCALP\n", "\nNormal\nFindings\n"};
        QTest::newRow("Kelvadon, normal")
            << kelvadon << 92 << QStringList{"23=A", "60=Y", "78=Y", "87=P"} << "KVNForm" << "2"
            << QStringList{"Color Vision\nAdequate\n", "\nSkin\nYes\n", "Urinalysis\nYes\n", "\\WPA\n",
                           "Essentially Normal Chest", "\nNormal\nFindings\n"};
        QTest::newRow("Kelvadon, findings")
            << kelvadon << 92 << QStringList{"23=D", "60=N", "61=ECZEMA", "87=L", "88=MINIMAL PTB"} << "KVNForm" << "2"
            << QStringList{"Color Vision\nDefective\n", "\nSkin\nNo\nECZEMA\n", "LORDOTIC VIEW",
                           "Significant Findings\\W+MINIMAL PTB"};
    }
    void codesPrintedAsTheirOptions()
    {
        QFETCH(QString, procedure);
        QFETCH(int, count);
        QFETCH(QStringList, values);
        QFETCH(QString, report);
        QFETCH(QString, code);
        QFETCH(QStringList, printed);
        // ID-X differs from the IDs saved in init, so the form reads only the result saved here.
        QVariantList v = call(count, QStringLiteral("ID-X"));
        for (const QString& pair : values) {
            // Each 'position=value' pair sets index position minus one: '98=P' sets v[97].
            const int at = int(pair.indexOf(QLatin1Char('=')));
            v[pair.left(at).toInt() - 1] = pair.mid(at + 1);
        }
        m_form.db->conn().call(procedure, v);
        QVERIFY2(m_form.open(report, {code, QStringLiteral("ID-X")}), qPrintable(m_form.firstBoxText()));
        const QString text = PrintedFormFixture::text();
        for (const QString& pattern : printed)
            QVERIFY2(text.contains(QRegularExpression(pattern)),
                     qPrintable(QStringLiteral("\"%1\" not printed in:\n%2").arg(pattern, text)));
        // None of these legend fragments may appear, since each code must print as its option and
        // not beside a key of codes.
        for (const char* legend : {"(0 reactive", "(P PA", "(A adequate", "(F fit", "(0 NA", "(0 within", "Y normal",
                                   "(P PA, L lordotic)"})
            QVERIFY2(!text.contains(QLatin1String(legend)), legend);
    }

    // An ID number without a stored result prints a plain notice.
    void noStoredResult()
    {
        // NONE was never saved, so the form has no stored result to lay out.
        QVERIFY(m_form.open(QStringLiteral("LisomaForm"), {QStringLiteral("3"), QStringLiteral("NONE")}));
        QVERIFY(PrintedFormFixture::text().contains(QLatin1String("No stored result for this ID number.")));
    }
};

QTEST_MAIN(TestClientExamFormsDkl)
#include "test_clientexamforms_dkl.moc"
