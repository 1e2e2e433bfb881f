// Search benchmark: generates a clinic's database of a million patients (their
// visits, package requests, charge lines and stored results) into a new
// embedded database, then times every search a window runs, each called as
// its window calls it (the stored procedure by name, its values in the
// window's order, or the pick list's own query), against the same search
// written straight through an index and run through the SQLite C API
// (prepare, bind, step every row, read every column). The two are
// interleaved key by key in one run.
//
// Each search is timed with a typical key (a random row's, of a patient
// without a common surname), with the common surname and with the empty
// text. The plan of every statement a search runs is read (EXPLAIN QUERY
// PLAN); a search that scans a table that grows with the hospital is flagged.
//
//   bench_search [--patients 1000000] [--keys 200] [--budget 20] [--limit 60]
//                [--keep FOLDER] [--db FOLDER] [--only REGEX] [--markdown FILE]
//
// --keep writes the database into FOLDER and keeps it; --db times an existing
// database made by an earlier --keep (no generation). --budget bounds the
// seconds of program time spent on one search (at least three calls are
// timed); --limit stops a single call after that many seconds.
#include "bench/support/SearchDatabase.h"
#include "hisdb/HisDb.h"
#include "hisdb/Procedures.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/ProcedureRegistry.h"
#include "platform/db/SqliteConnection.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <thread>

namespace {

using Statement = QPair<QString, QVariantList>;

// Runs a procedure body on the real connection and keeps every distinct
// statement it runs (the first values of each), for the plans and for the
// searches whose straight form is the procedure's own SQL.
class RecordingConnection : public Connection {
public:
    explicit RecordingConnection(SqliteConnection& inner) : m_inner(inner) {}
    Recordset execute(const QString& sql, const QVariantList& params) override
    {
        if (!m_seen.contains(sql)) {
            m_seen.insert(sql);
            statements << qMakePair(sql, params);
        }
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

    QList<Statement> statements;

private:
    SqliteConnection& m_inner;
    QSet<QString> m_seen;
};

// Interrupts the database when one call runs past the limit, and keeps
// interrupting until the call returns (a procedure may run many statements).
class Watchdog {
public:
    Watchdog(sqlite3* db, double seconds) : m_db(db), m_limit(seconds), m_thread([this] { loop(); }) {}
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void start()
    {
        std::lock_guard lock(m_mutex);
        m_fired = false;
        m_since = std::chrono::steady_clock::now();
        m_running = true;
        m_wake.notify_all();
    }
    // True when the call was stopped.
    bool stop()
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
        return m_fired;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            if (!m_running) {
                m_wake.wait(lock);
                continue;
            }
            const auto due = m_since + std::chrono::duration<double>(m_limit);
            if (std::chrono::steady_clock::now() >= due) {
                m_fired = true;
                sqlite3_interrupt(m_db);
                m_wake.wait_for(lock, std::chrono::milliseconds(5));
            } else {
                m_wake.wait_until(lock, due);
            }
        }
    }

    sqlite3* m_db;
    double m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_quit = false, m_running = false, m_fired = false;
    std::chrono::steady_clock::time_point m_since;
    std::thread m_thread;
};

double percentile(QList<double> v, double p)
{
    std::sort(v.begin(), v.end());
    if (v.isEmpty())
        return 0;
    const int i = std::min(int(v.size()) - 1, int(p * (v.size() - 1) + 0.5));
    return v[i];
}

// A statement run straight: prepare, bind, step all rows, read all columns.
// Returns the rows.
int runStraight(sqlite3* db, const QString& sql, const QVariantList& values)
{
    const QByteArray text = Dialect::toSqlite(sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    searchdb::check(sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr), db, text.constData());
    for (int i = 0; i < values.size(); ++i) {
        if (values[i].isNull()) {
            sqlite3_bind_null(st, i + 1);
            continue;
        }
        const QByteArray v = values[i].toString().toUtf8();
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    const int cols = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < cols; ++c)
            sqlite3_column_text(st, c);
    }
    searchdb::check(rc, db, text.constData());
    sqlite3_finalize(st);
    return rows;
}

// The tables that grow with the hospital: a search must not read one whole.
const QStringList kGrowing{
    "tbMaster", "tbOutpatient", "tbBravikRequest", "tbBravikCharges", "tbPhysicalExamination", "tbPELabResults",
    "tbPhyExam", "tbPEPyrond", "tbPEDastrel", "tbPEKelvadon", "tbPELisoma", "tbBravikTaiwanResult",
    "tbBravikOtherCountryResult", "tbRequestRecord", "tbBravikPEResult", "tbConsultation", "tbLogBook"};

// The growing tables a statement scans whole, from its plan ("SCAN r" where r
// names a growing table in the statement; a scan of a WITH table is not one).
QStringList scans(sqlite3* db, const Statement& s)
{
    const QString sql = Dialect::toSqlite(s.first);
    QHash<QString, QString> alias;   // alias or name -> table
    static const QRegularExpression table(QStringLiteral("(?:\\w+\\.)?(tb\\w+)(?:\\s+(?:AS\\s+)?([A-Za-z_]\\w*))?"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto it = table.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        alias.insert(m.captured(1), m.captured(1));
        if (!m.captured(2).isEmpty())
            alias.insert(m.captured(2), m.captured(1));
    }
    QSet<QString> withNames;
    static const QRegularExpression with(QStringLiteral("(?:\\bWITH|,)\\s+(\\w+)(?:\\s*\\([^)]*\\))?\\s+AS\\s+(?:NOT\\s+)?(?:MATERIALIZED\\s*)?\\("),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = with.globalMatch(sql); it.hasNext();)
        withNames.insert(it.next().captured(1));

    // A statement whose condition is false by itself ("WHERE 0") reads nothing.
    static const QRegularExpression never(QStringLiteral("\\bWHERE\\s+(?:0|0\\s*=\\s*1)(?:\\s|\\)|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (never.match(sql).hasMatch())
        return {};
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr) != SQLITE_OK)
        return out;
    for (int i = 0; i < s.second.size(); ++i) {
        const QByteArray v = s.second[i].toString().toUtf8();
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    struct Step {
        int id, parent;
        QString detail;
    };
    QList<Step> steps;
    while (sqlite3_step(st) == SQLITE_ROW)
        steps << Step{sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
                      QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)))};
    sqlite3_finalize(st);
    if (qEnvironmentVariableIsSet("BENCH_SEARCH_PLANS")) {
        std::fprintf(stderr, "%s\n", qPrintable(sql));
        for (const Step& s : steps)
            std::fprintf(stderr, "  %d %d %s\n", s.id, s.parent, qPrintable(s.detail));
    }
    const auto parentOf = [&](int id) {
        for (const Step& s : steps)
            if (s.id == id)
                return s.parent;
        return 0;
    };
    for (const Step& step : steps) {
        if (!step.detail.startsWith(QLatin1String("SCAN ")))
            continue;
        const QString name = step.detail.mid(5).section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), -1);
        if (withNames.contains(name))
            continue;
        // "SCAN m" outside the subquery named m reads the subquery's rows.
        bool subquery = false;
        for (const Step& s : steps) {
            if (s.detail != QLatin1String("CO-ROUTINE ") + name && s.detail != QLatin1String("MATERIALIZE ") + name)
                continue;
            subquery = true;
            for (int p = step.parent; p != 0; p = parentOf(p))
                if (p == s.id)
                    subquery = false;
        }
        const QString t = alias.value(name);
        if (!subquery && kGrowing.contains(t))
            out << QStringLiteral("%1 (%2)").arg(t, step.detail);
    }
    return out;
}

// Random rows of a table, as the keys of a search: `sql` reads the columns
// of the row whose rowid is bound; rows whose first column is a common
// surname are skipped (the common surname is timed on its own).
QList<QStringList> sample(SqliteConnection& conn, const QString& table, const QString& columns, const QString& condition, int count,
                          quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<QStringList> out;
    const qint64 top = conn.execute(QStringLiteral("SELECT MAX(rowid) FROM %1").arg(table)).value(0).toLongLong();
    if (top <= 0)
        return out;
    static const QSet<QString> common = [] {
        QSet<QString> s;
        for (const char* n : {"SANTOS", "REYES", "CRUZ", "BAUTISTA", "OCAMPO", "GARCIA", "MENDOZA", "TORRES", "TOMAS", "ANDRADA",
                              "CASTILLO", "FLORES", "VILLANUEVA", "RAMOS", "CASTRO", "RIVERA", "AQUINO", "NAVARRO", "SALAZAR",
                              "MERCADO", "DELA CRUZ", "DEL ROSARIO", "DE LEON", "DE GUZMAN", "GONZALES", "LOPEZ", "HERNANDEZ",
                              "PEÑA", "IBAÑEZ", "ZUÑIGA", "LIM", "TAN"})
            s << QString::fromUtf8(n);
        return s;
    }();
    for (int tries = 0; out.size() < count && tries < count * 400; ++tries) {
        const Recordset rs = conn.execute(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?%3").arg(columns, table, condition.isEmpty() ? QString() : " AND " + condition),
            {1 + qint64(rng.bounded(quint64(top)))});
        if (rs.isEmpty() || common.contains(rs.text(0)))
            continue;
        QStringList row;
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.text(c);
        out << row;
    }
    return out;
}

// The calls of a search with one key.
constexpr int kRepeats = 20;

struct Case {
    QString search;    // the window's search
    QString key;       // the kind of key
    QString procedure; // empty: `listSql` is the window's own query
    std::function<QVariantList(const QStringList&)> values;
    QString straight;  // empty: the procedure's own statements, run straight
    std::function<QVariantList(const QStringList&)> straightValues;
    QList<QStringList> keys;
    QString listSql = QString();   // a pick list's query (no procedure)
};

QString upper(const QString& s)
{
    return s + QChar(0xFFFF);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"patients", "Patients to generate.", "n", "1000000"});
    parser.addOption({"keys", "Random keys per search.", "n", "200"});
    parser.addOption({"budget", "Seconds of program time per search at most.", "s", "20"});
    parser.addOption({"limit", "A call taking longer is stopped after this many seconds.", "s", "60"});
    parser.addOption({"keep", "Write the database into this folder and keep it.", "folder"});
    parser.addOption({"db", "Time an existing database folder (no generation).", "folder"});
    parser.addOption({"only", "Time only the searches whose name matches.", "regex"});
    parser.addOption({"markdown", "Write the table as Markdown into this file too.", "file"});
    parser.process(app);

    hisdb::registerProcedures();
    QTemporaryDir tmp;
    QString folder = parser.value("db");
    const bool generateNew = folder.isEmpty();
    if (generateNew)
        folder = parser.isSet("keep") ? parser.value("keep") : tmp.filePath("db");
    SqliteConnection conn(folder);
    hisdb::ensureSchema(conn);
    sqlite3* db = conn.handle();
    const auto count = [&](const char* table) {
        return conn.execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).value(0).toLongLong();
    };
    if (generateNew) {
        const int patients = parser.value("patients").toInt();
        std::fprintf(stderr, "generating %d patients into %s\n", patients, qPrintable(folder));
        const double seconds = searchdb::generate(conn, patients);
        qint64 bytes = 0;
        for (QDirIterator it(folder, QDir::Files); it.hasNext();) {
            it.next();
            bytes += it.fileInfo().size();
        }
        std::printf("generation: %d patients in %.1f s; database %.0f MB\n", patients, seconds, bytes / 1048576.0);
    }
    std::printf("rows: %lld patients, %lld visits, %lld requests, %lld charge lines, %lld general results, %lld Pyrond, "
                "%lld Dastrel, %lld Kelvadon, %lld Lisoma, %lld Taiwan, %lld other-country results, %lld request records\n",
                count("Patient_Data.tbMaster"), count("Patient_Data.tbOutpatient"), count("Bravik.tbBravikRequest"),
                count("Bravik.tbBravikCharges"), count("Bravik.tbPhysicalExamination"), count("Bravik.tbPEPyrond"),
                count("Bravik.tbPEDastrel"), count("Bravik.tbPEKelvadon"), count("Bravik.tbPELisoma"),
                count("Bravik.tbBravikTaiwanResult"), count("Bravik.tbBravikOtherCountryResult"), count("Bravik.tbRequestRecord"));
    std::fflush(stdout);

    const int keyCount = parser.value("keys").toInt();
    const QString common = searchdb::kCommonSurname;
    // Keys: random rows of patients, requests and results.
    const auto keysOf = [&](const QString& table, const QString& columns, const QString& condition, quint32 seed) {
        return sample(conn, table, columns, condition, keyCount, seed);
    };
    const auto patients = keysOf("Patient_Data.tbMaster", "LastName, FirstName, HospNum", QString(), 1);
    const auto requests = keysOf("Bravik.tbBravikRequest", "LastName, FirstName, HospNum, ControlNum, IDNum, RefNum",
                                 "IFNULL(Status, '') = ''", 2);
    const auto inPatients = keysOf("Bravik.tbBravikCharges c",
                                   "(SELECT LastName FROM Patient_Data.tbMaster m WHERE m.HospNum = c.HospNum), HospNum",
                                   "IDNum LIKE '%A'", 3);
    const auto generals = keysOf("Bravik.tbPhysicalExamination", "LastName, HospNum", QString(), 4);
    const auto taiwans = keysOf("Bravik.tbBravikTaiwanResult", "LastName, HospNum", QString(), 5);
    const auto others = keysOf("Bravik.tbBravikOtherCountryResult o",
                               "(SELECT LastName FROM Patient_Data.tbMaster m WHERE m.HospNum = o.HospNum), HospNum", QString(), 6);
    const auto records = keysOf("Bravik.tbRequestRecord", "LastName, HospNum", QString(), 7);
    const auto phyExams = keysOf("Bravik.tbPhyExam", "LastName, HospNum", QString(), 8);
    QList<QStringList> accountKeys;
    for (const QString& a : searchdb::accounts())
        accountKeys << QStringList{a};
    const QList<QStringList> one{QStringList{common}};
    const QList<QStringList> empty{QStringList{QString()}};

    QList<Case> cases;
    const auto add = [&](Case c) { cases << c; };

    // ---- Request Cancellation/Reprinting: per package and per exam -------------
    // The requests a text names: by the beginning of the last name (read
    // through the master's name index), or exactly by ID, hospital, control
    // or charge slip number.
    const QString requestsNamed = QStringLiteral(
        "r AS (SELECT r.* FROM Patient_Data..tbMaster m JOIN Bravik..tbBravikRequest r ON r.HospNum = m.HospNum"
        " WHERE m.LastName >= ? AND m.LastName < ? AND r.LastName >= ? AND r.LastName < ?"
        " UNION SELECT * FROM Bravik..tbBravikRequest WHERE IDNum = ?"
        " UNION SELECT * FROM Bravik..tbBravikRequest WHERE HospNum = ?"
        " UNION SELECT * FROM Bravik..tbBravikRequest WHERE ControlNum = ?"
        " UNION SELECT * FROM Bravik..tbBravikRequest WHERE RefNum = ?)");
    const auto namedValues = [](const QString& t) { return QVariantList{t, upper(t), t, upper(t), t, t, t, t}; };
    const QString statusOf = QStringLiteral(
        "CASE WHEN COALESCE(%1, '') = 'C' THEN 'CANCELLED' WHEN EXISTS (SELECT 1 FROM Bravik..tbPhysicalExamination x"
        " WHERE x.IDNum = %2) THEN 'WITH RESULT' ELSE '' END");
    const QString perPackage = QStringLiteral("WITH ") + requestsNamed +
        QStringLiteral(" SELECT r.IDNum, r.LastName, r.FirstName, r.MiddleName, r.PackageID, p.Description, r.RefNum,"
                       " COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c WHERE c.RefNum = r.RefNum AND c.IDNum = r.IDNum"
                       "  AND c.Status = COALESCE(r.Status, '')), 0), ") +
        statusOf.arg("r.Status", "r.IDNum") +
        QStringLiteral(", r.TransDate FROM r LEFT JOIN Build_file..tbCoPackage p ON p.PackageID = r.PackageID"
                       " ORDER BY r.TransDate DESC, r.RequestID DESC");
    const QString perExam = QStringLiteral("WITH ") + requestsNamed +
        QStringLiteral(", n AS (SELECT IDNum, MAX(LastName) AS LastName, MAX(FirstName) AS FirstName, MAX(MiddleName) AS MiddleName"
                       " FROM r GROUP BY IDNum)"
                       " SELECT c.IDNum, n.LastName, n.FirstName, n.MiddleName, c.ItemID, c.Description, c.RefNum, c.Amount, ") +
        statusOf.arg("c.Status", "c.IDNum") +
        QStringLiteral(", c.TransDate FROM n JOIN Bravik..tbBravikCharges c ON c.IDNum = n.IDNum"
                       " ORDER BY c.TransDate DESC, c.RefNum DESC, c.LineID");
    for (const auto& [title, proc, sql] : {std::tuple{QStringLiteral("Request Cancellation, per package"),
                                                      QStringLiteral("Bravik..spBrv_SearchRequestForCancellation"), perPackage},
                                           std::tuple{QStringLiteral("Request Cancellation, per exam"),
                                                      QStringLiteral("Bravik..spBrv_SearchRequestCancellationPerExam"), perExam}}) {
        const auto text = [](int i) { return [i](const QStringList& k) { return QVariantList{k[i]}; }; };
        const auto straight = [&](int col) {
            return [namedValues, col](const QStringList& k) { return namedValues(k[col]); };
        };
        add({title, "last name", proc, text(0), sql, straight(0), requests});
        add({title, "control number", proc, text(3), sql, straight(3), requests});
        add({title, "hospital number", proc, text(2), sql, straight(2), requests});
        add({title, "common surname", proc, text(0), sql, straight(0), one});
        add({title, "empty", proc, text(0), {}, {}, empty});
    }

    // ---- Additional Charges: the patient list ----------------------------------
    const QString charges = QStringLiteral(
        "SELECT r.LastName, r.FirstName, r.MiddleName, r.ControlNum, r.HospNum, r.IDNum, COALESCE(m.Sex, ''),"
        " COALESCE(co.Company, ''), r.PackageID, r.TransDate"
        " FROM Patient_Data..tbMaster m JOIN Bravik..tbBravikRequest r ON r.HospNum = m.HospNum"
        " LEFT JOIN Build_file..tbCoCompany co ON co.Accountnum = r.AccountNum"
        " WHERE m.LastName >= ? AND m.LastName < ? AND r.LastName >= ? AND r.LastName < ? AND COALESCE(r.Status, '') = ''"
        " AND (? = '0' OR COALESCE(r.AccountNum, '') <> '')"
        " ORDER BY r.LastName, r.FirstName, r.MiddleName, r.TransDate DESC");
    {
        const auto vals = [](const QString& rec) {
            return [rec](const QStringList& k) { return QVariantList{k[0], rec}; };
        };
        const auto svals = [](const QString& rec) {
            return [rec](const QStringList& k) { return QVariantList{k[0], upper(k[0]), k[0], upper(k[0]), rec}; };
        };
        const QString t = QStringLiteral("Additional Charges patient list");
        add({t, "last name", "Bravik..spBravik_ListofCharges", vals("0"), charges, svals("0"), requests});
        add({t, "last name, receivables", "Bravik..spBravik_ListofCharges", vals("1"), charges, svals("1"), requests});
        add({t, "common surname", "Bravik..spBravik_ListofCharges", vals("0"), charges, svals("0"), one});
        add({t, "empty", "Bravik..spBravik_ListofCharges", vals("0"), {}, {}, empty});
    }

    // ---- The patient search window (package posting, result entry, Taiwan
    //      entry, out-patient request and consultation) --------------------------
    {
        const QString t = QStringLiteral("Patient search (Post Package)");
        const QString p = QStringLiteral("Bravik..spBrv_SearchPatient_New");
        const QString dash = QStringLiteral("-");
        add({t, "last name", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "O", "0"}; }, {}, {}, patients});
        add({t, "last and first name", p, [=](const QStringList& k) { return QVariantList{"2", k[0], k[1], dash, dash, "O", "0"}; }, {}, {}, patients});
        add({t, "hospital number", p, [=](const QStringList& k) { return QVariantList{"0", dash, "", k[2], dash, "O", "0"}; }, {}, {}, patients});
        add({t, "control number", p, [=](const QStringList& k) { return QVariantList{"1", dash, "", dash, k[3], "O", "0"}; }, {}, {}, requests});
        add({t, "last name, receivables", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "O", "1"}; }, {}, {}, patients});
        add({t, "last name, in-patients", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "I", "0"}; }, {}, {}, inPatients});
        add({t, "common surname", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "O", "0"}; }, {}, {}, one});
        add({t, "empty", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", "O", "0"}; }, {}, {}, empty});
        add({t, "company list", "Bravik..spBrv_SearchByCompany", [](const QStringList& k) { return QVariantList{k[0]}; }, {}, {}, accountKeys});

        const QString r = QStringLiteral("Patient search (P.E. Result Entry, Taiwan Entry)");
        const QString rp = QStringLiteral("Bravik..spBrv_SearchRequestForResult");
        add({r, "last name", rp, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, requests});
        add({r, "last name contains", rp, [=](const QStringList& k) { return QVariantList{"5", k[0].mid(1, 4), "", "", "", ""}; }, {}, {}, requests});
        add({r, "control number", rp, [=](const QStringList& k) { return QVariantList{"1", "", "", "", k[3], ""}; }, {}, {}, requests});
        add({r, "common surname", rp, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, one});
        add({r, "empty", rp, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, empty});
        add({r, "company list", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"3", "", "", "", "", k[0]}; }, {}, {}, accountKeys});

        const QString o = QStringLiteral("Patient search (Out-patient Request, Consultation)");
        const QString op = QStringLiteral("Bravik..spBrv_SearchOutPatient");
        add({o, "last name", op, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", ""}; }, {}, {}, patients});
        add({o, "hospital number", op, [=](const QStringList& k) { return QVariantList{"0", "", "", k[2], ""}; }, {}, {}, patients});
        add({o, "common surname", op, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", ""}; }, {}, {}, one});
        add({o, "empty", op, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", ""}; }, {}, {}, empty});
        add({o, "company list", op, [](const QStringList& k) { return QVariantList{"2", "", "", "", k[0]}; }, {}, {}, accountKeys});
    }

    // ---- The out-patient index -------------------------------------------------
    {
        const QString t = QStringLiteral("Out-patient index");
        add({t, "last name", "Patient_Data..sp_AOPD_MasterPatientSearch", [](const QStringList& k) { return QVariantList{k[0], "", ""}; },
             {}, {}, patients});
        add({t, "last and first name", "Patient_Data..sp_AOPD_MasterPatientSearch",
             [](const QStringList& k) { return QVariantList{k[0], k[1], ""}; }, {}, {}, patients});
        add({t, "hospital number", "Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum",
             [](const QStringList& k) { return QVariantList{k[2]}; }, {}, {}, patients});
        add({t, "common surname", "Patient_Data..sp_AOPD_MasterPatientSearch", [](const QStringList& k) { return QVariantList{k[0], "", ""}; },
             {}, {}, one});
        add({t, "empty", "Patient_Data..sp_AOPD_MasterPatientSearch", [](const QStringList& k) { return QVariantList{k[0], "", ""}; },
             {}, {}, empty});
        for (const auto& [what, keys] : {std::pair{QStringLiteral("last name"), patients}, std::pair{QStringLiteral("common surname"), one},
                                         std::pair{QStringLiteral("empty"), empty}})
            add({QStringLiteral("Registration: last name check"), what, "Patient_Data..sp_Adm_ValidateLastName",
                 [](const QStringList& k) { return QVariantList{k[0]}; }, {}, {}, keys});
    }

    // ---- Inquiry/Update (general results) -------------------------------------
    {
        const QString t = QStringLiteral("Inquiry/Update patient search");
        const QString p = QStringLiteral("Bravik..spBrv_SearchResult");
        const QString base = QStringLiteral(
            "SELECT m.LastName, m.FirstName, m.MiddleName,"
            " (SELECT r2.ControlNum FROM Bravik..tbBravikRequest r2 WHERE r2.HospNum = m.HospNum AND COALESCE(r2.Status, '') <> 'C'"
            "  ORDER BY r2.TransDate DESC LIMIT 1), m.HospNum FROM Patient_Data..tbMaster m WHERE %1"
            " AND EXISTS (SELECT 1 FROM Bravik..tbBravikRequest r WHERE r.HospNum = m.HospNum AND COALESCE(r.Status, '') <> 'C')"
            " ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum");
        const QString byName = base.arg("m.LastName >= ? AND m.LastName < ?");
        const auto nameVals = [](const QStringList& k) { return QVariantList{k[0], upper(k[0])}; };
        add({t, "last name", p, [](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, byName, nameVals, requests});
        add({t, "hospital number", p, [](const QStringList& k) { return QVariantList{"0", "-", "", k[2], "-", ""}; }, base.arg("m.HospNum = ?"),
             [](const QStringList& k) { return QVariantList{k[2]}; }, requests});
        add({t, "control number", p, [](const QStringList& k) { return QVariantList{"1", "-", "", "-", k[3], ""}; },
             base.arg("m.HospNum IN (SELECT HospNum FROM Bravik..tbBravikRequest WHERE ControlNum = ? AND COALESCE(Status, '') <> 'C')"),
             [](const QStringList& k) { return QVariantList{k[3]}; }, requests});
        add({t, "last and first name", p, [](const QStringList& k) { return QVariantList{"2", k[0], k[1], "", "", ""}; },
             base.arg("m.LastName >= ? AND m.LastName < ? AND m.FirstName >= ? AND m.FirstName < ?"),
             [](const QStringList& k) { return QVariantList{k[0], upper(k[0]), k[1], upper(k[1])}; }, requests});
        add({t, "common surname", p, [](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, byName, nameVals, one});
        add({t, "empty", p, [](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, empty});
        add({t, "company list", p, [](const QStringList& k) { return QVariantList{"3", "", "", "", "", k[0]}; },
             base.arg("m.HospNum IN (SELECT r.HospNum FROM Patient_Data..tbOutpatient v JOIN Bravik..tbBravikRequest r ON r.IDNum = v.IDNum"
                      " WHERE v.AccountNum = ? AND r.AccountNum = ? AND COALESCE(r.Status, '') <> 'C')"),
             [](const QStringList& k) { return QVariantList{k[0], k[0]}; }, accountKeys});
        add({QStringLiteral("Inquiry/Update result list"), "general results of a patient", p,
             [](const QStringList& k) { return QVariantList{"4", "", "", k[1], "", ""}; }, {}, {}, generals});
        // The Taiwan results of a patient, read through the patient's requests.
        add({QStringLiteral("Taiwan Inquiry result list"), "Taiwan results of a patient", p,
             [](const QStringList& k) { return QVariantList{"8", "", "", k[1], "", ""}; },
             QStringLiteral("SELECT t.IDNum, t.ExamDate, t.Remarks, t.ExaminerCode, t.DeptHeadCode FROM Bravik..tbBravikTaiwanResult t"
                            " WHERE t.IDNum IN (SELECT IDNum FROM Bravik..tbBravikRequest WHERE HospNum = ?) AND t.HospNum = ?"
                            " ORDER BY t.SavedAt DESC, t.IDNum DESC"),
             [](const QStringList& k) { return QVariantList{k[1], k[1]}; }, taiwans});
        add({QStringLiteral("Older examination search"), "last name", "Bravik..spBrvSearchPhyExam",
             [](const QStringList& k) { return QVariantList{"", k[0], "", "2"}; }, {}, {}, phyExams});
        add({QStringLiteral("Older examination search"), "common surname", "Bravik..spBrvSearchPhyExam",
             [](const QStringList& k) { return QVariantList{"", k[0], "", "2"}; }, {}, {}, one});
        add({QStringLiteral("Older examination search"), "empty", "Bravik..spBrvSearchPhyExam",
             [](const QStringList& k) { return QVariantList{"", k[0], "", "2"}; }, {}, {}, empty});
        add({QStringLiteral("Older examination search"), "hospital number", "Bravik..spBrvSearchPhyExam",
             [](const QStringList& k) { return QVariantList{k[1], "", "", "1"}; }, {}, {}, phyExams});
    }

    // ---- Client-company and other-country result inquiries ---------------------
    {
        const QString p = QStringLiteral("Bravik..spBrv_SearchCompanyResult");
        struct Client {
            QString name, code, table, dateColumn;
            bool byCompany;
        };
        const QList<Client> clients{{"Pyrond", searchdb::kPyrond, "Bravik..tbPEPyrond", "Transdate", true},
                                    {"Dastrel", searchdb::kDastrel, "Bravik..tbPEDastrel", "Transdate", true},
                                    {"Kelvadon", searchdb::kKelvadon, "Bravik..tbPEKelvadon", "Transdate", false},
                                    {"Lisoma", searchdb::kLisoma, "Bravik..tbPELisoma", "Transdate", false}};
        for (const Client& c : clients) {
            const QString t = c.name + QStringLiteral(" Result Inquiry");
            const QString company = c.byCompany ? QStringLiteral(" AND %1.CompanyCode = ?") : QString();
            const QString sql = QStringLiteral(
                "SELECT p.LastName, p.FirstName, p.MiddleName, p.ControlNum, p.HospNum FROM Patient_Data..tbMaster m"
                " JOIN %1 p ON p.HospNum = m.HospNum WHERE m.LastName >= ? AND m.LastName < ? AND p.LastName >= ? AND p.LastName < ?%2"
                " AND p.IDNum = (SELECT q.IDNum FROM %1 q WHERE q.HospNum = m.HospNum%3 ORDER BY q.Transdate DESC, q.IDNum DESC LIMIT 1)"
                " ORDER BY p.LastName, p.FirstName, p.MiddleName, p.HospNum")
                                    .arg(c.table, c.byCompany ? company.arg("p") : QString(), c.byCompany ? company.arg("q") : QString());
            const QString code = c.code;
            const bool byCompany = c.byCompany;
            const auto vals = [code](const QStringList& k) { return QVariantList{"0", code, k[0], ""}; };
            const auto svals = [code, byCompany](const QStringList& k) {
                QVariantList l{k[0], upper(k[0]), k[0], upper(k[0])};
                if (byCompany)
                    l << code << code;
                return l;
            };
            const auto resultKeys = keysOf(QString(c.table).replace("..", "."), "LastName, HospNum", QString(), 10 + quint32(c.name.size()));
            add({t, "last name", p, vals, sql, svals, resultKeys});
            add({t, "common surname", p, vals, sql, svals, one});
            add({t, "empty", p, vals, {}, {}, empty});
            add({t + QStringLiteral(" result list"), "results of a patient", p,
                 [code](const QStringList& k) { return QVariantList{"1", code, "", k[1]}; }, {}, {}, resultKeys});
        }
        // The other-country results have no hospital-number index of their
        // own: straight, a patient's are read through the patient's requests.
        const QString t = QStringLiteral("Other Country Result Inquiry");
        const QString code = searchdb::kAbroad;
        const QString ofPatient = QStringLiteral(
            "o.IDNum IN (SELECT IDNum FROM Bravik..tbBravikRequest WHERE HospNum = %1) AND o.HospNum = %1");
        const QString sql = QStringLiteral(
            "SELECT m.LastName, m.FirstName, m.MiddleName, (SELECT o.ControlNum FROM Bravik..tbBravikOtherCountryResult o WHERE %1"
            " ORDER BY o.SavedAt DESC, o.IDNum DESC LIMIT 1), m.HospNum FROM Patient_Data..tbMaster m"
            " WHERE m.LastName >= ? AND m.LastName < ? AND EXISTS (SELECT 1 FROM Bravik..tbBravikOtherCountryResult o WHERE %1)"
            " ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum")
                                .arg(ofPatient.arg("m.HospNum"));
        const auto vals = [code](const QStringList& k) { return QVariantList{"0", code, k[0], ""}; };
        const auto svals = [](const QStringList& k) { return QVariantList{k[0], upper(k[0])}; };
        add({t, "last name", p, vals, sql, svals, others});
        add({t, "common surname", p, vals, sql, svals, one});
        add({t, "empty", p, vals, {}, {}, empty});
        add({t + QStringLiteral(" result list"), "results of a patient", p,
             [code](const QStringList& k) { return QVariantList{"1", code, "", k[1]}; },
             QStringLiteral("SELECT o.IDNum, o.ResultDate, COALESCE(o.Recommendations, ''), COALESCE(o.Examiner, ''),"
                            " COALESCE(o.DeptHead, '') FROM Bravik..tbBravikOtherCountryResult o WHERE ") +
                 ofPatient.arg("?") + QStringLiteral(" ORDER BY o.SavedAt DESC, o.IDNum DESC"),
             [](const QStringList& k) { return QVariantList{k[1], k[1]}; }, others});

        // The client-company result entry: the company's pending requests,
        // then those of a last name.
        const QString e = QStringLiteral("Client Result Entry request search");
        add({e, "last name (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"4", k[0], "", "", "", searchdb::kPyrond}; }, {}, {},
             keysOf("Bravik.tbBravikRequest", "LastName", QStringLiteral("AccountNum = '%1' AND IFNULL(Status, '') = ''").arg(searchdb::kPyrond), 20)});
        add({e, "common surname (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"4", k[0], "", "", "", searchdb::kPyrond}; }, {}, {}, one});
        add({e, "empty (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"4", k[0], "", "", "", searchdb::kPyrond}; }, {}, {}, empty});
    }

    // ---- Out-patient request records, charge checks, look-ups -------------------
    {
        add({QStringLiteral("Out-patient request record"), "last name", "Bravik..spBrvRequest",
             [](const QStringList& k) { return QVariantList{k[0]}; },
             QStringLiteral("SELECT * FROM Bravik..tbRequestRecord WHERE LastName >= ? AND LastName < ? ORDER BY LastName, FirstName, RecordID"),
             [](const QStringList& k) { return QVariantList{k[0], upper(k[0])}; }, records});
        add({QStringLiteral("Out-patient request record"), "common surname", "Bravik..spBrvRequest",
             [](const QStringList& k) { return QVariantList{k[0]}; },
             QStringLiteral("SELECT * FROM Bravik..tbRequestRecord WHERE LastName >= ? AND LastName < ? ORDER BY LastName, FirstName, RecordID"),
             [](const QStringList& k) { return QVariantList{k[0], upper(k[0])}; }, one});
        add({QStringLiteral("Out-patient request record"), "empty", "Bravik..spBrvRequest",
             [](const QStringList& k) { return QVariantList{k[0]}; }, {}, {}, empty});
        add({QStringLiteral("Post Package: charge check"), "admission number", "Bravik..spBrv_CheckIFCharge",
             [](const QStringList& k) { return QVariantList{k[4]}; }, {}, {}, requests});
        add({QStringLiteral("Consultation: control number check"), "control number", "Bravik..spBrv_DuplicateControlNo",
             [](const QStringList& k) { return QVariantList{k[3]}; }, {}, {}, requests});
        add({QStringLiteral("Taiwan Entry: particulars"), "hospital number", "Bravik..spBrv_SearchTaiwanRequest",
             [](const QStringList& k) { return QVariantList{k[2]}; }, {}, {}, patients});
        add({QStringLiteral("Package list"), "all packages", "Build_file..Help_SearchAdmPackage",
             [](const QStringList&) { return QVariantList{"2", "", "M"}; }, {}, {}, empty});
        add({QStringLiteral("Revenue centre list"), "all centres", "Build_file..Help_SearchRevenueCode",
             [](const QStringList&) { return QVariantList{"8", ""}; }, {}, {}, empty});
        // The code-search pick lists run their own query.
        const auto pick = [&](const QString& what, const QString& sql) {
            Case c{QStringLiteral("Code-search pick list"), what, {}, [](const QStringList&) { return QVariantList{}; }, {}, {}, empty};
            c.listSql = sql;
            add(c);
        };
        pick("doctors", "SELECT DoctorID, LastName, FirstName, MiddleName, Specialization FROM Build_file..tbCoDoctor "
                        "WHERE Status = 'A' ORDER BY LastName, FirstName, MiddleName, DoctorID");
        pick("companies", "SELECT CompanyID, Company, Accountnum, Class FROM Build_file..tbCoCompany WHERE Status = 'A' ORDER BY Company, CompanyID");
        pick("addresses", "SELECT ZipCode, Town, Province FROM Build_file..tbCoAddress ORDER BY Town, Province, ZipCode");
        pick("laboratory items", "SELECT ItemID, Description, RateF FROM Build_file..tbCoExamItem WHERE RevenueID = 'LB' AND Status = 'A' "
                                 "ORDER BY Description, ItemID");
    }

    // ---- Timing ------------------------------------------------------------------
    const QRegularExpression only(parser.value("only"));
    const double budget = parser.value("budget").toDouble() * 1000;
    Watchdog watchdog(db, parser.value("limit").toDouble());
    QStringList markdown{
        QStringLiteral("| search | key | rows (mean) | p50 (ms) | p95 (ms) | straight p50 (ms) | straight p95 (ms) | p95 / straight | max (ms) | calls | reads whole |"),
        QStringLiteral("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")};
    std::printf("\n%-52s %-30s %9s %9s %9s %9s %9s %6s %9s %5s  %s\n", "search", "key", "rows", "p50 ms", "p95 ms", "str p50",
                "str p95", "ratio", "max ms", "calls", "notes");
    for (const Case& c : cases) {
        const QString title = c.search + QStringLiteral(": ") + c.key;
        if (!only.pattern().isEmpty() && !only.match(title).hasMatch())
            continue;
        if (c.keys.isEmpty()) {
            std::printf("%-52s %-30s  no keys in this database\n", qPrintable(c.search), qPrintable(c.key));
            continue;
        }
        const ProcedureFn* fn = c.procedure.isEmpty() ? nullptr : ProcedureRegistry::instance().find(c.procedure);
        if (!c.procedure.isEmpty() && !fn) {
            std::printf("%-52s %-30s  procedure %s is not in this build\n", qPrintable(c.search), qPrintable(c.key), qPrintable(c.procedure));
            continue;
        }
        const bool replay = c.straight.isEmpty() && !c.key.startsWith(QLatin1String("empty"));
        QList<double> times, straight;
        qint64 rows = 0;
        int differ = 0, stopped = 0;
        QSet<QString> whole;
        double spent = 0;
        // A search with one key (the common surname, the empty text, a whole
        // list) is called with it again and again.
        const int calls = c.keys.size() == 1 ? kRepeats : int(c.keys.size());
        for (int i = -2; i < calls; ++i) {   // two untimed calls first
            if (i >= 3 && spent > budget)
                break;
            const QStringList& key = c.keys[(i + int(c.keys.size())) % c.keys.size()];
            const bool programFirst = (i & 1) == 0;
            QList<Statement> statements;
            if (i == -2 || replay) {
                // The statements the call runs: for the plans (first call) and
                // for the straight run of a procedure that is its own straight form.
                if (fn) {
                    RecordingConnection rec(conn);
                    QElapsedTimer t;
                    watchdog.start();
                    t.start();
                    try {
                        (*fn)(rec, c.values(key));
                    } catch (const std::exception&) {
                    }
                    const bool fired = watchdog.stop();
                    statements = rec.statements;
                    if (i == -2) {
                        for (const Statement& s : statements)
                            for (const QString& w : scans(db, s))
                                whole << w;
                    }
                    if (fired) {
                        // Not worth calling again: it is timed as the limit.
                        ++stopped;
                        times << t.nsecsElapsed() / 1e6;
                        break;
                    }
                    // A slow search is not warmed up twice.
                    if (i == -2 && t.elapsed() > 2000)
                        i = -1;
                } else {
                    statements << qMakePair(c.listSql, QVariantList());
                }
            }
            int programRows = -1, straightRows = -1;
            double programMs = 0, straightMs = 0;
            const auto runProgram = [&] {
                QElapsedTimer t;
                watchdog.start();
                t.start();
                try {
                    const Recordset rs = fn ? conn.call(c.procedure, c.values(key)) : conn.execute(c.listSql);
                    programMs = t.nsecsElapsed() / 1e6;
                    programRows = rs.recordCount();
                } catch (const std::exception&) {
                    programMs = t.nsecsElapsed() / 1e6;
                }
                if (watchdog.stop())
                    ++stopped;
            };
            const auto runStraightOnce = [&] {
                QElapsedTimer t;
                t.start();
                if (replay) {
                    straightRows = 0;
                    for (const Statement& s : statements)
                        straightRows += runStraight(db, s.first, s.second);
                } else if (!c.straight.isEmpty()) {
                    straightRows = runStraight(db, c.straight, c.straightValues(key));
                }
                straightMs = t.nsecsElapsed() / 1e6;
            };
            if (programFirst) {
                runProgram();
                runStraightOnce();
            } else {
                runStraightOnce();
                runProgram();
            }
            if (i < 0 && !stopped)
                continue;
            spent += programMs;
            times << programMs;
            rows += std::max(programRows, 0);
            if (replay || !c.straight.isEmpty()) {
                straight << straightMs;
                if (!replay && straightRows != programRows && programRows >= 0)
                    ++differ;
            }
            if (stopped)
                break;
        }
        const double p95 = percentile(times, 0.95), sp95 = percentile(straight, 0.95);
        const double mean = times.isEmpty() ? 0 : double(rows) / times.size();
        QStringList notes;
        if (stopped)
            notes << QStringLiteral("stopped after %1 s").arg(parser.value("limit"));
        if (differ)
            notes << QStringLiteral("straight rows differ in %1 calls").arg(differ);
        if (replay)
            notes << QStringLiteral("straight: its own statements");
        const QString scanned = QStringList(whole.values()).join(QStringLiteral("; "));
        const QString sp50s = straight.isEmpty() ? QStringLiteral("-") : QString::number(percentile(straight, 0.5), 'f', 2);
        const QString sp95s = straight.isEmpty() ? QStringLiteral("-") : QString::number(sp95, 'f', 2);
        const QString ratio = straight.isEmpty() || sp95 <= 0 ? QStringLiteral("-") : QString::number(p95 / sp95, 'f', 2);
        const double max = times.isEmpty() ? 0 : *std::max_element(times.begin(), times.end());
        std::printf("%-52s %-30s %9.1f %9.2f %9.2f %9s %9s %6s %9.1f %5d  %s%s%s\n", qPrintable(c.search), qPrintable(c.key), mean,
                    percentile(times, 0.5), p95, qPrintable(sp50s), qPrintable(sp95s), qPrintable(ratio), max, int(times.size()),
                    qPrintable(notes.join(QStringLiteral("; "))), scanned.isEmpty() ? "" : "  SCANS: ", qPrintable(scanned));
        std::fflush(stdout);
        QStringList tables;
        for (const QString& w : whole)
            tables << w.section(QLatin1Char(' '), 0, 0);
        tables.removeDuplicates();
        tables.sort();
        markdown << QStringLiteral("| %1 | %2%3 | %4 | %5 | **%6** | %7 | %8 | %9 | %10 | %11 | %12 |")
                        .arg(c.search, c.key, notes.isEmpty() ? QString() : QStringLiteral(" (") + notes.join(QStringLiteral("; ")) + ")")
                        .arg(mean, 0, 'f', mean < 10 ? 1 : 0)
                        .arg(percentile(times, 0.5), 0, 'f', 2)
                        .arg(p95, 0, 'f', 2)
                        .arg(sp50s, sp95s, ratio)
                        .arg(max, 0, 'f', 1)
                        .arg(times.size())
                        .arg(tables.join(QStringLiteral(", ")));
    }
    if (parser.isSet("markdown")) {
        QFile f(parser.value("markdown"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Text))
            f.write((markdown.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    return 0;
}
