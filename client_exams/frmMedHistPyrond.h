#pragma once
#include "client_exams/MedicalHistoryWindow.h"
#include <QHash>
#include <memory>

class OptionGroup;
namespace Ui { class frmMedHistPyrond; }

// The Pyrond medical history of one patient ("Medical History"): ten body
// systems, each normal or not with a short description, keyed by the
// hospital number alone (see MedicalHistoryWindow for the load and save).
class frmMedHistPyrond : public MedicalHistoryWindow {
    Q_OBJECT
public:
    explicit frmMedHistPyrond(QWidget* parent = nullptr);
    ~frmMedHistPyrond() override;

    // The ten option pairs and description boxes, in window order.
    static const QStringList& items();
    static const QStringList& descriptionBoxes();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }
    // The 24 values of the save, in their order.
    QStringList saveValues() const override;

protected:
    void fill(const Recordset& rs) override;

private:
    std::unique_ptr<Ui::frmMedHistPyrond> ui;
    QHash<QString, OptionGroup*> m_options;
};
