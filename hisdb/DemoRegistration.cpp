/*
 * Fills the front desk's demo from one fixed pseudo-random sequence. RegistrationDemo adds client
 * companies and loads the active client accounts. It reads the HospNum, OPDNum, RequestNum and
 * RefNum counters, then builds 320 patients, each with a master row and, for most, one to three
 * visits. A walk-in visit gets a paid consultation bill; a company visit gets a package posting (a
 * request plus charges copied from the package's lines) unless it is revoked or, when recent, left
 * waiting. Numbers advance in memory and are stored back into the counters at the end, and each
 * planned visit or posting time goes through the DemoClock.
 */
#include "hisdb/DemoTime.h"
#include "hisdb/HisDb.h"
#include "hisdb/Numbering.h"
#include "platform/db/SqliteConnection.h"
#include <QDateTime>
#include <array>

// The demo patients of the front desk: a few hundred patients of client
// companies and walk-ins, four months of out-patient visits (some today, some
// revoked), package requests already posted and charged, others still
// pending, a few cancelled, so that every mode of the patient search, the
// company searches, the out-patient index and the registration have
// something to show. Numbers continue from the counters the main demo set.

namespace hisdb {

namespace {

// A fixed pseudo-random sequence: the same demo every time.
class Sequence {
public:
    // One step of a 64-bit linear congruential generator. The top 31 bits of the new state are
    // reduced modulo bound, giving 0 to bound-1, so bound must be positive.
    int next(int bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return int((m_state >> 33) % quint64(bound));
    }
    // True for about percent of the draws: chance(48) is true when next(100) yields 0 to 47.
    bool chance(int percent) { return next(100) < percent; }

private:
    // Every value of the demo comes from this one stream in call order, so adding, dropping or
    // reordering any draw changes every patient after it.
    quint64 m_state = 20261214;
};

// Surnames in UTF-8, some with Ñ, read with fromUtf8; middle names are drawn from this list as
// well.
const char* const kLastNames[] = {
    "ABAD", "AGUILAR", "ALVAREZ", "AMPARO", "ANDRADA", "AQUINO", "ARCILLA", "BACANI", "BALAGTAS", "BAUTISTA",
    "BELTRAN", "BONIFACIO", "BUENAVENTURA", "CABRERA", "CALDERON", "CAPISTRANO", "CASTILLO", "CASTRO", "CORPUZ",
    "CRUZ", "DAGOHOY", "DE GUZMAN", "DE LEON", "DEL ROSARIO", "DELA CRUZ", "DELA PAZ", "DIMAGUILA", "DOMINGO",
    "ENRIQUEZ", "ESGUERRA", "ESPIRITU", "FAJARDO", "FERNANDEZ", "FLORES", "GALANG", "GARCIA", "GATCHALIAN",
    "GONZALES", "GUEVARRA", "HERNANDEZ", "IBAÑEZ", "ILAGAN", "JAVIER", "LACSON", "LAUREL", "LIM", "LOPEZ",
    "MACARAEG", "MAGBANUA", "MALLARI", "MANALO", "MARQUEZ", "MENDOZA", "MERCADO", "NAVARRO", "NEPOMUCENO",
    "OCAMPO", "OLIVEROS", "PADILLA", "PANGILINAN", "PASCUAL", "PEÑA", "QUIAMBAO", "RAMOS", "REYES", "RIVERA",
    "SALAZAR", "SAMSON", "SANTIAGO", "SANTOS", "SISON", "SORIANO", "TAN", "TOLENTINO", "TORRES", "UMALI",
    "VALDEZ", "VELASCO", "VILLANUEVA", "YAP", "ZAMORA", "ZUÑIGA",
};
// Given names for men; the list below holds women's, and the drawn sex picks the list.
const char* const kMen[] = {
    "JUAN", "PEDRO", "MARK ANTHONY", "JOHN PAUL", "RICARDO", "EDUARDO", "MICHAEL", "JOSEPH", "RODEL", "ARNEL",
    "CHRISTIAN", "RAFAEL", "DANILO", "ROMMEL", "JERICHO", "NOEL", "ERWIN", "JAYSON", "RENATO", "FERDINAND",
    "GILBERT", "ALVIN", "RONALD", "JOMAR", "KEVIN",
};
const char* const kWomen[] = {
    "MARIA CLARA", "ANA", "KRISTINE", "JOCELYN", "ROSALIE", "MARICEL", "JENNIFER", "LORNA", "CHERRY ANN", "ANGELICA",
    "RIZA", "GLORIA", "LIEZL", "JOANNA", "NIÑA", "MARIFE", "SHEILA", "DIANA", "CATHERINE", "ROWENA", "MYLENE",
    "APRIL", "JOY", "PRINCESS", "ARLENE",
};
// Occupations, stored as the patient's WorkStatus.
const char* const kWork[] = {
    "PRODUCTION OPERATOR", "QUALITY TECHNICIAN", "PROCESS ENGINEER", "WAREHOUSE HELPER", "MACHINE OPERATOR",
    "SEAFARER", "ACCOUNTING CLERK", "CAREGIVER", "SECURITY GUARD", "DRIVER", "COOK", "ELECTRICIAN", "WELDER",
};
// Zip code, town and province of one address, always drawn together.
const char* const kTowns[][3] = {
    {"4000", "SAN PABLO CITY", "LAGUNA"}, {"4027", "CALAMBA CITY", "LAGUNA"}, {"4025", "CABUYAO CITY", "LAGUNA"},
    {"4026", "SANTA ROSA CITY", "LAGUNA"}, {"4024", "BIÑAN CITY", "LAGUNA"}, {"4030", "LOS BAÑOS", "LAGUNA"},
    {"4217", "LIPA CITY", "BATANGAS"}, {"4114", "DASMARIÑAS CITY", "CAVITE"}, {"1100", "QUEZON CITY", "METRO MANILA"},
};

// Client companies the front desk serves besides those of the main demo; two
// carry an account number that differs from their code.
const char* const kMoreCompanies[][5] = {
    {"ACME", "ACME CONSTRUCTION CORPORATION", "ACC-1001", "C", "KM 40 NATIONAL ROAD, STO. TOMAS, BATANGAS"},
    {"SLRC", "SILVERLAKE RESORTS AND CLUBS", "SLRC", "C", "LAKESIDE DRIVE, LOS BAÑOS, LAGUNA"},
    {"TPHL", "TRIPOINT HOLDINGS INC.", "ACC-1003", "C", "12TH FLOOR, AYALA AVENUE, MAKATI CITY"},
    {"MGLN", "MAGALLANES MARINE SERVICES", "MGLN", "C", "PORT AREA, BATANGAS CITY"},
    {"HRZN", "HORIZON BPO SOLUTIONS", "HRZN", "C", "TECHNOHUB, QUEZON CITY"},
};

// A client account number and company name; an empty account marks a walk-in patient with no
// company.
struct Account {
    QString account, company;
};

// Generates all patients in one pass; the number fields hold the last number used, so each new row
// takes the next one.
class RegistrationDemo {
public:
    // Keeps references only: the connection and clock must outlive the object.
    RegistrationDemo(SqliteConnection& conn, const DemoClock& clock) : c(conn), clock(clock) {}

    // Order matters: the companies must exist before they are loaded as accounts, and the counters
    // are read before any patient takes a number and stored only after the last one is used.
    void write()
    {
        // INSERT OR IGNORE leaves a company already present under the same key untouched instead
        // of failing.
        for (const auto& co : kMoreCompanies)
            c.execute(QStringLiteral("INSERT OR IGNORE INTO Build_file..tbCoCompany (CompanyID, Company, Accountnum, Class, Address, Status) "
                                     "VALUES (?, ?, ?, ?, ?, 'A')"),
                      {co[0], QString::fromUtf8(co[1]), co[2], co[3], QString::fromUtf8(co[4])});
        // Active client companies (a staff account is no client).
        const Recordset companies = c.execute(QStringLiteral(
            "SELECT Accountnum, Company FROM Build_file..tbCoCompany WHERE Status = 'A' AND Class = 'C' ORDER BY CompanyID"));
        // Accounts are kept in CompanyID order, so the same draw picks the same company for a
        // patient on every run.
        for (int r = 0; r < companies.recordCount(); ++r)
            m_accounts << Account{Recordset::toText(companies.cell(r, 0)), Recordset::toText(companies.cell(r, 1))};

        // Each counter reads as 0 when tbNumbering has no row for it.
        m_hosp = counter("HospNum");
        m_opd = counter("OPDNum");
        m_request = counter("RequestNum");
        m_ref = counter("RefNum");
        // Control numbers start 100 past the count of existing requests: with 40 requests, the
        // first posting gets suffix 00141.
        const int control0 = c.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikRequest")).value(0).toInt();
        m_control = control0 + 100;

        // The index i, not the sequence, fixes the patterns: no visit when i % 16 == 5, a visit
        // today when i % 12 == 3, and the street name by parity.
        for (int i = 0; i < 320; ++i)
            patient(i);

        // The last numbers used are written back so later numbering continues after the demo's
        // own.
        setCounter(c, QStringLiteral("HospNum"), m_hosp);
        setCounter(c, QStringLiteral("OPDNum"), m_opd);
        setCounter(c, QStringLiteral("RequestNum"), m_request);
        setCounter(c, QStringLiteral("RefNum"), m_ref);
    }

private:
    qlonglong counter(const char* name)
    {
        const Recordset rs = c.execute(QStringLiteral("SELECT LastNumber FROM Patient_Data..tbNumbering WHERE Counter = ?"),
                                       {QString::fromLatin1(name)});
        return rs.isEmpty() ? 0 : rs.value(0).toLongLong();
    }

    // Zero-padded decimal: padded(24011, 8) gives "00024011".
    static QString padded(qlonglong n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

    // OTHE and MGLN accounts always get OCW1. Other accounts get APE1 after their first visit; at
    // the first visit they get PE01 in 40% of draws, else PE03 for women and PE02 for men. Only
    // this last branch draws from the sequence.
    QString packageFor(const QString& account, const QString& sex, bool first)
    {
        if (account == QLatin1String("OTHE") || account == QLatin1String("MGLN"))
            return QStringLiteral("OCW1");
        if (!first)
            return QStringLiteral("APE1");
        if (seq.chance(40))
            return QStringLiteral("PE01");
        return sex == QLatin1String("F") ? QStringLiteral("PE03") : QStringLiteral("PE02");
    }

    void patient(int i)
    {
        const QDate today = clock.today();
        const int nLast = int(std::size(kLastNames));
        // 48% of the patients are women.
        const bool female = seq.chance(48);
        // Each patient takes the next HospNum, eight digits wide.
        const QString hospNum = padded(++m_hosp, 8);
        const QString last = QString::fromUtf8(kLastNames[seq.next(nLast)]);
        const QString first = QString::fromUtf8(female ? kWomen[seq.next(int(std::size(kWomen)))]
                                                       : kMen[seq.next(int(std::size(kMen)))]);
        // 8% have no middle name, and for them no surname is drawn.
        const QString middle = seq.chance(8) ? QString() : QString::fromUtf8(kLastNames[seq.next(nLast)]);
        const QString sex = female ? QStringLiteral("F") : QStringLiteral("M");
        // Born 19 to 60 years before this year, on day 1 to 28 so the date is valid in every
        // month.
        const QDate birth(today.year() - 19 - seq.next(42), seq.next(12) + 1, seq.next(28) + 1);
        const bool company = seq.chance(60);
        const Account acct = company ? m_accounts[seq.next(int(m_accounts.size()))] : Account{};
        const auto& town = kTowns[seq.next(int(std::size(kTowns)))];
        const QString work = QString::fromLatin1(kWork[seq.next(int(std::size(kWork)))]);
        // Created 121 to 130 days ago, between 08:00 and 15:59; being that far back, it is written
        // without the clock.
        const QDateTime created = QDateTime(today.addDays(-130 + seq.next(10)), QTime(8, 0).addSecs(seq.next(480) * 60));
        // Age in whole years, one less while this year's birthday is still ahead: born in June 40
        // years back, with today in March, gives 39.
        int age = today.year() - birth.year();
        if (today < birth.addYears(age))
            --age;

        // Walk-ins get an empty employer and account. NationalityID is always '1'. The values of a
        // braced list are evaluated left to right, so the draws here keep a fixed order.
        c.execute(QStringLiteral(
                      "INSERT INTO Patient_Data..tbMaster (HospNum, LastName, FirstName, MiddleName, HouseStreet, Barangay, "
                      "ZipCode, Town, Province, Sex, BirthDate, Age, CivilStatus, TelNum, Employer, EmployerAddress, "
                      "EmployerTelNum, AccountNum, WorkStatus, SSSNum, NationalityID, BloodType, UserID, DateCreated) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?, 'CLERK1', ?)"),
                  {hospNum, last, first, middle, QStringLiteral("%1 %2 STREET").arg(1 + seq.next(300)).arg(i % 2 ? "RIZAL" : "MABINI"),
                   QStringLiteral("BARANGAY %1").arg(1 + seq.next(12)), town[0], QString::fromUtf8(town[1]), town[2], sex,
                   QDateTime(birth, QTime(0, 0)), QString::number(age), QString::number(1 + seq.next(4)),
                   QStringLiteral("0917-%1").arg(1000000 + seq.next(8999999)), acct.company, QString(), QString(),
                   acct.account, work, QStringLiteral("34-%1-%2").arg(1000000 + seq.next(8999999)).arg(seq.next(10)),
                   QString::fromLatin1(std::array{"O+", "A+", "B+", "AB+"}[seq.next(4)]), created});

        // Every 16th patient has no visit yet (a walk-in to the package posting).
        if (i % 16 == 5)
            return;
        // One to three visits are drawn; each comes 1 to 40 days after the one before, and the
        // first comes after the creation date.
        const int visits = 1 + seq.next(3);
        QDate day = created.date();
        QString lastId;
        for (int v = 0; v < visits; ++v) {
            // The last visit of every 12th patient is today.
            const bool todayVisit = v == visits - 1 && i % 12 == 3;
            // Today's visit replaces the drawn gap, so it never lands after today.
            if (todayVisit)
                day = today;
            else
                day = day.addDays(1 + seq.next(40));
            // Visits that would fall after today end the loop, so a patient may get fewer than
            // drawn; the first never does, since creation is at least 121 days back.
            if (day > today)
                break;
            // Admitted between 08:00 and 16:59.
            const QDateTime adm(day, QTime(8, 0).addSecs(seq.next(9 * 60) * 60));
            lastId = visit(hospNum, sex, acct, adm, v == 0, todayVisit, today);
        }
        // LastIDNum points at the last visit written, whether or not it was revoked.
        if (!lastId.isEmpty())
            c.execute(QStringLiteral("UPDATE Patient_Data..tbMaster SET LastIDNum = ? WHERE HospNum = ?"), {lastId, hospNum});
    }

    // A visit admitted at `adm` as planned; the clock writes it (and its
    // posting, planned 20 minutes later) no later than the demo is made.
    QString visit(const QString& hospNum, const QString& sex, const Account& acct, const QDateTime& adm, bool first,
                  bool todayVisit, const QDate& today)
    {
        // A ten-digit OPD number followed by 'B'.
        const QString idNum = padded(++m_opd, 10) + QLatin1Char('B');
        const bool company = !acct.account.isEmpty();
        // 5% of visits are revoked (status R), never one of today; a revoked visit gets no bill
        // and no posting.
        const bool revoked = !todayVisit && seq.chance(5);
        // The doctor is one of D001 to D006.
        const QString doctor = QStringLiteral("D00%1").arg(1 + seq.next(6));
        const QString package = company ? packageFor(acct.account, sex, first) : QString();
        // Company visits are service 6, plan C, remark PRE-EMPLOYMENT or ANNUAL P.E.; walk-ins are
        // service 1, plan P, type W, remark CONSULTATION. Vitals: weight 50–89, temperature
        // 36.3–36.8, pressure 100–140 over 60–90, pulse 64–93, respiration fixed at 18.
        // PatientType N marks the first visit.
        c.execute(QStringLiteral(
                      "INSERT INTO Patient_Data..tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, Remarks, ServiceID1, "
                      "DoctorID1, HospPlan, ConsultationType, Weight, Temperature, BloodPressure, RespiratoryRate, PulseRate, "
                      "PatientType, PackageID, OPDStatus, UserID) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '18', ?, ?, ?, ?, ?)"),
                  {idNum, hospNum, clock.at(adm), acct.account,
                   company ? (first ? QStringLiteral("PRE-EMPLOYMENT") : QStringLiteral("ANNUAL P.E.")) : QStringLiteral("CONSULTATION"),
                   company ? QStringLiteral("6") : QStringLiteral("1"), doctor, company ? QStringLiteral("C") : QStringLiteral("P"),
                   company ? QString() : QStringLiteral("W"), QString::number(50 + seq.next(40)),
                   QStringLiteral("36.%1").arg(3 + seq.next(6)), QStringLiteral("%1/%2").arg(100 + 10 * seq.next(5)).arg(60 + 10 * seq.next(4)),
                   QString::number(64 + seq.next(30)), first ? QStringLiteral("N") : QStringLiteral("O"), package,
                   revoked ? QStringLiteral("R") : QString(), seq.chance(50) ? QStringLiteral("CLERK1") : QStringLiteral("ADMIN")});
        if (revoked)
            return idNum;
        // A walk-in visit ends with a paid consultation bill of 500, dated at its admission.
        if (!company) {
            c.execute(QStringLiteral("INSERT INTO billing..tbOPDBill (IDNum, Description, Amount, Paid, TransDate) VALUES (?, ?, 500, 1, ?)"),
                      {idNum, QStringLiteral("OUT-PATIENT CONSULTATION"), clock.at(adm)});
            return idNum;
        }
        // Recent company visits often still await their package.
        const bool recent = adm.date() >= today.addDays(-1);
        if (recent && seq.chance(65))
            return idNum;
        // Case type P for a first visit (O for account OTHE) and A for later ones; 4% of postings
        // are written as cancelled.
        post(hospNum, idNum, acct, doctor, package, first ? (acct.account == QLatin1String("OTHE") ? "O" : "P") : "A",
             adm.addSecs(20 * 60), seq.chance(4) ? QStringLiteral("C") : QString());
        return idNum;
    }

    // A package posting: the request and its package lines under one pair of numbers.
    void post(const QString& hospNum, const QString& idNum, const Account& acct, const QString& doctor,
              const QString& package, const char* caseType, const QDateTime& when, const QString& status)
    {
        // The request and reference numbers each take the next value of their counter.
        const QString req = padded(++m_request, 10), ref = padded(++m_ref, 10);
        const QDateTime posted = clock.at(when);
        const QDate d = posted.date();
        // Control number is the last two digits of the written posting's year, a dash, and the
        // five-digit running count, e.g. count 141 gives "yy-00141".
        const QString control = QStringLiteral("%1-%2").arg(d.year() % 100, 2, 10, QLatin1Char('0')).arg(++m_control, 5, 10, QLatin1Char('0'));
        // Names are copied from the master row that patient() wrote just before.
        const Recordset names = c.execute(QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Patient_Data..tbMaster WHERE HospNum = ?"),
                                          {hospNum});
        // PackageID and Category both hold the package. CancelledBy and CancelDate (an hour after
        // the planned posting, through the clock) are NULL unless the posting is cancelled.
        c.execute(QStringLiteral("INSERT INTO Bravik..tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                                 "AccountNum, DoctorID, CaseType, Remarks, PackageID, Category, RefNum, RequestNum, TransDate, UserID, "
                                 "Status, CancelledBy, CancelDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, ?, 'CLERK1', ?, ?, ?)"),
                  {hospNum, idNum, control, names.value(0), names.value(1), names.value(2), acct.account, doctor,
                   QString::fromLatin1(caseType), package, package, ref, req, posted, status,
                   status.isEmpty() ? QVariant() : QVariant(QStringLiteral("ADMIN")),
                   status.isEmpty() ? QVariant() : QVariant(clock.at(when.addSecs(3600)))});
        // Writes one charge per line of the package in tbCoPackageDetail, none when it has no
        // lines; each charge carries the request's numbers and status, so a cancelled posting has
        // cancelled charges.
        c.execute(QStringLiteral("INSERT INTO Bravik..tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, Description, "
                                 "Amount, DoctorID, AccountNum, PackageID, UserID, TransDate, Status) "
                                 "SELECT ?, ?, ?, ?, RevenueID, ItemID, Description, Amount, ?, ?, PackageID, 'CLERK1', ?, ? "
                                 "FROM Build_file..tbCoPackageDetail WHERE PackageID = ?"),
                  {hospNum, idNum, req, ref, doctor, acct.account, posted, status, package});
    }

    SqliteConnection& c;
    const DemoClock& clock;
    Sequence seq;
    // Active client accounts; a company patient's account is drawn from them.
    QList<Account> m_accounts;
    qlonglong m_hosp = 0, m_opd = 0, m_request = 0, m_ref = 0;
    // Running suffix of the control numbers, seeded in write().
    int m_control = 0;
};

} // namespace

// Builds one RegistrationDemo on the connection and clock and runs it.
void createRegistrationDemoData(SqliteConnection& conn, const DemoClock& clock)
{
    RegistrationDemo(conn, clock).write();
}

} // namespace hisdb
