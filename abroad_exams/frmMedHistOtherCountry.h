#pragma once
#include "platform/ui/Window.h"
#include <QHash>
#include <memory>

class OptionGroup;
namespace Ui { class frmMedHistOtherCountry; }

// The medical history of an other-country examinee ("Medical History",
// "Other Countries"): 33 yes/no questions, the kind of malaria, the dengue
// virus name and type. The opener writes the hospital number and the three
// names into the hidden boxes; the stored history is read through the
// shared record Globals::objMedHistOther() once per opening, when the window
// first becomes active, so that switching windows never wipes what was
// typed. Save stores the answers through the record and closes; a save that
// fails keeps the window open with the answers.
class frmMedHistOtherCountry : public Window {
    Q_OBJECT
public:
    explicit frmMedHistOtherCountry(QWidget* parent = nullptr);
    ~frmMedHistOtherCountry() override;

    // The 33 question pairs in the record's order ("optNose" ... "optPrevPregnant")
    // and the record property each one fills.
    static const QStringList& questions();
    static const QStringList& questionProperties();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }

    void Load_MedicalHistory();            // record to controls
    void Load_NewRecordMedicalHistory();   // controls to record

    void cmdSave_Click();
    void cmdCancel_Click();

protected:
    void onLoad() override;
    void onActivate() override;

private:
    std::unique_ptr<Ui::frmMedHistOtherCountry> ui;
    QHash<QString, OptionGroup*> m_options;
    bool m_historyRead = false;
};
