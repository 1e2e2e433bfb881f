/*
 * Enters a new patient record (names, birth date with its computed age, address, civil status,
 * sex, relatives and employer) and stores it with one stored-procedure call. Key filters shape
 * typing per box, and town, nationality and company come from the shared code search, each filling
 * a shown box and a code box. Save stays off until the first name is edited, and cmdSave_Click
 * checks the last name and birth date before sending the values in the order the procedure takes,
 * then closes the window as accepted.
 */
#include "registration/frmDataEntry.h"
#include "platform/ui/StoredText.h"
#include "ui_frmDataEntry.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValidateOnLeave.h"
#include "platform/user/CurrentUser.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Delivers a made-up Tab key press to the box, so Enter moves focus on as Tab would.
void sendTab(QWidget* box)
{
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(box, &tab);
}

// True only when the whole text is one hyphen or one blank, which is what a box holds when such a
// character is typed first; "A-" is not a filler.
bool isLoneFiller(const QString& text)
{
    return text == QLatin1String("-") || text == QLatin1String(" ");
}

} // namespace

frmDataEntry::frmDataEntry(QWidget* parent)
    : Window(parent)
    , ui(new Ui::frmDataEntry)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDataEntry"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    txtSname = ui->txtSname;
    txtFname = ui->txtFname;
    txtMname = ui->txtMname;
    cboSuffix = ui->cboSuffix;
    mskBirth = ui->mskBirth;
    txtAge = ui->txtAge;
    txtStreet = ui->txtStreet;
    txtBarangay = ui->txtBarangay;
    txtZipcode = ui->txtZipcode;
    txtTown = ui->txtTown;
    txtNation = ui->txtNation;
    txtNationID = ui->txtNationID;
    txtTelNo = ui->txtTelNo;
    txtSpouse = ui->txtSpouse;
    txtFather = ui->txtFather;
    txtMother = ui->txtMother;
    txtWork = ui->txtWork;
    txtSSS = ui->txtSSS;
    txtCode = ui->txtCode;
    txtCompany = ui->txtCompany;
    cmdTown = ui->cmdTown;
    cmdNation = ui->cmdNation;
    cmdCompany = ui->cmdCompany;
    cmdSave = ui->cmdSave;
    cmdClose = ui->cmdClose;
    // The buttons are found by the names optStatus_0 to _3 and optSex_0 to _1, then renamed to the
    // array form OptionGroup builds.
    for (int i = 0; i < 4; ++i) {
        optStatus[i] = findChild<QRadioButton*>(QStringLiteral("optStatus_%1").arg(i));
        optStatus[i]->setObjectName(OptionGroup::arrayName(QStringLiteral("optStatus"), i));
    }
    for (int i = 0; i < 2; ++i) {
        optSex[i] = findChild<QRadioButton*>(QStringLiteral("optSex_%1").arg(i));
        optSex[i]->setObjectName(OptionGroup::arrayName(QStringLiteral("optSex"), i));
    }
    cboSuffix->addItems({QStringLiteral("JR."), QStringLiteral("SR."), QStringLiteral("II"), QStringLiteral("III"),
                         QStringLiteral("IV"), QStringLiteral("V"), QStringLiteral("VI"), QStringLiteral("VII"),
                         QStringLiteral("VIII"), QStringLiteral("IX"), QStringLiteral("X")});
    cboSuffix->setCurrentIndex(-1);
    txtAge->setReadOnly(true);
    // Hidden, it holds only the code the nationality search returns, which Save sends.
    txtNationID->setVisible(false);

    // Name boxes: upper-cased letters (Ñ among them), hyphen and blank; Enter moves on; anything else beeps.
    for (QLineEdit* box : {txtSname, txtFname, txtMname}) {
        installKeyFilter(box, [box](int key) {
            key = ModFunc::UpperCaseKey(key);
            // Enter (13) is turned into a Tab to the box and dropped; returning 0 drops a key.
            if (key == 13) {
                sendTab(box);
                return 0;
            }
            // The key code is turned into its character before the name alphabet is searched;
            // backspace (8), hyphen, blank, Tab (9) and Escape (27) also pass.
            if (ModFunc::NameAlphabet().contains(fromCp1252(key)) || key == 8 || key == '-' || key == ' ' || key == 9 || key == 27)
                return key;
            QApplication::beep();
            return 0;
        });
    }
    // Other boxes: upper-cased; Enter moves on, but in the nationality and company boxes.
    for (QLineEdit* box : {txtStreet, txtBarangay, txtTelNo, txtSpouse, txtFather, txtMother, txtSSS, txtWork}) {
        installKeyFilter(box, [box](int key) {
            if (key == 13) {
                sendTab(box);
                return 0;
            }
            return ModFunc::UpperCaseKey(key);
        });
    }
    installKeyFilter(txtNation, [](int key) { return ModFunc::UpperCaseKey(key); });
    installKeyFilter(txtCompany, [this](int key) {
        if (key == 13) {
            // Enter in the company box searches the companies with the text typed, rather than
            // moving on.
            runGuarded([this] { cmdCompany_Click(txtCompany->text()); });
            return 0;
        }
        return ModFunc::UpperCaseKey(key);
    });
    installEnterMovesNext(cboSuffix);
    installEnterMovesNext(mskBirth);

    // A last or middle name cannot begin with a hyphen or blank: such a first character is cleared
    // at once.
    connect(txtSname, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (isLoneFiller(t))
            txtSname->clear();
    });
    connect(txtMname, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (isLoneFiller(t))
            txtMname->clear();
    });
    // Any edit of the first name turns Save on, except one that leaves a lone filler: clear()
    // emits its own change with empty text, which turns Save on, and the line after turns it off
    // again.
    connect(txtFname, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (isLoneFiller(t)) {
            txtFname->clear();
            cmdSave->setEnabled(false);
        } else {
            cmdSave->setEnabled(true);
        }
    });
    // Leaving the last-name box blank is refused with lastNameCheck's message; Close is exempt, so
    // the window can still be closed with the box empty.
    setValidator(txtSname, [this] { return lastNameCheck(); });
    setCausesValidation(cmdClose, false);
    // Focus leaving the birth date box recomputes the age.
    mskBirth->installEventFilter(this);

    connect(cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdTown, &QPushButton::clicked, this, guarded([this] { cmdTown_Click(); }));
    connect(cmdNation, &QPushButton::clicked, this, guarded([this] { cmdNation_Click(); }));
    connect(cmdCompany, &QPushButton::clicked, this, guarded([this] { cmdCompany_Click(); }));
}

frmDataEntry::~frmDataEntry() = default;

void frmDataEntry::onLoad()
{
    // Each load starts on the first civil status and first sex button, with Save off until the
    // first name changes.
    optStatus[0]->setChecked(true);
    optSex[0]->setChecked(true);
    cmdSave->setEnabled(false);
}

bool frmDataEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mskBirth && event->type() == QEvent::FocusOut)
        showAge();
    return Window::eventFilter(watched, event);
}

void frmDataEntry::showAge()
{
    // An untouched mask leaves the age as it is.
    if (mskBirth->Text() == kEmptyDateMask)
        return;
    // A text that is not a date has no age.
    if (!ModFunc::parseDateText(mskBirth->Text()).isValid()) {
        txtAge->clear();
        return;
    }
    // A failure in the age computation also clears the age.
    try {
        txtAge->setText(QString::number(ModFunc::GetAgeFromDate(mskBirth->Text())));
    } catch (const std::exception&) {
        txtAge->clear();
    }
}

bool frmDataEntry::lastNameCheck()
{
    if (!txtSname->text().trimmed().isEmpty())
        return true;
    MsgBox(QStringLiteral("Cannot accept blank entry."), MsgIcon::Exclamation, MsgButtons::OK, QStringLiteral("Message"));
    return false;
}

void frmDataEntry::cmdTown_Click()
{
    CodeSearch& search = *Globals::objCodeSearch;
    // A false return leaves both boxes unchanged; the town box shows "Town, Province".
    if (!search.SearchListing(QString(), 0))
        return;
    showStoredText(txtZipcode, search.AddressRecord.ResultCode);
    showStoredText(txtTown, search.AddressRecord.Town + QStringLiteral(", ") + search.AddressRecord.Province);
}

void frmDataEntry::cmdNation_Click()
{
    CodeSearch& search = *Globals::objCodeSearch;
    if (!search.SearchListing(QString(), 7))
        return;
    showStoredText(txtNationID, search.NationalityRecord.ResultCode);
    showStoredText(txtNation, search.NationalityRecord.Nationality);
}

void frmDataEntry::cmdCompany_Click(const QString& searchText)
{
    CodeSearch& search = *Globals::objCodeSearch;
    // Unlike town and nationality, the company listing starts from a search text, the company box
    // text when reached by Enter.
    if (!search.SearchListing(searchText, 3))
        return;
    showStoredText(txtCode, search.CompanyRecord.ResultCode);
    showStoredText(txtCompany, search.CompanyRecord.CompanyName);
}

void frmDataEntry::cmdSave_Click()
{
    // Nothing without a last name or a real birth date is stored.
    if (!lastNameCheck()) {
        txtSname->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (mskBirth->isBlank()) {
        MsgBox(QStringLiteral("Please enter the patient's Birthdate"), MsgIcon::None, MsgButtons::OK,
               QStringLiteral("Notification"));
        mskBirth->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A filled mask that is not a real date is refused too, with the age cleared.
    if (!ModFunc::parseDateText(mskBirth->Text()).isValid()) {
        txtAge->clear();
        MsgBox(QStringLiteral("Invalid Birthdate"), MsgIcon::None, MsgButtons::OK, QStringLiteral("Notification"));
        mskBirth->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Recomputed here because focus may not have left the birth box, and the age goes into the
    // values.
    showAge();
    QString civil;
    // Civil status is sent as "1" to "4" for the checked button optStatus_0 to _3, or empty if
    // none is checked; sex is "M" for optSex_0 and "F" otherwise.
    for (int i = 0; i < 4; ++i)
        if (optStatus[i]->isChecked())
            civil = QString::number(i + 1);
    // The order of this list is the procedure's parameter order; the birth date goes as the raw
    // mask text and the other boxes trimmed.
    const QVariantList values{
        txtSname->text().trimmed(), txtFname->text().trimmed(), txtMname->text().trimmed(), txtCode->text().trimmed(),
        txtStreet->text().trimmed(), txtBarangay->text().trimmed(), txtZipcode->text().trimmed(),
        optSex[0]->isChecked() ? QStringLiteral("M") : QStringLiteral("F"), mskBirth->Text(), civil,
        txtWork->text().trimmed(), txtAge->text().trimmed(), txtTelNo->text().trimmed(), txtSSS->text().trimmed(),
        txtNationID->text().trimmed(), txtSpouse->text().trimmed(), txtFather->text().trimmed(),
        txtMother->text().trimmed()};
    Globals::objCurrentUser->sqlconnection().callProc(QStringLiteral("Bravik..spBrv_NewRecord"), values);
    MsgBox(QStringLiteral("Record successfully saved."));
    // Closed as accepted only after the call returns; Close unloads without that result.
    unloadMe(QDialog::Accepted);
}

void frmDataEntry::cmdClose_Click()
{
    unloadMe();
}
