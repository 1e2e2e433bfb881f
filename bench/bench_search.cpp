// Patient search benchmark: generates a patient master of a million patients
// with their out-patient visits and package requests into a new embedded
// database, then times each search of the front desk over a few hundred
// random keys, through the program's own path (the stored procedure on the
// connection) and, for the ratio, the same SQL run straight through the
// SQLite C API (prepare, bind, step every row, read every column).
//
//   bench_search [--patients 1000000] [--keys 300] [--keep FOLDER] [--db FOLDER]
//
// --keep writes the database into FOLDER and keeps it; --db times an existing
// database made by an earlier --keep (no generation).
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>

namespace {

// Runs a procedure body on the real connection and keeps every statement it
// runs, so that the same SQL can be timed straight.
class RecordingConnection : public Connection {
public:
    explicit RecordingConnection(SqliteConnection& inner) : m_inner(inner) {}
    Recordset execute(const QString& sql, const QVariantList& params) override
    {
        statements << qMakePair(sql, params);
        return m_inner.execute(sql, params);
    }
    ProcResult callProc(const QString& name, const QVariantList& values, int outputCount) override
    {
        return m_inner.callProc(name, values, outputCount);
    }
    void beginTrans() override { m_inner.beginTrans(); }
    void commitTrans() override { m_inner.commitTrans(); }
    void rollbackTrans() override { m_inner.rollbackTrans(); }
    bool inTransaction() const override { return m_inner.inTransaction(); }
    QString backend() const override { return m_inner.backend(); }

    QList<QPair<QString, QVariantList>> statements;

private:
    SqliteConnection& m_inner;
};

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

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

struct Keys {
    QStringList lastNames, hospNums, controlNums, firstNames, middleNames;
};

// One patient's surname: a common one for a fifth of the patients, else one
// of eight thousand rarer ones.
QString surname(QRandomGenerator& rng, const QStringList& rare)
{
    if (rng.bounded(5) == 0)
        return QString::fromUtf8(kCommon[rng.bounded(int(std::size(kCommon)))]);
    return rare[rng.bounded(int(rare.size()))];
}

double generate(SqliteConnection& conn, int patients)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = conn.handle();
    for (const QString& name : SqliteConnection::databaseNames())
        exec(db, QStringLiteral("PRAGMA %1.synchronous = OFF").arg(name));

    // Loading without the secondary indexes, which the schema makes again afterwards.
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
    std::fprintf(stderr, "  indexes...\n");
    hisdb::ensureSchema(conn);
    exec(db, QStringLiteral("ANALYZE"));
    for (const QString& name : SqliteConnection::databaseNames())
        exec(db, QStringLiteral("PRAGMA %1.synchronous = FULL").arg(name));
    return t.elapsed() / 1000.0;
}

Keys pickKeys(SqliteConnection& conn, int count)
{
    Keys k;
    QRandomGenerator rng(99);
    const int patients = conn.execute(QStringLiteral("SELECT MAX(CAST(HospNum AS INTEGER)) FROM Patient_Data..tbMaster")).value(0).toInt();
    const int requests = conn.execute(QStringLiteral("SELECT MAX(RequestID) FROM Bravik..tbBravikRequest")).value(0).toInt();
    for (int i = 0; i < count; ++i) {
        const QString hosp = QStringLiteral("%1").arg(1 + rng.bounded(patients), 8, 10, QLatin1Char('0'));
        const Recordset p = conn.execute(QStringLiteral("SELECT LastName, FirstName, MiddleName FROM Patient_Data..tbMaster WHERE HospNum = ?"), {hosp});
        k.hospNums << hosp;
        k.lastNames << p.text(0);
        k.firstNames << p.text(1);
        k.middleNames << p.text(2);
        k.controlNums << conn.execute(QStringLiteral("SELECT ControlNum FROM Bravik..tbBravikRequest WHERE RequestID = ?"),
                                      {1 + rng.bounded(requests)}).text(0);
    }
    return k;
}

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    const int i = std::min(int(v.size()) - 1, int(p * (v.size() - 1) + 0.5));
    return v[i];
}

// The statements of one call, run straight: prepare, bind, step all rows, read all columns.
int runStraight(sqlite3* db, const QList<QPair<QString, QVariantList>>& statements)
{
    int rows = 0;
    for (const auto& s : statements) {
        const QByteArray sql = Dialect::toSqlite(s.first).toUtf8();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db, sql.constData());
        QList<QByteArray> keep;
        for (int i = 0; i < s.second.size(); ++i) {
            keep << s.second[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, keep.last().constData(), int(keep.last().size()), SQLITE_TRANSIENT);
        }
        const int cols = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < cols; ++c)
                sqlite3_column_text(st, c);
        }
        sqlite3_finalize(st);
    }
    return rows;
}

struct Search {
    QString title;
    QString procedure;
    std::function<QVariantList(int)> values;
    QString fallbackSql;   // when the procedure is not in this build
    std::function<QVariantList(int)> fallbackValues;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"patients", "Patients to generate.", "n", "1000000"});
    parser.addOption({"keys", "Random keys per search.", "n", "300"});
    parser.addOption({"keep", "Write the database into this folder and keep it.", "folder"});
    parser.addOption({"db", "Time an existing database folder (no generation).", "folder"});
    parser.process(app);

    hisdb::registerProcedures();
    QTemporaryDir tmp;
    QString folder = parser.value("db");
    const bool generateNew = folder.isEmpty();
    if (generateNew)
        folder = parser.isSet("keep") ? parser.value("keep") : tmp.filePath("db");
    SqliteConnection conn(folder);
    hisdb::ensureSchema(conn);
    if (generateNew) {
        const int patients = parser.value("patients").toInt();
        std::fprintf(stderr, "generating %d patients into %s\n", patients, qPrintable(folder));
        const double seconds = generate(conn, patients);
        qint64 bytes = 0;
        for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
            it.next();
            bytes += it.fileInfo().size();
        }
        std::printf("generation: %d patients, %d visits, %d requests in %.1f s; database %.0f MB\n", patients,
                    conn.execute(QStringLiteral("SELECT COUNT(*) FROM Patient_Data..tbOutpatient")).value(0).toInt(),
                    conn.execute(QStringLiteral("SELECT COUNT(*) FROM Bravik..tbBravikRequest")).value(0).toInt(), seconds,
                    bytes / 1048576.0);
    }

    const int count = parser.value("keys").toInt();
    const Keys k = pickKeys(conn, count);
    const QString dash = QStringLiteral("-");
    const QString indexColumns = QStringLiteral(
        "SELECT m.LastName AS \"Last Name\", m.FirstName AS \"First Name\", m.MiddleName AS \"Middle Name\", "
        "m.HospNum AS \"Hospital #\", m.Sex, strftime('%m/%d/%Y', m.BirthDate) AS \"Birth Date\" FROM Patient_Data..tbMaster m ");
    const QList<Search> searches{
        {"patient search, last name", "Bravik..spBrv_SearchPatient_New",
         [&](int i) { return QVariantList{"0", k.lastNames[i], "", dash, dash, "O", "0"}; }, {}, {}},
        {"patient search, hospital number", "Bravik..spBrv_SearchPatient_New",
         [&](int i) { return QVariantList{"0", dash, "", k.hospNums[i], dash, "O", "0"}; }, {}, {}},
        {"patient search, control number", "Bravik..spBrv_SearchPatient_New",
         [&](int i) { return QVariantList{"1", dash, "", dash, k.controlNums[i], "O", "0"}; }, {}, {}},
        {"result search, last name", "Bravik..spBrv_SearchRequestForResult",
         [&](int i) { return QVariantList{"0", k.lastNames[i], "", dash, dash, ""}; }, {}, {}},
        {"out-patient search, last name", "Bravik..spBrv_SearchOutPatient",
         [&](int i) { return QVariantList{"0", k.lastNames[i], "", dash, ""}; }, {}, {}},
        {"index: master search by names", "Patient_Data..sp_AOPD_MasterPatientSearch",
         [&](int i) { return QVariantList{k.lastNames[i], k.firstNames[i], ""}; },
         indexColumns + "WHERE m.LastName >= ? AND m.LastName < ? AND m.FirstName >= ? AND m.FirstName < ? "
                        "ORDER BY m.LastName, m.FirstName, m.MiddleName",
         [&](int i) {
             return QVariantList{k.lastNames[i], k.lastNames[i] + QChar(0xFFFF), k.firstNames[i], k.firstNames[i] + QChar(0xFFFF)};
         }},
        {"index: master search by hospital number", "Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum",
         [&](int i) { return QVariantList{k.hospNums[i]}; }, indexColumns + "WHERE m.HospNum = ?",
         [&](int i) { return QVariantList{k.hospNums[i]}; }},
    };

    std::printf("\n%-42s %8s %9s %9s %12s %12s %7s\n", "search", "rows", "p50 ms", "p95 ms", "straight p50", "straight p95", "ratio");
    for (const Search& s : searches) {
        const ProcedureFn* fn = ProcedureRegistry::instance().find(s.procedure);
        QList<double> times, straight;
        qint64 rows = 0;
        for (int i = -10; i < count; ++i) {   // ten untimed calls first
            const int key = i < 0 ? (i + 10) % count : i;
            QList<QPair<QString, QVariantList>> statements;
            QElapsedTimer t;
            if (fn) {
                // The statements the procedure runs, for the straight run.
                RecordingConnection rec(conn);
                (*fn)(rec, s.values(key));
                statements = rec.statements;
                t.start();
                const Recordset rs = conn.call(s.procedure, s.values(key));
                const double ms = t.nsecsElapsed() / 1e6;
                if (i >= 0) {
                    times << ms;
                    rows += rs.recordCount();
                }
            } else {
                statements << qMakePair(s.fallbackSql, s.fallbackValues(key));
                t.start();
                const Recordset rs = conn.execute(s.fallbackSql, s.fallbackValues(key));
                const double ms = t.nsecsElapsed() / 1e6;
                if (i >= 0) {
                    times << ms;
                    rows += rs.recordCount();
                }
            }
            t.start();
            runStraight(conn.handle(), statements);
            if (i >= 0)
                straight << t.nsecsElapsed() / 1e6;
        }
        const double p95 = percentile(times, 0.95), sp95 = percentile(straight, 0.95);
        std::printf("%-42s %8.1f %9.2f %9.2f %12.2f %12.2f %7.2f%s\n", qPrintable(s.title), double(rows) / count,
                    percentile(times, 0.5), p95, percentile(straight, 0.5), sp95, sp95 > 0 ? p95 / sp95 : 0.0,
                    fn ? "" : "  (straight SQL: procedure not in this build)");
    }
    return 0;
}
