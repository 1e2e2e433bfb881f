#pragma once
#include <QFont>
#include <QList>
#include <QVariantList>
#include <memory>
#include <utility>

class FlexGrid;
class FlexGridModel;
class Recordset;

// What the values of a result's columns need to be shown whole, measured
// once wherever the result was read (on any thread, beside the window): the
// widest text of each column in a font, and whether the column holds words.
// A grid that binds the same rows in the same font takes these while they
// are offered (OfferedMeasures) instead of reading every row on the window's
// thread.
struct BoundMeasures {
    QList<QVariantList> rows;   // the rows measured, shared with the result
    QFont font;
    QList<int> widths;          // by result column; -1: no value shows a text
    QList<signed char> kinds;   // by result column, a GridColumnFit::ColumnKind
    // The dates and numbers of the first `firstShown` rows are measured
    // whatever their length (the rows the list shows first), as a grid
    // measures those on screen.
    static std::shared_ptr<const BoundMeasures> of(const Recordset& result, const QFont& font, int firstShown);
};

// Offers measures to every grid of the window's thread while it lives: a
// bind of the rows measured, in the font measured, takes them.
class OfferedMeasures {
public:
    explicit OfferedMeasures(QList<std::shared_ptr<const BoundMeasures>> measures);
    ~OfferedMeasures();
    OfferedMeasures(const OfferedMeasures&) = delete;
    OfferedMeasures& operator=(const OfferedMeasures&) = delete;

    // The measures offered for these rows in this font (null: none).
    static const BoundMeasures* find(const QList<QVariantList>& rows, const QFont& font);

private:
    QList<std::shared_ptr<const BoundMeasures>> m_measures;
};

// How wide the columns of a flex grid must be to show their texts whole,
// and how they share a width that cannot hold them all (the rule of
// FlexGrid::showAllColumns). What the bound result's values need is
// measured once per result and kept until forget().
class GridColumnFit {
public:
    explicit GridColumnFit(const FlexGrid& grid) : m_grid(grid) {}

    // The width column `col` needs for its text, heading or any cell, with a margin.
    int textWidth(int col) const;
    // The same for its cells alone (0: no cell has a text).
    int cellsWidth(int col) const;
    // The width the heading's own text needs.
    int headingWidth(int col) const;

    // What a column holds: nothing, values to show whole (dates, numbers,
    // codes), or words (at least one value of words), which may be cut.
    enum class ColumnKind { Empty, Whole, Words };
    ColumnKind columnKind(int col) const;

    // A new result is shown: everything is measured again.
    void forget();
    // A cell was given a text of its own: where it hides a bound value, the
    // column's bound values are measured again without it.
    void forgetCell(int row, int col);

    // The shown columns' widths added up, with the frame and the upright scroll bar.
    int widthOfAllColumns() const;

    // The widths the columns take within `room` (by column; the fixed and
    // the hidden ones keep theirs), at least as wide as `formatWidths` give
    // where there is room, and the least width the list asks for with them:
    // every column whole, but for a list sized to the screen, where the
    // columns that may be cut count at their narrowest.
    struct Shares {
        QList<int> widths;
        int least = 0;
    };
    Shares share(int room, const QList<int>& formatWidths, bool sizedToScreen) const;

private:
    const FlexGridModel& model() const;
    // The first and last grid rows on screen (the last may be past the end).
    std::pair<int, int> shownRows() const;
    // The widest text of the column's bound values that have no text of
    // their own, measured once per result (-1: no such value).
    int boundTextWidth(int col) const;
    // The measures offered for the bound rows that hold for column `col`
    // (none of its cells has a text of its own); null: none.
    const BoundMeasures* offeredFor(int col) const;

    const FlexGrid& m_grid;
    mutable QList<int> m_boundWidths;   // by column; -2: not measured yet
    mutable QList<signed char> m_boundKinds;   // by column, a ColumnKind; -1: not read yet
    mutable QFont m_measuredFont;
};
