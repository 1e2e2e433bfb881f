// The demo clinic as a person finds it for posting: a registration of today
// waits for its package; posting it, adding a charge and cancelling the
// request all work on the demo data.
#include "core/Globals.h"
#include "core/RowTargets.h"
#include "hisdb/HisDb.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "posting/PostingWindows.h"
#include "posting/frmPERegister.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class DemoPostingTest : public QObject {
    Q_OBJECT

private slots:
    void aWaitingRegistrationIsPosted()
    {
        TestDb db;
        // Fills the database with the demo clinic; the lambda hands each text back unchanged.
        hisdb::createDemoData(db.conn(), [](const QString& plain) { return plain; });
        CodeSearch cs;
        cs.setConnection(&db.conn());
        Globals::objCodeSearch = &cs;
        db.loginAs("CLERK1");
        registerPostingWindows();

        // Today's registrations without a package request.
        Recordset waiting = db.exec(
            "SELECT v.IDNum, v.HospNum, v.PackageID, m.LastName FROM Patient_Data..tbOutpatient v "
            "JOIN Patient_Data..tbMaster m ON m.HospNum = v.HospNum "
            "WHERE v.PackageID <> '' AND NOT EXISTS (SELECT 1 FROM Bravik..tbBravikRequest r WHERE r.IDNum = v.IDNum) "
            "ORDER BY v.IDNum");
        // At least three registrations must be waiting, one of them on package 67, and the demo
        // must also hold consultations and log-book rows. A count whose text starts with '0' is
        // zero.
        QVERIFY(waiting.recordCount() >= 3);
        QStringList packages;
        for (Recordset r = waiting; !r.eof(); r.moveNext())
            packages << r.text("PackageID");
        QVERIFY(packages.contains("67"));
        QVERIFY(!db.scalar("SELECT COUNT(*) FROM Bravik..tbConsultation").startsWith('0'));
        QVERIFY(!db.scalar("SELECT COUNT(*) FROM Bravik..tbLogBook").startsWith('0'));

        // moveFirst puts the cursor back on the first row before its values are read, whatever the
        // loop over the copy did to it.
        waiting.moveFirst();
        const QString id = waiting.text("IDNum");
        MsgQueue msgs;
        msgs.answer(MsgResult::No);
        ScriptedHost host;
        QString total;
        int lines = 0;
        host.once("frmPERegister", [&](QDialog* d) {
            auto* w = qobject_cast<frmPERegister*>(d);
            total = w->lblTotal->text();
            // Rows() includes the heading row, so one is taken off.
            lines = w->grdDetails->Rows() - 1;
            w->boxes.cmdSave->click();
        });
        // The row's values reach the posting window as the patient search would pass them; show()
        // opens the window, and the handler saves at once.
        auto t = RowTargets::create("frmPERegister");
        t->setText("txtSname", waiting.text("LastName"));
        t->setText("txtControlNo", "DEMO-0001");
        t->setText("txtHospNo", waiting.text("HospNum"));
        t->setText("txtAdmNo", id);
        t->show();
        QVERIFY(lines >= 5);
        // ' 0.00' is the label's text for a zero total.
        QVERIFY(total != " 0.00");
        QCOMPARE(msgs.texts(), QStringList{"Data successfully saved. Do you want to print chargeslips?"});
        // Each grid line becomes one charge row for this registration, and the request keeps the
        // typed control number.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbBravikCharges WHERE IDNum = ?", {id}), QString::number(lines));
        QCOMPARE(db.scalar("SELECT ControlNum FROM Bravik..tbBravikRequest WHERE IDNum = ?", {id}), QString("DEMO-0001"));
    }
};

QTEST_MAIN(DemoPostingTest)
#include "test_demo_posting.moc"
