#pragma once
#include "platform/ui/Window.h"

#include <memory>

class FlexGrid;
class Recordset;
class SearchBeside;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace Ui { class frmRequestCancellation; }

// "Request Cancellation": finds posted requests by a search text, per package
// or per examination, cancels the one chosen and reprints its charge slip.
class frmRequestCancellation : public Window {
    Q_OBJECT
public:
    explicit frmRequestCancellation(QWidget* parent = nullptr);
    ~frmRequestCancellation() override;

    static const QString kPerPackageFormat;
    static const QString kPerExamFormat;

    // Columns of a listed row.
    enum Column { AdmNo = 1, PatientName = 2, ItemId = 3, ItemName = 4, ChargeSlip = 5, Amount = 6, Status = 7, TransDate = 8 };

    void Search();
    void cmdCancel_Click();
    void cmdReprint_Click();
    void cmdClose_Click();

    QLineEdit* txtSearch = nullptr;
    QPushButton* cmdSearch = nullptr;
    QRadioButton* optPerPack = nullptr;
    QRadioButton* optPerExam = nullptr;
    FlexGrid* grdDetails = nullptr;
    QPushButton* cmdReprint = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool perPackage() const;
    // Titles the list for the mode and sizes its columns.
    void titleColumns();
    // The current row when it holds a listed request, else 0.
    int dataRow() const;

    // Lists what a search found.
    void showFound(const Recordset& rs);

    std::unique_ptr<Ui::frmRequestCancellation> ui;
    // The searches run beside the window.
    SearchBeside* m_search = nullptr;
};
