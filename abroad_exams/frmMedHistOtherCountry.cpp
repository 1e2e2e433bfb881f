/*
 * Edits the other-country medical history through the shared record. The constructor collects each
 * named option group and hides the four identity boxes that the opener fills. On the first
 * activation of an opening, Load_MedicalHistory reads the record by the hidden hospital number and
 * sets the controls. Save runs Load_NewRecordMedicalHistory to copy the controls back into the
 * record, then calls the record's save. Because the record is shared, the copy must run right
 * before Save_Data.
 */
#include "abroad_exams/frmMedHistOtherCountry.h"
#include "ui_frmMedHistOtherCountry.h"

#include "abroad_exams/AbroadRecords.h"
#include "client_exams/ClientExamWindow.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/ui/Failure.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kMalType = QStringLiteral("optMalType");
const QString kDengueType = QStringLiteral("optDengueType");

// The index a stored type code names: "0" to "5"; any other text, the
// empty one included, names "none" (0).
int typeIndex(const QString& code)
{
    static const QStringList codes{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                   QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    // For example, "3" gives 3, "7" gives 0 and "" gives 0, the same as "0".
    const int i = int(codes.indexOf(code));
    return i < 0 ? 0 : i;
}

} // namespace

const QStringList& frmMedHistOtherCountry::questions()
{
    static const QStringList n = QStringLiteral(
        "optNose optEar optAsthma optTuber optLung optHighBlood optHeart optRheumatic optDiabetes optEndo optCancer "
        "optMental optHead optHernia optBack optFever optEye optUlcer optLiver optKidney optSTD optGenetic "
        "optOperations optTropical optChronic optFainting optFrequent optDizziness optDengue optMalaria "
        "optDengueFever optPregnant optPrevPregnant").split(QLatin1Char(' '));
    return n;
}

const QStringList& frmMedHistOtherCountry::questionProperties()
{
    static const QStringList n = QStringLiteral(
        "Nose Ear Asthma Tuberculosis Lung HighBlood Heart Rheumatic Diabetes Endoctrine Cancer Mental Hear Hernia "
        "Rheumatism Typhoid Trachoma Stomach Liver Kidney STD Generic Operations Tropical Chronic Fainting Frequent "
        "Dizziness Dengue Malaria DengueFever Pregnant PrevPregnancy").split(QLatin1Char(' '));
    return n;
}

frmMedHistOtherCountry::frmMedHistOtherCountry(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmMedHistOtherCountry>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    // The 33 groups are keyed by control name; questions() and questionProperties() are parallel
    // by index.
    for (const QString& name : questions())
        m_options.insert(name, ClientExams::optionArray(this, name));
    m_options.insert(kMalType, ClientExams::optionArray(this, kMalType));
    m_options.insert(kDengueType, ClientExams::optionArray(this, kDengueType));
    for (QLineEdit* hidden : {ui->txtHospNum, ui->txtSname, ui->txtFname, ui->txtMname})
        hidden->hide();
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    GeneralResultsUi::fixedDialog(this);
}

frmMedHistOtherCountry::~frmMedHistOtherCountry() = default;

void frmMedHistOtherCountry::onLoad()
{
    // Reset on every load, so each opening reads the history once.
    m_historyRead = false;
}

// Read once per opening; a history that cannot be read closes the window
// (the person was told why), so that no preset answers are saved over it.
void frmMedHistOtherCountry::onActivate()
{
    if (m_historyRead)
        return;
    m_historyRead = true;
    Load_MedicalHistory();
    if (Globals::objMedHistOther().lastReadFailed())
        unloadMe();
}

void frmMedHistOtherCountry::Load_MedicalHistory()
{
    clsMedHistOther& record = Globals::objMedHistOther();
    // On a failed read, or when no history is stored, the controls keep their presets.
    if (!record.Search_Data(ui->txtHospNum->text()))
        return;
    for (int i = 0; i < questions().size(); ++i)
        m_options.value(questions()[i])->setValue(record.value(questionProperties()[i]) == QLatin1String("Y") ? 0 : 1);
    m_options.value(kMalType)->setValue(typeIndex(record.value(QStringLiteral("MalariaType"))));
    showStoredText(ui->txtVirusType, record.value(QStringLiteral("VirusName")));
    m_options.value(kDengueType)->setValue(typeIndex(record.value(QStringLiteral("VirusType"))));
}

void frmMedHistOtherCountry::Load_NewRecordMedicalHistory()
{
    clsMedHistOther& record = Globals::objMedHistOther();
    for (int i = 0; i < questions().size(); ++i)
        record.setValue(questionProperties()[i],
                        m_options.value(questions()[i])->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
    // A type group with no choice keeps what the record holds.
    const int malaria = m_options.value(kMalType)->value();
    if (malaria >= 0)
        record.setValue(QStringLiteral("MalariaType"), QString::number(malaria));
    record.setValue(QStringLiteral("VirusName"), ui->txtVirusType->text());
    const int virus = m_options.value(kDengueType)->value();
    if (virus >= 0)
        record.setValue(QStringLiteral("VirusType"), QString::number(virus));
    // The identity comes from the hidden boxes and is written last, beside the answers. Save_Data
    // then sends all 40 properties.
    record.setValue(QStringLiteral("HospNum"), ui->txtHospNum->text());
    record.setValue(QStringLiteral("LastName"), ui->txtSname->text());
    record.setValue(QStringLiteral("FirstName"), ui->txtFname->text());
    record.setValue(QStringLiteral("MiddleName"), ui->txtMname->text());
}

// A save that fails was shown by the record; the window stays open with
// the answers so that they can be saved again.
void frmMedHistOtherCountry::cmdSave_Click()
{
    Load_NewRecordMedicalHistory();
    if (!Globals::objMedHistOther().Save_Data())
        return;
    // The window closes only after a successful save.
    unloadMe(QDialog::Accepted);
}

void frmMedHistOtherCountry::cmdCancel_Click()
{
    unloadMe();
}
