#pragma once
#include "platform/ui/Window.h"
#include <QVariantList>

namespace Ui { class frmSearcher; }
class FlexGrid;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Recordset;
class SearchBeside;

// The patient search ("Search Engine") behind five commands of the main
// menu. Globals::strMenuMode, read afresh at every event, chooses the options
// shown, the stored procedure of a search, the kind of row listed and the
// window a chosen row opens:
//   "SearchPatient"          package postings      -> frmPERegister / frmPERegisterEditing
//   "SearchRequest"          general examinations  -> frmPhysicalExamination
//   "Taiwan"                 Taiwan examinations   -> frmPETaiwan
//   "SearchOutPatient"       out-patient requests  -> frmOutRequest
//   "SearchOutConsultation"  consultations         -> frmOutConsultation
// The target windows belong to later subsystems and are reached through
// RowTargets by their class names.
class frmSearcher : public Window {
    Q_OBJECT
public:
    explicit frmSearcher(QWidget* parent = nullptr);
    ~frmSearcher() override;

    // True when the package of the registration was already charged, after
    // telling the person so; the admission number is not changed.
    bool isAlreadyCharge(QString& admissionNumber);

    // Opens data row `row` of the patient list as the mode says (a row whose
    // column 1 is empty opens nothing).
    void OpenRow(int row);

    // The key type the next text search sends ("0", "1", "2"; "" before any box had the focus).
    QString SearchKeyType() const { return m_searchKeyType; }

    // The values a text search sends in the current mode, in order.
    QVariantList searchValues() const;

    // The header of the empty patient list (its blanks set the widths).
    static const QString kEmptyListFormat;

    QRadioButton* optInPatient = nullptr;
    QRadioButton* optOutPatient = nullptr;
    QCheckBox* chkReceivable = nullptr;
    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtHospNo = nullptr;
    QLineEdit* txtControlNo = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdNew = nullptr;
    QLabel* lblGo = nullptr;
    QFrame* pctCompany = nullptr;
    QLabel* lblBack = nullptr;
    FlexGrid* grdCompany = nullptr;
    FlexGrid* grdPatient = nullptr;
    QLabel* lblNumber = nullptr;

protected:
    void onLoad() override;
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusRule(QLineEdit* box);
    void search();
    void companySearch();
    void showRows(const Recordset& rows);
    // Shows what a search found, with its number of rows.
    void showFound(const Recordset& rows);
    void showEmptyList();
    // Shows or hides the company panel over the link; the patient list takes the room left.
    void showCompanyPanel(bool shown);
    void jumpToCompany(QChar letter);
    void openCurrentRow();

    Ui::frmSearcher* ui;
    QString m_searchKeyType;
    bool m_firstActivation = true;
    // The list's searches run beside the window.
    SearchBeside* m_search = nullptr;
};
