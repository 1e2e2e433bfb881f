// The company request search, the company result search with its dispatch,
// and the reopening of a stored Pyrond result.
#include "client_exams/CompanyWindows.h"
#include "client_exams/PyrondLoad.h"
#include "client_exams/frmSearchCompany.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/MenuCommands.h"
#include "hisdb/HisDb.h"
#include "hisdb/ListLimit.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "tests/client_exams/Common.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/StoredValues.h"
#include "tests/support/WorkerGate.h"
#include "platform/ui/SearchBeside.h"
#include "platform/ui/WindowFit.h"
#include <QHeaderView>
#include <QLabel>

using namespace ce;

namespace {

// Records what a search writes into the window it opens, in order.
class RecordingTarget : public RowTarget {
public:
    // The log belongs to the test and must outlive the target. Each write appends one line, so the
    // order of the lines is the order in which the search wrote them.
    explicit RecordingTarget(QStringList* log) : m_log(log) {}
    // Properties get a "prop " prefix so they can't be mistaken for box texts. For example, the
    // new-admission entry logs "prop AdmissionNumber=" ahead of the identity boxes.
    void setProperty(const QString& n, const QString& v) override { *m_log << "prop " + n + "=" + v; }
    // The box name is logged as the search passes it. Writes into a sub-form arrive already
    // prefixed, as in "frmExamFake.txtECode=D001".
    void setText(const QString& b, const QString& v) override { *m_log << b + "=" + v; }
    void selectOption(const QString& g, int i) override { *m_log << g + "#" + QString::number(i); }
    // Only whether the time is within 120 seconds of the clock is logged ("=now" or "=other"). A
    // stamped exam date can then be checked without depending on the exact time.
    void setDateTime(const QString& b, const QDateTime& v) override
    {
        *m_log << b + (qAbs(v.secsTo(QDateTime::currentDateTime())) < 120 ? "=now" : "=other");
    }
    // Every successful opening ends with "show", so an expected log that ends there proves nothing
    // was written after the window was shown.
    int show() override
    {
        *m_log << "show";
        return 0;
    }

private:
    QStringList* m_log;
};

// A stand-in for the request list: the pending requests of a company.
QVariantList g_requestArgs;
// Replaces the request-list procedure in the process-wide registry. The test therefore has to put
// the real procedures back when it finishes (see hisdb::registerProcedures below).
void fakeSearchRequest()
{
    ProcedureRegistry::instance().add("Bravik..spBrv_SearchRequest", [](Connection&, const QVariantList& args) {
        // The arguments are kept so tests can compare exactly what the search passed, including
        // untrimmed values such as the company code "P19 ".
        g_requestArgs = args;
        QStringList cols{"LastName", "FirstName", "MiddleName", "ControlNum", "HospNum", "Code", "Company",
                         "TransNum", "IDNum", "DoctorID", "Examiner"};
        QList<QVariantList> rows;
        // Argument 0 is the kind of search ("3" for the opening list, "4" for a name search, as
        // the tests show) and argument 1 is the last name.
        const QString last = procArg(args, 1);
        // A row comes back for the opening list, or when the typed name is a prefix of "DELA
        // CRUZ". An empty name is a prefix of every string, so it matches too. "ZZZ" matches
        // nothing and gives an empty recordset.
        if (procArg(args, 0) == "3" || QString("DELA CRUZ").startsWith(last))
            rows << QVariantList{" DELA CRUZ ", "MARIA", "LOPEZ", "C-1", "H100", "P19", "PYROND", "T-9", "ID100",
                                 "D001", "VILLANUEVA, RAMON SANTOS"};
        ProcResult r;
        // There is always exactly one recordset, even when it has no rows, so the search sees an
        // empty list rather than no result.
        r.sets << Recordset(cols, rows);
        return r;
    });
}

} // namespace

class TestCompanySearches : public QObject {
    Q_OBJECT

private slots:
    // Registers the client exam windows and result loaders once for every slot. The find("Pyrond")
    // check in dispatchOrder depends on this.
    void initTestCase() { registerClientExamsWindows(); }

    // Caption, first listing, search, and a chosen request written in order.
    void requestSearchOpensEntry()
    {
        TestDb db;
        fakeSearchRequest();
        QStringList log;
        // Each fake entry window creates a RecordingTarget, so whatever the search writes is
        // logged and no real window opens.
        CompanyEntryWindow fake;
        fake.create = [&log] { return std::make_unique<RecordingTarget>(&log); };
        // With a sub-form name, the examiner boxes are written with that prefix after the exam
        // date. Without one (the "FakeKVN" copy), they go to the main window before the date.
        fake.subFormName = "frmExamFake";
        CompanyEntryWindows::add("FakeClient", fake);
        CompanyEntryWindow kvn = fake;
        kvn.subFormName.clear();
        CompanyEntryWindows::add("FakeKVN", kvn);
        CompanyEntryWindow lis = fake;
        // A new admission writes an empty AdmissionNumber property first. With stampExamDate off,
        // no dtExamDate line is written at all.
        lis.newAdmission = true;
        lis.stampExamDate = false;
        CompanyEntryWindows::add("FakeLis", lis);

        // "Unknown" has no registered entry window, so its expected log stays empty and a chosen
        // row opens nothing.
        for (const QString mode : {"FakeClient", "FakeKVN", "FakeLis", "Unknown"}) {
            log.clear();
            Globals::strMenuMode = mode;
            Globals::strCompanyCode = "P19 ";
            frmSearchCompany search;
            search.ensureLoaded();
            QCOMPARE(search.windowTitle(), "Search Company ( " + mode + " )");
            // The opening list is searched with mode "3", four empty name fields and the untrimmed
            // company code last.
            QCOMPARE(g_requestArgs, QVariantList({"3", "", "", "", "", "P19 "}));
            QCOMPARE(search.lblNumber->text(), QString("1"));
            // Row 0 holds the headings, so row 1 is the first request.
            search.grdPatient->setRow(1);
            search.grdPatient_DblClick();
            QStringList head{"txtSname= DELA CRUZ ", "txtFname=MARIA", "txtMname=LOPEZ", "txtContNo=C-1",
                             "txtHospNo=H100", "txtTransNo=T-9", "txtIDNum=ID100"};
            QStringList expected;
            if (mode == "FakeClient")
                expected << head << "dtExamDate=now" << "frmExamFake.txtECode=D001"
                         << "frmExamFake.txtExaminer=VILLANUEVA, RAMON SANTOS" << "show";
            else if (mode == "FakeKVN")
                expected << head << "txtECode=D001" << "txtExaminer=VILLANUEVA, RAMON SANTOS" << "dtExamDate=now" << "show";
            else if (mode == "FakeLis")
                expected << "prop AdmissionNumber=" << head << "frmExamFake.txtECode=D001"
                         << "frmExamFake.txtExaminer=VILLANUEVA, RAMON SANTOS" << "show";
            QCOMPARE(log, expected);

            // a search without result empties the list; a double-click then opens nothing
            log.clear();
            // The blanks around " ZZZ " are trimmed before the search, which goes out as mode "4".
            search.txtLastName->setText(" ZZZ ");
            search.cmdSearch_Click();
            QCOMPARE(g_requestArgs, QVariantList({"4", "ZZZ", "", "", "", "P19 "}));
            QCOMPARE(search.lblNumber->text(), QString("0"));
            search.grdPatient_DblClick();
            // Neither a double-click nor Return on an empty list may create a target, so the log
            // stays empty.
            QTest::keyClick(search.grdPatient, Qt::Key_Return);
            QCOMPARE(log, QStringList());
            search.unloadMe();
            // Unloading the search clears the global company code, which is why each pass of the
            // loop sets it again.
            QCOMPARE(Globals::strCompanyCode, QString());
        }
        // Puts the real request procedure back in place of the fake one, which would otherwise
        // stay registered for later tests.
        hisdb::registerProcedures();
    }

    // The result loaders run in their rank's order; Lisoma's mode matches
    // regardless of case; a mode without a loader opens nothing.
    void dispatchOrder()
    {
        QStringList ran;
        // Ranks decide which loader wins when more than one matches. "LISOMARESULT" matches both
        // the rank-3 case-insensitive entry and the rank-5 exact one, and the rank-3 entry runs.
        // "lisomaresult" matches only the case-insensitive one. "dastrel" matches nothing, because
        // "Dastrel" was added case-sensitive.
        CompanyResultLoaders::add(3, "LisomaResult", [&](frmSearchCompanyResult&) { ran << "lisoma"; }, Qt::CaseInsensitive);
        CompanyResultLoaders::add(5, "LISOMARESULT", [&](frmSearchCompanyResult&) { ran << "late"; });
        CompanyResultLoaders::add(1, "Dastrel", [&](frmSearchCompanyResult&) { ran << "dastrel"; });
        TestDb db;
        frmSearchCompanyResult search;
        for (const char* mode : {"LISOMARESULT", "lisomaresult", "Dastrel", "dastrel"})
            if (auto* l = CompanyResultLoaders::find(mode))
                (*l)(search);
        QCOMPARE(ran, QStringList({"lisoma", "lisoma", "dastrel"}));
        // The Pyrond loader is the one registered in initTestCase.
        QVERIFY(CompanyResultLoaders::find("Pyrond"));
        // The entries are removed by the names they were added under, so both Lisoma spellings
        // have to be removed separately.
        for (const char* mode : {"LisomaResult", "LISOMARESULT", "Dastrel"})
            CompanyResultLoaders::remove(mode);
        QVERIFY(!CompanyResultLoaders::find("Dastrel"));
    }

    // Patients and results listed; a later search that finds nobody changes
    // neither list nor the count; a double-click without a patient or key opens nothing; a
    // reopened result's window is followed by the list read again.
    void resultSearchLists()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        int opened = 0;
        // The loader checks the key of the chosen result and then changes the stored
        // recommendation. If the search reads its results again after the loader returns, the
        // status column changes from "FIT TO WORK" to "NOT FIT TO WORK".
        CompanyResultLoaders::add(2, "FakeMode", [&](frmSearchCompanyResult& s) {
            ++opened;
            QCOMPARE(s.resultKey(), QString("ID100"));
            db.exec("UPDATE Bravik..tbPEPyrond SET Recommendation = 'D'");
        });
        Globals::strMenuMode = "FakeMode";
        Globals::strCompanyCode = "P19";
        frmPEPyrond exam;
        writeIdentity(exam);
        // Stores one Pyrond result under ID100 for the search to find.
        exam.SavePyrondResult();
        frmSearchCompanyResult search;
        search.ensureLoaded();
        QCOMPARE(search.windowTitle(), QString("Search Engine"));
        // With no patient or result chosen, the load must not reach the loader.
        search.CompanyResultLoad();   // nobody chosen
        QCOMPARE(opened, 0);
        QTest::keyClicks(search.txtLastName, "dela");
        // Typed lower-case letters show in upper case in the name box.
        QCOMPARE(search.txtLastName->text(), QString("DELA"));
        QTest::keyClick(search.txtLastName, Qt::Key_Return);
        QCOMPARE(search.lblNumber->text(), QString("1"));
        // Down in the name box goes on to the list
        search.show();
        search.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&search));
        search.txtLastName->setFocus();
        QTest::keyClick(search.txtLastName, Qt::Key_Down);
        // Focus may land on a widget inside the grid rather than the grid itself, so being an
        // ancestor of the focused widget is enough.
        QVERIFY(search.grdPatient->hasFocus() || search.grdPatient->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(search.txtLastName->text(), QString("DELA"));
        search.hide();
        search.grdPatient->setRow(1);
        // A patient is chosen, but the results list is only filled by the double-click, so there
        // is still no key to load.
        search.CompanyResultLoad();   // patient chosen, results not listed yet
        QCOMPARE(opened, 0);
        search.grdPatient_DblClick();
        // Two rows are the heading plus the single stored result.
        QCOMPARE(search.grdResults->Rows(), 2);
        QCOMPARE(search.grdResults->TextMatrix(1, 3), QString("FIT TO WORK"));
        search.grdResults->setRow(1);
        search.CompanyResultLoad();
        QCOMPARE(opened, 1);
        QCOMPARE(search.grdResults->TextMatrix(1, 3), QString("NOT FIT TO WORK"));

        // A search that finds nobody must keep the patient list, its count, the chosen row and the
        // results. The next load then still opens ID100, which makes the count reach 2.
        search.txtLastName->setText("NOBODY");
        search.cmdSearch_Click();
        QCOMPARE(search.lblNumber->text(), QString("1"));
        QCOMPARE(search.grdPatient->Rows(), 2);
        QCOMPARE(search.grdPatient->Row(), 1);
        QCOMPARE(search.grdResults->Rows(), 2);
        QCOMPARE(search.grdResults->TextMatrix(1, 3), QString("NOT FIT TO WORK"));
        search.CompanyResultLoad();
        QCOMPARE(opened, 2);
        // The loader registry outlives this test, so the loader is removed so that later tests
        // can't dispatch to it.
        CompanyResultLoaders::remove("FakeMode");
    }

    // The entry's opening list of a company's requests, its name search and
    // the result inquiry: each lists the first rows when it finds more, and
    // says how many it found and how to narrow the search.
    void cutListsSayHowManyWereFound()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        // Three patients share one last name, and each has both a request and a stored Pyrond
        // result for company P19. A limit of 2 then cuts both lists.
        for (int i = 1; i <= 3; ++i) {
            const QString hosp = QStringLiteral("H10%1").arg(i), id = QStringLiteral("ID10%1").arg(i);
            db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES (?, 'DELA CRUZ', ?, '')",
                    {hosp, QStringLiteral("NAME %1").arg(i)});
            db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, CaseType, TransDate, Status)"
                    " VALUES (?, ?, ?, 'P19', 'P', '2026-03-07 10:00:00', '')",
                    {hosp, id, QStringLiteral("C-%1").arg(i)});
            db.exec("INSERT INTO Bravik..tbPEPyrond (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, CompanyCode, Transdate)"
                    " VALUES (?, ?, ?, 'DELA CRUZ', ?, '', 'P19', '2026-03-07 10:00:00')",
                    {hosp, id, QStringLiteral("C-%1").arg(i), QStringLiteral("NAME %1").arg(i)});
        }
        // With the limit at 2, three matches give the notice "3 found; only the first 2 are
        // listed." followed by advice that depends on whether a last name was typed.
        hisdb::setListLimitForTests(2);
        const QString cut = QStringLiteral("3 found; only the first 2 are listed. ");

        Globals::strMenuMode = "Pyrond";
        Globals::strCompanyCode = "P19";
        frmSearchCompany entry;
        entry.ensureLoaded();
        QCOMPARE(entry.lblNumber->text(), QString("2"));
        // QTRY polls because the notice can appear after the call returns. The opening list has no
        // name yet, so it advises adding one.
        QTRY_COMPARE(entry.grdPatient->cutNotice(), cut + "Add a last name to narrow the search.");
        entry.txtLastName->setText("DELA");
        entry.cmdSearch_Click();
        QTRY_COMPARE(entry.grdPatient->cutNotice(), cut + "Type more of the last name to narrow the search.");
        entry.txtLastName->setText("NOBODY");
        entry.cmdSearch_Click();
        // In the entry search, a search that finds nobody clears the notice. The inquiry below
        // keeps its old list and notice instead.
        QCOMPARE(entry.grdPatient->cutNotice(), QString());
        entry.unloadMe();

        Globals::strCompanyCode = "P19";
        frmSearchCompanyResult inquiry;
        inquiry.ensureLoaded();
        inquiry.txtLastName->setText("DELA");
        inquiry.cmdSearch_Click();
        QCOMPARE(inquiry.lblNumber->text(), QString("2"));
        QTRY_COMPARE(inquiry.grdPatient->cutNotice(), cut + "Type more of the last name to narrow the search.");
        // A search that finds nobody leaves the list as it was, its notice
        // with it.
        inquiry.txtLastName->setText("NOBODY");
        inquiry.cmdSearch_Click();
        QCOMPARE(inquiry.lblNumber->text(), QString("2"));
        QTRY_COMPARE(inquiry.grdPatient->cutNotice(), cut + "Type more of the last name to narrow the search.");
        // Resets the limit here, and cleanup resets it again after every test, so a failed check
        // can't leave the limit at 2.
        hisdb::setListLimitForTests(0);
    }
    // The entry's list of a company's requests, whose first rows come only
    // after the window has opened: the window takes the width its screen
    // leaves it as it opens, and fits there; the list then shows every
    // heading and the long names whole, all its columns within its view.
    void requestListFitsTheScreenWhenItsRowsComeLate()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        // The longest names of the demo clinic, in one row.
        db.exec("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName) VALUES ('H101', "
                "'DEL ROSARIO', 'MARK ANTHONY', 'VILLANUEVA')");
        db.exec("INSERT INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum) VALUES ('P19', "
                "'PYROND INDUSTRIES INC.', 'P19')");
        db.exec("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, AccountNum, CaseType, TransDate, Status, "
                "RefNum, DoctorID) VALUES ('H101', '0000150044B', '26-00036', 'P19', 'P', '2026-03-07 10:00:00', '', "
                "'0000008052', 'D001')");
        Globals::strMenuMode = "Pyrond";
        Globals::strCompanyCode = "P19";
        frmSearchCompany entry;
        // Turned off for this test only. The guard turns it back on however the function returns,
        // including after a failed QVERIFY.
        SearchBeside::setWaitForRowsForTests(false);
        const auto waitAgain = qScopeGuard([] { SearchBeside::setWaitForRowsForTests(true); });
        {
            // While the gate exists, the first rows are held back. The count label therefore stays
            // empty until the block ends and the gate is destroyed.
            WorkerGate gate;   // the first rows wait until the window is open
            entry.ensureLoaded();
            entry.show();
            QVERIFY(QTest::qWaitForWindowExposed(&entry));
            QVERIFY(windowOpened(&entry));
            // Its opening search still runs: no number yet.
            QCOMPARE(entry.lblNumber->text(), QString());
        }
        // Polls until the held rows arrive and the count shows the single request.
        QTRY_COMPARE(entry.lblNumber->text(), QString("1"));
        // Lets the window lay itself out again for the rows that just arrived before its size is
        // measured.
        QApplication::processEvents();

        const QRect room = roomOnScreen(&entry);
        QVERIFY2(entry.width() <= room.width() && entry.height() <= room.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(entry.width()).arg(entry.height())));
        FlexGrid* list = entry.grdPatient;
        // Headings and cells are measured with their own fonts, because the header may use a
        // different font from the cells.
        const QFontMetrics cells(list->font()), headings(list->horizontalHeader()->font());
        QStringList cut;
        // Each column from 1 on must fit both its trimmed heading and its trimmed first-row text.
        // For example, a heading 40 px wide over a 90 px name needs 90 px.
        for (int c = 1; c < list->Cols(); ++c) {
            const int needed = qMax(headings.horizontalAdvance(list->TextMatrix(0, c).trimmed()),
                                    cells.horizontalAdvance(list->TextMatrix(1, c).trimmed()));
            if (list->ColWidth(c) < needed)
                cut << QStringLiteral("%1 (%2 < %3)").arg(list->TextMatrix(0, c).trimmed()).arg(list->ColWidth(c)).arg(needed);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
        const int last = list->Cols() - 1;
        // The right edge of the last column must lie inside the viewport, so every column is
        // visible without scrolling sideways.
        QVERIFY(list->columnViewportPosition(last) + list->ColWidth(last) <= list->viewport()->width());
        QCOMPARE(list->TextMatrix(1, 1), QString("DEL ROSARIO"));
        entry.unloadMe();
    }

    // Runs after every test function, so a test that fails part-way still leaves the list limit at
    // 0.
    void cleanup() { hisdb::setListLimitForTests(0); }

    // The decoding rules of a reopened Pyrond result, one stored value each.
    void decodeRules_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("expected");   // option index; for RH 0/1 ticked box, -1 none
        const QVariant null;
        // For yes/no answers only an upper-case "Y" picks option 0. Lower-case "y", empty and Null
        // all pick option 1.
        QTest::newRow("yes/no Y") << "Smoke" << QVariant("Y") << "optSmoke" << 0;
        QTest::newRow("yes/no N") << "Smoke" << QVariant("N") << "optSmoke" << 1;
        QTest::newRow("yes/no y") << "LastYear" << QVariant("y") << "optYear" << 1;
        QTest::newRow("yes/no empty") << "Eyes" << QVariant("") << "optEyes" << 1;
        QTest::newRow("yes/no Null") << "Others" << null << "optOthers" << 1;
        QTest::newRow("vision N") << "Vision" << QVariant("N") << "optColor" << 0;
        QTest::newRow("vision A") << "Vision" << QVariant("A") << "optColor" << 1;
        QTest::newRow("vision Null") << "Vision" << null << "optColor" << 1;
        // Blood types need an exact upper-case match: "AB" gives 2 and "O" gives 3. "ab", "A "
        // with a trailing blank, and Null select no option (-1).
        QTest::newRow("blood AB") << "BT" << QVariant("AB") << "optBT" << 2;
        QTest::newRow("blood O") << "BT" << QVariant("O") << "optBT" << 3;
        QTest::newRow("blood lower") << "BT" << QVariant("ab") << "optBT" << -1;
        QTest::newRow("blood blank") << "BT" << QVariant("A ") << "optBT" << -1;
        QTest::newRow("blood Null") << "BT" << null << "optBT" << -1;
        // RH uses two check boxes: "Rh+" ticks box 0 and "Rh-" ticks box 1. Any other spelling, or
        // Null, ticks neither.
        QTest::newRow("rh plus") << "RH" << QVariant("Rh+") << "chkRh" << 0;
        QTest::newRow("rh minus") << "RH" << QVariant("Rh-") << "chkRh" << 1;
        QTest::newRow("rh other") << "RH" << QVariant("rh-") << "chkRh" << -1;
        QTest::newRow("rh Null") << "RH" << null << "chkRh" << -1;
        // On the sub-form, "Y" gives 0 and "N" gives 1. Empty or Null leave the option unset (-1),
        // unlike the main form's yes/no answers.
        QTest::newRow("exam Y") << "Chest" << QVariant("Y") << "sub.optChest" << 0;
        QTest::newRow("exam N") << "Acuity" << QVariant("N") << "sub.optVisual" << 1;
        QTest::newRow("exam empty") << "Urinalysis" << QVariant("") << "sub.optUrine" << -1;
        QTest::newRow("exam Null") << "Chemistry" << null << "sub.optChem" << -1;
        // The recommendation "C" gives 2, and any other value, Null included, falls back to option
        // 0.
        QTest::newRow("reco C") << "Recommendation" << QVariant("C") << "sub.optReco" << 2;
        QTest::newRow("reco other") << "Recommendation" << QVariant("E") << "sub.optReco" << 0;
        QTest::newRow("reco Null") << "Recommendation" << null << "sub.optReco" << 0;
    }
    void decodeRules()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(QString, control);
        QFETCH(int, expected);
        TestDb db;
        seedBasics(db);
        {
            frmPEPyrond exam;
            writeIdentity(exam);
            exam.SavePyrondResult();
        }
        // Besides the value under test, a Null eyes finding must reopen as an empty box, and a
        // teeth finding with blanks must reopen untrimmed.
        db.exec(QString("UPDATE Bravik..tbPEPyrond SET %1 = ?, EyesFinding = NULL, TeethFinding = '  kept  '").arg(column),
                {stored});
        const Recordset rs = db.conn().call("Bravik..spBrv_ViewResult", {"4", "ID100"});
        frmPEPyrond exam;
        // The examiner code is passed with a trailing blank and comes back unchanged in txtECode.
        PyrondLoad::fill(exam, rs, "D001 ", "VILLANUEVA", "D007", "OCAMPO");
        // -2 is never an expected value, so a control left unread fails the comparison.
        int got = -2;
        if (control == "chkRh")
            got = exam.chkRh(0)->isChecked() ? 0 : exam.chkRh(1)->isChecked() ? 1 : -1;
        else if (control.startsWith("sub."))
            got = exam.examForm()->option(control.mid(4))->value();
        else
            got = exam.option(control)->value();
        QCOMPARE(got, expected);
        QCOMPARE(exam.box("txtEyeFind"), QString());
        QCOMPARE(exam.box("txtTeethFind"), QString("  kept  "));
        // The transaction number is not read back from the stored row, so it reopens empty.
        QCOMPARE(exam.box("txtTransNo"), QString());
        QCOMPARE(exam.examForm()->box("txtECode"), QString("D001 "));
        QCOMPARE(exam.examForm()->box("txtDeptHead"), QString("OCAMPO"));
    }

    // Done from the menu: a new entry saved, found again, reopened, refused
    // until "&Result Entry", then saved unchanged: the stored row is the same.
    void saveReopenSaveRoundTrip()
    {
        TestDb db;
        seedBasics(db);
        MsgQueue msgs;
        ScriptedHost host;
        auto exam = std::make_unique<frmPEPyrond>();
        writeIdentity(*exam);
        exam->setBox("txtPosition", "FOREMAN");
        exam->option("optSmoke")->setValue(0);
        exam->setBox("txtLungFind", " WHEEZES ");
        exam->option("optBT")->setValue(1);
        exam->chkRh(0)->setChecked(true);
        exam->examForm()->option("optECG")->setValue(1);
        // Leaves the hepatitis answer with no option chosen, so the round trip also covers an
        // unset answer.
        exam->examForm()->option("optHepa")->clear();
        exam->examForm()->setBox("txtHCode", "D007");
        exam->examForm()->option("optReco")->setValue(1);
        exam->examForm()->setBox("txtRemarks", "REST\nREVIEW IN 3 MONTHS");
        exam->SavePyrondResult();
        // Destroys the saving window before the menu reopens the result, so only the stored row
        // can supply the values.
        exam.reset();
        // Every stored text its own value, longer than its box; the codes
        // varied, so that two boxes or pairs that swap show in the row.
        QList<QPair<QString, QString>> codes{{"LastYear", "N"}, {"Smoke", "Y"}, {"Drink", "N"}, {"Vision", "A"},
                                             {"BT", "O"}, {"RH", "Rh-"}, {"Recommendation", "C"}};
        const QStringList systems{"Eyes", "Ears", "Teeth", "Lungs", "Cardio", "Abdo", "Hernial", "Anus",
                                  "Genito", "Extremities", "Musculo", "Skin", "CNS", "Breasts", "Others"};
        for (int i = 0; i < systems.size(); ++i)
            codes << qMakePair(systems[i], QString(i % 2 ? "N" : "Y"));
        const QStringList exams{"Chest", "ECG", "Audio", "Acuity", "Lung", "CBC", "Urinalysis", "Fecalysis",
                                "Hepatitis", "Stress", "Chemistry"};
        for (int i = 0; i < exams.size(); ++i)
            codes << qMakePair(exams[i], QStringList{"Y", "N", ""}[i % 3]);
        // Gives each listed text column its own value and sets the coded columns above.
        // storedvalues::own later returns the value a column was given.
        storedvalues::setOwn(db, "Bravik..tbPEPyrond", QString(
            "ControlNum FirstName MiddleName Position CigarPerDay SmokeYear Medicine Sports LMP EyesFinding "
            "EarsFinding TeethFinding LungsFinding CardioFinding AbdoFinding HernialFinding AnusFinding GenitoFinding "
            "ExtremFinding MusculoFinding SkinFinding CNSFinding BreastsFinding OthersFinding Height Weight BP "
            "Respiration Pulse HearR HearL U_FarR U_FarL C_FarR C_FarL U_NearR U_NearL C_NearR C_NearL ChestFinding "
            "ECGFinding AudioFinding AcuityFinding LungFinding CBCFinding UrinalysisFinding FecalysisFinding "
            "HepaFinding StressFinding ChemFinding Sugar Cholesterol Urea CR Alkaline SGPT SGOT Urine Remarks")
                                                          .split(' '),
                              codes);
        const QStringList first = storedPyrond(db, "ID100");
        QVERIFY(!first.isEmpty());

        // Each handler runs when a window with that name is shown modally, and drives it the way a
        // person would.
        host.on("frmExamPyrond", [&](QDialog* w) { click(w, "cmdOk"); });
        int reopened = 0;
        host.on("frmPEPyrond", [&](QDialog* w) {
            ++reopened;
            // The stored BP is longer than its box, yet it shows whole, with the cursor at 0 so
            // that its start is visible.
            QCOMPARE(child(w, "txtBP")->text(), storedvalues::own("BP"));
            QCOMPARE(child(w, "txtBP")->cursorPosition(), 0);
            // The first save is refused with the window's refusal message. Only after "&Result
            // Entry" (cmdNext) does the second save go through.
            click(w, "cmdSave");
            QCOMPARE(msgs.lastText(), ClientExamWindow::kRefusal);
            click(w, "cmdNext");
            click(w, "cmdSave");
        });
        host.on("frmSearchCompanyResult", [&](QDialog* w) {
            auto* s = static_cast<frmSearchCompanyResult*>(w);
            QTest::keyClicks(s->txtLastName, "DELA");
            click(w, "cmdSearch");
            QCOMPARE(s->lblNumber->text(), QString("1"));
            s->grdPatient->setRow(1);
            s->grdPatient_DblClick();
            // Column 5 of the results list shows the stored examiner code.
            QCOMPARE(s->grdResults->TextMatrix(1, 5), QString("D001"));
            s->grdResults->setRow(1);
            s->CompanyResultLoad();
            click(w, "cmdClose");
        });
        // The menu command opens the result search, and the handlers above drive the search, the
        // reopened window and its sub-form.
        MenuCommands::run(MenuId::PyrondResult);
        QCOMPARE(reopened, 1);
        QCOMPARE(Globals::strCompanyCode, QString("P19"));
        QCOMPARE(msgs.texts().last(), QString("Data successfully saved."));
        // Saving the reopened result without changes must leave every column, Null or not, exactly
        // as first stored.
        QCOMPARE(storedPyrond(db, "ID100"), first);
    }
};

QTEST_MAIN(TestCompanySearches)
#include "test_company_searches.moc"
