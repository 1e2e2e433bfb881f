/*
 * Records the SQL that SQLite prepares, through a trace callback, and judges statements by their
 * query plans and bytecode. PlanJudge reads the schema once to map each b-tree root page to its
 * table and to pick the growing tables. It then runs EXPLAIN QUERY PLAN and EXPLAIN with every
 * parameter place filled. wholeReads keeps a scan from the plan only when a walk of the bytecode
 * reaches a loop over that table's cursor, and offence turns its result into a failure message.
 * rowTexts prints every row of a record set.
 */
#include "tests/support/QueryChecks.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqliteConnection.h"
#include <QRegularExpression>
#include <sqlite3.h>

// SQLite is handed this object's address as the callback's context, so the log must stay at that
// address until the destructor removes the trace; copying is deleted.
StatementLog::StatementLog(sqlite3* db)
    : m_db(db)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementLog::trace, this);
}

StatementLog::~StatementLog()
{
    // A zero mask with no callback removes the trace, so later statements no longer reach a
    // destroyed log.
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

// Called at each statement start; sqlite3_sql gives the text as prepared, with its ? places.
// SQLite ignores the returned value.
int StatementLog::trace(unsigned, void* self, void* stmt, void*)
{
    static_cast<StatementLog*>(self)->m_statements << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
    return 0;
}

QStringList StatementLog::queries() const
{
    QStringList out;
    for (const QString& s : m_statements) {
        const QString t = s.trimmed();
        // The prefixes are compared after trimming and without regard to case, but the kept entry
        // is the untrimmed text. Any statement that mentions sqlite_master is left out.
        const bool query = t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
                           t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
        if (query && !t.contains(QLatin1String("sqlite_master")))
            out << s;
    }
    return out;
}

const QStringList& PlanJudge::catalogueTables()
{
    // The catalogues of codes, prices and examinations, the employees and
    // their passwords, the menu and the users' rights, the site row, the
    // number counters and the surnames known to be spelled correctly.
    static const QStringList tables{"Build_file", "STATION", "Password", "Bravik.tbMenu", "Bravik.tbUserSettings",
                                    "Patient_Data.tbHospitalInfo", "Patient_Data.tbNumbering",
                                    "Patient_Data.tbKnownLastName"};
    return tables;
}

PlanJudge::PlanJudge(SqliteConnection& conn)
    : m_conn(conn)
{
    // The table of every b-tree (a table's or an index's), by database
    // number and root page; the growing tables among them.
    Recordset dbs = conn.execute(QStringLiteral("PRAGMA database_list"));
    for (; !dbs.eof(); dbs.moveNext()) {
        const int seq = dbs.value(0).toInt();
        const QString database = dbs.text(1);
        Recordset objects = conn.execute(
            QStringLiteral("SELECT rootpage, tbl_name, type FROM \"%1\".sqlite_schema WHERE rootpage > 0").arg(database));
        for (; !objects.eof(); objects.moveNext()) {
            const QString table = objects.text(1);
            m_tables.insert({seq, objects.value(0).toInt()}, table.toLower());
            // A database listed by itself makes all its tables catalogues; otherwise
            // "Database.Table" must be listed. Both are compared without regard to case.
            const bool catalogue = catalogueTables().contains(database, Qt::CaseInsensitive) ||
                                   catalogueTables().contains(database + QLatin1Char('.') + table, Qt::CaseInsensitive);
            // Only real tables can grow, and SQLite's own sqlite_ tables never do. Keys are lower
            // case so that names taken from plans and SQL text match in any case.
            if (objects.text(2) == QLatin1String("table") && !catalogue && !table.startsWith(QLatin1String("sqlite_")))
                m_growing.insert(table.toLower(), table);
        }
    }
}

QStringList PlanJudge::growingTables() const
{
    QStringList names = m_growing.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Prepares the statement only to count its ? places, then pads the given values with Nulls up to
// that count: three places and one value give [value, Null, Null]. When preparing fails, the
// values come back as given, and the EXPLAIN that follows meets the same error.
QVariantList PlanJudge::allValues(const QString& sql, const QVariantList& params) const
{
    sqlite3_stmt* st = nullptr;
    const QByteArray text = Dialect::toSqlite(sql).toUtf8();
    int places = int(params.size());
    if (sqlite3_prepare_v2(m_conn.handle(), text.constData(), -1, &st, nullptr) == SQLITE_OK && st)
        places = sqlite3_bind_parameter_count(st);
    // sqlite3_finalize accepts a null statement, so this also runs when preparing failed.
    sqlite3_finalize(st);
    QVariantList values = params;
    while (values.size() < places)
        values << QVariant();
    return values;
}

QList<PlanLine> PlanJudge::planLines(const QString& sql, const QVariantList& params)
{
    QList<PlanLine> lines;
    // EXPLAIN QUERY PLAN gives id, parent, notused and detail; the third column is skipped.
    Recordset rs = m_conn.execute(QStringLiteral("EXPLAIN QUERY PLAN ") + Dialect::toSqlite(sql), allValues(sql, params));
    for (; !rs.eof(); rs.moveNext())
        lines.append({rs.value(0).toInt(), rs.value(1).toInt(), rs.text(3)});
    return lines;
}

QStringList PlanJudge::plan(const QString& sql, const QVariantList& params)
{
    QStringList lines;
    QHash<int, int> depth;
    for (const PlanLine& line : planLines(sql, params)) {
        // A line's depth is one more than its parent's, and a parent not yet seen (0 at the top)
        // counts as -1. Example: id 2 under 0 gets depth 0, and id 3 under 2 gets depth 1,
        // indented two spaces.
        const int d = depth.value(line.parent, -1) + 1;
        depth.insert(line.id, d);
        lines << QString(d * 2, QLatin1Char(' ')) + line.detail;
    }
    return lines;
}

QStringList PlanJudge::wholeReads(const QString& sql, const QVariantList& params)
{
    // The bytecode decides whether a scan can run; the plan text decides which table it names.
    const QSet<QString> scanned = reachableScans(sql, params);
    const QHash<QString, QString> names = tableNames(sql);
    static const QRegularExpression line(QStringLiteral("^(SCAN|SEARCH) (\\S+)(.*)$"));
    QStringList found;
    for (const PlanLine& l : planLines(sql, params)) {
        const auto m = line.match(l.detail);
        if (!m.hasMatch())
            continue;
        // A SEARCH counts as whole only when it uses an automatic index, since building that index
        // reads the whole table.
        const bool whole = m.captured(1) == QLatin1String("SCAN") || m.captured(3).contains(QLatin1String("AUTOMATIC"));
        // A table without an alias is named with its database ("Bravik.tbRequestRecord").
        const QString name = m.captured(2).section(QLatin1Char('.'), -1).toLower();
        const QString table = names.value(name, name);
        // shown is empty for a table that does not grow, but such a table is never in scanned, so
        // it is never added.
        const QString shown = m_growing.value(table);
        if (whole && scanned.contains(table) && !found.contains(shown))
            found << shown;
    }
    return found;
}

QStringList PlanJudge::perRowSearches(const QString& sql, const QVariantList& params)
{
    // Searches keyed first by HospNum or IDNum reach only the row's own records and are let pass.
    static const QRegularExpression perPatient(QStringLiteral("^SEARCH .* \\((HospNum|IDNum)=\\?"));
    QHash<int, PlanLine> lines;
    QStringList out;
    for (const PlanLine& line : planLines(sql, params)) {
        lines.insert(line.id, line);
        bool perRow = false;
        // Climbs through parents already seen and stops at the top (0) or at an unseen id. Any
        // CORRELATED ancestor means the line runs once per outer row.
        for (int up = line.parent; up != 0 && lines.contains(up); up = lines.value(up).parent)
            perRow = perRow || lines.value(up).detail.startsWith(QLatin1String("CORRELATED"));
        if (perRow && line.detail.startsWith(QLatin1String("SEARCH")) && !perPatient.match(line.detail).hasMatch())
            out << line.detail;
    }
    return out;
}

QString PlanJudge::offence(const QString& sql, const QVariantList& params)
{
    QStringList tables;
    try {
        // Only the planning in wholeReads is guarded here. When it finds no whole reads, the
        // result is an empty text.
        tables = wholeReads(sql, params);
    } catch (const DbError& e) {
        return QStringLiteral("cannot be planned (%1):\n    %2").arg(e.message(), sql.simplified());
    }
    if (tables.isEmpty())
        return {};
    return QStringLiteral("reads %1 whole:\n    %2\n  plan:\n    %3")
        .arg(tables.join(QStringLiteral(", ")), sql.simplified(), plan(sql, params).join(QStringLiteral("\n    ")));
}

// Names a statement gives its growing tables: "Db..Table alias",
// "Db.dbo.Table AS alias", "Db.Table alias", "Table".
QHash<QString, QString> PlanJudge::tableNames(const QString& sql) const
{
    // Captures a word after an optional database prefix ("Db.", "Db..", "Db.dbo.") as the table.
    // Inside the lookahead it also captures the next word, after an optional AS, as a candidate
    // alias. The lookahead consumes nothing, so the next match still tries that word as a table.
    static const QRegularExpression ref(
        QStringLiteral("\\b(?:\\w+\\s*\\.\\s*(?:dbo\\s*)?\\.?\\s*)?(\\w+)(?=(?:\\s+(?:AS\\s+)?(\\w+))?)"),
        QRegularExpression::CaseInsensitiveOption);
    // Words that can follow a table name without being its alias.
    static const QStringList keywords = QStringLiteral(
        "where join left inner cross on order group limit union having set values using natural outer indexed not")
                                            .split(QLatin1Char(' '));
    QHash<QString, QString> names;
    for (auto it = ref.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const QString table = m.captured(1).toLower();
        if (!m_growing.contains(table))
            continue;
        names.insert(table, table);
        const QString alias = m.captured(2).toLower();
        // Example: "FROM Bravik..tbRequestRecord r WHERE" maps both "tbrequestrecord" and "r" to
        // the table. When "WHERE" follows the name directly, no alias is taken.
        if (!alias.isEmpty() && !keywords.contains(alias))
            names.insert(alias, table);
    }
    return names;
}

// The growing tables whose b-trees the bytecode walks from end to end (a
// Rewind or Last followed by a loop over the same cursor) at a place that
// the program can reach: "WHERE 0" (a search with nothing to search by)
// plans a scan that never runs.
QSet<QString> PlanJudge::reachableScans(const QString& sql, const QVariantList& params)
{
    struct Op {
        QString code;
        int p1, p2, p3;
    };
    QList<Op> ops;
    // Column 1 of EXPLAIN is the opcode and columns 2 to 4 its operands; an op's place in the list
    // is its address.
    Recordset rs = m_conn.execute(QStringLiteral("EXPLAIN ") + Dialect::toSqlite(sql), allValues(sql, params));
    for (; !rs.eof(); rs.moveNext())
        ops << Op{rs.text(1), rs.value(2).toInt(), rs.value(3).toInt(), rs.value(4).toInt()};

    // Opcodes that may go on to P2 as well as falling through to the next op; a P2 of 0 is not
    // followed.
    static const QSet<QString> jumps{
        "Once", "If", "IfNot", "IsNull", "NotNull", "IsType", "IfNullRow", "Eq", "Ne", "Lt", "Le", "Gt", "Ge",
        "ElseEq", "MustBeInt", "SeekLT", "SeekLE", "SeekGE", "SeekGT", "SeekScan", "IfNotOpen", "IfNoHope",
        "NoConflict", "NotFound", "Found", "SeekRowid", "NotExists", "Last", "Rewind", "Next", "Prev",
        "SorterSort", "Sort", "SorterNext", "IdxLE", "IdxGT", "IdxLT", "IdxGE", "RowSetRead", "RowSetTest",
        "Program", "FkIfZero", "IfPos", "IfNotZero", "DecrJumpZero", "IncrVacuum", "VFilter", "VNext",
        "Filter", "IfSmaller", "IfSizeBetween", "IfEmpty", "Yield"};
    // A depth-first walk from address 0 marks every op that some path reaches. Targets out of
    // range and ops already marked are dropped.
    QList<bool> reached(ops.size(), false);
    QList<int> todo{0};
    while (!todo.isEmpty()) {
        const int i = todo.takeLast();
        if (i < 0 || i >= ops.size() || reached[i])
            continue;
        reached[i] = true;
        const Op& op = ops[i];
        // Goto and Init always jump, and Jump may go to any of its three targets. Gosub reaches
        // its target and, after its return, the next op. InitCoroutine goes to P2 when set, else
        // to the next op, and also marks P3. Halt, Return and EndCoroutine end their path.
        if (op.code == QLatin1String("Goto") || op.code == QLatin1String("Init"))
            todo << op.p2;
        else if (op.code == QLatin1String("Jump"))
            todo << op.p1 << op.p2 << op.p3;
        else if (op.code == QLatin1String("Gosub"))
            todo << op.p2 << i + 1;
        else if (op.code == QLatin1String("InitCoroutine"))
            todo << (op.p2 > 0 ? op.p2 : i + 1) << op.p3;
        else if (op.code == QLatin1String("Halt") || op.code == QLatin1String("Return") ||
                 op.code == QLatin1String("EndCoroutine"))
            ;
        else {
            todo << i + 1;
            if (jumps.contains(op.code) && op.p2 > 0)
                todo << op.p2;
        }
    }

    QHash<int, QString> cursorTable;
    QSet<int> loops;
    for (const Op& op : ops) {
        if (op.code == QLatin1String("OpenRead") || op.code == QLatin1String("ReopenIdx") ||
            op.code == QLatin1String("OpenWrite")) {
            // P3 is the database number and P2 the root page, so an index cursor is mapped to the
            // table it indexes.
            const QString table = m_tables.value({op.p3, op.p2});
            if (m_growing.contains(table))
                cursorTable.insert(op.p1, table);
        }
        if (op.code == QLatin1String("Next") || op.code == QLatin1String("Prev"))
            loops.insert(op.p1);
    }
    QSet<QString> scanned;
    // A table counts only where a reachable Rewind or Last opens a cursor that some Next or Prev
    // loops over. When a constant false condition jumps past the Rewind, that Rewind stays
    // unreached and the table is not listed.
    for (int i = 0; i < ops.size(); ++i)
        if (reached[i] && (ops[i].code == QLatin1String("Rewind") || ops[i].code == QLatin1String("Last")) &&
            cursorTable.contains(ops[i].p1) && loops.contains(ops[i].p1))
            scanned.insert(cursorTable.value(ops[i].p1));
    return scanned;
}

// Unlike TestDb::rowTexts, describes every row, reading the cells by column position under the
// set's column names.
QStringList rowTexts(const Recordset& rs)
{
    QStringList out;
    for (const QVariantList& row : rs.rows()) {
        QStringList cells;
        for (int c = 0; c < rs.columnCount(); ++c)
            cells << rs.columnName(c) + QLatin1Char('=') +
                         (row.at(c).isNull() ? QStringLiteral("<null>") : row.at(c).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
