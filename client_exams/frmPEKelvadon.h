#pragma once
#include "client_exams/ClientExamWindow.h"
#include <QHash>
#include <memory>

class DatePicker;
class OptionGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace Ui { class frmPEKelvadon; }

// The Kelvadon annual examination ("Annual Medical Examination ( Kelvadon's
// )"): history, vital signs, vision, hearing, physical findings, the dental
// chart, laboratory, X-ray, remarks and both doctors on one window, without a
// findings sub-form. Saved through Bravik..spBrv_SavePEVeskar and printed on
// KVNForm. The marks, diseases and remarks boxes turn typed letters to upper
// case; what an opener or a reopening writes stays as it is.
class frmPEKelvadon : public ClientExamWindow {
    Q_OBJECT
public:
    explicit frmPEKelvadon(QWidget* parent = nullptr);
    ~frmPEKelvadon() override;

    // The thirteen finding pairs (nine physical findings, then the four
    // laboratory rows) in the order they are saved, and their finding boxes.
    static const QStringList& findingPairs();
    static const QStringList& findingBoxes();
    // The dental chart as it is saved: upper right 1-8, upper left 1-8,
    // lower right 1-8, lower left 1-8.
    static const QStringList& teeth();

    OptionGroup* option(const QString& name) const { return m_options.value(name); }

    // The 92 values of the save, in their order.
    QStringList SaveKelvadonValues() const;
    void SaveKelvadonResult();

    void cmdExaminer_Click();
    void cmdDeptHead_Click();
    void optXrayFind_Click();

    DatePicker* dtExamDate = nullptr;
    QLineEdit* txtMarks = nullptr;
    QLineEdit* txtDiseases = nullptr;
    QPlainTextEdit* txtRemarks = nullptr;
    QLineEdit* txtXrayFind = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    void saveResult() override { SaveKelvadonResult(); }

private:
    std::unique_ptr<Ui::frmPEKelvadon> ui;
    QHash<QString, OptionGroup*> m_options;
};
