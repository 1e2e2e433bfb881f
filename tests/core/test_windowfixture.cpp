// The window fixture and its fault-injecting connection, as window tests use them.
#include "core/Globals.h"
#include "platform/ui/Failure.h"
#include "platform/ui/Window.h"
#include "platform/user/CurrentUser.h"
#include "tests/support/WindowFixture.h"
#include <QPushButton>
#include <QtTest>

using namespace Globals;

namespace {

// A window whose Save writes three rows in one transaction.
class ThreeRowWindow : public Window {
public:
    // The object name is what f.host.opened() reports for this window, so the check in
    // runsTheScriptOnTheOpenWindow expects exactly "frmThreeRows".
    ThreeRowWindow()
    {
        setObjectName("frmThreeRows");
        cmdSave = new QPushButton("&Save", this);
        // The failure tests expect an error thrown by save() through this wrapper to reach f.msgs
        // as "ERROR : " plus the database's message, with the window left open.
        connect(cmdSave, &QPushButton::clicked, this, guarded([this] { save(); }, errorMessageStyle()));
    }
    void save()
    {
        Connection& conn = objCurrentUser->sqlconnection();
        // The three calls share one transaction, so a failing call or a failing commit leaves none
        // of the three rows, which the count of 0 checks.
        inTransaction(conn, [&] {
            for (const char* id : {"1", "2", "3"})
                conn.call("Bravik..Bravik_SaveUserRights", {"E001", id, 1});
        });
        // Set only once inTransaction returns, so any failure thrown inside leaves it false, as
        // failingCallLeavesNothing checks.
        saved = true;
    }
    QPushButton* cmdSave;
    bool saved = false;
};

} // namespace

class TestWindowFixture : public QObject {
    Q_OBJECT
private slots:
    void loggedInWithSiteValues()
    {
        WindowFixture f;
        QVERIFY(objCurrentUser);
        // Building the fixture alone is expected to log in its employee and set the site-wide
        // globals checked below.
        QCOMPARE(objCurrentUser->employeecode(), QString(WindowFixture::kEmployee));
        QVERIFY(objCurrentUser->HAVE_RIGHTS("A"));
        QCOMPARE(strHospitalName, QStringLiteral("TEST HOSPITAL"));
        QVERIFY(objCodeSearch);
        QVERIFY(dtmServerDate.isValid());
    }

    void runsTheScriptOnTheOpenWindow()
    {
        WindowFixture f;
        ThreeRowWindow w;
        QVERIFY(f.run<ThreeRowWindow>(&w, [&](ThreeRowWindow* shown) {
            QVERIFY(shown->isVisible());
            shown->cmdSave->click();
        }));
        QVERIFY(w.saved);
        QCOMPARE(f.host.opened(), QStringList{"frmThreeRows"});
        // One row per id in the loop of save(): ids 1, 2 and 3 give 3.
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM Bravik..tbUserSettings"), QStringLiteral("3"));
        QCOMPARE(f.msgs.count(), 0);
    }

    // Call N fails with the database's message: nothing of the save stays,
    // the person is told, and the window stays open.
    void failingCallLeavesNothing_data()
    {
        QTest::addColumn<int>("failing");
        QTest::newRow("first") << 1;
        QTest::newRow("last") << 3;
    }
    void failingCallLeavesNothing()
    {
        QFETCH(int, failing);
        WindowFixture f;
        ThreeRowWindow w;
        f.faults().failCall(failing, "disk I/O error");
        QVERIFY(f.run<ThreeRowWindow>(&w, [&](ThreeRowWindow* shown) {
            shown->cmdSave->click();
            QVERIFY(shown->isVisible());
        }));
        QVERIFY(!w.saved);
        // Calls after the failing one are never made: with failing 3, two calls succeed and the
        // third fails, giving 3 recorded calls and still 0 rows.
        QCOMPARE(f.faults().calls.size(), failing);
        QCOMPARE(f.faults().failures(), 1);
        QCOMPARE(f.msgs.texts(), QStringList{"ERROR : disk I/O error"});
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM Bravik..tbUserSettings"), QStringLiteral("0"));
    }

    void failingCommitLeavesNothing()
    {
        WindowFixture f;
        ThreeRowWindow w;
        f.faults().failCommit("database is locked");
        QVERIFY(f.run<ThreeRowWindow>(&w, [&](ThreeRowWindow* shown) { shown->cmdSave->click(); }));
        QCOMPARE(f.msgs.texts(), QStringList{"ERROR : database is locked"});
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM Bravik..tbUserSettings"), QStringLiteral("0"));
        // After reset, the same window saves again and all 3 rows commit, so the failed commit
        // left no transaction open.
        f.faults().reset();
        QVERIFY(f.run<ThreeRowWindow>(&w, [&](ThreeRowWindow* shown) { shown->cmdSave->click(); }));
        QCOMPARE(f.scalar("SELECT COUNT(*) FROM Bravik..tbUserSettings"), QStringLiteral("3"));
    }
};

QTEST_MAIN(TestWindowFixture)
#include "test_windowfixture.moc"
