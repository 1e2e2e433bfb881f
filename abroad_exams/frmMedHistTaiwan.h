#pragma once
#include "client_exams/MedicalHistoryWindow.h"
#include <QHash>
#include <QStringList>
#include <memory>

class OptionGroup;
namespace Ui { class frmMedHistTaiwan; }

// The Taiwan medical history of one examinee ("Medical History"): twelve
// yes-or-no questions, the kind of malaria and other diseases, one history
// per hospital number (see MedicalHistoryWindow for the load and save).
// Save stores it and closes without a message; failures say "ERROR : "
// with the database's message.
class frmMedHistTaiwan : public MedicalHistoryWindow {
    Q_OBJECT
public:
    explicit frmMedHistTaiwan(QWidget* parent = nullptr);
    ~frmMedHistTaiwan() override;

    // The twelve questions in their order, and their stored columns.
    static const QStringList& questions();
    static const QStringList& questionColumns();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }
    // The 18 values of the save, in their order.
    QStringList saveValues() const override;

protected:
    void onLoad() override;
    void fill(const Recordset& rs) override;

private:
    std::unique_ptr<Ui::frmMedHistTaiwan> ui;
    QHash<QString, OptionGroup*> m_options;
};
