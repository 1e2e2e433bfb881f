/*
 * Shows a modal, filterable pick list over rows the caller has already read. Each row's texts are
 * case-folded once into m_searchable. Every change to the search box runs setFilter, which keeps
 * the matching rows in m_visible as indices into m_rows (in their original order), redraws the
 * grid and moves the current row to the best match. Arrow and page keys pressed in the search box
 * move the grid's current row, so a row can be chosen without leaving the box. OK or a double
 * click stores the chosen index into m_rows in SelectedRow; Cancel stores -1.
 */
#include "platform/codesearch/frmCodeSearchList.h"

#include "platform/ui/Cp1252.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include "platform/ui/FlexGrid.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

frmCodeSearchList::frmCodeSearchList(const QString& caption, const QStringList& headings,
                                     const QList<QStringList>& rows, int rateColumn, const QString& filterText,
                                     QWidget* parent)
    : Window(parent)
{
    setObjectName(QStringLiteral("frmCodeSearchList"));
    setWindowTitle(caption);
    setModal(true);

    auto* label = new QLabel(QStringLiteral("&Search:"), this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    label->setBuddy(txtSearch);

    // m_searchable[i] belongs to m_rows[i]. The rate column is left out, so an amount never
    // matches the filter, and the code stays at index 0 as long as the rate is not the first
    // column.
    m_rows = rows;
    m_rateColumn = rateColumn;
    m_searchable.reserve(m_rows.size());
    for (const QStringList& row : m_rows) {
        QStringList searchable;
        for (int c = 0; c < row.size(); ++c)
            if (c != m_rateColumn)
                searchable << row[c].toCaseFolded();
        m_searchable << searchable;
    }

    grdList = new FlexGrid(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setTabKeyNavigation(false);
    // Example: headings Code, Description and Rate with rateColumn 2 give
    // "|<Code|<Description|>Rate", with the rate right-aligned.
    QString format;
    for (int c = 0; c < headings.size(); ++c)
        format += QLatin1Char('|') + (c == rateColumn ? QStringLiteral(">") : QStringLiteral("<")) + headings[c];
    grdList->setFormatString(format);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);   // Enter in the filter box or the list
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(label);
    searchRow->addWidget(txtSearch, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(searchRow);
    layout->addWidget(grdList, 1);
    layout->addWidget(buttons);
    resize(600, 440);

    setTabOrder(txtSearch, grdList);
    setTabOrder(grdList, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // The textChanged handler is connected further down, so setting the text here runs no handler,
    // and setFilter is called directly.
    txtSearch->setText(filterText);
    setFilter(filterText);
    // Columns as wide as their headings and texts; the description (the
    // second) takes the room left.
    grdList->resizeColumnsToContents();
    // Texts start at grid column 1 and column 0 holds none, so it is kept narrow. Section 2 is
    // therefore the second text column.
    grdList->setColWidth(0, 15);
    if (grdList->Cols() > 2)
        grdList->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    // This window filters its own key presses in the box; see eventFilter.
    txtSearch->installEventFilter(this);
    // A search box: typed letters turn to upper case.
    installKeyFilter(txtSearch, upperCaseCp1252);
    connect(txtSearch, &QLineEdit::textChanged, this, guarded([this] { txtSearch_Change(); }));
    connect(grdList, &FlexGrid::gridDoubleClicked, this, guarded([this](int row, int) {
        // Row 0 is the heading row, so grid row r is visible row r - 1.
        if (row >= 1) {
            setCurrentVisible(row - 1);
            cmdOK_Click();
        }
    }));
    connect(cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
    setEscapeButton(cmdCancel);
}

frmCodeSearchList::~frmCodeSearchList() = default;

int frmCodeSearchList::visibleCount() const
{
    return int(m_visible.size());
}

// Maps the grid's current row through m_visible to an index into the caller's rows. It returns -1
// when there is no current row or the row lies outside m_visible.
int frmCodeSearchList::currentRow() const
{
    const int row = grdList->currentRow();
    return row >= 0 ? m_visible.value(row, -1) : -1;
}

void frmCodeSearchList::onActivate()
{
    // end(false) places the cursor after the text without selecting it, so typing extends the
    // caller's filter.
    txtSearch->setFocus();
    txtSearch->end(false);
}

void frmCodeSearchList::txtSearch_Change()
{
    setFilter(txtSearch->text());
}

// How well a row's texts match the filter, best first: a text that is the
// filter, a code that begins with it, a text that begins with it, a text that
// contains it; -1 for a row that does not match at all.
int frmCodeSearchList::matchRank(const QStringList& texts, const QString& needle)
{
    // An empty filter gives every row rank 3, so all rows show and the first one stays current.
    if (needle.isEmpty())
        return 3;
    int rank = -1;
    for (int c = 0; c < texts.size(); ++c) {
        const QString& text = texts[c];
        if (text == needle)
            return 0;
        // Column 0 holds the code. Example: the needle "ab" against {"abc", "cab"} scores 1 for
        // the code, which begins with it, and 3 for the second text, which contains it, so the
        // row's rank is 1.
        const int r = text.startsWith(needle) ? (c == 0 ? 1 : 2) : (text.contains(needle) ? 3 : -1);
        if (r >= 0 && (rank < 0 || r < rank))
            rank = r;
    }
    return rank;
}

void frmCodeSearchList::setFilter(const QString& text)
{
    // Trimmed and case-folded the same way as m_searchable, so " ab " matches "AB1".
    const QString needle = text.trimmed().toCaseFolded();
    m_visible.clear();
    m_visible.reserve(m_rows.size());
    int best = 0;
    // 4 is worse than any rank, so the first matching row always becomes best. A later row
    // replaces it only with a strictly better rank, so ties keep the earliest row.
    int bestRank = 4;
    for (int i = 0; i < m_rows.size(); ++i) {
        const int rank = matchRank(m_searchable[i], needle);
        if (rank < 0)
            continue;
        if (rank < bestRank) {
            bestRank = rank;
            best = int(m_visible.size());
        }
        m_visible << i;
    }
    showVisibleRows();
    // With no match, best stays 0 but m_visible is empty, so setCurrentVisible clears the
    // selection and OK does nothing.
    setCurrentVisible(best);
}

void frmCodeSearchList::showVisibleRows()
{
    // One pass over the rows shown, without repainting on every cell.
    grdList->setUpdatesEnabled(false);
    // Grid signals are held until the function returns, so filling the cells triggers no handlers.
    const QSignalBlocker quiet(grdList);
    grdList->setRow(0);
    // One heading row plus one row per visible row.
    grdList->setRows(int(m_visible.size()) + 1);
    const QLocale english(QLocale::English);
    for (int r = 0; r < m_visible.size(); ++r) {
        const QStringList& row = m_rows[m_visible[r]];
        // Grid column c + 1 shows text c; a row with fewer texts than columns shows empty cells.
        for (int c = 0; c + 1 < grdList->Cols(); ++c) {
            QString text = row.value(c);
            if (c == m_rateColumn) {
                bool ok = false;
                // Example: "1500" shows as "1,500.00"; a rate that is not a number shows as
                // stored.
                const double amount = text.trimmed().toDouble(&ok);
                if (ok)
                    text = english.toString(amount, 'f', 2);
            }
            grdList->setTextMatrix(r + 1, c + 1, text);
        }
    }
    grdList->setUpdatesEnabled(true);
}

void frmCodeSearchList::setCurrentVisible(int visibleRow)
{
    // Out of range, including the empty list, only the heading row is current and nothing is
    // selected.
    if (visibleRow < 0 || visibleRow >= m_visible.size()) {
        grdList->setRow(0);
        grdList->clearSelection();
        return;
    }
    grdList->setRow(visibleRow + 1);
    grdList->setCol(1);
    grdList->scrollTo(grdList->model()->index(visibleRow, 1));
}

void frmCodeSearchList::moveCurrent(int delta)
{
    const int count = int(m_visible.size());
    if (count == 0)
        return;
    const int current = grdList->currentRow();
    // With no current row, Down starts before the first row and Up after the last, so one step
    // lands on the first or the last row.
    const int from = current >= 0 ? current : (delta > 0 ? -1 : count);
    // Example: with 10 rows, current row 8 and a page of 5, the target 13 is clamped to 9.
    setCurrentVisible(std::clamp(from + delta, 0, count - 1));
}

bool frmCodeSearchList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The number of rows that fit in the view, less one, and at least 1. For example, a
        // 300-pixel view with 20-pixel rows gives 14.
        const int page = std::max(1, grdList->viewport()->height() / std::max(1, grdList->verticalHeader()->defaultSectionSize()) - 1);
        switch (key->key()) {
        // Returning true keeps these keys away from the line edit, so the text cursor stays where
        // it is.
        case Qt::Key_Up: moveCurrent(-1); return true;
        case Qt::Key_Down: moveCurrent(1); return true;
        case Qt::Key_PageUp: moveCurrent(-page); return true;
        case Qt::Key_PageDown: moveCurrent(page); return true;
        default: break;
        }
    }
    // Every other key, and every other object, goes on to Window's handling.
    return Window::eventFilter(watched, event);
}

void frmCodeSearchList::cmdOK_Click()
{
    const int row = currentRow();
    if (row < 0)
        return;   // nothing to choose: the filter matches no row
    // An index into the caller's rows; SearchListing uses it to move the recordset.
    SelectedRow = row;
    unloadMe(QDialog::Accepted);
}

void frmCodeSearchList::cmdCancel_Click()
{
    SelectedRow = -1;
    unloadMe(QDialog::Rejected);
}
