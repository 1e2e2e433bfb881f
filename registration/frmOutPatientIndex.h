#pragma once
#include "platform/ui/Window.h"
#include <array>
#include <memory>

class FlexGrid;
class Recordset;
class SearchBeside;
class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui { class frmOutPatientIndex; }

// The out-patient index: finds a patient of the patient master by name or
// hospital number and hands the picked patient to the registration window
// (mode "New Registration"), or prints the patient's index ("Out Patient
// Index"). One window serves the run (instance()); the opener sets its
// properties before showing it. Closing it lets go of the rows it listed.
class frmOutPatientIndex : public Window {
    Q_OBJECT
    Q_PROPERTY(QString FormType MEMBER FormType)
    Q_PROPERTY(short ReturnColumn MEMBER ReturnColumn)
    Q_PROPERTY(QString LastName MEMBER LastName)
    Q_PROPERTY(QString FirstName MEMBER FirstName)
    Q_PROPERTY(QString MiddleName MEMBER MiddleName)
    Q_PROPERTY(QString SearchText WRITE setSearchText READ searchText)
    Q_PROPERTY(QString Sex MEMBER Sex)
    Q_PROPERTY(QString Birthdate MEMBER Birthdate)
    Q_PROPERTY(QString HospNumber MEMBER HospNumber)
public:
    static frmOutPatientIndex* instance();
    explicit frmOutPatientIndex(QWidget* parent = nullptr);
    ~frmOutPatientIndex() override;

    QString FormType;
    short ReturnColumn = 0;
    QString LastName, FirstName, MiddleName, Sex, Birthdate;
    // The hospital number of the last picked row.
    QString HospNumber;
    // Puts its text into the last-name box.
    void setSearchText(const QString& text);
    QString searchText() const;

    QLabel* lblTitle = nullptr;
    std::array<QLineEdit*, 3> txtName{};   // last, first, middle name
    QLineEdit* txtHospitalNumber = nullptr;
    std::array<QPushButton*, 4> Command1{};  // "&Search", "&Select", "&Exit", "&New"
    FlexGrid* grdPatient = nullptr;

    void Command1_Click(int index);
    void Search();
    void Pick();

protected:
    void onLoad() override;
    void onActivate() override;
    void onUnload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setColumnWidths();
    void showOpeningWidths();
    void shareAltS();

    // The list shows the rows of a search of this opening (not its empty
    // row at opening).
    bool m_listed = false;
    // The searches run beside the window.
    SearchBeside* m_search = nullptr;
    // Shows what a search found, or says that it found nobody.
    void showFound(const Recordset& rs);

    std::unique_ptr<Ui::frmOutPatientIndex> ui;
};
