#pragma once
#include "client_exams/ClientExamWindow.h"
#include <QHash>
#include <memory>

class OptionGroup;
class QCheckBox;
class DatePicker;
class QPushButton;
namespace Ui { class frmPEPyrond; class frmExamPyrond; }

// The findings sub-form of the Pyrond examination: eleven examinations (each
// a pair that may hold no answer, cleared by a double-click), the blood
// chemistry, remarks with their toggle, the assessment, the medical
// examiner and the department head.
class frmExamPyrond : public ClientSubForm {
    Q_OBJECT
public:
    explicit frmExamPyrond(QWidget* parent = nullptr);
    ~frmExamPyrond() override;

    // The eleven examination pairs in their order (optChest ... optChem).
    static const QStringList& examinations();
    // The result boxes beside them (txtChest ... txtChem).
    static const QStringList& examinationBoxes();
    // The blood chemistry boxes (txtSugar ... txtUrineAnal).
    static const QStringList& chemistryBoxes();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }

    // Values 65 to 98 of the Pyrond save.
    QStringList saveValues() const;

    void cmdExpand_Click();

    QPushButton* cmdExpand = nullptr;

private:
    std::unique_ptr<Ui::frmExamPyrond> ui;
    QHash<QString, OptionGroup*> m_options;
};

// The Pyrond annual examination ("Annual Medical Examination ( Pyrond Group
// of Companies )"): identity, questionnaire, fifteen body systems, vital
// statistics, colour vision and blood group; saved with its sub-form through
// Bravik..spBrv_SavePEPyrond and printed on PyrondForm.
class frmPEPyrond : public ClientExamWindow {
    Q_OBJECT
public:
    explicit frmPEPyrond(QWidget* parent = nullptr);
    ~frmPEPyrond() override;

    // The fifteen body-system pairs in their order, and their findings boxes.
    static const QStringList& systems();
    static const QStringList& systemBoxes();
    static const QStringList& vitalBoxes();

    frmExamPyrond* examForm() { return static_cast<frmExamPyrond*>(subForm()); }
    OptionGroup* option(const QString& name) const { return m_options.value(name); }
    QCheckBox* chkRh(int index) const { return m_rh[index]; }

    // The 99 values of the save, in their order.
    QStringList SavePyrondValues();
    void SavePyrondResult();

    DatePicker* dtExamDate = nullptr;

protected:
    ClientSubForm* createSubForm() override;
    Window* createHistoryWindow() override;
    void saveResult() override { SavePyrondResult(); }

private:
    std::unique_ptr<Ui::frmPEPyrond> ui;
    QHash<QString, OptionGroup*> m_options;
    QCheckBox* m_rh[2] = {nullptr, nullptr};
};
