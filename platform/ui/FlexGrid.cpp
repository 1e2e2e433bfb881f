#include "platform/ui/FlexGrid.h"
#include <QLabel>
#include <QLocale>
#include "platform/db/Recordset.h"
#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kFixedColWidth = 15;
constexpr int kDefaultColWidth = 64;
constexpr int kTextMargin = 8;
constexpr int kMaxBoundWidth = 400;
// The narrowest a column of other values is cut to, its heading cut too,
// where a list of many columns has no other room.
constexpr int kNarrowestCut = 48;
// An ordinary clinic screen's width, and the frame a window has on it.
constexpr int kScreenWidth = 1366;
constexpr int kWindowFrame = 8;

// The fixed column: grey like a heading and never highlighted.
class FixedColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Qt::BackgroundRole).isValid())
            option->backgroundBrush = option->palette.button();
        option->state &= ~QStyle::State_Selected;
    }
};

// The widest of many texts in one font, without laying out every one of
// them: each text's width is first estimated as the sum of its characters'
// own widths (read once per character), and only the texts whose estimate
// comes near the widest estimate are measured as drawn. Kerning moves a text
// by a pixel or so, well within that margin; where more texts come near
// than are measured, the widest estimate of those left over counts too, so
// that the result is never narrower than a text. Texts with characters
// beyond the Latin alphabets (other scripts, combining marks) are measured
// as drawn.
class WidestText {
public:
    // `text(i)` gives text i of `count`; an empty text counts for nothing.
    template <typename TextAt>
    static int of(const QFont& font, int count, TextAt text)
    {
        const QFontMetrics exact(font);
        const QFontMetricsF metrics(font);
        std::array<float, 0x250> advances;   // Latin letters, digits and signs
        advances.fill(-1);
        QList<float> estimates(count, 0);
        float widestEstimate = 0;
        int widest = 0;
        for (int i = 0; i < count; ++i) {
            const QString s = text(i);
            float estimate = 0;
            for (const QChar c : s) {
                if (c.unicode() >= advances.size()) {
                    widest = std::max(widest, exact.horizontalAdvance(s));
                    estimate = 0;
                    break;
                }
                float& advance = advances[c.unicode()];
                if (advance < 0)
                    advance = float(metrics.horizontalAdvance(c));
                estimate += advance;
            }
            estimates[i] = estimate;
            widestEstimate = std::max(widestEstimate, estimate);
        }
        if (widestEstimate <= 0)
            return widest;
        const float near = widestEstimate - (kNearPixels + widestEstimate * kNearShare);
        QList<int> candidates;
        for (int i = 0; i < count; ++i)
            if (estimates[i] >= near)
                candidates << i;
        const auto wider = [&estimates](int a, int b) { return estimates[a] > estimates[b]; };
        if (candidates.size() > kMeasured) {
            std::nth_element(candidates.begin(), candidates.begin() + kMeasured, candidates.end(), wider);
            widest = std::max(widest, int(std::ceil(estimates[candidates[kMeasured]])));
            candidates.resize(kMeasured);
        }
        for (const int i : candidates)
            widest = std::max(widest, exact.horizontalAdvance(text(i)));
        return widest;
    }

private:
    static constexpr float kNearPixels = 6;
    static constexpr float kNearShare = 0.05f;
    static constexpr qsizetype kMeasured = 64;
};

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

} // namespace

// Draws and sizes a bound cell with the value of the bound result where the
// cell has no text or alignment of its own.
class FlexCellDelegate : public QStyledItemDelegate {
public:
    explicit FlexCellDelegate(FlexGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        m_grid->styleBoundCell(option, index.row() + 1, index.column());
    }

private:
    FlexGrid* m_grid;
};

FlexGrid::FlexGrid(QWidget* parent)
    : QTableWidget(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(fontMetrics().height() + 2);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    horizontalHeader()->setMinimumSectionSize(4);
    setItemDelegate(new FlexCellDelegate(this));
    setItemDelegateForColumn(0, new FixedColumnDelegate(this));

    // Every column gets a blank heading item as it is made (without one the
    // header would show column numbers).
    connect(model(), &QAbstractItemModel::columnsInserted, this, [this](const QModelIndex&, int first, int last) {
        for (int col = first; col <= last; ++col)
            ensureCell(0, col);
    });
    setColumnCount(2);
    setColumnWidth(0, kFixedColWidth);

    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col, int oldRow, int oldCol) {
        if (oldRow >= 0 && oldCol >= 0)
            emit leaveCell(oldRow + 1, oldCol);
        if (row >= 0 && col >= 0)
            emit enterCell(row + 1, col);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) { emit gridClicked(row + 1, col); });
    connect(this, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int col) { emit gridDoubleClicked(row + 1, col); });
}

int FlexGrid::Rows() const
{
    return rowCount() + 1;
}

void FlexGrid::setRows(int rows)
{
    setRowCount(qMax(rows, 1) - 1);
    // Rows taken away take their bound values with them: added again, they are empty.
    m_boundRows = qMin(m_boundRows, rowCount());
    if (m_boundRows == 0)
        m_bound = Recordset();
    if (currentRow() < 0)
        selectFirstRow();
}

int FlexGrid::Cols() const
{
    return columnCount();
}

void FlexGrid::setCols(int cols)
{
    const int before = columnCount();
    setColumnCount(qMax(cols, 1));
    m_boundCols = qMin(m_boundCols, columnCount() - 1);
    if (before == 0)
        setColumnWidth(0, kFixedColWidth);
}

QTableWidgetItem* FlexGrid::cellItem(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return nullptr;
    return row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
}

QTableWidgetItem* FlexGrid::ensureCell(int row, int col)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return nullptr;
    if (QTableWidgetItem* existing = cellItem(row, col))
        return existing;
    auto* cell = new QTableWidgetItem;
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    cell->setTextAlignment(cellAlignment(row, col) | Qt::AlignVCenter);
    if (row == 0)
        setHorizontalHeaderItem(col, cell);
    else
        setItem(row - 1, col, cell);
    return cell;
}

bool FlexGrid::isBound(int row, int col) const
{
    return row >= 1 && row <= m_boundRows && col >= 1 && col <= m_boundCols;
}

QVariant FlexGrid::boundValue(int row, int col) const
{
    return isBound(row, col) ? m_bound.cell(row - 1, col - 1) : QVariant();
}

Qt::Alignment FlexGrid::cellAlignment(int row, int col) const
{
    if (const QTableWidgetItem* cell = cellItem(row, col); cell && cell->data(Qt::TextAlignmentRole).isValid())
        return Qt::Alignment(cell->textAlignment()) & Qt::AlignHorizontal_Mask;
    if (const auto it = m_colAlign.constFind(col); it != m_colAlign.constEnd())
        return *it;
    return isBound(row, col) && isNumber(boundValue(row, col)) ? Qt::AlignRight : Qt::AlignLeft;
}

void FlexGrid::styleBoundCell(QStyleOptionViewItem* option, int row, int col) const
{
    if (!isBound(row, col))
        return;
    const QTableWidgetItem* cell = item(row - 1, col);
    if (!cell || !cell->data(Qt::DisplayRole).isValid()) {
        option->text = Recordset::toText(boundValue(row, col));
        if (!option->text.isEmpty())
            option->features |= QStyleOptionViewItem::HasDisplay;
    }
    if (!cell || !cell->data(Qt::TextAlignmentRole).isValid())
        option->displayAlignment = cellAlignment(row, col) | Qt::AlignVCenter;
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* cell = cellItem(row, col);
    if (cell && cell->data(Qt::DisplayRole).isValid())
        return cell->text();
    return isBound(row, col) ? Recordset::toText(boundValue(row, col)) : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    QTableWidgetItem* cell = ensureCell(row, col);
    if (!cell)
        return;
    cell->setText(text);
    // The bound value under it no longer shows: measured again without it.
    if (isBound(row, col) && col < m_boundWidths.size())
        m_boundWidths[col] = -2;
}

int FlexGrid::Row() const
{
    return currentRow() >= 0 ? currentRow() + 1 : 0;
}

void FlexGrid::setRow(int row)
{
    if (row <= 0 || row >= Rows()) {
        setCurrentCell(-1, -1);
        return;
    }
    const int col = currentColumn() >= 0 ? currentColumn() : qMin(1, Cols() - 1);
    setCurrentCell(row - 1, col);
}

int FlexGrid::Col() const
{
    if (currentColumn() >= 0)
        return currentColumn();
    return Cols() > 1 ? 1 : 0;
}

void FlexGrid::setCol(int col)
{
    if (currentRow() < 0 || col < 0 || col >= Cols())
        return;
    setCurrentCell(currentRow(), col);
}

int FlexGrid::TopRow() const
{
    const int top = rowAt(0);
    return top >= 0 ? top + 1 : 0;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 1 || row >= Rows())
        return;
    const int col = qMax(columnAt(0), 0);
    scrollTo(model()->index(row - 1, col), QAbstractItemView::PositionAtTop);
}

bool FlexGrid::rowIsVisible(int row) const
{
    if (row == 0)
        return true;
    if (row < 0 || row >= Rows() || isRowHidden(row - 1))
        return false;
    const int y = rowViewportPosition(row - 1);
    return y + rowHeight(row - 1) > 0 && y < viewport()->height();
}

QRect FlexGrid::cellRect(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return QRect();
    const int x = columnViewportPosition(col);
    const int width = columnWidth(col);
    if (row == 0) {
        const QHeaderView* header = horizontalHeader();
        return QRect(header->x() + x, header->y(), width, header->height());
    }
    const QPoint origin = viewport()->pos();
    return QRect(origin.x() + x, origin.y() + rowViewportPosition(row - 1), width, rowHeight(row - 1));
}

int FlexGrid::headingWidth(int col) const
{
    const QFontMetrics heading(horizontalHeader()->font());
    return heading.horizontalAdvance(TextMatrix(0, col).trimmed()) + kTextMargin;
}

int FlexGrid::textWidth(int col) const
{
    // Every row counts, not only those in view: a long ID further down is
    // as much the row's name as one at the top. The cell's own margins are
    // those the style draws its text within. Cells of the program's own are
    // measured one by one, the bound values once per bind.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const QFontMetrics cells(font());
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* cell = item(row, col);
        if (!cell)
            continue;
        const QString text = TextMatrix(row + 1, col);
        int width = 0;
        if (!text.isEmpty())
            width = cell->data(Qt::FontRole).isValid() ? QFontMetrics(cell->font()).horizontalAdvance(text)
                                                        : cells.horizontalAdvance(text);
        if (!cell->icon().isNull())
            width += iconSize().width() + 4;
        widest = qMax(widest, width + margins);
    }
    if (const int bound = boundTextWidth(col); bound >= 0)
        widest = qMax(widest, bound + margins);
    return qMax(widest + kTextMargin, headingWidth(col));
}

int FlexGrid::boundTextWidth(int col) const
{
    if (col < 1 || col > m_boundCols || m_boundRows == 0)
        return -1;
    if (m_measuredFont != font()) {
        m_boundWidths.clear();
        m_measuredFont = font();
    }
    if (m_boundWidths.size() <= col)
        m_boundWidths = QList<int>(m_boundCols + 1, -2);
    int& width = m_boundWidths[col];
    if (width == -2) {
        // Cells with their own text show it, measured with the cell.
        QList<int> rows;
        for (int row = 1; row <= m_boundRows; ++row)
            if (const QTableWidgetItem* cell = item(row - 1, col); !cell || !cell->data(Qt::DisplayRole).isValid())
                rows << row - 1;
        const QList<QVariantList>& values = m_bound.rows();
        width = rows.isEmpty() ? -1 : WidestText::of(font(), int(rows.size()), [&](int i) {
            return Recordset::toText(values.at(rows[i]).value(col - 1));
        });
    }
    return width;
}

void FlexGrid::fitColumnsToText()
{
    for (int col = 1; col < columnCount(); ++col)
        setColumnWidth(col, qMax(columnWidth(col), textWidth(col)));
}

int FlexGrid::widthOfAllColumns() const
{
    int width = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    for (int col = 0; col < columnCount(); ++col)
        if (!isColumnHidden(col))
            width += columnWidth(col);
    return width;
}

int FlexGrid::widthOnScreen(const QWidget* beside) const
{
    int margins = 0;
    if (const QLayout* layout = window()->layout())
        margins = layout->contentsMargins().left() + layout->contentsMargins().right()
            + (beside ? qMax(0, layout->spacing()) : 0);
    int besides = 0;
    if (beside)
        besides = qMax(qMax(beside->minimumWidth(), beside->minimumSizeHint().width()),
                       qMax(beside->sizeHint().width(), beside->isVisible() ? beside->width() : 0));
    return kScreenWidth - kWindowFrame - margins - besides;
}

bool FlexGrid::namesRow(const QString& heading)
{
    // The heading as words: "Hosp. No." -> "hosp no", "IDNum" -> "idnum".
    QString words = heading.toLower();
    words.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral(" "));
    words = words.simplified();
    static const QRegularExpression naming(QStringLiteral(
        "^(?:"
        "(?:last|first|middle|patient ?s?|given|family|sur)? ?name"
        "|id|id ?num(?:ber)?|id no"
        "|(?:control|cont|ctrl) ?(?:no|num(?:ber)?)"
        "|(?:hospital|hosp) ?(?:no|num(?:ber)?)"
        "|adm|(?:adm|admission|opd|case|trans|transaction|ref|reference) ?(?:no|num(?:ber)?)"
        "|(?:charge ?)?slip(?: ?(?:no|num(?:ber)?))?|chargeslip(?: ?(?:no|num(?:ber)?))?"
        ")$"));
    return naming.match(words).hasMatch();
}

void FlexGrid::showAllColumns(const QWidget* beside)
{
    m_limitOnScreen = true;
    m_beside = beside;
    showAllColumnsWithin(widthOnScreen(beside));
}

void FlexGrid::showAllColumns(int widthLimit)
{
    m_limitOnScreen = false;
    showAllColumnsWithin(widthLimit);
}

void FlexGrid::showAllColumnsWithin(int widthLimit)
{
    m_widthLimit = widthLimit;
    m_showsAllColumns = true;
    keepFromScrollingSideways(this);
    fitAllColumns();
}

void FlexGrid::fitAllColumns()
{
    const int cols = columnCount();
    QList<int> width(cols, 0), whole(cols, 0), headingFloor(cols, 0), narrowest(cols, 0);
    QList<bool> cuttable(cols, false);
    for (int col = 1; col < cols; ++col) {
        if (isColumnHidden(col))
            continue;
        const int text = textWidth(col);
        const bool names = namesRow(TextMatrix(0, col));
        whole[col] = names ? text : qMin(text, qMax(kWidestColumn, headingWidth(col)));
        width[col] = qMax(whole[col], m_formatWidths.value(col, 0));
        cuttable[col] = !names;
        headingFloor[col] = qMin(whole[col], headingWidth(col));
        narrowest[col] = qMin(whole[col], kNarrowestCut);
    }
    int fixed = 2 * frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (cols > 0 && !isColumnHidden(0))
        fixed += columnWidth(0);
    int total = fixed;
    for (int col = 1; col < cols; ++col)
        total += width[col];

    int excess = total - m_widthLimit;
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
    // Then the widest columns that name no row, each down to the next widest,
    // until the columns fit or none can give more: first their values, down
    // to their headings; then, in a list of many columns, their headings too.
    auto cutWidest = [&](const QList<int>& floor) {
        while (excess > 0) {
            int widest = -1;
            for (int col = 1; col < cols; ++col)
                if (cuttable[col] && width[col] > floor[col] && (widest < 0 || width[col] > width[widest]))
                    widest = col;
            if (widest < 0)
                return;
            int next = floor[widest];
            for (int col = 1; col < cols; ++col)
                if (col != widest && cuttable[col] && width[col] <= width[widest])
                    next = qMax(next, width[col]);
            const int cut = qMin(excess, qMax(1, width[widest] - next));
            width[widest] -= cut;
            excess -= cut;
        }
    };
    cutWidest(headingFloor);
    cutWidest(narrowest);
    for (int col = 1; col < cols; ++col)
        if (!isColumnHidden(col))
            setColumnWidth(col, width[col]);
    // As wide as the columns: nothing lies beyond the right edge. Every
    // layout of the window and every panel measures afresh, this list and
    // what changed beside it (a layout otherwise keeps what it measured until
    // its window lays out again).
    setMinimumWidth(widthOfAllColumns());
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->isWindow())
            w->updateGeometry();
    for (QLayout* layout : window()->findChildren<QLayout*>()) {
        layout->invalidate();
        if (QWidget* holder = layout->parentWidget(); holder && !holder->isWindow())
            holder->updateGeometry();
    }
    // A list sized to the screen makes its window as wide as the screen at
    // most: it gives up what makes the window wider. While it cuts a value it
    // takes what the screen leaves beside the rest of the window at its least.
    bool cuts = false;
    for (int col = 1; col < cols; ++col)
        cuts = cuts || (!isColumnHidden(col) && width[col] < whole[col]);
    if (m_limitOnScreen && window() != this && window()->layout() && !m_refitting) {
        const int spare = (kScreenWidth - kWindowFrame) - window()->layout()->totalMinimumSize().width();
        if (spare < 0 || (spare > 0 && cuts)) {
            m_refitting = true;
            const int limit = m_widthLimit;
            m_widthLimit = (spare < 0 ? qMin(limit, widthOfAllColumns()) : widthOfAllColumns()) + spare;
            fitAllColumns();
            m_widthLimit = limit;
            m_refitting = false;
            return;
        }
    }
    growWindow(window());
}

void FlexGrid::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    if (m_limitOnScreen)
        m_widthLimit = widthOnScreen(m_beside);
    if (m_showsAllColumns)
        fitAllColumns();
}

void FlexGrid::setFormatString(const QString& format)
{
    m_format = format;
    m_colAlign.clear();
    const QStringList sections = format.split(QLatin1Char('|'));
    setCols(int(sections.size()));
    m_formatWidths = QList<int>(sections.size(), 0);
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    for (int col = 0; col < sections.size(); ++col) {
        QString heading = sections.at(col);
        Qt::Alignment alignment = Qt::AlignLeft;
        if (!heading.isEmpty()) {
            const QChar first = heading.at(0);
            if (first == QLatin1Char('<') || first == QLatin1Char('^') || first == QLatin1Char('>')) {
                alignment = first == QLatin1Char('<') ? Qt::AlignLeft
                    : first == QLatin1Char('^')       ? Qt::AlignHCenter
                                                      : Qt::AlignRight;
                heading.remove(0, 1);
            }
        }
        setColAlignment(col, alignment);
        setTextMatrix(0, col, heading);
        setColumnWidth(col, metrics.horizontalAdvance(heading) + kTextMargin);
        m_formatWidths[col] = columnWidth(col);
    }
    if (m_showsAllColumns)
        fitAllColumns();
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= Cols())
        return;
    m_colAlign.insert(col, alignment);
    for (int row = 0; row < Rows(); ++row)
        if (QTableWidgetItem* cell = cellItem(row, col))
            cell->setTextAlignment(alignment | Qt::AlignVCenter);
    viewport()->update();
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    QTableWidgetItem* cell = color.isValid() ? ensureCell(row, col) : cellItem(row, col);
    if (!cell)
        return;
    // An invalid colour takes the cell's own colour away (the default shows again).
    if (color.isValid())
        cell->setBackground(color);
    else
        cell->setData(Qt::BackgroundRole, QVariant());
}

QColor FlexGrid::cellBackColor(int row, int col) const
{
    const QTableWidgetItem* cell = cellItem(row, col);
    return cell && cell->background().style() != Qt::NoBrush ? cell->background().color() : QColor();
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    QTableWidgetItem* cell = color.isValid() ? ensureCell(row, col) : cellItem(row, col);
    if (!cell)
        return;
    if (color.isValid())
        cell->setForeground(color);
    else
        cell->setData(Qt::ForegroundRole, QVariant());
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    const QTableWidgetItem* cell = cellItem(row, col);
    return cell && cell->foreground().style() != Qt::NoBrush ? cell->foreground().color() : QColor();
}

void FlexGrid::setRowBackColor(int row, const QColor& color, int fromCol, int toCol)
{
    const int last = toCol < 0 ? Cols() - 1 : qMin(toCol, Cols() - 1);
    for (int col = qMax(fromCol, 0); col <= last; ++col)
        setCellBackColor(row, col, color);
}

void FlexGrid::setCellPicture(int row, int col, const QIcon& picture)
{
    if (QTableWidgetItem* cell = ensureCell(row, col))
        cell->setIcon(picture);
}

QIcon FlexGrid::cellPicture(int row, int col) const
{
    const QTableWidgetItem* cell = cellItem(row, col);
    return cell ? cell->icon() : QIcon();
}

void FlexGrid::bind(const Recordset& result)
{
    const QStringList& names = result.columns();

    setCurrentCell(-1, -1);
    setRowCount(0);
    m_bound = Recordset();
    m_boundRows = m_boundCols = 0;
    m_boundWidths.clear();
    m_format.clear();
    m_formatWidths.clear();
    m_colAlign.clear();
    if (result.isCut())
        showCut(result.foundCount(), result.recordCount(), result.narrowHint());
    else
        clearCut();
    setColumnCount(int(names.size()) + 1);
    for (int col = 0; col < columnCount(); ++col) {
        QTableWidgetItem* heading = ensureCell(0, col);
        heading->setText(col == 0 ? QString() : names.at(col - 1));
        heading->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        heading->setIcon(QIcon());
        heading->setBackground(QBrush());
        heading->setForeground(QBrush());
    }

    // The rows stay the result's: the grid shares them, one copy for both.
    m_bound = result;
    m_boundCols = int(names.size());
    m_boundRows = result.recordCount();
    setRowCount(m_boundRows);

    setColumnWidth(0, kFixedColWidth);
    if (m_showsAllColumns) {
        fitAllColumns();
    } else {
        for (int col = 1; col < columnCount(); ++col) {
            resizeColumnToContents(col);
            setColumnWidth(col, qMin(columnWidth(col) + kTextMargin, kMaxBoundWidth));
        }
    }
    selectFirstRow();
}

void FlexGrid::selectFirstRow()
{
    if (rowCount() > 0)
        setCurrentCell(0, qMin(1, columnCount() - 1));
}

void FlexGrid::Clear()
{
    clearCut();
    m_bound = Recordset();
    m_boundRows = m_boundCols = 0;
    m_boundWidths.clear();
    for (int row = 0; row < Rows(); ++row) {
        for (int col = 0; col < Cols(); ++col) {
            if (QTableWidgetItem* cell = cellItem(row, col)) {
                cell->setText(QString());
                cell->setIcon(QIcon());
                cell->setBackground(QBrush());
                cell->setForeground(QBrush());
            }
        }
    }
}

void FlexGrid::keyboardSearch(const QString& search)
{
    // As an item view searches its items: letters typed within the
    // keyboard interval add up; a new search, or the same letter again,
    // starts from the row after the current one; the search wraps around.
    if (rowCount() == 0 || columnCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    const bool timed = m_typedAt.isValid();
    const qint64 elapsed = timed ? m_typedAt.restart() : 0;
    if (!timed)
        m_typedAt.start();
    bool nextRow = false;
    if (search.isEmpty() || !timed || elapsed > QApplication::keyboardInputInterval()) {
        m_typed = search;
        nextRow = current.isValid();
    } else {
        m_typed += search;
    }
    // The same letter again and again goes through the rows it starts.
    const bool sameLetter = m_typed.size() > 1 && m_typed.count(m_typed.back()) == m_typed.size();
    if (sameLetter)
        nextRow = true;
    const QString wanted = sameLetter ? QString(m_typed.front()) : m_typed;
    const int col = current.isValid() ? current.column() : 0;
    int start = current.isValid() ? current.row() : 0;
    if (nextRow)
        start = start < rowCount() - 1 ? start + 1 : 0;
    for (int i = 0; i < rowCount(); ++i) {
        const int row = (start + i) % rowCount();
        if (TextMatrix(row + 1, col).startsWith(wanted, Qt::CaseInsensitive)) {
            setCurrentIndex(model()->index(row, col));
            return;
        }
    }
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::returnPressed))) {
        emit returnPressed();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QString FlexGrid::cutText(qint64 found, qint64 listed, const QString& narrowHint)
{
    const QLocale numbers(QLocale::English);
    const QString narrow = narrowHint.isEmpty() ? QStringLiteral("Type more of what you search for to narrow the search.")
                                                : narrowHint;
    return QStringLiteral("%1 found; only the first %2 are listed. %3")
        .arg(numbers.toString(found), numbers.toString(listed), narrow);
}

void FlexGrid::showCut(qint64 found, qint64 listed, const QString& narrowHint)
{
    if (!m_cutNotice) {
        m_cutNotice = new QLabel(this);
        m_cutNotice->setObjectName(QStringLiteral("cutNotice"));
        m_cutNotice->setAutoFillBackground(true);
        m_cutNotice->setWordWrap(false);
        m_cutNotice->setContentsMargins(4, 1, 4, 1);
        QPalette pal = m_cutNotice->palette();
        pal.setColor(QPalette::Window, QColor(255, 244, 196));
        pal.setColor(QPalette::WindowText, QColor(Qt::black));
        m_cutNotice->setPalette(pal);
    }
    const QString text = cutText(found, listed, narrowHint);
    m_cutNotice->setText(text);
    m_cutNotice->setToolTip(text);
    m_cutNotice->show();
    updateGeometries();
}

void FlexGrid::clearCut()
{
    if (!m_cutNotice || m_cutNotice->isHidden())
        return;
    m_cutNotice->hide();
    m_cutNotice->clear();
    updateGeometries();
}

QString FlexGrid::cutNotice() const
{
    return m_cutNotice && !m_cutNotice->isHidden() ? m_cutNotice->text() : QString();
}

void FlexGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    const QMargins m = viewportMargins();
    const int room = m_cutNotice && !m_cutNotice->isHidden() ? m_cutNotice->sizeHint().height() : 0;
    if (m.bottom() != room)
        setViewportMargins(m.left(), m.top(), m.right(), room);
    placeCutNotice();
}

void FlexGrid::placeCutNotice()
{
    if (!m_cutNotice || m_cutNotice->isHidden())
        return;
    const QRect view = viewport()->geometry();
    const int height = m_cutNotice->sizeHint().height();
    m_cutNotice->setGeometry(view.left() - viewportMargins().left(), view.bottom() + 1,
                             view.width() + viewportMargins().left(), height);
    m_cutNotice->raise();
}
