#pragma once
#include "platform/ui/Window.h"

#include <QString>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The out-patient examination request windows (the request entry and its
// twin, the other request): examinations are checked in seven section
// catalogues and land in the requested list; Save writes each requested
// examination to the log book. The twins differ in their captions and in the
// doctor they log.
class ExamRequestWindow : public Window {
    Q_OBJECT
public:
    static constexpr int kSections = 7;
    // Section code of each catalogue, by section index.
    static QString SectionCode(int index);
    static QString SectionHeading(int index);
    static QString SectionTable(int index);

    // Data kept with each entry, besides its text.
    enum Role { CodeRole = Qt::UserRole + 1, DescriptionRole, SectionRole, PositionRole };

    void lblExam_Click(int index);
    void lstAddExams_DblClick();
    void cmdSave_Click();
    void cmdCancel_Click();

    // The index of the section shown.
    int shownSection() const { return m_shown; }

    QLineEdit *txtHospNo = nullptr, *txtSname = nullptr, *txtFname = nullptr, *txtMname = nullptr;
    QListWidget* lstAddExams = nullptr;
    QLabel* lblExam[kSections] = {};
    QLabel* lblHeading = nullptr;
    QListWidget* lstExams[kSections] = {};
    QPushButton *cmdSave = nullptr, *cmdCancel = nullptr;

protected:
    explicit ExamRequestWindow(QWidget* parent = nullptr);
    // Finds the controls of the form once it is set up.
    void bindControls(double addedFontPoints);
    // The doctor code logged with each examination.
    virtual QString doctorCode() const = 0;

    void onLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void entryChanged(int section, QListWidgetItem* entry);
    void removePicks(int section, int position);

    int m_shown = 0;
};
