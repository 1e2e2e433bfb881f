/*
 * Implements the Taiwan pre-employment examination window and its findings dialog. The window
 * builds one positional list for the procedure spBrv_SavePETaiwan. The list holds the identity
 * boxes, the shared tail, the passport number, the vital signs, and twelve body areas coded "N" or
 * "A" with their remarks. The findings dialog's values are appended after all of these. Save and
 * Save and Print are rewired so that the keys and the positive drug values are checked before the
 * shared protocol runs, but only while Globals::intResultEntryOpened is nonzero. Each activation
 * fills birth date, nationality, age, sex and civil status from the request found by hospital
 * number.
 */
#include "abroad_exams/frmPETaiwan.h"
#include "ui_frmExamTaiwan.h"
#include "ui_frmPETaiwan.h"

#include "abroad_exams/frmMedHistTaiwan.h"
#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

using ClientExams::trimBlanks;

namespace {

// Prefix that methodText puts before the box text when the "Others" option is chosen.
const QString kOthers = QStringLiteral("OTHERS-");

// The text of a method group: the fixed text of the chosen method, "OTHERS-"
// with the group's box for the last ("Others"), "" when none is chosen.
QString methodText(const OptionGroup* group, const QStringList& methods, const QString& box)
{
    // A cleared group reads below zero and saves "". The option just past the named methods is
    // "Others". With {"EIA", "SERODIA"}, value 2 gives "OTHERS-" plus the trimmed box, and value 1
    // gives "SERODIA".
    const int v = group->value();
    if (v < 0)
        return QString();
    if (v == methods.size())
        return kOthers + trimBlanks(box);
    return methods.value(v);
}

// "P-" with the detail when the first option (Positive) is chosen, else "N".
QString positiveWithDetail(const OptionGroup* group, const QString& box)
{
    // Any value other than 0, including none chosen, saves "N", and the detail box is then
    // ignored.
    return group->value() == 0 ? QStringLiteral("P-") + trimBlanks(box) : QStringLiteral("N");
}

QString positiveNegative(const OptionGroup* group)
{
    // As with positiveWithDetail, only index 0 counts as positive; a cleared group saves "N".
    return group->value() == 0 ? QStringLiteral("P") : QStringLiteral("N");
}

} // namespace

// ---- frmExamTaiwan --------------------------------------------------------

const QStringList& frmExamTaiwan::optionArrays()
{
    // Each name is gathered into m_options under the same name, and saveValues and refusal look
    // the groups up by these strings.
    static const QStringList names = QStringLiteral(
        "optHIV optScreen optConfirm optSyphilis optSyphil optHepa optHepaFind optMalaria optTB optStool "
        "optPregnancy optMorph optAmph").split(QLatin1Char(' '));
    return names;
}

frmExamTaiwan::frmExamTaiwan(QWidget* parent)
    : ClientSubForm(parent)
    , ui(std::make_unique<Ui::frmExamTaiwan>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    for (const QString& name : optionArrays())
        m_options.insert(name, ClientExams::optionArray(this, name));
    txtECode = ui->txtECode;
    txtExaminer = ui->txtExaminer;
    txtHCode = ui->txtHCode;
    txtDeptHead = ui->txtDeptHead;

    // The presets: the negative side of every test, the chest X-ray
    // "Abnormal" as the clinic keeps it, and no method chosen.
    m_options.value(QStringLiteral("optHIV"))->setValue(2);
    // Index 1 is the negative side where index 0 means positive. optTB is the exception: there
    // index 0 saves "N", so 1 presets the abnormal "A-" reading.
    for (const char* name : {"optSyphilis", "optHepa", "optMalaria", "optTB", "optStool", "optPregnancy", "optMorph",
                             "optAmph"})
        m_options.value(QString::fromLatin1(name))->setValue(1);
    // Cleared groups make methodText return "", so no method is saved until one is picked.
    for (const char* name : {"optScreen", "optConfirm", "optSyphil", "optHepaFind"})
        m_options.value(QString::fromLatin1(name))->clear();

    wireProtocol();
    connect(ui->cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOk_Click(); }));
    resize(minimumSizeHint());
    GeneralResultsUi::fixedDialog(this);
}

frmExamTaiwan::~frmExamTaiwan() = default;

QStringList frmExamTaiwan::saveValues() const
{
    auto opt = [this](const char* name) { return m_options.value(QString::fromLatin1(name)); };
    auto text = [this](const char* name) { return box(QString::fromLatin1(name)); };
    QStringList v;
    // The trailing numbers are the positions in the full save list: this dialog fills 49 to 69,
    // after the window's 48 values.
    switch (opt("optHIV")->value()) {   // 49
    case 0: v << QStringLiteral("P"); break;
    case 1: v << QStringLiteral("I"); break;
    case 2: v << QStringLiteral("N"); break;
    default: v << QString(); break;
    }
    // The last option of each method group, one past the fixed list, is the "Others" option that
    // carries its box text.
    v << methodText(opt("optScreen"), {QStringLiteral("EIA"), QStringLiteral("SERODIA")}, text("txtScreen"));
    v << methodText(opt("optConfirm"), {QStringLiteral("WESTERN BLOT")}, text("txtConfirm"));
    v << positiveNegative(opt("optSyphilis"));
    v << methodText(opt("optSyphil"), {QStringLiteral("RPR"), QStringLiteral("VDRL"), QStringLiteral("TPHA")},
                    text("txtSyphil"));
    v << positiveNegative(opt("optHepa"));
    v << methodText(opt("optHepaFind"), {QStringLiteral("EIA"), QStringLiteral("RIA")}, text("txtHepa"));
    v << positiveWithDetail(opt("optMalaria"), text("txtMalaria"));   // 56
    v << QString();                                                   // 57
    // TB alone saves "N" on index 0; any other value, including none chosen, saves "A-" with the
    // trimmed txtTB.
    v << (opt("optTB")->value() == 0 ? QStringLiteral("N") : QStringLiteral("A-") + trimBlanks(text("txtTB")));
    v << positiveWithDetail(opt("optStool"), text("txtStool"));
    v << positiveNegative(opt("optPregnancy"));                       // 60
    // Each drug test takes two positions. A positive result puts its value in the first and leaves
    // the second empty. Otherwise the negative box goes in the second.
    const bool morphine = opt("optMorph")->value() == 0;
    v << (morphine ? trimBlanks(text("txtMorphPos")) : QString());
    v << (morphine ? QString() : trimBlanks(text("txtMorphNeg")));
    const bool amphetamine = opt("optAmph")->value() == 0;
    v << (amphetamine ? trimBlanks(text("txtAmphPos")) : QString());
    v << (amphetamine ? QString() : trimBlanks(text("txtAmphNeg")));   // 64
    v << QString() << QString();                                       // 65, 66
    v << trimBlanks(text("txtRemarks"));
    v << trimBlanks(txtECode->text());
    v << trimBlanks(txtHCode->text());                                 // 69
    return v;
}

// A positive drug test saved without its value would read back as negative.
QString frmExamTaiwan::refusal() const
{
    // Only the positive side is checked. A negative result with an empty box is accepted and saves
    // "".
    if (m_options.value(QStringLiteral("optMorph"))->value() == 0 && trimBlanks(box(QStringLiteral("txtMorphPos"))).isEmpty())
        return QStringLiteral("Please enter the value of the positive urine test for morphine.");
    if (m_options.value(QStringLiteral("optAmph"))->value() == 0 && trimBlanks(box(QStringLiteral("txtAmphPos"))).isEmpty())
        return QStringLiteral("Please enter the value of the positive urine test for amphetamine.");
    return QString();
}

// ---- frmPETaiwan ----------------------------------------------------------

const QStringList& frmPETaiwan::areas()
{
    // Paired by index with areaRemarks, so both lists must keep the same order and length for
    // SaveTaiwanValues.
    static const QStringList names = QStringLiteral(
        "optSkin optEars optEyes optHeart optLungs optLiver optSpleen optThyroid optLymph optExternal optHernia "
        "optLocomotor").split(QLatin1Char(' '));
    return names;
}

const QStringList& frmPETaiwan::areaRemarks()
{
    static const QStringList names = QStringLiteral(
        "txtSkin txtEars txtEyes txtHeart txtLungs txtLiver txtSpleen txtThyroid txtLymph txtExternal txtHernia "
        "txtLocomotor").split(QLatin1Char(' '));
    return names;
}

frmPETaiwan::frmPETaiwan(QWidget* parent)
    : ClientExamWindow({QStringLiteral("5"), {{QStringLiteral("TaiwanForm_New.rpt"), QStringLiteral("Report Generation")}},
                        true},
                       parent)
    , ui(std::make_unique<Ui::frmPETaiwan>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    for (const QString& name : areas()) {
        m_options.insert(name, ClientExams::optionArray(this, name));
        // Every area starts at index 0, which saves "N".
        m_options.value(name)->setValue(0);   // "Normal"
    }

    wireProtocol();
    // Save and Save and Print check the examination before the shared
    // protocol saves it; a failed save shows the database's message.
    disconnect(ui->cmdSave, &QPushButton::clicked, this, nullptr);
    disconnect(ui->cmdPrint, &QPushButton::clicked, this, nullptr);
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { checkedSave(); }, errorMessageStyle()));
    connect(ui->cmdPrint, &QPushButton::clicked, this, guarded([this] { checkedPrint(); }, errorMessageStyle()));
    resize(minimumSizeHint());
    GeneralResultsUi::fixedDialog(this);
    // The identity is the opener's: the person starts with the passport number.
    ui->txtPassportNum->setFocus();
}

frmPETaiwan::~frmPETaiwan() = default;

// A new entry starts at the current date; an opener or a reopened result
// writes its own afterwards.
void frmPETaiwan::onLoad()
{
    // Runs before any opener or reopened result sets its own date, so that value wins.
    dtExamDate->setDateTime(QDateTime::currentDateTime());
}

void frmPETaiwan::onActivate()
{
    // Runs on each activation, so changing the hospital number and returning to the window
    // refreshes the particulars.
    runGuarded([this] { lookUpParticulars(); }, errorMessageStyle());
}

void frmPETaiwan::lookUpParticulars()
{
    const Recordset rs = Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SearchTaiwanRequest"),
                                                           {trimBlanks(box(QStringLiteral("txtHospNo")))});
    // No matching request leaves the five boxes as they were.
    if (rs.isEmpty())
        return;
    auto exactly = [&rs](const char* column, const char* code) {
        return ClientExams::storedCodeIs(rs, QString::fromLatin1(column), QString::fromLatin1(code));
    };
    showStoredText(ui->txtBirthDate, rs.text(QStringLiteral("Birthdate")));
    showStoredText(ui->txtNationality, rs.text(QStringLiteral("Nationality")));
    showStoredText(ui->txtAge, rs.text(QStringLiteral("Age")));
    // Only an exact stored "M" shows MALE, and only "1" shows SINGLE. Any other or missing code
    // shows FEMALE or MARRIED.
    ui->txtSex->setText(exactly("Sex", "M") ? QStringLiteral("MALE") : QStringLiteral("FEMALE"));
    ui->txtStatus->setText(exactly("CivilStatus", "1") ? QStringLiteral("SINGLE") : QStringLiteral("MARRIED"));
}

ClientSubForm* frmPETaiwan::createSubForm()
{
    return new frmExamTaiwan;
}

Window* frmPETaiwan::createHistoryWindow()
{
    return new frmMedHistTaiwan;
}

QStringList frmPETaiwan::SaveTaiwanValues()
{
    frmExamTaiwan* exam = examForm();
    // The dialog is loaded first so that saveValues can read its controls even when the person
    // never opened it.
    exam->ensureLoaded();
    auto text = [this](const char* name) { return trimBlanks(box(QString::fromLatin1(name))); };
    QStringList v;
    for (const char* name : {"txtHospNo", "txtIDNum", "txtContNo", "txtSname", "txtFname", "txtMname"})
        v << text(name);
    v << saveTail();                // 7
    v << text("txtPassportNum");
    v << QString();                 // 9
    for (const char* name : {"txtHt", "txtHTRemarks", "txtWt", "txtWTRemarks", "txtBlood", "txtBloodRemarks", "txtPulse",
                             "txtPulseRemarks"})
        v << text(name);
    // For i = 0, skin saves at 18 and 19 and vision at 20 to 22, so ears start at 23. The last
    // area, locomotor, ends at 44.
    for (int i = 0; i < areas().size(); ++i) {
        v << (option(areas()[i])->value() == 0 ? QStringLiteral("N") : QStringLiteral("A"));
        v << trimBlanks(box(areaRemarks()[i]));
        if (i == 0)   // vision stands between skin and ears
            v << text("txtVisionR") << text("txtVisionL") << text("txtVision");
    }
    v << QString() << QString();    // 45, 46
    v << text("txtOthers") << text("txtLMP");
    v << exam->saveValues();
    return v;
}

void frmPETaiwan::SaveTaiwanResult()
{
    const QStringList values = SaveTaiwanValues();
    // The list is passed positionally, so its order and count, 69 by the numbered positions, must
    // match the procedure's parameters.
    Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SavePETaiwan"),
                                      QVariantList(values.begin(), values.end()));
}

// A result without its examinee's keys belongs to nobody.
QString frmPETaiwan::saveRefusal()
{
    // Both keys are trimmed, so a box holding only blanks counts as empty. The dialog's drug
    // checks are consulted only after both keys are present.
    if (trimBlanks(box(QStringLiteral("txtIDNum"))).isEmpty() || trimBlanks(box(QStringLiteral("txtHospNo"))).isEmpty())
        return QStringLiteral("This examination has no ID number or hospital number; it cannot be saved.");
    return examForm()->refusal();
}

// The refusal of an unopened findings dialog comes first, as the shared
// protocol gives it; then the examination's own checks.
void frmPETaiwan::checkedSave()
{
    // When the flag is zero, no check runs here and cmdSave_Click is called directly.
    if (Globals::intResultEntryOpened != 0) {
        const QString refusal = saveRefusal();
        if (!refusal.isEmpty()) {
            MsgBox(refusal, MsgIcon::Exclamation, MsgButtons::OK, QStringLiteral("Message"));
            return;
        }
    }
    cmdSave_Click();
}

void frmPETaiwan::checkedPrint()
{
    // Same checks as checkedSave, so a refused examination is neither saved nor printed.
    if (Globals::intResultEntryOpened != 0) {
        const QString refusal = saveRefusal();
        if (!refusal.isEmpty()) {
            MsgBox(refusal, MsgIcon::Exclamation, MsgButtons::OK, QStringLiteral("Message"));
            return;
        }
    }
    cmdPrint_Click();
}
