#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class PendingCount;

// A client-side row set: every row is fetched when the statement runs, so the
// row count is known at once. Walk it forward with eof()/moveNext(), read the
// current row's fields by name (case-insensitive, as on the server) or index.
// A database Null is an invalid QVariant, kept distinct from the empty text.
class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QList<QVariantList> rows, int rowsAffected = -1);

    int recordCount() const { return int(m_rows.size()); }
    bool eof() const { return m_pos >= m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void moveFirst() { m_pos = 0; }
    void moveNext() { if (m_pos < m_rows.size()) ++m_pos; }
    int position() const { return int(m_pos); }
    void move(int row) { m_pos = row; }   // a row outside the set reads nothing (value() throws)

    int columnCount() const { return int(m_columns.size()); }
    const QStringList& columns() const { return m_columns; }
    QString columnName(int i) const { return m_columns.value(i); }
    int columnIndex(const QString& name) const;   // -1 when absent
    bool hasField(const QString& name) const { return columnIndex(name) >= 0; }

    // Current row. A missing column or reading past the end throws DbError.
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    bool isNull(const QString& name) const;
    // The field as text: "" for Null, dates as "yyyy-MM-dd HH:mm:ss", true/false as "True"/"False".
    QString text(const QString& name) const;
    QString text(int column) const;

    // Whole table access, for list grids.
    const QList<QVariantList>& rows() const { return m_rows; }
    QVariant cell(int row, int column) const;

    // Rows changed by an INSERT/UPDATE/DELETE (-1 when not a change).
    int rowsAffected() const { return m_rowsAffected; }

    // A list cut at its limit: these rows are the first of `found` that the
    // search found in all, and `narrowHint` tells the person how to narrow
    // the search to see the rest. A list shows the cut (FlexGrid::bind does).
    void setCut(qint64 found, const QString& narrowHint = QString())
    {
        m_found = found;
        m_narrowHint = narrowHint;
        m_counting.reset();
    }
    // A list cut at its limit whose rows found in all are still being
    // counted by `counting`.
    void setCut(std::shared_ptr<const PendingCount> counting, const QString& narrowHint)
    {
        m_found = -1;
        m_narrowHint = narrowHint;
        m_counting = std::move(counting);
    }
    void setNarrowHint(const QString& narrowHint) { m_narrowHint = narrowHint; }
    bool isCut() const { return m_counting || m_found > m_rows.size(); }
    // The rows found in all: recordCount() when the list is whole, -1 while
    // they are still being counted (or their count failed).
    qint64 foundCount() const;
    // The count still running or done apart from the list (null when the
    // list was counted with its rows).
    const std::shared_ptr<const PendingCount>& counting() const { return m_counting; }
    QString narrowHint() const { return m_narrowHint; }

    static QString toText(const QVariant& v);

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
    int m_rowsAffected = -1;
    qint64 m_found = -1;
    QString m_narrowHint;
    std::shared_ptr<const PendingCount> m_counting;
};

// What a stored procedure gives back: its row sets in order and its output values.
struct ProcResult {
    QList<Recordset> sets;
    QVariantList outputs;
    Recordset first() const { return sets.isEmpty() ? Recordset() : sets.first(); }
};
