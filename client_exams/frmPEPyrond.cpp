/*
 * Builds the Pyrond annual examination window and its findings sub-form, and turns their controls
 * into the ordered list of strings the save procedure receives. The window's save runs
 * SavePyrondValues, which loads the sub-form, takes the shared head from saveHead, appends this
 * window's identity, questionnaire, body-system, vital, colour-vision and blood-group values, then
 * the sub-form's saveValues and finally saveTail. Option groups are kept by name in each form's
 * m_options and read back through small helpers that map a chosen index to a code. The sub-form's
 * remarks panel toggles between a short and a tall height, and the window resizes with it.
 */
#include "client_exams/frmPEPyrond.h"
#include "ui_frmExamPyrond.h"
#include "ui_frmPEPyrond.h"

#include "client_exams/frmMedHistPyrond.h"
#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Failure.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using ClientExams::trimBlanks;

namespace {

// One screen pixel per 15 twips.
int twips(int t)
{
    // Adding 7 before the integer division rounds to the nearest pixel: 315 twips gives (315+7)/15
    // = 21, 285 gives 19, 1400 gives 93 and 1385 gives 92.
    return (t + 7) / 15;
}

QString yesNo(const OptionGroup* g)
{
    // Index 0 is the yes answer; any other value, including a group with nothing chosen, saves
    // "N".
    return g->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N");
}

QString threeState(const OptionGroup* g)
{
    // Unlike yesNo, only index 1 saves "N"; a group with no choice, or any other index, saves an
    // empty string, so an unanswered examination stays blank in the save.
    switch (g->value()) {
    case 0: return QStringLiteral("Y");
    case 1: return QStringLiteral("N");
    default: return QString();
    }
}

QString coded(const OptionGroup* g, const QStringList& codes)
{
    const int v = g->value();
    // A negative index (nothing chosen) or one past the end of the list gives an empty string
    // instead of reading out of range.
    return v >= 0 && v < codes.size() ? codes[v] : QString();
}

} // namespace

// ---- frmExamPyrond --------------------------------------------------------

const QStringList& frmExamPyrond::examinations()
{
    // Built once on first call and shared; this order fixes the order of the pairs in the save and
    // must match examinationBoxes index for index, because saveValues walks both lists with one
    // counter.
    static const QStringList names = QStringLiteral(
        "optChest optECG optAudio optVisual optLung optCBC optUrine optFeca optHepa optStress optChem").split(' ');
    return names;
}

const QStringList& frmExamPyrond::examinationBoxes()
{
    static const QStringList names = QStringLiteral(
        "txtChest txtECG txtAudio txtVisual txtLung txtCBC txtUrine txtFeca txtHepa txtStress txtChem").split(' ');
    return names;
}

const QStringList& frmExamPyrond::chemistryBoxes()
{
    static const QStringList names = QStringLiteral(
        "txtSugar txtCholesterol txtUrea txtCR txtAlkaline txtSGPT txtSGOT txtUrineAnal").split(' ');
    return names;
}

frmExamPyrond::frmExamPyrond(QWidget* parent)
    : ClientSubForm(parent)
    , ui(std::make_unique<Ui::frmExamPyrond>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    for (const QString& name : examinations())
        m_options.insert(name, ClientExams::optionArray(this, name, true));
    // optReco is built without the extra argument the examination pairs get, and is saved as A to
    // D by its index.
    m_options.insert(QStringLiteral("optReco"), ClientExams::optionArray(this, QStringLiteral("optReco")));
    cmdExpand = ui->cmdExpand;

    // The remarks box fills picRemarks through a layout whose 1-pixel top and bottom margins match
    // the gap between the collapsed heights: 21 pixels for the panel, 19 for the box.
    auto* layout = new QVBoxLayout(ui->picRemarks);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->addWidget(ui->txtRemarks);
    ui->picRemarks->setFixedHeight(twips(315));
    ui->txtRemarks->setFixedHeight(twips(285));
    ui->picRemarks->setMinimumWidth(600);

    ClientExams::enterMovesNext(this);
    wireProtocol();
    connect(cmdExpand, &QPushButton::clicked, this, guarded([this] { cmdExpand_Click(); }));
    GeneralResultsUi::fixedDialog(this);
}

frmExamPyrond::~frmExamPyrond() = default;

// Shows more or less of the remarks; the text itself is untouched.
void frmExamPyrond::cmdExpand_Click()
{
    // setFixedHeight sets both limits, so checking the maximum too detects the collapsed state
    // even before layout: a collapsed panel (21) switches to 93 and 92 pixels, an expanded one
    // back to 21 and 19.
    const bool collapsed = ui->picRemarks->height() <= twips(315) || ui->picRemarks->maximumHeight() <= twips(315);
    const int pic = collapsed ? twips(1400) : twips(315);
    const int box = collapsed ? twips(1385) : twips(285);
    ui->picRemarks->setFixedHeight(pic);
    ui->txtRemarks->setFixedHeight(box);
    cmdExpand->setText(collapsed ? QStringLiteral("<--") : QStringLiteral("-->"));
    // The window grows with the remarks and shrinks back.
    setMinimumSize(0, 0);
    // Any fixed size from before is lifted first so adjustSize can compute a new size; the window
    // is then fixed again at its new hint.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(minimumSizeHint()));
}

QStringList frmExamPyrond::saveValues() const
{
    QStringList v;
    // Each examination contributes its three-state answer followed by its result box, 22 values
    // for the eleven; with the 8 chemistry boxes, the assessment and the last three boxes the
    // sub-form gives 34 values.
    for (int i = 0; i < examinations().size(); ++i) {
        v << threeState(m_options.value(examinations()[i]));
        v << trimBlanks(box(examinationBoxes()[i]));
    }
    for (const QString& name : chemistryBoxes())
        v << trimBlanks(box(name));
    v << coded(m_options.value(QStringLiteral("optReco")),
               {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    v << trimBlanks(box(QStringLiteral("txtECode")));
    v << trimBlanks(box(QStringLiteral("txtHCode")));
    v << trimBlanks(box(QStringLiteral("txtRemarks")));
    return v;
}

// ---- frmPEPyrond ----------------------------------------------------------

const QStringList& frmPEPyrond::systems()
{
    // The order of the body systems in the save; systemBoxes must list the findings boxes in the
    // same order.
    static const QStringList names = QStringLiteral(
        "optEyes optEars optTeeth optLungs optCardio optAbdo optHernial optAnus optGenito optExtrem optMusculo "
        "optSkin optCNS optBreast optOthers").split(' ');
    return names;
}

const QStringList& frmPEPyrond::systemBoxes()
{
    static const QStringList names = QStringLiteral(
        "txtEyeFind txtEarFind txtTeethFind txtLungFind txtCardioFind txtAbdoFind txtHernialFind txtAnusFind "
        "txtGenitoFind txtExtremFind txtMusculoFind txtSkinFind txtCNSFind txtBreastFind txtOthersFind").split(' ');
    return names;
}

const QStringList& frmPEPyrond::vitalBoxes()
{
    static const QStringList names = QStringLiteral(
        "txtHt txtWt txtBP txtResp txtPulse txtHearR txtHearL txtUFarR txtUFarL txtCFarR txtCFarL txtUNearR "
        "txtUNearL txtCNearR txtCNearL").split(' ');
    return names;
}

frmPEPyrond::frmPEPyrond(QWidget* parent)
    : ClientExamWindow({QStringLiteral("4"), {{QStringLiteral("PyrondForm.rpt"), QStringLiteral("Report Generation")}}, true},
                       parent)
    , ui(std::make_unique<Ui::frmPEPyrond>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    // These four groups are built without the extra argument; optYear, optSmoke and optDrink save
    // Y or N, optColor N or A.
    for (const char* name : {"optYear", "optSmoke", "optDrink", "optColor"})
        m_options.insert(QString::fromLatin1(name), ClientExams::optionArray(this, QString::fromLatin1(name)));
    for (const QString& name : systems())
        m_options.insert(name, ClientExams::optionArray(this, name));
    m_options.insert(QStringLiteral("optBT"), ClientExams::optionArray(this, QStringLiteral("optBT"), true));
    // Cleared after creation so that no blood type starts chosen.
    m_options.value(QStringLiteral("optBT"))->clear();

    // The two Rh boxes exclude each other: ticking one unticks the other.
    for (int i = 0; i < 2; ++i)
        m_rh[i] = findChild<QCheckBox*>(QStringLiteral("chkRh(%1)").arg(i));
    // Each handler captures the other box; unticking a box changes nothing, so both may end up
    // unticked.
    for (int i = 0; i < 2; ++i) {
        QCheckBox* other = m_rh[1 - i];
        connect(m_rh[i], &QCheckBox::toggled, this, [other](bool on) {
            if (on)
                other->setChecked(false);
        });
    }

    ClientExams::enterMovesNext(this);
    wireProtocol();
    GeneralResultsUi::fixedDialog(this);
}

frmPEPyrond::~frmPEPyrond() = default;

ClientSubForm* frmPEPyrond::createSubForm()
{
    // examForm casts subForm back to this type, so the sub-form must stay a frmExamPyrond.
    return new frmExamPyrond;
}

Window* frmPEPyrond::createHistoryWindow()
{
    return new frmMedHistPyrond;
}

QStringList frmPEPyrond::SavePyrondValues()
{
    frmExamPyrond* exam = examForm();
    // The sub-form is loaded before anything is read, since its values are appended after the
    // window's own.
    exam->ensureLoaded();
    // Values are appended in the order the procedure receives them: the shared head, 57 values of
    // this window, the sub-form's 34, then the shared tail; adding or moving one shifts every
    // later position.
    QStringList v = saveHead();
    v << trimBlanks(box(QStringLiteral("txtPosition")));
    v << yesNo(option(QStringLiteral("optYear")));
    v << yesNo(option(QStringLiteral("optSmoke")));
    v << trimBlanks(box(QStringLiteral("txtPerDay")));
    v << trimBlanks(box(QStringLiteral("txtYears")));
    v << yesNo(option(QStringLiteral("optDrink")));
    for (const char* name : {"txtMedicine", "txtSports", "txtLMP"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    for (int i = 0; i < systems().size(); ++i) {
        v << yesNo(option(systems()[i]));
        v << trimBlanks(box(systemBoxes()[i]));
    }
    for (const QString& name : vitalBoxes())
        v << trimBlanks(box(name));
    // optColor index 0 saves "N"; any other value, including no choice, saves "A".
    v << (option(QStringLiteral("optColor"))->value() == 0 ? QStringLiteral("N") : QStringLiteral("A"));
    v << coded(option(QStringLiteral("optBT")),
               {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB"), QStringLiteral("O")});
    // The first Rh box wins if both are ticked; with neither ticked the Rh value is empty.
    v << (m_rh[0]->isChecked() ? QStringLiteral("Rh+") : m_rh[1]->isChecked() ? QStringLiteral("Rh-") : QString());
    v << exam->saveValues();
    v << saveTail();
    return v;
}

void frmPEPyrond::SavePyrondResult()
{
    const QStringList values = SavePyrondValues();
    // The whole list is built first and passed as one QVariantList, converted from the strings in
    // order.
    Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_SavePEPyrond"),
                                                  QVariantList(values.begin(), values.end()));
}
