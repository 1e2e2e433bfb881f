/*
 * Turns the XML text of a report template into a checked ReportTemplate, or throws a ReportError
 * that names the template and, where it can, the line. ReportTemplate::load reads the file and
 * hands it to parse, which runs one TemplateReader over it; read walks the child elements of
 * <report> in any order and stores names as written. Only after the whole file is read are query
 * references to tables, parameters and the group's query resolved to indices, so a <query> may
 * come before <tables> or <parameters>. Last come the checks on data names and on the header, body
 * and footer layouts.
 */
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSizeF>
#include <QSet>
#include <QXmlStreamReader>
#include <kainjow/mustache.hpp>
#include <initializer_list>

namespace {

// Used by the SQL scanner, these accept any Unicode letter, while isIdentifier below accepts only
// ASCII letters, digits and "_".
bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

bool isIdentifier(const QString& s)
{
    // Anchored at both ends, so "tb Name" or "1st" fails, as does an empty string.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

struct PageSizeName {
    const char* name;
    QPageSize size;
};

// The name is compared without case ("a4" finds A4). An unknown name sets *ok to false and returns
// Letter, which callers must not use as a real choice.
QPageSize pageSizeByName(const QString& name, bool* ok)
{
    static const QList<PageSizeName> sizes{
        {"Letter", QPageSize(QPageSize::Letter)},
        {"Legal", QPageSize(QPageSize::Legal)},
        {"A4", QPageSize(QPageSize::A4)},
        {"A5", QPageSize(QPageSize::A5)},
        // 8.5 x 13 in, the "long" bond paper of clinic forms
        {"Folio", QPageSize(QSizeF(8.5, 13.0), QPageSize::Inch, QStringLiteral("Folio"), QPageSize::ExactMatch)},
    };
    for (const PageSizeName& s : sizes) {
        if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) {
            *ok = true;
            return s.size;
        }
    }
    *ok = false;
    return QPageSize(QPageSize::Letter);
}

// Reads the XML of one template and fails with a message that names the file and line.
class TemplateReader {
public:
    // The name is the template's base name, used only in messages; m_xml reads the bytes directly.
    TemplateReader(const QByteArray& xml, const QString& name) : m_xml(xml), m_name(name) {}

    ReportTemplate read(const QString& path);

private:
    // lineNumber() is where the reader stands now, which for a check made right after reading a
    // start tag is that tag's line.
    [[noreturn]] void fail(const QString& what) const
    {
        throw ReportError(QStringLiteral("The report template \"%1.rpt\" cannot be read: %2 (line %3).")
                              .arg(m_name, what, QString::number(m_xml.lineNumber())));
    }
    // Later checks that have no line of their own.
    [[noreturn]] void failTemplate(const QString& what) const
    {
        // Used once an element has been consumed or the whole file read, when the current line
        // would point at the wrong place.
        throw ReportError(QStringLiteral("The report template \"%1.rpt\" cannot be read: %2.").arg(m_name, what));
    }

    // Any attribute not in the list fails, so an empty list means the element takes no attributes
    // at all. Names are matched case-sensitively.
    void checkAttributes(std::initializer_list<const char*> allowed)
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            bool known = false;
            for (const char* name : allowed)
                known = known || a.name() == QLatin1String(name);
            if (!known)
                fail(QStringLiteral("<%1> has no attribute \"%2\"").arg(m_xml.name().toString(), a.name().toString()));
        }
    }
    // A missing attribute gives an empty string, which is why hasAttribute is needed to tell
    // absent from empty.
    QString attribute(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool hasAttribute(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    // The value is trimmed before the check, so name=" tbA " is stored as "tbA".
    QString requiredName(const char* attr)
    {
        const QString v = attribute(attr).trimmed();
        if (!isIdentifier(v))
            fail(QStringLiteral("<%1> needs a %2 made of letters, digits and \"_\" (\"%3\")")
                     .arg(m_xml.name().toString(), QLatin1String(attr), v));
        return v;
    }
    QString text()
    {
        // ErrorOnUnexpectedElement makes any child tag an error; HTML is therefore accepted only
        // as escaped text or inside CDATA.
        const QString t = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail(QStringLiteral("write the contents of <%1> as text (HTML in a CDATA section)").arg(m_xml.name().toString()));
        return t;
    }

    void readPage(ReportPageSetup& page);
    void readTables(ReportTemplate& t);
    void readParameters(ReportTemplate& t);
    // What a query names, resolved once the whole file is read.
    struct QueryNames {
        QString sql;
        QString procedure;
        QStringList args;
        QString ifPresent;
    };
    void readQuery(ReportTemplate& t, QList<QueryNames>& names);
    void resolveQuery(ReportTemplate& t, int index, const QueryNames& names) const;
    void readGroup(ReportTemplate& t, QString& groupQuery);
    QList<SqlSegment> splitSql(const ReportTemplate& t, const QString& query, const QString& sql) const;
    void checkLayout(const QString& part, const QString& html) const;

    QXmlStreamReader m_xml;
    QString m_name;
};

// Attributes are applied in a fixed order regardless of how they are written: width and height
// come after size, so when both are given the exact millimetre size wins.
void TemplateReader::readPage(ReportPageSetup& page)
{
    checkAttributes({"size", "width", "height", "orientation", "margins", "font", "font-size"});
    if (hasAttribute("size")) {
        bool ok = false;
        page.pageSize = pageSizeByName(attribute("size"), &ok);
        if (!ok)
            fail(QStringLiteral("unknown paper size \"%1\" (Letter, Legal, A4, A5 or Folio)").arg(attribute("size")));
    }
    // Either dimension alone fails, because the missing one converts from an empty string and sets
    // its ok flag to false.
    if (hasAttribute("width") || hasAttribute("height")) {
        bool okW = false, okH = false;
        const double w = attribute("width").toDouble(&okW);
        const double h = attribute("height").toDouble(&okH);
        if (!okW || !okH || w < 50 || h < 50 || w > 1000 || h > 1000)
            fail(QStringLiteral("the paper's width and height are millimetres between 50 and 1000"));
        // An empty name and ExactMatch keep Qt from snapping the size to a nearby standard paper.
        page.pageSize = QPageSize(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    if (hasAttribute("orientation")) {
        const QString o = attribute("orientation").toLower();
        if (o == QLatin1String("portrait"))
            page.orientation = QPageLayout::Portrait;
        else if (o == QLatin1String("landscape"))
            page.orientation = QPageLayout::Landscape;
        else
            fail(QStringLiteral("orientation is portrait or landscape"));
    }
    if (hasAttribute("margins")) {
        // simplified() folds runs of whitespace, so "10  5 10 5" still splits into four parts.
        const QStringList parts = attribute("margins").simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<double> mm;
        for (const QString& p : parts) {
            bool ok = false;
            const double v = p.toDouble(&ok);
            if (!ok || v < 0 || v > 100)
                fail(QStringLiteral("margins are millimetres between 0 and 100"));
            mm << v;
        }
        // "10 5 8 5" means top 10, right 5, bottom 8, left 5; QMarginsF takes left, top, right,
        // bottom, hence the reordered indices (5, 10, 5, 8).
        if (mm.size() == 1)
            page.marginsMm = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
        else if (mm.size() == 4)   // top right bottom left, as in CSS
            page.marginsMm = QMarginsF(mm[3], mm[0], mm[1], mm[2]);
        else
            fail(QStringLiteral("margins are one value or four (top right bottom left)"));
    }
    if (hasAttribute("font"))
        page.fontFamily = attribute("font");
    if (hasAttribute("font-size")) {
        bool ok = false;
        page.fontSize = attribute("font-size").toDouble(&ok);
        if (!ok || page.fontSize < 4 || page.fontSize > 72)
            fail(QStringLiteral("font-size is points between 4 and 72"));
    }
    // The element's content, if any, is skipped so the outer loop resumes at the next sibling.
    m_xml.skipCurrentElement();
}

// The <tables> element itself takes no attributes; each <table> needs a name and a non-empty
// location.
void TemplateReader::readTables(ReportTemplate& t)
{
    checkAttributes({});
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("table"))
            fail(QStringLiteral("<tables> holds only <table> elements"));
        checkAttributes({"name", "location"});
        ReportTableDef table;
        table.name = requiredName("name");
        table.location = attribute("location").trimmed();
        if (table.location.isEmpty())
            fail(QStringLiteral("the table %1 has no location").arg(table.name));
        // tableIndex ignores case, so "tbA" and "TBA" count as the same table.
        if (t.tableIndex(table.name) >= 0)
            fail(QStringLiteral("the table %1 is listed twice").arg(table.name));
        t.tables << table;
        m_xml.skipCurrentElement();
    }
}

void TemplateReader::readParameters(ReportTemplate& t)
{
    checkAttributes({});
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("parameter"))
            fail(QStringLiteral("<parameters> holds only <parameter> elements"));
        checkAttributes({"name", "type", "default"});
        ReportParameterDef p;
        p.name = requiredName("name");
        // A missing type attribute reads as "" and means text.
        const QString type = attribute("type").toLower();
        if (type.isEmpty() || type == QLatin1String("text"))
            p.type = ReportParamType::Text;
        else if (type == QLatin1String("date"))
            p.type = ReportParamType::Date;
        else if (type == QLatin1String("number"))
            p.type = ReportParamType::Number;
        else
            fail(QStringLiteral("the parameter %1 has the unknown type \"%2\" (text, date or number)").arg(p.name, type));
        // hasDefault keeps default="" (an empty default) apart from no default at all.
        p.hasDefault = hasAttribute("default");
        p.defaultValue = attribute("default");
        if (t.parameterIndex(p.name) >= 0)
            fail(QStringLiteral("the parameter %1 is listed twice").arg(p.name));
        t.parameters << p;
        m_xml.skipCurrentElement();
    }
}

// The query's own fields go into t.queries, and the names it refers to go into names at the same
// position; read relies on both lists growing together so that queryNames[i] belongs to
// t.queries[i].
void TemplateReader::readQuery(ReportTemplate& t, QList<QueryNames>& names)
{
    checkAttributes({"name", "procedure", "if-present"});
    ReportQueryDef q;
    QueryNames n;
    q.name = requiredName("name");
    n.procedure = attribute("procedure").trimmed();
    n.ifPresent = attribute("if-present").trimmed();
    bool hasSql = false;
    while (m_xml.readNextStartElement()) {
        const QString element = m_xml.name().toString();
        if (element == QLatin1String("sql")) {
            checkAttributes({});
            n.sql = text();
            hasSql = true;
        } else if (element == QLatin1String("column")) {
            checkAttributes({"name", "format"});
            const QString column = attribute("name").trimmed();
            bool ok = false;
            const ValueFormat f = valueFormatFromName(attribute("format"), &ok);
            if (column.isEmpty() || !ok)
                fail(QStringLiteral("<column> needs a name and a format (text, date, datetime, time, money, number or integer)"));
            // Column keys are lower-cased, so the format applies whatever case the query's column
            // names use.
            q.formats.insert(column.toLower(), f);
            m_xml.skipCurrentElement();
        } else if (element == QLatin1String("sum")) {
            checkAttributes({"column"});
            q.sums << requiredName("column");
            m_xml.skipCurrentElement();
        } else if (element == QLatin1String("arg")) {
            checkAttributes({"param"});
            // Parameter names of <arg> are only collected here, in order, and are turned into
            // indices in resolveQuery.
            n.args << attribute("param").trimmed();
            m_xml.skipCurrentElement();
        } else {
            fail(QStringLiteral("<query> holds <sql>, <column>, <sum> and <arg> elements, not <%1>").arg(element));
        }
    }
    // These checks follow the whole <query> element, so they use failTemplate; a query is either a
    // procedure with optional <arg>s or a non-blank <sql>, never both.
    if (!n.procedure.isEmpty() && hasSql)
        failTemplate(QStringLiteral("the query %1 has both a procedure and <sql>").arg(q.name));
    if (n.procedure.isEmpty() && n.sql.trimmed().isEmpty())
        failTemplate(QStringLiteral("the query %1 has no <sql> text").arg(q.name));
    if (n.procedure.isEmpty() && !n.args.isEmpty())
        failTemplate(QStringLiteral("the query %1 has <arg> elements but no procedure").arg(q.name));
    if (!n.ifPresent.isEmpty() && !q.sums.isEmpty())
        failTemplate(QStringLiteral("the query %1 totals columns, which a query that may not run cannot give").arg(q.name));
    // queryIndex compares names exactly, so queries "a" and "A" are both accepted.
    if (t.queryIndex(q.name) >= 0)
        failTemplate(QStringLiteral("the query %1 is listed twice").arg(q.name));
    t.queries << q;
    names << n;
}

// Runs after the whole file is read, when every table and parameter is known. A query with <sql>
// gets its split segments; a procedure query gets its table index and one parameter index per
// <arg>, in the written order.
void TemplateReader::resolveQuery(ReportTemplate& t, int index, const QueryNames& names) const
{
    ReportQueryDef& q = t.queries[index];
    if (!names.ifPresent.isEmpty()) {
        q.ifPresentTable = t.tableIndex(names.ifPresent);
        if (q.ifPresentTable < 0)
            failTemplate(QStringLiteral("the query %1 runs if %2 is present, which is not among the report's tables")
                             .arg(q.name, names.ifPresent));
    }
    if (names.procedure.isEmpty()) {
        q.sql = splitSql(t, q.name, names.sql);
        return;
    }
    q.procedureTable = t.tableIndex(names.procedure);
    if (q.procedureTable < 0)
        failTemplate(QStringLiteral("the query %1 calls %2, which is not among the report's tables").arg(q.name, names.procedure));
    for (const QString& param : names.args) {
        const int p = t.parameterIndex(param);
        if (p < 0)
            failTemplate(QStringLiteral("the query %1 passes the parameter %2, which the report does not list").arg(q.name, param));
        q.procedureArgs << p;
    }
}

// The group's query is passed back by name in groupQuery and resolved by read, because that query
// may not have been read yet.
void TemplateReader::readGroup(ReportTemplate& t, QString& groupQuery)
{
    checkAttributes({"name", "query", "by"});
    // A second <group> fails here; seenParts in read does not cover group.
    if (t.group)
        fail(QStringLiteral("a report has one <group> at most"));
    ReportGroupDef g;
    g.name = requiredName("name");
    groupQuery = attribute("query").trimmed();
    g.by = attribute("by").trimmed();
    if (g.by.isEmpty())
        fail(QStringLiteral("the group %1 needs the column it groups by (by=\"...\")").arg(g.name));
    while (m_xml.readNextStartElement()) {
        if (m_xml.name() != QLatin1String("sum"))
            fail(QStringLiteral("<group> holds only <sum> elements"));
        checkAttributes({"column"});
        g.sums << requiredName("column");
        m_xml.skipCurrentElement();
    }
    t.group = g;
}

// Cuts SQL text into plain text, {table} references and :parameter references, so that locations
// and values can be put in later. Quoted strings, "quoted" and [bracketed] names and comments are
// copied verbatim, so braces, colons and question marks inside them are left alone. For "SELECT *
// FROM {tbA} WHERE d < :End" the result is "SELECT * FROM ", table tbA, " WHERE d < ", parameter
// End.
QList<SqlSegment> TemplateReader::splitSql(const ReportTemplate& t, const QString& query, const QString& sql) const
{
    QList<SqlSegment> segments;
    QString plain;
    // Pending plain text becomes one segment only when non-empty, so adjacent references produce
    // no empty segments between them.
    auto flush = [&] {
        if (!plain.isEmpty()) {
            SqlSegment p;
            p.text = plain;
            segments << p;
            plain.clear();
        }
    };
    // Copies s[i..] up to and including the first `end`, returns the index after it.
    auto copyUntil = [&](qsizetype i, const QString& end) {
        // When `end` never appears, the rest of the text is copied and the scan ends there.
        const qsizetype j = sql.indexOf(end, i);
        const qsizetype stop = j < 0 ? sql.size() : j + end.size();
        plain += sql.mid(i, stop - i);
        return stop;
    };
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'')) {
            // 'it''s' : a doubled quote stays inside the literal
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && sql[j + 1] == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // For an unterminated literal j reaches n, and qMin keeps the copy within the text.
            const qsizetype stop = qMin(j + 1, n);
            plain += sql.mid(i, stop - i);
            i = stop;
        } else if (c == QLatin1Char('"')) {
            plain += c;
            i = copyUntil(i + 1, QStringLiteral("\""));
        } else if (c == QLatin1Char('[')) {
            plain += c;
            i = copyUntil(i + 1, QStringLiteral("]"));
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            i = copyUntil(i, QStringLiteral("\n"));
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i = copyUntil(i, QStringLiteral("*/"));
        } else if (c == QLatin1Char('{')) {
            const qsizetype close = sql.indexOf(QLatin1Char('}'), i);
            // With no closing brace the name is empty, isIdentifier rejects it and failTemplate
            // throws, so close + 1 below is reached only when close is found.
            const QString name = close < 0 ? QString() : sql.mid(i + 1, close - i - 1).trimmed();
            if (!isIdentifier(name))
                failTemplate(QStringLiteral("the query %1 has a \"{\" that is not a table reference such as {tbName}").arg(query));
            const int index = t.tableIndex(name);
            if (index < 0)
                failTemplate(QStringLiteral("the query %1 names the table {%2}, which is not among the report's tables").arg(query, name));
            flush();
            SqlSegment p;
            p.kind = SqlSegment::Table;
            p.index = index;
            segments << p;
            i = close + 1;
        } else if (c == QLatin1Char(':') && isIdentStart(next) && (i == 0 || (!isIdentChar(sql[i - 1]) && sql[i - 1] != QLatin1Char(':')))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            const int index = t.parameterIndex(name);
            if (index < 0)
                failTemplate(QStringLiteral("the query %1 uses :%2, which is not among the report's parameters").arg(query, name));
            SqlSegment p;
            p.kind = SqlSegment::Param;
            p.index = index;
            // :EndDate+1 is the day after the date parameter
            if (t.parameters[index].type == ReportParamType::Date && j + 1 < n
                && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')) && sql[j + 1].isDigit()) {
                qsizetype k = j + 1;
                while (k < n && sql[k].isDigit())
                    ++k;
                // When the digits run into a name character, as in ":End+1x", no offset is taken
                // and "+1x" is scanned as plain text.
                if (k >= n || !isIdentChar(sql[k])) {
                    const int days = sql.mid(j + 1, k - j - 1).toInt();
                    p.dayOffset = sql[j] == QLatin1Char('-') ? -days : days;
                    j = k;
                }
            }
            flush();
            segments << p;
            i = j;
        } else if (c == QLatin1Char('?')) {
            // A bare "?" outside quotes and comments fails, so every value comes in through a
            // named parameter.
            failTemplate(QStringLiteral("the query %1 uses \"?\"; name the parameter instead (:Name)").arg(query));
        } else {
            plain += c;
            ++i;
        }
    }
    flush();
    return segments;
}

// The check is textual, so "{{{" or "{{&" anywhere in the part fails. The part is then compiled
// once only to report tag errors; the result is thrown away.
void TemplateReader::checkLayout(const QString& part, const QString& html) const
{
    // Values from the database always go through HTML escaping.
    if (html.contains(QLatin1String("{{{")) || html.contains(QLatin1String("{{&")))
        failTemplate(QStringLiteral("the %1 prints a value without escaping ({{{ or {{&); use {{name}}").arg(part));
    const kainjow::mustache::mustache tmpl{html.toStdString()};
    if (!tmpl.is_valid())
        failTemplate(QStringLiteral("the %1 has a tag error: %2").arg(part, QString::fromStdString(tmpl.error_message())));
}

ReportTemplate TemplateReader::read(const QString& path)
{
    ReportTemplate t;
    t.name = m_name;
    t.path = path;
    QList<QueryNames> queryNames;
    QString groupQuery;
    bool seenBody = false;

    // readNextStartElement fails on both an XML error before the first element and a document with
    // no element, and the message tells which.
    if (!m_xml.readNextStartElement())
        fail(m_xml.hasError() ? m_xml.errorString() : QStringLiteral("the file is empty"));
    if (m_xml.name() != QLatin1String("report"))
        fail(QStringLiteral("the document element is <%1>, not <report>").arg(m_xml.name().toString()));
    checkAttributes({"title"});
    t.title = attribute("title");

    QSet<QString> seenParts;
    while (m_xml.readNextStartElement()) {
        const QString element = m_xml.name().toString();
        // These parts may appear once each; <query> may repeat, and <group> is limited in
        // readGroup.
        const bool single = element == QLatin1String("page") || element == QLatin1String("tables")
            || element == QLatin1String("parameters") || element == QLatin1String("style")
            || element == QLatin1String("header") || element == QLatin1String("body") || element == QLatin1String("footer");
        if (single && seenParts.contains(element))
            fail(QStringLiteral("<%1> appears twice").arg(element));
        seenParts.insert(element);
        if (element == QLatin1String("page")) {
            readPage(t.page);
        } else if (element == QLatin1String("tables")) {
            readTables(t);
        } else if (element == QLatin1String("parameters")) {
            readParameters(t);
        } else if (element == QLatin1String("query")) {
            readQuery(t, queryNames);
        } else if (element == QLatin1String("group")) {
            readGroup(t, groupQuery);
        } else if (element == QLatin1String("style")) {
            checkAttributes({});
            t.style = text();
        } else if (element == QLatin1String("header")) {
            checkAttributes({});
            t.header = text();
        } else if (element == QLatin1String("body")) {
            checkAttributes({});
            t.body = text();
            seenBody = true;
        } else if (element == QLatin1String("footer")) {
            checkAttributes({});
            t.footer = text();
        } else {
            fail(QStringLiteral("unknown element <%1>").arg(element));
        }
    }
    // readNextStartElement also stops on a parse error, so the loop above ending does not by
    // itself mean the file was well formed.
    if (m_xml.hasError())
        fail(m_xml.errorString());

    // A <body> holding only whitespace counts as missing.
    if (!seenBody || t.body.trimmed().isEmpty())
        failTemplate(QStringLiteral("it has no <body>"));

    for (int i = 0; i < t.queries.size(); ++i)
        resolveQuery(t, i, queryNames[i]);

    // The layout's names share one namespace: the fixed names here, each query's name with its
    // _count and _total, and the group's name. A query "visits" reserves visits, visits_count and
    // visits_total, so a second query called "visits_total" fails.
    QSet<QString> dataNames{QStringLiteral("HospitalName"), QStringLiteral("param"), QStringLiteral("page"), QStringLiteral("pages")};
    for (const ReportQueryDef& q : t.queries) {
        for (const QString& name : {q.name, q.name + QStringLiteral("_count"), q.name + QStringLiteral("_total")}) {
            if (dataNames.contains(name))
                failTemplate(QStringLiteral("the name %1 is used twice").arg(name));
            dataNames.insert(name);
        }
    }
    if (t.group) {
        ReportGroupDef& g = *t.group;
        // queryIndex matches the group's query name exactly, case included.
        const int query = t.queryIndex(groupQuery);
        if (query < 0)
            failTemplate(QStringLiteral("the group %1 groups the query \"%2\", which the report does not have").arg(g.name, groupQuery));
        g.query = query;
        if (dataNames.contains(g.name))
            failTemplate(QStringLiteral("the name %1 is used twice").arg(g.name));
        dataNames.insert(g.name);
    }

    checkLayout(QStringLiteral("header"), t.header);
    checkLayout(QStringLiteral("body"), t.body);
    checkLayout(QStringLiteral("footer"), t.footer);
    return t;
}

} // namespace

// The layout carries zero margins; the template's margins stay in marginsMm and do not pass
// through this layout.
QPageLayout ReportPageSetup::paperLayout() const
{
    return QPageLayout(pageSize, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

ValueFormat valueFormatFromName(const QString& name, bool* ok)
{
    static const QHash<QString, ValueFormat> formats{
        {QStringLiteral("text"), ValueFormat::Text},         {QStringLiteral("date"), ValueFormat::Date},
        {QStringLiteral("datetime"), ValueFormat::DateTime}, {QStringLiteral("time"), ValueFormat::Time},
        {QStringLiteral("money"), ValueFormat::Money},       {QStringLiteral("number"), ValueFormat::Number},
        {QStringLiteral("integer"), ValueFormat::Integer},
    };
    // The name is trimmed and lower-cased, so " Money " finds Money. An empty or unknown name sets
    // *ok to false and returns Auto.
    const auto it = formats.constFind(name.trimmed().toLower());
    *ok = it != formats.constEnd();
    return *ok ? it.value() : ValueFormat::Auto;
}

ReportTemplate ReportTemplate::load(const QString& path)
{
    const QFileInfo info(path);
    // completeBaseName strips only the last suffix, so "day.end.rpt" is named "day.end" in
    // messages.
    const QString name = info.completeBaseName();
    if (!info.exists())
        throw ReportError(QStringLiteral("The report template \"%1\" was not found in %2.")
                              .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
    QFile file(path);
    // A directory fails before any open is tried, with "it is not a file" instead of the file's
    // error text.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("The report template \"%1\" cannot be read: %2.")
                              .arg(info.fileName(), info.isFile() ? file.errorString() : QStringLiteral("it is not a file")));
    return parse(file.readAll(), name, info.absoluteFilePath());
}

ReportTemplate ReportTemplate::parse(const QByteArray& xml, const QString& name, const QString& path)
{
    // A file of only whitespace gets the same message as an empty one, without a line number.
    if (xml.trimmed().isEmpty())
        throw ReportError(QStringLiteral("The report template \"%1.rpt\" cannot be read: the file is empty.").arg(name));
    TemplateReader reader(xml, name);
    return reader.read(path);
}

// Compares names without case and returns -1 when no table matches, so callers test for a negative
// index.
int ReportTemplate::tableIndex(const QString& name) const
{
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int ReportTemplate::parameterIndex(const QString& name) const
{
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Unlike tableIndex and parameterIndex, this compares names exactly, case included.
int ReportTemplate::queryIndex(const QString& name) const
{
    for (int i = 0; i < queries.size(); ++i)
        if (queries[i].name == name)
            return i;
    return -1;
}
