/*
 * Builds the Lisoma annual examination window, its findings sub-form and its medical history
 * window, and gathers their values for Bravik..spBrv_SavePELisoma. The main window holds the vital
 * signs, vision, hearing, speech, nineteen finding pairs and the tooth chart. frmExamLisoma holds
 * the X-ray, laboratory, ECG, psychological and recommendation answers and both doctors' codes.
 * onLoad sets the date to now and asks LisomaLoad to load the stored result for the admission
 * number. SaveLisomaValues puts the sub-form's values after the teeth, in the fixed order the
 * procedure reads. Two reports are listed for printing.
 */
#include "client_exams/frmPELisoma.h"
#include "ui_frmExamLisoma.h"
#include "ui_frmPELisoma.h"

#include "client_exams/LisomaLoad.h"
#include "client_exams/frmMedHistLisoma.h"
#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QDateTime>

using ClientExams::trimBlanks;

namespace {

// The code of an option array: codes[i] for option (i), the last code for
// an option beyond the list or none.
QString coded(const OptionGroup* g, const QStringList& codes)
{
    const int v = g->value();
    // Example with codes {"F","U","P"}: value 1 gives "U", while -1 or 5 gives "P". The list must
    // not be empty, because last() is taken.
    return v >= 0 && v < codes.size() ? codes[v] : codes.last();
}

} // namespace

// ---- frmExamLisoma --------------------------------------------------------

frmExamLisoma::frmExamLisoma(QWidget* parent)
    : ClientSubForm(parent)
    , ui(std::make_unique<Ui::frmExamLisoma>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    for (const char* name :
         {"optXray", "optXrayFind", "optCBC", "optUrine", "optStool", "optVDRL", "optECG", "optPsycho", "optRecommend"})
        m_options.insert(QString::fromLatin1(name), ClientExams::optionArray(this, QString::fromLatin1(name)));
    // The recommendation starts with no choice, so it saves as "P" until one is picked.
    m_options.value(QStringLiteral("optRecommend"))->clear();
    wireProtocol();
    GeneralResultsUi::fixedDialog(this);
}

frmExamLisoma::~frmExamLisoma() = default;

// The X-ray findings, blood count, urinalysis and stool options are only
// shown: their texts carry the result.
QStringList frmExamLisoma::saveValues() const
{
    QStringList v;
    // Option 0 gives "P"; any other index, including no choice, gives "L".
    v << coded(option(QStringLiteral("optXray")), {QStringLiteral("P"), QStringLiteral("L")});
    for (const char* name : {"txtXrayFind", "txtCBC", "txtUrine", "txtStool"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    // Options 0 to 2 save as "0" to "2"; no choice saves as "2", like the third option.
    v << coded(option(QStringLiteral("optVDRL")), {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    // With no choice, ECG and psychological both save as "1", like their second option.
    v << coded(option(QStringLiteral("optECG")), {QStringLiteral("0"), QStringLiteral("1")});
    v << coded(option(QStringLiteral("optPsycho")), {QStringLiteral("0"), QStringLiteral("1")});
    for (const char* name : {"txtBT", "txtOthers", "txtRemarks"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    // No recommendation chosen is stored as pending ("P"), which the other
    // modules and the reports read as pending.
    v << coded(option(QStringLiteral("optRecommend")), {QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("P")});
    v << trimBlanks(box(QStringLiteral("txtECode")));
    // The two doctor codes sit between the recommendation and txtDetails, which is last: 15 values
    // in all.
    v << trimBlanks(box(QStringLiteral("txtHCode")));
    v << trimBlanks(box(QStringLiteral("txtDetails")));
    return v;
}

// ---- frmPELisoma ----------------------------------------------------------

const QStringList& frmPELisoma::findings()
{
    // Nineteen pairs. Index i pairs with findingBoxes()[i], for example optHead with txtFaceFind
    // and optExt with txtExtremFind.
    static const QStringList names = QStringLiteral(
        "optSkin optHead optEyes optPupils optEars optNose optMouth optNeck optChest optLungs optHeart optAbdo "
        "optBack optAnus optGU optIng optRef optExt optDent").split(' ');
    return names;
}

const QStringList& frmPELisoma::findingBoxes()
{
    static const QStringList names = QStringLiteral(
        "txtSkinFind txtFaceFind txtEyesFind txtPupilsFind txtEarsFind txtNoseFind txtMouthFind txtNeckFind "
        "txtChestFind txtLungsFind txtHeartFind txtAbdoFind txtBackFind txtAnusFind txtGUFind txtIngFind "
        "txtRefFind txtExtremFind txtDentFind").split(' ');
    return names;
}

const QStringList& frmPELisoma::teeth()
{
    static const QStringList names = [] {
        QStringList n;
        // Gives txtUpperR1 to txtUpperR8, then txtUpperL1 and onward, up to txtLowerL8: 32 names.
        for (const char* row : {"txtUpperR", "txtUpperL", "txtLowerR", "txtLowerL"})
            for (int i = 1; i <= 8; ++i)
                n << QString::fromLatin1(row) + QString::number(i);
        return n;
    }();
    return names;
}

frmPELisoma::frmPELisoma(QWidget* parent)
    : ClientExamWindow({QStringLiteral("3"),
                        {{QStringLiteral("LisomaForm.rpt"), QStringLiteral("Report Generation")},
                         {QStringLiteral("LisomaFormBackPart.rpt"), QStringLiteral("Report Generation Back Part")}},
                        true},
                       parent)
    , ui(std::make_unique<Ui::frmPELisoma>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    // Two single option arrays here and the nineteen finding arrays below all go into m_options;
    // option() returns null for any other name.
    for (const char* name : {"optColor", "optSpeech"})
        m_options.insert(QString::fromLatin1(name), ClientExams::optionArray(this, QString::fromLatin1(name)));
    for (const QString& name : findings())
        m_options.insert(name, ClientExams::optionArray(this, name));
    wireProtocol();
    GeneralResultsUi::fixedDialog(this);
}

frmPELisoma::~frmPELisoma() = default;

ClientSubForm* frmPELisoma::createSubForm()
{
    return new frmExamLisoma;
}

Window* frmPELisoma::createHistoryWindow()
{
    // The medical history window offered from this examination, which saves under the same code
    // "3".
    return new frmMedHistLisoma;
}

// The examination date starts as now; a stored result of AdmissionNumber
// then replaces it with its own. "Save and &Print" stays first in the tab
// order, but the focus starts on the first box so that a stray Space or
// Enter does not save and print.
void frmPELisoma::onLoad()
{
    dtExamDate->setDateTime(QDateTime::currentDateTime());
    LisomaLoad::LoadLisomaResult(*this, m_admissionNumber);
    ui->txtHt->setFocus(Qt::OtherFocusReason);
}

QStringList frmPELisoma::SaveLisomaValues()
{
    frmExamLisoma* exam = examForm();
    // Called before exam->saveValues is read below.
    exam->ensureLoaded();
    auto adequate = [this](const char* pair) {
        // Option 0 gives "A"; any other index, including no choice, gives "D".
        return option(QString::fromLatin1(pair))->value() == 0 ? QStringLiteral("A") : QStringLiteral("D");
    };
    QStringList v = saveHead();
    for (const char* name : {"txtHt", "txtWt", "txtBP", "txtPulse", "txtResp", "txtBuilt", "txtUFarOD", "txtCFarOD",
                             "txtUFarOS", "txtCFarOS", "txtUNearOD", "txtCNearOD", "txtUNearOS", "txtCNearOS"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    v << adequate("optColor");
    for (const char* name : {"txtUHearAD", "txtCHearAS", "txtUAudio", "txtCAudio"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    v << adequate("optSpeech");
    for (int i = 0; i < findings().size(); ++i) {
        // Two values per finding, the "Y" or "N" answer and then its trimmed box: 38 values in
        // all.
        v << (option(findings()[i])->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
        v << trimBlanks(box(findingBoxes()[i]));
    }
    for (const QString& tooth : teeth())
        v << box(tooth);   // one character as typed, a blank included
    // The 15 sub-form values follow the 32 teeth and come before the tail.
    v << exam->saveValues();
    v << saveTail();
    return v;
}

void frmPELisoma::SaveLisomaResult()
{
    const QStringList values = SaveLisomaValues();
    // Each text is passed as a string-valued QVariant, in the same positional order.
    Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_SavePELisoma"),
                                                  QVariantList(values.begin(), values.end()));
}
