// The out-patient registration window: the checks before a save, the save of
// both records in one transaction and their reload, the today's-visit check,
// revoke and restore, the coded fields, and what one opening leaves behind.
#include "registration/frmRegistration.h"
#include "core/ModFuncRoutines.h"
#include "platform/codesearch/frmCodeSearchList.h"
#include "platform/report/Report.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/ValidateOnLeave.h"
#include "tests/registration/RegistrationFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include "platform/ui/DatePicker.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <functional>

namespace {

// This placeholder is passed as the admission number of a visit not yet saved, and it is shown in
// the OPD-number box until the save draws a number.
const QString kTBG = QStringLiteral("(TO BE GENERATED)");

// The defaults pass every check, so a test changes only the field it wants to break.
struct PatientInput {
    QString last = QStringLiteral("DELA CRUZ"), first = QStringLiteral("JUAN"), middle = QStringLiteral("SANTOS");
    QString zip = QStringLiteral("4000"), birth = QStringLiteral("05/17/1990"), package = QStringLiteral("PE01");
};

// Types a new patient's visit as a clerk would fill the boxes.
void fill(frmRegistration* w, const PatientInput& p = {})
{
    w->txtLastName->setText(p.last);
    w->txtFirstName->setText(p.first);
    w->txtMiddleName->setText(p.middle);
    w->txtHousestreet->setText(QStringLiteral("12 Mabini St"));
    w->txtBarangay->setText(QStringLiteral("Poblacion"));
    w->txtZipcode->setText(p.zip);
    w->txtTelNum->setText(QStringLiteral("0917-123-4567"));
    w->txtBirthDate->setText(p.birth);
    w->txtAge->setText(QStringLiteral("35"));
    // Civil status index 2 is stored as "2" and shown as "Married" on reload.
    w->cboCivilStatus->setCurrentIndex(2);
    // Plan option 1 is the company plan ("C"), which needs the account code "C2" set below.
    w->optHospPlan[1]->click();
    w->txtAccount[0]->setText(QStringLiteral("C2"));
    w->txtPackageCode->setText(p.package);
    w->txtRemarks->setText(QStringLiteral("pre-employment"));
    w->txtGuarantor[0]->setText(QStringLiteral("DASTREL HR"));
    w->txtGuarantor[1]->setText(QStringLiteral("LOT 5 CABUYAO"));
    w->txtGuarantor[2]->setText(QStringLiteral("(049) 531-2200"));   // "Tel. No."
    w->txtGuarantor[3]->setText(QStringLiteral("DASTREL ELECTRONICS"));   // "Employer"
    w->txtGuarantor[4]->setText(QStringLiteral("CABUYAO CITY"));
    w->txtInformant[0]->setText(QStringLiteral("MARIA DELA CRUZ"));
    w->txtInformant[3]->setText(QStringLiteral("MOTHER"));
    w->txtService[0]->setText(QStringLiteral("6"));
    w->txtDoctor[0]->setText(QStringLiteral("D001"));
    w->txtWeight->setText(QStringLiteral("62"));
    w->txtTemperature->setText(QStringLiteral("36.5"));
    w->txtBP->setText(QStringLiteral("120/80"));
    w->txtBloodType->setText(QStringLiteral("O+"));
    // Consultation option 1 is stored as "W".
    w->optConsType[1]->click();
}

// The registration window is one shared instance, so FormType, HospNum and AdmissionNumber are set
// again before each opening.
frmRegistration* prepare(const QString& formType, const QString& hospNum, const QString& admission)
{
    frmRegistration* w = frmRegistration::instance();
    w->FormType = formType;
    w->HospNum = hospNum;
    w->AdmissionNumber = admission;
    return w;
}

} // namespace

class TestRegistration : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<RegistrationFixture>(); }
    void cleanup() { m_fx.reset(); }

    void validateData_data();
    void validateData();
    void newPatientSavedAndReloadedIntoTheSameBoxes();
    void failedSaveTellsWhyAndStoresNothing_data();
    void failedSaveTellsWhyAndStoresNothing();
    void todaysVisitQuestion();
    void editLimit_data();
    void editLimit();
    void revoke_data();
    void revoke();
    void unrevoke();
    void refusedStaffAccountIsCleared();
    void nothingCarriesOverToTheNextPatient();
    void serviceAndDoctorRecords();
    void saveAndPrintShowsTheDataSheet();
    void keysAndTabs();
    void searchButtonOpensTheWholeList_data();
    void searchButtonOpensTheWholeList();
    void enterLeavesACodeBoxForTheNextField_data();
    void enterLeavesACodeBoxForTheNextField();
    void enterWalksTheWholeForm();
    void dateChecks_data();
    void dateChecks();
    void storedTextsSavedBackWhole_data();
    void storedTextsSavedBackWhole();
    void birthDateTypedOverInPartIsRefused_data();
    void birthDateTypedOverInPartIsRefused();

private:
    std::unique_ptr<RegistrationFixture> m_fx;
};

// Each row breaks one field of a filled form and names the message, title and icon it expects. A
// row with an empty message must pass and show nothing. "last+zip" blanks both fields and expects
// only the name message, so the name is checked before the zip code.
void TestRegistration::validateData_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    // The icons are kept as ints so they fit an int column of the data table.
    const int critical = int(MsgIcon::Critical), none = int(MsgIcon::None);
    QTest::newRow("company plan without account") << "account" << "" << "Please enter Account Code" << "Warning" << critical;
    QTest::newRow("empty last name") << "last" << "" << "Invalid Patient Name" << "Warning" << critical;
    QTest::newRow("empty first name") << "first" << "" << "Invalid Patient Name" << "Warning" << critical;
    QTest::newRow("blank zip code") << "zip" << "   " << "Please enter patient's zip code!" << "Warning" << critical;
    QTest::newRow("no sex") << "sex" << "" << "You must specify the out-patient's sex." << "Notification" << none;
    QTest::newRow("no birth date") << "birth" << "" << "Please enter the patient's Birthdate" << "Notification" << none;
    QTest::newRow("month 13") << "birth" << "13/01/1990" << "Invalid Birthdate" << "Notification" << none;
    QTest::newRow("february 30") << "birth" << "02/30/2000" << "Invalid Birthdate" << "Notification" << none;
    QTest::newRow("no package") << "package" << " " << "Please enter package to proceed." << "Notification" << none;
    QTest::newRow("first check wins") << "last+zip" << "" << "Invalid Patient Name" << "Warning" << critical;
    // A first name of one blank passes, unlike an empty one, while a zip code of blanks is
    // refused.
    QTest::newRow("a blank first name passes") << "first" << " " << "" << "" << 0;
    QTest::newRow("personal plan without account") << "personal" << "" << "" << "" << 0;
}

void TestRegistration::validateData()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, icon);

    // A separate instance, not the shared one, is loaded here without being shown, because
    // ValidateData is called directly.
    frmRegistration w;
    w.FormType = QStringLiteral("NEW");
    w.HospNum = QStringLiteral("NEW");
    w.AdmissionNumber = kTBG;
    w.ensureLoaded();
    fill(&w);
    if (field == QLatin1String("account"))
        w.txtAccount[0]->setText(value);
    // "last+zip" matches both this startsWith test and the endsWith test for the zip code below,
    // so both boxes are blanked.
    if (field.startsWith(QLatin1String("last")))
        w.txtLastName->setText(value);
    if (field == QLatin1String("first"))
        w.txtFirstName->setText(value);
    if (field.endsWith(QLatin1String("zip")))
        w.txtZipcode->setText(value);
    if (field == QLatin1String("sex")) {
        // A checked auto-exclusive radio button cannot be unchecked by setChecked(false), so
        // exclusivity is turned off first to leave no sex chosen.
        w.optMale->setAutoExclusive(false);
        w.optMale->setChecked(false);
        w.optFemale->setChecked(false);
    }
    if (field == QLatin1String("birth"))
        w.txtBirthDate->setText(value);
    if (field == QLatin1String("package"))
        w.txtPackageCode->setText(value);
    if (field == QLatin1String("personal")) {
        w.optHospPlan[0]->click();
        w.txtAccount[0]->clear();
    }

    // On success ValidateData also copies the chosen options and the birth date into the str
    // fields checked below.
    const bool ok = w.ValidateData();
    QCOMPARE(ok, message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(m_fx->msgs.count(), 0);
        QCOMPARE(w.strSex, QStringLiteral("M"));
        QCOMPARE(w.strCivilStatus, QStringLiteral("2"));
        QCOMPARE(w.strConsultationType, QStringLiteral("W"));
        QCOMPARE(w.strHospPlan, field == QLatin1String("personal") ? QStringLiteral("P") : QStringLiteral("C"));
        QCOMPARE(w.strBirthDate, QStringLiteral("05/17/1990"));
        return;
    }
    QCOMPARE(m_fx->msgs.texts(), QStringList{message});
    QCOMPARE(m_fx->msgs.last().title, title);
    QCOMPARE(int(m_fx->msgs.last().icon), icon);
    // A refused check stores no patient.
    QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbMaster"), QStringLiteral("0"));
}

void TestRegistration::newPatientSavedAndReloadedIntoTheSameBoxes()
{
    // A new patient: both numbers are drawn and confirmed.
    frmRegistration* w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        QCOMPARE(w->txtHospNum->text(), QStringLiteral("NEW"));
        QCOMPARE(w->txtOPDNum->text(), kTBG);
        QVERIFY(w->optMale->isChecked());
        QCOMPARE(w->cboCivilStatus->currentText(), QStringLiteral("Single"));
        QCOMPARE(w->cmdSave->text(), QStringLiteral("&Register"));
        // A new registration opens on tab 1.
        QCOMPARE(w->tabOPD->currentIndex(), 1);
        fill(w);
        w->txtMiddleName->clear();
        w->cmdSave->click();
        QVERIFY(!w->isVisible());
    });
    showModal(w);
    QVERIFY(ran);
    QCOMPARE(m_fx->msgs.texts(),
             QStringList{"DELA CRUZ, JUAN  was admitted as Hosp. # (00000001) and Case # (0000000001B)."});
    QCOMPARE(m_fx->msgs.last().title, QStringLiteral("Notification"));

    const Recordset master = m_fx->db.exec("SELECT * FROM Patient_Data..tbMaster");
    QCOMPARE(master.recordCount(), 1);
    QCOMPARE(master.text("HospNum"), QStringLiteral("00000001"));
    // The street is stored upper-cased, and the town is the one that zip code 4000 stands for.
    QCOMPARE(master.text("HouseStreet"), QStringLiteral("12 MABINI ST"));
    QCOMPARE(master.text("Town"), QStringLiteral("SAN PABLO CITY"));
    QCOMPARE(ModFunc::DateText(master.value("BirthDate")), QStringLiteral("05/17/1990"));
    QCOMPARE(master.text("CivilStatus"), QStringLiteral("2"));
    const Recordset visit = m_fx->db.exec("SELECT * FROM Patient_Data..tbOutpatient");
    QCOMPARE(visit.recordCount(), 1);
    QCOMPARE(visit.text("IDNum"), QStringLiteral("0000000001B"));
    QCOMPARE(visit.text("PatientType"), QStringLiteral("N"));
    // UserID is the fixture's current user.
    QCOMPARE(visit.text("UserID"), QStringLiteral("CLERK1"));
    // The remarks are stored upper-cased, although the box keeps what is typed.
    QCOMPARE(visit.text("Remarks"), QStringLiteral("PRE-EMPLOYMENT"));
    QCOMPARE(visit.text("Temperature"), QStringLiteral("36.5"));
    QCOMPARE(visit.text("BloodPressure"), QStringLiteral("120/80"));
    QCOMPARE(visit.text("GuarantorEmployer"), QStringLiteral("DASTREL ELECTRONICS"));
    QCOMPARE(visit.text("GuarantorTelNum"), QStringLiteral("(049) 531-2200"));
    QCOMPARE(visit.text("BloodType"), QStringLiteral("O+"));
    QCOMPARE(visit.text("ConsultationType"), QStringLiteral("W"));

    // Picked again the same day: the clerk agrees to edit today's visit.
    m_fx->msgs.clear();
    // FormType "New" with a known hospital number makes SearchPatient ask about today's visit
    // before the window is shown. Yes turns the form into an edit.
    w = prepare(QStringLiteral("New"), QStringLiteral("00000001"), kTBG);
    m_fx->msgs.answer(MsgResult::Yes);
    QVERIFY(w->SearchPatient());
    QCOMPARE(m_fx->msgs.texts(),
             QStringList{"Patient DELA CRUZ, JUAN   has current OPD Registration record with OPD # 0000000001B.\n"
                         "Do you want to Edit his/her record?"});
    QCOMPARE(w->FormType, QStringLiteral("EDIT"));
    ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        // In edit mode Save reads "&Update", the last name is read-only and only Revoke is
        // offered.
        QCOMPARE(w->cmdSave->text(), QStringLiteral("&Update"));
        QCOMPARE(w->txtOPDNum->text(), QStringLiteral("0000000001B"));
        QVERIFY(w->txtLastName->isReadOnly());
        QVERIFY(w->cmdRevoke->isVisible());
        QVERIFY(!w->cmdUnRevoke->isVisible());
        // Every stored value is back in the box it was typed into.
        QCOMPARE(w->txtGuarantor[3]->text(), QStringLiteral("DASTREL ELECTRONICS"));
        QCOMPARE(w->txtGuarantor[2]->text(), QStringLiteral("(049) 531-2200"));
        QCOMPARE(w->txtGuarantor[4]->text(), QStringLiteral("CABUYAO CITY"));
        QCOMPARE(w->txtInformant[3]->text(), QStringLiteral("MOTHER"));
        QCOMPARE(w->txtService[0]->text(), QStringLiteral("6"));
        // The names are looked up again from the stored codes when the visit is reloaded.
        QCOMPARE(w->txtService[1]->text(), QStringLiteral("OCCUPATIONAL MEDICINE"));
        QCOMPARE(w->txtDoctor[1]->text(), QStringLiteral("VILLANUEVA, RAMON, SANTOS"));
        QCOMPARE(w->txtAccount[1]->text(), QStringLiteral("DASTREL ELECTRONICS"));
        QVERIFY(w->optHospPlan[1]->isChecked());
        QVERIFY(w->optConsType[1]->isChecked());
        QCOMPARE(w->txtPackageName->text(), QStringLiteral("PRE-EMPLOYMENT BASIC"));
        QCOMPARE(w->txtBirthDate->Text(), QStringLiteral("05/17/1990"));
        QCOMPARE(w->txtZipCodeName->text(), QStringLiteral("SAN PABLO CITY, LAGUNA"));
        QCOMPARE(w->cboCivilStatus->currentText(), QStringLiteral("Married"));
        w->txtWeight->setText(QStringLiteral("63"));
        w->cmdSave->click();
    });
    showModal(w);
    QVERIFY(ran);
    QCOMPARE(m_fx->msgs.lastText(),
             QStringLiteral("DELA CRUZ, JUAN  was admitted as Hosp. # (00000001) and Case # (0000000001B)."));
    const Recordset edited = m_fx->db.exec("SELECT * FROM Patient_Data..tbOutpatient");
    // The edit updates the one visit row instead of adding another.
    QCOMPARE(edited.recordCount(), 1);
    QCOMPARE(edited.text("Weight"), QStringLiteral("63"));
    // The edit stored the boxes where they were and kept the patient type.
    QCOMPARE(edited.text("GuarantorEmployer"), QStringLiteral("DASTREL ELECTRONICS"));
    QCOMPARE(edited.text("GuarantorTelNum"), QStringLiteral("(049) 531-2200"));
    QCOMPARE(edited.text("PatientType"), QStringLiteral("N"));
    QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbMaster"), QStringLiteral("1"));
}

void TestRegistration::failedSaveTellsWhyAndStoresNothing_data()
{
    QTest::addColumn<QString>("hospNum");
    QTest::addColumn<QString>("blocker");   // "trigger": the visit write is refused; "lock": another workstation saves
    QTest::addColumn<QString>("message");   // the whole text when `title` is given, else a part of it
    QTest::addColumn<QString>("title");
    // When a number cannot be drawn because another connection holds the write lock, this text is
    // appended to the message.
    const QString busy = QStringLiteral("\n\nAnother workstation is saving to the database just now. Please try again in a moment.");
    QTest::newRow("visit write refused") << "NEW" << "trigger" << "The visit table is full" << "";
    QTest::newRow("hospital number draw while another saves")
        << "NEW" << "lock" << QStringLiteral("Unable to assign a new hospnum") + busy << "Error";
    QTest::newRow("OPD number draw while another saves")
        << "00024001" << "lock" << QStringLiteral("Unable to assign a new OPD Number") + busy << "Error";
}

// The clerk is told why, everything typed is still there, and nothing is stored.
void TestRegistration::failedSaveTellsWhyAndStoresNothing()
{
    QFETCH(QString, hospNum);
    QFETCH(QString, blocker);
    QFETCH(QString, message);
    QFETCH(QString, title);
    // A known patient needs no new hospital number, so this row fails on the OPD-number draw
    // instead.
    if (hospNum != QLatin1String("NEW"))
        m_fx->addPatient(hospNum, "DELA CRUZ", "JUAN", "SANTOS");
    // The master count is read beforehand, so a failed save can be shown to leave it as it was.
    const QString masters = m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbMaster");
    std::unique_ptr<SqliteConnection> other;
    if (blocker == QLatin1String("trigger")) {
        // The temporary trigger makes every insert into the visit table fail with the given text,
        // which must reach the clerk's message.
        m_fx->db.exec("CREATE TEMP TRIGGER refuseVisit BEFORE INSERT ON Patient_Data.tbOutpatient "
                      "BEGIN SELECT RAISE(ABORT, 'The visit table is full'); END");
    } else {
        // A second connection on the same folder starts a write with a no-op UPDATE and so holds
        // SQLite's write lock. The 50 ms busy timeout makes the save's number draw give up quickly
        // instead of waiting.
        other = std::make_unique<SqliteConnection>(m_fx->db.conn().folder());
        other->beginTrans();
        other->execute(QStringLiteral("UPDATE Patient_Data..tbHospitalInfo SET Company = Company"));
        m_fx->db.conn().setBusyTimeout(50);
    }
    frmRegistration* w = prepare(QStringLiteral("NEW"), hospNum, kTBG);
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        fill(w);
        w->cmdSave->click();
        // After the failure the window stays open with everything typed and the hospital-number
        // box unchanged.
        QVERIFY(w->isVisible());
        QCOMPARE(w->txtLastName->text(), QStringLiteral("DELA CRUZ"));
        QCOMPARE(w->txtGuarantor[3]->text(), QStringLiteral("DASTREL ELECTRONICS"));
        QCOMPARE(w->txtHospNum->text(), hospNum);
        m_fx->msgs.answer(MsgResult::OK);   // Cancel's question when the host closes the window
    });
    showModal(w);
    // The lock is released only after the window has closed.
    if (other)
        other->rollbackTrans();
    QVERIFY(ran);
    QVERIFY(!m_fx->msgs.texts().isEmpty());
    // The first message is the failure, and the later one is Cancel's question.
    const MsgBoxCall failure = m_fx->msgs.calls().first();
    if (title.isEmpty()) {
        QVERIFY2(failure.text.contains(message), qPrintable(failure.text));
    } else {
        QCOMPARE(failure.text, message);
        QCOMPARE(failure.title, title);
    }
    QCOMPARE(failure.icon, MsgIcon::Critical);
    for (const QString& text : m_fx->msgs.texts())
        QVERIFY(!text.contains(QLatin1String("was admitted")));
    QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbMaster"), masters);
    // No visit row exists, and the master count is unchanged: a failure stores neither record.
    QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbOutpatient"), QStringLiteral("0"));
}

void TestRegistration::todaysVisitQuestion()
{
    m_fx->addPatient("00024001", "SANTOS", "PEDRO", "CRUZ");
    m_fx->addVisit("0000150001B", "00024001", QDateTime::currentDateTime().addSecs(-60));
    frmRegistration* w = prepare(QStringLiteral("New"), QStringLiteral("00024001"), kTBG);
    m_fx->msgs.answer(MsgResult::No);
    // Answering No to today's-visit question makes SearchPatient return false and leaves FormType
    // as it was.
    QVERIFY(!w->SearchPatient());
    QCOMPARE(m_fx->msgs.last().title, QStringLiteral("Verification"));
    QCOMPARE(m_fx->msgs.last().buttons, MsgButtons::YesNo);
    QCOMPARE(m_fx->msgs.last().defaultButton, MsgResult::No);
    QCOMPARE(w->FormType, QStringLiteral("New"));

    // A patient without a visit today gets a new visit, loaded from the master.
    m_fx->addPatient("00024002", "GARCIA", "ROSA", "", "F");
    w = prepare(QStringLiteral("New"), QStringLiteral("00024002"), kTBG);
    m_fx->msgs.clear();
    // A patient with no visit today gets no question, and SearchPatient returns true.
    QVERIFY(w->SearchPatient());
    QCOMPARE(m_fx->msgs.count(), 0);
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        QCOMPARE(w->txtLastName->text(), QStringLiteral("GARCIA"));
        QVERIFY(w->optFemale->isChecked());
        QCOMPARE(w->txtHospNum->text(), QStringLiteral("00024002"));
        // The age follows from the 05/17/1990 birth date that addPatient stores when none is
        // given.
        QCOMPARE(w->txtAge->text(), QString::number(ModFunc::GetAgeInYears("05/17/1990")));
        // An existing patient's new visit has patient type "O", while a new patient has "N".
        QCOMPARE(w->strPatientType, QStringLiteral("O"));
        w->txtPackageCode->setText(QStringLiteral("PE01"));
        w->cmdSave->click();
    });
    showModal(w);
    QVERIFY(ran);
    QCOMPARE(m_fx->msgs.lastText(),
             QStringLiteral("GARCIA, ROSA  was admitted as Hosp. # (00024002) and Case # (0000000001B)."));
    QCOMPARE(m_fx->scalar("SELECT PatientType FROM Patient_Data..tbOutpatient WHERE IDNum = '0000000001B'"),
             QStringLiteral("O"));
}

void TestRegistration::editLimit_data()
{
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("today") << 0 << true;
    QTest::newRow("yesterday") << 1 << true;
    // A visit from today or yesterday may be edited, but one from two days back is refused. The
    // extra minute back keeps today's visit in the past.
    QTest::newRow("two days back") << 2 << false;
}

void TestRegistration::editLimit()
{
    QFETCH(int, daysBack);
    QFETCH(bool, allowed);
    m_fx->addPatient("00024001", "SANTOS", "PEDRO");
    m_fx->addVisit("0000150001B", "00024001", QDateTime::currentDateTime().addDays(-daysBack).addSecs(-60));
    frmRegistration* w = prepare(QStringLiteral("EDIT"), QStringLiteral("00024001"), QStringLiteral("0000150001B"));
    QCOMPARE(w->SearchPatient(), allowed);
    if (!allowed)
        QCOMPARE(m_fx->msgs.texts(), QStringList{"You are not allowed to edit previous OPD consultation."});

    // An admission number that the patient never had is refused with its own message.
    w = prepare(QStringLiteral("EDIT"), QStringLiteral("00024001"), QStringLiteral("0000999999B"));
    m_fx->msgs.clear();
    QVERIFY(!w->SearchPatient());
    QCOMPARE(m_fx->msgs.texts(), QStringList{"Hosp. # (00024001) was never an out-patient."});
}

void TestRegistration::revoke_data()
{
    QTest::addColumn<int>("daysBack");
    QTest::addColumn<double>("unpaid");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    QTest::newRow("today, no bill, confirmed") << 0 << 0.0 << true << QString() << "R";
    QTest::newRow("today, no bill, not confirmed") << 0 << 0.0 << false << QString() << "";
    QTest::newRow("pending bill") << 0 << 150.0 << true
                                  << "You are not allowed to revoke admissions with pending hospital bills." << "";
    QTest::newRow("yesterday") << 1 << 0.0 << true << "You can only revoke admissions made today." << "";
    // This row is both from yesterday and has an unpaid bill, yet the bill message comes first, so
    // the bill is checked before the date.
    QTest::newRow("bill checked before the date") << 1 << 80.0 << true
                                                  << "You are not allowed to revoke admissions with pending hospital bills." << "";
}

void TestRegistration::revoke()
{
    QFETCH(int, daysBack);
    QFETCH(double, unpaid);
    QFETCH(bool, confirm);
    QFETCH(QString, message);
    QFETCH(QString, status);
    m_fx->addPatient("00024001", "SANTOS", "PEDRO");
    // At 00:05 the admission lies early in its day, so for daysBack 0 it is still before the
    // current time.
    const QDateTime admitted(ModFunc::today().addDays(-daysBack), QTime(0, 5));
    m_fx->addVisit("0000150001B", "00024001", admitted);
    // A paid bill never stands in the way.
    m_fx->db.exec("INSERT INTO billing..tbOPDBill (IDNum, Description, Amount, Paid) VALUES ('0000150001B', 'CBC', 300, 1)");
    if (unpaid > 0)
        m_fx->db.exec("INSERT INTO billing..tbOPDBill (IDNum, Description, Amount, Paid) VALUES ('0000150001B', 'X-RAY', ?, 0)",
                      {unpaid});

    frmRegistration* w = prepare(QStringLiteral("EDIT"), QStringLiteral("00024001"), QStringLiteral("0000150001B"));
    bool closed = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        QVERIFY(w->cmdRevoke->isVisible());
        QVERIFY(!w->lblAdmissionStatus->isVisible());
        // An answer is set only when the question is expected. Otherwise the refusal is the first
        // message.
        if (message.isEmpty())
            m_fx->msgs.answer(confirm ? MsgResult::Yes : MsgResult::No);
        w->cmdRevoke->click();
        closed = !w->isVisible();
        if (!closed)
            m_fx->msgs.answer(MsgResult::OK);   // Cancel's question when the host closes the window
    });
    showModal(w);
    // The window closes only when the revoke goes through.
    QCOMPARE(closed, status == QLatin1String("R"));
    if (!message.isEmpty())
        QCOMPARE(m_fx->msgs.calls().first().text, message);
    else {
        QCOMPARE(m_fx->msgs.calls().first().text,
                 QStringLiteral("Are you sure you want this patient's admission to be revoked."));
        // The revoke question defaults to No.
        QCOMPARE(m_fx->msgs.calls().first().defaultButton, MsgResult::No);
    }
    QCOMPARE(m_fx->scalar("SELECT OPDStatus FROM Patient_Data..tbOutpatient WHERE IDNum = '0000150001B'"), status);
}

void TestRegistration::unrevoke()
{
    m_fx->addPatient("00024001", "SANTOS", "PEDRO");
    // Two revoked visits are set up: one today and one the day before. Only the one from today may
    // be restored.
    m_fx->addVisit("0000150001B", "00024001", QDateTime(ModFunc::today(), QTime(0, 5)), QStringLiteral("R"));
    m_fx->addVisit("0000150002B", "00024001", QDateTime(ModFunc::today().addDays(-1), QTime(9, 0)), QStringLiteral("R"));

    // A revoked visit of an earlier day: the label, and neither button.
    frmRegistration* w = prepare(QStringLiteral("EDIT"), QStringLiteral("00024001"), QStringLiteral("0000150002B"));
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        QVERIFY(w->lblAdmissionStatus->isVisible());
        QCOMPARE(w->lblAdmissionStatus->text(), QStringLiteral("( Revoked )"));
        QVERIFY(!w->cmdRevoke->isVisible());
        QVERIFY(!w->cmdUnRevoke->isVisible());
        w->cmdCancel->click();
    });
    // OK answers Cancel's close question, which is the only message this opening shows.
    m_fx->msgs.answer(MsgResult::OK);
    showModal(w);
    QCOMPARE(m_fx->msgs.texts(), QStringList{"Are you sure to close this program?"});

    // Today's revoked visit is restored.
    m_fx->msgs.clear();
    w = prepare(QStringLiteral("EDIT"), QStringLiteral("00024001"), QStringLiteral("0000150001B"));
    bool closed = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        QVERIFY(w->cmdUnRevoke->isVisible());
        QVERIFY(!w->cmdRevoke->isVisible());
        m_fx->msgs.answer(MsgResult::Yes);
        w->cmdUnRevoke->click();
        closed = !w->isVisible();
    });
    showModal(w);
    QVERIFY(closed);
    QCOMPARE(m_fx->msgs.texts(), QStringList{"Are you sure you want this patient's admission to be Restored."});
    // Restoring clears OPDStatus to an empty value and leaves the other visit revoked.
    QCOMPARE(m_fx->scalar("SELECT OPDStatus FROM Patient_Data..tbOutpatient WHERE IDNum = '0000150001B'"), QString());
    QCOMPARE(m_fx->scalar("SELECT OPDStatus FROM Patient_Data..tbOutpatient WHERE IDNum = '0000150002B'"),
             QStringLiteral("R"));
}

void TestRegistration::refusedStaffAccountIsCleared()
{
    frmRegistration* w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    m_fx->host.on(QStringLiteral("frmCodeSearchList"), [](QDialog* d) {
        qobject_cast<frmCodeSearchList*>(d)->cmdOK_Click();
    });
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->tabOPD->setCurrentIndex(0);
        // Personal plan: the account boxes are off and nothing is looked up.
        QVERIFY(!w->txtAccount[0]->isEnabled());
        w->optHospPlan[1]->click();
        QVERIFY(w->txtAccount[0]->isEnabled());
        w->txtAccount[0]->setFocus();
        // "vghs" is shown upper-cased. Moving the focus on with TabFocusReason acts as tabbing
        // out, which runs the account check. The code is refused, the focus goes back, and both
        // the code and the name boxes are cleared.
        QTest::keyClicks(w->txtAccount[0], QStringLiteral("vghs"));
        QCOMPARE(w->txtAccount[0]->text(), QStringLiteral("VGHS"));
        w->txtPackageCode->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_fx->msgs.texts(), QStringList{"Invalid Account Code..."});
        QVERIFY(w->txtAccount[0]->hasFocus());
        QCOMPARE(w->txtAccount[0]->text(), QString());
        QCOMPARE(w->txtAccount[1]->text(), QString());

        // A client company is taken.
        QTest::keyClicks(w->txtAccount[0], QStringLiteral("C2"));
        w->txtPackageCode->setFocus(Qt::TabFocusReason);
        QVERIFY(w->txtPackageCode->hasFocus());
        // "C2" is accepted, the focus moves on and the company's name fills the name box.
        QCOMPARE(w->txtAccount[1]->text(), QStringLiteral("DASTREL ELECTRONICS"));
        m_fx->msgs.answer(MsgResult::OK);
    });
    showModal(w);
    QVERIFY(ran);
}

void TestRegistration::nothingCarriesOverToTheNextPatient()
{
    m_fx->addPatient("00024001", "SANTOS", "PEDRO", "", "F", QDate(1980, 1, 2));
    m_fx->addVisit("0000150001B", "00024001", QDateTime::currentDateTime().addSecs(-60));
    frmRegistration* w = prepare(QStringLiteral("EDIT"), QStringLiteral("00024001"), QStringLiteral("0000150001B"));
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        QCOMPARE(w->txtService[0]->text(), QStringLiteral("6"));
        QVERIFY(w->optHospPlan[1]->isChecked());
        w->cmdCancel->click();
    });
    m_fx->msgs.answer(MsgResult::OK);
    showModal(w);

    // The next opening is a new patient: nothing of the last one is there.
    w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        QCOMPARE(w->txtService[0]->text(), QString());
        QCOMPARE(w->txtService[1]->text(), QString());
        QCOMPARE(w->txtDoctor[0]->text(), QString());
        // The birth-date box shows the empty mask rather than the previous patient's date.
        QCOMPARE(w->txtBirthDate->Text(), kEmptyDateMask);
        QCOMPARE(w->txtLastName->text(), QString());
        QVERIFY(!w->txtLastName->isReadOnly());
        QVERIFY(w->optMale->isChecked());
        // The plan is back to the personal option, and the patient type to "N".
        QVERIFY(w->optHospPlan[0]->isChecked());
        QVERIFY(!w->lblAdmissionStatus->isVisible());
        QVERIFY(!w->cmdRevoke->isVisible());
        QCOMPARE(w->cmdSave->text(), QStringLiteral("&Register"));
        QCOMPARE(w->strServiceID[0], QString());
        QCOMPARE(w->strPatientType, QStringLiteral("N"));
        m_fx->msgs.answer(MsgResult::OK);
    });
    showModal(w);
    QVERIFY(ran);
}

void TestRegistration::serviceAndDoctorRecords()
{
    clsService service;
    service.setCode(QStringLiteral("1"));
    QCOMPARE(service.ServiceName(), QStringLiteral("GENERAL MEDICINE"));
    // An unknown code clears both the code and the name.
    service.setCode(QStringLiteral("99"));
    QCOMPARE(service.Code(), QString());
    QCOMPARE(service.ServiceName(), QString());

    clsDoctor doctor;
    // A doctor without a code gives ", ": an empty last name and first name joined. D002 has no
    // middle name, so only two parts are joined.
    QCOMPARE(doctor.CompleteName(), QStringLiteral(", "));
    doctor.setCode(QStringLiteral("D002"));
    QCOMPARE(doctor.CompleteName(), QStringLiteral("CRUZ, ELENA"));
    doctor.setCode(QStringLiteral("D001"));
    QCOMPARE(doctor.CompleteName(), QStringLiteral("VILLANUEVA, RAMON, SANTOS"));

    // The window's properties build their records from the visit's codes once.
    frmRegistration w;
    w.strServiceID[0] = QStringLiteral("1");
    // Service1 keeps the record it built: changing strServiceID does not rebuild it. setService(0,
    // nullptr) drops it, so the next call builds a new one from code "6".
    const auto first = w.Service1();
    QCOMPARE(first->ServiceName(), QStringLiteral("GENERAL MEDICINE"));
    w.strServiceID[0] = QStringLiteral("6");
    QCOMPARE(w.Service1(), first);
    w.setService(0, nullptr);
    QCOMPARE(w.Service1()->ServiceName(), QStringLiteral("OCCUPATIONAL MEDICINE"));
}

void TestRegistration::saveAndPrintShowsTheDataSheet()
{
    frmRegistration* w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    QString sheet;
    QString caption;
    m_fx->host.once(QStringLiteral("frmReportView"), [&](QDialog* v) {
        caption = v->windowTitle();
        sheet = Globals::objReport->document()->toPlainText();
    });
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        fill(w);
        // Print runs the checks, saves the visit, closes the window and opens the report view
        // titled "Bravik Record".
        w->cmdPrint->click();
    });
    showModal(w);
    QCOMPARE(caption, QStringLiteral("Bravik Record"));
    QVERIFY2(sheet.contains(QLatin1String("0000000001B")), qPrintable(sheet));
    QVERIFY(sheet.contains(QLatin1String("DELA CRUZ, JUAN SANTOS")));
    QVERIFY(sheet.contains(QLatin1String("OCCUPATIONAL MEDICINE")));
    QVERIFY(sheet.contains(QLatin1String("1 CLINIC ROAD")));
    QVERIFY(!w->isVisible());

    // A refused check prints nothing.
    m_fx->msgs.clear();
    w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        fill(w);
        // Without a package the check is refused, nothing is printed and the window stays open.
        // The visit count of 1 is the one saved by the first part.
        w->txtPackageCode->clear();
        w->cmdPrint->click();
        QVERIFY(w->isVisible());
        m_fx->msgs.answer(MsgResult::OK);
    });
    showModal(w);
    QCOMPARE(m_fx->msgs.calls().first().text, QStringLiteral("Please enter package to proceed."));
    QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbOutpatient"), QStringLiteral("1"));
}

void TestRegistration::keysAndTabs()
{
    frmRegistration* w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->txtLastName->setFocus();
        // Letters are upper-cased, the apostrophe is dropped, a digit is no name.
        QTest::keyClicks(w->txtLastName, QStringLiteral("o'neil1"));
        QCOMPARE(w->txtLastName->text(), QStringLiteral("ONEIL"));
        // A period in a first name is kept, but the comma is dropped.
        QTest::keyClicks(w->txtFirstName, QStringLiteral("ana m.,"));
        QCOMPARE(w->txtFirstName->text(), QStringLiteral("ANA M."));
        // The apostrophe is dropped from the street, unlike in the remarks box.
        QTest::keyClicks(w->txtHousestreet, QStringLiteral("st. mary's"));
        QCOMPARE(w->txtHousestreet->text(), QStringLiteral("ST. MARYS"));
        // Enter moves to the next field.
        QTest::keyClick(w->txtLastName, Qt::Key_Return);
        QVERIFY(w->txtFirstName->hasFocus());

        // The remarks box keeps what is typed; Enter there opens the consultation tab.
        w->tabOPD->setCurrentIndex(0);
        w->txtRemarks->setFocus();
        QTest::keyClicks(w->txtRemarks, QStringLiteral("it's"));
        QCOMPARE(w->txtRemarks->text(), QStringLiteral("it's"));
        // Enter in the remarks box switches to tab 1 and focuses the first guarantor box.
        QTest::keyClick(w->txtRemarks, Qt::Key_Return);
        QCOMPARE(w->tabOPD->currentIndex(), 1);
        QVERIFY(w->txtGuarantor[0]->hasFocus());
        // From then on a click on a tab goes to its first field.
        QTabBar* bar = w->tabOPD->tabBar();
        // A click on tab 0 puts the focus on that tab's first field, the house street.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(w->tabOPD->currentIndex(), 0);
        QVERIFY(w->txtHousestreet->hasFocus());
        m_fx->msgs.answer(MsgResult::OK);
    });
    showModal(w);
    QVERIFY(ran);
}

// The coded fields by name: code box, name box, "..." button, the box that
// follows the code box, and the tab they stand on.
struct CodedField {
    QLineEdit* code;
    QLineEdit* name;
    QPushButton* button;
    QWidget* next;
    int tab;
};

// Service n uses the code box at index 2(n−1) and the name box just after it, so service 5 is
// txtService[8] and [9]. Any field not named here is treated as doctor 2.
CodedField codedField(frmRegistration* w, const QString& field)
{
    if (field == QLatin1String("zip"))
        return {w->txtZipcode, w->txtZipCodeName, w->cmdSearch[8], w->txtTelNum, 0};
    if (field == QLatin1String("account"))
        return {w->txtAccount[0], w->txtAccount[1], w->cmdSearch[5], w->txtPackageCode, 0};
    if (field == QLatin1String("service 1"))
        return {w->txtService[0], w->txtService[1], w->cmdSearch[0], w->txtService[2], 1};
    if (field == QLatin1String("service 5"))
        return {w->txtService[8], w->txtService[9], w->cmdSearch[4], w->txtDoctor[0], 1};
    if (field == QLatin1String("doctor 1"))
        return {w->txtDoctor[0], w->txtDoctor[1], w->cmdSearch[6], w->txtDoctor[2], 1};
    return {w->txtDoctor[2], w->txtDoctor[3], w->cmdSearch[7], w->txtInformant[0], 1};
}

// Runs `script` in a new registration whose window is active, on a company plan.
void inNewRegistration(RegistrationFixture& fx, const std::function<void(frmRegistration*)>& script)
{
    frmRegistration* w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    bool ran = false;
    fx.host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->optHospPlan[1]->click();
        script(w);
        fx.msgs.answer(MsgResult::OK);   // Cancel's question
    });
    showModal(w);
    QVERIFY(ran);
}

void TestRegistration::searchButtonOpensTheWholeList_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");    // already in the code box
    QTest::addColumn<int>("listed");       // rows of the whole list
    QTest::addColumn<QString>("code");     // of the row chosen (the first)
    QTest::addColumn<QString>("name");
    QTest::newRow("zip code") << "zip" << "4000" << 1 << "4000" << "SAN PABLO CITY, LAGUNA";
    // The account box holds "VGHS", yet the whole list of two rows opens, and its first row, "C2",
    // is taken.
    QTest::newRow("account") << "account" << "VGHS" << 2 << "C2" << "DASTREL ELECTRONICS";
    QTest::newRow("service 1") << "service 1" << "6" << 2 << "1" << "GENERAL MEDICINE";
    QTest::newRow("service 5") << "service 5" << "" << 2 << "1" << "GENERAL MEDICINE";
    QTest::newRow("doctor 1") << "doctor 1" << "D001" << 2 << "D002" << "CRUZ, ELENA";
    QTest::newRow("doctor 2") << "doctor 2" << "" << 2 << "D002" << "CRUZ, ELENA";
}

// A "..." button opens its field's whole list at once, whatever the box holds.
void TestRegistration::searchButtonOpensTheWholeList()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, listed);
    QFETCH(QString, code);
    QFETCH(QString, name);
    QString filter = QStringLiteral("not opened");
    int shown = -1;
    // The list handler records the filter and the number of visible rows, then presses Enter,
    // which takes the current row: the first.
    m_fx->host.once(QStringLiteral("frmCodeSearchList"), [&](QDialog* d) {
        auto* list = qobject_cast<frmCodeSearchList*>(d);
        filter = list->txtSearch->text();
        shown = list->visibleCount();
        QTest::keyClick(list->txtSearch, Qt::Key_Return);
    });
    inNewRegistration(*m_fx, [&](frmRegistration* w) {
        const CodedField f = codedField(w, field);
        w->tabOPD->setCurrentIndex(f.tab);
        f.code->setText(typed);
        w->txtLastName->setFocus();
        QTest::mouseClick(f.button, Qt::LeftButton);
        // An empty filter shows that the list opened unfiltered, whatever the code box held.
        QCOMPARE(filter, QString());
        QCOMPARE(shown, listed);
        QCOMPARE(f.code->text(), code);
        QCOMPARE(f.name->text(), name);
        // After the pick the focus lands on the field after the code box.
        QVERIFY(f.next->hasFocus());
    });
}

void TestRegistration::enterLeavesACodeBoxForTheNextField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("zip code") << "zip" << "4000" << "SAN PABLO CITY, LAGUNA";
    QTest::newRow("account") << "account" << "C2" << "DASTREL ELECTRONICS";
    QTest::newRow("service 1") << "service 1" << "6" << "OCCUPATIONAL MEDICINE";
    QTest::newRow("service 5") << "service 5" << "1" << "GENERAL MEDICINE";
    QTest::newRow("doctor 1") << "doctor 1" << "d001" << "VILLANUEVA, RAMON";
    QTest::newRow("doctor 2, left empty") << "doctor 2" << "" << "";
}

// Enter in a code box looks the typed code up (an exact code needs no list)
// and goes on to the next field, never to the box's "..." button.
void TestRegistration::enterLeavesACodeBoxForTheNextField()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    inNewRegistration(*m_fx, [&](frmRegistration* w) {
        const CodedField f = codedField(w, field);
        w->tabOPD->setCurrentIndex(f.tab);
        f.code->setFocus();
        QTest::keyClicks(f.code, typed);
        QTest::keyClick(f.code, Qt::Key_Return);
        QVERIFY(f.next->hasFocus());
        // The code is shown upper-cased, so "d001" becomes "D001".
        QCOMPARE(f.code->text(), typed.toUpper());
        QCOMPARE(f.name->text(), name);
        // Only the registration window was opened: an exact code needs no list.
        QVERIFY(m_fx->host.opened().size() == 1);   // the registration only: no pick list
    });
    QVERIFY(m_fx->msgs.calls().size() == 1);   // Cancel's question only
}

// Enter from the last-name box walks every field a clerk fills, across both
// tabs, and never stops on a "..." button. (An option group is one stop: its
// chosen option.)
void TestRegistration::enterWalksTheWholeForm()
{
    // The order is the form's tab order, not index order: guarantor 3 comes before 2, and
    // informant 3 before 2. The account boxes are missing because the personal plan leaves them
    // disabled.
    const QStringList expected{
        "txtLastName", "txtFirstName", "txtMiddleName", "dtpAdmDate", "txtAdmTime", "txtHousestreet", "txtBarangay",
        "txtZipcode", "txtTelNum", "txtBirthDate", "cboCivilStatus", "optMale", "optHospPlan(0)", "txtPackageCode",
        "txtRemarks", "txtGuarantor(0)", "txtGuarantor(1)", "txtGuarantor(3)", "txtGuarantor(2)", "txtGuarantor(4)",
        "txtService(0)", "txtService(2)", "txtService(4)", "txtService(6)", "txtService(8)", "txtDoctor(0)",
        "txtDoctor(2)", "txtInformant(0)", "txtInformant(1)", "txtInformant(3)", "txtInformant(2)", "txtEmployer(0)",
        "txtEmployer(1)", "txtEmployer(2)", "txtWeight", "txtBP", "txtTemperature", "txtRespRate", "txtPulseRate",
        "txtBloodType", "optConsType(0)"};
    QStringList walked;
    inNewRegistration(*m_fx, [&](frmRegistration* w) {
        w->optHospPlan[0]->click();
        // A valid birth date is set so that leaving its box is accepted and Enter moves on.
        w->txtBirthDate->setText(QStringLiteral("05/17/1990"));
        w->txtPackageCode->setText(QStringLiteral("PE01"));
        w->txtLastName->setFocus();
        // The field that has the focus, by name (a date box's inner box counts
        // as the date box); "..." buttons are looked for too.
        QStringList names = expected;
        // The nine search buttons and the package button are named too, so landing on any of them
        // shows up in the walk and breaks the comparison.
        for (int i = 0; i < 9; ++i)
            names << QStringLiteral("cmdSearch(%1)").arg(i);
        names << QStringLiteral("cmdSearchPackage");
        const auto focused = [w, names]() -> QString {
            QWidget* now = w->focusWidget();
            for (const QString& name : names) {
                QWidget* field = w->findChild<QWidget*>(name);
                // isAncestorOf maps the inner editor of a date box to the date box's own name.
                if (field && (field == now || field->isAncestorOf(now)))
                    return name;
            }
            return now ? now->objectName() : QString();
        };
        // At most 120 presses stop a walk that never reaches optConsType(0). value(size() − 1)
        // gives an empty string for an empty list, where last() would not.
        for (int presses = 0; presses < 120 && walked.value(walked.size() - 1) != QLatin1String("optConsType(0)"); ++presses) {
            const QString now = focused();
            // The same field twice in a row is recorded once.
            if (walked.isEmpty() || walked.last() != now)
                walked << now;
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        }
    });
    QCOMPARE(walked.join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
}

void TestRegistration::dateChecks_data()
{
    QTest::addColumn<QString>("birth");
    QTest::addColumn<int>("admissionDaysFromToday");
    QTest::addColumn<QString>("box");   // the box left: "birth" or "admission"
    QTest::addColumn<QString>("message");
    // Exactly thirty years before today, so an accepted birth date gives age 30.
    const QString earlier = ModFunc::today().addYears(-30).toString(QStringLiteral("MM/dd/yyyy"));
    QTest::newRow("birth date accepted") << earlier << 0 << "birth" << "";
    QTest::newRow("nothing typed") << "" << 0 << "birth" << "Please enter the patient's Birthdate";
    QTest::newRow("february 30") << "02/30/2000" << 0 << "birth" << "Invalid date...";
    // A birth date of today with an admission yesterday is refused. In the next admission row, the
    // birth three days back is after an admission five days back.
    QTest::newRow("born after the admission") << ModFunc::today().toString(QStringLiteral("MM/dd/yyyy")) << -1 << "birth"
                                              << "Invalid date...";
    QTest::newRow("admission tomorrow") << earlier << 1 << "admission" << "Admission must not be later than the current date...";
    QTest::newRow("admission before the birth") << ModFunc::today().addDays(-3).toString(QStringLiteral("MM/dd/yyyy"))
                                                << -5 << "admission"
                                                << "Admission date must not be earlier than the patient's birthdate...";
    QTest::newRow("admission today") << earlier << 0 << "admission" << "";
}

void TestRegistration::dateChecks()
{
    QFETCH(QString, birth);
    QFETCH(int, admissionDaysFromToday);
    QFETCH(QString, box);
    QFETCH(QString, message);
    frmRegistration w;
    w.FormType = QStringLiteral("NEW");
    w.HospNum = QStringLiteral("NEW");
    w.AdmissionNumber = kTBG;
    w.ensureLoaded();
    // The server date is set to 10:00 today, so an admission date of tomorrow is later than the
    // current date.
    Globals::dtmServerDate = QDateTime(ModFunc::today(), QTime(10, 0));
    w.txtBirthDate->setText(birth);
    w.dtpAdmDate->setDate(ModFunc::today().addDays(admissionDaysFromToday));
    bool ok = false;
    if (box == QLatin1String("birth"))
        ok = validateBox(w.txtBirthDate);
    else
        ok = !w.ValidateAdmissionDate();
    QCOMPARE(ok, message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(m_fx->msgs.count(), 0);
        if (box == QLatin1String("birth"))
            QCOMPARE(w.txtAge->text(), QStringLiteral("30"));
    } else {
        QCOMPARE(m_fx->msgs.texts(), QStringList{message});
    }
}

namespace {

// Longer than the boxes take when typed: written by other modules of the
// hospital that share the patient master.
const QString kLongStreet = QStringLiteral("UNIT 1204 TOWER B, THE VELMORA RESIDENCES, 8750 PASEO DE ROXAS AVENUE");   // 70
const QString kLongEmployer = QStringLiteral("DASTREL ELECTRONICS CORPORATION, PHILIPPINE BRANCH (CABUYAO)");   // 63
const QString kLongPhone = QStringLiteral("(049) 531-2200 LOC 15");   // 21
const QString kLongRemarks = QStringLiteral("ANNUAL P.E. WITH FOLLOW-UP OF THE CHEST X-RAY FINDINGS OF LAST YEAR");   // 68
const QString kLongGuarantor = QStringLiteral("DASTREL ELECTRONICS CORPORATION HUMAN RESOURCES DEPT");   // 52

QStringList masterRow(RegistrationFixture& fx, const QString& hospNum)
{
    // The five columns are read as text in a fixed order, so the row before and after the save can
    // be compared as lists.
    const Recordset rs = fx.db.exec("SELECT HouseStreet, Employer, EmployerAddress, EmployerTelNum, TelNum "
                                    "FROM Patient_Data..tbMaster WHERE HospNum = ?",
                                    {hospNum});
    QStringList row;
    for (const char* c : {"HouseStreet", "Employer", "EmployerAddress", "EmployerTelNum", "TelNum"})
        row << rs.text(QString::fromLatin1(c));
    return row;
}

} // namespace

void TestRegistration::storedTextsSavedBackWhole_data()
{
    QTest::addColumn<QString>("formType");   // "EDIT": today's visit updated; "New": a new visit
    QTest::newRow("today's visit updated") << "EDIT";
    QTest::newRow("new visit of the patient") << "New";
}

// A patient and a visit whose stored texts are longer than the boxes: opened
// and saved unchanged, every character is written back, and the boxes take
// their own limits again for the next patient.
void TestRegistration::storedTextsSavedBackWhole()
{
    QFETCH(QString, formType);
    m_fx->addPatient("00024001", "SANTOS", "PEDRO", "CRUZ");
    // The long texts are written straight into the database, past the box limits of 50 and 15.
    m_fx->db.exec("UPDATE Patient_Data..tbMaster SET HouseStreet = ?, Employer = ?, EmployerAddress = ?, "
                  "EmployerTelNum = ?, TelNum = ? WHERE HospNum = '00024001'",
                  {kLongStreet, kLongEmployer, kLongStreet, kLongPhone, kLongPhone});
    const bool edit = formType == QLatin1String("EDIT");
    if (edit) {
        m_fx->addVisit("0000150001B", "00024001", QDateTime::currentDateTime().addSecs(-60));
        m_fx->db.exec("UPDATE Patient_Data..tbOutpatient SET Remarks = ?, GuarantorName = ?, InformantTelNum = ? "
                      "WHERE IDNum = '0000150001B'",
                      {kLongRemarks, kLongGuarantor, kLongPhone});
    }
    const QStringList master = masterRow(*m_fx, "00024001");
    frmRegistration* w = prepare(formType, QStringLiteral("00024001"), edit ? QStringLiteral("0000150001B") : kTBG);
    // SearchPatient loads the stored texts before the window is shown. For "New" with no visit
    // today it returns true.
    QVERIFY(w->SearchPatient());
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        QCOMPARE(w->txtHousestreet->text(), kLongStreet);
        QCOMPARE(w->txtEmployer[0]->text(), kLongEmployer);
        QCOMPARE(w->txtTelNum->text(), kLongPhone);
        if (!edit)
            w->txtPackageCode->setText(QStringLiteral("PE01"));
        w->cmdSave->click();
    });
    showModal(w);
    QVERIFY(ran);
    QVERIFY2(m_fx->msgs.lastText().contains(QStringLiteral("was admitted as Hosp. # (00024001)")),
             qPrintable(m_fx->msgs.lastText()));
    QCOMPARE(masterRow(*m_fx, "00024001"), master);
    if (edit) {
        const Recordset visit = m_fx->db.exec("SELECT Remarks, GuarantorName, InformantTelNum FROM "
                                              "Patient_Data..tbOutpatient WHERE IDNum = '0000150001B'");
        QCOMPARE(visit.text(QStringLiteral("Remarks")), kLongRemarks);
        QCOMPARE(visit.text(QStringLiteral("GuarantorName")), kLongGuarantor);
        QCOMPARE(visit.text(QStringLiteral("InformantTelNum")), kLongPhone);
    }

    // A new patient next: the boxes are empty and take what a clerk types
    // only up to their own limits.
    w = prepare(QStringLiteral("NEW"), QStringLiteral("NEW"), kTBG);
    ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog*) {
        ran = true;
        QCOMPARE(w->txtHousestreet->text(), QString());
        // The limits are back: 50, 50, 15, 60 and 50. The stored texts of 70, 63, 21, 68 and 52
        // characters went past them.
        QCOMPARE(w->txtHousestreet->maxLength(), 50);
        QCOMPARE(w->txtEmployer[0]->maxLength(), 50);
        QCOMPARE(w->txtTelNum->maxLength(), 15);
        QCOMPARE(w->txtRemarks->maxLength(), 60);
        QCOMPARE(w->txtGuarantor[0]->maxLength(), 50);
        w->txtTelNum->setFocus();
        QTest::keyClicks(w->txtTelNum, kLongPhone);
        // Typing the 21-character phone keeps only its first 15 characters.
        QCOMPARE(w->txtTelNum->text(), kLongPhone.left(15));
        m_fx->msgs.answer(MsgResult::OK);
    });
    showModal(w);
    QVERIFY(ran);
}

void TestRegistration::birthDateTypedOverInPartIsRefused_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");   // what the box shows before it is left
    // The box shows the mask with typed digits in place. A slash moves on to the next part and
    // pads the month to "04". Seven digits leave the year's last place blank.
    QTest::newRow("one stray digit") << "0" << "0 /  /    ";
    QTest::newRow("month and day") << "0415" << "04/15/    ";
    QTest::newRow("month and day with slashes") << "4/15/" << "04/15/    ";
    QTest::newRow("seven digits") << "0415196" << "04/15/196 ";
}

// Tab into a stored birth date and a few digits: the box shows what was
// typed, and leaving it is refused; the stored date is never changed by
// digits mixed with the rest of it.
void TestRegistration::birthDateTypedOverInPartIsRefused()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    m_fx->addPatient("00024001", "SANTOS", "PEDRO", "CRUZ", "M", QDate(1961, 3, 12));
    frmRegistration* w = prepare(QStringLiteral("New"), QStringLiteral("00024001"), kTBG);
    QVERIFY(w->SearchPatient());
    bool ran = false;
    m_fx->host.once(QStringLiteral("frmRegistration"), [&](QDialog* d) {
        ran = true;
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(w->txtBirthDate->Text(), QStringLiteral("03/12/1961"));
        w->tabOPD->setCurrentIndex(0);
        // Tab from the telephone box reaches the birth-date box, which comes next in the tab
        // order.
        w->txtTelNum->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w->txtTelNum, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->txtBirthDate);
        QTest::keyClicks(w->txtBirthDate, keys);
        // The typing replaces the stored date instead of mixing with it: after "0" the box shows
        // only "0" and the empty mask.
        QCOMPARE(w->txtBirthDate->Text(), shown);
        QTest::keyClick(w->txtBirthDate, Qt::Key_Tab);
        QCOMPARE(m_fx->msgs.texts(), QStringList{"Invalid date..."});
        // After the refusal the focus stays in the birth-date box.
        QCOMPARE(QApplication::focusWidget(), w->txtBirthDate);
        m_fx->msgs.answer(MsgResult::OK);
        w->cmdCancel->click();
    });
    showModal(w);
    QVERIFY(ran);
    // Cancelling after the refusal stores no visit.
    QCOMPARE(m_fx->scalar("SELECT COUNT(*) FROM Patient_Data..tbOutpatient"), QStringLiteral("0"));
}

// QTEST_MAIN runs every private slot; the moc include serves the Q_OBJECT class declared in this
// file.
QTEST_MAIN(TestRegistration)
#include "test_registration.moc"
