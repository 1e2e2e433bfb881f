// The Lisoma examination window, its findings sub-form, the load of a
// stored result by its key, the two-page print and the Lisoma medical
// history.
#include "client_exams/CompanyWindows.h"
#include "client_exams/LisomaLoad.h"
#include "client_exams/frmMedHistLisoma.h"
#include "client_exams/frmPELisoma.h"
#include "client_exams/frmSearchCompany.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/PasswordCipher.h"
#include "tests/client_exams/Common.h"
#include "tests/support/DemoDb.h"
#include "tests/support/StoredValues.h"
#include "tests/support/WindowFixture.h"
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>

using namespace ce;

namespace {

// Every new entry opened by openAsNewEntry gets this exam date. The saves expect it back as the
// last of the 113 values, in MM/dd/yyyy form, and the reopen checks compare dtExamDate against it.
const QDate kExamDate(2026, 3, 7);

// What the company request search writes for a new entry (AdmissionNumber
// first, then the identity and the examiner).
void openAsNewEntry(frmPELisoma& exam, const QString& id = QStringLiteral("ID100"))
{
    // The company code goes in before the window loads. openingValuesInOrder expects it back as
    // the seventh saved value.
    Globals::strCompanyCode = QStringLiteral("LISO");
    // An empty admission number makes the window a new entry. loadOrder shows the stored-result
    // lookup still runs at loading, with an empty key, and shows none of a stored row.
    exam.setAdmissionNumber(QString());
    // The window is loaded before any box is written. loadOrder shows that stored values come in
    // at loading and that writes made after it win over them.
    exam.ensureLoaded();
    // The names and hospital number carry stray blanks on purpose. The save trims them ("DELA
    // CRUZ", "LOPEZ", "H100"), while historyFromExamination expects the medical history to receive
    // them untrimmed.
    exam.setBox(QStringLiteral("txtSname"), QStringLiteral(" DELA CRUZ "));
    exam.setBox(QStringLiteral("txtFname"), QStringLiteral("MARIA"));
    exam.setBox(QStringLiteral("txtMname"), QStringLiteral("LOPEZ "));
    exam.setBox(QStringLiteral("txtContNo"), QStringLiteral("C-1"));
    exam.setBox(QStringLiteral("txtHospNo"), QStringLiteral("H100 "));
    exam.setBox(QStringLiteral("txtTransNo"), QStringLiteral("T-9"));
    exam.setBox(QStringLiteral("txtIDNum"), id);
    // The findings sub-form is reached through examForm() and has its own loading, which must run
    // before its boxes are set.
    frmExamLisoma* sub = exam.examForm();
    sub->ensureLoaded();
    // The examiner code ends up at 0-based position 109 of the save. The examiner's name is typed
    // here rather than looked up.
    sub->setBox(QStringLiteral("txtECode"), QStringLiteral("D001"));
    sub->setBox(QStringLiteral("txtExaminer"), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
    // The date is set last, after both windows have loaded, so nothing at loading can replace it.
    exam.dtExamDate->setDate(kExamDate);
}

// The text boxes of the two windows with the (1-based) value of the save
// that carries each.
const QList<QPair<const char*, int>>& examBoxes()
{
    // Each main-window box is paired with the 1-based number of its save value, so its 0-based
    // index is n - 1. The gaps are taken by option arrays: 22 colour, 27 speech, and the finding
    // option just before each finding box (28, 30, … 64).
    static const QList<QPair<const char*, int>> b{
        {"txtHt", 8}, {"txtWt", 9}, {"txtBP", 10}, {"txtPulse", 11}, {"txtResp", 12}, {"txtBuilt", 13},
        {"txtUFarOD", 14}, {"txtCFarOD", 15}, {"txtUFarOS", 16}, {"txtCFarOS", 17}, {"txtUNearOD", 18},
        {"txtCNearOD", 19}, {"txtUNearOS", 20}, {"txtCNearOS", 21}, {"txtUHearAD", 23}, {"txtCHearAS", 24},
        {"txtUAudio", 25}, {"txtCAudio", 26}, {"txtSkinFind", 29}, {"txtFaceFind", 31}, {"txtEyesFind", 33},
        {"txtPupilsFind", 35}, {"txtEarsFind", 37}, {"txtNoseFind", 39}, {"txtMouthFind", 41}, {"txtNeckFind", 43},
        {"txtChestFind", 45}, {"txtLungsFind", 47}, {"txtHeartFind", 49}, {"txtAbdoFind", 51}, {"txtBackFind", 53},
        {"txtAnusFind", 55}, {"txtGUFind", 57}, {"txtIngFind", 59}, {"txtRefFind", 61}, {"txtExtremFind", 63},
        {"txtDentFind", 65}};
    return b;
}

const QList<QPair<const char*, int>>& subBoxes()
{
    // The sub-form's boxes from 99 to 112. The gaps at 103 to 105 and 109 are the VDRL, ECG,
    // psycho and recommendation option arrays, and 98 is the x-ray option. txtDetails is listed
    // but overwritten with a two-line text in fillEverything.
    static const QList<QPair<const char*, int>> b{{"txtXrayFind", 99}, {"txtCBC", 100}, {"txtUrine", 101},
                                                  {"txtStool", 102}, {"txtBT", 106}, {"txtOthers", 107},
                                                  {"txtRemarks", 108}, {"txtECode", 110}, {"txtHCode", 111},
                                                  {"txtDetails", 112}};
    return b;
}

// A marker no other box holds: the number of the value that carries it.
QString marker(int n)
{
    // Using the value number as the text gives every box a distinct marker, so a box saved into
    // the wrong position shows up as the wrong number at that index.
    return QString::number(n);
}

// The marker with blanks around it where the box has room for them.
QString padded(QWidget* window, const char* box, int n)
{
    // The lookup is null when the box is not a QLineEdit; the marker is then padded.
    auto* line = window->findChild<QLineEdit*>(QString::fromLatin1(box));
    // Padding tests that the save trims. It is dropped only when a QLineEdit's maxLength cannot
    // hold two more characters. For example, marker "14" in a box with maxLength 3 gives 3 < 4, so
    // "14" is written bare; with maxLength 10 it becomes " 14 ".
    return line && line->maxLength() < marker(n).size() + 2 ? marker(n) : QStringLiteral(" ") + marker(n) + QStringLiteral(" ");
}

// Every box and option of both windows away from its opening value.
void fillEverything(frmPELisoma& exam)
{
    // Every main-window box gets its marker, padded where it fits.
    for (const auto& [box, n] : examBoxes())
        exam.setBox(QString::fromLatin1(box), padded(&exam, box, n));
    // The teeth get one blank on every fifth tooth (i = 0, 5, 10 …) and a letter from 'a' + i % 26
    // elsewhere. The blank checks that teeth are saved untrimmed, as everyControlInItsPosition
    // expects v[65] to be " ".
    for (int i = 0; i < 32; ++i)
        exam.setBox(frmPELisoma::teeth()[i], i % 5 == 0 ? QStringLiteral(" ") : QString(QChar(QLatin1Char('a' + i % 26))));
    // Choice 1 of colour and speech saves as "D", against "A" at opening.
    exam.option("optColor")->setValue(1);
    exam.option("optSpeech")->setValue(1);
    // Only the ten even-indexed findings (0, 2, … 18) move to choice 1, which saves "N". The odd
    // ones keep their opening "Y", so the saved codes alternate.
    for (int i = 0; i < 19; i += 2)
        exam.option(frmPELisoma::findings()[i])->setValue(1);
    frmExamLisoma* sub = exam.examForm();
    for (const auto& [box, n] : subBoxes())
        sub->setBox(QString::fromLatin1(box), padded(sub, box, n));
    // The two-line text replaces the marker so the round trip can check that the line break
    // survives storage and reloading.
    sub->setBox("txtDetails", "Seen twice.\nRefer to ENT.");
    // Choice 1 on these saves "L" for x-ray, "1" for VDRL, ECG and psycho, and "U" for the
    // recommendation, all different from their opening codes.
    sub->option("optXray")->setValue(1);
    sub->option("optVDRL")->setValue(1);
    sub->option("optECG")->setValue(1);
    sub->option("optPsycho")->setValue(1);
    sub->option("optRecommend")->setValue(1);
}

// Every column of the stored Lisoma row as "column=value" (Null as "<null>").
QStringList storedLisoma(TestDb& db, const QString& key)
{
    // A whole-row snapshot lets a test compare a row before and after a resave in one comparison.
    return db.rowTexts(QStringLiteral("SELECT * FROM Bravik..tbPELisoma WHERE IDNum = ?"), {key});
}

// A stored Lisoma result saved through the procedure: every value empty
// but the identity, the date and the values given (0-based positions).
void storeResult(TestDb& db, const QString& id, const QMap<int, QString>& values = {})
{
    // 113 values, the same count the window's save produces, all empty to start.
    QVariantList v;
    for (int i = 0; i < 113; ++i)
        v << QString();
    // Positions 0 to 6 hold the hospital number, ID number, control number, surname, first name,
    // middle name and company code, matching the order openingValuesInOrder checks.
    v[0] = "H100";
    v[1] = id;
    v[2] = "C-1";
    v[3] = "STORED";
    v[4] = "ANA";
    v[5] = "REYES";
    v[6] = "LISO";
    // Position 112 is the exam date in MM/dd/yyyy form. loadOrder expects dtExamDate to show it.
    v[112] = "01/02/2025";
    // Callers override single positions. loadOrder passes {7, "170"} for height (txtHt is value
    // 8), {109, "D001"} for the examiner code and {98, "HILAR"} for the x-ray finding.
    for (auto it = values.begin(); it != values.end(); ++it)
        v[it.key()] = it.value();
    // The row is written by calling the save procedure directly, with no window, so a test can
    // start from a stored result.
    db.conn().call("Bravik..spBrv_SavePELisoma", v);
}

// The value an option array or a box of either window shows: the chosen
// index for an option array ("-1" for none), the text for a box.
QString shownValue(frmPELisoma& exam, const QString& control)
{
    // Option arrays of the main window are checked first, then those of the sub-form, then the
    // date, then main-window widgets; any other name is read as a sub-form box.
    if (OptionGroup* g = exam.option(control))
        return QString::number(g->value());
    if (OptionGroup* g = exam.examForm()->option(control))
        return QString::number(g->value());
    if (control == "dtExamDate")
        return exam.dtExamDate->date().toString("MM/dd/yyyy");
    if (exam.findChild<QWidget*>(control))
        return exam.box(control);
    return exam.examForm()->box(control);
}

} // namespace

// QtTest runs each private slot as a test, and every slot ending in _data supplies the rows for
// the slot of the same name.
class TestLisoma : public QObject {
    Q_OBJECT

private slots:
    // The window classes are registered once before any test so the modal host can recognise them
    // by class name, such as "frmPELisoma" or "frmExamLisoma".
    void initTestCase() { registerClientExamsWindows(); }
    void cleanup()
    {
        // The standard procedures are registered again after each test because loadOrder replaces
        // spBrv_SearchRequest in the registry.
        hisdb::registerProcedures();
        // This global is cleared because several tests leave it set;
        // printButtonNotFocusedAtOpening sets it to 1 on purpose.
        Globals::intResultEntryOpened = 0;
    }

    // Captions (the sub-form's has two blanks) and the opening values, in
    // the save's order: 113 values, no recommendation chosen sent as none.
    void openingValuesInOrder()
    {
        // A test database is created first because the window's loading and lookups run against
        // it.
        TestDb db;
        frmPELisoma exam;
        openAsNewEntry(exam);
        QCOMPARE(exam.windowTitle(), QString("Annual Medical Examination ( Lisoma Company )"));
        QCOMPARE(exam.examForm()->windowTitle(), QString("Result Entry  ( Lisoma Company )"));
        // SaveLisomaValues builds the value list without writing anything, so the order can be
        // checked directly.
        const QStringList v = exam.SaveLisomaValues();
        QCOMPARE(v.size(), 113);
        // Positions 0 to 6, with the padded names already trimmed.
        QStringList expected{"H100", "ID100", "C-1", "DELA CRUZ", "MARIA", "LOPEZ", "LISO"};
        // Positions 7 to 20 (height through corrected near vision) are empty.
        for (int i = 8; i <= 21; ++i)
            expected << "";
        // Colour "A" at 21, four empty hearing and audiometry values, then speech "A" at 26.
        expected << "A" << "" << "" << "" << "" << "A";
        // Each of the 19 findings opens on choice 0, saved "Y", with its box empty.
        for (int i = 0; i < 19; ++i)
            expected << "Y" << "";
        for (int i = 0; i < 32; ++i)
            expected << "";
        // From 97: x-ray "P"; four empty findings; VDRL "2", ECG "0", psycho "0"; blood type,
        // others and remarks empty; recommendation "P"; examiner code; an empty second code; empty
        // details; then the date.
        expected << "P" << "" << "" << "" << "" << "2" << "0" << "0" << "" << "" << "" << "P" << "D001" << ""
                 << "" << "03/07/2026";
        QCOMPARE(v, expected);
        frmExamLisoma* sub = exam.examForm();
        // These four options open with x-ray findings at 0 and blood count, urinalysis and stool
        // at 1, while their boxes are empty. everyControlInItsPosition shows that they send
        // nothing.
        QCOMPARE(sub->option("optXrayFind")->value(), 0);
        QCOMPARE(sub->option("optCBC")->value(), 1);
        QCOMPARE(sub->option("optUrine")->value(), 1);
        QCOMPARE(sub->option("optStool")->value(), 1);
        // No recommendation is chosen at opening (-1), yet the save sends "P" for it at position
        // 108.
        QCOMPARE(sub->option("optRecommend")->value(), -1);
        // Button 2 of VDRL is the opening choice, matching the "2" saved at position 102.
        QCOMPARE(sub->option("optVDRL")->button(2)->text(), QString("Non-Reactive"));
    }

    // Every box lands in its own position, trimmed; the 32 teeth go as
    // typed (a blank included) in the order upper R1-R8, upper L1-L8,
    // lower R1-R8, lower L1-L8; the display-only options send nothing.
    void everyControlInItsPosition()
    {
        TestDb db;
        frmPELisoma exam;
        openAsNewEntry(exam);
        fillEverything(exam);
        frmExamLisoma* sub = exam.examForm();
        // Two display-only options are flipped away from their opening values. The positions
        // around them must still hold only the box markers.
        sub->option("optCBC")->setValue(0);
        sub->option("optXrayFind")->setValue(1);
        const QStringList v = exam.SaveLisomaValues();
        QCOMPARE(v.size(), 113);
        // Each box's value equals its bare marker, which proves both its position and that the
        // padding was trimmed.
        for (const auto& [box, n] : examBoxes())
            QCOMPARE(v[n - 1], marker(n));
        // txtDetails is skipped here because fillEverything replaced its marker.
        for (const auto& [box, n] : subBoxes())
            if (QString(box) != "txtDetails")
                QCOMPARE(v[n - 1], marker(n));
        QCOMPARE(v[111], QString("Seen twice.\nRefer to ENT."));
        // The teeth fill positions 65 to 96 exactly as typed, blanks included.
        for (int i = 0; i < 32; ++i)
            QCOMPARE(v[65 + i], exam.box(frmPELisoma::teeth()[i]));
        QCOMPARE(v[65], QString(" "));
        QCOMPARE(frmPELisoma::teeth().mid(0, 2), QStringList({"txtUpperR1", "txtUpperR2"}));
        QCOMPARE(frmPELisoma::teeth()[8], QString("txtUpperL1"));
        QCOMPARE(frmPELisoma::teeth()[16], QString("txtLowerR1"));
        QCOMPARE(frmPELisoma::teeth()[31], QString("txtLowerL8"));
        QCOMPARE(v[21], QString("D"));
        QCOMPARE(v[26], QString("D"));
        // Even-indexed findings were set to 1 and save "N"; odd ones stayed at 0 and save "Y".
        // Each code sits at 27 + 2i, just before its finding box.
        for (int i = 0; i < 19; ++i)
            QCOMPARE(v[27 + 2 * i], QString(i % 2 == 0 ? "N" : "Y"));
        // The x-ray option at position 97 with choice 1 saves "L".
        QCOMPARE(v.mid(97, 1), QStringList{"L"});
        // VDRL, ECG and psycho at positions 102 to 104 each save "1" for choice 1.
        QCOMPARE(v.mid(102, 3), QStringList({"1", "1", "1"}));
        // Choice 1 of the recommendation saves "U" at position 108.
        QCOMPARE(v[108], QString("U"));
        QCOMPARE(v[112], QString("03/07/2026"));
    }

    // The codes of the option arrays, by choice.
    void optionCodes_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("choice");
        // A 1-based value number, so the test reads index value - 1.
        QTest::addColumn<int>("value");   // 1-based
        QTest::addColumn<QString>("code");
        QTest::newRow("colour adequate") << "optColor" << 0 << 22 << "A";
        QTest::newRow("colour defective") << "optColor" << 1 << 22 << "D";
        QTest::newRow("speech defective") << "optSpeech" << 1 << 27 << "D";
        QTest::newRow("head, neck, scalp") << "optHead" << 1 << 30 << "N";
        QTest::newRow("neck, thyroid") << "optNeck" << 1 << 42 << "N";
        QTest::newRow("dental") << "optDent" << 1 << 64 << "N";
        QTest::newRow("x-ray PA") << "optXray" << 0 << 98 << "P";
        QTest::newRow("x-ray lordotic") << "optXray" << 1 << 98 << "L";
        QTest::newRow("VDRL reactive") << "optVDRL" << 0 << 103 << "0";
        QTest::newRow("VDRL not required") << "optVDRL" << 1 << 103 << "1";
        QTest::newRow("VDRL non-reactive") << "optVDRL" << 2 << 103 << "2";
        QTest::newRow("ECG findings") << "optECG" << 1 << 104 << "1";
        QTest::newRow("psycho adjusted") << "optPsycho" << 1 << 105 << "1";
        QTest::newRow("fit") << "optRecommend" << 0 << 109 << "F";
        QTest::newRow("unfit") << "optRecommend" << 1 << 109 << "U";
        QTest::newRow("pending") << "optRecommend" << 2 << 109 << "P";
        // A choice of -1 clears the array. It must save the same "P" as the pending button.
        QTest::newRow("no recommendation") << "optRecommend" << -1 << 109 << "P";
    }
    void optionCodes()
    {
        QFETCH(QString, option);
        QFETCH(int, choice);
        QFETCH(int, value);
        QFETCH(QString, code);
        TestDb db;
        frmPELisoma exam;
        openAsNewEntry(exam);
        // The option is looked up in the main window first and then in the sub-form, the same
        // order shownValue uses.
        OptionGroup* g = exam.option(option) ? exam.option(option) : exam.examForm()->option(option);
        QVERIFY(g);
        // The button is clicked rather than set through setValue, so the value changes the way a
        // user would change it.
        if (choice >= 0)
            g->button(choice)->click();
        else
            g->clear();
        QCOMPARE(exam.SaveLisomaValues()[value - 1], code);
    }

    // Saved, reopened from the company result search and saved again
    // unchanged: every stored value is the same, the details included; a
    // result saved without a recommendation is stored, listed and reopened
    // as pending.
    void saveReopenSaveRoundTrip_data()
    {
        // Whether the recommendation stays as fillEverything chose it (1, "U") or is cleared.
        QTest::addColumn<bool>("recommend");
        // Whether columns are overwritten in the table with texts longer than their boxes before
        // reopening.
        QTest::addColumn<bool>("longTexts");
        QTest::newRow("recommendation chosen") << true << false;
        QTest::newRow("no recommendation") << false << false;
        QTest::newRow("stored texts longer than their boxes") << true << true;
    }
    void saveReopenSaveRoundTrip()
    {
        QFETCH(bool, recommend);
        QFETCH(bool, longTexts);
        // The fixture's host answers each modal window with a handler. on() answers every showing
        // and once() answers only the next one.
        WindowFixture f;
        f.db.addDoctors();
        // Every showing of the sub-form is closed with OK, so each cmdNext returns to the main
        // window.
        f.host.on("frmExamLisoma", [](QDialog* w) { click(w, "cmdOk"); });
        {
            auto exam = std::make_unique<frmPELisoma>();
            openAsNewEntry(*exam);
            fillEverything(*exam);
            // A cleared recommendation must still be stored as "P".
            if (!recommend)
                exam->examForm()->option("optRecommend")->clear();
            exam->examForm()->setBox("txtECode", "D001");
            // The second code's doctor name is expected on reopening in txtDeptHead.
            exam->examForm()->setBox("txtHCode", "D007");
            f.host.once("frmPELisoma", [](QDialog* w) {
                click(w, "cmdNext");
                click(w, "cmdSave");
            });
            // The window runs in its own scope and is destroyed before the search reopens the
            // stored row.
            showModal(exam.get());
        }
        using storedvalues::own;
        if (longTexts) {
            // The teeth and the named columns are rewritten straight in the table with
            // storedvalues' own texts, which the data row says are longer than their boxes. The
            // reopen must show them whole, and the resave must store them unchanged.
            storedvalues::setOwn(f.db, "Bravik..tbPELisoma", storedvalues::teeth() + QString(
                "FirstName MiddleName ControlNum Height Weight BP Pulse Respiration Built U_FarOD U_FarOS C_FarOD "
                "C_FarOS U_NearOD U_NearOS C_NearOD C_NearOS U_HearAD C_HearAD U_Audio C_Audio SkinFinding "
                "HeadFinding EyesFinding PupilsFinding EarsFinding NoseFinding MouthFinding NeckFinding ChestFinding "
                "LungsFinding HeartFinding AbdomenFinding Backfinding AnusFinding GuFinding InguinalsFinding "
                "ReflexesFinding ExtremFinding DentalFinding XrayFinding CBCFinding UrinalysisFinding StoolFinding "
                "BloodType Others Remarks").split(' '));
        }
        // This snapshot is the reference that the resave at the end must reproduce column for
        // column.
        const QStringList first = storedLisoma(f.db, "ID100");
        QVERIFY(!first.isEmpty());
        QVERIFY(first.contains("Details=Seen twice.\nRefer to ENT."));
        // The column really is spelled "Recomendation". It holds "U" when choice 1 was kept and
        // "P" when cleared.
        QVERIFY(first.contains(recommend ? "Recomendation=U" : "Recomendation=P"));

        // The globals are set the way the results menu sets them before the search window is used.
        Globals::strMenuMode = "LisomaResult";
        Globals::strCompanyCode = "LISO";
        frmSearchCompanyResult search;
        search.ensureLoaded();
        // A lower-case part of the surname is enough to find the one patient.
        search.txtLastName->setText("dela");
        search.cmdSearch_Click();
        QCOMPARE(search.lblNumber->text(), QString("1"));
        search.grdPatient->setRow(1);
        // Double-clicking the patient fills grdResults with that patient's stored results: ID
        // number, date, status and examiner.
        search.grdPatient_DblClick();
        QCOMPARE(search.grdResults->TextMatrix(1, 1), QString("ID100"));
        QCOMPARE(search.grdResults->TextMatrix(1, 2), QString("03/07/2026"));
        // The status column spells out the stored code: "U" is listed as UNFIT, and the row stored
        // without a choice as PENDING.
        QCOMPARE(search.grdResults->TextMatrix(1, 3), QString(recommend ? "UNFIT" : "PENDING"));
        QCOMPARE(search.grdResults->TextMatrix(1, 4), QString("VILLANUEVA, RAMON SANTOS"));
        search.grdResults->setRow(1);
        bool reopened = false;
        f.host.once("frmPELisoma", [&](QDialog* w) {
            reopened = true;
            auto* exam = static_cast<frmPELisoma*>(w);
            QCOMPARE(exam->admissionNumber(), QString("ID100"));
            QCOMPARE(exam->examForm()->box("txtDetails"), QString("Seen twice.\nRefer to ENT."));
            QCOMPARE(exam->examForm()->box("txtDeptHead"), QString("OCAMPO, TERESITA "));
            // A result saved without a choice reopens on button 2, pending, not with no choice.
            QCOMPARE(exam->examForm()->option("optRecommend")->value(), recommend ? 1 : 2);
            QCOMPARE(exam->dtExamDate->date(), kExamDate);
            if (longTexts) {
                QCOMPARE(exam->box("txtBP"), own("BP"));
                QCOMPARE(exam->box("txtUpperR1"), own("UpperR1"));
                QCOMPARE(exam->examForm()->box("txtRemarks"), own("Remarks"));
            }
            click(w, "cmdSave");   // refused until the sub-form was opened
            QCOMPARE(f.msgs.lastText(), ClientExamWindow::kRefusal);
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        // The chosen result row is opened in frmPELisoma, answered by the once() handler above.
        search.CompanyResultLoad();
        QVERIFY(reopened);
        // Saving unchanged must leave every column, the long texts included, exactly as first
        // stored.
        QCOMPARE(storedLisoma(f.db, "ID100"), first);
        QCOMPARE(f.msgs.texts().last(), QString("Data successfully saved."));
    }

    // How a stored column comes back into the windows, and what saving it
    // again stores (Null and blank included).
    void decodeCases_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("resaved");
        // A default QVariant is Null, so the UPDATE stores SQL NULL in the column.
        const QVariant null;
        QTest::newRow("vision A") << "Vision" << QVariant("A") << "optColor" << "0" << "A";
        // Only the exact upper-case code picks the first button; lower case, like Null, shows the
        // second button and resaves its code.
        QTest::newRow("vision a") << "Vision" << QVariant("a") << "optColor" << "1" << "D";
        QTest::newRow("vision null") << "Vision" << null << "optColor" << "1" << "D";
        QTest::newRow("speech null") << "Speech" << null << "optSpeech" << "1" << "D";
        QTest::newRow("skin Y") << "Skin" << QVariant("Y") << "optSkin" << "0" << "Y";
        QTest::newRow("skin y") << "Skin" << QVariant("y") << "optSkin" << "1" << "N";
        QTest::newRow("skin blank") << "Skin" << QVariant("") << "optSkin" << "1" << "N";
        // Stored blanks are shown as they stand and only trimmed by the resave.
        QTest::newRow("back finding") << "Backfinding" << QVariant(" SCOLIOSIS") << "txtBackFind" << " SCOLIOSIS" << "SCOLIOSIS";
        QTest::newRow("G-U finding") << "GuFinding" << QVariant("HYDROCELE") << "txtGUFind" << "HYDROCELE" << "HYDROCELE";
        // The C_HearAD column feeds the box named txtCHearAS.
        QTest::newRow("hearing AS") << "C_HearAD" << QVariant("12") << "txtCHearAS" << "12" << "12";
        QTest::newRow("tooth blank") << "LowerL8" << QVariant(" ") << "txtLowerL8" << " " << " ";
        QTest::newRow("tooth null") << "UpperR3" << null << "txtUpperR3" << "" << "";
        QTest::newRow("x-ray P") << "XrayExam" << QVariant("P") << "optXray" << "0" << "P";
        QTest::newRow("x-ray L") << "XrayExam" << QVariant("L") << "optXray" << "1" << "L";
        QTest::newRow("x-ray null") << "XrayExam" << null << "optXray" << "1" << "L";
        QTest::newRow("x-ray findings empty") << "XrayFinding" << QVariant("") << "optXrayFind" << "0" << "";
        QTest::newRow("x-ray findings") << "XrayFinding" << QVariant("HILAR") << "optXrayFind" << "1" << "HILAR";
        // The finding options only show a state; the resave writes the finding text, trimmed, so
        // one blank becomes empty.
        QTest::newRow("blood count blank") << "CBCFinding" << QVariant(" ") << "optCBC" << "0" << "";
        QTest::newRow("blood count null") << "CBCFinding" << null << "optCBC" << "1" << "";
        QTest::newRow("urinalysis") << "UrinalysisFinding" << QVariant("6-10") << "optUrine" << "0" << "6-10";
        QTest::newRow("stool empty") << "StoolFinding" << QVariant("") << "optStool" << "1" << "";
        QTest::newRow("VDRL 0") << "VDRLFinding" << QVariant("0") << "optVDRL" << "0" << "0";
        QTest::newRow("VDRL 1") << "VDRLFinding" << QVariant("1") << "optVDRL" << "1" << "1";
        QTest::newRow("VDRL 2") << "VDRLFinding" << QVariant("2") << "optVDRL" << "2" << "2";
        QTest::newRow("VDRL null") << "VDRLFinding" << null << "optVDRL" << "2" << "2";
        QTest::newRow("ECG 0") << "ECGFinding" << QVariant("0") << "optECG" << "0" << "0";
        QTest::newRow("ECG null") << "ECGFinding" << null << "optECG" << "1" << "1";
        QTest::newRow("psycho 0") << "PsychoFinding" << QVariant("0") << "optPsycho" << "0" << "0";
        // "00" opens on choice 0 and is resaved as the single code "0".
        QTest::newRow("psycho 00") << "PsychoFinding" << QVariant("00") << "optPsycho" << "0" << "0";
        QTest::newRow("psycho 1") << "PsychoFinding" << QVariant("1") << "optPsycho" << "1" << "1";
        QTest::newRow("psycho empty") << "PsychoFinding" << QVariant("") << "optPsycho" << "1" << "1";
        QTest::newRow("psycho null") << "PsychoFinding" << null << "optPsycho" << "1" << "1";
        QTest::newRow("fit") << "Recomendation" << QVariant("F") << "optRecommend" << "0" << "F";
        QTest::newRow("unfit") << "Recomendation" << QVariant("U") << "optRecommend" << "1" << "U";
        QTest::newRow("pending") << "Recomendation" << QVariant("P") << "optRecommend" << "2" << "P";
        // Recommendation codes are matched exactly: lower case, blank and Null all open as pending
        // and resave "P".
        QTest::newRow("lower-case f") << "Recomendation" << QVariant("f") << "optRecommend" << "2" << "P";
        QTest::newRow("no recommendation") << "Recomendation" << QVariant("") << "optRecommend" << "2" << "P";
        QTest::newRow("recommendation null") << "Recomendation" << null << "optRecommend" << "2" << "P";
        QTest::newRow("details") << "Details" << QVariant("Line one\nline two") << "txtDetails" << "Line one\nline two"
                                 << "Line one\nline two";
        QTest::newRow("details null") << "Details" << null << "txtDetails" << "" << "";
        QTest::newRow("dept head null") << "DeptHead" << null << "txtDeptHead" << "" << "";
        // The apostrophe must survive the resave intact.
        QTest::newRow("remarks") << "Remarks" << QVariant("O'NEIL SAYS FIT") << "txtRemarks" << "O'NEIL SAYS FIT"
                                 << "O'NEIL SAYS FIT";
        // A stored date-time shows in MM/dd/yyyy form and resaves as the same stored text.
        QTest::newRow("date") << "Transdate" << QVariant("2025-01-02 00:00:00") << "dtExamDate" << "01/02/2025"
                              << "2025-01-02 00:00:00";
        // With no usable date the window shows today's date. "*" skips the resave check because
        // today's date cannot be fixed in the data.
        QTest::newRow("no date") << "Transdate" << null << "dtExamDate" << QDate::currentDate().toString("MM/dd/yyyy")
                                 << "*";
        QTest::newRow("not a date") << "Transdate" << QVariant("soon") << "dtExamDate"
                                    << QDate::currentDate().toString("MM/dd/yyyy") << "*";
    }
    void decodeCases()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, control);
        QFETCH(QString, shown);
        QFETCH(QString, resaved);
        WindowFixture f;
        f.db.addDoctors();
        // The stored row is first made through the procedure, then one column is replaced with the
        // row's value.
        storeResult(f.db, "ID7");
        // The column name is put into the SQL text, while the value is bound, so a Null can be
        // stored.
        f.db.exec(QStringLiteral("UPDATE Bravik..tbPELisoma SET %1 = ? WHERE IDNum = 'ID7'").arg(column), {stored});
        Globals::strCompanyCode = "LISO";
        auto exam = std::make_unique<frmPELisoma>();
        // The key carries blanks; the stored result is still found because the key is trimmed
        // before the lookup.
        exam->setAdmissionNumber(" ID7 ");
        bool ran = false;
        f.host.on("frmExamLisoma", [](QDialog* w) { click(w, "cmdOk"); });
        f.host.once("frmPELisoma", [&](QDialog* w) {
            ran = true;
            // The check runs while the window is shown, after its loading, and before cmdNext.
            QCOMPARE(shownValue(*exam, control), shown);
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        showModal(exam.get());
        QVERIFY(ran);
        if (resaved != "*")
            QCOMPARE(f.db.scalar(QStringLiteral("SELECT COALESCE(%1, '<null>') FROM Bravik..tbPELisoma WHERE IDNum = 'ID7'")
                                     .arg(column)),
                     resaved);
    }

    // The status the result list shows is the recommendation the window
    // opens the result with, for every stored value.
    void listedStatusIsTheOpenedRecommendation_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("status");
        QTest::newRow("F") << QVariant("F") << "FIT";
        QTest::newRow("U") << QVariant("U") << "UNFIT";
        QTest::newRow("P") << QVariant("P") << "PENDING";
        QTest::newRow("empty") << QVariant("") << "PENDING";
        QTest::newRow("null") << QVariant() << "PENDING";
        QTest::newRow("blank before P") << QVariant(" P") << "PENDING";
        QTest::newRow("lower-case f") << QVariant("f") << "PENDING";
    }
    void listedStatusIsTheOpenedRecommendation()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, status);
        WindowFixture f;
        storeResult(f.db, "ID7");
        f.db.exec("UPDATE Bravik..tbPELisoma SET Recomendation = ? WHERE IDNum = 'ID7'", {stored});
        // Mode "1" lists the stored results of one hospital number for the company, with the
        // status in a Status column.
        const Recordset list = f.db.conn().call("Bravik..spBrv_SearchCompanyResult", {"1", "LISO", "", "H100"});
        QCOMPARE(list.text("Status"), status);

        Globals::strCompanyCode = "LISO";
        auto exam = std::make_unique<frmPELisoma>();
        exam->setAdmissionNumber("ID7");
        QString opened;
        f.host.once("frmPELisoma", [&](QDialog* w) {
            // The caption of the button the window opened on is compared with the list's status,
            // so the list and the window must decode every stored code the same way.
            const int chosen = exam->examForm()->option("optRecommend")->value();
            if (auto* option = exam->examForm()->findChild<QAbstractButton*>(QStringLiteral("optRecommend(%1)").arg(chosen)))
                opened = option->text();
            // The window is cancelled, so nothing is written back.
            click(w, "cmdCancel");
        });
        showModal(exam.get());
        QCOMPARE(opened, status);
    }

    // Each opening: the date first, then the stored result of the key
    // (read even for an empty key, trimmed), then the opener's writes, which
    // win over the stored values.
    void loadOrder()
    {
        WindowFixture f;
        f.db.addDoctors();
        // The stored row gets a height, an examiner code and an x-ray finding, so loadOrder can
        // tell stored values from the opener's writes.
        storeResult(f.db, "ID7", {{7, "170"}, {109, "D001"}, {98, "HILAR"}});
        Globals::strCompanyCode = "LISO";
        // The faulty connection records each procedure call with its arguments, which lets the
        // test count the loads.
        FaultyConnection& faults = f.faults();

        // an opener with a key: the stored result, then the opener's boxes
        {
            // The ClientRowTarget takes named property and box writes for a new frmPELisoma, the
            // way an opener writes them.
            auto target = std::make_unique<ClientRowTarget>(new frmPELisoma);
            target->setProperty("AdmissionNumber", " ID7 ");
            QCOMPARE(faults.calls.size(), 0);   // setting the key loads nothing
            // The first box write is what triggers the loading; a prefixed name such as
            // "frmExamLisoma.txtECode" addresses the sub-form's box.
            target->setText("txtSname", "OPENER");
            target->setText("frmExamLisoma.txtECode", "D007");
            // Exactly one lookup, with mode "3" and the key trimmed of its blanks.
            QCOMPARE(faults.calls.size(), 1);
            QCOMPARE(faults.calls[0].first, QString("Bravik..spBrv_ViewResult"));
            QCOMPARE(faults.calls[0].second, QVariantList({"3", "ID7"}));
            bool ran = false;
            f.host.once("frmPELisoma", [&](QDialog* w) {
                ran = true;
                auto* exam = static_cast<frmPELisoma*>(w);
                // The opener's surname wins, while the first name, height and date come from the
                // stored row.
                QCOMPARE(exam->box("txtSname"), QString("OPENER"));
                QCOMPARE(exam->box("txtFname"), QString("ANA"));
                QCOMPARE(exam->box("txtHt"), QString("170"));
                QCOMPARE(exam->dtExamDate->date(), QDate(2025, 1, 2));
                QCOMPARE(exam->examForm()->box("txtECode"), QString("D007"));
                // The examiner's name is the one that goes with the stored code D001, not with the
                // opener's D007.
                QCOMPARE(exam->examForm()->box("txtExaminer"), QString("VILLANUEVA, RAMON SANTOS"));
                QCOMPARE(exam->examForm()->box("txtXrayFind"), QString("HILAR"));
                QVERIFY(!exam->examForm()->isVisible());
            });
            target->show();
            QVERIFY(ran);
        }

        // the request search: a new entry after the stored result shows none
        // of it, and starts with today's date
        ProcedureRegistry::instance().add("Bravik..spBrv_SearchRequest", [](Connection&, const QVariantList&) {
            ProcResult r;
            r.sets << Recordset({"LastName", "FirstName", "MiddleName", "ControlNum", "HospNum", "Code", "Company",
                                 "TransNum", "IDNum", "DoctorID", "Examiner"},
                                {{"DELA CRUZ", "MARIA", "LOPEZ", "C-1", "H100", "LISO", "LISOMA", "T-9", "ID8", "D007",
                                  "OCAMPO, TERESITA "}});
            return r;
        });
        Globals::strMenuMode = "Lisoma";
        frmSearchCompany search;
        search.ensureLoaded();
        search.grdPatient->setRow(1);
        // Calls are cleared so only this opening's calls are looked at.
        faults.calls.clear();
        bool ran = false;
        f.host.once("frmPELisoma", [&](QDialog* w) {
            ran = true;
            auto* exam = static_cast<frmPELisoma*>(w);
            // An opening from a request carries no admission number. The ID goes into txtIDNum,
            // and nothing of the stored ID7 row appears.
            QCOMPARE(exam->admissionNumber(), QString());
            QCOMPARE(exam->box("txtIDNum"), QString("ID8"));
            QCOMPARE(exam->box("txtHt"), QString());
            QCOMPARE(exam->examForm()->box("txtXrayFind"), QString());
            QCOMPARE(exam->examForm()->box("txtECode"), QString("D007"));
            QCOMPARE(exam->dtExamDate->date(), QDate::currentDate());
        });
        search.grdPatient_DblClick();
        QVERIFY(ran);
        // value(0) returns an empty pair if no call was made, so a missing lookup fails the
        // comparison instead of reading past the end.
        QCOMPARE(faults.calls.value(0).second, QVariantList({"3", ""}));
        search.unloadMe();
    }

    // "Save and &Print" does not hold the focus at opening: a Space or an
    // Enter there neither saves nor prints.
    void printButtonNotFocusedAtOpening()
    {
        WindowFixture f;
        auto exam = std::make_unique<frmPELisoma>();
        openAsNewEntry(*exam);
        // The flag is cleared so the window opens as if the sub-form had not been seen.
        Globals::intResultEntryOpened = 0;
        QVERIFY(f.run<frmPELisoma>(exam.get(), [&](frmPELisoma* w) {
            auto* print = child<QPushButton>(w, "cmdPrint");
            QVERIFY(w->focusWidget());
            QVERIFY(w->focusWidget() != print);
            // Opening focus goes to the height box.
            QCOMPARE(w->focusWidget()->objectName(), QString("txtHt"));
            // With the flag at 1 a save could no longer be refused for the unseen sub-form, so a
            // missing save can only mean the keys did not reach cmdPrint.
            Globals::intResultEntryOpened = 1;   // even with the sub-form seen
            QTest::keyClick(w->focusWidget(), Qt::Key_Space);
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
            QVERIFY(w->isVisible());
        }));
        // No row was stored and no report viewer was opened.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM Bravik..tbPELisoma"), QString("0"));
        QVERIFY(!f.host.opened().contains("frmReportView"));
    }

    // Save and Print: saved once, the front page shown, the back page only
    // after the first viewer has closed, both for "3" and the ID number; no
    // success message; the window closes after the second viewer.
    void twoPagePrint()
    {
        WindowFixture f;
        f.db.addDoctors();
        auto exam = std::make_unique<frmPELisoma>();
        // The key has blanks; the count below looks for 'ID100', so the save must trim it.
        openAsNewEntry(*exam, " ID100 ");
        exam->examForm()->setBox("txtRemarks", "FOR SPUTUM EXAM");
        exam->examForm()->option("optRecommend")->setValue(0);
        // The QPointer reads null once the window is destroyed, so the viewer handler can test the
        // window's state without touching a deleted object.
        QPointer<frmPELisoma> window = exam.get();
        QStringList events;
        f.host.on("frmExamLisoma", [](QDialog* w) { click(w, "cmdOk"); });
        // Each viewer records its title, which page its text is, whether the main window is still
        // open, and how many rows are stored, then closes itself.
        f.host.on("frmReportView", [&](QDialog* w) {
            const QString text = Globals::objReport->document()->toPlainText();
            events << w->windowTitle();
            events << (text.contains("ANNUAL MEDICAL EXAMINATION") ? "front" : "")
                          + QString(text.contains("FOR SPUTUM EXAM") ? "back" : "");
            events << (window && window->isVisible() ? "exam open" : "exam closed");
            events << QString::number(f.scalar("SELECT COUNT(*) FROM Bravik..tbPELisoma WHERE IDNum = 'ID100'").toInt());
            w->close();
            events << "closed";
        });
        FaultyConnection& faults = f.faults();
        f.host.once("frmPELisoma", [&](QDialog* w) {
            click(w, "cmdNext");
            // Calls are cleared after cmdNext so only the print's calls are counted.
            faults.calls.clear();
            click(w, "cmdPrint");
            // cmdPrint returns only after both viewers have closed, and by then the window is
            // gone.
            events << (w->isVisible() ? "exam open" : "exam closed");
        });
        showModal(exam.get());
        // One stored row exists before the first viewer opens. The back page appears only after
        // the front page closes, and the window stays open through both viewers.
        QCOMPARE(events, QStringList({"Report Generation", "front", "exam open", "1", "closed",
                                      "Report Generation Back Part", "back", "exam open", "1", "closed", "exam closed"}));
        const int saves = int(faults.callsOf("Bravik..spBrv_SavePELisoma").size());
        QCOMPARE(saves, 1);
        // Save and Print shows no success message.
        QCOMPARE(f.msgs.texts(), QStringList());
        // Closing the window resets the flag to 0.
        QCOMPARE(Globals::intResultEntryOpened, short(0));
    }

    // A save that fails: the database's message, both windows open with
    // everything typed, nothing printed; a later save goes through.
    void failedSaveKeepsEverything_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << "cmdSave";
        QTest::newRow("save and print") << "cmdPrint";
    }
    void failedSaveKeepsEverything()
    {
        QFETCH(QString, button);
        WindowFixture f;
        auto exam = std::make_unique<frmPELisoma>();
        openAsNewEntry(*exam);
        int subShown = 0;
        // The sub-form is shown twice. Remarks typed the first time must still be there the second
        // time.
        f.host.on("frmExamLisoma", [&](QDialog* w) {
            if (++subShown == 1)
                type(w, "txtRemarks", "FOR X-RAY");
            else
                QCOMPARE(child(w, "txtRemarks")->text(), QString("FOR X-RAY"));
            click(w, "cmdOk");
        });
        bool kept = false;
        f.host.once("frmPELisoma", [&](QDialog* w) {
            click(w, "cmdNext");
            type(w, "txtHt", "165");
            // The save procedure is made to fail with the given text while the window is open.
            f.faults().failWhere("spBrv_SavePELisoma", "disk full");
            click(w, button);
            // After the failure the window must be open, the typed height kept, and the sub-form
            // still counted as seen.
            kept = w->isVisible() && child(w, "txtHt")->text() == "165" && Globals::intResultEntryOpened == 1;
            click(w, "cmdNext");
            // With the failure removed the next save goes through and stores values from both
            // windows.
            f.faults().reset();
            click(w, "cmdSave");
        });
        showModal(exam.get());
        QVERIFY(kept);
        QCOMPARE(subShown, 2);
        // The database's text reaches the first message shown.
        QVERIFY(f.msgs.texts().first().contains("disk full"));
        QVERIFY(!f.host.opened().contains("frmReportView"));
        // SQLite's || joins the two stored values into one string for a single comparison.
        QCOMPARE(f.scalar("SELECT Height || '/' || Remarks FROM Bravik..tbPELisoma WHERE IDNum = 'ID100'"),
                 QString("165/FOR X-RAY"));
    }

    // The history's answers: only "Y" exactly is "Yes".
    void historyDecode_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("Y") << QVariant("Y") << 0;
        QTest::newRow("N") << QVariant("N") << 1;
        QTest::newRow("y") << QVariant("y") << 1;
        QTest::newRow("blank") << QVariant("") << 1;
        QTest::newRow("Y with a blank") << QVariant("Y ") << 1;
        QTest::newRow("null") << QVariant() << 1;
    }
    void historyDecode()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        WindowFixture f;
        // Four answers get the same value, and every other column stays Null.
        f.db.exec("INSERT INTO Bravik..tbMedHistLisoma (HospNum, Nose1, Tubercolosis, Heart1, Tropical) "
                  "VALUES ('H100', ?, ?, ?, ?)",
                  {stored, stored, stored, stored});
        frmMedHistLisoma hist;
        hist.ensureLoaded();
        // The trailing blank does not stop the row for 'H100' from being found.
        hist.setBox("txtHospNum", "H100 ");
        QVERIFY(f.run<frmMedHistLisoma>(&hist, [&](frmMedHistLisoma* h) {
            // Choice 0 is Yes; every stored value except an exact "Y" shows choice 1.
            for (const char* item : {"optNose", "optTuber", "optHeart", "optTropical"})
                QCOMPARE(h->option(item)->value(), shown);
            QCOMPARE(h->option("optEar")->value(), 1);   // Null
        }));
    }

    // From the examination window: the names copied as they stand, the
    // history read once per opening (coming back keeps what was chosen),
    // saved trimmed column by column; Cancel stores nothing.
    void historyFromExamination()
    {
        WindowFixture f;
        // The stored history starts with Asthma at Yes.
        f.db.exec("INSERT INTO Bravik..tbMedHistLisoma (HospNum, Asthma) VALUES ('H100', 'Y')");
        auto exam = std::make_unique<frmPELisoma>();
        openAsNewEntry(*exam);
        int reads = 0;
        // The first history opening: the names arrive untrimmed and the hospital-number box is
        // hidden.
        f.host.once("frmMedHistLisoma", [&](QDialog* w) {
            auto* h = static_cast<frmMedHistLisoma*>(w);
            QCOMPARE(h->box("txtHospNum"), QString("H100 "));
            QCOMPARE(h->box("txtSname"), QString(" DELA CRUZ "));
            QVERIFY(!child(w, "txtHospNum")->isVisible());
            QCOMPARE(h->option("optAsthma")->value(), 0);
            // Asthma is changed to No, and Rheumatic and Fever are set to Yes.
            click(w, "optAsthma(1)");
            click(w, "optRheumatic(0)");
            click(w, "optFever(0)");
            // The reads made during this opening are counted before the activate() check.
            reads += int(f.faults().callsOf("Bravik..spBrv_SearchMedicalHistory").size());
            h->activate();   // back from another window: nothing read again
            QCOMPARE(h->option("optAsthma")->value(), 1);
            click(w, "cmdSave");
        });
        // The second opening shows what the first one saved.
        f.host.once("frmMedHistLisoma", [&](QDialog* w) {
            auto* h = static_cast<frmMedHistLisoma*>(w);
            QCOMPARE(h->option("optRheumatic")->value(), 0);
            QCOMPARE(h->option("optAsthma")->value(), 1);
            // Malaria is set to Yes and then cancelled, so nothing of it is stored.
            click(w, "optMalaria(0)");
            click(w, "cmdCancel");
        });
        // The recording connection is obtained before the window runs, so the calls made while it
        // is open can be counted.
        f.faults();
        f.host.once("frmPELisoma", [&](QDialog* w) {
            // Each cmdView opens the history once, which is answered by the two once() handlers in
            // order.
            click(w, "cmdView");
            click(w, "cmdView");
            // Viewing the history does not count as opening the sub-form.
            QCOMPARE(Globals::intResultEntryOpened, short(0));
            // The examination itself is cancelled; only the history was saved.
            click(w, "cmdCancel");
        });
        showModal(exam.get());
        QCOMPARE(reads, 1);
        QCOMPARE(f.msgs.texts(), QStringList{"Data successfully saved."});
        const QList<QVariantList> saves = f.faults().callsOf("Bravik..spBrv_SaveMedHistLisoma");
        QCOMPARE(saves.size(), 1);
        const QVariantList& v = saves.first();
        // The history save sends 31 values, the first four being the hospital number and the three
        // names.
        QCOMPARE(v.size(), 31);
        // The untrimmed " DELA CRUZ " and "H100 " are stored trimmed.
        QCOMPARE(v.mid(0, 4), QVariantList({"H100", "DELA CRUZ", "MARIA", "LOPEZ"}));
        QCOMPARE(v[7], QVariant("N"));    // asthma, changed to No
        QCOMPARE(v[12], QVariant("Y"));   // Rheumatic Fever, foot of the left column
        QCOMPARE(v[13], QVariant("N"));   // Diabetes Mellitus
        QCOMPARE(v[21], QVariant("Y"));   // Typhoid, foot of the middle column
        QCOMPARE(v[29], QVariant("N"));   // Malaria: the cancelled opening stored nothing
        // The stored letters show Asthma No, Rheumatic Yes, Typhoid Yes and Malaria No, followed
        // by the trimmed surname.
        QCOMPARE(f.scalar("SELECT Asthma || Rheumatic || Typhoid || Malaria || LastName FROM Bravik..tbMedHistLisoma"),
                 QString("NYYNDELA CRUZ"));
    }

    // Without a hospital number nothing is read and the save is refused,
    // with the window left open.
    void historyRefusesEmptyHospitalNumber()
    {
        WindowFixture f;
        // The row has an empty hospital number; it would be shown if a blank number were searched.
        f.db.exec("INSERT INTO Bravik..tbMedHistLisoma (HospNum, Asthma) VALUES ('', 'Y')");
        frmMedHistLisoma hist;
        hist.ensureLoaded();
        // A number of blanks only counts as no hospital number.
        hist.setBox("txtHospNum", "   ");
        FaultyConnection& faults = f.faults();
        QVERIFY(f.run<frmMedHistLisoma>(&hist, [&](frmMedHistLisoma* h) {
            // Nothing was read, so Asthma shows No (1) rather than the stored Yes.
            QCOMPARE(h->option("optAsthma")->value(), 1);
            // The 31 values are still built; only the save itself is refused.
            QCOMPARE(h->saveValues().size(), 31);
            click(h, "cmdSave");
            QVERIFY(h->isVisible());
        }));
        // No procedure was called, neither read nor save.
        QCOMPARE(faults.calls.size(), 0);
        QCOMPARE(f.msgs.texts(), QStringList{MedicalHistoryWindow::kNoHospitalNumber});
        // The table still holds only the row inserted above.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM Bravik..tbMedHistLisoma"), QString("1"));
    }

    // A history that cannot be read: the database's message is shown and
    // the window closes with nothing saved. One that cannot be saved: the
    // message is shown, the window stays open with what was chosen, and a
    // later save stores it.
    void historyFailures()
    {
        WindowFixture f;
        FaultyConnection& faults = f.faults();
        // The history read is made to fail before the window opens.
        faults.failWhere("spBrv_SearchMedicalHistory", "lock timeout");
        frmMedHistLisoma unread;
        unread.ensureLoaded();
        unread.setBox("txtHospNum", "H100");
        // The window closes on the read failure, so run reports that it did not stay open.
        QVERIFY(!f.run<frmMedHistLisoma>(&unread, [&](frmMedHistLisoma* h) { click(h, "cmdSave"); }));
        // The read failure produces only one message, the database's.
        QCOMPARE(f.msgs.count(), 1);
        QVERIFY(f.msgs.lastText().contains("lock timeout"));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM Bravik..tbMedHistLisoma"), QString("0"));
        faults.reset();
        frmMedHistLisoma hist;
        hist.ensureLoaded();
        hist.setBox("txtHospNum", "H100");
        QVERIFY(f.run<frmMedHistLisoma>(&hist, [&](frmMedHistLisoma* h) {
            // The failure is set inside the open window, so the read has already gone through.
            faults.failWhere("spBrv_SaveMedHistLisoma", "disk full");
            click(h, "optAsthma(0)");
            click(h, "cmdSave");
            QVERIFY(f.msgs.lastText().contains("disk full"));
            QVERIFY(h->isVisible());
            // The choice made before the failed save is still shown.
            QCOMPARE(h->option("optAsthma")->value(), 0);
            faults.reset();
            click(h, "cmdSave");
            // The second save succeeds and closes the window.
            QVERIFY(!h->isVisible());
        }));
        // Choice 0, Yes, is stored as "Y".
        QCOMPARE(f.scalar("SELECT Asthma FROM Bravik..tbMedHistLisoma WHERE HospNum = 'H100'"), QString("Y"));
    }

    // From the menus as a person: the Lisoma entry lists the company's
    // pending request (not another company's), opens it as a new entry with
    // the request's identity and examiner, and saves after "&Result Entry";
    // the results menu finds the result, reopens it with every value, and a
    // save unchanged keeps the stored row.
    void entryThenReopenFromTheMenus()
    {
        WindowFixture f;
        f.db.addDoctors();
        // Two companies are inserted, the second with its own request, to show that the entry list
        // holds only this company's requests.
        f.db.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) "
                  "VALUES ('LISO', 'LISOMA SEMICONDUCTOR INC.', 'LISO', 'C', 'A'), ('C2', 'DASTREL', 'C2', 'C', 'A')");
        f.db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES "
                  "('H700', 'REYES', 'ANA', 'CRUZ'), ('H800', 'BAUTISTA', 'LEO', '')");
        // Each request has an empty Status, which the listing treats as pending.
        f.db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, DoctorID, CaseType, "
                  "PackageID, RefNum, RequestNum, TransDate, Status) VALUES "
                  "('H700', 'L100', 'C-7', 'LISO', 'D001', 'A', 'PE01', 'T-70', '0000005001', '2026-04-09 09:00:00', ''), "
                  "('H800', 'D800', 'C-8', 'C2', 'D001', 'A', 'PE01', 'T-80', '0000005002', '2026-04-09 09:00:00', '')");
        // The sub-form handler types remarks and details only while remarks are empty, so the
        // reopened result keeps its stored texts.
        f.host.on("frmExamLisoma", [](QDialog* w) {
            if (child(w, "txtRemarks")->text().isEmpty()) {
                type(w, "txtRemarks", "FOR REVIEW");
                type(w, "txtDetails", "Seen at the plant clinic.");
            }
            click(w, "cmdOk");
        });
        bool written = false;
        f.host.once("frmPELisoma", [&](QDialog* w) {
            auto* exam = static_cast<frmPELisoma*>(w);
            // The new entry must carry the request's hospital number, ID, control and transaction
            // numbers, and examiner, and today's date.
            written = exam->box("txtSname") == "REYES" && exam->box("txtHospNo") == "H700"
                      && exam->box("txtIDNum") == "L100" && exam->box("txtContNo") == "C-7"
                      && exam->box("txtTransNo") == "T-70" && exam->examForm()->box("txtECode") == "D001"
                      && exam->examForm()->box("txtExaminer") == "VILLANUEVA, RAMON SANTOS"
                      && exam->dtExamDate->date() == QDate::currentDate();
            type(w, "txtHt", "158 CM");
            // Skin is set to choice 1, which must be stored as "N".
            click(w, "optSkin(1)");
            type(w, "txtSkinFind", "DRY SKIN");
            type(w, "txtUpperR1", "x");
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        // The entry menu's search lists one request. Return on its row opens the entry window, and
        // cmdClose ends the search.
        f.host.once("frmSearchCompany", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompany*>(w);
            QCOMPARE(s->windowTitle(), QString("Search Company ( Lisoma )"));
            QCOMPARE(s->lblNumber->text(), QString("1"));
            s->grdPatient->setRow(1);
            QTest::keyClick(s->grdPatient, Qt::Key_Return);
            click(w, "cmdClose");
        });
        // The menu command opens the search; all the windows are driven by the handlers above.
        MenuCommands::run(MenuId::Lisoma);
        QVERIFY(written);
        QCOMPARE(f.msgs.texts(), QStringList{"Data successfully saved."});
        const QStringList first = storedLisoma(f.db, "L100");
        // No recommendation was chosen, so "P" is stored.
        for (const char* value : {"CompanyCode=LISO", "Height=158 CM", "Skin=N", "SkinFinding=DRY SKIN", "UpperR1=x",
                                  "Remarks=FOR REVIEW", "Details=Seen at the plant clinic.", "Recomendation=P"})
            QVERIFY2(first.contains(value), value);

        int reopened = 0;
        f.host.once("frmPELisoma", [&](QDialog* w) {
            ++reopened;
            auto* exam = static_cast<frmPELisoma*>(w);
            QCOMPARE(exam->box("txtSkinFind"), QString("DRY SKIN"));
            QCOMPARE(exam->option("optSkin")->value(), 1);
            QCOMPARE(exam->box("txtUpperR1"), QString("x"));
            QCOMPARE(exam->examForm()->box("txtDetails"), QString("Seen at the plant clinic."));
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        f.host.once("frmSearchCompanyResult", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompanyResult*>(w);
            // Typing a lower-case part of the surname is enough to find the patient.
            QTest::keyClicks(s->txtLastName, "rey");
            click(w, "cmdSearch");
            QCOMPARE(s->lblNumber->text(), QString("1"));
            s->grdPatient->setRow(1);
            s->grdPatient_DblClick();
            QCOMPARE(s->grdResults->TextMatrix(1, 1), QString("L100"));
            s->grdResults->setRow(1);
            // The chosen result opens in frmPELisoma, answered by the reopen handler.
            s->CompanyResultLoad();
            click(w, "cmdClose");
        });
        f.msgs.clear();
        MenuCommands::run(MenuId::LisomaResult);
        QCOMPARE(reopened, 1);
        QCOMPARE(f.msgs.texts(), QStringList{"Data successfully saved."});
        // The unchanged resave leaves the stored row exactly as it was.
        QCOMPARE(storedLisoma(f.db, "L100"), first);
    }

    // The demo: Lisoma requests wait in the entry's list, and stored
    // results (with their details) and histories are found and read back.
    void demoHasLisomaContent()
    {
        DemoDb demo;
        SqliteConnection& c = demo.conn();
        // Mode "3" of the request search, with the company code as the last value, must list
        // waiting requests.
        const Recordset requests = c.call("Bravik..spBrv_SearchRequest", {"3", "", "", "", "", "LISO"});
        QVERIFY(requests.recordCount() > 0);
        const Recordset results = c.execute("SELECT HospNum, LastName FROM Bravik..tbPELisoma ORDER BY IDNum");
        QVERIFY(results.recordCount() > 0);
        // Mode "0" finds patients from the first two letters of a stored surname.
        const Recordset patients =
            c.call("Bravik..spBrv_SearchCompanyResult", {"0", "LISO", results.text("LastName").left(2), ""});
        QVERIFY(patients.recordCount() > 0);
        // Mode "1" lists the results of one hospital number; column 0 is the key used for the
        // lookup below.
        const Recordset list = c.call("Bravik..spBrv_SearchCompanyResult", {"1", "LISO", "", results.text("HospNum")});
        QVERIFY(list.recordCount() > 0);
        QVERIFY(!list.text(2).isEmpty());   // the recommendation as status
        QVERIFY(!list.text(3).isEmpty());   // the examiner's name
        // The lookup by that key returns exactly one row, and its Details are not empty.
        const Recordset row = c.call("Bravik..spBrv_ViewResult", {"3", list.text(0)});
        QCOMPARE(row.recordCount(), 1);
        QVERIFY(!row.text("Details").isEmpty());
        const Recordset history = c.call("Bravik..spBrv_SearchMedicalHistory", {"3", results.text("HospNum")});
        QCOMPARE(history.recordCount(), 1);
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every slot of
// TestLisoma.
QTEST_MAIN(TestLisoma)
#include "test_lisoma.moc"
