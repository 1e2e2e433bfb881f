#pragma once
#include "platform/ui/Window.h"
#include <memory>

class OptionGroup;
class QLineEdit;
class QPlainTextEdit;
namespace Ui { class frmExamination; }

// The final result of an older-form examination ("Final Result Entry"): a
// normal and a finding text for six examinations, remarks, the
// recommendation with its memo, and the examiner and department head. It
// works only on Globals::FinalResultBuffer: it shows the buffer when it
// loads and writes it back on "&Ok"; "&Cancel" leaves the buffer as it was.
class frmExamination : public Window {
    Q_OBJECT
public:
    explicit frmExamination(QWidget* parent = nullptr);
    ~frmExamination() override;

    void cmdExaminer_Click();
    void cmdDeptHead_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit* box(const QString& name) const;
    QPlainTextEdit* txtRemarks = nullptr;
    QPlainTextEdit* txtRecoMemo = nullptr;
    OptionGroup* optRecommend = nullptr;

protected:
    void onLoad() override;

private:
    bool pickDoctor(QLineEdit* code, QLineEdit* name);
    void showBuffer();

    std::unique_ptr<Ui::frmExamination> ui;
    bool m_examinerPicked = false;
    bool m_deptHeadPicked = false;
};
