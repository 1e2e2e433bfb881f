/*
 * Checks the 99-value examination save of form "4" against its stored-result view, the company
 * result search built on the same rows, and the 24-value medical history of that form, each slot
 * on a fresh TestDb. Saves go through db.conn().call; reads go either through the view and search
 * procedures or through plain SQL counts via db.scalar. The column list pairs each save position
 * with the name the view uses, so comparing by name catches a value stored in the wrong column.
 */
#include "platform/db/DbError.h"
#include "tests/support/TestDb.h"
#include <QtTest>

// The Pyrond save, its stored-result view, the company result search and the
// Pyrond medical history of the embedded database.
class TestClientExamsProcs : public QObject {
    Q_OBJECT

    static QStringList pyrondColumns()
    {
        // Holds 99 names in save order. Index 94 is Recommendation, 95 and 96 are the doctor
        // codes, 97 is Remarks and 98 is Transdate.
        return QStringLiteral(
                   "HospNum IDNum ControlNum LastName FirstName MiddleName CompanyCode Position LastYear Smoke "
                   "CigarPerDay SmokeYear Drink Medicine Sports LMP Eyes EyesFinding Ears EarsFinding Teeth "
                   "TeethFinding Lungs LungsFinding Cardio CardioFinding Abdo AbdoFinding Hernial HernialFinding Anus "
                   "AnusFinding Genito GenitoFinding Extremities ExtremFinding Musculo MusculoFinding Skin SkinFinding "
                   "CNS CNSFinding Breasts BreastsFinding Others OthersFinding Height Weight BP Respiration Pulse HearR "
                   "HearL U_FarR U_FarL C_FarR C_FarL U_NearR U_NearL C_NearR C_NearL Vision BT RH Chest ChestFinding "
                   "ECG ECGFinding Audio AudioFinding Acuity AcuityFinding Lung LungFinding CBC CBCFinding Urinalysis "
                   "UrinalysisFinding Fecalysis FecalysisFinding Hepatitis HepaFinding Stress StressFinding Chemistry "
                   "ChemFinding Sugar Cholesterol Urea CR Alkaline SGPT SGOT Urine Recommendation ExaminerCode "
                   "DeptHeadCode Remarks Transdate")
            .split(' ');
    }

    // 99 distinct values, each naming its position; the key and date fixed.
    static QVariantList pyrondValues(const QString& id, const QString& hosp, const QString& date)
    {
        QVariantList v;
        for (int i = 1; i <= 99; ++i)
            v << QStringLiteral("v%1").arg(i);
        // Index 3 is LastName, which the company search matches. Index 6 is CompanyCode, and 94 is
        // Recommendation, whose "B" the company search shows as a status text.
        v[0] = hosp;
        v[1] = id;
        v[3] = "SANTOS";
        v[6] = "P19";
        v[94] = "B";
        v[95] = "D01";
        v[96] = "D02";
        v[98] = date;
        return v;
    }

private slots:
    // Every value lands in the column the reopening reads it back from.
    void pyrondSaveAndViewRoundTrip()
    {
        TestDb db;
        QVariantList values = pyrondValues("  ID1  ", "H1", "03/07/2026");
        // A padded finding and a multi-line remark must come back unchanged; only the ID number is
        // trimmed.
        values[17] = "  finding with blanks  ";
        values[97] = "line one\nline two";
        db.conn().call("Bravik..spBrv_SavePEPyrond", values);
        const Recordset rs = db.conn().call("Bravik..spBrv_ViewResult", {"4", " ID1 "});
        QCOMPARE(rs.recordCount(), 1);
        const QStringList cols = pyrondColumns();
        QCOMPARE(cols.size(), 99);
        for (int i = 0; i < cols.size(); ++i) {
            QString expected = values[i].toString();
            // IDNum is the one column expected to differ from what was sent, with its padding
            // stripped. Transdate reads back as the same MM/dd/yyyy text that was sent.
            if (cols[i] == "IDNum")
                expected = "ID1";
            QCOMPARE(rs.text(cols[i]), expected);
        }
        // a second save of the same ID number replaces the first
        values[7] = "ENGINEER";
        // A second save of the same ID number keeps the row count at 1, and the view shows the new
        // Position, so the save replaces the row.
        db.conn().call("Bravik..spBrv_SavePEPyrond", values);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEPyrond"), QString("1"));
        QCOMPARE(db.conn().call("Bravik..spBrv_ViewResult", {"4", "ID1"}).text("Position"), QString("ENGINEER"));
        // an apostrophe is stored as typed
        values[13] = "O'NEIL'S TABLETS";
        // Apostrophes must pass through the save and the view unchanged.
        db.conn().call("Bravik..spBrv_SavePEPyrond", values);
        QCOMPARE(db.conn().call("Bravik..spBrv_ViewResult", {"4", "ID1"}).text("Medicine"), QString("O'NEIL'S TABLETS"));
    }

    void pyrondSaveWithoutIdIsRefused()
    {
        TestDb db;
        // A blank ID number is refused with DbError and leaves the table empty.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call("Bravik..spBrv_SavePEPyrond", pyrondValues("  ", "H1", "03/07/2026")));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEPyrond"), QString("0"));
    }

    void viewOfUnknownKeyOrFormGivesNoRow()
    {
        TestDb db;
        db.conn().call("Bravik..spBrv_SavePEPyrond", pyrondValues("ID1", "H1", "03/07/2026"));
        QCOMPARE(db.conn().call("Bravik..spBrv_ViewResult", {"4", "ID2"}).recordCount(), 0);
        // An empty key finds no row, and form "9" is not a view form, so it gives none either.
        QCOMPARE(db.conn().call("Bravik..spBrv_ViewResult", {"4", ""}).recordCount(), 0);
        QCOMPARE(db.conn().call("Bravik..spBrv_ViewResult", {"9", "ID1"}).recordCount(), 0);
    }

    // Patients by company and last name; results newest first with the
    // stored doctor codes and their names.
    void companyResultSearch()
    {
        TestDb db;
        // D01's empty middle name leaves a trailing blank after the first name in the formatted
        // name. D02's middle initial follows after a blank.
        db.exec("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName) VALUES "
                "('D01', 'REYES', 'ANA', ''), ('D02', 'LIM', 'JOSE', 'T')");
        // These are two results for H1 under company P19 with different years, and one for H2
        // under C2.
        db.conn().call("Bravik..spBrv_SavePEPyrond", pyrondValues("ID1", "H1", "03/07/2025"));
        db.conn().call("Bravik..spBrv_SavePEPyrond", pyrondValues("ID2", "H1", "03/07/2026"));
        QVariantList other = pyrondValues("ID3", "H2", "03/07/2026");
        other[6] = "C2";
        db.conn().call("Bravik..spBrv_SavePEPyrond", other);

        // Mode "0" lists patients by company code and a last-name fragment matched regardless of
        // case, so "san" finds the saved last name. H1 appears once although it has two results.
        const Recordset patients = db.conn().call("Bravik..spBrv_SearchCompanyResult", {"0", "P19", "san", ""});
        QCOMPARE(patients.recordCount(), 1);
        QCOMPARE(patients.text("HospNum"), QString("H1"));
        // A "%" fragment finds nothing, so it is not taken as a wildcard; an unknown company code
        // finds nothing either.
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchCompanyResult", {"0", "P19", "%", ""}).recordCount(), 0);
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchCompanyResult", {"0", "XX", "S", ""}).recordCount(), 0);

        // Mode "1" lists one patient's results under the company, with the padded hospital number
        // as the fourth argument.
        Recordset results = db.conn().call("Bravik..spBrv_SearchCompanyResult", {"1", "P19", "", " H1 "});
        QCOMPARE(results.recordCount(), 2);
        QCOMPARE(results.columnCount(), 7);
        // The first record is the later of H1's two results.
        QCOMPARE(results.text("IDNum"), QString("ID2"));
        QCOMPARE(results.text("ExamDate"), QString("03/07/2026"));
        // Status is the text the search shows for Recommendation "B".
        QCOMPARE(results.text("Status"), QString("FIT TO WORK, WITH LIMITATIONS"));
        QCOMPARE(results.text("MedicalExaminer"), QString("REYES, ANA "));
        QCOMPARE(results.text("ExaminerCode"), QString("D01"));
        QCOMPARE(results.text("DeptHead"), QString("LIM, JOSE T"));
        QCOMPARE(results.text("DeptHeadCode"), QString("D02"));
        // H2's only result is under C2, so asking under P19 finds none.
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchCompanyResult", {"1", "P19", "", "H2"}).recordCount(), 0);
    }

    void pyrondHistorySaveAndLoad()
    {
        TestDb db;
        // Each answer and description its own value, so that two that
        // changed places would show.
        const QStringList items{"Eyes", "ENT", "Respiratory", "Cardiovascular", "Gastro",
                                "Genito", "Musculo", "Nervous", "Allergies", "Endocrine"};
        const QStringList descriptions{"EyesDesc", "ENTDesc", "RespiratoryDesc", "CardioDesc", "GastroDesc",
                                       "GenitoDesc", "MusculoDesc", "NervousDesc", "AllergiesDesc", "EndorineDesc"};
        // Four name values, then 10 answers, then 10 descriptions make 24 values; the key is
        // padded.
        QVariantList v{"  H1 ", "SANTOS", "ANA", "CRUZ"};
        for (int i = 0; i < 10; ++i)
            v << QStringLiteral("Y%1").arg(i);
        for (int i = 0; i < 10; ++i)
            v << QStringLiteral("desc %1").arg(i);
        db.conn().call("Bravik..spBrv_SaveMedHistPyrond", v);
        // v[4] is the first answer, Eyes. Saving again with it changed replaces the one row for
        // H1.
        v[4] = "N";
        db.conn().call("Bravik..spBrv_SaveMedHistPyrond", v);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbMedHistPyrond"), QString("1"));
        const Recordset rs = db.conn().call("Bravik..spBrv_SearchMedicalHistory", {"4", "H1 "});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text("Eyes"), QString("N"));
        for (int i = 1; i < 10; ++i)
            QCOMPARE(rs.text(items[i]), QStringLiteral("Y%1").arg(i));
        for (int i = 0; i < 10; ++i)
            QCOMPARE(rs.text(descriptions[i]), QStringLiteral("desc %1").arg(i));
        // Unknown hospital number H9 finds no history.
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchMedicalHistory", {"4", "H9"}).recordCount(), 0);
        // Form "3" has no history for H1 here, so no row comes back.
        QCOMPARE(db.conn().call("Bravik..spBrv_SearchMedicalHistory", {"3", "H1"}).recordCount(), 0);
        v[0] = "   ";
        // A blank hospital number is refused.
        QVERIFY_THROWS_EXCEPTION(DbError, db.conn().call("Bravik..spBrv_SaveMedHistPyrond", v));
    }
};

QTEST_GUILESS_MAIN(TestClientExamsProcs)
#include "test_client_exams_procs.moc"
