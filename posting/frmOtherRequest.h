#pragma once
#include "posting/ExamRequestWindow.h"

#include <memory>

class QLineEdit;
namespace Ui { class frmOtherRequest; }

// "Other Request": the twin of the out-patient request entry, opened by the
// package registration window's other-request button with the registration's
// control number and examiner; the examiner is logged as the requesting doctor.
class frmOtherRequest : public ExamRequestWindow {
    Q_OBJECT
public:
    explicit frmOtherRequest(QWidget* parent = nullptr);
    ~frmOtherRequest() override;

    // The doctor code of the opener (its medical examiner), trimmed.
    QString RequestingDoctor;

    QLineEdit* txtControlNo = nullptr;

protected:
    QString doctorCode() const override { return RequestingDoctor; }

private:
    std::unique_ptr<Ui::frmOtherRequest> ui;
};
