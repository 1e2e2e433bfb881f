/*
 * Tests the main window's start-up, its menu rules, the exit question and how failing commands are
 * reported, all against a fresh test database, with message boxes captured instead of shown.
 * Before each test, init installs a handler that records every box and answers it from a queue,
 * builds a database with one site row and one employee, and logs that employee in. Each test seeds
 * menu rows through seed and then calls start, which builds the window and returns what Form_Load
 * returned. cleanup destroys the window, then the database, then puts back the handler that was
 * there before.
 */
#include "core/Globals.h"
#include "core/MenuCommands.h"
#include "core/ModFuncMenus.h"
#include "core/frmVelmora.h"
#include "core/MainBackground.h"
#include "platform/codesearch/CodeSearch.h"
#include "platform/ui/ModalHost.h"
#include "platform/ui/MsgBox.h"
#include "platform/user/frmLogin.h"
#include <QLineEdit>
#include <QPushButton>
#include "tests/support/TestDb.h"
#include <QAction>
#include <QtTest>

using namespace Globals;

// Start-up of the main window, the menu catalogue with its site and user
// rules, and the exit question. The user is logged in by the fixture.
struct Rows {
    // Status is a QVariant so that cases can give a bool, text in any case, or an invalid QVariant
    // and check how the window reads each one.
    QList<QPair<QString, QVariant>> site;   // MenuID, Status
    QList<QPair<QString, QVariant>> user;   // for E001
};
// Lets the QTest data tables carry Rows as a column type.
Q_DECLARE_METATYPE(Rows)

class TestMainWindow : public QObject {
    Q_OBJECT

    QStringList messages;
    // Full calls are kept next to the plain texts so that tests can check the icon, buttons and
    // title as well.
    QList<MsgBoxCall> calls;
    // Answers are taken from the front, one per box shown.
    QList<MsgResult> answers;
    MsgBoxHandler previous;

    std::unique_ptr<TestDb> db;
    std::unique_ptr<frmVelmora> w;

    // Rows are inserted in list order, and the "last row wins" cases depend on that order.
    void seed(const Rows& rows)
    {
        for (const auto& r : rows.site)
            db->exec("INSERT INTO Bravik..tbMenu (MenuID, Status) VALUES (?, ?)", {r.first, r.second});
        for (const auto& r : rows.user)
            db->exec("INSERT INTO Bravik..tbUserSettings (EmployeeID, MenuID, Status) VALUES ('E001', ?, ?)", {r.first, r.second});
    }

    // A new window is made on each call, so start-up state from an earlier test is never reused.
    bool start()
    {
        w = std::make_unique<frmVelmora>();
        return w->Form_Load();
    }

    // Takes a plain int so that the data tables can list entries as numbers.
    bool shown(int id) { return w->entryVisible(MenuId(id)); }
    bool enabled(int id) { return w->entryEnabled(MenuId(id)); }

private slots:
    void init()
    {
        messages.clear();
        calls.clear();
        answers.clear();
        // The handler in place before this test is kept so that cleanup can restore it.
        previous = setMsgBoxHandler([this](const MsgBoxCall& c) {
            messages << c.text;
            calls << c;
            // With no answer queued every box gets OK, so tests that expect no question need not
            // queue anything.
            return answers.isEmpty() ? MsgResult::OK : answers.takeFirst();
        });
        db = std::make_unique<TestDb>();
        // The trailing blank in the name is deliberate: startUpFillsStateAndStatusBar checks that
        // it is kept as is.
        db->addHospital("ST. TEST HOSPITAL ", "12 MAIN ST", "TESTSITE");
        db->addEmployee("E001", "DELA CRUZ", "JUAN", "secret");
        // Tests whose names begin with "login" start with nobody logged in, so Form_Load has to
        // open the login dialog.
        if (!QByteArray(QTest::currentTestFunction()).startsWith("login"))
            db->loginAs("E001");
    }
    void cleanup()
    {
        // The window is destroyed before the database it was started on.
        w.reset();
        db.reset();
        setMsgBoxHandler(previous);
    }

    void loginCancelledEndsSilently()
    {
        // The scripted host runs the given callback when a dialog with that name opens, and it
        // records which dialogs opened.
        ScriptedHost host;
        host.on("frmLogin", [](QDialog* d) { d->findChild<QPushButton*>("cmdCancel")->click(); });
        // A cancelled login makes Form_Load return false without any message.
        QVERIFY(!start());
        QCOMPARE(host.opened(), QStringList{"frmLogin"});
        QVERIFY(messages.isEmpty());
        QVERIFY(strHospitalName.isEmpty());   // the site row was never read
        QVERIFY(!objCodeSearch);
    }

    void loginThenStartUp()
    {
        // Entry 1 gets both a site row and a rights row, so it ends up shown and enabled.
        seed({{{"1", true}}, {{"1", true}}});
        ScriptedHost host;
        host.on("frmLogin", [](QDialog* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("txtEmployeeCode"), "E001");
            QTest::keyClicks(d->findChild<QLineEdit*>("txtPassword"), "secret");
            d->findChild<QPushButton*>("cmdOK")->click();
        });
        QVERIFY(start());
        QVERIFY(messages.isEmpty());
        // The employee code typed into the login dialog appears in status bar panel 2.
        QCOMPARE(w->panelText(2), QString("E001"));
        QVERIFY(objCodeSearch);
        QVERIFY(enabled(1));
    }

    void startUpFillsStateAndStatusBar()
    {
        seed({{{"1", true}}, {{"1", true}}});
        QVERIFY(start());
        QVERIFY(messages.isEmpty());
        QCOMPARE(strHospitalName, QString("ST. TEST HOSPITAL "));
        QCOMPARE(strHospitalAddress, QString("12 MAIN ST"));
        QCOMPARE(strClientName, QString("TESTSITE"));
        QCOMPARE(strMTSServerName, QString("MTS"));
        // The server date is read live from the test database, so it only has to fall within a
        // minute of the workstation clock.
        QVERIFY(qAbs(dtmServerDate.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(w->windowTitle(), QString("Visual Quildra - Velmora Medicine"));
        // Its own icon and the background picture in the client area.
        QVERIFY(!w->windowIcon().isNull());
        QVERIFY(!w->windowIcon().pixmap(32, 32).isNull());
        // The client area must be a MainBackground, not just any widget.
        auto* background = qobject_cast<MainBackground*>(w->centralWidget());
        QVERIFY(background);
        QVERIFY(!background->picture().isNull());
        QCOMPARE(w->panelText(1), QString("User I.D. :"));
        QCOMPARE(w->panelText(2), QString("E001"));
        QCOMPARE(w->panelText(3), QString("User Name :"));
        QVERIFY(w->panelText(4).contains("JUAN"));
        // the code-search component: no MTS server whatever the site row says,
        // search mode, the one connection and the hospital's name
        QVERIFY(objCodeSearch);
        // The site row gives "MTS", yet the component's server is left empty.
        QCOMPARE(objCodeSearch->MTS_Server, QString());
        QVERIFY(objCodeSearch->SearchMode);
        // Comparing addresses shows that the component uses the current user's own connection
        // object rather than a second one.
        QCOMPARE(objCodeSearch->connection(), &objCurrentUser->sqlconnection());
        QCOMPARE(objCodeSearch->CompanyName, QString("ST. TEST HOSPITAL "));
    }

    // The icon is built into the program as pixels: each size shows the
    // picture it was made from, pixel for pixel.
    void iconShowsItsPictures()
    {
        const QIcon icon = velmoraIcon();
        for (int size : {16, 32, 48, 64, 256}) {
            const QString file = QFINDTESTDATA(QStringLiteral("../../core/artwork/icon-%1.png").arg(size));
            QVERIFY2(!file.isEmpty(), qPrintable(QString::number(size)));
            // Both images are converted to the same format, so QCOMPARE compares pixels and not
            // storage formats.
            const QImage drawn = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn);
        }
        // Exactly five sizes, so no size exists beyond the pictures checked above.
        QCOMPARE(icon.availableSizes().size(), 5);
    }

    void menuRules_data()
    {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<QList<int>>("hidden");
        QTest::addColumn<QList<int>>("enabledIds");
        QTest::addColumn<QList<int>>("disabledIds");

        // "TRUE" in capitals counts as true. Entry 11 is shown without any site row of its own,
        // and with no rights rows both 10 and 12 stay disabled.
        QTest::newRow("status case ignored, client entry shown")
            << Rows{{{"10", "TRUE"}, {"12", "TRUE"}}, {}}
            << QList<int>{10, 12, 11} << QList<int>{1, 3, 7, 18, 26, 13} << QList<int>{} << QList<int>{10, 12};
        // The site row "False" hides entry 2, and entry 3 stays disabled because it has no rights
        // row.
        QTest::newRow("false status hides an entry")
            << Rows{{{"1", true}, {"2", "False"}}, {{"1", true}, {"2", true}}}
            << QList<int>{1} << QList<int>{2} << QList<int>{1, 2} << QList<int>{3};
        // Ids 33 and 0 fall outside the catalogue and are ignored. The site row for 3 shows
        // entries 3 to 6, and 3 and 4 stay disabled because only the unknown ids have rights rows.
        QTest::newRow("unknown menu ids change nothing")
            << Rows{{{"33", true}, {"0", true}, {"3", true}}, {{"33", true}, {"0", true}}}
            << QList<int>{3, 4, 5, 6} << QList<int>{1, 12} << QList<int>{} << QList<int>{3, 4};
        // A rights row enables entry 4 even though its top menu 3 has none.
        QTest::newRow("entry enabled inside a disabled top menu")
            << Rows{{{"3", true}}, {{"4", true}}}
            << QList<int>{3, 4} << QList<int>{} << QList<int>{4} << QList<int>{3, 5, 6};
        // When a MenuID repeats, the later row decides: 2 ends hidden and 3 ends shown.
        QTest::newRow("last site row wins")
            << Rows{{{"2", "True"}, {"2", "False"}, {"3", "False"}, {"3", "True"}}, {}}
            << QList<int>{3} << QList<int>{2} << QList<int>{} << QList<int>{};
        // Entry 4 goes false then true and ends enabled; entry 5 goes true then Null and ends
        // disabled.
        QTest::newRow("last rights row wins, null status is false")
            << Rows{{{"3", true}}, {{"4", false}, {"4", true}, {"5", true}, {"5", QVariant()}}}
            << QList<int>{3} << QList<int>{} << QList<int>{4} << QList<int>{5};
        // With no site rows every top menu is hidden while entries 2 and 4 stay visible, and the
        // rights row still enables entry 1.
        QTest::newRow("empty site table hides every top menu")
            << Rows{{}, {{"1", true}}}
            << QList<int>{2, 4} << QList<int>{1, 3, 7, 10, 18, 26, 12} << QList<int>{1} << QList<int>{2};
        // Only "1" is read as true; "yes" and "T" hide their entries.
        QTest::newRow("a bit of one is true, other words are not")
            << Rows{{{"1", "1"}, {"3", "yes"}, {"10", "T"}}, {}}
            << QList<int>{1} << QList<int>{3, 10} << QList<int>{} << QList<int>{};
    }
    void menuRules()
    {
        QFETCH(Rows, rows);
        QFETCH(QList<int>, visible);
        QFETCH(QList<int>, hidden);
        QFETCH(QList<int>, enabledIds);
        QFETCH(QList<int>, disabledIds);
        seed(rows);
        QVERIFY(start());
        for (int id : visible)
            QVERIFY2(shown(id), qPrintable(QString("entry %1 should be shown").arg(id)));
        for (int id : hidden)
            QVERIFY2(!shown(id), qPrintable(QString("entry %1 should be hidden").arg(id)));
        for (int id : enabledIds)
            QVERIFY2(enabled(id), qPrintable(QString("entry %1 should be enabled").arg(id)));
        for (int id : disabledIds)
            QVERIFY2(!enabled(id), qPrintable(QString("entry %1 should be disabled").arg(id)));
        // never touched by the rules
        for (const char* name : {"mnuOptions", "mnuUserSettings", "mnuExit", "mnuExitApp"}) {
            QVERIFY(w->action(name)->isVisible());
            QVERIFY(w->action(name)->isEnabled());
        }
        // Separator visibility is fixed: 3 shown, 1 and 2 hidden.
        QVERIFY(w->action("mnuSeparator3")->isVisible());
        QVERIFY(!w->action("mnuSeparator1")->isVisible());
        QVERIFY(!w->action("mnuSeparator2")->isVisible());
    }

    // Start-up goes on with every entry off, and the person is told why.
    void failingRightsQueryIsTold()
    {
        seed({{{"1", true}, {"3", true}}, {}});
        // Without this table the rights query fails while the menu table can still be read.
        db->exec("DROP TABLE Bravik.tbUserSettings");
        QVERIFY(start());
        // The database's own error text follows the explanation after a blank line.
        QCOMPARE(messages, QStringList{"Your menu rights could not be read, so the menu items they allow may stay "
                                       "unavailable.\n\nno such table: Bravik.tbUserSettings"});
        // The failed query leaves every entry in the catalogue disabled.
        for (int id = 1; id <= kMenuCatalogueSize; ++id)
            QVERIFY(!enabled(id));
        // Site visibility was applied before the failure, so entry 1 is still shown.
        QVERIFY(shown(1));
    }

    void reapplyingRightsKeepsEntriesWithoutRows()
    {
        seed({{{"3", true}}, {{"4", true}}});
        QVERIFY(start());
        // Entry 5 is turned on by hand; it has no rights row.
        w->setEntryEnabled(MenuId::PostCharge, true);
        db->exec("UPDATE Bravik..tbUserSettings SET Status = 0 WHERE MenuID = '4'");
        // Applying the rights again only touches entries that have rows: 4 follows its updated
        // row, while 5 keeps the state it was given by hand.
        ModFunc::ApplyUserMenuRights();
        QVERIFY(!enabled(4));
        QVERIFY(enabled(5));
    }

    void startUpFailures_data()
    {
        QTest::addColumn<QString>("damage");
        // Each damage on its own makes start-up stop with exactly one message.
        QTest::newRow("no site row") << "DELETE FROM Patient_Data..tbHospitalInfo";
        QTest::newRow("company without value") << "UPDATE Patient_Data..tbHospitalInfo SET Company = NULL";
        QTest::newRow("client name without value") << "UPDATE Patient_Data..tbHospitalInfo SET ClientName = NULL";
        QTest::newRow("site table missing") << "DROP TABLE Patient_Data.tbHospitalInfo";
        QTest::newRow("menu table missing") << "DROP TABLE Bravik.tbMenu";
    }
    void startUpFailures()
    {
        QFETCH(QString, damage);
        db->exec(damage);
        QVERIFY(!start());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith("Velmora cannot start"));
    }

    void emptyClientNameIsAccepted()
    {
        // An empty client name is accepted, unlike a NULL one, and reads back as an empty string.
        db->exec("UPDATE Patient_Data..tbHospitalInfo SET ClientName = ''");
        QVERIFY(start());
        QCOMPARE(strClientName, QString());
    }

    void exitAsksFirst()
    {
        QVERIFY(start());
        // Answering No first must leave the program running and return false.
        answers << MsgResult::No;
        QVERIFY(!w->mnuExitApp_Click());
        QVERIFY(!w->endRequested());
        QCOMPARE(messages, QStringList{"Do you really want to exit ?"});
        QCOMPARE(calls[0].icon, MsgIcon::Question);
        QCOMPARE(calls[0].buttons, MsgButtons::YesNo);
        QCOMPARE(calls[0].title, QString("Exit Application"));
        // The second try is answered Yes, so the end is requested.
        answers << MsgResult::Yes;
        QVERIFY(w->mnuExitApp_Click());
        QVERIFY(w->endRequested());
    }

    void closingEndsWithoutAsking()
    {
        QVERIFY(start());
        // Closing the window directly requests the end without the question.
        w->close();
        QVERIFY(w->endRequested());
        QVERIFY(messages.isEmpty());
    }

    // A window that fails with a database error it does not handle itself:
    // the command tells the person and is abandoned, nothing reaches the
    // menu's event (which would end the program), and the next command works.
    void failingCommandIsReportedAndAbandoned_data()
    {
        QTest::addColumn<int>("menu");            // 0: "&User Settings"
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        // For the reports the database text is shown unchanged.
        QTest::newRow("date range report") << 27 << "frmReportDateRange" << "no such table: tbBravikCharges"
                                           << "no such table: tbBravikCharges";
        QTest::newRow("day report") << 28 << "frmReportDate" << "database is locked" << "database is locked";
        // The password in the database text is masked in the message that is shown.
        QTest::newRow("user settings, password hidden") << 0 << "frmPassword"
                                                        << "Login failed for user 'clinic' (hunter2)"
                                                        << "Login failed for user 'clinic' (*****)";
    }
    void failingCommandIsReportedAndAbandoned()
    {
        QFETCH(int, menu);
        QFETCH(QString, window);
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        UserComponentSettings settings = db->settings();
        // Puts a password into the connection string so the test can check that it never appears
        // in a message.
        settings.connectionString = "DRIVER=FreeTDS;SERVER=his;UID=clinic;PWD=hunter2";
        db->user().attach(db->connection(), settings);
        strClientName = "ZARQEN";   // the user settings ask the supervisor's password first

        ScriptedHost host;
        // The first time this window opens it throws a DbError, standing for a failure that the
        // window does not handle itself.
        host.once(window, [&](QDialog*) { throw DbError(failure); });
        // Row value 0 goes through the user settings command, and any other value through run.
        if (menu)
            MenuCommands::run(MenuId(menu));
        else
            MenuCommands::userSettings();
        QCOMPARE(host.opened(), QStringList{window});
        QCOMPARE(messages, QStringList{shown});
        QCOMPARE(calls[0].icon, MsgIcon::Critical);
        // The password must not leak into the message, whatever the shown text is.
        QVERIFY(!messages[0].contains("hunter2"));

        // the program goes on: the same command runs again
        messages.clear();
        // The second time the window simply closes, so a working run can be told apart from the
        // failed one.
        host.once(window, [](QDialog* d) { d->reject(); });
        if (menu)
            MenuCommands::run(MenuId(menu));
        else
            MenuCommands::userSettings();
        QCOMPARE(host.opened(), (QStringList{window, window}));
        // Both runs closed their dialogs, so the failed run left nothing open.
        QVERIFY(host.leftOpen().isEmpty());
        // The error message must not come back on the working run.
        QVERIFY(!messages.contains(shown));
    }

    void commandsSetModeAndCompany()
    {
        // Each command sets the mode and the company code before its window opens: the two Dastrel
        // and Taiwan commands give C2, KVNResult gives M9, and KVN clears the code.
        MenuCommands::run(MenuId::DastrelResult);
        QCOMPARE(strMenuMode, QString("Dastrel"));
        QCOMPARE(strCompanyCode, QString("C2"));
        MenuCommands::run(MenuId::Taiwan);
        QCOMPARE(strMenuMode, QString("Taiwan"));
        QCOMPARE(strCompanyCode, QString("C2"));
        MenuCommands::run(MenuId::KVNResult);
        QCOMPARE(strCompanyCode, QString("M9"));
        MenuCommands::run(MenuId::KVN);
        QCOMPARE(strMenuMode, QString("KVN"));
        QCOMPARE(strCompanyCode, QString());
    }
};

// A full application object is needed because the tests build real windows and widgets.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
