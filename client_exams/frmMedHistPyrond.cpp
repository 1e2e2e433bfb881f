/*
 * Loads and saves the Pyrond medical history: ten body-system options, each with a free-text
 * description. Four parallel lists pair by index: items() with itemColumns(), and
 * descriptionBoxes() with descriptionColumns(). fill and saveValues walk these lists in step. The
 * save sends 24 values through Bravik..spBrv_SaveMedHistPyrond: four identity texts, then ten "Y"
 * or "N" answers, then ten trimmed descriptions.
 */
#include "client_exams/frmMedHistPyrond.h"
#include "ui_frmMedHistPyrond.h"

#include "client_exams/ClientExamWindow.h"
#include "core/Globals.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QLineEdit>

using ClientExams::trimBlanks;

namespace {

// The stored columns of the ten items and of their descriptions.
const QStringList& itemColumns()
{
    // Ten item columns in the order of items(). The names need not match: "Allergies" fills
    // optSkin and "Endocrine" fills optEndo.
    static const QStringList c = QStringLiteral(
        "Eyes ENT Respiratory Cardiovascular Gastro Genito Musculo Nervous Allergies Endocrine").split(' ');
    return c;
}

const QStringList& descriptionColumns()
{
    // Ten description columns, matched index for index with descriptionBoxes(). For example, index
    // 8, "AllergiesDesc", fills txtSkin, and index 9, "EndorineDesc", fills txtEndocrine.
    static const QStringList c = QStringLiteral(
        "EyesDesc ENTDesc RespiratoryDesc CardioDesc GastroDesc GenitoDesc MusculoDesc NervousDesc AllergiesDesc "
        "EndorineDesc").split(' ');
    return c;
}

} // namespace

const QStringList& frmMedHistPyrond::items()
{
    static const QStringList n = QStringLiteral(
        "optEyes optEars optResp optCardio optGastro optGenito optMusculo optNervous optSkin optEndo").split(' ');
    return n;
}

const QStringList& frmMedHistPyrond::descriptionBoxes()
{
    static const QStringList n = QStringLiteral(
        "txtEyes txtEars txtRespiratory txtCardio txtGastro txtGenito txtMusculo txtNervous txtSkin txtEndocrine")
                                     .split(' ');
    return n;
}

frmMedHistPyrond::frmMedHistPyrond(QWidget* parent)
    : MedicalHistoryWindow({QStringLiteral("4"), QStringLiteral("Bravik..spBrv_SaveMedHistPyrond")}, parent)
    , ui(std::make_unique<Ui::frmMedHistPyrond>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    // Each option group is kept under its name; option() returns null for a name missing from this
    // map.
    for (const QString& name : items())
        m_options.insert(name, ClientExams::optionArray(this, name));
    ClientExams::enterMovesNext(this);
    wireHistory();
    resize(519, 314);
    GeneralResultsUi::fixedDialog(this);
}

frmMedHistPyrond::~frmMedHistPyrond() = default;

// Only "Y" means normal; any other stored value, Null included, shows "No".
void frmMedHistPyrond::fill(const Recordset& rs)
{
    for (int i = 0; i < items().size(); ++i)
        m_options.value(items()[i])->setValue(rs.value(itemColumns()[i]).toString() == QLatin1String("Y")
                                                      && !rs.isNull(itemColumns()[i])
                                                  ? 0
                                                  : 1);
    for (int i = 0; i < descriptionBoxes().size(); ++i)
        ClientExams::setTextOfBox(this, descriptionBoxes()[i], rs.text(descriptionColumns()[i]));
}

QStringList frmMedHistPyrond::saveValues() const
{
    QStringList v;
    for (const char* name : {"txtHospNum", "txtSname", "txtFname", "txtMname"})
        v << trimBlanks(box(QString::fromLatin1(name)));
    for (const QString& name : items())
        v << (m_options.value(name)->value() == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
    for (const QString& name : descriptionBoxes())
        v << trimBlanks(ClientExams::textOfBox(this, name));
    return v;
}
