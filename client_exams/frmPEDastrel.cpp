/*
 * Builds the Dastrel annual examination window and its findings sub-form, and gathers their values
 * for Bravik..spBrv_SavePEDastrel. frmPEDastrel holds the history boxes, the tooth chart and the
 * dental boxes. frmExamDastrel, made through createSubForm, holds the findings, the A to D rating
 * and the two doctors' codes. SaveDastrelValues appends everything in one fixed positional order,
 * with the sub-form's values in the middle. A stored rating that matches no option is kept in the
 * sub-form, so a save without a new choice writes it back unchanged.
 */
#include "client_exams/frmPEDastrel.h"
#include "ui_frmExamDastrel.h"
#include "ui_frmPEDastrel.h"

#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QLineEdit>

using ClientExams::trimBlanks;

namespace {

QStringList words(const char* text)
{
    // Splits on spaces and drops empty parts, so the long literals below can wrap across lines
    // without adding blank names.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// ---- frmExamDastrel -------------------------------------------------------

const QStringList& frmExamDastrel::findingBoxes()
{
    // 33 boxes in save order, from txtEars to txtFeces.
    static const QStringList names = words(
        "txtEars txtHR txtHL txtHanded txtEyes txtNose txtTonsils txtNeck txtHeart txtLungs txtInspiration "
        "txtExpiration txtAbdomen txtGentalia txtVenereal txtHernia txtInguinal txtVeins txtFlat txtHemo "
        "txtDefects txtSpine txtChest txtNervous txtPattellar txtPupillary txtRomberg txtSerology txtAlbumen "
        "txtType txtSugar txtHemoglobin txtFeces");
    return names;
}

const QStringList& frmExamDastrel::ratingCodes()
{
    // Option i saves as code i, so option 0 is "A" and option 3 is "D".
    static const QStringList codes = words("A B C D");
    return codes;
}

frmExamDastrel::frmExamDastrel(QWidget* parent)
    : ClientSubForm(parent)
    , ui(std::make_unique<Ui::frmExamDastrel>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    m_rating = ClientExams::optionArray(this, QStringLiteral("optRating"));
    // A choice made by the person replaces a kept stored rating.
    connect(m_rating, &OptionGroup::valueChanged, this, [this](int index) {
        // Only a real choice drops the kept value; a negative index leaves it.
        if (index >= 0)
            m_hasKeptRating = false;
    });
    ClientExams::enterMovesNext(this);
    wireProtocol();
    GeneralResultsUi::fixedDialog(this);
}

frmExamDastrel::~frmExamDastrel() = default;

// The person starts with the first finding.
void frmExamDastrel::onLoad()
{
    ui->txtEars->setFocus(Qt::OtherFocusReason);
}

void frmExamDastrel::showStoredRating(const QVariant& stored)
{
    // A QVariant with no value and a Null QVariant are treated the same.
    const bool isNull = !stored.isValid() || stored.isNull();
    // The match is exact and case-sensitive: "B" gives 1, while "b" or "B " gives -1.
    const int index = isNull ? -1 : int(ratingCodes().indexOf(stored.toString()));
    if (index >= 0) {
        m_rating->setValue(index);
        return;
    }
    // Example: "b" clears the group and keeps "b". A Null keeps an empty QVariant, so ratingValue
    // later returns Null rather than the empty text.
    m_rating->clear();
    m_keptRating = isNull ? QVariant() : QVariant(stored.toString());
    m_hasKeptRating = true;
}

QVariant frmExamDastrel::ratingValue() const
{
    // A chosen option always wins over a kept stored value.
    const int index = m_rating->value();
    if (index >= 0 && index < ratingCodes().size())
        return ratingCodes()[index];
    if (m_hasKeptRating)
        return m_keptRating;
    // With nothing chosen and nothing kept, the save gets the empty text, not Null.
    return QString(QLatin1String(""));
}

QVariantList frmExamDastrel::saveValues() const
{
    QVariantList v;
    for (const QString& name : findingBoxes())
        v << trimBlanks(box(name));
    v << ratingValue();
    v << trimBlanks(box(QStringLiteral("txtECode")));
    v << trimBlanks(box(QStringLiteral("txtHCode")));
    return v;
}

// ---- frmPEDastrel ---------------------------------------------------------

const QStringList& frmPEDastrel::historyBoxes()
{
    static const QStringList names = words(
        "txtPosition txtChildren txtSickDetails txtMentalDetails txtTBDetails txtOperations txtSmallpox "
        "txtSuccess txtCTD txtPrevWork txtAppearance txtDevelop txtSkin txtTemperature txtPulse txtSis txtDia "
        "txtUR txtUL txtCR txtCL txtBlind txtFields");
    return names;
}

const QStringList& frmPEDastrel::toothBoxes()
{
    static const QStringList names = [] {
        QStringList n;
        // Gives txtUpperR1 to txtUpperR8, then txtUpperL1 and onward, up to txtLowerL8: 32 names.
        for (const char* group : {"UpperR", "UpperL", "LowerR", "LowerL"})
            for (int tooth = 1; tooth <= 8; ++tooth)
                n << QStringLiteral("txt%1%2").arg(QString::fromLatin1(group)).arg(tooth);
        return n;
    }();
    return names;
}

const QStringList& frmPEDastrel::dentalBoxes()
{
    static const QStringList names = words("txtGood txtFair txtBad txtGums");
    return names;
}

frmPEDastrel::frmPEDastrel(QWidget* parent)
    : ClientExamWindow({QStringLiteral("1"), {{QStringLiteral("DastrelForm.rpt"), QStringLiteral("Report Generation")}}, true},
                       parent)
    , ui(std::make_unique<Ui::frmPEDastrel>())
{
    ui->setupUi(this);
    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    ClientExams::enterMovesNext(this);
    wireProtocol();
    GeneralResultsUi::fixedDialog(this);
}

frmPEDastrel::~frmPEDastrel() = default;

// The identity is the opener's: the person starts with the first history box.
void frmPEDastrel::onLoad()
{
    ui->txtPosition->setFocus(Qt::OtherFocusReason);
}

ClientSubForm* frmPEDastrel::createSubForm()
{
    // examForm() static_casts subForm() to frmExamDastrel, so this must keep returning that type.
    return new frmExamDastrel;
}

QVariantList frmPEDastrel::SaveDastrelValues()
{
    frmExamDastrel* exam = examForm();
    // Called before exam->saveValues is read below.
    exam->ensureLoaded();
    QVariantList v;
    for (const QString& head : saveHead())
        v << head;
    for (const QString& name : historyBoxes())
        v << trimBlanks(box(name));
    for (const QString& name : toothBoxes())
        v << box(name);   // as typed: a blank is a mark of the chart
    for (const QString& name : dentalBoxes())
        v << trimBlanks(box(name));
    v << exam->saveValues();
    v << trimBlanks(box(QStringLiteral("txtHt")));
    v << trimBlanks(box(QStringLiteral("txtWt")));
    v << saveTail();
    // The two short answers follow the form's values, so the order of those stays.
    v << trimBlanks(box(QStringLiteral("txtMental")));
    v << trimBlanks(box(QStringLiteral("txtTB")));
    return v;
}

void frmPEDastrel::SaveDastrelResult()
{
    // The values are positional; inserting or moving any box in SaveDastrelValues shifts every
    // value after it.
    Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_SavePEDastrel"), SaveDastrelValues());
}
