// Editing a posted registration: what the window loads from the request,
// the save's six values, the checks before it, the kept case type of its own
// and the charge slip of the registration's posting.
#include "core/RowTargets.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/OptionGroup.h"
#include "posting/frmPERegisterEditing.h"
#include "tests/posting/PostingFixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// Opens the registration editing window from a filled search row and checks what it loads from a
// posted request, what its save writes back, the checks that refuse a save, and the charge slip
// printed afterwards. seedRequest writes one request with the case type under test, plus one
// charge under the same reference and request numbers. openEditing fills the search row's boxes
// through RowTargets and shows it, running the test's script inside the opened dialog. stored
// reads back the request's control number, case type, doctor and user, joined by pipes. After a
// save, answering No to the print question closes the window without a slip.
void seedRequest(TestDb& db, const QString& caseType)
{
    db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, AccountNum, "
            "DoctorID, CaseType, PackageID, Category, RefNum, RequestNum, TransDate, UserID, Status) VALUES "
            "('00024001', '0000150001B', '26-00001', 'DELA CRUZ', 'JUAN', 'REYES', 'C2', 'D001', ?, 'PE01', 'PE01', "
            "'0000008001', '0000005001', '2026-12-14 08:15:00', 'CLERK1', '')",
            {caseType});
    db.exec("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, Description, Amount, "
            "DoctorID, AccountNum, PackageID, UserID, TransDate, Status) VALUES "
            "('00024001', '0000150001B', '0000005001', '0000008001', 'LB', 'CBC', 'COMPLETE BLOOD COUNT', 150, 'D001', 'C2', "
            "'PE01', 'CLERK1', '2026-12-14 08:15:00', '')");
}

void openEditing(const QString& admNo, const std::function<void(frmPERegisterEditing*)>& script)
{
    ScriptedHost host;
    host.once("frmPERegisterEditing", [&](QDialog* d) { script(qobject_cast<frmPERegisterEditing*>(d)); });
    // QVERIFY fails the test and returns from this helper when no target is made for the window's
    // name.
    auto target = RowTargets::create("frmPERegisterEditing");
    QVERIFY(target);
    target->setText("txtSname", "DELA CRUZ");
    target->setText("txtFname", "JUAN");
    target->setText("txtMname", "REYES");
    // The window shows the request's control number, 26-00001, rather than this search text, as
    // caseTypes checks.
    target->setText("txtControlNo", "FROM SEARCH");
    target->setText("txtHospNo", "00024001");
    target->selectOption("optStatus", 1);
    target->selectOption("optSex", 0);
    target->setText("txtBirth", "05/17/1990");
    target->setText("txtCode", "C2");
    target->setText("txtCompany", "DASTREL ELECTRONICS");
    // The ID number ties the row to the seeded request's IDNum; WALKIN matches no request.
    target->setText("txtAdmNo", admNo);
    target->show();
}

QString stored(TestDb& db)
{
    // Reads the first row only; each test seeds at most one request.
    const Recordset r = db.exec("SELECT ControlNum, CaseType, DoctorID, UserID FROM Bravik..tbBravikRequest");
    return QStringList{r.text(0), r.text(1), r.text(2), r.text(3)}.join('|');
}

} // namespace

class RegistrationEditingTest : public QObject {
    Q_OBJECT

private slots:
    void caseTypes_data()
    {
        // option is the case option index the window checks for the stored letter, and saved is
        // the letter written back. An unknown letter leaves no option checked (-1) and is saved
        // unchanged; an empty one checks option 0 and saves P.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("saved");
        QTest::newRow("P") << "P" << 0 << "P";
        QTest::newRow("A") << "A" << 1 << "A";
        QTest::newRow("E") << "E" << 2 << "E";
        QTest::newRow("C") << "C" << 3 << "C";
        QTest::newRow("O") << "O" << 4 << "O";
        QTest::newRow("U") << "U" << 5 << "U";
        QTest::newRow("a letter of its own is kept") << "X" << -1 << "X";
        QTest::newRow("empty leaves the default") << "" << 0 << "P";
    }
    void caseTypes()
    {
        QFETCH(QString, stored);
        QFETCH(int, option);
        QFETCH(QString, saved);
        PostingFixture f;
        seedRequest(f.db, stored);
        MsgQueue msgs;
        // Answering No to the print question closes the window without a slip.
        msgs.answer(MsgResult::No);
        openEditing("0000150001B", [&](frmPERegisterEditing* w) {
            QCOMPARE(w->windowTitle(), QString("Registration Entry Editing"));
            QCOMPARE(w->boxes.optCase->value(), option);
            QCOMPARE(w->boxes.txtControlNo->text(), QString("26-00001"));
            QCOMPARE(w->boxes.txtExaminer->text(), QString("VILLANUEVA, RAMON SANTOS"));
            QVERIFY(w->boxes.cmdSave->isEnabled());
            w->boxes.cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(msgs.texts(), QStringList{"Data successfully saved. Do you want to print chargeslips?"});
        QCOMPARE(::stored(f.db), QString("26-00001|%1|D001|CLERK1").arg(saved));
    }

    void savesTheEditedValues()
    {
        PostingFixture f;
        seedRequest(f.db, "P");
        // UserID is changed first, so CLERK1 after saving shows that the save writes the user over
        // it.
        f.db.exec("UPDATE Bravik..tbBravikRequest SET UserID = 'OTHER'");
        MsgQueue msgs;
        msgs.answer(MsgResult::No);
        openEditing("0000150001B", [&](frmPERegisterEditing* w) {
            w->boxes.txtControlNo->selectAll();
            QTest::keyClicks(w->boxes.txtControlNo, "26-00077");
            // Option 1 saves A, and the examiner picked through cmdExaminer gives doctor D002.
            w->boxes.optCase->button(1)->click();
            ScriptedHost host;
            f.pickNext(host, "CRUZ");
            w->boxes.cmdExaminer->click();
            w->boxes.cmdSave->click();
        });
        QCOMPARE(stored(f.db), QString("26-00077|A|D002|CLERK1"));
        // The charges of the posting are not touched.
        QCOMPARE(f.db.scalar("SELECT DoctorID FROM Bravik..tbBravikCharges"), QString("D001"));
    }

    void checksBeforeSaving_data()
    {
        // Without a request the control number loads empty and is refused first. With a request,
        // an empty doctor code fails the examiner check.
        QTest::addColumn<bool>("withRequest");
        QTest::addColumn<QString>("doctor");
        QTest::addColumn<QString>("message");
        QTest::newRow("no request: the control number is empty") << false << "D001" << "Cannot proceed if CONTROL No. is blank";
        QTest::newRow("no examiner") << true << "" << "Cannot proceed if MEDICAL EXAMINER is blank";
    }
    void checksBeforeSaving()
    {
        QFETCH(bool, withRequest);
        QFETCH(QString, doctor);
        QFETCH(QString, message);
        PostingFixture f;
        if (withRequest)
            seedRequest(f.db, "P");
        // Both updates set the same doctor code, on the request and on the outpatient row.
        f.db.exec("UPDATE Bravik..tbBravikRequest SET DoctorID = ?", {doctor});
        f.db.exec("UPDATE Patient_Data..tbOutpatient SET DoctorID1 = ?", {doctor});
        MsgQueue msgs;
        openEditing("0000150001B", [&](frmPERegisterEditing* w) {
            w->boxes.cmdSave->click();
            QVERIFY(w->isVisible());
        });
        QCOMPARE(msgs.texts(), QStringList{message});
        // Nothing is saved, so the request keeps the empty doctor the update gave it.
        if (withRequest)
            QCOMPARE(stored(f.db), QString("26-00001|P||CLERK1"));
    }

    void aControlNumberOfAnotherPatientIsRefusedAtSave()
    {
        PostingFixture f;
        seedRequest(f.db, "P");
        // A consultation of another hospital number holds 26-00050. Saving with that number shows
        // the other patient's name, empties the box and leaves the request as stored.
        f.db.exec("INSERT INTO Bravik..tbConsultation (HospNum, ControlNum, LastName, FirstName, DoctorID, TransDate) "
                  "VALUES ('00024002', '26-00050', 'BAUTISTA', 'ANA', 'D001', '2026-12-01 10:00:00')");
        MsgQueue msgs;
        openEditing("0000150001B", [&](frmPERegisterEditing* w) {
            w->boxes.txtControlNo->setText("26-00050");
            w->boxes.cmdSave->click();
            QVERIFY(w->isVisible());
            QCOMPARE(w->boxes.txtControlNo->text(), QString());
        });
        QCOMPARE(msgs.texts(), QStringList{"You have entered a duplicate Control No.\n(BAUTISTA, ANA)"});
        QCOMPARE(stored(f.db), QString("26-00001|P|D001|CLERK1"));
    }

    // The slip of the registration's posting, naming the examiner as saved.
    void reprintsTheSlipOfTheRegistrationsPosting_data()
    {
        // An empty pick keeps the examiner loaded from the request. A pick must print the new name
        // and not the former examiner's surname.
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("examiner");
        QTest::addColumn<QString>("formerExaminer");
        QTest::newRow("examiner kept") << "" << "VILLANUEVA, RAMON" << "";
        QTest::newRow("examiner edited") << "CRUZ" << "CRUZ, ELENA" << "VILLANUEVA";
    }
    void reprintsTheSlipOfTheRegistrationsPosting()
    {
        QFETCH(QString, pick);
        QFETCH(QString, examiner);
        QFETCH(QString, formerExaminer);
        PostingFixture f;
        seedRequest(f.db, "A");
        MsgQueue msgs;
        msgs.answer(MsgResult::Yes);
        QString text;
        openEditing("0000150001B", [&](frmPERegisterEditing* w) {
            // The reference number comes from the seeded request, and the slip covers the charge
            // posted under it.
            QCOMPARE(w->refNum(), QString("0000008001"));
            ScriptedHost host;
            if (!pick.isEmpty()) {
                f.pickNext(host, pick);
                w->boxes.cmdExaminer->click();
            }
            // The viewer handler is added after any pick is made, and it reads the report text.
            host.once("frmReportView", [&](QDialog*) { text = Globals::objReport->document()->toPlainText(); });
            w->boxes.cmdSave->click();
        });
        QVERIFY(text.contains("0000008001"));
        QVERIFY(text.contains("COMPLETE BLOOD COUNT"));
        QVERIFY2(text.contains(examiner), qPrintable(text));
        if (!formerExaminer.isEmpty())
            QVERIFY(!text.contains(formerExaminer));
    }

    void theAccountOfAWalkInStaysLocked()
    {
        PostingFixture f;
        // WALKIN matches no request; the account box stays read-only and the account search button
        // stays hidden.
        openEditing("WALKIN", [&](frmPERegisterEditing* w) {
            QVERIFY(w->boxes.txtCode->isReadOnly());
            QVERIFY(!w->boxes.cmdSearchAccount->isVisible());
        });
    }
};

QTEST_MAIN(RegistrationEditingTest)
#include "test_registration_editing.moc"
