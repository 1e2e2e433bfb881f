/*
 * Drives the current-user component through its login window with simulated keys and clicks, then
 * checks who is logged in, which messages were shown and which dialogs were opened or left open.
 * ScriptedHost runs a test's lambda when a frmLogin dialog opens, and MsgQueue collects the
 * message boxes shown, with their texts and icons. TestDb supplies a prepared database with
 * employees, and TempHome supplies an empty home where settings and embedded files are made. init
 * installs a handler that collects every log line so tests can assert that no password reaches the
 * log. cleanup restores that handler and clears any embedded preparer, which is static state that
 * later tests would otherwise inherit.
 */
#include "hisdb/HisDb.h"
#include "platform/db/SqliteConnection.h"
#include "platform/ui/ModalHost.h"
#include "platform/user/CurrentUser.h"
#include "platform/user/PasswordCipher.h"
#include "platform/user/frmLogin.h"
#include "tests/support/MsgQueue.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDb.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include "tests/support/Skips.h"
#include <QtTest>

namespace {

// Unknown codes and wrong passwords must both give this same text, as the rows of attempts_data
// show.
const QString kRefused = QStringLiteral("Invalid employee code or password.");

// Everything the program logs while a test runs, to prove no password is written.
QStringList& logged()
{
    // Function-local static, built on first use and shared by every test in the process; init
    // empties it before each test.
    static QStringList lines;
    return lines;
}

// Recorded as text only: type and context are dropped, and nothing is printed while a test runs.
void captureLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logged() << text;
}

QStringList dbFiles(const QString& folder)
{
    // Only regular files ending in .db, sorted by name, so that a comparison with a fixed list
    // does not depend on directory order.
    return QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files, QDir::Name);
}

// Types a code and a password as a person would and confirms with Enter or the OK button.
void typeLogin(frmLogin* w, const QString& code, const QString& password, bool enter)
{
    // Selecting all and pressing Delete empties the code box, so a second attempt does not append
    // to the first code. The password box is not cleared here because a refusal empties it, as
    // attempts checks.
    w->txtEmployeeCode->selectAll();
    QTest::keyClick(w->txtEmployeeCode, Qt::Key_Delete);
    QTest::keyClicks(w->txtEmployeeCode, code);
    QTest::keyClicks(w->txtPassword, password);
    // Having both ways to confirm lets a test cover Enter and the OK button.
    if (enter)
        QTest::keyClick(w->txtPassword, Qt::Key_Return);
    else
        QTest::mouseClick(w->cmdOK, Qt::LeftButton);
}

} // namespace

// The current-user component: its login window driven as a person would, the
// opening of the database from its settings file (first start, later starts,
// an ODBC string that fails), the rights decisions, and that no password is
// ever shown or logged.
class TestCurrentUser : public QObject {
    Q_OBJECT

    QtMessageHandler m_previousLog = nullptr;

private slots:
    void init()
    {
        logged().clear();
        // Keeps the handler that was in place so that cleanup can put it back; capture must begin
        // before the component runs.
        m_previousLog = qInstallMessageHandler(captureLog);
    }
    void cleanup()
    {
        qInstallMessageHandler(m_previousLog);
        // A preparer lambda captures a test's locals by reference, so it must not outlive that
        // test.
        CurrentUser::setEmbeddedPreparer(nullptr);
    }

    void loginWindowLooks()
    {
        TestDb db;
        ScriptedHost host;
        bool checked = false;
        host.once("frmLogin", [&](QDialog* d) {
            auto* w = qobject_cast<frmLogin*>(d);
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QString("Velmora - Log In"));
            QCOMPARE(w->txtPassword->echoMode(), QLineEdit::Password);
            QCOMPARE(w->cmdOK->text(), QString("&OK"));
            QCOMPARE(w->cmdCancel->text(), QString("&Cancel"));
            QVERIFY(w->cmdOK->isDefault());
            QCOMPARE(w->focusWidget(), w->txtEmployeeCode);
            checked = true;
        });
        // The lambda neither confirms nor cancels, so after ShowMain returns leftOpen still lists
        // frmLogin.
        db.user().ShowMain();
        QVERIFY(checked);
        QCOMPARE(host.leftOpen(), QStringList{"frmLogin"});
    }

    // Each row: the attempts typed in one opening of the login window
    // ("code|password"), then whether the person gives up with Cancel.
    void attempts_data()
    {
        // Columns: the attempts typed, whether the component ends connected, how many refusal
        // messages appear, and the employee code reported afterwards (empty when logged out).
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<QString>("code");

        QTest::newRow("right code and password") << QStringList{"E001|secret"} << true << 0 << "E001";
        // Blanks and lower case are removed from the typed code before matching, and the reported
        // code is the stored one, E001.
        QTest::newRow("code in lower case with blanks gives the stored code")
            << QStringList{" e001 |secret"} << true << 0 << "E001";
        QTest::newRow("wrong password, then gives up") << QStringList{"E001|wrong"} << false << 1 << "";
        QTest::newRow("unknown code") << QStringList{"X999|secret"} << false << 1 << "";
        QTest::newRow("password letter case matters") << QStringList{"E001|SECRET"} << false << 1 << "";
        QTest::newRow("empty password") << QStringList{"E001|"} << false << 1 << "";
        QTest::newRow("another employee's password") << QStringList{"E001|other"} << false << 1 << "";
        // Codes holding quotes and comment marks are refused like any unknown code, so the two
        // attempts give two refusals.
        QTest::newRow("quote in the code is only text") << QStringList{"E001'--|x", "' OR ''='|x"} << false << 2 << "";
        // Worked trace: attempt 0 (Enter) has a wrong password, attempt 1 (OK button) has the
        // other employee's code, and attempt 2 (Enter) succeeds. The window then closes, so the
        // loop returns with two refusals counted.
        QTest::newRow("two wrong tries, then right") << QStringList{"E001|secre", "E002|secret", "E001|secret"}
                                                     << true << 2 << "E001";
        QTest::newRow("other employee logs in") << QStringList{"e002|other"} << true << 0 << "E002";
    }
    void attempts()
    {
        QFETCH(QStringList, attempts);
        QFETCH(bool, connected);
        QFETCH(int, refusals);
        QFETCH(QString, code);

        TestDb db;
        // The last two arguments are the right codes, A and S; HAVE_RIGHTS("A") is checked below
        // for E001.
        db.addEmployee("E001", "DELA CRUZ", "JUAN", "secret", "10", "A", "S");
        db.addEmployee("E002", "SANTOS", "MARIA", "other");
        ScriptedHost host;
        MsgQueue msgs;
        host.once("frmLogin", [&](QDialog* d) {
            auto* w = qobject_cast<frmLogin*>(d);
            // Even-indexed attempts confirm with Enter and odd ones with the OK button, so rows
            // with several attempts exercise both ways.
            for (int i = 0; i < attempts.size(); ++i) {
                const QStringList pair = attempts[i].split('|');
                const int before = msgs.count();
                typeLogin(w, pair[0], pair[1], i % 2 == 0);
                // A hidden window means the login was accepted and the dialog closed, so nothing
                // more is typed.
                if (!w->isVisible())
                    return;
                // Refused: told once, the password box emptied and ready for another try.
                QCOMPARE(msgs.count(), before + 1);
                QCOMPARE(msgs.lastText(), kRefused);
                QCOMPARE(msgs.last().icon, MsgIcon::Exclamation);
                QVERIFY(w->txtPassword->text().isEmpty());
                QCOMPARE(w->focusWidget(), w->txtPassword);
            }
            // Reached only when every attempt was refused; the person then gives up.
            QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
            QVERIFY(!w->isVisible());
        });
        db.user().ShowMain();

        // Exactly one opening of the login window, whether it ended in a login or a cancel, and
        // none still open.
        QCOMPARE(host.opened(), QStringList{"frmLogin"});
        QVERIFY(host.leftOpen().isEmpty());
        QCOMPARE(db.user().Connected(), connected);
        QCOMPARE(msgs.count(), refusals);
        QCOMPARE(db.user().employeecode(), code);
        if (code == "E001") {
            QCOMPARE(db.user().EmployeeName(), QString("JUAN DELA CRUZ"));
            QVERIFY(db.user().HAVE_RIGHTS("A"));
        }
        // ServerPassword reads back empty in every row, so no password is given back through this
        // getter.
        QCOMPARE(db.user().ServerPassword(), QString());
        // Every captured log line is checked against both employees' passwords.
        for (const QString& line : logged())
            QVERIFY2(!line.contains("secret") && !line.contains("other"), qPrintable(line));
    }

    void closingWithoutLoginLeavesLoggedOut_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Esc") << "esc";
        QTest::newRow("close box") << "close";
    }
    // Each way of closing must leave the component logged out without any message, even though a
    // valid pair was typed.
    void closingWithoutLoginLeavesLoggedOut()
    {
        QFETCH(QString, how);
        TestDb db;
        db.addEmployee("E001", "DELA CRUZ", "JUAN", "secret");
        ScriptedHost host;
        MsgQueue msgs;
        host.once("frmLogin", [&](QDialog* d) {
            auto* w = qobject_cast<frmLogin*>(d);
            // A right pair typed but never confirmed does not log in.
            QTest::keyClicks(w->txtEmployeeCode, "E001");
            QTest::keyClicks(w->txtPassword, "secret");
            if (how == "cancel")
                QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
            else if (how == "esc")
                QTest::keyClick(w->txtPassword, Qt::Key_Escape);
            else
                w->close();
            QVERIFY(!w->isVisible());
        });
        db.user().ShowMain();
        QVERIFY(host.leftOpen().isEmpty());
        QVERIFY(!db.user().Connected());
        QVERIFY(db.user().employeecode().isEmpty());
        // CheckUserSettings is false while logged out, as loggedOutHoldsNoRights also shows.
        QVERIFY(!db.user().CheckUserSettings());
        QCOMPARE(msgs.count(), 0);
    }

    // Enter in the code box goes on to the empty password box; Enter there logs in.
    void enterFromCodeToPasswordToLogin()
    {
        TestDb db;
        db.addEmployee("E001", "DELA CRUZ", "JUAN", "secret");
        ScriptedHost host;
        MsgQueue msgs;
        host.once("frmLogin", [&](QDialog* d) {
            auto* w = qobject_cast<frmLogin*>(d);
            QTest::keyClicks(w->txtEmployeeCode, "E001");
            // Return in the code box must not submit: the window stays open and focus moves on to
            // the password box.
            QTest::keyClick(w->txtEmployeeCode, Qt::Key_Return);
            QVERIFY(w->isVisible());
            QCOMPARE(w->focusWidget(), w->txtPassword);
            QTest::keyClicks(w->txtPassword, "secret");
            // Key_Enter is used here while other tests use Key_Return, so both keys confirm.
            QTest::keyClick(w->txtPassword, Qt::Key_Enter);
        });
        db.user().ShowMain();
        QCOMPARE(msgs.count(), 0);
        QVERIFY(host.leftOpen().isEmpty());
        QVERIFY(db.user().Connected());
    }

    void emptyCodeIsAskedFor()
    {
        TestDb db;
        db.addEmployee("E001", "DELA CRUZ", "JUAN", "");
        ScriptedHost host;
        MsgQueue msgs;
        host.once("frmLogin", [&](QDialog* d) {
            auto* w = qobject_cast<frmLogin*>(d);
            // A code made only of blanks counts as empty. The window stays open with focus back in
            // the code box.
            typeLogin(w, "  ", "", false);
            QVERIFY(w->isVisible());
            QCOMPARE(msgs.texts(), QStringList{"Please enter your employee code."});
            QCOMPARE(w->focusWidget(), w->txtEmployeeCode);
        });
        db.user().ShowMain();
        QVERIFY(!db.user().Connected());
    }

    void unreadablePasswordTableIsToldAndRetryable()
    {
        TestDb db;
        // Without the table, the password lookup fails with a database error instead of giving a
        // refusal.
        db.exec("DROP TABLE Password.tbpasswordmain");
        ScriptedHost host;
        MsgQueue msgs;
        host.once("frmLogin", [&](QDialog* d) {
            auto* w = qobject_cast<frmLogin*>(d);
            typeLogin(w, "E001", "secret", false);
            // The window stays open, so the person can try again once the table can be read.
            QVERIFY(w->isVisible());
            QCOMPARE(msgs.count(), 1);
            QVERIFY2(msgs.lastText().startsWith("The password database cannot be read:\n"), qPrintable(msgs.lastText()));
            // The message carries the database's reason, which names the table, but never the
            // typed password; its icon is Critical, unlike the Exclamation of a refusal.
            QVERIFY(msgs.lastText().contains("tbpasswordmain", Qt::CaseInsensitive));
            QVERIFY(!msgs.lastText().contains("secret"));
            QCOMPARE(msgs.last().icon, MsgIcon::Critical);
        });
        db.user().ShowMain();
        QVERIFY(!db.user().Connected());
    }

    // No settings file: one is made with a cipher key of its own, the embedded
    // database is made in the user's data folder and prepared with that key;
    // a later start reads the same file and opens the same database.
    void firstAndLaterStart()
    {
        TempHome home;
        QList<bool> createdFlags;
        // The preparer gets the connection, whether the database was just made, and an encipher
        // function bound to the new settings' key. Only on creation does it add a login for the
        // test.
        CurrentUser::setEmbeddedPreparer([&](SqliteConnection& conn, bool created, const std::function<QString(const QString&)>& encipher) {
            createdFlags << created;
            hisdb::prepare(conn, created, encipher);
            if (created) {
                // The master row supplies the middle name, which gives the form ANA L. REYES
                // checked below.
                conn.execute("INSERT INTO Password..tbPasswordMaster (EmployeeID, LastName, FirstName, MiddleName) VALUES ('T900', 'REYES', 'ANA', 'LOPEZ')");
                // The stored password goes through encipher, so the login succeeds only if the
                // component deciphers with the same key.
                conn.execute("INSERT INTO Password..tbpasswordmain (EmployeeID, LastName, Right_Code1, Password) VALUES ('T900', 'REYES', 'A', ?)",
                             {encipher("first pass")});
            }
        });
        ScriptedHost host;
        // on, not once, answers every opening, since each of the two starts opens the login
        // window.
        host.on("frmLogin", [](QDialog* d) { typeLogin(qobject_cast<frmLogin*>(d), "T900", "first pass", true); });
        MsgQueue msgs;

        QVERIFY(!QFile::exists(home.ini()));
        {
            // Each start gets its own CurrentUser in a scope, so the first is destroyed before the
            // second start begins.
            CurrentUser user;
            user.ShowMain();
            QVERIFY2(msgs.count() == 0, qPrintable(msgs.texts().join('\n')));
            QVERIFY(user.Connected());
            QCOMPARE(user.employeecode(), QString("T900"));
            QCOMPARE(user.EmployeeName(), QString("ANA L. REYES"));
            QCOMPARE(user.settings().folder, home.embeddedFolder());
        }
        // So far prepare was called once, with created true.
        QCOMPARE(createdFlags, QList<bool>{true});

        // The file: readable by its owner only, with a valid key of its own.
        QVERIFY(QFile::exists(home.ini()));
        // The group and other read bits are masked out, and the result must be no permissions at
        // all.
        QCOMPARE(QFile::permissions(home.ini()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QSettings ini(home.ini(), QSettings::IniFormat);
        const QString key = ini.value("Cipher/Key").toString();
        const int startByte = ini.value("Cipher/StartByte").toInt();
        // The key must be exactly 13 capital letters and the start byte must lie in 16..255.
        // unusableSettings_data tests the same bounds from outside.
        QVERIFY2(QRegularExpression("^[A-Z]{13}$").match(key).hasMatch(), qPrintable(key));
        QVERIFY(startByte >= 16 && startByte <= 255);
        QCOMPARE(ini.value("Database/Backend").toString(), QString("embedded"));
        QCOMPARE(dbFiles(home.embeddedFolder()),
                 (QStringList{"Bravik.db", "Build_file.db", "Password.db", "Patient_Data.db", "STATION.db", "billing.db"}));

        // The preparer enciphered with the file's key and starting byte.
        {
            SqliteConnection check(home.embeddedFolder());
            const Recordset rs = check.execute("SELECT Password FROM Password..tbpasswordmain WHERE EmployeeID = 'T900'");
            // cipherText with the file's key and start byte must reproduce the text that the
            // preparer stored.
            QCOMPARE(rs.text("Password"), cipherText("E", key, "first pass", startByte));
        }

        {
            CurrentUser user;
            user.ShowMain();
            QVERIFY(user.Connected());
            QCOMPARE(user.settings().cipherKey, key);
        }
        // The second start calls prepare again, with created false, so the demo rows are not
        // inserted twice.
        QCOMPARE(createdFlags, (QList<bool>{true, false}));
        QCOMPARE(host.opened(), (QStringList{"frmLogin", "frmLogin"}));
        QCOMPARE(msgs.count(), 0);
        for (const QString& line : logged())
            QVERIFY2(!line.contains("first pass") && !line.contains(key), qPrintable(line));
    }

    // A new database whose preparation fails is removed, so that the next
    // start makes it again with its demo data instead of opening it half made.
    void failedPreparationOfNewDatabase()
    {
        TempHome home;
        QList<bool> createdFlags;
        CurrentUser::setEmbeddedPreparer([&](SqliteConnection&, bool created, const std::function<QString(const QString&)>&) {
            createdFlags << created;
            // Every call throws, so no start can finish preparing a new database.
            throw DbError("disk I/O error");
        });
        ScriptedHost host;
        MsgQueue msgs;
        // Two starts are made. Had the half-made database been kept, the second flag would be
        // false; both being true shows that the files were removed.
        for (int start = 0; start < 2; ++start) {
            CurrentUser user;
            user.ShowMain();
            QVERIFY(!user.Connected());
            // With no open connection, sqlconnection throws instead of returning one.
            QVERIFY_THROWS_EXCEPTION(DbError, user.sqlconnection());
        }
        QCOMPARE(createdFlags, (QList<bool>{true, true}));
        QCOMPARE(msgs.texts(), (QStringList{"The database cannot be opened:\ndisk I/O error",
                                            "The database cannot be opened:\ndisk I/O error"}));
        QCOMPARE(msgs.last().icon, MsgIcon::Critical);
        QVERIFY(dbFiles(home.embeddedFolder()).isEmpty());
        // The login window never opens when the database cannot be opened.
        QVERIFY(host.opened().isEmpty());
    }

    void odbcFailureHidesThePassword()
    {
        TempHome home;
        // The named driver does not exist, so opening fails; the string holds a PWD item that the
        // message must not show.
        home.writeIni("odbc", "", "DRIVER={No Such Driver 42};SERVER=db1;UID=clinic;PWD=S3cr3t!x;DATABASE=Bravik",
                      "QWERTYUIOPASD", "77");
        ScriptedHost host;
        MsgQueue msgs;
        CurrentUser user;
        user.ShowMain();
        QVERIFY(!user.Connected());
        QVERIFY(host.opened().isEmpty());
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.lastText().startsWith("The database cannot be opened:\n"), qPrintable(msgs.lastText()));
        // Some reason must follow the prefix, not the prefix alone.
        QVERIFY(msgs.lastText().size() > QString("The database cannot be opened:\n").size());
        QVERIFY(!msgs.lastText().contains("S3cr3t"));
        QCOMPARE(msgs.last().icon, MsgIcon::Critical);
        // The server and user are read from the connection string and can be read back, while the
        // password cannot.
        QCOMPARE(user.ServerName(), QString("db1"));
        QCOMPARE(user.UserID(), QString("clinic"));
        QCOMPARE(user.ServerPassword(), QString());
        for (const QString& line : logged())
            QVERIFY2(!line.contains("S3cr3t"), qPrintable(line));
    }

    // A connection string that works opens the login window on that
    // connection (the SQLite ODBC driver stands in for the hospital's server).
    void odbcConnectionOpensTheLogin()
    {
        QFile drivers("/etc/odbcinst.ini");
        // Skipped when the system's ODBC driver list has no SQLite3 entry.
        if (!drivers.open(QIODevice::ReadOnly) || !drivers.readAll().contains("[SQLite3]"))
            QSKIP_MISSING_TOOL("the SQLite3 ODBC driver");
        TempHome home;
        home.writeIni("odbc", "", QString("DRIVER=SQLite3;Database=%1;UID=clinic;PWD=S3cr3t!x").arg(home.path("server.db")),
                      "QWERTYUIOPASD", "77");
        ScriptedHost host;
        MsgQueue msgs;
        bool sawConnection = false;
        CurrentUser user;
        host.once("frmLogin", [&](QDialog* d) {
            // Checked from inside the dialog, which shows that the connection is already open on
            // the odbc backend while the login window is up.
            sawConnection = user.sqlconnection().backend() == "odbc";
            QTest::mouseClick(qobject_cast<frmLogin*>(d)->cmdCancel, Qt::LeftButton);
        });
        user.ShowMain();
        QVERIFY(sawConnection);
        QCOMPARE(host.opened(), QStringList{"frmLogin"});
        QCOMPARE(msgs.count(), 0);
        // The login was cancelled, so the component is not connected even though the connection
        // had opened.
        QVERIFY(!user.Connected());
        QCOMPARE(user.UserID(), QString("clinic"));
        QCOMPARE(user.ServerPassword(), QString());
    }

    // A settings file that cannot be used is told before any database is
    // made (a new database's passwords would be enciphered with a bad key).
    void unusableSettings_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("startByte");
        QTest::addColumn<QString>("message");

        // %1 is filled in with the native path of the settings file when the test runs.
        const QString cipher = "The password cipher settings in %1 are not valid";
        // Each row breaks one rule: the key must be 13 capital letters and the start byte an
        // integer from 16 to 255. For example, 15 and 256 lie just outside that range.
        QTest::newRow("key in lower case") << "embedded" << "qwertyuiopasd" << "77" << cipher;
        QTest::newRow("key of 12 letters") << "embedded" << "QWERTYUIOPAS" << "77" << cipher;
        QTest::newRow("no key") << "embedded" << "" << "77" << cipher;
        QTest::newRow("start byte 15") << "embedded" << "QWERTYUIOPASD" << "15" << cipher;
        QTest::newRow("start byte 256") << "embedded" << "QWERTYUIOPASD" << "256" << cipher;
        QTest::newRow("start byte not a number") << "embedded" << "QWERTYUIOPASD" << "7x" << cipher;
        // Backend errors carry the general "cannot be opened" prefix, while cipher errors do not.
        QTest::newRow("unknown database type") << "oracle" << "QWERTYUIOPASD" << "77"
                                               << "The database cannot be opened:\nThe database type \"oracle\" in %1 is not known";
        QTest::newRow("odbc without a string") << "odbc" << "QWERTYUIOPASD" << "77"
                                               << "The database cannot be opened:\nNo ODBC connection string is set in %1";
    }
    void unusableSettings()
    {
        QFETCH(QString, backend);
        QFETCH(QString, key);
        QFETCH(QString, startByte);
        QFETCH(QString, message);

        TempHome home;
        const QString folder = home.path("db");
        // The arguments are backend, data folder, an empty connection string, key and start byte.
        home.writeIni(backend, folder, "", key, startByte);
        bool prepared = false;
        CurrentUser::setEmbeddedPreparer([&](SqliteConnection&, bool, const std::function<QString(const QString&)>&) { prepared = true; });
        ScriptedHost host;
        MsgQueue msgs;
        CurrentUser user;
        user.ShowMain();
        QVERIFY(!user.Connected());
        // The preparer never runs and the folder stays free of .db files, which shows that the
        // settings are checked before any database file is made.
        QVERIFY(!prepared);
        QVERIFY(host.opened().isEmpty());
        QVERIFY(dbFiles(folder).isEmpty());
        QCOMPARE(msgs.count(), 1);
        const QString expected = message.arg(QDir::toNativeSeparators(home.ini()));
        // startsWith leaves room for further advice after the fixed text.
        QVERIFY2(msgs.lastText().startsWith(expected), qPrintable(msgs.lastText()));
    }

    void withoutSecrets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("connectionString");
        QTest::addColumn<QString>("expected");

        // The value of a PWD or Password item is replaced by five asterisks, whatever its length.
        QTest::newRow("PWD item") << "Cannot connect: DRIVER=x;UID=sa;PWD=abc123;DATABASE=y" << ""
                                  << "Cannot connect: DRIVER=x;UID=sa;PWD=*****;DATABASE=y";
        QTest::newRow("Password item in any case, blanks around =") << "password = hunter22" << ""
                                                                    << "password = *****";
        // A braced value runs to its closing brace, with }} standing for one }, so the ; inside it
        // does not end the item.
        QTest::newRow("braced value holding ; and }}") << "conn PWD={a;b}}c};UID=u" << "PWD={a;b}}c};UID=u"
                                                       << "conn PWD=*****;UID=u";
        // The password taken from the connection string is also masked wherever it appears bare in
        // the text, here between quotes.
        QTest::newRow("value echoed without its key") << "Login failed with 'Zq9pass' for clinic" << "UID=clinic;PWD=Zq9pass"
                                                      << "Login failed with '*****' for clinic";
        // The bare form of a braced value is its unescaped content: {a;b}}c} gives a;b}c, which is
        // found and masked.
        QTest::newRow("braced value echoed bare") << "bad password a;b}c" << "PWD={a;b}}c}" << "bad password *****";
        QTest::newRow("nothing secret") << "Data source name not found" << "DSN=x;UID=u"
                                        << "Data source name not found";
        // An empty password masks nothing, so the text is returned unchanged.
        QTest::newRow("empty password") << "Login failed" << "DSN=x;PWD=;UID=u" << "Login failed";
    }
    void withoutSecrets()
    {
        QFETCH(QString, text);
        QFETCH(QString, connectionString);
        QFETCH(QString, expected);
        // The leading :: calls the free function of that name, not this test slot.
        QCOMPARE(::withoutSecrets(text, connectionString), expected);
    }

    // Rights: any right code opens the user settings; HAVE_RIGHTS compares a
    // code with both right codes, trimmed and without regard to letter case.
    void rights_data()
    {
        QTest::addColumn<QString>("right1");
        QTest::addColumn<QString>("right2");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("settings");
        QTest::addColumn<bool>("has");

        // settings is true when either right code is non-blank. has is true when the asked code,
        // trimmed, equals either right code, trimmed, ignoring case.
        QTest::newRow("supervisor asked A") << "A" << "S" << "A" << true << true;
        QTest::newRow("supervisor asked S") << "A" << "S" << "S" << true << true;
        QTest::newRow("second code only") << "" << "A" << "A" << true << true;
        // Worked case: "a " and " A" both trim to A, and case is ignored, so the code matches.
        QTest::newRow("blanks and lower case") << "a " << "" << " A" << true << true;
        QTest::newRow("other right") << "B" << "" << "A" << true << false;
        // The match is on the whole code, so AS does not grant A.
        QTest::newRow("no partial match") << "AS" << "" << "A" << true << false;
        QTest::newRow("no rights") << "" << "" << "A" << false << false;
        QTest::newRow("empty code asked") << "A" << "S" << "" << true << false;
        // An asked code that is blank after trimming never matches, even against blank rights.
        QTest::newRow("blank code asked against blank rights") << "" << "" << " " << false << false;
    }
    void rights()
    {
        QFETCH(QString, right1);
        QFETCH(QString, right2);
        QFETCH(QString, asked);
        QFETCH(bool, settings);
        QFETCH(bool, has);

        TestDb db;
        db.addEmployee("E001", "DELA CRUZ", "JUAN", "secret", "53", right1, right2);
        // loginAs logs E001 in without the login window, so only the rights logic is tested.
        db.loginAs("E001");
        QCOMPARE(db.user().CheckUserSettings(), settings);
        QCOMPARE(db.user().HAVE_RIGHTS(asked), has);
    }

    void loggedOutHoldsNoRights()
    {
        TestDb db;
        db.addEmployee("E001", "DELA CRUZ", "JUAN", "secret", "53", "A", "S");
        // Without a login there are no rights, even for an employee whose row holds A and S.
        QVERIFY(!db.user().Connected());
        QVERIFY(!db.user().CheckUserSettings());
        QVERIFY(!db.user().HAVE_RIGHTS("A"));
    }

    void employeeName_data()
    {
        QTest::addColumn<bool>("inMaster");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("name");
        // The name is the first name, then the middle initial with a point, then the last name;
        // PEREZ gives JUAN P. DELA CRUZ. Without a master row, only the password row's last name
        // is used.
        QTest::newRow("master with middle name") << true << "PEREZ" << "JUAN P. DELA CRUZ";
        QTest::newRow("master without middle name") << true << "" << "JUAN DELA CRUZ";
        QTest::newRow("only the password row") << false << "" << "DELA CRUZ";
    }
    void employeeName()
    {
        QFETCH(bool, inMaster);
        QFETCH(QString, middle);
        QFETCH(QString, name);
        TestDb db;
        if (inMaster)
            db.exec("INSERT INTO Password..tbPasswordMaster (EmployeeID, LastName, FirstName, MiddleName) VALUES ('e001 ', 'DELA CRUZ ', 'JUAN', ?)",
                    {middle});
        // The password is enciphered with TestDb's fixed key and start byte, so that typing pw
        // matches.
        db.exec("INSERT INTO Password..tbpasswordmain (EmployeeID, LastName, Right_Code1, Password) VALUES ('e001 ', 'DELA CRUZ', 'A', ?)",
                {cipherText("E", TestDb::kCipherKey, "pw", TestDb::kCipherStartByte)});
        ScriptedHost host;
        host.once("frmLogin", [](QDialog* d) { typeLogin(qobject_cast<frmLogin*>(d), "E001", "pw", false); });
        db.user().ShowMain();
        QVERIFY(db.user().Connected());
        QCOMPARE(db.user().EmployeeName(), name);
        // employeecode is given back as stored, untrimmed and in lower case, unlike the typed
        // code.
        QCOMPARE(db.user().employeecode(), QString("e001 "));   // as stored
    }
};

VELMORA_TEST_MAIN(TestCurrentUser)
#include "test_currentuser.moc"
