/*
 * Reads a stored Dastrel examination result and writes it into a fresh Dastrel window and its
 * findings sub-form. Two column-to-box tables drive most of the copying, one for the window and
 * one for the sub-form. The tooth and dental boxes take their column from their own names. Every
 * text goes through showStoredText. open() fetches the row through the current user's connection
 * and fill() writes it, window before sub-form, each loaded first; the window is then shown
 * modally and destroyed when the modal run returns.
 */
#include "client_exams/DastrelLoad.h"

#include "client_exams/frmPEDastrel.h"
#include "client_exams/frmSearchCompanyResult.h"
#include "core/Globals.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/StoredText.h"
#include "platform/user/CurrentUser.h"

namespace DastrelLoad {

namespace {

// Stored column -> box of the examination window, in reading order; the
// tooth columns follow "Fields".
const QList<QPair<const char*, const char*>>& windowColumns()
{
    static const QList<QPair<const char*, const char*>> columns{
        {"HospNum", "txtHospNo"}, {"IDNum", "txtIDNum"}, {"ControlNum", "txtContNo"}, {"LastName", "txtSname"},
        {"FirstName", "txtFname"}, {"MiddleName", "txtMname"}, {"Position", "txtPosition"}, {"Height", "txtHt"},
        {"Weight", "txtWt"}, {"Children", "txtChildren"}, {"SickDetails", "txtSickDetails"},
        {"MentalDetails", "txtMentalDetails"}, {"TBDetails", "txtTBDetails"}, {"Operations", "txtOperations"},
        {"Smallpox", "txtSmallpox"}, {"Successful", "txtSuccess"}, {"CTD", "txtCTD"},
        {"PreviousWork", "txtPrevWork"}, {"Appearance", "txtAppearance"}, {"Development", "txtDevelop"},
        {"Skin", "txtSkin"}, {"Temperature", "txtTemperature"}, {"Pulse", "txtPulse"}, {"BP_Sistolic", "txtSis"},
        {"BP_Diastolic", "txtDia"}, {"U_VisionR", "txtUR"}, {"U_VisionL", "txtUL"}, {"C_VisionR", "txtCR"},
        {"C_VisionL", "txtCL"}, {"Blind", "txtBlind"}, {"Fields", "txtFields"}};
    return columns;
}

// Stored column -> box of the sub-form, in reading order (the rating last).
const QList<QPair<const char*, const char*>>& subFormColumns()
{
    static const QList<QPair<const char*, const char*>> columns{
        {"Ears", "txtEars"}, {"HearR", "txtHR"}, {"HearL", "txtHL"}, {"Handed", "txtHanded"},
        {"Eyes", "txtEyes"}, {"Nose", "txtNose"}, {"Tonsils", "txtTonsils"}, {"Neck", "txtNeck"},
        {"Heart", "txtHeart"}, {"Lungs", "txtLungs"}, {"Inspiration", "txtInspiration"},
        {"Expiration", "txtExpiration"}, {"Abdomen", "txtAbdomen"}, {"Genitalia", "txtGentalia"},
        {"Venereal", "txtVenereal"}, {"Hernia", "txtHernia"}, {"Inguinal", "txtInguinal"},
        {"Varicose", "txtVeins"}, {"FlatFeet", "txtFlat"}, {"Hemorrhoids", "txtHemo"}, {"Defects", "txtDefects"},
        {"Spine", "txtSpine"}, {"Chest", "txtChest"}, {"Nervous", "txtNervous"}, {"Patellar", "txtPattellar"},
        {"Pupillary", "txtPupillary"}, {"Romberg", "txtRomberg"}, {"Serology", "txtSerology"},
        {"Albumen", "txtAlbumen"}, {"BloodType", "txtType"}, {"Sugar", "txtSugar"},
        {"Hemoglobin", "txtHemoglobin"}, {"Feces", "txtFeces"}};
    return columns;
}

// A column's text as stored; Null (or a column the view lacks) reads "".
QString text(const Recordset& rs, const QString& column)
{
    // Checking hasField first lets the tables serve a view that lacks some of their columns: a
    // missing column writes an empty text instead of being read.
    return rs.hasField(column) ? rs.text(column) : QString();
}

} // namespace

void fill(frmPEDastrel& exam, const Recordset& rs, const QString& examinerCode, const QString& examinerName,
          const QString& deptHeadCode, const QString& deptHeadName)
{
    exam.ensureLoaded();
    for (const auto& [column, box] : windowColumns())
        showStoredText(&exam, QString::fromLatin1(box), text(rs, QString::fromLatin1(column)));
    // Each group's teeth in tooth order 1 to 8, right before left, upper before lower.
    for (const QString& box : frmPEDastrel::toothBoxes())
        showStoredText(&exam, box, text(rs, box.mid(3)));
    // mid(3) drops the three-character box prefix, so a box named "txtX" reads the column "X"; the
    // dental boxes follow the same rule as the teeth.
    for (const QString& box : frmPEDastrel::dentalBoxes())
        showStoredText(&exam, box, text(rs, box.mid(3)));
    // A date that is none leaves the picker as the window starts it.
    const QDateTime date = ClientExams::storedDate(text(rs, QStringLiteral("Transdate")));
    if (date.isValid())
        exam.dtExamDate->setDateTime(date);
    showStoredText(&exam, QStringLiteral("txtMental"), text(rs, QStringLiteral("Mental")));
    showStoredText(&exam, QStringLiteral("txtTB"), text(rs, QStringLiteral("TB")));

    // The sub-form is written only after the window, and it is loaded before any of its boxes are
    // set.
    frmExamDastrel* sub = exam.examForm();
    sub->ensureLoaded();
    for (const auto& [column, box] : subFormColumns())
        showStoredText(sub, QString::fromLatin1(box), text(rs, QString::fromLatin1(column)));
    // A missing Rating column passes a null QVariant, so showStoredRating decides what an absent
    // rating shows.
    sub->showStoredRating(rs.hasField(QStringLiteral("Rating")) ? rs.value(QStringLiteral("Rating")) : QVariant());
    // The examiner and department head come from the caller's arguments, not from the stored row.
    showStoredText(sub, QStringLiteral("txtECode"), examinerCode);
    showStoredText(sub, QStringLiteral("txtExaminer"), examinerName);
    showStoredText(sub, QStringLiteral("txtHCode"), deptHeadCode);
    showStoredText(sub, QStringLiteral("txtDeptHead"), deptHeadName);
}

void open(frmSearchCompanyResult& search)
{
    // The key is read from the search before the window is built. The first call value "1" asks
    // spBrv_ViewResult for the Dastrel result.
    const QString key = search.resultKey();
    auto exam = std::make_unique<frmPEDastrel>();
    const Recordset rs = Globals::objCurrentUser->sqlconnection().call(QStringLiteral("Bravik..spBrv_ViewResult"),
                                                                       {QStringLiteral("1"), key});
    // Cells 5, 4, 7 and 6 of the result list give examiner code, examiner name, department head
    // code and department head name, in fill()'s parameter order.
    if (!rs.isEmpty())
        fill(*exam, rs, search.resultCell(5), search.resultCell(4), search.resultCell(7), search.resultCell(6));
    // The window is shown even when no row came, and the unique_ptr destroys it once the modal run
    // returns.
    showModal(exam.get());
}

} // namespace DastrelLoad
