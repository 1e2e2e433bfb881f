#pragma once
#include "platform/ui/Window.h"
#include <QPointer>
#include <QStringList>
#include <memory>

class OptionGroup;
class DatePicker;
class QLineEdit;
class QPushButton;
class frmResultEntry;
namespace Ui { class frmPhysicalExamination; }

// The general pre-employment / annual physical examination of one examinee.
// An opener sets IDNum, then writes the identity boxes, the company and the
// date, and shows the window; when it loads it reads the stored history,
// vital signs, eye and ear findings of its key. "&Result Entry" opens its
// laboratory, X-ray and remarks window (frmResultEntry), which belongs to
// this window and is unloaded with it however it closes.
class frmPhysicalExamination : public Window {
    Q_OBJECT
    Q_PROPERTY(QString IDNum READ IDNum WRITE setIDNum)
public:
    explicit frmPhysicalExamination(QWidget* parent = nullptr);
    ~frmPhysicalExamination() override;

    QString IDNum() const { return m_idNum; }
    void setIDNum(const QString& idNum) { m_idNum = idNum; }

    // The laboratory, X-ray and remarks window of this examination, made
    // (not loaded) when there is none; nullptr-free.
    frmResultEntry* resultEntry();
    // The window if it exists now (loaded or not), else nullptr.
    frmResultEntry* existingResultEntry() const;

    // The 66 values of the examination save followed by the X-ray results
    // text, from this window and the result-entry window (loaded for this
    // examination first when it is not).
    QStringList examValues();
    // Stores the examination record and, in the same transaction, the
    // laboratory values that the result-entry window holds.
    void SavePhysicalExamination();

    // Handlers, as a person reaches them.
    void cmdNext_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void cmdCompany_Click();

    OptionGroup* optType = nullptr;
    DatePicker* dtExamDate = nullptr;
    QLineEdit* txtIDNum = nullptr;

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;

private:
    QString box(const char* name) const;
    void unloadResultEntry();

    std::unique_ptr<Ui::frmPhysicalExamination> ui;
    QString m_idNum;
    QPointer<frmResultEntry> m_resultEntry;
};
