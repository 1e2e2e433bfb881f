#pragma once
#include "platform/ui/Window.h"

class CurrentUser;
class QLineEdit;
class QPushButton;

// The login window of the current-user component: the employee code and the
// password, checked against the password database. A wrong pair is refused
// with a message and may be tried again; Cancel, Esc or the close box leave
// the user logged out. Enter in the code box moves to the password box while
// that is empty; otherwise Enter is OK.
class frmLogin : public Window {
    Q_OBJECT
public:
    explicit frmLogin(CurrentUser& user, QWidget* parent = nullptr);

    QLineEdit* txtEmployeeCode = nullptr;
    QLineEdit* txtPassword = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // True once an employee logged in through this window.
    bool loggedIn() const { return m_loggedIn; }

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void onActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CurrentUser& m_user;
    bool m_loggedIn = false;
};
