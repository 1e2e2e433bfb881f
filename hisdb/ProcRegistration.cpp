// Out-patient registration: the patient index searches, the today's-visit
// check, the master and visit loads and writes, the hospital and OPD
// numbers, the service and doctor names, the hospital bill of a visit, and
// the new-patient record of the package database.
#include "hisdb/CivilStatus.h"
#include "hisdb/IndexRange.h"
#include "hisdb/ListLimit.h"
#include "hisdb/ProcSupport.h"
#include "hisdb/Numbering.h"
#include "hisdb/Procedures.h"
#include "platform/db/Connection.h"
#include "platform/db/ProcedureRegistry.h"
#include <QDateTime>
#include <QRegularExpression>

namespace hisdb {

namespace {

ProcResult single(const Recordset& rs)
{
    ProcResult r;
    r.sets << rs;
    return r;
}

// A date text as the program sends it, "mm/dd/yyyy" (one-digit month and day
// too), optionally followed by a time "hh:mm AM/PM" or "hh:mm[:ss]".
// Invalid when the text is not such a date.
QDateTime parseSentDate(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?)?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid())
        return {};
    int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    const QString half = m.captured(7).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return {};
        hour = hour % 12 + (half == QLatin1String("PM") ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return {};
    return QDateTime(date, time);
}

// A date value for a date column: Null for an empty text; a text that is not
// a date is refused as the server refuses it.
QVariant dateValue(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty())
        return {};
    const QDateTime dt = parseSentDate(text);
    if (!dt.isValid())
        throw DbError(QStringLiteral("Conversion failed when converting the %1 \"%2\" to a date.").arg(what, text.trimmed()));
    return dt;
}

// The columns both index searches give; column 3 is the hospital number.
const char* const kIndexColumns =
    "m.LastName AS \"Last Name\", m.FirstName AS \"First Name\", m.MiddleName AS \"Middle Name\", "
    "m.HospNum AS \"Hospital #\", COALESCE(m.Sex, '') AS \"Sex\", "
    "COALESCE(strftime('%m/%d/%Y', m.BirthDate), '') AS \"Birth Date\", "
    "TRIM(COALESCE(m.HouseStreet, '') || CASE WHEN COALESCE(m.Barangay, '') = '' THEN '' ELSE ', ' || m.Barangay END "
    "     || CASE WHEN COALESCE(m.Town, '') = '' THEN '' ELSE ', ' || m.Town END, ', ') AS \"Address\", "
    "COALESCE((SELECT strftime('%m/%d/%Y', MAX(v.AdmDate)) FROM Patient_Data..tbOutpatient v "
    "          WHERE v.HospNum = m.HospNum), '') AS \"Last Visit\" ";

// sp_AOPD_MasterPatientSearch (last name, first name, middle name): the
// patients whose names begin with the typed texts (an empty text matches
// every name), in the order of their names; each typed start is a range of
// its name's index. With no name typed at all it lists nobody. A search that
// finds more than the list limit lists the first and says how many it found.
ProcResult masterPatientSearch(Connection& conn, const QVariantList& args)
{
    const QString last = procArg(args, 0).trimmed();
    const QString first = procArg(args, 1).trimmed();
    const QString middle = procArg(args, 2).trimmed();
    QString sql = QStringLiteral("FROM Patient_Data..tbMaster m WHERE 1 = 1");
    QVariantList params;
    const auto add = [&](const IndexCondition& c) {
        sql += QStringLiteral(" AND ") + c.sql;
        params << c.params;
    };
    const auto addPrefix = [&](const char* column, const QString& value) {
        if (!value.isEmpty())
            add(beginsWith(QStringLiteral("m.") + QLatin1String(column), value));
    };
    addPrefix("LastName", last);
    addPrefix("FirstName", first);
    addPrefix("MiddleName", middle);
    if (last.isEmpty() && first.isEmpty() && middle.isEmpty())
        add(nothingOf(QStringLiteral("m.LastName")));
    return single(limitedList(conn,
                              QStringLiteral("SELECT ") + QLatin1String(kIndexColumns) + sql +
                                  QStringLiteral(" ORDER BY m.LastName, m.FirstName, m.MiddleName"),
                              params, QStringLiteral("SELECT COUNT(*) ") + sql, params, kTypeMoreOrFirstName));
}

// sp_AOPD_MasterPatientSearch_ByHospNum (hospital number): the patient of that number.
ProcResult masterPatientSearchByHospNum(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(QStringLiteral("SELECT ") + QLatin1String(kIndexColumns) +
                                   QStringLiteral("FROM Patient_Data..tbMaster m WHERE m.HospNum = ?"),
                               {procArg(args, 0).trimmed()}));
}

// sp_aopd_Check_if_admitted_today (hospital number, date "mm/dd/yyyy"): the
// patient's visits registered on that day, active ones first, the latest first.
ProcResult checkIfAdmittedToday(Connection& conn, const QVariantList& args)
{
    const QDateTime day = parseSentDate(procArg(args, 1));
    if (!day.isValid())
        return single(Recordset({QStringLiteral("PatientsName"), QStringLiteral("IDNum")}, {}));
    const QDateTime start(day.date(), QTime(0, 0));
    return single(conn.execute(
        QStringLiteral("SELECT TRIM(COALESCE(m.LastName, '')) || ', ' || TRIM(COALESCE(m.FirstName, '')) || ' ' || "
                       "       TRIM(COALESCE(m.MiddleName, '')) AS PatientsName, v.IDNum AS IDNum "
                       "FROM Patient_Data..tbOutpatient v "
                       "LEFT JOIN Patient_Data..tbMaster m ON m.HospNum = v.HospNum "
                       "WHERE v.HospNum = ? AND v.AdmDate >= ? AND v.AdmDate < ? "
                       "ORDER BY CASE WHEN v.OPDStatus = 'R' THEN 1 ELSE 0 END, v.AdmDate DESC"),
        {procArg(args, 0).trimmed(), start, start.addDays(1)}));
}

// sp_aopd_Load_TbMaster (hospital number): the patient's master record.
// Province carries the town and province as the zip code look-up shows them.
ProcResult loadTbMaster(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT LastName, FirstName, MiddleName, HospNum, HouseStreet, Barangay, "
                       "       CASE WHEN TRIM(COALESCE(Town, '')) = '' THEN COALESCE(Province, '') "
                       "            ELSE TRIM(Town) || ', ' || COALESCE(Province, '') END AS Province, "
                       "       ZipCode, Employer, EmployerAddress, EmployerTelNum, TelNum AS telnum, "
                       "       BirthDate AS Birthdate, Age, Sex, CivilStatus "
                       "FROM Patient_Data..tbMaster WHERE HospNum = ?"),
        {procArg(args, 0)}));
}

// sp_Velmora_Update_TbMaster, 29 values: 1 hospital number, 2-4 names,
// 5 house street, 6 barangay, 7 zip code, 8 sex, 9 birth date, 10 telephone,
// 11 age, 12-14 employer name, address and telephone, 15 the visit's OPD
// number with its "B", 16 guarantor name, 17 guarantor address, 18 guarantor
// employer, 19 guarantor telephone, 20-23 informant name, address, relation
// and telephone, 24 civil status, 25 guarantor employer's address, 26-28
// unused, 29 blood type. Inserts the patient or replaces the record. The
// guarantor, informant and blood type are those of the visit named by value
// 15; the visit write that follows takes them into the visit.
ProcResult updateTbMaster(Connection& conn, const QVariantList& args)
{
    const QString hospNum = procArg(args, 0).trimmed();
    if (hospNum.isEmpty())
        throw DbError(QStringLiteral("The patient's hospital number is missing."));
    const QString zip = procArg(args, 6);
    const QVariant birth = dateValue(procArg(args, 8), QStringLiteral("birth date"));

    const Recordset existing = conn.execute(
        QStringLiteral("SELECT ZipCode, Town, Province FROM Patient_Data..tbMaster WHERE HospNum = ?"), {hospNum});
    // The town and province of the zip code; a zip code that did not change keeps the town chosen before.
    QVariant town, province;
    if (!existing.isEmpty() && existing.text(QStringLiteral("ZipCode")).trimmed() == zip.trimmed()) {
        town = existing.value(QStringLiteral("Town"));
        province = existing.value(QStringLiteral("Province"));
    } else if (!zip.trimmed().isEmpty()) {
        const Recordset addr = conn.execute(
            QStringLiteral("SELECT Town, Province FROM Build_file..tbCoAddress WHERE ZipCode = ? ORDER BY Town LIMIT 1"),
            {zip.trimmed()});
        if (!addr.isEmpty()) {
            town = addr.value(QStringLiteral("Town"));
            province = addr.value(QStringLiteral("Province"));
        }
    }

    QVariantList values{procArg(args, 1), procArg(args, 2), procArg(args, 3), procArg(args, 4), procArg(args, 5),
                        zip, town, province, procArg(args, 7), birth, procArg(args, 9), procArg(args, 10),
                        procArg(args, 11), procArg(args, 12), procArg(args, 13), procArg(args, 14),
                        procArg(args, 15), procArg(args, 16), procArg(args, 17), procArg(args, 18),
                        procArg(args, 19), procArg(args, 20), procArg(args, 21), procArg(args, 22),
                        procArg(args, 23), procArg(args, 24), procArg(args, 28)};
    static const char* const columns[] = {
        "LastName", "FirstName", "MiddleName", "HouseStreet", "Barangay", "ZipCode", "Town", "Province", "Sex",
        "BirthDate", "TelNum", "Age", "Employer", "EmployerAddress", "EmployerTelNum", "LastIDNum",
        "GuarantorName", "GuarantorAddress", "GuarantorEmployer", "GuarantorTelNum", "InformantName",
        "InformantAddress", "InformantRelation", "InformantTelNum", "CivilStatus", "GuarantorEmployerAddress",
        "BloodType"};
    QStringList names;
    for (const char* c : columns)
        names << QString::fromLatin1(c);

    if (existing.isEmpty()) {
        QStringList marks(names.size() + 2, QStringLiteral("?"));
        values.prepend(hospNum);
        values << stampTime();
        conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, %1, DateCreated) VALUES (%2)")
                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
    } else {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        values << hospNum;
        conn.execute(QStringLiteral("UPDATE Patient_Data..tbMaster SET %1 WHERE HospNum = ?").arg(sets.join(QStringLiteral(", "))),
                     values);
    }
    return {};
}

// sp_Velmora_Update_tbOutpatient, 22 values: 1 hospital number, 2 OPD number
// with its "B", 3 account, 4 remarks, 5-9 services, 10-11 doctors, 12 plan,
// 13 consultation type, 14 weight, 15 temperature, 16 blood pressure,
// 17 patient type, 18 user, 19 admission date and time, 20 package,
// 21 respiratory rate, 22 pulse rate. Inserts the visit or replaces it; a
// visit keeps its status. An empty patient type keeps the one stored (an
// edit sends none). The guarantor, informant and blood type come from the
// master write of the same visit.
ProcResult updateTbOutpatient(Connection& conn, const QVariantList& args)
{
    const QString hospNum = procArg(args, 0).trimmed();
    const QString idNum = procArg(args, 1).trimmed();
    if (hospNum.isEmpty() || idNum.isEmpty())
        throw DbError(QStringLiteral("The visit's hospital number or OPD number is missing."));
    const QVariant admDate = dateValue(procArg(args, 18), QStringLiteral("admission date"));

    const Recordset existing = conn.execute(
        QStringLiteral("SELECT PatientType FROM Patient_Data..tbOutpatient WHERE IDNum = ?"), {idNum});
    QString patientType = procArg(args, 16).trimmed();
    if (patientType.isEmpty() && !existing.isEmpty())
        patientType = existing.text(QStringLiteral("PatientType"));

    static const char* const columns[] = {
        "HospNum", "AccountNum", "Remarks", "ServiceID1", "ServiceID2", "ServiceID3", "ServiceID4", "ServiceID5",
        "DoctorID1", "DoctorID2", "HospPlan", "ConsultationType", "Weight", "Temperature", "BloodPressure",
        "PatientType", "UserID", "AdmDate", "PackageID", "RespiratoryRate", "PulseRate"};
    QVariantList values{hospNum, procArg(args, 2), procArg(args, 3), procArg(args, 4), procArg(args, 5),
                        procArg(args, 6), procArg(args, 7), procArg(args, 8), procArg(args, 9), procArg(args, 10),
                        procArg(args, 11), procArg(args, 12), procArg(args, 13), procArg(args, 14), procArg(args, 15),
                        patientType, procArg(args, 17), admDate, procArg(args, 19), procArg(args, 20),
                        procArg(args, 21)};
    QStringList names;
    for (const char* c : columns)
        names << QString::fromLatin1(c);

    if (existing.isEmpty()) {
        QStringList marks(names.size() + 1, QStringLiteral("?"));
        values.prepend(idNum);
        conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbOutpatient (IDNum, %1, OPDStatus) VALUES (%2, '')")
                         .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
    } else {
        QStringList sets;
        for (const QString& n : names)
            sets << n + QStringLiteral(" = ?");
        values << idNum;
        conn.execute(QStringLiteral("UPDATE Patient_Data..tbOutpatient SET %1 WHERE IDNum = ?").arg(sets.join(QStringLiteral(", "))),
                     values);
    }
    // The people of the visit, written with the master record just before.
    static const char* const people[] = {
        "BloodType", "InformantName", "InformantAddress", "InformantRelation", "InformantTelNum", "GuarantorName",
        "GuarantorAddress", "GuarantorEmployer", "GuarantorTelNum", "GuarantorEmployerAddress"};
    QStringList peopleNames;
    for (const char* c : people)
        peopleNames << QString::fromLatin1(c);
    const Recordset master = conn.execute(
        QStringLiteral("SELECT %1 FROM Patient_Data..tbMaster WHERE HospNum = ? AND LastIDNum = ?")
            .arg(peopleNames.join(QStringLiteral(", "))),
        {hospNum, idNum});
    if (!master.isEmpty()) {
        QStringList sets;
        QVariantList peopleValues;
        for (int i = 0; i < peopleNames.size(); ++i) {
            sets << peopleNames[i] + QStringLiteral(" = ?");
            peopleValues << master.value(i);
        }
        peopleValues << idNum;
        conn.execute(QStringLiteral("UPDATE Patient_Data..tbOutpatient SET %1 WHERE IDNum = ?").arg(sets.join(QStringLiteral(", "))),
                     peopleValues);
    }
    return {};
}

// spBrv_LoadOutPatient (OPD number with its "B"): the visit with its
// company's name and the server's date.
ProcResult loadOutPatient(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT v.AdmDate AS AdmDate, GetDate() AS CurrentDate, "
                       "       (SELECT MAX(co.Company) FROM Build_file..tbCoCompany co "
                       "         WHERE co.Accountnum = v.AccountNum AND COALESCE(v.AccountNum, '') <> '') AS Company, "
                       "       v.AccountNum, v.Remarks, v.IDNum, v.ServiceID1, v.ServiceID2, v.ServiceID3, v.ServiceID4, "
                       "       v.ServiceID5, v.DoctorID1, v.DoctorID2, v.Weight, v.Temperature, v.BloodPressure, v.BloodType, "
                       "       v.RespiratoryRate, v.PulseRate, v.ConsultationType AS Consultationtype, v.InformantName, "
                       "       v.InformantAddress, v.InformantRelation, v.InformantTelNum, v.GuarantorName, "
                       "       v.GuarantorAddress, v.GuarantorTelNum AS GuarantorTelnum, v.GuarantorEmployer, "
                       "       v.GuarantorEmployerAddress, v.HospPlan, v.OPDStatus, v.PackageID AS PackageId "
                       "FROM Patient_Data..tbOutpatient v WHERE v.IDNum = ?"),
        {procArg(args, 0)}));
}

// sp_Adm_LoadService (service code) -> Service
ProcResult loadService(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(QStringLiteral("SELECT ServiceID, Service FROM Build_file..tbCoService WHERE ServiceID = ?"),
                               {procArg(args, 0).trimmed()}));
}

// sp_Adm_LoadDoctor (doctor code) -> LastName, FirstName, MiddleName
ProcResult loadDoctor(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT DoctorID, LastName, FirstName, MiddleName FROM Build_file..tbCoDoctor WHERE DoctorID = ?"),
        {procArg(args, 0).trimmed()}));
}

// billing..sp_OPD_ComputeHospitalBill (OPD number with its "B"): the unpaid
// balance of the visit's hospital bill, 0 when nothing is owed.
ProcResult computeHospitalBill(Connection& conn, const QVariantList& args)
{
    return single(conn.execute(
        QStringLiteral("SELECT COALESCE(SUM(Amount), 0) AS HospitalBill FROM billing..tbOPDBill "
                       "WHERE IDNum = ? AND Paid = 0"),
        {procArg(args, 0).trimmed()}));
}

// spBrv_NewRecord, 18 values: last, first and middle name, company code,
// house street, barangay, zip code, sex, birth date, civil status ("1" single,
// "2" married, "3" separated, "4" widow/er), nature of work, age, telephone,
// SSS/GSIS number, nationality code, spouse, father, mother. The patient gets
// a new hospital number in the patient master, where the searches find him.
// The civil status is kept in the master's own codes.
ProcResult newRecord(Connection& conn, const QVariantList& args)
{
    const QString last = procArg(args, 0).trimmed();
    if (last.isEmpty())
        throw DbError(QStringLiteral("The patient's last name is missing."));
    const QVariant birth = dateValue(procArg(args, 8), QStringLiteral("birth date"));
    const QString civil = civilStatusOfMaster(procArg(args, 9));
    const QString zip = procArg(args, 6).trimmed();
    QVariant town, province;
    if (!zip.isEmpty()) {
        const Recordset addr = conn.execute(
            QStringLiteral("SELECT Town, Province FROM Build_file..tbCoAddress WHERE ZipCode = ? ORDER BY Town LIMIT 1"),
            {zip});
        if (!addr.isEmpty()) {
            town = addr.value(QStringLiteral("Town"));
            province = addr.value(QStringLiteral("Province"));
        }
    }
    const QString hospNum = drawNumber(conn, QString::fromLatin1(Counter::HospNum), 8);
    conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, AccountNum, "
                                "HouseStreet, Barangay, ZipCode, Town, Province, Sex, BirthDate, CivilStatus, WorkStatus, "
                                "Age, TelNum, SSSNum, NationalityID, Spouse, Father, Mother, DateCreated) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {hospNum, last, procArg(args, 1).trimmed(), procArg(args, 2).trimmed(), procArg(args, 3).trimmed(),
                  procArg(args, 4).trimmed(), procArg(args, 5).trimmed(), zip, town, province, procArg(args, 7), birth,
                  civil, procArg(args, 10).trimmed(), procArg(args, 11).trimmed(), procArg(args, 12).trimmed(),
                  procArg(args, 13).trimmed(), procArg(args, 14).trimmed(), procArg(args, 15).trimmed(),
                  procArg(args, 16).trimmed(), procArg(args, 17).trimmed(), stampTime()});
    return {};
}

} // namespace

void registerRegistrationProcedures()
{
    auto& reg = ProcedureRegistry::instance();
    reg.add(QStringLiteral("Patient_Data..sp_AOPD_MasterPatientSearch"), ProcArgs::exactly(3), masterPatientSearch);
    reg.add(QStringLiteral("Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum"), ProcArgs::exactly(1), masterPatientSearchByHospNum);
    reg.add(QStringLiteral("Patient_Data..sp_aopd_Check_if_admitted_today"), ProcArgs::exactly(2), checkIfAdmittedToday);
    reg.add(QStringLiteral("Patient_Data..sp_aopd_Load_TbMaster"), ProcArgs::exactly(1), loadTbMaster);
    reg.add(QStringLiteral("Patient_Data..sp_Velmora_Update_TbMaster"), ProcArgs::exactly(29), updateTbMaster);
    reg.add(QStringLiteral("Patient_Data..sp_Velmora_Update_tbOutpatient"), ProcArgs::exactly(22), updateTbOutpatient);
    reg.add(QStringLiteral("Patient_Data..sp_adm_GetNewHospNum"), ProcArgs::exactly(0), [](Connection& conn, const QVariantList&) {
        ProcResult r;
        r.outputs << drawNumber(conn, QString::fromLatin1(Counter::HospNum), 8);
        return r;
    });
    reg.add(QStringLiteral("Patient_Data..sp_aopd_GetNewOPDID"), ProcArgs::exactly(0), [](Connection& conn, const QVariantList&) {
        ProcResult r;
        r.outputs << drawNumber(conn, QString::fromLatin1(Counter::OPDNum), 10);
        return r;
    });
    reg.add(QStringLiteral("Patient_Data..sp_Adm_LoadService"), ProcArgs::exactly(1), loadService);
    reg.add(QStringLiteral("Patient_Data..sp_Adm_LoadDoctor"), ProcArgs::exactly(1), loadDoctor);
    reg.add(QStringLiteral("Bravik..spBrv_LoadOutPatient"), ProcArgs::exactly(1), loadOutPatient);
    reg.add(QStringLiteral("Bravik..spBrv_NewRecord"), ProcArgs::exactly(18), newRecord);
    reg.add(QStringLiteral("billing..sp_OPD_ComputeHospitalBill"), ProcArgs::exactly(1), computeHospitalBill);
}

} // namespace hisdb
