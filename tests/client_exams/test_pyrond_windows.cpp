// The Pyrond examination window, its sub-form and its medical history, with
// the protocol every client window shares.
#include "client_exams/frmMedHistPyrond.h"
#include "hisdb/HisDb.h"
#include "platform/db/DbError.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/ui/ModalHost.h"
#include "tests/client_exams/Common.h"
#include "tests/support/MsgQueue.h"
#include <QApplication>
#include <QPointer>
#include <QPushButton>

using namespace ce;

// Each private slot is one Qt Test case, and a slot ending in _data supplies the rows that the
// slot of the same name reads with QFETCH. The tests drive frmPEPyrond, its sub-form frmExamPyrond
// (reached through examForm()) and frmMedHistPyrond. A window shown with showModal is driven by
// the ScriptedHost handler registered under its class name.
class TestPyrondWindows : public QObject {
    Q_OBJECT

private slots:
    // Untouched after "&Result Entry": the defaults, in the save's order.
    void defaultValuesInOrder()
    {
        // Only the value list is checked and nothing is saved, so seedBasics is not called here.
        TestDb db;
        frmPEPyrond exam;
        writeIdentity(exam);
        const QStringList v = exam.SavePyrondValues();
        // The 99 values add up as 16 head values, 30 for 15 pairs, 15 boxes, 3 single values, 22
        // for 11 pairs, 8 boxes and 5 closing values: 16+30+15+3+22+8+5 = 99.
        QCOMPARE(v.size(), 99);
        // Head, positions 0–15: 0–6 are the identity values writeIdentity sets, 7 the position, 8
        // and 9 the year and smoking answers, 10 and 11 per-day and years, 12 drinking, and 13–15
        // medicine, sports and LMP.
        QStringList expected{"H100", "ID100", "C-1", "DELA CRUZ", "MARIA", "LOPEZ", "P19", "", "Y", "N", "", "", "N", "", "", ""};
        // Fifteen option/finding pairs at 16–45, each unanswered as "Y" with an empty finding;
        // optCardio is the fifth pair, at 24 and 25.
        for (int i = 0; i < 15; ++i)
            expected << "Y" << "";
        // Fifteen plain boxes at 46–60; txtCNearL is the last of them, at 60.
        for (int i = 0; i < 15; ++i)
            expected << "";
        // Position 61 is the colour answer ("N" untouched), 62 the blood group and 63 the Rh
        // value, both empty until chosen.
        expected << "N" << "" << "";
        // Eleven pairs at 64–85 belong to the sub-form: the chest pair opens them at 64 and 65,
        // and chemistry closes them at 84 and 85.
        for (int i = 0; i < 11; ++i)
            expected << "Y" << "";
        // Eight boxes at 86–93; the urinalysis box is the last, at 93.
        for (int i = 0; i < 8; ++i)
            expected << "";
        // Position 94 is the recommendation ("A" untouched), 95 the D001 code, 96 the H code box,
        // 97 the remarks and 98 the date.
        expected << "A" << "D001" << "" << "" << "03/07/2026";
        QCOMPARE(v, expected);
    }

    // Each control lands in its own position: a typed marker per box.
    void everyControlInItsPosition()
    {
        TestDb db;
        frmPEPyrond exam;
        writeIdentity(exam);
        // The padding checks trimming: position 7 comes back as "CLERK".
        exam.setBox("txtPosition", "  CLERK  ");
        // Option index 0 saves "Y" and index 1 saves "N": optYear at 1 gives "N" at 8, and
        // optSmoke at 0 gives "Y" at 9.
        exam.option("optYear")->setValue(1);
        exam.option("optSmoke")->setValue(0);
        exam.setBox("txtPerDay", "10");
        exam.setBox("txtYears", "5");
        exam.option("optDrink")->setValue(0);
        exam.setBox("txtMedicine", "NONE");
        exam.setBox("txtSports", "BASKETBALL");
        exam.setBox("txtLMP", "n/a");
        exam.option("optCardio")->setValue(1);
        exam.setBox("txtCardioFind", " MURMUR ");
        exam.setBox("txtCNearL", "20/20");
        // optColor 1 gives "A" at 61, optBT 2 gives "AB" at 62, and chkRh(1) gives "Rh-" at 63.
        exam.option("optColor")->setValue(1);
        exam.option("optBT")->setValue(2);
        exam.chkRh(1)->setChecked(true);
        // The sub-form's boxes are set directly, yet they come back through the parent's
        // SavePyrondValues.
        frmExamPyrond* sub = exam.examForm();
        sub->option("optChem")->setValue(1);
        sub->setBox("txtChem", "HIGH");
        sub->setBox("txtUrineAnal", "CLEAR");
        // optReco 3 gives "D" at 94. txtHCode fills 96, while 95 keeps "D001".
        sub->option("optReco")->setValue(3);
        sub->setBox("txtHCode", "D007");
        // Only the outer blanks go; the inner newline stays, as the check at 97 shows.
        sub->setBox("txtRemarks", "  line one\nline two  ");
        const QStringList v = exam.SavePyrondValues();
        QCOMPARE(v[7], QString("CLERK"));
        QCOMPARE(v[8], QString("N"));
        QCOMPARE(v[9], QString("Y"));
        QCOMPARE(v[10], QString("10"));
        QCOMPARE(v[11], QString("5"));
        QCOMPARE(v[12], QString("Y"));
        QCOMPARE(v.mid(13, 3), QStringList({"NONE", "BASKETBALL", "n/a"}));
        QCOMPARE(v[24], QString("N"));
        QCOMPARE(v[25], QString("MURMUR"));
        QCOMPARE(v[60], QString("20/20"));
        QCOMPARE(v[61], QString("A"));
        QCOMPARE(v[62], QString("AB"));
        QCOMPARE(v[63], QString("Rh-"));
        QCOMPARE(v[84], QString("N"));
        QCOMPARE(v[85], QString("HIGH"));
        QCOMPARE(v[93], QString("CLEAR"));
        QCOMPARE(v[94], QString("D"));
        QCOMPARE(v[95], QString("D001"));
        QCOMPARE(v[96], QString("D007"));
        QCOMPARE(v[97], QString("line one\nline two"));
    }

    // A double-click leaves a pair (or the blood group) without an answer;
    // the result box keeps its text. The two Rh boxes exclude each other.
    void doubleClickClearsAndRhExclusive()
    {
        TestDb db;
        frmPEPyrond exam;
        writeIdentity(exam);
        exam.show();
        frmExamPyrond* sub = exam.examForm();
        sub->show();
        // A double-click on button 1 of the blood group leaves the group at -1. The click on
        // button 3 afterwards gives "O" at 62.
        doubleClick(&exam, "optBT(1)");
        QCOMPARE(exam.option("optBT")->value(), -1);
        click(&exam, "optBT(3)");
        QCOMPARE(exam.option("optBT")->value(), 3);
        // The chest box is filled before its pair is cleared, so the save holds "" at 64 and still
        // "HAZY" at 65.
        sub->setBox("txtChest", "HAZY");
        doubleClick(sub, "optChest(1)");
        QCOMPARE(sub->option("optChest")->value(), -1);
        // Rh(1) is checked after Rh(0), which unchecks Rh(0), so the save holds "Rh-".
        click(&exam, "chkRh(0)");
        click(&exam, "chkRh(1)");
        QVERIFY(!exam.chkRh(0)->isChecked());
        QVERIFY(exam.chkRh(1)->isChecked());
        const QStringList v = exam.SavePyrondValues();
        QCOMPARE(v[62], QString("O"));
        QCOMPARE(v[63], QString("Rh-"));
        QCOMPARE(v[64], QString(""));
        QCOMPARE(v[65], QString("HAZY"));
        sub->hide();
        exam.hide();
    }

    // The flag on every road: set before the sub-form shows, read by Save
    // and Save and Print, and back to 0 however the window closes.
    void flagOnEveryRoad_data()
    {
        // Three ways to leave the window: the Cancel and Save buttons by name, and "close", which
        // calls close() on the dialog.
        QTest::addColumn<QString>("road");
        QTest::newRow("cancel") << "cmdCancel";
        QTest::newRow("close box") << "close";
        QTest::newRow("save") << "cmdSave";
    }
    void flagOnEveryRoad()
    {
        QFETCH(QString, road);
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        // -1 cannot be a flag value, so the check at 154 fails if the sub-form's handler never
        // ran.
        short flagWhenShown = -1;
        // This handler records the flag at the moment the sub-form is shown, before cmdOk hides
        // it.
        host.on("frmExamPyrond", [&](QDialog* w) {
            flagWhenShown = Globals::intResultEntryOpened;
            click(w, "cmdOk");
        });
        auto exam = std::make_unique<frmPEPyrond>();
        writeIdentity(*exam);
        // The QPointer turns null once the sub-form is deleted, which the check at 163 relies on.
        QPointer<frmExamPyrond> sub = exam->examForm();
        host.on("frmPEPyrond", [&](QDialog* w) {
            // Before Next the flag is 0, and Save is refused with the single kRefusal text in a
            // box titled "Message".
            QCOMPARE(Globals::intResultEntryOpened, short(0));
            click(w, "cmdSave");   // refused
            QCOMPARE(msgs.texts(), QStringList{ClientExamWindow::kRefusal});
            QCOMPARE(msgs.last().title, QString("Message"));
            // cmdNext shows the sub-form, whose handler runs within this click, and both readings
            // of the flag are then 1.
            click(w, "cmdNext");
            QCOMPARE(flagWhenShown, short(1));
            QCOMPARE(Globals::intResultEntryOpened, short(1));
            if (road == "close")
                w->close();
            else
                click(w, road);
        });
        showModal(exam.get());
        // Whichever road was taken, the flag is 0 again after showModal returns.
        QCOMPARE(Globals::intResultEntryOpened, short(0));
        QVERIFY(sub.isNull());   // the sub-form went with its window
        // Only the Save road writes a row, and only it ends with the success message.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEPyrond"), QString(road == "cmdSave" ? "1" : "0"));
        if (road == "cmdSave")
            QCOMPARE(msgs.texts().last(), QString("Data successfully saved."));
    }

    // "&Ok", "&Cancel" and the close box of the sub-form only hide it: what
    // was typed stays for the next showing and for the save.
    void subFormKeptWhenHidden()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        // Each cmdNext shows the sub-form once. The handler answers the first showing with Cancel,
        // the second with the close box and the third with Ok.
        int shown = 0;
        host.on("frmExamPyrond", [&](QDialog* w) {
            ++shown;
            if (shown == 1) {
                type(w, "txtSugar", "95");
                click(w, "cmdCancel");
            } else if (shown == 2) {
                QCOMPARE(child(w, "txtSugar")->text(), QString("95"));
                type(w, "txtSGPT", "30");
                w->close();
            } else {
                QCOMPARE(child(w, "txtSGPT")->text(), QString("30"));
                click(w, "cmdOk");
            }
        });
        auto exam = std::make_unique<frmPEPyrond>();
        writeIdentity(*exam);
        QPointer<frmExamPyrond> sub = exam->examForm();
        host.on("frmPEPyrond", [&](QDialog* w) {
            click(w, "cmdNext");
            click(w, "cmdNext");
            // Two hidings later the sub-form still exists, and the third showing still holds what
            // the second typed.
            QVERIFY(!sub.isNull());
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        showModal(exam.get());
        QCOMPARE(shown, 3);
        // Sugar from the first showing and SGPT from the second reach one row, joined by SQL ||
        // into "95/30".
        QCOMPARE(db.scalar("SELECT Sugar || '/' || SGPT FROM Bravik..tbPEPyrond WHERE IDNum = 'ID100'"), QString("95/30"));
    }

    // A save that fails shows the database's message; the window stays open
    // with what was typed, and the flag keeps its value.
    void failedSaveKeepsWindow()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        // The save procedure is replaced, under its registered name, by one that throws DbError,
        // so every save attempt fails.
        ProcedureRegistry::instance().add("Bravik..spBrv_SavePEPyrond", [](Connection&, const QVariantList&) -> ProcResult {
            throw DbError("disk full");
        });
        host.on("frmExamPyrond", [&](QDialog* w) { click(w, "cmdOk"); });
        auto exam = std::make_unique<frmPEPyrond>();
        writeIdentity(*exam);
        bool stillOpen = false;
        host.on("frmPEPyrond", [&](QDialog* w) {
            click(w, "cmdNext");
            type(w, "txtPosition", "WELDER");
            click(w, "cmdSave");
            // The window must still be visible, with the typed text still in the box, after the
            // failed save.
            stillOpen = w->isVisible() && child(w, "txtPosition")->text() == "WELDER";
            // Save and Print fails the same way, which gives the second message counted at 234.
            click(w, "cmdPrint");
            stillOpen = stillOpen && w->isVisible();
            click(w, "cmdCancel");
        });
        showModal(exam.get());
        // The hisdb procedures are registered again once the window has closed and the throwing
        // replacement is no longer needed.
        hisdb::registerProcedures();
        QVERIFY(stillOpen);
        QCOMPARE(msgs.count(), 2);
        QVERIFY(msgs.texts().first().contains("disk full"));
    }

    // Save and Print: saved, the Pyrond form shown with "4" and the ID
    // number, no success message, closed after the viewer.
    void saveAndPrint()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        QStringList viewers;
        host.on("frmExamPyrond", [&](QDialog* w) { click(w, "cmdOk"); });
        // The viewer handler records the viewer's title and closes it, which lets the exam window
        // finish closing.
        host.on("frmReportView", [&](QDialog* w) { viewers << w->windowTitle(); w->close(); });
        auto exam = std::make_unique<frmPEPyrond>();
        writeIdentity(*exam);
        host.on("frmPEPyrond", [&](QDialog* w) {
            click(w, "cmdNext");
            click(w, "cmdPrint");
        });
        showModal(exam.get());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEPyrond"), QString("1"));
        QCOMPARE(viewers, QStringList{"Report Generation"});
        // Save and Print shows no message at all, not even the success text.
        QCOMPARE(msgs.texts(), QStringList());
        QVERIFY(host.leftOpen().isEmpty());
        QCOMPARE(Globals::intResultEntryOpened, short(0));
    }

    // The history: read once per opening (a later activation keeps what was
    // typed), saved trimmed, refused without a hospital number.
    void historyLoadsOnceAndSaves()
    {
        TestDb db;
        seedBasics(db);
        // The seeded values cover mixed cases: a lower-case 'y', an empty string, a NULL, a padded
        // description, and columns left out entirely.
        db.exec("INSERT INTO Bravik..tbMedHistPyrond (HospNum, Eyes, ENT, Respiratory, Cardiovascular, Gastro, EyesDesc, "
                "EndorineDesc) VALUES ('H100', 'N', 'y', '', NULL, 'Y', ' GLASSES ', 'THYROID')");
        MsgQueue msgs;
        ScriptedHost host;
        host.on("frmMedHistPyrond", [&](QDialog* w) {
            auto* h = static_cast<frmMedHistPyrond*>(w);
            // Only Gastro's exact 'Y' reads as 0. 'N', lower-case 'y', an empty string, NULL and
            // the missing Genito column all read as 1.
            QCOMPARE(h->option("optEyes")->value(), 1);
            QCOMPARE(h->option("optEars")->value(), 1);
            QCOMPARE(h->option("optResp")->value(), 1);
            QCOMPARE(h->option("optCardio")->value(), 1);
            QCOMPARE(h->option("optGastro")->value(), 0);
            QCOMPARE(h->option("optGenito")->value(), 1);   // Null
            // The description is shown as stored, with its blanks; the save trims it (298).
            QCOMPARE(child(w, "txtEyes")->text(), QString(" GLASSES "));
            // txtSkin is saved to AllergiesDesc, trimmed to "RASH".
            type(w, "txtSkin", "  RASH ");
            h->activate();   // back from another window: nothing read again
            QCOMPARE(child(w, "txtSkin")->text(), QString("  RASH "));
            click(w, "cmdSave");
        });
        auto exam = std::make_unique<frmPEPyrond>();
        writeIdentity(*exam);
        host.on("frmPEPyrond", [&](QDialog* w) {
            // cmdView opens the history without touching the result-entry flag.
            click(w, "cmdView");
            QCOMPARE(Globals::intResultEntryOpened, short(0));
            click(w, "cmdCancel");
        });
        showModal(exam.get());
        QCOMPARE(msgs.texts(), QStringList{"Data successfully saved."});
        const Recordset rs = db.exec("SELECT * FROM Bravik..tbMedHistPyrond WHERE HospNum = 'H100'");
        QCOMPARE(rs.text("LastName"), QString("DELA CRUZ"));
        QCOMPARE(rs.text("EyesDesc"), QString("GLASSES"));
        QCOMPARE(rs.text("AllergiesDesc"), QString("RASH"));
        // ENT went in as 'y', came up as option 1, and is saved back as "N".
        QCOMPARE(rs.text("ENT"), QString("N"));
        QCOMPARE(rs.text("Gastro"), QString("Y"));

        // without a hospital number: refused, window stays
        frmMedHistPyrond hist;
        hist.ensureLoaded();
        bool open = false;
        host.on("frmMedHistPyrond", [&](QDialog* w) {
            click(w, "cmdSave");
            open = w->isVisible();
        });
        msgs.clear();
        showModal(&hist);
        QVERIFY(open);
        QCOMPARE(msgs.texts(), QStringList{frmMedHistPyrond::kNoHospitalNumber});
        // The refused save leaves the table at the one row saved above.
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbMedHistPyrond"), QString("1"));
    }

    // Enter in a box of any Pyrond window moves on to the field that Tab
    // reaches, and neither saves nor closes the window.
    void enterMovesToTheNextField_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("examination: height, Return") << "frmPEPyrond" << "txtHt" << int(Qt::Key_Return);
        QTest::newRow("examination: eye finding, Enter") << "frmPEPyrond" << "txtEyeFind" << int(Qt::Key_Enter);
        QTest::newRow("findings: chest") << "frmExamPyrond" << "txtChest" << int(Qt::Key_Return);
        QTest::newRow("findings: sugar") << "frmExamPyrond" << "txtSugar" << int(Qt::Key_Return);
        QTest::newRow("history: eyes") << "frmMedHistPyrond" << "txtEyes" << int(Qt::Key_Return);
        QTest::newRow("history: endocrine") << "frmMedHistPyrond" << "txtEndocrine" << int(Qt::Key_Enter);
    }
    void enterMovesToTheNextField()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(int, key);
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        bool checked = false;
        host.on(window, [&](QDialog* w) {
            w->activateWindow();
            // The test waits until the window is really active, so the focus changes that follow
            // are real ones.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit* edit = child(w, box);
            edit->setFocus();
            // Tab is pressed first only to learn which widget comes next; the focus then goes back
            // to the box.
            QTest::keyClick(edit, Qt::Key_Tab);
            QWidget* next = QApplication::focusWidget();
            QVERIFY(next && next != edit);
            edit->setFocus();
            QTest::keyClicks(edit, "X");
            // The Enter key must land the focus on that same widget, keep "X" in the box and leave
            // the window open.
            QTest::keyClick(edit, Qt::Key(key));
            QCOMPARE(QApplication::focusWidget(), next);
            QVERIFY(w->isVisible());
            QCOMPARE(edit->text(), QString("X"));
            checked = true;
            click(w, "cmdCancel");
        });
        auto exam = std::make_unique<frmPEPyrond>();
        writeIdentity(*exam);
        // For the sub-windows the exam handler only opens the window under test: cmdNext opens the
        // findings, cmdView the history. It then cancels.
        if (window != QLatin1String("frmPEPyrond"))
            host.on("frmPEPyrond", [&](QDialog* w) {
                click(w, window == QLatin1String("frmExamPyrond") ? "cmdNext" : "cmdView");
                click(w, "cmdCancel");
            });
        showModal(exam.get());
        QVERIFY(checked);
        // No message and no row in either table: Enter neither saved nor tried to.
        QCOMPARE(msgs.texts(), QStringList());
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbPEPyrond"), QString("0"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM Bravik..tbMedHistPyrond"), QString("0"));
    }

    // Each click on cmdExpand flips its caption between "-->" and "<--". ensureLoaded is called
    // before the button is used.
    void remarksToggle()
    {
        TestDb db;
        frmExamPyrond sub;
        sub.ensureLoaded();
        QCOMPARE(sub.cmdExpand->text(), QString("-->"));
        sub.cmdExpand->click();
        QCOMPARE(sub.cmdExpand->text(), QString("<--"));
        sub.cmdExpand->click();
        QCOMPARE(sub.cmdExpand->text(), QString("-->"));
    }
};

// QTEST_MAIN supplies main() with a QApplication. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestPyrondWindows)
#include "test_pyrond_windows.moc"
