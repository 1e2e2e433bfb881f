// A general examination from request to reopening, on a fresh demo
// database, through the real windows as a clerk works them by keys: "P.E.
// Result Entry" finds a pending request, the examination and its laboratory
// values are typed, confirmed with "&Ok" and saved with "&Save and Exit";
// "Inquiry/Update of Patient's Result" then reopens the stored result whole.
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "general_results/frmPhysicalExamination.h"
#include "general_results/frmResultEntry.h"
#include "general_results/frmSearchResult.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "registration/frmSearcher.h"
#include "tests/support/AllWindows.h"
#include "tests/support/Controls.h"
#include "tests/support/FlowSession.h"
#include "tests/support/DemoDb.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/TestDb.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QtTest>

using controls::activate;
using controls::altKey;
using controls::child;
using controls::click;
using controls::type;

namespace {

// The texts of the named boxes of `w`, as "name=text".
QStringList boxes(QWidget* w, const QStringList& names)
{
    // A QPlainTextEdit of that name is read with toPlainText; any other name is read through
    // child()'s text(). Results keep the order of names, so the list compares entry by entry with
    // zip's.
    QStringList out;
    for (const QString& name : names) {
        if (auto* plain = w->findChild<QPlainTextEdit*>(name))
            out << name + QLatin1Char('=') + plain->toPlainText();
        else
            out << name + QLatin1Char('=') + child(w, name)->text();
    }
    return out;
}

} // namespace

// Each test function gets a fresh demo, scripted host and message queue from init, and cleanup
// hands all three to endFlowSession.
class TestFlowGeneralExam : public QObject {
    Q_OBJECT

    std::unique_ptr<DemoWindows> demo;
    // Borrows the database inside demo, so it is valid only while demo lives.
    TestDb* db = nullptr;
    // Answers the modal windows the flow opens. Each answer is registered with once() under the
    // window's object name before the key or click that opens that window.
    std::unique_ptr<ScriptedHost> host;
    // Queued answers for message boxes, and the texts of the boxes shown, read back with texts().
    std::unique_ptr<MsgQueue> msgs;

private slots:
    // A fresh demo database, its result-entry clerk logged in, the site's
    // values read as the program reads them at start.
    void init()
    {
        demo = std::make_unique<DemoWindows>(QStringLiteral("CLERK2"));
        // Set only after demo exists, since it points into it.
        db = &demo->db;
        host = std::make_unique<ScriptedHost>();
        msgs = std::make_unique<MsgQueue>();
    }

    void cleanup()
    {
        // Cleared before endFlowSession releases demo, so no pointer into the freed database is
        // left behind.
        db = nullptr;
        endFlowSession(demo, host, msgs);
    }

    // The same name lists drive both halves: the typing in the entry half and the comparison in
    // the reopening half. A box added to a list is therefore both typed and checked.
    void enteredThenReopenedWhole()
    {
        // A pending request that its control number alone finds.
        const Recordset pending = db->exec(QStringLiteral(
            "SELECT r.ControlNum, r.HospNum, r.IDNum, r.LastName FROM Bravik..tbBravikRequest r "
            "WHERE COALESCE(r.Status, '') <> 'C' AND r.CaseType IN ('P', 'A') "
            "AND NOT EXISTS (SELECT 1 FROM Bravik..tbPhysicalExamination p WHERE p.IDNum = r.IDNum) "
            "AND (SELECT COUNT(*) FROM Bravik..tbBravikRequest o WHERE o.ControlNum = r.ControlNum) = 1 "
            "ORDER BY r.IDNum LIMIT 1"));
        // COALESCE counts a null Status as open. The COUNT = 1 condition is what lets Return in
        // the searcher open the request without a pick from a list.
        QVERIFY(!pending.isEmpty());
        // The columns follow the SELECT's order: ControlNum, HospNum, IDNum.
        const QString control = pending.text(0), hospNum = pending.text(1), idNum = pending.text(2);

        // Names and typed texts are paired by index. Both lists must keep the same length and
        // order, because the typing loop and zip walk them together.
        const QStringList history{"txtComplaints", "txtPast", "txtFamily", "txtPersonal", "txtOB", "txtLMP",
                                  "txtOthers", "txtHt", "txtWt", "txtBP", "txtTemperature", "txtPulse",
                                  "txtVisualOD", "txtVisualOS", "txtRefOD", "txtRefOS", "txtRefPD", "txtRefAdds",
                                  "txtAD", "txtAS"};
        const QStringList typedHistory{"COUGH", "ASTHMA 2010", "HYPERTENSION", "SMOKER 5 PACK YEARS", "G1P1",
                                       "11/02/2026", "NONE", "168 CM", "61", "120/80", "36.7", "72",
                                       "20/20", "20/25", "-0.50", "-0.75", "62", "+1.00", "INTACT", "CERUMEN"};
        // These boxes belong to frmResultEntry, not the examination window, so they are typed
        // inside the inner handler.
        const QStringList lab{"txtHemo", "txtHema", "txtWBC", "txtPlatelet", "txtBT", "txtUrineColor", "txtPH",
                              "txtSugar", "txtStoolColor", "txtAscaris", "txtStoolOthers"};
        const QStringList typedLab{"135", "0.41", "7.2", "250", "O+", "YELLOW", "6.0", "NEGATIVE", "BROWN",
                                   "NONE SEEN", "NO OVA"};
        // txtOthers is also in history, but that one is in frmPhysicalExamination; the two are
        // looked up in different windows.
        const QStringList report{"txtChestPA", "txtCBC", "txtOthers", "txtPreImpression", "txtPrePlan"};
        const QStringList typedReport{"HAZY RIGHT APEX", "LOW PLATELET", "FOR ECG", "DENTAL CARIES", "DENTAL CONSULT"};

        // Builds the expected "name=text" list in the format boxes() returns. It walks names'
        // size, so texts must be at least as long.
        auto zip = [](const QStringList& names, const QStringList& texts) {
            QStringList out;
            for (int i = 0; i < names.size(); ++i)
                out << names[i] + QLatin1Char('=') + texts[i];
            return out;
        };

        // ---- P.E. Result Entry ----------------------------------------------
        bool entered = false, saved = false;
        // The handlers nest because every window is modal: the outer handler is still running when
        // the inner window opens. So each handler registers the next window's handler before
        // pressing the key that opens it.
        host->once(QStringLiteral("frmSearcher"), [&](QDialog* s) {
            auto* searcher = qobject_cast<frmSearcher*>(s);
            activate(searcher);
            // The click puts the focus in the box, as a clerk's does, before the control number is
            // typed.
            QTest::mouseClick(searcher->txtControlNo, Qt::LeftButton);
            QTest::keyClicks(searcher->txtControlNo, control);
            host->once(QStringLiteral("frmPhysicalExamination"), [&](QDialog* w) {
                auto* g = qobject_cast<frmPhysicalExamination*>(w);
                activate(g);
                // The examination window must open on the request the query chose, with its ID and
                // hospital numbers.
                QCOMPARE(g->txtIDNum->text(), idNum);
                QCOMPARE(child(g, "txtHospNo")->text(), hospNum);
                for (int i = 0; i < history.size(); ++i)
                    type(g, history[i], typedHistory[i]);
                // Sets optType to 1; on reopening, optType's value must read 1.
                click(g, "optType(1)");
                // The date is typed as eight digits, month, day and year, into the picker's line
                // edit, so its mask places them. The reopened date must equal the date they spell.
                g->dtExamDate->setFocus();
                QTest::keyClicks(g->dtExamDate->lineEdit(), QStringLiteral("11202026"));
                // Registered before Alt+R further down, which opens this window.
                host->once(QStringLiteral("frmResultEntry"), [&](QDialog* e) {
                    auto* r = qobject_cast<frmResultEntry*>(e);
                    activate(r);
                    for (int i = 0; i < lab.size(); ++i)
                        type(r, lab[i], typedLab[i]);
                    // The options clicked next sit on tab 1, and the class, treatment and report
                    // boxes on tab 2, so each tab is made current first.
                    r->SSTab1->setCurrentIndex(1);
                    click(r, "optChestPA(1)");
                    click(r, "optCBC(1)");
                    click(r, "optDrug(1)");
                    r->SSTab1->setCurrentIndex(2);
                    click(r, "optClass(2)");
                    click(r, "chkTreatment(1)");
                    click(r, "chkTreatment(7)");
                    for (int i = 0; i < report.size(); ++i)
                        type(r, report[i], typedReport[i]);
                    child<QWidget>(r, "txtPrePlan")->setFocus();
                    altKey(r, Qt::Key_O);   // "&Ok"
                    // QTRY_VERIFY keeps polling until the "&Ok" press has closed the window.
                    QTRY_VERIFY(!r->isVisible());
                    entered = true;
                });
                child(g, "txtAS")->setFocus();
                // Alt+R opens frmResultEntry. QTRY_VERIFY(entered) then proves its handler ran
                // through to "&Ok".
                altKey(g, Qt::Key_R);   // "&Result Entry"
                QTRY_VERIFY(entered);
                activate(g);
                // Queues OK for the message the save shows; that message's text is the only one
                // the flow expects afterwards.
                msgs->answer(MsgResult::OK);
                child(g, "txtAS")->setFocus();
                altKey(g, Qt::Key_S);   // "&Save and Exit"
                QTRY_VERIFY(!g->isVisible());
                saved = true;
            });
            // saved is true only if every nested handler ran to the end before Return came back.
            QTest::keyClick(searcher->txtControlNo, Qt::Key_Return);   // one request: it opens at once
            QVERIFY(saved);
            click(searcher, "cmdClose");
        });
        // The menu command opens frmSearcher, which starts the whole chain of handlers above.
        MenuCommands::run(MenuId::AnnualPE);
        QVERIFY(saved);
        QCOMPARE(msgs->texts(), QStringList{"Data successfully saved."});

        // ---- Inquiry/Update of Patient's Result ---------------------------------
        bool reopened = false;
        host->once(QStringLiteral("frmSearchResult"), [&](QDialog* s) {
            auto* inquiry = qobject_cast<frmSearchResult*>(s);
            activate(inquiry);
            QTest::mouseClick(inquiry->txtHospNo, Qt::LeftButton);
            QTest::keyClicks(inquiry->txtHospNo, hospNum);
            QTest::keyClick(inquiry->txtHospNo, Qt::Key_Return);
            // Two grid rows: the heading and the one patient with that hospital number.
            QCOMPARE(inquiry->grdPatient->Rows(), 2);
            inquiry->grdPatient->setFocus(Qt::TabFocusReason);
            QTest::keyClick(inquiry->grdPatient, Qt::Key_Down);
            QTest::keyClick(inquiry->grdPatient, Qt::Key_Return);
            // Row 0 is the heading. The scan looks for the result whose column 1 holds this
            // request's IDNum, since the patient may have other results.
            int row = 1;
            while (row < inquiry->grdResults->Rows() && inquiry->grdResults->TextMatrix(row, 1).trimmed() != idNum)
                ++row;
            QVERIFY(row < inquiry->grdResults->Rows());
            host->once(QStringLiteral("frmPhysicalExamination"), [&](QDialog* w) {
                auto* g = qobject_cast<frmPhysicalExamination*>(w);
                activate(g);
                QCOMPARE(g->txtIDNum->text(), idNum);
                QCOMPARE(boxes(g, history), zip(history, typedHistory));
                QCOMPARE(g->optType->value(), 1);
                QCOMPARE(g->dtExamDate->date(), QDate(2026, 11, 20));
                host->once(QStringLiteral("frmResultEntry"), [&](QDialog* e) {
                    auto* r = qobject_cast<frmResultEntry*>(e);
                    QCOMPARE(boxes(r, lab), zip(lab, typedLab));
                    QCOMPARE(boxes(r, report), zip(report, typedReport));
                    QStringList flags;
                    // Each report option group gives one digit. The three ones are the three
                    // groups set to 1 before saving; the rest stayed 0.
                    for (OptionGroup* flag : r->reportFlags())
                        flags << QString::number(flag->value());
                    QCOMPARE(flags.join(QString()), QStringLiteral("11000100"));
                    QCOMPARE(r->optClass->value(), 2);
                    QStringList marks;
                    // The digits follow chkTreatment's order, so the ones at positions 1 and 7 are
                    // the two boxes ticked before saving.
                    for (QCheckBox* box : r->chkTreatment)
                        marks << (box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
                    QCOMPARE(marks.join(QString()), QStringLiteral("01000001"));
                    click(r, "cmdCancel");
                });
                // cmdNext opens frmResultEntry, whose handler compares it and cancels. cmdCancel
                // then closes the examination without saving.
                click(g, "cmdNext");
                click(g, "cmdCancel");
                reopened = true;
            });
            // The model's rows start below the grid's heading row, so grid row `row` is model row
            // row - 1.
            const QPoint cell = inquiry->grdResults->visualRect(inquiry->grdResults->model()->index(row - 1, 1)).center();
            // A single click selects the cell first, then the double click on the same point opens
            // the stored examination.
            QTest::mouseClick(inquiry->grdResults->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(inquiry->grdResults->viewport(), Qt::LeftButton, {}, cell);
            QVERIFY(reopened);
            click(inquiry, "cmdClose");
        });
        MenuCommands::run(MenuId::Update);
        QVERIFY(reopened);
        // The list still holds only the first save's text, which shows that reopening and
        // cancelling saved nothing.
        QCOMPARE(msgs->texts(), QStringList{"Data successfully saved."});
    }
};

QTEST_MAIN(TestFlowGeneralExam)
#include "test_flow_general_exam.moc"
