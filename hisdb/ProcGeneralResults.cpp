// The stored procedures of the general examination results: the examination
// and laboratory saves, the stored-result view by form code, the result
// inquiry's patient and result lists, and the physical examination search.
#include "hisdb/IndexRange.h"
#include "hisdb/ListLimit.h"
#include "hisdb/ProcSupport.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>

namespace hisdb {

namespace {

// "-" and "" both mean that a search box was not filled in.
bool given(const QString& s)
{
    const QString t = trimBlanks(s);
    return !t.isEmpty() && t != QLatin1String("-");
}

ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

// A date sent as "mm/dd/yyyy" (or "yyyy-mm-dd"); Null when it is none.
QVariant dateValue(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("M/d/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return {};
    return QDateTime(d, QTime(0, 0));
}

// A flag or check mark sent as "1"/"0"; any other text is kept as sent.
QVariant flagValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("1"))
        return 1;
    if (t == QLatin1String("0"))
        return 0;
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The 66 values of spBrv_SavePhysicalExamination, in the order they are sent.
const QStringList& examColumns()
{
    static const QStringList columns = QStringLiteral(
        "HospNum IDNum ControlNum LastName FirstName MiddleName Complaints PastHistory FamilyHistory "
        "PersonalHistory LMP OBHistory Others Height Weight BP Temperature PulseRate VisualOD VisualOS "
        "RefractionOD RefractionOS RefractionPD RefractionADDS HearAD HearAS ChestPA ChestFinding CBC "
        "CBCFinding Urine UrineFinding Stool StoolFinding Pregnancy Drug HBsAg ECG ECGFinding ReportOthers "
        "Class Treatment1 Treatment2 Treatment3 Treatment4 Treatment5 Treatment6 Treatment7 Treatment8 "
        "Treatment NoTreatment Consider Pending1 Pending2 Pending3 Pending4 Pending5 Pending Unfit "
        "PreImpression PrePlan APEImpression APEPlan MedicalExaminer Examdate Type").split(QLatin1Char(' '));
    return columns;
}

// The 37 values of SavePELabResults, in the order they are sent.
const QStringList& labColumns()
{
    static const QStringList columns = QStringLiteral(
        "IDNum Hemo Hema WBC RBC Platelet Segment Lympho Eosino Mono HBsAg BT UrineColor Transparency PH "
        "Gravity Albumin Sugar UrineWBC UrineRBC UrineBacteria Cells Mucus Urates Crystals StoolColor "
        "Consistency Ascaris Trichuris Hook Cyst Trophozite StoolWBC StoolRBC StoolBacteria Fats "
        "StoolOthers").split(QLatin1Char(' '));
    return columns;
}

// Replaces the row of `key` in `table` with `values` (column -> value), or
// adds it: one row per examination ID number.
void upsert(Connection& conn, const QString& table, const QString& key, const QList<QPair<QString, QVariant>>& values)
{
    QStringList sets;
    QVariantList params;
    for (const auto& [column, value] : values) {
        sets << column + QStringLiteral(" = ?");
        params << value;
    }
    params << key;
    const Recordset updated = conn.execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE IDNum = ?").arg(table, sets.join(QStringLiteral(", "))), params);
    if (updated.rowsAffected() > 0)
        return;
    QStringList columns{QStringLiteral("IDNum")};
    QStringList marks{QStringLiteral("?")};
    QVariantList insert{key};
    for (const auto& [column, value] : values) {
        columns << column;
        marks << QStringLiteral("?");
        insert << value;
    }
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 insert);
}

QString requireKey(const QVariantList& args, int index)
{
    const QString key = trimBlanks(procArg(args, index));
    if (key.isEmpty())
        throw DbError(QStringLiteral("The examination has no ID number; nothing was saved."));
    return key;
}

// spBrv_SavePhysicalExamination: the 66 values of the examination record,
// and optionally a 67th, the X-ray results text (a call without it leaves the
// stored text as it is). The key is stored trimmed. An empty class ("no
// class chosen") is stored as Null; a chosen class is marked as chosen. A
// call without a real examination date is refused.
ProcResult savePhysicalExamination(Connection& conn, const QVariantList& args)
{
    static const QSet<QString> flags = [] {
        QSet<QString> s{QStringLiteral("ChestPA"), QStringLiteral("CBC"), QStringLiteral("Urine"), QStringLiteral("Stool"),
                        QStringLiteral("Pregnancy"), QStringLiteral("Drug"), QStringLiteral("HBsAg"), QStringLiteral("ECG")};
        for (int i = 1; i <= 8; ++i)
            s << QStringLiteral("Treatment%1").arg(i);
        for (int i = 1; i <= 5; ++i)
            s << QStringLiteral("Pending%1").arg(i);
        return s;
    }();
    const QStringList& columns = examColumns();
    const QString key = requireKey(args, 1);
    QList<QPair<QString, QVariant>> values;
    for (int i = 0; i < columns.size(); ++i) {
        const QString& column = columns[i];
        const QString text = procArg(args, i);
        if (column == QLatin1String("IDNum"))
            continue;
        if (flags.contains(column)) {
            values.append({column, flagValue(text)});
        } else if (column == QLatin1String("Class")) {
            bool ok = false;
            const int code = text.trimmed().toInt(&ok);
            values.append({column, ok ? QVariant(code) : QVariant()});
            values.append({QStringLiteral("ClassChosen"), ok ? 1 : 0});
        } else if (column == QLatin1String("Examdate")) {
            // A stored examination always has its date: one that is not a
            // real date is refused rather than stored as none.
            const QVariant date = dateValue(text);
            if (!date.isValid())
                throw DbError(QStringLiteral("The examination date \"%1\" is not a valid date; nothing was saved.")
                                  .arg(text));
            values.append({column, date});
        } else {
            values.append({column, text});
        }
    }
    if (args.size() > columns.size())
        values.append({QStringLiteral("XrayResult"), procArg(args, int(columns.size()))});
    upsert(conn, QStringLiteral("Bravik..tbPhysicalExamination"), key, values);
    return {};
}

// SavePELabResults: the 37 laboratory values; the key is stored trimmed.
ProcResult savePELabResults(Connection& conn, const QVariantList& args)
{
    const QStringList& columns = labColumns();
    const QString key = requireKey(args, 0);
    QList<QPair<QString, QVariant>> values;
    for (int i = 1; i < columns.size(); ++i)
        values.append({columns[i], procArg(args, i)});
    upsert(conn, QStringLiteral("Bravik..tbPELabResults"), key, values);
    return {};
}

// The stored general result of one ID number, under the record's column
// names, with ClassChosen and the X-ray results text.
Recordset viewGeneralResult(Connection& conn, const QString& key)
{
    return conn.execute(QStringLiteral("SELECT %1, ClassChosen, XrayResult FROM Bravik..tbPhysicalExamination "
                                       "WHERE IDNum = ?")
                            .arg(examColumns().join(QStringLiteral(", "))),
                        {key});
}

QHash<QString, ResultView>& resultViews()
{
    static QHash<QString, ResultView> views;
    return views;
}

// spBrv_ViewResult: the stored result of a form code and key (trimmed); an
// unknown form code gives no row.
ProcResult viewResult(Connection& conn, const QVariantList& args)
{
    const QString formType = trimBlanks(procArg(args, 0));
    const auto it = resultViews().constFind(formType);
    if (it == resultViews().constEnd())
        return single(Recordset());
    return single((*it)(conn, trimBlanks(procArg(args, 1))));
}

// The patients the result inquiry lists: patients with an examination request
// (not cancelled), one row each, with the control number of their latest
// request. A search starts from the index of what was typed: the patients
// that `where` names on the master (m), each kept when a request of theirs
// is active; or the active requests (r) that `where` names, and their
// patients.
enum class Found { onMaster, onRequests };

Recordset patients(Connection& conn, Found found, const QString& where, const QVariantList& params, const QString& narrowHint)
{
    const QString active = QStringLiteral("COALESCE(r.Status, '') <> 'C'");
    const QString hasActive =
        QStringLiteral("EXISTS (SELECT 1 FROM Bravik..tbBravikRequest r WHERE r.HospNum = m.HospNum AND %1)").arg(active);
    const QString chosen = found == Found::onMaster
                               ? QStringLiteral("%1 AND %2").arg(where, hasActive)
                               : QStringLiteral("m.HospNum IN (SELECT r.HospNum FROM Bravik..tbBravikRequest r WHERE %1 AND %2)")
                                     .arg(where, active);
    // The count of a name search looks up the requests of the patients
    // found in the order of their hospital numbers, so that the request
    // index is read along its pages rather than once per patient at random.
    const QString count =
        found == Found::onMaster
            ? QStringLiteral("SELECT COUNT(*) FROM (SELECT m.HospNum FROM Patient_Data..tbMaster m WHERE %1 ORDER BY m.HospNum) m "
                             "WHERE %2")
                  .arg(where, hasActive)
            : QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbMaster m WHERE %1").arg(chosen);
    // The latest request: by date, and of two on the same date the first made.
    // A name search walks the name index in the list's order and stops at
    // the limit, so the control number is looked up for the listed alone.
    return limitedList(
        conn,
        QStringLiteral("SELECT m.LastName, m.FirstName, m.MiddleName,"
                       " (SELECT r2.ControlNum FROM Bravik..tbBravikRequest r2 WHERE r2.HospNum = m.HospNum"
                       "  AND COALESCE(r2.Status, '') <> 'C' ORDER BY r2.TransDate DESC, r2.RequestID LIMIT 1) AS ControlNum,"
                       " m.HospNum "
                       "FROM Patient_Data..tbMaster m "
                       "WHERE %1 "
                       "ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum")
            .arg(chosen),
        params, count, params, narrowHint);
}

Recordset noPatients()
{
    return Recordset({QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                      QStringLiteral("ControlNum"), QStringLiteral("HospNum")},
                     {});
}

// The stored general results of one hospital number, newest first.
Recordset generalResults(Connection& conn, const QString& hospNum)
{
    return conn.execute(
        QStringLiteral(
            "SELECT p.IDNum, strftime('%m/%d/%Y', p.Examdate) AS ExamDate,"
            " CASE WHEN p.Type = 'A' THEN 'ANNUAL PE'"
            "  WHEN p.Class IS NULL OR (p.Class = 0 AND COALESCE(p.ClassChosen, 0) = 0) THEN 'NO CLASS'"
            "  WHEN p.Class = 0 THEN 'CLASS A' WHEN p.Class = 1 THEN 'CLASS B'"
            "  WHEN p.Class = 2 THEN 'NEEDS TREATMENT' WHEN p.Class = 3 THEN 'TREATMENT OPTIONAL'"
            "  WHEN p.Class = 4 THEN 'NO TREATMENT NEEDED' WHEN p.Class = 5 THEN 'CLASS C'"
            "  WHEN p.Class = 6 THEN 'PENDING' WHEN p.Class = 7 THEN 'UNFIT' ELSE 'NO CLASS' END AS Status,"
            " CASE WHEN d.DoctorID IS NULL THEN '' ELSE TRIM(COALESCE(d.LastName, '')) || ', ' ||"
            "  TRIM(COALESCE(d.FirstName, '')) || ' ' || TRIM(COALESCE(d.MiddleName, '')) END AS MedicalExaminer,"
            " p.MedicalExaminer AS ExaminerCode,"
            " COALESCE(co.CompanyID, '') AS CompanyCode, COALESCE(co.Company, '') AS Company "
            "FROM Bravik..tbPhysicalExamination p "
            "LEFT JOIN Build_file..tbCoDoctor d ON d.DoctorID = p.MedicalExaminer "
            "LEFT JOIN Build_file..tbCoCompany co ON co.Accountnum = (SELECT r.AccountNum FROM Bravik..tbBravikRequest r"
            "  WHERE r.IDNum = p.IDNum ORDER BY COALESCE(r.Status, '') = 'C', r.TransDate DESC LIMIT 1) "
            "WHERE p.HospNum = ? "
            "ORDER BY p.Examdate DESC, p.IDNum DESC"),
        {hospNum});
}

QHash<QString, ResultSearch>& resultSearches()
{
    static QHash<QString, ResultSearch> modes;
    return modes;
}

// spBrv_SearchResult: mode, last name, first name, hospital number, control
// number, company account number. "-" and "" mean "not given"; a patient
// search with nothing given finds nobody.
ProcResult searchResult(Connection& conn, const QVariantList& args)
{
    const QString mode = trimBlanks(procArg(args, 0));
    const QString last = procArg(args, 1), first = procArg(args, 2), hosp = procArg(args, 3),
                  control = procArg(args, 4), account = procArg(args, 5);
    // The conditions on the master of the names given, each a range of an index.
    QStringList where;
    QVariantList params;
    const auto name = [&](const QString& column, const QString& text) {
        if (!given(text))
            return;
        const IndexCondition c = beginsWith(column, trimBlanks(text));
        where << c.sql;
        params << c.params;
    };
    if (mode == QLatin1String("0")) {
        name(QStringLiteral("m.LastName"), last);
        if (given(hosp)) {
            where << QStringLiteral("m.HospNum = ?");
            params << trimBlanks(hosp);
        }
        if (where.isEmpty())
            return single(noPatients());
        return single(patients(conn, Found::onMaster, where.join(QStringLiteral(" AND ")), params,
                               QStringLiteral("Type more of the last name to narrow the search.")));
    }
    if (mode == QLatin1String("1")) {
        if (!given(control))
            return single(noPatients());
        return single(patients(conn, Found::onRequests, QStringLiteral("r.ControlNum = ?"), {trimBlanks(control)}, QString()));
    }
    if (mode == QLatin1String("2")) {
        name(QStringLiteral("m.LastName"), last);
        name(QStringLiteral("m.FirstName"), first);
        if (where.isEmpty())
            return single(noPatients());
        return single(patients(conn, Found::onMaster, where.join(QStringLiteral(" AND ")), params,
                               QStringLiteral("Type more of the last name, or add the first name, to narrow the search.")));
    }
    if (mode == QLatin1String("3")) {
        if (!given(account))
            return single(noPatients());
        return single(patients(conn, Found::onRequests, QStringLiteral("r.AccountNum = ?"), {trimBlanks(account)},
                               QStringLiteral("Search by last name instead to narrow the search.")));
    }
    const auto it = resultSearches().constFind(mode);
    if (it != resultSearches().constEnd())
        return single((*it)(conn, trimBlanks(hosp)));
    return single(Recordset());
}

// The columns of spBrvSearchPhyExam, named as the search record's properties.
const QString& phyExamColumns()
{
    static const QString columns = [] {
        QStringList c = QStringLiteral("HospNum IDNum ControlNum LastName FirstName MiddleName Height Weight BP Pulse "
                                       "Respirate U_FarOD C_FarOD U_FarOS C_FarOS U_NearOD C_NearOD U_NearOS C_NearOS "
                                       "U_CAdeq C_CDef U_HearAD C_HearAS")
                            .split(QLatin1Char(' '));
        for (const QString& s : QStringLiteral("Skin Face Eyes Ears Nose Mouth Neck Chest Lungs Heart Abdomen Liver "
                                               "Spleen Back Anus GU Inguinals Extreme Dental")
                                    .split(QLatin1Char(' ')))
            c << s << s + QStringLiteral("Find");
        for (const char* jaw : {"UpperR", "UpperL"})
            for (int i = 1; i <= 8; ++i)
                c << QString::fromLatin1(jaw) + QString::number(i);
        for (int i : {1, 2, 3, 4, 6, 5, 7, 8})
            c << QStringLiteral("LowerR%1").arg(i);
        for (int i = 1; i <= 8; ++i)
            c << QStringLiteral("LowerL%1").arg(i);
        c << QStringLiteral("Others NXray NECG NCBC NUrine NFecalysis NOther FXray FECG FCBC FUrine FFecalysis FOther "
                            "Remarks Recommend RecoMemo Transdate Examiner DeptHead SW PRemarks DocName HeadName CompName")
                 .split(QLatin1Char(' '));
        return c.join(QStringLiteral(", "));
    }();
    return columns;
}

// spBrvSearchPhyExam: hospital number, last name, transaction date, search
// type. "1": the examinations of a hospital number on a date (any date when
// the date is empty); "2": the examinations of a last name. Newest first.
ProcResult searchPhyExam(Connection& conn, const QVariantList& args)
{
    const QString type = trimBlanks(procArg(args, 3));
    const QString sql = QStringLiteral("SELECT %1 FROM Bravik..tbPhyExam WHERE %2 ORDER BY Transdate DESC, PhyExamID DESC");
    if (type == QLatin1String("1")) {
        const QString date = procArg(args, 2);
        if (trimBlanks(date).isEmpty())
            return single(conn.execute(sql.arg(phyExamColumns(), QStringLiteral("HospNum = ?")), {procArg(args, 0)}));
        const QVariant day = dateValue(date);
        return single(conn.execute(sql.arg(phyExamColumns(), QStringLiteral("HospNum = ? AND date(Transdate) = date(?)")),
                                   {procArg(args, 0), day}));
    }
    if (type == QLatin1String("2"))
        return single(conn.execute(sql.arg(phyExamColumns(), QStringLiteral("LastName = ?")), {procArg(args, 1)}));
    return single(conn.execute(sql.arg(phyExamColumns(), QStringLiteral("0 = 1"))));
}

} // namespace

void addResultView(const QString& formType, ResultView view)
{
    resultViews().insert(formType, std::move(view));
}

void addResultSearch(const QString& mode, ResultSearch search)
{
    resultSearches().insert(mode, std::move(search));
}

void registerGeneralResultsProcedures()
{
    addResultView(QStringLiteral("0"), viewGeneralResult);
    addResultSearch(QStringLiteral("4"), generalResults);
    // Until the work-abroad results register their list: no Taiwan result yet.
    if (!resultSearches().contains(QStringLiteral("8")))
        addResultSearch(QStringLiteral("8"), [](Connection&, const QString&) {
            return Recordset({QStringLiteral("IDNum"), QStringLiteral("ExamDate"), QStringLiteral("Remarks"),
                              QStringLiteral("Examiner"), QStringLiteral("ExaminerCode"), QStringLiteral("DeptHead")},
                             {});
        });

    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Bravik..spBrv_SavePhysicalExamination"), ProcArgs::serverThenOwn(66, 67), savePhysicalExamination);
    reg.add(QStringLiteral("Bravik..SavePELabResults"), ProcArgs::exactly(37), savePELabResults);
    reg.add(QStringLiteral("Bravik..spBrv_ViewResult"), ProcArgs::exactly(2), viewResult);
    reg.add(QStringLiteral("Bravik..spBrv_SearchResult"), ProcArgs::exactly(6), searchResult);
    reg.add(QStringLiteral("Bravik..spBrvSearchPhyExam"), ProcArgs::exactly(4), searchPhyExam);
}

} // namespace hisdb
