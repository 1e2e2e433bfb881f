#pragma once
#include "platform/ui/Window.h"
#include <QStringList>
#include <memory>

class OptionGroup;
class DatePicker;
class QLineEdit;
namespace Ui { class frmPhyExam; }

// The older general examination form ("P.E. Form Entry"): one examination
// keyed by its ID number, with vital signs, vision, hearing, colour vision,
// nineteen body regions, a dental chart and remarks. Together with the final
// result in Globals::FinalResultBuffer (edited in frmExamination) it is saved
// as one result of 114 values and printed on the LocalForm template. Its
// unload empties the buffer's final result (FinalResultLifecycle).
class frmPhyExam : public Window {
    Q_OBJECT
public:
    explicit frmPhyExam(QWidget* parent = nullptr);
    ~frmPhyExam() override;

    // The nineteen body regions in the order of the save: option pair and finding box.
    struct Region { const char* option; const char* finding; };
    static const QList<Region>& regions();

    // True when a stored result exists for the ID number.
    static bool isSavedPrinted(const QString& idNum);

    // The 114 values of Bravik..spBrv_SavePEResult, in order.
    QStringList peFormValues() const;
    // Runs the save; a failure raises the database's error.
    void SavePEResult();

    void cmdNext_Click();
    void cmdView_Click();
    void cmdSave_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void cmdCompany_Click();

    QLineEdit* box(const QString& name) const;
    OptionGroup* region(const QString& option) const;
    OptionGroup* optColor = nullptr;
    DatePicker* dtExamDate = nullptr;

protected:
    void onUnload(bool& cancel) override;

private:
    bool saved();
    void companyPick(const QString& text);
    QString trimmedBox(const char* name) const;

    std::unique_ptr<Ui::frmPhyExam> ui;
    QList<OptionGroup*> m_regions;
};
