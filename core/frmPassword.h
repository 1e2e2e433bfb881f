#pragma once
#include "platform/ui/SharedWindow.h"
#include "platform/ui/Window.h"
#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The supervisor password dialog of the "User Settings" access check. A
// supervisor types an ID and a password; they must match a supervisor's row of
// the password database. Four wrong tries per opening close the dialog. The
// opener reads OKCharge after the dialog has closed itself.
class frmPassword : public Window {
    Q_OBJECT
public:
    explicit frmPassword(QWidget* parent = nullptr);

    // The one shared instance (SharedWindow). Its public values outlive a
    // close until the next opening sets them again.
    static frmPassword* instance() { return SharedWindow<frmPassword>::instance(); }

    bool OKCharge = false;   // a valid supervisor ID and password were entered in this opening
    QString VerifyID;        // the accepted supervisor ID
    short GetForm = 0;

    // True when the ID and password (plain text) match a supervisor's row of
    // Password..tbpasswordmain. A database failure throws DbError; unusable
    // cipher settings throw std::invalid_argument.
    bool GetPassword(const QString& employeeId, const QString& password);

    // The Enter button.
    void cmdEnter_Click();

    QFrame* fraID = nullptr;
    QLabel* lblID = nullptr;
    QLineEdit* txtUserID = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdEnter = nullptr;

protected:
    void onLoad() override;
    void onActivate() override;

private:

    short m_failedTries = 0;
};
