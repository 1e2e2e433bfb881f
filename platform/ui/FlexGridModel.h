#pragma once
#include "platform/db/Recordset.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QList>

// The cells of a flex grid as a table model, in grid numbering inside (row 0
// the headings, shown as the horizontal header; model row r is grid row r + 1).
// A bound result is held as it is, its rows shared with it and never copied;
// what the program gives a cell of its own (a text, an alignment, a colour, a
// picture, any other role) is held beside it, cell by cell, and shows over
// the bound value. Only a cell given something has an entry.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Grid numbering from here on.
    int gridRows() const { return m_rows + 1; }
    int gridCols() const { return m_cols; }
    bool inGrid(int row, int col) const { return row >= 0 && row <= m_rows && col >= 0 && col < m_cols; }
    // What the cell shows for a role: its own value, else the bound value's
    // text (DisplayRole), else its alignment (TextAlignmentRole).
    QVariant cellData(int row, int col, int role) const;
    // The cell's own value for a role (invalid: none).
    QVariant ownData(int row, int col, int role) const;
    bool hasOwnCell(int row, int col) const;
    bool hasOwnText(int row, int col) const { return ownData(row, col, Qt::DisplayRole).isValid(); }
    // Gives the cell a value of its own for a role; an invalid value takes it away.
    void setOwnData(int row, int col, int role, const QVariant& value);
    // The cells of a column that have something of their own, by row.
    QList<int> ownRows(int col) const;

    bool isBound(int row, int col) const;
    QVariant boundValue(int row, int col) const;
    const Recordset& bound() const { return m_bound; }
    int boundRows() const { return m_boundRows; }
    int boundCols() const { return m_boundCols; }

    // The horizontal alignment a cell's text is drawn with: its own, else
    // its column's, else right for a bound number and left for the rest.
    Qt::Alignment alignment(int row, int col) const;
    // A column's alignment; the cells of the column give up their own.
    void setColumnAlignment(int col, Qt::Alignment alignment);
    void clearColumnAlignments();

    // Rows and columns are added and taken away at the end; those taken
    // away take their own cells and bound values with them. Each returns
    // the result it stopped showing (to be let go by the caller).
    Recordset setRows(int rows);
    Recordset setCols(int cols);
    // Shows a result under its column names: every data row's own cells
    // are dropped, the headings keep nothing but their text. Returns the
    // result shown before.
    Recordset bind(const Recordset& result);
    // Empties every cell, headings included (text, picture, colours); the
    // bound result is let go and returned.
    Recordset clearCells();

private:
    struct Cell {
        QList<std::pair<int, QVariant>> roles;
        QVariant value(int role) const;
        void set(int role, const QVariant& value);
    };
    static int ownRole(int role) { return role == Qt::EditRole ? Qt::DisplayRole : role; }
    void changed(int row, int col, int role);
    // Drops the own cells of rows from `row` on (grid numbering) and of columns from `col` on.
    void dropCells(int fromRow, int fromCol);

    int m_rows = 0;   // data rows
    int m_cols = 0;   // columns, the fixed one included
    QList<QHash<int, Cell>> m_cells;   // by column, then grid row
    QHash<int, Qt::Alignment> m_colAlign;
    Recordset m_bound;
    int m_boundRows = 0;
    int m_boundCols = 0;
};
