/*
 * Shows a modal login dialog with an employee code box, a password box, OK and Cancel. The
 * constructor builds the widgets. OK runs cmdOK_Click, which trims the code and asks
 * CurrentUser::login to check the pair under a wait cursor. Only a successful check sets
 * m_loggedIn and closes the dialog as accepted. A refused pair clears the password box and keeps
 * the dialog open for another try. The event filter on the code box and onActivate place the
 * focus, so Enter moves from the code to the password before it means OK.
 */
#include "platform/user/frmLogin.h"
#include "platform/user/CurrentUser.h"
#include "platform/ui/Failure.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/WaitCursor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Employee codes are at most 10 characters; a cipher text of 2 + 2n
// characters must fit the 80 characters of the stored password.
constexpr int kCodeLength = 10;
// 39 is the largest length whose cipher text fits: 2 + 2 × 39 = 80.
constexpr int kPasswordLength = 39;
}

frmLogin::frmLogin(CurrentUser& user, QWidget* parent)
    : Window(parent), m_user(user)
{
    // Escape leaves the window without going on.
    setEscapeCloses();
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Velmora - Log In"));
    setModal(true);

    txtEmployeeCode = new QLineEdit(this);
    txtEmployeeCode->setObjectName(QStringLiteral("txtEmployeeCode"));
    txtEmployeeCode->setMaxLength(kCodeLength);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(kPasswordLength);
    txtPassword->setEchoMode(QLineEdit::Password);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);   // Enter in either box
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Employee Code:"), txtEmployeeCode);
    form->addRow(QStringLiteral("&Password:"), txtPassword);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cmdOK, QDialogButtonBox::AcceptRole);
    buttons->addButton(cmdCancel, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The width is at least 320 pixels, and the height is whatever the layout asks for.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));

    setTabOrder(txtEmployeeCode, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // The filter has to see Enter in the code box before the default button does, or Enter would
    // log in with an empty password.
    txtEmployeeCode->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, guarded([this] { cmdCancel_Click(); }));
}

void frmLogin::onActivate()
{
    // If a code is already there, as it is after a refused try, the focus goes straight to the
    // password.
    if (txtEmployeeCode->text().trimmed().isEmpty())
        txtEmployeeCode->setFocus();
    else
        txtPassword->setFocus();
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtEmployeeCode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // This only applies while the password is empty and the code is not blank; otherwise the
        // event passes on and OK, the default button, takes Enter. Returning true consumes the key
        // so that OK is not clicked.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && txtPassword->text().isEmpty()
            && !txtEmployeeCode->text().trimmed().isEmpty()) {
            txtPassword->setFocus();
            return true;
        }
    }
    return Window::eventFilter(watched, event);
}

void frmLogin::cmdOK_Click()
{
    const QString code = txtEmployeeCode->text().trimmed();
    if (code.isEmpty()) {
        MsgBox(QStringLiteral("Please enter your employee code."), MsgIcon::Information);
        txtEmployeeCode->setFocus();
        return;
    }

    bool accepted = false;
    const bool checked = runGuarded([&] {
        WaitCursor wait;
        // The password is trimmed as well, so blanks typed before or after it do not count.
        accepted = m_user.login(code, txtPassword->text().trimmed());
    }, FailureStyle{QStringLiteral("The password database cannot be read:\n")});
    // When runGuarded reports that the check did not complete, the dialog stays as it was, with
    // both boxes kept.
    if (!checked)
        return;

    if (!accepted) {
        // One message for an unknown code and a wrong password: the window
        // does not tell which employee codes exist.
        MsgBox(QStringLiteral("Invalid employee code or password."), MsgIcon::Exclamation);
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }

    // This is set before unloadMe so that loggedIn() is already true when the caller reads it
    // after the dialog closes.
    m_loggedIn = true;
    txtPassword->clear();
    unloadMe(QDialog::Accepted);
}

void frmLogin::cmdCancel_Click()
{
    unloadMe(QDialog::Rejected);
}
