// The other-country examination window, its findings dialog and its medical
// history: what a save stores and in what order, a stored result reopened
// and saved again unchanged, loads that replace the shared record only when
// they succeed, the values kept beside the result, the refused saves, and
// the two company searches that open the window.
#include "abroad_exams/AbroadRecords.h"
#include "abroad_exams/AbroadWindows.h"
#include "abroad_exams/frmMedHistOtherCountry.h"
#include "abroad_exams/frmPEOtherCountry.h"
#include "client_exams/CompanyWindows.h"
#include "client_exams/frmSearchCompany.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/OptionGroup.h"
#include "tests/support/Controls.h"
#include "tests/support/StoredValues.h"
#include "tests/support/WindowFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocument>
#include <QtTest>

namespace {

using controls::child;
using controls::click;
using controls::type;

// Today's date in the same month/day/year form the stored ResultDate uses. It is computed once
// when the test program starts and is what the tests expect a save to store when no valid result
// date was entered or loaded.
const QString kToday = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));

// Every window test calls this first. Loads and the findings dialog look up the doctor codes here
// to show the examiner and department-head display names, and look up the hospital numbers to show
// the examinee's names.
void seed(TestDb& db)
{
    // Two active doctors: D001 is the examiner that writeRequest writes and stored() keeps, and
    // D007 is the department head that stored() keeps.
    db.exec(QStringLiteral("INSERT INTO Build_file..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) VALUES "
                           "('D001', 'VILLANUEVA', 'RAMON', 'SANTOS', 'A'), ('D007', 'OCAMPO', 'TERESITA', 'LIM', 'A')"));
    // H100 is the examinee of most tests; H200 is the second examinee, for the tests that need two
    // results or requests.
    db.exec(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES "
                           "('H100', 'DELA CRUZ', 'MARIA', 'LOPEZ'), ('H200', 'REYES', 'JUAN', 'CRUZ')"));
}

// A full stored result, by property; every value a clinic would store.
QHash<QString, QString> stored(const QString& id, const QString& hosp, const QString& account)
{
    // Every saved property starts as an empty string, so the hash covers exactly the names
    // savedNames gives and any property not set below is stored as "".
    QHash<QString, QString> v;
    // The loop is over savedNames, so the hash always follows the set of properties the save
    // sends, whatever the count.
    for (const QString& n : clsOtherCountry::savedNames())
        v.insert(n, QString());
    v["HospNum"] = hosp;
    v["IDNum"] = id;
    v["ControlNum"] = "26-00041";
    v["AccountNum"] = account;
    v["Employer"] = "AL-FAJR CONTRACTING";
    v["Telephone"] = "0917-555-0101";
    v["CivilStatus"] = "S";
    v["Age"] = "29";
    v["PassportNum"] = "P7654321";
    v["Height"] = "170 cm";
    v["Weight"] = "68";
    v["BP"] = "120/80";
    v["Pulse"] = "76";
    v["Respiration"] = "18";
    v["BodyBuilt"] = "AVE";
    v["VisualAcuity"] = "NORMAL";
    for (const char* n : {"FarVisionOD1", "FarVisionOD2", "FarVisionOS1", "FarVisionOS2"})
        v[n] = "20";
    for (const char* n : {"NearVisionOD1", "NearVisionOD2", "NearVisionOS1", "NearVisionOS2"})
        v[n] = "1";
    v["ColorVision1"] = "A";
    v["Hearing1"] = "15";
    v["Hearing2"] = "20";
    // All 23 body areas start ticked as normal ("1"). PE5 is then overridden to "0" with its
    // finding, so one area reopens unticked; reopenAndSaveUnchanged checks this through chkPE(4).
    for (int i = 1; i <= 23; ++i)
        v[QStringLiteral("PE%1").arg(i)] = "1";
    v["PE5"] = "0";
    v["PEFindings5"] = "CERUMEN, RIGHT EAR";
    // Tooth codes for one upper and one lower tooth; the other teeth stay "".
    v["UpperR1"] = "f";
    v["LowerL8"] = "x";
    v["XrayChest"] = "P";
    // All four results start normal, and UrineNormal is then set back to "0". The override must
    // come after the loop, or the loop would tick it again.
    for (const char* n : {"ChestNormal", "ECGNormal", "UrineNormal", "CBCNormal"})
        v[n] = "1";
    v["UrineNormal"] = "0";
    v["UnrineFindings"] = "PUS CELLS 5-8/HPF";
    v["BloodType"] = "O+";
    // All five tests start at "0"; only the test names below carry findings.
    for (const char* n : {"Fecalysis", "HIV", "Syphilis", "Hepatitis", "Malaria"})
        v[n] = "0";
    v["HIVFindings1"] = "EIA";
    v["SyphilisFindings"] = "RPR";
    v["HepatitisFindings"] = "EIA";
    v["PsychologicalTest"] = "A";
    v["OtherExams"] = "DRUG TEST NEGATIVE";
    // A remark with a single and a double quote. It is saved through procedure parameters, and the
    // reopen tests expect it back character for character.
    v["Remarks"] = "O'NEIL, \"A\"";
    v["Recommendations"] = "FIT TO WORK ABROAD";
    v["Examiner"] = "D001";
    v["DeptHead"] = "D007";
    v["ResultDate"] = "03/07/2026";
    return v;
}

// Stores a result straight through the save procedure, without any window, so a test starts from a
// row as a clinic save would leave it.
void store(TestDb& db, const QHash<QString, QString>& v)
{
    QVariantList args;
    // The arguments go in savedNames order. A name missing from the hash is sent as an empty
    // string, because value() returns a default QString.
    for (const QString& n : clsOtherCountry::savedNames())
        args << v.value(n);
    // The call goes on the raw connection of the embedded database, so none of the fixture's
    // recorded calls or planted failures apply to it.
    db.conn().call(QStringLiteral("Bravik..spBrv_SavePEOtherCountry"), args);
}

// Every column of the stored row as "column=value" (Null as "<null>"),
// without the time it was saved.
QStringList storedRow(TestDb& db, const QString& id)
{
    // rowTexts gives one "column=value" text per column, in column order.
    QStringList out = db.rowTexts(QStringLiteral("SELECT * FROM Bravik..tbBravikOtherCountryResult WHERE IDNum = ?"), {id});
    // SavedAt changes on every save. Without dropping it, a row compared before and after a resave
    // would never be equal.
    out.removeIf([](const QString& c) { return c.startsWith(QLatin1String("SavedAt=")); });
    return out;
}

QString storedValue(TestDb& db, const QString& id, const QString& column)
{
    // COALESCE turns Null into "<null>", so a test can tell a Null column from an empty one. The
    // column name is pasted into the statement, so only the tests' own names may be passed.
    return db.scalar(QStringLiteral("SELECT COALESCE(%1, '<null>') FROM Bravik..tbBravikOtherCountryResult WHERE IDNum = ?")
                         .arg(column),
                     {id});
}

QStringList extras(TestDb& db, const QString& id)
{
    // Sorting by Item gives a fixed order: Audiometry1, Audiometry2, BodyAreaRemarks,
    // PowerOfSpeech. This is the order every expected extras list is written in.
    const Recordset rs = db.exec(QStringLiteral("SELECT Item, Value FROM Bravik..tbBravikOtherCountryExtra "
                                                "WHERE IDNum = ? ORDER BY Item"),
                                 {id});
    QStringList out;
    for (const QVariantList& row : rs.rows())
        out << row[0].toString() + QLatin1Char('=') + row[1].toString();
    return out;
}

// A new entry as the company request search writes it.
void writeRequest(frmPEOtherCountry& exam, const QString& id = QStringLiteral("ID100"))
{
    // An empty admission number makes the window a new entry. It is set before the load;
    // newEntryAfterStoredResult checks that such a load reads no stored result.
    exam.setAdmissionNumber(QString());
    // The identity boxes are written after the load, as the request search writes them into an
    // opened window.
    exam.ensureLoaded();
    exam.setBox("txtSname", "DELA CRUZ");
    exam.setBox("txtFname", "MARIA");
    exam.setBox("txtMname", "LOPEZ");
    exam.setBox("txtContNo", "26-00041");
    exam.setBox("txtHospNo", "H100");
    exam.setBox("txtTransNo", "T-9");
    exam.setBox("txtIDNum", id);
    // The findings form belongs to the examination window but is loaded on its own, before its
    // examiner code and display name are written. newEntryValuesInOrder checks that only the code,
    // never the display name, reaches the save.
    frmExamOtherCountry* sub = exam.examForm();
    sub->ensureLoaded();
    sub->setBox("txtECode", "D001");
    sub->setBox("txtExaminer", "VILLANUEVA, RAMON SANTOS");
}

// Puts `replacement` in the place of a procedure of the embedded database for
// the length of a test, as a hospital server with another procedure would be.
class StandIn {
public:
    // The registered procedure is looked up and kept first; find is dereferenced, so the name must
    // already be registered. The replacement is then built from it, so it can call the kept
    // procedure and reshape its result.
    StandIn(const QString& name, const std::function<ProcedureFn(ProcedureFn)>& replacement)
        : m_name(name)
        , m_original(*ProcedureRegistry::instance().find(name))
    {
        // add under an existing name takes the registered procedure's place for every call made
        // while this object lives.
        ProcedureRegistry::instance().add(name, replacement(m_original));
    }
    // The kept procedure is put back when the object leaves scope, so later tests in the run see
    // the embedded database's own procedure again.
    ~StandIn() { ProcedureRegistry::instance().add(m_name, m_original); }

private:
    // The name the kept procedure is put back under.
    QString m_name;
    // The procedure found at construction, both handed to the replacement and restored by the
    // destructor.
    ProcedureFn m_original;
};

} // namespace

// Each test builds its own WindowFixture, which brings a database, a window host that answers
// windows by name, and a message log. State kept between tests lives only in the globals that init
// resets.
class TestOtherCountry : public QObject {
    Q_OBJECT

private slots:
    // Registers the window factories of both modules, so the host can open the examination,
    // findings, history, search and report windows by name.
    void initTestCase()
    {
        registerClientExamsWindows();
        registerOtherCountryWindows();
        // The program folder is set to the folder holding the other-country report file, so
        // printing from the window can find its report.
        const QString folder = QFileInfo(QFINDTESTDATA("../../reports/OtherCountries.rpt")).absolutePath();
        QVERIFY(!folder.isEmpty());
        ModFunc::setProgramFolderForTests(folder);
    }
    // The shared other-country record and the result-entry counter are globals kept across
    // windows. Each test starts with both cleared, because the load and close tests check what
    // they hold.
    void init() { Globals::objOtherCountry().clear(); Globals::intResultEntryOpened = 0; }

    // A new entry saved untouched: the presets, 133 values in their order,
    // no display name among them.
    void newEntryValuesInOrder()
    {
        WindowFixture f;
        seed(f.db);
        frmPEOtherCountry exam;
        writeRequest(exam);
        exam.dtExamDate->setDate(QDate(2026, 3, 7));
        // The fault layer is reached before the save, so the save's procedure call passes through
        // it and lastCall can return its arguments.
        f.faults();
        // The save is called directly without running the window, so the rule that the findings
        // dialog must first be opened does not apply.
        QVERIFY(exam.SaveOtherCountryResult());
        // The arguments of the last call to the result's save procedure, one per saved property.
        const QVariantList sent = f.faults().lastCall("Bravik..spBrv_SavePEOtherCountry");
        // The test expects the save procedure to receive 133 values.
        QCOMPARE(sent.size(), 133);
        // The expected presets of a new entry: identity from the request, colour vision "A", every
        // area normal, X-ray "P", every result normal, every test "0", and the examiner's code.
        QHash<QString, QString> expected;
        for (const QString& n : clsOtherCountry::savedNames())
            expected.insert(n, QString());
        expected["HospNum"] = "H100";
        expected["IDNum"] = "ID100";
        expected["ControlNum"] = "26-00041";
        expected["ColorVision1"] = "A";
        for (int i = 1; i <= 23; ++i)
            expected[QStringLiteral("PE%1").arg(i)] = "1";
        expected["XrayChest"] = "P";
        for (const char* n : {"ChestNormal", "ECGNormal", "UrineNormal", "CBCNormal"})
            expected[n] = "1";
        for (const char* n : {"Fecalysis", "HIV", "Syphilis", "Hepatitis", "Malaria"})
            expected[n] = "0";
        expected["Examiner"] = "D001";
        // The result date comes from the exam date set above, in month/day/year form.
        expected["ResultDate"] = "03/07/2026";
        // Each value must be a string that is not Null, so an integer or a Null sent for a
        // property fails here under that property's name.
        for (int i = 0; i < 133; ++i) {
            QVERIFY2(sent[i].typeId() == QMetaType::QString && !sent[i].isNull(),
                     qPrintable(clsOtherCountry::savedNames()[i]));
            QCOMPARE(sent[i].toString(), expected.value(clsOtherCountry::savedNames()[i]));
        }
        // Display names written into the window must never be sent as values, even in a wrong
        // position.
        for (const QVariant& v : sent)
            QVERIFY(v.toString() != QLatin1String("VILLANUEVA, RAMON SANTOS") && v.toString() != QLatin1String("DELA CRUZ"));
        // A new entry also stores its side values: empty audiometry and remarks, and the
        // power-of-speech preset "A".
        QCOMPARE(extras(f.db, "ID100"),
                 QStringList({"Audiometry1=", "Audiometry2=", "BodyAreaRemarks=", "PowerOfSpeech=A"}));
    }

    // Every control lands in the value of its own property: each box is
    // typed with the name of its property, untrimmed.
    void everyControlInItsPosition()
    {
        WindowFixture f;
        seed(f.db);
        f.faults();
        frmPEOtherCountry exam;
        // The ID number is typed with blanks on both sides. The test then checks that it is sent
        // as typed but stored trimmed.
        writeRequest(exam, " ID7 ");
        // A marker of three characters per box (" a ", " b ", ...), blanks
        // included, within every box's limit.
        QHash<QString, QString> marker;
        // Each call makes a three-character marker from the next letter: the first property gets "
        // a ", the second " b ". The 30 boxes run past "z" into the punctuation that follows it,
        // and every marker stays distinct.
        auto mark = [&marker](const char* property) {
            const QString m = QStringLiteral(" %1 ").arg(QChar(QLatin1Char('a' + marker.size())));
            marker.insert(QString::fromLatin1(property), m);
            return m;
        };
        const QList<QPair<const char*, const char*>> boxes{
            {"txtHt", "Height"}, {"txtWt", "Weight"}, {"txtBP", "BP"}, {"txtPulse", "Pulse"},
            {"txtResp", "Respiration"}, {"txtBuilt", "BodyBuilt"}, {"txtUFarOD", "FarVisionOD1"},
            {"txtUFarOS", "FarVisionOS1"}, {"txtUNearOD", "NearVisionOD1"}, {"txtUNearOS", "NearVisionOS1"},
            {"txtCFarOD", "FarVisionOD2"}, {"txtCFarOS", "FarVisionOS2"}, {"txtCNearOD", "NearVisionOD2"},
            {"txtCNearOS", "NearVisionOS2"}, {"txtUHearAD", "Hearing1"}, {"txtCHearAS", "Hearing2"}};
        // Each examination box gets its own marker, in list order.
        for (const auto& [box, property] : boxes)
            exam.setBox(box, mark(property));
        // Box index i holds the findings of area i+1, so txtPEFindings(0) gets " F1 " and is
        // expected in PEFindings1.
        for (int i = 0; i < 23; ++i)
            exam.setBox(QStringLiteral("txtPEFindings(%1)").arg(i), QStringLiteral(" F%1 ").arg(i + 1));
        // Each tooth box gets its position 1 to 8, so UpperR1 is expected as "1" and LowerL8 as
        // "8".
        for (const char* jaw : {"UpperR", "UpperL", "LowerR", "LowerL"})
            for (int i = 1; i <= 8; ++i)
                exam.setBox(QStringLiteral("txt%1%2").arg(QLatin1String(jaw)).arg(i), QString::number(i));
        // Unticking box 22 makes PE23 "0", while PE22 (box 21) keeps the preset "1". This tells
        // apart a save that shifts the areas by one.
        exam.chkPE(22)->setChecked(false);
        // Colour-vision option 1 is Defective: ColorVision1 becomes "" and ColorVision2 becomes
        // "D".
        exam.optColor->setValue(1);
        frmExamOtherCountry* sub = exam.examForm();
        // X-ray option 1 stores "L" and unticking normal box 2 stores UrineNormal "0". Tests 1 and
        // 4 set HIV and Malaria positive while Syphilis stays "0", and psychological option 1
        // stores "E".
        sub->optXray->setValue(1);
        sub->chkNormal(2)->setChecked(false);
        sub->test(1)->setValue(1);
        sub->test(4)->setValue(1);
        sub->optPsycho->setValue(1);
        // The findings form's boxes with their properties; txtHCode is the department head's code
        // box.
        const QList<QPair<const char*, const char*>> subBoxes{
            {"txtXrayFind(0)", "ChestFindings"}, {"txtXrayFind(1)", "ECGFindings"}, {"txtXrayFind(2)", "UnrineFindings"},
            {"txtXrayFind(3)", "CBCFindings"}, {"txtBloodType", "BloodType"}, {"txtFecaFindings", "FecalysisFindings"},
            {"txtHIVFinding1", "HIVFindings1"}, {"txtHIVFinding2", "HIVFindings2"},
            {"txtSyphilisFinding", "SyphilisFindings"}, {"txtAntigen", "HepatitisFindings"},
            {"txtOtherExams", "OtherExams"}, {"txtRemarks", "Remarks"}, {"txtRecommendations", "Recommendations"},
            {"txtHCode", "DeptHead"}};
        for (const auto& [box, property] : subBoxes)
            sub->setBox(box, mark(property));
        QVERIFY(exam.SaveOtherCountryResult());
        const QVariantList sent = f.faults().lastCall("Bravik..spBrv_SavePEOtherCountry");
        // Finds a property's position in savedNames. An unknown name gives -1, and value(-1)
        // returns an empty string, so a misspelled property fails its comparison instead of
        // crashing.
        auto at = [&](const char* property) {
            return sent.value(int(clsOtherCountry::savedNames().indexOf(QString::fromLatin1(property)))).toString();
        };
        // If a property appeared twice in the lists, its marker would be replaced and the counts
        // would differ, so this guards the one-property-per-box check.
        QCOMPARE(marker.size(), boxes.size() + subBoxes.size());
        for (const auto& [box, property] : boxes + subBoxes)
            QCOMPARE(at(property), marker.value(QString::fromLatin1(property)));
        for (int i = 1; i <= 23; ++i)
            QCOMPARE(at(qPrintable(QStringLiteral("PEFindings%1").arg(i))), QStringLiteral(" F%1 ").arg(i));
        QCOMPARE(at("UpperR1"), QString("1"));
        QCOMPARE(at("LowerL8"), QString("8"));
        QCOMPARE(at("PE22"), QString("1"));
        QCOMPARE(at("PE23"), QString("0"));
        QCOMPARE(at("ColorVision1"), QString());
        QCOMPARE(at("ColorVision2"), QString("D"));
        QCOMPARE(at("XrayChest"), QString("L"));
        QCOMPARE(at("UrineNormal"), QString("0"));
        QCOMPARE(at("HIV"), QString("1"));
        QCOMPARE(at("Malaria"), QString("1"));
        QCOMPARE(at("Syphilis"), QString("0"));
        QCOMPARE(at("PsychologicalTest"), QString("E"));
        // The ID number reaches the procedure untrimmed, and the stored row holds it trimmed, so
        // the trimming happens on the database side.
        QCOMPARE(at("IDNum"), QString(" ID7 "));   // sent as typed
        QCOMPARE(f.db.scalar("SELECT IDNum FROM Bravik..tbBravikOtherCountryResult"), QString("ID7"));
    }

    // A stored result reopened from the company result search, the findings
    // dialog opened and closed, and saved: the stored row is unchanged, the
    // fields without a control included.
    void reopenAndSaveUnchanged()
    {
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "OTHE-9"));
        // Side values that differ from a new entry's presets, so a load that skipped them and
        // saved presets would change the stored side rows.
        f.db.exec("INSERT INTO Bravik..tbBravikOtherCountryExtra (IDNum, Item, Value) VALUES "
                  "('OC1', 'Audiometry1', '25 dB'), ('OC1', 'Audiometry2', '20 dB'), ('OC1', 'PowerOfSpeech', 'D'), "
                  "('OC1', 'BodyAreaRemarks', 'Old fracture, left wrist')");
        const QStringList before = storedRow(f.db, "OC1");
        const QStringList extrasBefore = extras(f.db, "OC1");
        // Whenever the findings dialog opens, Cancel is clicked at once.
        f.host.on("frmExamOtherCountry", [](QDialog* w) { click(w, "cmdCancel"); });
        frmPEOtherCountry exam;
        exam.setAdmissionNumber("OC1");
        QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) {
            QCOMPARE(child(w, "txtSname")->text(), QString("DELA CRUZ"));
            QCOMPARE(child(w, "txtPEFindings(4)")->text(), QString("CERUMEN, RIGHT EAR"));
            // The stored PE5 of "0" shows as an unticked area 5, which is box index 4.
            QVERIFY(!w->chkPE(4)->isChecked());
            QCOMPARE(w->dtExamDate->date(), QDate(2026, 3, 7));
            QCOMPARE(child(w, "txtUAudio")->text(), QString("25 dB"));
            // A stored power of speech of "D" shows as option 1; the body-area remarks show in
            // txtRemarks.
            QCOMPARE(w->optSpeech->value(), 1);
            QCOMPARE(w->txtRemarks->toPlainText(), QString("Old fracture, left wrist"));
            QCOMPARE(w->examForm()->box("txtExaminer"), QString("VILLANUEVA, RAMON SANTOS"));
            QCOMPARE(w->examForm()->box("txtDeptHead"), QString("OCAMPO, TERESITA LIM"));
            // After the refused first save, Next opens the findings dialog, which the handler
            // cancels. A dialog that was opened and cancelled is enough for the second save to go
            // through.
            click(w, "cmdSave");   // refused: the findings dialog was not opened
            click(w, "cmdNext");
            click(w, "cmdSave");
        }));
        // Exactly the refusal and then the success message, in that order.
        QCOMPARE(f.msgs.texts(), QStringList({ClientExamWindow::kRefusal, "Data successfully saved."}));
        QCOMPARE(storedRow(f.db, "OC1"), before);
        QCOMPARE(extras(f.db, "OC1"), extrasBefore);
        // Closing after the save clears the admission number and the result-entry counter, so the
        // next window opened starts from no stored key.
        QCOMPARE(exam.admissionNumber(), QString());   // cleared when it closed
        QCOMPARE(Globals::intResultEntryOpened, short(0));
    }

    // Every stored text its own value, longer than its box (vision "20/20"
    // in a box of three), and the codes varied: reopened, each box shows its
    // whole value, and a save without changes stores the row as it was.
    void everyStoredValueReopensWhole()
    {
        WindowFixture f;
        seed(f.db);
        // Starts from the full stored result, then replaces every text with a value of its own and
        // every code with values other than the presets.
        QHash<QString, QString> v = stored("OC1", "H100", "OTHE-9");
        using storedvalues::own;
        QStringList texts{"ControlNum", "Height", "Weight", "BP", "Pulse", "Respiration", "BodyBuilt",
                          "FarVisionOD2", "FarVisionOS1", "FarVisionOS2", "NearVisionOD1", "NearVisionOD2",
                          "NearVisionOS1", "NearVisionOS2", "Hearing1", "Hearing2", "ChestFindings", "ECGFindings",
                          "UnrineFindings", "CBCFindings", "BloodType", "FecalysisFindings", "HIVFindings1",
                          "HIVFindings2", "SyphilisFindings", "HepatitisFindings", "OtherExams", "Remarks",
                          "Recommendations"};
        for (int i = 1; i <= 23; ++i)
            texts << QStringLiteral("PEFindings%1").arg(i);
        texts << storedvalues::teeth();
        // storedvalues::own gives each column its own value, so a value shown or saved in the
        // wrong box would not match.
        for (const QString& name : texts)
            v[name] = own(name);
        // "20/20" is five characters in a box of three; the box must show it whole.
        v["FarVisionOD1"] = "20/20";
        // Odd areas are stored as "1" and even areas as "0": PE1 is "1" and PE2 is "0".
        for (int i = 1; i <= 23; ++i)
            v[QStringLiteral("PE%1").arg(i)] = i % 2 ? "1" : "0";
        const QStringList normals{"ChestNormal", "ECGNormal", "UrineNormal", "CBCNormal"};
        // The normals alternate from "0": Chest "0", ECG "1", Urine "0", CBC "1".
        for (int i = 0; i < normals.size(); ++i)
            v[normals[i]] = i % 2 ? "1" : "0";
        const QStringList tests{"Fecalysis", "HIV", "Syphilis", "Hepatitis", "Malaria"};
        // The tests alternate from "1": Fecalysis "1", HIV "0", Syphilis "1", Hepatitis "0",
        // Malaria "1".
        for (int i = 0; i < tests.size(); ++i)
            v[tests[i]] = i % 2 ? "0" : "1";
        // Colour vision, X-ray and psychological codes that all differ from a new entry's presets.
        v["ColorVision1"] = "";
        v["ColorVision2"] = "D";
        v["XrayChest"] = "L";
        v["PsychologicalTest"] = "E";
        store(f.db, v);
        const QStringList before = storedRow(f.db, "OC1");
        f.host.on("frmExamOtherCountry", [](QDialog* w) { click(w, "cmdOK"); });
        frmPEOtherCountry exam;
        exam.setAdmissionNumber("OC1");
        QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) {
            QCOMPARE(child(w, "txtUFarOD")->text(), QString("20/20"));
            QCOMPARE(child(w, "txtBP")->text(), own("BP"));
            // The cursor sits at the start of a long value, so its beginning shows rather than its
            // end.
            QCOMPARE(child(w, "txtBP")->cursorPosition(), 0);
            QCOMPARE(child(w, "txtUpperR1")->text(), own("UpperR1"));
            QCOMPARE(w->examForm()->box("txtBloodType"), own("BloodType"));
            click(w, "cmdNext");
            click(w, "cmdSave");
        }));
        QCOMPARE(f.msgs.texts(), QStringList{"Data successfully saved."});
        // The whole row is unchanged after the save, including the fields that have no control.
        QCOMPARE(storedRow(f.db, "OC1"), before);
    }

    // A column the server's view does not give ends the load with the
    // failure: taken as empty, a save would wipe the stored value.
    void missingColumnOpensNothing_data()
    {
        QTest::addColumn<QString>("column");
        // A column the window itself keeps.
        QTest::newRow("a stored value") << "Employer";
        // A display name the view gives besides the stored columns.
        QTest::newRow("a doctor's name") << "DeptHeadName";
    }
    void missingColumnOpensNothing()
    {
        QFETCH(QString, column);
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "OTHE-9"));
        const QStringList before = storedRow(f.db, "OC1");
        // Wraps the view procedure: the kept procedure runs first, and the named column is then
        // removed from its first result set.
        StandIn view("Bravik..spBrv_ViewResult", [column](ProcedureFn original) -> ProcedureFn {
            return [original, column](Connection& conn, const QVariantList& args) {
                ProcResult r = original(conn, args);
                // The kept procedure must return at least one set, since first() is taken without
                // a check.
                const Recordset& rs = r.sets.first();
                // Dropping a name the set lacks gives -1, and the set is rebuilt unchanged.
                const int drop = int(rs.columns().indexOf(column));
                QStringList columns = rs.columns();
                QList<QVariantList> rows = rs.rows();
                if (drop >= 0) {
                    columns.removeAt(drop);
                    // The same position is removed from every row, so the rows stay aligned with
                    // the shortened column list.
                    for (QVariantList& row : rows)
                        row.removeAt(drop);
                }
                // The reshaped set takes the place of the first set; any further sets are returned
                // as they were.
                r.sets[0] = Recordset(columns, rows);
                return r;
            };
        });
        frmPEOtherCountry exam;
        exam.setAdmissionNumber("OC1");
        // run returns false when the window never shows, here because the load stops on the
        // missing column.
        QVERIFY(!f.run<frmPEOtherCountry>(&exam, [](frmPEOtherCountry*) {}));
        QCOMPARE(f.msgs.texts(), QStringList{"ERROR : The stored row has no column " + column + "."});
        // Nothing was saved: the stored row is as before the load.
        QCOMPARE(storedRow(f.db, "OC1"), before);
    }

    // A hospital server without the procedures that keep audiometry, power
    // of speech and the body-area remarks: the window says so once, as it
    // opens, naming what it cannot keep; it disables those boxes and saves
    // the rest as the result's own save does. With them nothing changes.
    void serverWithoutSideProcedures_data()
    {
        QTest::addColumn<QStringList>("lacking");
        // An empty key means a new entry written as the request search writes it; OC1 is the
        // stored result.
        QTest::addColumn<QString>("key");   // empty: a new entry from the request search
        QTest::addColumn<QString>("told");
        const QString save = "Bravik..spBrv_SaveOtherCountryExtra";
        const QString view = "Bravik..spBrv_ViewOtherCountryExtra";
        // The notice names both procedures when both are missing, and only the missing one
        // otherwise.
        const QString both = "The database server has no procedures Bravik..spBrv_SaveOtherCountryExtra and "
                             "Bravik..spBrv_ViewOtherCountryExtra, so the audiometry, power of speech and body-area "
                             "remarks of this examination cannot be kept there. Their boxes are disabled; the rest "
                             "of the examination is saved as usual.";
        QTest::newRow("neither, new entry") << QStringList{save, view} << "" << both;
        QTest::newRow("neither, stored result") << QStringList{save, view} << "OC1" << both;
        QTest::newRow("no save procedure") << QStringList{save} << ""
                                           << "The database server has no procedure "
                                              "Bravik..spBrv_SaveOtherCountryExtra, so the audiometry, power of "
                                              "speech and body-area remarks of this examination cannot be kept "
                                              "there. Their boxes are disabled; the rest of the examination is "
                                              "saved as usual.";
        QTest::newRow("no view procedure") << QStringList{view} << "OC1"
                                           << "The database server has no procedure "
                                              "Bravik..spBrv_ViewOtherCountryExtra, so the audiometry, power of "
                                              "speech and body-area remarks of this examination cannot be kept "
                                              "there. Their boxes are disabled; the rest of the examination is "
                                              "saved as usual.";
        // With both procedures present, no notice is expected at all.
        QTest::newRow("both there, new entry") << QStringList{} << "" << "";
        QTest::newRow("both there, stored result") << QStringList{} << "OC1" << "";
    }
    void serverWithoutSideProcedures()
    {
        QFETCH(QStringList, lacking);
        QFETCH(QString, key);
        QFETCH(QString, told);
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "OTHE-9"));
        // One stored side value. It must come back only when the side procedures exist, and must
        // never be touched when they are missing.
        f.db.exec("INSERT INTO Bravik..tbBravikOtherCountryExtra (IDNum, Item, Value) VALUES ('OC1', 'Audiometry1', '25 dB')");
        FaultyConnection& server = f.faults();
        // Each listed procedure is made absent from the server for this test.
        for (const QString& procedure : lacking)
            server.lackObject(procedure);
        const bool kept = lacking.isEmpty();
        // The notice is expected once as the window opens, before any save.
        const QStringList opening = kept ? QStringList() : QStringList{told};
        f.host.on("frmExamOtherCountry", [](QDialog* w) { click(w, "cmdOK"); });
        frmPEOtherCountry exam;
        // A new entry uses ID300, so its stored row is told apart from the stored OC1.
        const QString id = key.isEmpty() ? QStringLiteral("ID300") : key;
        if (key.isEmpty())
            writeRequest(exam, id);
        else
            exam.setAdmissionNumber(key);
        QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) {
            // At this point only the opening notice has been shown, with the Information icon.
            QCOMPARE(f.msgs.texts(), opening);
            if (!kept)
                QCOMPARE(f.msgs.last().icon, MsgIcon::Information);
            // The audiometry boxes, both power-of-speech options and the body-area remarks box
            // (txtPEFindings(23)) are enabled exactly when the side values can be kept.
            for (const char* box : {"txtUAudio", "txtCAudio", "optSpeech(0)", "optSpeech(1)", "txtPEFindings(23)"})
                QVERIFY2(w->findChild<QWidget*>(box)->isEnabled() == kept, box);
            // The stored audiometry shows only on a stored result when the view procedure exists.
            QCOMPARE(child(w, "txtUAudio")->text(), kept && !key.isEmpty() ? QString("25 dB") : QString());
            // The weight is changed and must be saved whether or not the side values can be kept.
            type(w, "txtWt", "71");
            click(w, "cmdNext");
            click(w, "cmdSave");
        }));
        QCOMPARE(f.msgs.texts(), opening + QStringList{"Data successfully saved."});
        QCOMPARE(storedValue(f.db, id, "Weight"), QString("71"));
        QCOMPARE(storedValue(f.db, id, "HospNum"), QString("H100"));
        // On a stored result, a column the window does not change keeps its stored value.
        if (!key.isEmpty())
            QCOMPARE(storedValue(f.db, id, "Employer"), QString("AL-FAJR CONTRACTING"));
        // The side save procedure is called once when it exists and never otherwise.
        QCOMPARE(server.callsOf("Bravik..spBrv_SaveOtherCountryExtra").size(), kept ? 1 : 0);
        // On a stored result the first side value stays "25 dB": it is saved back when the
        // procedures exist and left untouched when they are missing. A new entry gets side rows
        // only when they can be kept.
        if (!key.isEmpty())
            QCOMPARE(extras(f.db, id).value(0), QString("Audiometry1=25 dB"));
        else
            QCOMPARE(extras(f.db, id).isEmpty(), !kept);
    }

    // How each stored code shows and what a save of it stores again.
    void codesRoundTrip_data()
    {
        // Each row sets one column of a stored result to a value, then loads and saves it, and
        // names what the column then holds.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("saved");
        const QVariant null;
        // Only an exact "P" keeps PA; "L", blank, lower case and Null all come back as "L".
        QTest::newRow("X-ray lordotic") << "XrayChest" << QVariant("L") << "L";
        QTest::newRow("X-ray PA") << "XrayChest" << QVariant("P") << "P";
        QTest::newRow("X-ray blank") << "XrayChest" << QVariant("") << "L";
        QTest::newRow("X-ray lower case") << "XrayChest" << QVariant("p") << "L";
        QTest::newRow("X-ray Null") << "XrayChest" << null << "L";
        // Only "0" unticks an area; blank, Null and unknown codes stay ticked and are stored as
        // "1".
        QTest::newRow("area not normal") << "PE23" << QVariant("0") << "0";
        QTest::newRow("area blank stays ticked") << "PE23" << QVariant("") << "1";
        QTest::newRow("area Null stays ticked") << "PE1" << null << "1";
        QTest::newRow("area unknown code") << "PE2" << QVariant("N") << "1";
        QTest::newRow("chest not normal") << "ChestNormal" << QVariant("0") << "0";
        QTest::newRow("blood count blank") << "CBCNormal" << QVariant("") << "1";
        // Only "1" is positive; blank, Null and letters are saved as "0".
        QTest::newRow("test positive") << "HIV" << QVariant("1") << "1";
        QTest::newRow("test blank") << "Malaria" << QVariant("") << "0";
        QTest::newRow("test Null") << "Fecalysis" << null << "0";
        QTest::newRow("test letter") << "Syphilis" << QVariant("P") << "0";
        // "E" and "N" are kept as stored; blank, lower case and Null come back as "".
        QTest::newRow("psychological E") << "PsychologicalTest" << QVariant("E") << "E";
        QTest::newRow("psychological N") << "PsychologicalTest" << QVariant("N") << "N";
        QTest::newRow("psychological blank") << "PsychologicalTest" << QVariant("") << "";
        QTest::newRow("psychological lower case") << "PsychologicalTest" << QVariant("a") << "";
        QTest::newRow("psychological Null") << "PsychologicalTest" << null << "";
        QTest::newRow("remark with blanks and quotes") << "Remarks" << QVariant("  O'NEIL, \"A\"  ") << "  O'NEIL, \"A\"  ";
        QTest::newRow("finding Null") << "PEFindings3" << null << "";
        QTest::newRow("tooth") << "UpperL8" << QVariant("c") << "c";
        // A valid month/day/year date is kept; a blank or day-first date is saved as today.
        QTest::newRow("date") << "ResultDate" << QVariant("12/31/2025") << "12/31/2025";
        QTest::newRow("date blank") << "ResultDate" << QVariant("") << kToday;
        QTest::newRow("date not a date") << "ResultDate" << QVariant("31/12/2025") << kToday;
        // Columns without a control are saved back as stored, with Null becoming "".
        QTest::newRow("no control: kept") << "PassportNum" << QVariant("P0001") << "P0001";
        QTest::newRow("no control: Null") << "VisualAcuity" << null << "";
    }
    void codesRoundTrip()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QString, saved);
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "OTHE"));
        // The update has no WHERE because only one row is stored. The value is bound as a
        // parameter, so the Null rows store a real Null.
        f.db.exec(QStringLiteral("UPDATE Bravik..tbBravikOtherCountryResult SET %1 = ?").arg(column), {value});
        frmPEOtherCountry exam;
        exam.setAdmissionNumber("OC1");
        // The window is loaded without being shown, and then saved directly, so the
        // findings-dialog rule does not refuse the save.
        exam.ensureLoaded();
        QVERIFY(exam.SaveOtherCountryResult());
        QCOMPARE(storedValue(f.db, "OC1", column), saved);
    }

    // Colour vision: "A" chooses Adequate, then "D" Defective; neither code
    // chooses neither, both choose Defective.
    void colourVision_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("saved");
        // Shown -1 means neither option is chosen; "saved" is ColorVision1 and ColorVision2 joined
        // by "|".
        QTest::newRow("adequate") << "A" << "" << 0 << "A|";
        QTest::newRow("defective") << "" << "D" << 1 << "|D";
        QTest::newRow("neither") << "" << "" << -1 << "|";
        // With both codes stored, Defective wins; lower-case codes choose neither and save both as
        // "".
        QTest::newRow("both") << "A" << "D" << 1 << "|D";
        QTest::newRow("lower case") << "a" << "d" << -1 << "|";
    }
    void colourVision()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, shown);
        QFETCH(QString, saved);
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "OTHE"));
        f.db.exec("UPDATE Bravik..tbBravikOtherCountryResult SET ColorVision1 = ?, ColorVision2 = ?", {first, second});
        frmPEOtherCountry exam;
        exam.setAdmissionNumber("OC1");
        exam.ensureLoaded();
        QCOMPARE(exam.optColor->value(), shown);
        QVERIFY(exam.SaveOtherCountryResult());
        // Both columns are read in one text, so the pair is checked together.
        QCOMPARE(f.db.scalar("SELECT ColorVision1 || '|' || ColorVision2 FROM Bravik..tbBravikOtherCountryResult"), saved);
    }

    // A read that fails leaves the shared record as it was (or, when only
    // the side values fail, holds the one examinee whole), tells the person,
    // and the window does not open: nothing can be saved over the result.
    void failedLoadOpensNothing_data()
    {
        QTest::addColumn<QString>("failing");
        // The id the shared record should hold after the failure. A failed result or names read
        // leaves OC1 from the earlier load; a failed side-value read follows a successful result
        // read, so the record holds OC2 whole.
        QTest::addColumn<QString>("recordId");
        QTest::newRow("result") << "spBrv_ViewResult" << "OC1";
        QTest::newRow("names") << "spBrv_SearchPatientsInfo" << "OC1";
        QTest::newRow("side values") << "spBrv_ViewOtherCountryExtra" << "OC2";
    }
    void failedLoadOpensNothing()
    {
        QFETCH(QString, failing);
        QFETCH(QString, recordId);
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "ACCT-A"));
        QHash<QString, QString> b = stored("OC2", "H200", "ACCT-B");
        b["Employer"] = "EMPLOYER B";
        store(f.db, b);
        {
            frmPEOtherCountry first;
            first.setAdmissionNumber("OC1");
            first.ensureLoaded();
        }
        const QStringList rowB = storedRow(f.db, "OC2");
        // Every statement or call naming the given procedure fails from here on with this message.
        f.faults().failWhere(failing, "connection lost");
        frmPEOtherCountry exam;
        exam.setAdmissionNumber("OC2");
        QVERIFY(!f.run<frmPEOtherCountry>(&exam, [](frmPEOtherCountry*) {}));
        // Only the failure message is shown, with the "ERROR : " prefix and the title "Message".
        QCOMPARE(f.msgs.texts(), QStringList{"ERROR : connection lost"});
        QCOMPARE(f.msgs.last().title, QString("Message"));
        const clsOtherCountry& record = Globals::objOtherCountry();
        // The account and employer checks make sure the record holds one examinee whole, not OC2's
        // key with OC1's values.
        QCOMPARE(record.value("IDNum"), recordId);
        QCOMPARE(record.value("AccountNum"), recordId == "OC1" ? QString("ACCT-A") : QString("ACCT-B"));
        QCOMPARE(record.value("Employer"), recordId == "OC1" ? QString("AL-FAJR CONTRACTING") : QString("EMPLOYER B"));
        QCOMPARE(storedRow(f.db, "OC2"), rowB);
    }

    // A result that never stored a power of speech (kept before the side
    // values were, or stored with neither chosen) opens with neither option
    // chosen, not the new entry's "Adequate", and a save keeps it so.
    void speechNeverStoredStaysUnchosen_data()
    {
        QTest::addColumn<QString>("sideRows");
        QTest::newRow("no side values") << "";
        // Side rows that lack a power of speech, and side rows that store it as "".
        QTest::newRow("side values without it") << "('OC1', 'Audiometry1', '25 dB')";
        QTest::newRow("stored as neither") << "('OC1', 'Audiometry1', '25 dB'), ('OC1', 'PowerOfSpeech', '')";
    }
    void speechNeverStoredStaysUnchosen()
    {
        QFETCH(QString, sideRows);
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "OTHE-9"));
        if (!sideRows.isEmpty())
            f.db.exec("INSERT INTO Bravik..tbBravikOtherCountryExtra (IDNum, Item, Value) VALUES " + sideRows);
        const QStringList before = storedRow(f.db, "OC1");
        // Whenever the findings dialog opens, Cancel is clicked; saving is still allowed after it
        // was opened.
        f.host.on("frmExamOtherCountry", [](QDialog* w) { click(w, "cmdCancel"); });
        // Round one checks that an unstored value is not saved as "A". Round two checks that the
        // "" it stored reopens unchosen as well.
        for (int round = 0; round < 2; ++round) {
            frmPEOtherCountry exam;
            exam.setAdmissionNumber("OC1");
            QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) {
                QCOMPARE(w->optSpeech->value(), -1);
                QVERIFY(!child<QAbstractButton>(w, "optSpeech(0)")->isChecked());
                click(w, "cmdNext");
                click(w, "cmdSave");
            }));
            QCOMPARE(storedRow(f.db, "OC1"), before);
            // After each save, power of speech is stored as an empty item.
            QVERIFY2(extras(f.db, "OC1").contains("PowerOfSpeech="), qPrintable(extras(f.db, "OC1").join(' ')));
        }
        QCOMPARE(f.msgs.texts(), QStringList({"Data successfully saved.", "Data successfully saved."}));
    }

    // A new entry after a reopened result reads nothing and starts from a
    // clear record: none of the earlier examinee's values is saved with it.
    void newEntryAfterStoredResult()
    {
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "ACCT-A"));
        f.db.exec("INSERT INTO Bravik..tbBravikOtherCountryExtra (IDNum, Item, Value) VALUES ('OC1', 'Audiometry1', '25 dB')");
        {
            // OC1 is loaded into the shared record, and its employer is checked to prove the load
            // took place.
            frmPEOtherCountry first;
            first.setAdmissionNumber("OC1");
            first.ensureLoaded();
            QCOMPARE(Globals::objOtherCountry().value("Employer"), QString("AL-FAJR CONTRACTING"));
        }
        // reset drops the recorded calls, so only the new entry's load is checked for reads.
        f.faults().reset();
        frmPEOtherCountry exam;
        writeRequest(exam, "ID200");
        for (const auto& call : f.faults().calls)
            QVERIFY2(call.first != QLatin1String("Bravik..spBrv_ViewResult"), "an empty key reads nothing");
        // Every property of the shared record is empty after a new entry's load, not only the
        // saved ones.
        for (const QString& n : clsOtherCountry::propertyNames())
            QCOMPARE(Globals::objOtherCountry().value(n), QString());
        QCOMPARE(child(&exam, "txtUAudio")->text(), QString());
        QCOMPARE(exam.examForm()->box("txtRemarks"), QString());
        // Saved without an exam date being set, so the result date is expected to be today.
        QVERIFY(exam.SaveOtherCountryResult());
        // Columns without a control must not carry the earlier examinee's values into the new row.
        for (const char* n : {"AccountNum", "Employer", "Telephone", "CivilStatus", "Age", "PassportNum", "VisualAcuity"})
            QCOMPARE(storedValue(f.db, "ID200", n), QString());
        QCOMPARE(storedValue(f.db, "ID200", "ResultDate"), kToday);
    }

    // The saves the window refuses: before the findings dialog was opened,
    // and when the database refuses the result (no ID number) or the values
    // kept beside it; the window stays open with every entry and nothing of
    // the save stays.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("message");
        // An empty ID number, and one of blanks only, are both refused by the database with the
        // same message.
        QTest::newRow("save, no ID number") << "cmdSave" << "" << ""
                                            << "ERROR : The examination has no ID number; nothing was saved.";
        QTest::newRow("print, no ID number") << "cmdPrint" << "  " << ""
                                             << "ERROR : The examination has no ID number; nothing was saved.";
        // The side-value save fails; the result's own row must not stay behind either.
        QTest::newRow("side values refused") << "cmdSave" << "ID100" << "spBrv_SaveOtherCountryExtra"
                                             << "ERROR : disk full";
    }
    void refusedSaves()
    {
        QFETCH(QString, button);
        QFETCH(QString, id);
        QFETCH(QString, failing);
        QFETCH(QString, message);
        WindowFixture f;
        seed(f.db);
        // The failure is planted before the window opens, so it hits the first save that gets past
        // the refusal.
        if (!failing.isEmpty())
            f.faults().failWhere(failing, "disk full");
        f.host.on("frmExamOtherCountry", [](QDialog* w) { click(w, "cmdOK"); });
        frmPEOtherCountry exam;
        writeRequest(exam, id);
        QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) {
            type(w, "txtHt", "165");
            // The first click comes before the findings dialog was opened, so it only shows the
            // refusal.
            click(w, button);
            QCOMPARE(f.msgs.texts(), QStringList{ClientExamWindow::kRefusal});
            click(w, "cmdNext");
            // After Next opened the findings dialog, the same button reaches the database and is
            // refused there.
            click(w, button);
            // The window stays open and the typed height is still in its box.
            QVERIFY(w->isVisible());
            QCOMPARE(child(w, "txtHt")->text(), QString("165"));
        }));
        QCOMPARE(f.msgs.texts(), QStringList({ClientExamWindow::kRefusal, message}));
        QCOMPARE(f.msgs.last().title, QString("Message"));
        QCOMPARE(f.msgs.last().icon, MsgIcon::None);
        // Both tables are empty: when the side save fails, the result row written before it does
        // not stay either.
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikOtherCountryResult"), QString("0"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikOtherCountryExtra"), QString("0"));
        // A refused Save and Print never opens the report viewer.
        QVERIFY(!f.host.opened().contains("frmReportView"));
    }

    // Audiometry, power of speech and the body-area remarks are kept beside
    // the result under its ID number and come back with it.
    void sideValues()
    {
        WindowFixture f;
        seed(f.db);
        f.host.on("frmExamOtherCountry", [](QDialog* w) { click(w, "cmdOK"); });
        frmPEOtherCountry exam;
        // The trailing blank is trimmed, so the side values are stored and read back under
        // "ID100".
        writeRequest(exam, "ID100 ");
        QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) {
            type(w, "txtUAudio", "25 dB");
            type(w, "txtCAudio", "20 dB");
            click(w, "optSpeech(1)");
            // Sixty characters are typed into the body-area remarks box, and fifty are stored and
            // shown again.
            type(w, "txtPEFindings(23)", QString(60, QLatin1Char('r')));
            click(w, "cmdNext");
            click(w, "cmdSave");
        }));
        QCOMPARE(extras(f.db, "ID100"),
                 QStringList({"Audiometry1=25 dB", "Audiometry2=20 dB", "BodyAreaRemarks=" + QString(50, QLatin1Char('r')),
                              "PowerOfSpeech=D"}));
        // A second window reopens the saved entry by its trimmed key and must show every side
        // value.
        frmPEOtherCountry again;
        again.setAdmissionNumber("ID100");
        again.ensureLoaded();
        QCOMPARE(child(&again, "txtUAudio")->text(), QString("25 dB"));
        QCOMPARE(child(&again, "txtCAudio")->text(), QString("20 dB"));
        QCOMPARE(again.optSpeech->value(), 1);
        QCOMPARE(again.txtRemarks->toPlainText(), QString(50, QLatin1Char('r')));
    }

    // Save and Print stores the row and prints it under the same key: an ID
    // number typed with blanks is stored and printed trimmed. On a server
    // without the side procedures and their table the form prints without
    // the side values.
    void printUsesTheStoredKey_data()
    {
        QTest::addColumn<bool>("sideKept");
        QTest::newRow("side values kept") << true;
        QTest::newRow("server without the side values") << false;
    }
    void printUsesTheStoredKey()
    {
        QFETCH(bool, sideKept);
        WindowFixture f;
        seed(f.db);
        QStringList told;
        if (!sideKept) {
            // The side table is also absent here, so the report must print without it.
            for (const char* name : {"Bravik..spBrv_SaveOtherCountryExtra", "Bravik..spBrv_ViewOtherCountryExtra",
                                     "Bravik.dbo.tbBravikOtherCountryExtra"})
                f.faults().lackObject(QString::fromLatin1(name));
            told << "The database server has no procedures Bravik..spBrv_SaveOtherCountryExtra and "
                    "Bravik..spBrv_ViewOtherCountryExtra, so the audiometry, power of speech and body-area "
                    "remarks of this examination cannot be kept there. Their boxes are disabled; the rest "
                    "of the examination is saved as usual.";
        }
        // Set before the report is built; the checks below do not look for it.
        Globals::strHospitalName = "VELMORA GENERAL HOSPITAL";
        // The findings dialog types the recommendations before OK, so they must appear in the
        // printed form.
        f.host.on("frmExamOtherCountry", [](QDialog* w) {
            type(w, "txtRecommendations", "FIT TO WORK ABROAD");
            click(w, "cmdOK");
        });
        QString printed;
        QString caption;
        // When the report viewer opens, its title and the report's plain text are taken. With no
        // report object the text stays empty and the checks below fail.
        f.host.on("frmReportView", [&](QDialog* w) {
            caption = w->windowTitle();
            printed = Globals::objReport ? Globals::objReport->document()->toPlainText() : QString();
        });
        frmPEOtherCountry exam;
        // The ID number is typed with blanks on both sides; the stored row and the printed form
        // both hold it trimmed.
        writeRequest(exam, " OC7 ");
        QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) {
            if (sideKept)
                type(w, "txtUAudio", "25 dB");
            click(w, "cmdNext");
            click(w, "cmdPrint");
        }));
        // Save and Print shows no success message; only the missing-procedure notice appears when
        // the side values cannot be kept.
        QCOMPARE(f.msgs.texts(), told);   // no success message
        QCOMPARE(caption, QString("Report Generation"));
        QCOMPARE(f.db.scalar("SELECT IDNum FROM Bravik..tbBravikOtherCountryResult"), QString("OC7"));
        // The printed form shows the key, the examinee as "last, first middle", the
        // recommendations and the examiner's display name.
        for (const char* text : {"OC7", "DELA CRUZ, MARIA LOPEZ", "FIT TO WORK ABROAD", "VILLANUEVA, RAMON SANTOS"})
            QVERIFY2(printed.contains(QLatin1String(text)), qPrintable(QStringLiteral("%1 missing from:\n%2").arg(text, printed)));
        // The audiometry typed before printing appears only when the side values could be stored.
        QCOMPARE(printed.contains(QLatin1String("25 dB")), sideKept);
        QVERIFY(!printed.contains(QLatin1String("No stored result")));
    }

    // "&View Medical History" hands the hospital number and names over
    // untrimmed, also before "&Result Entry".
    void historyOpenedWithTheExaminee()
    {
        WindowFixture f;
        seed(f.db);
        QStringList handed;
        // The history window's boxes are read as it opens, which shows what the examination window
        // handed over.
        f.host.on("frmMedHistOtherCountry", [&](QDialog* w) {
            for (const char* n : {"txtHospNum", "txtSname", "txtFname", "txtMname"})
                handed << child(w, n)->text();
        });
        frmPEOtherCountry exam;
        writeRequest(exam);
        // The last name is rewritten with blanks on both sides to show that it is handed over
        // untrimmed.
        exam.setBox("txtSname", " DELA CRUZ ");
        // View is clicked before Result Entry was ever used.
        QVERIFY(f.run<frmPEOtherCountry>(&exam, [&](frmPEOtherCountry* w) { click(w, "cmdView"); }));
        QCOMPARE(handed, QStringList({"H100", " DELA CRUZ ", "MARIA", "LOPEZ"}));
    }

    // The history: stored answers show once per opening (a second activation
    // keeps what was typed), only "Y" shows "Yes", and a save stores the
    // answers, the type codes and the names as handed over.
    void historyLoadOnceAndSave()
    {
        WindowFixture f;
        seed(f.db);
        // The 40 values the history save procedure takes: four identity values, then 36 answers.
        QVariantList h{"H100", "DELA CRUZ", "MARIA", "LOPEZ"};
        for (int i = 4; i < 40; ++i)
            h << "N";
        // Index 4 is the first answer. Index 5 is stored as lower-case "y", and must show No
        // because only "Y" shows Yes.
        h[4] = "Y";    // Nose
        h[5] = "y";    // Ear: not "Y"
        h[6] = "";     // Asthma
        h[33] = "Y";   // Malaria
        // Indexes 33 to 38: malaria, its type code, an unset position, the virus name with blanks,
        // the dengue type code and pregnant.
        h[34] = "3";   // vivax
        h[36] = " DEN-2 ";
        h[37] = "2";   // type "1"
        h[38] = "Y";   // Pregnant
        // The history is stored through its save procedure on the raw connection, outside the
        // recorded calls.
        f.db.conn().call("Bravik..spBrv_SaveMedHistOtherCountry", h);
        // The fault layer is reached before the window loads, so its read statements are recorded.
        f.faults();
        frmMedHistOtherCountry hist;
        hist.ensureLoaded();
        for (const auto& [box, text] : QList<QPair<const char*, const char*>>{
                 {"txtHospNum", "H100"}, {"txtSname", "DELA CRUZ"}, {"txtFname", "MARIA"}, {"txtMname", "LOPEZ"}})
            child(&hist, box)->setText(text);
        QVERIFY(f.run<frmMedHistOtherCountry>(&hist, [&](frmMedHistOtherCountry* w) {
            // Option value 0 is Yes and 1 is No; blank and lower-case answers both show No.
            QCOMPARE(w->option("optNose")->value(), 0);
            QCOMPARE(w->option("optEar")->value(), 1);
            QCOMPARE(w->option("optAsthma")->value(), 1);
            QCOMPARE(w->option("optMalaria")->value(), 0);
            QCOMPARE(w->option("optMalType")->value(), 3);
            QCOMPARE(w->option("optDengueType")->value(), 2);
            // Dengue type code 2 chooses the button whose label is "1".
            QCOMPARE(child<QRadioButton>(w, "optDengueType(2)")->text(), QString("1"));
            QCOMPARE(child(w, "txtVirusType")->text(), QString(" DEN-2 "));
            QCOMPARE(w->option("optPregnant")->value(), 0);
            click(w, "optNose(1)");
            click(w, "optHeart(0)");
            click(w, "optDengueType(5)");
            // A second activation must not read the history again and undo the clicks above.
            w->activate();   // back from another window: what was typed stays
            QCOMPARE(w->option("optNose")->value(), 1);
            QCOMPARE(w->option("optDengueType")->value(), 5);
            click(w, "cmdSave");
            QVERIFY(!w->isVisible());
        }));
        int reads = 0;
        // Counts the statements that name the history table: exactly one read for the whole
        // opening.
        for (const QString& s : f.faults().statements)
            reads += s.contains(QLatin1String("tbBravikOtherMedHistory")) ? 1 : 0;
        QCOMPARE(reads, 1);
        const QVariantList sent = f.faults().lastCall("Bravik..spBrv_SaveMedHistOtherCountry");
        // The save sends all 40 values.
        QCOMPARE(sent.size(), 40);
        QStringList expected{"H100", "DELA CRUZ", "MARIA", "LOPEZ"};
        for (int i = 4; i < 40; ++i)
            expected << "N";
        // Heart is the seventh answer in the other-country list, zero-based index 6, so it lands
        // at 6 + 4 = 10. Nose is saved as "N" after its No click, and the "y" and "" answers are
        // saved as "N".
        expected[6 + 4] = "Y";   // Heart
        expected[33] = "Y";
        expected[34] = "3";
        expected[36] = " DEN-2 ";
        // The dengue type clicked as option 5 is saved as "5"; the virus name keeps its blanks.
        expected[37] = "5";
        expected[38] = "Y";
        QStringList got;
        for (const QVariant& v : sent)
            got << v.toString();
        QCOMPARE(got, expected);
        // A successful history save shows no message.
        QCOMPARE(f.msgs.texts(), QStringList());
    }

    // A stored type code outside "0" to "5" shows "none" and never fails;
    // saved again it is stored as "0".
    void historyTypeCodes_data()
    {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("saved");
        // Only an exact "0" to "5" is taken as a type; " 3" with a blank, "9", "x", blank and Null
        // all show as none.
        QTest::newRow("none") << QVariant("0") << 0 << "0";
        QTest::newRow("plasmodium / type 4") << QVariant("5") << 5 << "5";
        QTest::newRow("blank") << QVariant("") << 0 << "0";
        QTest::newRow("Null") << QVariant() << 0 << "0";
        QTest::newRow("out of range") << QVariant("9") << 0 << "0";
        QTest::newRow("with a blank") << QVariant(" 3") << 0 << "0";
        QTest::newRow("not a number") << QVariant("x") << 0 << "0";
    }
    void historyTypeCodes()
    {
        QFETCH(QVariant, code);
        QFETCH(int, shown);
        QFETCH(QString, saved);
        WindowFixture f;
        seed(f.db);
        // Only the hospital number and the two type codes are stored; every other answer column is
        // Null.
        f.db.exec("INSERT INTO Bravik..tbBravikOtherMedHistory (HospNum, MalariaType, VirusType) VALUES ('H100', ?, ?)",
                  {code, code});
        frmMedHistOtherCountry hist;
        hist.ensureLoaded();
        child(&hist, "txtHospNum")->setText("H100");
        QVERIFY(f.run<frmMedHistOtherCountry>(&hist, [&](frmMedHistOtherCountry* w) {
            QCOMPARE(w->option("optMalType")->value(), shown);
            QCOMPARE(w->option("optDengueType")->value(), shown);
            click(w, "cmdSave");
        }));
        QCOMPARE(f.msgs.texts(), QStringList());
        // Both codes are saved back as the shown option.
        QCOMPARE(f.db.scalar("SELECT MalariaType || '|' || VirusType FROM Bravik..tbBravikOtherMedHistory"),
                 saved + "|" + saved);
    }

    // A history save that fails keeps the window open with the answers; a
    // second Save then stores them.
    void historyFailedSaveKeepsAnswers()
    {
        WindowFixture f;
        seed(f.db);
        frmMedHistOtherCountry hist;
        hist.ensureLoaded();
        child(&hist, "txtHospNum")->setText("H100");
        QVERIFY(f.run<frmMedHistOtherCountry>(&hist, [&](frmMedHistOtherCountry* w) {
            click(w, "optAsthma(0)");
            type(w, "txtVirusType", "DEN-3");
            // The failure is planted after the answers were entered, so it hits only the first
            // Save.
            f.faults().failWhere("spBrv_SaveMedHistOtherCountry", "deadlock");
            click(w, "cmdSave");
            QVERIFY(w->isVisible());
            QCOMPARE(w->option("optAsthma")->value(), 0);
            QCOMPARE(child(w, "txtVirusType")->text(), QString("DEN-3"));
            // reset removes the planted failure, so the second Save reaches the database.
            f.faults().reset();
            click(w, "cmdSave");
            QVERIFY(!w->isVisible());
        }));
        // Only the failure was reported, without an icon; the successful save adds no message.
        QCOMPARE(f.msgs.texts(), QStringList{"ERROR : deadlock"});
        QCOMPARE(f.msgs.last().icon, MsgIcon::None);
        // The row holds Asthma "Y" followed by the virus name "DEN-3".
        QCOMPARE(f.db.scalar("SELECT Asthma || VirusName FROM Bravik..tbBravikOtherMedHistory WHERE HospNum = 'H100'"),
                 QString("YDEN-3"));
    }

    // A history without a hospital number is refused by the database; the
    // window stays open.
    void historyWithoutHospitalNumber()
    {
        WindowFixture f;
        // No seed and no load: the hospital number box is empty when Save is clicked.
        frmMedHistOtherCountry hist;
        QVERIFY(f.run<frmMedHistOtherCountry>(&hist, [&](frmMedHistOtherCountry* w) {
            click(w, "cmdSave");
            QVERIFY(w->isVisible());
        }));
        QCOMPARE(f.msgs.count(), 1);
        // The database's refusal is shown with the "ERROR : " prefix, and no row is stored.
        QVERIFY(f.msgs.lastText().startsWith("ERROR : "));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikOtherMedHistory"), QString("0"));
    }

    // Cancel, or the close box, stores nothing; the next opening shows the
    // stored history unchanged.
    void historyCancelStoresNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        // Both ways of leaving are checked: Cancel and the window's close box.
        QTest::newRow("cancel") << false;
        QTest::newRow("close box") << true;
    }
    void historyCancelStoresNothing()
    {
        QFETCH(bool, closeBox);
        WindowFixture f;
        seed(f.db);
        // A stored history in which the types at index 34 and 37 are "0", the virus name at index
        // 36 is "", and every other answer is "N".
        QVariantList h{"H100", "DELA CRUZ", "MARIA", "LOPEZ"};
        for (int i = 4; i < 40; ++i)
            h << (i == 34 || i == 37 ? "0" : i == 36 ? "" : "N");
        f.db.conn().call("Bravik..spBrv_SaveMedHistOtherCountry", h);
        // The second opening must show the stored answers again, not the Yes and type 4 chosen and
        // discarded in the first.
        for (int opening = 0; opening < 2; ++opening) {
            frmMedHistOtherCountry hist;
            hist.ensureLoaded();
            child(&hist, "txtHospNum")->setText("H100");
            QVERIFY(f.run<frmMedHistOtherCountry>(&hist, [&](frmMedHistOtherCountry* w) {
                QCOMPARE(w->option("optLiver")->value(), 1);
                QCOMPARE(w->option("optMalType")->value(), 0);
                click(w, "optLiver(0)");
                click(w, "optMalType(4)");
                if (closeBox)
                    w->close();
                else
                    click(w, "cmdCancel");
                QVERIFY(!w->isVisible());
            }));
        }
        // Liver is still "N" and the malaria type still "0".
        QCOMPARE(f.db.scalar("SELECT Liver || MalariaType FROM Bravik..tbBravikOtherMedHistory"), QString("N0"));
    }

    // The request search of the other-country menu item lists the pending
    // requests for work abroad (case type "O") whatever their account, by
    // last name when one is given.
    void requestSearchListsWorkAbroad_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QStringList>("ids");
        // Mode "3" lists every pending request. Mode "4" filters by last name, and " REY " with
        // blanks still finds the row whose last name begins with it.
        QTest::newRow("all") << "3" << "" << QStringList{"ID100", "ID200"};
        QTest::newRow("by last name") << "4" << " REY " << QStringList{"ID200"};
        QTest::newRow("nobody") << "4" << "ZZZ" << QStringList{};
    }
    void requestSearchListsWorkAbroad()
    {
        QFETCH(QString, mode);
        QFETCH(QString, lastName);
        QFETCH(QStringList, ids);
        TestDb db;
        seed(db);
        // ID100 is pending with an empty status and ID200 with a Null status, on different
        // accounts; ID201 has case type "P" and ID101 has status "C", so neither is listed.
        db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, AccountNum, CaseType, TransDate, Status) VALUES "
                "('H100', 'ID100', 'OTHE', 'O', '2026-03-07', ''), ('H200', 'ID200', 'NPSL', 'O', '2026-03-08', NULL), "
                "('H200', 'ID201', 'OTHE', 'P', '2026-03-08', ''), ('H100', 'ID101', 'OTHE', 'O', '2026-03-09', 'C')");
        // The search arguments: mode, last name, three empty filters and the company code "Other".
        const Recordset rs = db.conn().call("Bravik..spBrv_SearchRequest", {mode, lastName, "", "", "", "Other"});
        QStringList got;
        for (const QVariantList& row : rs.rows())
            got << row.value(8).toString();
        QCOMPARE(got, ids);
    }

    // From the company request search (mode "OtherCountry", code "Other"):
    // a pending request for work abroad opens a new entry with the request's
    // identity and examiner.
    void openedFromRequestSearch()
    {
        WindowFixture f;
        seed(f.db);
        // One work-abroad request and one request of case type "P", so the list shows one row.
        f.db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, DoctorID, CaseType, RefNum, "
                  "TransDate, Status) VALUES ('H200', 'ID200', '26-00050', 'OTHE', 'D001', 'O', 'T-50', '2026-03-07', ''), "
                  "('H100', 'ID100', '26-00051', 'OTHE', 'D001', 'P', 'T-51', '2026-03-07', '')");
        // An earlier examinee's result is loaded first; the new entry opened from the search must
        // show none of its values, so the height is expected empty.
        store(f.db, stored("OC1", "H100", "ACCT-A"));
        {
            frmPEOtherCountry first;
            first.setAdmissionNumber("OC1");
            first.ensureLoaded();
        }
        // The menu mode and company code choose the other-country request search.
        Globals::strMenuMode = "OtherCountry";
        Globals::strCompanyCode = "Other";
        QStringList seen;
        // The examination window's boxes are read when it opens from the search.
        f.host.on("frmPEOtherCountry", [&](QDialog* d) {
            auto* w = static_cast<frmPEOtherCountry*>(d);
            for (const char* n : {"txtSname", "txtHospNo", "txtIDNum", "txtTransNo", "txtContNo", "txtHt"})
                seen << child(w, n)->text();
            seen << w->examForm()->box("txtECode") << w->examForm()->box("txtExaminer")
                 << w->dtExamDate->date().toString("MM/dd/yyyy");
        });
        frmSearchCompany search;
        QVERIFY(f.run<frmSearchCompany>(&search, [&](frmSearchCompany* s) {
            QCOMPARE(s->lblNumber->text(), QString("1"));
            // The row is chosen and double-clicked as the person would, which opens the
            // examination window.
            s->grdPatient->setRow(1);
            s->grdPatient_DblClick();
        }));
        // Identity, request and examiner from the request; an empty height; and today as the exam
        // date.
        QCOMPARE(seen, QStringList({"REYES", "H200", "ID200", "T-50", "26-00050", "", "D001", "VILLANUEVA, RAMON SANTOS",
                                    kToday}));
    }

    // From the company result search (mode "OtherCountry", code "OTHE"): the
    // patients with stored results, a patient's results, and a chosen result
    // reopened with its values; the list is read again afterwards.
    void openedFromResultSearch()
    {
        WindowFixture f;
        seed(f.db);
        store(f.db, stored("OC1", "H100", "ACCT-A"));
        store(f.db, stored("OC2", "H200", "ACCT-B"));
        Globals::strMenuMode = "OtherCountry";
        Globals::strCompanyCode = "OTHE";
        QString shownHeight;
        // The handler records the shown height and key, changes the height, and saves through the
        // findings dialog.
        f.host.on("frmPEOtherCountry", [&](QDialog* d) {
            shownHeight = child(d, "txtHt")->text() + "|" + child(d, "txtIDNum")->text();
            child(d, "txtHt")->setText("171 cm");
            click(d, "cmdNext");
            click(d, "cmdSave");
        });
        f.host.on("frmExamOtherCountry", [](QDialog* w) { click(w, "cmdOK"); });
        frmSearchCompanyResult search;
        QVERIFY(f.run<frmSearchCompanyResult>(&search, [&](frmSearchCompanyResult* s) {
            // A lower-case partial last name finds only the one matching examinee.
            s->txtLastName->setText("dela");
            s->cmdSearch_Click();
            QCOMPARE(s->lblNumber->text(), QString("1"));
            s->grdPatient->setRow(1);
            s->grdPatient_DblClick();
            // The results grid of the chosen patient, with the chosen result's key and its date
            // and examiner cells.
            QCOMPARE(s->grdResults->Rows(), 2);
            QCOMPARE(s->resultKey(), QString("OC1"));
            QCOMPARE(s->resultCell(2), QString("03/07/2026"));
            QCOMPARE(s->resultCell(4), QString("VILLANUEVA, RAMON SANTOS"));
            // Opens the chosen result in the examination window; the handler above then saves it.
            s->CompanyResultLoad();
        }));
        QCOMPARE(shownHeight, QString("170 cm|OC1"));
        // Only the reopened result's height changed; the other patient's result keeps its stored
        // height.
        QCOMPARE(storedValue(f.db, "OC1", "Height"), QString("171 cm"));
        QCOMPARE(storedValue(f.db, "OC2", "Height"), QString("170 cm"));
    }
};

// Builds the test program's main, which runs every private slot of the class in turn, with init
// before each.
QTEST_MAIN(TestOtherCountry)
#include "test_other_country.moc"
