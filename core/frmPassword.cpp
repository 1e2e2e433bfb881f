/*
 * Checks a supervisor's ID and password before the "User Settings" access goes on. The constructor
 * lays out an ID box, a masked password box and an Enter button, and routes the Enter and Esc keys
 * of both boxes through key filters. onLoad resets the try count and clears the boxes, and
 * onActivate clears the results and focuses the ID box. cmdEnter_Click hands the trimmed entries
 * to GetPassword, which enciphers the password and looks for a matching row. A match records the
 * ID and closes the dialog as accepted; a mismatch counts a try, and the fourth one in an opening
 * closes the dialog unaccepted.
 */
#include "core/frmPassword.h"
#include "core/Globals.h"
#include "core/modEncryption.h"
#include "platform/db/Connection.h"
#include "platform/ui/Failure.h"
#include "platform/ui/KeyFilter.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/CurrentUser.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

using namespace Globals;

namespace {
// Tries allowed per opening: after the fourth wrong password, m_failedTries is 4, which is at
// least 4, so the dialog closes.
constexpr int kMaxTries = 4;
}

frmPassword::frmPassword(QWidget* parent)
    : Window(parent)
{
    // Escape leaves the window without going on.
    setEscapeCloses();
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password"));

    fraID = new QFrame(this);
    fraID->setObjectName(QStringLiteral("fraID"));
    fraID->setFrameShape(QFrame::Box);
    fraID->setFrameShadow(QFrame::Sunken);
    lblID = new QLabel(QStringLiteral("ID"), fraID);
    lblID->setObjectName(QStringLiteral("lblID"));
    auto* frameLayout = new QHBoxLayout(fraID);
    frameLayout->setContentsMargins(8, 4, 8, 4);
    frameLayout->addWidget(lblID);

    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName(QStringLiteral("txtUserID"));
    QFont idFont(QStringLiteral("Tahoma"));
    idFont.setPointSizeF(11.25);
    idFont.setBold(true);
    txtUserID->setFont(idFont);

    // The typed password is never shown: each character is drawn as a bullet.
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    QFont passwordFont = txtPassword->font();
    passwordFont.setPointSizeF(12);
    txtPassword->setFont(passwordFont);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 8226; }"));

    cmdEnter = new QPushButton(QStringLiteral("&Enter"), this);
    cmdEnter->setObjectName(QStringLiteral("cmdEnter"));
    QFont buttonFont(QStringLiteral("MS Sans Serif"));
    buttonFont.setPointSizeF(8.25);
    buttonFont.setBold(true);
    cmdEnter->setFont(buttonFont);
    // Enter is handled by the boxes themselves, not by a default button.
    cmdEnter->setAutoDefault(false);
    cmdEnter->setDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(fraID, 0, 0);
    layout->addWidget(txtUserID, 0, 1);
    layout->addWidget(txtPassword, 1, 1);
    layout->addWidget(cmdEnter, 2, 1, Qt::AlignRight);
    layout->setColumnMinimumWidth(1, 180);
    setTabOrder(txtUserID, txtPassword);
    setTabOrder(txtPassword, cmdEnter);

    // ID box: Enter goes on to the password box, Esc closes.
    installKeyFilter(txtUserID, [this](int key) {
        // 13 and 27 are the carriage-return and escape key codes; any other key is handed back as
        // it came.
        if (key == 13) {
            txtPassword->setFocus();
            return 0;
        }
        if (key == 27) {
            unloadMe();
            return 0;
        }
        return key;
    });
    // Password box: Enter presses the Enter button, Esc closes.
    installKeyFilter(txtPassword, [this](int key) {
        if (key == 13) {
            cmdEnter_Click();
            return 0;
        }
        if (key == 27) {
            unloadMe();
            return 0;
        }
        return key;
    });
    // A click takes the same path as Enter in the password box.
    connect(cmdEnter, &QPushButton::clicked, this, guarded([this] { cmdEnter_Click(); }));
}

void frmPassword::onLoad()
{
    // Every opening is a new load of the dialog: a fresh count of tries and empty boxes.
    m_failedTries = 0;
    txtUserID->clear();
    txtPassword->clear();
}

void frmPassword::onActivate()
{
    // Both results are cleared before anything is typed, so a success left from an earlier opening
    // does not count for this one.
    OKCharge = false;
    VerifyID.clear();
    txtUserID->setFocus();
}

void frmPassword::cmdEnter_Click()
{
    // Spaces around either entry are dropped before the check, so the password is enciphered
    // without them.
    const QString id = txtUserID->text().trimmed();
    const QString password = txtPassword->text().trimmed();
    bool valid = false;
    // The check could not be made: say why and let the supervisor try again or leave.
    if (!runGuarded([&] { valid = GetPassword(id, password); }, errorMessageStyle()))
        return;

    if (valid) {
        OKCharge = true;
        VerifyID = id;
        // The try count is not reset here; onLoad resets it at the next opening.
        unloadMe(QDialog::Accepted);
        return;
    }

    MsgBox(QStringLiteral("Password not valid!"), MsgIcon::Information, MsgButtons::OK);
    txtPassword->setFocus();
    // The count rises only after the message is shown. The first three failures leave the dialog
    // open with focus on the password box.
    ++m_failedTries;
    if (m_failedTries >= kMaxTries) {
        OKCharge = false;
        unloadMe();
    }
}

bool frmPassword::GetPassword(const QString& employeeId, const QString& password)
{
    Connection& conn = currentConnection();
    // Only the cipher text of the password, made with mode "E" and the current user's key, reaches
    // the query and is compared with the stored column.
    const QString cipher = modEncryption::CipherText(QStringLiteral("E"), objCurrentUser->settings().cipherKey, password);
    // The ID and cipher are bound to the two placeholders rather than spliced into the SQL text.
    // Only rows with department '53' and rights codes 'A' and 'S' can match.
    const Recordset rs = conn.execute(
        QStringLiteral("SELECT EmployeeId, Password FROM Password..tbpasswordmain "
                       "WHERE departmentid = '53' AND Right_Code1 = 'A' AND Right_Code2 = 'S' "
                       "AND EmployeeId = ? AND Password = ?"),
        {employeeId, cipher});
    // One matching row is enough; duplicate rows give the same result.
    return rs.recordCount() > 0;
}
