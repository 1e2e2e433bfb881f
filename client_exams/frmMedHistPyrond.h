#pragma once
#include "platform/ui/Window.h"
#include <QHash>
#include <memory>

class OptionGroup;
namespace Ui { class frmMedHistPyrond; }

// The Pyrond medical history of one patient ("Medical History"): ten body
// systems, each normal or not with a short description, keyed by the
// hospital number alone. The opener writes the hospital number and the
// three names into the hidden boxes; the stored history is read once per
// opening, when the window first becomes active, so that switching between
// windows never wipes what was typed.
class frmMedHistPyrond : public Window {
    Q_OBJECT
public:
    explicit frmMedHistPyrond(QWidget* parent = nullptr);
    ~frmMedHistPyrond() override;

    // The ten option pairs and description boxes, in window order.
    static const QStringList& items();
    static const QStringList& descriptionBoxes();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }
    // The 24 values of the save, in their order.
    QStringList saveValues() const;

    void cmdSave_Click();
    void cmdCancel_Click();

    static const QString kNoHospitalNumber;

protected:
    void onLoad() override;
    void onActivate() override;

private:
    QString box(const char* name) const;
    void loadHistory();

    std::unique_ptr<Ui::frmMedHistPyrond> ui;
    QHash<QString, OptionGroup*> m_options;
    bool m_historyRead = false;
};
