/*
 * Loads and saves the Lisoma medical history window as 27 Yes or No option arrays, each matched by
 * position to a stored column. The constructor builds one option group per name in items(), then
 * calls wireHistory from MedicalHistoryWindow. fill maps column i onto option i. saveValues
 * returns the four trimmed identity texts followed by one "Y" or "N" per item. items() and
 * columns() must keep the same length and order, because both methods index them together.
 */
#include "client_exams/frmMedHistLisoma.h"
#include "ui_frmMedHistLisoma.h"

#include "client_exams/ClientExamWindow.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Recordset.h"
#include "platform/ui/OptionGroup.h"

using ClientExams::trimBlanks;

const QStringList& frmMedHistLisoma::items()
{
    // Built once, on the first call. It is split on single spaces, so a doubled space would add an
    // empty name.
    static const QStringList n = QStringLiteral(
        "optNose optEar optChronic optAsthma optTuber optLung optHighBlood optHeart optRheumatic optDiabetes optEndo "
        "optCancer optMental optHead optHernia optBack optFaint optFever optEye optUlcer optAbdo optKidney optSTD "
        "optGenetic optOperations optMalaria optTropical").split(' ');
    return n;
}

const QStringList& frmMedHistLisoma::columns()
{
    // Pairs with items() index for index, so the names need not agree: index 13, "Injury", fills
    // optHead, and index 15, "Rheumatism", fills optBack.
    static const QStringList c = QStringLiteral(
        "Nose1 Ear Chronic Asthma Tubercolosis Lung HighBlood Heart1 Rheumatic Diabetes Endocrine Cancer Mental Injury "
        "Hernia Rheumatism Fainting Typhoid Trachoma Ulcer Abdominal Kidney STD Genetic Operations Malaria Tropical")
                                     .split(' ');
    return c;
}

frmMedHistLisoma::frmMedHistLisoma(QWidget* parent)
    : MedicalHistoryWindow({QStringLiteral("3"), QStringLiteral("Bravik..spBrv_SaveMedHistLisoma")}, parent)
    , ui(std::make_unique<Ui::frmMedHistLisoma>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    // option() and fill look each group up here by name; a name that was never inserted gives a
    // null pointer.
    for (const QString& name : items())
        m_options.insert(name, ClientExams::optionArray(this, name));
    wireHistory();
    resize(784, 278);   // grown to what the form needs
    GeneralResultsUi::fixedDialog(this);
}

frmMedHistLisoma::~frmMedHistLisoma() = default;

// Only "Y" exactly means "Yes"; any other stored value, Null included, "No".
void frmMedHistLisoma::fill(const Recordset& rs)
{
    for (int i = 0; i < items().size(); ++i)
        m_options.value(items()[i])
            ->setValue(!rs.isNull(columns()[i]) && rs.text(columns()[i]) == QLatin1String("Y") ? 0 : 1);
}

QStringList frmMedHistLisoma::saveValues() const
{
    QStringList v;
    for (const char* name : {"txtHospNum", "txtSname", "txtFname", "txtMname"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    for (const QString& name : items())
        v << (m_options.value(name)->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
    return v;
}
