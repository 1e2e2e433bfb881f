// The result inquiry: focus rules and search kinds, modes, the company
// panel, the counts, the re-listing after a reopened result closes, the
// loader seam, and a double-click that has nothing to open.
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "general_results/GeneralResultsWindows.h"
#include "hisdb/ListLimit.h"
#include "general_results/ResultLoaders.h"
#include "general_results/frmPhysicalExamination.h"
#include "general_results/frmSearchResult.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "tests/general_results/Seed.h"
#include "tests/support/MsgQueue.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// Each test gets a fresh seeded database, scripted dialog host and message queue from init, and
// cleanup tears them down. Each window is built through open, which sets the menu mode first.
class TestSearchResult : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. cleanup registers the windows again after removing any
    // TaiwanResult loader, so the next test starts from the same registrations.
    void initTestCase() { registerGeneralResultsWindows(); }
    void init();
    void cleanup();

    void opensEmptyWithLastNameFocused();
    void focusRules_data();
    void focusRules();
    void searchKindsAndModes_data();
    void searchKindsAndModes();
    void searchThatFindsNothing_data();
    void searchThatFindsNothing();
    void typedKeysAreUpperCaseAndEnterSearches();
    void companyPanel();
    void companyLetterJump_data();
    void companyLetterJump();
    void choosingAPatientListsResults();
    void nothingToOpen_data();
    void nothingToOpen();
    void reopenedResultIsListedAgainWhenItCloses();
    void loaderSeamServesOtherModes();
    void aCutPatientListSaysHowManyWereFound_data();
    void aCutPatientListSaysHowManyWereFound();
    void menuCommandOpensTheInquiry();

private:
    std::unique_ptr<frmSearchResult> open(const QString& mode = QStringLiteral("SearchResult"));
    QStringList patientHospNums(const frmSearchResult& w) const;

    std::unique_ptr<TestDb> m_db;
    // Records which dialogs were opened, and runs a handler given to once when the named dialog
    // opens.
    std::unique_ptr<ScriptedHost> m_host;
    // Holds queued answers for message boxes, such as the OK that
    // reopenedResultIsListedAgainWhenItCloses gives before saving.
    std::unique_ptr<MsgQueue> m_msgs;
};

// H1 and H2 share the last name DELA CRUZ, so a "DELA" search lists two patients. H2 and H3 carry
// the company codes NPSL and BVFC, and the fifth argument is the control number that the
// control-number search matches.
void TestSearchResult::init()
{
    m_db = std::make_unique<TestDb>();
    m_host = std::make_unique<ScriptedHost>();
    m_msgs = std::make_unique<MsgQueue>();
    seed::basics(*m_db);
    seed::patient(*m_db, "H1", "DELA CRUZ", "JOSE", "ID1", "24-00001");
    seed::patient(*m_db, "H2", "DELA CRUZ", "MARIA", "ID2", "24-00002", "NPSL");
    seed::patient(*m_db, "H3", "SANTOS", "ANA", "ID3", "24-00003", "BVFC");
    // Saving through the stored procedure gives H1 exactly one examination, ID1. This is the only
    // stored result, and nothingToOpen counts it as the single row.
    m_db->user().sqlconnection().call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"),
                                      seed::examValues(QStringLiteral("H1"), QStringLiteral("ID1")));
}

void TestSearchResult::cleanup()
{
    ResultLoaders::remove(QStringLiteral("TaiwanResult"));
    registerGeneralResultsWindows();
    m_msgs.reset();
    m_host.reset();
    // The three helpers are released in the reverse order of their creation in init.
    m_db.reset();
}

std::unique_ptr<frmSearchResult> TestSearchResult::open(const QString& mode)
{
    // The mode is set before the window is built and loaded, because the mode decides how it
    // searches; the "Dastrel" and "KeepMode" cases depend on this.
    Globals::strMenuMode = mode;
    auto w = std::make_unique<frmSearchResult>();
    w->ensureLoaded();
    w->show();
    // Making the window active lets focus changes and key clicks reach its boxes.
    QApplication::setActiveWindow(w.get());
    return w;
}

QStringList TestSearchResult::patientHospNums(const frmSearchResult& w) const
{
    QStringList out;
    // Row 0 is the heading, so patients start at row 1. Column 5 holds the hospital number.
    for (int r = 1; r < w.grdPatient->Rows(); ++r)
        out << w.grdPatient->TextMatrix(r, 5);
    return out;
}

void TestSearchResult::opensEmptyWithLastNameFocused()
{
    auto w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Search Engine"));
    QCOMPARE(w->txtLastName->text(), QString());
    QCOMPARE(w->txtHospNo->text(), QStringLiteral("-"));
    QCOMPARE(w->txtControlNo->text(), QStringLiteral("-"));
    QCOMPARE(w->searchKind(), QStringLiteral("0"));
    QCOMPARE(w->focusWidget(), w->txtLastName);
    QVERIFY(w->pctCompany->isHidden());
    QCOMPARE(w->grdPatient->Rows(), 1);
    // The result grid keeps one blank row under the heading even when empty, so Rows is 2. The
    // company grid's 4 rows are the heading plus three companies, with BAYVIEW FOODS first.
    QCOMPARE(w->grdResults->Rows(), 2);
    QCOMPARE(w->grdResults->TextMatrix(0, 1).trimmed(), QStringLiteral("IDNum"));
    QCOMPARE(w->grdResults->TextMatrix(0, 4).trimmed(), QStringLiteral("Medical Examiner"));
    QCOMPARE(w->grdCompany->Rows(), 4);   // three active companies
    QCOMPARE(w->grdCompany->TextMatrix(1, 2), QStringLiteral("BAYVIEW FOODS"));
    QCOMPARE(w->txtLastName->maxLength(), 30);
    QCOMPARE(w->txtHospNo->maxLength(), 8);
    QCOMPARE(w->txtControlNo->maxLength(), 10);
    // Tab order: last name, hospital number, control number, Search, Close, first name.
    QList<QWidget*> order{QApplication::focusWidget()};
    // Starting from the last-name box, each Tab press adds the newly focused widget until six are
    // collected.
    while (order.size() < 6) {
        QTest::keyClick(order.last(), Qt::Key_Tab);
        order << QApplication::focusWidget();
    }
    QCOMPARE(order, (QList<QWidget*>{w->txtLastName, w->txtHospNo, w->txtControlNo, w->cmdSearch, w->cmdClose,
                                     w->txtFirstName}));
}

// The box that gets the focus chooses the kind and resets the other key boxes.
void TestSearchResult::focusRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("hosp");
    QTest::addColumn<QString>("control");
    // Both name boxes and the hospital-number box share kind "0" or differ as shown. Focus on the
    // first name gives kind "2" and leaves the typed last name, while the key boxes each empty
    // themselves and set the others to "-".
    QTest::newRow("last name") << "txtLastName" << "0" << "" << "-" << "-";
    QTest::newRow("hospital number") << "txtHospNo" << "0" << "-" << "" << "-";
    QTest::newRow("control number") << "txtControlNo" << "1" << "-" << "-" << "";
    QTest::newRow("first name") << "txtFirstName" << "2" << "TYPED" << "-" << "-";
}
void TestSearchResult::focusRules()
{
    QFETCH(QString, box);
    QFETCH(QString, kind);
    QFETCH(QString, last);
    QFETCH(QString, hosp);
    QFETCH(QString, control);
    auto w = open();
    w->txtFirstName->setText(QStringLiteral("KEPT"));
    w->txtLastName->setText(QStringLiteral("TYPED"));
    w->txtHospNo->setText(QStringLiteral("X"));
    w->txtControlNo->setText(QStringLiteral("Y"));
    auto* target = w->findChild<QLineEdit*>(box);
    // The last-name box already holds focus after open. Focus is moved to the first name first, so
    // the next setFocus is a real focus-in.
    if (target == w->txtLastName)
        w->txtFirstName->setFocus(Qt::MouseFocusReason);
    target->setFocus(Qt::MouseFocusReason);
    QCOMPARE(w->searchKind(), kind);
    QCOMPARE(w->txtLastName->text(), last);
    QCOMPARE(w->txtHospNo->text(), hosp);
    QCOMPARE(w->txtControlNo->text(), control);
    QCOMPARE(w->txtFirstName->text(), QStringLiteral("KEPT"));
    // Focus that only comes back to the window changes nothing.
    w->txtLastName->setText(QStringLiteral("AGAIN"));
    target->clearFocus();
    // Only mouse-reason focus applies the rule; focus that returns with the active window leaves
    // AGAIN in place.
    target->setFocus(Qt::ActiveWindowFocusReason);
    QCOMPARE(w->txtLastName->text(), QStringLiteral("AGAIN"));
}

// What a search sends, typed as a person would, and what it lists.
void TestSearchResult::searchKindsAndModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("steps");   // "box=text" typed after clicking into the box
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("last name, Enter") << "SearchResult" << QStringList{"txtLastName=dela"} << QStringList{"H1", "H2"};
    // Tabbing into the hospital-number box resets the last name to "-", so only H2 is found and
    // SANTOS plays no part.
    QTest::newRow("tab from last name to hospital number")
        << "SearchResult" << QStringList{"txtLastName=SANTOS", "tab", "txtHospNo=H2"} << QStringList{"H2"};
    QTest::newRow("control number") << "SearchResult" << QStringList{"txtControlNo=24-00003"} << QStringList{"H3"};
    QTest::newRow("last and first name")
        << "SearchResult" << QStringList{"txtLastName=DELA", "txtFirstName=MAR"} << QStringList{"H2"};
    // A mode without search behaviour lists nothing, and the count stays "0".
    QTest::newRow("other mode does nothing") << "Dastrel" << QStringList{"txtLastName=DELA"} << QStringList{};
}
void TestSearchResult::searchKindsAndModes()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, listed);
    auto w = open(mode);
    for (const QString& step : steps) {
        if (step == QLatin1String("tab")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            continue;
        }
        auto* box = w->findChild<QLineEdit*>(step.section(QLatin1Char('='), 0, 0));
        QTest::mouseClick(box, Qt::LeftButton);
        // If the click did not move focus, focus is set with the mouse reason so the same focus
        // rule still runs before typing.
        if (QApplication::focusWidget() != box)
            box->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box, step.section(QLatin1Char('='), 1));
    }
    // Return is sent to whichever box holds focus at the end, so the search runs from the last box
    // typed into.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(patientHospNums(*w), listed);
    QCOMPARE(w->lblNumber->text(), mode == QLatin1String("Dastrel") ? QStringLiteral("0") : QString::number(listed.size()));
}

void TestSearchResult::searchThatFindsNothing_data()
{
    QTest::addColumn<bool>("keeps");
    QTest::newRow("mode that empties the list") << false;
    QTest::newRow("mode that keeps the list") << true;
}

// A search that finds nobody empties the patient list, or leaves the
// earlier patients and their count where the mode says so; the result list
// is cleared either way.
void TestSearchResult::searchThatFindsNothing()
{
    QFETCH(bool, keeps);
    // Registers KeepMode with the general heading, a loader that opens nothing, and the keeps flag
    // of the data row.
    ResultLoaders::add(QStringLiteral("KeepMode"), {QStringLiteral("4"), frmSearchResult::kGeneralHeading, QString(),
                                                    [](frmSearchResult&) {}, keeps});
    auto w = open(QStringLiteral("KeepMode"));
    QTest::keyClicks(w->txtLastName, QStringLiteral("DELA"));
    w->cmdSearch_Click();
    QCOMPARE(w->lblNumber->text(), QStringLiteral("2"));
    // Choosing H1 fills the result grid, so the clearing after the empty search can be seen.
    w->grdPatient->setRow(1);
    w->grdPatient_Select();
    QCOMPARE(w->grdResults->TextMatrix(1, 1), QStringLiteral("ID1"));
    w->txtLastName->setText(QStringLiteral("NOBODY"));
    w->cmdSearch_Click();
    // Removed before the checks, because a failing QCOMPARE returns at once and would leave
    // KeepMode registered.
    ResultLoaders::remove(QStringLiteral("KeepMode"));
    if (keeps) {
        QCOMPARE(patientHospNums(*w), (QStringList{"H1", "H2"}));
        QCOMPARE(w->lblNumber->text(), QStringLiteral("2"));
    } else {
        QCOMPARE(w->grdPatient->Rows(), 1);
        QCOMPARE(w->lblNumber->text(), QStringLiteral("0"));
    }
    // Either way the result grid drops back to the heading and one blank row.
    QCOMPARE(w->grdResults->Rows(), 2);
    QCOMPARE(w->grdResults->TextMatrix(1, 1), QString());
}

void TestSearchResult::typedKeysAreUpperCaseAndEnterSearches()
{
    auto w = open();
    QTest::keyClicks(w->txtLastName, QStringLiteral("santos"));
    // Typed letters are turned to upper case as they arrive.
    QCOMPARE(w->txtLastName->text(), QStringLiteral("SANTOS"));
    QTest::keyClick(w->txtLastName, Qt::Key_Return);
    QCOMPARE(patientHospNums(*w), QStringList{"H3"});
    // Down in the last-name box moves focus to the patient grid.
    QTest::keyClick(w->txtLastName, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), w->grdPatient);
}

void TestSearchResult::companyPanel()
{
    auto w = open();
    w->txtFirstName->setText(QStringLiteral("KEEP"));
    w->txtLastName->setText(QStringLiteral("TYPED"));
    // Opening the company panel sets the last name to "-", keeps the first name and moves focus to
    // the company grid.
    w->lblGo_Click();
    QVERIFY(!w->pctCompany->isHidden());
    QCOMPARE(w->txtLastName->text(), QStringLiteral("-"));
    QCOMPARE(w->txtFirstName->text(), QStringLiteral("KEEP"));
    QCOMPARE(QApplication::focusWidget(), w->grdCompany);
    // NORTHPORT SHIPPING's account lists its patient.
    w->grdCompany->setRow(3);
    w->grdCompany_DblClick();
    QCOMPARE(patientHospNums(*w), QStringList{"H2"});
    QCOMPARE(w->lblNumber->text(), QStringLiteral("1"));
    QCOMPARE(w->grdResults->Rows(), 2);
    // A click on the label alone closes the panel, without calling lblBack_Click directly.
    QTest::mouseClick(w->lblBack, Qt::LeftButton);
    QVERIFY(w->pctCompany->isHidden());
}

void TestSearchResult::companyLetterJump_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");
    // A letter key moves to the first company whose name starts with it. From row 1, D goes to row
    // 2 and N to row 3; a letter no name starts with, or a digit, leaves the row unchanged.
    QTest::newRow("D finds DASTREL") << 1 << int(Qt::Key_D) << 2;
    QTest::newRow("N finds NORTHPORT") << 1 << int(Qt::Key_N) << 3;
    QTest::newRow("a letter that starts no name") << 2 << int(Qt::Key_Z) << 2;
    QTest::newRow("not a letter") << 2 << int(Qt::Key_5) << 2;
}
void TestSearchResult::companyLetterJump()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, row);
    auto w = open();
    w->lblGo_Click();
    w->grdCompany->setRow(from);
    QTest::keyClick(w->grdCompany, Qt::Key(key));
    QCOMPARE(w->grdCompany->Row(), row);
}

void TestSearchResult::choosingAPatientListsResults()
{
    auto w = open();
    QTest::keyClicks(w->txtLastName, QStringLiteral("DELA"));
    w->cmdSearch_Click();
    QCOMPARE(w->grdResults->Rows(), 2);
    // Model row 0 is the first patient, H1, shown as grid row 1 under the heading. The click alone
    // lists H1's one result, ID1, with its date, class and company.
    QTest::mouseClick(w->grdPatient->viewport(), Qt::LeftButton, {},
                      w->grdPatient->visualRect(w->grdPatient->model()->index(0, 2)).center());
    QCOMPARE(w->grdResults->Rows(), 2);
    QCOMPARE(w->grdResults->TextMatrix(1, 1), QStringLiteral("ID1"));
    QCOMPARE(w->grdResults->TextMatrix(1, 2), QStringLiteral("03/07/2012"));
    QCOMPARE(w->grdResults->TextMatrix(1, 3), QStringLiteral("CLASS A"));
    QCOMPARE(w->grdResults->TextMatrix(1, 7), QStringLiteral("DASTREL ELECTRONICS"));
    // The second patient has no result: the list is empty.
    w->grdPatient->setRow(2);
    QCOMPARE(w->grdResults->Rows(), 2);
    QCOMPARE(w->grdResults->TextMatrix(1, 1), QString());
}

// A double-click with no chosen result, or on a row without a key, opens nothing.
void TestSearchResult::nothingToOpen_data()
{
    QTest::addColumn<bool>("choosePatient");
    QTest::newRow("before any patient was chosen") << false;
    QTest::newRow("patient without results") << true;
}
void TestSearchResult::nothingToOpen()
{
    QFETCH(bool, choosePatient);
    auto w = open();
    if (choosePatient) {
        w->txtLastName->setText(QStringLiteral("SANTOS"));
        w->cmdSearch_Click();
        w->grdPatient->setRow(1);
        w->grdPatient_Select();
    }
    // Row 1 here is the blank row, which has no key to open.
    w->grdResults->setRow(1);
    w->grdResults_DblClick();
    QVERIFY(m_host->opened().isEmpty());
    // Besides opening no dialog, the double-click must not add or remove an examination row.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbPhysicalExamination")), QStringLiteral("1"));
}

// After the reopened examination closes, the list shows the results as stored then.
void TestSearchResult::reopenedResultIsListedAgainWhenItCloses()
{
    auto w = open();
    w->txtLastName->setText(QStringLiteral("DELA"));
    w->cmdSearch_Click();
    w->grdPatient->setRow(1);
    w->grdPatient_Select();
    w->grdResults->setRow(1);
    // When the examination dialog opens, this checks that it loaded ID1, changes optType, queues
    // OK for the confirmation and saves. After the dialog closes, column 3 must show the saved
    // change, ANNUAL PE instead of CLASS A.
    m_host->once(QStringLiteral("frmPhysicalExamination"), [&](QDialog* d) {
        auto* g = qobject_cast<frmPhysicalExamination*>(d);
        QCOMPARE(g->IDNum(), QStringLiteral("ID1"));
        g->optType->setValue(0);
        m_msgs->answer(MsgResult::OK);
        d->findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    });
    const QPoint cell = w->grdResults->visualRect(w->grdResults->model()->index(0, 1)).center();
    // A single click chooses the cell before the double-click on the same cell opens it.
    QTest::mouseClick(w->grdResults->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(w->grdResults->viewport(), Qt::LeftButton, {}, cell);
    QCOMPARE(m_host->opened(), QStringList{"frmPhysicalExamination"});
    QCOMPARE(w->grdResults->TextMatrix(1, 3), QStringLiteral("ANNUAL PE"));
}

// Another mode registers its own loader: its result list, its search kind
// and its reopening, without any change to the inquiry window.
void TestSearchResult::loaderSeamServesOtherModes()
{
    QStringList opened;
    // The loader's opener records the key and hospital number it is handed, instead of opening a
    // window.
    ResultLoaders::add(QStringLiteral("TaiwanResult"),
                       {QStringLiteral("8"), frmSearchResult::kTaiwanHeading, QStringLiteral("2"),
                        [&](frmSearchResult& inquiry) { opened << inquiry.resultKey() << inquiry.patientHospNum(); }});
    // A general examination row for H3 that the Taiwan result list must not show.
    m_db->exec(QStringLiteral("INSERT INTO Bravik..tbPhysicalExamination (IDNum, HospNum) VALUES ('TW1', 'H3')"));
    auto w = open(QStringLiteral("TaiwanResult"));
    // A Taiwan search always goes by last and first name, even from the hospital-number box.
    w->txtLastName->setText(QStringLiteral("SANTOS"));
    w->cmdSearch_Click();
    QCOMPARE(patientHospNums(*w), QStringList{"H3"});
    QCOMPARE(w->grdResults->TextMatrix(0, 3).trimmed(), QStringLiteral("Remarks"));
    w->grdPatient->setRow(1);
    w->grdPatient_Select();
    // No Taiwan results are stored by this subsystem: nothing to open.
    QCOMPARE(w->grdResults->TextMatrix(1, 1), QString());
    w->grdResults_DblClick();
    QVERIFY(opened.isEmpty());
    // A row with a key is handed over.
    w->grdResults->setTextMatrix(1, 1, QStringLiteral(" TW9 "));
    w->grdResults->setRow(1);
    w->grdResults_DblClick();
    QCOMPARE(opened, (QStringList{"TW9", "H3"}));
}

// A search that finds more patients than the list holds says so under the
// list, in every mode and from the company panel; the next search that finds
// no more takes the notice away.
void TestSearchResult::aCutPatientListSaysHowManyWereFound_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("search");   // "company" or a last name typed
    QTest::addColumn<QString>("hint");
    QTest::newRow("general, last name") << "SearchResult" << "DELA" << "Type more of the last name to narrow the search.";
    QTest::newRow("Taiwan, last and first name")
        << "TaiwanResult" << "DELA" << "Type more of the last name, or add the first name, to narrow the search.";
    QTest::newRow("company") << "SearchResult" << "company" << "Search by last name instead to narrow the search.";
}
void TestSearchResult::aCutPatientListSaysHowManyWereFound()
{
    QFETCH(QString, mode);
    QFETCH(QString, search);
    QFETCH(QString, hint);
    // Registered for every data row; only the Taiwan row opens in that mode.
    ResultLoaders::add(QStringLiteral("TaiwanResult"),
                       {QStringLiteral("8"), frmSearchResult::kTaiwanHeading, QStringLiteral("2"), [](frmSearchResult&) {}});
    // H2 has a request on DASTREL ELECTRONICS's account as well.
    seed::patient(*m_db, "H2", "DELA CRUZ", "MARIA", "ID4", "24-00004", "C2");
    // While limit is alive, lists hold at most one row. DELA and DASTREL ELECTRONICS each match H1
    // and H2, so 2 are found and only H1 is listed.
    const hisdb::ScopedListLimit limit(1);
    auto w = open(mode);
    if (search == QLatin1String("company")) {
        w->lblGo_Click();
        w->grdCompany->setRow(2);   // DASTREL ELECTRONICS
        w->grdCompany_DblClick();
    } else {
        QTest::keyClicks(w->txtLastName, search);
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
    }
    QCOMPARE(patientHospNums(*w), QStringList{"H1"});
    QCOMPARE(w->lblNumber->text(), QStringLiteral("1"));
    // Retried until it matches or times out, so a notice that is filled in after the list still
    // passes. The text is the found and listed counts followed by the hint for the way the search
    // was made.
    QTRY_COMPARE(w->grdPatient->cutNotice(), QStringLiteral("2 found; only the first 1 are listed. ") + hint);
    // Leaves the company panel, then focuses the last-name box with the mouse reason so that it
    // empties before SANTOS is typed.
    w->lblBack_Click();
    w->txtFirstName->setFocus(Qt::MouseFocusReason);
    w->txtLastName->setFocus(Qt::MouseFocusReason);   // empties the last-name box
    QTest::keyClicks(w->txtLastName, QStringLiteral("SANTOS"));
    QTest::keyClick(w->txtLastName, Qt::Key_Return);
    QCOMPARE(patientHospNums(*w), QStringList{"H3"});
    // SANTOS finds one patient, within the limit, so the notice is gone.
    QCOMPARE(w->grdPatient->cutNotice(), QString());
}

void TestSearchResult::menuCommandOpensTheInquiry()
{
    QString mode;
    // The handler records the mode in effect when the inquiry opens, then closes it so that run
    // returns.
    m_host->once(QStringLiteral("frmSearchResult"), [&](QDialog* d) {
        mode = Globals::strMenuMode;
        QVERIFY(qobject_cast<frmSearchResult*>(d));
        qobject_cast<frmSearchResult*>(d)->cmdClose_Click();
    });
    MenuCommands::run(MenuId::Update);
    QCOMPARE(mode, QStringLiteral("SearchResult"));
    QCOMPARE(m_host->opened(), QStringList{"frmSearchResult"});
}

QTEST_MAIN(TestSearchResult)
#include "test_search_result.moc"
