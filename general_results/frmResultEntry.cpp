/*
 * Runs the laboratory, X-ray and remarks window of one examinee, keyed by m_idNum. Each load
 * clears every control and then lays on the stored laboratory row and examination report of the
 * trimmed key. The option groups, the eight treatment and five pending check boxes and the text
 * boxes are then read back by reportValues, labValues and xrayResult, in the order the saves
 * expect. The laboratory values are stored alone by Save, or by the examination window through
 * holdsLabValues and saveLabValues; m_labStored records whether a laboratory row exists for the
 * key.
 */
#include "general_results/frmResultEntry.h"
#include "ui_frmResultEntry.h"

#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "general_results/PhysicalExamRecord.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"
#include "platform/user/CurrentUser.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// The 36 laboratory boxes, in the order of the laboratory save (after the key).
const QStringList& labBoxes()
{
    // Splitting on single spaces yields exactly 36 names. loadStored reads labColumns() one
    // position ahead, so txtHemo at index 0 takes columns[1], the key being columns[0]. A doubled
    // space would add an empty name and shift every later box.
    static const QStringList boxes = QStringLiteral(
        "txtHemo txtHema txtWBC txtRBC txtPlatelet txtSegment txtLympho txtEosino txtMono txtHBSAG txtBT "
        "txtUrineColor txtTransparency txtPH txtGravity txtAlbumin txtSugar txtUrineWBC txtUrineRBC "
        "txtUrineBacteria txtCells txtMucus txtUrates txtCrystals txtStoolColor txtConsistency txtAscaris "
        "txtTrichuris txtHook txtCyst txtTrophozite txtStoolWBC txtStoolRBC txtStoolBacteria txtFats "
        "txtStoolOthers").split(QLatin1Char(' '));
    return boxes;
}

// The report's finding boxes with their columns.
const QList<QPair<QString, QString>>& findingBoxes()
{
    // Each box is filled from its column on load; the MedicalExaminer code in txtECode is also
    // looked up to show a name in txtExaminer.
    static const QList<QPair<QString, QString>> boxes{
        {QStringLiteral("txtChestPA"), QStringLiteral("ChestFinding")}, {QStringLiteral("txtCBC"), QStringLiteral("CBCFinding")},
        {QStringLiteral("txtUrine"), QStringLiteral("UrineFinding")}, {QStringLiteral("txtStool"), QStringLiteral("StoolFinding")},
        {QStringLiteral("txtECG"), QStringLiteral("ECGFinding")}, {QStringLiteral("txtOthers"), QStringLiteral("ReportOthers")},
        {QStringLiteral("txtTreatment"), QStringLiteral("Treatment")}, {QStringLiteral("txtNoTreatment"), QStringLiteral("NoTreatment")},
        {QStringLiteral("txtConsider"), QStringLiteral("Consider")}, {QStringLiteral("txtPendingOther"), QStringLiteral("Pending")},
        {QStringLiteral("txtUnfit"), QStringLiteral("Unfit")}, {QStringLiteral("txtPreImpression"), QStringLiteral("PreImpression")},
        {QStringLiteral("txtPrePlan"), QStringLiteral("PrePlan")}, {QStringLiteral("txtAPEImpression"), QStringLiteral("APEImpression")},
        {QStringLiteral("txtAPEPlan"), QStringLiteral("APEPlan")}, {QStringLiteral("txtECode"), QStringLiteral("MedicalExaminer")}};
    return boxes;
}

// Positions match reportFlags(): index 0 pairs ChestPA with optChestPA, and so on through index 7,
// which pairs ECG with optECG.
const QStringList& flagColumns()
{
    static const QStringList columns{QStringLiteral("ChestPA"), QStringLiteral("CBC"), QStringLiteral("Urine"),
                                     QStringLiteral("Stool"), QStringLiteral("Pregnancy"), QStringLiteral("Drug"),
                                     QStringLiteral("HBsAg"), QStringLiteral("ECG")};
    return columns;
}

// A check box goes to the save as the text "1" or "0".
QString checkMark(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

frmResultEntry::frmResultEntry(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmResultEntry>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    // One of the two remark layouts shows at a time (chosen before each showing).
    ui->fraAnnualPE->hide();
    // Every multi-line remark box gets at least 60 pixels of height before the window is sized to
    // 940 by 660.
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
        box->setMinimumHeight(60);
    resize(940, 660);
    GeneralResultsUi::fixedDialog(this);

    // A group's value is the button's index, so value 0 is the button named by base with index 0;
    // the groups of two use 0 and 1, optClass 0 to 7.
    auto makeGroup = [this](const QString& base, int count) {
        auto* g = new OptionGroup(this);
        for (int i = 0; i < count; ++i)
            g->add(findChild<QRadioButton*>(OptionGroup::arrayName(base, i)), i);
        return g;
    };
    optChestPA = makeGroup(QStringLiteral("optChestPA"), 2);
    optCBC = makeGroup(QStringLiteral("optCBC"), 2);
    optUrine = makeGroup(QStringLiteral("optUrine"), 2);
    optStool = makeGroup(QStringLiteral("optStool"), 2);
    optPregnant = makeGroup(QStringLiteral("optPregnant"), 2);
    optDrug = makeGroup(QStringLiteral("optDrug"), 2);
    optHB = makeGroup(QStringLiteral("optHB"), 2);
    optECG = makeGroup(QStringLiteral("optECG"), 2);
    optClass = makeGroup(QStringLiteral("optClass"), 8);
    // The check box at index i pairs with the column Treatment(i+1) or Pending(i+1) in loadStored.
    for (int i = 0; i < 8; ++i)
        chkTreatment[i] = findChild<QCheckBox*>(OptionGroup::arrayName(QStringLiteral("chkTreatment"), i));
    for (int i = 0; i < 5; ++i)
        chkPending[i] = findChild<QCheckBox*>(OptionGroup::arrayName(QStringLiteral("chkPending"), i));
    // Enter moves to the next field; in the multi-line remarks it starts a new line.
    installEnterWalksForm(this);

    SSTab1 = ui->SSTab1;
    fraAnnualPE = ui->fraAnnualPE;
    fraPreemployment = ui->fraPreemployment;
    fraRemarks = ui->fraRemarks;
    Label5 = ui->Label5;
    txtECode = ui->txtECode;
    txtExaminer = ui->txtExaminer;

    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(ui->cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    connect(ui->cmdExaminer, &QPushButton::clicked, this,
            guarded([this] { cmdExaminer_Click(); }));
}

frmResultEntry::~frmResultEntry() = default;

QList<OptionGroup*> frmResultEntry::reportFlags() const
{
    return {optChestPA, optCBC, optUrine, optStool, optPregnant, optDrug, optHB, optECG};
}

// A line box is looked for first, then a multi-line one; a name matching neither gives empty text,
// so a misspelt name yields a blank value rather than an error.
QString frmResultEntry::boxText(const QString& name) const
{
    if (auto* line = findChild<QLineEdit*>(name))
        return line->text();
    if (auto* plain = findChild<QPlainTextEdit*>(name))
        return plain->toPlainText();
    return {};
}

void frmResultEntry::setBoxText(const QString& name, const QString& text)
{
    showStoredText(this, name, text);
}

// Sets every report flag to its first option, leaves optClass with no choice (-1) and unchecks
// every check box, the treatment and pending ones included.
void frmResultEntry::resetControls()
{
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->clear();
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
        box->clear();
    for (OptionGroup* flag : reportFlags())
        flag->setValue(0);
    optClass->setValue(-1);
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(false);
    Label5->setVisible(false);
    SSTab1->setCurrentIndex(0);
}

// Clearing first means any value the new key does not store, such as a missing laboratory row,
// shows blank instead of the previous examinee's entry.
void frmResultEntry::onLoad()
{
    resetControls();
    loadStored();
}

// The stored laboratory values and report of the key, read once when the
// window loads. The key is looked up trimmed, as both saves store it.
void frmResultEntry::loadStored()
{
    using namespace PhysicalExamRecord;
    Connection& conn = Globals::currentConnection();
    const QString key = trimBlanks(m_idNum);

    // Reset before the query, so a key with no laboratory row reports false even if an earlier
    // load found one.
    m_labStored = false;
    const Recordset lab = conn.execute(QStringLiteral("SELECT * FROM Bravik..tbPELabResults WHERE IDNum = ?"), {key});
    if (lab.recordCount() > 0) {
        m_labStored = true;
        const QStringList& columns = labColumns();
        for (int i = 0; i < labBoxes().size(); ++i)
            setBoxText(labBoxes()[i], lab.text(columns[i + 1]));
    }

    const Recordset exam = conn.execute(QStringLiteral("SELECT * FROM Bravik..tbPhysicalExamination WHERE IDNum = ?"), {key});
    if (exam.recordCount() == 0)
        return;
    const QList<OptionGroup*> flags = reportFlags();
    // A stored true selects option 0, anything else option 1; reportValues turns option 0 back
    // into "1", so an unchanged flag is saved as it was read.
    for (int i = 0; i < flags.size(); ++i)
        flags[i]->setValue(storedFlag(exam, flagColumns()[i], true) ? 0 : 1);
    for (const auto& [box, column] : findingBoxes())
        setBoxText(box, exam.text(column));
    for (int i = 0; i < 8; ++i)
        chkTreatment[i]->setChecked(storedFlag(exam, QStringLiteral("Treatment%1").arg(i + 1), false));
    for (int i = 0; i < 5; ++i)
        chkPending[i]->setChecked(storedFlag(exam, QStringLiteral("Pending%1").arg(i + 1), false));
    optClass->setValue(storedClass(exam));
    // Without an XrayResult column the box keeps the empty text that resetControls left.
    if (exam.hasField(QStringLiteral("XrayResult")))
        ui->txtXrayResult->setPlainText(exam.text(QStringLiteral("XrayResult")));
    // The examiner's name beside the stored code.
    showStoredText(txtExaminer, examinerName(conn, exam.text(QStringLiteral("MedicalExaminer"))));
}

QStringList frmResultEntry::reportValues() const
{
    using PhysicalExamRecord::trimBlanks;
    // Option 0 gives "1"; option 1, or no choice at all, gives "0".
    auto flag = [](const OptionGroup* g) { return g->value() == 0 ? QStringLiteral("1") : QStringLiteral("0"); };
    auto text = [this](const char* box) { return trimBlanks(boxText(QString::fromLatin1(box))); };
    QStringList v;
    // This order is the order of the examination save's parameters after the identity and history
    // values that examValues puts first; inserting or moving a value shifts every later one.
    v << flag(optChestPA) << text("txtChestPA") << flag(optCBC) << text("txtCBC") << flag(optUrine) << text("txtUrine")
      << flag(optStool) << text("txtStool") << flag(optPregnant) << flag(optDrug) << flag(optHB) << flag(optECG)
      << text("txtECG") << text("txtOthers");
    // No class chosen is sent as an empty value, which the database keeps as "no class".
    v << (optClass->value() < 0 ? QString() : QString::number(optClass->value()));
    for (const QCheckBox* box : chkTreatment)
        v << checkMark(box);
    v << text("txtTreatment") << text("txtNoTreatment") << text("txtConsider");
    for (const QCheckBox* box : chkPending)
        v << checkMark(box);
    v << text("txtPendingOther") << text("txtUnfit") << text("txtPreImpression") << text("txtPrePlan")
      << text("txtAPEImpression") << text("txtAPEPlan") << text("txtECode");
    return v;
}

QString frmResultEntry::xrayResult() const
{
    // Returned untrimmed, unlike the other values sent to the saves.
    return ui->txtXrayResult->toPlainText();
}

QStringList frmResultEntry::labValues() const
{
    // The trimmed key comes first, then the 36 boxes: 37 values in all.
    QStringList v{PhysicalExamRecord::trimBlanks(m_idNum)};
    for (const QString& box : labBoxes())
        v << PhysicalExamRecord::trimBlanks(boxText(box));
    return v;
}

bool frmResultEntry::holdsLabValues() const
{
    // A stored row counts even when every box is now blank, so clearing all laboratory entries
    // still reaches the database; a key never stored, with all boxes blank, saves nothing.
    if (m_labStored)
        return true;
    for (const QString& box : labBoxes())
        if (!PhysicalExamRecord::trimBlanks(boxText(box)).isEmpty())
            return true;
    return false;
}

void frmResultEntry::saveLabValues(Connection& conn)
{
    const QStringList values = labValues();
    conn.call(QStringLiteral("Bravik..SavePELabResults"), QVariantList(values.begin(), values.end()));
    // Set only after the call returns; if the call fails by throwing, the flag keeps its earlier
    // value.
    m_labStored = true;
}

// Stores the laboratory values. The label shows only after a save that
// went through; a failed save says why and keeps every entry.
void frmResultEntry::cmdSave_Click()
{
    // Hidden first so a label from an earlier save never stays up over a failed one; runGuarded
    // shows the failure in the error style, and its false result keeps the label hidden.
    Label5->setVisible(false);
    const bool saved = runGuarded([&] { saveLabValues(Globals::currentConnection()); }, errorMessageStyle());
    Label5->setVisible(saved);
}

void frmResultEntry::cmdOK_Click()
{
    Label5->setVisible(false);
    done(QDialog::Accepted);   // hidden, still loaded with every entry
}

void frmResultEntry::cmdCancel_Click()
{
    // Unloading drops the entries, unlike OK; the next load reads the stored values again.
    unloadMe();
}

void frmResultEntry::cmdExaminer_Click()
{
    CodeSearch* search = Globals::objCodeSearch;
    // Listing kind 1; without a search object, or when SearchListing returns false, both boxes
    // keep their text.
    if (!search || !search->SearchListing(QString(), 1))
        return;
    using PhysicalExamRecord::trimBlanks;
    const CodeSearch::Doctor& d = search->DoctorRecord;
    showStoredText(txtECode, trimBlanks(d.ResultCode));
    showStoredText(txtExaminer, PhysicalExamRecord::doctorName(d.LastName, d.FirstName, d.MiddleName));
}

// cancel is left as it was, so this window adds no objection to its own unloading.
void frmResultEntry::onUnload(bool& cancel)
{
    Q_UNUSED(cancel);
}
