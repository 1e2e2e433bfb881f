#pragma once
#include "platform/ui/FlexGrid.h"
#include "platform/ui/SharedWindow.h"
#include "platform/ui/Window.h"
#include <QIcon>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Recordset;

// The user-rights editor: lists the employees of departments '00' and '8',
// and for the chosen one, every entry of the menu catalogue with a tick for
// the entries the employee may use. "Save" stores the ticks of every entry in
// one transaction and then applies the logged-in user's own rights to the
// main menu again.
//
// The model window of the house (see docs/windows.md): laid out in
// frmUserSetting.ui, loaded through onLoad, one shared instance
// (SharedWindow), lists in FlexGrids, handlers connected guarded.
class frmUserSetting : public Window {
    Q_OBJECT
public:
    explicit frmUserSetting(QWidget* parent = nullptr);

    // The one shared instance; each opening loads it afresh.
    static frmUserSetting* instance() { return SharedWindow<frmUserSetting>::instance(); }

    // Columns of the employee grid and of the menu grid (0 is the fixed column).
    enum UserColumn { UserRowNo = 0, UserCode = 1, UserName = 2, UserDept = 3 };
    enum MenuColumn { MenuPicture = 0, MenuCode = 1, MenuDescription = 2, MenuStatus = 3 };

    void LoadEmployees();   // lists the employees whose last name begins with the search text
    void Grid_Init();       // headings and widths of the employee grid
    void grdMenu_Init();    // headings and widths of the menu grid
    void LoadMenus();       // the chosen employee's rights over the catalogue
    void LoadGridImage();   // the tick pictures of the menu grid from the status column

    // Handlers of the controls, as a person reaches them (rows in grid numbering, data rows from 1).
    void txtSearch_Change();
    void chooseEmployee(int row);       // double-click or Enter on an employee row
    void grdMenu_Click(int row, int column);
    void chkSelect_Click();
    void cmdSave_Click();
    void cmdClose_Click();

    // The chosen employee's code, as shown in the employee grid.
    QString employeeCode() const { return m_employeeCode; }

    // The controls, from frmUserSetting.ui.
    QTabWidget* sstUserSetting = nullptr;
    QLineEdit* txtSearch = nullptr;
    FlexGrid* grdUsers = nullptr;
    QLabel* lblEmployeeName = nullptr;
    QLabel* lblName = nullptr;
    FlexGrid* grdMenu = nullptr;
    QCheckBox* chkSelect = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* imgCheck = nullptr;
    QLabel* imgUncheck = nullptr;

    static constexpr int kTabUsers = 0;
    static constexpr int kTabUserSetting = 1;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sstUserSetting_Click(int tab);
    void setRowStatus(int row, bool allowed);
    void showMenuRows(const Recordset& rs);

    QIcon m_checkIcon;
    QIcon m_uncheckIcon;
    QString m_employeeCode;
    QString m_query;
};
