/*
 * Shows the candidates of a list query in a grid and lets the person pick one. Each showing loads
 * the grid and puts the upper-cased start text in the search box. Every change of that text moves
 * the current row to the first description that matches it as a pattern prefix. Enter in the box,
 * Enter or a double click in the grid, or Select copies the row's code and description and sets
 * isSelectOk, while Cancel or Escape clears it. Down moves from the box into the grid, and Up at
 * the first row moves back.
 */
#include "core/frmHelpSearch.h"
#include "ui_frmHelpSearch.h"

#include "core/Globals.h"
#include "core/ModFuncRoutines.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/user/CurrentUser.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

// The regular expression of a search pattern, or nullopt when the pattern is
// not valid (an opening bracket without its closing one, a range given
// backwards such as [Z-A]).
std::optional<QRegularExpression> compilePattern(const QString& pattern)
{
    // Anchored at both ends, so the whole text must match; e.g. "AB[!0-9]*" becomes
    // "^AB[^0-9].*$".
    QString rx = QStringLiteral("^");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*')) {
            rx += QStringLiteral(".*");
        } else if (c == QLatin1Char('?')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            rx += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[')) {
            // The list ends at the first "]" after the opening one, so a "[" inside it is taken
            // literally.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return std::nullopt;
            QString list = pattern.mid(i + 1, close - i - 1);
            i = close;
            if (list.isEmpty())   // "[]" stands for nothing at all
                continue;
            bool negate = false;
            // A lone "!" is a literal exclamation mark, not a negation.
            if (list.startsWith(QLatin1Char('!')) && list.size() > 1) {
                negate = true;
                list.remove(0, 1);
            }
            QString cls = negate ? QStringLiteral("[^") : QStringLiteral("[");
            for (qsizetype k = 0; k < list.size(); ++k) {
                const QChar ch = list[k];
                // A hyphen between two characters forms a range; at either end it is literal, so
                // "[A-]" becomes "[A\-]".
                const bool range = ch == QLatin1Char('-') && k > 0 && k + 1 < list.size();
                if (range)
                    cls += QLatin1Char('-');
                else if (QStringLiteral("\\^[]-").contains(ch))
                    cls += QLatin1Char('\\') + ch;
                else
                    cls += ch;
            }
            rx += cls + QLatin1Char(']');
        } else {
            // Every other character is literal, so "." matches only a dot.
            rx += QRegularExpression::escape(QString(c));
        }
    }
    rx += QLatin1Char('$');
    // Lets "*" and "?" also match line breaks.
    QRegularExpression re(rx, QRegularExpression::DotMatchesEverythingOption);
    if (!re.isValid())
        return std::nullopt;
    return re;
}

} // namespace

frmHelpSearch::frmHelpSearch(QWidget* parent)
    : Window(parent)
    , ui(new Ui::frmHelpSearch)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmHelpSearch"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    lblCaption = ui->lblCaption;
    Label2 = ui->Label2;
    txtSearch = ui->txtSearch;
    gridRecord = ui->gridRecord;
    cmdSelect = ui->cmdSelect;
    cmdCancel = ui->cmdCancel;

    // The title band: large bold type on the highlight colour.
    QPalette band = lblCaption->palette();
    band.setColor(QPalette::Window, band.color(QPalette::Highlight));
    band.setColor(QPalette::WindowText, band.color(QPalette::HighlightedText));
    lblCaption->setPalette(band);

    gridRecord->setFormatString(QStringLiteral("  |Code         |Description                                        "));
    gridRecord->horizontalHeader()->setStretchLastSection(true);
    // Fixed at the size the designer form gives.
    setFixedSize(size());

    // Enter (13) picks the current row and is dropped; every other key is upper-cased, so the
    // search text stays in upper case.
    installKeyFilter(txtSearch, [this](int key) {
        if (key == 13) {
            select();
            return 0;
        }
        return ModFunc::UpperCaseKey(key);
    });
    txtSearch->installEventFilter(this);
    gridRecord->installEventFilter(this);
    connect(txtSearch, &QLineEdit::textChanged, this, guarded([this] { FindInList(); }));
    connect(gridRecord, &FlexGrid::returnPressed, this, guarded([this] { select(); }));
    connect(gridRecord, &FlexGrid::gridDoubleClicked, this, guarded([this] { select(); }));
    connect(cmdSelect, &QPushButton::clicked, this, guarded([this] { select(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cancel(); }));
    setEscapeButton(cmdCancel);   // Escape anywhere in the window is Cancel
}

frmHelpSearch::~frmHelpSearch()
{
    delete ui;
}

std::optional<Recordset> frmHelpSearch::Load_GridRecord()
{
    QVariantList values;
    for (const QString& v : SQL_Command.values)
        values << v;
    Recordset rs = Globals::currentConnection().call(SQL_Command.procedure, values);
    // An empty result gives no recordset, and onLoad then sets up a grid with the header row
    // alone.
    if (rs.isEmpty())
        return std::nullopt;
    return rs;
}

bool frmHelpSearch::patternMatches(const QString& text, const QString& pattern)
{
    const auto re = compilePattern(pattern);
    return re && re->match(text).hasMatch();
}

void frmHelpSearch::onLoad()
{
    // Reset at each showing because the same window is reused between look-ups.
    isSelectOk = false;
    lblCaption->setText(GetCaption);

    const std::optional<Recordset> rows = Load_GridRecord();
    if (rows) {
        gridRecord->bind(*rows);
    } else {
        gridRecord->setRows(1);
        gridRecord->setCols(3);
    }
    // A bound recordset with fewer than three columns is widened so that the headings have cells.
    if (gridRecord->Cols() < 3)
        gridRecord->setCols(3);
    gridRecord->setTextMatrix(0, 1, QStringLiteral("Code"));
    gridRecord->setTextMatrix(0, 2, QStringLiteral("Description"));
    gridRecord->resizeColumnsToContents();
    // Column 0 stays a narrow blank margin; Code is column 1 and Description is column 2.
    gridRecord->setColWidth(0, 18);

    // Changing the search text runs the list search; the same text as last
    // time would not, so the search is run here then.
    const QString start = SearchString.toUpper();
    if (txtSearch->text() == start)
        FindInList();
    else
        txtSearch->setText(start);
    txtSearch->setFocus();
}

void frmHelpSearch::FindInList()
{
    // The typed text plus "*" makes a prefix search; e.g. "CB" becomes "^CB.*$" and matches "CBC
    // COMPLETE".
    const auto re = compilePattern(txtSearch->text().toUpper() + QLatin1Char('*'));
    if (!re)
        return;   // not a valid pattern: nothing matches
    // Row 0 holds the headings. The first matching description wins, and when none matches, the
    // current row stays as it was.
    for (int r = 1; r < gridRecord->Rows(); ++r) {
        if (re->match(gridRecord->TextMatrix(r, 2).trimmed().toUpper()).hasMatch()) {
            gridRecord->setRow(r);
            gridRecord->setCol(1);
            highlightCurrentRow();
            return;
        }
    }
}

void frmHelpSearch::highlightCurrentRow()
{
    const int r = gridRecord->Row();
    // Row 0, or no row at all, leaves the selection unchanged.
    if (r < 1)
        return;
    gridRecord->selectRow(r - 1);
    gridRecord->setTopRow(r);
}

void frmHelpSearch::select()
{
    const int r = gridRecord->Row();
    if (r < 1 || r >= gridRecord->Rows())
        return;   // no row to pick: nothing is reported as picked
    // Both are trimmed and upper-cased before the caller reads them.
    Code = gridRecord->TextMatrix(r, 1).trimmed().toUpper();
    Description = gridRecord->TextMatrix(r, 2).trimmed().toUpper();
    isSelectOk = true;
    unloadMe(QDialog::Accepted);
}

void frmHelpSearch::cancel()
{
    // Cleared here too, since the caller reads isSelectOk after the window closes.
    isSelectOk = false;
    unloadMe(QDialog::Rejected);
}

bool frmHelpSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Down in the search box moves to the grid and makes row 1 current when no data row is.
        // The key is consumed, so the box never sees it.
        if (watched == txtSearch && key->key() == Qt::Key_Down) {
            gridRecord->setFocus();
            if (gridRecord->Row() < 1 && gridRecord->Rows() > 1)
                gridRecord->setRow(1);
            highlightCurrentRow();
            return true;
        }
        // Up or Page Up on the first data row, or on the header, returns to the search box;
        // elsewhere the grid handles the key.
        if (watched == gridRecord && (key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp)
            && gridRecord->Row() <= 1) {
            txtSearch->setFocus();
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}
