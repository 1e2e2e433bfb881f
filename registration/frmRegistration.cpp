/*
 * Registers an out-patient visit or edits a recent one. One shared window loads the patient's
 * master record and, in edit mode, the visit record. Each coded box is checked against the code
 * search when it is left, and the save writes the master and the visit records together in one
 * transaction. An opener sets FormType, HospNum and AdmissionNumber and calls SearchPatient before
 * showing the window; onLoad clears the form and loads according to those values. Tab and Enter
 * walk one fixed field order across both tab pages, bringing a hidden page forward, while revoke
 * and restore change only the visit's status.
 */
#include "registration/frmRegistration.h"
#include "platform/ui/StoredText.h"
#include "ui_frmRegistration.h"

#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "core/ModFuncRoutines.h"
#include "core/clsHelp.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MaskedDateBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/ValidateOnLeave.h"
#include "platform/ui/WaitCursor.h"
#include "platform/user/CurrentUser.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <cmath>

namespace {

// Marks an OPD number that is not yet assigned: SaveData compares AdmissionNumber with this text
// to decide whether to ask the database for a new number.
const QString kToBeGenerated = QStringLiteral("(TO BE GENERATED)");
const QString kNotification = QStringLiteral("Notification");

// Every database call of this window goes through the current user's connection.
Connection& db()
{
    return Globals::objCurrentUser->sqlconnection();
}

// The age box's text as a whole number, as the civil status check reads it.
long roundedAge(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text that is not a number counts as age 0, which the civil status check lets through; 14.5
    // rounds to 15, because std::lround rounds halves away from zero, and is therefore refused as
    // a child.
    return ok ? std::lround(v) : 0;
}

} // namespace

frmRegistration* frmRegistration::instance()
{
    // QPointer turns null once the window is deleted, so the next call builds a fresh window
    // instead of handing out a dangling one.
    static QPointer<frmRegistration> shared;
    if (!shared)
        shared = new frmRegistration;
    return shared;
}

frmRegistration::frmRegistration(QWidget* parent)
    : Window(parent)
    , ui(new Ui::frmRegistration)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmRegistration"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    // Control arrays: members named as on the form, objectName "txtService(3)".
    auto arrayed = [this](const QString& base, int index) {
        // Each member of a control array is found by its form name, base_index (for example
        // txtService_3), and then renamed with OptionGroup::arrayName.
        QWidget* w = findChild<QWidget*>(base + QLatin1Char('_') + QString::number(index));
        w->setObjectName(OptionGroup::arrayName(base, index));
        return w;
    };
    lblTitle = ui->lblTitle;
    txtLastName = ui->txtLastName;
    txtFirstName = ui->txtFirstName;
    txtMiddleName = ui->txtMiddleName;
    txtHospNum = ui->txtHospNum;
    txtOPDNum = ui->txtOPDNum;
    dtpAdmDate = ui->dtpAdmDate;
    txtAdmTime = ui->txtAdmTime;
    tabOPD = ui->tabOPD;
    txtHousestreet = ui->txtHousestreet;
    txtBarangay = ui->txtBarangay;
    txtZipcode = ui->txtZipcode;
    txtZipCodeName = ui->txtZipCodeName;
    txtTelNum = ui->txtTelNum;
    txtBirthDate = ui->txtBirthDate;
    txtAge = ui->txtAge;
    cboCivilStatus = ui->cboCivilStatus;
    optMale = ui->optMale;
    optFemale = ui->optFemale;
    txtPackageCode = ui->txtPackageCode;
    txtPackageName = ui->txtPackageName;
    txtRemarks = ui->txtRemarks;
    txtWeight = ui->txtWeight;
    txtBP = ui->txtBP;
    txtTemperature = ui->txtTemperature;
    txtRespRate = ui->txtRespRate;
    txtPulseRate = ui->txtPulseRate;
    txtBloodType = ui->txtBloodType;
    cmdSearchPackage = ui->cmdSearchPackage;
    cmdRevoke = ui->cmdRevoke;
    cmdUnRevoke = ui->cmdUnRevoke;
    cmdPrint = ui->cmdPrint;
    cmdSave = ui->cmdSave;
    cmdCancel = ui->cmdCancel;
    lblAdmissionStatus = ui->lblAdmissionStatus;
    for (int i = 0; i < 3; ++i)
        optHospPlan[i] = static_cast<QRadioButton*>(arrayed(QStringLiteral("optHospPlan"), i));
    for (int i = 0; i < 2; ++i)
        txtAccount[i] = static_cast<QLineEdit*>(arrayed(QStringLiteral("txtAccount"), i));
    for (int i = 0; i < 5; ++i)
        txtGuarantor[i] = static_cast<QLineEdit*>(arrayed(QStringLiteral("txtGuarantor"), i));
    // txtService holds five code and name pairs: the even indexes are the codes, the odd indexes
    // the names shown beside them.
    for (int i = 0; i < 10; ++i)
        txtService[i] = static_cast<QLineEdit*>(arrayed(QStringLiteral("txtService"), i));
    // txtDoctor holds two code and name pairs: the codes sit at 0 and 2, the names at 1 and 3.
    for (int i = 0; i < 4; ++i)
        txtDoctor[i] = static_cast<QLineEdit*>(arrayed(QStringLiteral("txtDoctor"), i));
    for (int i = 0; i < 4; ++i)
        txtInformant[i] = static_cast<QLineEdit*>(arrayed(QStringLiteral("txtInformant"), i));
    for (int i = 0; i < 3; ++i)
        txtEmployer[i] = static_cast<QLineEdit*>(arrayed(QStringLiteral("txtEmployer"), i));
    for (int i = 0; i < 2; ++i)
        optConsType[i] = static_cast<QRadioButton*>(arrayed(QStringLiteral("optConsType"), i));
    // cmdSearch 0 to 4 browse the five services, 5 the account, 6 and 7 the two doctors, and 8 the
    // zip code, as cmdSearch_Click maps them.
    for (int i = 0; i < 9; ++i)
        cmdSearch[i] = static_cast<QPushButton*>(arrayed(QStringLiteral("cmdSearch"), i));

    // The plan options carry the values 0, 1 and 2. Plans 1 and 2 need an account code (see
    // isPersonalPlan and planChanged), and ValidateData saves option 2 as I, option 1 as C and
    // anything else as P.
    m_plan = new OptionGroup(this);
    for (int i = 0; i < 3; ++i)
        m_plan->add(optHospPlan[i], i);
    m_consType = new OptionGroup(this);
    for (int i = 0; i < 2; ++i)
        m_consType->add(optConsType[i], i);

    // The item data equals the combo index, 0 to 5. Index 0, Child, is what civilStatusCheck
    // refuses above age 14, and ValidateData saves this data as the civil status.
    const char* const civil[] = {"Child", "Single", "Married", "Widow", "Separated", "Divorced"};
    for (int i = 0; i < 6; ++i)
        cboCivilStatus->addItem(QString::fromLatin1(civil[i]), i);
    // No status is chosen until a load, or the defaults of a new registration, sets one.
    cboCivilStatus->setCurrentIndex(-1);

    setupDatePicker(dtpAdmDate);
    txtAdmTime->setDisplayFormat(QStringLiteral("hh:mm AP"));
    // The hospital and OPD numbers are only shown: they come from the opener, from a load or from
    // the save.
    for (QLineEdit* box : {txtHospNum, txtOPDNum}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    // Wide enough for "(TO BE GENERATED)" and an OPD number, which are shown whole.
    txtOPDNum->setMinimumWidth(txtOPDNum->fontMetrics().horizontalAdvance(QStringLiteral("(TO BE GENERATED)")) + 16);
    txtAge->setEnabled(false);
    txtZipCodeName->setEnabled(false);
    // The doctor name boxes (odd indexes) are filled by the look-up only.
    txtDoctor[1]->setEnabled(false);
    txtDoctor[3]->setEnabled(false);
    // The service name boxes take no typing and are passed over by Tab, yet they can still take
    // the focus by a click.
    for (int n = 0; n < 5; ++n) {
        txtService[2 * n + 1]->setReadOnly(true);
        txtService[2 * n + 1]->setFocusPolicy(Qt::ClickFocus);
    }
    txtAccount[1]->setReadOnly(true);
    txtPackageName->setReadOnly(true);
    txtPackageName->setFocusPolicy(Qt::ClickFocus);

    lblAdmissionStatus->hide();
    cmdRevoke->hide();
    cmdUnRevoke->hide();
    cmdCancel->setEnabled(false);

    // Tab order: the header, then each tab's boxes as a clerk fills them, each
    // "..." button after its box. Enter passes over the "..." buttons.
    QList<QWidget*>& order = m_tabOrder;
    // m_tabOrder also drives focusNextPrevChild. The guarantor boxes run 0, 1, 3, 2, 4, which is
    // name, address, employer, telephone and employer address, as loadVisit fills them.
    order = {txtLastName, txtFirstName, txtMiddleName, dtpAdmDate, txtAdmTime,
             txtHousestreet, txtBarangay, txtZipcode, cmdSearch[8], txtTelNum, txtBirthDate,
             cboCivilStatus, optMale, optFemale, optHospPlan[0], optHospPlan[1], optHospPlan[2],
             txtAccount[0], cmdSearch[5], txtPackageCode, cmdSearchPackage, txtRemarks,
             txtGuarantor[0], txtGuarantor[1], txtGuarantor[3], txtGuarantor[2], txtGuarantor[4]};
    // Each service code box is followed by its browse button; the read-only name boxes are left
    // out of the walk.
    for (int n = 0; n < 5; ++n)
        order << txtService[2 * n] << cmdSearch[n];
    order << txtDoctor[0] << cmdSearch[6] << txtDoctor[2] << cmdSearch[7]
          << txtInformant[0] << txtInformant[1] << txtInformant[3] << txtInformant[2]
          << txtEmployer[0] << txtEmployer[1] << txtEmployer[2]
          << txtWeight << txtBP << txtTemperature << txtRespRate << txtPulseRate << txtBloodType
          << optConsType[0] << optConsType[1] << cmdRevoke << cmdUnRevoke << cmdPrint << cmdSave << cmdCancel;
    // Chains Qt's own tab order pairwise in the same sequence, so that Qt's default moves agree
    // with m_tabOrder.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(cmdPrint, &QPushButton::clicked, this, guarded([this] { cmdPrint_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    setEscapeButton(cmdCancel);   // Esc presses "&Cancel", with its question
    connect(cmdRevoke, &QPushButton::clicked, this, guarded([this] { cmdRevoke_Click(); }));
    connect(cmdUnRevoke, &QPushButton::clicked, this, guarded([this] { cmdUnRevoke_Click(); }));
    connect(cmdSearchPackage, &QPushButton::clicked, this, guarded([this] { cmdSearchPackage_Click(); }));
    for (int i = 0; i < 9; ++i)
        connect(cmdSearch[i], &QPushButton::clicked, this, guarded([this, i] { cmdSearch_Click(i); }));
    // Choosing a plan enables or disables the account boxes and their browse button.
    connect(m_plan, &OptionGroup::valueChanged, this, [this](int index) { planChanged(index); });
    // A click on a tab header keeps the focus behaviour that ShowTab was last asked for; index -1,
    // a click off the tabs, is ignored.
    connect(tabOPD, &QTabWidget::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            ShowTab(index, m_tabFocus);
    });

    setupKeys();
    setupChecks();
    // Applies the starting plan to the account boxes before any change signal has fired.
    planChanged(m_plan->value());
    // Opens on page 1, the page that ShowTab(1) leads to with the first guarantor box.
    tabOPD->setCurrentIndex(1);
}

frmRegistration::~frmRegistration() = default;

// ---- Keys ----------------------------------------------------------------------

void frmRegistration::setupKeys()
{
    // Every key first passes the window: Enter moves to the next field (the
    // field still sees the Enter first), the apostrophe is dropped, other
    // characters are upper-cased. Then the field's own filter runs. The
    // remarks box and the consultation-type options do without the window's
    // handling; the buttons have none.
    auto install = [](QWidget* box, std::function<int(int)> own, std::function<void()> onEnter = {}) {
        // The filter returns the key to pass on, or 0 to swallow it; 13 is Enter and 39 the
        // apostrophe.
        installKeyFilter(box, [box, own, onEnter](int key) {
            if (key == 13) {
                // The box's own Enter action runs before the focus moves on.
                if (onEnter)
                    onEnter();
                enterToNextField(box);
                return 0;
            }
            if (key == 39)
                return 0;
            key = ModFunc::UpperCaseKey(key);
            return own ? own(key) : key;
        });
    };
    const auto nameKey = [](int key) {
        ModFunc::FilterNameKey(key);
        return key;
    };
    // The first name also allows spaces, periods and hyphens on top of the name alphabet.
    const auto firstNameKey = [](int key) {
        return ModFunc::FilterAllowedKey(ModFunc::NameAlphabet() + QStringLiteral(" .-"), key);
    };
    install(txtLastName, nameKey);
    install(txtMiddleName, nameKey);
    install(txtFirstName, firstNameKey);
    // Enter in the package code box looks the package up, then moves to the next field.
    install(txtPackageCode, {}, [this] { runGuarded([this] { packageLookUp(); }); });

    // These boxes get only the window's handling and have no character filter of their own; the
    // admission date is filtered through its line edit.
    QList<QWidget*> plain{txtHousestreet, txtBarangay, txtZipcode, txtTelNum, txtBirthDate, cboCivilStatus,
                          optMale, optFemale, txtAccount[0], dtpAdmDate->lineEdit(), txtAdmTime, txtWeight, txtBP,
                          txtTemperature, txtRespRate, txtPulseRate, txtBloodType};
    for (QRadioButton* o : optHospPlan)
        plain << o;
    for (QLineEdit* e : txtGuarantor)
        plain << e;
    for (QLineEdit* e : txtInformant)
        plain << e;
    for (QLineEdit* e : txtEmployer)
        plain << e;
    for (int n = 0; n < 5; ++n)
        plain << txtService[2 * n] << txtService[2 * n + 1];
    // The read-only name boxes get the same filter, so that Enter still moves on from them when
    // they were clicked into.
    plain << txtDoctor[0] << txtDoctor[2] << txtPackageName << txtAccount[1];
    for (QWidget* w : plain)
        install(w, {});

    // Remarks: no window handling; Enter shows the consultation tab.
    installKeyFilter(txtRemarks, [this](int key) {
        if (key == 13) {
            // ShowTab with true also puts the focus on the first guarantor box of that page.
            ShowTab(1, true);
            return 0;
        }
        return key;
    });
}

// ---- Checks run when a box is left ------------------------------------------------

void frmRegistration::setupChecks()
{
    // The browse buttons and Cancel can be pressed without the box being left checking itself
    // first, so a bad code blocks neither browsing nor cancelling.
    for (QPushButton* b : cmdSearch)
        setCausesValidation(b, false);
    setCausesValidation(cmdCancel, false);

    // Each coded box checks its code on leaving. The index picks the pair: service n uses
    // txtService[2n] and txtService[2n+1], and doctor n uses txtDoctor[2n] and txtDoctor[2n+1].
    setValidator(txtZipcode, [this] { return codedLookUp(Coded::ZipCode, 0); });
    setValidator(txtAccount[0], [this] { return codedLookUp(Coded::Account, 0); });
    for (int n = 0; n < 5; ++n)
        setValidator(txtService[2 * n], [this, n] { return codedLookUp(Coded::Service, n); });
    for (int n = 0; n < 2; ++n)
        setValidator(txtDoctor[2 * n], [this, n] { return codedLookUp(Coded::Doctor, n); });
    setValidator(txtBirthDate, [this] { return birthDateCheck(); });
    setValidator(cboCivilStatus, [this] { return civilStatusCheck(); });
    // The picker's own check (a whole, real date) comes first.
    setValidator(dtpAdmDate, [this] {
        if (!dtpAdmDate->hasAcceptableInput()) {
            MsgBox(kInvalidDateMessage, MsgIcon::Exclamation);
            return false;
        }
        // ValidateAdmissionDate returns true when it has found and reported a problem, hence the
        // negation.
        return !ValidateAdmissionDate();
    });
}

bool frmRegistration::isPersonalPlan() const
{
    // Plans 1 and 2 need an account; any other value, including no plan chosen, counts as
    // personal.
    return m_plan->value() != 1 && m_plan->value() != 2;
}

QString frmRegistration::sexLetter() const
{
    if (optMale->isChecked())
        return QStringLiteral("M");
    if (optFemale->isChecked())
        return QStringLiteral("F");
    // With neither option checked the letter is empty, and the service check receives it as it is.
    return QString();
}

bool frmRegistration::codedLookUp(Coded field, int index)
{
    // A browse button sets m_browse for one check only. Reading and clearing it first means the
    // next leave is a normal check again.
    const bool browse = m_browse;
    m_browse = false;
    QLineEdit* code = nullptr;
    QLineEdit* name = nullptr;
    // kind selects the code search's listing for this field.
    int kind = 0;
    switch (field) {
    case Coded::ZipCode: code = txtZipcode; name = txtZipCodeName; kind = 0; break;
    case Coded::Account: code = txtAccount[0]; name = txtAccount[1]; kind = 3; break;
    case Coded::Service: code = txtService[2 * index]; name = txtService[2 * index + 1]; kind = 9; break;
    case Coded::Doctor: code = txtDoctor[2 * index]; name = txtDoctor[2 * index + 1]; kind = 1; break;
    }
    // With a personal plan the account box is disabled and is not checked at all.
    if (field == Coded::Account && isPersonalPlan())
        return true;
    // An empty code clears its name and is accepted, unless this is a browse, which searches with
    // no text.
    if (code->text().isEmpty() && !browse) {
        name->clear();
        m_checkedCode.remove(code);
        return true;
    }
    // A code that a look-up or the visit load has just put there stands.
    if (!browse && m_checkedCode.value(code) == code->text() && !code->text().isEmpty())
        return true;

    CodeSearch& search = *Globals::objCodeSearch;
    // A browse searches with empty text. A failed or cancelled search refuses the leave, with a
    // message only for accounts.
    if (!search.SearchListing(browse ? QString() : code->text(), kind)) {
        if (field == Coded::Account)
            MsgBox(QStringLiteral("Account Code does not exist..."), MsgIcon::Critical);
        return false;
    }
    switch (field) {
    case Coded::ZipCode:
        showStoredText(code, search.AddressRecord.ResultCode);
        // The zip code's name shows the town, trimmed, then a comma and the province.
        showStoredText(name, search.AddressRecord.Town.trimmed() + QStringLiteral(", ") + search.AddressRecord.Province);
        break;
    case Coded::Account:
        showStoredText(code, search.CompanyRecord.AccountNumber);
        showStoredText(name, search.CompanyRecord.CompanyName);
        // An account of class S is shown first, then refused.
        if (search.CompanyRecord.Class == QLatin1String("S")) {
            MsgBox(QStringLiteral("Invalid Account Code..."), MsgIcon::Critical);
            // A refused account is not kept: Cancel or "..." cannot carry it into a save.
            code->clear();
            name->clear();
            m_checkedCode.remove(code);
            return false;
        }
        break;
    case Coded::Service:
        // A service the patient may not have, judged by sex letter and age, refuses the leave
        // before anything is shown.
        if (!ModFunc::ValidateServiceForPatient(search.ServiceRecord.ResultCode, sexLetter(), txtAge->text()))
            return false;
        showStoredText(code, search.ServiceRecord.ResultCode);
        showStoredText(name, search.ServiceRecord.Service);
        break;
    case Coded::Doctor:
        showStoredText(code, search.DoctorRecord.ResultCode);
        showStoredText(name, search.DoctorRecord.LastName.trimmed() + QStringLiteral(", ") + search.DoctorRecord.FirstName);
        break;
    }
    // Remembers the accepted text, so that the next leave of the box does not search again while
    // its text is unchanged.
    m_checkedCode.insert(code, code->text());
    return true;
}

bool frmRegistration::birthDateCheck()
{
    try {
        // The age box stays disabled and is refilled only from a birth date that passes every
        // check.
        txtAge->setEnabled(false);
        const QString text = txtBirthDate->Text();
        // An empty mask trims down to its separators, "/  /".
        const bool blank = text.trimmed() == QLatin1String("/  /");
        if (blank)
            MsgBox(QStringLiteral("Please enter the patient's Birthdate"), MsgIcon::None, MsgButtons::OK, kNotification);
        const QString admission = dtpAdmDate->date().toString(QStringLiteral("MM/dd/yyyy"));
        // IsDateInRange gets no lower bound and the admission date as its upper bound. A blank box
        // has already had its message, so only a typed date reports "Invalid date...".
        if (!ModFunc::IsDateInRange(text, QString(), admission)) {
            if (!blank)
                MsgBox(QStringLiteral("Invalid date..."));
            return false;
        }
        // A blank date that passes the range check still refuses the leave.
        if (blank)
            return false;
        const QDate birth = ModFunc::parseDateText(text);
        // The admission date may itself be later than the server's date, so the server date is
        // checked separately.
        if (birth > Globals::dtmServerDate.date()) {
            MsgBox(QStringLiteral("Birthdate must not be greater than the date today!"), MsgIcon::Information,
                   MsgButtons::OK, kNotification);
            return false;
        }
        // The age is computed against the server's date and replaces whatever the box held.
        txtAge->setText(QString::number(ModFunc::GetAgeByServerDate(birth.toString(QStringLiteral("MM/dd/yyyy")))));
        return true;
    } catch (const std::exception& e) {
        // Any failure while checking is shown and refuses the leave.
        MsgBox(failureText(e), MsgIcon::Critical, MsgButtons::OK, QStringLiteral("Error"));
        return false;
    }
}

bool frmRegistration::civilStatusCheck()
{
    // Index 0 is Child. It is refused once the rounded age passes 14, for example 15 or 14.5,
    // while 14 passes; an age box that is not a number counts as 0 and passes.
    if (cboCivilStatus->currentIndex() == 0 && roundedAge(txtAge->text()) > 14) {
        MsgBox(QStringLiteral("Child is not allowed for patient's above pediatric age..."), MsgIcon::Critical);
        return false;
    }
    return true;
}

bool frmRegistration::ValidateAdmissionDate()
{
    // Written year first with fixed widths, the date strings compare as text in date order.
    const QString fmt = QStringLiteral("yyyy/MM/dd");
    const QString admission = dtpAdmDate->date().toString(fmt);
    const QString today = Globals::dtmServerDate.date().toString(fmt);
    const QDate birth = ModFunc::parseDateText(txtBirthDate->Text());
    // The first problem found wins: later than today, then before the birth date (only if that
    // parses), then before the earliest date the form allows.
    QString message;
    if (admission > today)
        message = QStringLiteral("Admission must not be later than the current date...");
    else if (birth.isValid() && admission < birth.toString(fmt))
        message = QStringLiteral("Admission date must not be earlier than the patient's birthdate...");
    else if (admission < QLatin1String("1980/01/01"))
        message = QStringLiteral("Invalid admission date...");
    // Returns true when a problem was shown, and false when the date is fine.
    if (message.isEmpty())
        return false;
    MsgBox(message);
    return true;
}

void frmRegistration::ShowTab(int tab, bool focus)
{
    // m_tabFocus is kept for later tab header clicks.
    m_tabFocus = focus;
    tabOPD->setCurrentIndex(tab);
    if (focus) {
        // Each page's first field takes the focus only when asked for.
        if (tab == 0)
            txtHousestreet->setFocus(Qt::TabFocusReason);
        else if (tab == 1)
            txtGuarantor[0]->setFocus(Qt::TabFocusReason);
    }
}

void frmRegistration::planChanged(int index)
{
    // The same rule as isPersonalPlan, taken from the new value.
    const bool account = index == 1 || index == 2;
    txtAccount[0]->setEnabled(account);
    txtAccount[1]->setEnabled(account);
    cmdSearch[5]->setEnabled(account);
}

void frmRegistration::cmdSearch_Click(int index)
{
    QLineEdit* box = nullptr;
    // Buttons 0 to 4 map to service code boxes 0, 2, 4, 6 and 8; any index above 7 goes to the zip
    // code.
    if (index <= 4)
        box = txtService[2 * index];
    else if (index == 5)
        box = txtAccount[0];
    else if (index == 6)
        box = txtDoctor[0];
    else if (index == 7)
        box = txtDoctor[2];
    else
        box = txtZipcode;
    // Moving the focus to the box makes the box being left run its own check first.
    box->setFocus(Qt::OtherFocusReason);
    // The field that has the focus refused to be left: it keeps the focus.
    if (focusWidget() != box)
        return;
    // With m_browse set, moving on from the box makes its check open the full listing instead of
    // checking the typed code.
    m_browse = true;
    enterToNextField(box);
}

bool frmRegistration::focusNextPrevChild(bool next)
{
    // The field that has the focus, as the tab order names it.
    QWidget* from = focusWidget();
    // A field that is no longer shown is on the page being switched away
    // (Ctrl+Tab, a tab header, Enter in the remarks): Qt moves the focus off
    // it, and the page the person chose stays in front.
    if (from && !from->isVisible())
        return Window::focusNextPrevChild(next);
    int at = -1;
    // Finds the position of the focused field, or of the listed field that contains it, such as
    // the admission date picker holding its line edit.
    for (int i = 0; from && i < m_tabOrder.size() && at < 0; ++i)
        if (m_tabOrder[i] == from || m_tabOrder[i]->isAncestorOf(from))
            at = i;
    // The next field that takes the focus, were its tab shown. One on the tab
    // that is not shown brings that tab forward, so that Tab and Enter walk
    // the whole form: the header leads into "Personal Information", its last
    // field into "Consultation Information".
    const int count = int(m_tabOrder.size());
    for (int step = 1; at >= 0 && step < count; ++step) {
        // The index wraps both ways: stepping back 1 from position 0 in a list of 10 gives ((0 -
        // 1) % 10 + 10) % 10 = 9.
        QWidget* field = m_tabOrder[((next ? at + step : at - step) % count + count) % count];
        // Disabled fields, and fields that Tab passes over such as the service names, are skipped.
        if (!field->isEnabled() || !(field->focusPolicy() & Qt::TabFocus))
            continue;
        int page = -1;
        for (int p = 0; p < tabOPD->count() && page < 0; ++p)
            if (tabOPD->widget(p)->isAncestorOf(field))
                page = p;
        // A field hidden on its own page, such as Revoke when it is not offered, is skipped; a
        // field outside the pages must be visible in the window.
        if (!field->isVisibleTo(page >= 0 ? tabOPD->widget(page) : this))
            continue;
        // On the shown page, or outside the pages, Qt's own move takes over.
        if (page < 0 || page == tabOPD->currentIndex())
            break;
        // Leaving the page leaves the field: a refusal keeps both.
        if (!validateControls(this))
            return true;
        // Switching pages by hand is needed because Qt's own move would not bring a hidden page
        // forward.
        tabOPD->setCurrentIndex(page);
        field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // With no position or no next field found, Qt's default handling applies.
    return Window::focusNextPrevChild(next);
}

void frmRegistration::cmdSearchPackage_Click()
{
    packageLookUp();
}

void frmRegistration::packageLookUp()
{
    clsHelp& help = Globals::objHelp();
    const QString typed = txtPackageCode->text().trimmed();
    // A patient with neither sex option checked is searched as male.
    const QString sex = optFemale->isChecked() ? QStringLiteral("F") : QStringLiteral("M");
    // The help is given two queries to the same procedure, with mode 1 and mode 2, each with the
    // typed text and the sex.
    help.sqlQuery = {QStringLiteral("Build_file.dbo.Help_SearchAdmPackage"), {QStringLiteral("1"), typed, sex}};
    help.SQLQuerySearch = {QStringLiteral("Build_file.dbo.Help_SearchAdmPackage"), {QStringLiteral("2"), typed, sex}};
    help.HelpCaption = QStringLiteral("List Of Packages ");
    // Only a picked item replaces the code and the name; otherwise both boxes keep what they had.
    if (help.Help_FindItem(typed, QString())) {
        showStoredText(txtPackageCode, help.ItemCode);
        showStoredText(txtPackageName, help.ItemDescription);
    }
}

// ---- Records of the visit ---------------------------------------------------------

std::shared_ptr<clsService> frmRegistration::service(int index)
{
    // The record is created on first use from the stored ID and kept until its slot is reset;
    // callers reset the slot after changing strServiceID.
    if (!m_services[index]) {
        m_services[index] = std::make_shared<clsService>();
        m_services[index]->setCode(strServiceID[index]);
    }
    return m_services[index];
}

std::shared_ptr<clsDoctor> frmRegistration::doctor(int index)
{
    // Built lazily from strDoctorID in the same way as the services.
    if (!m_doctors[index]) {
        m_doctors[index] = std::make_shared<clsDoctor>();
        m_doctors[index]->setCode(strDoctorID[index]);
    }
    return m_doctors[index];
}

// ---- Opening ---------------------------------------------------------------------

void frmRegistration::clearForOpening()
{
    // Every line edit is cleared except the masked birth date box, which is cleared by setText
    // below, and the time edit's inner line edit.
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        if (qobject_cast<MaskedDateBox*>(box) || box->parent() == txtAdmTime)
            continue;
        box->clear();
    }
    txtBirthDate->setText(QString());
    cboCivilStatus->setCurrentIndex(-1);
    // Auto-exclusive radio buttons cannot both be unchecked, so the rule is turned off for a
    // moment to leave neither sex chosen.
    optMale->setAutoExclusive(false);
    optFemale->setAutoExclusive(false);
    optMale->setChecked(false);
    optFemale->setChecked(false);
    optMale->setAutoExclusive(true);
    optFemale->setAutoExclusive(true);
    m_plan->setValue(0);
    m_consType->setValue(0);
    strHospNumber.clear();
    strOPDNumber.clear();
    strSex.clear();
    strBirthDate.clear();
    strConsultationType.clear();
    strHospPlan.clear();
    strCivilStatus.clear();
    strPatientType.clear();
    for (QString& s : strServiceID)
        s.clear();
    for (QString& s : strDoctorID)
        s.clear();
    for (auto& s : m_services)
        s.reset();
    for (auto& d : m_doctors)
        d.reset();
    // Forgetting the accepted codes makes every coded box check again on its next leave.
    m_checkedCode.clear();
    m_browse = false;
    lblAdmissionStatus->hide();
    cmdRevoke->hide();
    cmdUnRevoke->hide();
    // Names locked by an earlier edit are opened for typing again.
    for (QLineEdit* name : {txtLastName, txtFirstName, txtMiddleName})
        name->setReadOnly(false);
    txtHospNum->setEnabled(true);
    txtOPDNum->setEnabled(true);
    txtAge->setEnabled(false);
    cmdSave->setEnabled(true);
    cmdSave->setVisible(true);
}

void frmRegistration::onLoad()
{
    clearForOpening();
    const QString mode = FormType.toUpper();
    // The server date is refreshed first: it fills a new visit's admission date and time and
    // bounds the date checks.
    ModFunc::RefreshServerDate();
    if (mode == QLatin1String("EDIT")) {
        loadEdit();
    } else {
        txtBloodType->setEnabled(true);
        showStoredText(txtHospNum, HospNum);
        showStoredText(txtOPDNum, AdmissionNumber);
        cmdCancel->setEnabled(true);
        cmdSave->setText(QStringLiteral("&Register"));
        dtpAdmDate->setDate(Globals::dtmServerDate.date());
        txtAdmTime->setTime(Globals::dtmServerDate.time());
        // A patient already in the master is loaded and saved as type O. A new patient is saved as
        // N and starts as male and Single (index 1).
        if (HospNum.toUpper() != QLatin1String("NEW")) {
            LoadData();
            strPatientType = QStringLiteral("O");
        } else {
            strPatientType = QStringLiteral("N");
            optMale->setChecked(true);
            cboCivilStatus->setCurrentIndex(1);
        }
    }
    tabOPD->setCurrentIndex(1);
    txtLastName->setFocus(Qt::OtherFocusReason);
}

bool frmRegistration::loadEdit()
{
    // An edit saves no patient type.
    strPatientType.clear();
    // LoadData runs only if the visit has loaded, and both must succeed before the numbers and
    // names are locked.
    m_visitLoaded = loadVisit() && LoadData();
    if (m_visitLoaded) {
        txtHospNum->setEnabled(false);
        txtOPDNum->setEnabled(false);
        cmdSave->setEnabled(true);
        for (QLineEdit* name : {txtLastName, txtFirstName, txtMiddleName})
            name->setReadOnly(true);
        txtBloodType->setEnabled(true);
    }
    cmdSave->setVisible(true);
    cmdSave->setText(QStringLiteral("&Update"));
    cmdCancel->setEnabled(true);
    // SearchPatient reads this result to decide whether the opening is kept.
    return m_visitLoaded;
}

bool frmRegistration::SearchPatient()
{
    // The window loads first, in the mode the opener set: for a patient of
    // the master that loads the patient, sex included, so that the package
    // look-up of today's visit lists the packages of the patient's sex. An
    // opening that is not to be shown is dropped, so the next one loads afresh.
    bool ok = true;
    try {
        // A load left from an earlier call whose window was never shown
        // belongs to that opening, not to the values just set.
        if (isLoaded() && !isVisible())
            dropOpening();
        // The window is loaded in the mode the opener set before any database check below.
        ensureLoaded();
        const QString mode = FormType.toUpper();
        if (mode == QLatin1String("NEW")) {
            // A new visit for a patient already registered today offers to edit that visit
            // instead; No, the default answer, drops the opening.
            const Recordset rs = db().call(QStringLiteral("Patient_Data..sp_aopd_Check_if_admitted_today"),
                                           {HospNum, ModFunc::today().toString(QStringLiteral("MM/dd/yyyy"))});
            if (!rs.isEmpty()) {
                const QString idNum = rs.text(QStringLiteral("IDNum"));
                const MsgResult answer = MsgBox(
                    QStringLiteral("Patient ") + rs.text(QStringLiteral("PatientsName"))
                        + QStringLiteral("  has current OPD Registration record with OPD # ") + idNum.trimmed()
                        + QStringLiteral(".") + QLatin1Char('\n') + QStringLiteral("Do you want to Edit his/her record?"),
                    MsgIcon::Exclamation, MsgButtons::YesNo, QStringLiteral("Verification"), MsgResult::No);
                ok = answer == MsgResult::Yes;
                if (ok) {
                    FormType = QStringLiteral("EDIT");
                    AdmissionNumber = idNum;
                    // The mode turns to EDIT and the visit found is loaded; a failed load drops
                    // the opening.
                    ok = loadEdit();
                }
            }
        } else if (mode == QLatin1String("EDIT")) {
            ok = m_visitLoaded;   // the load has just loaded the visit
        }
    } catch (...) {
        // A failure drops the opening before the error passes on to the caller.
        dropOpening();
        throw;
    }
    if (!ok)
        dropOpening();
    return ok;
}

void frmRegistration::dropOpening()
{
    if (isLoaded())
        unloadMe();
    // Leaves the window ready for the next opening to load afresh.
    takeUnloadedBeforeShown();
}

bool frmRegistration::loadVisit()
{
    Recordset rs = db().call(QStringLiteral("Bravik..spBrv_LoadOutPatient"), {AdmissionNumber});
    if (rs.isEmpty()) {
        MsgBox(QStringLiteral("Hosp. # (") + HospNum + QStringLiteral(") was never an out-patient."), MsgIcon::None,
               MsgButtons::OK, kNotification);
        return false;
    }
    const QDateTime current = ModFunc::DateTimeOf(rs.value(QStringLiteral("CurrentDate")));
    QDateTime admitted = ModFunc::DateTimeOf(rs.value(QStringLiteral("AdmDate")));
    // A missing or zero admission date counts as the current date.
    if (!admitted.isValid() || admitted.date() == ModFunc::zeroDate())
        admitted = current;
    // Only a visit admitted on the current date or the day before can be edited: a difference of 1
    // day passes, 2 or more are refused.
    if (admitted.date().daysTo(current.date()) > 1) {
        MsgBox(QStringLiteral("You are not allowed to edit previous OPD consultation."), MsgIcon::None, MsgButtons::OK,
               kNotification);
        return false;
    }
    const auto t = [&rs](const char* column) { return rs.text(QString::fromLatin1(column)); };
    showStoredText(txtAccount[1], t("Company"));
    showStoredText(txtAccount[0], t("AccountNum"));
    showStoredText(txtRemarks, t("Remarks"));
    showStoredText(txtOPDNum, t("IDNum"));
    // The IDs are read and the cached records reset first, so that service(i) builds each record
    // from the new ID.
    for (int i = 0; i < 5; ++i) {
        m_services[i].reset();
        strServiceID[i] = rs.text(QStringLiteral("ServiceID%1").arg(i + 1));
    }
    for (int i = 0; i < 5; ++i) {
        const auto record = service(i);
        showStoredText(txtService[2 * i], record->Code());
        showStoredText(txtService[2 * i + 1], record->ServiceName());
        // Loaded codes count as checked, so leaving their boxes does not search them again.
        m_checkedCode.insert(txtService[2 * i], record->Code());
    }
    for (int i = 0; i < 2; ++i) {
        m_doctors[i].reset();
        strDoctorID[i] = rs.text(QStringLiteral("DoctorID%1").arg(i + 1));
    }
    for (int i = 0; i < 2; ++i) {
        const auto record = doctor(i);
        showStoredText(txtDoctor[2 * i], record->Code());
        // No doctor: an empty name rather than a lone comma.
        showStoredText(txtDoctor[2 * i + 1], record->Code().isEmpty() ? QString() : record->CompleteName());
        m_checkedCode.insert(txtDoctor[2 * i], record->Code());
    }
    showStoredText(txtWeight, t("Weight"));
    showStoredText(txtTemperature, t("Temperature"));
    showStoredText(txtBP, t("BloodPressure"));
    showStoredText(txtBloodType, t("BloodType"));
    showStoredText(txtRespRate, t("RespiratoryRate"));
    showStoredText(txtPulseRate, t("PulseRate"));
    // W selects the second consultation type; any other value selects the first.
    m_consType->setValue(t("Consultationtype") == QLatin1String("W") ? 1 : 0);
    showStoredText(txtInformant[0], t("InformantName"));
    showStoredText(txtInformant[1], t("InformantAddress"));
    showStoredText(txtInformant[3], t("InformantRelation"));
    showStoredText(txtInformant[2], t("InformantTelNum"));
    showStoredText(txtGuarantor[0], t("GuarantorName"));
    showStoredText(txtGuarantor[1], t("GuarantorAddress"));
    showStoredText(txtGuarantor[4], t("GuarantorEmployerAddress"));
    // Each stored value goes back into the box it was saved from.
    showStoredText(txtGuarantor[3], t("GuarantorEmployer"));
    showStoredText(txtGuarantor[2], t("GuarantorTelnum"));
    dtpAdmDate->setDate(admitted.date());
    txtAdmTime->setTime(admitted.time());
    const QString plan = t("HospPlan");
    m_plan->setValue(plan == QLatin1String("I") ? 2 : plan == QLatin1String("C") ? 1 : 0);
    // The stored account code counts as checked.
    m_checkedCode.insert(txtAccount[0], txtAccount[0]->text());

    lblAdmissionStatus->hide();
    cmdRevoke->hide();
    cmdUnRevoke->hide();
    // R marks a revoked visit: the status label shows, and restoring is offered only when the
    // admission date text matches the current date text; any other status offers Revoke.
    if (t("OPDStatus") == QLatin1String("R")) {
        lblAdmissionStatus->show();
        if (ModFunc::DateText(rs.value(QStringLiteral("AdmDate"))) == ModFunc::DateText(rs.value(QStringLiteral("CurrentDate"))))
            cmdUnRevoke->show();
    } else {
        cmdRevoke->show();
    }

    // A stored package is looked up again so that its name shows.
    showStoredText(txtPackageCode, t("PackageId"));
    if (!txtPackageCode->text().trimmed().isEmpty())
        packageLookUp();

    // The records have served the load; clearing them makes any later use build them from the IDs
    // afresh.
    for (auto& s : m_services)
        s.reset();
    for (auto& d : m_doctors)
        d.reset();
    return true;
}

bool frmRegistration::LoadData()
{
    try {
        const Recordset rs = db().call(QStringLiteral("Patient_Data..sp_aopd_Load_TbMaster"), {HospNum});
        // A missing master record is no failure for a new visit, but it fails an edit.
        if (rs.isEmpty())
            return FormType.toUpper() != QLatin1String("EDIT");
        const auto t = [&rs](const char* column) { return rs.text(QString::fromLatin1(column)); };
        showStoredText(txtLastName, t("LastName"));
        showStoredText(txtFirstName, t("FirstName"));
        showStoredText(txtMiddleName, t("MiddleName"));
        showStoredText(txtHospNum, t("HospNum"));
        showStoredText(txtHousestreet, t("HouseStreet"));
        showStoredText(txtBarangay, t("Barangay"));
        showStoredText(txtZipCodeName, t("Province"));
        showStoredText(txtZipcode, t("ZipCode"));
        // The stored zip code counts as checked.
        m_checkedCode.insert(txtZipcode, txtZipcode->text());
        showStoredText(txtEmployer[0], t("Employer"));
        showStoredText(txtEmployer[1], t("EmployerAddress"));
        showStoredText(txtEmployer[2], t("EmployerTelNum"));
        showStoredText(txtTelNum, t("telnum"));
        txtBirthDate->setText(ModFunc::DateText(rs.value(QStringLiteral("Birthdate"))));
        const QString age = t("Age").trimmed();
        // A stored age wins; an empty one is computed from the birth date.
        txtAge->setText(age.isEmpty() ? QString::number(ModFunc::GetAgeInYears(txtBirthDate->Text())) : age);
        const QString sex = t("Sex").toUpper();
        optMale->setAutoExclusive(false);
        optFemale->setAutoExclusive(false);
        optMale->setChecked(sex == QLatin1String("M"));
        optFemale->setChecked(sex == QLatin1String("F"));
        optMale->setAutoExclusive(true);
        optFemale->setAutoExclusive(true);
        bool ok = false;
        const int civil = t("CivilStatus").toInt(&ok);
        // Only a single digit from 0 to 5 selects a civil status; anything else leaves the combo
        // as it was.
        if (ok && civil >= 0 && civil <= 5 && t("CivilStatus").size() == 1)
            cboCivilStatus->setCurrentIndex(civil);
        txtLastName->setFocus(Qt::OtherFocusReason);
        return true;
    } catch (...) {
        // Any failure during the load counts as not loaded.
        return false;
    }
}

// ---- Checks and save ----------------------------------------------------------------

bool frmRegistration::ValidateData()
{
    const QString warning = QStringLiteral("Warning");
    // Fills the fields the save sends: the consultation type is W or empty, the plan I, C or P.
    strConsultationType = optConsType[1]->isChecked() ? QStringLiteral("W") : QString();
    strHospPlan = optHospPlan[2]->isChecked() ? QStringLiteral("I")
                  : optHospPlan[1]->isChecked() ? QStringLiteral("C")
                                                : QStringLiteral("P");
    // A plan that needs an account cannot be saved without its code.
    if (!isPersonalPlan() && txtAccount[0]->text().isEmpty()) {
        MsgBox(QStringLiteral("Please enter Account Code"), MsgIcon::Critical, MsgButtons::OK, warning);
        return false;
    }
    if (txtLastName->text().isEmpty() || txtFirstName->text().isEmpty()) {
        MsgBox(QStringLiteral("Invalid Patient Name"), MsgIcon::Critical, MsgButtons::OK, warning);
        return false;
    }
    if (txtZipcode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter patient's zip code!"), MsgIcon::Critical, MsgButtons::OK, warning);
        return false;
    }
    if (!optMale->isChecked() && !optFemale->isChecked()) {
        MsgBox(QStringLiteral("You must specify the out-patient's sex."), MsgIcon::None, MsgButtons::OK, kNotification);
        return false;
    }
    // The sex letter is set only after one option is known to be checked.
    strSex = optMale->isChecked() ? QStringLiteral("M") : QStringLiteral("F");
    // strBirthDate is set before the blank check; a refusal leaves it holding the trimmed
    // separators.
    strBirthDate = txtBirthDate->Text().trimmed();
    if (txtBirthDate->Text().trimmed() == QLatin1String("/  /")) {
        MsgBox(QStringLiteral("Please enter the patient's Birthdate"), MsgIcon::None, MsgButtons::OK, kNotification);
        return false;
    }
    if (!ModFunc::parseDateText(txtBirthDate->Text()).isValid()) {
        MsgBox(QStringLiteral("Invalid Birthdate"), MsgIcon::None, MsgButtons::OK, kNotification);
        return false;
    }
    if (txtPackageCode->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Please enter package to proceed."), MsgIcon::None, MsgButtons::OK, kNotification);
        return false;
    }
    const int civil = cboCivilStatus->currentIndex();
    // The saved civil status is the item data, which equals the index here; no status chosen saves
    // an empty text.
    strCivilStatus = civil >= 0 ? QString::number(cboCivilStatus->itemData(civil).toInt()) : QString();
    return true;
}

bool frmRegistration::GetNewHospitalNumber()
{
    try {
        // The last argument asks for one output value, whose first entry, trimmed, is the new
        // number.
        const ProcResult r = db().callProc(QStringLiteral("Patient_Data..sp_adm_GetNewHospNum"), {}, 1);
        strHospNumber = r.outputs.value(0).toString().trimmed();
        return true;
    } catch (const std::exception& e) {
        // The database's reason (another workstation saving, a full disk) follows.
        showFailure(e, FailureStyle(QStringLiteral("Unable to assign a new hospnum\n\n"), MsgIcon::Critical, QStringLiteral("Error")));
        return false;
    }
}

bool frmRegistration::GetNewOPDNumber()
{
    try {
        const ProcResult r = db().callProc(QStringLiteral("Patient_Data..sp_aopd_GetNewOPDID"), {}, 1);
        // The new OPD number comes back through the procedure's output, as with the hospital
        // number.
        strOPDNumber = r.outputs.value(0).toString().trimmed();
        return true;
    } catch (const std::exception& e) {
        showFailure(e, FailureStyle(QStringLiteral("Unable to assign a new OPD Number\n\n"), MsgIcon::Critical, QStringLiteral("Error")));
        return false;
    }
}

bool frmRegistration::SaveData()
{
    WaitCursor wait;
    // HospNum NEW asks the database for a hospital number; otherwise the number shown is saved.
    if (HospNum.toUpper() == QLatin1String("NEW")) {
        if (!GetNewHospitalNumber())
            return false;
    } else {
        strHospNumber = txtHospNum->text().trimmed();
    }
    if (AdmissionNumber == kToBeGenerated) {
        if (!GetNewOPDNumber())
            return false;
    } else {
        // The shown OPD number loses its last character, for example 12345B gives 12345, to which
        // the save adds B again below.
        strOPDNumber = txtOPDNum->text().left(txtOPDNum->text().size() - 1);
    }
    // A hospital number that came back empty stops the save.
    if (strHospNumber.trimmed().isEmpty()) {
        wait.restore();
        MsgBox(QStringLiteral("Cant register patient. "), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
        return false;
    }
    const QString opd = strOPDNumber.toUpper() + QLatin1Char('B');
    // Admission date and time go to the database as one text, MM/dd/yyyy hh:mm AP.
    const QString admitted = dtpAdmDate->date().toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ')
                             + txtAdmTime->time().toString(QStringLiteral("hh:mm AP"));
    // The values follow the procedure's parameter order: the guarantor boxes go as 0, 1, 3, 2 and
    // later 4, and three empty values come before the blood type.
    const QVariantList master{
        strHospNumber, txtLastName->text().toUpper(), txtFirstName->text().toUpper(), txtMiddleName->text().toUpper(),
        txtHousestreet->text().toUpper(), txtBarangay->text().toUpper(), txtZipcode->text(), strSex.trimmed(),
        strBirthDate.trimmed(), txtTelNum->text().toUpper(), txtAge->text().trimmed(), txtEmployer[0]->text(),
        txtEmployer[1]->text(), txtEmployer[2]->text(), opd, txtGuarantor[0]->text(), txtGuarantor[1]->text(),
        txtGuarantor[3]->text(), txtGuarantor[2]->text(), txtInformant[0]->text(), txtInformant[1]->text(),
        txtInformant[3]->text(), txtInformant[2]->text(), strCivilStatus, txtGuarantor[4]->text(), QString(),
        QString(), QString(), txtBloodType->text().trimmed()};
    QVariantList visit{strHospNumber, opd, txtAccount[0]->text(), txtRemarks->text().toUpper()};
    for (int n = 0; n < 5; ++n)
        visit << txtService[2 * n]->text();
    // strPatientType is O, N, or empty for an edit.
    visit << txtDoctor[0]->text() << txtDoctor[2]->text() << strHospPlan << strConsultationType << txtWeight->text()
          << txtTemperature->text() << txtBP->text() << strPatientType << Globals::objCurrentUser->employeecode()
          << admitted << txtPackageCode->text().trimmed() << txtRespRate->text() << txtPulseRate->text();

    // Both records or neither: a failure of either write undoes the other.
    try {
        inTransaction(db(), [&] {
            db().callProc(QStringLiteral("Patient_Data..sp_Velmora_Update_TbMaster"), master);
            db().callProc(QStringLiteral("Patient_Data..sp_Velmora_Update_tbOutpatient"), visit);
        });
    } catch (const std::exception& e) {
        wait.restore();
        MsgBox(QStringLiteral("The registration was not saved:\n") + failureText(e), MsgIcon::Critical,
               MsgButtons::OK, QStringLiteral("Error"));
        return false;
    }
    wait.restore();
    // The message repeats the saved numbers, the OPD number with its B.
    MsgBox(txtLastName->text().toUpper() + QStringLiteral(", ") + txtFirstName->text().toUpper() + QLatin1Char(' ')
               + txtMiddleName->text().toUpper() + QStringLiteral(" was admitted as Hosp. # (") + strHospNumber
               + QStringLiteral(") and Case # (") + strOPDNumber + QStringLiteral("B)."),
           MsgIcon::Information, MsgButtons::OK, kNotification);
    return true;
}

bool frmRegistration::runSave()
{
    // The save runs only once every check has passed.
    return ValidateData() && SaveData();
}

void frmRegistration::cmdSave_Click()
{
    if (runSave())
        unloadMe(QDialog::Accepted);
}

void frmRegistration::cmdPrint_Click()
{
    if (!runSave())
        return;
    // The data sheet opens with the saved OPD number plus B; the window closes either way, and the
    // report shows only if it opened.
    QString database = QStringLiteral("Patient_Data");
    const bool opened = ModFunc::OpenReport(database, QStringLiteral("DataSheet.rpt"),
                                            {strOPDNumber.toUpper() + QLatin1Char('B'), Globals::strHospitalAddress});
    unloadMe(QDialog::Accepted);
    if (opened)
        ModFunc::ShowReport(false, QStringLiteral("Bravik Record"), false);
}

void frmRegistration::cmdCancel_Click()
{
    if (MsgBox(QStringLiteral("Are you sure to close this program?"), MsgIcon::Question, MsgButtons::OKCancel,
               QStringLiteral("OPD Registration System"))
        == MsgResult::OK)
        unloadMe();
}

// ---- Revoke and restore ---------------------------------------------------------------

bool frmRegistration::changeStatus(const QString& status)
{
    WaitCursor wait;
    try {
        // The OPD number is matched upper-cased; a status of R revokes the visit, an empty one
        // restores it.
        const Recordset r = db().execute(QStringLiteral("UPDATE Patient_Data..tbOutpatient SET opdstatus = ? WHERE idnum = ?"),
                                         {status, txtOPDNum->text().toUpper()});
        // No row changed, or any failure, counts as not done, and the callers then show their
        // retry message.
        return r.rowsAffected() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

void frmRegistration::cmdRevoke_Click()
{
    // A visit with a nonzero hospital bill cannot be revoked; when no bill row comes back the
    // revoke goes ahead.
    const Recordset bill = db().call(QStringLiteral("billing..sp_OPD_ComputeHospitalBill"), {txtOPDNum->text()});
    if (!bill.isEmpty() && bill.value(QStringLiteral("HospitalBill")).toDouble() != 0) {
        MsgBox(QStringLiteral("You are not allowed to revoke admissions with pending hospital bills."), MsgIcon::None,
               MsgButtons::OK, kNotification);
        return;
    }
    // The dates are compared as MM/dd/yyyy text, so only an admission made today passes.
    if (dtpAdmDate->date().toString(QStringLiteral("MM/dd/yyyy")) != ModFunc::today().toString(QStringLiteral("MM/dd/yyyy"))) {
        MsgBox(QStringLiteral("You can only revoke admissions made today."), MsgIcon::None, MsgButtons::OK, kNotification);
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want this patient's admission to be revoked."), MsgIcon::Critical,
               MsgButtons::YesNo, kNotification, MsgResult::No)
        != MsgResult::Yes)
        return;
    if (changeStatus(QStringLiteral("R"))) {
        unloadMe(QDialog::Accepted);
        return;
    }
    MsgBox(QStringLiteral("An error has occured while revoking this patient's admission. You may click on REVOKE to try again."),
           MsgIcon::None, MsgButtons::OK, kNotification);
}

void frmRegistration::cmdUnRevoke_Click()
{
    // As with revoking, only an admission made today passes.
    if (dtpAdmDate->date().toString(QStringLiteral("MM/dd/yyyy")) != ModFunc::today().toString(QStringLiteral("MM/dd/yyyy"))) {
        MsgBox(QStringLiteral("You can only un-revoke admissions made today."), MsgIcon::None, MsgButtons::OK,
               kNotification);
        return;
    }
    if (MsgBox(QStringLiteral("Are you sure you want this patient's admission to be Restored."), MsgIcon::Critical,
               MsgButtons::YesNo, kNotification, MsgResult::No)
        != MsgResult::Yes)
        return;
    // An empty status clears the revoked mark.
    if (changeStatus(QString())) {
        unloadMe(QDialog::Accepted);
        return;
    }
    MsgBox(QStringLiteral("An error has occured while un-revoking this patient's admission. You may click on UNREVOKE to try again."),
           MsgIcon::None, MsgButtons::OK, kNotification);
}
