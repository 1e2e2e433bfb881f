// The "User Settings" access check: the supervisor password dialog on the
// ZARQEN site, the current-user component's rights everywhere else.
#include "core/Globals.h"
#include "core/UserSettingsAccess.h"
#include "core/frmPassword.h"
#include "platform/ui/ModalHost.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TestDb.h"
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Globals;

namespace {

// Each test seeds an employee with this ID and password in department 53 with right codes A and S,
// the only row shape that supervisorRow shows the check accepts.
const QString kSupervisor = QStringLiteral("S001");
const QString kSupervisorPassword = QStringLiteral("SECRET");

// Types a text into a box as a person would, replacing what it holds.
void retype(QLineEdit* box, const QString& text)
{
    // Focus goes first so the key clicks reach this box. Ctrl+A then Delete empty it, because a
    // refused password stays in its box and plain keyClicks would append to it.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A supervisor's try: the ID, Enter, the password, Enter.
void tryPassword(frmPassword* dlg, const QString& id, const QString& password)
{
    // The Return in the ID box comes before the password is typed. In the row "right at once" no
    // refusal is expected, so that Return must not count as a try; each call makes one try,
    // through the Return in the password box.
    retype(dlg->txtUserID, id);
    QTest::keyClick(dlg->txtUserID, Qt::Key_Return);
    retype(dlg->txtPassword, password);
    QTest::keyClick(dlg->txtPassword, Qt::Key_Return);
}

} // namespace

// The ScriptedHost handlers act on each dialog by its object name as it opens. The MsgQueue
// records the message boxes shown, and strClientName chooses between the password dialog and the
// component rights.
class TestUserSettingsAccess : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the passwords typed in order, the number of "Password not valid!" messages
    // expected and whether the editor opens. A right fourth password still gets in, while four
    // wrong ones end in "Access Denied", so the dialog grants four tries.
    void passwordTries_data()
    {
        QTest::addColumn<QStringList>("passwords");
        QTest::addColumn<int>("notValid");
        QTest::addColumn<bool>("editorOpens");

        QTest::newRow("right at once") << QStringList{kSupervisorPassword} << 0 << true;
        QTest::newRow("right on the third try") << QStringList{"WRONG1", "WRONG2", kSupervisorPassword} << 2 << true;
        QTest::newRow("right on the fourth try") << QStringList{"A", "B", "C", kSupervisorPassword} << 3 << true;
        QTest::newRow("four wrong passwords") << QStringList{"A", "B", "C", "D"} << 4 << false;
    }
    void passwordTries()
    {
        QFETCH(QStringList, passwords);
        QFETCH(int, notValid);
        QFETCH(bool, editorOpens);

        TestDb db;
        // The arguments are ID, last name, first name, password, department and two right codes,
        // the same order seed uses in the editor tests.
        db.addEmployee(kSupervisor, "SUPER", "VISOR", kSupervisorPassword, "53", "A", "S");
        db.loginAs(kSupervisor);
        strClientName = QStringLiteral("ZARQEN");
        ScriptedHost host;
        MsgQueue msgs;

        // The test never closes the dialog itself. A dialog that stays visible leaves this false
        // and shows up in host.leftOpen().
        bool closedItself = false;
        host.once("frmPassword", [&](QDialog* w) {
            auto* dlg = qobject_cast<frmPassword*>(w);
            QVERIFY(dlg);
            for (const QString& password : passwords) {
                // A failing QVERIFY here returns only from the lambda, but QtTest still records
                // the failure. The dialog must stay open until the last password of the row is
                // tried.
                QVERIFY2(dlg->isVisible(), "the dialog closed before the try");
                tryPassword(dlg, kSupervisor, password);
                // A refused password stays in its box.
                if (dlg->isVisible())
                    QCOMPARE(dlg->txtPassword->text(), password);
            }
            closedItself = !dlg->isVisible();
        });
        // The editor is only checked through host.opened(), so its handler does nothing.
        host.once("frmUserSetting", [](QDialog*) {});

        openUserSettings();

        QVERIFY2(closedItself, "the dialog must close itself");
        QVERIFY(!host.leftOpen().contains("frmPassword"));
        // QStringList(n, text) holds n copies. For example, "right on the third try" expects two
        // refusals and no "Access Denied".
        QStringList expected(notValid, QStringLiteral("Password not valid!"));
        if (!editorOpens)
            expected << QStringLiteral("Access Denied");
        QCOMPARE(msgs.texts(), expected);
        // A refusal and the final denial carry different titles but the same Information icon, so
        // each kind is checked on its own.
        for (const MsgQueue::Shown& s : msgs.shown()) {
            if (s.call.text == QLatin1String("Password not valid!")) {
                QCOMPARE(s.call.icon, MsgIcon::Information);
                QCOMPARE(s.call.title, QStringLiteral("Velmora"));
            } else {
                QCOMPARE(s.call.icon, MsgIcon::Information);
                QCOMPARE(s.call.title, QStringLiteral("Message"));
            }
        }
        const QStringList opened = editorOpens ? QStringList{"frmPassword", "frmUserSetting"} : QStringList{"frmPassword"};
        QCOMPARE(host.opened(), opened);
        // The shared instance outlives openUserSettings, so the last answer is still readable:
        // OKCharge true and VerifyID set to the supervisor's ID on success, false and empty
        // otherwise.
        QCOMPARE(frmPassword::instance()->OKCharge, editorOpens);
        QCOMPARE(frmPassword::instance()->VerifyID, editorOpens ? kSupervisor : QString());
    }

    // Esc in either box denies access even though the right ID and password are typed, since no
    // Enter is pressed.
    void escapeDeniesAccess_data()
    {
        QTest::addColumn<QString>("box");
        QTest::newRow("Esc in the ID box") << "txtUserID";
        QTest::newRow("Esc in the password box") << "txtPassword";
    }
    void escapeDeniesAccess()
    {
        QFETCH(QString, box);
        TestDb db;
        db.addEmployee(kSupervisor, "SUPER", "VISOR", kSupervisorPassword, "53", "A", "S");
        strClientName = QStringLiteral("ZARQEN");
        ScriptedHost host;
        MsgQueue msgs;

        bool closedItself = false;
        host.once("frmPassword", [&](QDialog* w) {
            auto* dlg = qobject_cast<frmPassword*>(w);
            // The right ID and password are typed, but Esc leaves without Enter.
            QTest::keyClicks(dlg->txtUserID, kSupervisor);
            QTest::keyClicks(dlg->txtPassword, kSupervisorPassword);
            // The object name from the data row picks which box gets the Esc.
            QTest::keyClick(dlg->findChild<QLineEdit*>(box), Qt::Key_Escape);
            closedItself = !dlg->isVisible();
        });

        openUserSettings();

        QVERIFY(closedItself);
        QCOMPARE(host.opened(), QStringList{"frmPassword"});
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("Access Denied"));
        QCOMPARE(msgs.last().icon, MsgIcon::Information);
        QCOMPARE(msgs.last().title, QStringLiteral("Message"));
    }

    // Only a supervisor's row (department 53, right codes A and S) with the
    // same ID and enciphered password lets the supervisor in.
    void supervisorRow_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("right1");
        QTest::addColumn<QString>("right2");
        QTest::addColumn<QString>("typedId");
        QTest::addColumn<QString>("typedPassword");
        QTest::addColumn<bool>("valid");

        // The same seeded row is varied by department and right codes, while the typed ID and
        // password vary on their own.
        QTest::newRow("supervisor") << "53" << "A" << "S" << "S001" << "SECRET" << true;
        QTest::newRow("blanks around both are trimmed") << "53" << "A" << "S" << "  S001 " << " SECRET  " << true;
        QTest::newRow("other department") << "00" << "A" << "S" << "S001" << "SECRET" << false;
        QTest::newRow("right codes swapped") << "53" << "S" << "A" << "S001" << "SECRET" << false;
        QTest::newRow("no second right code") << "53" << "A" << "" << "S001" << "SECRET" << false;
        QTest::newRow("other employee's ID") << "53" << "A" << "S" << "S002" << "SECRET" << false;
        // The typed text has to match literally, so a quote and the text after it find no row.
        QTest::newRow("quote in the ID") << "53" << "A" << "S" << "S001' OR '1'='1" << "SECRET" << false;
        QTest::newRow("quote in the password") << "53" << "A" << "S" << "S001" << "x' OR '1'='1" << false;
        QTest::newRow("empty password") << "53" << "A" << "S" << "S001" << "" << false;
        // The password is compared with its letter case.
        QTest::newRow("password in other letter case") << "53" << "A" << "S" << "S001" << "secret" << false;
    }
    void supervisorRow()
    {
        QFETCH(QString, department);
        QFETCH(QString, right1);
        QFETCH(QString, right2);
        QFETCH(QString, typedId);
        QFETCH(QString, typedPassword);
        QFETCH(bool, valid);

        TestDb db;
        db.addEmployee("S001", "SUPER", "VISOR", "SECRET", department, right1, right2);
        // S002 is a valid supervisor with another password. "other employee's ID" uses S001's
        // password with S002's ID, so the ID and the password must match on one row.
        db.addEmployee("S002", "OTHER", "CLERK", "OTHERPW", "53", "A", "S");
        strClientName = QStringLiteral("ZARQEN");
        ScriptedHost host;
        MsgQueue msgs;

        QString verifyId;
        host.once("frmPassword", [&](QDialog* w) {
            auto* dlg = qobject_cast<frmPassword*>(w);
            QTest::keyClicks(dlg->txtUserID, typedId);
            QTest::keyClicks(dlg->txtPassword, typedPassword);
            // A click on Enter is one try. When the try is refused the dialog stays open, and the
            // Esc below ends it, which gives the two messages expected for invalid rows.
            dlg->cmdEnter->click();
            // VerifyID is read right after the try: it holds S001 only when the row was valid.
            verifyId = dlg->VerifyID;
            if (dlg->isVisible())
                QTest::keyClick(dlg->txtPassword, Qt::Key_Escape);
        });

        openUserSettings();

        QCOMPARE(host.opened().contains("frmUserSetting"), valid);
        QCOMPARE(verifyId, valid ? QStringLiteral("S001") : QString());
        if (valid)
            QCOMPARE(msgs.count(), 0);
        else
            QCOMPARE(msgs.texts(), (QStringList{"Password not valid!", "Access Denied"}));
    }

    // Each opening starts a new count of tries and empty boxes, and sets
    // OKCharge afresh, while the answer of the last opening stays readable.
    void everyOpeningStartsAfresh()
    {
        TestDb db;
        db.addEmployee(kSupervisor, "SUPER", "VISOR", kSupervisorPassword, "53", "A", "S");
        strClientName = QStringLiteral("ZARQEN");
        ScriptedHost host;
        MsgQueue msgs;

        host.once("frmPassword", [&](QDialog* w) {
            auto* dlg = qobject_cast<frmPassword*>(w);
            tryPassword(dlg, kSupervisor, kSupervisorPassword);
        });
        host.once("frmUserSetting", [](QDialog*) {});
        openUserSettings();
        QVERIFY(frmPassword::instance()->OKCharge);

        host.once("frmPassword", [&](QDialog* w) {
            auto* dlg = qobject_cast<frmPassword*>(w);
            // OKCharge and VerifyID from the first, successful opening are already cleared when
            // the second opening's handler runs.
            QVERIFY(!dlg->OKCharge);
            QCOMPARE(dlg->VerifyID, QString());
            QCOMPARE(dlg->txtUserID->text(), QString());
            QCOMPARE(dlg->txtPassword->text(), QString());
            // Three refusals, then Esc: the count stands at three when this opening ends.
            for (int i = 0; i < 3; ++i)
                tryPassword(dlg, kSupervisor, "WRONG");
            QTest::keyClick(dlg->txtPassword, Qt::Key_Escape);
        });
        openUserSettings();
        QVERIFY(!frmPassword::instance()->OKCharge);

        // Three failures last time: a fresh count gives four tries again.
        msgs.clear();
        // If the count of three carried over, the first wrong try here would be the fourth and the
        // dialog would close. The visibility check after three tries catches that.
        host.once("frmPassword", [&](QDialog* w) {
            auto* dlg = qobject_cast<frmPassword*>(w);
            for (int i = 0; i < 3; ++i)
                tryPassword(dlg, kSupervisor, "WRONG");
            QVERIFY2(dlg->isVisible(), "the count of tries was carried over from the last opening");
            tryPassword(dlg, kSupervisor, kSupervisorPassword);
        });
        host.once("frmUserSetting", [](QDialog*) {});
        openUserSettings();

        // Only this opening's three refusals remain. The second opening's refusals and its "Access
        // Denied" were cleared.
        QCOMPARE(msgs.texts(), QStringList(3, QStringLiteral("Password not valid!")));
        // Five openings in order: two dialogs and the editor for the first and third openings, and
        // the dialog alone for the second.
        QCOMPARE(host.opened(), (QStringList{"frmPassword", "frmUserSetting", "frmPassword", "frmPassword", "frmUserSetting"}));
    }

    // Enter is neither default nor autoDefault, so the dialog never presses it as a default button
    // on Return; each try comes from the dialog's own Return handling.
    void passwordIsMasked()
    {
        TestDb db;
        frmPassword dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Password"));
        QCOMPARE(dlg.cmdEnter->text(), QStringLiteral("&Enter"));
        QCOMPARE(dlg.txtPassword->echoMode(), QLineEdit::Password);
        QVERIFY(!dlg.cmdEnter->isDefault());
        QVERIFY(!dlg.cmdEnter->autoDefault());
    }

    // On every other site the current-user component decides; the site name
    // is compared exactly, so "zarqen" is another site.
    void componentRights_data()
    {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("right1");
        QTest::addColumn<QString>("right2");
        QTest::addColumn<bool>("editorOpens");

        QTest::newRow("right code A") << "TESTSITE" << "A" << "" << true;
        // Right code A grants access in either of the two right slots.
        QTest::newRow("right code A second") << "TESTSITE" << "S" << "A" << true;
        QTest::newRow("settings but no right A") << "TESTSITE" << "S" << "" << false;
        QTest::newRow("no rights at all") << "TESTSITE" << "" << "" << false;
        // The site name is compared exactly, so lower-case "zarqen" takes the component path.
        QTest::newRow("zarqen in lower case, right A") << "zarqen" << "A" << "S" << true;
        QTest::newRow("zarqen in lower case, no right A") << "zarqen" << "S" << "" << false;
        // The trailing blank is not trimmed, so this is another site too.
        QTest::newRow("ZARQEN with a trailing blank") << "ZARQEN " << "S" << "" << false;
        QTest::newRow("empty site name") << "" << "A" << "" << true;
    }
    void componentRights()
    {
        QFETCH(QString, site);
        QFETCH(QString, right1);
        QFETCH(QString, right2);
        QFETCH(bool, editorOpens);

        TestDb db;
        // Department 00 and no supervisor codes, so only the component's rights can open the
        // editor.
        db.addEmployee("E001", "CLERK", "ONE", "PW", "00", right1, right2);
        db.loginAs("E001");
        strClientName = site;
        ScriptedHost host;
        MsgQueue msgs;
        host.once("frmUserSetting", [](QDialog*) {});

        openUserSettings();

        // Outside the one site, the password dialog never opens.
        QVERIFY(!host.opened().contains("frmPassword"));
        QCOMPARE(host.opened(), editorOpens ? QStringList{"frmUserSetting"} : QStringList{});
        if (editorOpens) {
            QCOMPARE(msgs.count(), 0);
        } else {
            // This denial ends in "!" and uses the Exclamation icon, unlike the password path's
            // "Access Denied".
            QCOMPARE(msgs.texts(), QStringList{"Access Denied!"});
            QCOMPARE(msgs.last().icon, MsgIcon::Exclamation);
            QCOMPARE(msgs.last().title, QStringLiteral("Message"));
        }
    }

    // A failing password check says why and leaves the dialog open, without counting a try.
    void databaseFailureKeepsDialogOpen()
    {
        TestDb db;
        db.addEmployee(kSupervisor, "SUPER", "VISOR", kSupervisorPassword, "53", "A", "S");
        strClientName = QStringLiteral("ZARQEN");
        ScriptedHost host;
        MsgQueue msgs;

        host.once("frmPassword", [&](QDialog* w) {
            auto* dlg = qobject_cast<frmPassword*>(w);
            // While the table is renamed, every check fails in the database. Four right tries
            // would use up all four tries if failures counted, so the visible dialog at the next
            // check shows that they do not.
            db.exec("ALTER TABLE Password.tbpasswordmain RENAME TO tbpasswordmain_gone");
            for (int i = 0; i < 4; ++i)
                tryPassword(dlg, kSupervisor, kSupervisorPassword);
            QVERIFY(dlg->isVisible());
            // With the table back, a fifth try succeeds and opens the editor.
            db.exec("ALTER TABLE Password.tbpasswordmain_gone RENAME TO tbpasswordmain");
            tryPassword(dlg, kSupervisor, kSupervisorPassword);
        });
        host.once("frmUserSetting", [](QDialog*) {});

        openUserSettings();

        // Exactly four messages, one per failed check, each starting with "ERROR : " and never
        // holding the typed password.
        QCOMPARE(msgs.count(), 4);
        for (const MsgQueue::Shown& s : msgs.shown()) {
            QVERIFY2(s.call.text.startsWith("ERROR : "), qPrintable(s.call.text));
            QVERIFY(!s.call.text.contains(kSupervisorPassword));
            QCOMPARE(s.call.title, QStringLiteral("Message"));
        }
        QCOMPARE(host.opened(), (QStringList{"frmPassword", "frmUserSetting"}));
    }
};

// QTEST_MAIN builds the application and runs every private slot, and each _data slot feeds its
// namesake once per row.
QTEST_MAIN(TestUserSettingsAccess)
#include "test_usersettings_access.moc"
