/*
 * Edits the Taiwan medical history on top of MedicalHistoryWindow. The setup gives the base class
 * the form type, the save procedure, no confirmation message and the error style. This class
 * supplies the two mappings: fill turns a stored row into the twelve question groups, the malaria
 * kind and the other-diseases text, and saveValues turns the controls into the ordered values that
 * are saved.
 */
#include "abroad_exams/frmMedHistTaiwan.h"
#include "ui_frmMedHistTaiwan.h"

#include "client_exams/ClientExamWindow.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Failure.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"

#include <QLineEdit>

using ClientExams::trimBlanks;

namespace {

const QStringList& kindColumns()
{
    // Index i of this list is option i of optKindMalaria.
    static const QStringList c = QStringLiteral("Vivax Ovale Malariae Falciparum").split(QLatin1Char(' '));
    return c;
}

} // namespace

const QStringList& frmMedHistTaiwan::questions()
{
    static const QStringList n = QStringLiteral(
        "optHeart optHyper optLung optAst optLiver optDia optKidney optEpil optMalaria optTB optDengue optMental")
                                     .split(QLatin1Char(' '));
    return n;
}

const QStringList& frmMedHistTaiwan::questionColumns()
{
    // Parallel to questions() by index; the comments in saveValues rely on this order.
    static const QStringList c = QStringLiteral(
        "Heart Hypertension Lung Asthma Liver Diabetes Kidney Epilepsy Malaria Tuberculosis Dengue Mental")
                                     .split(QLatin1Char(' '));
    return c;
}

namespace {

MedicalHistoryWindow::Setup taiwanHistory()
{
    MedicalHistoryWindow::Setup setup;
    setup.formType = QStringLiteral("5");
    setup.saveProcedure = QStringLiteral("Bravik..spBrv_SaveMedHistTaiwan");
    setup.confirmSaved = false;
    setup.failures = errorMessageStyle();
    return setup;
}

} // namespace

frmMedHistTaiwan::frmMedHistTaiwan(QWidget* parent)
    : MedicalHistoryWindow(taiwanHistory(), parent)
    , ui(std::make_unique<Ui::frmMedHistTaiwan>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    for (const QString& name : questions())
        m_options.insert(name, ClientExams::optionArray(this, name));
    m_options.insert(QStringLiteral("optKindMalaria"), ClientExams::optionArray(this, QStringLiteral("optKindMalaria")));
    wireHistory();
    resize(minimumSizeHint());   // no larger than the questions need
    GeneralResultsUi::fixedDialog(this);
}

frmMedHistTaiwan::~frmMedHistTaiwan() = default;

// Every showing starts from the presets: "No" everywhere, no kind of
// malaria, no other disease.
void frmMedHistTaiwan::onLoad()
{
    MedicalHistoryWindow::onLoad();
    for (const QString& name : questions())
        m_options.value(name)->setValue(1);
    m_options.value(QStringLiteral("optKindMalaria"))->clear();
    ui->txtOthers->clear();
}

// Only "Y" answers yes; of the four kinds the last stored as "Y" stays
// chosen. Without a stored history the presets stay.
void frmMedHistTaiwan::fill(const Recordset& rs)
{
    auto yes = [&rs](const QString& column) { return ClientExams::storedCodeIs(rs, column, QStringLiteral("Y")); };
    for (int i = 0; i < questions().size(); ++i)
        m_options.value(questions()[i])->setValue(yes(questionColumns()[i]) ? 0 : 1);
    for (int i = 0; i < kindColumns().size(); ++i)
        if (yes(kindColumns()[i]))
            m_options.value(QStringLiteral("optKindMalaria"))->setValue(i);
    showStoredText(ui->txtOthers, rs.text(QStringLiteral("Other")));
}

QStringList frmMedHistTaiwan::saveValues() const
{
    auto yesNo = [this](const QString& name) {
        return m_options.value(name)->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N");
    };
    // The values go in this order: the trimmed hospital number, nine answers (indices 0–8), four
    // kind flags, three answers (indices 9–11), then the text. That is 1 + 9 + 4 + 3 + 1 = 18.
    QStringList v{trimBlanks(ui->txtHospNum->text())};
    for (int i = 0; i < 9; ++i)   // heart ... malaria
        v << yesNo(questions()[i]);
    const int kind = m_options.value(QStringLiteral("optKindMalaria"))->value();
    for (int i = 0; i < 4; ++i)
        v << (kind == i ? QStringLiteral("Y") : QString());
    for (int i = 9; i < 12; ++i)   // tuberculosis, dengue, mental
        v << yesNo(questions()[i]);
    v << ui->txtOthers->text();    // as typed
    return v;
}
