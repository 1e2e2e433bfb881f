#include "older_exam/frmMedHist.h"
#include "ui_frmMedHist.h"

#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "core/ModFuncRoutines.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

using ModFunc::trimBlanks;

const QList<frmMedHist::Question>& frmMedHist::questions()
{
    static const QList<Question> list{
        {"optAst", "Asthma"},        {"optTuber", "Tubercolosis"},  {"optHigh", "HighBlood"},
        {"optRheu", "Rheumatic"},    {"optDia", "Diabetes"},        {"optUlcer", "Ulcer"},
        {"optLiver", "Liver"},       {"optOper", "Operations"},     {"optChro", "Chronic"},
        {"optFaint", "Fainting"},    {"optFits", "Seizure"},        {"OptFreq", "Headache"},
        {"optDizz", "Dizziness"},    {"optChest", "ChestPains"},    {"optCancer", "Cancer"},
        {"optOth", "Others"},        {"optJaundice", "Jaundice"},   {"optAllergy", "Allergy"},
        {"optSTD", "STD"},           {"optPalpitation", "Palpitations"}, {"optKidney", "Kidney"},
        {"optPregnancy", "Pregnancy"}};
    return list;
}

frmMedHist::frmMedHist(QWidget* parent)
    : Window(parent)
    , ui(std::make_unique<Ui::frmMedHist>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    for (const Question& q : questions()) {
        const QString base = QString::fromLatin1(q.option);
        auto* group = new OptionGroup(this);
        group->setObjectName(base);
        group->add(findChild<QRadioButton*>(OptionGroup::arrayName(base, 0)), 0);
        group->add(findChild<QRadioButton*>(OptionGroup::arrayName(base, 1)), 1);
        group->setValue(1);
        m_answers << group;
    }
    for (QLineEdit* hidden : {ui->txtHospNum, ui->txtSname, ui->txtFname, ui->txtMname})
        hidden->hide();
    layout()->activate();   // the size without the hidden boxes
    resize(sizeHint());
    GeneralResultsUi::fixedDialog(this);

    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }, errorMessageStyle()));
    connect(ui->cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
}

frmMedHist::~frmMedHist() = default;

QLineEdit* frmMedHist::box(const QString& name) const
{
    return findChild<QLineEdit*>(name);
}

OptionGroup* frmMedHist::answer(const QString& option) const
{
    for (OptionGroup* g : m_answers)
        if (g->objectName() == option)
            return g;
    return nullptr;
}

// The stored answers are read once per opening, when the window first
// becomes active: switching to another program and back keeps what the
// person changed since.
void frmMedHist::onActivate()
{
    if (m_historyLoaded)
        return;
    m_historyLoaded = true;
    // A failed read is shown and closes the window, so that its presets are
    // never saved over a stored history that could not be read.
    if (!runGuarded([this] { loadHistory(); }, errorMessageStyle()))
        unloadMe();
}

void frmMedHist::loadHistory()
{
    const Recordset rs = Globals::currentConnection().call(
        QStringLiteral("Bravik..spBrv_SearchMedicalHistory"), {QStringLiteral("0"), trimBlanks(ui->txtHospNum->text())});
    for (int i = 0; i < m_answers.size(); ++i) {
        const bool yes = !rs.isEmpty() && rs.text(QString::fromLatin1(questions()[i].column)) == QLatin1String("Y");
        m_answers[i]->setValue(yes ? 0 : 1);
    }
}

QStringList frmMedHist::historyValues() const
{
    QStringList v{trimBlanks(ui->txtHospNum->text()), trimBlanks(ui->txtSname->text()),
                  trimBlanks(ui->txtFname->text()), trimBlanks(ui->txtMname->text())};
    for (OptionGroup* g : m_answers)
        v << (g->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
    return v;
}

// A history without a hospital number belongs to nobody and is refused; a
// failed save shows the database's message and keeps the answers on screen.
void frmMedHist::cmdSave_Click()
{
    const QStringList values = historyValues();
    if (values.first().isEmpty()) {
        MsgBox(QStringLiteral("The patient has no hospital number; the medical history cannot be saved."),
               MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_SaveMedHistory"),
                                                  QVariantList(values.begin(), values.end()));
    unloadMe(QDialog::Accepted);
}

void frmMedHist::cmdCancel_Click()
{
    unloadMe();
}
