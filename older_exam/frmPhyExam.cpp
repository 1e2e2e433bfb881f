/*
 * Runs the older examination form. The constructor builds Yes/No option pairs for colour vision
 * and for each body region, then wires the buttons through guarded handlers. Save and Print both
 * go through saved(), which sends peFormValues() to the stored procedure and then checks that a
 * result row exists under the ID number. Print then opens the LocalForm report for that ID and
 * closes the window only after the viewer returns. Company codes come from the shared code search
 * (kind 3), and closing the window always empties the final result buffer that frmExamination
 * edits.
 */
#include "older_exam/frmPhyExam.h"
#include "ui_frmPhyExam.h"

#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "core/ModFuncRoutines.h"
#include "general_results/GeneralResultsUi.h"
#include "older_exam/FinalResultLifecycle.h"
#include "older_exam/frmExamination.h"
#include "older_exam/frmMedHist.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/WaitCursor.h"
#include "platform/user/CurrentUser.h"
#include "platform/ui/StoredText.h"

#include <QLineEdit>
#include <QRadioButton>

using ModFunc::trimBlanks;

namespace {

// Shown by saved() when the procedure returned without error but no stored row carries the ID
// number.
const QString kNotSaved = QStringLiteral("Data not saved.. pls check entries.");

} // namespace

const QList<frmPhyExam::Region>& frmPhyExam::regions()
{
    // A function-local static, built on the first call. Its order fixes the order of m_regions,
    // and peFormValues pairs the two by index.
    static const QList<Region> list{
        {"optSkin", "txtSkinFind"},   {"optFace", "txtFaceFind"},     {"optEyes", "txtEyesFind"},
        {"optEars", "txtEarsFind"},   {"optNose", "txtNoseFind"},     {"optMouth", "txtMouthFind"},
        {"optNeck", "txtNeckFind"},   {"optChest", "txtChestFind"},   {"optLungs", "txtLungsFind"},
        {"optHeart", "txtHeartFind"}, {"optAbdo", "txtAbdoFind"},     {"optLiver", "txtLiverFind"},
        {"optSpl", "txtSpleenFind"},  {"optBack", "txtBackFind"},     {"optAnus", "txtAnusFind"},
        {"optGU", "txtGUFind"},       {"optIng", "txtIngFind"},       {"optExt", "txtExtremFind"},
        {"optDent", "txtDentFind"}};
    return list;
}

frmPhyExam::frmPhyExam(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmPhyExam>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);

    // Each pair joins the radio buttons named by arrayName(base, 0) and arrayName(base, 1) as
    // values 0 and 1, and starts at the preset. It takes the base as its object name, so region()
    // can find it by the option name.
    auto pair = [this](const QString& base, int preset) {
        auto* group = new OptionGroup(this);
        group->add(findChild<QRadioButton*>(OptionGroup::arrayName(base, 0)), 0);
        group->add(findChild<QRadioButton*>(OptionGroup::arrayName(base, 1)), 1);
        group->setValue(preset);
        group->setObjectName(base);
        return group;
    };
    // Colour vision and every region start at value 0, which peFormValues writes as adequate or as
    // "Y".
    optColor = pair(QStringLiteral("optColor"), 0);
    for (const Region& r : regions())
        m_regions << pair(QString::fromLatin1(r.option), 0);

    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    // The transaction number is not among the saved values, so its label and box stay hidden.
    ui->lblTransNo->hide();
    ui->txtTransNo->hide();

    // Letters typed into the company box turn to upper case; Enter opens the company list.
    installKeyFilter(ui->txtCompany, [this](int key) {
        // Key 13 is Enter: it opens the company list with the box's text as the filter, and 0 is
        // returned in place of the key.
        if (key == 13) {
            runGuarded([this] { companyPick(ui->txtCompany->text()); });
            return 0;
        }
        return ModFunc::UpperCaseKey(key);
    });

    GeneralResultsUi::fixedDialog(this);
    ui->txtHt->setFocus();

    // Save and Print, which reach the database, report failures in the error-message style; the
    // other buttons use the default style.
    const FailureStyle style = errorMessageStyle();
    connect(ui->cmdNext, &QPushButton::clicked, this, guarded([this] { cmdNext_Click(); }));
    connect(ui->cmdView, &QPushButton::clicked, this, guarded([this] { cmdView_Click(); }));
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }, style));
    connect(ui->cmdPrint, &QPushButton::clicked, this, guarded([this] { cmdPrint_Click(); }, style));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    connect(ui->cmdCompany, &QPushButton::clicked, this, guarded([this] { cmdCompany_Click(); }));
}

frmPhyExam::~frmPhyExam() = default;

QLineEdit* frmPhyExam::box(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

// Linear search by object name among the nineteen region groups. It returns nullptr for any other
// name, optColor included, since optColor is not in m_regions.
OptionGroup* frmPhyExam::region(const QString& option) const
{
    for (OptionGroup* g : m_regions)
        if (g->objectName() == option)
            return g;
    return nullptr;
}

// Precondition: a QLineEdit with that name exists; otherwise box() gives a null pointer.
QString frmPhyExam::trimmedBox(const char* name) const
{
    return trimBlanks(box(QString::fromLatin1(name))->text());
}

bool frmPhyExam::isSavedPrinted(const QString& idNum)
{
    const Recordset rs = Globals::currentConnection().execute(
        QStringLiteral("SELECT IDnum FROM Bravik..tbBravikPEResult WHERE IDnum = ?"), {idNum});
    return rs.recordCount() > 0;
}

QStringList frmPhyExam::peFormValues() const
{
    // Count of the 114 values: 20 boxes, then 2 colour flags and 2 hearing boxes (24), then 19
    // regions of flag and finding each (62), remarks (63), 32 dental boxes (95), others (96), 17
    // buffer fields (113) and the exam date (114).
    QStringList v;
    for (const char* name : {"txtHospNo", "txtIDNum", "txtContNo", "txtSname", "txtFname", "txtMname", "txtCode",
                             "txtHt", "txtWt", "txtBP", "txtPulse", "txtResp", "txtUFarOD", "txtCFarOD", "txtUFarOS",
                             "txtCFarOS", "txtUNearOD", "txtCNearOD", "txtUNearOS", "txtCNearOS"})
        v << trimmedBox(name);
    // Value 0 (adequate) is written as "Y" then empty; value 1 as empty then "Y".
    const bool adequate = optColor->value() == 0;
    v << (adequate ? QStringLiteral("Y") : QString()) << (adequate ? QString() : QStringLiteral("Y"));
    v << trimmedBox("txtUHearAD") << trimmedBox("txtCHearAS");
    // Index i pairs m_regions with regions(), which the constructor filled in the same order.
    for (int i = 0; i < m_regions.size(); ++i) {
        v << (m_regions[i]->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
        v << trimmedBox(regions()[i].finding);
    }
    v << trimmedBox("txtRem");
    // Four jaws of eight teeth each, e.g. txtUpperR1 to txtUpperR8. These boxes and txtOthers are
    // sent as typed, without trimming.
    for (const char* jaw : {"txtUpperR", "txtUpperL", "txtLowerR", "txtLowerL"})
        for (int i = 1; i <= 8; ++i)
            v << box(QString::fromLatin1(jaw) + QString::number(i))->text();
    v << box(QStringLiteral("txtOthers"))->text();
    // The final-result part comes from the shared buffer as frmExamination left it, not from this
    // window's boxes.
    const Globals::FinalResult& b = Globals::FinalResultBuffer;
    v << b.strNormalXray << b.strNormalECG << b.strNormalCBC << b.strNormalUrinalysis << b.strNormalFecalysis
      << b.strNormalOthers << b.strFindingXray << b.strFindingECG << b.strFindingCBC << b.strFindingUrinalysis
      << b.strFindingFecalysis << b.strFindingOthers << b.strRemarks << b.strRecommendation << b.strRecoMemo
      << b.strExaminerCode << b.strDeptHeadCode;
    // Month first: two-digit month, two-digit day, four-digit year.
    v << dtExamDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    return v;
}

void frmPhyExam::SavePEResult()
{
    const QStringList values = peFormValues();
    // The values are bound in order as the procedure's arguments. An error raised by the call
    // passes out through saved() to the guarded click handler.
    Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SavePEResult"),
                                                  QVariantList(values.begin(), values.end()));
}

// A save succeeds when the procedure ran without error (a failure raises the
// database's message and the window stays as entered) and the result is
// then found under the same trimmed ID number that was sent.
bool frmPhyExam::saved()
{
    SavePEResult();
    // The ID is looked up trimmed, just as peFormValues sent it.
    if (isSavedPrinted(trimmedBox("txtIDNum")))
        return true;
    MsgBox(kNotSaved, MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    return false;
}

void frmPhyExam::cmdNext_Click()
{
    // Opens the final-result editor modally; it works on Globals::FinalResultBuffer, which this
    // form saves.
    frmExamination result;
    showModal(&result);
}

void frmPhyExam::cmdView_Click()
{
    WaitCursor wait;
    // The history window reads its stored answers when it first becomes active, so the hidden
    // hospital number and names must be written before showModal.
    frmMedHist history;
    const QList<QPair<const char*, const char*>> boxes{
        {"txtHospNo", "txtHospNum"}, {"txtSname", "txtSname"}, {"txtFname", "txtFname"}, {"txtMname", "txtMname"}};
    for (const auto& [from, to] : boxes)
        showStoredText(history.box(QString::fromLatin1(to)), box(QString::fromLatin1(from))->text());
    showModal(&history);
}

void frmPhyExam::cmdSave_Click()
{
    if (!saved())
        return;
    MsgBox(QStringLiteral("Data successfully saved."), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    unloadMe(QDialog::Accepted);
}

// Saves, then previews the older form; the window closes once the viewer has
// closed. When the template cannot be opened (the person is told why) the
// saved examination stays on screen.
void frmPhyExam::cmdPrint_Click()
{
    WaitCursor wait;
    if (!saved())
        return;
    QString database = QStringLiteral("Bravik");
    // The report gets two parameters: "0" and the trimmed ID number. A false return means the
    // person has already been told why, and the saved data stays on screen.
    if (!ModFunc::OpenReport(database, QStringLiteral("LocalForm"), {QStringLiteral("0"), trimmedBox("txtIDNum")}))
        return;
    // The wait cursor is given back before the viewer shows, so the person can use the viewer.
    wait.restore();
    ModFunc::ShowReport(false, QStringLiteral("Report Generation"), false);
    unloadMe(QDialog::Accepted);
}

void frmPhyExam::cmdCancel_Click()
{
    unloadMe();
}

void frmPhyExam::companyPick(const QString& text)
{
    // With no code search object, or when the list closes without a choice, both boxes keep their
    // text.
    CodeSearch* search = Globals::objCodeSearch;
    // Kind 3 is Company, so an exact code or account number is taken without showing the list.
    if (!search || !search->SearchListing(text, 3))
        return;
    // Writes the record's untrimmed code and company name into the two boxes.
    showStoredText(ui->txtCode, search->CompanyRecord.ResultCode);
    showStoredText(ui->txtCompany, search->CompanyRecord.CompanyName);
}

void frmPhyExam::cmdCompany_Click()
{
    // An empty text never matches a code exactly, so the full company list always shows.
    companyPick(QString());
}

void frmPhyExam::onUnload(bool& cancel)
{
    // The unload is never refused; the only effect here is emptying the buffer's final result.
    Q_UNUSED(cancel);
    FinalResultLifecycle::clearOnUnload();
}
