/*
 * Turns one stored Taiwan result row into the examination window and its findings dialog, and
 * opens that window from the result inquiry. fill copies text columns straight into boxes, then
 * sets the body-area options and remarks. It then decodes the dialog's option groups through small
 * prefix and code rules. LoadTaiwanResult reads the row by the inquiry's key and fills a fresh
 * window. It then writes the examiner and department head from the chosen grid row and shows the
 * window, which is destroyed when the function returns.
 */
#include "abroad_exams/TaiwanLoad.h"

#include "abroad_exams/frmPETaiwan.h"
#include "core/Globals.h"
#include "general_results/frmSearchResult.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/StoredText.h"

#include <QDateTime>
#include <QLineEdit>

using ClientExams::trimBlanks;

namespace TaiwanLoad {

namespace {

// The text after a prefix of `length` characters, trimmed; "" when the
// value is no longer than the prefix.
QString after(const QString& value, int length)
{
    // For example, after("OTHERS-XYZ", 7) gives "XYZ", while after("OTHERS", 7) gives "" because
    // the size 6 is not above 7.
    return value.size() <= length ? QString() : trimBlanks(value.mid(length));
}

bool beginsWithOthers(const QString& value)
{
    // The comparison is case-sensitive and untrimmed, so " OTHERS" or "others" does not match.
    return value.startsWith(QLatin1String("OTHERS"));
}

// A method column: a fixed text (compared trimmed) chooses its option, a
// value beginning with "OTHERS" the last option with its text in the box;
// anything else leaves the group as it is.
void method(frmExamTaiwan& e, const char* group, const QStringList& methods, const char* box, const QString& value)
{
    OptionGroup* g = e.option(QString::fromLatin1(group));
    // Exact match after trimming: with {"EIA", "SERODIA"}, the value "SERODIA " gives 1.
    const int i = int(methods.indexOf(trimBlanks(value)));
    if (i >= 0) {
        g->setValue(i);
    } else if (beginsWithOthers(value)) {
        // The "others" option sits just past the listed methods: 2 for screening, 1 for
        // confirmatory.
        g->setValue(int(methods.size()));
        e.setBox(QString::fromLatin1(box), after(value, 7));
    }
}

} // namespace

void fill(frmPETaiwan& exam, const Recordset& rs)
{
    exam.ensureLoaded();
    auto text = [&rs](const char* column) { return rs.text(QString::fromLatin1(column)); };
    for (const auto& [box, column] : QList<QPair<const char*, const char*>>{
             {"txtSname", "LastName"}, {"txtFname", "FirstName"}, {"txtMname", "MiddleName"},
             {"txtContNo", "ControlNum"}, {"txtHospNo", "HospNum"}, {"txtIDNum", "IDNum"},
             {"txtPassportNum", "PassportNum"}, {"txtHt", "Height"}, {"txtHTRemarks", "HTRemarks"}, {"txtWt", "Weght"},
             {"txtWTRemarks", "WTRemarks"}, {"txtBlood", "BP"}, {"txtBloodRemarks", "BPRemarks"}, {"txtPulse", "Pulse"},
             {"txtPulseRemarks", "PulseRemarks"}, {"txtVisionR", "VisionR"}, {"txtVisionL", "VisionL"},
             {"txtVision", "VisionRemarks"}, {"txtOthers", "Others"}, {"txtLMP", "LMP"}})
        exam.setBox(QString::fromLatin1(box), text(column));
    // Without the column, or with a date that does not parse, the picker keeps its current date.
    if (rs.hasField(QStringLiteral("ExamDate"))) {
        const QDateTime date = ClientExams::storedDate(trimBlanks(text("ExamDate")));
        if (date.isValid())
            exam.dtExamDate->setDate(date.date());
    }

    static const QStringList flags = QStringLiteral(
        "Skin Ears Eyes Heart Lungs Liver Spleen Thyroid Lymph External Hernia Locomotor").split(QLatin1Char(' '));
    static const QStringList remarks = QStringLiteral(
        "SkinRemarks EarsRemarks EyesRemarks HeartRemarks LungsRemarks LiverRemarks SpleenRemarks ThyroidRemarks "
        "LymphRemarks ExternalRemarks HerniaRemarks LocoRemarks").split(QLatin1Char(' '));
    for (int i = 0; i < flags.size(); ++i) {
        // Only the exact code "N" chooses option 0; any other value, empty included, chooses 1.
        // flags, remarks, areas() and areaRemarks() are matched by index and must stay in the same
        // order.
        const bool normal = ClientExams::storedCodeIs(rs, flags[i], QStringLiteral("N"));
        exam.option(frmPETaiwan::areas()[i])->setValue(normal ? 0 : 1);
        exam.setBox(frmPETaiwan::areaRemarks()[i], rs.text(remarks[i]));
    }

    frmExamTaiwan& e = *exam.examForm();
    e.ensureLoaded();
    auto opt = [&e](const char* name) { return e.option(QString::fromLatin1(name)); };
    const QString hiv = text("HIV");
    // A value other than these three codes leaves the HIV group as it is.
    if (hiv == QLatin1String("P"))
        opt("optHIV")->setValue(0);
    else if (hiv == QLatin1String("I"))
        opt("optHIV")->setValue(1);
    else if (hiv == QLatin1String("N"))
        opt("optHIV")->setValue(2);
    method(e, "optScreen", {QStringLiteral("EIA"), QStringLiteral("SERODIA")}, "txtScreen", text("Screening"));
    method(e, "optConfirm", {QStringLiteral("WESTERN BLOT")}, "txtConfirm", text("Confirmatory"));
    // Only "P" gives option 0; every other value, empty included, gives 1.
    opt("optSyphilis")->setValue(text("Syphilis") == QLatin1String("P") ? 0 : 1);
    method(e, "optSyphil", {QStringLiteral("RPR"), QStringLiteral("VDRL"), QStringLiteral("TPHA")}, "txtSyphil",
           text("SyphilisA"));
    opt("optHepa")->setValue(text("Hepatitis") == QLatin1String("P") ? 0 : 1);
    method(e, "optHepaFind", {QStringLiteral("EIA"), QStringLiteral("RIA")}, "txtHepa", text("HepatitisA"));

    // The malaria smear and the stool: "P-" and the finding, else negative.
    for (const auto& [group, column, box] : QList<std::tuple<const char*, const char*, const char*>>{
             {"optMalaria", "Malaria", "txtMalaria"}, {"optStool", "Stool", "txtStool"}}) {
        const QString v = text(column);
        // For example, "P-XYZ" chooses option 0 and puts "XYZ" in the box, while "N" or "" chooses
        // 1 and leaves the box alone.
        if (v.startsWith(QLatin1Char('P'))) {
            opt(group)->setValue(0);
            e.setBox(QString::fromLatin1(box), after(v, 2));
        } else {
            opt(group)->setValue(1);
        }
    }
    const QString tb = text("Tuberculosis");
    // Tuberculosis reverses the option order: a value starting with "A" chooses 1 with its text,
    // and anything else chooses 0.
    if (tb.startsWith(QLatin1Char('A'))) {
        opt("optTB")->setValue(1);
        e.setBox(QStringLiteral("txtTB"), after(tb, 2));
    } else {
        opt("optTB")->setValue(0);
    }
    opt("optPregnancy")->setValue(text("Pregnancy") == QLatin1String("P") ? 0 : 1);
    for (const auto& [group, pos, neg, posBox, negBox] :
         QList<std::tuple<const char*, const char*, const char*, const char*, const char*>>{
             {"optMorph", "MorphinePos", "MorphineNeg", "txtMorphPos", "txtMorphNeg"},
             {"optAmph", "AmphetaminePos", "AmphetamineNeg", "txtAmphPos", "txtAmphNeg"}}) {
        e.setBox(QString::fromLatin1(posBox), text(pos));
        e.setBox(QString::fromLatin1(negBox), text(neg));
        // Any non-blank positive text chooses 0, whatever the negative box holds.
        opt(group)->setValue(trimBlanks(text(pos)).isEmpty() ? 1 : 0);
    }
    e.setBox(QStringLiteral("txtRemarks"), text("Remarks"));
    // The code is written only when the row has the column.
    if (rs.hasField(QStringLiteral("DeptHeadCode")))
        showStoredText(e.txtHCode, text("DeptHeadCode"));
}

} // namespace TaiwanLoad

void LoadTaiwanResult(frmSearchResult& inquiry)
{
    const QString key = inquiry.resultKey();
    // An empty key or a row below 1 returns without reading.
    const int row = inquiry.grdResults->Row();
    if (key.isEmpty() || row < 1)
        return;
    const Recordset rs =
        Globals::currentConnection().call(QStringLiteral("Bravik..spBrv_ViewResult"), {QStringLiteral("5"), key});
    auto exam = std::make_unique<frmPETaiwan>();
    exam->ensureLoaded();
    // A result no longer stored fills nothing, not even the list's doctors.
    if (!rs.isEmpty()) {
        TaiwanLoad::fill(*exam, rs);
        frmExamTaiwan* e = exam->examForm();
        e->ensureLoaded();
        // Columns 4, 5 and 6 of the chosen grid row supply the examiner's name, the examiner's
        // code and the department head's name.
        showStoredText(e->txtExaminer, inquiry.grdResults->TextMatrix(row, 4));
        showStoredText(e->txtECode, inquiry.grdResults->TextMatrix(row, 5));
        showStoredText(e->txtDeptHead, inquiry.grdResults->TextMatrix(row, 6));
    }
    showModal(exam.get());
}
