// Package registration and posting: the window as the patient search opens
// it, the posting's procedure calls and values, the all-or-nothing save and
// its numbers, the checks of the boxes, and the charge-line editor of the
// custom package.
#include "tests/support/Controls.h"
#include "core/RowTargets.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/OptionGroup.h"
#include "posting/frmPERegister.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "hisdb/Procedures.h"
#include "tests/posting/PostingFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// Drives the package registration window end to end, opening it as the patient search would and
// checking what it shows, what it posts and what it refuses. Each test builds a PostingFixture for
// the database and its number counters, queues answers for the message boxes in a MsgQueue, then
// calls openRegistration, whose script runs on the shown window. After the script returns, the
// test reads the charge and request tables through chargeRows, requestNumbers and the fixture's
// lastNumber. failOnItem and inline triggers make single inserts fail, to prove the save writes
// all or nothing. Patient holds the default values typed into the window, and each test changes
// only the fields it needs.
struct Patient {
    QString last = "DELA CRUZ", first = "JUAN", middle = "REYES", control = "26-00001", hosp = "00024001";
    int status = 0, sex = 0;
    QString birth = "05/17/1990", work = "OPERATOR", sss = "34-1", code = "C2", company = "DASTREL ELECTRONICS",
            admNo = "0000150001B";
};

// Opens "Registration Entry" as the search does: the boxes written in order,
// then shown; `script` runs on the shown window.
void openRegistration(const Patient& p, const std::function<void(frmPERegister*)>& script)
{
    // The host catches the dialog named frmPERegister when show() opens it and passes it to the
    // script; it stays alive until this helper returns, which covers the show() call at the end.
    ScriptedHost host;
    host.once("frmPERegister", [&](QDialog* d) { script(qobject_cast<frmPERegister*>(d)); });
    // QVERIFY inside a void helper returns early on failure, so a missing target fails the test
    // without showing anything.
    auto target = RowTargets::create("frmPERegister");
    QVERIFY(target);
    target->setText("txtSname", p.last);
    target->setText("txtFname", p.first);
    target->setText("txtMname", p.middle);
    target->setText("txtControlNo", p.control);
    target->setText("txtHospNo", p.hosp);
    // selectOption takes an index into the option group; the default 0 picks its first button.
    target->selectOption("optStatus", p.status);
    target->selectOption("optSex", p.sex);
    target->setText("txtBirth", p.birth);
    target->setText("txtWork", p.work);
    target->setText("txtSSS", p.sss);
    target->setText("txtCode", p.code);
    target->setText("txtCompany", p.company);
    // The admission number decides whether the account code can be edited: "WALKIN" unlocks it, as
    // walkInAccountPick shows.
    target->setText("txtAdmNo", p.admNo);
    target->show();
}

// Joins each charge row's eleven cells with '|' in LineID order, so one comparison checks the
// posting order and every stored value; an amount of 1250.50 reads back as "1250.5".
QStringList chargeRows(TestDb& db)
{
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

// Starts at row 1 because row 0 holds the headers, such as "Revenue Center " in column 1.
QStringList gridColumn(const FlexGrid* grid, int col)
{
    QStringList out;
    for (int row = 1; row < grid->Rows(); ++row)
        out << grid->TextMatrix(row, col);
    return out;
}


// Types one line of the custom package by keys: centre, item (picked), amount;
// the box stands over the centre of the line when it starts.
void typeCustomLine(PostingFixture& f, frmPERegister* w, const QString& centre, const QString& pick, const QString& amount)
{
    // Enter on the centre commits column 1 and moves the box to the item column.
    QTest::keyClicks(w->txtEntry, centre);
    QTest::keyClick(w->txtEntry, Qt::Key_Return);
    // The item is not typed: Enter on the empty item opens the pick list, and pickNext makes the
    // host answer it with `pick`.
    ScriptedHost host;
    f.pickNext(host, pick);
    QTest::keyClick(w->txtEntry, Qt::Key_Return);
    // Once the item is taken, the box moves to the amount and already holds the cell's amount, so
    // it is cleared before `amount` is typed.
    w->txtEntry->selectAll();
    QTest::keyClick(w->txtEntry, Qt::Key_Backspace);
    QTest::keyClicks(w->txtEntry, amount);
    // Enter on the amount commits it and adds a new row, leaving the box on column 1 of that row.
    QTest::keyClick(w->txtEntry, Qt::Key_Return);
}

QString requestNumbers(TestDb& db)
{
    // COALESCE stands '-' in place of a null, because a single null would make the whole
    // concatenated string null.
    return db.scalar("SELECT PackageID || '|' || COALESCE(RequestNum, '-') || '|' || COALESCE(RefNum, '-') || '|' || "
                     "COALESCE(UserID, '-') FROM Bravik..tbBravikRequest");
}

void failOnItem(TestDb& db, const QString& item)
{
    // The trigger aborts only the insert of the named item, and its message is what the save's
    // error box is expected to quote; the item is spliced directly into the SQL text.
    db.exec(QString("CREATE TRIGGER Bravik.trFailCharge BEFORE INSERT ON tbBravikCharges WHEN NEW.ItemID = '%1' "
                    "BEGIN SELECT RAISE(ABORT, 'the charge could not be written'); END").arg(item));
}

} // namespace

// Each private slot is a QtTest case, and each slot ending in _data supplies the rows for the test
// of the same name.
class PackagePostingTest : public QObject {
    Q_OBJECT

private slots:
    // With the default patient, the examiner comes from the outpatient row and package PE01 loads
    // three lines from the database.
    void opensWithTheRegistrationsExaminerAndPackage()
    {
        PostingFixture f;
        openRegistration(Patient(), [&](frmPERegister* w) {
            QCOMPARE(w->windowTitle(), QString("Registration Entry"));
            QCOMPARE(w->boxes.txtDoctorID->text(), QString("D001"));
            QCOMPARE(w->boxes.txtExaminer->text(), QString("VILLANUEVA, RAMON SANTOS"));
            QVERIFY(w->boxes.cmdSave->isEnabled());
            QCOMPARE(w->txtPackageCode->text(), QString("PE01"));
            QCOMPARE(w->txtPackageName->text(), QString("PRE-EMPLOYMENT BASIC"));
            QCOMPARE(gridColumn(w->grdDetails, 2), (QStringList{"CBC", "FECA", "CXPA"}));
            QCOMPARE(gridColumn(w->grdDetails, 4), (QStringList{"150.00", "80.00", "1250.50"}));
            QCOMPARE(w->grdDetails->TextMatrix(0, 1), QString("Revenue Center "));
            // 150.00 + 80.00 + 1250.50 = 1480.50, shown with a leading blank and a thousands
            // comma.
            QCOMPARE(w->lblTotal->text(), QString(" 1,480.50"));
            // The admission number is not "WALKIN", so the account search stays hidden and the
            // code cannot be edited.
            QVERIFY(!w->boxes.cmdSearchAccount->isVisible());
            QVERIFY(w->boxes.txtCode->isReadOnly());
            QVERIFY(!w->cmdOther->isVisible());
            QVERIFY(w->boxes.optCase->button(0)->isChecked());
        });
    }

    void postsEveryLineAndTheRequestUnderOnePairOfNumbers()
    {
        PostingFixture f;
        MsgQueue msgs;
        // No to the print question, so no report opens after the save.
        msgs.answer(MsgResult::No);
        openRegistration(Patient(), [&](frmPERegister* w) {
            // Case button 4 is stored as CaseType "O" in the request row checked below.
            w->boxes.optCase->button(4)->click();
            w->boxes.cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(msgs.texts(), QStringList{"Data successfully saved. Do you want to print chargeslips?"});
        QCOMPARE(msgs.last().title, QString("Message"));
        // All three lines share request 0000005001 and reference 0000008001: the counters start at
        // 5000 and 8000, each goes up by one, and the result is padded to ten digits.
        QCOMPARE(chargeRows(f.db),
                 (QStringList{"00024001|0000150001B|0000005001|CBC|150|D001|CLERK1|0000008001|C2|LB|PE01",
                              "00024001|0000150001B|0000005001|FECA|80|D001|CLERK1|0000008001|C2|LB|PE01",
                              "00024001|0000150001B|0000005001|CXPA|1250.5|D001|CLERK1|0000008001|C2|XR|PE01"}));
        Recordset r = f.db.exec("SELECT HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, AccountNum, DoctorID, "
                                "CaseType, Remarks, PackageID, RefNum, RequestNum, UserID, Status FROM Bravik..tbBravikRequest");
        QCOMPARE(r.recordCount(), 1);
        QStringList cells;
        for (int c = 0; c < r.columnCount(); ++c)
            cells << r.text(c);
        QCOMPARE(cells, (QStringList{"00024001", "0000150001B", "26-00001", "DELA CRUZ", "JUAN", "REYES", "C2", "D001", "O",
                                     "", "PE01", "0000008001", "0000005001", "CLERK1", ""}));
    }

    void printsTheChargeSlipOfThePosting()
    {
        PostingFixture f;
        MsgQueue msgs;
        // Yes to the print question opens the report viewer.
        msgs.answer(MsgResult::Yes);
        QString caption, text;
        openRegistration(Patient(), [&](frmPERegister* w) {
            ScriptedHost host;
            // The viewer is caught while it is open, so its caption and the report's text can be
            // read.
            host.once("frmReportView", [&](QDialog* viewer) {
                caption = viewer->windowTitle();
                text = Globals::objReport->document()->toPlainText();
            });
            w->boxes.cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(caption, QString("Chargelip Printing..."));
        // The patient's name is printed as last name, a comma, then first and middle names, and
        // both a line amount and the total appear with thousands commas.
        for (const char* expected : {"TEST HOSPITAL", "PACKAGE CHARGE SLIP", "0000008001", "DELA CRUZ, JUAN REYES",
                                     "PRE-EMPLOYMENT BASIC", "COMPLETE BLOOD COUNT", "CHEST X-RAY PA VIEW", "1,250.50",
                                     "1,480.50", "DASTREL ELECTRONICS", "VILLANUEVA, RAMON"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
    }

    void aFailingSecondLinePostsNothing()
    {
        PostingFixture f;
        // FECA is the second line, so CBC has already been written when the insert fails, and the
        // count of 0 below shows that it was undone.
        failOnItem(f.db, "FECA");
        MsgQueue msgs;
        openRegistration(Patient(), [&](frmPERegister* w) {
            w->boxes.cmdSave->click();
            // The window stays open with what it shows.
            QVERIFY(w->isVisible());
            QCOMPARE(gridColumn(w->grdDetails, 2), (QStringList{"CBC", "FECA", "CXPA"}));
        });
        // Only the error appears; the save confirmation is never shown.
        QCOMPARE(msgs.count(), 1);
        QVERIFY(msgs.lastText().startsWith("The package was not posted; nothing of it was saved."));
        QVERIFY(msgs.lastText().contains("the charge could not be written"));
        QCOMPARE(msgs.last().icon, MsgIcon::Critical);
        QVERIFY(!msgs.texts().join(' ').contains("Data successfully saved"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikRequest"), QString("0"));
        // The numbers drawn for the attempt stay spent.
        QCOMPARE(f.lastNumber("RequestNum"), QString("5001"));
        QCOMPARE(f.lastNumber("RefNum"), QString("8001"));
    }

    void aFailingRequestTakesItsLinesBack()
    {
        PostingFixture f;
        // Per the test's name, the lines are written before the request, so a charge count of 0
        // shows the failed request undid them.
        f.db.exec("CREATE TRIGGER Bravik.trFailRequest BEFORE INSERT ON tbBravikRequest "
                  "BEGIN SELECT RAISE(ABORT, 'the request could not be written'); END");
        MsgQueue msgs;
        openRegistration(Patient(), [&](frmPERegister* w) {
            w->boxes.cmdSave->click();
            QVERIFY(w->isVisible());
        });
        QVERIFY(msgs.lastText().contains("the request could not be written"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
    }

    void refusedSavesSpendTheirNumbers()
    {
        PostingFixture f;
        MsgQueue msgs;
        // Two OKs dismiss the blank control warnings, and No declines printing after the third
        // save.
        msgs.answer(MsgResult::OK).answer(MsgResult::OK).answer(MsgResult::No);
        Patient p;
        // A blank control number makes the first two saves refuse.
        p.control.clear();
        openRegistration(p, [&](frmPERegister* w) {
            w->boxes.cmdSave->click();
            w->boxes.cmdSave->click();
            // After two refused saves the request counter already stands at 5002, because each
            // refused attempt drew a number.
            QCOMPARE(w->RequestNum, QString("0000005002"));
            QTest::keyClicks(w->boxes.txtControlNo, "26-00007");
            // The third save draws 5003 and 8003, so the spent numbers 5001 and 5002 are skipped.
            w->boxes.cmdSave->click();
        });
        QCOMPARE(msgs.texts(), (QStringList{"Cannot proceed if CONTROL No. is blank", "Cannot proceed if CONTROL No. is blank",
                                            "Data successfully saved. Do you want to print chargeslips?"}));
        // DISTINCT returns a single value only if every line carries the same pair of numbers.
        QCOMPARE(f.db.scalar("SELECT DISTINCT RequestNum || '/' || RefNum FROM Bravik..tbBravikCharges"),
                 QString("0000005003/0000008003"));
        QCOMPARE(f.db.scalar("SELECT RefNum FROM Bravik..tbBravikRequest"), QString("0000008003"));
    }

    void aBlankExaminerIsRefusedAfterTheNumbers()
    {
        PostingFixture f;
        // Blanking the examiner ID on the outpatient row leaves the window without an examiner.
        f.db.exec("UPDATE Patient_Data..tbOutpatient SET DoctorID1 = ''");
        MsgQueue msgs;
        openRegistration(Patient(), [&](frmPERegister* w) {
            // With no examiner the Save button is disabled, so the save routine is called
            // directly.
            QVERIFY(!w->boxes.cmdSave->isEnabled());
            w->Save_Charges();
        });
        QCOMPARE(msgs.texts(), QStringList{"Cannot proceed if MEDICAL EXAMINER is blank"});
        // RefNum at 8001 shows that one reference number was drawn before the examiner check
        // refused the save.
        QCOMPARE(f.lastNumber("RefNum"), QString("8001"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikRequest"), QString("0"));
    }

    void aBlankPackageCodeDrawsNoNumber()
    {
        PostingFixture f;
        MsgQueue msgs;
        openRegistration(Patient(), [&](frmPERegister* w) {
            w->txtPackageCode->selectAll();
            // Two blanks typed over the selected code: a code made only of blanks counts as blank.
            QTest::keyClicks(w->txtPackageCode, "  ");
            w->boxes.cmdSave->click();
            QVERIFY(w->isVisible());
        });
        QCOMPARE(msgs.texts(), QStringList{"Please enter Charge Slip Number"});
        // This warning uses its own title, not the "Message" title of the save confirmation.
        QCOMPARE(msgs.last().title, QString("Velmora"));
        QCOMPARE(msgs.last().icon, MsgIcon::Information);
        // Both counters stay at their starting values, so this check runs before any number is
        // drawn.
        QCOMPARE(f.lastNumber("RequestNum"), QString("5000"));
        QCOMPARE(f.lastNumber("RefNum"), QString("8000"));
    }

    void anEmptyReferenceNumberPostsNothing()
    {
        PostingFixture f;
        // Replaces the reference-number procedure with one that returns the RefNum column but no
        // rows.
        ProcedureRegistry::instance().add("Patient_Data..sp_Velmora_GetNewRefNum", [](Connection&, const QVariantList&) {
            ProcResult r;
            r.sets << Recordset({"RefNum"}, {});
            return r;
        });
        MsgQueue msgs;
        openRegistration(Patient(), [&](frmPERegister* w) {
            w->boxes.cmdSave->click();
            QVERIFY(w->isVisible());
        });
        // Restores the stock procedures before the checks below, so a failed check cannot leave
        // the replacement registered.
        hisdb::registerPatientDataProcedures();
        QCOMPARE(msgs.texts(), QStringList{"The database gave no request or reference number; nothing was posted."});
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikRequest"), QString("0"));
    }

    void changingThePackageCodeEmptiesTheLines()
    {
        PostingFixture f;
        MsgQueue msgs;
        msgs.answer(MsgResult::No);
        openRegistration(Patient(), [&](frmPERegister* w) {
            // Deleting the last character turns PE01 into PE0, which matches no package.
            QTest::keyClick(w->txtPackageCode, Qt::Key_End);
            QTest::keyClick(w->txtPackageCode, Qt::Key_Backspace);
            // Two rows means the header plus one empty line.
            QCOMPARE(w->grdDetails->Rows(), 2);
            QCOMPARE(gridColumn(w->grdDetails, 3), QStringList{""});
            QCOMPARE(w->txtPackageName->text(), QString());
            QCOMPARE(w->lblTotal->text(), QString(" 0.00"));
            w->boxes.cmdSave->click();
        });
        // The request is saved under the code as typed, without another package's
        // lines, and still carries the posting's numbers and clerk.
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
        QCOMPARE(requestNumbers(f.db), QString("PE0|0000005001|0000008001|CLERK1"));
    }

    // Typing over the looked-up code and typing it back brings its lines back,
    // whether they came from the database or were composed.
    void retypingTheCodeKeepsItsLines_data()
    {
        // The listed package loads its lines from the database; the custom package "67" gets its
        // lines typed in (150 + 80 = 230.00).
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("total");
        QTest::newRow("a listed package") << "PE01" << QStringList{"CBC", "FECA", "CXPA"} << " 1,480.50";
        QTest::newRow("the custom package") << "67" << QStringList{"CBC", "URIN"} << " 230.00";
    }
    void retypingTheCodeKeepsItsLines()
    {
        QFETCH(QString, package);
        QFETCH(QStringList, items);
        QFETCH(QString, total);
        PostingFixture f;
        // The package code is bound as a parameter onto the outpatient row the window reads when
        // it opens.
        f.db.exec("UPDATE Patient_Data..tbOutpatient SET PackageID = ?", {package});
        MsgQueue msgs;
        msgs.answer(MsgResult::No);
        openRegistration(Patient(), [&](frmPERegister* w) {
            // The custom package starts empty, so its lines are typed before its code is edited.
            if (package == "67") {
                controls::clickCell(w->grdDetails, 1, 1);
                typeCustomLine(f, w, "LB", "CBC", "150");
                typeCustomLine(f, w, "LB", "URIN", "80");
            }
            // Kept so the name can be compared after the code is typed back in.
            const QString name = w->txtPackageName->text();
            QTest::keyClick(w->txtPackageCode, Qt::Key_End);
            QTest::keyClick(w->txtPackageCode, Qt::Key_Backspace);
            QCOMPARE(gridColumn(w->grdDetails, 2), QStringList{""});
            // Typing back the last character restores the full code: "1" for PE01, "7" for 67.
            QTest::keyClicks(w->txtPackageCode, package.right(1));
            // mid() ignores the custom grid's trailing empty row, which is kept for the next
            // entry.
            QCOMPARE(gridColumn(w->grdDetails, 2).mid(0, items.size()), items);
            QCOMPARE(w->txtPackageName->text(), name);
            QCOMPARE(w->lblTotal->text(), total);
            w->boxes.cmdSave->click();
        });
        // group_concat joins the item IDs with commas, so this compares the posted items with the
        // data row's list.
        QCOMPARE(f.db.scalar("SELECT group_concat(ItemID) FROM Bravik..tbBravikCharges"), items.join(','));
        QCOMPARE(requestNumbers(f.db), package + "|0000005001|0000008001|CLERK1");
    }

    // An amount typed into the custom package's grid is read from the number
    // it begins with; the save refuses a line that charges nothing.
    void customPackageAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");   // empty: the save is refused
        QTest::addColumn<QString>("total");
        // Blanks between digits are dropped: "1 500" is stored as 1500.
        QTest::newRow("blank between the thousands") << "1 500" << "1500" << " 1,500.00";
        // A comma followed by three digits groups thousands, so "1,500.75" is read as 1500.75.
        QTest::newRow("grouped with a comma") << "1,500.75" << "1500.75" << " 1,500.75";
        // A comma followed by only two digits is not a grouping, so reading stops at it and
        // "12,50" becomes 12.
        QTest::newRow("comma before two digits") << "12,50" << "12" << " 12.00";
        QTest::newRow("comma before one digit") << "1,5" << "1" << " 1.00";
        // The negative amount counts toward the total, but the save refuses it because it is not
        // above 0.
        QTest::newRow("negative") << "-500" << "" << " -500.00";
        QTest::newRow("letters") << "abc" << "" << " 0.00";
        // 0.004 rounds to 0.00, which is not above 0; in the next row 0.005 rounds up to 0.01.
        QTest::newRow("a fraction of a cent") << "0.004" << "" << " 0.00";
        QTest::newRow("half a cent is a cent") << "0.005" << "0.01" << " 0.01";
        QTest::newRow("empty") << "" << "" << " 0.00";
    }
    void customPackageAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, total);
        PostingFixture f;
        // Code 67 is the custom package, whose grid can be edited.
        f.db.exec("UPDATE Patient_Data..tbOutpatient SET PackageID = '67'");
        MsgQueue msgs;
        msgs.answer(MsgResult::No);
        openRegistration(Patient(), [&](frmPERegister* w) {
            controls::clickCell(w->grdDetails, 1, 1);
            typeCustomLine(f, w, "LB", "CBC", typed);
            QCOMPARE(w->lblTotal->text(), total);
            w->boxes.cmdSave->click();
            // The window stays open exactly when the save is refused.
            QCOMPARE(w->isVisible(), stored.isEmpty());
            if (stored.isEmpty()) {
                // Back on the amount of the line, with nothing drawn.
                QCOMPARE(w->grdDetails->Row(), 1);
                QCOMPARE(w->grdDetails->Col(), 4);
                QVERIFY(w->txtEntry->isVisible());
            }
        });
        if (stored.isEmpty()) {
            QCOMPARE(msgs.texts(), QStringList{"Line 1 has no amount above 0. Enter its amount before saving."});
            // The counter is still 5000, so the amount check runs before any number is drawn,
            // unlike the blank control check.
            QCOMPARE(f.lastNumber("RequestNum"), QString("5000"));
            QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikRequest"), QString("0"));
        } else {
            QCOMPARE(f.db.scalar("SELECT Amount FROM Bravik..tbBravikCharges"), stored);
        }
    }

    // Escape in a cell of the grid, or anywhere in the window, never closes
    // away the lines without asking.
    void escapeAsksBeforeLinesAreLost_data()
    {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<bool>("inCell");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        // An answer of -1 means no question is expected, because there are no lines to lose.
        QTest::newRow("in a cell, kept") << true << true << int(MsgResult::No) << false;
        QTest::newRow("in a cell, given up") << true << true << int(MsgResult::Yes) << true;
        QTest::newRow("on a button, kept") << true << false << int(MsgResult::No) << false;
        QTest::newRow("no lines: closes at once") << false << true << -1 << true;
    }
    void escapeAsksBeforeLinesAreLost()
    {
        QFETCH(bool, lines);
        QFETCH(bool, inCell);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        PostingFixture f;
        f.db.exec("UPDATE Patient_Data..tbOutpatient SET PackageID = '67'");
        MsgQueue msgs;
        // An answer is queued only when the close question should appear.
        if (answer >= 0)
            msgs.answer(MsgResult(answer));
        openRegistration(Patient(), [&](frmPERegister* w) {
            // The window must be active for the Escape key to reach the focused widget.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            controls::clickCell(w->grdDetails, 1, 1);
            if (lines)
                typeCustomLine(f, w, "LB", "CBC", "150");
            // txtEntry is the grid's cell editor; cmdSearch stands in for any other control in the
            // window.
            QWidget* target = inCell ? static_cast<QWidget*>(w->txtEntry) : w->cmdSearch;
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
            QCOMPARE(!w->isVisible(), closed);
            if (!closed)
                QCOMPARE(gridColumn(w->grdDetails, 2).first(), QString("CBC"));
        });
        QCOMPARE(msgs.texts(), answer >= 0 ? QStringList{"The charge lines have not been saved. Close the window and lose them?"}
                                           : QStringList{});
    }

    // Another clerk may save the same control number between the test on
    // leaving the box and this save: the save tests it again.
    void aControlNumberTakenMeanwhileIsRefusedAtSave()
    {
        PostingFixture f;
        MsgQueue msgs;
        openRegistration(Patient(), [&](frmPERegister* w) {
            // The other patient's active request, with a blank Status, is inserted after the
            // window has opened, so the earlier check on leaving the box would have passed.
            f.db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, Status, TransDate) "
                      "VALUES ('00024002', '0000150009B', '26-00001', 'BAUTISTA', 'ANA', '', '2026-12-14 09:00:00')");
            w->boxes.cmdSave->click();
            QVERIFY(w->isVisible());
            // On refusal the control box is emptied, while the lines are kept.
            QCOMPARE(w->boxes.txtControlNo->text(), QString());
            QCOMPARE(gridColumn(w->grdDetails, 2), (QStringList{"CBC", "FECA", "CXPA"}));
        });
        QCOMPARE(msgs.texts(), QStringList{"You have entered a duplicate Control No.\n(BAUTISTA, ANA)"});
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("0"));
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikRequest WHERE HospNum = '00024001'"), QString("0"));
    }

    void controlNumberTest_data()
    {
        // "cancelled" inserts the holder under another patient with Status "C".
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("left");
        QTest::newRow("held by another patient") << "00024002" << "26-00009"
            << QStringList{"You have entered a duplicate Control No.\n(BAUTISTA, ANA)"} << "";
        // A control number held by the same hospital number is not a duplicate.
        QTest::newRow("held by the same patient") << "00024001" << "26-00009" << QStringList{} << "26-00009";
        QTest::newRow("free") << "00024002" << "26-00010" << QStringList{} << "26-00010";
        QTest::newRow("held by a cancelled request") << "cancelled" << "26-00009" << QStringList{} << "26-00009";
    }
    void controlNumberTest()
    {
        QFETCH(QString, holder);
        QFETCH(QString, typed);
        QFETCH(QStringList, messages);
        QFETCH(QString, left);
        PostingFixture f;
        const bool cancelled = holder == "cancelled";
        // The fixed control number 26-00009 is the one held; typing 26-00010 gives the free case.
        f.db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, Status, TransDate) "
                  "VALUES (?, '0000150009B', '26-00009', 'BAUTISTA', 'ANA', ?, '2026-12-01 09:00:00')",
                  {cancelled ? "00024002" : holder, cancelled ? "C" : ""});
        MsgQueue msgs;
        openRegistration(Patient(), [&](frmPERegister* w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            w->boxes.txtControlNo->setFocus();
            w->boxes.txtControlNo->selectAll();
            QTest::keyClicks(w->boxes.txtControlNo, typed);
            w->boxes.cmdExaminer->setFocus();   // leaving the box for a control that validates
            QCOMPARE(w->boxes.txtControlNo->text(), left);
            if (!messages.isEmpty())
                QCOMPARE(QApplication::focusWidget(), w->boxes.txtControlNo);
        });
        QCOMPARE(msgs.texts(), messages);
    }

    void walkInAccountPick()
    {
        PostingFixture f;
        MsgQueue msgs;
        ScriptedHost outer;
        Patient p;
        // Uppercase "WALKIN" unlocks the account code and shows its search button.
        p.admNo = "WALKIN";
        p.code.clear();
        p.company.clear();
        openRegistration(p, [&](frmPERegister* w) {
            QVERIFY(w->boxes.cmdSearchAccount->isVisible());
            QVERIFY(!w->boxes.txtCode->isReadOnly());
            ScriptedHost host;
            // The first pick is refused: "Invalid Account Code..." and the code stays blank.
            f.pickNext(host, "HOSPITAL STAFF");
            w->boxes.cmdSearchAccount->click();
            QCOMPARE(msgs.texts(), QStringList{"Invalid Account Code..."});
            QCOMPARE(w->boxes.txtCode->text(), QString());   // not taken
            // The second pick fills both the code C2 and its company name.
            f.pickNext(host, "DASTREL");
            w->boxes.cmdSearchAccount->click();
            QCOMPARE(w->boxes.txtCode->text(), QString("C2"));
            QCOMPARE(w->boxes.txtCompany->text(), QString("DASTREL ELECTRONICS"));
            // A code that names no company opens the list; closed without a choice, the box keeps it.
            w->boxes.txtCode->setText(QStringLiteral("C"));
            f.pickNext(host, QString());
            w->boxes.cmdSearchAccount->click();
            QCOMPARE(msgs.lastText(), QString("Account Code does not exist..."));
            QCOMPARE(w->boxes.txtCode->text(), QString("C"));
        });
        // Two messages in all: the invalid pick and the unknown code.
        QCOMPARE(msgs.count(), 2);
    }

    void lowerCaseWalkInStaysLocked()
    {
        PostingFixture f;
        Patient p;
        // The walk-in test matches case, so "WalkIn" keeps the account locked.
        p.admNo = "WalkIn";
        openRegistration(p, [&](frmPERegister* w) {
            QVERIFY(!w->boxes.cmdSearchAccount->isVisible());
            QVERIFY(w->boxes.txtCode->isReadOnly());
        });
    }

    void age_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<bool>("hasAge");
        // Only month/day/year parses; "17/05/1990" fails because 17 is not a month.
        QTest::newRow("a date") << "05/17/1990" << true;
        QTest::newRow("not a date") << "17/05/1990" << false;
        QTest::newRow("text") << "UNKNOWN" << false;
    }
    void age()
    {
        QFETCH(QString, birth);
        QFETCH(bool, hasAge);
        PostingFixture f;
        Patient p;
        p.birth = birth;
        openRegistration(p, [&](frmPERegister* w) {
            QCOMPARE(!w->boxes.txtAge->text().isEmpty(), hasAge);
            if (hasAge)
                QVERIFY(w->boxes.txtAge->text().toInt() >= 36);
        });
    }

    void examinerPick()
    {
        PostingFixture f;
        openRegistration(Patient(), [&](frmPERegister* w) {
            ScriptedHost host;
            // Picking a second examiner replaces both the ID and the full name.
            f.pickNext(host, "CRUZ");
            w->boxes.cmdExaminer->click();
            QCOMPARE(w->boxes.txtDoctorID->text(), QString("D002"));
            QCOMPARE(w->boxes.txtExaminer->text(), QString("CRUZ, ELENA MARQUEZ"));
        });
    }

    // The lines of the custom package are typed and picked in the grid.
    void customPackageLines()
    {
        PostingFixture f;
        f.db.exec("UPDATE Patient_Data..tbOutpatient SET PackageID = '67'");
        MsgQueue msgs;
        msgs.answer(MsgResult::OK).answer(MsgResult::No);
        openRegistration(Patient(), [&](frmPERegister* w) {
            FlexGrid* g = w->grdDetails;
            QCOMPARE(w->txtPackageCode->text(), QString("67"));
            // The custom package opens with the header and one empty line.
            QCOMPARE(g->Rows(), 2);
            controls::clickCell(g, 1, 1);
            QVERIFY(w->txtEntry->isVisible());
            QTest::keyClicks(w->txtEntry, "LB");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            QCOMPARE(g->TextMatrix(1, 1), QString("LB"));
            QCOMPARE(g->Col(), 2);
            ScriptedHost host;
            // An exact code is taken without a pick list.
            QTest::keyClicks(w->txtEntry, "CBC");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            // No dialog opened, so the exact code "CBC" was taken without a pick list.
            QVERIFY(host.opened().isEmpty());
            QCOMPARE(g->TextMatrix(1, 2), QString("CBC"));
            QCOMPARE(g->TextMatrix(1, 3), QString("COMPLETE BLOOD COUNT"));
            QCOMPARE(g->Col(), 4);
            // The amount box opens holding the cell's current amount.
            QCOMPARE(w->txtEntry->text(), g->TextMatrix(1, 4));
            w->txtEntry->selectAll();
            // Padding blanks and a thousands comma are removed, leaving "1500" in the cell.
            QTest::keyClicks(w->txtEntry, " 1,500.00 ");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            QCOMPARE(g->TextMatrix(1, 4), QString("1500"));
            // Committing the amount adds row 2 and moves to its centre column.
            QCOMPARE(g->Rows(), 3);
            QCOMPARE(g->Row(), 2);
            QCOMPARE(g->Col(), 1);
            // The same item again under the same centre is refused.
            QTest::keyClicks(w->txtEntry, "LB");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            f.pickNext(host, "CBC");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            // The duplicate warning is answered with the first queued OK.
            QCOMPARE(msgs.texts(), QStringList{"Examination already selected."});
            QCOMPARE(g->TextMatrix(2, 2), QString());
            // The refused item leaves the cell empty and keeps the box on the item column.
            QCOMPARE(g->Col(), 2);
            // A pick list closed without a choice moves on to the amount.
            f.pickNext(host, QString());
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            QCOMPARE(g->Col(), 4);
            QTest::keyClicks(w->txtEntry, "abc");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            // "abc" has no leading number, so the amount is stored as 0.
            QCOMPARE(g->TextMatrix(2, 4), QString("0"));
            QCOMPARE(g->Rows(), 4);
            // The total is that of the lines that will be posted.
            QCOMPARE(w->lblTotal->text(), QString(" 1,500.00"));
            w->boxes.cmdSave->click();
        });
        // Only the described line is posted, with its amount as plain decimal.
        QCOMPARE(chargeRows(f.db), QStringList{"00024001|0000150001B|0000005001|CBC|1500|D001|CLERK1|0000008001|C2|LB|67"});
    }

    void otherPackagesAreOnlyShown()
    {
        PostingFixture f;
        openRegistration(Patient(), [&](frmPERegister* w) {
            // Clicking a cell of the listed package PE01 opens no editor: only the custom
            // package's grid can be edited.
            controls::clickCell(w->grdDetails, 2, 2);
            QVERIFY(!w->txtEntry->isVisible());
        });
    }

    void cancelSavesNothing()
    {
        PostingFixture f;
        MsgQueue msgs;
        Patient p;
        p.control.clear();
        openRegistration(p, [&](frmPERegister* w) {
            // The blank control box has the focus when Cancel is clicked, yet leaving it raises no
            // warning.
            w->boxes.txtControlNo->setFocus();
            w->boxes.cmdCancel->click();
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(msgs.count(), 0);
        // RefNum is still 8000, so cancelling draws no number.
        QCOMPARE(f.lastNumber("RefNum"), QString("8000"));
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs every private slot in
// turn.
QTEST_MAIN(PackagePostingTest)
#include "test_package_posting.moc"
