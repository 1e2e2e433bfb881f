#pragma once
#include "client_exams/ClientExamWindow.h"
#include <memory>

class DatePicker;
class OptionGroup;
class QCheckBox;
class QPlainTextEdit;
namespace Ui { class frmPEOtherCountry; class frmExamOtherCountry; }

// The findings dialog of the other-country examination ("Result Entry  (
// Other Countries )"): chest X-ray, ECG, urinalysis and blood count with
// their normal boxes, the blood type, five tests read negative or positive,
// the psychological test, other examinations, remarks, recommendations, the
// medical examiner and the department head. "&Ok" and "&Cancel" only hide it.
class frmExamOtherCountry : public ClientSubForm {
    Q_OBJECT
public:
    explicit frmExamOtherCountry(QWidget* parent = nullptr);
    ~frmExamOtherCountry() override;

    OptionGroup* optXray = nullptr;     // 0 "PA", 1 "LORDOTIC VIEW"
    OptionGroup* optPsycho = nullptr;   // none chosen at first
    // The test of row `i` (0 fecalysis, 1 HIV, 2 syphilis, 3 hepatitis B,
    // 4 malaria): index 0 is optNegative(i), 1 optPositive(i).
    OptionGroup* test(int i) const { return m_tests[i]; }
    QCheckBox* chkNormal(int i) const { return m_normal[i]; }

private:
    std::unique_ptr<Ui::frmExamOtherCountry> ui;
    OptionGroup* m_tests[5] = {};
    QCheckBox* m_normal[4] = {};
};

// The pre-employment examination of a worker going to a country other than
// Taiwan ("Annual Medical Examination ( Other Country )"). It is the screen
// form of the shared record Globals::objOtherCountry(): when it loads it sets
// the examination date to now and loads the stored result named by
// AdmissionNumber (none for a new entry) into a fresh record, which it then
// copies into its controls and its findings dialog; Save copies the controls
// into the record and lets the record store itself. Audiometry, power of
// speech and the body-area remarks, which the record does not carry, are kept
// beside the result under its ID number; on a database server without the
// procedures that keep them their boxes are disabled and the rest is saved.
class frmPEOtherCountry : public ClientExamWindow {
    Q_OBJECT
    Q_PROPERTY(QString AdmissionNumber READ admissionNumber WRITE setAdmissionNumber)
public:
    explicit frmPEOtherCountry(QWidget* parent = nullptr);
    ~frmPEOtherCountry() override;

    // The key of the stored result to load; set before the window loads,
    // cleared when it unloads.
    QString admissionNumber() const { return m_admissionNumber; }
    void setAdmissionNumber(const QString& key) { m_admissionNumber = key; }

    frmExamOtherCountry* examForm();

    // Copies the controls of both windows into the shared record.
    void LoadNewRecordValue();
    // LoadNewRecordValue, then the record's save with the values kept beside
    // it, in one transaction; false (the person told why) when it failed.
    bool SaveOtherCountryResult();

    void cmdSave_Click();
    void cmdPrint_Click();

    // The side items, as stored: audiometry uncorrected and corrected, power
    // of speech ("A"/"D") and the body-area remarks.
    static const QStringList& extraItems();
    QStringList extraValues() const;

    DatePicker* dtExamDate = nullptr;
    OptionGroup* optColor = nullptr;    // 0 "Adequate", 1 "Defective"
    OptionGroup* optSpeech = nullptr;   // 0 "Adequate", 1 "Defective"
    QCheckBox* chkPE(int i) const { return m_pe[i]; }
    QPlainTextEdit* txtRemarks = nullptr;   // txtPEFindings(23), at most 50 characters

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;
    ClientSubForm* createSubForm() override;
    Window* createHistoryWindow() override;
    void saveResult() override;

private:
    bool LoadOtherCountryResult(const QString& key);
    void loadExtras(const QString& idNum);
    bool findSideProcedures();
    void withoutSideValues();

    std::unique_ptr<Ui::frmPEOtherCountry> ui;
    QCheckBox* m_pe[23] = {};
    QString m_admissionNumber;
    QStringList m_missingSide;   // side procedures the server lacks
};
