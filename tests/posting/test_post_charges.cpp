// Additional charges: finding the patient, the attending doctor and account,
// the charge grid's editing boxes and their rules, and the batch save with
// its numbers, all or nothing.
#include "core/MenuCommands.h"
#include "hisdb/ListLimit.h"
#include "hisdb/Procedures.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/FlexGrid.h"
#include "posting/frmPostCharge.h"
#include "tests/posting/PostingFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

namespace {

const QString kNothingPosted = QStringLiteral("Nothing was posted: line 1 is incomplete or has no amount above 0.");

// Both requests have last names starting with DELA, so a search on that text finds two. Only the
// first carries an account code, which the receivables filter and the posted AccountNum rely on.
// The master row for 00024003 has no request. The UPDATE changes a row only if the fixture already
// holds a master row for 00024002, and the later FEMALE check depends on it.
void seed(TestDb& db)
{
    db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, AccountNum, "
            "DoctorID, CaseType, PackageID, Category, RefNum, RequestNum, TransDate, UserID, Status) VALUES "
            "('00024001', '0000150001B', '26-00001', 'DELA CRUZ', 'JUAN', 'REYES', 'C2', 'D001', 'P', 'PE01', 'PE01', "
            " '0000007001', '0000004001', '2026-12-14 08:15:00', 'CLERK1', ''),"
            "('00024002', '0000150002B', '26-00002', 'DELA PAZ', 'ANA', '', '', 'D002', 'C', 'PE01', 'PE01', "
            " '0000007002', '0000004002', '2026-12-14 09:00:00', 'CLERK1', '')");
    db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, Sex) VALUES ('00024003', 'X', 'Y', 'F')");
    db.exec("UPDATE Patient_Data..tbMaster SET Sex = 'F' WHERE HospNum = '00024002'");
}

// Registers a one-time handler for the window before running the menu command, so the script runs
// inside the shown dialog. Waiting for an active window lets the simulated keys reach the focused
// box. The ran flag fails the test when the command never opened this window, instead of letting
// it pass with no checks made.
void openCharges(const std::function<void(frmPostCharge*)>& script)
{
    ScriptedHost host;
    bool ran = false;
    host.once("frmPostCharge", [&](QDialog* d) {
        ran = true;
        auto* w = qobject_cast<frmPostCharge*>(d);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        script(w);
    });
    MenuCommands::run(MenuId(5));   // "Posting of Additional Charges"
    QVERIFY(ran);
}

void findPatient(frmPostCharge* w, const QString& name)
{
    // Clearing first makes the new text replace the last search, and Return in the name box starts
    // the search.
    w->txtPatname->clear();
    QTest::keyClicks(w->txtPatname, name);
    QTest::keyClick(w->txtPatname, Qt::Key_Return);
}

// Types a whole line through the boxes: centre, Enter, code (picked), Enter, amount, Enter.
void typeLine(PostingFixture& f, frmPostCharge* w, const QString& centre, const QString& pick, const QString& amount)
{
    // Selecting all makes the typed centre replace any text already in the combo's edit.
    w->cboCharge->lineEdit()->selectAll();
    QTest::keyClicks(w->cboCharge->lineEdit(), centre);
    QTest::keyClick(w->cboCharge->lineEdit(), Qt::Key_Return);
    // The pick answer is queued before Return in the code box opens the list, and the host lives
    // only for this call.
    ScriptedHost host;
    f.pickNext(host, pick);
    QTest::keyClick(w->txtEntry, Qt::Key_Return);
    // A null amount types nothing, so the cell keeps whatever amount the window filled in for the
    // picked item, or stays empty. Return is still pressed to leave the cell.
    if (!amount.isNull()) {
        w->txtAmount->selectAll();
        QTest::keyClicks(w->txtAmount, amount);
    }
    QTest::keyClick(w->txtAmount, Qt::Key_Return);
}

// Columns 1 to 4 hold centre, code, description and amount; column 0 is not read.
QStringList lineOf(const FlexGrid* g, int row)
{
    return {g->TextMatrix(row, 1), g->TextMatrix(row, 2), g->TextMatrix(row, 3), g->TextMatrix(row, 4)};
}

QStringList posted(TestDb& db)
{
    // LineID order compares rows in the order they were inserted. Each row becomes one pipe-joined
    // string, so an empty PackageID shows as a trailing pipe.
    Recordset rs = db.exec("SELECT HospNum, IDNum, RequestNum, ItemID, Amount, DoctorID, UserID, RefNum, AccountNum, "
                           "RevenueID, PackageID FROM Bravik..tbBravikCharges ORDER BY LineID");
    QStringList out;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << rs.text(c);
        out << cells.join('|');
    }
    return out;
}

} // namespace

class PostChargesTest : public QObject {
    Q_OBJECT

private slots:
    // The grid has 10 rows counting the header, and its description header is compared with its
    // padding spaces. The centre list starts with 5 entries, DN first. Save stays off until a
    // patient with a doctor is loaded, as the tests below show.
    void opensReadyForTheFirstLine()
    {
        PostingFixture f;
        openCharges([&](frmPostCharge* w) {
            QCOMPARE(w->windowTitle(), QString("Post Charges"));
            QCOMPARE(w->grdCharges->Rows(), 10);
            QCOMPARE(w->grdCharges->TextMatrix(0, 3), QString("Description                                            "));
            QVERIFY(w->cboCharge->isVisible());
            QCOMPARE(w->grdCharges->Row(), 1);
            QCOMPARE(w->grdCharges->Col(), 1);
            QCOMPARE(w->cboCharge->count(), 5);
            QCOMPARE(w->cboCharge->itemText(0), QString("DN"));
            QVERIFY(!w->cmdSave->isEnabled());
            // The clerk starts by finding the patient.
            QCOMPARE(QApplication::focusWidget(), w->txtPatname);
        });
    }

    void findsThePatientAndTheDoctor()
    {
        PostingFixture f;
        seed(f.db);
        openCharges([&](frmPostCharge* w) {
            // Typed in lower case, the text comes back upper-cased. lblNumber counts the two
            // seeded matches, and the first one is loaded at once.
            findPatient(w, "dela");
            QCOMPARE(w->txtPatname->text(), QString("DELA"));
            QCOMPARE(w->lblNumber->text(), QString("2"));
            QCOMPARE(w->txtSname->text(), QString("DELA CRUZ"));
            QCOMPARE(w->txtIDNum->text(), QString("0000150001B"));
            QCOMPARE(w->txtContNo->text(), QString("26-00001"));
            QCOMPARE(w->txtSex->text(), QString("MALE"));
            // The date the package was posted, as every list shows a date.
            QCOMPARE(w->grdPatient->TextMatrix(0, 10), QString("Date Posted"));
            QCOMPARE(w->grdPatient->TextMatrix(1, 10), QString("12/14/2026"));
            // Doctor name and company come from the requesting-doctor lookup for the loaded ID;
            // the next test empties that lookup's result and these boxes clear.
            QCOMPARE(w->txtDoctorName->text(), QString("VILLANUEVA, RAMON SANTOS"));
            QCOMPARE(w->txtCompany->text(), QString("DASTREL ELECTRONICS"));
            QVERIFY(w->cmdSave->isEnabled());
            // Receivables only: the walk-in without an account is left out.
            w->chkReceivable->setChecked(true);
            // Each change of the box is followed by cmdSearch to search again. While it is
            // checked, only the request with an AccountNum remains, so the count is 1.
            w->cmdSearch->click();
            QCOMPARE(w->lblNumber->text(), QString("1"));
            w->chkReceivable->setChecked(false);
            w->cmdSearch->click();
            // Setting the grid row alone loads that patient, without a click, and the second
            // request shows its own doctor D002 and an empty account.
            w->grdPatient->setRow(2);
            QCOMPARE(w->txtSname->text(), QString("DELA PAZ"));
            QCOMPARE(w->txtSex->text(), QString("FEMALE"));
            QCOMPARE(w->txtDoctorCode->text(), QString("D002"));
            QCOMPARE(w->txtAccountCode->text(), QString());
            // A search that finds nobody leaves the list, its count and the
            // chosen patient as they were.
            findPatient(w, "NOBODY");
            // The three rows are the header and the two earlier matches, and row 2 is still
            // current.
            QCOMPARE(w->lblNumber->text(), QString("2"));
            QCOMPARE(w->grdPatient->Rows(), 3);
            QCOMPARE(w->grdPatient->Row(), 2);
            QCOMPARE(w->txtSname->text(), QString("DELA PAZ"));
            QCOMPARE(w->txtDoctorCode->text(), QString("D002"));
            QVERIFY(w->cmdSave->isEnabled());
        });
    }

    // A search that finds more patients than the list holds says so under
    // the list; the next search that finds no more takes the notice away.
    void aCutPatientListSaysHowManyWereFound()
    {
        PostingFixture f;
        seed(f.db);
        // The limit of 1 lasts while limit is in scope, so the list holds the header and one
        // patient: 2 rows.
        const hisdb::ScopedListLimit limit(1);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA");
            QCOMPARE(w->grdPatient->Rows(), 2);
            QCOMPARE(w->grdPatient->TextMatrix(1, 1), QString("DELA CRUZ"));
            // QTRY_COMPARE keeps processing events until the notice matches or times out, since
            // the notice may not be set yet when the search returns.
            QTRY_COMPARE(w->grdPatient->cutNotice(),
                     QString("2 found; only the first 1 are listed. Type more of the last name to narrow the search."));
            // DELA P matches only the second request, which is within the limit, so the notice is
            // cleared.
            findPatient(w, "DELA P");
            QCOMPARE(w->grdPatient->TextMatrix(1, 1), QString("DELA PAZ"));
            QCOMPARE(w->grdPatient->cutNotice(), QString());
        });
    }

    void aPatientWithoutARequestingDoctorKeepsNoOtherDoctor()
    {
        PostingFixture f;
        seed(f.db);
        // Registering first lets find return the procedure. real is captured by value before add
        // replaces the entry under the same name.
        hisdb::registerPostingProcedures();
        const ProcedureFn real = *ProcedureRegistry::instance().find("Bravik..spBrv_GetRequestingDoctor");
        ProcedureRegistry::instance().add("Bravik..spBrv_GetRequestingDoctor", [real](Connection& c, const QVariantList& args) {
            // For the second request's ID the result has the four columns and no rows; every other
            // ID goes to the saved procedure.
            if (procArg(args, 0) == "0000150002B") {
                ProcResult r;
                r.sets << Recordset({"RequestDoctor", "DoctorName", "AccountNum", "Company"}, {});
                return r;
            }
            return real(c, args);
        });
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA");
            QCOMPARE(w->txtDoctorCode->text(), QString("D001"));
            // Moving from the first patient, who has doctor D001, to the second must empty the
            // doctor and account boxes rather than keep the previous values. With no doctor
            // loaded, save turns off.
            w->grdPatient->setRow(2);
            QCOMPARE(w->txtDoctorCode->text(), QString());
            QCOMPARE(w->txtDoctorName->text(), QString());
            QCOMPARE(w->txtAccountCode->text(), QString());
            QCOMPARE(w->txtCompany->text(), QString());
            QVERIFY(!w->cmdSave->isEnabled());
        });
        // Runs only after openCharges has returned, so the override stays in place for the
        // window's whole life.
        hisdb::registerPostingProcedures();
    }

    void theBoxesWalkAlongTheLines()
    {
        PostingFixture f;
        MsgQueue msgs;
        openCharges([&](frmPostCharge* w) {
            FlexGrid* g = w->grdCharges;
            // Typed as 1,500 and kept as 1500. After Return on the amount, the cursor goes to row
            // 2's centre with the combo shown, and the total reads 1,500.00.
            typeLine(f, w, "LB", "CBC", "1,500");
            // The amount as it is read and posted, not as typed.
            QCOMPARE(lineOf(g, 1), (QStringList{"LB", "CBC", "COMPLETE BLOOD COUNT", "1500"}));
            QCOMPARE(g->Row(), 2);
            QCOMPARE(g->Col(), 1);
            QVERIFY(w->cboCharge->isVisible());
            QVERIFY(!w->txtAmount->isVisible());
            QCOMPARE(w->txtTotal->text(), QString("1,500.00"));
            // The same item of the same centre is refused, and nothing is written.
            w->cboCharge->lineEdit()->selectAll();
            QTest::keyClicks(w->cboCharge->lineEdit(), "LB");
            QTest::keyClick(w->cboCharge->lineEdit(), Qt::Key_Return);
            ScriptedHost host;
            f.pickNext(host, "CBC");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            QCOMPARE(msgs.texts(), QStringList{"Examination already selected."});
            // The refused code leaves row 2 with only its centre and keeps the cursor on the code
            // column, with its box still open for another code.
            QCOMPARE(lineOf(g, 2), (QStringList{"LB", "", "", ""}));
            QCOMPARE(g->Col(), 2);
            QVERIFY(w->txtEntry->isVisible());
            // A heart-station line keeps its amount for the clerk to type.
            g->setTextMatrix(2, 1, "");
            g->setCurrentCell(1, 1);
            typeLine(f, w, "HS", "ECG", QString());
            QCOMPARE(lineOf(g, 2), (QStringList{"HS", "ECG", "12-LEAD ECG", ""}));
            // A doctor's fee takes the doctor's name.
            typeLine(f, w, "MD", "CRUZ", "500");
            QCOMPARE(lineOf(g, 3), (QStringList{"MD", "D002", "CRUZ, ELENA MARQUEZ", "500"}));
            // A pick list closed without a choice keeps the line and goes to its amount.
            w->cboCharge->lineEdit()->selectAll();
            QTest::keyClicks(w->cboCharge->lineEdit(), "ct");
            QTest::keyClick(w->cboCharge->lineEdit(), Qt::Key_Return);
            f.pickNext(host, QString());
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            // Row 4 is the CT line, now on its amount. The total is still 2,000.00: 1500 from row
            // 1 plus 500 from row 3, because the ECG line has no amount.
            QCOMPARE(g->Row(), 4);
            QCOMPARE(g->Col(), 4);
            QCOMPARE(w->txtTotal->text(), QString("2,000.00"));
        });
    }

    // Rows 1 and 2 get centre, code and description but no amount. Asking for row 5's amount with
    // setCurrentCell(4, 4) lands on row 3, the first line without them, and keeps the amount
    // column with its box shown.
    void noWorkBelowAnIncompleteLine()
    {
        PostingFixture f;
        openCharges([&](frmPostCharge* w) {
            FlexGrid* g = w->grdCharges;
            for (int row : {1, 2}) {
                g->setTextMatrix(row, 1, "LB");
                g->setTextMatrix(row, 2, row == 1 ? "CBC" : "URIN");
                g->setTextMatrix(row, 3, "X");
            }
            g->setCurrentCell(4, 4);   // row 5, amount
            QCOMPARE(g->Row(), 3);
            QCOMPARE(g->Col(), 4);
            QVERIFY(w->txtAmount->isVisible());
        });
    }

    void savesTheBatchUnderOnePairOfNumbers()
    {
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        QString caption, text;
        openCharges([&](frmPostCharge* w) {
            // The charges take this request's HospNum, IDNum, doctor D001 and account C2.
            findPatient(w, "DELA CRUZ");
            typeLine(f, w, "LB", "URIN", "1,250.50");
            // No amount is typed, so the x-ray line posts the 250 the window filled in, and the
            // slip's total is 1,250.50 + 250 = 1,500.50.
            typeLine(f, w, "XR", "CXPA", QString());
            ScriptedHost host;
            // The viewer handler reads the report text while the slip is open; the save question
            // is answered Yes from the queue.
            host.once("frmReportView", [&](QDialog* v) {
                caption = v->windowTitle();
                text = Globals::objReport->document()->toPlainText();
            });
            w->cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(msgs.texts(), QStringList{"Saving charges. Are you sure?"});
        // Both lines share one request number and one reference number, each the next after the
        // fixture's 5000 and 8000 seen in noToTheQuestionTakesNoNumbers, written as ten digits.
        // RevenueID is the line's centre, and PackageID stays empty.
        QCOMPARE(posted(f.db), (QStringList{"00024001|0000150001B|0000005001|URIN|1250.5|D001|CLERK1|0000008001|C2|LB|",
                                            "00024001|0000150001B|0000005001|CXPA|250|D001|CLERK1|0000008001|C2|XR|"}));
        QCOMPARE(caption, QString("Chargelip Printing..."));
        QVERIFY(text.contains("CHARGE SLIP"));
        QVERIFY(!text.contains("PACKAGE CHARGE SLIP"));
        QVERIFY(text.contains("1,500.50"));
        // The slip names the registration's control number, and no package.
        QVERIFY(text.contains("26-00001"));
        QVERIFY(!text.contains("Package"));
        QVERIFY(text.contains("TOTAL (2 lines)"));
    }

    // Escape in a cell's box, or anywhere in the window, never closes away
    // typed lines without asking.
    void escapeAsksBeforeLinesAreLost_data()
    {
        // Each row names the box that gets Escape, the answer to the close question, and whether
        // the window must then be closed. Every case types one line first, so the question is
        // expected each time.
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("amount, kept") << "txtAmount" << int(MsgResult::No) << false;
        QTest::newRow("centre list, kept") << "cboCharge" << int(MsgResult::No) << false;
        QTest::newRow("code, given up") << "txtEntry" << int(MsgResult::Yes) << true;
        QTest::newRow("patient name, kept") << "txtPatname" << int(MsgResult::No) << false;
    }
    void escapeAsksBeforeLinesAreLost()
    {
        QFETCH(QString, box);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        PostingFixture f;
        MsgQueue msgs;
        msgs.answer(MsgResult(answer));
        openCharges([&](frmPostCharge* w) {
            typeLine(f, w, "LB", "CBC", "150");
            FlexGrid* g = w->grdCharges;
            QWidget* target = w->cboCharge->lineEdit();
            // Row 0 of setCurrentCell is grid row 1, so the amount or code column of the typed
            // line opens its box. The other cases use the combo's edit or the patient name box.
            if (box == "txtAmount" || box == "txtEntry") {
                g->setCurrentCell(0, box == "txtAmount" ? 4 : 2);
                target = box == "txtAmount" ? w->txtAmount : w->txtEntry;
                QVERIFY(target->isVisible());
            } else if (box == "txtPatname") {
                target = w->txtPatname;
            }
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QCOMPARE(!w->isVisible(), closed);
            if (!closed)
                QCOMPARE(lineOf(g, 1), (QStringList{"LB", "CBC", "COMPLETE BLOOD COUNT", "150"}));
        });
        QCOMPARE(msgs.texts(), QStringList{"The charge lines have not been saved. Close the window and lose them?"});
    }

    void escapeWithoutLinesCloses()
    {
        PostingFixture f;
        MsgQueue msgs;
        openCharges([&](frmPostCharge* w) {
            // With no typed lines, Escape in the combo closes the window without asking, so no
            // message is recorded.
            QTest::keyClick(w->cboCharge->lineEdit(), Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(msgs.count(), 0);
    }

    // An amount cell, once left by Enter or by Tab, keeps the amount and
    // shows it as it is read and posted, not the typed text.
    void theAmountCellShowsWhatIsPosted_data()
    {
        // typed is the text keyed into the amount box, and shown is the grid cell after leaving
        // it. As the rows show, a comma followed by three digits groups thousands, while one
        // before fewer digits ends the number, so 12,50 reads 12. Amounts round to the cent: 0.005
        // posts 0.01, and 0.004 reads 0 and posts nothing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");   // empty: nothing posted
        QTest::newRow("left with Tab") << "175" << true << "175" << "175";
        QTest::newRow("comma before two digits") << "12,50" << false << "12" << "12";
        QTest::newRow("comma before two digits, Tab") << "12,50" << true << "12" << "12";
        QTest::newRow("grouped thousands") << "1,500.00" << false << "1500" << "1500";
        QTest::newRow("trailing zero") << "12.50" << false << "12.5" << "12.5";
        QTest::newRow("blanks around") << " 95 " << true << "95" << "95";
        QTest::newRow("letters") << "abc" << false << "0" << "";
        QTest::newRow("a fraction of a cent") << "0.004" << false << "0" << "";
        QTest::newRow("half a cent") << "0.005" << true << "0.01" << "0.01";
    }
    void theAmountCellShowsWhatIsPosted()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byTab);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA CRUZ");
            w->cboCharge->setFocus();
            QTest::keyClicks(w->cboCharge->lineEdit(), "LB");
            QTest::keyClick(w->cboCharge->lineEdit(), Qt::Key_Return);
            ScriptedHost host;
            f.pickNext(host, "CBC");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            w->txtAmount->selectAll();
            QTest::keyClicks(w->txtAmount, typed);
            QTest::keyClick(w->txtAmount, byTab ? Qt::Key_Tab : Qt::Key_Return);
            QCOMPARE(w->grdCharges->TextMatrix(1, 4), shown);
            if (byTab)
                QCOMPARE(w->txtAmount->text(), shown);   // the box over the cell too
            // The viewer host takes the slip if the save posts; the save question is answered Yes.
            ScriptedHost viewer;
            w->cmdSave->click();
        });
        if (stored.isEmpty())
            QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
        else
            QCOMPARE(f.db.scalar("SELECT Amount FROM Bravik..tbBravikCharges"), stored);
    }

    void aFailingLinePostsNothing()
    {
        PostingFixture f;
        seed(f.db);
        // A SQLite trigger aborts the insert of the second line's item, CXPA, after the first
        // line's insert has run.
        f.db.exec("CREATE TRIGGER Bravik.trFail BEFORE INSERT ON tbBravikCharges WHEN NEW.ItemID = 'CXPA' "
                  "BEGIN SELECT RAISE(ABORT, 'the charge could not be written'); END");
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA CRUZ");
            typeLine(f, w, "LB", "URIN", "80");
            typeLine(f, w, "XR", "CXPA", QString());
            ScriptedHost host;
            w->cmdSave->click();
            QVERIFY(host.opened().isEmpty());   // no charge slip
            QVERIFY(w->isVisible());
            QCOMPARE(lineOf(w->grdCharges, 2)[1], QString("CXPA"));
        });
        // There are two messages: the save question, then the error, which carries the trigger's
        // text and says nothing was posted.
        QCOMPARE(msgs.count(), 2);
        QVERIFY(msgs.lastText().startsWith("Error the charge could not be written"));
        QVERIFY(msgs.lastText().contains("None of the charges were posted."));
        // The first line's insert is undone together with the failing one.
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
        // The numbers drawn before the inserts stay taken: 8001 and 5001, one past the fixture's
        // 8000 and 5000.
        QCOMPARE(f.lastNumber("RefNum"), QString("8001"));
        QCOMPARE(f.lastNumber("RequestNum"), QString("5001"));
    }

    void linesBelowAnIncompleteLineAreNamedFirst_data()
    {
        // Whether the clerk answers Yes to posting the lines above the incomplete one.
        QTest::addColumn<bool>("postAnyway");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void linesBelowAnIncompleteLineAreNamedFirst()
    {
        QFETCH(bool, postAnyway);
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        // The first answer is for the line warning, the second for the save question if it comes.
        msgs.answer(postAnyway ? MsgResult::Yes : MsgResult::No).answer(MsgResult::Yes);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA CRUZ");
            FlexGrid* g = w->grdCharges;
            // Rows 1 and 3 are complete. Row 2 has a centre and a code but no description and
            // amount 0, so it ends the batch with row 3 below it.
            const QStringList one{"LB", "CBC", "COMPLETE BLOOD COUNT", "150"}, three{"XR", "CXPA", "CHEST X-RAY", "250"};
            for (int c = 1; c <= 4; ++c) {
                g->setTextMatrix(1, c, one[c - 1]);
                g->setTextMatrix(3, c, three[c - 1]);
            }
            g->setTextMatrix(2, 1, "LB");
            g->setTextMatrix(2, 2, "URIN");
            g->setTextMatrix(2, 4, "0");
            ScriptedHost host;
            w->cmdSave->click();
        });
        // The warning comes before any other message and names both the line and the line below
        // it.
        QCOMPARE(msgs.texts().first(), QString("Line 2 is incomplete or has no amount above 0, so the lines below it (3) will "
                                               "not be posted. Post the lines above it anyway?"));
        // With No nothing is posted and no reference number is drawn, so 8000 stays. With Yes only
        // row 1's CBC is posted and 8001 is taken.
        QCOMPARE(f.db.scalar("SELECT group_concat(ItemID) FROM Bravik..tbBravikCharges"), postAnyway ? QString("CBC") : QString());
        QCOMPARE(f.lastNumber("RefNum"), postAnyway ? QString("8001") : QString("8000"));
    }

    // Lines as "centre,code,amount"; the walk stops at the first line without a
    // centre, a code, or an amount above 0.
    void theBatchStopsAtTheFirstLineThatCannotBePosted_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("posted");
        QTest::addColumn<bool>("warned");
        QTest::newRow("all complete") << QStringList{"LB,CBC,150", "XR,CXPA,250"} << "CBC,CXPA" << false;
        QTest::newRow("zero amount ends it") << QStringList{"LB,CBC,150", "XR,CXPA,0"} << "CBC" << false;
        QTest::newRow("negative amount ends it") << QStringList{"LB,CBC,-5", "XR,CXPA,250"} << "" << true;
        QTest::newRow("letters are no amount") << QStringList{"LB,CBC,abc"} << "" << true;
        QTest::newRow("a fraction of a cent is no amount") << QStringList{"LB,CBC,0.004", "XR,CXPA,250"} << "" << true;
        QTest::newRow("half a cent is a cent") << QStringList{"LB,CBC,0.005"} << "CBC=0.01" << false;
        QTest::newRow("grouped amount counts whole") << QStringList{"LB,CBC,\"1,500.00\""} << "CBC=1500" << false;
        QTest::newRow("blank between the thousands") << QStringList{"LB,CBC,\"1 500\""} << "CBC=1500" << false;
        QTest::newRow("comma before two digits") << QStringList{"LB,CBC,\"12,50\""} << "CBC=12" << false;
        QTest::newRow("comma before one digit") << QStringList{"LB,CBC,\"1,5\""} << "CBC=1" << false;
        QTest::newRow("no centre ends it") << QStringList{"LB,CBC,150", ",CXPA,250", "HS,ECG,200"} << "CBC" << true;
        QTest::newRow("no code ends it") << QStringList{"LB,,150", "XR,CXPA,250"} << "" << true;
        QTest::newRow("an empty description is posted") << QStringList{"LB,CBC,150,-"} << "CBC" << false;
    }
    void theBatchStopsAtTheFirstLineThatCannotBePosted()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, posted);
        QFETCH(bool, warned);
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        if (warned)
            msgs.answer(MsgResult::Yes);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA CRUZ");
            FlexGrid* g = w->grdCharges;
            for (int i = 0; i < lines.size(); ++i) {
                QString line = lines[i];
                QString amount;
                // A quoted amount is cut out first so its commas are not split. For example,
                // LB,CBC,"1,500.00" gives the amount 1,500.00 and the line LB,CBC, whose third
                // cell is empty.
                const int quote = line.indexOf('"');
                if (quote >= 0) {
                    amount = line.mid(quote + 1, line.lastIndexOf('"') - quote - 1);
                    line = line.left(quote);
                }
                const QStringList cells = line.split(',');
                g->setTextMatrix(i + 1, 1, cells.value(0));
                g->setTextMatrix(i + 1, 2, cells.value(1));
                // The description is ITEM unless the fourth cell is -, and value returns an empty
                // string for a missing cell.
                g->setTextMatrix(i + 1, 3, cells.value(3) == "-" ? QString() : QString("ITEM"));
                g->setTextMatrix(i + 1, 4, quote >= 0 ? amount : cells.value(2));
            }
            ScriptedHost host;
            w->cmdSave->click();
        });
        QCOMPARE(msgs.count(), warned ? 2 : 1);
        // Nothing to post: the clerk is told after the question, not before it.
        if (posted.isEmpty())
            QCOMPARE(msgs.texts(), (QStringList{"Saving charges. Are you sure?", kNothingPosted}));
        Recordset rs = f.db.exec("SELECT ItemID, Amount FROM Bravik..tbBravikCharges ORDER BY LineID");
        QStringList got;
        for (; !rs.eof(); rs.moveNext())
            got << (posted.contains('=') ? rs.text(0) + "=" + rs.text(1) : rs.text(0));
        QCOMPARE(got.join(','), posted);
    }

    void noToTheQuestionTakesNoNumbers()
    {
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        // No to the save question leaves the window open and draws neither number, so both stay at
        // the fixture's 8000 and 5000.
        msgs.answer(MsgResult::No);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA CRUZ");
            typeLine(f, w, "LB", "CBC", QString());
            w->cmdSave->click();
            QVERIFY(w->isVisible());
        });
        QCOMPARE(f.lastNumber("RefNum"), QString("8000"));
        QCOMPARE(f.lastNumber("RequestNum"), QString("5000"));
    }

    // Nothing can be posted: the clerk is told, and the window stays with its lines.
    void anUntouchedGridSpendsNumbersAndPostsNothing()
    {
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA CRUZ");
            ScriptedHost host;
            w->cmdSave->click();
            QVERIFY(w->isVisible());
            QVERIFY(host.opened().isEmpty());
        });
        // The question comes first and the notice after it, with an exclamation icon. Reference
        // number 8001 was drawn on Yes although no line was posted.
        QCOMPARE(msgs.texts(), (QStringList{"Saving charges. Are you sure?", kNothingPosted}));
        QCOMPARE(msgs.last().icon, MsgIcon::Exclamation);
        QCOMPARE(f.lastNumber("RefNum"), QString("8001"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
    }

    void anEmptyNumberPostsNothing()
    {
        PostingFixture f;
        seed(f.db);
        // The request-number procedure returns one row holding a null, so no request number comes
        // back.
        ProcedureRegistry::instance().add("Patient_Data..sp_Velmora_GetNewRequestNum", [](Connection&, const QVariantList&) {
            ProcResult r;
            r.sets << Recordset({"RequestNum"}, {{QVariant()}});
            return r;
        });
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        openCharges([&](frmPostCharge* w) {
            findPatient(w, "DELA CRUZ");
            typeLine(f, w, "LB", "CBC", QString());
            w->cmdSave->click();
            QVERIFY(w->isVisible());
        });
        // The patient-data procedures are registered again only after the window has closed.
        hisdb::registerPatientDataProcedures();
        // The window stays open and no charge is written.
        QCOMPARE(msgs.lastText(), QString("The database gave no reference or request number; nothing was posted."));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
    }
};

QTEST_MAIN(PostChargesTest)
#include "test_post_charges.moc"
