#pragma once
#include "platform/ui/Window.h"
#include <memory>

class Report;
class ReportViewer;

// The report viewer window: its whole client area is the viewer control
// CRViewer1. The opener writes ShowGroupTree and DirectPrint and sets the
// caption before the window loads; on load the window shows the report kept in
// its holder (the program's open report), and on unload it releases it.
class frmReportView : public Window {
    Q_OBJECT
public:
    explicit frmReportView(QWidget* parent = nullptr);
    ~frmReportView() override;

    // Read when the window loads.
    bool ShowGroupTree = false;   // the group tree shown and usable
    bool DirectPrint = false;     // print at once instead of showing the report for viewing

    // Where the open report is kept: read on load, released on unload.
    void setReportHolder(std::shared_ptr<Report>* holder) { m_holder = holder; }

    ReportViewer* CRViewer1 = nullptr;

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;

private:
    std::shared_ptr<Report>* m_holder = nullptr;
    bool m_printed = false;
};
