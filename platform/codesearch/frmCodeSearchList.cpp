#include "platform/codesearch/frmCodeSearchList.h"

#include "platform/ui/Failure.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The rows of a pick list and the ones the filter lets through. Each row's
// searchable text is folded once, so that a filter change is one pass over
// plain strings even for thousands of rows.
class CodeListModel : public QAbstractTableModel {
public:
    CodeListModel(const QStringList& headings, const QList<QStringList>& rows, int rateColumn, QObject* parent)
        : QAbstractTableModel(parent), m_headings(headings), m_rows(rows), m_rateColumn(rateColumn)
    {
        m_haystack.reserve(m_rows.size());
        for (const QStringList& row : m_rows) {
            QStringList searchable;
            for (int c = 0; c < row.size(); ++c)
                if (c != m_rateColumn)
                    searchable << row[c].toCaseFolded();
            // A separator no one types keeps a filter from matching across columns.
            m_haystack << searchable.join(QChar(0x1F));
        }
        setFilter(QString());
    }

    void setFilter(const QString& text)
    {
        const QString needle = text.trimmed().toCaseFolded();
        beginResetModel();
        m_visible.clear();
        m_visible.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            if (needle.isEmpty() || m_haystack[i].contains(needle))
                m_visible << i;
        endResetModel();
    }

    int sourceRow(int visibleRow) const { return m_visible.value(visibleRow, -1); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_visible.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_headings.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_visible.size())
            return {};
        const QString text = m_rows[m_visible[index.row()]].value(index.column());
        if (role == Qt::DisplayRole) {
            if (index.column() == m_rateColumn) {
                bool ok = false;
                const double amount = text.trimmed().toDouble(&ok);
                return ok ? QLocale(QLocale::English).toString(amount, 'f', 2) : text;
            }
            return text;
        }
        if (role == Qt::TextAlignmentRole && index.column() == m_rateColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headings.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    QStringList m_headings;
    QList<QStringList> m_rows;
    QStringList m_haystack;
    QList<int> m_visible;
    int m_rateColumn;
};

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

    m_model = new CodeListModel(headings, rows, rateColumn, this);
    grdList = new QTableView(this);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setModel(m_model);
    grdList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdList->setSelectionMode(QAbstractItemView::SingleSelection);
    grdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdList->setTabKeyNavigation(false);
    grdList->setWordWrap(false);
    grdList->verticalHeader()->hide();
    grdList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdList->verticalHeader()->setDefaultSectionSize(grdList->fontMetrics().height() + 6);
    grdList->horizontalHeader()->setStretchLastSection(false);
    grdList->horizontalHeader()->setHighlightSections(false);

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

    txtSearch->setText(filterText);
    m_model->setFilter(filterText);
    grdList->resizeColumnsToContents();
    // The description (the second column) takes the room left.
    if (m_model->columnCount() > 1)
        grdList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setCurrentVisible(0);

    txtSearch->installEventFilter(this);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmCodeSearchList::txtSearch_Change);
    connect(grdList, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            setCurrentVisible(index.row());
            cmdOK_Click();
        }
    });
    connect(cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
}

frmCodeSearchList::~frmCodeSearchList() = default;

int frmCodeSearchList::visibleCount() const
{
    return m_model->rowCount();
}

int frmCodeSearchList::currentRow() const
{
    const QModelIndex index = grdList->currentIndex();
    return index.isValid() ? m_model->sourceRow(index.row()) : -1;
}

void frmCodeSearchList::onActivate()
{
    txtSearch->setFocus();
    txtSearch->end(false);
}

void frmCodeSearchList::txtSearch_Change()
{
    m_model->setFilter(txtSearch->text());
    setCurrentVisible(0);
}

void frmCodeSearchList::setCurrentVisible(int visibleRow)
{
    if (visibleRow < 0 || visibleRow >= m_model->rowCount()) {
        grdList->setCurrentIndex(QModelIndex());
        grdList->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(visibleRow, 0);
    grdList->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grdList->scrollTo(index);
}

void frmCodeSearchList::moveCurrent(int delta)
{
    const int count = m_model->rowCount();
    if (count == 0)
        return;
    const QModelIndex current = grdList->currentIndex();
    const int from = current.isValid() ? current.row() : (delta > 0 ? -1 : count);
    setCurrentVisible(std::clamp(from + delta, 0, count - 1));
}

bool frmCodeSearchList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int page = std::max(1, grdList->viewport()->height() / std::max(1, grdList->verticalHeader()->defaultSectionSize()) - 1);
        switch (key->key()) {
        case Qt::Key_Up: moveCurrent(-1); return true;
        case Qt::Key_Down: moveCurrent(1); return true;
        case Qt::Key_PageUp: moveCurrent(-page); return true;
        case Qt::Key_PageDown: moveCurrent(page); return true;
        default: break;
        }
    }
    return Window::eventFilter(watched, event);
}

void frmCodeSearchList::cmdOK_Click()
{
    const int row = currentRow();
    if (row < 0)
        return;   // nothing to choose: the filter matches no row
    SelectedRow = row;
    unloadMe(QDialog::Accepted);
}

void frmCodeSearchList::cmdCancel_Click()
{
    SelectedRow = -1;
    unloadMe(QDialog::Rejected);
}
