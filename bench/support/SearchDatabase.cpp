/*
 * Builds the benchmark's clinic database inside the connection's attached Patient_Data, Bravik and
 * Build_file databases, filling it with seeded pseudo-random data. generate first drops the
 * secondary indexes and triggers and empties the kept plans. It then writes the master files and
 * every patient's visits, requests, charges and results through reusable prepared Insert
 * statements, in transactions of 100,000 patients. Last, it runs the program's schema scripts to
 * rebuild the indexes. check is shared with the rest of the benchmark and turns any SQLite failure
 * into an immediate exit with the database's message.
 */
#include "bench/support/SearchDatabase.h"
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace searchdb {

namespace {

// Runs a statement that returns no rows and exits on failure, so generation never continues past a
// broken step and the benchmark does not time a half-made database.
void exec(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), err);
        std::exit(1);
    }
}

// A prepared insert with text values.
class Insert {
public:
    // The statement is prepared once here and reused for each row through run, which rebinds and
    // resets it, so a table's thousands of rows cost one parse.
    Insert(sqlite3* db, const char* sql) : m_db(db) { check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), db, sql); }
    ~Insert() { sqlite3_finalize(m_stmt); }
    // Binds values[0] to parameter 1, values[1] to parameter 2, and so on, so the list must follow
    // the order of the SQL's placeholders. An empty QString becomes empty text rather than NULL.
    void run(const QStringList& values)
    {
        QList<QByteArray> keep;
        for (int i = 0; i < values.size(); ++i) {
            keep << values[i].toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes when they are bound, so the converted
            // buffers need only live until the bind returns.
            sqlite3_bind_text(m_stmt, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(m_stmt), m_db, "insert");
        // The reset lets the next run bind fresh values. Bindings not rebound would keep their old
        // values, so every call should pass the full list.
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Thirty-two common surnames. At a fifth of the patients spread over 32 names, each gets about
// 0.625% of the patients, which is where kCommonSurname's 0.6% comes from.
const char* const kCommon[] = {
    "SANTOS", "REYES", "CRUZ", "BAUTISTA", "OCAMPO", "GARCIA", "MENDOZA", "TORRES", "TOMAS", "ANDRADA", "CASTILLO",
    "FLORES", "VILLANUEVA", "RAMOS", "CASTRO", "RIVERA", "AQUINO", "NAVARRO", "SALAZAR", "MERCADO", "DELA CRUZ",
    "DEL ROSARIO", "DE LEON", "DE GUZMAN", "GONZALES", "LOPEZ", "HERNANDEZ", "PEÑA", "IBAÑEZ", "ZUÑIGA", "LIM", "TAN",
};
// Twenty-four syllables, indexed 0 to 23 by the triple loop in generate that makes the rare
// surnames.
const char* const kSyllables[] = {"BA", "CA", "DA", "GA", "LA", "MA", "NA", "PA", "RA", "SA", "TA", "YA",
                                  "BI", "DI", "LI", "MI", "NI", "RI", "SI", "TO", "LO", "NO", "CO", "GO"};
const char* const kFirst[] = {
    "JUAN", "PEDRO", "MARK", "JOHN PAUL", "RICARDO", "EDUARDO", "MICHAEL", "JOSEPH", "RODEL", "ARNEL", "CHRISTIAN",
    "RAFAEL", "DANILO", "ROMMEL", "JERICHO", "NOEL", "ERWIN", "JAYSON", "RENATO", "FERDINAND", "MARIA", "ANA",
    "KRISTINE", "JOCELYN", "ROSALIE", "MARICEL", "JENNIFER", "LORNA", "CHERRY", "ANGELICA", "RIZA", "GLORIA", "LIEZL",
    "JOANNA", "NIÑA", "MARIFE", "SHEILA", "DIANA", "CATHERINE", "ROWENA",
};
// Twelve account codes. The first twelve companies get them, and company patients draw from them.
// kPyrond, kDastrel, kKelvadon, kLisoma and kAbroad in the header must equal entries here, or
// their forms are never written.
const char* const kAccounts[] = {"C2", "M9", "LISO", "P19", "NPSL", "BVFC", "OTHE", "ACC-1001", "SLRC", "ACC-1003", "MGLN", "HRZN"};

// One patient's surname: a common one for a fifth of the patients, else one
// of eight thousand rarer ones.
QString surname(QRandomGenerator& rng, const QStringList& rare)
{
    // bounded(5) is 0 one time in five, giving the common fifth. The rest draw uniformly from the
    // rare list, so with 8,000 names each rare one is very sparse.
    if (rng.bounded(5) == 0)
        return QString::fromUtf8(kCommon[rng.bounded(int(std::size(kCommon)))]);
    return rare[rng.bounded(int(rare.size()))];
}

// Zero-padded decimal of fixed width, for example number(42, 8) gives "00000042". Wider values are
// not cut.
QString number(qlonglong n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Millisecond text timestamp, for example "2019-01-01 08:00:00.000", the form every date column
// here is written in.
QString stamp(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

// The master files a clinic keeps: doctors, companies (the twelve accounts
// and some two hundred more), addresses, nationalities, revenue centres,
// examination items, packages with their lines and known surnames.
void masterFiles(sqlite3* db)
{
    Insert company(db, "INSERT INTO Build_file.tbCoCompany (CompanyID, Company, Accountnum, Class, Status) VALUES (?, ?, ?, 'C', 'A')");
    for (int i = 0; i < 200; ++i) {
        // Companies 0 to 11 carry the real account codes. The others get made-up codes from
        // ACC-2012 up to ACC-2199, so they never collide with the twelve.
        const QString account = i < int(std::size(kAccounts)) ? QString::fromLatin1(kAccounts[i]) : QStringLiteral("ACC-%1").arg(2000 + i);
        company.run({QStringLiteral("CO%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("CLIENT COMPANY %1").arg(i), account});
    }
    Insert doctor(db, "INSERT INTO Build_file.tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Specialization, Status) "
                      "VALUES (?, ?, ?, ?, 'OCCUPATIONAL MEDICINE', 'A')");
    // Doctor IDs D001 to D060, the same range the visits draw from. Names rotate through the
    // tables, for example doctor 1 gets REYES, MARK, TORRES (index 7 for the middle name).
    for (int i = 1; i <= 60; ++i)
        doctor.run({QStringLiteral("D%1").arg(i, 3, 10, QLatin1Char('0')), QString::fromUtf8(kCommon[i % int(std::size(kCommon))]),
                    QString::fromUtf8(kFirst[i % int(std::size(kFirst))]), QString::fromUtf8(kCommon[(i * 7) % int(std::size(kCommon))])});
    Insert address(db, "INSERT INTO Build_file.tbCoAddress (ZipCode, Town, Province) VALUES (?, ?, ?)");
    // Zip codes 1000 to 2599. Each run of twenty towns shares a province, giving 80 provinces.
    for (int i = 0; i < 1600; ++i)
        address.run({QString::number(1000 + i), QStringLiteral("TOWN %1").arg(i), QStringLiteral("PROVINCE %1").arg(i / 20)});
    Insert nationality(db, "INSERT INTO Build_file.tbCoNationality (NationalityID, Nationality) VALUES (?, ?)");
    for (int i = 0; i < 80; ++i)
        nationality.run({QStringLiteral("N%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("NATIONALITY %1").arg(i)});
    Insert revenue(db, "INSERT INTO Build_file.tbCoRevenueCenter (RevenueID, Description) VALUES (?, ?)");
    Insert item(db, "INSERT INTO Build_file.tbCoExamItem (RevenueID, ItemID, Description, RateE, RateF, Status) VALUES (?, ?, ?, ?, ?, 'A')");
    const char* const centres[] = {"LB", "XR", "US", "HS", "AU", "PT", "CT", "NU", "PA", "MD", "OR"};
    for (const char* c : centres) {
        const QString id = QString::fromLatin1(c);
        revenue.run({id, QStringLiteral("REVENUE CENTRE ") + id});
        // Laboratory gets 150 items (LB001 to LB150) so the additional slips, drawing LB003 to
        // LB142, always name an existing item. RateE and RateF rise by 5 per item, for example
        // LB001 at 105 and 125.
        const int items = id == QLatin1String("LB") ? 150 : 40;
        for (int i = 1; i <= items; ++i)
            item.run({id, QStringLiteral("%1%2").arg(id).arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("%1 EXAMINATION %2").arg(id).arg(i),
                      QString::number(100 + i * 5), QString::number(120 + i * 5)});
    }
    Insert package(db, "INSERT INTO Build_file.tbCoPackage (PackageID, Description, Sex, Status) VALUES (?, ?, ?, 'A')");
    Insert line(db, "INSERT INTO Build_file.tbCoPackageDetail (PackageID, RevenueID, ItemID, Description, Amount) VALUES (?, ?, ?, ?, ?)");
    for (int i = 1; i <= 30; ++i) {
        const QString id = QStringLiteral("PE%1").arg(i, 2, 10, QLatin1Char('0'));
        package.run({id, QStringLiteral("PRE-EMPLOYMENT PACKAGE %1").arg(i), i % 10 == 0 ? QStringLiteral("F") : QString()});
        line.run({id, QStringLiteral("LB"), QStringLiteral("LB001"), QStringLiteral("COMPLETE BLOOD COUNT"), QStringLiteral("150")});
        line.run({id, QStringLiteral("LB"), QStringLiteral("LB002"), QStringLiteral("URINALYSIS"), QStringLiteral("80")});
        line.run({id, QStringLiteral("XR"), QStringLiteral("XR001"), QStringLiteral("CHEST PA"), QStringLiteral("250")});
    }
    // OR IGNORE keeps a rerun, or a name already in the table, from aborting the load.
    Insert known(db, "INSERT OR IGNORE INTO Patient_Data.tbKnownLastName (LastName) VALUES (?)");
    for (const char* name : kCommon)
        known.run({QString::fromUtf8(name)});
}

} // namespace

// Builds the list fresh from kAccounts on each call, in the table's order.
QStringList accounts()
{
    QStringList out;
    for (const char* a : kAccounts)
        out << QString::fromLatin1(a);
    return out;
}

void check(int rc, sqlite3* db, const char* what)
{
    // DONE and ROW count as success too, so the same check serves prepare, step and exec results.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Seeded with a fixed value, so the same `patients` count yields the same database each run. The
// returned time covers loading and index rebuilding. The printed figure covers loading only.
double generate(SqliteConnection& conn, int patients)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = conn.handle();
    // Durability is switched off for every attached database during the load and restored to FULL
    // at the end. A crash mid-load can leave a damaged file that must be generated again.
    for (const QString& name : SqliteConnection::databaseNames())
        exec(db, QStringLiteral("PRAGMA %1.synchronous = OFF").arg(name));

    // Loading without the secondary indexes and the triggers is several times
    // faster: the plan triggers would look each patient's visits up once per
    // row loaded (with the indexes gone, by reading every visit). The schema
    // scripts make them again afterwards (below), and with the triggers absent
    // they fill the kept plans once, in one statement, as the upgrade that
    // made the triggers did.
    sqlite3_stmt* st = nullptr;
    // "sql IS NOT NULL" leaves out the indexes SQLite makes itself for UNIQUE and PRIMARY KEY
    // constraints, which cannot be dropped.
    check(sqlite3_prepare_v2(db,
                             "SELECT type, 'Patient_Data.' || name FROM Patient_Data.sqlite_master "
                             "WHERE type IN ('index', 'trigger') AND sql IS NOT NULL "
                             "UNION ALL SELECT type, 'Bravik.' || name FROM Bravik.sqlite_master "
                             "WHERE type IN ('index', 'trigger') AND sql IS NOT NULL",
                             -1, &st, nullptr),
          db, "indexes");
    // The names are collected and the statement finalized before any DROP runs, so the schema is
    // not changed while sqlite_master is still being read.
    QStringList drops;
    while (sqlite3_step(st) == SQLITE_ROW)
        drops << QStringLiteral("DROP %1 %2").arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).toUpper(),
                                                  QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    sqlite3_finalize(st);
    for (const QString& drop : drops)
        exec(db, drop);
    // The kept plans are emptied so the schema scripts refill them from the loaded visits after
    // the load.
    exec(db, QStringLiteral("DELETE FROM Patient_Data.tbPatientPlan"));

    // One transaction covers the master files and the first 100,000 patients. The loop then
    // commits and reopens one every 100,000, bounding how much an uncommitted batch holds.
    exec(db, QStringLiteral("BEGIN"));
    masterFiles(db);

    QRandomGenerator rng(1214);
    QStringList rare;
    // Walks syllable triples in order and skips those where (a*7 + b*3 + c) is a multiple of 7,
    // stopping at 8,000. For example a=0, b=0, c=0 is skipped and c=1 gives "BABACAN". Roughly six
    // in seven of the 13,824 triples qualify, so the cap is reached first.
    for (int a = 0; a < 24 && rare.size() < 8000; ++a)
        for (int b = 0; b < 24 && rare.size() < 8000; ++b)
            for (int c = 0; c < 24 && rare.size() < 8000; ++c)
                if ((a * 7 + b * 3 + c) % 7 != 0)
                    rare << QString::fromLatin1(kSyllables[a]) + QString::fromLatin1(kSyllables[b]) +
                                QString::fromLatin1(kSyllables[c]) + QStringLiteral("N");

    Insert master(db, "INSERT INTO Patient_Data.tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, Age, "
                      "CivilStatus, AccountNum, WorkStatus, SSSNum, HouseStreet, Barangay, Town, Province) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'PRODUCTION OPERATOR', ?, '12 MABINI STREET', 'BARANGAY 3', "
                      "'CALAMBA CITY', 'LAGUNA')");
    Insert visit(db, "INSERT INTO Patient_Data.tbOutpatient (IDNum, HospNum, AdmDate, AccountNum, HospPlan, OPDStatus, "
                     "PatientType, DoctorID1) VALUES (?, ?, ?, ?, ?, ?, 'N', ?)");
    Insert request(db, "INSERT INTO Bravik.tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                       "AccountNum, DoctorID, CaseType, PackageID, Category, RefNum, RequestNum, TransDate, Status) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Insert charge(db, "INSERT INTO Bravik.tbBravikCharges (HospNum, IDNum, RequestNum, RefNum, RevenueID, ItemID, Description, "
                      "Amount, DoctorID, AccountNum, PackageID, UserID, TransDate, Status) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CLERK1', ?, ?)");
    Insert general(db, "INSERT INTO Bravik.tbPhysicalExamination (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                       "Class, ClassChosen, MedicalExaminer, Examdate, Type) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?)");
    Insert phyExam(db, "INSERT INTO Bravik.tbPhyExam (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, Transdate, "
                       "Examiner, DeptHead) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'D001')");
    Insert pyrond(db, "INSERT INTO Bravik.tbPEPyrond (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, CompanyCode, "
                      "Recommendation, ExaminerCode, DeptHeadCode, Transdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'D001', ?)");
    Insert dastrel(db, "INSERT INTO Bravik.tbPEDastrel (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, CompanyCode, "
                       "Rating, Examiner, DeptHead, Transdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'D001', ?)");
    Insert kelvadon(db, "INSERT INTO Bravik.tbPEKelvadon (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, CompanyCode, "
                        "Remarks, Examiner, DeptHead, Transdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'D001', ?)");
    Insert lisoma(db, "INSERT INTO Bravik.tbPELisoma (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, CompanyCode, "
                      "Recomendation, Examiner, DeptHead, Transdate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'D001', ?)");
    Insert taiwan(db, "INSERT INTO Bravik.tbBravikTaiwanResult (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                      "ExamDate, Remarks, ExaminerCode, DeptHeadCode, SavedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'D001', ?)");
    Insert other(db, "INSERT INTO Bravik.tbBravikOtherCountryResult (HospNum, IDNum, ControlNum, AccountNum, Recommendations, "
                     "Examiner, DeptHead, ResultDate, SavedAt) VALUES (?, ?, ?, ?, ?, ?, 'D001', ?, ?)");
    Insert record(db, "INSERT INTO Bravik.tbRequestRecord (HospNum, IDNum, LastName, FirstName, MiddleName, Sex, RequestNum, "
                      "OPDNum, Transdate, RequestDoctor, ItemCode, ItemDesc) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'LB001', "
                      "'COMPLETE BLOOD COUNT')");

    qlonglong opd = 0, numbers = 0, admissions = 0;
    const QDate start(2019, 1, 1);
    // HospNum is the patient's number padded to eight digits, so it is unique and sorts in order
    // of loading.
    for (int i = 1; i <= patients; ++i) {
        const QString hosp = number(i, 8);
        const QString last = surname(rng, rare);
        const QString first = QString::fromUtf8(kFirst[rng.bounded(int(std::size(kFirst)))]);
        const QString middle = surname(rng, rare);
        const QString sex = rng.bounded(2) ? QStringLiteral("M") : QStringLiteral("F");
        const bool company = rng.bounded(10) < 6;
        const QString account = company ? QString::fromLatin1(kAccounts[rng.bounded(int(std::size(kAccounts)))]) : QString();
        // Birth dates fall over about 44 years from 1960. Age is written as a constant 30 and is
        // unrelated to them.
        const QDate birth = QDate(1960, 1, 1).addDays(rng.bounded(16000));
        master.run({hosp, last, first, middle, sex, birth.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000")), QString::number(30),
                    QString::number(1 + rng.bounded(4)), account, QStringLiteral("34-%1-1").arg(1000000 + i)});
        // One visit, or two when bounded(3) is 0, so about a third of the patients have two.
        const int visits = 1 + (rng.bounded(3) == 0 ? 1 : 0);
        for (int v = 0; v < visits; ++v) {
            // The visit counter runs across all patients, so IDNum is unique. The first is
            // "0000000001B".
            const QString idNum = number(++opd, 10) + QLatin1Char('B');
            // Visits fall on days 0 to 2899 after 2019-01-01, starting between 08:00 and about
            // 16:20.
            const QDateTime adm(start.addDays(rng.bounded(2900)), QTime(8, 0).addSecs(rng.bounded(30000)));
            const bool revoked = rng.bounded(100) < 3;
            const QString doctorId = QStringLiteral("D%1").arg(1 + rng.bounded(60), 3, 10, QLatin1Char('0'));
            visit.run({idNum, hosp, stamp(adm), account, company ? QStringLiteral("C") : QStringLiteral("P"),
                       revoked ? QStringLiteral("R") : QString(), doctorId});
            // Only private, unrevoked visits can get a request record, one in ten. Its RequestNum
            // is the IDNum without the trailing B.
            if (!company && !revoked && rng.bounded(100) < 10)
                record.run({hosp, idNum, last, first, middle, sex, number(opd, 10), idNum, stamp(adm.addSecs(600)), doctorId});
            // Private and revoked visits stop here. Of the rest, 85 in 100 get a package request.
            if (!company || revoked || rng.bounded(100) >= 85)
                continue;
            // The package request with its charge lines.
            ++numbers;
            const QString n = number(numbers, 10);
            // The control number pairs the visit year's last two digits with the request counter.
            // For example, the fifth request, on a 2021 visit, gives "21-0000005".
            const QString control = QStringLiteral("%1-%2").arg(adm.date().year() % 100, 2, 10, QLatin1Char('0')).arg(numbers, 7, 10, QLatin1Char('0'));
            const QDateTime posted = adm.addSecs(900);
            const QString status = rng.bounded(100) < 3 ? QStringLiteral("C") : QString();
            const QString packageId = QStringLiteral("PE%1").arg(1 + rng.bounded(30), 2, 10, QLatin1Char('0'));
            // Work-abroad requests get case type O and go to the Taiwan or other-country forms
            // below. All other requests get case type P.
            const bool abroad = account == kAbroad;
            request.run({hosp, idNum, control, last, first, middle, account, doctorId, abroad ? QStringLiteral("O") : QStringLiteral("P"),
                         packageId, packageId, n, n, stamp(posted), status});
            charge.run({hosp, idNum, n, n, QStringLiteral("LB"), QStringLiteral("LB001"), QStringLiteral("COMPLETE BLOOD COUNT"),
                        QStringLiteral("150"), doctorId, account, packageId, stamp(posted), status});
            charge.run({hosp, idNum, n, n, QStringLiteral("LB"), QStringLiteral("LB002"), QStringLiteral("URINALYSIS"),
                        QStringLiteral("80"), doctorId, account, packageId, stamp(posted), status});
            charge.run({hosp, idNum, n, n, QStringLiteral("XR"), QStringLiteral("XR001"), QStringLiteral("CHEST PA"),
                        QStringLiteral("250"), doctorId, account, packageId, stamp(posted), status});
            if (rng.bounded(100) < 12) {
                // An additional charge slip on the same registration.
                const QString slip = QStringLiteral("X%1").arg(numbers, 9, 10, QLatin1Char('0'));
                const int lines = 1 + rng.bounded(2);
                for (int l = 0; l < lines; ++l) {
                    // Items LB003 to LB142, priced at the item's RateE, for example LB010 at 150.
                    const int it = 3 + rng.bounded(140);
                    charge.run({hosp, idNum, slip, slip, QStringLiteral("LB"), QStringLiteral("LB%1").arg(it, 3, 10, QLatin1Char('0')),
                                QStringLiteral("LB EXAMINATION %1").arg(it), QString::number(100 + it * 5), doctorId, account,
                                QString(), stamp(posted.addSecs(3600)), QString()});
                }
            }
            // Requests marked C get no result. Of the others, four in five do.
            if (!status.isEmpty() || rng.bounded(100) >= 80)
                continue;
            // The stored result, on the form of the request's company.
            const QDateTime examined = posted.addDays(1 + rng.bounded(5));
            const QString examDay = examined.date().toString(QStringLiteral("yyyy-MM-dd 00:00:00.000"));
            const QStringList who{hosp, idNum, control, last, first, middle};
            // The four named company accounts each have their own form. Work-abroad requests split
            // evenly between the Taiwan and other-country forms. Everyone else gets the general
            // examination, and one in twenty of those also gets a tbPhyExam row.
            if (account == kPyrond) {
                // The rating is a letter from A to D.
                pyrond.run(who + QStringList{kPyrond, QString(QChar('A' + rng.bounded(4))), doctorId, examDay});
            } else if (account == kDastrel) {
                dastrel.run(who + QStringList{kDastrel, QString(QChar('A' + rng.bounded(4))), doctorId, examDay});
            } else if (account == kKelvadon) {
                kelvadon.run(who + QStringList{kKelvadon, QStringLiteral("FIT FOR WORK"), doctorId, examDay});
            } else if (account == kLisoma) {
                lisoma.run(who + QStringList{kLisoma, QStringLiteral("F"), doctorId, examDay});
            } else if (abroad && rng.bounded(2) == 0) {
                taiwan.run(who + QStringList{examined.date().toString(QStringLiteral("MM/dd/yyyy")), QStringLiteral("FIT"), doctorId,
                                             stamp(examined)});
            } else if (abroad) {
                other.run({hosp, idNum, control, account, QStringLiteral("FIT TO WORK ABROAD"), doctorId,
                           examined.date().toString(QStringLiteral("MM/dd/yyyy")), stamp(examined)});
            } else {
                general.run(who + QStringList{QString::number(rng.bounded(8)), doctorId, examDay,
                                              rng.bounded(4) == 0 ? QStringLiteral("A") : QStringLiteral("P")});
                if (rng.bounded(100) < 5)
                    phyExam.run(who + QStringList{stamp(examined), doctorId});
            }
        }
        // About 2 in 100 patients, company or not, get an admission. Its ID ends in A, so it never
        // matches an out-patient IDNum, and its slip starts with I. Private patients post it with
        // an empty account.
        if (rng.bounded(100) < 2) {
            // An in-patient admission charged through the clinic.
            const QString admission = QStringLiteral("%1A").arg(++admissions, 9, 10, QLatin1Char('0'));
            const QString slip = QStringLiteral("I%1").arg(admissions, 9, 10, QLatin1Char('0'));
            const QDateTime when(start.addDays(rng.bounded(2900)), QTime(10, 0));
            charge.run({hosp, admission, slip, slip, QStringLiteral("LB"), QStringLiteral("LB001"), QStringLiteral("COMPLETE BLOOD COUNT"),
                        QStringLiteral("150"), QStringLiteral("D001"), account, QString(), stamp(when), QString()});
        }
        // Commits each 100,000 patients and reports progress on stderr, then opens the next
        // transaction.
        if (i % 100000 == 0) {
            exec(db, QStringLiteral("COMMIT"));
            std::fprintf(stderr, "  %d patients\n", i);
            exec(db, QStringLiteral("BEGIN"));
        }
    }
    exec(db, QStringLiteral("COMMIT"));
    // The program's indexes, made by its own schema scripts (every statement
    // of which is "IF NOT EXISTS"). ensureSchema would not do it: it runs the
    // scripts only when a file's schema version differs, and here none does.
    std::fprintf(stderr, "  rows loaded in %.1f s; indexes, kept plans and triggers...\n", t.elapsed() / 1000.0);
    // The scripts run only after the final commit, rebuilding the dropped indexes and triggers and
    // refilling the kept plans from the fully loaded tables.
    for (const QString& name : {QStringLiteral("Patient_Data"), QStringLiteral("Bravik")})
        conn.executeScript(hisdb::schemaScript(name));
    // No ANALYZE: the program never gathers statistics, so its planner works
    // without them, and so does this database's.
    for (const QString& name : SqliteConnection::databaseNames())
        exec(db, QStringLiteral("PRAGMA %1.synchronous = FULL").arg(name));
    // Measured from the same start as the earlier print, so this also includes the index and plan
    // rebuilding.
    return t.elapsed() / 1000.0;
}

} // namespace searchdb
