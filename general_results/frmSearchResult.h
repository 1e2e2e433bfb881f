#pragma once
#include "platform/ui/Window.h"
#include <QString>
#include <memory>

class FlexGrid;
class SearchBeside;
class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
struct ResultLoader;
namespace Ui { class frmSearchResult; }

// The result inquiry ("Search Engine"): finds a patient by name, hospital
// number, control number or company, lists the patient's stored results and
// reopens a chosen one through the loader registered for the menu mode
// (ResultLoaders.h), listing the results again when it has closed.
//
// Focus rules: the box that gets the focus chooses the search kind and resets
// the other key boxes (last name "0", hospital number "0", control number
// "1", first name "2").
class frmSearchResult : public Window {
    Q_OBJECT
public:
    explicit frmSearchResult(QWidget* parent = nullptr);
    ~frmSearchResult() override;

    // Headings of the result list in the two modes of the general subsystem.
    static const QString kGeneralHeading;
    static const QString kTaiwanHeading;

    // The search kind the focus rules chose last ("0", "1" or "2").
    QString searchKind() const { return m_kind; }

    // Handlers, as a person reaches them.
    void cmdSearch_Click();
    void cmdClose_Click();
    void lblGo_Click();
    void lblBack_Click();
    void grdCompany_DblClick();
    void grdCompany_KeyPress(int key);
    void grdPatient_Select();
    void grdResults_DblClick();

    // Reopens the chosen general result in the examination window.
    void LoadPhysicalExamResult();
    // Lists the results of the chosen patient again (after a loader's window closed).
    void listResults();

    // The chosen result row: its key (column 1, trimmed), a cell of it, and
    // the chosen patient's hospital number (column 5, trimmed).
    QString resultKey() const;
    QString resultCell(int col) const;
    QString patientHospNum() const;

    QLineEdit* txtLastName = nullptr;
    QLineEdit* txtFirstName = nullptr;
    QLineEdit* txtHospNo = nullptr;
    QLineEdit* txtControlNo = nullptr;
    QPushButton* cmdSearch = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblGo = nullptr;
    QLabel* lblBack = nullptr;
    QLabel* lblNumber = nullptr;
    QFrame* pctCompany = nullptr;
    FlexGrid* grdCompany = nullptr;
    FlexGrid* grdPatient = nullptr;
    FlexGrid* grdResults = nullptr;

protected:
    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const ResultLoader* loader() const;
    void focusRule(QLineEdit* box);
    void emptyResults(const QString& heading);
    void showPatients(const class Recordset& rs);
    void showResults(const class Recordset& rs, const ResultLoader& mode);

    std::unique_ptr<Ui::frmSearchResult> ui;
    QString m_kind = QStringLiteral("0");
    // The patients' searches run beside the window.
    SearchBeside* m_search = nullptr;
};
