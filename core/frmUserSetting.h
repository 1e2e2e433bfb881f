#pragma once
#include "platform/ui/Window.h"
#include <QIcon>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The user-rights editor: lists the employees of departments '00' and '8',
// and for the chosen one, every entry of the menu catalogue with a tick for
// the entries the employee may use. "Save" stores the ticks of every entry in
// one transaction and then applies the logged-in user's own rights to the
// main menu again.
class frmUserSetting : public Window {
    Q_OBJECT
public:
    explicit frmUserSetting(QWidget* parent = nullptr);

    // The one shared instance, made on first use; each opening loads it afresh.
    static frmUserSetting* instance();

    // Column layout of the employee grid and of the menu grid.
    enum UserColumn { UserRowNo = 0, UserCode = 1, UserName = 2, UserDept = 3 };
    enum MenuColumn { MenuPicture = 0, MenuCode = 1, MenuDescription = 2, MenuStatus = 3 };

    void LoadEmployees();   // lists the employees whose last name begins with the search text
    void Grid_Init();       // headers and widths of the employee grid
    void grdMenu_Init();    // headers and widths of the menu grid
    void LoadMenus();       // the chosen employee's rights over the catalogue
    void LoadGridImage();   // the tick pictures of the menu grid from the status column

    // Handlers of the controls, as a person reaches them.
    void txtSearch_Change();
    void chooseEmployee(int row);       // double-click or Enter on an employee row
    void grdMenu_Click(int row, int column);
    void chkSelect_Click();
    void cmdSave_Click();
    void cmdClose_Click();

    // The chosen employee's code, as shown in the employee grid.
    QString employeeCode() const { return m_employeeCode; }

    QTabWidget* sstUserSetting = nullptr;
    QLineEdit* txtSearch = nullptr;
    QTableWidget* grdUsers = nullptr;
    QLabel* lblEmployeeName = nullptr;
    QLabel* lblName = nullptr;
    QTableWidget* grdMenu = nullptr;
    QCheckBox* chkSelect = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* imgCheck = nullptr;
    QLabel* imgUncheck = nullptr;

    static constexpr int kTabUsers = 0;
    static constexpr int kTabUserSetting = 1;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void sstUserSetting_Click(int tab);
    void setRowStatus(int row, bool allowed);
    void showMenuRows(const class Recordset& rs);

    QIcon m_checkIcon;
    QIcon m_uncheckIcon;
    QString m_employeeCode;
    QString m_query;
};
