#pragma once
#include "client_exams/ClientExamWindow.h"
#include <QHash>
#include <QStringList>
#include <memory>

class DatePicker;
class OptionGroup;
class QLineEdit;
namespace Ui { class frmPETaiwan; class frmExamTaiwan; }

// The findings dialog of the Taiwan examination ("Result Entry ( Taiwan
// Form )"): the nine laboratory examinations with their methods, the
// remarks, the medical examiner and the department head. "&Ok", "&Cancel"
// and the close box only hide it; it goes with its examination window.
class frmExamTaiwan : public ClientSubForm {
    Q_OBJECT
public:
    explicit frmExamTaiwan(QWidget* parent = nullptr);
    ~frmExamTaiwan() override;

    // The option arrays of the dialog, by name (optHIV ... optAmph).
    static const QStringList& optionArrays();
    OptionGroup* option(const QString& name) const { return m_options.value(name); }

    // Values 49 to 69 of the save, in their order.
    QStringList saveValues() const;
    // What stops a save: a drug test chosen "Positive, Value" without its
    // value. Empty when nothing does.
    QString refusal() const;

    QLineEdit* txtECode = nullptr;
    QLineEdit* txtExaminer = nullptr;
    QLineEdit* txtHCode = nullptr;
    QLineEdit* txtDeptHead = nullptr;

private:
    std::unique_ptr<Ui::frmExamTaiwan> ui;
    QHash<QString, OptionGroup*> m_options;
};

// The Taiwan pre-employment examination ("Pre-Employment ( Taiwan Form )"):
// identity and particulars, the physical examination, and the findings
// dialog; saved through Bravik..spBrv_SavePETaiwan (69 values) and printed
// on TaiwanForm_New. The particulars are looked up from the hospital number
// each time the window becomes active.
class frmPETaiwan : public ClientExamWindow {
    Q_OBJECT
public:
    explicit frmPETaiwan(QWidget* parent = nullptr);
    ~frmPETaiwan() override;

    // The twelve body areas (option arrays) and their remark boxes, in order.
    static const QStringList& areas();
    static const QStringList& areaRemarks();

    frmExamTaiwan* examForm() { return static_cast<frmExamTaiwan*>(subForm()); }
    OptionGroup* option(const QString& name) const { return m_options.value(name); }

    // The 69 values of the save, in their order.
    QStringList SaveTaiwanValues();
    void SaveTaiwanResult();
    // What stops a save (no ID or hospital number, a positive drug test
    // without its value); empty when nothing does.
    QString saveRefusal();

    // Fills the particulars from the hospital number; nothing changes when
    // no row comes back.
    void lookUpParticulars();

    DatePicker* dtExamDate = nullptr;

protected:
    void onLoad() override;
    void onActivate() override;
    ClientSubForm* createSubForm() override;
    Window* createHistoryWindow() override;
    void saveResult() override { SaveTaiwanResult(); }

private:
    void checkedSave();
    void checkedPrint();

    std::unique_ptr<Ui::frmPETaiwan> ui;
    QHash<QString, OptionGroup*> m_options;
};
