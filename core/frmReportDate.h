#pragma once
#include "core/ReportPrompt.h"

class DatePicker;

// The one-day prompt of the daily census and daily transaction reports.
class frmReportDate : public ReportPrompt {
    Q_OBJECT
public:
    explicit frmReportDate(QWidget* parent = nullptr);

    DatePicker* dtpReportDate = nullptr;

protected:
    void onLoad() override;
    bool okClicked() override;
};
