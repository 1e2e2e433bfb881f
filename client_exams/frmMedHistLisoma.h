#pragma once
#include "client_exams/MedicalHistoryWindow.h"
#include <QHash>
#include <memory>

class OptionGroup;
namespace Ui { class frmMedHistLisoma; }

// The Lisoma medical history of one patient ("Medical History"): a Yes or No
// answer to each of 27 past conditions, "No" until answered, keyed by the
// hospital number alone (see MedicalHistoryWindow for the load and save).
class frmMedHistLisoma : public MedicalHistoryWindow {
    Q_OBJECT
public:
    explicit frmMedHistLisoma(QWidget* parent = nullptr);
    ~frmMedHistLisoma() override;

    // The 27 option pairs in window order (down the left, middle and right
    // columns), which is also the order of loading and saving.
    static const QStringList& items();
    // The stored column of each item, in the same order.
    static const QStringList& columns();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }
    // The 31 values of the save, in their order.
    QStringList saveValues() const override;

protected:
    void fill(const Recordset& rs) override;

private:
    std::unique_ptr<Ui::frmMedHistLisoma> ui;
    QHash<QString, OptionGroup*> m_options;
};
