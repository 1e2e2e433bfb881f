/*
 * Reads a stored Kelvadon examination result and writes it into a fresh Kelvadon window, which has
 * no findings sub-form. fill() copies texts through setBox from space-separated name lists paired
 * by position. It sets yes/no option groups from single-letter codes with is(), and pairs each
 * body-system flag with its finding box. open() fetches the row, passes the result list's doctor
 * columns as Doctors and shows the window modally.
 */
#include "client_exams/KelvadonLoad.h"

#include "client_exams/frmPEKelvadon.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"
#include "platform/user/CurrentUser.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace KelvadonLoad {

namespace {

bool is(const Recordset& rs, const QString& column, const char* code)
{
    // is() is true only when storedCodeIs matches; fill() turns a match into option 0 and every
    // other value into option 1.
    return ClientExams::storedCodeIs(rs, column, QString::fromLatin1(code));
}

QStringList words(const char* text)
{
    // SkipEmptyParts lets a list wrap across string literals: a doubled or trailing space adds no
    // empty name.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

void fill(frmPEKelvadon& exam, const Recordset& rs, const Doctors& doctors)
{
    exam.ensureLoaded();
    auto text = [&rs](const QString& column) { return rs.text(column); };

    // A stored date that is none leaves the picker as it stands.
    const QDate date = ClientExams::storedDate(text(QStringLiteral("Transdate"))).date();
    if (date.isValid())
        exam.dtExamDate->setDate(date);

    static const QStringList boxes = words(
        "txtHospNo txtIDNum txtContNo txtSname txtFname txtMname txtMarks txtDiseases txtHt txtWt txtBP txtResp "
        "txtPulse txtUFarOD txtUFarOS txtCFarOD txtCFarOS txtUNearOD txtUNearOS txtCNearOD txtCNearOS txtXrayNo "
        "txtUHearAD txtCHearAS txtDentFind");
    static const QStringList columns = words(
        "HospNum IDNum ControlNum LastName FirstName MiddleName Mark Diseases Height Weight BP Respiration "
        "Pulse U_FarOD U_FarOS C_FarOD C_FarOS U_NearOD U_NearOS C_NearOD C_NearOS XrayNum HearAD HearAS "
        "DentalFinding");
    // boxes and columns pair by position and hold 25 names each. The loop runs over boxes, so a
    // name added to one list must be added to the other at the same place.
    for (int i = 0; i < boxes.size(); ++i)
        exam.setBox(boxes[i], text(columns[i]));
    for (const QString& tooth : frmPEKelvadon::teeth())
        exam.setBox(tooth, text(tooth.mid(3)));   // txtUpperR1 <- UpperR1

    exam.option(QStringLiteral("optColor"))->setValue(is(rs, QStringLiteral("Vision"), "A") ? 0 : 1);
    exam.option(QStringLiteral("optDent"))->setValue(is(rs, QStringLiteral("Dental"), "Y") ? 0 : 1);

    static const QStringList flags = words(
        "Skin Head Neck Chest Abdomen Genitals Extremities Reflexes Others Urinalysis Albumin Sugar Fecalysis");
    static const QStringList findings = words(
        "SkinFinding HeadFinding NeckFinding ChestFinding AbdomenFinding GenitalsFinding ExtremFinding "
        "ReflexesFinding OthersFinding UrineFinding AlbuminFinding SugarFinding FecaFinding");
    // flags and findings hold 13 names each. findingPairs() and findingBoxes() are indexed with
    // the same i, so they must hold at least 13 entries in the same order.
    for (int i = 0; i < flags.size(); ++i) {
        exam.option(frmPEKelvadon::findingPairs()[i])->setValue(is(rs, flags[i], "Y") ? 0 : 1);
        exam.setBox(frmPEKelvadon::findingBoxes()[i], text(findings[i]));
    }

    exam.option(QStringLiteral("optXray"))->setValue(is(rs, QStringLiteral("Xray"), "P") ? 0 : 1);
    // The finding option first, then its text: choosing an option is what
    // empties the box.
    const QString xrayFinding = text(QStringLiteral("XrayFinding"));
    // Only blanks count as no finding. For example, "  " picks option 0 and clears the box, while
    // " nodule" picks option 1 and is written untrimmed.
    const bool normalChest = ClientExams::trimBlanks(xrayFinding).isEmpty();
    exam.option(QStringLiteral("optXrayFind"))->setValue(normalChest ? 0 : 1);
    showStoredText(exam.txtXrayFind, normalChest ? QString() : xrayFinding);

    exam.txtRemarks->setPlainText(text(QStringLiteral("Remarks")));
    exam.setBox(QStringLiteral("txtECode"), doctors.examinerCode);
    exam.setBox(QStringLiteral("txtExaminer"), doctors.examinerName);
    exam.setBox(QStringLiteral("txtHCode"), doctors.deptHeadCode);
    exam.setBox(QStringLiteral("txtDeptHead"), doctors.deptHeadName);
}

void open(frmSearchCompanyResult& search)
{
    const QString key = search.resultKey();
    auto exam = std::make_unique<frmPEKelvadon>();
    const Recordset rs = Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_ViewResult"),
                                                                       {QStringLiteral("2"), key});
    // The braced list builds Doctors in field order: cells 5, 4, 7 and 6 become examinerCode,
    // examinerName, deptHeadCode and deptHeadName.
    if (!rs.isEmpty())
        fill(*exam, rs, {search.resultCell(5), search.resultCell(4), search.resultCell(7), search.resultCell(6)});
    showModal(exam.get());
}

} // namespace KelvadonLoad
