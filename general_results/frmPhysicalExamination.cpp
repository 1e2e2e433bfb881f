#include "general_results/frmPhysicalExamination.h"
#include "ui_frmPhysicalExamination.h"

#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "general_results/GeneralResultsUi.h"
#include "general_results/PhysicalExamRecord.h"
#include "general_results/frmResultEntry.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/db/Connection.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"
#include "platform/user/CurrentUser.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {

// The history, vital-sign, eye and ear boxes with their columns (positions 7 to 26).
const QList<QPair<const char*, const char*>>& historyBoxes()
{
    static const QList<QPair<const char*, const char*>> boxes{
        {"txtComplaints", "Complaints"}, {"txtPast", "PastHistory"}, {"txtFamily", "FamilyHistory"},
        {"txtPersonal", "PersonalHistory"}, {"txtLMP", "LMP"}, {"txtOB", "OBHistory"}, {"txtOthers", "Others"},
        {"txtHt", "Height"}, {"txtWt", "Weight"}, {"txtBP", "BP"}, {"txtTemperature", "Temperature"},
        {"txtPulse", "PulseRate"}, {"txtVisualOD", "VisualOD"}, {"txtVisualOS", "VisualOS"}, {"txtRefOD", "RefractionOD"},
        {"txtRefOS", "RefractionOS"}, {"txtRefPD", "RefractionPD"}, {"txtRefAdds", "RefractionADDS"},
        {"txtAD", "HearAD"}, {"txtAS", "HearAS"}};
    return boxes;
}

} // namespace

frmPhysicalExamination::frmPhysicalExamination(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmPhysicalExamination>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);

    optType = new OptionGroup(this);
    optType->add(ui->optType_0, 0);
    optType->add(ui->optType_1, 1);
    optType->setValue(0);
    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    txtIDNum = ui->txtIDNum;
    // Enter moves to the next field, from the boxes and the options alike.
    installEnterWalksForm(this);

    // Written by an opener; nothing shows them.
    ui->lblTransNo->hide();
    ui->txtTransNo->hide();
    ui->txtCode->hide();
    ui->cmdCompany->hide();
    GeneralResultsUi::fixedDialog(this);
    // The identity is the opener's: the person starts with the history.
    ui->txtComplaints->setFocus();

    connect(ui->cmdNext, &QPushButton::clicked, this, guarded([this] { cmdNext_Click(); }));
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(ui->cmdPrint, &QPushButton::clicked, this, guarded([this] { cmdPrint_Click(); }));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    connect(ui->cmdCompany, &QPushButton::clicked, this, guarded([this] { cmdCompany_Click(); }));
}

frmPhysicalExamination::~frmPhysicalExamination()
{
    delete m_resultEntry.data();
}

QString frmPhysicalExamination::box(const char* name) const
{
    const auto* edit = findChild<QLineEdit*>(QString::fromLatin1(name));
    return edit ? edit->text() : QString();
}

frmResultEntry* frmPhysicalExamination::existingResultEntry() const
{
    return m_resultEntry.data();
}

frmResultEntry* frmPhysicalExamination::resultEntry()
{
    if (!m_resultEntry)
        m_resultEntry = new frmResultEntry;   // a window of its own, not a child: its boxes share names with ours
    return m_resultEntry;
}

// The stored history, vital signs, eye and ear findings of the key, read
// once when the window loads. The identity, company, date and type are the
// opener's to write.
void frmPhysicalExamination::onLoad()
{
    for (const auto& [name, column] : historyBoxes())
        findChild<QLineEdit*>(QString::fromLatin1(name))->clear();
    const Recordset rs = Globals::currentConnection().execute(
        QStringLiteral("SELECT * FROM Bravik..tbPhysicalExamination WHERE IDNum = ?"),
        {PhysicalExamRecord::trimBlanks(m_idNum)});
    if (rs.recordCount() == 0)
        return;
    for (const auto& [name, column] : historyBoxes())
        showStoredText(this, QString::fromLatin1(name), rs.text(QString::fromLatin1(column)));
}

void frmPhysicalExamination::cmdNext_Click()
{
    frmResultEntry* entry = resultEntry();
    entry->setIDNum(txtIDNum->text());
    const bool annual = optType->value() == 0;
    entry->fraPreemployment->setVisible(!annual);
    entry->fraRemarks->setVisible(!annual);
    entry->fraAnnualPE->setVisible(annual);
    showModal(entry);
    // "&Cancel" unloaded it: its entries are gone, and the next opening reads the stored ones again.
    if (m_resultEntry && !m_resultEntry->isLoaded())
        delete m_resultEntry.data();
}

QStringList frmPhysicalExamination::examValues()
{
    using PhysicalExamRecord::trimBlanks;
    frmResultEntry* entry = resultEntry();
    if (!entry->isLoaded()) {
        entry->setIDNum(txtIDNum->text());
        entry->ensureLoaded();
    }
    QStringList v;
    for (const char* name : {"txtHospNo", "txtIDNum", "txtContNo", "txtSname", "txtFname", "txtMname"})
        v << trimBlanks(box(name));
    for (const auto& [name, column] : historyBoxes())
        v << trimBlanks(box(name));
    v << entry->reportValues();
    v << dtExamDate->date().toString(QStringLiteral("MM/dd/yyyy"));
    v << (optType->value() == 0 ? QStringLiteral("A") : QStringLiteral("P"));
    v << entry->xrayResult();
    return v;
}

// The examination and the laboratory values typed in the result-entry
// window are stored together or not at all, so that no laboratory value
// confirmed with "&Ok" is lost when the examination is saved.
void frmPhysicalExamination::SavePhysicalExamination()
{
    const QStringList values = examValues();
    frmResultEntry* entry = resultEntry();
    Connection& conn = Globals::currentConnection();
    inTransaction(conn, [&] {
        conn.call(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), QVariantList(values.begin(), values.end()));
        if (entry->holdsLabValues())
            entry->saveLabValues(conn);
    });
}

void frmPhysicalExamination::cmdSave_Click()
{
    SavePhysicalExamination();
    MsgBox(QStringLiteral("Data successfully saved."), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    unloadMe(QDialog::Accepted);
}

// Saves, then prints the examination on the general examination form; the
// window closes once the viewer has closed. When the form cannot be opened
// (the person is told why) the saved examination stays on screen.
void frmPhysicalExamination::cmdPrint_Click()
{
    SavePhysicalExamination();
    QString database = QStringLiteral("Bravik");
    if (!ModFunc::OpenReport(database, QStringLiteral("PhysicalExamForm"),
                             {QStringLiteral("0"), PhysicalExamRecord::trimBlanks(txtIDNum->text())}))
        return;
    ModFunc::ShowReport(false, QStringLiteral("Report Generation"), false);
    unloadMe(QDialog::Accepted);
}

void frmPhysicalExamination::cmdCancel_Click()
{
    unloadMe();
}

void frmPhysicalExamination::cmdCompany_Click()
{
    CodeSearch* search = Globals::objCodeSearch;
    if (!search || !search->SearchListing(QString(), 3))
        return;
    showStoredText(ui->txtCode, search->CompanyRecord.ResultCode);
    showStoredText(ui->txtCompany, search->CompanyRecord.CompanyName);
}

void frmPhysicalExamination::unloadResultEntry()
{
    if (!m_resultEntry)
        return;
    if (m_resultEntry->isLoaded())
        m_resultEntry->unloadMe();
    delete m_resultEntry.data();
}

// However the window closes, its result-entry window goes with it, so that
// entries made for one examinee never reach another's record.
void frmPhysicalExamination::onUnload(bool& cancel)
{
    Q_UNUSED(cancel);
    unloadResultEntry();
}
