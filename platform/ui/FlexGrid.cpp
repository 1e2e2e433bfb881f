/*
 * Shows database results and program-written cells in a read-only grid over FlexGridModel,
 * translating the grid's numbering (row 0 the headings, data row r at table row r - 1) to Qt's at
 * every public call and signal. bind, setRows, setCols and Clear hand the model new contents and
 * get its previous rows back, which letGo releases, on a worker thread when the list is long.
 * Columns are sized in one of two ways: bound columns are fitted to their contents up to a cap,
 * or, once showAllColumns has set m_showsAllColumns, fitAllColumns shares a width through m_fit
 * after every bind, format string, show and width change. Tooltips for cells and headings show
 * texts that their columns cut, using the same measurements as the sizing.
 */
#include "platform/ui/FlexGrid.h"
#include "platform/db/Recordset.h"
#include "platform/db/WorkerReading.h"
#include "platform/ui/FreedMemory.h"
#include "platform/ui/ListRoom.h"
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

// Pixel widths: column 0 is set to kFixedColWidth after construction and after every bind;
// kTextMargin is added to measured headings and bound contents; kMaxBoundWidth caps a bound column
// while the grid does not show all its columns.
constexpr int kFixedColWidth = 15;
constexpr int kDefaultColWidth = 64;
constexpr int kTextMargin = 8;
constexpr int kMaxBoundWidth = 400;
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
        // The room for text is the section minus a header margin on each side: with a 60 px
        // section and a 4 px margin, a 70 px heading is cut to fit 52 px.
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
        // A background the cell was given still shows; only cells without one take the palette's
        // button colour.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!index.data(Qt::BackgroundRole).isValid())
            option->backgroundBrush = option->palette.button();
        // Clearing the selected state keeps the whole-row selection from highlighting column 0.
        option->state &= ~QStyle::State_Selected;
    }
};

} // namespace

// ---- FlexGrid ---------------------------------------------------------

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), m_model(new FlexGridModel(this))
{
    // The eliding header is installed before the model is set, so it is the header that is
    // attached to the model.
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
    // Every row has the fixed height of the grid's font plus 6 px.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColWidth);
    horizontalHeader()->setMinimumSectionSize(4);
    // Heading tooltips arrive at the header's viewport, not the table's, so they are caught in
    // eventFilter.
    horizontalHeader()->viewport()->installEventFilter(this);
    setItemDelegateForColumn(0, new FixedColumnDelegate(this));
    // A new grid has the fixed column and one data column.
    m_model->setCols(2);
    setColumnWidth(0, kFixedColWidth);

    // Qt row numbers are raised by 1 and columns pass through unchanged: moving from table cell
    // (0, 2) to (3, 2) sends leaveCell(1, 2), then enterCell(4, 2). An invalid side is skipped, so
    // the first cell entered has no leaveCell.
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

// Signals are blocked on the grid and on its selection model, so cutting the rows down to the
// heading row sends no leaveCell from a grid that is being destroyed.
FlexGrid::~FlexGrid()
{
    // The list's window is closed for good: its rows, the idle readers its
    // searches filled and their memory go back to the system beside the
    // window, whatever the list's length. Nobody is told of the current
    // cell it leaves.
    blockSignals(true);
    if (QItemSelectionModel* selection = selectionModel())
        selection->blockSignals(true);
    giveBackWindowsMemory(m_model->setRows(1));
}

// Takes ownership of rows that the model gave up. Up to kLargeList rows are freed at once; at 5001
// or more they move into the worker's lambda, which captures nothing of the grid, so the freeing
// does not depend on the grid living on.
void FlexGrid::letGo(Recordset&& result)
{
    if (result.recordCount() <= kLargeList) {
        result = Recordset();   // the last share of its rows frees them
        return;
    }
    // A long list replaced by another: its hundred thousand values are freed
    // beside the window, which shows the new list meanwhile, and their
    // memory then goes back to the system.
    startCountedWorker([rows = std::move(result)]() mutable {
        rows = Recordset();
        giveBackFreedMemory();
    });
}

void FlexGrid::setCurrentCell(int row, int col)
{
    // setRow passes (-1, -1) to this call to leave no cell current.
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
    // When a shrink removed the current row, or none was current, the first data row is selected;
    // with only the heading row left, nothing is.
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
    // A write outside the grid is ignored without a report.
    if (!m_model->inGrid(row, col))
        return;
    m_model->setOwnData(row, col, Qt::DisplayRole, text);
    // The bound value under it no longer shows: measured again without it.
    m_fit.forgetCell(row, col);
}

int FlexGrid::Row() const
{
    return currentRow() >= 0 ? currentRow() + 1 : 0;
}

void FlexGrid::setRow(int row)
{
    // Valid rows are 1..Rows()-1: with Rows() at 10, setRow(9) selects table row 8, and 0 or 10
    // clears the current cell.
    if (row <= 0 || row >= Rows()) {
        setCurrentCell(-1, -1);
        return;
    }
    // The current column is kept; without one, column 1 is used, or 0 when the fixed column is the
    // only one.
    const int col = currentColumn() >= 0 ? currentColumn() : qMin(1, Cols() - 1);
    setCurrentCell(row - 1, col);
}

int FlexGrid::Col() const
{
    if (currentColumn() >= 0)
        return currentColumn();
    // With no current cell, the first data column is reported, as setRow and selectFirstRow would
    // choose it.
    return Cols() > 1 ? 1 : 0;
}

void FlexGrid::setCol(int col)
{
    // A column can be set only while a row is current; an out-of-range column changes nothing.
    if (currentRow() < 0 || col < 0 || col >= Cols())
        return;
    setCurrentCell(currentRow(), col);
}

int FlexGrid::TopRow() const
{
    // rowAt(0) is the table row at the top of the viewport, -1 when no row is shown, which gives
    // 0.
    const int top = rowAt(0);
    return top >= 0 ? top + 1 : 0;
}

void FlexGrid::setTopRow(int row)
{
    if (row < 1 || row >= Rows())
        return;
    // Scrolling to the leftmost visible column moves the view only up or down; qMax covers a grid
    // with no visible column.
    const int col = qMax(columnAt(0), 0);
    scrollTo(model()->index(row - 1, col), QAbstractItemView::PositionAtTop);
}

bool FlexGrid::rowIsVisible(int row) const
{
    if (row == 0)
        return true;
    if (row < 0 || row >= Rows() || isRowHidden(row - 1))
        return false;
    // A row counts as visible when any part of it is shown: a 20 px row at y = -10 still is.
    const int y = rowViewportPosition(row - 1);
    return y + rowHeight(row - 1) > 0 && y < viewport()->height();
}

QRect FlexGrid::cellRect(int row, int col) const
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return QRect();
    const int x = columnViewportPosition(col);
    const int width = columnWidth(col);
    // The heading row has no table row: its rectangle is taken from the header, at the same
    // horizontal offset as the column's cells.
    if (row == 0) {
        const QHeaderView* header = horizontalHeader();
        return QRect(header->x() + x, header->y(), width, header->height());
    }
    const QPoint origin = viewport()->pos();
    return QRect(origin.x() + x, origin.y() + rowViewportPosition(row - 1), width, rowHeight(row - 1));
}

QString FlexGrid::cutText(int row, int col) const
{
    // Column 0 and hidden columns never report cut text.
    if (row < 0 || row >= Rows() || col < 1 || col >= Cols() || isColumnHidden(col))
        return QString();
    const QString text = TextMatrix(row, col).trimmed();
    if (text.isEmpty())
        return QString();
    int needed = 0;
    // Headings are measured by m_fit; cells are measured in their own font when they have one,
    // plus the focus-frame margin and 1 px on each side, and the icon width plus 4 px when the
    // cell has a picture.
    if (row == 0) {
        needed = m_fit.headingWidth(col);
    } else {
        const QVariant own = m_model->ownData(row, col, Qt::FontRole);
        const QFontMetrics metrics = own.isValid() ? QFontMetrics(own.value<QFont>()) : fontMetrics();
        needed = metrics.horizontalAdvance(text) + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
        if (!m_model->ownData(row, col, Qt::DecorationRole).value<QIcon>().isNull())
            needed += iconSize().width() + 4;
    }
    // For example, 90 px of text with a 2 px frame margin needs 96 px, so in a 90 px column its
    // text is returned.
    return needed > columnWidth(col) ? text : QString();
}

bool FlexGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        // The table row is raised by 1 because cutText takes grid numbering.
        const QString text = index.isValid() ? cutText(index.row() + 1, index.column()) : QString();
        if (!text.isEmpty()) {
            // Returning true suppresses the default tip; the tip closes once the mouse leaves the
            // cell's rectangle.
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
        // A point beyond the last section gives column -1, which cutText turns into no tip.
        const QString text = cutText(0, col);
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, horizontalHeader()->viewport());
            return true;
        }
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::fitColumnsToText()
{
    for (int col = 1; col < columnCount(); ++col)
        setColumnWidth(col, qMax(columnWidth(col), m_fit.textWidth(col)));
}

int FlexGrid::widthOnScreen(const QWidget* beside) const
{
    int margins = 0;
    if (const QLayout* layout = window()->layout())
        margins = layout->contentsMargins().left() + layout->contentsMargins().right()
            + (beside ? qMax(0, layout->spacing()) : 0);
    int besides = 0;
    if (beside)
        besides = qMax(qMax(leastWidthOf(beside), beside->minimumSizeHint().width()),
                       beside->isVisible() ? beside->width() : 0);
    // For example, a 1920 px screen with 9 px margins each side, 6 px spacing and a 300 px panel
    // leaves 1596 px.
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
    // The expression must match all of the words: "Patient's Name" becomes "patient s name" and
    // matches, while "Name Of Ward" does not.
    return naming.match(words).hasMatch();
}

void FlexGrid::showAllColumns(const QWidget* beside)
{
    // The limit is measured from the screen again whenever widthForColumns needs it; m_beside is a
    // QPointer, so a destroyed panel counts as none.
    m_limitOnScreen = true;
    m_beside = beside;
    showAllColumnsWithin(widthOnScreen(beside));
}

void FlexGrid::showAllColumns(int widthLimit)
{
    // A fixed limit: widthForColumns returns m_widthLimit until the window is open.
    m_limitOnScreen = false;
    showAllColumnsWithin(widthLimit);
}

void FlexGrid::showAllColumnsWithin(int widthLimit)
{
    // The limit is stored before fitAllColumns, which reads it through widthForColumns.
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

void FlexGrid::fitAllColumns()
{
    const GridColumnFit::Shares shares = m_fit.share(widthForColumns(), m_formatWidths, m_limitOnScreen);
    // Column 0 keeps its fixed width and hidden columns keep theirs; only visible data columns
    // take their share.
    for (int col = 1; col < columnCount(); ++col)
        if (!isColumnHidden(col))
            setColumnWidth(col, shares.widths[col]);
    // While the window opens, the list asks for the width its columns
    // take (its minimum size hint) and its window makes the room. An open
    // window keeps its size and place: the list shares the width it has.
    if (window() != this && !windowOpened(window()) && shares.least != m_leastWidth) {
        m_leastWidth = shares.least;
        // updateGeometry makes the layout ask minimumSizeHint again, which now returns the new
        // width.
        updateGeometry();
    }
    emit columnsFitted();
}

QSize FlexGrid::minimumSizeHint() const
{
    QSize hint = QTableView::minimumSizeHint();
    // Only the width is replaced; the height stays the table's own.
    if (m_leastWidth > 0)
        hint.setWidth(m_leastWidth);
    return hint;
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
    // A change of height alone does not size the columns again.
    if (m_showsAllColumns && event->size().width() != event->oldSize().width())
        fitAllColumns();
}

void FlexGrid::setFormatString(const QString& format)
{
    m_format = format;
    // Alignments from an earlier format string are cleared first, so a column without a marker
    // becomes left-aligned.
    m_model->clearColumnAlignments();
    const QStringList sections = format.split(QLatin1Char('|'));
    // The column count is set before the loop, so setTextMatrix finds each heading cell in the
    // grid.
    setCols(int(sections.size()));
    m_formatWidths = QList<int>(sections.size(), 0);
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    // For "   |<Code|>Amount" the result is three columns: column 0 with a blank heading, "Code"
    // aligned left and "Amount" aligned right. Only the first character is read as a marker, and
    // an empty section gives a left-aligned column kTextMargin wide.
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
        // These widths are what fitAllColumns passes to m_fit.share as the widths the format asked
        // for.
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
    // A missing value or a NoBrush brush gives an invalid colour, the same as for a cell that was
    // never coloured.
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
    // toCol is clamped to the last column and a negative fromCol to 0: with Cols() at 5, the
    // defaults colour columns 1 to 4.
    const int last = toCol < 0 ? Cols() - 1 : qMin(toCol, Cols() - 1);
    for (int col = qMax(fromCol, 0); col <= last; ++col)
        setCellBackColor(row, col, color);
}

void FlexGrid::setCellPicture(int row, int col, const QIcon& picture)
{
    // A null icon is stored as no value, so cutText adds no room for a picture.
    m_model->setOwnData(row, col, Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
}

QIcon FlexGrid::cellPicture(int row, int col) const
{
    return m_model->ownData(row, col, Qt::DecorationRole).value<QIcon>();
}

void FlexGrid::bind(const Recordset& result)
{
    // Clearing the current cell first sends leaveCell for the old cell before the model's rows are
    // replaced.
    setCurrentIndex(QModelIndex());
    m_fit.forget();
    // formatString() returns an empty string after a bind.
    m_format.clear();
    m_formatWidths.clear();
    // A cut result and a result still being counted both show the strip; any other result hides an
    // earlier notice.
    if (result.counting() || result.isCut())
        cutNoticeStrip()->showFor(result);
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
            // For example, contents 380 px wide give a 388 px column, and contents 420 px wide are
            // capped at 400 px.
            setColumnWidth(col, qMin(columnWidth(col) + kTextMargin, kMaxBoundWidth));
        }
    }
    selectFirstRow();
}

void FlexGrid::selectFirstRow()
{
    // Table row 0 is grid row 1; column 1 is chosen, or 0 when there is no data column.
    if (rowCount() > 0)
        setCurrentCell(0, qMin(1, Cols() - 1));
}

void FlexGrid::Clear()
{
    clearCut();
    m_fit.forget();
    // The cleared cells' previous contents come back from the model and are released like any
    // replaced rows.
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
    // The extra search runs only when the item view's own search did not move, at least two
    // characters have been typed and all of them are the same.
    if (currentIndex() != before || m_typed.size() < 2 || m_typed.count(m_typed.front()) != m_typed.size())
        return;
    // "SSS" starts no cell: the next row that starts with "S", after the current one.
    const QModelIndex from = before.isValid() ? before : m_model->index(0, qMin(1, Cols() - 1));
    if (!from.isValid())
        return;
    // The search starts on the row after the current one, wraps past the last row and returns the
    // first cell that starts with the letter.
    const int next = from.row() + 1 < m_model->rowCount() ? from.row() + 1 : 0;
    const QModelIndexList found = m_model->match(m_model->index(next, from.column()), Qt::DisplayRole,
                                                 QString(m_typed.front()), 1, Qt::MatchStartsWith | Qt::MatchWrap);
    if (!found.isEmpty())
        setCurrentIndex(found.first());
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    // Return and Enter are kept only while returnPressed has a receiver; otherwise the base class
    // handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && isSignalConnected(QMetaMethod::fromSignal(&FlexGrid::returnPressed))) {
        emit returnPressed();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

CutNotice* FlexGrid::cutNoticeStrip()
{
    if (!m_cutNotice) {
        m_cutNotice = new CutNotice(this);
        // Each change of the notice lays out the table's margins again, through updateGeometries.
        connect(m_cutNotice, &CutNotice::changed, this, &FlexGrid::updateGeometries);
    }
    return m_cutNotice;
}

void FlexGrid::showCut(qint64 found, qint64 listed, const QString& narrowHint)
{
    cutNoticeStrip()->showCut(found, listed, narrowHint);
}

void FlexGrid::clearCut()
{
    // A grid that was never cut has no strip and nothing to clear.
    if (m_cutNotice)
        m_cutNotice->clearCut();
}

QString FlexGrid::cutNotice() const
{
    return m_cutNotice ? m_cutNotice->notice() : QString();
}

void FlexGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // The table set its margins afresh: the room of the notices under the rows is kept.
    ListNotice::keepRoom(this);
}
