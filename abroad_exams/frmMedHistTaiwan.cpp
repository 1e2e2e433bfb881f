#include "abroad_exams/frmMedHistTaiwan.h"
#include "ui_frmMedHistTaiwan.h"

#include "client_exams/ClientExamWindow.h"
#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/OptionGroup.h"

#include <QLineEdit>
#include <QPushButton>

using ClientExams::trimBlanks;

namespace {

const QStringList& kindColumns()
{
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
    static const QStringList c = QStringLiteral(
        "Heart Hypertension Lung Asthma Liver Diabetes Kidney Epilepsy Malaria Tuberculosis Dengue Mental")
                                     .split(QLatin1Char(' '));
    return c;
}

frmMedHistTaiwan::frmMedHistTaiwan(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmMedHistTaiwan>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    for (const QString& name : questions())
        m_options.insert(name, ClientExams::optionArray(this, name));
    m_options.insert(QStringLiteral("optKindMalaria"), ClientExams::optionArray(this, QStringLiteral("optKindMalaria")));
    for (QLineEdit* hidden : {ui->txtHospNum, ui->txtSname, ui->txtFname, ui->txtMname})
        hidden->hide();
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }, errorMessageStyle()));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    resize(minimumSizeHint());   // no larger than the questions need
    GeneralResultsUi::fixedDialog(this);
}

frmMedHistTaiwan::~frmMedHistTaiwan() = default;

// Every showing starts from the presets: "No" everywhere, no kind of
// malaria, no other disease.
void frmMedHistTaiwan::onLoad()
{
    m_historyRead = false;
    for (const QString& name : questions())
        m_options.value(name)->setValue(1);
    m_options.value(QStringLiteral("optKindMalaria"))->clear();
    ui->txtOthers->clear();
}

void frmMedHistTaiwan::onActivate()
{
    if (m_historyRead)
        return;
    m_historyRead = true;
    runGuarded([this] { loadHistory(); }, errorMessageStyle());
}

// Only "Y" answers yes; of the four kinds the last stored as "Y" stays
// chosen. Without a stored history the presets stay.
void frmMedHistTaiwan::loadHistory()
{
    const Recordset rs = Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SearchMedicalHistory"),
                                                           {QStringLiteral("5"), trimBlanks(ui->txtHospNum->text())});
    if (rs.isEmpty())
        return;
    auto yes = [&rs](const QString& column) { return ClientExams::storedCodeIs(rs, column, QStringLiteral("Y")); };
    for (int i = 0; i < questions().size(); ++i)
        m_options.value(questions()[i])->setValue(yes(questionColumns()[i]) ? 0 : 1);
    for (int i = 0; i < kindColumns().size(); ++i)
        if (yes(kindColumns()[i]))
            m_options.value(QStringLiteral("optKindMalaria"))->setValue(i);
    ui->txtOthers->setText(rs.text(QStringLiteral("Other")));
}

QStringList frmMedHistTaiwan::saveValues() const
{
    auto yesNo = [this](const QString& name) {
        return m_options.value(name)->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N");
    };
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

void frmMedHistTaiwan::cmdSave_Click()
{
    const QStringList values = saveValues();
    Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SaveMedHistTaiwan"),
                                      QVariantList(values.begin(), values.end()));
    unloadMe(QDialog::Accepted);
}

void frmMedHistTaiwan::cmdCancel_Click()
{
    unloadMe();
}
