#pragma once
#include "platform/ui/Window.h"
#include <QStringList>
#include <memory>

class OptionGroup;
class QLineEdit;
namespace Ui { class frmMedHist; }

// The general medical history of one patient ("Medical History"): 22
// questions answered Yes or No, stored under the hospital number with the
// patient's names. The opener writes the hidden hospital number and names;
// the stored answers are read once when the window first becomes active.
class frmMedHist : public Window {
    Q_OBJECT
public:
    explicit frmMedHist(QWidget* parent = nullptr);
    ~frmMedHist() override;

    // The option pairs and stored columns of the 22 questions, in the order
    // in which they are stored and loaded.
    struct Question { const char* option; const char* column; };
    static const QList<Question>& questions();

    // The 26 values of Bravik..spBrv_SaveMedHistory, in order.
    QStringList historyValues() const;

    void cmdSave_Click();
    void cmdCancel_Click();

    QLineEdit* box(const QString& name) const;
    OptionGroup* answer(const QString& option) const;

protected:
    void onActivate() override;

private:
    void loadHistory();

    std::unique_ptr<Ui::frmMedHist> ui;
    QList<OptionGroup*> m_answers;
    bool m_historyLoaded = false;
};
