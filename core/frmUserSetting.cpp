#include "core/frmUserSetting.h"
#include "ui_frmUserSetting.h"
#include "core/Globals.h"
#include "core/ModFuncMenus.h"
#include "core/ModFuncRoutines.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>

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

// Column widths are given in twips, as the grids were laid out.
int twipsToPixels(const QWidget* w, int twips)
{
    return twips * w->logicalDpiX() / 1440;
}

// Headings from a format string (the first, blank, section is the fixed
// column); widths in twips, as the grids were laid out; a width of 0 hides
// the column (it holds a key the window reads).
void setColumns(FlexGrid* grid, const QString& format, const QList<int>& twips)
{
    grid->setFormatString(format);
    for (int c = 0; c < grid->Cols(); ++c) {
        const int width = twips.value(c);
        grid->setColumnHidden(c, width == 0);
        if (width > 0)
            grid->setColWidth(c, twipsToPixels(grid, width));
    }
    // The number and code columns fit their content; the name or description
    // takes the free width beside them, so it is not cut while there is room.
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
}

} // namespace

frmUserSetting::frmUserSetting(QWidget* parent)
    : Window(parent)
{
    Ui::frmUserSetting ui;
    ui.setupUi(this);
    sstUserSetting = ui.sstUserSetting;
    txtSearch = ui.txtSearch;
    grdUsers = ui.grdUsers;
    lblEmployeeName = ui.lblEmployeeName;
    lblName = ui.lblName;
    grdMenu = ui.grdMenu;
    chkSelect = ui.chkSelect;
    cmdSave = ui.cmdSave;
    cmdClose = ui.cmdClose;
    imgCheck = ui.imgCheck;
    imgUncheck = ui.imgUncheck;

    m_checkIcon = QIcon(tickBox(true));
    m_uncheckIcon = QIcon(tickBox(false));
    imgCheck->setPixmap(tickBox(true));
    imgUncheck->setPixmap(tickBox(false));

    // Typed letters turn to upper case; Down goes to the list; Enter in the list chooses.
    installKeyFilter(txtSearch, [](int key) { return ModFunc::UpperCaseKey(key); });
    txtSearch->installEventFilter(this);

    connect(txtSearch, &QLineEdit::textChanged, this, guarded([this] { txtSearch_Change(); }));
    connect(grdUsers, &FlexGrid::gridDoubleClicked, this, guarded([this](int row, int) { chooseEmployee(row); }));
    connect(grdUsers, &FlexGrid::returnPressed, this, guarded([this] { chooseEmployee(grdUsers->Row()); }));
    connect(grdMenu, &FlexGrid::gridClicked, this, guarded([this](int row, int column) { grdMenu_Click(row, column); }));
    connect(chkSelect, &QCheckBox::toggled, this, guarded([this] { chkSelect_Click(); }));
    connect(cmdSave, &QPushButton::clicked, this, guarded([this] { cmdSave_Click(); }, errorMessageStyle()));
    connect(cmdClose, &QPushButton::clicked, this, guarded([this] { cmdClose_Click(); }));
    connect(sstUserSetting, &QTabWidget::currentChanged, this, guarded([this](int tab) { sstUserSetting_Click(tab); }));
}

void frmUserSetting::onLoad()
{
    // Centred on the screen, and loaded afresh on every opening.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    m_employeeCode.clear();
    m_query.clear();
    {
        const QSignalBlocker blockSearch(txtSearch);
        const QSignalBlocker blockSelect(chkSelect);
        txtSearch->clear();
        chkSelect->setChecked(false);
    }
    lblName->clear();
    grdMenu->setRows(1);
    grdMenu->setEnabled(false);
    grdUsers->setRows(1);
    grdUsers->setEnabled(false);

    sstUserSetting->setCurrentIndex(kTabUsers);
    sstUserSetting->setTabEnabled(kTabUserSetting, false);
    Grid_Init();
    LoadEmployees();
}

void frmUserSetting::Grid_Init()
{
    setColumns(grdUsers, QStringLiteral("|Code |Employee Name|"), {500, 1500, 5000, 0});
    for (int r = 1; r < grdUsers->Rows(); ++r)
        grdUsers->setTextMatrix(r, UserRowNo, QString::number(r));
}

void frmUserSetting::LoadEmployees()
{
    m_query = kEmployeeList;
    grdUsers->setRows(1);
    Recordset rs;
    const bool read = runGuarded([&] {
        rs = currentConnection().execute(m_query, {txtSearch->text().trimmed() + QLatin1Char('%')});
    }, errorMessageStyle());
    if (!read)
        return;
    if (rs.recordCount() > 0)
        grdUsers->setEnabled(true);

    grdUsers->setRows(rs.recordCount() + 1);
    for (int r = 1; r <= rs.recordCount(); ++r) {
        grdUsers->setTextMatrix(r, UserRowNo, QString::number(r));
        for (int c = 0; c < 3; ++c)
            grdUsers->setTextMatrix(r, UserCode + c, Recordset::toText(rs.cell(r - 1, c)));
    }
    // No row is chosen until the person goes to the list (the search colour stays visible).
    grdUsers->setRow(0);
}

void frmUserSetting::grdMenu_Init()
{
    setColumns(grdMenu, QStringLiteral("|Code |Menu Description|"), {400, 1000, 4000, 0});
}

void frmUserSetting::LoadMenus()
{
    // Another employee's rows never stay behind: "Save" would store them for this one.
    grdMenu->setRows(1);
    const bool read = runGuarded([&] {
        const Recordset rs = currentConnection().call(
            QStringLiteral("Bravik..Bravik_GetUserMenu"),
            {m_employeeCode.trimmed(), QString(), QStringLiteral("1")});
        if (rs.recordCount() > 0) {
            grdMenu->setEnabled(true);
            showMenuRows(rs);
        }
    }, errorMessageStyle());
    if (!read)
        grdMenu->setRows(1);
    grdMenu_Init();
    LoadGridImage();
}

void frmUserSetting::showMenuRows(const Recordset& rs)
{
    grdMenu->setCols(4);
    grdMenu->setRows(rs.recordCount() + 1);
    for (int r = 1; r <= rs.recordCount(); ++r) {
        grdMenu->setTextMatrix(r, MenuPicture, QString());
        for (int c = 0; c < 3; ++c)
            grdMenu->setTextMatrix(r, MenuCode + c, Recordset::toText(rs.cell(r - 1, c)));
    }
}

void frmUserSetting::LoadGridImage()
{
    grdMenu->setUpdatesEnabled(false);
    for (int r = 1; r < grdMenu->Rows(); ++r)
        setRowStatus(r, grdMenu->TextMatrix(r, MenuStatus) == QLatin1String("1"));
    if (grdMenu->Rows() > 1) {
        grdMenu->setRow(std::max(grdMenu->Row(), 1));
        grdMenu->setCol(MenuCode);
    }
    grdMenu->setUpdatesEnabled(true);
}

void frmUserSetting::setRowStatus(int row, bool allowed)
{
    grdMenu->setTextMatrix(row, MenuStatus, allowed ? QStringLiteral("1") : QStringLiteral("0"));
    grdMenu->setCellPicture(row, MenuPicture, allowed ? m_checkIcon : m_uncheckIcon);
    grdMenu->gridModel()->setOwnData(row, MenuPicture, Qt::AccessibleTextRole,
                                     allowed ? QStringLiteral("checked") : QStringLiteral("unchecked"));
}

void frmUserSetting::txtSearch_Change()
{
    const QString text = txtSearch->text();
    for (int r = 1; r < grdUsers->Rows(); ++r) {
        if (!grdUsers->TextMatrix(r, UserName).startsWith(text, Qt::CaseSensitive))
            continue;
        grdUsers->setRowBackColor(r, kFoundColour, UserCode);
        grdUsers->setTopRow(r);
        break;
    }
    if (text.isEmpty()) {
        for (int r = 1; r < grdUsers->Rows(); ++r)
            grdUsers->setRowBackColor(r, QColor(), UserCode);
    }
}

void frmUserSetting::chooseEmployee(int row)
{
    if (row < 1 || row >= grdUsers->Rows())
        return;
    const QString department = grdUsers->TextMatrix(row, UserDept).trimmed();
    if (department != QLatin1String("8") && department != QLatin1String("00")) {
        MsgBox(QStringLiteral("Invalid User! Please verify your department!"), MsgIcon::None, MsgButtons::OK);
        return;
    }
    sstUserSetting->setTabEnabled(kTabUserSetting, true);
    sstUserSetting->setCurrentIndex(kTabUserSetting);
    lblName->setText(grdUsers->TextMatrix(row, UserName).trimmed());
    m_employeeCode = grdUsers->TextMatrix(row, UserCode);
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
    if (column != MenuPicture || row < 1 || row >= grdMenu->Rows())
        return;
    setRowStatus(row, grdMenu->TextMatrix(row, MenuStatus) != QLatin1String("1"));
}

void frmUserSetting::chkSelect_Click()
{
    const bool all = chkSelect->isChecked();
    for (int r = 1; r < grdMenu->Rows(); ++r)
        setRowStatus(r, all);
}

void frmUserSetting::cmdSave_Click()
{
    // Every row is stored, or none is: a failure rolls the whole save back and
    // goes on to the guarded handler, which says why; the window stays open
    // with the ticks as they were.
    Connection& conn = currentConnection();
    const QString code = m_employeeCode.trimmed();
    inTransaction(conn, [&] {
        for (int r = 1; r < grdMenu->Rows(); ++r) {
            const int status = grdMenu->TextMatrix(r, MenuStatus) == QLatin1String("1") ? 1 : 0;
            conn.call(QStringLiteral("Bravik..Bravik_SaveUserRights"), {code, grdMenu->TextMatrix(r, MenuCode), status});
        }
    });
    ModFunc::ApplyUserMenuRights();
    unloadMe(QDialog::Accepted);
}

void frmUserSetting::cmdClose_Click()
{
    unloadMe();
}

bool frmUserSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearch && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        grdUsers->setFocus();
        if (grdUsers->TopRow() > 0) {
            grdUsers->setRow(grdUsers->TopRow());
            grdUsers->setCol(UserCode);
        }
        return true;
    }
    return Window::eventFilter(watched, event);
}
