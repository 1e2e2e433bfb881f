// The posting subsystem's part of the demo data: registrations of today
// whose packages are still to be posted (one of them the custom package
// "67", one a walk-in), a few consultations and out-patient examination
// requests in the log book, and request records of the patients posted so far.
#include "hisdb/DemoTime.h"
#include "hisdb/HisDb.h"
#include "hisdb/Numbering.h"
#include "platform/db/SqliteConnection.h"

#include <QDateTime>

namespace hisdb {

namespace {

// One registration waiting for its package: the patient's HospNum, the client account (empty marks
// a walk-in), the attending doctor, the package to post, and the admission time as minutes after
// 07:30.
struct Pending {
    const char* hospNum;
    const char* account;
    const char* doctor;
    const char* package;
    int minutes;   // after 07:30 today
};

} // namespace

void createPostingDemoData(SqliteConnection& conn, const DemoClock& clock)
{
    const QDate today = clock.today();

    // Registrations of today still to be posted: the patient search lists them
    // for "Post Package" and opens "Registration Entry".
    static const Pending pending[] = {
        {"00024001", "C2", "D001", "APE1", 5},
        {"00024002", "M9", "D001", "67", 12},
        {"00024004", "LISO", "D002", "PE03", 20},
        {"00024009", "", "D002", "PE01", 26},
    };
    for (const Pending& p : pending) {
        const Recordset patient = conn.execute(QStringLiteral("SELECT HospNum FROM Patient_Data..tbMaster WHERE HospNum = ?"),
                                               {QLatin1String(p.hospNum)});
        // An entry whose patient has no master row is skipped, so these registrations appear only
        // for patients that already exist.
        if (patient.isEmpty())
            continue;
        // The visit ID takes the next number of the OPDNum counter with 'B' appended, the same
        // form as the registration demo's visit IDs.
        const QString idNum = drawNumber(conn, QString::fromLatin1(Counter::OPDNum), 10) + QLatin1Char('B');
        // An empty account makes the visit a walk-in, with remark WALK-IN P.E. and plan 'P'
        // instead of FOR PACKAGE POSTING and 'C'.
        const bool walkIn = QLatin1String(p.account).isEmpty();
        // Admission is planned at 07:30 plus the entry's minutes (12 gives 07:42) and passed
        // through the clock, so a demo made early in the morning holds no admission after its
        // moment; OPDStatus stays empty, marking the visit as not yet posted.
        conn.execute(QStringLiteral("INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, Remarks, "
                                    "ServiceID1, DoctorID1, HospPlan, PatientType, PackageID, OPDStatus, UserID) "
                                    "VALUES (?, ?, ?, ?, ?, '6', ?, ?, 'O', ?, '', 'CLERK1')"),
                     {idNum, QLatin1String(p.hospNum), clock.at(QDateTime(today, QTime(7, 30).addSecs(p.minutes * 60))),
                      QLatin1String(p.account), walkIn ? QStringLiteral("WALK-IN P.E.") : QStringLiteral("FOR PACKAGE POSTING"),
                      QLatin1String(p.doctor), walkIn ? QStringLiteral("P") : QStringLiteral("C"), QLatin1String(p.package)});
        // Points the master row at this visit so it counts as the patient's latest one.
        conn.execute(QStringLiteral("UPDATE Patient_Data..tbMaster SET LastIDNum = ? WHERE HospNum = ?"),
                     {idNum, QLatin1String(p.hospNum)});
    }

    // Consultations of the last days, each with its own control number.
    struct Consultation { const char *hosp, *control, *history, *findings, *diagnosis, *treatment, *workup, *disposition, *doctor; int back; };
    // Each consultation is dated `back` days before today at 10:15 (3 gives three days ago, 0
    // gives today); names and account come from the master row, not from this table.
    static const Consultation consultations[] = {
        {"00024003", "CN-0001", "COUGH AND COLDS 3 DAYS", "CLEAR BREATH SOUNDS", "ACUTE URTI", "PARACETAMOL 500MG",
         "NONE", "SENT HOME", "D002", 3},
        {"00024006", "CN-0002", "LOW BACK PAIN AFTER LIFTING", "PARAVERTEBRAL TENDERNESS", "MECHANICAL LOW BACK PAIN",
         "MEFENAMIC ACID, REST", "LUMBOSACRAL X-RAY", "FOR FOLLOW-UP IN 1 WEEK", "D001", 1},
        {"00024008", "CN-0003", "HEADACHE, DIZZINESS", "BP 150/100", "HYPERTENSION STAGE 2", "AMLODIPINE 5MG",
         "CBC, LIPID PROFILE, ECG", "REFERRED TO INTERNIST", "D006", 0},
    };
    for (const Consultation& k : consultations) {
        const Recordset m = conn.execute(
            QStringLiteral("SELECT LastName, FirstName, MiddleName, AccountNum FROM Patient_Data..tbMaster WHERE HospNum = ?"),
            {QLatin1String(k.hosp)});
        // Consultations of patients missing from tbMaster are skipped.
        if (m.isEmpty())
            continue;
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbConsultation (HospNum, ControlNum, LastName, FirstName, MiddleName, "
                                    "AccountNum, History, Findings, Diagnosis, Treatment, Workup, Disposition, DoctorID, TransDate) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QLatin1String(k.hosp), QLatin1String(k.control), m.value(0), m.value(1), m.value(2), m.value(3),
                      QLatin1String(k.history), QLatin1String(k.findings), QLatin1String(k.diagnosis),
                      QLatin1String(k.treatment), QLatin1String(k.workup), QLatin1String(k.disposition),
                      QLatin1String(k.doctor), clock.at(QDateTime(today.addDays(-k.back), QTime(10, 15)))});
    }

    // Out-patient examination requests in the log book.
    static const char* const requests[][5] = {
        {"00024003", "CBC", "COMPLETE BLOOD COUNT", "LB", "1"},
        {"00024003", "CXPA", "CHEST X-RAY PA VIEW", "XR", "1"},
        {"00024006", "LSPI", "LUMBOSACRAL SPINE AP/LATERAL", "XR", "0"},
        {"00024008", "ECG", "12-LEAD ECG", "HS", "0"},
        {"00024008", "LIPD", "LIPID PROFILE", "LB", "0"},
    };
    // Each row is patient, exam code, description, section and days back as text ("1" gives
    // yesterday at 11:00). Unlike the two loops above, these rows are written without checking
    // that the patient exists.
    for (const auto& r : requests)
        conn.execute(QStringLiteral("INSERT INTO Bravik..tbLogBook (HospNum, ExamCode, Description, SectionCode, DoctorID, "
                                    "UserID, TransDate) VALUES (?, ?, ?, ?, '', 'CLERK1', ?)"),
                     {QLatin1String(r[0]), QLatin1String(r[1]), QLatin1String(r[2]), QLatin1String(r[3]),
                      clock.at(QDateTime(today.addDays(-QByteArray(r[4]).toInt()), QTime(11, 0)))});
}

} // namespace hisdb
