// The examination window and its result-entry window, driven as a person
// would: opened from an examination request through the open-row seam and
// from the result inquiry, with the database checked after each save.
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "core/RowTargets.h"
#include "general_results/GeneralResultsWindows.h"
#include "general_results/PhysicalExamRecord.h"
#include "general_results/frmPhysicalExamination.h"
#include "general_results/frmResultEntry.h"
#include "general_results/frmSearchResult.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/report/Report.h"
#include "platform/report/frmReportView.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "tests/general_results/Seed.h"
#include "tests/support/Controls.h"
#include "tests/support/MsgQueue.h"
#include <QCheckBox>
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

namespace {

using controls::child;
using controls::click;
using controls::type;

// Every column of the stored examination row as text (Null as "<null>").
QStringList storedExam(TestDb& db, const QString& key)
{
    // The round-trip test compares these whole lists before and after a reopen and save, so a
    // change in any column shows up, including a Null that turns blank.
    return db.rowTexts(QStringLiteral("SELECT * FROM Bravik..tbPhysicalExamination WHERE IDNum = ?"), {key});
}

// Works like storedExam, but reads the laboratory row; it is used for the same before-and-after
// comparison.
QStringList storedLab(TestDb& db, const QString& key)
{
    return db.rowTexts(QStringLiteral("SELECT * FROM Bravik..tbPELabResults WHERE IDNum = ?"), {key});
}

} // namespace

// Each private slot is one Qt Test case. QtTest calls init before each case and cleanup after it,
// so every case starts with a fresh database holding the two seeded patients, a fresh scripted
// dialog host and an empty message queue.
class TestExamWindows : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any case.
    void initTestCase();
    void init();
    void cleanup();

    // Each case opens the examination window either through openRequest or through reopen, and
    // drives it inside the script it passes.
    void requestEntryStoresBothWindows();
    void annualDefaultsWithoutResultEntry();
    void preEmploymentWithoutClassIsStoredAsNoClass();
    void resultEntryKeepsEntriesAfterOk();
    void resultEntryCancelLosesEntries();
    void closeBoxUnloadsBothWindows();
    void failedLabSaveSaysWhy();
    void failedExamSaveKeepsWindowOpen();
    // A slot ending in _data supplies the rows that QFETCH reads in the slot of the same name; the
    // case runs once for each row.
    void saveAndExitKeepsLaboratoryValues_data();
    void saveAndExitKeepsLaboratoryValues();
    void impossibleDateRefusedByShortcut_data();
    void impossibleDateRefusedByShortcut();
    void roundTripKeepsEveryStoredValue();
    void roundTripOfOneColumn_data();
    void roundTripOfOneColumn();
    void reopenShowsThisExamineeOnly();
    void saveAndPrintPrintsTheForm();
    void examinerPick();

private:
    // Opens the examination window through the patient search's seam, as
    // mode "SearchRequest" does for a request row, and runs `script` on it.
    void openRequest(const QString& idNum, const std::function<void(frmPhysicalExamination*)>& script,
                     const QDateTime& when = QDateTime(QDate(2012, 3, 7), QTime(14, 5)));
    // Reopens a stored result from the result inquiry and runs `script` on the examination window.
    void reopen(const QString& hospNum, const std::function<void(frmPhysicalExamination*)>& script);

    // Built in init and dropped in cleanup, so no row written by one case is seen by the next.
    std::unique_ptr<TestDb> m_db;
    // Runs each script queued with once() when a dialog of that class name is shown; cleanup fails
    // the case when unhandled() is not empty.
    std::unique_ptr<ScriptedHost> m_host;
    // Holds message-box replies queued with answer() before the click that raises a box, and
    // records what was shown for texts(), last() and count().
    std::unique_ptr<MsgQueue> m_msgs;
};

void TestExamWindows::initTestCase()
{
    // Done once for all cases, before any window is created by name.
    registerGeneralResultsWindows();
    // QFINDTESTDATA looks the report file up beside the test sources; its folder becomes the
    // program folder, so the report used by "Save and &Print" can be found there.
    const QString folder = QFileInfo(QFINDTESTDATA("../../reports/PhysicalExamForm.rpt")).absolutePath();
    QVERIFY(!folder.isEmpty());
    ModFunc::setProgramFolderForTests(folder);
}

void TestExamWindows::init()
{
    m_db = std::make_unique<TestDb>();
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgQueue>();
    // The names, ID numbers and control numbers seeded here are the ones openRequest types into
    // the request row for ID1 and ID2.
    seed::basics(*m_db);
    seed::patient(*m_db, "H1", "DELA CRUZ", "JOSE", "ID1", "24-00001");
    seed::patient(*m_db, "H2", "SANTOS", "ANA", "ID2", "24-00002");
    Globals::strHospitalName = QStringLiteral("TEST HOSPITAL");
}

void TestExamWindows::cleanup()
{
    // Checked before the host is reset, because the list of unhandled dialogs lives in the host.
    QVERIFY2(m_host->unhandled().isEmpty(), qPrintable(m_host->unhandled().join(", ")));
    // Dropped in reverse order of creation, with the database last.
    m_msgs.reset();
    m_host.reset();
    m_db.reset();
}

void TestExamWindows::openRequest(const QString& idNum, const std::function<void(frmPhysicalExamination*)>& script,
                                  const QDateTime& when)
{
    // The target stands in for a request row of the patient search; each value set below is copied
    // into the examination window when it is shown.
    auto target = RowTargets::create(QStringLiteral("frmPhysicalExamination"));
    QVERIFY(target);
    // Any ID other than ID1 gets the second seeded patient's names and numbers, so only ID1 and
    // ID2 match a seeded patient.
    const bool first = idNum == QLatin1String("ID1");
    target->setProperty(QStringLiteral("IDNum"), idNum);
    target->setText(QStringLiteral("txtSname"), first ? QStringLiteral("DELA CRUZ") : QStringLiteral("SANTOS"));
    target->setText(QStringLiteral("txtFname"), first ? QStringLiteral("JOSE") : QStringLiteral("ANA"));
    target->setText(QStringLiteral("txtMname"), QStringLiteral("M"));
    target->setText(QStringLiteral("txtContNo"), first ? QStringLiteral("24-00001") : QStringLiteral("24-00002"));
    target->setText(QStringLiteral("txtHospNo"), first ? QStringLiteral("H1") : QStringLiteral("H2"));
    target->setText(QStringLiteral("txtIDNum"), idNum);
    target->setText(QStringLiteral("txtCode"), QStringLiteral("C2"));
    target->setText(QStringLiteral("txtCompany"), QStringLiteral("DASTREL ELECTRONICS"));
    target->setText(QStringLiteral("txtTransNo"), QStringLiteral("T1"));
    // The default time of 14:05 is dropped on save; requestEntryStoresBothWindows expects Examdate
    // to hold midnight of 2012-03-07.
    target->setDateTime(QStringLiteral("dtExamDate"), when);
    bool ran = false;
    // The script must be queued before show(), because the host runs it while the window is shown;
    // ran proves that show() reached it before returning.
    m_host->once(QStringLiteral("frmPhysicalExamination"), [&](QDialog* w) {
        ran = true;
        script(qobject_cast<frmPhysicalExamination*>(w));
    });
    target->show();
    QVERIFY(ran);
}

void TestExamWindows::reopen(const QString& hospNum, const std::function<void(frmPhysicalExamination*)>& script)
{
    // The menu mode is set before the inquiry window is built, the same as picking the result
    // inquiry from the menu.
    Globals::strMenuMode = QStringLiteral("SearchResult");
    frmSearchResult inquiry;
    inquiry.ensureLoaded();
    // Focus and a click land on the hospital number box before the text is set, as a person would
    // do it.
    inquiry.txtHospNo->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(inquiry.txtHospNo, Qt::LeftButton);
    inquiry.txtHospNo->setText(hospNum);
    inquiry.cmdSearch_Click();
    // Two rows means the header row plus exactly one matching patient.
    QCOMPARE(inquiry.grdPatient->Rows(), 2);
    // Row 1 is the first data row, below the header.
    inquiry.grdPatient->setRow(1);
    inquiry.grdPatient_Select();
    // At least one stored result must be listed; row 1, the first one, is the one that gets
    // opened.
    QVERIFY(inquiry.grdResults->Rows() >= 2);
    inquiry.grdResults->setRow(1);
    bool ran = false;
    m_host->once(QStringLiteral("frmPhysicalExamination"), [&](QDialog* w) {
        ran = true;
        script(qobject_cast<frmPhysicalExamination*>(w));
    });
    // The double-click opens the examination window through the host, which runs the queued
    // script.
    inquiry.grdResults_DblClick();
    QVERIFY(ran);
}

// The road of one examination: history and vital signs typed, laboratory
// values and report entered and saved, then "&Save and Exit".
void TestExamWindows::requestEntryStoresBothWindows()
{
    // The script runs while the examination window is open; everything checked after openRequest
    // returns is what the save left behind.
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        QCOMPARE(g->windowTitle(), QStringLiteral("Pre-Employement / Annual Physical Examination Entry"));
        QVERIFY(!child(g, "txtTransNo")->isVisible());
        QVERIFY(!child<QPushButton>(g, "cmdCompany")->isVisible());
        QVERIFY(child(g, "txtSname")->isReadOnly());
        QCOMPARE(child(g, "txtHt")->maxLength(), 8);
        // Annual is button 0 and starts checked. Clicking button 1 picks pre-employment, which is
        // stored as Type "P".
        QVERIFY(g->optType->button(0)->isChecked());
        click(g, "optType(1)");
        // The blanks around the text are typed on purpose; the save trims them, as checked below.
        type(g, "txtComplaints", "  COUGH  ");
        type(g, "txtTemperature", "36.8");
        type(g, "txtAD", "INTACT");
        // Queued before cmdNext, which is what opens the result window.
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            auto* r = qobject_cast<frmResultEntry*>(w);
            QCOMPARE(r->IDNum(), QStringLiteral("ID1"));
            QCOMPARE(r->SSTab1->currentIndex(), 0);
            // "Successfully Saved!" stays hidden until the result window's own "&Save" succeeds.
            QVERIFY(!r->Label5->isVisible());
            // Pre-employment was chosen in the examination window, so only the pre-employment
            // frame shows, and no class is chosen yet (value -1).
            QVERIFY(!r->fraPreemployment->isHidden());
            QVERIFY(r->fraAnnualPE->isHidden());
            QCOMPARE(r->optClass->value(), -1);
            type(r, "txtHemo", " 140 ");
            type(r, "txtStoolOthers", "NONE");
            // The result window's "&Save" writes the laboratory values at once; the examination
            // row is still not stored at this point.
            click(r, "cmdSave");
            QVERIFY(r->Label5->isVisible());
            QCOMPARE(r->Label5->text(), QStringLiteral("Successfully Saved!"));
            r->SSTab1->setCurrentIndex(1);
            // Button 1 means a finding, so ChestPA is stored as false, while CBC, left untouched,
            // keeps its default of true.
            click(r, "optChestPA(1)");
            type(r, "txtChestPA", "HAZY");
            r->SSTab1->setCurrentIndex(2);
            click(r, "optClass(5)");
            type(r, "txtConsider", "OBESITY");
            // Check box index 4 is stored in Pending5, so the column numbers run one above the box
            // index.
            click(r, "chkPending(4)");
            child<QPlainTextEdit>(r, "txtXrayResult")->setPlainText("PA VIEW: HAZY RIGHT APEX");
            click(r, "cmdOK");
            QVERIFY(!r->isVisible());
        });
        click(g, "cmdNext");
        // The reply is queued before the click, because the save raises the "Data successfully
        // saved." box.
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
        QVERIFY(!g->isVisible());
    });
    QCOMPARE(m_msgs->texts(), QStringList{"Data successfully saved."});
    QCOMPARE(m_msgs->last().title, QStringLiteral("Message"));
    QCOMPARE(m_msgs->last().icon, MsgIcon::Information);
    const Recordset exam = m_db->exec(QStringLiteral("SELECT * FROM Bravik..tbPhysicalExamination"));
    QCOMPARE(exam.recordCount(), 1);
    QCOMPARE(exam.text(QStringLiteral("IDNum")), QStringLiteral("ID1"));
    QCOMPARE(exam.text(QStringLiteral("LastName")), QStringLiteral("DELA CRUZ"));
    QCOMPARE(exam.text(QStringLiteral("Complaints")), QStringLiteral("COUGH"));
    QCOMPARE(exam.text(QStringLiteral("Temperature")), QStringLiteral("36.8"));
    QCOMPARE(exam.text(QStringLiteral("HearAD")), QStringLiteral("INTACT"));
    QCOMPARE(exam.text(QStringLiteral("Type")), QStringLiteral("P"));
    // Only the date part of dtExamDate is stored; the time 14:05 becomes midnight.
    QCOMPARE(exam.value(QStringLiteral("Examdate")).toDateTime(), QDateTime(QDate(2012, 3, 7), QTime(0, 0)));
    QCOMPARE(exam.value(QStringLiteral("ChestPA")).toBool(), false);
    QCOMPARE(exam.value(QStringLiteral("CBC")).toBool(), true);
    QCOMPARE(exam.text(QStringLiteral("ChestFinding")), QStringLiteral("HAZY"));
    QCOMPARE(exam.text(QStringLiteral("Class")), QStringLiteral("5"));
    QCOMPARE(exam.text(QStringLiteral("Consider")), QStringLiteral("OBESITY"));
    QCOMPARE(exam.value(QStringLiteral("Pending5")).toBool(), true);
    QCOMPARE(exam.value(QStringLiteral("Pending1")).toBool(), false);
    QCOMPARE(exam.text(QStringLiteral("XrayResult")), QStringLiteral("PA VIEW: HAZY RIGHT APEX"));
    const Recordset lab = m_db->exec(QStringLiteral("SELECT * FROM Bravik..tbPELabResults"));
    QCOMPARE(lab.recordCount(), 1);
    QCOMPARE(lab.text(QStringLiteral("Hemo")), QStringLiteral("140"));
    QCOMPARE(lab.text(QStringLiteral("StoolOthers")), QStringLiteral("NONE"));
    // A laboratory box left untouched is stored as empty text.
    QCOMPARE(lab.text(QStringLiteral("Hema")), QString());
}

// "&Save and Exit" without "&Result Entry": the result window's defaults are stored.
void TestExamWindows::annualDefaultsWithoutResultEntry()
{
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        m_msgs->answer(MsgResult::OK);
        // cmdNext is never pressed, yet the result window's defaults still reach the examination
        // row.
        click(g, "cmdSave");
    });
    const Recordset exam = m_db->exec(QStringLiteral("SELECT * FROM Bravik..tbPhysicalExamination WHERE IDNum = 'ID1'"));
    QCOMPARE(exam.recordCount(), 1);
    // The eight test flags start true, which is the normal choice.
    for (const char* flag : {"ChestPA", "CBC", "Urine", "Stool", "Pregnancy", "Drug", "HBsAg", "ECG"})
        QVERIFY2(exam.value(QString::fromLatin1(flag)).toBool(), flag);
    // Treatment1 through Treatment8 start unticked.
    for (int i = 1; i <= 8; ++i)
        QCOMPARE(exam.value(QStringLiteral("Treatment%1").arg(i)).toBool(), false);
    QVERIFY(exam.isNull(QStringLiteral("Class")));
    // Type stays "A" because the annual button is the default.
    QCOMPARE(exam.text(QStringLiteral("Type")), QStringLiteral("A"));
    QCOMPARE(exam.text(QStringLiteral("APEImpression")), QString());
    // The laboratory values are saved only by the result window's own "&Save".
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPELabResults")), QStringLiteral("0"));
}

// No class chosen is stored as no class, and reopens with no class chosen.
void TestExamWindows::preEmploymentWithoutClassIsStoredAsNoClass()
{
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        click(g, "optType(1)");
        // "&Ok" is pressed without picking a class.
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) { click(w, "cmdOK"); });
        click(g, "cmdNext");
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
    });
    QVERIFY(m_db->exec(QStringLiteral("SELECT Class FROM Bravik..tbPhysicalExamination")).isNull(QStringLiteral("Class")));
    // Set to -2 so that a script which never ran cannot pass as -1, the value for no class chosen.
    int shown = -2;
    reopen(QStringLiteral("H1"), [&](frmPhysicalExamination* g) {
        // Read without pressing cmdNext, so the reopen itself must have loaded the stored values
        // into the result window.
        shown = g->existingResultEntry()->optClass->value();
        QVERIFY(g->optType->button(1)->isChecked());
    });
    QCOMPARE(shown, -1);
}

// "&Ok" keeps the entries; the frames follow the type chosen at each opening.
void TestExamWindows::resultEntryKeepsEntriesAfterOk()
{
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            auto* r = qobject_cast<frmResultEntry*>(w);
            // The type is still annual at this first opening, so only the annual frame shows.
            QVERIFY(!r->fraAnnualPE->isHidden());
            QVERIFY(r->fraPreemployment->isHidden());
            type(r, "txtHemo", "150");
            click(r, "cmdSave");
            // Typed after "&Save", so only "&Ok" keeps this text.
            child<QPlainTextEdit>(r, "txtAPEImpression")->setPlainText("FIT");
            click(r, "cmdOK");
        });
        click(g, "cmdNext");
        // The type changes between the two openings; the second opening must show the
        // pre-employment frames.
        click(g, "optType(1)");
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            auto* r = qobject_cast<frmResultEntry*>(w);
            QCOMPARE(child(r, "txtHemo")->text(), QStringLiteral("150"));
            QCOMPARE(child<QPlainTextEdit>(r, "txtAPEImpression")->toPlainText(), QStringLiteral("FIT"));
            // The saved label is hidden again at each opening, even though the laboratory values
            // were saved before.
            QVERIFY(!r->Label5->isVisible());
            QVERIFY(r->fraAnnualPE->isHidden());
            QVERIFY(!r->fraPreemployment->isHidden());
            QVERIFY(!r->fraRemarks->isHidden());
            click(r, "cmdOK");
        });
        click(g, "cmdNext");
        // Cancelling the examination window raises no message and stores no examination row, even
        // though the result window saved its laboratory values.
        click(g, "cmdCancel");
        QVERIFY(!g->isVisible());
    });
    QVERIFY(m_msgs->texts().isEmpty());
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination")), QStringLiteral("0"));
}

// "&Cancel" of the result window drops what was not saved; the stored values come back.
void TestExamWindows::resultEntryCancelLosesEntries()
{
    // The call takes 37 values: the ID, Hemo "130", and then 35 empty values added by the loop for
    // i = 2 through 36.
    QVariantList lab{QStringLiteral("ID1"), QStringLiteral("130")};
    for (int i = 2; i < 37; ++i)
        lab << QString();
    // Stored before the window opens, so the result window loads 130.
    m_db->user().sqlconnection().call(QStringLiteral("Bravik..SavePELabResults"), lab);
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            QCOMPARE(child(w, "txtHemo")->text(), QStringLiteral("130"));
            type(w, "txtHemo", "999");
            // The ECG choice is on tab 1.
            qobject_cast<frmResultEntry*>(w)->SSTab1->setCurrentIndex(1);
            click(w, "optECG(1)");
            // "&Cancel" throws away both the 999 and the ECG finding.
            click(w, "cmdCancel");
        });
        click(g, "cmdNext");
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            auto* r = qobject_cast<frmResultEntry*>(w);
            QCOMPARE(child(r, "txtHemo")->text(), QStringLiteral("130"));
            // ECG is back at 0, the normal choice, which the save below stores as true.
            QCOMPARE(r->optECG->value(), 0);
            click(r, "cmdCancel");
        });
        click(g, "cmdNext");
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
    });
    QCOMPARE(m_db->exec(QStringLiteral("SELECT ECG FROM Bravik..tbPhysicalExamination")).value(0).toBool(), true);
    // The examination save left the laboratory row alone, so the discarded 999 never reached it.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Hemo FROM Bravik..tbPELabResults")), QStringLiteral("130"));
}

// The close box closes both windows without saving; the next examinee's
// result window never shows the first one's entries.
void TestExamWindows::closeBoxUnloadsBothWindows()
{
    // A QPointer turns null once the result window is deleted, which lets the check after
    // openRequest see that it is gone.
    QPointer<frmResultEntry> first;
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            type(w, "txtHemo", "111");
            click(w, "cmdOK");
        });
        click(g, "cmdNext");
        first = g->existingResultEntry();
        QVERIFY(first && first->isLoaded());
        // The close box is used here instead of cmdCancel.
        g->close();
        QVERIFY(!g->isVisible());
        // By now the result window is either already deleted or no longer loaded.
        QVERIFY(!first || !first->isLoaded());
    });
    // Once the host returns, the result window has been deleted.
    QVERIFY(!first);
    openRequest(QStringLiteral("ID2"), [&](frmPhysicalExamination* g) {
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            // The second examinee's result window starts empty and carries its own ID, not the 111
            // typed for ID1.
            QCOMPARE(child(w, "txtHemo")->text(), QString());
            QCOMPARE(qobject_cast<frmResultEntry*>(w)->IDNum(), QStringLiteral("ID2"));
        });
        click(g, "cmdNext");
    });
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination")), QStringLiteral("0"));
}

// A failed laboratory save hides "Successfully Saved!" and says why; the entries stay.
void TestExamWindows::failedLabSaveSaysWhy()
{
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            auto* r = qobject_cast<frmResultEntry*>(w);
            type(r, "txtHemo", "140");
            click(r, "cmdSave");
            QVERIFY(r->Label5->isVisible());
            // The trigger is made after the first save and fires on UPDATE, so only the second
            // save, which updates the row just written, is aborted.
            m_db->exec(QStringLiteral("CREATE TRIGGER Bravik.trLabFull BEFORE UPDATE ON tbPELabResults "
                                      "BEGIN SELECT RAISE(ABORT, 'the laboratory table is full'); END"));
            type(r, "txtHemo", "145");
            // A reply for the error box that the failed save raises.
            m_msgs->answer(MsgResult::OK);
            click(r, "cmdSave");
            QVERIFY(!r->Label5->isVisible());
            // The typed value and the window both stay, so nothing entered is lost.
            QCOMPARE(child(r, "txtHemo")->text(), QStringLiteral("145"));
            QVERIFY(r->isVisible());
            click(r, "cmdOK");
        });
        click(g, "cmdNext");
        click(g, "cmdCancel");
    });
    // The only message is the error, because the first save shows its success in Label5 and raises
    // no box.
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(m_msgs->lastText().startsWith(QStringLiteral("ERROR : ")));
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("the laboratory table is full")));
    QCOMPARE(m_msgs->last().title, QStringLiteral("Message"));
    // The database keeps 140 from the first save.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Hemo FROM Bravik..tbPELabResults")), QStringLiteral("140"));
}

// A failed examination save shows the database's message, no success, and both windows stay.
void TestExamWindows::failedExamSaveKeepsWindowOpen()
{
    // Every insert into the examination table is aborted, so "&Save and Exit" cannot store a row.
    m_db->exec(QStringLiteral("CREATE TRIGGER Bravik.trExamFull BEFORE INSERT ON tbPhysicalExamination "
                              "BEGIN SELECT RAISE(ABORT, 'no room for examinations'); END"));
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        type(g, "txtBP", "120/80");
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
        QVERIFY(g->isVisible());
        // The result window stays loaded as well, keeping its entries.
        QVERIFY(g->existingResultEntry() && g->existingResultEntry()->isLoaded());
        QCOMPARE(child(g, "txtBP")->text(), QStringLiteral("120/80"));
        click(g, "cmdCancel");
    });
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(m_msgs->lastText().contains(QStringLiteral("no room for examinations")));
    QVERIFY(!m_msgs->texts().contains(QStringLiteral("Data successfully saved.")));
}

// Laboratory values confirmed with "&Ok" are stored by "&Save and Exit"
// together with the examination: both or neither. Without any laboratory
// value no empty laboratory row is made.
void TestExamWindows::saveAndExitKeepsLaboratoryValues_data()
{
    // Each row fixes what is typed and which table fails; stored is checked against the
    // examination count and the laboratory row.
    QTest::addColumn<QString>("typed");     // hemoglobin typed before "&Ok"
    QTest::addColumn<QString>("failing");   // the table whose insert fails
    QTest::addColumn<QString>("stored");    // "<examinations>/<hemoglobin or -: no laboratory row>"
    // " 141 " is stored trimmed as 141.
    QTest::newRow("typed and confirmed") << " 141 " << "" << "1/141";
    // When nothing is typed, no laboratory row is made.
    QTest::newRow("nothing typed") << "" << "" << "1/-";
    // When the laboratory insert fails, the examination is not stored either, so the count is 0.
    QTest::newRow("laboratory save fails") << "141" << "tbPELabResults" << "0/-";
    // When the examination insert fails, no laboratory row is left behind.
    QTest::newRow("examination save fails") << "141" << "tbPhysicalExamination" << "0/-";
}

void TestExamWindows::saveAndExitKeepsLaboratoryValues()
{
    QFETCH(QString, typed);
    QFETCH(QString, failing);
    QFETCH(QString, stored);
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            // StoolOthers is typed only together with the hemoglobin, so the check at the end
            // holds whenever a laboratory row exists.
            if (!typed.isEmpty()) {
                type(w, "txtHemo", typed);
                type(w, "txtStoolOthers", "NONE");
            }
            click(w, "cmdOK");
        });
        click(g, "cmdNext");
        type(g, "txtBP", "120/80");
        // The trigger is made after the result window is confirmed and before the save, so only
        // the insert made by "&Save and Exit" is aborted.
        if (!failing.isEmpty())
            m_db->exec(QStringLiteral("CREATE TRIGGER Bravik.trFull BEFORE INSERT ON %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'no room left'); END").arg(failing));
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
        // When the save works, the window has already closed and there is nothing left to check
        // inside the script.
        if (failing.isEmpty())
            return;
        QVERIFY(g->isVisible());
        QCOMPARE(child(g, "txtBP")->text(), QStringLiteral("120/80"));
        // The result window still holds exactly what was typed.
        QCOMPARE(g->existingResultEntry()->boxText(QStringLiteral("txtHemo")), typed);
        click(g, "cmdCancel");
    });
    if (failing.isEmpty()) {
        QCOMPARE(m_msgs->texts(), QStringList{"Data successfully saved."});
    } else {
        QCOMPARE(m_msgs->count(), 1);
        QVERIFY(m_msgs->lastText().contains(QStringLiteral("no room left")));
    }
    const QString exams = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination"));
    const Recordset lab = m_db->exec(QStringLiteral("SELECT Hemo, StoolOthers FROM Bravik..tbPELabResults WHERE IDNum = 'ID1'"));
    // For example, the first row gives count "1", then "/", then Hemo "141", which makes "1/141";
    // a failed save gives "0/-".
    QCOMPARE(exams + QLatin1Char('/') + (lab.isEmpty() ? QStringLiteral("-") : lab.text(0)), stored);
    if (!lab.isEmpty())
        QCOMPARE(lab.text(1), QStringLiteral("NONE"));
}

// An impossible date left in the date box, then a save pressed by its Alt
// key (the focus never leaves the box): the date message, nothing stored,
// the window stays with what was typed.
void TestExamWindows::impossibleDateRefusedByShortcut_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Save and Exit") << int(Qt::Key_S);
    QTest::newRow("Save and Print") << int(Qt::Key_P);
}

void TestExamWindows::impossibleDateRefusedByShortcut()
{
    QFETCH(int, key);
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        // The window must be active so that the Alt shortcut reaches its buttons.
        g->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(g));
        g->dtExamDate->setFocus();
        // The masked box shows these keys as 02/30/2012, a day that does not exist.
        QTest::keyClicks(g->dtExamDate->lineEdit(), QStringLiteral("02302012"));
        // The key is Alt+S or Alt+P. The focus stays in the date box, so no leaving-the-box check
        // runs before the save starts.
        QTest::keyClick(g->dtExamDate->lineEdit(), Qt::Key(key), Qt::AltModifier);
        // QTRY_VERIFY waits, because the message may come only after queued events are handled.
        QTRY_VERIFY(m_msgs->count() > 0);
        // Only the date message appears, with no save message.
        QCOMPARE(m_msgs->texts(), QStringList{kInvalidDateMessage});
        QVERIFY(g->isVisible());
        QCOMPARE(g->dtExamDate->text(), QStringLiteral("02/30/2012"));
        click(g, "cmdCancel");
    });
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination")), QStringLiteral("0"));
}

// Reopen a fully stored examination and save it again: every stored value
// stays as it was, the laboratory values too.
void TestExamWindows::roundTripKeepsEveryStoredValue()
{
    // The values come in the order of examColumns, so an index from cols picks the matching value.
    QVariantList v = seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1"));
    const QStringList& cols = PhysicalExamRecord::examColumns();
    int n = 0;
    // Every second "1" becomes "0", so both flag states are stored. The first "1" has n 0 and
    // stays; the second has n 1 and turns to "0".
    for (int i = 0; i < cols.size(); ++i)
        if (v[i] == QLatin1String("1") && n++ % 2)
            v[i] = QStringLiteral("0");
    // The examiner's name is checked in the result window below.
    v[cols.indexOf(QStringLiteral("MedicalExaminer"))] = QStringLiteral("D001");
    v[cols.indexOf(QStringLiteral("Class"))] = QStringLiteral("6");
    // An empty text is stored here so that a blank also has to survive the round trip.
    v[cols.indexOf(QStringLiteral("Complaints"))] = QString();   // blank
    // Stored texts longer than their boxes come back whole.
    for (const auto& [column, text] : QList<QPair<QString, QString>>{
             {"BP", "160/100"}, {"Height", "172 CM (5 FT 8 IN)"}, {"Weight", "90 KG"}, {"PulseRate", "88 REGULAR"},
             {"FirstName", "MARIA CONCEPCION DE LOS SANTOS GUADALUPE"}})
        v[cols.indexOf(column)] = text;
    Connection& c = m_db->user().sqlconnection();
    c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), v);
    QVariantList lab{QStringLiteral("ID1")};
    // The ID plus 36 values, L1 through L36, with every fifth one (5, 10, up to 35) left empty.
    for (int i = 1; i < 37; ++i)
        lab << (i % 5 ? QStringLiteral("L%1").arg(i) : QString());
    c.call(QStringLiteral("Bravik..SavePELabResults"), lab);
    // Snapshots of both rows, to compare after the reopen and the save.
    const QStringList examBefore = storedExam(*m_db, QStringLiteral("ID1"));
    const QStringList labBefore = storedLab(*m_db, QStringLiteral("ID1"));

    reopen(QStringLiteral("H1"), [&](frmPhysicalExamination* g) {
        QCOMPARE(child(g, "txtIDNum")->text(), QStringLiteral("ID1"));
        QCOMPARE(child(g, "txtCompany")->text(), QStringLiteral("DASTREL ELECTRONICS"));
        // The seeded temperature for a row seeded with no name.
        QCOMPARE(child(g, "txtTemperature")->text(), QStringLiteral("T-V"));
        QCOMPARE(g->dtExamDate->date(), QDate(2012, 3, 7));
        QCOMPARE(child(g, "txtBP")->text(), QStringLiteral("160/100"));
        QCOMPARE(child(g, "txtFname")->text(), QStringLiteral("MARIA CONCEPCION DE LOS SANTOS GUADALUPE"));
        // The cursor sits at the start, so a name longer than the box shows its beginning.
        QCOMPARE(child(g, "txtFname")->cursorPosition(), 0);
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            auto* r = qobject_cast<frmResultEntry*>(w);
            QCOMPARE(r->txtExaminer->text(), QStringLiteral("VILLANUEVA, RAMON SANTOS"));
            QCOMPARE(r->optClass->value(), 6);
            QCOMPARE(child(r, "txtPendingOther")->text(), QStringLiteral("Pending-V"));
            QCOMPARE(child<QPlainTextEdit>(r, "txtXrayResult")->toPlainText(), QStringLiteral("XRAY-V"));
            // Saving and confirming with unchanged values must leave both rows exactly as they
            // were.
            click(r, "cmdSave");
            click(r, "cmdOK");
        });
        click(g, "cmdNext");
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
    });
    QCOMPARE(storedExam(*m_db, QStringLiteral("ID1")), examBefore);
    QCOMPARE(storedLab(*m_db, QStringLiteral("ID1")), labBefore);
}

// One stored column at a time, with Null and blank values: what a reopen and
// a save leave in it.
void TestExamWindows::roundTripOfOneColumn_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("after");   // "<null>" for Null
    // A default-built QVariant is null, so it stores Null in the column.
    const QVariant null;
    QTest::newRow("text") << "Complaints" << QVariant("COUGH") << "COUGH";
    QTest::newRow("text Null") << "Complaints" << null << "";
    QTest::newRow("text blank") << "Complaints" << QVariant("") << "";
    QTest::newRow("text with blanks around") << "PastHistory" << QVariant("  ASTHMA ") << "ASTHMA";
    QTest::newRow("text with a line break") << "LMP" << QVariant("A\nB") << "A\nB";
    QTest::newRow("temperature (window's own load)") << "Temperature" << QVariant("37.2") << "37.2";
    QTest::newRow("pending text (window's own load)") << "Pending" << QVariant("SPUTUM") << "SPUTUM";
    QTest::newRow("pending text Null") << "Pending" << null << "";
    QTest::newRow("flag normal") << "ChestPA" << QVariant(1) << "True";
    QTest::newRow("flag finding") << "ECG" << QVariant(0) << "False";
    // A Null flag loads as the finding choice and is saved as False.
    QTest::newRow("flag Null reads as finding") << "Drug" << null << "False";
    QTest::newRow("check ticked") << "Treatment3" << QVariant(1) << "True";
    QTest::newRow("check Null") << "Treatment3" << null << "False";
    QTest::newRow("class C") << "Class" << QVariant(5) << "5";
    QTest::newRow("class Null") << "Class" << null << "<null>";
    // Classes 9 and 0 are not accepted on load, so the save stores Null.
    QTest::newRow("class out of range") << "Class" << QVariant(9) << "<null>";
    QTest::newRow("older class 0") << "Class" << QVariant(0) << "<null>";
    QTest::newRow("type annual") << "Type" << QVariant("A") << "A";
    // Only an upper-case "A" loads as annual; Null or "a" is saved as "P".
    QTest::newRow("type Null") << "Type" << null << "P";
    QTest::newRow("type lower case") << "Type" << QVariant("a") << "P";
    QTest::newRow("examiner") << "MedicalExaminer" << QVariant("D007") << "D007";
    QTest::newRow("x-ray text") << "XrayResult" << QVariant("CLEAR") << "CLEAR";
    QTest::newRow("x-ray Null") << "XrayResult" << null << "";
    QTest::newRow("date") << "Examdate" << QVariant("2011-12-31 00:00:00") << "2011-12-31 00:00:00";
    // A Null date reopens as today and is saved as today at midnight.
    QTest::newRow("date Null reopens as today")
        << "Examdate" << null << QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

void TestExamWindows::roundTripOfOneColumn()
{
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(QString, after);
    // A minimal annual row for H1; the next statement overwrites the one column under test.
    m_db->exec(QStringLiteral("INSERT INTO Bravik..tbPhysicalExamination (IDNum, HospNum, LastName, Examdate, Type) "
                              "VALUES ('ID1', 'H1', 'DELA CRUZ', '2024-03-01 00:00:00', 'A')"));
    // The value is bound as a parameter, so a null QVariant goes in as Null.
    m_db->exec(QStringLiteral("UPDATE Bravik..tbPhysicalExamination SET %1 = ?").arg(column), {stored});
    reopen(QStringLiteral("H1"), [&](frmPhysicalExamination* g) {
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
    });
    const Recordset rs = m_db->exec(QStringLiteral("SELECT %1 FROM Bravik..tbPhysicalExamination").arg(column));
    QCOMPARE(rs.recordCount(), 1);
    // Null is shown as "<null>", so that it differs from an empty text in the expected values.
    QCOMPARE(rs.value(0).isNull() ? QStringLiteral("<null>") : rs.text(0), after);
}

// Reopening after another examinee was entered shows this examinee's own
// temperature, pending text and laboratory values.
void TestExamWindows::reopenShowsThisExamineeOnly()
{
    Connection& c = m_db->user().sqlconnection();
    // ID2 is stored first with the name ANA, so its seeded texts end in "-ANA".
    c.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), seed::examValues(QStringLiteral("H2"), QStringLiteral("ID2"), QStringLiteral("ANA")));
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        // ID1 is then entered with different temperature, laboratory and pending values. The
        // reopen of H2 must not show any of them.
        type(g, "txtTemperature", "39.0");
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            type(w, "txtHemo", "99");
            type(w, "txtPendingOther", "FIRST");
            click(w, "cmdSave");
            click(w, "cmdOK");
        });
        click(g, "cmdNext");
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
    });
    reopen(QStringLiteral("H2"), [&](frmPhysicalExamination* g) {
        QCOMPARE(child(g, "txtTemperature")->text(), QStringLiteral("T-ANA"));
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            // ID2 has no laboratory row, so the box must stay empty instead of showing the 99
            // typed for ID1.
            QCOMPARE(child(w, "txtHemo")->text(), QString());
            QCOMPARE(child(w, "txtPendingOther")->text(), QStringLiteral("Pending-ANA"));
        });
        click(g, "cmdNext");
    });
}

// "Save and &Print" saves, then shows the examination on its form.
void TestExamWindows::saveAndPrintPrintsTheForm()
{
    // Filled by the report view script, and checked after the windows close.
    QString printed, caption;
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        type(g, "txtComplaints", "HEADACHE");
        m_host->once(QStringLiteral("frmReportView"), [&](QDialog* w) {
            caption = w->windowTitle();
            QVERIFY(Globals::objReport);
            // The document text and its body text are joined, so a search finds text in either
            // part.
            printed = Globals::objReport->document()->toPlainText() + Globals::objReport->document()->body().toPlainText();
            // unloadMe closes the report view, so the examination window can finish.
            qobject_cast<frmReportView*>(w)->unloadMe();
        });
        click(g, "cmdPrint");
        QVERIFY(!g->isVisible());
    });
    // Unlike "&Save and Exit", printing raises no message box.
    QVERIFY(m_msgs->texts().isEmpty());
    QCOMPARE(caption, QStringLiteral("Report Generation"));
    QVERIFY(printed.contains(QStringLiteral("DELA CRUZ, JOSE M")));
    QVERIFY(printed.contains(QStringLiteral("HEADACHE")));
    // The heading follows the type, and the type is still annual here.
    QVERIFY(printed.contains(QStringLiteral("ANNUAL PHYSICAL EXAMINATION")));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT Complaints FROM Bravik..tbPhysicalExamination")), QStringLiteral("HEADACHE"));
}

// The examiner is picked from the doctors; only the code is stored, and the
// name shows again beside it when the result is reopened.
void TestExamWindows::examinerPick()
{
    // A search bound to the test database, made global so that cmdExaminer can use it; it is
    // cleared after openRequest because the object is local.
    CodeSearch search;
    search.setConnection(&m_db->user().sqlconnection());
    Globals::objCodeSearch = &search;
    openRequest(QStringLiteral("ID1"), [&](frmPhysicalExamination* g) {
        m_host->once(QStringLiteral("frmResultEntry"), [&](QDialog* w) {
            auto* r = qobject_cast<frmResultEntry*>(w);
            r->SSTab1->setCurrentIndex(2);
            m_host->once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) {
                auto* list = qobject_cast<frmCodeSearchList*>(d);
                // Typing the name and pressing Return in the list picks the matching doctor.
                QTest::keyClicks(list->txtSearch, QStringLiteral("OCAMPO"));
                QTest::keyClick(list->txtSearch, Qt::Key_Return);
            });
            click(r, "cmdExaminer");
            QCOMPARE(r->txtECode->text(), QStringLiteral("D007"));
            // The name is compared with its trailing blank, exactly as the window shows it.
            QCOMPARE(r->txtExaminer->text(), QStringLiteral("OCAMPO, TERESITA "));
            click(r, "cmdOK");
        });
        click(g, "cmdNext");
        m_msgs->answer(MsgResult::OK);
        click(g, "cmdSave");
    });
    Globals::objCodeSearch = nullptr;
    // Only the doctor's code is stored in the examination row.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT MedicalExaminer FROM Bravik..tbPhysicalExamination")), QStringLiteral("D007"));
    reopen(QStringLiteral("H1"), [&](frmPhysicalExamination* g) {
        // The name is shown again from the stored code when the result is reopened.
        QCOMPARE(g->resultEntry()->txtExaminer->text(), QStringLiteral("OCAMPO, TERESITA "));
    });
}

// QTEST_MAIN builds the application and runs every slot. The moc include is needed because a
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestExamWindows)
#include "test_exam_windows.moc"
