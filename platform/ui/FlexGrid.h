#pragma once
#include "platform/db/Recordset.h"
#include "platform/ui/CutNotice.h"
#include "platform/ui/FlexGridModel.h"
#include "platform/ui/GridColumnFit.h"
#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QTableView>

// A read-only list grid numbered as a flex grid is:
// - row 0 is the heading row, shown as the grid's header; data rows are 1..Rows()-1.
//   TextMatrix(0, c) reads and writes the heading of column c.
// - column 0 is the fixed column: narrow, grey, without a heading, never
//   highlighted; data columns are 1..Cols()-1. It can still hold a text or a
//   picture (row numbers, a check mark).
// - a click selects the whole row; Row()/Col() are the current cell.
// The table calls kept for callers written against a table widget
// (currentRow(), setCurrentCell, rowCount) keep Qt's numbering, in which data
// row r is table row r - 1: prefer the calls here.
//
// The grid is a view of its FlexGridModel: display, Ctrl+C (the current
// cell's text), what a screen reader reads, and typing to find a row are
// the item view's own. A bound result (bind) is shown from the result's own
// rows, shared with it and never copied, so that a list of tens of thousands
// of rows costs little more than its result.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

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
    // The horizontal alignment a cell's text is drawn with: its own, else
    // its column's, else right for a bound number and left for the rest.
    Qt::Alignment cellAlignment(int row, int col) const;
    // Widens every data column to its widest text (heading or cell), so that
    // nothing in it is cut off; a column already wide enough stays as it is.
    void fitColumnsToText();
    // Shows every column at once and never scrolls sideways. Each column is
    // as wide as its widest text (heading or cell, all rows); a heading's
    // blanks make it wider where there is room. Where the columns need more
    // than the room, the heading blanks give up their room first, each
    // column in proportion to it; then the columns of words are cut (their
    // text ends in "..."), the widest first: those that do not name the row
    // (namesRow) down to their headings and then to a narrow width, then
    // those that do in the same way. A column of dates, numbers or codes (no
    // value of words), or one without values, is never cut.
    // While its window opens, the columns share `widthLimit` (the grid with
    // its frame and upright scroll bar) and the grid asks for the width they
    // take (its minimum size hint); its window makes the room (ListRoom.h).
    // Once the window is open, its size and place never change: the columns
    // share the width the grid has, measured again whenever it changes. From
    // then on every bind and format string sizes the columns again by this
    // rule, and the grid tells its window (columnsFitted).
    void showAllColumns(int widthLimit);
    // The same within the width the grid has on its window, which takes the
    // whole width of its screen as it opens; `beside` is the panel laid out
    // beside the list, if any: its window keeps it at the least width it
    // needs, the list has the rest. Call again when what the panel shows
    // changes. While the window opens, the grid asks only for the width of
    // its columns at their narrowest.
    void showAllColumns(const QWidget* beside = nullptr);
    bool showsAllColumns() const { return m_showsAllColumns; }
    // Whether the list takes the width its screen leaves it, and the panel
    // beside it (showAllColumns(beside)).
    bool sizedToScreen() const { return m_showsAllColumns && m_limitOnScreen; }
    const QWidget* besidePanel() const { return m_beside; }
    // The width the columns took while the window opened, as showAllColumns shares it.
    QSize minimumSizeHint() const override;
    // The widest the list can be for its window, with its frame, its margins
    // and the panel `beside` it (if any), on the screen the window is on.
    int widthOnScreen(const QWidget* beside = nullptr) const;
    // Whether a column under this heading holds what names its row: an ID or
    // ID number, a control number, a hospital number, a person's name.
    static bool namesRow(const QString& heading);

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
    // The grid shares the result's rows (no copy is made) for as long as it
    // shows them.
    void bind(const Recordset& result);

    // Says in a strip under the rows that the list holds only the first
    // `listed` of the `found` rows its search found, with how to narrow the
    // search (a plain default when none is given). bind() does it for a cut
    // result and takes it away for a whole one; clearCut() takes it away.
    // cutNotice() is the text shown, "" while the list is whole. A result
    // whose rows found are still being counted (Recordset::counting) says so
    // until its count ends, then shows the number.
    void showCut(qint64 found, qint64 listed, const QString& narrowHint = QString());
    void clearCut();
    QString cutNotice() const;
    static QString cutText(qint64 found, qint64 listed, const QString& narrowHint = QString())
    {
        return CutNotice::cutText(found, listed, narrowHint);
    }
    static QString countingText(qint64 listed, const QString& narrowHint = QString())
    {
        return CutNotice::countingText(listed, narrowHint);
    }
    static QString uncountedText(qint64 listed, const QString& failure, const QString& narrowHint = QString())
    {
        return CutNotice::uncountedText(listed, failure, narrowHint);
    }

    // Empties every cell, headings included, with its colours and pictures;
    // the row and column counts stay.
    void Clear();

    // Table calls in Qt's numbering (data row r is table row r - 1), for
    // callers written against a table widget. A cell's other roles are
    // read and written through gridModel().
    int rowCount() const { return m_model->gridRows() - 1; }
    int columnCount() const { return m_model->gridCols(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int col);

    FlexGridModel* gridModel() const { return m_model; }

    // Typing finds the next row whose cell in the current column starts with
    // what was typed; a letter typed again and again ("SSS") that starts no
    // cell goes on to the next row that starts with the letter.
    void keyboardSearch(const QString& search) override;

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
    // The list that shows all its columns has sized them again: its window
    // gives it the room its hint asks for.
    void columnsFitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A list that shows all its columns sizes them again when shown and
    // whenever its width changes.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Keeps the room of the list's notices under the rows (ListNotice).
    void updateGeometries() override;
    // A cell or heading whose text its column cuts shows it whole as a tip.
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lets the result go; a large one gives its memory back to the system.
    static void letGo(Recordset&& result);
    // The width the columns share: the limit until the grid is laid out in
    // its open window, then the grid's own width.
    int widthForColumns() const;
    // The text of a cell (row 0: the heading) that its column is too narrow
    // to show whole; empty when it shows whole.
    QString cutText(int row, int col) const;
    // Sizes the columns by the rule of showAllColumns, from now on.
    void showAllColumnsWithin(int widthLimit);
    // Sizes the columns by the rule of showAllColumns.
    void fitAllColumns();
    void selectFirstRow();

    // What has been typed in a row for keyboardSearch, and when last.
    QString m_typed;
    QElapsedTimer m_typedClock;

    // Made the first time the list is cut.
    CutNotice* m_cutNotice = nullptr;
    CutNotice* cutNoticeStrip();

    QString m_format;
    QList<int> m_formatWidths;   // the widths the format string gave, by column
    bool m_showsAllColumns = false;
    int m_widthLimit = 0;
    bool m_limitOnScreen = false;   // the limit is widthOnScreen(), measured again when shown
    QPointer<const QWidget> m_beside;
    FlexGridModel* m_model = nullptr;
    GridColumnFit m_fit{*this};
    // The width the list asked for while its window opened (0: none).
    int m_leastWidth = 0;
};
