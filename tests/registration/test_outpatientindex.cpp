// The out-patient index: opened by the menu, the two master searches, the
// pick that hands a patient to the registration, and the guards against
// picking nobody.
#include "registration/frmOutPatientIndex.h"
#include "hisdb/ListLimit.h"
#include "core/MenuCommands.h"
#include "registration/OutPatientWindows.h"
#include "registration/frmRegistration.h"
#include "platform/db/PendingCount.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "tests/registration/RegistrationFixture.h"
#include "tests/support/KeysDone.h"

#include <QLineEdit>
#include <QPushButton>

// The fixture is rebuilt before each test with four patients. frmOutPatientIndex is reached
// through instance() and lives across tests, so any test that loads it without showing it closes
// it at the end.
class TestOutPatientIndex : public QObject {
    Q_OBJECT
private slots:
    // Three of the four patients' last names start with "SAN" (two SANTOS and one SANCHEZ) and one
    // is REYES. The row counts in the tests below follow from this.
    void init();
    void cleanup()
    {
        // The list limit is set back to 0 before the fixture is dropped, so a limit set by one
        // test does not reach the next.
        hisdb::setListLimitForTests(0);
        m_fx.reset();
    }

    void menuOpensTheIndex();
    void searchByName();
    void altKeysPressTheButtons();
    void searchByHospitalNumber_data();
    void searchByHospitalNumber();
    void searchWithoutResultKeepsTheList();
    void searchWithoutResultOnAFreshList();
    void pickRegistersAVisit();
    void pickOfAPatientAlreadyHereToday();
    void newPatient();
    void masterSearchProcedures();
    void indexReportMode();
    void cutListSaysHowManyWereFound();
    void closingStopsTheCount();
    void emptyListShowsItsColumnWidths();

private:
    frmOutPatientIndex* open();
    std::unique_ptr<RegistrationFixture> m_fx;
};

void TestOutPatientIndex::init()
{
    m_fx = std::make_unique<RegistrationFixture>();
    m_fx->addPatient("00024001", "SANTOS", "PEDRO", "CRUZ");
    m_fx->addPatient("00024002", "SANCHEZ", "MARIA", "LOPEZ", "F");
    m_fx->addPatient("00024003", "SANTOS", "ANA", "", "F");
    m_fx->addPatient("00024004", "REYES", "JOSE", "DIAZ");
}

// Unloads an index that a test used without showing it, so that the next
// opening shows it again.
void close(frmOutPatientIndex* w)
{
    // Both calls are made, one after the other, on the shared window.
    w->unloadMe();
    w->takeUnloadedBeforeShown();
}

// The index as the menu leaves it before showing it.
frmOutPatientIndex* TestOutPatientIndex::open()
{
    // ReturnColumn 3 is the result column that holds the hospital number, as
    // masterSearchProcedures shows.
    frmOutPatientIndex* w = frmOutPatientIndex::instance();
    w->FormType = QStringLiteral("New Registration");
    w->ReturnColumn = 3;
    w->ensureLoaded();
    return w;
}

// Opened through the menu, the index starts with Search, Select and New disabled but New visible.
// The list has only its header row and one empty row, so Rows() is 2.
void TestOutPatientIndex::menuOpensTheIndex()
{
    // Registering the out-patient windows lets menu command 2 open the index.
    registerOutPatientWindows();
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        ran = true;
        auto* w = qobject_cast<frmOutPatientIndex*>(d);
        QCOMPARE(w->windowTitle(), QStringLiteral("New Registration"));
        QCOMPARE(w->ReturnColumn, short(3));
        QCOMPARE(w->LastName, QString());
        QVERIFY(!w->Command1[0]->isEnabled());
        QVERIFY(!w->Command1[1]->isEnabled());
        QVERIFY(!w->Command1[3]->isEnabled());
        QVERIFY(w->Command1[3]->isVisible());
        // The focus is only checked while the window is active, because hasFocus is false in an
        // inactive window whatever widget holds the focus.
        QVERIFY(w->txtName[0]->hasFocus() || !w->isActiveWindow());
        QCOMPARE(w->grdPatient->Rows(), 2);
        // Exit asks the same question both times. Cancel keeps the window open and OK closes it,
        // which is why the same text appears twice in the message list.
        m_fx->msgs.answer(MsgResult::Cancel);
        w->Command1[2]->click();   // "&Exit", answered Cancel: stays open
        QVERIFY(w->isVisible());
        m_fx->msgs.answer(MsgResult::OK);
        w->Command1[2]->click();
        QVERIFY(!w->isVisible());
    });
    // The menu command returns only after the index has closed, so the flag set in the callback
    // can be checked here.
    MenuCommands::run(MenuId(2));
    QVERIFY(ran);
    QCOMPARE(m_fx->msgs.texts(), (QStringList{"Are you sure to close this program?", "Are you sure to close this program?"}));
    QCOMPARE(m_fx->msgs.last().title, QStringLiteral("OPD Registration System"));
}

void TestOutPatientIndex::searchByName()
{
    frmOutPatientIndex* w = open();
    // The apostrophe is dropped and the letters are upper-cased, so "san'" is shown as "SAN".
    QTest::keyClicks(w->txtName[0], QStringLiteral("san'"));
    QCOMPARE(w->txtName[0]->text(), QStringLiteral("SAN"));
    QVERIFY(w->Command1[0]->isEnabled());
    w->Command1[0]->click();
    // After a search, Search stays disabled until the name text changes again, while Select and
    // New become enabled.
    QVERIFY(!w->Command1[0]->isEnabled());
    QVERIFY(w->Command1[1]->isEnabled());
    QVERIFY(w->Command1[3]->isEnabled());
    FlexGrid* g = w->grdPatient;
    // The list has four rows: the header, then SANCHEZ, SANTOS ANA and SANTOS PEDRO, ordered by
    // last name and then first name.
    QCOMPARE(g->Rows(), 4);
    // Column 3 of the result holds the hospital number under "Hospital #"; names in order.
    QCOMPARE(g->TextMatrix(0, 4), QStringLiteral("Hospital #"));
    QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("SANCHEZ"));
    QCOMPARE(g->TextMatrix(2, 2), QStringLiteral("ANA"));
    QCOMPARE(g->TextMatrix(3, 4), QStringLiteral("00024001"));
    // addPatient without a birth date stores 05/17/1990, and the list shows it in column 6.
    QCOMPARE(g->TextMatrix(3, 6), QStringLiteral("05/17/1990"));

    // The "PE" first-name prefix narrows "SAN" to SANTOS PEDRO alone: the header plus one row.
    QTest::keyClicks(w->txtName[1], QStringLiteral("PE"));
    w->Command1[0]->click();
    QCOMPARE(g->Rows(), 2);
    QCOMPARE(g->TextMatrix(1, 4), QStringLiteral("00024001"));
    close(w);
}

// The buttons' Alt keys work from the name boxes (the note under the list
// tells the clerk to press Alt S), and the letter is not typed into the box.
void TestOutPatientIndex::altKeysPressTheButtons()
{
    // Alt shortcuts only reach a shown, active window, so this test shows the index and waits
    // until it is active.
    frmOutPatientIndex* w = open();
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClicks(w->txtName[0], QStringLiteral("SA"));
    // Alt+S presses Search, and no "s" is added to the box.
    QTest::keyClick(w->txtName[0], Qt::Key_S, Qt::AltModifier);
    QCOMPARE(w->txtName[0]->text(), QStringLiteral("SA"));
    QTRY_COMPARE(w->grdPatient->Rows(), 4);   // the button is pressed a moment later
    // After a search "&Select" is enabled too; while "&Search" is enabled
    // again, Alt+S still searches rather than only moving the focus.
    QVERIFY(w->Command1[1]->isEnabled());
    w->txtName[0]->setFocus();
    // Typing "NTOS" after the search enables Search again, as checked below.
    QTest::keyClicks(w->txtName[0], QStringLiteral("NTOS"));
    QVERIFY(w->Command1[0]->isEnabled());
    QTest::keyClick(w->txtName[0], Qt::Key_S, Qt::AltModifier);
    // "SANTOS" lists the header plus the two SANTOS patients.
    QTRY_COMPARE(w->grdPatient->Rows(), 3);
    QTRY_VERIFY(!w->Command1[0]->isEnabled());
    close(w);
}

void TestOutPatientIndex::searchByHospitalNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("rows");
    // The hospital number is trimmed for the search, but the box keeps the blanks that were typed.
    QTest::newRow("with blanks around it") << " 00024004 " << 1;
    // Blanks alone still enable Search, yet they find nobody.
    QTest::newRow("only blanks") << "   " << 0;
}

void TestOutPatientIndex::searchByHospitalNumber()
{
    QFETCH(QString, typed);
    QFETCH(int, rows);
    frmOutPatientIndex* w = open();
    // The names are ignored once a hospital number box holds anything.
    w->txtName[0]->setText(QStringLiteral("SANTOS"));
    w->txtHospitalNumber->setText(typed);
    QVERIFY(w->Command1[0]->isEnabled());
    QCOMPARE(w->txtHospitalNumber->text(), typed);
    w->Command1[0]->click();
    if (rows == 0) {
        QCOMPARE(m_fx->msgs.texts(), QStringList{"No Patients Found."});
    } else {
        QCOMPARE(m_fx->msgs.count(), 0);
        QCOMPARE(w->grdPatient->Rows(), rows + 1);
        // REYES rather than a SANTOS patient proves that the typed last name was ignored.
        QCOMPARE(w->grdPatient->TextMatrix(1, 1), QStringLiteral("REYES"));
    }
    close(w);
}

// A search that finds nobody says so; the earlier rows stay listed but
// disabled, and "&Select" still picks the current one.
void TestOutPatientIndex::searchWithoutResultKeepsTheList()
{
    QString picked;
    m_fx->host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        auto* w = qobject_cast<frmOutPatientIndex*>(d);
        w->txtName[0]->setText(QStringLiteral("SANTOS"));
        w->Command1[0]->click();
        QCOMPARE(w->grdPatient->Rows(), 3);
        // Row 2 is SANTOS PEDRO (00024001), because ANA sorts first. This is the patient that
        // Select must hand on after the failed search.
        w->grdPatient->setRow(2);
        w->txtName[0]->setText(QStringLiteral("ZAMORA"));
        w->Command1[0]->click();
        QCOMPARE(m_fx->msgs.texts(), QStringList{"No Patients Found."});
        QCOMPARE(m_fx->msgs.last().icon, MsgIcon::Information);
        QCOMPARE(m_fx->msgs.last().title, QStringLiteral("Message"));
        QVERIFY(!w->grdPatient->isEnabled());
        QCOMPARE(w->grdPatient->Rows(), 3);
        QCOMPARE(w->grdPatient->TextMatrix(1, 4), QStringLiteral("00024003"));
        QCOMPARE(w->grdPatient->TextMatrix(2, 4), QStringLiteral("00024001"));
        QVERIFY(w->Command1[1]->isEnabled());
        w->Command1[1]->click();
    });
    // The registration's hospital-number box shows which patient the index handed over.
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        picked = frmRegistration::instance()->txtHospNum->text();
    });
    // Here the window is not loaded through open(). Its settings are made directly and it is shown
    // with showModal, so the callbacks above run while it is open.
    frmOutPatientIndex* w = frmOutPatientIndex::instance();
    w->FormType = QStringLiteral("New Registration");
    w->ReturnColumn = 3;
    showModal(w);
    QCOMPARE(picked, QStringLiteral("00024001"));
}

// With nothing listed before, there is nobody to pick.
void TestOutPatientIndex::searchWithoutResultOnAFreshList()
{
    frmOutPatientIndex* w = open();
    w->txtName[0]->setText(QStringLiteral("ZAMORA"));
    w->Command1[0]->click();
    QCOMPARE(m_fx->msgs.texts(), QStringList{"No Patients Found."});
    QVERIFY(!w->grdPatient->isEnabled());
    // Select stays enabled on an empty list, but pressing it only shows the warning and opens no
    // registration.
    QVERIFY(w->Command1[1]->isEnabled());
    w->Command1[1]->click();
    QCOMPARE(m_fx->msgs.lastText(), QStringLiteral("Sorry There Are No Names On The List..."));
    QCOMPARE(m_fx->msgs.last().title, QStringLiteral("Input Check"));
    QCOMPARE(m_fx->msgs.last().icon, MsgIcon::Exclamation);
    QVERIFY(!m_fx->host.opened().contains(QStringLiteral("frmRegistration")));
    close(w);
}

void TestOutPatientIndex::pickRegistersAVisit()
{
    bool registered = false;
    m_fx->host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        auto* w = qobject_cast<frmOutPatientIndex*>(d);
        w->txtName[0]->setText(QStringLiteral("REYES"));
        w->Command1[0]->click();
        w->grdPatient->setFocus();
        // Enter in the list picks the current row just as Select does.
        QTest::keyClick(w->grdPatient, Qt::Key_Return);   // Enter picks
    });
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        frmRegistration* reg = frmRegistration::instance();
        registered = true;
        QCOMPARE(reg->txtHospNum->text(), QStringLiteral("00024004"));
        QCOMPARE(reg->txtLastName->text(), QStringLiteral("REYES"));
        // The OPD number is shown as a placeholder until the save draws it.
        QCOMPARE(reg->txtOPDNum->text(), QStringLiteral("(TO BE GENERATED)"));
        QVERIFY(!frmOutPatientIndex::instance()->isVisible());
        // The zip code, birth date and package are filled because the registration's checks refuse
        // a save without them.
        reg->txtZipcode->setText(QStringLiteral("4000"));
        reg->txtBirthDate->setText(QStringLiteral("01/02/1985"));
        reg->txtPackageCode->setText(QStringLiteral("PE01"));
        reg->cmdSave->click();
    });
    frmOutPatientIndex* w = frmOutPatientIndex::instance();
    w->FormType = QStringLiteral("New Registration");
    w->ReturnColumn = 3;
    showModal(w);
    // On failure, the message shows every message text and every window opened, to show where the
    // pick went.
    QVERIFY2(registered, qPrintable(m_fx->msgs.texts().join(" | ") + " opened: " + m_fx->host.opened().join(",")));
    // After showModal returns, the index still holds the picked hospital number in HospNumber.
    QCOMPARE(w->HospNumber, QStringLiteral("00024004"));
    QCOMPARE(m_fx->scalar("SELECT HospNum FROM Patient_Data..tbOutpatient"), QStringLiteral("00024004"));
}

void TestOutPatientIndex::pickOfAPatientAlreadyHereToday()
{
    // The visit is one minute old, so it counts as today's visit.
    m_fx->addVisit("0000150001B", "00024004", QDateTime::currentDateTime().addSecs(-60));
    m_fx->host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        auto* w = qobject_cast<frmOutPatientIndex*>(d);
        w->txtName[0]->setText(QStringLiteral("REYES"));
        w->Command1[0]->click();
        // The answer No is set before Select is pressed. It declines the question about today's
        // registration, so the index closes and opens nothing.
        m_fx->msgs.answer(MsgResult::No);
        w->Command1[1]->click();
    });
    frmOutPatientIndex* w = frmOutPatientIndex::instance();
    w->FormType = QStringLiteral("New Registration");
    showModal(w);
    // Declined: the index has closed and nothing else opens.
    QVERIFY(!w->isVisible());
    QVERIFY(!m_fx->host.opened().contains(QStringLiteral("frmRegistration")));
    // Only the start of the question is compared, because the text goes on after it.
    QVERIFY(m_fx->msgs.lastText().startsWith(QLatin1String("Patient REYES, JOSE DIAZ  has current OPD Registration")));
}

void TestOutPatientIndex::newPatient()
{
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        auto* w = qobject_cast<frmOutPatientIndex*>(d);
        w->txtName[0]->setText(QStringLiteral("NOBODY"));
        w->Command1[0]->click();
        QVERIFY(w->Command1[3]->isEnabled());
        // New is enabled after a search that found nobody, and it opens the registration for a
        // patient without a hospital number.
        w->Command1[3]->click();
    });
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        frmRegistration* reg = frmRegistration::instance();
        QCOMPARE(reg->txtHospNum->text(), QStringLiteral("NEW"));
        QCOMPARE(reg->strPatientType, QStringLiteral("N"));
        // This OK answers Cancel's question when the host closes the window.
        m_fx->msgs.answer(MsgResult::OK);
    });
    frmOutPatientIndex* w = frmOutPatientIndex::instance();
    w->FormType = QStringLiteral("New Registration");
    showModal(w);
    QVERIFY(ran);
}

void TestOutPatientIndex::masterSearchProcedures()
{
    Connection& c = m_fx->db.conn();
    // Prefixes of every name narrow the list; an empty name matches every name.
    Recordset rs = c.call("Patient_Data..sp_AOPD_MasterPatientSearch", {"sant", "", ""});
    QCOMPARE(rs.recordCount(), 2);
    QCOMPARE(rs.columnName(3), QStringLiteral("Hospital #"));
    QCOMPARE(rs.text(1), QStringLiteral("ANA"));
    // An empty last name matches every last name, and "MARIA" with the middle prefix "LOP" narrows
    // the result to SANCHEZ.
    rs = c.call("Patient_Data..sp_AOPD_MasterPatientSearch", {"", "MARIA", "LOP"});
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(3), QStringLiteral("00024002"));
    // Pattern characters are letters like any other.
    rs = c.call("Patient_Data..sp_AOPD_MasterPatientSearch", {"%", "", ""});
    QCOMPARE(rs.recordCount(), 0);
    // The search by hospital number returns the one patient, with the last name in column 0.
    rs = c.call("Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum", {"00024003"});
    QCOMPARE(rs.recordCount(), 1);
    QCOMPARE(rs.text(0), QStringLiteral("SANTOS"));
}

// The mode that prints the picked patient's index card.
void TestOutPatientIndex::indexReportMode()
{
    // The visit has a fixed admission moment, so the card can be checked for that day in
    // MM/dd/yyyy form.
    m_fx->addVisit("0000150001B", "00024004", QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    QString card, caption;
    // When the report view opens, its caption and the text of the global report document are kept
    // for the checks after showModal.
    m_fx->host.once(QStringLiteral("frmReportView"), [&](QDialog* v) {
        caption = v->windowTitle();
        card = Globals::objReport->document()->toPlainText();
    });
    m_fx->host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
        auto* w = qobject_cast<frmOutPatientIndex*>(d);
        // In this mode the New button is hidden.
        QVERIFY(!w->Command1[3]->isVisible());
        w->txtName[0]->setText(QStringLiteral("REYES"));
        w->Command1[0]->click();
        // Here Select prints the card instead of opening a registration.
        w->Command1[1]->click();
    });
    frmOutPatientIndex* w = frmOutPatientIndex::instance();
    w->FormType = QStringLiteral("Out Patient Index");
    showModal(w);
    QCOMPARE(caption, QStringLiteral("Out Patient Index"));
    QVERIFY2(card.contains(QLatin1String("REYES, JOSE DIAZ")), qPrintable(card));
    QVERIFY(card.contains(QLatin1String("0000150001B")));
    QVERIFY(card.contains(QLatin1String("03/05/2024")));
    QVERIFY(!m_fx->host.opened().contains(QStringLiteral("frmRegistration")));
}

// A name that finds more patients than the list holds lists the first and
// says how many it found; a narrower search lists them all without a word.
void TestOutPatientIndex::cutListSaysHowManyWereFound()
{
    // With a limit of 2, "SAN" finds 3 patients but lists only 2, so Rows() is 3: the header plus
    // two.
    hisdb::setListLimitForTests(2);
    frmOutPatientIndex* w = open();
    QTest::keyClicks(w->txtName[0], QStringLiteral("SAN"));
    w->Command1[0]->click();
    QCOMPARE(w->grdPatient->Rows(), 3);
    // The notice is awaited with QTRY because it appears only once the count of the found rows has
    // finished.
    QTRY_COMPARE(w->grdPatient->cutNotice(),
             QStringLiteral("3 found; only the first 2 are listed. "
                            "Type more of the last name, or add the first name, to narrow the search."));
    // "TOS" is added to "SAN", making "SANTOS". That finds 2 patients, no more than the limit, so
    // the same three rows are shown without a notice.
    QTest::keyClicks(w->txtName[0], QStringLiteral("TOS"));
    w->Command1[0]->click();
    QCOMPARE(w->grdPatient->Rows(), 3);
    QCOMPARE(w->grdPatient->cutNotice(), QString());
    close(w);
}

// The window serves the whole run: closing it lets go of its list, and so
// stops a count of the rows found that is still running.
void TestOutPatientIndex::closingStopsTheCount()
{
    hisdb::setListLimitForTests(2);
    frmOutPatientIndex* w = open();
    QTest::keyClicks(w->txtName[0], QStringLiteral("SAN"));
    w->Command1[0]->click();
    // The list's model holds the bound result, and counting() gives the running count as a shared
    // pointer. Keeping only a weak_ptr lets the test see when the window lets go of it.
    auto* model = qobject_cast<FlexGridModel*>(w->grdPatient->model());
    QVERIFY(model);
    const std::weak_ptr<const PendingCount> count = model->bound().counting();
    QVERIFY2(!count.expired(), "the cut list is counted apart");
    close(w);
    // The count has expired once the window is closed, and the notice is cleared with it.
    QVERIFY(count.expired());
    QCOMPARE(w->grdPatient->cutNotice(), QString());
}

// The empty list at opening shows its seven columns at the list's own
// widths (2000, 2000, 2000, 1500, 1500, 1500 and 2500 twips), at the first
// opening and at one after a search.
void TestOutPatientIndex::emptyListShowsItsColumnWidths()
{
    // Twips are divided by 15 with integer division to give the expected widths: 2000 gives 133,
    // 1500 gives 100 and 2500 gives 166.
    const QList<int> widths{2000 / 15, 2000 / 15, 2000 / 15, 1500 / 15, 1500 / 15, 1500 / 15, 2500 / 15};
    const auto shown = [](frmOutPatientIndex* w) {
        QList<int> list;
        // Columns 1 to 7 are compared. Column 0 is the extra first column, which makes Cols() 8.
        for (int col = 1; col <= 7; ++col)
            list << w->grdPatient->ColWidth(col);
        return list;
    };
    // The second opening follows a search and an Exit. It shows that the empty list gets its
    // widths back rather than keeping the ones of the earlier result.
    for (int opening = 0; opening < 2; ++opening) {
        bool ran = false;
        m_fx->host.once(QStringLiteral("frmOutPatientIndex"), [&](QDialog* d) {
            ran = true;
            auto* w = qobject_cast<frmOutPatientIndex*>(d);
            QCOMPARE(w->grdPatient->Cols(), 8);
            QTRY_COMPARE_WITH_TIMEOUT(shown(w), widths, kLongWaitMs);   // once the list is laid out in its window
            QTest::keyClicks(w->txtName[0], QStringLiteral("REYES"));
            w->Command1[0]->click();
            QCOMPARE(w->grdPatient->TextMatrix(1, 4), QStringLiteral("00024004"));
            // OK answers Exit's question, so the window closes and the next opening can begin.
            m_fx->msgs.answer(MsgResult::OK);
            w->Command1[2]->click();
        });
        frmOutPatientIndex* w = frmOutPatientIndex::instance();
        w->FormType = QStringLiteral("New Registration");
        w->ReturnColumn = 3;
        showModal(w);
        QVERIFY(ran);
    }
}

QTEST_MAIN(TestOutPatientIndex)
#include "test_outpatientindex.moc"
