#include "platform/report/Report.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportError.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextDocument>
#include <QThread>
#include <kainjow/mustache.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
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
// Characters of the body laid out per step when the body is read apart.
static constexpr int kCharactersPerStep = 20000;

// The body read (not laid out) on a worker thread. The worker owns a share of
// the job, so a run dropped while it works (cancelled) leaves it to finish and
// throw its result away.
struct LayoutJob {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    std::unique_ptr<QTextDocument> body;

    static std::shared_ptr<LayoutJob> start(const ReportDocument::BodySetup& setup, const QString& html)
    {
        auto job = std::make_shared<LayoutJob>();
        QThread* home = QThread::currentThread();
        std::thread([job, setup, html, home] {
            std::unique_ptr<QTextDocument> body = ReportDocument::makeBody(setup, html);
            const std::lock_guard<std::mutex> lock(job->mutex);
            if (job->abandoned) {
                body.reset();   // deleted on the thread it belongs to
            } else {
                body->moveToThread(home);
                job->body = std::move(body);
            }
            job->done = true;
            job->finished.notify_all();
        }).detach();
        return job;
    }

    // Waits up to `wait` for the body; nullptr while it is not ready.
    std::unique_ptr<QTextDocument> take(std::chrono::milliseconds wait)
    {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait_for(lock, wait, [this] { return done; });
        return done ? std::move(body) : nullptr;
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

    ~State()
    {
        if (layoutJob)
            layoutJob->abandon();
    }

    // The query whose rows are being filled.
    int query = 0;
    int row = 0;
    std::vector<std::string> keys;
    QList<ValueFormat> formats;
    QList<int> sumColumns;
    QList<double> totals;
    DataList* rows = nullptr;

    // Rows of all queries, for the progress shown.
    qint64 rowsRead = 0;
    qint64 rowsFilled = 0;

    QString name() const { return report.name(); }

    void start();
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

void ReportRun::State::readQuery()
{
    const ReportQueryDef& q = t.queries[query];
    Recordset rs;
    try {
        if (q.ifPresentTable >= 0 && !conn.hasObject(report.m_locations[q.ifPresentTable])) {
            // A table the program keeps beside a hospital's own, which this
            // server lacks: the query gives no rows.
        } else if (q.procedureTable >= 0) {
            QVariantList args;
            for (int index : q.procedureArgs)
                args << report.boundValue(index, 0);
            rs = conn.call(report.m_locations[q.procedureTable], args);
        } else {
            QString sql;
            QVariantList args;
            for (const SqlSegment& segment : q.sql) {
                switch (segment.kind) {
                case SqlSegment::Text:
                    sql += segment.text;
                    break;
                case SqlSegment::Table:
                    sql += report.m_locations[segment.index];
                    break;
                case SqlSegment::Param:
                    sql += QLatin1Char('?');
                    args << report.boundValue(segment.index, segment.dayOffset);
                    break;
                }
            }
            rs = conn.execute(sql, args);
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
// group tree find its page.
void ReportRun::State::gatherGroups()
{
    stage = Stage::Body;
    if (!t.group)
        return;
    const ReportGroupDef& g = *t.group;
    const Recordset& rs = results.at(g.query);
    const ReportQueryDef& q = t.queries.at(g.query);
    const int byColumn = rs.columnIndex(g.by);
    if (byColumn < 0)
        throw ReportError(QStringLiteral("The report \"%1\" groups by the column %2, which its query %3 does not give.")
                              .arg(name(), g.by, q.name));
    QList<int> groupSums;
    for (const QString& column : g.sums) {
        const int c = rs.columnIndex(column);
        if (c < 0)
            throw ReportError(QStringLiteral("The report \"%1\" totals the column %2, which its query %3 does not give.")
                                  .arg(name(), column, q.name));
        groupSums << c;
    }
    const ValueFormat byFormat = q.formats.value(g.by.toLower(), ValueFormat::Auto);
    const DataList& queryRows = root.get(utf8(q.name))->list_value();

    QHash<QString, int> indexOfKey;
    QList<QList<int>> members;
    for (int r = 0; r < rs.recordCount(); ++r) {
        const QString key = formatValue(rs.rows()[r].value(byColumn), byFormat).trimmed();
        auto it = indexOfKey.constFind(key);
        if (it == indexOfKey.constEnd()) {
            it = indexOfKey.insert(key, int(groupKeys.size()));
            groupKeys << key;
            members << QList<int>();
        }
        members[it.value()] << r;
    }

    DataList& groups = newList(root, utf8(g.name));
    groups.reserve(size_t(members.size()));
    for (int i = 0; i < members.size(); ++i) {
        groups.emplace_back(Data::type::object);
        Data& group = groups.back();
        group.set("key", utf8(groupKeys[i]));
        group.set("anchor", "group-" + std::to_string(i));
        group.set("count", std::to_string(members[i].size()));
        Data& total = newObject(group, "total");
        for (int s = 0; s < groupSums.size(); ++s) {
            double sum = 0;
            for (int r : members[i])
                sum += numberOf(rs.rows()[r].value(groupSums[s]));
            const ValueFormat f = q.formats.value(g.sums[s].toLower(), ValueFormat::Auto);
            total.set(utf8(g.sums[s]), utf8(formatNumber(sum, sumFormat(f))));
        }
        DataList& groupRows = newList(group, "rows");
        groupRows.reserve(size_t(members[i].size()));
        for (int r : members[i])
            groupRows.push_back(queryRows[size_t(r)]);
    }
}

// Fills the template tags of body, header and footer; the header and footer
// are measured on the page and the body is read into the document.
void ReportRun::State::fillLayout()
{
    const QString body = render(t.body, root, name());
    root.set("page", utf8(ReportDocument::pageToken()));
    root.set("pages", utf8(ReportDocument::pagesToken()));
    const QString header = render(t.header, root, name());
    const QString footer = render(t.footer, root, name());
    root = Data();   // the rows are in the HTML now
    results.clear();
    document = std::make_unique<ReportDocument>(t.page, t.style, header, footer);
    bodyHtml = body;
    stage = Stage::Layout;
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
        if (!layoutJob)
            layoutJob = LayoutJob::start(document->bodySetup(), bodyHtml);
        std::unique_ptr<QTextDocument> body = layoutJob->take(std::chrono::milliseconds(40));
        if (!body)
            return;   // still reading
        layoutJob.reset();
        document->takeBody(std::move(body), bodyHtml);
        bodyHtml.clear();
        bodyRead = true;
        return;
    }
    // Laid out here, a part per step.
    if (document->layOutSome(kCharactersPerStep))
        stage = Stage::Pages;
}

ReportRun::ReportRun(Report& report, Connection& conn)
    : d(std::make_unique<State>(report, conn))
{
    d->start();
}

ReportRun::~ReportRun() = default;

void ReportRun::setLayoutInBackground(bool on)
{
    d->background = on;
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
