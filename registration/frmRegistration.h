#pragma once
#include "platform/ui/Window.h"
#include "registration/clsService.h"
#include <array>
#include <QHash>
#include <memory>

class DatePicker;
class MaskedDateBox;
class OptionGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimeEdit;
namespace Ui { class frmRegistration; }

// Registration of one out-patient visit: a new patient, a new visit of a
// patient of the master, or an edit of today's visit (with revoke and
// restore). One window serves the whole run (instance()); each opening
// starts from empty boxes and empty kept values, so nothing of one patient
// reaches the next one's registration.
class frmRegistration : public Window {
    Q_OBJECT
public:
    static frmRegistration* instance();
    explicit frmRegistration(QWidget* parent = nullptr);
    ~frmRegistration() override;

    // Set by the opener before SearchPatient or showing: "NEW"/"New" or
    // "EDIT"; a hospital number or "NEW"; "(TO BE GENERATED)" or an OPD number with "B".
    QString FormType, HospNum, AdmissionNumber;

    bool SearchPatient();
    bool LoadData();
    bool ValidateData();
    bool SaveData();

    // The visit's service and doctor records, made from the visit's codes on first read.
    std::shared_ptr<clsService> Service1() { return service(0); }
    std::shared_ptr<clsService> Service2() { return service(1); }
    std::shared_ptr<clsService> Service3() { return service(2); }
    std::shared_ptr<clsService> Service4() { return service(3); }
    std::shared_ptr<clsService> Service5() { return service(4); }
    std::shared_ptr<clsDoctor> AttendingDoctor1() { return doctor(0); }
    std::shared_ptr<clsDoctor> AttendingDoctor2() { return doctor(1); }
    void setService(int index, std::shared_ptr<clsService> record) { m_services[index] = std::move(record); }
    void setAttendingDoctor(int index, std::shared_ptr<clsDoctor> record) { m_doctors[index] = std::move(record); }

    // True when the admission date is refused (after telling the clerk).
    bool ValidateAdmissionDate();
    void ShowTab(int tab, bool focus);

    // Kept values of the save (readable for the callers and tests).
    QString strHospNumber, strOPDNumber, strSex, strBirthDate, strConsultationType, strHospPlan,
        strCivilStatus, strPatientType;
    std::array<QString, 5> strServiceID;
    std::array<QString, 2> strDoctorID;

    // Controls, named as on the form.
    QLabel* lblTitle = nullptr;
    QLineEdit *txtLastName = nullptr, *txtFirstName = nullptr, *txtMiddleName = nullptr;
    QLineEdit *txtHospNum = nullptr, *txtOPDNum = nullptr;
    DatePicker* dtpAdmDate = nullptr;
    QTimeEdit* txtAdmTime = nullptr;
    QTabWidget* tabOPD = nullptr;
    QLineEdit *txtHousestreet = nullptr, *txtBarangay = nullptr, *txtZipcode = nullptr, *txtZipCodeName = nullptr;
    QLineEdit* txtTelNum = nullptr;
    MaskedDateBox* txtBirthDate = nullptr;
    QLineEdit* txtAge = nullptr;
    QComboBox* cboCivilStatus = nullptr;
    QRadioButton *optMale = nullptr, *optFemale = nullptr;
    std::array<QRadioButton*, 3> optHospPlan{};
    std::array<QLineEdit*, 2> txtAccount{};
    QLineEdit *txtPackageCode = nullptr, *txtPackageName = nullptr, *txtRemarks = nullptr;
    std::array<QLineEdit*, 5> txtGuarantor{};
    std::array<QLineEdit*, 10> txtService{};
    std::array<QLineEdit*, 4> txtDoctor{};
    std::array<QLineEdit*, 4> txtInformant{};
    std::array<QLineEdit*, 3> txtEmployer{};
    QLineEdit *txtWeight = nullptr, *txtBP = nullptr, *txtTemperature = nullptr, *txtRespRate = nullptr,
              *txtPulseRate = nullptr, *txtBloodType = nullptr;
    std::array<QRadioButton*, 2> optConsType{};
    std::array<QPushButton*, 9> cmdSearch{};
    QPushButton* cmdSearchPackage = nullptr;
    QPushButton *cmdRevoke = nullptr, *cmdUnRevoke = nullptr, *cmdPrint = nullptr, *cmdSave = nullptr,
                *cmdCancel = nullptr;
    QLabel* lblAdmissionStatus = nullptr;

    // Handlers, as the buttons run them.
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void cmdRevoke_Click();
    void cmdUnRevoke_Click();
    void cmdSearch_Click(int index);
    void cmdSearchPackage_Click();

protected:
    void onLoad() override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Coded { ZipCode, Account, Service, Doctor };

    std::shared_ptr<clsService> service(int index);
    std::shared_ptr<clsDoctor> doctor(int index);

    void setupKeys();
    void setupChecks();
    void clearForOpening();
    bool loadVisit();
    // The load of mode EDIT: the visit, then the patient; true when both loaded.
    bool loadEdit();
    // Ends an opening that is not to be shown (SearchPatient said False).
    void dropOpening();
    bool GetNewHospitalNumber();
    bool GetNewOPDNumber();
    bool runSave();
    bool changeStatus(const QString& status);
    void packageLookUp();
    void planChanged(int index);
    bool codedLookUp(Coded field, int index);
    bool birthDateCheck();
    bool civilStatusCheck();
    QString sexLetter() const;
    bool isPersonalPlan() const;

    std::unique_ptr<Ui::frmRegistration> ui;
    OptionGroup* m_plan = nullptr;
    OptionGroup* m_consType = nullptr;
    std::array<std::shared_ptr<clsService>, 5> m_services;
    std::array<std::shared_ptr<clsDoctor>, 2> m_doctors;
    bool m_browse = false;
    bool m_tabFocus = false;
    bool m_visitLoaded = false;   // the last load of mode EDIT loaded the visit
    // The fields in the order Tab and Enter walk them.
    QList<QWidget*> m_tabOrder;
    // The code each coded box last took from a look-up or a load: leaving the
    // box with that code unchanged needs no new look-up.
    QHash<QLineEdit*, QString> m_checkedCode;
};
