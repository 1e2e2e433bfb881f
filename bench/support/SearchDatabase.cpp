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
    Insert(sqlite3* db, const char* sql) : m_db(db) { check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr), db, sql); }
    ~Insert() { sqlite3_finalize(m_stmt); }
    void run(const QStringList& values)
    {
        QList<QByteArray> keep;
        for (int i = 0; i < values.size(); ++i) {
            keep << values[i].toUtf8();
            sqlite3_bind_text(m_stmt, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_TRANSIENT);
        }
        check(sqlite3_step(m_stmt), m_db, "insert");
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

const char* const kCommon[] = {
    "SANTOS", "REYES", "CRUZ", "BAUTISTA", "OCAMPO", "GARCIA", "MENDOZA", "TORRES", "TOMAS", "ANDRADA", "CASTILLO",
    "FLORES", "VILLANUEVA", "RAMOS", "CASTRO", "RIVERA", "AQUINO", "NAVARRO", "SALAZAR", "MERCADO", "DELA CRUZ",
    "DEL ROSARIO", "DE LEON", "DE GUZMAN", "GONZALES", "LOPEZ", "HERNANDEZ", "PEÑA", "IBAÑEZ", "ZUÑIGA", "LIM", "TAN",
};
const char* const kSyllables[] = {"BA", "CA", "DA", "GA", "LA", "MA", "NA", "PA", "RA", "SA", "TA", "YA",
                                  "BI", "DI", "LI", "MI", "NI", "RI", "SI", "TO", "LO", "NO", "CO", "GO"};
const char* const kFirst[] = {
    "JUAN", "PEDRO", "MARK", "JOHN PAUL", "RICARDO", "EDUARDO", "MICHAEL", "JOSEPH", "RODEL", "ARNEL", "CHRISTIAN",
    "RAFAEL", "DANILO", "ROMMEL", "JERICHO", "NOEL", "ERWIN", "JAYSON", "RENATO", "FERDINAND", "MARIA", "ANA",
    "KRISTINE", "JOCELYN", "ROSALIE", "MARICEL", "JENNIFER", "LORNA", "CHERRY", "ANGELICA", "RIZA", "GLORIA", "LIEZL",
    "JOANNA", "NIÑA", "MARIFE", "SHEILA", "DIANA", "CATHERINE", "ROWENA",
};
const char* const kAccounts[] = {"C2", "M9", "LISO", "P19", "NPSL", "BVFC", "OTHE", "ACC-1001", "SLRC", "ACC-1003", "MGLN", "HRZN"};


// One patient's surname: a common one for a fifth of the patients, else one
// of eight thousand rarer ones.
QString surname(QRandomGenerator& rng, const QStringList& rare)
{
    if (rng.bounded(5) == 0)
        return QString::fromUtf8(kCommon[rng.bounded(int(std::size(kCommon)))]);
    return rare[rng.bounded(int(rare.size()))];
}

} // namespace

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

double generate(SqliteConnection& conn, int patients)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = conn.handle();
    for (const QString& name : SqliteConnection::databaseNames())
        exec(db, QStringLiteral("PRAGMA %1.synchronous = OFF").arg(name));

    // Loading without the secondary indexes is several times faster; the
    // schema script makes them again afterwards (below).
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db,
                             "SELECT 'Patient_Data.' || name FROM Patient_Data.sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                             "UNION ALL SELECT 'Bravik.' || name FROM Bravik.sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
                             -1, &st, nullptr),
          db, "indexes");
    QStringList indexes;
    while (sqlite3_step(st) == SQLITE_ROW)
        indexes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& ix : indexes)
        exec(db, QStringLiteral("DROP INDEX ") + ix);

    exec(db, QStringLiteral("BEGIN"));
    for (int i = 0; i < int(std::size(kAccounts)); ++i)
        exec(db, QStringLiteral("INSERT INTO Build_file.tbCoCompany (CompanyID, Company, Accountnum, Class, Status) "
                                "VALUES ('CO%1', 'CLIENT COMPANY %1', '%2', 'C', 'A')")
                     .arg(i)
                     .arg(QString::fromLatin1(kAccounts[i])));
    exec(db, QStringLiteral("INSERT INTO Build_file.tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Status) "
                            "VALUES ('D001', 'VILLANUEVA', 'RAMON', 'SANTOS', 'A')"));
    exec(db, QStringLiteral("INSERT INTO Build_file.tbCoPackage (PackageID, Description, Sex, Status) "
                            "VALUES ('PE01', 'PRE-EMPLOYMENT BASIC PACKAGE', '', 'A')"));

    QRandomGenerator rng(1214);
    QStringList rare;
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
                     "PatientType, DoctorID1) VALUES (?, ?, ?, ?, ?, ?, 'N', 'D001')");
    Insert request(db, "INSERT INTO Bravik.tbBravikRequest (HospNum, IDNum, ControlNum, LastName, FirstName, MiddleName, "
                       "AccountNum, DoctorID, CaseType, PackageID, Category, RefNum, RequestNum, TransDate, Status) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 'D001', 'P', 'PE01', 'PE01', ?, ?, ?, ?)");
    qlonglong opd = 0, numbers = 0;
    const QDate start(2019, 1, 1);
    for (int i = 1; i <= patients; ++i) {
        const QString hosp = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        const QString last = surname(rng, rare);
        const QString first = QString::fromUtf8(kFirst[rng.bounded(int(std::size(kFirst)))]);
        const QString middle = surname(rng, rare);
        const bool company = rng.bounded(10) < 6;
        const QString account = company ? QString::fromLatin1(kAccounts[rng.bounded(int(std::size(kAccounts)))]) : QString();
        const QDate birth = QDate(1960, 1, 1).addDays(rng.bounded(16000));
        master.run({hosp, last, first, middle, rng.bounded(2) ? QStringLiteral("M") : QStringLiteral("F"),
                    birth.toString(QStringLiteral("yyyy-MM-dd 00:00:00.000")), QString::number(30), QString::number(1 + rng.bounded(4)),
                    account, QStringLiteral("34-%1-1").arg(1000000 + i)});
        const int visits = 1 + (rng.bounded(3) == 0 ? 1 : 0);
        for (int v = 0; v < visits; ++v) {
            const QString idNum = QStringLiteral("%1B").arg(++opd, 10, 10, QLatin1Char('0'));
            const QDateTime adm(start.addDays(rng.bounded(2900)), QTime(8, 0).addSecs(rng.bounded(30000)));
            const bool revoked = rng.bounded(100) < 3;
            visit.run({idNum, hosp, adm.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), account,
                       company ? QStringLiteral("C") : QStringLiteral("P"), revoked ? QStringLiteral("R") : QString()});
            if (company && !revoked && rng.bounded(100) < 85) {
                ++numbers;
                const QString n = QStringLiteral("%1").arg(numbers, 10, 10, QLatin1Char('0'));
                request.run({hosp, idNum, QStringLiteral("%1-%2").arg(adm.date().year() % 100, 2, 10, QLatin1Char('0')).arg(numbers, 7, 10, QLatin1Char('0')),
                             last, first, middle, account, n, n, adm.addSecs(900).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                             rng.bounded(100) < 3 ? QStringLiteral("C") : QString()});
            }
        }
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
    std::fprintf(stderr, "  indexes...\n");
    for (const QString& name : {QStringLiteral("Patient_Data"), QStringLiteral("Bravik")})
        conn.executeScript(hisdb::schemaScript(name));
    // No ANALYZE: the program never gathers statistics, so its planner works
    // without them, and so does this database's.
    for (const QString& name : SqliteConnection::databaseNames())
        exec(db, QStringLiteral("PRAGMA %1.synchronous = FULL").arg(name));
    return t.elapsed() / 1000.0;
}

} // namespace searchdb
