/*
 * Builds the Kelvadon annual examination as a single window with no findings sub-form, and gathers
 * its 92 values for Bravik..spBrv_SavePEVeskar. The constructor caches the widgets that other code
 * reads and maps every option array by name. It also upper-cases typed letters in three boxes and
 * wires the X-ray finding options and the two doctor buttons. SaveKelvadonValues lays out the
 * values in the fixed order the procedure reads: head, history, vision, hearing, dental chart,
 * thirteen finding pairs, X-ray, remarks, doctor codes and tail.
 */
#include "client_exams/frmPEKelvadon.h"
#include "ui_frmPEKelvadon.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using ClientExams::trimBlanks;

namespace {

QStringList words(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString yesNo(const OptionGroup* g)
{
    // Option 0 gives "Y"; any other index, including no choice, gives "N".
    return g->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N");
}

} // namespace

const QStringList& frmPEKelvadon::findingPairs()
{
    // Thirteen pairs. Index i pairs with findingBoxes()[i], for example optExtrem with
    // txtExtremities and optOther with txtOthers.
    static const QStringList names = words(
        "optSkin optHead optNeck optChest optAbdomen optGenital optExtrem optReflex optOther "
        "optUrine optAlbumin optSugar optFeca");
    return names;
}

const QStringList& frmPEKelvadon::findingBoxes()
{
    static const QStringList names = words(
        "txtSkin txtHead txtNeck txtChest txtAbdomen txtGenitals txtExtremities txtReflex txtOthers "
        "txtUrine txtAlbumin txtSugar txtFeca");
    return names;
}

const QStringList& frmPEKelvadon::teeth()
{
    static const QStringList names = [] {
        QStringList t;
        for (const char* row : {"Upper", "Lower"})
            for (const char* side : {"R", "L"})
                for (int k = 1; k <= 8; ++k)
                    t << QStringLiteral("txt%1%2%3").arg(QLatin1String(row), QLatin1String(side)).arg(k);
        return t;
    }();
    return names;
}

frmPEKelvadon::frmPEKelvadon(QWidget* parent)
    : ClientExamWindow({QStringLiteral("2"), {{QStringLiteral("KVNForm.rpt"), QStringLiteral("Report Generation")}}, false},
                       parent)
    , ui(std::make_unique<Ui::frmPEKelvadon>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    txtMarks = ui->txtMarks;
    txtDiseases = ui->txtDiseases;
    txtRemarks = ui->txtRemarks;
    txtXrayFind = ui->txtXrayFind;
    cmdSave = ui->cmdSave;
    cmdPrint = ui->cmdPrint;
    cmdCancel = ui->cmdCancel;

    // Four single option arrays here and thirteen finding arrays below all go into m_options,
    // which option() reads; a name never inserted gives a null pointer.
    for (const char* name : {"optColor", "optDent", "optXray", "optXrayFind"})
        m_options.insert(QString::fromLatin1(name), ClientExams::optionArray(this, QString::fromLatin1(name)));
    for (const QString& name : findingPairs())
        m_options.insert(name, ClientExams::optionArray(this, name));

    // Only what is typed is turned to upper case: loaded text stays as stored.
    for (QWidget* box : {static_cast<QWidget*>(txtMarks), static_cast<QWidget*>(txtDiseases),
                         static_cast<QWidget*>(txtRemarks)})
        installKeyFilter(box, [](int key) { return ModFunc::UpperCaseKey(key); });
    // Enter moves on in the one-line boxes and the options; in the remarks it
    // starts a new line.
    installEnterWalksForm(this);

    // A click on either X-ray finding option empties the finding box, also
    // on the option already chosen; choosing it by program does not.
    for (int i = 0; i < 2; ++i)
        connect(option(QStringLiteral("optXrayFind"))->button(i), &QAbstractButton::clicked, this,
                guarded([this] { optXrayFind_Click(); }));
    connect(ui->cmdExaminer, &QPushButton::clicked, this, guarded([this] { cmdExaminer_Click(); }));
    connect(ui->cmdDeptHead, &QPushButton::clicked, this, guarded([this] { cmdDeptHead_Click(); }));

    wireProtocol();
    GeneralResultsUi::fixedDialog(this);
}

frmPEKelvadon::~frmPEKelvadon() = default;

// The person starts at the identifying marks, the first box of the tab order.
void frmPEKelvadon::onLoad()
{
    txtMarks->setFocus(Qt::OtherFocusReason);
}

void frmPEKelvadon::cmdExaminer_Click()
{
    // The chosen doctor's code goes to txtECode and the name to txtExaminer; only the code is
    // saved.
    ClientSubForm::pickDoctor(ui->txtECode, ui->txtExaminer);
}

void frmPEKelvadon::cmdDeptHead_Click()
{
    // Same pick, but it fills the department head's code and name boxes.
    ClientSubForm::pickDoctor(ui->txtHCode, ui->txtDeptHead);
}

void frmPEKelvadon::optXrayFind_Click()
{
    txtXrayFind->clear();
}

QStringList frmPEKelvadon::SaveKelvadonValues() const
{
    // Trims one named box; it is used for the single boxes between the loops.
    auto trimmed = [this](const char* name) { return trimBlanks(box(QString::fromLatin1(name))); };
    QStringList v = saveHead();
    for (const char* name : {"txtMarks", "txtDiseases", "txtBP", "txtPulse", "txtResp", "txtHt", "txtWt",
                             "txtUFarOD", "txtCFarOD", "txtUFarOS", "txtCFarOS", "txtUNearOD", "txtCNearOD",
                             "txtUNearOS", "txtCNearOS"})
        v << trimmed(name);
    // Option 0 gives "A"; any other index, including no choice, gives "D".
    v << (option(QStringLiteral("optColor"))->value() == 0 ? QStringLiteral("A") : QStringLiteral("D"));
    v << trimmed("txtUHearAD") << trimmed("txtCHearAS");
    // Two values: the dental "Y" or "N", then its trimmed finding text, just before the 32 teeth.
    v << yesNo(option(QStringLiteral("optDent"))) << trimmed("txtDentFind");
    for (const QString& tooth : teeth())
        v << box(tooth);   // as typed
    for (int i = 0; i < findingPairs().size(); ++i)
        v << yesNo(option(findingPairs()[i])) << trimBlanks(box(findingBoxes()[i]));
    v << trimmed("txtXrayNo");
    // Option 0 gives "P"; any other index, including no choice, gives "L".
    v << (option(QStringLiteral("optXray"))->value() == 0 ? QStringLiteral("P") : QStringLiteral("L"));
    v << trimmed("txtXrayFind");
    v << txtRemarks->toPlainText();   // as typed
    v << trimmed("txtECode") << trimmed("txtHCode");
    v << saveTail();
    return v;
}

void frmPEKelvadon::SaveKelvadonResult()
{
    const QStringList values = SaveKelvadonValues();
    // Each text is passed as a string-valued QVariant in the same positional order.
    Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_SavePEVeskar"),
                                                  QVariantList(values.begin(), values.end()));
}
