#include "abroad_exams/frmPEOtherCountry.h"
#include "ui_frmExamOtherCountry.h"
#include "ui_frmPEOtherCountry.h"

#include "abroad_exams/AbroadRecords.h"
#include "abroad_exams/frmMedHistOtherCountry.h"
#include "core/Globals.h"
#include "core/ModFuncReports.h"
#include "general_results/GeneralResultsUi.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"
#include "platform/ui/WaitCursor.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using ClientExams::trimBlanks;

namespace {

struct BoxProperty {
    const char* box;
    const char* property;
};

// Text boxes of the examination window and the property each fills and is
// saved into.
const QList<BoxProperty>& windowBoxes()
{
    static const QList<BoxProperty> boxes = [] {
        QList<BoxProperty> b{{"txtHospNo", "HospNum"}, {"txtContNo", "ControlNum"}, {"txtIDNum", "IDNum"},
                             {"txtHt", "Height"}, {"txtWt", "Weight"}, {"txtBP", "BP"}, {"txtPulse", "Pulse"},
                             {"txtResp", "Respiration"}, {"txtBuilt", "BodyBuilt"},
                             {"txtUFarOD", "FarVisionOD1"}, {"txtUFarOS", "FarVisionOS1"},
                             {"txtUNearOD", "NearVisionOD1"}, {"txtUNearOS", "NearVisionOS1"},
                             {"txtCFarOD", "FarVisionOD2"}, {"txtCFarOS", "FarVisionOS2"},
                             {"txtCNearOD", "NearVisionOD2"}, {"txtCNearOS", "NearVisionOS2"},
                             {"txtUHearAD", "Hearing1"}, {"txtCHearAS", "Hearing2"}};
        return b;
    }();
    return boxes;
}

// The boxes of the patient's names: filled from the record, never saved.
const QList<BoxProperty>& nameBoxes()
{
    static const QList<BoxProperty> boxes{{"txtSname", "LastName"}, {"txtFname", "FirstName"}, {"txtMname", "MiddleName"}};
    return boxes;
}

// The 32 tooth boxes: txtUpperR1 holds UpperR1, and so on.
const QStringList& teeth()
{
    static const QStringList t = [] {
        QStringList n;
        for (const char* jaw : {"UpperR", "UpperL", "LowerR", "LowerL"})
            for (int i = 1; i <= 8; ++i)
                n << QString::fromLatin1(jaw) + QString::number(i);
        return n;
    }();
    return t;
}

// Text boxes of the findings dialog.
const QList<BoxProperty>& examBoxes()
{
    static const QList<BoxProperty> boxes{
        {"txtXrayFind(0)", "ChestFindings"}, {"txtXrayFind(1)", "ECGFindings"}, {"txtXrayFind(2)", "UnrineFindings"},
        {"txtXrayFind(3)", "CBCFindings"}, {"txtBloodType", "BloodType"}, {"txtFecaFindings", "FecalysisFindings"},
        {"txtHIVFinding1", "HIVFindings1"}, {"txtHIVFinding2", "HIVFindings2"},
        {"txtSyphilisFinding", "SyphilisFindings"}, {"txtAntigen", "HepatitisFindings"},
        {"txtOtherExams", "OtherExams"}, {"txtRemarks", "Remarks"}, {"txtRecommendations", "Recommendations"},
        {"txtECode", "Examiner"}, {"txtExaminer", "ExaminerName"}, {"txtHCode", "DeptHead"},
        {"txtDeptHead", "DeptHeadName"}};
    return boxes;
}

const char* const kNormalFlags[4] = {"ChestNormal", "ECGNormal", "UrineNormal", "CBCNormal"};
const char* const kTests[5] = {"Fecalysis", "HIV", "Syphilis", "Hepatitis", "Malaria"};
const char* const kPsycho[3] = {"A", "E", "N"};

// "1" ticks a box, "0" clears it; any other value leaves it as it is.
void setFlag(QCheckBox* box, const QString& code)
{
    if (code == QLatin1String("1"))
        box->setChecked(true);
    else if (code == QLatin1String("0"))
        box->setChecked(false);
}

QString flag(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

void showError(const QString& message)
{
    MsgBox(QStringLiteral("ERROR : ") + message, MsgIcon::None, MsgButtons::OK, QStringLiteral("Message"));
}

// The record's own save failed and told the person so.
struct SaveRefused {};

const QString kViewExtra = QStringLiteral("Bravik..spBrv_ViewOtherCountryExtra");
const QString kSaveExtra = QStringLiteral("Bravik..spBrv_SaveOtherCountryExtra");

// The two procedures that keep audiometry, power of speech and the body-area
// remarks beside the result; a hospital server set up before they were added
// has neither.
const QStringList& sideProcedures()
{
    static const QStringList p{kSaveExtra, kViewExtra};
    return p;
}

const int kRemarksLimit = 50;

} // namespace

// ---- frmExamOtherCountry --------------------------------------------------

frmExamOtherCountry::frmExamOtherCountry(QWidget* parent)
    : ClientSubForm(parent)
    , ui(std::make_unique<Ui::frmExamOtherCountry>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    // The option buttons share one parent, so the presets are chosen here,
    // once every group is made: "PA", no psychological test, each test
    // "Negative".
    optXray = ClientExams::optionArray(this, QStringLiteral("optXray"));
    optXray->setValue(0);
    optPsycho = ClientExams::optionArray(this, QStringLiteral("optPsycho"));
    optPsycho->clear();
    for (int i = 0; i < 5; ++i) {
        m_tests[i] = new OptionGroup(this);
        m_tests[i]->add(findChild<QRadioButton*>(OptionGroup::arrayName(QStringLiteral("optNegative"), i)), 0);
        m_tests[i]->add(findChild<QRadioButton*>(OptionGroup::arrayName(QStringLiteral("optPositive"), i)), 1);
        m_tests[i]->setValue(0);
    }
    for (int i = 0; i < 4; ++i)
        m_normal[i] = findChild<QCheckBox*>(QStringLiteral("chkNormal(%1)").arg(i));
    wireProtocol();
    connect(ui->cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOk_Click(); }));
    ui->cmdOK->setDefault(false);
    GeneralResultsUi::fixedDialog(this);
}

frmExamOtherCountry::~frmExamOtherCountry() = default;

// ---- frmPEOtherCountry ----------------------------------------------------

const QStringList& frmPEOtherCountry::extraItems()
{
    static const QStringList items{QStringLiteral("Audiometry1"), QStringLiteral("Audiometry2"),
                                   QStringLiteral("PowerOfSpeech"), QStringLiteral("BodyAreaRemarks")};
    return items;
}

frmPEOtherCountry::frmPEOtherCountry(QWidget* parent)
    : ClientExamWindow({QStringLiteral("6"), {{QStringLiteral("OtherCountries.rpt"), QStringLiteral("Report Generation")}},
                        true},
                       parent)
    , ui(std::make_unique<Ui::frmPEOtherCountry>())
{
    ui->setupUi(this);
    GeneralResultsUi::nameControlArrays(this);
    dtExamDate = ui->dtExamDate;
    setupDatePicker(dtExamDate);
    optColor = ClientExams::optionArray(this, QStringLiteral("optColor"));
    optSpeech = ClientExams::optionArray(this, QStringLiteral("optSpeech"));
    for (int i = 0; i < 23; ++i)
        m_pe[i] = findChild<QCheckBox*>(QStringLiteral("chkPE(%1)").arg(i));
    txtRemarks = findChild<QPlainTextEdit*>(QStringLiteral("txtPEFindings(23)"));
    // The remarks box takes at most 50 characters, typed or pasted.
    limitTypedText(txtRemarks, kRemarksLimit);

    wireProtocol();
    // The record's save tells the person itself why it failed; these two
    // stop there instead of going on to the success message or the printout.
    ui->cmdSave->disconnect(this);
    ui->cmdPrint->disconnect(this);
    connect(ui->cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }));
    connect(ui->cmdPrint, &QPushButton::clicked, this, guarded([this] { cmdPrint_Click(); }));
    GeneralResultsUi::fixedDialog(this);
}

frmPEOtherCountry::~frmPEOtherCountry() = default;

frmExamOtherCountry* frmPEOtherCountry::examForm()
{
    return static_cast<frmExamOtherCountry*>(subForm());
}

ClientSubForm* frmPEOtherCountry::createSubForm()
{
    return new frmExamOtherCountry;
}

Window* frmPEOtherCountry::createHistoryWindow()
{
    return new frmMedHistOtherCountry;
}

// The protocol's own Save and Save and Print are replaced by this window's
// (the record tells the person why a save failed); should the protocol's run,
// a refused save still stops before the success message and the printout.
void frmPEOtherCountry::saveResult()
{
    if (!SaveOtherCountryResult())
        throw SaveRefused{};
}

// Date now, then the stored result of the key; the opener's writes come
// after this. A result that cannot be read closes the window again (the
// person was told why), so that nothing is saved over it from presets.
void frmPEOtherCountry::onLoad()
{
    dtExamDate->setDateTime(QDateTime::currentDateTime());
    if (!findSideProcedures() || !LoadOtherCountryResult(m_admissionNumber)) {
        unloadMe();
        return;
    }
    if (!m_missingSide.isEmpty())
        withoutSideValues();
    ui->txtHt->setFocus(Qt::OtherFocusReason);   // the first box a person types into
}

void frmPEOtherCountry::onUnload(bool& cancel)
{
    ClientExamWindow::onUnload(cancel);
    m_admissionNumber.clear();
}

// Loads the stored result into a fresh shared record and, when one was
// found, copies it into both windows. Returns false only when the read
// failed.
bool frmPEOtherCountry::LoadOtherCountryResult(const QString& key)
{
    clsOtherCountry& record = Globals::objOtherCountry();
    if (!record.Search_Data(key))
        return !record.lastReadFailed();
    auto value = [&record](const char* name) { return record.value(QString::fromLatin1(name)); };

    for (const BoxProperty& b : windowBoxes())
        setBox(QString::fromLatin1(b.box), value(b.property));
    for (const BoxProperty& b : nameBoxes())
        setBox(QString::fromLatin1(b.box), value(b.property));
    const QDate date = QDate::fromString(value("ResultDate"), QStringLiteral("MM/dd/yyyy"));
    if (date.isValid())
        dtExamDate->setDate(date);
    for (int i = 0; i < 23; ++i) {
        setFlag(m_pe[i], record.value(QStringLiteral("PE%1").arg(i + 1)));
        setBox(QStringLiteral("txtPEFindings(%1)").arg(i), record.value(QStringLiteral("PEFindings%1").arg(i + 1)));
    }
    for (const QString& tooth : teeth())
        setBox(QStringLiteral("txt") + tooth, record.value(tooth));
    // Adequate when "A", then Defective when "D": neither code chooses
    // neither, both choose Defective.
    int color = -1;
    if (value("ColorVision1") == QLatin1String("A"))
        color = 0;
    if (value("ColorVision2") == QLatin1String("D"))
        color = 1;
    optColor->setValue(color);

    frmExamOtherCountry* exam = examForm();
    exam->ensureLoaded();
    exam->optXray->setValue(value("XrayChest") == QLatin1String("P") ? 0 : 1);
    for (int i = 0; i < 4; ++i)
        setFlag(exam->chkNormal(i), value(kNormalFlags[i]));
    for (int i = 0; i < 5; ++i)
        exam->test(i)->setValue(value(kTests[i]) == QLatin1String("1") ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        if (value("PsychologicalTest") == QLatin1String(kPsycho[i]))
            exam->optPsycho->setValue(i);
    for (const BoxProperty& b : examBoxes())
        exam->setBox(QString::fromLatin1(b.box), value(b.property));

    // A stored result shows only what it stored: no power of speech is
    // chosen (not the new entry's preset) unless the side values say which.
    optSpeech->setValue(-1);
    if (!m_missingSide.isEmpty())
        return true;
    try {
        loadExtras(value("IDNum"));
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

// Asks the server which of the side procedures it lacks; false (the person
// told why) when it could not be asked.
bool frmPEOtherCountry::findSideProcedures()
{
    m_missingSide.clear();
    Connection& conn = Globals::currentConnection();
    try {
        for (const QString& procedure : sideProcedures())
            if (!conn.hasObject(procedure))
                m_missingSide << procedure;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

// A server without the side procedures: the boxes whose values it cannot
// keep are disabled, and the person is told once, as the window opens, so
// that nothing is typed there to be lost; the rest saves as usual.
void frmPEOtherCountry::withoutSideValues()
{
    for (QWidget* w : std::initializer_list<QWidget*>{ui->lblAudio, ui->txtUAudio, ui->txtCAudio, ui->fraSpeech,
                                                      ui->lblPERemarks, txtRemarks})
        w->setEnabled(false);
    const QString names = m_missingSide.join(QStringLiteral(" and "));
    MsgBox(QStringLiteral("The database server has no procedure%1 %2, so the audiometry, power of speech and "
                          "body-area remarks of this examination cannot be kept there. Their boxes are disabled; "
                          "the rest of the examination is saved as usual.")
               .arg(m_missingSide.size() > 1 ? QStringLiteral("s") : QString(), names),
           MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
}

// The values kept beside the stored result; an item never stored leaves
// its control empty (the load clears the power of speech first).
void frmPEOtherCountry::loadExtras(const QString& idNum)
{
    Recordset rs = Globals::currentConnection().call(kViewExtra, {idNum});
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QString item = rs.text(QStringLiteral("Item"));
        const QString v = rs.text(QStringLiteral("Value"));
        if (item == extraItems()[0])
            setBox(QStringLiteral("txtUAudio"), v);
        else if (item == extraItems()[1])
            setBox(QStringLiteral("txtCAudio"), v);
        else if (item == extraItems()[2]) {
            if (v == QLatin1String("A"))
                optSpeech->setValue(0);
            else if (v == QLatin1String("D"))
                optSpeech->setValue(1);
        } else if (item == extraItems()[3])
            showStoredText(txtRemarks, v);
    }
}

QStringList frmPEOtherCountry::extraValues() const
{
    const int speech = optSpeech->value();
    return {box(QStringLiteral("txtUAudio")), box(QStringLiteral("txtCAudio")),
            speech == 0 ? QStringLiteral("A") : speech == 1 ? QStringLiteral("D") : QString(),
            txtRemarks->toPlainText()};
}

void frmPEOtherCountry::LoadNewRecordValue()
{
    clsOtherCountry& record = Globals::objOtherCountry();
    auto set = [&record](const char* name, const QString& v) { record.setValue(QString::fromLatin1(name), v); };

    for (const BoxProperty& b : windowBoxes())
        set(b.property, box(QString::fromLatin1(b.box)));
    set("ResultDate", dtExamDate->date().toString(QStringLiteral("MM/dd/yyyy")));
    for (int i = 0; i < 23; ++i) {
        record.setValue(QStringLiteral("PE%1").arg(i + 1), flag(m_pe[i]));
        record.setValue(QStringLiteral("PEFindings%1").arg(i + 1), box(QStringLiteral("txtPEFindings(%1)").arg(i)));
    }
    for (const QString& tooth : teeth())
        record.setValue(tooth, box(QStringLiteral("txt") + tooth));
    set("ColorVision1", optColor->value() == 0 ? QStringLiteral("A") : QString());
    set("ColorVision2", optColor->value() == 1 ? QStringLiteral("D") : QString());

    frmExamOtherCountry* exam = examForm();
    exam->ensureLoaded();
    set("XrayChest", exam->optXray->value() == 0 ? QStringLiteral("P") : QStringLiteral("L"));
    for (int i = 0; i < 4; ++i)
        set(kNormalFlags[i], flag(exam->chkNormal(i)));
    for (int i = 0; i < 5; ++i)
        set(kTests[i], exam->test(i)->value() == 1 ? QStringLiteral("1") : QStringLiteral("0"));
    const int psycho = exam->optPsycho->value();
    set("PsychologicalTest", psycho >= 0 && psycho < 3 ? QString::fromLatin1(kPsycho[psycho]) : QString());
    for (const BoxProperty& b : examBoxes())
        set(b.property, exam->box(QString::fromLatin1(b.box)));
}

bool frmPEOtherCountry::SaveOtherCountryResult()
{
    LoadNewRecordValue();
    Connection& conn = Globals::currentConnection();
    try {
        inTransaction(conn, [&] {
            if (!Globals::objOtherCountry().Save_Data())
                throw SaveRefused{};
            if (!m_missingSide.isEmpty())
                return;   // the server cannot keep them; the person was told so
            QVariantList extra{trimBlanks(box(QStringLiteral("txtIDNum")))};
            const QStringList values = extraValues();
            for (int i = 0; i < extraItems().size(); ++i)
                extra << extraItems()[i] << values[i];
            conn.call(kSaveExtra, extra);
        });
    } catch (const SaveRefused&) {
        return false;
    } catch (const DbError& e) {
        showError(e.message());
        return false;
    }
    return true;
}

void frmPEOtherCountry::cmdSave_Click()
{
    if (Globals::intResultEntryOpened == 0) {
        MsgBox(kRefusal, MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    if (!SaveOtherCountryResult())
        return;
    MsgBox(QStringLiteral("Data successfully saved."), MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
    unloadMe(QDialog::Accepted);
}

// Saves, previews the printed form of the stored row (the same trimmed ID
// number the row is stored under) and closes once the viewer has closed.
void frmPEOtherCountry::cmdPrint_Click()
{
    if (Globals::intResultEntryOpened == 0) {
        MsgBox(kRefusal, MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    {
        WaitCursor wait;
        if (!SaveOtherCountryResult())
            return;
    }
    QString database = QStringLiteral("Bravik");
    const ReportPage& page = setup().reports.first();
    if (ModFunc::OpenReport(database, page.file,
                            {setup().resultFormType, trimBlanks(box(QStringLiteral("txtIDNum")))}))
        ModFunc::ShowReport(false, page.caption, false);
    unloadMe(QDialog::Accepted);
}
