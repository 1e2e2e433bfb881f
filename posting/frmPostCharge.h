#pragma once
#include "platform/ui/Window.h"

#include <QList>
#include <QString>
#include <memory>

class FlexGrid;
class Recordset;
class SearchBeside;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui { class frmPostCharge; }

// "Post Charges": posts extra charges to a patient who has a package
// registration. The clerk finds the patient by last name, checks the
// attending doctor, and types the charge lines into the grid, whose cells are
// edited through boxes laid over them (a list of revenue centres, the item
// code with its pick list, the amount). Save takes one reference number and
// one request number for the batch, posts the lines all or nothing and
// previews the charge slip.
class frmPostCharge : public Window {
    Q_OBJECT
public:
    explicit frmPostCharge(QWidget* parent = nullptr);
    ~frmPostCharge() override;

    static const QString kChargesFormat;

    // The numbers of the last confirmed save.
    QString RefNum;
    QString RequestNum;

    void FillDoctors(const QString& strIDnum);
    bool SaveAdditionalCharges(const QString& strHospNum, const QString& strIDnum, const QString& strItemCode,
                               double fltAmount, const QString& strRevenueID, const QString& strDocID,
                               const QString& strAccount);
    QString NewRefNum();
    QString GetRequestNum();
    QString GetPackageID(const QString& strIDnum);
    bool Valid_PreviewsRow() const;

    // Handlers, as a person reaches them.
    void cmdSearch_Click();
    void cmdExaminer_Click();
    void cmdSave_Click();
    void cmdClose_Click();

    QLineEdit* txtPatname = nullptr;
    QCheckBox* chkReceivable = nullptr;
    QPushButton* cmdSearch = nullptr;
    FlexGrid* grdPatient = nullptr;
    QLabel* lblNumber = nullptr;
    QLineEdit *txtHospNo = nullptr, *txtIDNum = nullptr, *txtContNo = nullptr, *txtSname = nullptr, *txtFname = nullptr,
              *txtMname = nullptr, *txtSex = nullptr;
    QLineEdit *txtDoctorCode = nullptr, *txtDoctorName = nullptr, *txtAccountCode = nullptr, *txtCompany = nullptr;
    QPushButton* cmdExaminer = nullptr;
    FlexGrid* grdCharges = nullptr;
    QComboBox* cboCharge = nullptr;
    QLineEdit* txtEntry = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLineEdit* txtTotal = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void escapePressed();
    struct ChargeRow {
        int row;
        QString centre, code;
        double amount;
    };

    void choosePatient();
    void grdCharges_EnterCell(int row, int col);
    void grdCharges_LeaveCell(int row, int col);
    void placeBox(QWidget* box, int row, int col, bool cellHeight);
    void cboCharge_Enter();
    void txtEntry_Enter();
    void txtAmount_Enter();
    void keepTypedAmount();
    void showTotal();
    QList<ChargeRow> rowsToPost(QList<int>* left) const;
    bool postBatch(const QList<ChargeRow>& rows);

    std::unique_ptr<Ui::frmPostCharge> ui;
    // The patients' search runs beside the window.
    SearchBeside* m_search = nullptr;
    void showPatients(const Recordset& rs);
    int m_amountRow = 0;   // the line whose amount txtAmount is over
};
