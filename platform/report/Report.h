#pragma once
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportTemplate.h"
#include <QString>
#include <QVariant>
#include <memory>

class Connection;
class ReportRun;

// An open report: a template with its current table locations, the hospital
// name it prints and the values of its parameter fields. run() reads the data
// through the given connection (the current user's; no log-on of its own and
// no password anywhere) and lays the report out on pages.
class Report {
public:
    // Opens a template file; throws ReportError when it is missing or not a valid template.
    static std::shared_ptr<Report> open(const QString& path);
    explicit Report(ReportTemplate reportTemplate);
    ~Report();

    const ReportTemplate& reportTemplate() const { return m_template; }
    QString name() const { return m_template.name; }
    QString title() const { return m_template.title; }

    // The text that carries the hospital's name ({{HospitalName}} in the layout).
    void setHospitalName(const QString& name) { m_hospitalName = name; }
    QString hospitalName() const { return m_hospitalName; }

    // Tables, in the template's order, with their current locations.
    int tableCount() const { return int(m_locations.size()); }
    QString tableName(int index) const { return m_template.tables.value(index).name; }
    QString tableLocation(int index) const { return m_locations.value(index); }
    // Points every table at `database`: the new location is the database name
    // followed by the old location from its first period on
    // ("Bravik.dbo.tbCharges" at "Patient_Data" becomes "Patient_Data.dbo.tbCharges").
    // Throws ReportError for a location without a period or a name that is not
    // a plain database name; the locations are then left as they were.
    void pointAt(const QString& database);

    // Parameter fields, in the template's order.
    int parameterCount() const { return int(m_values.size()); }
    QString parameterName(int index) const { return m_template.parameters.value(index).name; }
    bool hasValue(int index) const { return index >= 0 && index < m_values.size() && m_values[index].set; }
    // The value as given ("" without one); the field's default is not shown here.
    QString parameterText(int index) const;
    // Gives field `index` its current value (an invalid QVariant binds Null).
    // Throws ReportError when a date or number field refuses the value.
    void setParameterValue(int index, const QVariant& value);

    // Runs the queries and lays the report out; throws ReportError (a failed
    // query carries the database's message). The layout of the last run stays
    // available through document().
    void run(Connection& conn);
    // The same run in steps (see ReportRun), for a caller that shows progress
    // and lets the person cancel between steps. The report's document is
    // cleared now and set when the run's last step is done.
    std::unique_ptr<ReportRun> startRun(Connection& conn);
    const ReportDocument* document() const { return m_document.get(); }

private:
    friend class ReportRun;
    struct Value {
        bool set = false;
        QString text;     // as given, for printing
        QVariant bound;   // what the queries bind
    };
    QVariant boundValue(int index, int dayOffset) const;

    ReportTemplate m_template;
    QStringList m_locations;
    QList<Value> m_values;
    QList<QVariant> m_defaults;
    QString m_hospitalName;
    std::unique_ptr<ReportDocument> m_document;
};

// A report run in small steps: reading one query, filling a slice of its rows,
// gathering the groups, filling the layout, reading, laying out and cutting the
// pages. Between two steps the caller may process the program's events. The
// report gets its document with the last step; a run dropped before that (the
// person cancelled) leaves the report without one. step() throws ReportError
// as run() does.
class ReportRun {
public:
    ~ReportRun();
    // Lets go of a run that is not finished (the person cancelled) on a
    // worker counted among the running ones: what it read and laid out is
    // freed and given back to the system there, so the window goes on at once.
    static void dropBeside(std::unique_ptr<ReportRun> run);
    ReportRun(const ReportRun&) = delete;
    ReportRun& operator=(const ReportRun&) = delete;

    // Reads the filled layout into a document on a worker thread (it touches
    // no connection), so that the steps stay short while it works: a step
    // then waits a moment for it and returns; then lays it out a part per
    // step. Off unless set (the layout is then one step).
    void setLayoutInBackground(bool on);
    // Reads the report's queries on a worker thread, through a connection of
    // the worker's own to the same embedded database, so that a step only
    // waits a moment for them. Off unless set; a connection to another kind
    // of database, or one inside a transaction (whose changes only it sees),
    // reads here. Set before the first step.
    void setQueriesInBackground(bool on);

    // Does the next step; false once the run is done.
    bool step();
    bool isDone() const;
    // How far the run is, 0 to 100.
    int percent() const;
    // What the run does now, for the person ("Reading the data...").
    QString activity() const;

private:
    friend class Report;
    ReportRun(Report& report, Connection& conn);
    struct State;
    std::unique_ptr<State> d;
};
