/*
 * Opens a stored older-form examination from the result inquiry's chosen row. It reads the
 * tbBravikPEResult row of that row's ID number and copies its columns into the boxes and options
 * of frmPhyExam and its final result into Globals::FinalResultBuffer. The status letter, the
 * doctors and the company come from the list row itself, and the buffer is marked loaded. The form
 * is then shown modally, and after it closes the inquiry's result list is filled again from
 * spBrv_SearchResult mode "4" for the patient chosen in its patient list.
 */
#include "older_exam/LoadPhyExamResult.h"

#include "core/Globals.h"
#include "general_results/frmSearchResult.h"
#include "older_exam/FinalResultLifecycle.h"
#include "older_exam/frmPhyExam.h"
#include "core/ModFuncRoutines.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"
#include "platform/user/CurrentUser.h"

#include "platform/ui/DatePicker.h"
#include <QLineEdit>

using ModFunc::trimBlanks;

namespace {

Connection& db()
{
    // Read on each call, so the queries go to whatever connection is current at that moment.
    return Globals::currentConnection();
}

// Columns of the stored row that go as text into the box of the form.
const QList<QPair<const char*, const char*>>& textBoxes()
{
    static const QList<QPair<const char*, const char*>> boxes{
        {"LastName", "txtSname"}, {"FirstName", "txtFname"}, {"MiddleName", "txtMname"}, {"ControlNum", "txtContNo"},
        {"HospNum", "txtHospNo"}, {"IDNum", "txtIDNum"}, {"Height", "txtHt"}, {"Weight", "txtWt"}, {"BP", "txtBP"},
        {"Pulse", "txtPulse"}, {"Respiration", "txtResp"}, {"UFarOD", "txtUFarOD"}, {"UFarOS", "txtUFarOS"},
        {"CFarOD", "txtCFarOD"}, {"CFarOS", "txtCFarOS"}, {"UNearOD", "txtUNearOD"}, {"UNearOS", "txtUNearOS"},
        {"CNearOD", "txtCNearOD"}, {"CNearOS", "txtCNearOS"}, {"HearAD", "txtUHearAD"}, {"HearAS", "txtCHearAS"}};
    return boxes;
}

// The region and finding columns, in the order of the form's regions.
const QList<QPair<const char*, const char*>>& regionColumns()
{
    static const QList<QPair<const char*, const char*>> columns{
        {"Skin", "SkinFinding"},       {"Face", "FaceFinding"},         {"Eyes", "EyesFinding"},
        {"Ears", "EarsFinding"},       {"Nose", "NoseFinding"},         {"Mouth", "MouthFinding"},
        {"Neck", "NeckFinding"},       {"Chest", "ChestFinding"},       {"Lungs", "LungsFinding"},
        {"Heart", "HeartFinding"},     {"Abdomen", "AbdomenFinding"},   {"Liver", "LiverFinding"},
        {"Spleen", "SpleenFinding"},   {"Back", "Backfinding"},         {"Anus", "AnusFinding"},
        {"GU", "GuFinding"},           {"Inguinals", "InguinalsFinding"}, {"Extremities", "ExtremitiesFinding"},
        {"Dental", "DentalFinding"}};
    return columns;
}

// The stored older result of one ID number (read from the older result table
// itself: the general examination's view of form "0" has other columns).
Recordset storedResult(const QString& key)
{
    return db().execute(QStringLiteral("SELECT * FROM Bravik..tbBravikPEResult WHERE IDnum = ?"), {key});
}

void fill(frmPhyExam& form, const Recordset& rs, const FlexGrid& list, int row)
{
    auto text = [&rs](const char* column) { return rs.text(QString::fromLatin1(column)); };
    const QVariant when = rs.value(QStringLiteral("Transdate"));
    const QDateTime date = when.toDateTime();
    // A Null or unreadable Transdate shows the current date and time instead of an invalid one.
    form.dtExamDate->setDateTime(when.isNull() || !date.isValid() ? QDateTime::currentDateTime() : date);

    Globals::FinalResult& b = Globals::FinalResultBuffer;
    // The recommendation is the first letter of the list's status column: a status "Fit" stores
    // "F", which frmExamination maps to its first option.
    b.strRecommendation = list.TextMatrix(row, 3).left(1);
    b.strNormalXray = text("Xray");
    b.strNormalECG = text("ECG");
    b.strNormalCBC = text("CBC");
    b.strNormalUrinalysis = text("Urinalysis");
    b.strNormalFecalysis = text("Fecalysis");
    b.strNormalOthers = text("OtherExam");
    b.strFindingXray = text("XrayFinding");
    b.strFindingECG = text("ECGFinding");
    b.strFindingCBC = text("CBCFinding");
    b.strFindingUrinalysis = text("UrinalysisFinding");
    b.strFindingFecalysis = text("FecalysisFinding");
    b.strFindingOthers = text("OtherFinding");
    b.strRemarks = text("Findings");
    b.strRecoMemo = text("Recommendation");
    // Each doctor's code and name come from adjacent list columns (5 and 4, 7 and 6), so the pair
    // stays one doctor.
    b.strExaminerCode = list.TextMatrix(row, 5);
    b.strDeptHeadCode = list.TextMatrix(row, 7);
    b.strExaminerName = list.TextMatrix(row, 4);
    b.strDeptHeadName = list.TextMatrix(row, 6);
    // Marked loaded here so that frmExamination shows this result in every menu mode rather than
    // starting empty.
    FinalResultLifecycle::markLoaded();

    for (const auto& [column, name] : textBoxes())
        showStoredText(form.box(QString::fromLatin1(name)), text(column));
    // "Y" selects the first option; any other text, the empty one included, selects the second.
    form.optColor->setValue(text("Adequate") == QLatin1String("Y") ? 0 : 1);
    const QList<frmPhyExam::Region>& regions = frmPhyExam::regions();
    // regions() and regionColumns() are matched by index, so both lists must keep the same order,
    // and regionColumns() must have at least as many entries.
    for (int i = 0; i < regions.size(); ++i)
        form.region(QString::fromLatin1(regions[i].option))
            ->setValue(text(regionColumns()[i].first) == QLatin1String("Y") ? 0 : 1);
    for (int i = 0; i < regions.size(); ++i)
        showStoredText(form.box(QString::fromLatin1(regions[i].finding)), text(regionColumns()[i].second));
    // Four jaw quarters of eight teeth each: column "UpperR1" goes to box "txtUpperR1", and so on
    // up to "LowerL8".
    for (const char* jaw : {"UpperR", "UpperL", "LowerR", "LowerL"})
        for (int i = 1; i <= 8; ++i) {
            const QString column = QString::fromLatin1(jaw) + QString::number(i);
            showStoredText(form.box(QStringLiteral("txt") + column), rs.text(column));
        }
    showStoredText(form.box(QStringLiteral("txtRem")), text("Remarks"));
    showStoredText(form.box(QStringLiteral("txtOthers")), text("Others"));
    showStoredText(form.box(QStringLiteral("txtCode")), list.TextMatrix(row, 8));
    showStoredText(form.box(QStringLiteral("txtCompany")), list.TextMatrix(row, 9));
}

} // namespace

void LoadPhyExamResult(frmSearchResult& inquiry)
{
    const FlexGrid& list = *inquiry.grdResults;
    const int row = list.Row();
    // Rows below 1 are not result rows, so nothing opens.
    if (row < 1)
        return;
    // The row's columns are read up to index 9, the company name.
    if (list.Cols() < 10) {
        MsgBox(QStringLiteral("This result list does not show the older examination form's columns "
                              "(ID number to company name); the result cannot be opened from it."),
               MsgIcon::Information, MsgButtons::OK, QStringLiteral("Message"));
        return;
    }
    const QString key = trimBlanks(list.TextMatrix(row, 1));
    // The form is built even when no stored row exists, so an unknown ID number opens it unfilled.
    frmPhyExam form;
    {
        // The recordset lives only in this block and is gone before the modal window runs.
        const Recordset rs = storedResult(key);
        if (!rs.isEmpty()) {
            form.ensureLoaded();
            fill(form, rs, list, row);
        }
    }
    showModal(&form);

    // Column 5 of the patient list's current row gives the hospital number that the relisting
    // needs; the other five arguments go as empty texts.
    const QString hospNum = trimBlanks(inquiry.grdPatient->TextMatrix(inquiry.grdPatient->Row(), 5));
    inquiry.grdResults->bind(db().call(QStringLiteral("Bravik..spBrv_SearchResult"),
                                       {QStringLiteral("4"), QString(), QString(), hospNum, QString(), QString()}));
}
