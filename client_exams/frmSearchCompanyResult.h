#pragma once
#include "platform/ui/Window.h"
#include <memory>

class FlexGrid;
class SearchBeside;
class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;
namespace Ui { class frmSearchCompanyResult; }

// The company result search ("Search Engine"): finds the patients of the
// client company (Globals::strCompanyCode) with stored results, lists one
// patient's results and reopens a chosen one through the loader registered
// for the menu mode (CompanyResultLoaders), listing the results again when
// its window has closed.
class frmSearchCompanyResult : public Window {
    Q_OBJECT
public:
    explicit frmSearchCompanyResult(QWidget* parent = nullptr);
    ~frmSearchCompanyResult() override;

    static const QString kPatientHeading;
    static const QString kResultHeading;

    void cmdSearch_Click();
    void cmdClose_Click();
    void grdPatient_DblClick();
    // The result-list double-click: runs the mode's loader, then lists again.
    void CompanyResultLoad();
    void listResults();

    // The chosen result's key (column 1, trimmed), a cell of the chosen
    // result row as the list shows it, and the chosen patient's hospital
    // number (column 5, trimmed); "" when nothing is chosen.
    QString resultKey() const;
    QString resultCell(int col) const;
    QString patientHospNum() const;

    QLineEdit* txtLastName = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClose = nullptr;
    FlexGrid* grdPatient = nullptr;
    FlexGrid* grdResults = nullptr;
    QLabel* lblNumber = nullptr;

protected:
    void onLoad() override;

private:
    // Lists the patients a search found; finding nobody changes nothing.
    void showPatients(const Recordset& rs);
    void showResults(const Recordset& rs);

    std::unique_ptr<Ui::frmSearchCompanyResult> ui;
    // The patients' searches run beside the window.
    SearchBeside* m_search = nullptr;
    QString m_listedHospNum;
};
