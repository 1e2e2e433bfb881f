// Out-patient consultation: the window as the patient search opens it, the
// control-number test on leaving the box and again at save, the two checks
// of the save and its thirteen values.
#include "core/RowTargets.h"
#include "platform/ui/OptionGroup.h"
#include "posting/frmOutConsultation.h"
#include "tests/posting/PostingFixture.h"

#include <QPushButton>
#include <functional>

namespace {

// Opens the window the way the patient search does: the search row's values go into RowTargets,
// show() opens the window modally, and the one-shot handler runs `script` once the window is
// active. `ran` makes the test fail if the window never opened, instead of passing with no checks
// run.
void openConsultation(bool company, const std::function<void(frmOutConsultation*)>& script)
{
    ScriptedHost host;
    bool ran = false;
    host.once("frmOutConsultation", [&](QDialog* d) {
        ran = true;
        auto* w = qobject_cast<frmOutConsultation*>(d);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        script(w);
    });
    auto t = RowTargets::create("frmOutConsultation");
    QVERIFY(t);
    // The surname keeps a trailing blank here; the saved row holds it without the blank, so the
    // save trims it.
    t->setText("txtSname", "DELA CRUZ ");
    t->setText("txtFname", "JUAN");
    t->setText("txtMname", "REYES");
    t->setText("txtHospNo", "00024001");
    t->selectOption("optStatus", 1);
    t->selectOption("optSex", 0);
    t->setText("txtBirth", "05/17/1990");
    t->setText("txtStreet", "10 MAHOGANY STREET");
    t->setText("txtBarangay", "BARANGAY 1");
    t->setText("txtTown", "CALAMBA CITY");
    // optPlan 1 is the company plan, which carries account C2 into the save; 0 leaves the saved
    // account empty.
    if (company) {
        t->selectOption("optPlan", 1);
        t->setText("txtCompCode", "C2");
        t->setText("txtCompany", "DASTREL ELECTRONICS");
    } else {
        t->selectOption("optPlan", 0);
    }
    t->show();
    QVERIFY(ran);
}

// Types every clinical box, then picks examiner D001 through the code-search list, where the
// filter leaves that one row.
void fill(PostingFixture& f, frmOutConsultation* w, const QString& control)
{
    w->txtContNo->setFocus();
    QTest::keyClicks(w->txtContNo, control);
    QTest::keyClick(w->txtContNo, Qt::Key_Return);   // on to the history, through the test
    // Blanks around the history are trimmed on save, as the saved row in savesTheThirteenValues
    // shows.
    QTest::keyClicks(w->txtHistory, " COUGH FOR 3 DAYS ");
    QTest::keyClicks(w->txtFindings, "CLEAR BREATH SOUNDS");
    QTest::keyClicks(w->txtDiagnosis, "URTI");
    QTest::keyClicks(w->txtTreatment, "PARACETAMOL");
    QTest::keyClicks(w->txtWorkup, "CBC");
    QTest::keyClicks(w->txtDisposition, "SENT HOME");
    // The host lives until fill returns, long enough for the list that the click opens.
    ScriptedHost host;
    f.pickNext(host, "VILLANUEVA");
    w->cmdPhysician->click();
}

// Returns the first consultation row's thirteen columns joined with '|', or a null string when the
// table is empty, so a comparison with QString() means nothing was saved.
QString saved(TestDb& db)
{
    const Recordset r = db.exec("SELECT HospNum, ControlNum, LastName, FirstName, MiddleName, AccountNum, History, Findings, "
                                "Diagnosis, Treatment, Workup, Disposition, DoctorID FROM Bravik..tbConsultation");
    if (r.isEmpty())
        return QString();
    QStringList cells;
    for (int c = 0; c < r.columnCount(); ++c)
        cells << r.text(c);
    return cells.join('|');
}

} // namespace

class ConsultationTest : public QObject {
    Q_OBJECT

private slots:
    void savesTheThirteenValues_data()
    {
        QTest::addColumn<bool>("company");
        QTest::addColumn<QString>("account");
        QTest::newRow("company plan") << true << "C2";
        QTest::newRow("personal plan") << false << "";
    }
    void savesTheThirteenValues()
    {
        QFETCH(bool, company);
        QFETCH(QString, account);
        PostingFixture f;
        MsgQueue msgs;
        openConsultation(company, [&](frmOutConsultation* w) {
            QCOMPARE(w->windowTitle(), QString("Out-Patient Consultation Form"));
            QCOMPARE(w->optPlan->value(), company ? 1 : 0);
            // The clerk starts with the control number, the first box to type.
            QCOMPARE(QApplication::focusWidget(), w->txtContNo);
            fill(f, w, "26-00100");
            QCOMPARE(w->txtPhysician->text(), QString("VILLANUEVA, RAMON SANTOS"));
            w->cmdSave->click();
            // A successful save hides the window and clears its age and transaction-date boxes.
            QVERIFY(!w->isVisible());
            QCOMPARE(w->txtAge->text(), QString());
            QCOMPARE(w->txtTransDate->text(), QString());
        });
        QCOMPARE(msgs.texts(), QStringList{"Data successfully saved."});
        // %1 is the account: C2 under the company plan, empty under the personal plan.
        QCOMPARE(saved(f.db), QString("00024001|26-00100|DELA CRUZ|JUAN|REYES|%1|COUGH FOR 3 DAYS|CLEAR BREATH SOUNDS|URTI|"
                                      "PARACETAMOL|CBC|SENT HOME|D001").arg(account));
    }

    void clinicalTextsHoldFortyCharacters()
    {
        PostingFixture f;
        openConsultation(false, [&](frmOutConsultation* w) {
            // Typing 45 characters keeps 40. The control-number box takes at most 10 characters,
            // and '26-00100' uses 8 of them.
            QTest::keyClicks(w->txtDiagnosis, QString(45, 'X'));
            QCOMPARE(w->txtDiagnosis->text().size(), 40);
            QCOMPARE(w->txtContNo->maxLength(), 10);
        });
    }

    void aControlNumberInUseIsRefusedOnLeaving()
    {
        PostingFixture f;
        // A request row with a blank Status holds the number, here for this same patient's
        // registration.
        f.db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, Status, TransDate) "
                  "VALUES ('00024001', '0000150001B', '26-00001', 'DELA CRUZ', 'JUAN', '', '2026-12-01 09:00:00')");
        MsgQueue msgs;
        openConsultation(false, [&](frmOutConsultation* w) {
            w->txtContNo->setFocus();
            QTest::keyClicks(w->txtContNo, "26-00001");   // held by this very patient: refused too
            QTest::keyClick(w->txtContNo, Qt::Key_Return);
            // The refused number is cleared and focus stays on the box, so the clerk cannot move
            // on with it.
            QCOMPARE(w->txtContNo->text(), QString());
            QCOMPARE(QApplication::focusWidget(), w->txtContNo);
        });
        QCOMPARE(msgs.texts(), QStringList{"You have entered a duplicate Control No."});
    }

    void theSaveChecks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("physician");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Two blanks count as a blank control number. setText skips the leave test, so only the
        // save's checks run.
        QTest::newRow("blank control number") << "  " << true << "Cannot save data if CONTROL No. is blank." << "txtContNo";
        QTest::newRow("blank physician") << "26-00100" << false << "Cannot save data if ATTENDING PHYSICIAN is blank."
                                         << "cmdPhysician";
    }
    void theSaveChecks()
    {
        QFETCH(QString, control);
        QFETCH(bool, physician);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        PostingFixture f;
        MsgQueue msgs;
        openConsultation(false, [&](frmOutConsultation* w) {
            w->txtContNo->setText(control);
            if (physician) {
                ScriptedHost host;
                // This filter leaves only D002, so the physician check passes and the
                // control-number check is the one that fails.
                f.pickNext(host, "CRUZ");
                w->cmdPhysician->click();
            }
            w->cmdSave->click();
            // A refused save keeps the window open and puts focus on the box to correct, which is
            // named by its objectName.
            QVERIFY(w->isVisible());
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        });
        QCOMPARE(msgs.texts(), QStringList{message});
        QCOMPARE(saved(f.db), QString());
    }

    void aNumberTakenMeanwhileIsRefusedAtSave()
    {
        PostingFixture f;
        MsgQueue msgs;
        openConsultation(false, [&](frmOutConsultation* w) {
            fill(f, w, "26-00100");
            // The number already passed the leave test inside fill. This row takes it before the
            // save, so only the save's own check can refuse it.
            f.db.exec("INSERT INTO Bravik..tbConsultation (HospNum, ControlNum, LastName, FirstName, DoctorID, TransDate) "
                      "VALUES ('00024002', '26-00100', 'BAUTISTA', 'ANA', 'D001', '2026-12-14 09:00:00')");
            w->cmdSave->click();
            QVERIFY(w->isVisible());
        });
        QCOMPARE(msgs.texts(), QStringList{"You have entered a duplicate Control No."});
        // Only the row inserted above remains.
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM Bravik..tbConsultation"), QString("1"));
    }
};

QTEST_MAIN(ConsultationTest)
#include "test_consultation.moc"
