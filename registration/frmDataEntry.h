#pragma once
#include "platform/ui/Window.h"
#include <array>
#include <memory>

class MaskedDateBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace Ui { class frmDataEntry; }

// The new-patient record form: a new patient's personal data, saved into
// the patient master through the package database's new-record procedure.
// The save checks the last name and the birth date first.
class frmDataEntry : public Window {
    Q_OBJECT
public:
    explicit frmDataEntry(QWidget* parent = nullptr);
    ~frmDataEntry() override;

    QLineEdit *txtSname = nullptr, *txtFname = nullptr, *txtMname = nullptr;
    QComboBox* cboSuffix = nullptr;
    std::array<QRadioButton*, 4> optStatus{};   // Single, Married, Separated, Widow/er
    std::array<QRadioButton*, 2> optSex{};      // Male, Female
    MaskedDateBox* mskBirth = nullptr;
    QLineEdit* txtAge = nullptr;
    QLineEdit *txtStreet = nullptr, *txtBarangay = nullptr, *txtZipcode = nullptr, *txtTown = nullptr;
    QLineEdit *txtNation = nullptr, *txtNationID = nullptr, *txtTelNo = nullptr, *txtSpouse = nullptr,
              *txtFather = nullptr, *txtMother = nullptr, *txtWork = nullptr, *txtSSS = nullptr,
              *txtCode = nullptr, *txtCompany = nullptr;
    QPushButton *cmdTown = nullptr, *cmdNation = nullptr, *cmdCompany = nullptr;
    QPushButton *cmdSave = nullptr, *cmdClose = nullptr;

    void cmdSave_Click();
    void cmdClose_Click();
    void cmdTown_Click();
    void cmdNation_Click();
    void cmdCompany_Click(const QString& searchText = QString());

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool lastNameCheck();
    void showAge();

    std::unique_ptr<Ui::frmDataEntry> ui;
};

