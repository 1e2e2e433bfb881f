// The windows of the older examination form: the P.E. form with its save and
// print, the final-result window over the program-wide buffer, the general
// medical history, and the reopening of a stored older result.
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "general_results/frmSearchResult.h"
#include "older_exam/FinalResultLifecycle.h"
#include "older_exam/LoadPhyExamResult.h"
#include "older_exam/frmExamination.h"
#include "older_exam/frmMedHist.h"
#include "older_exam/frmPhyExam.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/StoredValues.h"
#include "tests/support/TestDb.h"

#include "platform/ui/DatePicker.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

// Looks up a push button by its object name and left-clicks it; if no such button exists, QVERIFY2
// fails the running test with the button name as its message and returns before any click.
void click(QWidget* window, const char* button)
{
    auto* b = window->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Reads the program-wide final-result buffer as 19 texts in a fixed order: six normal results, six
// findings, then remarks, recommendation, memo, examiner code, department-head code, examiner
// name, department-head name. Tests compare whole lists or slices of it, e.g. indices 0 to 11 are
// the twelve result texts.
QStringList bufferTexts()
{
    const Globals::FinalResult& b = Globals::FinalResultBuffer;
    return {b.strNormalXray, b.strNormalECG, b.strNormalCBC, b.strNormalUrinalysis, b.strNormalFecalysis,
            b.strNormalOthers, b.strFindingXray, b.strFindingECG, b.strFindingCBC, b.strFindingUrinalysis,
            b.strFindingFecalysis, b.strFindingOthers, b.strRemarks, b.strRecommendation, b.strRecoMemo,
            b.strExaminerCode, b.strDeptHeadCode, b.strExaminerName, b.strDeptHeadName};
}

// Gives each of the 19 buffer texts a distinct value "B" plus its 1-based position, so a mismatch
// shows which field moved: the memo becomes "B15", the examiner name "B18".
void fillBuffer()
{
    Globals::FinalResult& b = Globals::FinalResultBuffer;
    // Must list the fields in the same order as bufferTexts(), or the "B" numbers would not match
    // the positions the tests expect.
    QList<QString*> all{&b.strNormalXray, &b.strNormalECG, &b.strNormalCBC, &b.strNormalUrinalysis,
                        &b.strNormalFecalysis, &b.strNormalOthers, &b.strFindingXray, &b.strFindingECG,
                        &b.strFindingCBC, &b.strFindingUrinalysis, &b.strFindingFecalysis, &b.strFindingOthers,
                        &b.strRemarks, &b.strRecommendation, &b.strRecoMemo, &b.strExaminerCode,
                        &b.strDeptHeadCode, &b.strExaminerName, &b.strDeptHeadName};
    for (int i = 0; i < all.size(); ++i)
        *all[i] = QStringLiteral("B%1").arg(i + 1);
    // The recommendation is a code, not free text: the final-result window maps "U" to option 1,
    // so "B14" never appears in the buffer after this call.
    b.strRecommendation = QStringLiteral("U");
}

// Every stored column of one older result, in column order.
QStringList storedRow(TestDb& db, const QString& id)
{
    // SELECT * returns the table's own column order, so two calls can be compared column by
    // column; the key is bound as a parameter, so it is matched exactly, with no trimming here.
    const Recordset rs = db.exec(QStringLiteral("SELECT * FROM Bravik..tbBravikPEResult WHERE IDnum = ?"), {id});
    QStringList v;
    for (int c = 0; c < rs.columnCount(); ++c)
        v << rs.text(c);
    return v;
}

} // namespace

// Each test gets a fresh database, scripted modal host and message queue from init(); cleanup()
// then fails the test if any window opened without a handler or any message box had no queued
// answer.
class TestOlderWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests.
    void initTestCase();
    // Runs before every test.
    void init();
    // Runs after every test.
    void cleanup();

    void presetFormSendsPresetCodes();
    void boxesTrimmedOrAsTyped();
    void maximumLengths();
    void saveStoresAndClosesAndClearsBuffer();
    void failedSaveKeepsWindowOpen_data();
    void failedSaveKeepsWindowOpen();
    void saveAndPrintPreviewsLocalForm();
    void companyBoxUpperCasesAndPicksOnEnter();

    void finalResultModes_data();
    void finalResultModes();
    void loadedResultShownInAnyMode();
    void finalResultOkAndCancel();
    void finalResultTrimsBlanksOnly_data();
    void finalResultTrimsBlanksOnly();
    void newDoctorPickWritesNameWithCode();

    void historyWithoutStoredRowSavesNo();
    void historySaveOrderAndReload();
    void historyRefusesEmptyHospitalNumber();
    void historyCancelStoresNothing();
    void historyLoadsOncePerOpening();
    void historyThatCannotBeReadClosesTheWindow();

    void reopenRefusesShortListRow();
    void reopenRoundTripKeepsStoredValues();
    void reopenShowsEveryStoredValueWhole();
    void reopenWithoutStoredRowOpensEmptyForm();

private:
    // Stores one older result for the given ID through the P.E. form's own save.
    void seedResult(const QString& id);
    // A result inquiry with one patient row and one older result row.
    std::unique_ptr<frmSearchResult> inquiry(const QString& id, int columns = 10);
    // Reopens the listed result, runs `checkForm` on the form and
    // `checkResult` on the final-result window (left with "&Ok"), and saves.
    void reopenAndSave(frmSearchResult& list, const std::function<void(frmPhyExam*)>& checkForm,
                       const std::function<void(frmExamination*)>& checkResult);

    // Test database with hospital, employee, companies and doctors added in init().
    std::unique_ptr<TestDb> m_db;
    // Runs the handler registered with once() for the next modal window of that name and records
    // opened and unhandled windows.
    std::unique_ptr<ScriptedHost> m_host;
    // Holds queued answers for message boxes and records the texts, titles and icons shown.
    std::unique_ptr<MsgQueue> m_msgs;
};

void TestOlderWindows::initTestCase()
{
    // The program folder is taken from where the LocalForm report lies, so that printing from the
    // P.E. form can find its report; an empty path fails at once.
    const QString folder = QFileInfo(QFINDTESTDATA("../../reports/LocalForm.rpt")).absolutePath();
    QVERIFY(!folder.isEmpty());
    ModFunc::setProgramFolderForTests(folder);
}

void TestOlderWindows::init()
{
    // The database comes first: the login, companies and doctors below are written into it.
    m_db = std::make_unique<TestDb>();
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgQueue>();
    m_db->addHospital();
    m_db->addEmployee(QStringLiteral("E001"), QStringLiteral("SANTOS"), QStringLiteral("JUAN"));
    m_db->loginAs(QStringLiteral("E001"));
    // Two active companies for the company search: "C2" is the one the inquiry list row names,
    // "NPSL" is the only one whose name matches the typed "nor".
    m_db->exec(QStringLiteral("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Status) VALUES "
                              "('C2', 'DASTREL ELECTRONICS', 'C2', 'A'), ('NPSL', 'NORTHPORT SHIPPING', 'NPSL', 'A')"));
    m_db->addDoctors();
    Globals::strHospitalName = QStringLiteral("TEST HOSPITAL");
    // "SearchResult" is the mode in which the final-result window shows the whole buffer; tests
    // that need another mode set it themselves.
    Globals::strMenuMode = QStringLiteral("SearchResult");
    // Clears the loaded flag so the window's display depends on the menu mode only.
    FinalResultLifecycle::markLoaded(false);
}

void TestOlderWindows::cleanup()
{
    // Checks run before the resets, because resetting the host and queue would lose what they
    // recorded.
    QVERIFY2(m_host->unhandled().isEmpty(), qPrintable(m_host->unhandled().join(", ")));
    QVERIFY2(m_msgs->unanswered().isEmpty(), qPrintable(m_msgs->unanswered().join(" / ")));
    m_msgs.reset();
    m_host.reset();
    m_db.reset();
    // Clears the flag again, so a result reopened in one test does not change the final-result
    // window in the next.
    FinalResultLifecycle::markLoaded(false);
}

void TestOlderWindows::seedResult(const QString& id)
{
    // The form is never shown: ensureLoaded() prepares its boxes and presets, and SavePEResult()
    // is called directly.
    frmPhyExam form;
    form.ensureLoaded();
    form.box("txtHospNo")->setText("H1");
    form.box("txtIDNum")->setText(id);
    form.box("txtSname")->setText("DELA CRUZ");
    form.box("txtFname")->setText("JOSE");
    form.box("txtMname")->setText("M");
    form.box("txtHt")->setText("165 CM");
    form.box("txtSkinFind")->setText("TATTOO");
    // Option 1 on the skin region and the color option differ from the presets, so a reopened form
    // must restore them rather than show defaults.
    form.region("optSkin")->setValue(1);
    form.optColor->setValue(1);
    form.box("txtUpperR3")->setText("x");
    // Blanks around the text stay, since the Others box is stored as typed.
    form.box("txtOthers")->setText(" OTHER ");
    form.dtExamDate->setDate(QDate(2012, 3, 7));
    fillBuffer();
    // Doctor codes that exist in the test database replace the "B16" and "B17" placeholders.
    Globals::FinalResultBuffer.strExaminerCode = QStringLiteral("D001");
    Globals::FinalResultBuffer.strDeptHeadCode = QStringLiteral("D007");
    form.SavePEResult();
}

std::unique_ptr<frmSearchResult> TestOlderWindows::inquiry(const QString& id, int columns)
{
    // The inquiry window is built without being shown; only the cells that LoadPhyExamResult reads
    // are filled.
    auto w = std::make_unique<frmSearchResult>();
    w->grdPatient->setCols(6);
    w->grdPatient->setRows(2);
    // Padded with blanks, so loading must work with a trimmed hospital number.
    w->grdPatient->setTextMatrix(1, 5, QStringLiteral(" H1 "));
    w->grdPatient->setRow(1);
    // Column 0 stays empty; the result cells start at column 1.
    w->grdResults->setCols(columns);
    w->grdResults->setRows(2);
    const QStringList cells{id, "03/07/2012", "UNFIT", "VILLANUEVA, RAMON SANTOS", "D001", "OCAMPO, TERESITA ", "D007",
                            "C2", "DASTREL ELECTRONICS"};
    // Fills columns 1 up to the smaller of columns - 1 and 9; e.g. with 8 columns only cells 1 to
    // 7 are written, leaving out the company code and company name.
    for (int c = 1; c < columns && c <= cells.size(); ++c)
        w->grdResults->setTextMatrix(1, c, cells[c - 1]);
    w->grdResults->setRow(1);
    return w;
}

void TestOlderWindows::reopenAndSave(frmSearchResult& list, const std::function<void(frmPhyExam*)>& checkForm,
                                     const std::function<void(frmExamination*)>& checkResult)
{
    // The references captured by the handlers stay valid because every handler runs inside
    // LoadPhyExamResult(), before this function returns.
    m_host->once("frmPhyExam", [&](QDialog* d) {
        checkForm(qobject_cast<frmPhyExam*>(d));
        // Registered inside the form's handler, so it applies only to the final-result window that
        // "cmdNext" opens from the reopened form.
        m_host->once("frmExamination", [&](QDialog* e) {
            checkResult(qobject_cast<frmExamination*>(e));
            click(e, "cmdOK");
        });
        // Next comes before save: the final result is closed with "&Ok" first, and only then is
        // the form saved.
        click(d, "cmdNext");
        click(d, "cmdSave");
    });
    // Answers the single success message; the comparison below fails if the save shows any other
    // message.
    m_msgs->answer(MsgResult::OK);
    LoadPhyExamResult(list);
    QCOMPARE(m_msgs->texts(), QStringList{"Data successfully saved."});
}

void TestOlderWindows::presetFormSendsPresetCodes()
{
    frmPhyExam form;
    form.ensureLoaded();
    // The form's values are 114 in all; the last holds the exam date as MM/dd/yyyy.
    QStringList v = form.peFormValues();
    QCOMPARE(v.size(), 114);
    // Indices 24, 26, … 60 are the first value of each of the 19 region pairs; each preset shows
    // "Y" there.
    for (int i = 24; i < 62; i += 2)
        QCOMPARE(v[i], QStringLiteral("Y"));
    // Indices 20 and 21 are the color option's pair: option 0 sends "Y" in the first, option 1 in
    // the second, never both.
    QCOMPARE(v[20], QStringLiteral("Y"));
    QCOMPARE(v[21], QString());
    form.optColor->setValue(1);
    form.region("optLungs")->setValue(1);
    v = form.peFormValues();
    QCOMPARE(v[20], QString());
    QCOMPARE(v[21], QStringLiteral("Y"));
    QCOMPARE(v[40], QStringLiteral("N"));   // Lungs is the ninth region: values 41 and 42
    QCOMPARE(v[113], form.dtExamDate->date().toString("MM/dd/yyyy"));
}

void TestOlderWindows::boxesTrimmedOrAsTyped()
{
    frmPhyExam form;
    form.ensureLoaded();
    // Hospital number, findings and remarks are trimmed; a tooth box keeps a lone blank and the
    // Others box keeps its blanks.
    form.box("txtHospNo")->setText("  H1 ");
    form.box("txtEarsFind")->setText("  WAX  ");
    form.box("txtRem")->setText(" OK ");
    form.box("txtUpperL2")->setText(" ");
    form.box("txtOthers")->setText("  OTHER ");
    fillBuffer();
    // Buffer texts are not trimmed by the form: the remarks reach index 108 with their blanks.
    Globals::FinalResultBuffer.strRemarks = QStringLiteral("  held  ");
    const QStringList v = form.peFormValues();
    QCOMPARE(v[0], QStringLiteral("H1"));
    QCOMPARE(v[31], QStringLiteral("WAX"));     // Ears finding: value 32
    QCOMPARE(v[62], QStringLiteral("OK"));
    QCOMPARE(v[72], QStringLiteral(" "));       // upper left 2: value 73
    QCOMPARE(v[95], QStringLiteral("  OTHER "));
    // Indices 96 to 112 come from the buffer: the twelve results, remarks, recommendation code,
    // memo and both doctor codes; the doctor names are not sent.
    const QStringList expected = bufferTexts().mid(0, 12) + QStringList{"  held  ", "U", "B15", "B16", "B17"};
    QCOMPARE(v.mid(96, 17), expected);
}

void TestOlderWindows::maximumLengths()
{
    // The form is not loaded or shown, so the limits, read-only flags, hidden box and title exist
    // right after construction.
    frmPhyExam form;
    // The blood pressure takes 7 characters, so that a reading such as 160/100 is kept whole.
    const QList<QPair<const char*, int>> limits{{"txtSkinFind", 15}, {"txtOthers", 15}, {"txtRem", 30},
                                                {"txtUFarOD", 3}, {"txtCHearAS", 3}, {"txtLowerL8", 1},
                                                {"txtHt", 8}, {"txtWt", 5}, {"txtBP", 7}, {"txtPulse", 6},
                                                {"txtResp", 6}, {"txtIDNum", 15}, {"txtSname", 30}};
    for (const auto& [name, max] : limits)
        QVERIFY2(form.box(name)->maxLength() == max, name);
    // The ID number cannot be typed on the form, while the company name can, for the search on
    // Enter.
    QVERIFY(form.box("txtIDNum")->isReadOnly());
    QVERIFY(!form.box("txtCompany")->isReadOnly());
    QVERIFY(form.box("txtTransNo")->isHidden());
    QCOMPARE(form.windowTitle(), QStringLiteral("P.E. Form Entry"));
}

void TestOlderWindows::saveStoresAndClosesAndClearsBuffer()
{
    frmPhyExam form;
    // The handler runs while the form is modal; it fills the boxes and saves from inside.
    m_host->once("frmPhyExam", [&](QDialog*) {
        form.box("txtIDNum")->setText(" ID1");   // a blank before the key: found under the trimmed key
        form.box("txtHospNo")->setText("H1");
        click(&form, "cmdSave");
    });
    fillBuffer();
    m_msgs->answer(MsgResult::OK);
    // Returns only after the save has closed the form.
    showModal(&form);
    QCOMPARE(m_msgs->texts(), QStringList{"Data successfully saved."});
    // The success message is an information box titled "Message".
    QCOMPARE(m_msgs->last().title, QStringLiteral("Message"));
    QCOMPARE(m_msgs->last().icon, MsgIcon::Information);
    QVERIFY(!form.isVisible());
    QCOMPARE(m_db->scalar("SELECT RecoCode FROM Bravik..tbBravikPEResult WHERE IDnum = 'ID1'"), QStringLiteral("U"));
    // the unload empties seventeen texts and keeps the two doctor names
    const QStringList cleared = QStringList(17, QString()) + QStringList{"B18", "B19"};
    QCOMPARE(bufferTexts(), cleared);
    // Closing also clears the loaded flag, so the next final-result window depends on the menu
    // mode again.
    QVERIFY(!FinalResultLifecycle::isLoaded());
}

void TestOlderWindows::failedSaveKeepsWindowOpen_data()
{
    // Runs the test twice: once without and once with a row stored under the empty ID.
    QTest::addColumn<bool>("stored");
    QTest::newRow("no row before") << false;
    QTest::newRow("a row already stored") << true;
}

// An examination without an ID number cannot be stored: the database's
// message is shown and everything stays as entered, also when a row for the
// (empty) key exists already.
void TestOlderWindows::failedSaveKeepsWindowOpen()
{
    QFETCH(bool, stored);
    if (stored)
        m_db->exec("INSERT INTO Bravik..tbBravikPEResult (IDnum, Height) VALUES ('', 'OLD')");
    frmPhyExam form;
    bool open = false;
    m_host->once("frmPhyExam", [&](QDialog*) {
        form.box("txtHt")->setText("170");
        // Save and print both fail on the empty ID; each shows one message, answered by the two
        // queued OKs.
        click(&form, "cmdSave");
        click(&form, "cmdPrint");
        // Read inside the handler, while the modal form would still be running if nothing closed
        // it.
        open = form.isVisible();
    });
    m_msgs->answer(MsgResult::OK).answer(MsgResult::OK);
    showModal(&form);
    QVERIFY(open);
    QCOMPARE(m_msgs->count(), 2);
    QVERIFY(m_msgs->texts().at(0).startsWith("ERROR : "));
    QVERIFY(m_msgs->texts().at(0).contains("no ID number"));
    QVERIFY(!m_msgs->texts().contains("Data successfully saved."));
    // No row holds the typed height, so neither the save nor the print stored anything.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Bravik..tbBravikPEResult WHERE Height = '170'"), QStringLiteral("0"));
}

void TestOlderWindows::saveAndPrintPreviewsLocalForm()
{
    frmPhyExam form;
    QString preview;
    // Registered before the form opens: printing from the form opens the report view on top of it.
    m_host->once("frmReportView", [&](QDialog* v) {
        // Reads the report body while the preview is open; the preview stays empty if no report or
        // document exists.
        if (Globals::objReport && Globals::objReport->document())
            preview = Globals::objReport->document()->bodyHtml();
        QVERIFY(form.isVisible());   // the form waits beneath the preview
        Q_UNUSED(v);
    });
    m_host->once("frmPhyExam", [&](QDialog*) {
        // A trailing blank after the ID; the row below is found under the trimmed "ID9".
        form.box("txtIDNum")->setText("ID9 ");
        form.box("txtSname")->setText("REYES");
        click(&form, "cmdPrint");
    });
    showModal(&form);
    // A successful print shows no message, unlike the save button.
    QCOMPARE(m_msgs->count(), 0);
    QVERIFY(m_host->opened().contains("frmReportView"));
    QVERIFY2(preview.contains("REYES") && preview.contains("ID9"), qPrintable(preview.left(400)));
    QVERIFY(!preview.contains("No stored result"));
    QVERIFY(!form.isVisible());
    // Printing stored the result as well as previewing it.
    QCOMPARE(m_db->scalar("SELECT LastName FROM Bravik..tbBravikPEResult WHERE IDnum = 'ID9'"), QStringLiteral("REYES"));
}

void TestOlderWindows::companyBoxUpperCasesAndPicksOnEnter()
{
    CodeSearch search;
    search.setConnection(&m_db->user().sqlconnection());
    // The form's company lookup uses the global code search; it is reset at the end so the global
    // never points at this local object after it is gone.
    Globals::objCodeSearch = &search;
    frmPhyExam form;
    m_host->once("frmPhyExam", [&](QDialog*) {
        QLineEdit* company = form.box("txtCompany");
        // Letters are upper-cased as typed; the digit is kept.
        QTest::keyClicks(company, "nor7");
        QCOMPARE(company->text(), QStringLiteral("NOR7"));
        company->clear();
        QTest::keyClicks(company, "nor");
        // Enter in the company box opens the search list; Enter in the list's search box picks the
        // row that matches "NOR".
        m_host->once("frmCodeSearchList", [&](QDialog* d) {
            auto* list = qobject_cast<frmCodeSearchList*>(d);
            QTest::keyClick(list->txtSearch, Qt::Key_Return);
        });
        QTest::keyClick(company, Qt::Key_Return);
        // The pick fills both the company code and the full company name.
        QCOMPARE(form.box("txtCode")->text(), QStringLiteral("NPSL"));
        QCOMPARE(company->text(), QStringLiteral("NORTHPORT SHIPPING"));
        // closing the list without a choice changes nothing
        m_host->once("frmCodeSearchList", [&](QDialog* d) { click(d, "cmdCancel"); });
        click(&form, "cmdCompany");
        QCOMPARE(form.box("txtCode")->text(), QStringLiteral("NPSL"));
        // Cancel closes the form, so showModal() returns.
        click(&form, "cmdCancel");
    });
    showModal(&form);
    Globals::objCodeSearch = nullptr;
}

void TestOlderWindows::finalResultModes_data()
{
    QTest::addColumn<QString>("mode");
    // The texts expected in the results box, examiner code, examiner name and memo, in that order.
    QTest::addColumn<QStringList>("shown");   // txtNXray, txtECode, txtExaminer, txtRecoMemo
    QTest::addColumn<int>("recommend");
    QTest::newRow("SearchResult") << "SearchResult" << QStringList{"B1", "B16", "B18", "B15"} << 1;
    // In "SearchRequest" only the examiner's code and name show; the results and memo stay empty
    // and the recommendation keeps option 0.
    QTest::newRow("SearchRequest") << "SearchRequest" << QStringList{"", "B16", "B18", ""} << 0;
    QTest::newRow("other mode") << "Taiwan" << QStringList{"", "", "", ""} << 0;
    // The mode is compared with its case: a lower-case "searchresult" shows nothing.
    QTest::newRow("case differs") << "searchresult" << QStringList{"", "", "", ""} << 0;
}

void TestOlderWindows::finalResultModes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, shown);
    QFETCH(int, recommend);
    Globals::strMenuMode = mode;
    fillBuffer();
    frmExamination w;
    // The window is only loaded, not shown, so the values come from its load step alone.
    w.ensureLoaded();
    QCOMPARE((QStringList{w.box("txtNXray")->text(), w.box("txtECode")->text(), w.box("txtExaminer")->text(),
                          w.txtRecoMemo->toPlainText()}),
             shown);
    QCOMPARE(w.optRecommend->value(), recommend);
    QCOMPARE(w.windowTitle(), QStringLiteral("Final Result Entry"));
}

void TestOlderWindows::loadedResultShownInAnyMode()
{
    // An unrelated mode, which alone would show nothing.
    Globals::strMenuMode = QStringLiteral("Taiwan");
    fillBuffer();
    // With the loaded flag set, the buffer shows in the window whatever the mode.
    FinalResultLifecycle::markLoaded();
    frmExamination w;
    m_host->once("frmExamination", [&](QDialog*) {
        QCOMPARE(w.box("txtFOther")->text(), QStringLiteral("B12"));
        click(&w, "cmdOK");
    });
    showModal(&w);
    // "&Ok" wrote back what was shown: nothing of the loaded result is lost
    QStringList expected = bufferTexts();
    fillBuffer();
    QCOMPARE(expected, bufferTexts());
}

void TestOlderWindows::finalResultOkAndCancel()
{
    fillBuffer();
    // An empty recommendation code shows option 0.
    Globals::FinalResultBuffer.strRecommendation.clear();
    frmExamination w;
    m_host->once("frmExamination", [&](QDialog*) {
        QCOMPARE(w.optRecommend->value(), 0);   // an empty code shows "Fit"
        w.box("txtNECG")->setText("  NORMAL SINUS  ");
        w.txtRemarks->setPlainText(" SEE MEMO ");
        // Option 2 is written back as the code "P".
        w.optRecommend->setValue(2);
        click(&w, "cmdOK");
    });
    showModal(&w);
    const Globals::FinalResult& b = Globals::FinalResultBuffer;
    QCOMPARE(b.strNormalECG, QStringLiteral("NORMAL SINUS"));
    QCOMPARE(b.strRemarks, QStringLiteral("SEE MEMO"));
    QCOMPARE(b.strRecommendation, QStringLiteral("P"));
    // Fields not touched in the window keep their buffer values.
    QCOMPARE(b.strExaminerName, QStringLiteral("B18"));

    const QStringList before = bufferTexts();
    frmExamination again;
    m_host->once("frmExamination", [&](QDialog*) {
        // Changes made before "Cancel" are dropped: the buffer stays as the first "&Ok" left it.
        again.box("txtNXray")->setText("CHANGED");
        again.optRecommend->setValue(1);
        click(&again, "cmdCancel");
    });
    showModal(&again);
    QCOMPARE(bufferTexts(), before);
}

// "&Ok" trims blanks at either end of every text, and only blanks: line
// breaks and tabs that were typed stay in the buffer.
void TestOlderWindows::finalResultTrimsBlanksOnly_data()
{
    // The object name of the box to type into.
    QTest::addColumn<QString>("box");
    // What is typed into that box.
    QTest::addColumn<QString>("typed");
    // What the buffer holds after "&Ok".
    QTest::addColumn<QString>("kept");
    QTest::newRow("result box, blanks") << "txtFXray" << "  HAZY APEX  " << "HAZY APEX";
    QTest::newRow("result box, tab") << "txtNCBC" << "\tNORMAL " << "\tNORMAL";
    QTest::newRow("remarks, lines") << "txtRemarks" << "  FIRST\nSECOND  \n" << "FIRST\nSECOND  \n";
    QTest::newRow("remarks, leading line") << "txtRemarks" << "\n REPEAT CBC " << "\n REPEAT CBC";
    QTest::newRow("memo, lines") << "txtRecoMemo" << " FOLLOW UP\nIN 2 WEEKS\n\n" << "FOLLOW UP\nIN 2 WEEKS\n\n";
    QTest::newRow("examiner code") << "txtECode" << " D001 " << "D001";
}

void TestOlderWindows::finalResultTrimsBlanksOnly()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    fillBuffer();
    frmExamination w;
    m_host->once("frmExamination", [&](QDialog*) {
        // Remarks and memo are plain-text boxes; every other name is looked up as a line edit.
        if (auto* plain = w.findChild<QPlainTextEdit*>(box))
            plain->setPlainText(typed);
        else
            w.box(box)->setText(typed);
        click(&w, "cmdOK");
    });
    showModal(&w);
    const Globals::FinalResult& b = Globals::FinalResultBuffer;
    // Maps each box name used in the data rows to the buffer field it writes.
    const QHash<QString, QString> buffer{{"txtFXray", b.strFindingXray}, {"txtNCBC", b.strNormalCBC},
                                         {"txtRemarks", b.strRemarks}, {"txtRecoMemo", b.strRecoMemo},
                                         {"txtECode", b.strExaminerCode}};
    QCOMPARE(buffer.value(box), kept);
}

void TestOlderWindows::newDoctorPickWritesNameWithCode()
{
    CodeSearch search;
    search.setConnection(&m_db->user().sqlconnection());
    Globals::objCodeSearch = &search;
    fillBuffer();
    frmExamination w;
    m_host->once("frmExamination", [&](QDialog*) {
        // Registered inside the window's handler, so it answers the list opened by the
        // department-head button.
        m_host->once("frmCodeSearchList", [&](QDialog* d) {
            auto* list = qobject_cast<frmCodeSearchList*>(d);
            QTest::keyClicks(list->txtSearch, "OCAMPO");
            // Enter picks the doctor whose row matches the typed name.
            QTest::keyClick(list->txtSearch, Qt::Key_Return);
        });
        click(&w, "cmdDeptHead");
        QCOMPARE(w.box("txtHCode")->text(), QStringLiteral("D007"));
        // The name is shown as stored, with its trailing blank, and is not trimmed.
        QCOMPARE(w.box("txtDeptHead")->text(), QStringLiteral("OCAMPO, TERESITA "));
        click(&w, "cmdOK");
    });
    showModal(&w);
    Globals::objCodeSearch = nullptr;
    QCOMPARE(Globals::FinalResultBuffer.strDeptHeadCode, QStringLiteral("D007"));
    QCOMPARE(Globals::FinalResultBuffer.strDeptHeadName, QStringLiteral("OCAMPO, TERESITA "));
    // Only the department head was picked; the examiner's name stays as the buffer had it.
    QCOMPARE(Globals::FinalResultBuffer.strExaminerName, QStringLiteral("B18"));   // not picked: kept
}

void TestOlderWindows::historyWithoutStoredRowSavesNo()
{
    frmMedHist w;
    // Padded with blanks; it is stored as "H5".
    w.box("txtHospNum")->setText(" H5 ");
    m_host->once("frmMedHist", [&](QDialog*) {
        // With no stored history, each question opens on option 1.
        for (const auto& q : frmMedHist::questions())
            QCOMPARE(w.answer(q.option)->value(), 1);
        click(&w, "cmdSave");
    });
    showModal(&w);
    // Concatenates three columns into one value: hospital number, then the asthma and pregnancy
    // answers, "N" each for option 1.
    QCOMPARE(m_db->scalar("SELECT HospNum || Asthma || Pregnancy AS v FROM Bravik..tbBravikMedHistory"), QStringLiteral("H5NN"));
}

// The answers go in the question order, not the screen order; they come back
// on the next opening; names are trimmed, an apostrophe reaches the database.
void TestOlderWindows::historySaveOrderAndReload()
{
    frmMedHist w;
    w.box("txtHospNum")->setText("H1");
    w.box("txtSname")->setText(" O'BRIEN ");
    m_host->once("frmMedHist", [&](QDialog*) {
        w.answer("optOper")->setValue(0);
        w.answer("optOth")->setValue(0);
        // Option 0 is stored as "Y".
        w.answer("OptFreq")->setValue(0);
        // From index 4 on come the 22 answers in question order; the three changed answers give
        // the "Y"s at positions 7, 11 and 15, whatever their order on the screen.
        QCOMPARE(w.historyValues().mid(4).join(""), QStringLiteral("NNNNNNNYNNNYNNNYNNNNNN"));
        click(&w, "cmdSave");
    });
    showModal(&w);
    // The name is trimmed and keeps its apostrophe.
    QCOMPARE(m_db->scalar("SELECT LastName FROM Bravik..tbBravikMedHistory"), QStringLiteral("O'BRIEN"));
    // Writes a lower-case answer and a NULL, to check how the reload reads them.
    m_db->exec("UPDATE Bravik..tbBravikMedHistory SET Asthma = 'y', Cancer = NULL");
    frmMedHist again;
    again.box("txtHospNum")->setText("H1");
    m_host->once("frmMedHist", [&](QDialog*) {
        QCOMPARE(again.answer("optOper")->value(), 0);
        QCOMPARE(again.answer("optOth")->value(), 0);
        // Only an exact "Y" reloads as option 0.
        QCOMPARE(again.answer("optAst")->value(), 1);     // "y" is not "Y"
        // A NULL answer reloads as option 1.
        QCOMPARE(again.answer("optCancer")->value(), 1);
        click(&again, "cmdCancel");
    });
    showModal(&again);
}

void TestOlderWindows::historyRefusesEmptyHospitalNumber()
{
    frmMedHist w;
    // Only blanks: trimmed, the hospital number is empty.
    w.box("txtHospNum")->setText("   ");
    bool open = false;
    m_host->once("frmMedHist", [&](QDialog*) {
        click(&w, "cmdSave");
        // Read inside the handler: the refusal keeps the window open.
        open = w.isVisible();
    });
    m_msgs->answer(MsgResult::OK);
    showModal(&w);
    QVERIFY(open);
    QVERIFY(m_msgs->lastText().contains("hospital number"));
    // Nothing stored after the refusal.
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Bravik..tbBravikMedHistory"), QStringLiteral("0"));
}

void TestOlderWindows::historyCancelStoresNothing()
{
    frmMedHist w;
    w.box("txtHospNum")->setText("H1");
    m_host->once("frmMedHist", [&](QDialog*) {
        // A changed answer, then Cancel: nothing reaches the database.
        w.answer("optAst")->setValue(0);
        click(&w, "cmdCancel");
    });
    showModal(&w);
    QCOMPARE(m_db->scalar("SELECT COUNT(*) FROM Bravik..tbBravikMedHistory"), QStringLiteral("0"));
}

// Becoming active again (another program, then back) keeps the answers changed since the load.
void TestOlderWindows::historyLoadsOncePerOpening()
{
    frmMedHist w;
    w.box("txtHospNum")->setText("H1");
    m_host->once("frmMedHist", [&](QDialog*) {
        w.answer("optKidney")->setValue(0);
        // Activating the window again does not reload the history, so the changed answer stays.
        w.activate();
        QCOMPARE(w.answer("optKidney")->value(), 0);
        click(&w, "cmdCancel");
    });
    showModal(&w);
}

// A history that cannot be read: the database's message is shown and the
// window closes, so that its presets are never saved over the stored one.
void TestOlderWindows::historyThatCannotBeReadClosesTheWindow()
{
    // Moves the history table out of reach, so reading the stored history fails.
    m_db->exec("ALTER TABLE Bravik.tbBravikMedHistory RENAME TO tbHeldAside");
    frmMedHist w;
    w.box("txtHospNum")->setText("H1");
    m_msgs->answer(MsgResult::OK);
    bool stillOpen = false;
    m_host->once("frmMedHist", [&](QDialog*) {
        // False when the failed read has already closed the window; Save is clicked only if it is
        // still open, so presets would never be saved.
        stillOpen = w.isVisible();
        if (stillOpen)
            click(&w, "cmdSave");
    });
    showModal(&w);
    QVERIFY(!stillOpen);
    // Exactly one message: the read error, which names the missing table.
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY2(m_msgs->lastText().contains("tbBravikMedHistory"), qPrintable(m_msgs->lastText()));
}

void TestOlderWindows::reopenRefusesShortListRow()
{
    seedResult("ID1");
    // With 8 columns the row has no company code or name.
    auto w = inquiry("ID1", 8);   // columns 1 to 7 only: no company
    m_msgs->answer(MsgResult::OK);
    // LoadPhyExamResult() refuses the row with one message and opens no window.
    LoadPhyExamResult(*w);
    QCOMPARE(m_msgs->count(), 1);
    QVERIFY(m_host->opened().isEmpty());
}

// Reopened, saved unchanged, the stored values are the same as before.
void TestOlderWindows::reopenRoundTripKeepsStoredValues()
{
    seedResult("ID1");
    const QStringList before = storedRow(*m_db, "ID1");
    // An empty buffer and an unrelated mode, so what the final-result window shows must come from
    // the reopened result.
    Globals::FinalResultBuffer = Globals::FinalResult();
    Globals::strMenuMode = QStringLiteral("Taiwan");   // the final result shows in any mode once loaded
    // The ID is padded; the stored row is found under the trimmed key.
    auto w = inquiry(" ID1 ");
    reopenAndSave(*w, [](frmPhyExam* form) {
        QCOMPARE(form->box("txtSkinFind")->text(), QStringLiteral("TATTOO"));
        QCOMPARE(form->region("optSkin")->value(), 1);
        QCOMPARE(form->optColor->value(), 1);
        QCOMPARE(form->box("txtOthers")->text(), QStringLiteral(" OTHER "));
        QCOMPARE(form->box("txtCompany")->text(), QStringLiteral("DASTREL ELECTRONICS"));
        QCOMPARE(form->dtExamDate->date(), QDate(2012, 3, 7));
        QCOMPARE(Globals::FinalResultBuffer.strRecommendation, QStringLiteral("U"));
        QCOMPARE(Globals::FinalResultBuffer.strExaminerCode, QStringLiteral("D001"));
    }, [](frmExamination* result) {
        QCOMPARE(result->box("txtNXray")->text(), QStringLiteral("B1"));
        QCOMPARE(result->optRecommend->value(), 1);
    });
    // Column 6 of the stored row is the company code.
    QStringList after = storedRow(*m_db, "ID1");
    // the company code comes from the list row (column 8)
    const int code = 6;
    // The save takes the company code from the list row, so it becomes "C2" even though seeding
    // stored none.
    QCOMPARE(after[code], QStringLiteral("C2"));
    // Apart from the company code, the row after the save must equal the row before.
    after[code] = before[code];
    QCOMPARE(after, before);
    // the list shows the patient's general results again (none here)
    QCOMPARE(w->grdResults->Rows(), 1);
}

// Each of the stored texts has its own value, longer than its box, and the
// region flags vary: both windows show every value whole, and the result
// saved unchanged is stored as it was.
void TestOlderWindows::reopenShowsEveryStoredValueWhole()
{
    seedResult("ID1");
    using storedvalues::own;
    QStringList texts = QStringLiteral(
        "ControlNum LastName FirstName MiddleName Height Weight BP Pulse Respiration UFarOD CFarOD UFarOS CFarOS "
        "UNearOD CNearOD UNearOS CNearOS HearAD HearAS SkinFinding FaceFinding EyesFinding EarsFinding NoseFinding "
        "MouthFinding NeckFinding ChestFinding LungsFinding HeartFinding AbdomenFinding LiverFinding SpleenFinding "
        "Backfinding AnusFinding GuFinding InguinalsFinding ExtremitiesFinding DentalFinding Remarks Others Xray ECG "
        "CBC Urinalysis Fecalysis OtherExam XrayFinding ECGFinding CBCFinding UrinalysisFinding FecalysisFinding "
        "OtherFinding Findings Recommendation").split(QLatin1Char(' '));
    // The tooth columns are added after the text columns.
    texts << storedvalues::teeth();
    QList<QPair<QString, QString>> flags;
    const QStringList regions = QStringLiteral(
        "Skin Face Eyes Ears Nose Mouth Neck Chest Lungs Heart Abdomen Liver Spleen Back Anus GU Inguinals "
        "Extremities Dental").split(QLatin1Char(' '));
    for (int i = 0; i < regions.size(); ++i)
        flags << qMakePair(regions[i], QString(i % 2 ? "Y" : "N"));
    // The stored code equals what the list row gives, so saving it unchanged leaves the whole row
    // equal.
    flags << qMakePair(QStringLiteral("CompanyCode"), QStringLiteral("C2"));   // as the list row gives it
    storedvalues::setOwn(*m_db, QStringLiteral("Bravik..tbBravikPEResult"), texts, flags);
    const QStringList before = storedRow(*m_db, "ID1");
    auto w = inquiry("ID1");
    reopenAndSave(*w, [&](frmPhyExam* form) {
        QCOMPARE(form->box("txtBP")->text(), own("BP"));
        // The cursor at 0 keeps the start of a long value in view.
        QCOMPARE(form->box("txtBP")->cursorPosition(), 0);
        QCOMPARE(form->box("txtUpperR3")->text(), own("UpperR3"));
    }, [&](frmExamination* result) {
        QCOMPARE(result->box("txtFXray")->text(), own("XrayFinding"));
    });
    // Every stored column, texts and flags alike, survives the reopen and save unchanged.
    QCOMPARE(storedRow(*m_db, "ID1"), before);
}

void TestOlderWindows::reopenWithoutStoredRowOpensEmptyForm()
{
    fillBuffer();
    // No row is stored under "NONE", so the form opens with its presets.
    auto w = inquiry("NONE");
    m_host->once("frmPhyExam", [&](QDialog* d) {
        auto* form = qobject_cast<frmPhyExam*>(d);
        QCOMPARE(form->box("txtIDNum")->text(), QString());
        // The dental region opens on option 0, not a stored flag.
        QCOMPARE(form->region("optDent")->value(), 0);
        // A missing row leaves the buffer alone: the placeholder results stay.
        QCOMPARE(Globals::FinalResultBuffer.strNormalXray, QStringLiteral("B1"));   // kept
        click(d, "cmdCancel");
    });
    LoadPhyExamResult(*w);
    // The form opened even though no result was found.
    QVERIFY(m_host->opened().contains("frmPhyExam"));
}

// Builds the test executable's main(), which runs every slot of TestOlderWindows.
QTEST_MAIN(TestOlderWindows)
#include "test_older_windows.moc"
