/*
 * Edits a registration whose package is already posted. On its first activation after a load, the
 * window fills the examiner and reads the patient's latest request into the shared registration
 * boxes. That request gives the control number, the case type and the reference number. The clerk
 * may change the control number, the case type and the examiner. Save runs the edit under the
 * control-number check, offers the charge slip for the stored reference number and closes. The
 * boxes, their lookups and their validation come from the shared registration helpers, so they
 * behave as in the entry window.
 */
#include "posting/frmPERegisterEditing.h"
#include "ui_frmPERegisterEditing.h"

#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValidateOnLeave.h"
#include "platform/user/CurrentUser.h"
#include "platform/ui/StoredText.h"

#include <QRadioButton>

using namespace RegistrationCommon;

frmPERegisterEditing::frmPERegisterEditing(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmPERegisterEditing>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPERegisterEditing"));
    // findBoxes gathers the shared boxes by name, and the option arrays are added after it, each
    // with its count of buttons: four statuses, two sexes and six case types.
    boxes = findBoxes(this);
    boxes.optStatus = optionArray(this, QStringLiteral("optStatus"), 4);
    boxes.optSex = optionArray(this, QStringLiteral("optSex"), 2);
    boxes.optCase = optionArray(this, QStringLiteral("optCase"), 6);

    installEnterMovesNext(boxes.txtControlNo);
    installEnterWalksForm(this, EnterWalk::OptionsOnly);   // Enter moves off an option too
    // The control number is tested when focus leaves its box, and Cancel does not start that test,
    // so a bad number never keeps the clerk from leaving.
    setValidator(boxes.txtControlNo, [this] { return controlNumberTest(boxes); });
    setCausesValidation(boxes.cmdCancel, false);

    connect(ui->cmdExaminer, &QPushButton::clicked, this, guarded([this] { cmdExaminer_Click(); }));
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    // Save is usable only while an examiner name is shown, whether it was picked or filled in from
    // the stored request.
    connect(ui->txtExaminer, &QLineEdit::textChanged, this,
            [this](const QString& name) { boxes.cmdSave->setEnabled(!name.isEmpty()); });

    setFixedSize(sizeHint());
}

frmPERegisterEditing::~frmPERegisterEditing() = default;

void frmPERegisterEditing::onLoad()
{
    m_firstActivation = true;
}

// The account of a walk-in is not part of an edit (the save does not carry
// it), so it stays locked here and its pick stays hidden.
void frmPERegisterEditing::onActivate()
{
    showAge(boxes);
    // The age is refreshed on every activation, but the lookups below run only once per load,
    // because onLoad sets the flag and this line clears it.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    runGuarded([this] {
        // The admission number already in its box is the patient id for both lookups.
        const QString id = boxes.txtAdmNo->text().trimmed();
        Fill_MedicalExaminer(id);
        FillDetails(id);
    });
}

void frmPERegisterEditing::Fill_MedicalExaminer(const QString& strIDnum)
{
    fillMedicalExaminer(boxes, strIDnum);
}

void frmPERegisterEditing::FillDetails(const QString& strIDnum)
{
    // The active request first, the latest of them.
    const Recordset rs = Globals::objCurrentUser->sqlconnection().execute(
        QStringLiteral("SELECT ControlNum, CaseType, RefNum FROM Bravik..tbBravikrequest WHERE idnum = ? "
                       "ORDER BY CASE WHEN COALESCE(Status, '') = '' THEN 0 ELSE 1 END, TransDate DESC"),
        {strIDnum});
    // With no request row, the control number, the case type and the reference number all become
    // empty strings.
    const QString control = rs.isEmpty() ? QString() : rs.text(QStringLiteral("ControlNum"));
    m_storedCaseType = rs.isEmpty() ? QString() : rs.text(QStringLiteral("CaseType"));
    m_refNum = rs.isEmpty() ? QString() : rs.text(QStringLiteral("RefNum")).trimmed();
    // A stored case type that matches one of the options selects it. An unmatched, non-empty one
    // clears the options, and Save then falls back to the stored text.
    const int option = caseOption(m_storedCaseType);
    if (option >= 0)
        boxes.optCase->setValue(option);
    else if (!m_storedCaseType.isEmpty())
        boxes.optCase->clear();   // a case type of its own is kept as it is
    showStoredText(boxes.txtControlNo, control);
}

void frmPERegisterEditing::cmdExaminer_Click()
{
    pickExaminer(boxes);
}

void frmPERegisterEditing::cmdSave_Click()
{
    if (boxes.txtControlNo->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot proceed if CONTROL No. is blank"), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        boxes.txtControlNo->setFocus();
        return;
    }
    if (boxes.txtExaminer->text().trimmed().isEmpty() || boxes.txtDoctorID->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Cannot proceed if MEDICAL EXAMINER is blank"), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Message"));
        boxes.cmdExaminer->setFocus();
        return;
    }
    // No option chosen: the stored case type is kept.
    const QString type = boxes.optCase->value() < 0 ? m_storedCaseType : caseType(*boxes.optCase);
    const QString id = boxes.txtAdmNo->text().trimmed();
    try {
        // The control number is tested again inside the save: it may have been taken since it was typed.
        const bool saved = saveUnderControlNumber(boxes, [&](Connection& c) {
            c.call(QStringLiteral("Bravik..spBrv_SaveEditedRegistration"),
                   {id, boxes.txtHospNo->text().trimmed(), boxes.txtControlNo->text().trimmed(), type,
                    boxes.txtDoctorID->text().trimmed(), Globals::objCurrentUser->employeecode().trimmed()});
        });
        if (!saved)
            return;
    } catch (const std::exception& e) {
        showFailure(e, errorMessageStyle());
        return;
    }
    // The slip is offered for the reference number read in FillDetails, which is empty when the
    // patient had no request row.
    offerChargeSlip(m_refNum, id, QStringLiteral("0"));
    unloadMe(QDialog::Accepted);
}

void frmPERegisterEditing::cmdCancel_Click()
{
    unloadMe();
}
