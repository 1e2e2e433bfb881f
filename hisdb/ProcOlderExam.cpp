// The stored procedures of the older general examination form: the save of
// one examination (114 values) and the save and read of the general medical
// history (26 values; read through spBrv_SearchMedicalHistory "0").
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDate>
#include <QStringList>

namespace hisdb {

namespace {

// The columns of tbBravikPEResult in the order of the 114 values of
// spBrv_SavePEResult.
const QStringList& peResultColumns()
{
    static const QStringList columns = [] {
        QStringList c = QStringLiteral("HospNum IDnum ControlNum LastName FirstName MiddleName CompanyCode Height Weight "
                                       "BP Pulse Respiration UFarOD CFarOD UFarOS CFarOS UNearOD CNearOD UNearOS CNearOS "
                                       "Adequate Defective HearAD HearAS")
                            .split(QLatin1Char(' '));
        const QStringList regions = QStringLiteral("Skin Face Eyes Ears Nose Mouth Neck Chest Lungs Heart Abdomen Liver "
                                                   "Spleen Back Anus GU Inguinals Extremities Dental")
                                        .split(QLatin1Char(' '));
        const QStringList findings = QStringLiteral("SkinFinding FaceFinding EyesFinding EarsFinding NoseFinding "
                                                    "MouthFinding NeckFinding ChestFinding LungsFinding HeartFinding "
                                                    "AbdomenFinding LiverFinding SpleenFinding Backfinding AnusFinding "
                                                    "GuFinding InguinalsFinding ExtremitiesFinding DentalFinding")
                                         .split(QLatin1Char(' '));
        for (int i = 0; i < regions.size(); ++i)
            c << regions[i] << findings[i];
        c << QStringLiteral("Remarks");
        for (const char* jaw : {"UpperR", "UpperL", "LowerR", "LowerL"})
            for (int i = 1; i <= 8; ++i)
                c << QString::fromLatin1(jaw) + QString::number(i);
        c << QStringLiteral("Others Xray ECG CBC Urinalysis Fecalysis OtherExam XrayFinding ECGFinding CBCFinding "
                            "UrinalysisFinding FecalysisFinding OtherFinding Findings RecoCode Recommendation "
                            "ExaminerCode DeptHeadCode Transdate")
                 .split(QLatin1Char(' '));
        return c;
    }();
    return columns;
}

// The 22 answers of the general medical history, in the order of the save.
const QStringList& historyColumns()
{
    static const QStringList columns = QStringLiteral(
        "Asthma Tubercolosis HighBlood Rheumatic Diabetes Ulcer Liver Operations Chronic Fainting Seizure Headache "
        "Dizziness ChestPains Cancer Others Jaundice Allergy STD Palpitations Kidney Pregnancy").split(QLatin1Char(' '));
    return columns;
}

// The examination date sent as "MM/dd/yyyy"; a text that is no date is refused.
QVariant examDate(const QString& text)
{
    const QString t = trimBlanks(text);
    if (t.isEmpty())
        return {};
    QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!d.isValid())
        throw DbError(QStringLiteral("The examination date \"%1\" is not a date (mm/dd/yyyy); nothing was saved.").arg(t));
    return QDateTime(d, QTime(0, 0));
}

// spBrv_SavePEResult: the 114 values of one older examination. The key (the
// ID number, value 2) and the hospital number are stored trimmed, the other
// texts as sent; a second save of the same ID number replaces the first.
ProcResult savePEResult(Connection& conn, const QVariantList& args)
{
    const QStringList& all = peResultColumns();
    const QString key = trimBlanks(procArg(args, 1));
    if (key.isEmpty())
        throw DbError(QStringLiteral("The examination has no ID number; nothing was saved."));
    QStringList columns;
    QVariantList values;
    for (int i = 0; i < all.size(); ++i) {
        if (i == 1)
            continue;
        columns << all[i];
        const QString text = procArg(args, i);
        if (all[i] == QLatin1String("Transdate"))
            values << examDate(text);
        else if (i == 0)
            values << trimBlanks(text);
        else
            values << text;
    }
    upsert(conn, QStringLiteral("Bravik..tbBravikPEResult"), QStringLiteral("IDnum"), key, columns, values);
    return {};
}

// spBrv_SaveMedHistory: hospital number, the three names and the 22 answers.
// One row per hospital number; a history without a hospital number is refused.
ProcResult saveMedHistory(Connection& conn, const QVariantList& args)
{
    const QStringList& answers = historyColumns();
    const QString hospNum = trimBlanks(procArg(args, 0));
    if (hospNum.isEmpty())
        throw DbError(QStringLiteral("The medical history has no hospital number; nothing was saved."));
    QStringList columns{QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName")};
    QVariantList values{procArg(args, 1), procArg(args, 2), procArg(args, 3)};
    for (int i = 0; i < answers.size(); ++i) {
        columns << answers[i];
        values << procArg(args, i + 4);
    }
    columns << QStringLiteral("SavedAt");
    values << stampTime();
    upsert(conn, QStringLiteral("Bravik..tbBravikMedHistory"), QStringLiteral("HospNum"), hospNum, columns, values);
    return {};
}

Recordset searchHistory(Connection& conn, const QString& hospNum)
{
    return conn.execute(QStringLiteral("SELECT HospNum, LastName, FirstName, MiddleName, %1 "
                                       "FROM Bravik..tbBravikMedHistory WHERE HospNum = ?")
                            .arg(historyColumns().join(QStringLiteral(", "))),
                        {hospNum});
}

} // namespace

void registerOlderExamProcedures()
{
    addMedicalHistorySearch(QStringLiteral("0"), searchHistory);
    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Bravik..spBrv_SavePEResult"), ProcArgs::exactly(int(peResultColumns().size())), savePEResult);
    reg.add(QStringLiteral("Bravik..spBrv_SaveMedHistory"), ProcArgs::exactly(4 + int(historyColumns().size())), saveMedHistory);
}

} // namespace hisdb
