// The Kelvadon examination window: its save, its reopening from the company
// result search, the request search that opens it, and the demo's Kelvadon
// requests and results.
#include "client_exams/CompanyWindows.h"
#include "client_exams/KelvadonLoad.h"
#include "client_exams/frmPEKelvadon.h"
#include "client_exams/frmSearchCompany.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/PasswordCipher.h"
#include "tests/client_exams/Common.h"
#include "tests/support/DemoDb.h"
#include "tests/support/StoredValues.h"
#include "tests/support/MsgQueue.h"
#include <QLabel>
#include <QTemporaryDir>

using namespace ce;

namespace {

// The ID number every test saves and reopens under; the first request seeded by seedRequest
// carries the same value, so reopen and the menu test can find it.
const QString kId = QStringLiteral("K100");

// What the request search writes into a new entry, with blanks around some values.
void writeIdentity(frmPEKelvadon& exam, const QString& company = QString())
{
    // The save sends this global as the seventh value, untrimmed: an empty string here leaves that
    // value empty, and " M9" goes out with its leading blank.
    Globals::strCompanyCode = company;
    // The window is loaded before any box is written.
    exam.ensureLoaded();
    // Leading and trailing blanks on the surname, hospital number and ID are there to show the
    // save trims them: " K100" is saved as "K100", while the box itself keeps the blank.
    exam.setBox("txtSname", " REYES ");
    exam.setBox("txtFname", "ANA");
    exam.setBox("txtMname", "CRUZ");
    exam.setBox("txtContNo", "C-7");
    exam.setBox("txtHospNo", "H700 ");
    exam.setBox("txtTransNo", "T-70");
    exam.setBox("txtIDNum", " " + kId);
    exam.setBox("txtECode", "D001");
    exam.setBox("txtExaminer", "VILLANUEVA, RAMON SANTOS");
    // Only the date reaches the save, as month/day/year text in the last value; the time of day is
    // dropped.
    exam.dtExamDate->setDateTime(QDateTime(QDate(2026, 4, 9), QTime(14, 5)));
}

// The stored Kelvadon row of an ID number, column by column ("" for Null).
QStringList stored(TestDb& db, const QString& id = kId)
{
    // SELECT * with the column name in each entry lets two snapshots be compared as whole rows,
    // column order included.
    const Recordset rs = db.exec("SELECT * FROM Bravik..tbPEKelvadon WHERE IDNum = ?", {id});
    QStringList v;
    // An empty list means no stored row, which any later comparison with a real row will catch.
    if (rs.isEmpty())
        return v;
    for (int c = 0; c < rs.columnCount(); ++c)
        v << rs.columnName(c) + "=" + rs.text(c);
    return v;
}

// A pending Kelvadon request of one patient (account "M9").
void seedRequest(TestDb& db)
{
    // Two accounts are seeded so the request search has something to filter out: only the M9
    // request should be listed.
    db.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Status) "
            "VALUES ('M9', 'KELVADON MANUFACTURING INC.', 'M9', 'C', 'A'), ('C2', 'DASTREL', 'C2', 'C', 'A')");
    db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES "
            "('H700', 'REYES', 'ANA', 'CRUZ'), ('H800', 'BAUTISTA', 'LEO', '')");
    // Both requests are pending (empty Status) with the same doctor and package; only the patient
    // and account differ. The first row's hospital number, ID, control and reference numbers match
    // what writeIdentity writes, so the menu test can compare the boxes directly.
    db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, DoctorID, CaseType, PackageID, "
            "RefNum, RequestNum, TransDate, Status) VALUES "
            "('H700', 'K100', 'C-7', 'M9', 'D001', 'A', 'PE01', 'T-70', '0000005001', '2026-04-09 09:00:00', ''), "
            "('H800', 'D800', 'C-8', 'C2', 'D001', 'A', 'PE01', 'T-80', '0000005002', '2026-04-09 09:00:00', '')");
}

// Reopens the stored result of kId as the result search does: the stored
// row, and the doctors from the result list's row.
void reopen(TestDb& db, frmPEKelvadon& exam)
{
    // Mode "1" with the account and hospital number lists that patient's results; column 0 is the
    // ID number, checked before it is used to view the row.
    const Recordset list = db.conn().call("Bravik..spBrv_SearchCompanyResult", {"1", "M9", "", "H700"});
    QCOMPARE(list.text(0), kId);
    // Mode "2" with the ID fetches the stored row that fill decodes into the window.
    const Recordset rs = db.conn().call("Bravik..spBrv_ViewResult", {"2", kId});
    // Columns 4, 3, 6 and 5 are passed in the order fill takes its doctors; column 3 is the
    // examiner's name, as the demo test checks.
    KelvadonLoad::fill(exam, rs, {list.text(4), list.text(3), list.text(6), list.text(5)});
}

} // namespace

class TestKelvadon : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test function.
    void initTestCase() { registerClientExamsWindows(); }

    // The window as it opens for a new entry: every pair at its first option,
    // the 92 values in the save's order.
    void defaultValuesInOrder()
    {
        // Each test opens its own database, so rows saved by one test are not seen by the next.
        TestDb db;
        frmPEKelvadon exam;
        writeIdentity(exam);
        QCOMPARE(exam.windowTitle(), QString("Annual Medical Examination ( Kelvadon's )"));
        // The values come straight from the window, without a database call.
        const QStringList v = exam.SaveKelvadonValues();
        QCOMPARE(v.size(), 92);
        // The first seven values are hospital number, ID, control number, the three names and the
        // company code.
        QStringList expected{"H700", kId, "C-7", "REYES", "ANA", "CRUZ", ""};
        // Values 8 to 22 are the boxes from marks through corrected near vision OS, all empty.
        for (int i = 8; i <= 22; ++i)
            expected << "";
        // Value 23 is the colour vision pair at its first option, "A"; 24 and 25 are hearing; 26
        // is the dental pair's first option, "Y"; 27 is the dental finding.
        expected << "A" << "" << "" << "Y" << "";
        // Values 28 to 59 are the 32 tooth boxes.
        for (int i = 28; i <= 59; ++i)
            expected << "";
        // Thirteen flag-and-finding pairs, from skin to fecalysis, fill values 60 to 85. Each flag
        // is at its first option, "Y".
        for (int i = 0; i < 13; ++i)
            expected << "Y" << "";
        // Value 86 is the x-ray number, 87 the x-ray option ("P" first), 88 the finding, 89 the
        // remarks, 90 and 91 the examiner and head codes, and 92 the date.
        expected << "" << "P" << "" << "" << "D001" << "" << "04/09/2026";
        QCOMPARE(v, expected);
    }

    // Every control in its own position: each box holds its own name with
    // blanks around it, each pair its second option.
    void everyControlInItsPosition()
    {
        TestDb db;
        frmPEKelvadon exam;
        writeIdentity(exam, "M9");
        const QStringList order = QStringLiteral(
            "txtMarks txtDiseases txtBP txtPulse txtResp txtHt txtWt txtUFarOD txtCFarOD txtUFarOS txtCFarOS "
            "txtUNearOD txtCNearOD txtUNearOS txtCNearOS optColor txtUHearAD txtCHearAS optDent txtDentFind "
            "txtUpperR1 txtUpperR2 txtUpperR3 txtUpperR4 txtUpperR5 txtUpperR6 txtUpperR7 txtUpperR8 "
            "txtUpperL1 txtUpperL2 txtUpperL3 txtUpperL4 txtUpperL5 txtUpperL6 txtUpperL7 txtUpperL8 "
            "txtLowerR1 txtLowerR2 txtLowerR3 txtLowerR4 txtLowerR5 txtLowerR6 txtLowerR7 txtLowerR8 "
            "txtLowerL1 txtLowerL2 txtLowerL3 txtLowerL4 txtLowerL5 txtLowerL6 txtLowerL7 txtLowerL8 "
            "optSkin txtSkin optHead txtHead optNeck txtNeck optChest txtChest optAbdomen txtAbdomen "
            "optGenital txtGenitals optExtrem txtExtremities optReflex txtReflex optOther txtOthers "
            "optUrine txtUrine optAlbumin txtAlbumin optSugar txtSugar optFeca txtFeca "
            "txtXrayNo optXray txtXrayFind txtRemarks txtECode txtHCode").split(' ');
        // Position i in this list is value 8 + i, so for example optColor at i = 15 is value 23,
        // and v[7 + i] holds it.
        QCOMPARE(order.size(), 84);   // values 8 to 91
        // A marker per box that fits its length: " <position>" for the boxes
        // that are trimmed, a letter or digit of its own for each tooth.
        const QString toothMarks = "abcdefghijklmnopqrstuvwxyz012345";
        int tooth = 0;
        QHash<QString, QString> marker;
        for (int i = 0; i < order.size(); ++i) {
            const QString& name = order[i];
            if (name.startsWith("opt"))
                exam.option(name)->setValue(1);
            else if (name.startsWith("txtUpper") || name.startsWith("txtLower"))
                exam.setBox(name, marker[name] = toothMarks.mid(tooth++, 1));
            else if (name == "txtRemarks")
                exam.txtRemarks->setPlainText(marker[name] = "  remarks \n");
            else {
                // For example txtBP, at i = 2, gets " 10" and must come back as "10" once trimmed.
                exam.setBox(name, QString(" %1").arg(8 + i));
                marker[name] = QString::number(8 + i);
            }
        }
        const QStringList v = exam.SaveKelvadonValues();
        QCOMPARE(v.size(), 92);
        // With the company code set to M9, it appears as value 7.
        QCOMPARE(v[6], QString("M9"));
        for (int i = 0; i < order.size(); ++i) {
            const QString& name = order[i];
            QString want;
            // The second options save as "D" for colour vision and "L" for the x-ray; every other
            // pair's second option saves as "N".
            if (name == "optColor")
                want = "D";
            else if (name == "optXray")
                want = "L";
            else if (name.startsWith("opt"))
                want = "N";
            else
                want = marker[name];   // the remarks and the teeth as typed, the rest trimmed
            // The failure message names the value number, the control and what was saved, so a
            // shifted position shows where it happened.
            QVERIFY2(v[7 + i] == want, qPrintable(QString("value %1 (%2): %3").arg(8 + i).arg(name, v[7 + i])));
        }
        QCOMPARE(v[91], QString("04/09/2026"));
    }

    // Blanks in a tooth box or the remarks are stored as typed; the company
    // code goes as the menu left it, untrimmed.
    void blanksKeptWhereTyped()
    {
        TestDb db;
        frmPEKelvadon exam;
        writeIdentity(exam, " M9");
        // A tooth box holding one blank saves that blank as value 38.
        exam.setBox("txtUpperL3", " ");
        exam.txtRemarks->setPlainText(" FIT\n");
        // Only spaces are stripped: value 88 keeps the leading tab and loses the trailing space.
        exam.setBox("txtXrayFind", "\tHAZY ");
        const QStringList v = exam.SaveKelvadonValues();
        QCOMPARE(v[6], QString(" M9"));
        QCOMPARE(v[37], QString(" "));
        QCOMPARE(v[88], QString(" FIT\n"));
        QCOMPARE(v[87], QString("\tHAZY"));
    }

    // Typed letters turn to upper case in the marks, diseases and remarks
    // only; text written by an opener or a reopening stays as it is.
    void upperCaseOnTypingOnly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        // Rows with a non-empty "shown" are the boxes that upper-case typing. Their "shown" text
        // is then written by code and must stay in lower case.
        QTest::newRow("marks") << "txtMarks" << "mole 2cm";
        QTest::newRow("diseases") << "txtDiseases" << "measles";
        QTest::newRow("remarks") << "txtRemarks" << "fit to work";
        // An empty "shown" marks a box that keeps typed letters as they are; "loaded" is then
        // written to check setBox too.
        QTest::newRow("finding") << "txtSkin" << "";
        QTest::newRow("x-ray number") << "txtXrayNo" << "";
    }
    void upperCaseOnTypingOnly()
    {
        QFETCH(QString, box);
        QFETCH(QString, shown);
        TestDb db;
        frmPEKelvadon exam;
        writeIdentity(exam);
        // The window is shown so the simulated key presses reach the box.
        exam.show();
        type(&exam, box, "abc d");
        // For example the marks row types "abc d" and expects "ABC D", while the skin finding row
        // expects "abc d" unchanged.
        const bool upper = !shown.isEmpty();
        QCOMPARE(exam.box(box), QString(upper ? "ABC D" : "abc d"));
        exam.setBox(box, shown.isEmpty() ? "loaded" : shown);
        QCOMPARE(exam.box(box), shown.isEmpty() ? QString("loaded") : shown);
        exam.hide();
    }

    // A click on either X-ray finding option empties the finding, also on
    // the option already chosen; the option itself is not saved.
    void xrayFindingOptionsEmptyTheBox()
    {
        TestDb db;
        frmPEKelvadon exam;
        writeIdentity(exam);
        exam.show();
        // Option 1 is clicked twice to show that clicking the option already chosen still empties
        // the box; option 0 follows.
        for (const char* option : {"optXrayFind(1)", "optXrayFind(1)", "optXrayFind(0)"}) {
            type(&exam, "txtXrayFind", "HILAR DENSITIES");
            click(&exam, option);
            QCOMPARE(exam.box("txtXrayFind"), QString());
        }
        type(&exam, "txtXrayFind", "NODULE");
        // The finding is saved as typed, whichever option was clicked last, since the option has
        // no value of its own.
        QCOMPARE(exam.SaveKelvadonValues()[87], QString("NODULE"));
        exam.hide();
    }

    // Decoding a stored result: codes compared exactly, Null matching no
    // code; every finding box gets its stored finding, whatever the flag.
    void decodeRules_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("shown");
        // A default QVariant is Null and is bound as SQL NULL.
        const QVariant null;
        // Only an exact "Y" selects the first option; lower case, empty, Null and "Y " all select
        // the second. The finding box still shows the stored finding in both cases.
        QTest::newRow("finding Y") << "Skin" << QVariant("Y") << "optSkin" << 0 << "txtSkin" << "OLD SCAR";
        QTest::newRow("finding N") << "Skin" << QVariant("N") << "optSkin" << 1 << "txtSkin" << "OLD SCAR";
        QTest::newRow("finding y") << "Head" << QVariant("y") << "optHead" << 1 << "txtHead" << "";
        QTest::newRow("finding empty") << "Fecalysis" << QVariant("") << "optFeca" << 1 << "txtFeca" << "";
        QTest::newRow("finding Null") << "Albumin" << null << "optAlbumin" << 1 << "txtAlbumin" << "";
        QTest::newRow("finding with blank") << "Extremities" << QVariant("Y ") << "optExtrem" << 1 << "txtExtremities" << "";
        // Colour vision: only "A" gives option 0, so "a" and Null fall to "D".
        QTest::newRow("vision A") << "Vision" << QVariant("A") << "optColor" << 0 << "" << "";
        QTest::newRow("vision D") << "Vision" << QVariant("D") << "optColor" << 1 << "" << "";
        QTest::newRow("vision a") << "Vision" << QVariant("a") << "optColor" << 1 << "" << "";
        QTest::newRow("vision Null") << "Vision" << null << "optColor" << 1 << "" << "";
        QTest::newRow("dental Y") << "Dental" << QVariant("Y") << "optDent" << 0 << "txtDentFind" << "CARIES";
        QTest::newRow("dental Null") << "Dental" << null << "optDent" << 1 << "txtDentFind" << "CARIES";
        // X-ray: only "P" gives option 0; "p", empty and Null give option 1.
        QTest::newRow("x-ray P") << "Xray" << QVariant("P") << "optXray" << 0 << "" << "";
        QTest::newRow("x-ray L") << "Xray" << QVariant("L") << "optXray" << 1 << "" << "";
        QTest::newRow("x-ray p") << "Xray" << QVariant("p") << "optXray" << 1 << "" << "";
        QTest::newRow("x-ray empty") << "Xray" << QVariant("") << "optXray" << 1 << "" << "";
        QTest::newRow("x-ray Null") << "Xray" << null << "optXray" << 1 << "" << "";
        // A finding with text sets the finding option to 1 and is shown with its blanks. A finding
        // that is all blanks, empty or Null sets option 0 and leaves the box empty.
        QTest::newRow("x-ray finding") << "XrayFinding" << QVariant(" HAZY ") << "optXrayFind" << 1 << "txtXrayFind" << " HAZY ";
        QTest::newRow("x-ray finding blanks") << "XrayFinding" << QVariant("   ") << "optXrayFind" << 0 << "txtXrayFind" << "";
        QTest::newRow("x-ray finding empty") << "XrayFinding" << QVariant("") << "optXrayFind" << 0 << "txtXrayFind" << "";
        QTest::newRow("x-ray finding Null") << "XrayFinding" << null << "optXrayFind" << 0 << "txtXrayFind" << "";
        // Option -1 is unused: these rows have no control, so only the box is checked. Null shows
        // as an empty box, and other stored text keeps its blanks and line breaks.
        QTest::newRow("text Null") << "Mark" << null << "" << -1 << "txtMarks" << "";
        QTest::newRow("text blanks kept") << "Diseases" << QVariant(" asthma ") << "" << -1 << "txtDiseases" << " asthma ";
        QTest::newRow("tooth blank kept") << "LowerL8" << QVariant(" ") << "" << -1 << "txtLowerL8" << " ";
        QTest::newRow("tooth mark") << "UpperR1" << QVariant("x") << "" << -1 << "txtUpperR1" << "x";
        QTest::newRow("remarks stored") << "Remarks" << QVariant("line one\nline two ") << "" << -1 << "txtRemarks"
                                        << "line one\nline two ";
        QTest::newRow("remarks Null") << "Remarks" << null << "" << -1 << "txtRemarks" << "";
    }
    void decodeRules()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, control);
        QFETCH(int, option);
        QFETCH(QString, box);
        QFETCH(QString, shown);
        TestDb db;
        seedBasics(db);
        {
            frmPEKelvadon exam;
            writeIdentity(exam);
            exam.SaveKelvadonResult();
        }
        // Both findings are stored before the column under test changes, so every row can show
        // that they come back even beside a normal flag or a Null.
        db.exec("UPDATE Bravik..tbPEKelvadon SET SkinFinding = 'OLD SCAR', DentalFinding = 'CARIES'");
        // The column name is spliced in from the test row, while the value is bound, so Null
        // reaches the database as Null.
        db.exec(QString("UPDATE Bravik..tbPEKelvadon SET %1 = ?").arg(column), {value});
        frmPEKelvadon exam;
        reopen(db, exam);
        if (!control.isEmpty())
            QCOMPARE(exam.option(control)->value(), option);
        if (!box.isEmpty())
            QCOMPARE(exam.box(box), shown);
        // A reopened result has no transaction number, and the ID comes back without the leading
        // blank typed at entry.
        QCOMPARE(exam.box("txtTransNo"), QString());
        QCOMPARE(exam.box("txtIDNum"), kId);
        QCOMPARE(exam.dtExamDate->date(), QDate(2026, 4, 9));
        // The stored findings beside a normal flag come back, so a save keeps them.
        const QStringList v = exam.SaveKelvadonValues();
        // v[60] is value 61, the skin finding, and v[26] is value 27, the dental finding.
        QCOMPARE(v[60], QString("OLD SCAR"));
        QCOMPARE(v[26], QString("CARIES"));
    }

    // Saved, reopened and saved again unchanged: the stored row is the same,
    // whatever company code each save sent.
    void saveReopenSaveRoundTrip_data()
    {
        QTest::addColumn<QString>("firstCode");
        QTest::addColumn<QString>("secondCode");
        QTest::addColumn<bool>("findings");
        QTest::addColumn<bool>("ownLongTexts");
        // The first save may send an empty or odd company code, yet the snapshot below must show
        // CompanyCode=M9 in every row. The second save, sending M9 or XX, must not change the row.
        QTest::newRow("new entry, reopened") << "" << "M9" << true << false;
        QTest::newRow("defaults") << "" << "M9" << false << false;
        QTest::newRow("both from the results menu") << "M9" << "M9" << true << false;
        QTest::newRow("odd codes") << " m9 " << "XX" << true << false;
        QTest::newRow("every text its own, longer than its box") << "M9" << "M9" << true << true;
    }
    void saveReopenSaveRoundTrip()
    {
        QFETCH(QString, firstCode);
        QFETCH(QString, secondCode);
        QFETCH(bool, findings);
        QFETCH(bool, ownLongTexts);
        TestDb db;
        seedBasics(db);
        {
            frmPEKelvadon exam;
            writeIdentity(exam, firstCode);
            if (findings) {
                exam.setBox("txtMarks", "SCAR, LEFT KNEE");
                exam.setBox("txtDiseases", "Appendectomy 2019");
                exam.setBox("txtBP", "120/80");
                exam.setBox("txtCNearOS", "2");
                exam.option("optColor")->setValue(1);
                exam.option("optDent")->setValue(1);
                exam.setBox("txtDentFind", "CARIES");
                exam.setBox("txtUpperL8", "x");
                exam.setBox("txtLowerR2", " ");
                exam.option("optChest")->setValue(1);
                exam.setBox("txtChest", "RALES");
                exam.setBox("txtOthers", "KEPT BESIDE YES");   // a finding beside a normal flag
                exam.option("optFeca")->setValue(1);
                exam.setBox("txtFeca", "OVA");
                exam.setBox("txtXrayNo", "X-1");
                exam.option("optXray")->setValue(1);
                exam.option("optXrayFind")->setValue(1);
                exam.setBox("txtXrayFind", "HAZY");
                exam.txtRemarks->setPlainText("FOR REVIEW\n  IN 3 MONTHS ");
                exam.setBox("txtHCode", "D007");
            }
            exam.SaveKelvadonResult();
        }
        if (ownLongTexts) {
            // Overwrites the teeth and the listed text columns with values of their own, longer
            // than their boxes, as the row's name says; the reopened save must then write them
            // back unchanged.
            storedvalues::setOwn(db, "Bravik..tbPEKelvadon", storedvalues::teeth() + QString(
                "ControlNum LastName FirstName MiddleName Mark Diseases Height Weight BP Respiration Pulse U_FarOD "
                "U_FarOS C_FarOD C_FarOS U_NearOD U_NearOS C_NearOD C_NearOS XrayNum HearAD HearAS DentalFinding "
                "SkinFinding HeadFinding NeckFinding ChestFinding AbdomenFinding GenitalsFinding ExtremFinding "
                "ReflexesFinding OthersFinding UrineFinding AlbuminFinding SugarFinding FecaFinding XrayFinding "
                "Remarks").split(' '));
        }
        // Snapshot of the whole row after the first save; the count check shows it produced a
        // single row.
        const QStringList first = stored(db);
        QVERIFY(first.contains("CompanyCode=M9"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEKelvadon"), QString("1"));

        frmPEKelvadon exam;
        reopen(db, exam);
        // The code is changed only after reopening, so it reaches the second save and not the
        // decoding.
        Globals::strCompanyCode = secondCode;
        exam.SaveKelvadonResult();
        // Same row and still one row: the second save rewrote the existing row instead of adding
        // one.
        QCOMPARE(stored(db), first);
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEKelvadon"), QString("1"));
    }

    // From the menu as a person: the Kelvadon entry lists the company's
    // pending request although its company code is empty; the chosen row
    // is written into the window, which saves without any result-entry step.
    // The results menu then finds the result, reopens it with the remarks as
    // stored, and a save unchanged keeps the stored row.
    void entryThenReopenFromTheMenus()
    {
        TestDb db;
        seedBasics(db);
        seedRequest(db);
        // Captures message boxes, so the test can check that exactly one save message appears.
        MsgQueue msgs;
        ScriptedHost host;
        bool written = false;
        // The handler is set before the menu runs; the request search's choice opens the exam
        // window, where the boxes filled from the request are checked. The exam date is today's,
        // not the request's date.
        host.on("frmPEKelvadon", [&](QDialog* w) {
            auto* exam = static_cast<frmPEKelvadon*>(w);
            written = exam->box("txtSname") == "REYES" && exam->box("txtHospNo") == "H700" && exam->box("txtIDNum") == kId
                      && exam->box("txtContNo") == "C-7" && exam->box("txtTransNo") == "T-70"
                      && exam->box("txtECode") == "D001" && exam->box("txtExaminer") == "VILLANUEVA, RAMON SANTOS"
                      && exam->box("txtHCode").isEmpty() && exam->dtExamDate->date() == QDate::currentDate();
            // Typed lower case is stored upper case: "mole" becomes MOLE.
            type(w, "txtMarks", "mole");
            type(w, "txtRemarks", "fit");
            // Return inserts a line break, so the remarks are stored as "FIT\nREVIEW".
            QTest::keyClick(exam->txtRemarks, Qt::Key_Return);
            QTest::keyClicks(exam->txtRemarks, "review");
            click(w, "optSkin(1)");
            type(w, "txtSkin", "RASH");
            click(w, "cmdSave");
        });
        host.on("frmSearchCompany", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompany*>(w);
            QCOMPARE(s->windowTitle(), QString("Search Company ( KVN )"));
            // A count of one shows the request of the other account is filtered out, even with the
            // company code empty.
            QCOMPARE(s->lblNumber->text(), QString("1"));   // the Dastrel request is not listed
            s->grdPatient->setRow(1);
            QTest::keyClick(s->grdPatient, Qt::Key_Return);
            click(w, "cmdClose");
        });
        // Blocks until the scripted windows close, so written and the stored row can be checked
        // right after.
        MenuCommands::run(MenuId::KVN);
        QVERIFY(written);
        QCOMPARE(msgs.texts(), QStringList{"Data successfully saved."});
        // The save went through without the result-entry flag ever being raised.
        QCOMPARE(Globals::intResultEntryOpened, short(0));
        const QStringList first = stored(db);
        QVERIFY(first.contains("CompanyCode=M9"));
        QVERIFY(first.contains("Mark=MOLE"));
        QVERIFY(first.contains("Remarks=FIT\nREVIEW"));

        int reopened = 0;
        // The second handler replaces the first; the counter proves the result window opens
        // exactly once.
        host.on("frmPEKelvadon", [&](QDialog* w) {
            ++reopened;
            auto* exam = static_cast<frmPEKelvadon*>(w);
            QCOMPARE(exam->txtRemarks->toPlainText(), QString("FIT\nREVIEW"));
            QCOMPARE(exam->box("txtSkin"), QString("RASH"));
            QCOMPARE(exam->box("txtExaminer"), QString("VILLANUEVA, RAMON SANTOS"));
            click(w, "cmdSave");
        });
        host.on("frmSearchCompanyResult", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompanyResult*>(w);
            // A lower-case, partial surname still finds the patient.
            QTest::keyClicks(s->txtLastName, "rey");
            click(w, "cmdSearch");
            QCOMPARE(s->lblNumber->text(), QString("1"));
            s->grdPatient->setRow(1);
            // The double-click fills the results grid for the chosen patient; column 1 is the ID
            // and column 3 the remarks, where the line break is shown as a blank.
            s->grdPatient_DblClick();
            QCOMPARE(s->grdResults->TextMatrix(1, 1), kId);
            QCOMPARE(s->grdResults->TextMatrix(1, 3), QString("FIT REVIEW"));   // the list shows one line
            s->grdResults->setRow(1);
            // Loads the chosen result into the exam window, whose handler saves it unchanged.
            s->CompanyResultLoad();
            click(w, "cmdClose");
        });
        msgs.clear();
        MenuCommands::run(MenuId::KVNResult);
        QCOMPARE(reopened, 1);
        QCOMPARE(msgs.texts(), QStringList{"Data successfully saved."});
        // The unchanged save leaves the stored row as it was, remarks and line break included.
        QCOMPARE(stored(db), first);
    }

    // The "..." buttons on the window pick the doctors: code and name; a
    // pick list closed without a choice changes nothing.
    void doctorPicksOnTheWindow()
    {
        TestDb db;
        seedBasics(db);
        ScriptedHost host;
        // The code search runs on the user's connection and is installed as the global; it is
        // reset to null at the end because the object is local.
        CodeSearch search;
        search.setConnection(&db.user().sqlconnection());
        Globals::objCodeSearch = &search;
        auto exam = std::make_unique<frmPEKelvadon>();
        writeIdentity(*exam);
        host.on("frmPEKelvadon", [&](QDialog* w) {
            // The first pick list searches by name and picks with Return; its result goes to the
            // head code and name.
            host.once("frmCodeSearchList", [&](QDialog* d) {
                auto* list = qobject_cast<frmCodeSearchList*>(d);
                QTest::keyClicks(list->txtSearch, "OCAMPO");
                QTest::keyClick(list->txtSearch, Qt::Key_Return);
            });
            click(w, "cmdDeptHead");
            // The second pick list is closed without a choice, so the examiner's code and name
            // stay as writeIdentity set them.
            host.once("frmCodeSearchList", [&](QDialog* d) { d->close(); });
            click(w, "cmdExaminer");
            QCOMPARE(child(w, "txtHCode")->text(), QString("D007"));
            // The picked name keeps its trailing blank.
            QCOMPARE(child(w, "txtDeptHead")->text(), QString("OCAMPO, TERESITA "));
            QCOMPARE(child(w, "txtECode")->text(), QString("D001"));
            QCOMPARE(child(w, "txtExaminer")->text(), QString("VILLANUEVA, RAMON SANTOS"));
            // The head code is hidden and the name read-only, so the "..." button is the only way
            // to set them; the code becomes value 91.
            QVERIFY(!child(w, "txtHCode")->isVisible());
            QVERIFY(child(w, "txtDeptHead")->isReadOnly());
            QCOMPARE(static_cast<frmPEKelvadon*>(w)->SaveKelvadonValues()[90], QString("D007"));
            click(w, "cmdCancel");
        });
        // The handler runs while the modal window is open and ends it with Cancel.
        showModal(exam.get());
        Globals::objCodeSearch = nullptr;
    }

    // A save that fails shows the database's message; the window stays open
    // with everything typed, and nothing is printed.
    void failedSaveKeepsEverything_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << "cmdSave";
        QTest::newRow("save and print") << "cmdPrint";
    }
    void failedSaveKeepsEverything()
    {
        QFETCH(QString, button);
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        // Replaces this procedure with one that always throws; the message shown must contain the
        // error text.
        ProcedureRegistry::instance().add("Bravik..spBrv_SavePEVeskar", [](Connection&, const QVariantList&) -> ProcResult {
            throw DbError("disk full");
        });
        auto exam = std::make_unique<frmPEKelvadon>();
        writeIdentity(*exam);
        bool kept = false;
        host.on("frmPEKelvadon", [&](QDialog* w) {
            type(w, "txtDiseases", "asthma");
            click(w, "optNeck(1)");
            type(w, "txtNeck", "GOITER");
            type(w, "txtUpperR5", "f");
            click(w, button);
            auto* e = static_cast<frmPEKelvadon*>(w);
            // After the failed save the window is still visible, the typed diseases are in upper
            // case, the tooth mark keeps its lower case, and the ID box still holds its leading
            // blank: the save did not rewrite the boxes.
            kept = w->isVisible() && e->box("txtDiseases") == "ASTHMA" && e->option("optNeck")->value() == 1
                   && e->box("txtNeck") == "GOITER" && e->box("txtUpperR5") == "f" && e->box("txtIDNum") == " " + kId;
            click(w, "cmdCancel");
        });
        showModal(exam.get());
        // Runs only after the window has closed, so the throwing procedure stays in place for the
        // click under test.
        hisdb::registerProcedures();
        QVERIFY(kept);
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.texts().first().contains("disk full"));
        // No report viewer was opened and no row stored.
        QVERIFY(!host.opened().contains("frmReportView"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEKelvadon"), QString("0"));
    }

    // Save and Print: saved at once, the Kelvadon form shown, no message,
    // the window closed after the viewer; "&Cancel" saves nothing.
    void saveAndPrintAndCancel()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        QStringList viewers;
        // Each viewer is recorded by title and closed at once, so the print path can finish.
        host.on("frmReportView", [&](QDialog* w) { viewers << w->windowTitle(); w->close(); });
        auto exam = std::make_unique<frmPEKelvadon>();
        writeIdentity(*exam);
        // Print saves and prints in one step; unlike cmdSave it shows no message, and the window
        // closes after the viewer.
        host.on("frmPEKelvadon", [&](QDialog* w) { click(w, "cmdPrint"); });
        showModal(exam.get());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEKelvadon WHERE IDNum = ?", {kId}), QString("1"));
        QCOMPARE(viewers, QStringList{"Report Generation"});
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(host.leftOpen().isEmpty());

        auto again = std::make_unique<frmPEKelvadon>();
        writeIdentity(*again);
        host.on("frmPEKelvadon", [&](QDialog* w) {
            // Cancel after typing leaves the single stored row untouched: Mark is still Null, read
            // here as an empty string through COALESCE.
            type(w, "txtMarks", "CHANGED");
            click(w, "cmdCancel");
        });
        showModal(again.get());
        QCOMPARE(db.scalar("SELECT COALESCE(Mark, '') FROM Bravik..tbPEKelvadon"), QString());
    }

    // The demo: Kelvadon requests wait in the entry's list, and stored
    // results are found by the results menu's search and reopened with
    // their findings.
    void demoHasKelvadonContent()
    {
        DemoDb demo;
        SqliteConnection& c = demo.conn();
        // Mode "3" with every filter empty lists the pending requests.
        const Recordset requests = c.call("Bravik..spBrv_SearchRequest", {"3", "", "", "", "", ""});
        QVERIFY(requests.recordCount() > 0);
        const Recordset results = c.execute("SELECT HospNum, LastName FROM Bravik..tbPEKelvadon ORDER BY IDNum");
        QVERIFY(results.recordCount() > 0);
        // Mode "0" searches patients by account and the first two letters of the surname in the
        // first stored result, ordered by ID.
        const Recordset patients = c.call("Bravik..spBrv_SearchCompanyResult",
                                          {"0", "M9", results.text("LastName").left(2), ""});
        QVERIFY(patients.recordCount() > 0);
        // Mode "1" lists that patient's results; column 0 is the ID, which is then viewed.
        const Recordset list = c.call("Bravik..spBrv_SearchCompanyResult", {"1", "M9", "", results.text("HospNum")});
        QVERIFY(list.recordCount() > 0);
        QVERIFY(!list.text(3).isEmpty());   // the examiner's name
        const Recordset row = c.call("Bravik..spBrv_ViewResult", {"2", list.text(0)});
        // Viewing by ID returns exactly one row, with its remarks filled.
        QCOMPARE(row.recordCount(), 1);
        QVERIFY(!row.text("Remarks").isEmpty());
    }
};

// Generates the main function that runs every private slot; the moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestKelvadon)
#include "test_kelvadon.moc"
