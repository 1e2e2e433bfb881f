#include "platform/ui/FlexGrid.h"
#include <QLabel>
#include <QLocale>
#include "platform/db/PendingCount.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColumnFit.h"
#include "platform/ui/FreedMemory.h"
#include "platform/ui/WindowFit.h"

#include <QApplication>
#include <QHeaderView>
#include <QToolTip>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr int kFixedColWidth = 15;
constexpr int kDefaultColWidth = 64;
constexpr int kTextMargin = 8;
// Beyond the margins the style draws a cell's text within: the grid line,
// and a pixel for the fraction a text is wider than its rounded width.
constexpr int kCellSlack = 2;
constexpr int kMaxBoundWidth = 400;
// The narrowest a column of other values is cut to, its heading cut too,
// where a list of many columns has no other room.
constexpr int kNarrowestCut = 48;
// A list this long is worth giving its memory back when it goes.
constexpr int kLargeList = 5000;

// Headings that their columns cut end in "...", as the cells do (the
// style draws a heading's text as it comes, cut at the section's edge).
class ElidingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logicalIndex);
        opt.rect = rect;
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, this);
        const QFontMetrics metrics(font());
        if (metrics.horizontalAdvance(opt.text) > rect.width() - 2 * margin)
            opt.text = metrics.elidedText(opt.text, Qt::ElideRight, qMax(0, rect.width() - 2 * margin));
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
};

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

// ---- FlexGridModel ----------------------------------------------------

QVariant FlexGridModel::Cell::value(int role) const
{
    for (const auto& [r, v] : roles)
        if (r == role)
            return v;
    return QVariant();
}

void FlexGridModel::Cell::set(int role, const QVariant& value)
{
    for (qsizetype i = 0; i < roles.size(); ++i) {
        if (roles[i].first == role) {
            if (value.isValid())
                roles[i].second = value;
            else
                roles.removeAt(i);
            return;
        }
    }
    if (value.isValid())
        roles.append({role, value});
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_cols;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    return cellData(index.row() + 1, index.column(), role);
}

bool FlexGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !inGrid(index.row() + 1, index.column()))
        return false;
    setOwnData(index.row() + 1, index.column(), role, value);
    return true;
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cellData(0, section, Qt::DisplayRole).toString();   // a blank heading, never a number
    return cellData(0, section, role);
}

bool FlexGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || !inGrid(0, section))
        return false;
    setOwnData(0, section, role, value);
    return true;
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant FlexGridModel::cellData(int row, int col, int role) const
{
    if (!inGrid(row, col))
        return QVariant();
    role = ownRole(role);
    if (const QVariant own = ownData(row, col, role); own.isValid())
        return own;
    switch (role) {
    case Qt::DisplayRole:
        return isBound(row, col) ? QVariant(Recordset::toText(boundValue(row, col))) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(row, col) | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant FlexGridModel::ownData(int row, int col, int role) const
{
    if (col < 0 || col >= m_cells.size())
        return QVariant();
    const auto it = m_cells[col].constFind(row);
    return it == m_cells[col].constEnd() ? QVariant() : it->value(ownRole(role));
}

bool FlexGridModel::hasOwnCell(int row, int col) const
{
    return col >= 0 && col < m_cells.size() && m_cells[col].contains(row);
}

void FlexGridModel::setOwnData(int row, int col, int role, const QVariant& value)
{
    if (!inGrid(row, col))
        return;
    role = ownRole(role);
    if (!value.isValid() && !hasOwnCell(row, col))
        return;
    m_cells[col][row].set(role, value);
    changed(row, col, role);
}

QList<int> FlexGridModel::ownRows(int col) const
{
    return col >= 0 && col < m_cells.size() ? m_cells[col].keys() : QList<int>();
}

void FlexGridModel::changed(int row, int col, int role)
{
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at, {role});
    }
}

bool FlexGridModel::isBound(int row, int col) const
{
    return row >= 1 && row <= m_boundRows && col >= 1 && col <= m_boundCols;
}

QVariant FlexGridModel::boundValue(int row, int col) const
{
    return isBound(row, col) ? m_bound.rows().at(row - 1).value(col - 1) : QVariant();
}

Qt::Alignment FlexGridModel::alignment(int row, int col) const
{
    if (const QVariant own = ownData(row, col, Qt::TextAlignmentRole); own.isValid())
        return Qt::Alignment(own.toInt()) & Qt::AlignHorizontal_Mask;
    if (const auto it = m_colAlign.constFind(col); it != m_colAlign.constEnd())
        return *it;
    return isBound(row, col) && isNumber(boundValue(row, col)) ? Qt::AlignRight : Qt::AlignLeft;
}

void FlexGridModel::setColumnAlignment(int col, Qt::Alignment alignment)
{
    if (col < 0 || col >= m_cols)
        return;
    m_colAlign.insert(col, alignment);
    for (Cell& cell : m_cells[col])
        cell.set(Qt::TextAlignmentRole, QVariant());
    emit headerDataChanged(Qt::Horizontal, col, col);
    if (m_rows > 0)
        emit dataChanged(index(0, col), index(m_rows - 1, col), {Qt::TextAlignmentRole});
}

void FlexGridModel::clearColumnAlignments()
{
    m_colAlign.clear();
}

void FlexGridModel::dropCells(int fromRow, int fromCol)
{
    for (int col = 0; col < m_cells.size(); ++col) {
        if (col >= fromCol) {
            m_cells[col].clear();
            m_colAlign.remove(col);
            continue;
        }
        for (auto it = m_cells[col].begin(); it != m_cells[col].end();)
            it = it.key() >= fromRow ? m_cells[col].erase(it) : std::next(it);
    }
}

Recordset FlexGridModel::setRows(int rows)
{
    const int data = qMax(rows, 1) - 1;
    Recordset dropped;
    if (data < m_rows) {
        beginRemoveRows(QModelIndex(), data, m_rows - 1);
        m_rows = data;
        dropCells(data + 1, m_cols);
        m_boundRows = qMin(m_boundRows, data);
        if (m_boundRows == 0)
            dropped = std::exchange(m_bound, Recordset());
        endRemoveRows();
    } else if (data > m_rows) {
        beginInsertRows(QModelIndex(), m_rows, data - 1);
        m_rows = data;
        endInsertRows();
    }
    return dropped;
}

Recordset FlexGridModel::setCols(int cols)
{
    cols = qMax(cols, 1);
    Recordset dropped;
    if (cols < m_cols) {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        dropCells(m_rows + 1, cols);
        m_cols = cols;
        m_cells.resize(cols);
        m_boundCols = qMin(m_boundCols, cols - 1);
        if (m_boundCols == 0) {
            m_boundRows = 0;
            dropped = std::exchange(m_bound, Recordset());
        }
        endRemoveColumns();
    } else if (cols > m_cols) {
        beginInsertColumns(QModelIndex(), m_cols, cols - 1);
        m_cols = cols;
        m_cells.resize(cols);
        endInsertColumns();
    }
    return dropped;
}

Recordset FlexGridModel::bind(const Recordset& result)
{
    // Rows go and come as a table widget's do, so that the view keeps its
    // columns (widths, hidden ones) where their number stays.
    Recordset old = setRows(1);
    Recordset held = std::exchange(m_bound, Recordset());
    if (old.columns().isEmpty())
        old = std::move(held);
    m_boundRows = m_boundCols = 0;
    setCols(int(result.columns().size()) + 1);
    m_colAlign.clear();
    for (int col = 0; col < m_cols; ++col) {
        m_cells[col].clear();
        m_cells[col][0].set(Qt::DisplayRole, col == 0 ? QString() : result.columns().at(col - 1));
    }
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    if (result.recordCount() > 0) {
        beginInsertRows(QModelIndex(), 0, result.recordCount() - 1);
        m_bound = result;
        m_boundCols = int(result.columns().size());
        m_boundRows = m_rows = result.recordCount();
        endInsertRows();
    }
    return old;
}

Recordset FlexGridModel::clearCells()
{
    for (QHash<int, Cell>& column : m_cells)
        for (Cell& cell : column)
            for (const int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole)})
                cell.set(role, role == Qt::DisplayRole ? QVariant(QString()) : QVariant());
    m_boundRows = m_boundCols = 0;
    Recordset old = std::exchange(m_bound, Recordset());
    if (m_cols > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    }
    return old;
}

// ---- FlexGrid ---------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), m_model(new FlexGridModel(this))
{
    setHorizontalHeader(new ElidingHeader(Qt::Horizontal, this));
    setModel(m_model);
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
    horizontalHeader()->viewport()->installEventFilter(this);
    setItemDelegateForColumn(0, new FixedColumnDelegate(this));
    m_model->setCols(2);
    setColumnWidth(0, kFixedColWidth);

    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (previous.isValid())
                    emit leaveCell(previous.row() + 1, previous.column());
                if (current.isValid())
                    emit enterCell(current.row() + 1, current.column());
            });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& at) { emit gridClicked(at.row() + 1, at.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& at) { emit gridDoubleClicked(at.row() + 1, at.column()); });
}

FlexGrid::~FlexGrid()
{
    stopWatchingCount();
}

void FlexGrid::letGo(Recordset&& result)
{
    const bool large = result.recordCount() > kLargeList;
    result = Recordset();   // the last share of its rows frees them
    if (large)
        giveBackFreedMemory();
}

void FlexGrid::setCurrentCell(int row, int col)
{
    setCurrentIndex(m_model->index(row, col));
}

int FlexGrid::Rows() const
{
    return m_model->gridRows();
}

void FlexGrid::setRows(int rows)
{
    // Rows taken away take their bound values with them: added again, they are empty.
    letGo(m_model->setRows(rows));
    if (currentRow() < 0)
        selectFirstRow();
}

int FlexGrid::Cols() const
{
    return m_model->gridCols();
}

void FlexGrid::setCols(int cols)
{
    letGo(m_model->setCols(cols));
}

Qt::Alignment FlexGrid::cellAlignment(int row, int col) const
{
    return m_model->alignment(row, col);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    return m_model->cellData(row, col, Qt::DisplayRole).toString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (!m_model->inGrid(row, col))
        return;
    m_model->setOwnData(row, col, Qt::DisplayRole, text);
    // The bound value under it no longer shows: measured again without it.
    if (m_model->isBound(row, col) && col < m_boundWidths.size())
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
    // Within the margins the style draws a heading between.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 1);
    return heading.horizontalAdvance(TextMatrix(0, col).trimmed()) + margins;
}

QString FlexGrid::cutText(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 1 || col >= Cols() || isColumnHidden(col))
        return QString();
    const QString text = TextMatrix(row, col).trimmed();
    if (text.isEmpty())
        return QString();
    int needed = 0;
    if (row == 0) {
        needed = headingWidth(col);
    } else {
        const QVariant own = m_model->ownData(row, col, Qt::FontRole);
        const QFontMetrics metrics = own.isValid() ? QFontMetrics(own.value<QFont>()) : fontMetrics();
        needed = metrics.horizontalAdvance(text) + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
        if (!m_model->ownData(row, col, Qt::DecorationRole).value<QIcon>().isNull())
            needed += iconSize().width() + 4;
    }
    return needed > columnWidth(col) ? text : QString();
}

bool FlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString text = index.isValid() ? cutText(index.row() + 1, index.column()) : QString();
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int col = horizontalHeader()->logicalIndexAt(help->pos());
        const QString text = cutText(0, col);
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, horizontalHeader()->viewport());
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

int FlexGrid::cellsWidth(int col) const
{
    // Every row counts, not only those in view: a long ID further down is
    // as much the row's name as one at the top. The cell's own margins are
    // those the style draws its text within. Cells of the program's own with
    // a font or a picture are measured one by one, the other texts of its
    // own together (columnfit), the bound values once per bind.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    int widest = -1;
    QList<QString> plain;   // own texts in the grid's font, without a picture
    for (const int row : m_model->ownRows(col)) {
        if (row == 0)
            continue;
        const QString text = TextMatrix(row, col);
        const QVariant font = m_model->ownData(row, col, Qt::FontRole);
        const bool picture = !m_model->ownData(row, col, Qt::DecorationRole).value<QIcon>().isNull();
        if (!font.isValid() && !picture) {
            if (!text.isEmpty())
                plain << text;
            continue;
        }
        int width = text.isEmpty() ? 0
            : font.isValid()       ? QFontMetrics(font.value<QFont>()).horizontalAdvance(text)
                                   : fontMetrics().horizontalAdvance(text);
        if (picture)
            width += iconSize().width() + 4;
        if (width > 0)
            widest = qMax(widest, width + margins);
    }
    if (!plain.isEmpty())
        widest = qMax(widest, columnfit::WidestText::of(font(), int(plain.size()), [&](int i) { return plain.at(i); }) + margins);
    if (const int bound = boundTextWidth(col); bound > 0)
        widest = qMax(widest, bound + margins);
    return widest < 0 ? 0 : widest + kCellSlack;
}

std::pair<int, int> FlexGrid::shownRows() const
{
    // Grid rows; before the list is laid out, as many as its height holds.
    const int first = qMax(rowAt(0), 0) + 1;
    const int rowHeightNow = qMax(verticalHeader()->defaultSectionSize(), 1);
    return {first, first + qMax(viewport()->height(), 0) / rowHeightNow + 1};
}

int FlexGrid::textWidth(int col) const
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

FlexGrid::ColumnKind FlexGrid::columnKind(int col) const
{
    bool any = false;
    for (const int row : m_model->ownRows(col)) {
        if (row == 0)
            continue;
        const QString text = TextMatrix(row, col).trimmed();
        if (isWords(text))
            return ColumnKind::Words;
        any = any || !text.isEmpty();
    }
    const int boundCols = m_model->boundCols(), boundRows = m_model->boundRows();
    if (col >= 1 && col <= boundCols && boundRows > 0) {
        if (m_boundKinds.size() <= col)
            m_boundKinds = QList<signed char>(boundCols + 1, -1);
        signed char& kind = m_boundKinds[col];
        if (kind < 0) {
            kind = char(ColumnKind::Empty);
            const QList<QVariantList>& values = m_model->bound().rows();
            for (int row = 1; row <= boundRows; ++row) {
                if (m_model->hasOwnText(row, col))
                    continue;
                const QVariant value = values.at(row - 1).value(col - 1);
                // A date, a number or a true/false is shown whole: its text need not be made.
                if (!columnfit::isText(value)) {
                    if (columnfit::textLength(value) > 0)
                        kind = char(ColumnKind::Whole);
                    continue;
                }
                const QString text = Recordset::toText(value).trimmed();
                if (isWords(text)) {
                    kind = char(ColumnKind::Words);
                    break;
                }
                if (!text.isEmpty())
                    kind = char(ColumnKind::Whole);
            }
        }
        if (kind == char(ColumnKind::Words))
            return ColumnKind::Words;
        any = any || kind == char(ColumnKind::Whole);
    }
    return any ? ColumnKind::Whole : ColumnKind::Empty;
}

int FlexGrid::boundTextWidth(int col) const
{
    const int boundCols = m_model->boundCols(), boundRows = m_model->boundRows();
    if (col < 1 || col > boundCols || boundRows == 0)
        return -1;
    if (m_measuredFont != font()) {
        m_boundWidths.clear();
        m_measuredFont = font();
    }
    if (m_boundWidths.size() <= col)
        m_boundWidths = QList<int>(boundCols + 1, -2);
    int& width = m_boundWidths[col];
    if (width == -2) {
        // Cells with their own text show it, measured with the cell.
        QList<int> rows;
        for (int row = 1; row <= boundRows; ++row)
            if (!m_model->hasOwnText(row, col))
                rows << row - 1;
        const QList<QVariantList>& values = m_model->bound().rows();
        const auto [firstShown, lastShown] = shownRows();
        width = columnfit::widestValue(
            font(), int(rows.size()), [&](int i) { return values.at(rows[i]).value(col - 1); },
            [&](int i) { return rows[i] + 1 >= firstShown && rows[i] + 1 <= lastShown; });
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
                       beside->isVisible() ? beside->width() : 0);
    return roomOnScreen(window()).width() - margins - besides;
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

int FlexGrid::widthForColumns() const
{
    // Until the list is laid out in its open window, the limit it was given
    // (or what the screen leaves it); then the width it has.
    if (window() != this && windowOpened(window()) && isVisible())
        return width();
    return m_limitOnScreen ? widthOnScreen(m_beside) : m_widthLimit;
}

void FlexGrid::keepBesideAtItsLeast()
{
    QWidget* beside = const_cast<QWidget*>(m_beside.data());
    if (!beside)
        return;
    // Measured afresh: what the panel shows may have changed (a part shown,
    // hidden or kept in place while hidden).
    for (QLayout* layout : beside->findChildren<QLayout*>())
        layout->invalidate();
    const int least = beside->minimumWidth() > 0 ? beside->minimumWidth() : beside->minimumSizeHint().width();
    if (beside->maximumWidth() != least)
        beside->setMaximumWidth(least);
}

void FlexGrid::fitAllColumns()
{
    // The panel beside the list has the width it needs, the list the rest.
    if (m_limitOnScreen)
        keepBesideAtItsLeast();
    const int cols = columnCount();
    // whole: the column's text (heading or cells); floor: the least it is
    // cut to; tier: when it gives way (0 never, 1 first).
    QList<int> width(cols, 0), whole(cols, 0), headingFloor(cols, 0), narrowest(cols, 0), tier(cols, 0);
    for (int col = 1; col < cols; ++col) {
        if (isColumnHidden(col))
            continue;
        whole[col] = textWidth(col);
        width[col] = qMax(whole[col], m_formatWidths.value(col, 0));
        headingFloor[col] = qMin(whole[col], headingWidth(col));
        narrowest[col] = qMin(whole[col], kNarrowestCut);
        // A date, a number or a code is never cut, nor the heading of a
        // column without values; words are, those that name the row last.
        if (columnKind(col) == ColumnKind::Words)
            tier[col] = namesRow(TextMatrix(0, col)) ? 2 : 1;
    }
    int total = widthOfAllColumns();
    for (int col = 1; col < cols; ++col)
        total += width[col] - (isColumnHidden(col) ? 0 : columnWidth(col));

    int excess = total - widthForColumns();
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
    for (int col = 1; col < cols; ++col)
        if (!isColumnHidden(col))
            setColumnWidth(col, width[col]);
    // An open window keeps its size and place: the list shares the width it
    // has. While the window opens, the list asks for its columns' width and
    // the window takes the room it needs (all the screen leaves it, for a
    // list sized to the screen).
    if (window() == this || windowOpened(window()))
        return;
    // A list sized to the screen asks for no more than its columns need at
    // their narrowest: the window takes the screen's width anyway, and a
    // panel shown beside the list later takes its room from the list.
    int least = widthOfAllColumns();
    if (m_limitOnScreen)
        for (int col = 1; col < cols; ++col)
            if (!isColumnHidden(col))
                least -= width[col] - (tier[col] > 0 ? narrowest[col] : whole[col]);
    setMinimumWidth(least);
    for (QWidget* w = parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->isWindow())
            w->updateGeometry();
    for (QLayout* layout : window()->findChildren<QLayout*>()) {
        layout->invalidate();
        if (QWidget* holder = layout->parentWidget(); holder && !holder->isWindow())
            holder->updateGeometry();
    }
    if (m_limitOnScreen)
        widenToScreen(window());
    growWindow(window());
}

void FlexGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (m_showsAllColumns)
        fitAllColumns();
}

void FlexGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    if (m_showsAllColumns && event->size().width() != event->oldSize().width())
        fitAllColumns();
}

void FlexGrid::setFormatString(const QString& format)
{
    m_format = format;
    m_model->clearColumnAlignments();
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
    m_model->setColumnAlignment(col, alignment);
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& color)
{
    // An invalid colour takes the cell's own colour away (the default shows again).
    m_model->setOwnData(row, col, Qt::BackgroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

namespace {

QColor brushColor(const QVariant& brush)
{
    const QBrush b = brush.value<QBrush>();
    return brush.isValid() && b.style() != Qt::NoBrush ? b.color() : QColor();
}

} // namespace

QColor FlexGrid::cellBackColor(int row, int col) const
{
    return brushColor(m_model->ownData(row, col, Qt::BackgroundRole));
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& color)
{
    m_model->setOwnData(row, col, Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

QColor FlexGrid::cellForeColor(int row, int col) const
{
    return brushColor(m_model->ownData(row, col, Qt::ForegroundRole));
}

void FlexGrid::setRowBackColor(int row, const QColor& color, int fromCol, int toCol)
{
    const int last = toCol < 0 ? Cols() - 1 : qMin(toCol, Cols() - 1);
    for (int col = qMax(fromCol, 0); col <= last; ++col)
        setCellBackColor(row, col, color);
}

void FlexGrid::setCellPicture(int row, int col, const QIcon& picture)
{
    m_model->setOwnData(row, col, Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
}

QIcon FlexGrid::cellPicture(int row, int col) const
{
    return m_model->ownData(row, col, Qt::DecorationRole).value<QIcon>();
}

void FlexGrid::bind(const Recordset& result)
{
    setCurrentIndex(QModelIndex());
    m_boundWidths.clear();
    m_boundKinds.clear();
    m_format.clear();
    m_formatWidths.clear();
    stopWatchingCount();
    if (result.counting())
        watchCount(result);
    else if (result.isCut())
        showCut(result.foundCount(), result.recordCount(), result.narrowHint());
    else
        clearCut();
    // The rows stay the result's: the grid shares them, one copy for both.
    letGo(m_model->bind(result));

    setColumnWidth(0, kFixedColWidth);
    if (m_showsAllColumns) {
        fitAllColumns();
    } else {
        for (int col = 1; col < Cols(); ++col) {
            resizeColumnToContents(col);
            setColumnWidth(col, qMin(columnWidth(col) + kTextMargin, kMaxBoundWidth));
        }
    }
    selectFirstRow();
}

void FlexGrid::selectFirstRow()
{
    if (rowCount() > 0)
        setCurrentCell(0, qMin(1, Cols() - 1));
}

void FlexGrid::Clear()
{
    clearCut();
    m_boundWidths.clear();
    m_boundKinds.clear();
    letGo(m_model->clearCells());
}

void FlexGrid::keyboardSearch(const QString& search)
{
    // The typed run as the item view keeps it: a pause longer than the
    // keyboard input interval starts a new one.
    const bool fresh = search.isEmpty() || !m_typedClock.isValid()
        || m_typedClock.elapsed() > QApplication::keyboardInputInterval();
    m_typedClock.start();
    m_typed = fresh ? search : m_typed + search;
    const QModelIndex before = currentIndex();
    QTableView::keyboardSearch(search);
    if (currentIndex() != before || m_typed.size() < 2 || m_typed.count(m_typed.front()) != m_typed.size())
        return;
    // "SSS" starts no cell: the next row that starts with "S", after the current one.
    const QModelIndex from = before.isValid() ? before : m_model->index(0, qMin(1, Cols() - 1));
    if (!from.isValid())
        return;
    const int next = from.row() + 1 < m_model->rowCount() ? from.row() + 1 : 0;
    const QModelIndexList found = m_model->match(m_model->index(next, from.column()), Qt::DisplayRole,
                                                 QString(m_typed.front()), 1, Qt::MatchStartsWith | Qt::MatchWrap);
    if (!found.isEmpty())
        setCurrentIndex(found.first());
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::returnPressed))) {
        emit returnPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

namespace {

// A number of rows as the notice writes it ("10,000").
QString rowsText(qint64 rows)
{
    return QLocale(QLocale::English).toString(rows);
}

// How to narrow the search: the search's own hint, or a plain one.
QString narrowing(const QString& narrowHint)
{
    return narrowHint.isEmpty() ? QStringLiteral("Type more of what you search for to narrow the search.") : narrowHint;
}

} // namespace

QString FlexGrid::cutText(qint64 found, qint64 listed, const QString& narrowHint)
{
    return QStringLiteral("%1 found; only the first %2 are listed. %3").arg(rowsText(found), rowsText(listed), narrowing(narrowHint));
}

QString FlexGrid::countingText(qint64 listed, const QString& narrowHint)
{
    return QStringLiteral("Still counting; only the first %1 are listed. %2").arg(rowsText(listed), narrowing(narrowHint));
}

QString FlexGrid::uncountedText(qint64 listed, const QString& failure, const QString& narrowHint)
{
    return QStringLiteral("Only the first %1 are listed; what the search found could not be counted (%2). %3")
        .arg(rowsText(listed), failure, narrowing(narrowHint));
}

void FlexGrid::showCut(qint64 found, qint64 listed, const QString& narrowHint)
{
    showNotice(cutText(found, listed, narrowHint));
}

void FlexGrid::showNotice(const QString& text)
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
    m_cutNotice->setText(text);
    m_cutNotice->setToolTip(text);
    m_cutNotice->show();
    updateGeometries();
}

void FlexGrid::watchCount(const Recordset& result)
{
    m_counting = result.counting();
    m_countingListed = result.recordCount();
    m_countingHint = result.narrowHint();
    if (m_counting->isDone()) {
        countMayHaveEnded();
        return;
    }
    showNotice(countingText(m_countingListed, m_countingHint));
    m_counting->notifyWhenDone(this, [this] { countMayHaveEnded(); });
}

void FlexGrid::countMayHaveEnded()
{
    if (!m_counting || !m_counting->isDone())
        return;
    const qint64 found = m_counting->found();
    const QString failure = m_counting->failure();
    const qint64 listed = m_countingListed;
    const QString hint = m_countingHint;
    stopWatchingCount();
    if (!failure.isEmpty())
        showNotice(uncountedText(listed, failure, hint));
    else if (found > listed)
        showCut(found, listed, hint);
    else
        clearCut();   // rows were taken away meanwhile: the list holds all there are
}

void FlexGrid::stopWatchingCount()
{
    if (m_counting)
        m_counting->stopNotifying(this);
    m_counting.reset();
    m_countingHint.clear();
    m_countingListed = 0;
}

void FlexGrid::clearCut()
{
    stopWatchingCount();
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
    QTableView::updateGeometries();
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
