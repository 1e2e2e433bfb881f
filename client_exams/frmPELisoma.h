#pragma once
#include "client_exams/ClientExamWindow.h"
#include <QHash>
#include <memory>

class OptionGroup;
class DatePicker;
namespace Ui { class frmPELisoma; class frmExamLisoma; }

// The findings sub-form of the Lisoma examination ("Result Entry  ( Lisoma
// Company )"): chest X-ray, laboratory results, ECG, psychological test,
// blood type, remarks, recommendation, details of the examination, the
// medical examiner and the department head.
class frmExamLisoma : public ClientSubForm {
    Q_OBJECT
public:
    explicit frmExamLisoma(QWidget* parent = nullptr);
    ~frmExamLisoma() override;

    OptionGroup* option(const QString& name) const { return m_options.value(name); }

    // Values 98 to 112 of the Lisoma save.
    QStringList saveValues() const;

private:
    std::unique_ptr<Ui::frmExamLisoma> ui;
    QHash<QString, OptionGroup*> m_options;
};

// The Lisoma annual examination ("Annual Medical Examination ( Lisoma
// Company )"): identity, vital signs, vision, hearing, nineteen body-system
// findings and the dental chart; saved with its sub-form through
// Bravik..spBrv_SavePELisoma and printed on two pages, LisomaForm and then
// LisomaFormBackPart.
//
// It carries the key of the stored result it shows, AdmissionNumber: each
// time it loads it sets the examination date to now and then loads the
// stored result of that key (an empty key or one without a result changes
// nothing); whatever the opener writes afterwards wins.
class frmPELisoma : public ClientExamWindow {
    Q_OBJECT
    Q_PROPERTY(QString AdmissionNumber READ admissionNumber WRITE setAdmissionNumber)
public:
    explicit frmPELisoma(QWidget* parent = nullptr);
    ~frmPELisoma() override;

    QString admissionNumber() const { return m_admissionNumber; }
    void setAdmissionNumber(const QString& key) { m_admissionNumber = key; }

    // The nineteen body-system pairs in their order, and their findings boxes.
    static const QStringList& findings();
    static const QStringList& findingBoxes();
    // The 32 dental boxes in the order of the save (upper R1-R8, upper
    // L1-L8, lower R1-R8, lower L1-L8).
    static const QStringList& teeth();

    frmExamLisoma* examForm() { return static_cast<frmExamLisoma*>(subForm()); }
    OptionGroup* option(const QString& name) const { return m_options.value(name); }

    // The 113 values of the save, in their order.
    QStringList SaveLisomaValues();
    void SaveLisomaResult();

    DatePicker* dtExamDate = nullptr;

protected:
    ClientSubForm* createSubForm() override;
    Window* createHistoryWindow() override;
    void saveResult() override { SaveLisomaResult(); }
    void onLoad() override;

private:
    std::unique_ptr<Ui::frmPELisoma> ui;
    QHash<QString, OptionGroup*> m_options;
    QString m_admissionNumber;
};
