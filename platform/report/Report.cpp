#include "platform/report/Report.h"
#include "platform/db/Connection.h"
#include "platform/db/WorkerReading.h"
#include "platform/report/ReportError.h"
#include "platform/ui/FreedMemory.h"
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextDocument>
#include <QThread>
#include <kainjow/mustache.hpp>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Data = kainjow::mustache::data;
using DataList = kainjow::mustache::list;
using Mustache = kainjow::mustache::mustache;

std::string utf8(const QString& s) { return s.toStdString(); }

// kainjow's data hands out only const access to what it holds; the engine
// builds the (possibly long) row lists in place instead of copying them in.
DataList& newList(Data& parent, const std::string& key)
{
    parent.set(key, Data(Data::type::list));
    return const_cast<DataList&>(parent.get(key)->list_value());
}

Data& newObject(Data& parent, const std::string& key)
{
    parent.set(key, Data(Data::type::object));
    return const_cast<Data&>(*parent.get(key));
}

// Values are escaped for HTML; a line break in a value stays a line break.
std::string escapeHtml(const std::string& s)
{
    const std::string escaped = kainjow::mustache::html_escape<std::string>(s);
    if (escaped.find('\n') == std::string::npos)
        return escaped;
    std::string out;
    out.reserve(escaped.size() + 16);
    for (char c : escaped) {
        if (c == '\n')
            out += "<br>";
        else if (c != '\r')
            out += c;
    }
    return out;
}

QString render(const QString& layout, const Data& data, const QString& reportName)
{
    if (layout.trimmed().isEmpty())
        return QString();
    Mustache tmpl{utf8(layout)};
    tmpl.set_custom_escape(escapeHtml);
    const std::string html = tmpl.render(data);
    if (!tmpl.is_valid())
        throw ReportError(QStringLiteral("The report \"%1\" cannot be laid out: %2.")
                              .arg(reportName, QString::fromStdString(tmpl.error_message())));
    return QString::fromStdString(html);
}

// The body, header and footer with their template tags filled.
struct FilledLayout {
    QString body, header, footer;
};

FilledLayout fillTemplate(const QString& body, const QString& header, const QString& footer, Data& root, const QString& name)
{
    FilledLayout filled;
    filled.body = render(body, root, name);
    root.set("page", utf8(ReportDocument::pageToken()));
    root.set("pages", utf8(ReportDocument::pagesToken()));
    filled.header = render(header, root, name);
    filled.footer = render(footer, root, name);
    return filled;
}

// Reads a date or date-time from a database value or a text in one of the
// forms the program uses.
QDateTime toDateTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString s = v.toString().trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(s, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    const QDate d = QDate::fromString(s, QStringLiteral("M/d/yyyy"));
    return d.isValid() ? d.startOfDay() : QDateTime();
}

const QLocale& groupedLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

QString formatNumber(double d, ValueFormat format)
{
    switch (format) {
    case ValueFormat::Money:
        return groupedLocale().toString(d, 'f', 2);
    case ValueFormat::Integer:
        return groupedLocale().toString(qRound64(d));
    default:
        return QString::number(d, 'g', 15);
    }
}

QString formatValue(const QVariant& v, ValueFormat format)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (format) {
    case ValueFormat::Auto: {
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            const QDateTime dt = toDateTime(v);
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("MM/dd/yyyy"))
                                            : dt.toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
        }
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            return formatNumber(v.toDouble(), ValueFormat::Number);
        return Recordset::toText(v);
    }
    case ValueFormat::Text:
        return Recordset::toText(v);
    case ValueFormat::Date:
    case ValueFormat::DateTime:
    case ValueFormat::Time: {
        const QDateTime dt = toDateTime(v);
        if (!dt.isValid())
            return Recordset::toText(v);
        if (format == ValueFormat::Date)
            return dt.toString(QStringLiteral("MM/dd/yyyy"));
        if (format == ValueFormat::Time)
            return dt.toString(QStringLiteral("hh:mm AP"));
        return dt.toString(QStringLiteral("MM/dd/yyyy hh:mm AP"));
    }
    case ValueFormat::Money:
    case ValueFormat::Number:
    case ValueFormat::Integer: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? formatNumber(d, format) : Recordset::toText(v);
    }
    }
    return Recordset::toText(v);
}

double numberOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

ValueFormat sumFormat(ValueFormat columnFormat)
{
    return columnFormat == ValueFormat::Money || columnFormat == ValueFormat::Integer ? columnFormat : ValueFormat::Number;
}

// Converts a value given for a parameter field of `type`; `ok` false when refused.
QVariant convertParameter(const QVariant& value, ReportParamType type, bool* ok)
{
    *ok = true;
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case ReportParamType::Text:
        return value.toString();
    case ReportParamType::Date: {
        if (value.toString().trimmed().isEmpty())
            return QVariant();
        const QDateTime dt = toDateTime(value);
        *ok = dt.isValid();
        return *ok ? QVariant(dt.date()) : QVariant();
    }
    case ReportParamType::Number: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty())
            return QVariant();
        const double d = s.toDouble(ok);
        return *ok ? QVariant(d) : QVariant();
    }
    }
    return QVariant();
}

QString typeName(ReportParamType type)
{
    switch (type) {
    case ReportParamType::Date:
        return QStringLiteral("a date (mm/dd/yyyy)");
    case ReportParamType::Number:
        return QStringLiteral("a number");
    default:
        return QStringLiteral("a text");
    }
}

} // namespace

std::shared_ptr<Report> Report::open(const QString& path)
{
    return std::make_shared<Report>(ReportTemplate::load(path));
}

Report::Report(ReportTemplate reportTemplate)
    : m_template(std::move(reportTemplate))
{
    for (const ReportTableDef& t : m_template.tables)
        m_locations << t.location;
    m_values.resize(m_template.parameters.size());
    for (const ReportParameterDef& p : m_template.parameters) {
        bool ok = true;
        const QVariant d = p.hasDefault ? convertParameter(p.defaultValue, p.type, &ok) : QVariant();
        if (!ok)
            throw ReportError(QStringLiteral("The report template \"%1.rpt\" cannot be read: the default of %2 is not %3.")
                                  .arg(m_template.name, p.name, typeName(p.type)));
        m_defaults << d;
    }
}

Report::~Report() = default;

void Report::pointAt(const QString& database)
{
    static const QRegularExpression databaseName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // What follows the database: ".owner.Object" or "..Object", plain names only,
    // because the location is written into the statements.
    static const QRegularExpression rest(QStringLiteral("^(\\.[A-Za-z0-9_]*)*\\.[A-Za-z_][A-Za-z0-9_]*$"));
    if (!databaseName.match(database).hasMatch())
        throw ReportError(QStringLiteral("The report \"%1\" cannot be pointed at the database \"%2\".").arg(name(), database));
    QStringList located;
    for (int i = 0; i < m_locations.size(); ++i) {
        const QString& old = m_locations[i];
        const qsizetype dot = old.indexOf(QLatin1Char('.'));
        if (dot < 0)
            throw ReportError(QStringLiteral("The report \"%1\" cannot be pointed at the database %2: the location \"%3\" "
                                             "of its table %4 names no database.")
                                  .arg(name(), database, old, tableName(i)));
        const QString tail = old.mid(dot);
        if (!rest.match(tail).hasMatch())
            throw ReportError(QStringLiteral("The report \"%1\" cannot be pointed at the database %2: the location \"%3\" "
                                             "of its table %4 is not a table name.")
                                  .arg(name(), database, old, tableName(i)));
        located << database + tail;
    }
    m_locations = located;
}

QString Report::parameterText(int index) const
{
    return hasValue(index) ? m_values[index].text : QString();
}

void Report::setParameterValue(int index, const QVariant& value)
{
    if (index < 0 || index >= m_values.size())
        return;
    const ReportParameterDef& p = m_template.parameters[index];
    bool ok = true;
    const QVariant bound = convertParameter(value, p.type, &ok);
    if (!ok)
        throw ReportError(QStringLiteral("The report \"%1\" cannot take \"%2\" for %3, which is %4.")
                              .arg(name(), value.toString(), p.name, typeName(p.type)));
    m_values[index] = Value{true, value.isValid() ? value.toString() : QString(), bound};
}

QVariant Report::boundValue(int index, int dayOffset) const
{
    QVariant v = m_values[index].set ? m_values[index].bound : m_defaults[index];
    if (dayOffset != 0 && v.typeId() == QMetaType::QDate)
        v = v.toDate().addDays(dayOffset);
    return v;
}

void Report::run(Connection& conn)
{
    const std::unique_ptr<ReportRun> steps = startRun(conn);
    while (steps->step()) {
    }
}

std::unique_ptr<ReportRun> Report::startRun(Connection& conn)
{
    m_document.reset();
    return std::unique_ptr<ReportRun>(new ReportRun(*this, conn));
}

// Rows filled (and rows read for the page ends) per step, so that a step
// stays short on a long report.
static constexpr int kRowsPerStep = 500;
// The body read apart is laid out a few characters at a time, for about
// this long per step; its long tables are read as parts of this many rows
// (Qt lays a table out whole).
static constexpr int kCharactersPerPart = 2000;
static constexpr int kLayoutStepMs = 50;
static constexpr int kTableRowsPerPart = 50;

// What one query of a run asks of the database: a statement or a procedure
// with its bound values, or nothing (a table the server lacks).
struct QueryCall {
    enum class Kind { Sql, Procedure };
    Kind kind = Kind::Sql;
    QString text;               // the statement, or the procedure's location
    QVariantList args;
    QString ifPresent;          // a table that must exist, else no rows

    Recordset run(Connection& conn) const
    {
        if (!ifPresent.isEmpty() && !conn.hasObject(ifPresent))
            return Recordset();
        return kind == Kind::Procedure ? conn.call(text, args) : conn.execute(text, args);
    }
};

// The run's queries read on a worker thread, through a reader of the
// worker's own beside the program's connection (one thread at a time). It sees what is committed, as the program's connection does
// outside a transaction. Each query is read when the run comes to it, as it
// would be on the program's thread. The worker owns a share of the job: a
// run dropped while it reads (cancelled) stops the statement under way and
// leaves the worker to give its reader back.
struct QueryJob : WorkerReading {
    std::condition_variable ready, asked;
    int requested = -1;
    std::vector<std::optional<Recordset>> results;
    std::exception_ptr failure;
    int failedAt = -1;

    static std::shared_ptr<QueryJob> start(std::shared_ptr<const ReaderSource> source, std::vector<QueryCall> calls)
    {
        auto job = std::make_shared<QueryJob>();
        job->results.resize(calls.size());
        startCountedWorker([job, source = std::move(source), calls = std::move(calls)] {
            bool thrownAway = false;
            try {
                WorkerReading::Reader reader(*job, *source);
                for (size_t i = 0; i < calls.size() && !reader.dropped(); ++i) {
                    {
                        std::unique_lock<std::mutex> lock(job->mutex);
                        job->asked.wait(lock, [&] { return job->abandoned || job->requested >= int(i); });
                        if (job->abandoned)
                            break;
                    }
                    std::optional<Recordset> rows;
                    try {
                        rows = calls[i].run(reader.connection());
                    } catch (...) {
                        const std::lock_guard<std::mutex> lock(job->mutex);
                        job->failure = std::current_exception();
                        job->failedAt = int(i);
                        break;
                    }
                    const std::lock_guard<std::mutex> lock(job->mutex);
                    if (job->abandoned) {
                        thrownAway = true;
                        break;
                    }
                    job->results[i] = std::move(rows);
                    job->ready.notify_all();
                }
            } catch (...) {
                // The connection could not be opened: the first query fails with it.
                const std::lock_guard<std::mutex> lock(job->mutex);
                job->failure = std::current_exception();
                job->failedAt = 0;
            }
            job->ready.notify_all();
            // Rows read for a run that was dropped meanwhile go back to the
            // system, as a closed viewer's do.
            if (thrownAway)
                giveBackFreedMemory();
        });
        return job;
    }

    // Waits up to `wait` for the rows of query `index`; nothing while they
    // are not read. Throws what the query threw.
    std::optional<Recordset> take(int index, std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (requested < index) {
            requested = index;
            asked.notify_all();
        }
        const auto settled = [&] { return results[size_t(index)].has_value() || (failure && failedAt <= index); };
        ready.wait_for(lock, wait, settled);
        if (failure && failedAt <= index)
            std::rethrow_exception(failure);
        std::optional<Recordset> rows = std::move(results[size_t(index)]);
        results[size_t(index)].reset();
        return rows;
    }

    void abandon()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        abandonLocked();
        asked.notify_all();
        for (auto& rows : results)
            rows.reset();
    }
};

// The layout's template tags filled and the body read (not laid out) on a
// worker thread. The worker owns a share of the job, so a run dropped while
// it works (cancelled) leaves it to finish and throw its result away.
struct LayoutJob {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    std::exception_ptr failure;
    FilledLayout filled;
    std::unique_ptr<QTextDocument> body;

    // `fill` gives the filled layout, on the worker.
    template <typename Fill>
    static std::shared_ptr<LayoutJob> start(const ReportDocument::BodySetup& setup, Fill fill)
    {
        auto job = std::make_shared<LayoutJob>();
        QThread* home = QThread::currentThread();
        startCountedWorker([job, setup, fill = std::move(fill), home]() mutable {
            try {
                FilledLayout filled = fill();
                std::unique_ptr<QTextDocument> body = ReportDocument::makeBody(setup, filled.body);
                std::unique_lock<std::mutex> lock(job->mutex);
                if (job->abandoned) {
                    // Deleted on the thread it belongs to, and the memory of
                    // the dropped run goes back to the system as a closed
                    // viewer's does.
                    lock.unlock();
                    body.reset();
                    filled = FilledLayout();
                    giveBackFreedMemory();
                } else {
                    body->moveToThread(home);
                    job->body = std::move(body);
                    job->filled = std::move(filled);
                }
            } catch (...) {
                const std::lock_guard<std::mutex> lock(job->mutex);
                job->failure = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(job->mutex);
            job->done = true;
            job->finished.notify_all();
        });
        return job;
    }

    // Waits up to `wait` for the work; true once it is done. Throws what the
    // filling threw.
    bool wait(std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait_for(lock, wait, [this] { return done; });
        if (failure)
            std::rethrow_exception(failure);
        return done;
    }

    void abandon()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        abandoned = true;
        body.reset();
    }
};

struct ReportRun::State {
    enum class Stage { Query, Rows, Group, Body, Layout, Pages, Done };

    State(Report& r, Connection& c) : report(r), conn(c), t(r.m_template) {}

    Report& report;
    Connection& conn;
    const ReportTemplate& t;
    Stage stage = Stage::Query;

    Data root;
    QList<Recordset> results;
    QStringList groupKeys;
    std::unique_ptr<ReportDocument> document;
    QString bodyHtml;
    bool background = false;
    bool bodyRead = false;
    std::shared_ptr<LayoutJob> layoutJob;
    // The queries read on a worker thread, from the embedded database in this folder.
    bool readInBackground = false;
    std::shared_ptr<const ReaderSource> backgroundSource;
    std::shared_ptr<QueryJob> queryJob;

    ~State()
    {
        if (layoutJob)
            layoutJob->abandon();
        if (queryJob)
            queryJob->abandon();
    }

    // The query whose rows are being filled.
    int query = 0;
    int row = 0;
    std::vector<std::string> keys;
    QList<ValueFormat> formats;
    QList<int> sumColumns;
    QList<double> totals;
    DataList* rows = nullptr;

    // The groups being gathered.
    struct Grouping {
        int byColumn = -1;
        ValueFormat byFormat = ValueFormat::Auto;
        QList<int> sumColumns;
        QHash<QString, int> indexOfKey;
        std::vector<int> groupOf;        // each row's group
        QList<int> counts;
        QList<QList<double>> sums;
        std::vector<DataList*> rowLists;
        bool copying = false;
        int row = 0;
    };
    std::unique_ptr<Grouping> grouping;

    // Rows of all queries, for the progress shown.
    qint64 rowsRead = 0;
    qint64 rowsFilled = 0;

    QString name() const { return report.name(); }

    void start();
    QueryCall callFor(const ReportQueryDef& q) const;
    void readQuery();
    void fillRows();
    void gatherGroups();
    void fillLayout();
    void layOut();
};

void ReportRun::State::start()
{
    root.set("HospitalName", utf8(report.m_hospitalName));
    Data& params = newObject(root, "param");
    for (int i = 0; i < t.parameters.size(); ++i) {
        const ReportParameterDef& p = t.parameters[i];
        params.set(utf8(p.name), utf8(report.m_values[i].set ? report.m_values[i].text : (p.hasDefault ? p.defaultValue : QString())));
    }
    if (t.queries.isEmpty())
        stage = t.group ? Stage::Group : Stage::Body;
}

QueryCall ReportRun::State::callFor(const ReportQueryDef& q) const
{
    QueryCall call;
    if (q.ifPresentTable >= 0) {
        // A table the program keeps beside a hospital's own, which a server
        // may lack: the query then gives no rows.
        call.ifPresent = report.m_locations[q.ifPresentTable];
    }
    if (q.procedureTable >= 0) {
        call.kind = QueryCall::Kind::Procedure;
        call.text = report.m_locations[q.procedureTable];
        for (int index : q.procedureArgs)
            call.args << report.boundValue(index, 0);
        return call;
    }
    for (const SqlSegment& segment : q.sql) {
        switch (segment.kind) {
        case SqlSegment::Text:
            call.text += segment.text;
            break;
        case SqlSegment::Table:
            call.text += report.m_locations[segment.index];
            break;
        case SqlSegment::Param:
            call.text += QLatin1Char('?');
            call.args << report.boundValue(segment.index, segment.dayOffset);
            break;
        }
    }
    return call;
}

void ReportRun::State::readQuery()
{
    const ReportQueryDef& q = t.queries[query];
    Recordset rs;
    try {
        if (readInBackground && !queryJob && query == 0) {
            std::vector<QueryCall> calls;
            for (const ReportQueryDef& each : t.queries)
                calls.push_back(callFor(each));
            queryJob = QueryJob::start(backgroundSource, std::move(calls));
        }
        if (queryJob) {
            std::optional<Recordset> rows = queryJob->take(query, std::chrono::milliseconds(40));
            if (!rows)
                return;   // still reading
            rs = std::move(*rows);
        } else {
            rs = callFor(q).run(conn);
        }
    } catch (const DbError& e) {
        throw ReportError(QStringLiteral("The report \"%1\" could not read its data (%2): %3")
                              .arg(name(), q.name, e.message()));
    }

    // Column names and formats once per query.
    const int columns = rs.columnCount();
    keys.clear();
    formats.clear();
    for (int c = 0; c < columns; ++c) {
        keys.push_back(utf8(rs.columnName(c)));
        formats << q.formats.value(rs.columnName(c).toLower(), ValueFormat::Auto);
    }
    sumColumns.clear();
    for (const QString& column : q.sums) {
        const int c = rs.columnIndex(column);
        if (c < 0)
            throw ReportError(QStringLiteral("The report \"%1\" totals the column %2, which its query %3 does not give.")
                                  .arg(name(), column, q.name));
        sumColumns << c;
    }
    totals = QList<double>(sumColumns.size(), 0.0);
    rows = &newList(root, utf8(q.name));
    rows->reserve(size_t(rs.recordCount()));
    rowsRead += rs.recordCount();
    results << rs;
    row = 0;
    stage = Stage::Rows;
}

void ReportRun::State::fillRows()
{
    const ReportQueryDef& q = t.queries[query];
    const Recordset& rs = results.last();
    const int columns = int(keys.size());
    const int end = qMin(row + kRowsPerStep, rs.recordCount());
    for (; row < end; ++row) {
        const QVariantList& values = rs.rows()[row];
        rows->emplace_back(Data::type::object);
        Data& item = rows->back();
        for (int c = 0; c < columns; ++c)
            item.set(keys[size_t(c)], utf8(formatValue(values.value(c), formats[c])));
        for (int s = 0; s < sumColumns.size(); ++s)
            totals[s] += numberOf(values.value(sumColumns[s]));
        ++rowsFilled;
    }
    if (row < rs.recordCount())
        return;

    root.set(utf8(q.name + QStringLiteral("_count")), utf8(QString::number(rs.recordCount())));
    Data& total = newObject(root, utf8(q.name + QStringLiteral("_total")));
    for (int s = 0; s < sumColumns.size(); ++s)
        total.set(utf8(q.sums[s]), utf8(formatNumber(totals[s], sumFormat(formats[sumColumns[s]]))));
    rows = nullptr;
    ++query;
    if (query < t.queries.size())
        stage = Stage::Query;
    else
        stage = t.group ? Stage::Group : Stage::Body;
}

// The group level: rows of the grouped query gathered by the value of their
// column, in the order the values first appear; each group's anchor lets the
// group tree find its page. A slice of rows per step: first their groups and
// totals, then their copies in their group's list.
void ReportRun::State::gatherGroups()
{
    if (!t.group) {
        stage = Stage::Body;
        return;
    }
    const ReportGroupDef& g = *t.group;
    const Recordset& rs = results.at(g.query);
    const ReportQueryDef& q = t.queries.at(g.query);
    if (!grouping) {
        grouping = std::make_unique<Grouping>();
        grouping->byColumn = rs.columnIndex(g.by);
        if (grouping->byColumn < 0)
            throw ReportError(QStringLiteral("The report \"%1\" groups by the column %2, which its query %3 does not give.")
                                  .arg(name(), g.by, q.name));
        for (const QString& column : g.sums) {
            const int c = rs.columnIndex(column);
            if (c < 0)
                throw ReportError(QStringLiteral("The report \"%1\" totals the column %2, which its query %3 does not give.")
                                      .arg(name(), column, q.name));
            grouping->sumColumns << c;
        }
        grouping->byFormat = q.formats.value(g.by.toLower(), ValueFormat::Auto);
        grouping->groupOf.reserve(size_t(rs.recordCount()));
    }
    Grouping& gr = *grouping;
    const int end = qMin(gr.row + kRowsPerStep, rs.recordCount());
    if (!gr.copying) {
        for (; gr.row < end; ++gr.row) {
            const QVariantList& values = rs.rows()[gr.row];
            const QString key = formatValue(values.value(gr.byColumn), gr.byFormat).trimmed();
            auto it = gr.indexOfKey.constFind(key);
            if (it == gr.indexOfKey.constEnd()) {
                it = gr.indexOfKey.insert(key, int(groupKeys.size()));
                groupKeys << key;
                gr.counts << 0;
                gr.sums << QList<double>(gr.sumColumns.size(), 0.0);
            }
            gr.groupOf.push_back(it.value());
            ++gr.counts[it.value()];
            for (int s = 0; s < gr.sumColumns.size(); ++s)
                gr.sums[it.value()][s] += numberOf(values.value(gr.sumColumns[s]));
        }
        if (gr.row < rs.recordCount())
            return;
        DataList& groups = newList(root, utf8(g.name));
        groups.reserve(size_t(groupKeys.size()));
        for (int i = 0; i < groupKeys.size(); ++i) {
            groups.emplace_back(Data::type::object);
            Data& group = groups.back();
            group.set("key", utf8(groupKeys[i]));
            group.set("anchor", "group-" + std::to_string(i));
            group.set("count", std::to_string(gr.counts[i]));
            Data& total = newObject(group, "total");
            for (int s = 0; s < gr.sumColumns.size(); ++s) {
                const ValueFormat f = q.formats.value(g.sums[s].toLower(), ValueFormat::Auto);
                total.set(utf8(g.sums[s]), utf8(formatNumber(gr.sums[i][s], sumFormat(f))));
            }
            gr.rowLists.push_back(&newList(group, "rows"));
            gr.rowLists.back()->reserve(size_t(gr.counts[i]));
        }
        gr.copying = true;
        gr.row = 0;
        return;
    }
    const DataList& queryRows = root.get(utf8(q.name))->list_value();
    for (; gr.row < end; ++gr.row)
        gr.rowLists[size_t(gr.groupOf[size_t(gr.row)])]->push_back(queryRows[size_t(gr.row)]);
    if (gr.row < rs.recordCount())
        return;
    grouping.reset();
    stage = Stage::Body;
}

// Fills the template tags of body, header and footer; the header and footer
// are measured on the page and the body is read into the document. In the
// background the worker fills them and reads the body.
void ReportRun::State::fillLayout()
{
    stage = Stage::Layout;
    if (background) {
        ReportDocument::BodySetup setup = ReportDocument::bodySetupFor(t.page, t.style);
        setup.tableRowsPerPart = kTableRowsPerPart;
        layoutJob = LayoutJob::start(setup, [root = std::move(root), body = t.body, header = t.header, footer = t.footer,
                                             name = name()]() mutable {
            FilledLayout filled = fillTemplate(body, header, footer, root, name);
            root = Data();
            return filled;
        });
        root = Data();
        results.clear();
        return;
    }
    const FilledLayout filled = fillTemplate(t.body, t.header, t.footer, root, name());
    root = Data();   // the rows are in the HTML now
    results.clear();
    document = std::make_unique<ReportDocument>(t.page, t.style, filled.header, filled.footer);
    bodyHtml = filled.body;
}

// Reads and lays out the body, here or on a worker thread.
void ReportRun::State::layOut()
{
    if (!background) {
        document->setBody(bodyHtml);
        document->layOutBody();
        stage = Stage::Pages;
        return;
    }
    if (!bodyRead) {
        if (!layoutJob->wait(std::chrono::milliseconds(40)))
            return;   // still filling and reading
        const std::shared_ptr<LayoutJob> job = std::move(layoutJob);
        document = std::make_unique<ReportDocument>(t.page, t.style, job->filled.header, job->filled.footer);
        document->takeBody(std::move(job->body), job->filled.body);
        bodyRead = true;
        return;
    }
    // Laid out here, a few parts per step.
    QElapsedTimer clock;
    clock.start();
    while (!document->layOutSome(kCharactersPerPart)) {
        if (clock.elapsed() >= kLayoutStepMs)
            return;
    }
    stage = Stage::Pages;
}

ReportRun::ReportRun(Report& report, Connection& conn)
    : d(std::make_unique<State>(report, conn))
{
    d->start();
}

ReportRun::~ReportRun() = default;

void ReportRun::dropBeside(std::unique_ptr<ReportRun> run)
{
    if (!run)
        return;
    if (run->d->document)
        run->d->document->releaseFromThread();
    startCountedWorker([run = std::move(run)]() mutable {
        run.reset();
        giveBackFreedMemory();
    });
}

void ReportRun::setLayoutInBackground(bool on)
{
    d->background = on;
}

void ReportRun::setQueriesInBackground(bool on)
{
    // Where no worker may read beside the program's connection, the queries
    // stay on it.
    const bool first = d->stage == State::Stage::Query && d->query == 0 && !d->queryJob;
    d->backgroundSource = on && first ? d->conn.readerBeside() : nullptr;
    d->readInBackground = d->backgroundSource != nullptr;
}

bool ReportRun::isDone() const
{
    return d->stage == State::Stage::Done;
}

bool ReportRun::step()
{
    using Stage = State::Stage;
    switch (d->stage) {
    case Stage::Query:
        d->readQuery();
        break;
    case Stage::Rows:
        d->fillRows();
        break;
    case Stage::Group:
        d->gatherGroups();
        break;
    case Stage::Body:
        d->fillLayout();
        break;
    case Stage::Layout:
        d->layOut();
        break;
    case Stage::Pages:
        if (!d->document->cutSomePages(d->groupKeys, kRowsPerStep))
            break;
        d->report.m_document = std::move(d->document);
        d->stage = Stage::Done;
        break;
    case Stage::Done:
        break;
    }
    return d->stage != Stage::Done;
}

int ReportRun::percent() const
{
    // Rough shares of the time a long report takes: reading and filling the
    // rows, filling and reading the layout, laying it out, cutting the pages.
    using Stage = State::Stage;
    switch (d->stage) {
    case Stage::Query:
    case Stage::Rows: {
        const int queries = int(d->t.queries.size());
        double done = queries ? double(d->query) / queries : 1.0;
        if (d->stage == Stage::Rows && !d->results.isEmpty() && d->results.last().recordCount() > 0 && queries)
            done += double(d->row) / d->results.last().recordCount() / queries;
        return int(30 * done);
    }
    case Stage::Group:
        return 30;
    case Stage::Body:
        return 30;
    case Stage::Layout:
        return d->bodyRead ? 60 + int(28 * d->document->laidOutPart()) : 45;
    case Stage::Pages:
        return 88 + int(11 * d->document->cutPart());
    case Stage::Done:
        return 100;
    }
    return 0;
}

QString ReportRun::activity() const
{
    using Stage = State::Stage;
    switch (d->stage) {
    case Stage::Query:
    case Stage::Rows:
    case Stage::Group:
        return QStringLiteral("Reading the data...");
    case Stage::Body:
    case Stage::Layout:
    case Stage::Pages:
        return QStringLiteral("Laying out the pages...");
    case Stage::Done:
        break;
    }
    return QStringLiteral("Done.");
}
