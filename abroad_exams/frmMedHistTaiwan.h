#pragma once
#include "platform/ui/Window.h"
#include <QHash>
#include <QStringList>
#include <memory>

class OptionGroup;
namespace Ui { class frmMedHistTaiwan; }

// The Taiwan medical history of one examinee ("Medical History"): twelve
// yes-or-no questions, the kind of malaria and other diseases, one history
// per hospital number. The opener writes the hospital number and the names
// into the hidden boxes; the stored history is read once per opening, when
// the window first becomes active, so that switching between windows never
// wipes what was chosen. Save stores it and closes without a message; a
// failed save or read shows the database's message and keeps the window
// open with the answers.
class frmMedHistTaiwan : public Window {
    Q_OBJECT
public:
    explicit frmMedHistTaiwan(QWidget* parent = nullptr);
    ~frmMedHistTaiwan() override;

    // The twelve questions in their order, and their stored columns.
    static const QStringList& questions();
    static const QStringList& questionColumns();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }
    // The 18 values of the save, in their order.
    QStringList saveValues() const;

    void cmdSave_Click();
    void cmdCancel_Click();
    void loadHistory();

protected:
    void onLoad() override;
    void onActivate() override;

private:
    std::unique_ptr<Ui::frmMedHistTaiwan> ui;
    QHash<QString, OptionGroup*> m_options;
    bool m_historyRead = false;
};
