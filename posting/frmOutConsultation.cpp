/*
 * Records an out-patient consultation. The constructor binds the generated boxes to public
 * members, groups the option buttons, and sets up Enter navigation and a control-number validator
 * that runs on leaving the box. The physician pick fills the code and name from the global code
 * search. Saving requires a control number and a physician code. It then sends thirteen trimmed
 * box texts to the consultation procedure inside saveUnlessHeld, so the number is tested again in
 * the same transaction as the write.
 */
#include "posting/frmOutConsultation.h"
#include "ui_frmOutConsultation.h"

#include "core/Globals.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValidateOnLeave.h"
#include "platform/user/CurrentUser.h"
#include "posting/RegistrationCommon.h"
#include "platform/ui/StoredText.h"

frmOutConsultation::frmOutConsultation(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmOutConsultation>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmOutConsultation"));
    txtSname = ui->txtSname;
    txtFname = ui->txtFname;
    txtMname = ui->txtMname;
    txtBirth = ui->txtBirth;
    txtAge = ui->txtAge;
    txtStreet = ui->txtStreet;
    txtBarangay = ui->txtBarangay;
    txtTown = ui->txtTown;
    txtCompCode = ui->txtCompCode;
    txtCompany = ui->txtCompany;
    txtHospNo = ui->txtHospNo;
    txtContNo = ui->txtContNo;
    txtTransDate = ui->txtTransDate;
    txtHistory = ui->txtHistory;
    txtFindings = ui->txtFindings;
    txtDiagnosis = ui->txtDiagnosis;
    txtTreatment = ui->txtTreatment;
    txtWorkup = ui->txtWorkup;
    txtDisposition = ui->txtDisposition;
    txtCode = ui->txtCode;
    txtPhysician = ui->txtPhysician;
    cmdPhysician = ui->cmdPhysician;
    cmdSave = ui->cmdSave;
    cmdCancel = ui->cmdCancel;
    // Grouping the buttons renames them to the array form that the patient search writes into.
    optStatus = RegistrationCommon::optionArray(this, QStringLiteral("optStatus"), 4);
    optSex = RegistrationCommon::optionArray(this, QStringLiteral("optSex"), 2);
    optPlan = RegistrationCommon::optionArray(this, QStringLiteral("optPlan"), 2);

    for (QLineEdit* box : {txtContNo, txtHistory, txtFindings, txtDiagnosis, txtTreatment, txtWorkup, txtDisposition})
        installEnterMovesNext(box);
    installEnterWalksForm(this, EnterWalk::OptionsOnly);   // Enter moves off an option too
    // The validator runs when the control-number box is left. Cancel is exempt from it, so the
    // clerk can close the window without first clearing a duplicate number.
    setValidator(txtContNo, [this] { return controlNumberTest(); });
    setCausesValidation(cmdCancel, false);

    connect(cmdPhysician, &QPushButton::clicked, this, guarded([this] { cmdPhysician_Click(); }));
    connect(cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));

    setFixedSize(sizeHint());
    // The clerk starts with the control number, not in the locked hospital number.
    txtContNo->setFocus();
}

frmOutConsultation::~frmOutConsultation() = default;

// Any row means the number is taken, by this patient too.
bool frmOutConsultation::numberTaken(Connection& c) const
{
    // Unlike RegistrationCommon's test, which spares the patient's own hospital number, no row
    // here is excused.
    return !c.call(QStringLiteral("Bravik..spBrv_DuplicateControlNo"), {txtContNo->text().trimmed()}).isEmpty();
}

void frmOutConsultation::refuseNumber()
{
    MsgBox(QStringLiteral("You have entered a duplicate Control No."), MsgIcon::Exclamation, MsgButtons::OK,
           QStringLiteral("Message"));
    txtContNo->clear();
    txtContNo->setFocus();
}

bool frmOutConsultation::controlNumberTest()
{
    if (!numberTaken(Globals::objCurrentUser->sqlconnection()))
        return true;
    refuseNumber();
    return false;
}

void frmOutConsultation::cmdPhysician_Click()
{
    CodeSearch& search = *Globals::objCodeSearch;
    if (!search.SearchListing(QString(), 1))
        return;
    const CodeSearch::Doctor& d = search.DoctorRecord;
    showStoredText(txtCode, d.ResultCode.trimmed());
    showStoredText(txtPhysician, d.LastName.trimmed() + QStringLiteral(", ") + d.FirstName.trimmed() + QLatin1Char(' ')
                          + d.MiddleName.trimmed());
}

void frmOutConsultation::cmdSave_Click()
{
    if (txtContNo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot save data if CONTROL No. is blank."), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        txtContNo->setFocus();
        return;
    }
    if (txtCode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot save data if ATTENDING PHYSICIAN is blank."), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        cmdPhysician->setFocus();
        return;
    }
    QVariantList values;
    // Only these boxes are sent, in the procedure's order. Birth date, age, address, transaction
    // date and the options are not saved by this window.
    for (QLineEdit* box : {txtHospNo, txtContNo, txtSname, txtFname, txtMname, txtCompCode, txtHistory, txtFindings,
                           txtDiagnosis, txtTreatment, txtWorkup, txtDisposition, txtCode})
        values << box->text().trimmed();
    // The number may have been taken since it was typed: it is tested again
    // inside the save, so that one number never has two holders.
    const bool saved = RegistrationCommon::saveUnlessHeld(
        [this](Connection& c) { return numberTaken(c) ? txtContNo->text().trimmed() : QString(); },
        [&values](Connection& c) { c.call(QStringLiteral("Bravik..spBrv_SaveConsultation"), values); },
        [this](const QString&) { refuseNumber(); });
    if (!saved)
        return;
    MsgBox(QStringLiteral("Data successfully saved."), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    // The window closes as accepted only after a save; a refusal leaves it open with the number
    // box cleared.
    unloadMe(QDialog::Accepted);
}

void frmOutConsultation::cmdCancel_Click()
{
    unloadMe();
}
