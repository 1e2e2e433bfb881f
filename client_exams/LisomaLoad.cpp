/*
 * Writes a stored Lisoma examination result into a Lisoma window and its findings sub-form.
 * LoadLisomaResult() fetches the row by key through spBrv_ViewResult and hands it to fill().
 * fill() copies texts with setBox from fixed box-column tables and turns stored codes into
 * option-group indexes: the window first, then the sub-form, each loaded before it is written.
 * open() queries nothing: it passes only the result key to the window and shows it modally.
 */
#include "client_exams/LisomaLoad.h"

#include "client_exams/frmPELisoma.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QDateTime>

namespace LisomaLoad {

namespace {

bool is(const Recordset& rs, const char* column, const char* code)
{
    return ClientExams::storedCodeIs(rs, QString::fromLatin1(column), QString::fromLatin1(code));
}

// A text that reads as the number zero ("0", "00", " 0.0"); an empty text does not.
bool readsAsZero(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok && v == 0.0;
}

} // namespace

void fill(frmPELisoma& exam, const Recordset& rs)
{
    exam.ensureLoaded();
    auto text = [&rs](const char* column) { return rs.text(QString::fromLatin1(column)); };
    auto write = [&](const char* box, const char* column) { exam.setBox(QString::fromLatin1(box), text(column)); };

    // The examination window, in the order of writing.
    static const char* const head[][2] = {
        {"txtSname", "LastName"}, {"txtFname", "FirstName"}, {"txtMname", "MiddleName"}, {"txtContNo", "ControlNum"},
        {"txtHospNo", "HospNum"}, {"txtIDNum", "IDNum"}, {"txtHt", "Height"}, {"txtWt", "Weight"}, {"txtBP", "BP"},
        {"txtPulse", "Pulse"}, {"txtResp", "Respiration"}, {"txtBuilt", "Built"}, {"txtUFarOD", "U_FarOD"},
        {"txtUFarOS", "U_FarOS"}, {"txtCFarOD", "C_FarOD"}, {"txtCFarOS", "C_FarOS"}, {"txtUNearOD", "U_NearOD"},
        {"txtUNearOS", "U_NearOS"}, {"txtCNearOD", "C_NearOD"}, {"txtCNearOS", "C_NearOS"}};
    // Each row of head is {box, column}. The rows of findingColumns below are {flag column,
    // finding column} instead.
    for (const auto& pair : head)
        write(pair[0], pair[1]);
    exam.option(QStringLiteral("optColor"))->setValue(is(rs, "Vision", "A") ? 0 : 1);
    write("txtUHearAD", "U_HearAD");
    write("txtCHearAS", "C_HearAD");   // the "AS 15/" box
    write("txtUAudio", "U_Audio");
    write("txtCAudio", "C_Audio");
    exam.option(QStringLiteral("optSpeech"))->setValue(is(rs, "Speech", "A") ? 0 : 1);
    static const char* const findingColumns[][2] = {
        {"Skin", "SkinFinding"}, {"Head", "HeadFinding"}, {"Eyes", "EyesFinding"}, {"Pupils", "PupilsFinding"},
        {"Ears", "EarsFinding"}, {"Nose", "NoseFinding"}, {"Mouth", "MouthFinding"}, {"Neck", "NeckFinding"},
        {"Chest", "ChestFinding"}, {"Lungs", "LungsFinding"}, {"Heart", "HeartFinding"},
        {"Abdomen", "AbdomenFinding"}, {"Back", "Backfinding"}, {"Anus", "AnusFinding"}, {"GU", "GuFinding"},
        {"Inguinals", "InguinalsFinding"}, {"Reflexes", "ReflexesFinding"}, {"Extremities", "ExtremFinding"},
        {"Dental", "DentalFinding"}};
    // The bound 19 is the row count of findingColumns. findings() and findingBoxes() are indexed
    // alongside it and must list the same body parts in the same order. A flag of "Y" picks option
    // 0; anything else, Null included, picks 1.
    for (int i = 0; i < 19; ++i) {
        exam.option(frmPELisoma::findings()[i])->setValue(is(rs, findingColumns[i][0], "Y") ? 0 : 1);
        exam.setBox(frmPELisoma::findingBoxes()[i], text(findingColumns[i][1]));
    }
    // The column name is taken from the box name with its first three characters dropped, and read
    // from rs directly as a QString.
    for (const QString& tooth : frmPELisoma::teeth())
        exam.setBox(tooth, rs.text(tooth.mid(3)));   // txtUpperR1 <- UpperR1
    // A date that is none leaves the picker as it was.
    const QDateTime date = ClientExams::storedDate(text("Transdate"));
    if (date.isValid())
        exam.dtExamDate->setDateTime(date);

    // The sub-form.
    frmExamLisoma* sub = exam.examForm();
    sub->ensureLoaded();
    auto option = [sub](const char* name) { return sub->option(QString::fromLatin1(name)); };
    auto subWrite = [&](const char* box, const char* column) { sub->setBox(QString::fromLatin1(box), text(column)); };
    option("optXray")->setValue(is(rs, "XrayExam", "P") ? 0 : 1);
    subWrite("txtXrayFind", "XrayFinding");
    // The test is on the untrimmed text: "" picks option 0, while a finding of a single space
    // picks 1.
    option("optXrayFind")->setValue(text("XrayFinding").isEmpty() ? 0 : 1);
    subWrite("txtCBC", "CBCFinding");
    // The CBC, urine and stool options map the other way round from the X-ray finding: an empty
    // finding picks 1 and any text picks 0.
    option("optCBC")->setValue(text("CBCFinding").isEmpty() ? 1 : 0);
    subWrite("txtUrine", "UrinalysisFinding");
    option("optUrine")->setValue(text("UrinalysisFinding").isEmpty() ? 1 : 0);
    subWrite("txtStool", "StoolFinding");
    option("optStool")->setValue(text("StoolFinding").isEmpty() ? 1 : 0);
    // VDRL has three options: "0" gives 0, "1" gives 1, and any other code or Null gives 2.
    option("optVDRL")->setValue(is(rs, "VDRLFinding", "0") ? 0 : is(rs, "VDRLFinding", "1") ? 1 : 2);
    option("optECG")->setValue(is(rs, "ECGFinding", "0") ? 0 : 1);
    // Option 0 needs a non-Null value that reads as zero, such as "0" or " 0.0". An empty, Null or
    // non-numeric value picks 1.
    option("optPsycho")->setValue(!rs.isNull(QStringLiteral("PsychoFinding")) && readsAsZero(text("PsychoFinding")) ? 0 : 1);
    subWrite("txtBT", "BloodType");
    subWrite("txtOthers", "Others");
    subWrite("txtRemarks", "Remarks");
    // Anything but fit or unfit is pending: an empty or Null recommendation
    // (stored by older saves) included, which a save stores back as "P".
    option("optRecommend")->setValue(is(rs, "Recomendation", "F") ? 0 : is(rs, "Recomendation", "U") ? 1 : 2);
    // The examiner and department head are taken from the stored row here, not from the result
    // list as in the other clients' loaders.
    subWrite("txtECode", "Examiner");
    subWrite("txtExaminer", "ExaminerName");
    subWrite("txtHCode", "DeptHead");
    subWrite("txtDeptHead", "DeptHeadName");
    // The details are stored with the result and come back with it.
    subWrite("txtDetails", "Details");
}

void LoadLisomaResult(frmPELisoma& exam, const QString& key)
{
    const Recordset rs = Globals::objCurrentUser->sqlconnection().call(
        QStringLiteral("Bravik..spBrv_ViewResult"), {QStringLiteral("3"), ClientExams::trimBlanks(key)});
    if (!rs.isEmpty())
        fill(exam, rs);
}

void open(frmSearchCompanyResult& search)
{
    auto exam = std::make_unique<frmPELisoma>();
    // No query runs here: the window receives only the key, which is set before the modal run
    // starts.
    exam->setAdmissionNumber(search.resultKey());
    showModal(exam.get());
}

} // namespace LisomaLoad
