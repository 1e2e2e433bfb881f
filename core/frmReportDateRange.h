#pragma once
#include "core/ReportPrompt.h"

class DatePicker;
class QRadioButton;

// The period prompt of the daily transaction and census reports.
class frmReportDateRange : public ReportPrompt {
    Q_OBJECT
public:
    explicit frmReportDateRange(QWidget* parent = nullptr);

    DatePicker* dtpReportDate = nullptr;   // begin date
    DatePicker* dtpEndDate = nullptr;
    QRadioButton* optIn = nullptr;
    QRadioButton* optOut = nullptr;

protected:
    void onLoad() override;
    bool okClicked() override;
};
