/*
 * Serves a flex grid's cells to Qt views, mapping model row r to grid row r + 1 so that grid row 0
 * becomes the horizontal header. Reads go through cellData, which prefers a value the program gave
 * the cell and otherwise falls back to the bound Recordset's text or a computed alignment. Own
 * values live per column in a hash keyed by grid row, each Cell being a short list of role/value
 * pairs. Writes go through setOwnData, which signals views through changed. setRows, setCols, bind
 * and clearCells reshape or reset the grid inside the matching begin/end calls and return any
 * Recordset they stop showing.
 */
#include "platform/ui/FlexGridModel.h"

namespace {

// Only these stored types right-align a bound value in alignment(); a string of digits counts as
// text.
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

QVariant FlexGridModel::Cell::value(int role) const
{
    for (const auto& [r, v] : roles)
        if (r == role)
            return v;
    return QVariant();
}

// Each role appears at most once: an existing entry is overwritten, or removed when the value is
// invalid. An invalid value for an absent role changes nothing.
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
    // The table is flat: only the root has rows or columns.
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
    // Model row 0 is grid row 1, because grid row 0 holds the headings.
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
    // Both roles read the heading's DisplayRole; toString turns an invalid value into an empty
    // string.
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
    // EditRole is stored and read as DisplayRole, so an edited value shows as the cell's text.
    role = ownRole(role);
    if (const QVariant own = ownData(row, col, role); own.isValid())
        return own;
    switch (role) {
    case Qt::DisplayRole:
        // Bound text exists only inside the m_boundRows by m_boundCols block, which starts at grid
        // row 1 and column 1.
        return isBound(row, col) ? QVariant(Recordset::toText(boundValue(row, col))) : QVariant();
    case Qt::TextAlignmentRole:
        // alignment() yields only horizontal bits, so vertical centring is added here.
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
    // Without this, clearing a role on a cell with no entry would create an empty Cell through
    // operator[] and emit a change.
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
    // A heading change maps to the header signal; a data row maps back to model row row - 1.
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, col, col);
    } else {
        const QModelIndex at = index(row - 1, col);
        emit dataChanged(at, at, {role});
    }
}

bool FlexGridModel::isBound(int row, int col) const
{
    // Column 0 is never bound. For example, with three bound columns, grid columns 1 to 3 read
    // record fields 0 to 2.
    return row >= 1 && row <= m_boundRows && col >= 1 && col <= m_boundCols;
}

QVariant FlexGridModel::boundValue(int row, int col) const
{
    return isBound(row, col) ? m_bound.rows().at(row - 1).value(col - 1) : QVariant();
}

Qt::Alignment FlexGridModel::alignment(int row, int col) const
{
    // Vertical bits of an own alignment are masked off.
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
    // Clearing each cell's own alignment lets the column's alignment show.
    for (Cell& cell : m_cells[col])
        cell.set(Qt::TextAlignmentRole, QVariant());
    emit headerDataChanged(Qt::Horizontal, col, col);
    // A dataChanged range needs at least one row.
    if (m_rows > 0)
        emit dataChanged(index(0, col), index(m_rows - 1, col), {Qt::TextAlignmentRole});
}

void FlexGridModel::clearColumnAlignments()
{
    // Emits no signal.
    m_colAlign.clear();
}

void FlexGridModel::dropCells(int fromRow, int fromCol)
{
    // Columns from fromCol on lose every own cell and their alignment. Earlier columns lose only
    // rows from fromRow on; erase returns the next iterator.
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
    // The argument counts grid rows, headings included. For example, setRows(5) leaves 4 data
    // rows, and 0 or 1 leaves none.
    const int data = qMax(rows, 1) - 1;
    Recordset dropped;
    if (data < m_rows) {
        beginRemoveRows(QModelIndex(), data, m_rows - 1);
        m_rows = data;
        // Passing m_cols as fromCol keeps every column and drops only own cells below the new last
        // grid row.
        dropCells(data + 1, m_cols);
        m_boundRows = qMin(m_boundRows, data);
        // The result is handed back only once no bound row is left; otherwise it stays with fewer
        // rows shown.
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
    // At least the fixed column 0 always remains.
    cols = qMax(cols, 1);
    Recordset dropped;
    if (cols < m_cols) {
        beginRemoveColumns(QModelIndex(), cols, m_cols - 1);
        // Runs before m_cells shrinks, since dropCells walks m_cells.size(); fromRow past the last
        // row leaves the kept columns untouched.
        dropCells(m_rows + 1, cols);
        m_cols = cols;
        m_cells.resize(cols);
        // Column 0 is never bound, so a single remaining column leaves no bound columns and
        // releases the result.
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
    // When there were no data rows, setRows returned nothing, so a result still held is the one
    // returned instead.
    Recordset held = std::exchange(m_bound, Recordset());
    if (old.columns().isEmpty())
        old = std::move(held);
    m_boundRows = m_boundCols = 0;
    // One column per field plus the fixed one; setCols changes the count only where it differs.
    setCols(int(result.columns().size()) + 1);
    m_colAlign.clear();
    for (int col = 0; col < m_cols; ++col) {
        m_cells[col].clear();
        m_cells[col][0].set(Qt::DisplayRole, col == 0 ? QString() : result.columns().at(col - 1));
    }
    emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
    // Rows are inserted only for a non-empty result; its rows are shared, not rebuilt.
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
    // DisplayRole becomes an empty string rather than being removed, so the cell still has own
    // text and shows blank over any bound value; other roles such as alignment and font remain.
    for (QHash<int, Cell>& column : m_cells)
        for (Cell& cell : column)
            for (const int role : {int(Qt::DisplayRole), int(Qt::DecorationRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole)})
                cell.set(role, role == Qt::DisplayRole ? QVariant(QString()) : QVariant());
    m_boundRows = m_boundCols = 0;
    Recordset old = std::exchange(m_bound, Recordset());
    if (m_cols > 0) {
        emit headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        // Signals are emitted only for non-empty ranges.
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_cols - 1));
    }
    return old;
}
