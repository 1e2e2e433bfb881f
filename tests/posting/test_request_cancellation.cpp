// Request cancellation and reprint: the two search modes and their lists,
// cancelling per package and per examination (rows are marked, never
// deleted), the refusals, and the charge slip of the chosen row.
#include "core/MenuCommands.h"
#include "hisdb/ListLimit.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/FlexGrid.h"
#include "posting/frmRequestCancellation.h"
#include "tests/posting/PostingFixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// Adds two package requests and three charge lines. The first request (admission 0000150001B) has
// an empty Status and the later date; the second is already 'C', so statuses() reads ",C" before
// anything is cancelled.
void seed(TestDb& db)
{
    db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, AccountNum, "
            "DoctorID, CaseType, PackageID, Category, RefNum, RequestNum, TransDate, UserID, Status) VALUES "
            "('00024001', '0000150001B', '26-00001', 'DELA CRUZ', 'JUAN', 'REYES', 'C2', 'D001', 'P', 'PE01', 'PE01', "
            " '0000008001', '0000005001', '2026-12-14 08:15:00', 'CLERK1', ''),"
            "('00024002', '0000150002B', '26-00002', 'BAUTISTA', 'ANA', '', 'C2', 'D001', 'P', 'PE01', 'PE01', "
            " '0000008002', '0000005002', '2026-12-13 09:00:00', 'CLERK1', 'C')");
    // Each entry is admission, charge slip (RefNum), revenue, item, amount and date. Slip
    // 0000008001 carries CBC 150 and FECA 80, which the package row sums to 230.00. Slip
    // 0000008003 holds the X-ray line CXPA, posted later the same day, so it is the latest line.
    const char* lines[][6] = {
        {"0000150001B", "0000008001", "LB", "CBC", "150", "2026-12-14 08:15:00"},
        {"0000150001B", "0000008001", "LB", "FECA", "80", "2026-12-14 08:15:00"},
        {"0000150001B", "0000008003", "XR", "CXPA", "250", "2026-12-14 10:40:00"},
    };
    // Description is copied from the exam item master row with the same ItemID, so ItemID is bound
    // twice, once as a value and once in the WHERE. An ItemID with no master row inserts nothing,
    // because INSERT ... SELECT over no rows writes no row.
    for (const auto& l : lines)
        db.exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, Description, "
                "Amount, DoctorID, AccountNum, PackageID, UserID, TransDate, Status) "
                "SELECT '00024001', ?, '0000005001', ?, ?, ?, Description, ?, 'D001', 'C2', 'PE01', 'CLERK1', ?, '' "
                "FROM Build_file..tbCoExamItem WHERE ItemID = ?",
                {l[0], l[1], l[2], l[3], l[4], l[5], l[3]});
}

// Opens the window through its menu command and runs script against it while it is shown. ran
// proves that the dialog named frmRequestCancellation really opened; otherwise script would never
// run and no check in it would fail.
void openCancellation(const std::function<void(frmRequestCancellation*)>& script)
{
    ScriptedHost host;
    bool ran = false;
    host.once("frmRequestCancellation", [&](QDialog* d) {
        ran = true;
        script(qobject_cast<frmRequestCancellation*>(d));
    });
    MenuCommands::run(MenuId(6));   // "Request Cancellation/Reprinting"
    QVERIFY(ran);
}

// Leaves column 0 out, so the expected lists start with the admission number.
QStringList row(const FlexGrid* g, int r)
{
    QStringList out;
    for (int c = 1; c < g->Cols(); ++c)
        out << g->TextMatrix(r, c);
    return out;
}

// Gives one entry per row, in insertion (rowid) order, made of Status followed by CancelledBy,
// with NULL read as empty. "CCLERK1" is Status 'C' marked by CLERK1, and an empty entry is an
// uncancelled row. ",C" is two rows of which only the second has Status 'C'.
QString statuses(TestDb& db, const char* table)
{
    Recordset rs = db.exec(QString("SELECT COALESCE(Status, '') || COALESCE(CancelledBy, '') FROM Bravik..%1 ORDER BY rowid")
                               .arg(QLatin1String(table)));
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(0);
    return out.join(',');
}

} // namespace

class RequestCancellationTest : public QObject {
    Q_OBJECT

private slots:
    // A search box: typed letters arrive in upper case, ñ as Ñ, and the
    // search finds the name however it was typed.
    void theSearchBoxUpperCasesWhatIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ascii") << "dela" << "DELA";
        QTest::newRow("enye") << "peña" << "PEÑA";
        QTest::newRow("mixed") << "Peña" << "PEÑA";
        QTest::newRow("a control number") << "26-00001" << "26-00001";
    }
    void theSearchBoxUpperCasesWhatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        PostingFixture f;
        seed(f.db);
        // Renaming the second request gives the ñ rows something to find. The ascii and
        // control-number rows find the first request.
        f.db.exec("UPDATE Bravik..tbBravikRequest SET LastName = 'PEÑA' WHERE IDNum = '0000150002B'");
        openCancellation([&](frmRequestCancellation* w) {
            w->txtSearch->setFocus();
            // Each character is sent as a press and release that carries only its text
            // (Key_unknown). So it is the box's handling of typed text, not of key codes, that
            // must upper-case it.
            for (const QChar c : typed) {   // one key a character, ñ as well
                QTest::sendKeyEvent(QTest::Press, w->txtSearch, Qt::Key_unknown, QString(c), Qt::NoModifier);
                QTest::sendKeyEvent(QTest::Release, w->txtSearch, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            QCOMPARE(w->txtSearch->text(), shown);
            QTest::keyClick(w->txtSearch, Qt::Key_Return);
            // Row 0 is the header, so more than one row means at least one match.
            QVERIFY(w->grdDetails->Rows() > 1);
        });
    }

    // A search that finds more than the list holds says so under the list,
    // with the numbers once they are counted (apart from the rows), in both
    // modes; a search that finds no more takes the notice away.
    void aCutListSaysHowManyWereFound()
    {
        PostingFixture f;
        seed(f.db);
        f.db.exec("UPDATE Bravik..tbBravikRequest SET LastName = 'DELA PAZ' WHERE IDNum = '0000150002B'");
        // With the list held to one row, the two requests whose last names start with DELA
        // overflow it per package. The three charge lines of 0000150001B overflow it per
        // examination.
        const hisdb::ScopedListLimit limit(1);
        openCancellation([&](frmRequestCancellation* w) {
            QTest::keyClicks(w->txtSearch, "DELA");
            QTest::keyClick(w->txtSearch, Qt::Key_Return);
            QCOMPARE(w->grdDetails->Rows(), 2);
            QCOMPARE(w->grdDetails->TextMatrix(1, frmRequestCancellation::AdmNo), QString("0000150001B"));   // the latest
            const QString hint = "Type more of the last name, or search by admission, hospital, control or charge slip "
                                 "number, to narrow the search.";
            // The count arrives after the rows, so QTRY_COMPARE polls until the notice matches.
            QTRY_COMPARE(w->grdDetails->cutNotice(), "2 found; only the first 1 are listed. " + hint);
            // Switching the mode searches again with the same text.
            w->optPerExam->click();
            QCOMPARE(w->grdDetails->Rows(), 2);
            QCOMPARE(w->grdDetails->TextMatrix(1, frmRequestCancellation::ItemId), QString("CXPA"));   // the latest line
            QTRY_COMPARE(w->grdDetails->cutNotice(), "3 found; only the first 1 are listed. " + hint);
            w->txtSearch->clear();
            QTest::keyClicks(w->txtSearch, "0000150002B");
            // A search by the second request's admission number finds one request, within the
            // limit. Its notice is compared at once, without polling.
            w->optPerPack->click();
            QCOMPARE(w->grdDetails->Rows(), 2);
            QCOMPARE(w->grdDetails->cutNotice(), QString());
        });
    }

    void opensEmptyWithThePackageTitles()
    {
        PostingFixture f;
        openCancellation([&](frmRequestCancellation* w) {
            QCOMPARE(w->windowTitle(), QString("Request Cancellation"));
            QVERIFY(w->optPerPack->isChecked());
            QCOMPARE(w->grdDetails->Rows(), 1);
            // Headers are compared with their trailing spaces, so the padding must stay exactly as
            // it is.
            QCOMPARE(w->grdDetails->TextMatrix(0, 3), QString("PackageID   "));
            QCOMPARE(w->grdDetails->TextMatrix(0, 8), QString("Transaction Date      "));
        });
    }

    void cancelsAWholePackage()
    {
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        // Answers the confirmation question with Yes, so the cancellation goes ahead.
        msgs.answer(MsgResult::Yes);
        openCancellation([&](frmRequestCancellation* w) {
            // The padded lower-case text still finds the first request, so the search trims it and
            // upper-cases it.
            QTest::keyClicks(w->txtSearch, " dela ");
            QTest::keyClick(w->txtSearch, Qt::Key_Return);
            QCOMPARE(w->grdDetails->Rows(), 2);
            // 230.00 is CBC 150 plus FECA 80 on slip 0000008001; the X-ray on 0000008003 is not in
            // the package sum. Status is empty, and the date is shown as month/day/year with a
            // 12-hour time.
            QCOMPARE(row(w->grdDetails, 1), (QStringList{"0000150001B", "DELA CRUZ, JUAN REYES", "PE01", "PRE-EMPLOYMENT BASIC",
                                                         "0000008001", "230.00", "", "12/14/2026 08:15 AM"}));
            w->cmdCancel->click();   // the first listed row is current
            // The row shows CANCELLED in place, without a new search.
            QCOMPARE(w->grdDetails->TextMatrix(1, frmRequestCancellation::Status), QString("CANCELLED"));
        });
        // The messages are compared word for word, trailing space included.
        QCOMPARE(msgs.texts(), (QStringList{"Do you want to cancel this request? ", "Data successfuly cancelled."}));
        // Only the first request gains Status 'C' and CancelledBy CLERK1; the second keeps its
        // bare 'C'.
        QCOMPARE(statuses(f.db, "tbBravikRequest"), QString("CCLERK1,C"));
        // The package's lines are cancelled; the additional charge of its own slip is not.
        QCOMPARE(statuses(f.db, "tbBravikCharges"), QString("CCLERK1,CCLERK1,"));
        // All three charge rows remain, because cancelling marks rows and never deletes them.
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges"), QString("3"));
    }

    void cancelsOneExamination()
    {
        QString slip;
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        openCancellation([&](frmRequestCancellation* w) {
            QTest::keyClicks(w->txtSearch, "0000150001B");
            // Per examination, each charge line is a row: the header plus three.
            w->optPerExam->click();   // searches again at once
            QCOMPARE(w->grdDetails->TextMatrix(0, 3), QString("ItemID      "));
            QCOMPARE(w->grdDetails->Rows(), 4);
            QCOMPARE(row(w->grdDetails, 3), (QStringList{"0000150001B", "DELA CRUZ, JUAN REYES", "FECA", "FECALYSIS",
                                                         "0000008001", "80.00", "", "12/14/2026 08:15 AM"}));
            // Row 3 is FECA (80), the line this test cancels.
            w->grdDetails->setRow(3);
            w->cmdCancel->click();
            // The slip of the examination's posting counts and sums only what is still charged.
            w->grdDetails->setRow(3);
            QCOMPARE(w->grdDetails->TextMatrix(3, frmRequestCancellation::ItemId), QString("FECA"));
            ScriptedHost host;
            // The report text is read while the viewer is open and kept in slip, to be checked
            // after the window closes.
            host.once("frmReportView", [&](QDialog*) { slip = Globals::objReport->document()->toPlainText(); });
            w->cmdReprint->click();
        });
        // With FECA cancelled, slip 0000008001 counts only CBC: 1 line, 150.00. The three
        // alternatives accept a tab, a space, or any layout that holds both pieces.
        QVERIFY2(slip.contains("TOTAL (1 lines)\t150.00") || slip.contains("TOTAL (1 lines) 150.00")
                     || (slip.contains("TOTAL (1 lines)") && slip.contains("150.00")),
                 qPrintable(slip));
        QVERIFY(slip.contains("CANCELLED"));
        QCOMPARE(msgs.lastText(), QString("Data successfuly cancelled."));
        // Only the second charge line, FECA, is marked; the request rows stay as seeded.
        QCOMPARE(statuses(f.db, "tbBravikCharges"), QString(",CCLERK1,"));
        QCOMPARE(statuses(f.db, "tbBravikRequest"), QString(",C"));
    }

    void aRowWithAStatusCannotBeCancelled()
    {
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        openCancellation([&](frmRequestCancellation* w) {
            QTest::keyClicks(w->txtSearch, "BAUTISTA");
            w->cmdSearch->click();
            // The second request has Status 'C' and shows CANCELLED. No answer is queued because
            // the refusal comes before any question.
            QCOMPARE(w->grdDetails->TextMatrix(1, frmRequestCancellation::Status), QString("CANCELLED"));
            w->cmdCancel->click();
        });
        QCOMPARE(msgs.texts(), QStringList{"You cannot cancel request.(Cancelled/With Result Status)"});
    }

    void aRequestWithAResultCannotBeCancelled()
    {
        PostingFixture f;
        seed(f.db);
        // A physical examination row for admission 0000150001B makes its request show WITH RESULT,
        // though the request's own Status is empty.
        f.db.exec("INSERT INTO Bravik..tbPhysicalExamination (HospNum, IDNum, LastName, FirstName) "
                  "VALUES ('00024001', '0000150001B', 'DELA CRUZ', 'JUAN')");
        MsgQueue msgs;
        openCancellation([&](frmRequestCancellation* w) {
            QTest::keyClicks(w->txtSearch, "DELA CRUZ");
            w->cmdSearch->click();
            QCOMPARE(w->grdDetails->TextMatrix(1, frmRequestCancellation::Status), QString("WITH RESULT"));
            w->cmdCancel->click();
        });
        QCOMPARE(msgs.texts(), QStringList{"You cannot cancel request.(Cancelled/With Result Status)"});
        QCOMPARE(statuses(f.db, "tbBravikRequest"), QString(",C"));
    }

    void answeringNoCancelsNothing()
    {
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        // Answering No leaves both tables as seeded and brings no success message.
        msgs.answer(MsgResult::No);
        openCancellation([&](frmRequestCancellation* w) {
            QTest::keyClicks(w->txtSearch, "DELA CRUZ");
            w->cmdSearch->click();
            w->cmdCancel->click();
        });
        QCOMPARE(msgs.texts(), QStringList{"Do you want to cancel this request? "});
        QCOMPARE(statuses(f.db, "tbBravikRequest"), QString(",C"));
    }

    // A stray Enter in the empty search box lists nothing, in either mode.
    void aStrayEnterListsNothing()
    {
        PostingFixture f;
        seed(f.db);
        openCancellation([&](frmRequestCancellation* w) {
            for (QRadioButton* mode : {w->optPerPack, w->optPerExam}) {
                // Each mode is clicked first, so both the per-package and the per-examination
                // search run with the empty box.
                mode->click();
                QTest::keyClick(w->txtSearch, Qt::Key_Return);
                QCOMPARE(w->grdDetails->Rows(), 1);
            }
        });
    }

    void anEmptyListSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("message");
        // The button column holds object names, which are looked up with findChild.
        QTest::newRow("cancel") << "cmdCancel" << "There is no request to cancel. Search for it and choose it in the list first.";
        QTest::newRow("reprint") << "cmdReprint" << "There is no charge slip to reprint. Search for it and choose it in the list first.";
    }
    void anEmptyListSendsNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, message);
        PostingFixture f;
        seed(f.db);
        MsgQueue msgs;
        openCancellation([&](frmRequestCancellation* w) {
            QTest::keyClicks(w->txtSearch, "NOBODY");
            w->cmdSearch->click();
            QCOMPARE(w->grdDetails->Rows(), 1);
            // The list keeps only its header, which is still the per-package one.
            QCOMPARE(w->grdDetails->TextMatrix(0, 2), QString(" Patients Name                        "));
            ScriptedHost host;
            w->findChild<QPushButton*>(button)->click();
            // Neither button opens a dialog when the list is empty.
            QVERIFY(host.opened().isEmpty());
        });
        QCOMPARE(msgs.texts(), QStringList{message});
        QCOMPARE(statuses(f.db, "tbBravikRequest"), QString(",C"));
    }

    void reprintsTheSlipOfTheRow_data()
    {
        QTest::addColumn<bool>("perExam");
        QTest::addColumn<QString>("title");
        QTest::newRow("per package") << false << "PACKAGE CHARGE SLIP";
        QTest::newRow("per exam") << true << "CHARGE SLIP";
    }
    void reprintsTheSlipOfTheRow()
    {
        QFETCH(bool, perExam);
        QFETCH(QString, title);
        PostingFixture f;
        seed(f.db);
        QString caption, text;
        QVariantList params;
        openCancellation([&](frmRequestCancellation* w) {
            QTest::keyClicks(w->txtSearch, "DELA CRUZ");
            (perExam ? w->optPerExam : w->optPerPack)->click();
            ScriptedHost host;
            host.once("frmReportView", [&](QDialog* v) {
                caption = v->windowTitle();
                text = Globals::objReport->document()->toPlainText();
            });
            // Row 1 is current. Per package it is the request on slip 0000008001; per examination
            // it is the latest line, CXPA, on slip 0000008003.
            w->cmdReprint->click();
            QCOMPARE(w->grdDetails->Rows(), perExam ? 4 : 2);   // the list is not changed
        });
        // The caption is compared exactly as the window sets it.
        QCOMPARE(caption, QString("Chargelip Printing..."));
        QVERIFY(text.contains(title + "\n") || text.contains(title));
        // "CHARGE SLIP" is part of "PACKAGE CHARGE SLIP", so only this check tells the two slips
        // apart.
        QCOMPARE(text.contains("PACKAGE CHARGE SLIP"), !perExam);
        QVERIFY(text.contains(perExam ? "0000008003" : "0000008001"));
    }
};

QTEST_MAIN(RequestCancellationTest)
#include "test_request_cancellation.moc"
