#include "platform/ui/FlexGrid.h"
#include "platform/db/Recordset.h"
#include "platform/ui/WindowFit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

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
    cell->setTextAlignment(alignmentOf(col) | Qt::AlignVCenter);
    if (row == 0)
        setHorizontalHeaderItem(col, cell);
    else
        setItem(row - 1, col, cell);
    return cell;
}

Qt::Alignment FlexGrid::alignmentOf(int col) const
{
    return m_colAlign.value(col, Qt::AlignLeft);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const QTableWidgetItem* cell = cellItem(row, col);
    return cell ? cell->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString& text)
{
    if (QTableWidgetItem* cell = ensureCell(row, col))
        cell->setText(text);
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
    // those the style draws its text within.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    const QFontMetrics cells(font());
    int widest = 0;
    for (int row = 0; row < rowCount(); ++row) {
        const QTableWidgetItem* cell = item(row, col);
        if (!cell)
            continue;
        const QString text = cell->text();
        int width = 0;
        if (!text.isEmpty())
            width = cell->data(Qt::FontRole).isValid() ? QFontMetrics(cell->font()).horizontalAdvance(text)
                                                        : cells.horizontalAdvance(text);
        if (!cell->icon().isNull())
            width += iconSize().width() + 4;
        widest = qMax(widest, width + margins);
    }
    return qMax(widest + kTextMargin, headingWidth(col));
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
    const QList<QVariantList>& rows = result.rows();

    setCurrentCell(-1, -1);
    setRowCount(0);
    m_format.clear();
    m_formatWidths.clear();
    m_colAlign.clear();
    setColumnCount(int(names.size()) + 1);
    for (int col = 0; col < columnCount(); ++col) {
        QTableWidgetItem* heading = ensureCell(0, col);
        heading->setText(col == 0 ? QString() : names.at(col - 1));
        heading->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        heading->setIcon(QIcon());
        heading->setBackground(QBrush());
        heading->setForeground(QBrush());
    }

    setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList& values = rows.at(r);
        for (int c = 0; c < names.size(); ++c) {
            const QVariant value = values.value(c);
            auto* cell = new QTableWidgetItem(Recordset::toText(value));
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            cell->setTextAlignment((isNumber(value) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            setItem(r, c + 1, cell);
        }
    }

    setColumnWidth(0, kFixedColWidth);
    for (int col = 1; col < columnCount(); ++col) {
        resizeColumnToContents(col);
        setColumnWidth(col, qMin(columnWidth(col) + kTextMargin, kMaxBoundWidth));
    }
    if (m_showsAllColumns)
        fitAllColumns();
    selectFirstRow();
}

void FlexGrid::selectFirstRow()
{
    if (rowCount() > 0)
        setCurrentCell(0, qMin(1, columnCount() - 1));
}

void FlexGrid::Clear()
{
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
