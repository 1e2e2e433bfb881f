#include "registration/frmOutPatientIndex.h"
#include "ui_frmOutPatientIndex.h"

#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "core/ModFuncRoutines.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/SearchBeside.h"
#include "platform/ui/ValidateOnLeave.h"
#include "platform/user/CurrentUser.h"
#include "registration/frmRegistration.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The widths of the list's columns 0 to 7, in twips (15 to a pixel).
constexpr int kColumnTwips[] = {2000, 2000, 2000, 1500, 1500, 1500, 2500, 1500};
// Column 3 of a search result: the hospital number.
constexpr int kHospNumColumn = 3;
const QString kHospNumHeading = QStringLiteral("Hospital #");

// The grid keeps its fixed column hidden: result column c is grid column c + 1.
int gridColumn(int resultColumn)
{
    return resultColumn + 1;
}

} // namespace

frmOutPatientIndex* frmOutPatientIndex::instance()
{
    static QPointer<frmOutPatientIndex> shared;
    if (!shared)
        shared = new frmOutPatientIndex;
    return shared;
}

frmOutPatientIndex::frmOutPatientIndex(QWidget* parent)
    : Window(parent)
    , ui(new Ui::frmOutPatientIndex)
{
    // A window that only shows or picks: Escape closes it.
    setEscapeCloses();
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmOutPatientIndex"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    lblTitle = ui->lblTitle;
    grdPatient = ui->grdPatient;
    txtHospitalNumber = ui->txtHospitalNumber;
    for (int i = 0; i < 3; ++i) {
        txtName[i] = findChild<QLineEdit*>(QStringLiteral("txtName_%1").arg(i));
        txtName[i]->setObjectName(OptionGroup::arrayName(QStringLiteral("txtName"), i));
    }
    for (int i = 0; i < 4; ++i) {
        Command1[i] = findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setObjectName(OptionGroup::arrayName(QStringLiteral("Command1"), i));
        // The buttons do not make the box being left check itself.
        setCausesValidation(Command1[i], false);
        connect(Command1[i], &QPushButton::clicked, this, guarded([this, i] { Command1_Click(i); }));
    }
    setTabOrder(txtName[0], txtName[1]);
    setTabOrder(txtName[1], txtName[2]);
    setTabOrder(txtName[2], txtHospitalNumber);
    setTabOrder(txtHospitalNumber, grdPatient);
    setTabOrder(grdPatient, Command1[0]);
    setTabOrder(Command1[0], Command1[1]);
    setTabOrder(Command1[1], Command1[3]);
    setTabOrder(Command1[3], Command1[2]);

    // Keys: Enter moves to the next box, the apostrophe is dropped, letters
    // are upper-cased; the name boxes then keep only the letters of a name.
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = i < 3 ? txtName[i] : txtHospitalNumber;
        const bool name = i < 3;
        installKeyFilter(box, [box, name](int key) {
            if (key == 13) {
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
                QCoreApplication::sendEvent(box, &tab);
                return 0;
            }
            if (key == 39)
                return 0;
            key = ModFunc::UpperCaseKey(key);
            if (name)
                ModFunc::FilterNameKey(key);
            return key;
        });
    }
    for (QLineEdit* box : txtName)
        connect(box, &QLineEdit::textChanged, this, [this] { Command1[0]->setEnabled(true); });
    setValidator(txtName[0], [this] { return ModFunc::ValidateLastName(txtName[0]->text(), false); });
    setValidator(txtName[2], [this] { return ModFunc::ValidateLastName(txtName[2]->text(), true); });

    connect(grdPatient, &FlexGrid::returnPressed, this, guarded([this] { Pick(); }));
    connect(grdPatient, &FlexGrid::gridDoubleClicked, this, guarded([this] { Pick(); }));
    Command1[0]->installEventFilter(this);
    grdPatient->installEventFilter(this);
    m_search = new SearchBeside(this, grdPatient);
    shareAltS();
}

// "&Search" and "&Select" both answer to Alt+S, and two enabled buttons on
// one key only take the focus in turn. The note under the list tells the
// clerk to press Alt S to search: while "&Search" is enabled, the key is
// its alone; otherwise it picks.
void frmOutPatientIndex::shareAltS()
{
    const QKeySequence altS = QKeySequence::mnemonic(Command1[1]->text());
    Command1[1]->setShortcut(Command1[0]->isEnabled() ? QKeySequence() : altS);
}

bool frmOutPatientIndex::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Command1[0] && event->type() == QEvent::EnabledChange)
        shareAltS();
    // The list fits its columns to their text when it is shown or resized:
    // the empty list takes its own widths back once that is done.
    if (watched == grdPatient && !m_listed && (event->type() == QEvent::Show || event->type() == QEvent::Resize))
        QMetaObject::invokeMethod(this, &frmOutPatientIndex::showOpeningWidths, Qt::QueuedConnection);
    return Window::eventFilter(watched, event);
}

frmOutPatientIndex::~frmOutPatientIndex() = default;

void frmOutPatientIndex::setSearchText(const QString& text)
{
    txtName[0]->setText(text);
}

QString frmOutPatientIndex::searchText() const
{
    return txtName[0]->text();
}

void frmOutPatientIndex::setColumnWidths()
{
    for (int c = 0; c < 8 && gridColumn(c) < grdPatient->Cols(); ++c)
        grdPatient->setColWidth(gridColumn(c), kColumnTwips[c] / 15);
    grdPatient->fitColumnsToText();
    grdPatient->setColumnHidden(0, true);
    // The columns share the list's width where their text leaves room.
    grdPatient->showAllColumns();
    showOpeningWidths();
}

// The empty list at opening has no text to fit its columns to: they keep
// their own widths, so that the person sees the list's columns.
void frmOutPatientIndex::showOpeningWidths()
{
    if (m_listed)
        return;
    for (int c = 0; c < 8 && gridColumn(c) < grdPatient->Cols(); ++c)
        grdPatient->setColWidth(gridColumn(c), kColumnTwips[c] / 15);
}

void frmOutPatientIndex::onLoad()
{
    setWindowTitle(FormType);
    Command1[3]->setEnabled(false);
    Command1[3]->setVisible(FormType.toUpper() == QLatin1String("NEW REGISTRATION"));
    Command1[0]->setEnabled(false);
    Command1[1]->setEnabled(false);
    for (QLineEdit* box : txtName)
        box->blockSignals(true);
    for (QLineEdit* box : txtName)
        box->clear();
    for (QLineEdit* box : txtName)
        box->blockSignals(false);
    txtHospitalNumber->clear();
    // One empty row under the heading; seven columns.
    m_listed = false;
    grdPatient->setRows(2);
    grdPatient->setCols(8);
    grdPatient->Clear();
    grdPatient->setRow(0);
    grdPatient->setEnabled(true);
    setColumnWidths();
    txtName[0]->setFocus(Qt::OtherFocusReason);
}

void frmOutPatientIndex::onActivate()
{
    showOpeningWidths();
}

void frmOutPatientIndex::onUnload(bool& cancel)
{
    Q_UNUSED(cancel);
    // The window stays for the next opening: the rows it listed, and a
    // search or a count of them still running, are let go now.
    m_search->drop();
    grdPatient->Clear();
}

void frmOutPatientIndex::Command1_Click(int index)
{
    switch (index) {
    case 0:
        Search();
        break;
    case 1:
        Pick();
        break;
    case 2:
        if (MsgBox(QStringLiteral("Are you sure to close this program?"), MsgIcon::Question, MsgButtons::OKCancel,
                   QStringLiteral("OPD Registration System"))
            == MsgResult::OK)
            unloadMe();
        break;
    case 3: {
        frmRegistration* reg = frmRegistration::instance();
        reg->FormType = QStringLiteral("NEW");
        reg->HospNum = QStringLiteral("NEW");
        reg->AdmissionNumber = QStringLiteral("(TO BE GENERATED)");
        unloadMe();
        showModal(reg);
        break;
    }
    default:
        break;
    }
}

void frmOutPatientIndex::Search()
{
    Command1[3]->setEnabled(true);
    Command1[0]->setEnabled(false);
    const bool byNumber = txtHospitalNumber->text().size() > 0;
    const QString procedure = byNumber ? QStringLiteral("Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum")
                                       : QStringLiteral("Patient_Data..sp_AOPD_MasterPatientSearch");
    const QVariantList values = byNumber ? QVariantList{txtHospitalNumber->text().trimmed()}
                                         : QVariantList{txtName[0]->text().trimmed(), txtName[1]->text().trimmed(),
                                                        txtName[2]->text().trimmed()};
    m_search->start(Globals::objCurrentUser->sqlconnection(),
                    [procedure, values](Connection& c) { return c.call(procedure, values); },
                    [this](const Recordset& rs) { showFound(rs); });
}

void frmOutPatientIndex::showFound(const Recordset& rs)
{
    if (rs.isEmpty()) {
        // The list keeps the rows of the earlier search, disabled; "&Select"
        // still picks its current row.
        grdPatient->setEnabled(false);
        MsgBox(QStringLiteral("No Patients Found."), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    } else {
        grdPatient->setEnabled(true);
        m_listed = true;
        grdPatient->bind(rs);
        setColumnWidths();
        if (grdPatient->isVisible())
            grdPatient->setFocus(Qt::OtherFocusReason);
    }
    Command1[1]->setEnabled(true);
}

void frmOutPatientIndex::Pick()
{
    m_search->drop();
    grdPatient->setCol(gridColumn(ReturnColumn));
    const int row = grdPatient->Row();
    HospNumber = row > 0 ? grdPatient->TextMatrix(row, gridColumn(kHospNumColumn)) : QString();
    // The heading row, or a list without a patient: nobody to pick.
    if (row <= 0 || HospNumber == kHospNumHeading || HospNumber.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Sorry There Are No Names On The List..."), MsgIcon::Exclamation, MsgButtons::OK,
               QStringLiteral("Input Check"));
        return;
    }
    const QString mode = FormType.toUpper();
    if (mode == QLatin1String("NEW REGISTRATION")) {
        frmRegistration* reg = frmRegistration::instance();
        reg->FormType = QStringLiteral("New");
        reg->HospNum = HospNumber;
        reg->AdmissionNumber = QStringLiteral("(TO BE GENERATED)");
        unloadMe();
        if (reg->SearchPatient())
            showModal(reg);
    } else if (mode == QLatin1String("OUT PATIENT INDEX")) {
        const QString hospNum = HospNumber;
        unloadMe();
        QString database = QStringLiteral("Bravik");
        if (ModFunc::OpenReport(database, QStringLiteral("\\OutPatientIndex.rpt"), {hospNum}))
            ModFunc::ShowReport(false, QStringLiteral("Out Patient Index"), false);
    }
}
