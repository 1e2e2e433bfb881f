#pragma once
#include "platform/ui/Window.h"

#include <memory>

class OptionGroup;
class QLineEdit;
class QPushButton;
class Connection;
namespace Ui { class frmOutConsultation; }

// "Out-Patient Consultation Form": records one consultation of an
// out-patient (control number, six short clinical texts, the attending
// physician) in one call to the package database. The patient search writes
// the patient's boxes and shows it.
class frmOutConsultation : public Window {
    Q_OBJECT
public:
    explicit frmOutConsultation(QWidget* parent = nullptr);
    ~frmOutConsultation() override;

    void cmdPhysician_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    QLineEdit *txtSname = nullptr, *txtFname = nullptr, *txtMname = nullptr, *txtBirth = nullptr, *txtAge = nullptr;
    QLineEdit *txtStreet = nullptr, *txtBarangay = nullptr, *txtTown = nullptr, *txtCompCode = nullptr, *txtCompany = nullptr;
    QLineEdit *txtHospNo = nullptr, *txtContNo = nullptr, *txtTransDate = nullptr;
    QLineEdit *txtHistory = nullptr, *txtFindings = nullptr, *txtDiagnosis = nullptr, *txtTreatment = nullptr,
              *txtWorkup = nullptr, *txtDisposition = nullptr;
    QLineEdit *txtCode = nullptr, *txtPhysician = nullptr;
    QPushButton *cmdPhysician = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;
    OptionGroup *optStatus = nullptr, *optSex = nullptr, *optPlan = nullptr;

private:
    // The control-number test: a number held by anyone is refused.
    bool controlNumberTest();
    bool numberTaken(Connection& c) const;
    void refuseNumber();

    std::unique_ptr<Ui::frmOutConsultation> ui;
};
