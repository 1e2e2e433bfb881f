#include "core/frmUserSetting.h"
#include "core/Globals.h"
#include "core/ModFuncMenus.h"
#include "core/ModFuncRoutines.h"
#include "core/frmVelmora.h"
#include "platform/db/Connection.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

using namespace Globals;

namespace {

// The colour of the employee row found by the search box.
const QColor kFoundColour(247, 216, 157);

// The employees of departments '00' and '8' whose upper-cased last name begins
// with the bound text (the trimmed search text followed by '%').
const QString kEmployeeList = QStringLiteral(
    "SELECT m.EmployeeID, UPPER(Patient_Data.dbo.fn_GetEmployeeName(m.EmployeeID)) AS [Employee Name], p.DepartmentID "
    "FROM Password..tbPasswordMaster m "
    "INNER JOIN Password..tbPasswordMain p ON p.EmployeeID = m.EmployeeID "
    "WHERE UPPER(m.LastName) LIKE ? AND p.DepartmentID IN ('00', '8') "
    "ORDER BY UPPER(m.LastName)");

// A box of the menu grid's picture column, ticked or empty.
QPixmap tickBox(bool ticked)
{
    QPixmap pixmap(13, 13);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.drawRect(0, 0, 12, 12);
    if (ticked) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(3, 6.5), QPointF(5.5, 9.5));
        p.drawLine(QPointF(5.5, 9.5), QPointF(10, 3));
    }
    return pixmap;
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

// Column widths are given in twips, as the grids were laid out.
int twipsToPixels(const QWidget* w, int twips)
{
    return twips * w->logicalDpiX() / 1440;
}

void setupListGrid(QTableWidget* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->setWordWrap(false);
}

void setColumns(QTableWidget* grid, const QStringList& headers, const QList<int>& twips)
{
    grid->setColumnCount(int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < headers.size(); ++c) {
        const int width = twips.value(c);
        grid->setColumnHidden(c, width == 0);
        if (width > 0)
            grid->setColumnWidth(c, twipsToPixels(grid, width));
    }
    // The number and code columns fit their content; the name or description
    // takes the free width beside them, so it is not cut while there is room.
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
}

void showFailure(const QString& message)
{
    MsgBox(QStringLiteral("ERROR : ") + message, MsgIcon::Critical, MsgButtons::OK, QStringLiteral("Message"));
}

} // namespace

frmUserSetting::frmUserSetting(QWidget* parent)
    : Window(parent)
{
    setObjectName(QStringLiteral("frmUserSetting"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(640, 480);

    sstUserSetting = new QTabWidget(this);
    sstUserSetting->setObjectName(QStringLiteral("sstUserSetting"));

    // "Users": the search box over the employee list.
    auto* usersPage = new QWidget;
    txtSearch = new QLineEdit(usersPage);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    grdUsers = new QTableWidget(usersPage);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));
    setupListGrid(grdUsers);
    auto* usersLayout = new QVBoxLayout(usersPage);
    usersLayout->addWidget(txtSearch);
    usersLayout->addWidget(grdUsers, 1);
    sstUserSetting->addTab(usersPage, QStringLiteral("Users"));

    // "User Setting": the chosen employee's rights over the menu catalogue.
    auto* rightsPage = new QWidget;
    lblEmployeeName = new QLabel(QStringLiteral("Employee Name:"), rightsPage);
    lblEmployeeName->setObjectName(QStringLiteral("lblEmployeeName"));
    lblName = new QLabel(rightsPage);
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont nameFont = lblName->font();
    nameFont.setBold(true);
    lblName->setFont(nameFont);
    grdMenu = new QTableWidget(rightsPage);
    grdMenu->setObjectName(QStringLiteral("grdMenu"));
    setupListGrid(grdMenu);
    chkSelect = new QCheckBox(QStringLiteral("Select All"), rightsPage);
    chkSelect->setObjectName(QStringLiteral("chkSelect"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), rightsPage);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), rightsPage);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // No button answers Enter on its own: Enter in the search box must not save.
    for (QPushButton* b : {cmdSave, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    m_checkIcon = QIcon(tickBox(true));
    m_uncheckIcon = QIcon(tickBox(false));
    imgCheck = new QLabel(rightsPage);
    imgCheck->setObjectName(QStringLiteral("imgCheck"));
    imgCheck->setPixmap(tickBox(true));
    imgCheck->setVisible(false);
    imgUncheck = new QLabel(rightsPage);
    imgUncheck->setObjectName(QStringLiteral("imgUncheck"));
    imgUncheck->setPixmap(tickBox(false));
    imgUncheck->setVisible(false);

    auto* nameStrip = new QHBoxLayout;
    nameStrip->addWidget(lblEmployeeName);
    nameStrip->addWidget(lblName, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkSelect);
    bottom->addStretch(1);
    bottom->addWidget(imgCheck);
    bottom->addWidget(imgUncheck);
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdClose);
    auto* rightsLayout = new QVBoxLayout(rightsPage);
    rightsLayout->addLayout(nameStrip);
    rightsLayout->addWidget(grdMenu, 1);
    rightsLayout->addLayout(bottom);
    sstUserSetting->addTab(rightsPage, QStringLiteral("User Setting"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sstUserSetting);

    setTabOrder(txtSearch, grdUsers);
    setTabOrder(grdMenu, chkSelect);
    setTabOrder(chkSelect, cmdSave);
    setTabOrder(cmdSave, cmdClose);

    // Typed letters turn to upper case; Down goes to the list; Enter in the list chooses.
    installKeyFilter(txtSearch, [](int key) { return ModFunc::UpperCaseKey(key); });
    txtSearch->installEventFilter(this);
    grdUsers->installEventFilter(this);

    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    connect(grdUsers, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { chooseEmployee(row); });
    connect(grdMenu, &QTableWidget::cellClicked, this, [this](int row, int column) { grdMenu_Click(row, column); });
    connect(chkSelect, &QCheckBox::toggled, this, [this] { chkSelect_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(sstUserSetting, &QTabWidget::currentChanged, this, [this](int tab) { sstUserSetting_Click(tab); });
}

frmUserSetting* frmUserSetting::instance()
{
    static QPointer<frmUserSetting> shared;
    if (!shared)
        shared = new frmUserSetting(frmVelmora::instance());
    return shared;
}

void frmUserSetting::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        // Centred on the screen, and loaded afresh on every opening.
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        Form_Load();
    }
    Window::showEvent(event);
}

void frmUserSetting::Form_Load()
{
    m_employeeCode.clear();
    m_query.clear();
    {
        const QSignalBlocker blockSearch(txtSearch);
        const QSignalBlocker blockSelect(chkSelect);
        txtSearch->clear();
        chkSelect->setChecked(false);
    }
    lblName->clear();
    grdMenu->setRowCount(0);
    grdMenu->setEnabled(false);
    grdUsers->setRowCount(0);
    grdUsers->setEnabled(false);

    sstUserSetting->setCurrentIndex(kTabUsers);
    sstUserSetting->setTabEnabled(kTabUserSetting, false);
    Grid_Init();
    LoadEmployees();
}

void frmUserSetting::Grid_Init()
{
    setColumns(grdUsers, {QString(), QStringLiteral("Code "), QStringLiteral("Employee Name"), QString()},
               {500, 1500, 5000, 0});
    for (int r = 0; r < grdUsers->rowCount(); ++r)
        setCellText(grdUsers, r, UserRowNo, QString::number(r + 1));
}

void frmUserSetting::LoadEmployees()
{
    m_query = kEmployeeList;
    grdUsers->setRowCount(0);
    Recordset rs;
    try {
        rs = currentConnection().execute(m_query, {txtSearch->text().trimmed() + QLatin1Char('%')});
    } catch (const DbError& e) {
        showFailure(e.message());
        return;
    } catch (const std::exception& e) {
        showFailure(QString::fromUtf8(e.what()));
        return;
    }
    if (rs.recordCount() > 0)
        grdUsers->setEnabled(true);

    grdUsers->setRowCount(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        setCellText(grdUsers, r, UserRowNo, QString::number(r + 1));
        for (int c = 0; c < 3; ++c)
            setCellText(grdUsers, r, UserCode + c, Recordset::toText(rs.cell(r, c)));
    }
}

void frmUserSetting::grdMenu_Init()
{
    setColumns(grdMenu, {QString(), QStringLiteral("Code "), QStringLiteral("Menu Description"), QString()},
               {400, 1000, 4000, 0});
}

void frmUserSetting::LoadMenus()
{
    // Another employee's rows never stay behind: "Save" would store them for this one.
    grdMenu->setRowCount(0);
    try {
        const Recordset rs = currentConnection().call(
            QStringLiteral("Bravik..Bravik_GetUserMenu"),
            {m_employeeCode.trimmed(), QString(), QStringLiteral("1")});
        if (rs.recordCount() > 0) {
            grdMenu->setEnabled(true);
            showMenuRows(rs);
        }
    } catch (const DbError& e) {
        grdMenu->setRowCount(0);
        showFailure(e.message());
    } catch (const std::exception& e) {
        grdMenu->setRowCount(0);
        showFailure(QString::fromUtf8(e.what()));
    }
    grdMenu_Init();
    LoadGridImage();
}

void frmUserSetting::showMenuRows(const Recordset& rs)
{
    grdMenu->setColumnCount(4);
    grdMenu->setRowCount(rs.recordCount());
    for (int r = 0; r < rs.recordCount(); ++r) {
        setCellText(grdMenu, r, MenuPicture, QString());
        for (int c = 0; c < 3; ++c)
            setCellText(grdMenu, r, MenuCode + c, Recordset::toText(rs.cell(r, c)));
    }
}

void frmUserSetting::LoadGridImage()
{
    grdMenu->setUpdatesEnabled(false);
    for (int r = 0; r < grdMenu->rowCount(); ++r)
        setRowStatus(r, cellText(grdMenu, r, MenuStatus) == QLatin1String("1"));
    if (grdMenu->rowCount() > 0)
        grdMenu->setCurrentCell(std::max(grdMenu->currentRow(), 0), MenuCode);
    grdMenu->setUpdatesEnabled(true);
}

void frmUserSetting::setRowStatus(int row, bool allowed)
{
    setCellText(grdMenu, row, MenuStatus, allowed ? QStringLiteral("1") : QStringLiteral("0"));
    QTableWidgetItem* picture = grdMenu->item(row, MenuPicture);
    if (!picture) {
        picture = new QTableWidgetItem;
        grdMenu->setItem(row, MenuPicture, picture);
    }
    picture->setIcon(allowed ? m_checkIcon : m_uncheckIcon);
    picture->setData(Qt::AccessibleTextRole, allowed ? QStringLiteral("checked") : QStringLiteral("unchecked"));
}

void frmUserSetting::txtSearch_Change()
{
    const QString text = txtSearch->text();
    const int lastColumn = grdUsers->columnCount() - 1;
    for (int r = 0; r < grdUsers->rowCount(); ++r) {
        if (!cellText(grdUsers, r, UserName).startsWith(text, Qt::CaseSensitive))
            continue;
        for (int c = UserCode; c <= lastColumn; ++c)
            if (QTableWidgetItem* item = grdUsers->item(r, c))
                item->setBackground(kFoundColour);
        grdUsers->scrollToItem(grdUsers->item(r, UserCode), QAbstractItemView::PositionAtTop);
        break;
    }
    if (text.isEmpty()) {
        for (int r = 0; r < grdUsers->rowCount(); ++r)
            for (int c = UserCode; c <= lastColumn; ++c)
                if (QTableWidgetItem* item = grdUsers->item(r, c))
                    item->setData(Qt::BackgroundRole, QVariant());
    }
}

void frmUserSetting::chooseEmployee(int row)
{
    if (row < 0 || row >= grdUsers->rowCount())
        return;
    const QString department = cellText(grdUsers, row, UserDept).trimmed();
    if (department != QLatin1String("8") && department != QLatin1String("00")) {
        MsgBox(QStringLiteral("Invalid User! Please verify your department!"), MsgIcon::None, MsgButtons::OK);
        return;
    }
    sstUserSetting->setTabEnabled(kTabUserSetting, true);
    sstUserSetting->setCurrentIndex(kTabUserSetting);
    lblName->setText(cellText(grdUsers, row, UserName).trimmed());
    m_employeeCode = cellText(grdUsers, row, UserCode);
    LoadMenus();
}

void frmUserSetting::sstUserSetting_Click(int tab)
{
    // Back on "Users", the rights tab opens again only by choosing an employee.
    if (tab == kTabUsers)
        sstUserSetting->setTabEnabled(kTabUserSetting, false);
}

void frmUserSetting::grdMenu_Click(int row, int column)
{
    if (column != MenuPicture || row < 0 || row >= grdMenu->rowCount())
        return;
    setRowStatus(row, cellText(grdMenu, row, MenuStatus) != QLatin1String("1"));
}

void frmUserSetting::chkSelect_Click()
{
    const bool all = chkSelect->isChecked();
    for (int r = 0; r < grdMenu->rowCount(); ++r)
        setRowStatus(r, all);
}

void frmUserSetting::cmdSave_Click()
{
    // Every row is stored, or none is: a failure rolls the whole save back,
    // says why, and leaves the window open with the ticks as they were.
    try {
        Connection& conn = currentConnection();
        const QString code = m_employeeCode.trimmed();
        inTransaction(conn, [&] {
            for (int r = 0; r < grdMenu->rowCount(); ++r) {
                const int status = cellText(grdMenu, r, MenuStatus) == QLatin1String("1") ? 1 : 0;
                conn.call(QStringLiteral("Bravik..Bravik_SaveUserRights"),
                          {code, cellText(grdMenu, r, MenuCode), status});
            }
        });
    } catch (const DbError& e) {
        showFailure(e.message());
        return;
    } catch (const std::exception& e) {
        showFailure(QString::fromUtf8(e.what()));
        return;
    }
    ModFunc::ApplyUserMenuRights();
    unloadMe(QDialog::Accepted);
}

void frmUserSetting::cmdClose_Click()
{
    unloadMe();
}

bool frmUserSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSearch && key->key() == Qt::Key_Down) {
            grdUsers->setFocus();
            const int top = grdUsers->rowAt(0);
            if (top >= 0)
                grdUsers->setCurrentCell(top, UserCode);
            return true;
        }
        if (watched == grdUsers && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            chooseEmployee(grdUsers->currentRow());
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}
