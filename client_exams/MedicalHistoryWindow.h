#pragma once
#include "platform/ui/Failure.h"
#include "platform/ui/Window.h"
#include <QString>
#include <QStringList>

class Recordset;

// What the medical-history windows of the examinations share (the Pyrond,
// Lisoma and Taiwan histories). The opener writes the hospital number and
// the three names into the hidden boxes txtHospNum, txtSname, txtFname and
// txtMname. The stored history of that hospital number is read once per
// opening, when the window first becomes active, so that coming back from
// another window never wipes what was typed; without a hospital number
// nothing is read. "&Save" (cmdSave) refuses a history without a hospital
// number, which would belong to no patient; otherwise it makes one call of
// the family's save procedure, says "Data successfully saved." (where the
// family does) and closes. "&Cancel" (cmdCancel) closes without saving. A
// read or save that fails is shown with the database's message in the
// family's style; after a failed read the window closes (its presets must
// not be saved over the stored history), after a failed save it stays open
// with the answers.
class MedicalHistoryWindow : public Window {
    Q_OBJECT
public:
    struct Setup {
        QString formType;        // first value of spBrv_SearchMedicalHistory ("4" Pyrond, "3" Lisoma, "5" Taiwan)
        QString saveProcedure;   // e.g. "Bravik..spBrv_SaveMedHistLisoma"
        bool confirmSaved = true;   // "Data successfully saved." after a save
        FailureStyle failures = {};
    };

    // The values of the save, in their order; the first is the hospital number.
    virtual QStringList saveValues() const = 0;

    void cmdSave_Click();
    void cmdCancel_Click();

    // The text of a box of this window (by objectName), and setting it.
    QString box(const QString& name) const;
    void setBox(const QString& name, const QString& text);

    static const QString kNoHospitalNumber;

protected:
    MedicalHistoryWindow(Setup setup, QWidget* parent = nullptr);

    // Writes the stored history row into the window.
    virtual void fill(const Recordset& row) = 0;
    // Connects cmdSave and cmdCancel and hides the four hidden boxes.
    void wireHistory();

    void onLoad() override;
    void onActivate() override;

private:
    Setup m_setup;
    bool m_historyRead = false;
};
