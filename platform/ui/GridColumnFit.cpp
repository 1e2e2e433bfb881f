#include "platform/ui/GridColumnFit.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/FlexGrid.h"

#include <QHeaderView>
#include <QIcon>
#include <QStyle>

namespace {

// Beyond the margins the style draws a cell's text within: the grid line,
// and a pixel for the fraction a text is wider than its rounded width.
constexpr int kCellSlack = 2;
// The narrowest a column of other values is cut to, its heading cut too,
// where a list of many columns has no other room.
constexpr int kNarrowestCut = 48;

} // namespace

const FlexGridModel& GridColumnFit::model() const
{
    return *m_grid.gridModel();
}

void GridColumnFit::forget()
{
    m_boundWidths.clear();
    m_boundKinds.clear();
}

void GridColumnFit::forgetCell(int row, int col)
{
    if (model().isBound(row, col) && col < m_boundWidths.size())
        m_boundWidths[col] = -2;
}

int GridColumnFit::headingWidth(int col) const
{
    const QHeaderView* header = m_grid.horizontalHeader();
    const QFontMetrics heading(header->font());
    // Within the margins the style draws a heading between.
    const int margins = 2 * (m_grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 1);
    return heading.horizontalAdvance(m_grid.TextMatrix(0, col).trimmed()) + margins;
}

int GridColumnFit::cellsWidth(int col) const
{
    // Every row counts, not only those in view: a long ID further down is
    // as much the row's name as one at the top. The cell's own margins are
    // those the style draws its text within. Cells of the program's own with
    // a font or a picture are measured one by one, the other texts of its
    // own together (columnfit), the bound values once per bind.
    const int margins = 2 * (m_grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &m_grid) + 1);
    int widest = -1;
    QList<QString> plain;   // own texts in the grid's font, without a picture
    for (const int row : model().ownRows(col)) {
        if (row == 0)
            continue;
        const QString text = m_grid.TextMatrix(row, col);
        const QVariant font = model().ownData(row, col, Qt::FontRole);
        const bool picture = !model().ownData(row, col, Qt::DecorationRole).value<QIcon>().isNull();
        if (!font.isValid() && !picture) {
            if (!text.isEmpty())
                plain << text;
            continue;
        }
        int width = text.isEmpty() ? 0
            : font.isValid()       ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                   : m_grid.fontMetrics().horizontalAdvance(text);
        if (picture)
            width += m_grid.iconSize().width() + 4;
        if (width > 0)
            widest = qMax(widest, width + margins);
    }
    if (!plain.isEmpty())
        widest = qMax(widest, columnfit::WidestText::of(m_grid.font(), int(plain.size()), [&](int i) { return plain.at(i); }) + margins);
    if (const int bound = boundTextWidth(col); bound > 0)
        widest = qMax(widest, bound + margins);
    return widest < 0 ? 0 : widest + kCellSlack;
}

std::pair<int, int> GridColumnFit::shownRows() const
{
    // Grid rows; before the list is laid out, as many as its height holds.
    const int first = qMax(m_grid.rowAt(0), 0) + 1;
    const int rowHeightNow = qMax(m_grid.verticalHeader()->defaultSectionSize(), 1);
    return {first, first + qMax(m_grid.viewport()->height(), 0) / rowHeightNow + 1};
}

int GridColumnFit::textWidth(int col) const
{
    return qMax(cellsWidth(col), headingWidth(col));
}

namespace {

// Words: a letter, and a blank between two other characters ("DELA CRUZ",
// "ACME TRADING"). A date, a number or a code has none.
bool isWords(const QString& text)
{
    bool letter = false, gap = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        letter = letter || c.isLetter();
        gap = gap || (c.isSpace() && i > 0 && !text.at(i - 1).isSpace() && i + 1 < text.size()
                      && !text.at(i + 1).isSpace());
        if (letter && gap)
            return true;
    }
    return false;
}

} // namespace

namespace {

// The kind of column `column` of the first `count` rows of `values` (a
// ColumnKind), the rows that `skip` names left out.
template <typename Skip>
signed char kindOfValues(const QList<QVariantList>& values, qsizetype count, int column, Skip skip)
{
    auto kind = char(GridColumnFit::ColumnKind::Empty);
    for (qsizetype row = 0; row < count; ++row) {
        if (skip(row))
            continue;
        const QVariant value = values.at(row).value(column);
        // A date, a number or a true/false is shown whole: its text need not be made.
        if (!columnfit::isText(value)) {
            if (columnfit::textLength(value) > 0)
                kind = char(GridColumnFit::ColumnKind::Whole);
            continue;
        }
        const QString text = Recordset::toText(value).trimmed();
        if (isWords(text))
            return char(GridColumnFit::ColumnKind::Words);
        if (!text.isEmpty())
            kind = char(GridColumnFit::ColumnKind::Whole);
    }
    return kind;
}

// The rows measures are offered for on the window's thread.
QList<std::shared_ptr<const BoundMeasures>>& offeredMeasures()
{
    static QList<std::shared_ptr<const BoundMeasures>> offered;
    return offered;
}

} // namespace

std::shared_ptr<const BoundMeasures> BoundMeasures::of(const Recordset& result, const QFont& font, int firstShown)
{
    auto measures = std::make_shared<BoundMeasures>();
    measures->rows = result.rows();
    measures->font = font;
    const QList<QVariantList>& values = measures->rows;
    const auto none = [](qsizetype) { return false; };
    for (int column = 0; column < result.columnCount(); ++column) {
        measures->widths << columnfit::widestValue(
            font, int(values.size()), [&](int i) { return values.at(i).value(column); },
            [&](int i) { return i < firstShown; });
        measures->kinds << kindOfValues(values, values.size(), column, none);
    }
    return measures;
}

OfferedMeasures::OfferedMeasures(QList<std::shared_ptr<const BoundMeasures>> measures)
    : m_measures(std::move(measures))
{
    offeredMeasures() << m_measures;
}

OfferedMeasures::~OfferedMeasures()
{
    QList<std::shared_ptr<const BoundMeasures>>& offered = offeredMeasures();
    for (const std::shared_ptr<const BoundMeasures>& m : std::as_const(m_measures))
        offered.removeOne(m);
}

const BoundMeasures* OfferedMeasures::find(const QList<QVariantList>& rows, const QFont& font)
{
    for (const std::shared_ptr<const BoundMeasures>& m : std::as_const(offeredMeasures()))
        if (m->rows.constData() == rows.constData() && m->rows.size() == rows.size() && m->font == font)
            return m.get();
    return nullptr;
}

const BoundMeasures* GridColumnFit::offeredFor(int col) const
{
    if (offeredMeasures().isEmpty())
        return nullptr;
    for (const int row : model().ownRows(col))
        if (row > 0 && model().hasOwnText(row, col))
            return nullptr;
    const BoundMeasures* measures = OfferedMeasures::find(model().bound().rows(), m_grid.font());
    return measures && model().boundRows() == measures->rows.size() && col - 1 < measures->widths.size() ? measures
                                                                                                        : nullptr;
}

GridColumnFit::ColumnKind GridColumnFit::columnKind(int col) const
{
    bool any = false;
    for (const int row : model().ownRows(col)) {
        if (row == 0)
            continue;
        const QString text = m_grid.TextMatrix(row, col).trimmed();
        if (isWords(text))
            return ColumnKind::Words;
        any = any || !text.isEmpty();
    }
    const int boundCols = model().boundCols(), boundRows = model().boundRows();
    if (col >= 1 && col <= boundCols && boundRows > 0) {
        if (m_boundKinds.size() <= col)
            m_boundKinds = QList<signed char>(boundCols + 1, -1);
        signed char& kind = m_boundKinds[col];
        if (kind < 0) {
            if (const BoundMeasures* measured = offeredFor(col))
                kind = measured->kinds.at(col - 1);
            else
                kind = kindOfValues(model().bound().rows(), boundRows, col - 1,
                                    [&](qsizetype row) { return model().hasOwnText(int(row) + 1, col); });
        }
        if (kind == char(ColumnKind::Words))
            return ColumnKind::Words;
        any = any || kind == char(ColumnKind::Whole);
    }
    return any ? ColumnKind::Whole : ColumnKind::Empty;
}

int GridColumnFit::boundTextWidth(int col) const
{
    const int boundCols = model().boundCols(), boundRows = model().boundRows();
    if (col < 1 || col > boundCols || boundRows == 0)
        return -1;
    if (m_measuredFont != m_grid.font()) {
        m_boundWidths.clear();
        m_measuredFont = m_grid.font();
    }
    if (m_boundWidths.size() <= col)
        m_boundWidths = QList<int>(boundCols + 1, -2);
    int& width = m_boundWidths[col];
    if (width == -2) {
        if (const BoundMeasures* measured = offeredFor(col))
            return width = measured->widths.at(col - 1);
        // Cells with their own text show it, measured with the cell.
        QList<int> rows;
        for (int row = 1; row <= boundRows; ++row)
            if (!model().hasOwnText(row, col))
                rows << row - 1;
        const QList<QVariantList>& values = model().bound().rows();
        const auto [firstShown, lastShown] = shownRows();
        width = columnfit::widestValue(
            m_grid.font(), int(rows.size()), [&](int i) { return values.at(rows[i]).value(col - 1); },
            [&](int i) { return rows[i] + 1 >= firstShown && rows[i] + 1 <= lastShown; });
    }
    return width;
}

int GridColumnFit::widthOfAllColumns() const
{
    int width = 2 * m_grid.frameWidth() + m_grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_grid);
    for (int col = 0; col < m_grid.columnCount(); ++col)
        if (!m_grid.isColumnHidden(col))
            width += m_grid.columnWidth(col);
    return width;
}


GridColumnFit::Shares GridColumnFit::share(int room, const QList<int>& formatWidths, bool sizedToScreen) const
{
    const int cols = m_grid.columnCount();
    // whole: the column's text (heading or cells); floor: the least it is
    // cut to; tier: when it gives way (0 never, 1 first).
    QList<int> width(cols, 0), whole(cols, 0), headingFloor(cols, 0), narrowest(cols, 0), tier(cols, 0);
    for (int col = 1; col < cols; ++col) {
        if (m_grid.isColumnHidden(col))
            continue;
        whole[col] = textWidth(col);
        width[col] = qMax(whole[col], formatWidths.value(col, 0));
        headingFloor[col] = qMin(whole[col], headingWidth(col));
        narrowest[col] = qMin(whole[col], kNarrowestCut);
        // A date, a number or a code is never cut, nor the heading of a
        // column without values; words are, those that name the row last.
        if (columnKind(col) == ColumnKind::Words)
            tier[col] = FlexGrid::namesRow(m_grid.TextMatrix(0, col)) ? 2 : 1;
    }
    // The width of every shown column as it stands, but those fitted here.
    int others = widthOfAllColumns();
    for (int col = 1; col < cols; ++col)
        if (!m_grid.isColumnHidden(col))
            others -= m_grid.columnWidth(col);
    int total = others;
    for (int col = 1; col < cols; ++col)
        total += width[col];

    int excess = total - room;
    if (excess > 0) {
        // The room of the headings' blanks goes first, each column giving in
        // proportion to its spare room; what rounding leaves over is taken
        // from the first columns that still have some.
        QList<int> spare(cols, 0);
        int totalSpare = 0;
        for (int col = 1; col < cols; ++col) {
            spare[col] = width[col] - whole[col];
            totalSpare += spare[col];
        }
        const int given = qMin(excess, totalSpare);
        int left = given;
        for (int col = 1; col < cols && totalSpare > 0; ++col) {
            const int cut = int(qint64(spare[col]) * given / totalSpare);
            spare[col] -= cut;
            width[col] -= cut;
            left -= cut;
        }
        for (int col = 1; col < cols && left > 0; ++col) {
            const int cut = qMin(left, spare[col]);
            width[col] -= cut;
            left -= cut;
        }
        excess -= given;
    }
    // Then the widest columns that may give way, each down to the next
    // widest, until the columns fit or none can give more: the words that
    // do not name the row, down to their headings and then to a narrow
    // width; then those that do, down to their headings and then to a
    // narrow width.
    auto cutWidest = [&](int upToTier, const QList<int>& floor) {
        auto cuttable = [&](int col) { return tier[col] > 0 && tier[col] <= upToTier; };
        while (excess > 0) {
            int widest = -1;
            for (int col = 1; col < cols; ++col)
                if (cuttable(col) && width[col] > floor[col] && (widest < 0 || width[col] > width[widest]))
                    widest = col;
            if (widest < 0)
                return;
            int next = floor[widest];
            for (int col = 1; col < cols; ++col)
                if (col != widest && cuttable(col) && width[col] <= width[widest])
                    next = qMax(next, width[col]);
            const int cut = qMin(excess, qMax(1, width[widest] - next));
            width[widest] -= cut;
            excess -= cut;
        }
    };
    cutWidest(1, headingFloor);
    cutWidest(1, narrowest);
    cutWidest(2, headingFloor);
    cutWidest(2, narrowest);

    // The least the list asks for: its columns as shared. A list sized to
    // the screen asks for no more than its columns need at their
    // narrowest: the window takes the screen's width anyway, and a panel
    // shown beside the list later takes its room from the list.
    Shares shares;
    shares.widths = width;
    shares.least = others;
    for (int col = 1; col < cols; ++col) {
        if (m_grid.isColumnHidden(col))
            continue;
        shares.least += width[col];
        if (sizedToScreen)
            shares.least -= width[col] - (tier[col] > 0 ? narrowest[col] : whole[col]);
    }
    return shares;
}
