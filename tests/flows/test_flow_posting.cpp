// Posting end to end on the demo clinic, through the real windows by keys:
// the custom package of a waiting registration composed in its grid and
// posted (the screen's total, the charge slip and the stored lines agree),
// its examiner edited and the slip reprinted with the new name, and one
// examination cancelled (the slip's count and total leave it out). Escape in
// a cell of either charge grid never loses the typed lines.
#include "tests/support/Controls.h"
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "posting/PostingWindows.h"
#include "posting/frmPERegister.h"
#include "posting/frmPERegisterEditing.h"
#include "posting/frmPostCharge.h"
#include "posting/frmRequestCancellation.h"
#include "registration/PatientSearchWindows.h"
#include "registration/frmSearcher.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

namespace {

const QString kSaved = QStringLiteral("Data successfully saved. Do you want to print chargeslips?");
const QString kLoseLines = QStringLiteral("The charge lines have not been saved. Close the window and lose them?");

// The next pick list chooses the one row that `filter`, typed, leaves.
void pickNext(ScriptedHost& host, const QString& filter)
{
    host.once("frmCodeSearchList", [filter](QDialog* d) {
        auto* w = qobject_cast<frmCodeSearchList*>(d);
        w->txtSearch->selectAll();
        QTest::keyClicks(w->txtSearch, filter);
        QTest::keyClick(w->txtSearch, Qt::Key_Return);
    });
}

// The next charge slip previewed, as text.
void readSlip(ScriptedHost& host, QString* text)
{
    host.once("frmReportView", [text](QDialog*) { *text = Globals::objReport->document()->toPlainText(); });
}

// "TOTAL (n lines)" and the amount after it on the slip.
QString slipTotal(const QString& slip)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("TOTAL \\((\\d+) lines\\)\\s+([\\d,.]+)")).match(slip);
    return m.hasMatch() ? m.captured(1) + QLatin1Char('|') + m.captured(2) : QString();
}

// Answers the message boxes as a person at the keyboard does: the real box is
// shown and Enter pressed in it, on the button that has the focus.
class EnterOnRealBoxes {
public:
    EnterOnRealBoxes()
    {
        m_previous = setMsgBoxHandler([this](const MsgBoxCall& call) {
            std::unique_ptr<QMessageBox> box(buildMessageBox(call));
            QTimer::singleShot(0, box.get(), [b = box.get()] {
                QTest::keyClick(b->focusWidget() ? b->focusWidget() : b, Qt::Key_Return);
            });
            box->exec();
            texts << call.text;
            return messageBoxResult(*box, call.buttons);
        });
    }
    ~EnterOnRealBoxes() { setMsgBoxHandler(m_previous); }
    QStringList texts;

private:
    MsgBoxHandler m_previous;
};

// In the additional-charges window: the patient of ID number `id` found by
// `name`, and one line typed by keys, laboratory FECA for 95, left in its
// amount box.
void typeFecaLine(ScriptedHost& host, frmPostCharge* w, const QString& name, const QString& id)
{
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), w->txtPatname);
    QTest::keyClicks(w->txtPatname, name);
    QTest::keyClick(w->txtPatname, Qt::Key_Return);
    for (int row = 1; row < w->grdPatient->Rows(); ++row)
        if (w->grdPatient->TextMatrix(row, 6) == id)
            w->grdPatient->setRow(row);
    QCOMPARE(w->txtIDNum->text(), id);
    w->cboCharge->lineEdit()->setFocus();
    QTest::keyClicks(w->cboCharge->lineEdit(), "LB");
    QTest::keyClick(w->cboCharge->lineEdit(), Qt::Key_Return);
    pickNext(host, "FECA");
    QTest::keyClick(w->txtEntry, Qt::Key_Return);
    w->txtAmount->selectAll();
    QTest::keyClicks(w->txtAmount, "95");
}


} // namespace

class FlowPostingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDb> db;
    std::unique_ptr<CodeSearch> cs;
    std::unique_ptr<ScriptedHost> host;   // answers every window the flow opens
    QString hospNum, idNum, lastName;

    // Opens the patient search of "Post Package", finds the patient by last
    // name and opens the registration's row with Enter.
    void openRegistrationRow()
    {
        bool searched = false;
        host->once("frmSearcher", [&](QDialog* d) {
            auto* w = qobject_cast<frmSearcher*>(d);
            w->txtLastName->setFocus();
            QTest::keyClicks(w->txtLastName, lastName);
            QTest::keyClick(w->txtLastName, Qt::Key_Return);
            searched = true;
            for (int row = 1; row < w->grdPatient->Rows(); ++row) {
                if (w->grdPatient->TextMatrix(row, 13) == idNum && w->grdPatient->Rows() > 2) {
                    w->grdPatient->setRow(row);
                    w->grdPatient->setFocus();
                    QTest::keyClick(w->grdPatient, Qt::Key_Return);
                }
            }
        });
        MenuCommands::run(MenuId(4));   // "Post Package"
        QVERIFY(searched);
    }

    // The latest demo registration whose package (`condition` on `v`) is not
    // posted yet becomes the one the test works on; its row (IDNum, HospNum,
    // LastName, PackageID) is returned, empty when there is none.
    Recordset takeWaitingRegistration(const char* condition)
    {
        const Recordset r = db->exec(
            QStringLiteral("SELECT v.IDNum, v.HospNum, m.LastName, v.PackageID FROM Patient_Data..tbOutpatient v "
                           "JOIN Patient_Data..tbMaster m ON m.HospNum = v.HospNum WHERE %1 AND NOT EXISTS "
                           "(SELECT 1 FROM Bravik..tbBravikRequest q WHERE q.IDNum = v.IDNum) "
                           "ORDER BY v.AdmDate DESC LIMIT 1").arg(QLatin1String(condition)));
        if (!r.isEmpty()) {
            idNum = r.text(0);
            hospNum = r.text(1);
            lastName = r.text(2);
        }
        return r;
    }

private slots:
    void init()
    {
        db = std::make_unique<TestDb>();
        hisdb::createDemoData(db->conn(), [](const QString& plain) { return plain; });
        cs = std::make_unique<CodeSearch>();
        cs->setConnection(&db->conn());
        Globals::objCodeSearch = cs.get();
        Globals::strHospitalName = db->scalar("SELECT Company FROM Patient_Data..tbHospitalInfo");
        Globals::strHospitalAddress = db->scalar("SELECT Address1 FROM Patient_Data..tbHospitalInfo");
        db->loginAs("CLERK1");
        host = std::make_unique<ScriptedHost>();
        registerPostingWindows();
        registerPatientSearchWindows();
        // The demo registration of today that waits for the custom package.
        QVERIFY(!takeWaitingRegistration("v.PackageID = '67'").isEmpty());
    }

    void cleanup()
    {
        Globals::objCodeSearch = nullptr;
        host.reset();
        cs.reset();
        db.reset();
    }

    void customPackagePostedEditedReprintedAndCancelled()
    {
        MsgQueue msgs;
        ScriptedHost& host = *this->host;

        // 1. The custom package, composed by keys.
        QString screenTotal, postedSlip;
        msgs.answer(MsgResult::No)    // Escape in a cell: keep the lines
            .answer(MsgResult::Yes);  // print the charge slip
        host.once("frmPERegister", [&](QDialog* d) {
            auto* w = qobject_cast<frmPERegister*>(d);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QCOMPARE(w->txtPackageCode->text(), QString("67"));
            w->boxes.txtControlNo->setFocus();
            QTest::keyClicks(w->boxes.txtControlNo, "26-09001");
            QTest::keyClick(w->boxes.txtControlNo, Qt::Key_Return);
            controls::clickCell(w->grdDetails, 1, 1);
            const struct { const char *centre, *item, *amount; } lines[] = {
                {"LB", "CBC", "1 500"}, {"XR", "CXPA", nullptr}, {"LB", "URIN", "1,250.75"}};
            for (const auto& l : lines) {
                QTest::keyClicks(w->txtEntry, l.centre);
                QTest::keyClick(w->txtEntry, Qt::Key_Return);
                pickNext(host, l.item);
                QTest::keyClick(w->txtEntry, Qt::Key_Return);
                if (l.amount) {
                    w->txtEntry->selectAll();
                    QTest::keyClicks(w->txtEntry, l.amount);
                }
                QTest::keyClick(w->txtEntry, Qt::Key_Return);
            }
            // Escape in the next line's cell keeps every typed line.
            QTest::keyClick(w->txtEntry, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            QCOMPARE(w->grdDetails->TextMatrix(3, 2), QString("URIN"));
            screenTotal = w->lblTotal->text().trimmed();
            readSlip(host, &postedSlip);
            w->boxes.cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        openRegistrationRow();
        QCOMPARE(msgs.texts(), (QStringList{kLoseLines, kSaved}));
        QCOMPARE(screenTotal, QString("3,000.75"));
        QCOMPARE(slipTotal(postedSlip), QString("3|3,000.75"));
        QStringList stored;
        for (Recordset r = db->exec("SELECT ItemID, Amount FROM Bravik..tbBravikCharges WHERE IDNum = ? ORDER BY LineID", {idNum});
             !r.eof(); r.moveNext())
            stored << r.text(0) + "=" + r.text(1);
        QCOMPARE(stored, (QStringList{"CBC=1500", "CXPA=250", "URIN=1250.75"}));
        const QString refNum = db->scalar("SELECT RefNum FROM Bravik..tbBravikRequest WHERE IDNum = ?", {idNum});
        QVERIFY(postedSlip.contains(refNum));
        QVERIFY(postedSlip.contains("Package: "));

        // 2. The examiner edited, and the slip reprinted with the new name.
        msgs.clear();
        msgs.answer(MsgResult::OK)    // the package was already charged
            .answer(MsgResult::Yes)   // edit it
            .answer(MsgResult::Yes);  // print the charge slip
        QString editedSlip;
        host.once("frmPERegisterEditing", [&](QDialog* d) {
            auto* w = qobject_cast<frmPERegisterEditing*>(d);
            QCOMPARE(w->windowTitle(), QString("Registration Entry Editing"));
            pickNext(host, "MENDOZA");
            w->boxes.cmdExaminer->setFocus();
            QTest::keyClick(w->boxes.cmdExaminer, Qt::Key_Space);
            QCOMPARE(w->boxes.txtDoctorID->text(), QString("D004"));
            readSlip(host, &editedSlip);
            w->boxes.cmdSave->click();
        });
        openRegistrationRow();
        QCOMPARE(msgs.texts().mid(1), (QStringList{"Do you want to edit information?", kSaved}));
        QVERIFY2(editedSlip.contains("MENDOZA, CLARISSA"), qPrintable(editedSlip));
        QCOMPARE(slipTotal(editedSlip), QString("3|3,000.75"));

        // 3. One examination cancelled: the reprint counts and sums what is still charged.
        msgs.clear();
        msgs.answer(MsgResult::Yes);   // cancel it
        QString cancelledSlip;
        host.once("frmRequestCancellation", [&](QDialog* d) {
            auto* w = qobject_cast<frmRequestCancellation*>(d);
            QTest::keyClicks(w->txtSearch, idNum);
            w->optPerExam->click();
            FlexGrid* g = w->grdDetails;
            auto rowOf = [g](const QString& item) {
                for (int row = 1; row < g->Rows(); ++row)
                    if (g->TextMatrix(row, frmRequestCancellation::ItemId) == item)
                        return row;
                return 0;
            };
            QVERIFY(rowOf("CXPA") > 0);
            g->setRow(rowOf("CXPA"));
            w->cmdCancel->click();
            g->setRow(rowOf("CBC"));
            readSlip(host, &cancelledSlip);
            w->cmdReprint->click();
        });
        MenuCommands::run(MenuId(6));   // "Request Cancellation/Reprinting"
        QCOMPARE(msgs.texts(), (QStringList{"Do you want to cancel this request? ", "Data successfuly cancelled."}));
        QCOMPARE(slipTotal(cancelledSlip), QString("2|2,750.75"));
        QVERIFY(cancelledSlip.contains("MENDOZA, CLARISSA"));
        QCOMPARE(db->scalar("SELECT SUM(Amount) FROM Bravik..tbBravikCharges WHERE IDNum = ? AND Status = ''", {idNum}),
                 QString("2750.75"));
    }

    // Escape and then Enter, the keys of a clerk who hurries, keep the typed
    // lines of either charge grid: the question's Enter answers No.
    void escapeThenEnterKeepsTheLines()
    {
        ScriptedHost& host = *this->host;
        bool packageKept = false;
        host.once("frmPERegister", [&](QDialog* d) {
            auto* w = qobject_cast<frmPERegister*>(d);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            controls::clickCell(w->grdDetails, 1, 1);
            QTest::keyClicks(w->txtEntry, "LB");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            pickNext(host, "CBC");
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            QTest::keyClick(w->txtEntry, Qt::Key_Return);
            EnterOnRealBoxes keys;
            QTest::keyClick(w->txtEntry, Qt::Key_Escape);
            QCOMPARE(keys.texts, QStringList{kLoseLines});
            packageKept = w->isVisible() && w->grdDetails->TextMatrix(1, 2) == "CBC";
            w->boxes.cmdCancel->click();
        });
        openRegistrationRow();
        QVERIFY(packageKept);

        const Recordset r = db->exec("SELECT r.LastName, r.IDNum FROM Bravik..tbBravikRequest r "
                                     "WHERE COALESCE(r.Status, '') = '' ORDER BY r.TransDate DESC LIMIT 1");
        QVERIFY(!r.isEmpty());
        bool chargesKept = false;
        host.once("frmPostCharge", [&](QDialog* d) {
            auto* w = qobject_cast<frmPostCharge*>(d);
            typeFecaLine(host, w, r.text(0), r.text(1));
            EnterOnRealBoxes keys;
            QTest::keyClick(w->txtAmount, Qt::Key_Escape);
            QCOMPARE(keys.texts, QStringList{kLoseLines});
            chargesKept = w->isVisible() && w->grdCharges->TextMatrix(1, 2) == "FECA" && w->txtAmount->text() == "95";
            w->cmdClose->click();
        });
        MenuCommands::run(MenuId(5));   // "Posting of Additional Charges"
        QVERIFY(chargesKept);
    }

    // A package from the master with a line of 0.00 is posted as listed, the
    // free line with it: its grid cannot be edited, so refusing the line
    // would keep the package from ever being posted.
    void aPackageWithAFreeLineIsPosted()
    {
        const Recordset r = takeWaitingRegistration(
            "v.PackageID <> '67' AND (SELECT COUNT(*) FROM Build_file..tbCoPackageDetail d WHERE d.PackageID = v.PackageID) > 1");
        QVERIFY(!r.isEmpty());
        const QString package = r.text(3);
        db->exec("UPDATE Build_file..tbCoPackageDetail SET Amount = 0 WHERE rowid = "
                 "(SELECT MIN(rowid) FROM Build_file..tbCoPackageDetail WHERE PackageID = ?)",
                 {package});
        const QString freeItem =
            db->scalar("SELECT ItemID FROM Build_file..tbCoPackageDetail WHERE PackageID = ? AND Amount = 0", {package});
        const int lines = db->scalar("SELECT COUNT(*) FROM Build_file..tbCoPackageDetail WHERE PackageID = ?", {package}).toInt();

        MsgQueue msgs;
        msgs.answer(MsgResult::No);   // no charge slip
        ScriptedHost& host = *this->host;
        bool closed = false;
        host.once("frmPERegister", [&](QDialog* d) {
            auto* w = qobject_cast<frmPERegister*>(d);
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            QCOMPARE(w->txtPackageCode->text(), package);
            QCOMPARE(w->grdDetails->TextMatrix(1, 4), QString("0.00"));
            w->boxes.txtControlNo->setFocus();
            w->boxes.txtControlNo->selectAll();
            QTest::keyClicks(w->boxes.txtControlNo, "26-09002");
            QTest::keyClick(w->boxes.txtControlNo, Qt::Key_Return);
            w->boxes.cmdSave->setFocus();
            QTest::keyClick(w->boxes.cmdSave, Qt::Key_Space);
            closed = !w->isVisible();
        });
        openRegistrationRow();
        QCOMPARE(msgs.texts(), QStringList{kSaved});
        QVERIFY(closed);
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE IDNum = ?", {idNum}).toInt(), lines);
        QCOMPARE(db->scalar("SELECT Amount FROM Bravik..tbBravikCharges WHERE IDNum = ? AND ItemID = ?", {idNum, freeItem}),
                 QString("0"));
        QCOMPARE(db->scalar("SELECT ControlNum FROM Bravik..tbBravikRequest WHERE IDNum = ?", {idNum}), QString("26-09002"));
    }

    // Additional charges for the registration posted in the demo: Escape in
    // a cell asks, and the lines stay; the slip names the registration.
    void additionalChargesKeepTheirLinesOnEscape()
    {
        const Recordset r = db->exec("SELECT r.LastName, r.IDNum, r.ControlNum FROM Bravik..tbBravikRequest r "
                                     "WHERE COALESCE(r.Status, '') = '' ORDER BY r.TransDate DESC LIMIT 1");
        QVERIFY(!r.isEmpty());
        const QString name = r.text(0), id = r.text(1), control = r.text(2);
        MsgQueue msgs;
        msgs.answer(MsgResult::No)    // Escape: keep the lines
            .answer(MsgResult::Yes);  // save them
        ScriptedHost& host = *this->host;
        QString slip;
        host.once("frmPostCharge", [&](QDialog* d) {
            auto* w = qobject_cast<frmPostCharge*>(d);
            typeFecaLine(host, w, name, id);
            QTest::keyClick(w->txtAmount, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            QCOMPARE(w->grdCharges->TextMatrix(1, 4), QString("95"));
            QTest::keyClick(w->txtAmount, Qt::Key_Return);
            readSlip(host, &slip);
            w->cmdSave->click();
            QVERIFY(!w->isVisible());
        });
        MenuCommands::run(MenuId(5));   // "Posting of Additional Charges"
        QCOMPARE(msgs.texts(), (QStringList{kLoseLines, "Saving charges. Are you sure?"}));
        QCOMPARE(slipTotal(slip), QString("1|95.00"));
        QVERIFY(slip.contains(control));
        QVERIFY(!slip.contains("Package"));
    }
};

QTEST_MAIN(FlowPostingTest)
#include "test_flow_posting.moc"
