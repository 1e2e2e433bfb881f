/*
 * Builds the list of timed searches and runs the straight ones. sample() draws key rows at random
 * but from a fixed seed per table, so the same database gives the same keys on every run; it skips
 * a fixed set of frequent surnames. searchCases() pairs each window search, named by its procedure
 * and the positional values it sends, with those keys and, where one is written, an equivalent SQL
 * statement with its own binds. runStraight() executes such a statement through the SQLite C API,
 * so a case can be timed both ways. upper() gives the exclusive end of the prefix ranges that the
 * straight name searches use.
 */
#pragma once
// The searches of the search benchmark: every search a window runs, with the
// values its window sends, the same search written straight through an index
// and the keys it is timed with, over a database made by generate().
#include "bench/support/SearchDatabase.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqliteConnection.h"
#include <QRandomGenerator>
#include <QSet>
#include <functional>
#include <sqlite3.h>
#include <tuple>

namespace searchdb {

// A statement run straight: prepare, bind, step all rows, read all columns.
// Returns the rows.
inline int runStraight(sqlite3* db, const QString& sql, const QVariantList& values)
{
    // The straight queries name tables as Database..table and go through Dialect::toSqlite before
    // SQLite prepares them. The UTF-8 bytes stay in `text` for the life of the statement and for
    // the reports passed to searchdb::check.
    const QByteArray text = Dialect::toSqlite(sql).toUtf8();
    sqlite3_stmt* st = nullptr;
    searchdb::check(sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr), db, text.constData());
    // Values bind by position, and SQLite numbers parameters from one, so values[0] fills the
    // first placeholder.
    for (int i = 0; i < values.size(); ++i) {
        // A null QVariant binds SQL NULL; every other value is bound as the text of its
        // toString().
        if (values[i].isNull()) {
            sqlite3_bind_null(st, i + 1);
            continue;
        }
        const QByteArray v = values[i].toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes. This is needed because `v` is destroyed at
        // the end of each pass of the loop, before the statement is stepped.
        sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int rows = 0;
    // Every column of every row is read as text, so the timing includes turning the values into
    // text and not only finding the rows.
    const int cols = sqlite3_column_count(st);
    int rc;
    // The loop stops on the first code other than SQLITE_ROW. That is SQLITE_DONE after the last
    // row or an error code, and either one is handed to check below.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < cols; ++c)
            sqlite3_column_text(st, c);
    }
    searchdb::check(rc, db, text.constData());
    sqlite3_finalize(st);
    // The number of rows stepped, 0 when nothing matches.
    return rows;
}

// Random rows of a table, as the keys of a search: `sql` reads the columns
// of the row whose rowid is bound; rows whose first column is a common
// surname are skipped (the common surname is timed on its own).
inline QList<QStringList> sample(SqliteConnection& conn, const QString& table, const QString& columns, const QString& condition, int count,
                          quint32 seed)
{
    // A seeded QRandomGenerator yields the same sequence each run, so over the same database the
    // same rowids are drawn and timings compare across runs.
    QRandomGenerator rng(seed);
    QList<QStringList> out;
    // MAX(rowid) of an empty table is NULL, which reads as 0, so an empty table yields no keys.
    const qint64 top = conn.execute(QStringLiteral("SELECT MAX(rowid) FROM %1").arg(table)).value(0).toLongLong();
    if (top <= 0)
        return out;
    // Built on the first call and shared by every later one. A row is skipped only when its first
    // column equals one of these upper-case strings exactly.
    static const QSet<QString> common = [] {
        QSet<QString> s;
        for (const char* n : {"SANTOS", "REYES", "CRUZ", "BAUTISTA", "OCAMPO", "GARCIA", "MENDOZA", "TORRES", "TOMAS", "ANDRADA",
                              "CASTILLO", "FLORES", "VILLANUEVA", "RAMOS", "CASTRO", "RIVERA", "AQUINO", "NAVARRO", "SALAZAR",
                              "MERCADO", "DELA CRUZ", "DEL ROSARIO", "DE LEON", "DE GUZMAN", "GONZALES", "LOPEZ", "HERNANDEZ",
                              "PEÑA", "IBAÑEZ", "ZUÑIGA", "LIM", "TAN"})
            s << QString::fromUtf8(n);
        return s;
    }();
    // There are at most count × 400 draws; with count 20 that is up to 8000 lookups. Gaps in the
    // rowids or a condition that few rows meet therefore end with fewer keys instead of an endless
    // loop. A rowid can be drawn twice, so keys may repeat.
    for (int tries = 0; out.size() < count && tries < count * 400; ++tries) {
        // The rowid is uniform over 1..top, because bounded(top) yields 0..top−1. The condition is
        // ANDed after the rowid test, so a drawn row that fails it is a miss, not a step to a
        // nearby row.
        const Recordset rs = conn.execute(
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?%3").arg(columns, table, condition.isEmpty() ? QString() : " AND " + condition),
            {1 + qint64(rng.bounded(quint64(top)))});
        // A missing rowid, a row failing the condition and a common surname each use a try without
        // adding a key.
        if (rs.isEmpty() || common.contains(rs.text(0)))
            continue;
        QStringList row;
        // Columns are kept as text in the order of `columns`, which is how the cases index them as
        // k[0], k[1] and so on.
        for (int c = 0; c < rs.columnCount(); ++c)
            row << rs.text(c);
        out << row;
    }
    return out;
}

// The calls of a search with one key.
constexpr int kRepeats = 20;

// One timed search. `search` and `key` label it. What runs is either `procedure`, called with the
// arguments `values` makes from a key row, or `listSql`. `straight` with `straightValues` is the
// same search as one statement for runStraight. Each row of `keys` is passed to both value
// functions. Cases are built from brace lists by position, so the member order matters; listSql is
// last, so most cases leave it at its default.
struct SearchCase {
    QString search;    // the window's search
    QString key;       // the kind of key
    QString procedure; // empty: `listSql` is the window's own query
    std::function<QVariantList(const QStringList&)> values;
    QString straight;  // empty: the procedure's own statements, run straight
    std::function<QVariantList(const QStringList&)> straightValues;
    QList<QStringList> keys;
    QString listSql = QString();   // a pick list's query (no procedure)
};

// Gives the exclusive end of a prefix range: [s, upper(s)) holds the values that begin with s and
// continue with characters below U+FFFF. For "CRUZ", LastName >= 'CRUZ' AND LastName <
// 'CRUZ'+U+FFFF takes CRUZ and CRUZADO, while CRUX sorts before the start.
inline QString upper(const QString& s)
{
    return s + QChar(0xFFFF);
}

// Every search with its keys (at most `keyCount` random ones each).
inline QList<SearchCase> searchCases(SqliteConnection& conn, int keyCount)
{
    // Every key list is a list of rows. `one`, `empty` and `letter` hold a single row, so their
    // cases run with one key.
    const QString common = kCommonSurname;
    // Keys: random rows of patients, requests and results.
    const auto keysOf = [&](const QString& table, const QString& columns, const QString& condition, quint32 seed) {
        return sample(conn, table, columns, condition, keyCount, seed);
    };
    // For patients, k[0] is the last name, k[1] the first name and k[2] the hospital number.
    const auto patients = keysOf("Patient_Data.tbMaster", "LastName, FirstName, HospNum", QString(), 1);
    // For requests, k[0] to k[5] are LastName, FirstName, HospNum, ControlNum, IDNum and RefNum.
    // Only rows whose Status is null or empty are drawn.
    const auto requests = keysOf("Bravik.tbBravikRequest", "LastName, FirstName, HospNum, ControlNum, IDNum, RefNum",
                                 "IFNULL(Status, '') = ''", 2);
    // The first column comes from a subquery on the master row of the charge's patient. Only
    // charges whose IDNum ends in A are drawn.
    const auto inPatients = keysOf("Bravik.tbBravikCharges c",
                                   "(SELECT LastName FROM Patient_Data.tbMaster m WHERE m.HospNum = c.HospNum), HospNum",
                                   "IDNum LIKE '%A'", 3);
    // These lists hold the last name and then the hospital number, so the result-list cases read
    // the hospital number from k[1].
    const auto generals = keysOf("Bravik.tbPhysicalExamination", "LastName, HospNum", QString(), 4);
    const auto taiwans = keysOf("Bravik.tbBravikTaiwanResult", "LastName, HospNum", QString(), 5);
    const auto others = keysOf("Bravik.tbBravikOtherCountryResult o",
                               "(SELECT LastName FROM Patient_Data.tbMaster m WHERE m.HospNum = o.HospNum), HospNum", QString(), 6);
    const auto records = keysOf("Bravik.tbRequestRecord", "LastName, HospNum", QString(), 7);
    const auto phyExams = keysOf("Bravik.tbPhyExam", "LastName, HospNum", QString(), 8);
    // One single-column key for each entry of accounts(); every company-list case uses these.
    QList<QStringList> accountKeys;
    for (const QString& a : accounts())
        accountKeys << QStringList{a};
    const QList<QStringList> one{QStringList{common}};
    // The key here is a null QString, and the cases that use it send k[0] as that value.
    const QList<QStringList> empty{QStringList{QString()}};
    // One letter: the first rows of the most names, and a count of them all.
    const QList<QStringList> letter{QStringList{QStringLiteral("S")}};

    QList<SearchCase> cases;
    // Cases are kept in the order they are added, and searchCases returns them in that order.
    const auto add = [&](SearchCase c) { cases << c; };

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
    // These are the eight binds of requestsNamed, in order: two prefix ranges (master's last name,
    // request's last name), then the same text for IDNum, HospNum, ControlNum and RefNum. For
    // "CRUZ" that is CRUZ, CRUZ+U+FFFF, CRUZ, CRUZ+U+FFFF, then CRUZ four times.
    const auto namedValues = [](const QString& t) { return QVariantList{t, upper(t), t, upper(t), t, t, t, t}; };
    // %1 is the status column and %2 the ID column of the listed row. Status 'C' reads CANCELLED,
    // and a physical-examination row with that ID reads WITH RESULT. Anything else reads as an
    // empty string.
    const QString statusOf = QStringLiteral(
        "CASE WHEN COALESCE(%1, '') = 'C' THEN 'CANCELLED' WHEN EXISTS (SELECT 1 FROM Bravik..tbPhysicalExamination x"
        " WHERE x.IDNum = %2) THEN 'WITH RESULT' ELSE '' END");
    // Lists each request found with its package and the sum of its charges that share its RefNum,
    // IDNum and status; the sum is 0 when there are none.
    const QString perPackage = QStringLiteral("WITH ") + requestsNamed +
        QStringLiteral(" SELECT r.IDNum, r.LastName, r.FirstName, r.MiddleName, r.PackageID, p.Description, r.RefNum,"
                       " COALESCE((SELECT SUM(c.Amount) FROM Bravik..tbBravikCharges c WHERE c.RefNum = r.RefNum AND c.IDNum = r.IDNum"
                       "  AND c.Status = COALESCE(r.Status, '')), 0), ") +
        statusOf.arg("r.Status", "r.IDNum") +
        QStringLiteral(", r.TransDate FROM r LEFT JOIN Build_file..tbCoPackage p ON p.PackageID = r.PackageID"
                       " ORDER BY r.TransDate DESC, r.RequestID DESC");
    // First folds r to one name per IDNum with MAX, because the UNION can give several request
    // rows for the same IDNum. It then lists every charge of those IDs.
    const QString perExam = QStringLiteral("WITH ") + requestsNamed +
        QStringLiteral(", n AS (SELECT IDNum, MAX(LastName) AS LastName, MAX(FirstName) AS FirstName, MAX(MiddleName) AS MiddleName"
                       " FROM r GROUP BY IDNum)"
                       " SELECT c.IDNum, n.LastName, n.FirstName, n.MiddleName, c.ItemID, c.Description, c.RefNum, c.Amount, ") +
        statusOf.arg("c.Status", "c.IDNum") +
        QStringLiteral(", c.TransDate FROM n JOIN Bravik..tbBravikCharges c ON c.IDNum = n.IDNum"
                       " ORDER BY c.TransDate DESC, c.RefNum DESC, c.LineID");
    // Both windows get the same five key kinds; they differ only in title, procedure and straight
    // statement.
    for (const auto& [title, proc, sql] : {std::tuple{QStringLiteral("Request Cancellation, per package"),
                                                      QStringLiteral("Bravik..spBrv_SearchRequestForCancellation"), perPackage},
                                           std::tuple{QStringLiteral("Request Cancellation, per exam"),
                                                      QStringLiteral("Bravik..spBrv_SearchRequestCancellationPerExam"), perExam}}) {
        // text(i) sends column i of the key as the procedure's single argument. straight(col)
        // feeds the same column to namedValues to make the eight binds.
        const auto text = [](int i) { return [i](const QStringList& k) { return QVariantList{k[i]}; }; };
        const auto straight = [&](int col) {
            return [namedValues, col](const QStringList& k) { return namedValues(k[col]); };
        };
        // Column 0 of a request key is the last name, 3 the control number and 2 the hospital
        // number.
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
        // vals(rec) gives the procedure the last name and the flag. svals(rec) gives the four
        // range binds plus the flag for the last placeholder. With "0", `? = '0'` is true and the
        // account test drops out; with "1", only rows with a non-empty AccountNum remain.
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
        // The patient-search cases send seven positional values. They differ in the first value,
        // in which of the name, hospital and control slots carry the key instead of a dash, in the
        // sixth and last values, and in their key lists.
        add({t, "last name", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "O", "0"}; }, {}, {}, patients});
        add({t, "last and first name", p, [=](const QStringList& k) { return QVariantList{"2", k[0], k[1], dash, dash, "O", "0"}; }, {}, {}, patients});
        add({t, "hospital number", p, [=](const QStringList& k) { return QVariantList{"0", dash, "", k[2], dash, "O", "0"}; }, {}, {}, patients});
        add({t, "control number", p, [=](const QStringList& k) { return QVariantList{"1", dash, "", dash, k[3], "O", "0"}; }, {}, {}, requests});
        add({t, "last name, receivables", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "O", "1"}; }, {}, {}, patients});
        // Same as the last-name case except "I" in the sixth slot, with keys from charges whose
        // IDNum ends in A.
        add({t, "last name, in-patients", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "I", "0"}; }, {}, {}, inPatients});
        add({t, "common surname", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "O", "0"}; }, {}, {}, one});
        // Here the hospital and control slots are empty strings rather than dashes.
        add({t, "empty", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", "O", "0"}; }, {}, {}, empty});
        // The company list calls a different procedure with the account key alone.
        add({t, "company list", "Bravik..spBrv_SearchByCompany", [](const QStringList& k) { return QVariantList{k[0]}; }, {}, {}, accountKeys});
        add({t, "one letter", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "O", "0"}; }, {}, {}, letter});
        add({t, "one letter, in-patients", p, [=](const QStringList& k) { return QVariantList{"0", k[0], "", dash, dash, "I", "0"}; }, {}, {}, letter});
        // The key is ignored and a fixed first name is sent; the `one` list only makes the case
        // run once.
        add({t, "common first name", p, [=](const QStringList&) { return QVariantList{"2", "", "JUAN", dash, dash, "O", "0"}; }, {}, {}, one});

        const QString r = QStringLiteral("Patient search (P.E. Result Entry, Taiwan Entry)");
        const QString rp = QStringLiteral("Bravik..spBrv_SearchRequestForResult");
        add({r, "last name", rp, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, requests});
        // Sends up to four characters starting at the second one of the last name; for MORALES
        // that is ORAL.
        add({r, "last name contains", rp, [=](const QStringList& k) { return QVariantList{"5", k[0].mid(1, 4), "", "", "", ""}; }, {}, {}, requests});
        add({r, "control number", rp, [=](const QStringList& k) { return QVariantList{"1", "", "", "", k[3], ""}; }, {}, {}, requests});
        add({r, "common surname", rp, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, one});
        add({r, "empty", rp, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, empty});
        // This case calls spBrv_SearchRequest with "3" first and the account in the last slot.
        add({r, "company list", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"3", "", "", "", "", k[0]}; }, {}, {}, accountKeys});
        add({r, "one letter", rp, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, letter});
        // Here the single letter itself is the contained text.
        add({r, "last name contains, one letter", rp, [=](const QStringList& k) { return QVariantList{"5", k[0], "", "", "", ""}; }, {}, {}, letter});
        add({r, "last name contains CRUZ", rp, [=](const QStringList&) { return QVariantList{"5", "CRUZ", "", "", "", ""}; }, {}, {}, one});

        const QString o = QStringLiteral("Patient search (Out-patient Request, Consultation)");
        const QString op = QStringLiteral("Bravik..spBrv_SearchOutPatient");
        // Out-patient cases send five values. The company list puts "2" first and the account
        // fifth.
        add({o, "last name", op, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", ""}; }, {}, {}, patients});
        add({o, "hospital number", op, [=](const QStringList& k) { return QVariantList{"0", "", "", k[2], ""}; }, {}, {}, patients});
        add({o, "common surname", op, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", ""}; }, {}, {}, one});
        add({o, "empty", op, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", ""}; }, {}, {}, empty});
        add({o, "company list", op, [](const QStringList& k) { return QVariantList{"2", "", "", "", k[0]}; }, {}, {}, accountKeys});
        add({o, "one letter", op, [=](const QStringList& k) { return QVariantList{"0", k[0], "", "", ""}; }, {}, {}, letter});
    }

    // ---- The out-patient index -------------------------------------------------
    {
        const QString t = QStringLiteral("Out-patient index");
        add({t, "last name", "Patient_Data..sp_AOPD_MasterPatientSearch", [](const QStringList& k) { return QVariantList{k[0], "", ""}; },
             {}, {}, patients});
        add({t, "last and first name", "Patient_Data..sp_AOPD_MasterPatientSearch",
             [](const QStringList& k) { return QVariantList{k[0], k[1], ""}; }, {}, {}, patients});
        // The hospital-number case calls its own procedure with the number alone.
        add({t, "hospital number", "Patient_Data..sp_AOPD_MasterPatientSearch_ByHospNum",
             [](const QStringList& k) { return QVariantList{k[2]}; }, {}, {}, patients});
        add({t, "common surname", "Patient_Data..sp_AOPD_MasterPatientSearch", [](const QStringList& k) { return QVariantList{k[0], "", ""}; },
             {}, {}, one});
        add({t, "empty", "Patient_Data..sp_AOPD_MasterPatientSearch", [](const QStringList& k) { return QVariantList{k[0], "", ""}; },
             {}, {}, empty});
        add({t, "one letter", "Patient_Data..sp_AOPD_MasterPatientSearch", [](const QStringList& k) { return QVariantList{k[0], "", ""}; },
             {}, {}, letter});
        // Adds three last-name checks, one per key list, each sending the last name as the only
        // argument.
        for (const auto& [what, keys] : {std::pair{QStringLiteral("last name"), patients}, std::pair{QStringLiteral("common surname"), one},
                                         std::pair{QStringLiteral("empty"), empty}})
            add({QStringLiteral("Registration: last name check"), what, "Patient_Data..sp_Adm_ValidateLastName",
                 [](const QStringList& k) { return QVariantList{k[0]}; }, {}, {}, keys});
    }

    // ---- Inquiry/Update (general results) -------------------------------------
    {
        const QString t = QStringLiteral("Inquiry/Update patient search");
        const QString p = QStringLiteral("Bravik..spBrv_SearchResult");
        // %1 is the row filter. The rest keeps only patients with a request whose status is not
        // 'C' and shows the newest such request's control number; the list stops at 10000 rows.
        const QString base = QStringLiteral(
            "SELECT m.LastName, m.FirstName, m.MiddleName,"
            " (SELECT r2.ControlNum FROM Bravik..tbBravikRequest r2 WHERE r2.HospNum = m.HospNum AND COALESCE(r2.Status, '') <> 'C'"
            "  ORDER BY r2.TransDate DESC LIMIT 1), m.HospNum FROM Patient_Data..tbMaster m WHERE %1"
            " AND EXISTS (SELECT 1 FROM Bravik..tbBravikRequest r WHERE r.HospNum = m.HospNum AND COALESCE(r.Status, '') <> 'C')"
            " ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum LIMIT 10000");   // the list's limit
        // One prefix range on the master's last name, bound by nameVals.
        const QString byName = base.arg("m.LastName >= ? AND m.LastName < ?");
        const auto nameVals = [](const QStringList& k) { return QVariantList{k[0], upper(k[0])}; };
        add({t, "last name", p, [](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, byName, nameVals, requests});
        // By hospital number, the name and control slots get dashes, and the straight statement
        // matches m.HospNum exactly.
        add({t, "hospital number", p, [](const QStringList& k) { return QVariantList{"0", "-", "", k[2], "-", ""}; }, base.arg("m.HospNum = ?"),
             [](const QStringList& k) { return QVariantList{k[2]}; }, requests});
        // By control number, the straight statement reaches the patient through a request with
        // that number whose status is not 'C'.
        add({t, "control number", p, [](const QStringList& k) { return QVariantList{"1", "-", "", "-", k[3], ""}; },
             base.arg("m.HospNum IN (SELECT HospNum FROM Bravik..tbBravikRequest WHERE ControlNum = ? AND COALESCE(Status, '') <> 'C')"),
             [](const QStringList& k) { return QVariantList{k[3]}; }, requests});
        // Two prefix ranges, last name then first name, for four binds.
        add({t, "last and first name", p, [](const QStringList& k) { return QVariantList{"2", k[0], k[1], "", "", ""}; },
             base.arg("m.LastName >= ? AND m.LastName < ? AND m.FirstName >= ? AND m.FirstName < ?"),
             [](const QStringList& k) { return QVariantList{k[0], upper(k[0]), k[1], upper(k[1])}; }, requests});
        add({t, "common surname", p, [](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, byName, nameVals, one});
        add({t, "empty", p, [](const QStringList& k) { return QVariantList{"0", k[0], "", "", "", ""}; }, {}, {}, empty});
        // The account is bound twice: once for the out-patient visit and once for the request.
        add({t, "company list", p, [](const QStringList& k) { return QVariantList{"3", "", "", "", "", k[0]}; },
             base.arg("m.HospNum IN (SELECT r.HospNum FROM Patient_Data..tbOutpatient v JOIN Bravik..tbBravikRequest r ON r.IDNum = v.IDNum"
                      " WHERE v.AccountNum = ? AND r.AccountNum = ? AND COALESCE(r.Status, '') <> 'C')"),
             [](const QStringList& k) { return QVariantList{k[0], k[0]}; }, accountKeys});
        // The same procedure is called with "4" first and the hospital number from k[1] in the
        // fourth slot.
        add({QStringLiteral("Inquiry/Update result list"), "general results of a patient", p,
             [](const QStringList& k) { return QVariantList{"4", "", "", k[1], "", ""}; }, {}, {}, generals});
        // Taiwan results send "8" first. The straight statement lists the patient's results,
        // newest saved first.
        add({QStringLiteral("Taiwan Inquiry result list"), "Taiwan results of a patient", p,
             [](const QStringList& k) { return QVariantList{"8", "", "", k[1], "", ""}; },
             QStringLiteral("SELECT t.IDNum, t.ExamDate, t.Remarks, t.ExaminerCode, t.DeptHeadCode FROM Bravik..tbBravikTaiwanResult t"
                            " WHERE t.HospNum = ? ORDER BY t.SavedAt DESC, t.IDNum DESC"),
             [](const QStringList& k) { return QVariantList{k[1]}; }, taiwans});
        // The older-examination procedure takes four values. A last name goes second with "2"
        // last; a hospital number goes first with "1" last.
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
        // One client company: its display name, its code, its result table, and whether its
        // searches also test CompanyCode.
        struct Client {
            QString name, code, table, dateColumn;
            bool byCompany;
        };
        const QList<Client> clients{{"Pyrond", kPyrond, "Bravik..tbPEPyrond", "Transdate", true},
                                    {"Dastrel", kDastrel, "Bravik..tbPEDastrel", "Transdate", true},
                                    {"Kelvadon", kKelvadon, "Bravik..tbPEKelvadon", "Transdate", false},
                                    {"Lisoma", kLisoma, "Bravik..tbPELisoma", "Transdate", false}};
        for (const Client& c : clients) {
            const QString t = c.name + QStringLiteral(" Result Inquiry");
            // The company is checked on the rows found by hospital number ("+": not through the company index).
            const QString company = c.byCompany ? QStringLiteral(" AND +%1.CompanyCode = ?") : QString();
            // For each patient, p must be the newest row of the table for that hospital number, by
            // Transdate and then IDNum. The name ranges apply to both the master's and the table's
            // LastName.
            const QString sql = QStringLiteral(
                "SELECT p.LastName, p.FirstName, p.MiddleName, p.ControlNum, p.HospNum FROM Patient_Data..tbMaster m"
                " JOIN %1 p ON p.HospNum = m.HospNum WHERE m.LastName >= ? AND m.LastName < ? AND p.LastName >= ? AND p.LastName < ?%2"
                " AND p.IDNum = (SELECT q.IDNum FROM %1 q WHERE q.HospNum = m.HospNum%3 ORDER BY q.Transdate DESC, q.IDNum DESC LIMIT 1)"
                " ORDER BY p.LastName, p.FirstName, p.MiddleName, p.HospNum")
                                    .arg(c.table, c.byCompany ? company.arg("p") : QString(), c.byCompany ? company.arg("q") : QString());
            // Copied out of `c` so that the lambdas hold their own values rather than the loop
            // variable.
            const QString code = c.code;
            const bool byCompany = c.byCompany;
            const auto vals = [code](const QStringList& k) { return QVariantList{"0", code, k[0], ""}; };
            // Binds follow placeholder order: four range values, then the code for p's test and
            // for q's. Only companies that are checked get those two; Kelvadon and Lisoma get four
            // binds.
            const auto svals = [code, byCompany](const QStringList& k) {
                QVariantList l{k[0], upper(k[0]), k[0], upper(k[0])};
                if (byCompany)
                    l << code << code;
                return l;
            };
            // The seed is 10 plus the name's length: Pyrond gives 16, Dastrel 17 and Kelvadon 18,
            // while Lisoma also gives 16 but on its own table. The table name loses a dot to match
            // the single-dot names the other sample() calls use.
            const auto resultKeys = keysOf(QString(c.table).replace("..", "."), "LastName, HospNum", QString(), 10 + quint32(c.name.size()));
            add({t, "last name", p, vals, sql, svals, resultKeys});
            add({t, "common surname", p, vals, sql, svals, one});
            add({t, "empty", p, vals, {}, {}, empty});
            add({t, "one letter", p, vals, {}, {}, letter});
            // The result list sends "1", the code and the hospital number from k[1].
            add({t + QStringLiteral(" result list"), "results of a patient", p,
                 [code](const QStringList& k) { return QVariantList{"1", code, "", k[1]}; }, {}, {}, resultKeys});
        }
        const QString t = QStringLiteral("Other Country Result Inquiry");
        const QString code = kAbroad;
        // %1 is the hospital-number expression: m.HospNum in the patient search, a placeholder in
        // the result list.
        const QString ofPatient = QStringLiteral("o.HospNum = %1");
        // Lists each patient in the name range who has an other-country result, with the control
        // number of the newest saved one. arg fills both %1.
        const QString sql = QStringLiteral(
            "SELECT m.LastName, m.FirstName, m.MiddleName, (SELECT o.ControlNum FROM Bravik..tbBravikOtherCountryResult o WHERE %1"
            " ORDER BY o.SavedAt DESC, o.IDNum DESC LIMIT 1), m.HospNum FROM Patient_Data..tbMaster m"
            " WHERE m.LastName >= ? AND m.LastName < ? AND EXISTS (SELECT 1 FROM Bravik..tbBravikOtherCountryResult o WHERE %1)"
            " ORDER BY m.LastName, m.FirstName, m.MiddleName, m.HospNum")
                                .arg(ofPatient.arg("m.HospNum"));
        const auto vals = [code](const QStringList& k) { return QVariantList{"0", code, k[0], ""}; };
        // Only the two range binds, since no company test applies here.
        const auto svals = [](const QStringList& k) { return QVariantList{k[0], upper(k[0])}; };
        add({t, "last name", p, vals, sql, svals, others});
        add({t, "common surname", p, vals, sql, svals, one});
        add({t, "empty", p, vals, {}, {}, empty});
        add({t, "one letter", p, vals, {}, {}, letter});
        add({t + QStringLiteral(" result list"), "results of a patient", p,
             [code](const QStringList& k) { return QVariantList{"1", code, "", k[1]}; },
             QStringLiteral("SELECT o.IDNum, o.ResultDate, COALESCE(o.Recommendations, ''), COALESCE(o.Examiner, ''),"
                            " COALESCE(o.DeptHead, '') FROM Bravik..tbBravikOtherCountryResult o WHERE ") +
                 ofPatient.arg("?") + QStringLiteral(" ORDER BY o.SavedAt DESC, o.IDNum DESC"),
             [](const QStringList& k) { return QVariantList{k[1]}; }, others});

        // The client-company result entry: the company's pending requests,
        // then those of a last name.
        const QString e = QStringLiteral("Client Result Entry request search");
        // The keys are last names of open requests on the Pyrond account, drawn with seed 20. The
        // code goes in the sixth slot with "4" first.
        add({e, "last name (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"4", k[0], "", "", "", kPyrond}; }, {}, {},
             keysOf("Bravik.tbBravikRequest", "LastName", QStringLiteral("AccountNum = '%1' AND IFNULL(Status, '') = ''").arg(kPyrond), 20)});
        add({e, "common surname (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"4", k[0], "", "", "", kPyrond}; }, {}, {}, one});
        add({e, "empty (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"4", k[0], "", "", "", kPyrond}; }, {}, {}, empty});
        add({e, "one letter (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList& k) { return QVariantList{"4", k[0], "", "", "", kPyrond}; }, {}, {}, letter});
        // The opening list ignores the key and sends "3" with the code; `empty` makes it run once.
        add({e, "opening list (Pyrond)", "Bravik..spBrv_SearchRequest",
             [](const QStringList&) { return QVariantList{"3", "", "", "", "", kPyrond}; }, {}, {}, empty});

        // A text that begins with a wildcard: the names that contain the
        // rest, matched on the entries of the last-name index.
        const QString w = QStringLiteral("Leading wildcard \"%CRUZ\"");
        // Each leading-wildcard case ignores the key and sends the fixed text, run once through
        // `one`.
        const auto cruz = [](const QStringList&) { return QVariantList{"%CRUZ"}; };
        add({w, "Request Cancellation, per package", "Bravik..spBrv_SearchRequestForCancellation", cruz, {}, {}, one});
        add({w, "Request Cancellation, per exam", "Bravik..spBrv_SearchRequestCancellationPerExam", cruz, {}, {}, one});
        // Additional Charges also takes the flag "0" as its second value.
        add({w, "Additional Charges", "Bravik..spBravik_ListofCharges", [](const QStringList&) { return QVariantList{"%CRUZ", "0"}; },
             {}, {}, one});
        add({w, "Out-patient request record", "Bravik..spBrvRequest", cruz, {}, {}, one});
    }

    // ---- Out-patient request records, charge checks, look-ups -------------------
    {
        // The straight statement is one prefix range on the record's LastName.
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
        // Sends k[4], the request's IDNum.
        add({QStringLiteral("Post Package: charge check"), "admission number", "Bravik..spBrv_CheckIFCharge",
             [](const QStringList& k) { return QVariantList{k[4]}; }, {}, {}, requests});
        add({QStringLiteral("Consultation: control number check"), "control number", "Bravik..spBrv_DuplicateControlNo",
             [](const QStringList& k) { return QVariantList{k[3]}; }, {}, {}, requests});
        add({QStringLiteral("Taiwan Entry: particulars"), "hospital number", "Bravik..spBrv_SearchTaiwanRequest",
             [](const QStringList& k) { return QVariantList{k[2]}; }, {}, {}, patients});
        // These list cases ignore the key and run once through `empty`.
        add({QStringLiteral("Package list"), "all packages", "Build_file..Help_SearchAdmPackage",
             [](const QStringList&) { return QVariantList{"2", "", "M"}; }, {}, {}, empty});
        add({QStringLiteral("Revenue centre list"), "all centres", "Build_file..Help_SearchRevenueCode",
             [](const QStringList&) { return QVariantList{"8", ""}; }, {}, {}, empty});
        // The code-search pick lists run their own query.
        const auto pick = [&](const QString& what, const QString& sql) {
            // A pick list has no procedure and no values. listSql, the last member, is set after
            // construction, and the `empty` key list makes each pick list run once.
            SearchCase c{QStringLiteral("Code-search pick list"), what, {}, [](const QStringList&) { return QVariantList{}; }, {}, {}, empty};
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

    // ---- Posting and result lists: one letter, and a company ---------------------
    // The longest lists these searches make: each is cut at the list limit,
    // the rest counted. Straight: the procedure's own statements.
    {
        // The same single "S" key as the one-letter cases above.
        const QList<QStringList> letter{QStringList{QStringLiteral("S")}};
        const auto text = [](const QStringList& k) { return QVariantList{k[0]}; };
        add({QStringLiteral("Request Cancellation, per package"), "one letter", "Bravik..spBrv_SearchRequestForCancellation", text,
             {}, {}, letter});
        add({QStringLiteral("Request Cancellation, per exam"), "one letter", "Bravik..spBrv_SearchRequestCancellationPerExam", text,
             {}, {}, letter});
        const QString charges = QStringLiteral("Additional Charges patient list");
        add({charges, "one letter", "Bravik..spBravik_ListofCharges", [](const QStringList& k) { return QVariantList{k[0], "0"}; },
             {}, {}, letter});
        add({charges, "one letter, receivables (company accounts)", "Bravik..spBravik_ListofCharges",
             [](const QStringList& k) { return QVariantList{k[0], "1"}; }, {}, {}, letter});
        add({QStringLiteral("Out-patient request record"), "one letter", "Bravik..spBrvRequest", text, {}, {}, letter});
        const QString inquiry = QStringLiteral("Inquiry/Update patient list");
        const QString p = QStringLiteral("Bravik..spBrv_SearchResult");
        // Dashes fill the slots that are not searched.
        add({inquiry, "one letter (P.E.)", p, [](const QStringList& k) { return QVariantList{"0", k[0], "-", "-", "-", "-"}; }, {},
             {}, letter});
        add({inquiry, "one letter (Taiwan)", p, [](const QStringList& k) { return QVariantList{"2", k[0], "", "-", "-", "-"}; }, {},
             {}, letter});
        add({inquiry, "common surname (P.E.)", p, [](const QStringList& k) { return QVariantList{"0", k[0], "-", "-", "-", "-"}; },
             {}, {}, one});
        add({inquiry, "company", p, [](const QStringList& k) { return QVariantList{"3", "", "", "", "", k[0]}; }, {}, {},
             accountKeys});
    }

    // The cases in the order of the add calls above.
    return cases;
}

} // namespace searchdb
