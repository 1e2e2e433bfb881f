#pragma once
#include "platform/ui/Window.h"
#include <QStringList>
#include <array>
#include <memory>

class Connection;
class OptionGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace Ui { class frmResultEntry; }

// The laboratory, X-ray and remarks window of a general examination. It
// belongs to one examination window, which opens it with "&Result Entry",
// reads its report, classification and remarks when it saves, and unloads it
// when it closes. When it loads it reads the stored laboratory values and
// the stored report of its key. Its own "&Save" stores the laboratory values.
class frmResultEntry : public Window {
    Q_OBJECT
    Q_PROPERTY(QString IDNum READ IDNum WRITE setIDNum)
public:
    explicit frmResultEntry(QWidget* parent = nullptr);
    ~frmResultEntry() override;

    // The examination's ID number; set before the window loads (setting it
    // later does not load it again).
    QString IDNum() const { return m_idNum; }
    void setIDNum(const QString& idNum) { m_idNum = idNum; }

    // The values of the examination record that this window gives, in the
    // save's order (positions 27 to 64), each as it is sent.
    QStringList reportValues() const;
    // The X-ray results text, stored with the examination record.
    QString xrayResult() const;
    // The 37 values of the laboratory save.
    QStringList labValues() const;
    // True when there are laboratory values to keep: a stored row was read
    // or saved for the key, or a box holds a value.
    bool holdsLabValues() const;
    // Stores the laboratory values (the caller reports a failure).
    void saveLabValues(Connection& conn);

    // Handlers, as a person reaches them.
    void cmdSave_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdExaminer_Click();

    // The option arrays (index = the option's number).
    OptionGroup* optChestPA = nullptr;
    OptionGroup* optCBC = nullptr;
    OptionGroup* optUrine = nullptr;
    OptionGroup* optStool = nullptr;
    OptionGroup* optPregnant = nullptr;
    OptionGroup* optDrug = nullptr;
    OptionGroup* optHB = nullptr;
    OptionGroup* optECG = nullptr;
    OptionGroup* optClass = nullptr;
    std::array<QCheckBox*, 8> chkTreatment{};
    std::array<QCheckBox*, 5> chkPending{};

    QTabWidget* SSTab1 = nullptr;
    QFrame* fraAnnualPE = nullptr;
    QFrame* fraPreemployment = nullptr;
    QFrame* fraRemarks = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtECode = nullptr;
    QLineEdit* txtExaminer = nullptr;

    // The eight report items in the save's order.
    QList<OptionGroup*> reportFlags() const;
    // A box of the window by its name (laboratory, finding and remark boxes).
    QString boxText(const QString& name) const;
    void setBoxText(const QString& name, const QString& text);

protected:
    void onLoad() override;
    void onUnload(bool& cancel) override;

private:
    void resetControls();
    void loadStored();

    std::unique_ptr<Ui::frmResultEntry> ui;
    QString m_idNum;
    bool m_labStored = false;
};
