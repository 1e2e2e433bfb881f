#pragma once
#include <QHash>
#include <QIcon>
#include <QTableWidget>

class Recordset;

// A read-only list grid numbered as a flex grid is:
// - row 0 is the heading row, shown as the grid's header; data rows are 1..Rows()-1.
//   TextMatrix(0, c) reads and writes the heading of column c.
// - column 0 is the fixed column: narrow, grey, without a heading, never
//   highlighted; data columns are 1..Cols()-1. It can still hold a text or a
//   picture (row numbers, a check mark).
// - a click selects the whole row; Row()/Col() are the current cell.
// QTableWidget's own calls (item(), currentRow(), cellClicked) keep Qt's
// numbering, in which data row r is table row r - 1: prefer the calls here.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Row count including the heading row (at least 1); column count including
    // the fixed column (at least 1). Raising Rows adds empty rows at the bottom.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);

    // Cell text; "" for an empty cell or one outside the grid (a write there is ignored).
    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);

    // The current cell. Row() is 0 when the grid has no current row. Setting
    // it selects that row; setRow(0) leaves no row current.
    int Row() const;
    void setRow(int row);
    int Col() const;
    void setCol(int col);

    // The data row shown at the top; setTopRow scrolls it there.
    int TopRow() const;
    void setTopRow(int row);
    bool rowIsVisible(int row) const;
    // A cell's rectangle in the grid's own coordinates (to lay a box over it).
    QRect cellRect(int row, int col) const;

    // Headings, alignments and widths in one text: sections separated by '|'
    // give columns 0, 1, 2, ... in order (the first is the fixed column, as a
    // blank section). A section may start with '<' (left), '^' (centre) or
    // '>' (right); the rest is the heading, and the column is as wide as the
    // heading is long, its blanks included. The column count becomes the
    // number of sections.
    //   grid->setFormatString("   |<Code   |^Description          |>Amount   ");
    void setFormatString(const QString& format);
    QString formatString() const { return m_format; }

    int ColWidth(int col) const { return columnWidth(col); }
    void setColWidth(int col, int width) { setColumnWidth(col, width); }
    void setColAlignment(int col, Qt::Alignment alignment);
    // Widens every data column to its widest text (heading or cell), so that
    // nothing in it is cut off; a column already wide enough stays as it is.
    void fitColumnsToText();
    // Shows every column at once, without a sideways scroll bar: the grid
    // asks to be as wide as its shown columns with its frame and upright
    // scroll bar (its minimum width), at most `widthLimit`, so that its
    // window lays out around it. Where the columns need more than that, the
    // columns wider than their text (a heading's blanks) give up that spare
    // room, each in proportion to it; no column gets narrower than its text.
    // Its window grows to make the room, around its centre.
    void showAllColumns(int widthLimit);
    // The widest a list that spans its window's layout can be for the window,
    // with its frame and margins, to fit an ordinary clinic screen.
    int widthOnScreen() const;

    // Cell colours (an invalid colour restores the default) and pictures.
    void setCellBackColor(int row, int col, const QColor& color);
    QColor cellBackColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);
    QColor cellForeColor(int row, int col) const;
    // Colours cells fromCol..toCol of a row (toCol -1: the last column).
    void setRowBackColor(int row, const QColor& color, int fromCol = 1, int toCol = -1);
    void setCellPicture(int row, int col, const QIcon& picture);
    QIcon cellPicture(int row, int col) const;

    // Shows a result: column c of the result goes to grid column c + 1 under
    // its column name, row r of the result to grid row r + 1 (Null as "").
    // Numbers are right-aligned, other values left. A result without rows
    // leaves the heading row only. Any format string is dropped: set it again
    // afterwards to title the columns. Row 1 becomes current when there is one.
    void bind(const Recordset& result);

    // Empties every cell, headings included, with its colours and pictures;
    // the row and column counts stay.
    void Clear();

signals:
    // The current cell changes (by a click, a key, or the program): first the
    // cell left, then the cell entered, in grid numbering. Not sent when the
    // cell set is already current.
    void leaveCell(int row, int col);
    void enterCell(int row, int col);
    // Clicks on data cells, in grid numbering.
    void gridClicked(int row, int col);
    void gridDoubleClicked(int row, int col);
    // Enter in the grid. While something listens the key goes no further (so
    // the window's default button does not take it).
    void returnPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A list that shows all its columns grows its window again when shown,
    // measured with the fonts and style it is shown with.
    void showEvent(QShowEvent* event) override;

private:
    QTableWidgetItem* cellItem(int row, int col) const;
    QTableWidgetItem* ensureCell(int row, int col);
    Qt::Alignment alignmentOf(int col) const;
    // The width column `col` needs for its text, heading or cell, with a margin.
    int textWidth(int col) const;
    // The shown columns' widths added up, with the frame and the upright scroll bar.
    int widthOfAllColumns() const;
    void selectFirstRow();

    QString m_format;
    bool m_showsAllColumns = false;
    QHash<int, Qt::Alignment> m_colAlign;
};
