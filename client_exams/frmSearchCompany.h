#pragma once
#include "platform/ui/Window.h"
#include <memory>

class FlexGrid;
class SearchBeside;
class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;
namespace Ui { class frmSearchCompany; }

// The company request search ("Search Company ( <mode> )"): lists the
// pending requests of the client company that the menu chose
// (Globals::strCompanyCode), finds them by last name, and opens the client's
// examination window (registered in CompanyWindows.h) for a chosen request as
// a new entry. When it closes the company code is emptied.
class frmSearchCompany : public Window {
    Q_OBJECT
public:
    explicit frmSearchCompany(QWidget* parent = nullptr);
    ~frmSearchCompany() override;

    static const QString kHeading;

    void cmdSearch_Click();
    void cmdClose_Click();
    void grdPatient_DblClick();

    QLineEdit* txtLastName = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClose = nullptr;
    FlexGrid* grdPatient = nullptr;
    QLabel* lblNumber = nullptr;

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;

private:
    void showRequests(const Recordset& rs);

    std::unique_ptr<Ui::frmSearchCompany> ui;
    // The patients' searches run beside the window.
    SearchBeside* m_search = nullptr;
    QString m_caption;
};
