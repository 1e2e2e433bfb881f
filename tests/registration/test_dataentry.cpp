// The new-patient record form: the keys of its name boxes, the Save button's
// state, the checks before the save, the age of a typed birth date, and the
// record it stores.
#include "registration/frmDataEntry.h"
#include "registration/frmInformant.h"
#include "core/ModFuncRoutines.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/ui/MaskedDateBox.h"
#include "tests/registration/RegistrationFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Each private slot below is run by Qt Test against a new RegistrationFixture, made in init and
// dropped in cleanup, so every test starts from its own message log and database.
class TestDataEntry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test slot and before each data row of a data-driven one, so
    // each row also gets a new fixture.
    void init() { m_fx = std::make_unique<RegistrationFixture>(); }
    void cleanup() { m_fx.reset(); }

    void saveButtonFollowsTheFirstName();
    void nameKeys();
    void checksBeforeTheSave_data();
    void checksBeforeTheSave();
    void ageOfTheTypedBirthDate_data();
    void ageOfTheTypedBirthDate();
    void savedRecord();
    void informantCloses();

private:
    // Tests reach the fixture's recorded message boxes (msgs), its window host (host) and its
    // database (scalar) through this pointer.
    std::unique_ptr<RegistrationFixture> m_fx;
};

// After loading, Save is off and the first sex and status options are checked. Typing "ana" shows
// "ANA" and turns Save on. A lone hyphen typed into the cleared box is not kept, so the box stays
// empty and Save goes off again.
void TestDataEntry::saveButtonFollowsTheFirstName()
{
    frmDataEntry w;
    // The form is loaded so its controls exist, but it is never shown in this test, so key clicks
    // go straight to the boxes without an active window.
    w.ensureLoaded();
    QVERIFY(!w.cmdSave->isEnabled());
    QVERIFY(w.optSex[0]->isChecked());
    QVERIFY(w.optStatus[0]->isChecked());
    QTest::keyClicks(w.txtFname, QStringLiteral("ana"));
    QCOMPARE(w.txtFname->text(), QStringLiteral("ANA"));
    QVERIFY(w.cmdSave->isEnabled());
    w.txtFname->clear();
    QTest::keyClicks(w.txtFname, QStringLiteral("-"));
    QCOMPARE(w.txtFname->text(), QString());
    QVERIFY(!w.cmdSave->isEnabled());
}

void TestDataEntry::nameKeys()
{
    frmDataEntry w;
    w.ensureLoaded();
    // Letters and spaces are kept and upper-cased in a last name, while the apostrophe, the digit
    // and the period are dropped: "de la cruz'1." becomes "DE LA CRUZ".
    QTest::keyClicks(w.txtSname, QStringLiteral("de la cruz'1."));
    QCOMPARE(w.txtSname->text(), QStringLiteral("DE LA CRUZ"));
    // A space typed into an empty middle-name box is not kept.
    QTest::keyClicks(w.txtMname, QStringLiteral(" "));
    QCOMPARE(w.txtMname->text(), QString());
    // Unlike the name boxes, the street box keeps digits and the period and only upper-cases the
    // letters.
    QTest::keyClicks(w.txtStreet, QStringLiteral("12 mabini st."));
    QCOMPARE(w.txtStreet->text(), QStringLiteral("12 MABINI ST."));
}

// Each row breaks exactly one check: a last name of blanks only, no birth date, a day that does
// not exist, and a month of 13 in the MM/dd/yyyy order the box uses.
void TestDataEntry::checksBeforeTheSave_data()
{
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank last name") << "   " << "05/17/1990" << "Cannot accept blank entry.";
    QTest::newRow("no birth date") << "SANTOS" << "" << "Please enter the patient's Birthdate";
    QTest::newRow("invalid birth date") << "SANTOS" << "02/30/2000" << "Invalid Birthdate";
    QTest::newRow("month 13") << "SANTOS" << "13/12/2000" << "Invalid Birthdate";
}

void TestDataEntry::checksBeforeTheSave()
{
    QFETCH(QString, last);
    QFETCH(QString, birth);
    QFETCH(QString, message);
    frmDataEntry w;
    w.ensureLoaded();
    w.txtSname->setText(last);
    w.txtFname->setText(QStringLiteral("PEDRO"));
    w.mskBirth->setText(birth);
    w.cmdSave->click();
    // Comparing with a one-item list proves that exactly one message was shown, so a failed check
    // stops at its own message.
    QCOMPARE(m_fx->msgs.texts(), QStringList{message});
    // A refused save stores no patient row.
    QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbMaster"), QStringLiteral("0"));
    // The age box is still empty because a refused save does not fill it.
    QCOMPARE(w.txtAge->text(), QString());
}

void TestDataEntry::ageOfTheTypedBirthDate_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<QString>("age");
    // The birth date is ten years and three more days before the program's today. The birthday has
    // therefore already passed this year and the age is 10, not 9, on whatever day the test runs.
    const QDate today = ModFunc::today();
    const QString tenYears = today.addYears(-10).addDays(-3).toString(QStringLiteral("MM/dd/yyyy"));
    QTest::newRow("a date") << tenYears << "10";
    // "02/30/2000" names no real day and "12/3" is only partly typed, so both must leave the age
    // box empty.
    QTest::newRow("not a date") << "02/30/2000" << "";
    QTest::newRow("half typed") << "12/3" << "";
}

// The age is worked out only while the form is shown and the focus leaves the birth-date box. The
// checks therefore run in the host.once callback, which runs while showModal holds the form open.
void TestDataEntry::ageOfTheTypedBirthDate()
{
    QFETCH(QString, birth);
    QFETCH(QString, age);
    frmDataEntry w;
    m_fx->host.once(QStringLiteral("frmDataEntry"), [&](QDialog*) {
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The age box is preset to 99, so an empty expected age proves that the box was cleared
        // rather than merely left unfilled.
        w.txtAge->setText(QStringLiteral("99"));
        w.txtSname->setText(QStringLiteral("SANTOS"));
        w.mskBirth->setFocus();
        QVERIFY(w.mskBirth->hasFocus());
        w.mskBirth->setText(birth);
        w.txtTelNo->setFocus();   // the age is shown when the birth date box is left
        QCOMPARE(w.txtAge->text(), age);
    });
    showModal(&w);
}

void TestDataEntry::savedRecord()
{
    frmDataEntry w;
    // Registered with on rather than once, this handler presses OK in every code search list that
    // opens during the test, so the town lookup finishes without a clerk.
    m_fx->host.on(QStringLiteral("frmCodeSearchList"), [](QDialog* d) {
        qobject_cast<frmCodeSearchList*>(d)->cmdOK_Click();
    });
    bool closed = false;
    m_fx->host.once(QStringLiteral("frmDataEntry"), [&](QDialog*) {
        // Each key is sent as a press and a release that carry only text and Qt::Key_unknown. The
        // "ñ" thus reaches the box as typed text with no key code of its own, and the box must
        // upper-case it to the Ñ checked below.
        for (const QString& key : {"p", "e", "ñ", "a", "f", "l", "o", "r"}) {
            QTest::sendKeyEvent(QTest::Press, w.txtSname, Qt::Key_unknown, key, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w.txtSname, Qt::Key_unknown, key, Qt::NoModifier);
        }
        QTest::keyClicks(w.txtFname, QStringLiteral("ana"));
        // A suffix is chosen so that the final checks can show that no JR reaches the stored last
        // or first name.
        w.cboSuffix->setCurrentIndex(0);
        w.mskBirth->setText(QStringLiteral("03/04/1988"));
        w.txtStreet->setText(QStringLiteral("7 RIZAL ST"));
        // No zip code is typed: the town button's lookup fills the town box and, as the record
        // shows, the zip code 4000.
        w.cmdTown->click();
        QCOMPARE(w.txtTown->text(), QStringLiteral("SAN PABLO CITY, LAGUNA"));
        w.txtCompany->setText(QStringLiteral("DAS"));
        w.txtCompany->setFocus();
        QTest::keyClick(w.txtCompany, Qt::Key_Return);   // Enter looks the company up
        QCOMPARE(w.txtCode->text(), QStringLiteral("C2"));
        w.cmdSave->click();
        // Save closes the form before click returns, so the visibility can be read at once.
        closed = !w.isVisible();
    });
    showModal(&w);
    QVERIFY(closed);
    QCOMPARE(m_fx->msgs.texts(), QStringList{"Record successfully saved."});
    const Recordset rs = m_fx->db.exec("SELECT * FROM Patient_Data..tbMaster");
    QCOMPARE(rs.recordCount(), 1);
    // The stored last name keeps the Ñ, upper-cased from the typed ñ.
    QCOMPARE(rs.text("LastName"), QStringLiteral("PEÑAFLOR"));
    // Found again by the name as typed.
    const Recordset found = m_fx->db.conn().call(QStringLiteral("Patient_Data..sp_AOPD_MasterPatientSearch"),
                                                {QStringLiteral("PEÑAF"), QString(), QString()});
    // The master search finds the patient by the prefix "PEÑAF", so the stored Ñ matches as the
    // same letter that was typed.
    QCOMPARE(found.recordCount(), 1);
    QCOMPARE(rs.text("FirstName"), QStringLiteral("ANA"));
    // No sex option was touched, so "M" comes from the first option, which is checked by default.
    QCOMPARE(rs.text("Sex"), QStringLiteral("M"));
    // Likewise "1" comes from the default first civil-status option.
    QCOMPARE(rs.text("CivilStatus"), QStringLiteral("1"));
    QCOMPARE(rs.text("ZipCode"), QStringLiteral("4000"));
    // The account number is the code that Enter found for the company text "DAS".
    QCOMPARE(rs.text("AccountNum"), QStringLiteral("C2"));
    QCOMPARE(ModFunc::DateText(rs.value("BirthDate")), QStringLiteral("03/04/1988"));
    // The age is compared with ModFunc::GetAgeFromDate rather than a fixed number, so the check
    // holds on any day the test is run.
    QCOMPARE(rs.text("Age"), QString::number(ModFunc::GetAgeFromDate(QStringLiteral("03/04/1988"))));
    // The hospital number is drawn at save, so only its presence is checked.
    QVERIFY(!rs.text("HospNum").isEmpty());
    // The suffix is not part of the record.
    QVERIFY(!rs.text("LastName").contains(QLatin1String("JR")));
    QVERIFY(!rs.text("FirstName").contains(QLatin1String("JR")));
}

void TestDataEntry::informantCloses()
{
    // The informant window is checked for its title and for a control at index 13 of its Text
    // array before it is shown.
    frmInformant w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Information"));
    QVERIFY(w.Text[13]);
    bool closed = false;
    m_fx->host.once(QStringLiteral("frmInformant"), [&](QDialog*) {
        w.cmdOK->click();
        // Pressing OK hides the window before click returns.
        closed = !w.isVisible();
    });
    showModal(&w);
    QVERIFY(closed);
}

// QTEST_MAIN makes the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestDataEntry)
#include "test_dataentry.moc"
