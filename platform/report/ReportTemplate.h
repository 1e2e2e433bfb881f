#pragma once
#include <QHash>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <optional>

// A report template as read from its file (<Template>.rpt, an XML document;
// reports/README.md describes the format). Reading it checks everything that
// can be checked without a database: names, references between the parts,
// query text and layout tags. ReportTemplate::load throws ReportError.

// Paper, margins and the base font of the printed pages.
struct ReportPageSetup {
    QPageSize pageSize{QPageSize::Letter};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{12.7, 12.7, 12.7, 12.7};   // left, top, right, bottom
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9.0;                          // points

    // The paper with no device margins: the engine places everything itself.
    QPageLayout paperLayout() const;
};

// One table (or stored procedure) of the report and its location,
// "Database.owner.Object" as written in the template.
struct ReportTableDef {
    QString name;
    QString location;
};

enum class ReportParamType { Text, Date, Number };

struct ReportParameterDef {
    QString name;
    ReportParamType type = ReportParamType::Text;
    bool hasDefault = false;
    QString defaultValue;
};

// A segment of a query's text: plain SQL, a table reference ({name}) that the
// engine replaces by the table's current location, or a parameter reference
// (:Name, for a date parameter optionally :Name+N / :Name-N days) bound as a value.
struct SqlSegment {
    enum Kind { Text, Table, Param };
    Kind kind = Text;
    QString text;       // Text
    int index = -1;     // Table or Param
    int dayOffset = 0;  // Param of type date
};

enum class ValueFormat { Auto, Text, Date, DateTime, Time, Money, Number, Integer };

struct ReportQueryDef {
    QString name;
    QList<SqlSegment> sql;         // a statement ...
    int procedureTable = -1;     // ... or a stored procedure (index of its table entry)
    QList<int> procedureArgs;    // parameter indexes, in call order
    QHash<QString, ValueFormat> formats;   // column name (lower case) -> format
    QStringList sums;            // columns totalled over the whole query
    int ifPresentTable = -1;     // the query runs only where the database has this table; elsewhere no rows
};

// The report's one group level: the rows of a query gathered by a column.
struct ReportGroupDef {
    QString name;
    int query = 0;               // index of the grouped query, checked on reading
    QString by;                  // the column whose value makes the group
    QStringList sums;            // columns totalled per group
};

struct ReportTemplate {
    QString name;                // file name without ".rpt"
    QString path;
    QString title;
    ReportPageSetup page;
    QList<ReportTableDef> tables;
    QList<ReportParameterDef> parameters;
    QList<ReportQueryDef> queries;
    std::optional<ReportGroupDef> group;   // a report has one group level at most
    QString style;               // CSS shared by header, body and footer
    QString header;              // HTML with template tags, repeated on every page
    QString body;
    QString footer;              // HTML with template tags, at the foot of every page

    // Reads and checks a template file; throws ReportError.
    static ReportTemplate load(const QString& path);
    // Reads a template from memory; `name` is used in messages.
    static ReportTemplate parse(const QByteArray& xml, const QString& name, const QString& path = QString());

    int tableIndex(const QString& name) const;
    int parameterIndex(const QString& name) const;
    int queryIndex(const QString& name) const;
};

ValueFormat valueFormatFromName(const QString& name, bool* ok);
