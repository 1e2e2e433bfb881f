#pragma once
#include "platform/ui/Window.h"
#include "posting/RegistrationCommon.h"

#include <QString>
#include <memory>

namespace Ui { class frmPERegisterEditing; }

// "Registration Entry Editing": changes the control number, the case type and
// the examiner of a registration whose package was already posted, then
// offers its charge slip again. The posted charges are not touched.
class frmPERegisterEditing : public Window {
    Q_OBJECT
public:
    explicit frmPERegisterEditing(QWidget* parent = nullptr);
    ~frmPERegisterEditing() override;

    void Fill_MedicalExaminer(const QString& strIDnum);
    void FillDetails(const QString& strIDnum);

    void cmdExaminer_Click();
    void cmdSave_Click();
    void cmdCancel_Click();

    // The reference number of the registration's posting (its charge slip).
    QString refNum() const { return m_refNum; }

    RegistrationBoxes boxes;

protected:
    void onLoad() override;
    void onActivate() override;

private:
    std::unique_ptr<Ui::frmPERegisterEditing> ui;
    bool m_firstActivation = false;
    QString m_storedCaseType;
    QString m_refNum;
};
