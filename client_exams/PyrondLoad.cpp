/*
 * Reads a stored Pyrond examination result and writes it into a fresh Pyrond window (table A) and
 * its findings sub-form (table B). Stored codes become option indexes through is(), which a Null
 * never satisfies, and through indexOf(), which maps a code to its place in a list or to -1. Fixed
 * arrays pair body systems, vitals, examinations and chemistry values, by index, with box and
 * option lists from the window classes. open() fetches the row, passes the result list's doctor
 * columns and shows the window modally.
 */
#include "client_exams/PyrondLoad.h"

#include "client_exams/frmPEPyrond.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "platform/user/CurrentUser.h"

#include <QCheckBox>
#include <QSignalBlocker>

namespace PyrondLoad {

namespace {

// The code of a column, or an empty optional for Null.
QString code(const Recordset& rs, const QString& column, bool* isNull)
{
    *isNull = rs.isNull(column);
    // The Null flag is reported apart from the text, so callers can reject a Null whatever text it
    // reads as.
    return rs.text(column);
}

bool is(const Recordset& rs, const char* column, const char* expected)
{
    bool null = false;
    const QString v = code(rs, QString::fromLatin1(column), &null);
    // A Null column never matches. The comparison is exact, so "y" does not count as "Y".
    return !null && v == QLatin1String(expected);
}

// The index of the column's code in `codes`, -1 for any other value or Null.
int indexOf(const Recordset& rs, const char* column, const QStringList& codes)
{
    bool null = false;
    const QString v = code(rs, QString::fromLatin1(column), &null);
    // With the codes A, B, AB and O, a stored "AB" gives 2, while "ab", "X" or Null give -1.
    return null ? -1 : int(codes.indexOf(v));
}

} // namespace

void fill(frmPEPyrond& exam, const Recordset& rs, const QString& examinerCode, const QString& examinerName,
          const QString& deptHeadCode, const QString& deptHeadName)
{
    exam.ensureLoaded();
    auto text = [&rs](const char* column) { return rs.text(QString::fromLatin1(column)); };
    auto yesNo = [&](const char* pair, const char* column) {
        // Only "Y" picks option 0; "N", any other code or Null picks 1.
        exam.option(QString::fromLatin1(pair))->setValue(is(rs, column, "Y") ? 0 : 1);
    };

    // Table A: the examination window. A date that is none leaves the picker.
    const QDateTime date = ClientExams::storedDate(text("Transdate"));
    if (date.isValid())
        exam.dtExamDate->setDateTime(date);
    const QList<QPair<const char*, const char*>> head{{"txtHospNo", "HospNum"}, {"txtIDNum", "IDNum"},
        {"txtContNo", "ControlNum"}, {"txtSname", "LastName"}, {"txtFname", "FirstName"},
        {"txtMname", "MiddleName"}, {"txtPosition", "Position"}};
    for (const auto& [box, column] : head)
        exam.setBox(QString::fromLatin1(box), text(column));
    yesNo("optYear", "LastYear");
    yesNo("optSmoke", "Smoke");
    exam.setBox(QStringLiteral("txtPerDay"), text("CigarPerDay"));
    exam.setBox(QStringLiteral("txtYears"), text("SmokeYear"));
    yesNo("optDrink", "Drink");
    exam.setBox(QStringLiteral("txtMedicine"), text("Medicine"));
    exam.setBox(QStringLiteral("txtSports"), text("Sports"));
    exam.setBox(QStringLiteral("txtLMP"), text("LMP"));
    // Here the tested code is "N": a stored "N" picks option 0, and anything else picks 1.
    exam.option(QStringLiteral("optColor"))->setValue(is(rs, "Vision", "N") ? 0 : 1);
    static const char* const systemColumns[][2] = {
        {"Eyes", "EyesFinding"}, {"Ears", "EarsFinding"}, {"Teeth", "TeethFinding"}, {"Lungs", "LungsFinding"},
        {"Cardio", "CardioFinding"}, {"Abdo", "AbdoFinding"}, {"Hernial", "HernialFinding"}, {"Anus", "AnusFinding"},
        {"Genito", "GenitoFinding"}, {"Extremities", "ExtremFinding"}, {"Musculo", "MusculoFinding"},
        {"Skin", "SkinFinding"}, {"CNS", "CNSFinding"}, {"Breasts", "BreastsFinding"}, {"Others", "OthersFinding"}};
    // 15 is the row count of systemColumns. systems() and systemBoxes() are indexed with the same
    // i and must follow its order.
    for (int i = 0; i < 15; ++i) {
        exam.option(frmPEPyrond::systems()[i])->setValue(is(rs, systemColumns[i][0], "Y") ? 0 : 1);
        exam.setBox(frmPEPyrond::systemBoxes()[i], text(systemColumns[i][1]));
    }
    static const char* const vitalColumns[] = {"Height", "Weight", "BP", "Respiration", "Pulse", "HearR", "HearL",
                                               "U_FarR", "U_FarL", "C_FarR", "C_FarL", "U_NearR", "U_NearL",
                                               "C_NearR", "C_NearL"};
    // vitalColumns also has 15 entries, matched by position to vitalBoxes().
    for (int i = 0; i < 15; ++i)
        exam.setBox(frmPEPyrond::vitalBoxes()[i], text(vitalColumns[i]));
    exam.option(QStringLiteral("optBT"))
        ->setValue(indexOf(rs, "BT", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB"), QStringLiteral("O")}));
    {
        // Written as stored, without the handler that unticks the partner.
        const QSignalBlocker b0(exam.chkRh(0)), b1(exam.chkRh(1));
        // A match only ever ticks its own box. With the handler blocked, the partner is not
        // unticked, and when RH is neither "Rh+" nor "Rh-" both boxes keep their state.
        if (is(rs, "RH", "Rh+"))
            exam.chkRh(0)->setChecked(true);
        else if (is(rs, "RH", "Rh-"))
            exam.chkRh(1)->setChecked(true);
    }

    // Table B: the sub-form.
    frmExamPyrond* sub = exam.examForm();
    sub->ensureLoaded();
    static const char* const examColumns[][2] = {
        {"Chest", "ChestFinding"}, {"ECG", "ECGFinding"}, {"Audio", "AudioFinding"}, {"Acuity", "AcuityFinding"},
        {"Lung", "LungFinding"}, {"CBC", "CBCFinding"}, {"Urinalysis", "UrinalysisFinding"},
        {"Fecalysis", "FecalysisFinding"}, {"Hepatitis", "HepaFinding"}, {"Stress", "StressFinding"},
        {"Chemistry", "ChemFinding"}};
    // Each examination option gets 0 for "Y", 1 for "N" and -1 for any other code or Null. The
    // boxes are written in a second loop over the same 11 rows.
    for (int i = 0; i < 11; ++i)
        sub->option(frmExamPyrond::examinations()[i])
            ->setValue(indexOf(rs, examColumns[i][0], {QStringLiteral("Y"), QStringLiteral("N")}));
    for (int i = 0; i < 11; ++i)
        sub->setBox(frmExamPyrond::examinationBoxes()[i], text(examColumns[i][1]));
    static const char* const chemistryColumns[] = {"Sugar", "Cholesterol", "Urea", "CR", "Alkaline", "SGPT", "SGOT", "Urine"};
    // chemistryColumns has 8 names, matched by position to chemistryBoxes().
    for (int i = 0; i < 8; ++i)
        sub->setBox(frmExamPyrond::chemistryBoxes()[i], text(chemistryColumns[i]));
    const int reco = indexOf(rs, "Recommendation", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    // An unknown or Null recommendation leaves optReco as it was, whereas optBT above is given the
    // -1.
    if (reco >= 0)
        sub->option(QStringLiteral("optReco"))->setValue(reco);
    // The doctors come from the caller, while the remarks come from the stored row.
    sub->setBox(QStringLiteral("txtECode"), examinerCode);
    sub->setBox(QStringLiteral("txtExaminer"), examinerName);
    sub->setBox(QStringLiteral("txtHCode"), deptHeadCode);
    sub->setBox(QStringLiteral("txtDeptHead"), deptHeadName);
    sub->setBox(QStringLiteral("txtRemarks"), text("Remarks"));
}

void open(frmSearchCompanyResult& search)
{
    const QString key = search.resultKey();
    auto exam = std::make_unique<frmPEPyrond>();
    const Recordset rs = Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_ViewResult"),
                                                                       {QStringLiteral("4"), key});
    // Cells 5, 4, 7 and 6 supply examiner code and name and department head code and name. Without
    // a row, the unfilled window is still shown.
    if (!rs.isEmpty())
        fill(*exam, rs, search.resultCell(5), search.resultCell(4), search.resultCell(7), search.resultCell(6));
    showModal(exam.get());
}

} // namespace PyrondLoad
