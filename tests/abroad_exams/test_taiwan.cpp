// The Taiwan examination: a new entry opened as the patient search opens it,
// the 69 values of its save with their codes, the reopening from the result
// inquiry with its decoding, the round trip save -> reopen -> save, the
// refused and failed saves, and the medical-history window.
#include "abroad_exams/AbroadWindows.h"
#include "abroad_exams/frmMedHistTaiwan.h"
#include "abroad_exams/frmPETaiwan.h"
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/report/Report.h"
#include "core/RowTargets.h"
#include "general_results/frmSearchResult.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/OptionGroup.h"
#include "registration/frmSearcher.h"
#include "tests/client_exams/Common.h"
#include "tests/general_results/Seed.h"
#include "tests/support/StoredValues.h"
#include "tests/support/WindowFixture.h"

#include <QPushButton>
#include <functional>

using namespace ce;

namespace {

// kId and kHosp form the default key pair for openNew, reopen, storedRow and stored, and
// seedPatient files the patient under them.
const QString kId = QStringLiteral("TW100");
const QString kHosp = QStringLiteral("H100");

// The stored columns in the order of the save's 69 values ("" for the
// always-empty places).
const QStringList& storedColumns()
{
    // There are 69 names, one for each value of the save, in order; "-" marks the six places 9,
    // 45, 46, 57, 65 and 66, which presetsSavedInOrder checks are sent empty. Every literal piece
    // except the last ends with a space, so the split yields no empty name.
    static const QStringList c = QStringLiteral(
        "HospNum IDNum ControlNum LastName FirstName MiddleName ExamDate PassportNum - Height "
        "HTRemarks Weght WTRemarks BP BPRemarks Pulse PulseRemarks Skin SkinRemarks VisionR "
        "VisionL VisionRemarks Ears EarsRemarks Eyes EyesRemarks Heart HeartRemarks Lungs LungsRemarks "
        "Liver LiverRemarks Spleen SpleenRemarks Thyroid ThyroidRemarks Lymph LymphRemarks External ExternalRemarks "
        "Hernia HerniaRemarks Locomotor LocoRemarks - - Others LMP HIV Screening "
        "Confirmatory Syphilis SyphilisA Hepatitis HepatitisA Malaria - Tuberculosis Stool Pregnancy "
        "MorphinePos MorphineNeg AmphetaminePos AmphetamineNeg - - Remarks ExaminerCode DeptHeadCode")
                                     .split(QLatin1Char(' '));
    return c;
}

void seedPatient(TestDb& db)
{
    // The fixture has the site row and its logged-in clerk already.
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Status) VALUES "
                           "('C2', 'DASTREL ELECTRONICS', 'C2', 'A')"));
    // addDoctors supplies the doctors list that doctorPicks searches for "OCAMPO" and expects to
    // find under the code D007.
    db.addDoctors();
    seed::patient(db, kHosp, QStringLiteral("DELA CRUZ"), QStringLiteral("JOSE"), kId, QStringLiteral("24-00001"));
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoNationality (NationalityID, Nationality) VALUES ('FIL', 'FILIPINO')"));
    // The values stored here are the ones the window shows decoded: the birth date as 05/06/1994,
    // 'M' as MALE, CivilStatus '1' as SINGLE, and 'FIL' looked up as FILIPINO.
    db.exec(QStringLiteral("UPDATE Patient_Data..tbMaster SET Sex = 'M', CivilStatus = '1', Age = '31', "
                           "BirthDate = '1994-05-06 00:00:00', NationalityID = 'FIL' WHERE HospNum = ?"),
            {kHosp});
}

// The stored row of an ID number, column by column in the save's order.
QStringList storedRow(TestDb& db, const QString& id = kId)
{
    // Each column is wrapped in COALESCE with '<null>', so a NULL and an empty string compare as
    // different; the "-" places are skipped, which leaves 63 columns.
    QStringList cols;
    for (const QString& c : storedColumns())
        if (c != QLatin1String("-"))
            cols << QStringLiteral("COALESCE(%1, '<null>')").arg(c);
    const Recordset rs = db.exec(QStringLiteral("SELECT %1 FROM Bravik..tbBravikTaiwanResult WHERE IDNum = ?")
                                     .arg(cols.join(QStringLiteral(", "))),
                                 {id});
    QStringList out;
    // With no stored row the result is an empty list, and a comparison against a saved row then
    // fails.
    if (rs.isEmpty())
        return out;
    for (int i = 0; i < cols.size(); ++i)
        out << rs.text(i);
    return out;
}

QString stored(TestDb& db, const QString& column, const QString& id = kId)
{
    // column is placed into the SQL as written, so callers also pass expressions such as
    // "COUNT(*)" or "ExaminerCode || '/' || DeptHeadCode".
    return db.scalar(QStringLiteral("SELECT %1 FROM Bravik..tbBravikTaiwanResult WHERE IDNum = ?").arg(column), {id});
}

// The option group of either window, by name.
OptionGroup* group(frmPETaiwan* w, const QString& name)
{
    // The main window is searched first and then the findings dialog from examForm, so a test can
    // name a group without knowing which window holds it.
    if (OptionGroup* g = w->option(name))
        return g;
    return w->examForm()->option(name);
}

// Opens a new entry as the patient search does in its mode "Taiwan".
void openNew(WindowFixture& f, const std::function<void(frmPETaiwan*)>& script, const QString& id = kId,
             const QString& hosp = kHosp)
{
    // The row target is filled the way the patient search fills it before it opens the window. If
    // the QVERIFY fails, it returns from this helper only.
    std::unique_ptr<RowTarget> t = RowTargets::create(QStringLiteral("frmPETaiwan"));
    QVERIFY(t);
    t->setText(QStringLiteral("txtSname"), QStringLiteral("DELA CRUZ"));
    t->setText(QStringLiteral("txtFname"), QStringLiteral("JOSE"));
    t->setText(QStringLiteral("txtMname"), QStringLiteral("M"));
    t->setText(QStringLiteral("txtContNo"), QStringLiteral("24-00001"));
    // hosp and id come from the parameters, so refusedSaves can open the window with a blank ID or
    // an empty hospital number.
    t->setText(QStringLiteral("txtHospNo"), hosp);
    t->setText(QStringLiteral("txtIDNum"), id);
    t->setText(QStringLiteral("txtTransNo"), QStringLiteral("0000008001"));
    t->setDateTime(QStringLiteral("dtExamDate"), QDateTime::currentDateTime());
    // The handler is registered before show, so the script runs on the window that show opens.
    f.host.once(QStringLiteral("frmPETaiwan"), [&](QDialog* d) { script(qobject_cast<frmPETaiwan*>(d)); });
    t->show();
}

// Opens the findings dialog with "&Result Entry", runs `inDialog` on it and
// leaves it with `leaveBy` ("cmdOK", "cmdCancel" or "close").
void resultEntry(WindowFixture& f, frmPETaiwan* w, const std::function<void(frmExamTaiwan*)>& inDialog = {},
                 const QString& leaveBy = QStringLiteral("cmdOK"))
{
    // The handler is registered before cmdNext is clicked. "close" leaves the dialog by closing it
    // rather than through either button, which nextExamineeStartsAfresh needs.
    f.host.once(QStringLiteral("frmExamTaiwan"), [&](QDialog* d) {
        auto* e = qobject_cast<frmExamTaiwan*>(d);
        if (inDialog)
            inDialog(e);
        if (leaveBy == QLatin1String("close"))
            d->close();
        else
            click(d, leaveBy);
    });
    click(w, QStringLiteral("cmdNext"));
}

void save(WindowFixture& f, frmPETaiwan* w)
{
    // The OK answer is queued before the click, so the message box that follows the save is
    // answered and the window can close.
    f.msgs.answer(MsgResult::OK);
    click(w, QStringLiteral("cmdSave"));
}

// Reopens a stored result from the result inquiry as a person does: the
// patient found by name, chosen, and the result double-clicked.
void reopen(WindowFixture& f, const std::function<void(frmPETaiwan*)>& script, const QString& id = kId)
{
    // The menu mode is set to "TaiwanResult" before the inquiry is built and searched.
    // resultListDoubleClick uses the same setup.
    Globals::strMenuMode = QStringLiteral("TaiwanResult");
    frmSearchResult inquiry;
    inquiry.ensureLoaded();
    inquiry.txtLastName->setText(QStringLiteral("DELA CRUZ"));
    inquiry.txtFirstName->setText(QStringLiteral("JOSE"));
    inquiry.cmdSearch_Click();
    // Row 0 of the patient grid holds no patient, so at least two rows are needed before row 1 is
    // chosen.
    QVERIFY(inquiry.grdPatient->Rows() > 1);
    inquiry.grdPatient->setRow(1);
    inquiry.grdPatient_Select();
    int row = -1;
    // Column 1 of the result grid holds the ID number. The last row that matches wins, and row
    // stays -1 when no row matches.
    for (int r = 1; r < inquiry.grdResults->Rows(); ++r)
        if (inquiry.grdResults->TextMatrix(r, 1) == id)
            row = r;
    QVERIFY(row > 0);
    inquiry.grdResults->setRow(row);
    // ran shows that the double-click really opened the window; without it, a double-click that
    // opened nothing would pass silently.
    bool ran = false;
    f.host.once(QStringLiteral("frmPETaiwan"), [&](QDialog* d) {
        ran = true;
        script(qobject_cast<frmPETaiwan*>(d));
    });
    inquiry.grdResults_DblClick();
    QVERIFY(ran);
}

} // namespace

class TestTaiwan : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerAbroadExamsWindows(); }
    // intResultEntryOpened is a global that several tests expect to be 0, so it is reset after
    // every test, including one that stopped partway.
    void cleanup() { Globals::intResultEntryOpened = 0; }

    // The window's texts, limits, presets and the particulars looked up from
    // the hospital number; a new entry starts at today's date.
    void newEntryPresetsAndParticulars()
    {
        WindowFixture f;
        seedPatient(f.db);
        openNew(f, [&](frmPETaiwan* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Pre-Employment ( Taiwan Form )"));
            // These checks trace seedPatient's values through the window: 1994-05-06 is shown as
            // 05/06/1994, 'M' as MALE and '1' as SINGLE.
            QCOMPARE(child(w, "txtBirthDate")->text(), QStringLiteral("05/06/1994"));
            QCOMPARE(child(w, "txtNationality")->text(), QStringLiteral("FILIPINO"));
            QCOMPARE(child(w, "txtAge")->text(), QStringLiteral("31"));
            QCOMPARE(child(w, "txtSex")->text(), QStringLiteral("MALE"));
            QCOMPARE(child(w, "txtStatus")->text(), QStringLiteral("SINGLE"));
            QCOMPARE(child(w, "txtTransNo")->text(), QStringLiteral("0000008001"));
            QCOMPARE(w->dtExamDate->date(), QDate::currentDate());
            // Every examination area starts at index 0.
            for (const QString& area : frmPETaiwan::areas())
                QCOMPARE(w->option(area)->value(), 0);
            QCOMPARE(child(w, "txtSname")->maxLength(), 30);
            QVERIFY(child(w, "txtSname")->isReadOnly());
            QVERIFY(!child(w, "txtPassportNum")->isReadOnly());
            for (const char* remark : {"txtHTRemarks", "txtBloodRemarks", "txtLocomotor", "txtOthers"})
                QCOMPARE(child(w, remark)->maxLength(), 20);
            QCOMPARE(child(w, "txtBlood")->maxLength(), 7);
            QCOMPARE(child(w, "txtLMP")->maxLength(), 20);
            QCOMPARE(child<QPushButton>(w, "cmdPrint")->text(), QStringLiteral("Save and &Print"));
            // The findings dialog already exists before "&Result Entry" is pressed; ensureLoaded
            // builds it, so its presets and limits can be read without opening it.
            frmExamTaiwan* e = w->examForm();
            e->ensureLoaded();
            QCOMPARE(e->windowTitle(), QStringLiteral("Result Entry ( Taiwan Form )"));
            // Presets: HIV at index 2, TB at 1, and no choice (-1) in the four method groups.
            // presetsSavedInOrder shows these stored as "N", "A-" and empty values.
            QCOMPARE(group(w, "optHIV")->value(), 2);
            QCOMPARE(group(w, "optTB")->value(), 1);   // "Abnormal", as the clinic keeps it
            for (const char* none : {"optScreen", "optConfirm", "optSyphil", "optHepaFind"})
                QCOMPARE(group(w, QString::fromLatin1(none))->value(), -1);
            QCOMPARE(child(e, "txtMorphPos")->maxLength(), 3);
            QCOMPARE(child(e, "txtRemarks")->maxLength(), 50);
            QVERIFY(child(e, "txtHCode")->isReadOnly());
            click(w, QStringLiteral("cmdCancel"));
        });
        // Opening and cancelling a new entry shows no message at all.
        QCOMPARE(f.msgs.texts(), QStringList());
    }

    // "&Save" before "&Result Entry" is refused; the dialog's "&Cancel"
    // undoes nothing; the untouched dialog stores its presets; the call
    // carries 69 values with the six empty places; the window closes after
    // "Data successfully saved." and the flag goes back to 0.
    void presetsSavedInOrder()
    {
        WindowFixture f;
        seedPatient(f.db);
        // The connection wrapper is taken before the window opens, so firstCall can return the
        // arguments that the save passes.
        FaultyConnection& faults = f.faults();
        openNew(f, [&](frmPETaiwan* w) {
            // A save before the findings dialog has been shown is refused with kRefusal, and
            // nothing is stored.
            click(w, QStringLiteral("cmdSave"));
            QCOMPARE(f.msgs.texts(), QStringList{ClientExamWindow::kRefusal});
            QCOMPARE(stored(f.db, "COUNT(*)"), QStringLiteral("0"));
            // Leaving the dialog with "&Cancel" still sets the flag to 1, and that is enough for
            // the following save to be accepted.
            resultEntry(f, w, {}, QStringLiteral("cmdCancel"));
            QCOMPARE(Globals::intResultEntryOpened, short(1));
            save(f, w);
        });
        QCOMPARE(f.msgs.texts().last(), QStringLiteral("Data successfully saved."));
        QCOMPARE(Globals::intResultEntryOpened, short(0));
        const QVariantList sent = faults.firstCall(QStringLiteral("Bravik..spBrv_SavePETaiwan"));
        QCOMPARE(sent.size(), 69);
        // The positions are counted from 1, matching the "-" places in storedColumns.
        for (int position : {9, 45, 46, 57, 65, 66})
            QCOMPARE(sent.at(position - 1).toString(), QString());
        const QDate today = QDate::currentDate();
        // Value 7 is the exam date, sent as MM/dd/yyyy text.
        QCOMPARE(sent.at(6).toString(), today.toString(QStringLiteral("MM/dd/yyyy")));
        QStringList lab;
        for (int p = 49; p <= 64; ++p)
            lab << sent.at(p - 1).toString();
        // Values 49 to 64 as preset: HIV index 2 gives "N", the unchosen screening, confirmatory
        // and method groups give "", TB index 1 with an empty box gives "A-", and the drug values
        // are empty.
        QCOMPARE(lab, (QStringList{"N", "", "", "N", "", "N", "", "N", "", "A-", "N", "N", "", "", "", ""}));
        const QStringList row = storedRow(f.db);
        // The middle name "M" comes from txtMname in openNew, and the control number from
        // txtContNo.
        QCOMPARE(row.mid(0, 6), (QStringList{"H100", "TW100", "24-00001", "DELA CRUZ", "JOSE", "M"}));
        QCOMPARE(row.at(17 - 1), QStringLiteral("N"));   // skin (value 18, the first empty place not stored)
    }

    // Every code rule, saved from the window as a person fills it, then
    // reopened from the inquiry and saved unchanged: the same stored row.
    void codesRoundTrip_data()
    {
        // Each row clicks option index of groupName, optionally types text into box, and then
        // expects expected in column and boxAfterReopen in the box once the result is reopened.
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("boxAfterReopen");
        QTest::newRow("HIV positive") << "optHIV" << 0 << "" << "" << "HIV" << "P" << "";
        QTest::newRow("HIV indeterminate") << "optHIV" << 1 << "" << "" << "HIV" << "I" << "";
        QTest::newRow("screening EIA") << "optScreen" << 0 << "" << "" << "Screening" << "EIA" << "";
        QTest::newRow("screening Serodia") << "optScreen" << 1 << "" << "" << "Screening" << "SERODIA" << "";
        // "Others" is stored as "OTHERS-" followed by the trimmed box text; here "  ELISA KIT "
        // becomes "OTHERS-ELISA KIT" and reopens as "ELISA KIT".
        QTest::newRow("screening others") << "optScreen" << 2 << "txtScreen" << "  ELISA KIT " << "Screening"
                                          << "OTHERS-ELISA KIT" << "ELISA KIT";
        // With an empty box the stored value is just "OTHERS-".
        QTest::newRow("screening others, empty") << "optScreen" << 2 << "txtScreen" << "" << "Screening" << "OTHERS-" << "";
        QTest::newRow("confirmatory western blot") << "optConfirm" << 0 << "" << "" << "Confirmatory" << "WESTERN BLOT" << "";
        QTest::newRow("confirmatory others") << "optConfirm" << 1 << "txtConfirm" << "IFA" << "Confirmatory"
                                             << "OTHERS-IFA" << "IFA";
        QTest::newRow("syphilis positive") << "optSyphilis" << 0 << "" << "" << "Syphilis" << "P" << "";
        QTest::newRow("syphilis TPHA") << "optSyphil" << 2 << "" << "" << "SyphilisA" << "TPHA" << "";
        QTest::newRow("syphilis others") << "optSyphil" << 3 << "txtSyphil" << "FTA-ABS" << "SyphilisA"
                                         << "OTHERS-FTA-ABS" << "FTA-ABS";
        QTest::newRow("hepatitis positive") << "optHepa" << 0 << "" << "" << "Hepatitis" << "P" << "";
        QTest::newRow("hepatitis RIA") << "optHepaFind" << 1 << "" << "" << "HepatitisA" << "RIA" << "";
        // A positive malaria result is stored as "P-" plus the trimmed species: " VIVAX " becomes
        // "P-VIVAX".
        QTest::newRow("malaria positive") << "optMalaria" << 0 << "txtMalaria" << " VIVAX " << "Malaria" << "P-VIVAX" << "VIVAX";
        QTest::newRow("malaria positive, no species") << "optMalaria" << 0 << "txtMalaria" << "" << "Malaria" << "P-" << "";
        // The negative choice stores "N" and drops the typed species, so the box is empty after
        // reopening.
        QTest::newRow("malaria negative ignores box") << "optMalaria" << 1 << "txtMalaria" << "VIVAX" << "Malaria" << "N" << "";
        QTest::newRow("TB normal ignores box") << "optTB" << 0 << "txtTB" << "HILAR" << "Tuberculosis" << "N" << "";
        // Abnormal TB is stored as "A-" plus the trimmed finding; the normal choice ignores the
        // box and stores "N".
        QTest::newRow("TB abnormal") << "optTB" << 1 << "txtTB" << " HILAR DENSITY " << "Tuberculosis" << "A-HILAR DENSITY"
                                     << "HILAR DENSITY";
        QTest::newRow("stool positive") << "optStool" << 0 << "txtStool" << "ASCARIS" << "Stool" << "P-ASCARIS" << "ASCARIS";
        QTest::newRow("pregnancy positive") << "optPregnancy" << 0 << "" << "" << "Pregnancy" << "P" << "";
        // On the negative side the drug value is stored as typed, trimmed: " 90" becomes "90".
        QTest::newRow("morphine negative value") << "optMorph" << 1 << "txtMorphNeg" << "100" << "MorphineNeg" << "100" << "100";
        QTest::newRow("amphetamine negative value") << "optAmph" << 1 << "txtAmphNeg" << " 90" << "AmphetamineNeg" << "90" << "90";
    }
    void codesRoundTrip()
    {
        QFETCH(QString, groupName);
        QFETCH(int, index);
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QFETCH(QString, boxAfterReopen);
        WindowFixture f;
        seedPatient(f.db);
        openNew(f, [&](frmPETaiwan* w) {
            resultEntry(f, w, [&](frmExamTaiwan* e) {
                // OptionGroup::arrayName builds the name of the option button from the group name
                // and the index.
                click(e, OptionGroup::arrayName(groupName, index));
                if (!box.isEmpty())
                    type(e, box, text);
            });
            save(f, w);
        });
        QCOMPARE(stored(f.db, column), expected);
        const QStringList first = storedRow(f.db);
        // 63 is the 69 values of the save less the six empty places.
        QCOMPARE(first.size(), 63);

        reopen(f, [&](frmPETaiwan* w) {
            QCOMPARE(group(w, groupName)->value(), index);
            if (!box.isEmpty())
                QCOMPARE(w->examForm()->box(box), boxAfterReopen);
            // A reopened window refuses the save too, until the findings dialog has been shown.
            click(w, QStringLiteral("cmdSave"));   // refused until the findings were seen
            QCOMPARE(f.msgs.lastText(), ClientExamWindow::kRefusal);
            resultEntry(f, w);
            save(f, w);
        });
        QCOMPARE(f.msgs.lastText(), QStringLiteral("Data successfully saved."));
        // An unchanged re-save must give back the first row, so decoding and then encoding again
        // returns every stored code.
        QCOMPARE(storedRow(f.db), first);
    }

    // A positive drug value: stored on the positive side only, reopened as
    // positive with both boxes as stored.
    void positiveDrugValue_data()
    {
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<QString>("posBox");
        QTest::addColumn<QString>("negBox");
        QTest::addColumn<QString>("posColumn");
        QTest::addColumn<QString>("negColumn");
        QTest::newRow("morphine") << "optMorph" << "txtMorphPos" << "txtMorphNeg" << "MorphinePos" << "MorphineNeg";
        QTest::newRow("amphetamine") << "optAmph" << "txtAmphPos" << "txtAmphNeg" << "AmphetaminePos" << "AmphetamineNeg";
    }
    void positiveDrugValue()
    {
        QFETCH(QString, groupName);
        QFETCH(QString, posBox);
        QFETCH(QString, negBox);
        QFETCH(QString, posColumn);
        QFETCH(QString, negColumn);
        WindowFixture f;
        seedPatient(f.db);
        openNew(f, [&](frmPETaiwan* w) {
            resultEntry(f, w, [&](frmExamTaiwan* e) {
                // The positive option is chosen and both boxes get a value; only the positive
                // value may reach the database.
                click(e, groupName + QStringLiteral("(0)"));
                type(e, posBox, QStringLiteral("350"));
                type(e, negBox, QStringLiteral("100"));
            });
            save(f, w);
        });
        QCOMPARE(stored(f.db, posColumn), QStringLiteral("350"));
        // The negative column holds no value even though "100" was typed into its box.
        QCOMPARE(stored(f.db, negColumn), QString());
        const QStringList first = storedRow(f.db);
        reopen(f, [&](frmPETaiwan* w) {
            QCOMPARE(group(w, groupName)->value(), 0);
            // After reopening, the positive option is chosen again and its box shows "350".
            QCOMPARE(w->examForm()->box(posBox), QStringLiteral("350"));
            resultEntry(f, w);
            save(f, w);
        });
        QCOMPARE(storedRow(f.db), first);
    }

    // Stored values as another program may have left them, Null and blank
    // included, reopen by the decoding rules.
    void decode_data()
    {
        // Each row first stores a base result and then overwrites one column with value, so the
        // decoding is seen one column at a time.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("groupName");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("boxText");
        const QVariant null;
        QTest::newRow("HIV blank keeps preset") << "HIV" << QVariant("") << "optHIV" << 2 << "" << "";
        QTest::newRow("HIV Null keeps preset") << "HIV" << null << "optHIV" << 2 << "" << "";
        // Decoding is case-sensitive: a lower-case "p" matches nothing, and HIV keeps its preset
        // index 2.
        QTest::newRow("HIV lower case keeps preset") << "HIV" << QVariant("p") << "optHIV" << 2 << "" << "";
        QTest::newRow("HIV indeterminate") << "HIV" << QVariant("I") << "optHIV" << 1 << "" << "";
        QTest::newRow("screening blank: none") << "Screening" << QVariant("") << "optScreen" << -1 << "" << "";
        QTest::newRow("screening Null: none") << "Screening" << null << "optScreen" << -1 << "" << "";
        QTest::newRow("screening trimmed") << "Screening" << QVariant(" EIA ") << "optScreen" << 0 << "" << "";
        QTest::newRow("screening others") << "Screening" << QVariant("OTHERS- ELISA ") << "optScreen" << 2 << "txtScreen" << "ELISA";
        // "OTHERS" without the dash still selects "others", with an empty box, while a lower-case
        // "Others-x" selects nothing.
        QTest::newRow("screening OTHERS alone") << "Screening" << QVariant("OTHERS") << "optScreen" << 2 << "txtScreen" << "";
        QTest::newRow("screening lower-case others") << "Screening" << QVariant("Others-x") << "optScreen" << -1 << "" << "";
        QTest::newRow("confirmatory others") << "Confirmatory" << QVariant("OTHERS-IFA") << "optConfirm" << 1 << "txtConfirm" << "IFA";
        QTest::newRow("syphilis Null: negative") << "Syphilis" << null << "optSyphilis" << 1 << "" << "";
        QTest::newRow("syphilis method TPHA") << "SyphilisA" << QVariant("TPHA") << "optSyphil" << 2 << "" << "";
        QTest::newRow("syphilis method others") << "SyphilisA" << QVariant("OTHERS-FTA") << "optSyphil" << 3 << "txtSyphil" << "FTA";
        QTest::newRow("hepatitis method others") << "HepatitisA" << QVariant("OTHERS-CLIA") << "optHepaFind" << 2 << "txtHepa" << "CLIA";
        QTest::newRow("malaria P alone") << "Malaria" << QVariant("P") << "optMalaria" << 0 << "txtMalaria" << "";
        QTest::newRow("malaria with species") << "Malaria" << QVariant("P-FALCIPARUM") << "optMalaria" << 0 << "txtMalaria" << "FALCIPARUM";
        // Unlike the screening methods, a Null malaria, syphilis or morphine value decodes to the
        // negative choice.
        QTest::newRow("malaria Null: negative") << "Malaria" << null << "optMalaria" << 1 << "txtMalaria" << "";
        QTest::newRow("TB with finding") << "Tuberculosis" << QVariant("A-INFILTRATES") << "optTB" << 1 << "txtTB" << "INFILTRATES";
        QTest::newRow("TB normal") << "Tuberculosis" << QVariant("N") << "optTB" << 0 << "" << "";
        // A blank TB value decodes to normal, index 0.
        QTest::newRow("TB blank: normal") << "Tuberculosis" << QVariant("") << "optTB" << 0 << "" << "";
        QTest::newRow("stool with species") << "Stool" << QVariant("P-ASCARIS") << "optStool" << 0 << "txtStool" << "ASCARIS";
        QTest::newRow("pregnancy positive") << "Pregnancy" << QVariant("P") << "optPregnancy" << 0 << "" << "";
        QTest::newRow("morphine positive") << "MorphinePos" << QVariant("400") << "optMorph" << 0 << "txtMorphPos" << "400";
        // A blank positive morphine value decodes to the negative choice, yet the box keeps the
        // blank as stored.
        QTest::newRow("morphine blank: negative") << "MorphinePos" << QVariant(" ") << "optMorph" << 1 << "txtMorphPos" << " ";
        // An area is normal only for exactly "N": "N " with its trailing blank, or Null, decodes
        // to abnormal.
        QTest::newRow("skin N followed by a blank: abnormal") << "Skin" << QVariant("N ") << "optSkin" << 1 << "" << "";
        QTest::newRow("skin Null: abnormal") << "Skin" << null << "optSkin" << 1 << "" << "";
        QTest::newRow("ears A") << "Ears" << QVariant("A") << "optEars" << 1 << "" << "";
    }
    void decode()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, groupName);
        QFETCH(int, index);
        QFETCH(QString, box);
        QFETCH(QString, boxText);
        WindowFixture f;
        seedPatient(f.db);
        // The base row sets Skin and Ears to 'N' and stamps SavedAt, so only the tested column
        // varies; every other column stays NULL.
        f.db.exec(QStringLiteral("INSERT INTO Bravik..tbBravikTaiwanResult (HospNum, IDNum, LastName, FirstName, Skin, "
                                 "Ears, SavedAt) VALUES (?, ?, 'DELA CRUZ', 'JOSE', 'N', 'N', CURRENT_TIMESTAMP)"),
                  {kHosp, kId});
        // The column name is placed into the SQL and the value is bound, so a null QVariant stores
        // NULL.
        f.db.exec(QStringLiteral("UPDATE Bravik..tbBravikTaiwanResult SET %1 = ? WHERE IDNum = ?").arg(column),
                  {value, kId});
        reopen(f, [&](frmPETaiwan* w) {
            QCOMPARE(group(w, groupName)->value(), index);
            if (!box.isEmpty())
                QCOMPARE(w->examForm()->box(box), boxText);
            // The window is cancelled, so the decoded values are never saved back.
            click(w, QStringLiteral("cmdCancel"));
        });
    }

    // Reopening keeps what a re-save must not lose: the stored date, the
    // department head's code and the remark of an area stored as normal;
    // the examiner and the department head's name come from the list.
    void reopenKeepsDateDeptHeadAndRemarks()
    {
        WindowFixture f;
        seedPatient(f.db);
        openNew(f, [&](frmPETaiwan* w) {
            // A past date is chosen so that reopening has to restore the stored date and not
            // today's.
            w->dtExamDate->setDate(QDate(2025, 2, 3));
            // A remark typed on an area left normal must survive the reopen, which means the
            // remark is stored whatever the area's state.
            type(w, "txtSkin", "OLD SCAR");   // a remark on an area left normal
            type(w, "txtPassportNum", "P1234567");
            click(w, QStringLiteral("optHernia(1)"));
            type(w, "txtHernia", "LEFT INGUINAL");
            resultEntry(f, w, [&](frmExamTaiwan* e) {
                // The doctors' codes and names are typed straight into the boxes, without the
                // list; the department head's name carries a trailing space.
                e->txtECode->setText(QStringLiteral("D001"));
                e->txtExaminer->setText(QStringLiteral("VILLANUEVA, RAMON SANTOS"));
                e->txtHCode->setText(QStringLiteral("D007"));
                e->txtDeptHead->setText(QStringLiteral("OCAMPO, TERESITA "));
                type(e, "txtRemarks", "FIT TO WORK");
            });
            save(f, w);
        });
        // The exam date is stored as MM/dd/yyyy text.
        QCOMPARE(stored(f.db, "ExamDate"), QStringLiteral("02/03/2025"));
        const QStringList first = storedRow(f.db);
        reopen(f, [&](frmPETaiwan* w) {
            QCOMPARE(w->dtExamDate->date(), QDate(2025, 2, 3));
            QCOMPARE(w->option("optSkin")->value(), 0);
            QCOMPARE(w->box("txtSkin"), QStringLiteral("OLD SCAR"));
            QCOMPARE(w->option("optHernia")->value(), 1);
            QCOMPARE(w->box("txtHernia"), QStringLiteral("LEFT INGUINAL"));
            // The transaction number is not among the stored columns, so a reopened window shows
            // it empty.
            QCOMPARE(w->box("txtTransNo"), QString());
            frmExamTaiwan* e = w->examForm();
            QCOMPARE(e->txtHCode->text(), QStringLiteral("D007"));
            // After the reopen the department head's name shows without the trailing space that
            // was typed.
            QCOMPARE(e->txtDeptHead->text(), QStringLiteral("OCAMPO, TERESITA"));
            QCOMPARE(e->txtECode->text(), QStringLiteral("D001"));
            QCOMPARE(e->txtExaminer->text(), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
            // Sex is not among the stored columns; the window looks it up again when it is
            // activated.
            QCOMPARE(w->box("txtSex"), QStringLiteral("MALE"));   // looked up on activation
            resultEntry(f, w);
            save(f, w);
        });
        QCOMPARE(storedRow(f.db), first);
    }

    // Every stored text has its own value, longer than its box, and the
    // codes vary: reopened, each box shows its whole value, and a save
    // without changes stores the row byte for byte as it was.
    void everyStoredValueReopensWhole()
    {
        WindowFixture f;
        seedPatient(f.db);
        openNew(f, [&](frmPETaiwan* w) {
            resultEntry(f, w, [&](frmExamTaiwan* e) {
                // Only the department head's code is set, so the stored row already has one before
                // the values are overwritten.
                e->txtHCode->setText(QStringLiteral("D007"));
            });
            save(f, w);
        });
        using storedvalues::own;
        // These pairs give each code column a chosen code, which setOwn writes along with the text
        // values of the listed columns.
        QList<QPair<QString, QString>> codes{{"HIV", "I"}, {"Confirmatory", "WESTERN BLOT"}, {"Syphilis", "P"},
                                             {"HepatitisA", "RIA"}, {"Hepatitis", "N"}, {"Pregnancy", "P"},
                                             {"MorphineNeg", ""}, {"AmphetaminePos", ""}};
        const QStringList areas = QStringLiteral(
            "Skin Ears Eyes Heart Lungs Liver Spleen Thyroid Lymph External Hernia Locomotor").split(QLatin1Char(' '));
        // The areas alternate by index: Skin (0) gets "N", Ears (1) gets "A", Eyes (2) gets "N",
        // and so on.
        for (int i = 0; i < areas.size(); ++i)
            codes << qMakePair(areas[i], QString(i % 2 ? "A" : "N"));
        // These columns get their prefix in front of their own value, so the reopened box must
        // show the value without the prefix.
        for (const auto& [column, prefix] : QList<QPair<QString, QString>>{
                 {"Screening", "OTHERS-"}, {"SyphilisA", "OTHERS-"}, {"Malaria", "P-"}, {"Tuberculosis", "A-"},
                 {"Stool", "P-"}})
            codes << qMakePair(column, prefix + own(column));
        storedvalues::setOwn(f.db, QStringLiteral("Bravik..tbBravikTaiwanResult"), QStringLiteral(
            "LastName FirstName MiddleName ControlNum PassportNum Height HTRemarks Weght WTRemarks BP BPRemarks "
            "Pulse PulseRemarks VisionR VisionL VisionRemarks Others LMP SkinRemarks EarsRemarks EyesRemarks "
            "HeartRemarks LungsRemarks LiverRemarks SpleenRemarks ThyroidRemarks LymphRemarks ExternalRemarks "
            "HerniaRemarks LocoRemarks MorphinePos AmphetamineNeg Remarks").split(QLatin1Char(' ')), codes);
        const QStringList first = storedRow(f.db);
        reopen(f, [&](frmPETaiwan* w) {
            // txtBlood has a limit of 7, yet it must show the whole BP value, with the cursor at
            // 0, the start of the text.
            QCOMPARE(w->box("txtBlood"), own("BP"));
            QCOMPARE(child(w, "txtBlood")->cursorPosition(), 0);
            QCOMPARE(w->box("txtHernia"), own("HerniaRemarks"));
            // The screening box shows the value with "OTHERS-" removed.
            QCOMPARE(w->examForm()->box("txtScreen"), own("Screening"));
            QCOMPARE(w->examForm()->box("txtMorphPos"), own("MorphinePos"));
            resultEntry(f, w);
            save(f, w);
        });
        QCOMPARE(f.msgs.lastText(), QStringLiteral("Data successfully saved."));
        // The save must succeed and store the row exactly as setOwn wrote it.
        QCOMPARE(storedRow(f.db), first);
    }

    // The patient search in its mode "Taiwan" opens the window with the
    // request's values and today's date.
    void openedFromTheSearch()
    {
        WindowFixture f;
        seedPatient(f.db);
        // In the mode "Taiwan" the patient search opens frmPETaiwan for the chosen patient.
        Globals::strMenuMode = QStringLiteral("Taiwan");
        frmSearcher search;
        QStringList seen;
        f.host.once(QStringLiteral("frmPETaiwan"), [&](QDialog* d) {
            auto* w = qobject_cast<frmPETaiwan*>(d);
            seen << w->box("txtIDNum") << w->box("txtHospNo") << w->box("txtSname")
                 << w->dtExamDate->date().toString(QStringLiteral("MM/dd/yyyy")) << w->box("txtNationality");
            click(w, QStringLiteral("cmdCancel"));
        });
        // f.run runs the search dialog with the script; cmdClose ends it once the search has
        // opened and cancelled the window.
        QVERIFY(f.run<frmSearcher>(&search, [&](frmSearcher* s) {
            s->txtLastName->setText(QStringLiteral("DELA CRUZ"));
            s->cmdSearch->click();
            s->cmdClose->click();
        }));
        // The date shown is today's, not a stored one, and the nationality is looked up from the
        // seeded patient.
        QCOMPARE(seen, (QStringList{"TW100", "H100", "DELA CRUZ", QDate::currentDate().toString("MM/dd/yyyy"), "FILIPINO"}));
    }

    // Saves the window refuses, with the window left open as it was.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("hosp");
        QTest::addColumn<QString>("drug");
        QTest::addColumn<QString>("message");
        // An ID of one blank counts as no ID number.
        QTest::newRow("no ID number") << " " << "H100" << ""
                                      << "This examination has no ID number or hospital number; it cannot be saved.";
        QTest::newRow("no hospital number") << "TW100" << "" << ""
                                            << "This examination has no ID number or hospital number; it cannot be saved.";
        QTest::newRow("positive morphine without value") << "TW100" << "H100" << "optMorph"
                                                         << "Please enter the value of the positive urine test for morphine.";
        QTest::newRow("positive amphetamine without value") << "TW100" << "H100" << "optAmph"
                                                            << "Please enter the value of the positive urine test for amphetamine.";
    }
    void refusedSaves()
    {
        QFETCH(QString, id);
        QFETCH(QString, hosp);
        QFETCH(QString, drug);
        QFETCH(QString, message);
        WindowFixture f;
        seedPatient(f.db);
        openNew(f, [&](frmPETaiwan* w) {
            type(w, "txtPulse", "72");
            resultEntry(f, w, [&](frmExamTaiwan* e) {
                if (!drug.isEmpty())
                    click(e, drug + QStringLiteral("(0)"));
            });
            // "&Save" and "Save and &Print" refuse in the same way, with the window still open and
            // the typed pulse kept.
            for (const char* button : {"cmdSave", "cmdPrint"}) {
                click(w, QString::fromLatin1(button));
                QCOMPARE(f.msgs.lastText(), message);
                QCOMPARE(f.msgs.last().title, QStringLiteral("Message"));
                QVERIFY(w->isVisible());
                QCOMPARE(w->box("txtPulse"), QStringLiteral("72"));
            }
            click(w, QStringLiteral("cmdCancel"));
        }, id, hosp);
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikTaiwanResult"), QStringLiteral("0"));
        // Two messages in all, one for each button, so opening the window, entering the results
        // and cancelling show none.
        QCOMPARE(f.msgs.count(), 2);
    }

    // A failed save shows the database's message and keeps the window open
    // with what was typed; a failed look-up of the particulars is shown too.
    void failedSaveAndLookUp()
    {
        WindowFixture f;
        seedPatient(f.db);
        FaultyConnection& faults = f.faults();
        // failWhere makes the lookup call fail with the given text, and the window shows it after
        // "ERROR : ".
        faults.failWhere(QStringLiteral("spBrv_SearchTaiwanRequest"), QStringLiteral("server unreachable"));
        openNew(f, [&](frmPETaiwan* w) {
            QCOMPARE(f.msgs.texts(), QStringList{"ERROR : server unreachable"});
            // After the failed lookup the particulars stay empty.
            QCOMPARE(w->box("txtSex"), QString());
            // The lookup's failure is cleared before the save's is installed, so the two stay
            // separate.
            faults.reset();
            faults.failWhere(QStringLiteral("spBrv_SavePETaiwan"), QStringLiteral("disk I/O error"));
            type(w, "txtWt", "62");
            resultEntry(f, w, [&](frmExamTaiwan* e) { type(e, "txtRemarks", "FOR REVIEW"); });
            click(w, QStringLiteral("cmdSave"));
            QCOMPARE(f.msgs.lastText(), QStringLiteral("ERROR : disk I/O error"));
            QVERIFY(w->isVisible());
            QCOMPARE(w->box("txtWt"), QStringLiteral("62"));
            QCOMPARE(w->examForm()->box("txtRemarks"), QStringLiteral("FOR REVIEW"));
            // The failed save stores nothing and keeps what was typed in both windows.
            QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikTaiwanResult"), QStringLiteral("0"));
            faults.reset();
            // Once the failure is cleared, the same open window saves the values typed before it.
            save(f, w);
        });
        QCOMPARE(f.msgs.lastText(), QStringLiteral("Data successfully saved."));
        QCOMPARE(stored(f.db, "Weght"), QStringLiteral("62"));
        QCOMPARE(stored(f.db, "Remarks"), QStringLiteral("FOR REVIEW"));
    }

    // The next examinee opened in the same run finds the dialog at its
    // presets and must press "&Result Entry" again.
    void nextExamineeStartsAfresh()
    {
        WindowFixture f;
        seedPatient(f.db);
        seed::patient(f.db, QStringLiteral("H200"), QStringLiteral("REYES"), QStringLiteral("ANA"), QStringLiteral("TW200"),
                      QStringLiteral("24-00002"));
        openNew(f, [&](frmPETaiwan* w) {
            // HIV positive is chosen, and the dialog is left by closing it without either button.
            resultEntry(f, w, [&](frmExamTaiwan* e) { click(e, QStringLiteral("optHIV(0)")); }, QStringLiteral("close"));
            click(w, QStringLiteral("cmdCancel"));
        });
        // Cancelling the window sets the flag back to 0.
        QCOMPARE(Globals::intResultEntryOpened, short(0));
        openNew(f, [&](frmPETaiwan* w) {
            click(w, QStringLiteral("cmdSave"));
            QCOMPARE(f.msgs.lastText(), ClientExamWindow::kRefusal);
            // The second examinee's save is refused, and HIV is back at its preset 2: nothing of
            // the first examinee's dialog carries over.
            QCOMPARE(group(w, "optHIV")->value(), 2);
            w->close();
        }, QStringLiteral("TW200"), QStringLiteral("H200"));
        QCOMPARE(Globals::intResultEntryOpened, short(0));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikTaiwanResult"), QStringLiteral("0"));
    }

    // A double-click on the result list with no result row chosen opens
    // nothing; after a reopened window closes the list is read again.
    void resultListDoubleClick()
    {
        WindowFixture f;
        seedPatient(f.db);
        Globals::strMenuMode = QStringLiteral("TaiwanResult");
        frmSearchResult inquiry;
        inquiry.ensureLoaded();
        inquiry.txtLastName->setText(QStringLiteral("DELA CRUZ"));
        inquiry.cmdSearch_Click();
        inquiry.grdPatient->setRow(1);
        inquiry.grdPatient_Select();
        // Before anything is saved, the patient has no result, so column 1 of result row 1 is
        // empty.
        QCOMPARE(inquiry.grdResults->TextMatrix(1, 1), QString());
        inquiry.grdResults->setRow(1);
        inquiry.grdResults_DblClick();
        inquiry.grdResults->setRow(0);
        inquiry.grdResults_DblClick();
        // A double-click on the empty row 1 or on row 0 opens no window.
        QCOMPARE(f.host.opened(), QStringList());

        openNew(f, [&](frmPETaiwan* w) {
            resultEntry(f, w);
            save(f, w);
        });
        // Examined by a doctor whom the list names.
        f.db.exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName) VALUES ('D9', 'RAMOS', 'ANA')"));
        // Both doctor codes are pointed at D9, a doctor in the list, before the patient is chosen
        // again, which lists the results anew.
        f.db.exec(QStringLiteral("UPDATE Bravik..tbBravikTaiwanResult SET ExaminerCode = 'D9', DeptHeadCode = 'D9'"));
        inquiry.grdPatient_Select();
        QCOMPARE(inquiry.grdResults->TextMatrix(1, 1), kId);
        // The stored row is deleted after listing, so the grid still shows a result, with its
        // doctor in column 4, whose row is gone.
        f.db.exec(QStringLiteral("DELETE FROM Bravik..tbBravikTaiwanResult"));
        inquiry.grdResults->setRow(1);
        QVERIFY(!inquiry.grdResults->TextMatrix(1, 4).isEmpty());
        f.host.once(QStringLiteral("frmPETaiwan"), [&](QDialog* d) {
            // The row is gone: nothing comes in, not even the list's doctors.
            auto* w = qobject_cast<frmPETaiwan*>(d);
            for (const char* box : {"txtIDNum", "txtHospNo", "txtSname", "txtBlood", "txtSkin"})
                QCOMPARE(w->box(QString::fromLatin1(box)), QString());
            // Skin shows 0, the same as a new entry.
            QCOMPARE(w->option("optSkin")->value(), 0);
            QCOMPARE(w->examForm()->box("txtRemarks"), QString());
            for (const char* box : {"txtExaminer", "txtECode", "txtDeptHead"})
                QCOMPARE(w->examForm()->box(QString::fromLatin1(box)), QString());
            d->close();
        });
        inquiry.grdResults_DblClick();
        // Once the window closes, the result list is read again and shows no result.
        QCOMPARE(inquiry.grdResults->TextMatrix(1, 1), QString());   // listed again: nothing left
    }

    // The doctors' "..." buttons: a chosen doctor gives the code and the
    // name; a list closed without a choice changes nothing.
    void doctorPicks()
    {
        WindowFixture f;
        seedPatient(f.db);
        openNew(f, [&](frmPETaiwan* w) {
            resultEntry(f, w, [&](frmExamTaiwan* e) {
                f.host.once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) {
                    auto* list = qobject_cast<frmCodeSearchList*>(d);
                    // Typing "OCAMPO" and pressing Return chooses that doctor, which sets code
                    // D007 and the name with its trailing space.
                    QTest::keyClicks(list->txtSearch, "OCAMPO");
                    QTest::keyClick(list->txtSearch, Qt::Key_Return);
                });
                click(e, QStringLiteral("cmdDeptHead"));
                QCOMPARE(e->txtHCode->text(), QStringLiteral("D007"));
                QCOMPARE(e->txtDeptHead->text(), QStringLiteral("OCAMPO, TERESITA "));
                e->txtECode->setText(QStringLiteral("D001"));
                e->txtExaminer->setText(QStringLiteral("VILLANUEVA, RAMON SANTOS"));
                // A list closed without a choice leaves the examiner's code and name as typed.
                f.host.once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) { d->close(); });
                click(e, QStringLiteral("cmdExaminer"));
                QCOMPARE(e->txtECode->text(), QStringLiteral("D001"));
                QCOMPARE(e->txtExaminer->text(), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
            });
            save(f, w);
        });
        // The stored codes join as "D001/D007", the examiner first.
        QCOMPARE(stored(f.db, "ExaminerCode || '/' || DeptHeadCode"), QStringLiteral("D001/D007"));
    }

    // Save and Print: saved, the printed form shown with "5" and the ID
    // number, no success message, the window closed after the viewer.
    void saveAndPrint()
    {
        WindowFixture f;
        seedPatient(f.db);
        // The program folder is set to the folder that holds TaiwanForm_New.rpt, found with
        // QFINDTESTDATA relative to the test source.
        ModFunc::setProgramFolderForTests(QFileInfo(QFINDTESTDATA("../../reports/TaiwanForm_New.rpt")).absolutePath());
        QStringList viewers;
        QString printed;
        // on, unlike once, handles every viewer that opens, so a second viewer would show up in
        // viewers.
        f.host.on(QStringLiteral("frmReportView"), [&](QDialog* d) {
            viewers << d->windowTitle();
            // Report parameters 0 and 1 are joined with "|"; with no report object the text stays
            // empty.
            printed = Globals::objReport ? Globals::objReport->parameterText(0) + QLatin1Char('|') + Globals::objReport->parameterText(1) : QString();
            d->close();
        });
        openNew(f, [&](frmPETaiwan* w) {
            resultEntry(f, w);
            click(w, QStringLiteral("cmdPrint"));
        }, QStringLiteral(" TW100 "));
        QCOMPARE(stored(f.db, "COUNT(*)"), QStringLiteral("1"));
        QCOMPARE(viewers, QStringList{"Report Generation"});
        QCOMPARE(printed, QStringLiteral("5|TW100"));
        // Save and Print shows no success message, and no window is left open afterwards.
        QCOMPARE(f.msgs.texts(), QStringList());
        QVERIFY(f.host.leftOpen().isEmpty());
        QCOMPARE(Globals::intResultEntryOpened, short(0));
    }

    // ---- medical history ------------------------------------------------

    // Opened from the examination window with the hospital number; loads
    // once per opening (a later activation keeps what was chosen); saves
    // the 18 values and closes without a message.
    void historyLoadsOnceAndSaves()
    {
        WindowFixture f;
        seedPatient(f.db);
        // Eighteen values: the hospital number, sixteen answers ("Y" first, empty at places 9 to
        // 12, "N" elsewhere) and "NONE". They are stored straight through the connection before
        // faults() is taken, so firstCall later returns the window's save.
        QVariantList h{kHosp};
        for (int i = 0; i < 16; ++i)
            h << (i == 0 ? QStringLiteral("Y") : i >= 9 && i <= 12 ? QString() : QStringLiteral("N"));
        h << QStringLiteral("NONE");
        f.db.conn().call(QStringLiteral("Bravik..spBrv_SaveMedHistTaiwan"), h);
        FaultyConnection& faults = f.faults();
        openNew(f, [&](frmPETaiwan* w) {
            f.host.once(QStringLiteral("frmMedHistTaiwan"), [&](QDialog* d) {
                auto* m = qobject_cast<frmMedHistTaiwan*>(d);
                QCOMPARE(m->windowTitle(), QStringLiteral("Medical History"));
                QCOMPARE(child(m, "txtHospNum")->text(), kHosp);
                QVERIFY(child(m, "txtHospNum")->isHidden());
                // The first stored answer, "Y", shows optHeart at index 0 (yes); an "N" shows
                // optHyper at 1.
                QCOMPARE(m->option("optHeart")->value(), 0);
                QCOMPARE(m->option("optHyper")->value(), 1);
                QCOMPARE(child(m, "txtOthers")->text(), QStringLiteral("NONE"));
                click(m, QStringLiteral("optHeart(1)"));
                click(m, QStringLiteral("optKindMalaria(0)"));
                type(m, "txtOthers", "  ASTHMA AS A CHILD ");
                // A second activation reads nothing again, so the choices just made stay, and the
                // read count is 1.
                m->activate();   // back from another window: nothing is read again
                QCOMPARE(m->option("optHeart")->value(), 1);
                QCOMPARE(m->option("optKindMalaria")->value(), 0);
                click(m, QStringLiteral("cmdSave"));
            });
            click(w, QStringLiteral("cmdView"));
            click(w, QStringLiteral("cmdCancel"));
        });
        const int reads = int(faults.callsOf(QStringLiteral("Bravik..spBrv_SearchMedicalHistory")).size());
        QCOMPARE(reads, 1);
        QCOMPARE(f.msgs.texts(), QStringList());
        const QVariantList sent = faults.firstCall(QStringLiteral("Bravik..spBrv_SaveMedHistTaiwan"));
        QStringList values;
        for (const QVariant& v : sent)
            values << v.toString();
        // Heart is now "N", and choosing the first kind of malaria turns the first of the four
        // places that were empty into "Y". The others text is sent untrimmed.
        QCOMPARE(values, (QStringList{"H100", "N", "N", "N", "N", "N", "N", "N", "N", "N", "Y", "", "", "", "N", "N", "N",
                                      "  ASTHMA AS A CHILD "}));
        QCOMPARE(f.db.scalar("SELECT Other FROM Bravik..tbBravikTaiwanMedHistory WHERE HospNum = 'H100'"),
                 QStringLiteral("  ASTHMA AS A CHILD "));
    }

    // Stored answers as they reopen: only "Y" is yes; of the kinds of
    // malaria the last "Y" stays chosen; no stored history shows the presets.
    void historyDecode_data()
    {
        QTest::addColumn<QVariant>("heart");
        QTest::addColumn<QVariant>("ovale");
        QTest::addColumn<QVariant>("falciparum");
        QTest::addColumn<bool>("storeRow");
        QTest::addColumn<int>("heartIndex");
        QTest::addColumn<int>("kind");
        // Only "Y" means yes: "N", blank, Null and lower-case "y" all give index 1.
        QTest::newRow("Y") << QVariant("Y") << QVariant("") << QVariant("") << true << 0 << -1;
        QTest::newRow("N") << QVariant("N") << QVariant("") << QVariant("") << true << 1 << -1;
        QTest::newRow("blank") << QVariant("") << QVariant("Y") << QVariant("") << true << 1 << 1;
        QTest::newRow("Null") << QVariant() << QVariant() << QVariant() << true << 1 << -1;
        QTest::newRow("lower-case y") << QVariant("y") << QVariant("y") << QVariant("") << true << 1 << -1;
        // With Ovale and Falciparum both "Y", the last of them, Falciparum at 3, stays chosen.
        QTest::newRow("ovale and falciparum") << QVariant("Y") << QVariant("Y") << QVariant("Y") << true << 0 << 3;
        QTest::newRow("no stored history") << QVariant() << QVariant() << QVariant() << false << 1 << -1;
    }
    void historyDecode()
    {
        QFETCH(QVariant, heart);
        QFETCH(QVariant, ovale);
        QFETCH(QVariant, falciparum);
        QFETCH(bool, storeRow);
        QFETCH(int, heartIndex);
        QFETCH(int, kind);
        WindowFixture f;
        seedPatient(f.db);
        if (storeRow)
            f.db.exec(QStringLiteral("INSERT INTO Bravik..tbBravikTaiwanMedHistory (HospNum, Heart, Ovale, Falciparum, Other) "
                                     "VALUES ('H100', ?, ?, ?, NULL)"),
                      {heart, ovale, falciparum});
        frmMedHistTaiwan m;
        m.ensureLoaded();
        // The hospital number has spaces around it and the stored history is still found.
        child(&m, "txtHospNum")->setText(QStringLiteral(" H100 "));
        QVERIFY(f.run<frmMedHistTaiwan>(&m, [&](frmMedHistTaiwan* w) {
            QCOMPARE(w->option("optHeart")->value(), heartIndex);
            QCOMPARE(w->option("optKindMalaria")->value(), kind);
            // A NULL answer such as Mental decodes to index 1, and a NULL Other gives an empty
            // box.
            QCOMPARE(w->option("optMental")->value(), 1);
            QCOMPARE(child(w, "txtOthers")->text(), QString());
            click(w, QStringLiteral("cmdCancel"));
        }));
        QCOMPARE(f.msgs.texts(), QStringList());
    }

    // A failed read of the history shows the database's message and closes
    // the window with nothing saved; a failed save shows the message and
    // keeps the window open with the answers.
    void historyFailures()
    {
        WindowFixture f;
        seedPatient(f.db);
        FaultyConnection& faults = f.faults();
        faults.failWhere(QStringLiteral("spBrv_SearchMedicalHistory"), QStringLiteral("lock timeout"));
        frmMedHistTaiwan unread;
        unread.ensureLoaded();
        child(&unread, "txtHospNum")->setText(kHosp);
        // When the read fails, f.run returns false and the database still holds no history.
        QVERIFY(!f.run<frmMedHistTaiwan>(&unread, [&](frmMedHistTaiwan* w) { click(w, QStringLiteral("cmdSave")); }));
        QCOMPARE(f.msgs.texts(), QStringList{"ERROR : lock timeout"});
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikTaiwanMedHistory"), QStringLiteral("0"));
        faults.reset();
        frmMedHistTaiwan m;
        m.ensureLoaded();
        child(&m, "txtHospNum")->setText(kHosp);
        QVERIFY(f.run<frmMedHistTaiwan>(&m, [&](frmMedHistTaiwan* w) {
            // The save's failure is installed after the window has loaded, so only the save fails.
            faults.failWhere(QStringLiteral("spBrv_SaveMedHistTaiwan"), QStringLiteral("disk full"));
            click(w, QStringLiteral("optDengue(0)"));
            type(w, "txtOthers", "TYPHOID");
            click(w, QStringLiteral("cmdSave"));
            QCOMPARE(f.msgs.lastText(), QStringLiteral("ERROR : disk full"));
            QVERIFY(w->isVisible());
            // The failed save keeps the answers in the window.
            QCOMPARE(w->option("optDengue")->value(), 0);
            QCOMPARE(child(w, "txtOthers")->text(), QStringLiteral("TYPHOID"));
            faults.reset();
            // Once the failure is cleared, the save succeeds and closes the window without a
            // message.
            click(w, QStringLiteral("cmdSave"));
            QVERIFY(!w->isVisible());
        }));
        // Choosing option 0 of optDengue stores "Y", which the query joins to the stored Other
        // text.
        QCOMPARE(f.db.scalar("SELECT Dengue || Other FROM Bravik..tbBravikTaiwanMedHistory WHERE HospNum = 'H100'"),
                 QStringLiteral("YTYPHOID"));
    }
};

QTEST_MAIN(TestTaiwan)
#include "test_taiwan.moc"
