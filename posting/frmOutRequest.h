#pragma once
#include "posting/ExamRequestWindow.h"

#include <memory>

namespace Ui { class frmOutRequest; }

// "Out-Patient Request Entry": the examinations an out-patient is requested
// to undergo. The patient search writes the patient's names and hospital
// number and shows it.
class frmOutRequest : public ExamRequestWindow {
    Q_OBJECT
public:
    explicit frmOutRequest(QWidget* parent = nullptr);
    ~frmOutRequest() override;

protected:
    QString doctorCode() const override { return QString(); }

private:
    std::unique_ptr<Ui::frmOutRequest> ui;
};
