#pragma once
#include "platform/ui/Window.h"
#include "posting/RegistrationCommon.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class FlexGrid;
class QLabel;
namespace Ui { class frmPERegister; }

// "Registration Entry": posts a client company's examination package to one
// registration of a patient. The patient search writes the patient's boxes
// and shows it; the clerk checks the control number, chooses the case type,
// the examiner and (for a walk-in) the account, and looks the package up,
// whose lines fill the grid. Save draws a request number and a reference
// number and posts every line and the request in one transaction, then
// offers the charge slip. The lines of the custom package ("67") are
// composed in the grid.
class frmPERegister : public Window {
    Q_OBJECT
public:
    explicit frmPERegister(QWidget* parent = nullptr);
    ~frmPERegister() override;

    static constexpr const char* CustomPackage = "67";
    // Headings and widths of the package grid.
    static const QString kDetailsFormat;

    // The numbers of the last save attempt.
    QString RequestNum;
    QString RefNum;

    void Load_PackageDetails(const QString& strPackageID);
    QString Sum_AmountsDetails();
    void Fill_MedicalExaminer(const QString& strIDnum);
    void Fill_Packages(const QString& strIDnum);
    bool Save_Charges();
    bool Valid_PreviewsRow() const;
    QString GetLastControlNumber();

    // Handlers, as a person reaches them.
    void cmdSearch_Click();
    void cmdExaminer_Click();
    void cmdSearchAccount_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdOther_Click();

    RegistrationBoxes boxes;
    QLineEdit* txtPackageCode = nullptr;
    QLineEdit* txtPackageName = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdOther = nullptr;
    FlexGrid* grdDetails = nullptr;
    QLabel* lblTotal = nullptr;
    QLineEdit* txtEntry = nullptr;   // the in-cell box of the custom package

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A looked-up package whose code the clerk is typing over.
    struct SetAside {
        bool set = false;
        QString name, total;
        QList<QStringList> lines;
    };

    void escapePressed();
    void showLinesTotal();
    bool amountsAboveZero();
    void packageLookUp();
    void packageCodeEdited();
    void emptyGrid();
    bool customPackage() const;
    void grdDetails_EnterCell();
    void txtEntry_Enter();
    void placeEntryBox(int row, int col);
    bool postLines(const QString& caseType, const QString& packageCode);

    std::unique_ptr<Ui::frmPERegister> ui;
    bool m_firstActivation = false;
    QString m_lookedUpCode;   // the package code of the lines in the grid
    SetAside m_setAside;
};
